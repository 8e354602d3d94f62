/*
 * Builds the table that exposes vtkAcuvaneSecondaryMonitor to Tcl scripts and hands it to the
 * binding macro. Each entry pairs a script name with a member function pointer, some with the C++
 * signature as text and one also with a help line. The table sits in an unnamed namespace, so the
 * macro at the end of the same file is what passes it on, together with the superclass vtkObject.
 */
#include "vtkAcuvaneSecondaryMonitorTclBinding.h"

#include "vtkAcuvaneModuleGUI.h"
#include "vtkAcuvaneSecondaryMonitor.h"
#include "vtkSCNXAcuvaneModuleNode.h"

#include "vtkTclClassBinding.h"

namespace
{
using Monitor = vtkAcuvaneSecondaryMonitor;

// The signatures are plain strings that the compiler does not compare with the member pointers, so
// a changed parameter list must be changed here by hand too. They are spelled out here for methods
// that take arguments or return a value, while entries such as Initialize give just name and
// pointer. The script name is a separate string as well: renaming the C++ method alone leaves the
// name in the table as it was.
const std::vector<vtkTclMethodEntry> vtkAcuvaneSecondaryMonitorMethods = {
  vtkTclMethod<Monitor>("GetGUI", &Monitor::GetGUI, "vtkAcuvaneModuleGUI *GetGUI ();"),
  vtkTclMethod<Monitor>(
    "SetGUI", &Monitor::SetGUI, "virtual void SetGUI (vtkAcuvaneModuleGUI *gui);"),
  vtkTclMethod<Monitor>(
    "SetAVNode", &Monitor::SetAVNode, "virtual void SetAVNode (vtkSCNXAcuvaneModuleNode *node);"),
  vtkTclMethod<Monitor>("IsSecondaryMonitorActive", &Monitor::IsSecondaryMonitorActive,
    "bool IsSecondaryMonitorActive ();", " See if the secondary monitor is attached or not\n"),
  vtkTclMethod<Monitor>("Initialize", &Monitor::Initialize),
  vtkTclMethod<Monitor>("SetVirtualScreenCoord", &Monitor::SetVirtualScreenCoord,
    "void SetVirtualScreenCoord (int left, int top);"),
  vtkTclMethod<Monitor>(
    "SetPhysicalSize", &Monitor::SetPhysicalSize, "void SetPhysicalSize (double mmX, double mmY);"),
  vtkTclMethod<Monitor>("SetPixelResolution", &Monitor::SetPixelResolution,
    "void SetPixelResolution (double pixX, double pixY);"),
  vtkTclMethod<Monitor>("SetupImageData", &Monitor::SetupImageData),
  vtkTclMethod<Monitor>("LoadCalibration", &Monitor::LoadCalibration),
  vtkTclMethod<Monitor>("OverlayNeedleGuide", &Monitor::OverlayNeedleGuide),
  vtkTclMethod<Monitor>(
    "RemoveOverlayRealTimeNeedleTip", &Monitor::RemoveOverlayRealTimeNeedleTip),
  vtkTclMethod<Monitor>("RemoveOverlayNeedleGuide", &Monitor::RemoveOverlayNeedleGuide),
  vtkTclMethod<Monitor>("SetDepthPerceptionLines", &Monitor::SetDepthPerceptionLines),
  vtkTclMethod<Monitor>("RemoveDepthPerceptionLines", &Monitor::RemoveDepthPerceptionLines),
  vtkTclMethod<Monitor>("RemoveTextActors", &Monitor::RemoveTextActors),
  vtkTclMethod<Monitor>("UpdateImageDataOnSliceOffset", &Monitor::UpdateImageDataOnSliceOffset,
    "void UpdateImageDataOnSliceOffset (double sliceOffset);"),
  vtkTclMethod<Monitor>("SetRealTimeNeedleLineActorVisibility",
    &Monitor::SetRealTimeNeedleLineActorVisibility,
    "void SetRealTimeNeedleLineActorVisibility (bool v);"),
  vtkTclMethod<Monitor>("UpdateImageDisplay", &Monitor::UpdateImageDisplay),
  vtkTclMethod<Monitor>("ShowCalibrationControls", &Monitor::ShowCalibrationControls,
    "void ShowCalibrationControls (bool show);"),
  vtkTclMethod<Monitor>(
    "ShowNeedleGuide", &Monitor::ShowNeedleGuide, "void ShowNeedleGuide (bool show);"),
  vtkTclMethod<Monitor>("ShowDepthPerceptionLines", &Monitor::ShowDepthPerceptionLines,
    "void ShowDepthPerceptionLines (bool show);"),
};
}

// Has to follow the table, which it names.
vtkTclClassBindingMacro(vtkAcuvaneSecondaryMonitor, vtkObject, vtkAcuvaneSecondaryMonitorMethods);
