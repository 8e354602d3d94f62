/*
 * Builds the table through which Tcl reaches the methods of vtkAcuvaneSecondaryMonitor. An entry
 * ties a command name to a member function pointer and a signature text, and one of them adds a
 * line of help. The macro at the end hands the finished table to the class binding, with vtkObject
 * named as the parent class.
 */
#include "vtkAcuvaneSecondaryMonitorTclBinding.h"

#include "vtkAcuvaneModuleGUI.h"
#include "vtkAcuvaneSecondaryMonitor.h"
#include "vtkSCNXAcuvaneModuleNode.h"

#include "vtkTclClassBinding.h"

namespace
{
using Monitor = vtkAcuvaneSecondaryMonitor;

// The argument is used as a name and as text: AV_VOID(Initialize) gives "Initialize",
// &Monitor::Initialize and "void Initialize ();".
#define AV_VOID(name) vtkTclMethod<Monitor>(#name, &Monitor::name, "void " #name " ();")
// The text always calls the parameter "show"; SetRealTimeNeedleLineActorVisibility, whose text
// says "v", is therefore written out in full.
#define AV_SHOW(name) vtkTclMethod<Monitor>(#name, &Monitor::name, "void " #name " (bool show);")

// The signatures are string literals, which the compiler does not compare with the methods, so a
// changed parameter list must be changed here too.
const std::vector<vtkTclMethodEntry> vtkAcuvaneSecondaryMonitorMethods = {
  vtkTclMethod<Monitor>("GetGUI", &Monitor::GetGUI, "vtkAcuvaneModuleGUI *GetGUI ();"),
  vtkTclMethod<Monitor>(
    "SetGUI", &Monitor::SetGUI, "virtual void SetGUI (vtkAcuvaneModuleGUI *gui);"),
  vtkTclMethod<Monitor>(
    "SetAVNode", &Monitor::SetAVNode, "virtual void SetAVNode (vtkSCNXAcuvaneModuleNode *node);"),
  vtkTclMethod<Monitor>("IsSecondaryMonitorActive", &Monitor::IsSecondaryMonitorActive,
    "bool IsSecondaryMonitorActive ();", " See if the secondary monitor is attached or not\n"),
  AV_VOID(Initialize),
  vtkTclMethod<Monitor>("SetVirtualScreenCoord", &Monitor::SetVirtualScreenCoord,
    "void SetVirtualScreenCoord (int left, int top);"),
  vtkTclMethod<Monitor>(
    "SetPhysicalSize", &Monitor::SetPhysicalSize, "void SetPhysicalSize (double mmX, double mmY);"),
  vtkTclMethod<Monitor>("SetPixelResolution", &Monitor::SetPixelResolution,
    "void SetPixelResolution (double pixX, double pixY);"),
  AV_VOID(SetupImageData),
  AV_VOID(LoadCalibration),
  AV_VOID(OverlayNeedleGuide),
  AV_VOID(RemoveOverlayRealTimeNeedleTip),
  AV_VOID(RemoveOverlayNeedleGuide),
  AV_VOID(SetDepthPerceptionLines),
  AV_VOID(RemoveDepthPerceptionLines),
  AV_VOID(RemoveTextActors),
  vtkTclMethod<Monitor>("UpdateImageDataOnSliceOffset", &Monitor::UpdateImageDataOnSliceOffset,
    "void UpdateImageDataOnSliceOffset (double sliceOffset);"),
  vtkTclMethod<Monitor>("SetRealTimeNeedleLineActorVisibility",
    &Monitor::SetRealTimeNeedleLineActorVisibility,
    "void SetRealTimeNeedleLineActorVisibility (bool v);"),
  AV_VOID(UpdateImageDisplay),
  AV_SHOW(ShowCalibrationControls),
  AV_SHOW(ShowNeedleGuide),
  AV_SHOW(ShowDepthPerceptionLines),
};

#undef AV_VOID
#undef AV_SHOW
}

vtkTclClassBindingMacro(vtkAcuvaneSecondaryMonitor, vtkObject, vtkAcuvaneSecondaryMonitorMethods);
