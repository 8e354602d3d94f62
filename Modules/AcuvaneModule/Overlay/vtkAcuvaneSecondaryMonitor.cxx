#include "vtkAcuvaneSecondaryMonitor.h"

#include "vtkAcuvaneModuleGUI.h"
#include "vtkAcuvaneModuleLogic.h"
#include "vtkAcuvaneOverlayAnnotations.h"
#include "vtkAcuvaneOverlayCalibration.h"
#include "vtkAcuvaneOverlayFrame.h"
#include "vtkAcuvaneOverlayGeometry.h"
#include "vtkAcuvaneOverlayGuidance.h"
#include "vtkAcuvaneOverlayImage.h"
#include "vtkAcuvaneOverlayReslice.h"
#include "vtkDisplayServices.h"
#include "vtkLumoraApplicationLogic.h"
#include "vtkLumoraInteractorStyle.h"
#include "vtkLumoraRenderWindow.h"
#include "vtkLumoraSliceLogic.h"
#include "vtkSCNXAcuvaneModuleNode.h"
#include "vtkSCNXScalarVolumeDisplayNode.h"
#include "vtkSCNXScalarVolumeNode.h"
#include "vtkSCNXSliceNode.h"
#include "vtkSecondaryMonitorDetection.h"
#include "vtkTextActorFlippable.h"

#include <vtkActor.h>
#include <vtkActor2D.h>
#include <vtkCamera.h>
#include <vtkImageData.h>
#include <vtkImageResliceToColors.h>
#include <vtkLookupTable.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkTextActor.h>
#include <vtkTransform.h>

#include <algorithm>
#include <utility>
#include <cmath>

vtkObjectFactoryNewMacro(vtkAcuvaneSecondaryMonitor);

namespace
{
// Grey values of a slice without a display node, as the host's slice views show it.
constexpr double DefaultWindow = 256.0;
constexpr double DefaultLevel = 128.0;
// Table entries per grey level: see ApplyWindowLevel.
constexpr int EntriesPerGrey = 4;
}

vtkAcuvaneSecondaryMonitor::vtkAcuvaneSecondaryMonitor()
{
  this->Renderer = vtkSmartPointer<vtkRenderer>::New();
  this->RenderWindow = vtkSmartPointer<vtkLumoraRenderWindow>::New();
  this->RenderWindow->AddRenderer(this->Renderer);
  // Must precede the first render: the window is then override-redirect, without decorations.
  this->RenderWindow->SetBorders(0);
  // A 2D picture gains nothing from multisampling, and software GL pays dearly for it.
  this->RenderWindow->SetMultiSamples(0);
  this->RenderWindow->SetWindowName("Acuvane overlay");

  vtkNew<vtkCamera> camera;
  camera->ParallelProjectionOn();
  this->Renderer->SetActiveCamera(camera);

  // Attached to the window once the window is open (DrawWindow).
  this->Interactor = vtkSmartPointer<vtkRenderWindowInteractor>::New();
  vtkNew<vtkLumoraInteractorStyle> style;
  this->Interactor->SetInteractorStyle(style);

  this->WindowLevelTable = vtkSmartPointer<vtkLookupTable>::New();
  this->SliceImage = vtkSmartPointer<vtkAcuvaneOverlayImage>::New();
  this->Frame = vtkSmartPointer<vtkAcuvaneOverlayFrame>::New();
  this->Frame->SetScene(this->SliceImage, this->Renderer);
  this->SetComposeOnCPU(true);

  this->Guidance = vtkSmartPointer<vtkAcuvaneOverlayGuidance>::New();
  this->Guidance->SetRenderer(this->Renderer);
  this->RealTimeNeedleLineActor = vtkSmartPointer<vtkActor>::New();
  this->RealTimeNeedleTipActor = vtkSmartPointer<vtkActor>::New();
  this->RealTimeNeedleTipText = vtkSmartPointer<vtkTextActorFlippable>::New();
  this->Guidance->SetRealTimeNeedleActors(
    this->RealTimeNeedleLineActor, this->RealTimeNeedleTipActor, this->RealTimeNeedleTipText);
  this->Annotations = vtkSmartPointer<vtkAcuvaneOverlayAnnotations>::New();
  this->CalibrationMarks = vtkSmartPointer<vtkAcuvaneOverlayCalibration>::New();
  this->UpdateCornerPositions();

  // One pass from the volume to the frame's own pixels (grey RGBA): each pixel is interpolated
  // and mapped through the window/level table at once. Outside the volume the background
  // colour, opaque black (see-through in the mirror) under any window.
  this->Reslice = vtkSmartPointer<vtkAcuvaneOverlayReslice>::New();
  // In output units: alpha 255.
  this->Reslice->SetBackgroundColor(0, 0, 0, 255);
  this->Reslice->SetOutputDimensionality(2);
  this->Reslice->SetInterpolationModeToLinear();
  this->Reslice->SetEnableSMP(true);
  this->Reslice->SetLookupTable(this->WindowLevelTable);
  this->Reslice->SetOutputFormatToRGBA();
  this->ResliceTransform = vtkSmartPointer<vtkTransform>::New();
  this->RASToIJKTransform = vtkSmartPointer<vtkTransform>::New();
}

vtkAcuvaneSecondaryMonitor::~vtkAcuvaneSecondaryMonitor()
{
  this->GUI = nullptr;
  if (this->VolumeNode && this->DisplayObserverTag)
  {
    this->VolumeNode->RemoveObserver(this->DisplayObserverTag);
  }
  this->SetComposeOnCPU(false);
  this->Renderer->RemoveAllViewProps();
  this->RenderWindow->RemoveRenderer(this->Renderer);
  // Each holds the other: both links go, or neither is ever freed.
  this->Interactor->SetRenderWindow(nullptr);
  this->RenderWindow->SetInteractor(nullptr);
}

vtkAcuvaneModuleGUI* vtkAcuvaneSecondaryMonitor::GetGUI()
{
  return this->GUI;
}

void vtkAcuvaneSecondaryMonitor::SetGUI(vtkAcuvaneModuleGUI* gui)
{
  this->GUI = gui;
}

void vtkAcuvaneSecondaryMonitor::SetAVNode(vtkSCNXAcuvaneModuleNode* node)
{
  this->AVNode = node;
}

vtkSCNXAcuvaneModuleNode* vtkAcuvaneSecondaryMonitor::GetAVNode()
{
  return this->AVNode;
}

vtkRenderWindow* vtkAcuvaneSecondaryMonitor::GetRenderWindow()
{
  return this->RenderWindow;
}

vtkRenderer* vtkAcuvaneSecondaryMonitor::GetRenderer()
{
  return this->Renderer;
}

void vtkAcuvaneSecondaryMonitor::SetComposeOnCPU(bool cpu)
{
  if (auto* window = vtkLumoraRenderWindow::SafeDownCast(this->RenderWindow))
  {
    window->SetFrameComposer(cpu ? this->Frame.GetPointer() : nullptr);
  }
}

vtkAcuvaneOverlayFrame* vtkAcuvaneSecondaryMonitor::GetFrame()
{
  return this->Frame;
}

vtkImageResliceToColors* vtkAcuvaneSecondaryMonitor::GetReslice()
{
  return this->Reslice;
}

vtkAcuvaneOverlayImage* vtkAcuvaneSecondaryMonitor::GetSliceImage()
{
  return this->SliceImage;
}

vtkLookupTable* vtkAcuvaneSecondaryMonitor::GetWindowLevelTable()
{
  return this->WindowLevelTable;
}

vtkAcuvaneOverlayGuidance* vtkAcuvaneSecondaryMonitor::GetGuidance()
{
  return this->Guidance;
}

vtkAcuvaneOverlayAnnotations* vtkAcuvaneSecondaryMonitor::GetAnnotations()
{
  return this->Annotations;
}

vtkAcuvaneOverlayCalibration* vtkAcuvaneSecondaryMonitor::GetCalibrationMarks()
{
  return this->CalibrationMarks;
}

void vtkAcuvaneSecondaryMonitor::ShowScaleCheck(bool show)
{
  this->CalibrationMarks->SetScaleCheckVisibility(show);
  this->UpdateImageDisplay();
}

bool vtkAcuvaneSecondaryMonitor::GetScaleCheckShown()
{
  return this->CalibrationMarks->GetScaleCheckVisibility();
}

vtkActor* vtkAcuvaneSecondaryMonitor::GetRealTimeNeedleLineActor()
{
  return this->RealTimeNeedleLineActor;
}

vtkActor* vtkAcuvaneSecondaryMonitor::GetRealTimeNeedleTipActor()
{
  return this->RealTimeNeedleTipActor;
}

vtkTextActorFlippable* vtkAcuvaneSecondaryMonitor::GetRealTimeNeedleTipText()
{
  return this->RealTimeNeedleTipText;
}

vtkSCNXAcuvaneModuleNode* vtkAcuvaneSecondaryMonitor::GetPanelNode()
{
  return this->GUI ? this->GUI->GetSCNXNode() : nullptr;
}

vtkMatrix4x4* vtkAcuvaneSecondaryMonitor::GetRedSliceToRAS()
{
  vtkAcuvaneModuleLogic* logic = this->GUI ? this->GUI->GetLogic() : nullptr;
  vtkLumoraApplicationLogic* app = logic ? logic->GetApplicationLogic() : nullptr;
  vtkLumoraSliceLogic* red = app ? app->GetSliceLogic("Red") : nullptr;
  return red && red->GetSliceNode() ? red->GetSliceNode()->GetSliceToRAS() : nullptr;
}

void vtkAcuvaneSecondaryMonitor::SetDisplayServices(vtkDisplayServices* services)
{
  this->DisplayServices = services;
}

void vtkAcuvaneSecondaryMonitor::Initialize()
{
  vtkSmartPointer<vtkDisplayServices> services = this->DisplayServices;
  if (!services)
  {
    services = vtkSmartPointer<vtkDisplayServices>::Take(vtkDisplayServices::New());
  }
  vtkSecondaryMonitorMeasurement previous;
  previous.DeviceActive = this->DeviceActive;
  previous.NumberOfMonitors = this->NumberOfMonitors;
  std::copy_n(this->VirtualScreenCoord, 2, previous.VirtualScreenCoord);
  std::copy_n(this->MonitorPhysicalSizeMM, 2, previous.MonitorPhysicalSizeMM);
  std::copy_n(this->MonitorPixelResolution, 2, previous.MonitorPixelResolution);
  std::copy_n(this->ScreenDimensions, 2, previous.ScreenDimensions);

  const vtkSecondaryMonitorMeasurement found = vtkDetectSecondaryMonitor(services, previous);
  this->DeviceActive = found.DeviceActive;
  this->NumberOfMonitors = found.NumberOfMonitors;
  std::copy_n(found.VirtualScreenCoord, 2, this->VirtualScreenCoord);
  std::copy_n(found.MonitorPhysicalSizeMM, 2, this->MonitorPhysicalSizeMM);
  std::copy_n(found.MonitorPixelResolution, 2, this->MonitorPixelResolution);
  std::copy_n(found.ScreenDimensions, 2, this->ScreenDimensions);
  // The one-screen window is sized to the primary monitor: its corners move with it too.
  if (found.SecondaryDeviceMeasured || !std::equal(found.ScreenDimensions,
                                         found.ScreenDimensions + 2, previous.ScreenDimensions))
  {
    this->UpdateCornerPositions();
  }

  // Without exactly two monitors the overlay shares the screen with the main window: an
  // ordinary window the window manager decorates and the operator can move, in the bottom-right
  // corner of the primary monitor, away from the main window's top-left. On the overlay monitor
  // it is borderless (override-redirect). Either must be chosen before the first render.
  this->RenderWindow->SetBorders(this->NumberOfMonitors == 2 ? 0 : 1);
  this->OneScreenWindowPosition[0] = 0;
  this->OneScreenWindowPosition[1] = 0;
  const std::vector<vtkDisplayServices::Monitor> monitors = services->GetMonitors();
  const auto primary = std::find_if(monitors.begin(), monitors.end(),
    [](const vtkDisplayServices::Monitor& monitor) { return monitor.Primary; });
  if (primary != monitors.end())
  {
    this->OneScreenWindowPosition[0] =
      std::max(primary->Left, primary->Right - this->ScreenDimensions[0]);
    this->OneScreenWindowPosition[1] =
      std::max(primary->Top, primary->Bottom - this->ScreenDimensions[1]);
  }
  this->PlaceWindow();
}

void vtkAcuvaneSecondaryMonitor::PlaceWindow()
{
  if (this->NumberOfMonitors == 2)
  {
    this->RenderWindow->SetPosition(this->VirtualScreenCoord[0], this->VirtualScreenCoord[1]);
  }
  else
  {
    this->RenderWindow->SetPosition(this->OneScreenWindowPosition);
  }
  this->RenderWindow->SetSize(this->ScreenDimensions[0], this->ScreenDimensions[1]);
}

void vtkAcuvaneSecondaryMonitor::SetVirtualScreenCoord(int left, int top)
{
  this->VirtualScreenCoord[0] = left;
  this->VirtualScreenCoord[1] = top;
}

void vtkAcuvaneSecondaryMonitor::UpdateCornerPositions()
{
  this->Annotations->UpdateCornerPositions(this->ScreenDimensions);
}

const double* vtkAcuvaneSecondaryMonitor::GetLabelCornerPosition(int entry)
{
  return this->Annotations->GetLabelCornerPosition(entry);
}

void vtkAcuvaneSecondaryMonitor::SetPhysicalSize(double mmX, double mmY)
{
  this->MonitorPhysicalSizeMM[0] = mmX;
  this->MonitorPhysicalSizeMM[1] = mmY;
  this->UpdateImageDisplay();
}

void vtkAcuvaneSecondaryMonitor::SetPixelResolution(double pixX, double pixY)
{
  this->MonitorPixelResolution[0] = pixX;
  this->MonitorPixelResolution[1] = pixY;
  this->UpdateCornerPositions();
}

void vtkAcuvaneSecondaryMonitor::ComposeOverlayToSlicePlane(vtkTransform* transform)
{
  vtkAcuvaneOverlayGeometry::ComposeOverlayToSlicePlane(
    this->AVNode, this->ScreenDimensions, this->MonitorPhysicalSizeMM, transform);
}

vtkTransform* vtkAcuvaneSecondaryMonitor::BuildOverlayToIJKTransform()
{
  vtkNew<vtkMatrix4x4> rasToIJK;
  if (this->VolumeNode)
  {
    this->VolumeNode->GetRASToIJKMatrix(rasToIJK);
  }
  vtkNew<vtkMatrix4x4> sliceToIJK;
  if (vtkMatrix4x4* sliceToRAS = this->GetRedSliceToRAS())
  {
    vtkMatrix4x4::Multiply4x4(rasToIJK, sliceToRAS, sliceToIJK);
  }
  else
  {
    sliceToIJK->DeepCopy(rasToIJK);
  }
  vtkTransform* transform = vtkTransform::New();
  transform->Identity();
  transform->Concatenate(sliceToIJK);
  this->ComposeOverlayToSlicePlane(transform);
  return transform;
}

// Mathematically IJK-to-RAS times the overlay-to-IJK transform; composed without the volume's
// matrices so that no rounding of V^-1 V enters the RAS positions of the guidance.
vtkTransform* vtkAcuvaneSecondaryMonitor::BuildOverlayToRASTransform()
{
  vtkTransform* transform = vtkTransform::New();
  transform->Identity();
  if (vtkMatrix4x4* sliceToRAS = this->GetRedSliceToRAS())
  {
    transform->Concatenate(sliceToRAS);
  }
  this->ComposeOverlayToSlicePlane(transform);
  return transform;
}

vtkTransform* vtkAcuvaneSecondaryMonitor::BuildOverlayToSlicePlaneTransform()
{
  vtkTransform* transform = vtkTransform::New();
  transform->Identity();
  this->ComposeOverlayToSlicePlane(transform);
  return transform;
}

void vtkAcuvaneSecondaryMonitor::GetPixelSize(double pixelSize[2])
{
  vtkAcuvaneOverlayGeometry::GetPixelSize(
    this->AVNode, this->ScreenDimensions, this->MonitorPhysicalSizeMM, pixelSize);
}

void vtkAcuvaneSecondaryMonitor::ComputeRASToOverlay(vtkMatrix4x4* rasToOverlay)
{
  vtkSmartPointer<vtkTransform> overlayToRAS =
    vtkSmartPointer<vtkTransform>::Take(this->BuildOverlayToRASTransform());
  vtkMatrix4x4::Invert(overlayToRAS->GetMatrix(), rasToOverlay);
}

// An interactor given a window that is not open yet opens a display connection of its own for
// it and never closes it; the GL screen made on that connection (with software GL a thread pool
// and tens of megabytes) would outlive the overlay. The window therefore opens on a connection
// of its own, which it closes when it goes, and gets the interactor after its first frame.
void vtkAcuvaneSecondaryMonitor::DrawWindow()
{
  this->RenderWindow->Render();
  if (!this->Interactor->GetRenderWindow())
  {
    this->Interactor->SetRenderWindow(this->RenderWindow);
  }
}

void vtkAcuvaneSecondaryMonitor::RenderIfReady()
{
  if (this->DeviceActive && this->ImageDataSet && !this->RenderDeferred)
  {
    this->DrawWindow();
  }
}

void vtkAcuvaneSecondaryMonitor::SetupImageData()
{
  vtkSCNXAcuvaneModuleNode* node = this->GetPanelNode();
  if (!node || !this->AVNode)
  {
    return;
  }
  vtkSCNXScalarVolumeNode* volume = node->GetWorkphaseVolumeNode();
  if (!volume || !volume->GetImageData())
  {
    return;
  }
  this->UseVolume(volume);

  this->PlaceWindow();

  this->Renderer->RemoveAllViewProps();
  this->Guidance->ForgetBuild();
  // First: it replaces the pixels it covers, and everything else is drawn over it.
  this->Renderer->AddViewProp(this->SliceImage);
  // Shown once UpdateImageDisplay has given the reslice its input and grid: a render before
  // that (guidance drawn straight after the set-up) must not run the empty pipeline.
  this->SliceImage->SetVisibility(false);
  const bool hFlip = this->AVNode->GetSecondMonitorHorizontalFlip();
  const bool vFlip = this->AVNode->GetSecondMonitorVerticalFlip();
  this->Annotations->AddToRenderer(this->Renderer, this->ScreenDimensions, hFlip, vFlip);
  this->CalibrationMarks->AddToRenderer(this->Renderer);

  this->ImageDataSet = true;
  this->Renderer->AddActor2D(this->Guidance->GetDepthMeasureText());
}

void vtkAcuvaneSecondaryMonitor::ShowWorkphaseVolume()
{
  vtkSCNXAcuvaneModuleNode* node = this->GetPanelNode();
  vtkSCNXScalarVolumeNode* volume = node ? node->GetWorkphaseVolumeNode() : nullptr;
  // Before the set-up there is nothing to swap: SetupImageData takes the volume then.
  if (!this->ImageDataSet || !volume || !volume->GetImageData() || volume == this->VolumeNode)
  {
    return;
  }
  this->UseVolume(volume);
  this->UpdateImageDisplay();
}

vtkSCNXScalarVolumeNode* vtkAcuvaneSecondaryMonitor::GetShownVolumeNode()
{
  return this->VolumeNode;
}

void vtkAcuvaneSecondaryMonitor::UseVolume(vtkSCNXScalarVolumeNode* volume)
{
  if (this->VolumeNode && this->DisplayObserverTag)
  {
    this->VolumeNode->RemoveObserver(this->DisplayObserverTag);
  }
  this->VolumeNode = volume;
  this->ImageData = volume->GetImageData();
  // The overlay shows the volume at the window and level the slice views show it at, as the
  // operator changes them.
  this->DisplayObserverTag = volume->AddObserver(vtkSCNXVolumeNode::DisplayModifiedEvent, this,
    &vtkAcuvaneSecondaryMonitor::UpdateImageDisplay);
  this->ApplyWindowLevel();

  vtkNew<vtkMatrix4x4> ijkToRAS;
  volume->GetIJKToRASMatrix(ijkToRAS);
  vtkNew<vtkMatrix4x4> rasToIJK;
  vtkMatrix4x4::Invert(ijkToRAS, rasToIJK);
  this->RASToIJKTransform->SetMatrix(rasToIJK);
}

// The slice views' grey values: a voxel value v in the window becomes
// floor(255 * (v - lower) / window), lower = level - window / 2, everything below black and
// from the top of the window on white; a negative window inverts. The table holds
// EntriesPerGrey entries for each grey level, so that each entry's range of values falls within
// one level and the table gives exactly that level; one more entry, from the top of the window,
// is white.
void vtkAcuvaneSecondaryMonitor::ApplyWindowLevel()
{
  double window = DefaultWindow;
  double level = DefaultLevel;
  if (vtkSCNXScalarVolumeDisplayNode* display =
        this->VolumeNode ? this->VolumeNode->GetScalarVolumeDisplayNode() : nullptr)
  {
    window = display->GetWindow();
    level = display->GetLevel();
  }
  if (window == this->Window && level == this->Level)
  {
    return;
  }
  this->Window = window;
  this->Level = level;
  const double width = std::max(std::fabs(window), 1e-6);
  constexpr int greyEntries = 255 * EntriesPerGrey;
  const double lower = level - width / 2.0;
  this->WindowLevelTable->SetNumberOfTableValues(greyEntries + 1);
  this->WindowLevelTable->SetTableRange(lower, lower + width * (greyEntries + 1) / greyEntries);
  for (int entry = 0; entry <= greyEntries; ++entry)
  {
    const int grey = entry / EntriesPerGrey;
    const double value = (window < 0 ? 255 - grey : grey) / 255.0;
    this->WindowLevelTable->SetTableValue(entry, value, value, value, 1.0);
  }
}

void vtkAcuvaneSecondaryMonitor::UpdateImageDisplay()
{
  vtkSCNXAcuvaneModuleNode* node = this->GetPanelNode();
  if (!node || !this->ImageDataSet || !this->AVNode)
  {
    return;
  }
  const bool hFlip = this->AVNode->GetSecondMonitorHorizontalFlip();
  const bool vFlip = this->AVNode->GetSecondMonitorVerticalFlip();
  vtkNew<vtkMatrix4x4> rasToOverlay;
  this->ComputeRASToOverlay(rasToOverlay);

  // Most refreshes (a calibration key in a step without guidance, a slice further on, the
  // window and level) leave the guidance's inputs as they were: it is then kept as drawn.
  const vtkAcuvaneOverlayGuidance::BuildInputs guidance = this->Guidance->InputsFor(rasToOverlay,
    node->GetPlanEntryPoint(), node->GetPlanTargetPoint(), node->GetActualPlanInsertionDepth(),
    this->DeviceActive, hFlip, vFlip, this->ScreenDimensions, this->MonitorPixelResolution[0]);
  if (!this->Guidance->IsBuiltFor(guidance))
  {
    // The guidance steps would each render on their own; one render at the end shows the same
    // picture without drawing the intermediate ones.
    this->RenderDeferred = true;
    this->OverlayNeedleGuide();
    this->SetDepthPerceptionLines();
    this->RenderDeferred = false;
    this->Guidance->SetBuiltFor(guidance);
  }

  const bool insertStep = node->GetCurrentStep() == vtkSCNXAcuvaneModuleNode::WORKPHASE_INSERTION;

  // Guidance only while inserting, and only on slices between entry and target (half a
  // millimetre of tolerance at each end).
  const double ez = node->GetPlanEntryPoint()[2];
  const double tz = node->GetPlanTargetPoint()[2];
  const double lo = std::min(ez, tz) - 0.5;
  const double hi = std::max(ez, tz) + 0.5;
  const bool onPathSlice = lo <= this->CurrentSliceOffset && this->CurrentSliceOffset <= hi;
  this->Guidance->ShowGuidance(onPathSlice && insertStep, hFlip);

  this->Annotations->UpdateTablePosition(
    insertStep, node->GetCurrentTablePosition(), hFlip, this->ScreenDimensions);
  // Keeps the node's stored patient position current; the table position reads it.
  node->GetPatientPosition();
  this->Annotations->UpdateOrientationLabels(rasToOverlay, hFlip, vFlip);
  vtkSmartPointer<vtkTransform> toSlice =
    vtkSmartPointer<vtkTransform>::Take(this->BuildOverlayToSlicePlaneTransform());
  vtkNew<vtkMatrix4x4> sliceToOverlay;
  vtkMatrix4x4::Invert(toSlice->GetMatrix(), sliceToOverlay);
  this->CalibrationMarks->Update(sliceToOverlay, this->ScreenDimensions, hFlip, vFlip);

  if (!this->VolumeNode || !this->ImageData)
  {
    // The volume has left the scene (its image may live on in the reslice): nothing to reslice
    // until the next SetupImageData.
    this->SliceImage->SetVisibility(false);
  }
  else
  {
    vtkSmartPointer<vtkTransform> overlayToIJK =
      vtkSmartPointer<vtkTransform>::Take(this->BuildOverlayToIJKTransform());
    // Set only when it changes: an unchanged transform leaves the slice as resliced before.
    vtkMatrix4x4* matrix = overlayToIJK->GetMatrix();
    if (!std::equal(matrix->GetData(), matrix->GetData() + 16,
          this->ResliceTransform->GetMatrix()->GetData()))
    {
      this->ResliceTransform->SetMatrix(matrix);
    }
    this->Reslice->SetOutputExtent(
      0, this->ScreenDimensions[0] - 1, 0, this->ScreenDimensions[1] - 1, 0, 0);
    this->Reslice->SetOutputSpacing(1, 1, 1);
    this->Reslice->SetOutputOrigin(0, 0, 0);
    this->Reslice->SetInputData(this->ImageData);
    this->Reslice->SetResliceTransform(this->ResliceTransform);
    this->ApplyWindowLevel();
    this->Reslice->Update();
    this->SliceImage->SetImage(this->Reslice->GetOutput());
    this->SliceImage->SetVisibility(true);
  }

  if (this->DeviceActive)
  {
    this->DrawWindow();
  }
}

void vtkAcuvaneSecondaryMonitor::UpdateImageDataOnSliceOffset(double sliceOffset)
{
  this->CurrentSliceOffset = sliceOffset;
  vtkSCNXAcuvaneModuleNode* node = this->GetPanelNode();
  if (!node || !node->GetVolumeInUse())
  {
    return;
  }
  this->UpdateImageDisplay();
}

void vtkAcuvaneSecondaryMonitor::LoadCalibration()
{
  vtkSCNXAcuvaneModuleNode* node = this->GetPanelNode();
  if (!node || !this->AVNode)
  {
    return;
  }
  const std::vector<OverlayHardware> hardware = this->AVNode->GetHardwareList();
  const int index = this->AVNode->GetHardwareIndex();
  if (index >= 0 && index < static_cast<int>(hardware.size()))
  {
    this->MonitorPhysicalSizeMM[0] = hardware[index].SizeX;
    this->MonitorPhysicalSizeMM[1] = hardware[index].SizeY;
  }
  this->UpdateImageDisplay();
}

void vtkAcuvaneSecondaryMonitor::OverlayNeedleGuide()
{
  vtkSCNXAcuvaneModuleNode* node = this->GetPanelNode();
  if (!this->DeviceActive || !node)
  {
    return;
  }
  vtkNew<vtkMatrix4x4> rasToOverlay;
  this->ComputeRASToOverlay(rasToOverlay);
  this->Guidance->BuildNeedleGuide(
    rasToOverlay, node->GetPlanEntryPoint(), node->GetPlanTargetPoint());
}

void vtkAcuvaneSecondaryMonitor::RemoveOverlayNeedleGuide()
{
  if (this->ImageDataSet && this->Guidance->RemoveNeedleGuide() && this->DeviceActive)
  {
    this->DrawWindow();
  }
}

void vtkAcuvaneSecondaryMonitor::SetDepthPerceptionLines()
{
  vtkSCNXAcuvaneModuleNode* node = this->GetPanelNode();
  if (!node)
  {
    return;
  }
  if (this->Guidance->GetDepthLinesShown())
  {
    this->RemoveDepthPerceptionLines();
  }
  vtkNew<vtkMatrix4x4> rasToOverlay;
  this->ComputeRASToOverlay(rasToOverlay);
  const bool hFlip = this->AVNode && this->AVNode->GetSecondMonitorHorizontalFlip();
  const bool vFlip = this->AVNode && this->AVNode->GetSecondMonitorVerticalFlip();
  if (this->Guidance->BuildDepthLines(rasToOverlay, node->GetPlanEntryPoint(),
        node->GetPlanTargetPoint(), node->GetActualPlanInsertionDepth(), hFlip, vFlip,
        this->ScreenDimensions, this->MonitorPixelResolution[0]))
  {
    this->RenderIfReady();
  }
}

void vtkAcuvaneSecondaryMonitor::RemoveDepthPerceptionLines()
{
  if (this->Guidance->RemoveDepthLines())
  {
    this->RenderIfReady();
  }
}

void vtkAcuvaneSecondaryMonitor::RemoveTextActors()
{
  this->Guidance->RemoveTextActors();
}

void vtkAcuvaneSecondaryMonitor::ShowBreathHoldGate(const char* text, bool in)
{
  const bool wasShown = this->Annotations->GetBreathHoldGateText()->GetVisibility() != 0;
  this->Annotations->SetBreathHoldGate(text, in);
  this->PlaceBottomTexts(wasShown && !(text && *text));
}

void vtkAcuvaneSecondaryMonitor::ShowTipToSlice(const char* text, int look)
{
  const bool wasShown = this->Annotations->GetTipToSliceText()->GetVisibility() != 0;
  this->Annotations->SetTipToSlice(text, look);
  this->PlaceBottomTexts(wasShown && !(text && *text));
}

void vtkAcuvaneSecondaryMonitor::PlaceBottomTexts(bool hidden)
{
  const bool hFlip = this->AVNode && this->AVNode->GetSecondMonitorHorizontalFlip();
  const bool vFlip = this->AVNode && this->AVNode->GetSecondMonitorVerticalFlip();
  double entry[2] = { 0.0, 0.0 }, target[2] = { 0.0, 0.0 };
  vtkSCNXAcuvaneModuleNode* node = this->GetPanelNode();
  if (node && this->ImageDataSet)
  {
    vtkNew<vtkMatrix4x4> rasToOverlay;
    this->ComputeRASToOverlay(rasToOverlay);
    for (auto point : { std::make_pair(node->GetPlanEntryPoint(), entry),
           std::make_pair(node->GetPlanTargetPoint(), target) })
    {
      const double ras[4] = { point.first[0], point.first[1], point.first[2], 1.0 };
      double pixel[4];
      rasToOverlay->MultiplyPoint(ras, pixel);
      point.second[0] = pixel[0];
      point.second[1] = pixel[1];
    }
  }
  this->Annotations->PlaceBottomTexts(entry, target, hFlip, vFlip, this->ScreenDimensions);
  if (hidden && this->DeviceActive)
  {
    this->DrawWindow();
  }
}

void vtkAcuvaneSecondaryMonitor::RemoveOverlayRealTimeNeedleTip()
{
  if (!this->ImageDataSet)
  {
    return;
  }
  vtkProp* props[3] = { this->RealTimeNeedleLineActor, this->RealTimeNeedleTipActor,
    this->RealTimeNeedleTipText };
  for (vtkProp* prop : props)
  {
    if (this->Renderer->HasViewProp(prop))
    {
      this->Renderer->RemoveViewProp(prop);
      if (this->DeviceActive)
      {
        this->DrawWindow();
      }
    }
  }
}

void vtkAcuvaneSecondaryMonitor::SetRealTimeNeedleLineActorVisibility(bool v)
{
  this->RealTimeNeedleTipActor->SetVisibility(v);
  this->RealTimeNeedleLineActor->SetVisibility(v);
  this->DrawWindow();
}

void vtkAcuvaneSecondaryMonitor::ShowRealTimeNeedle(
  const double toolRAS[3], const double tipRAS[3], const char* text)
{
  if (!this->ImageDataSet)
  {
    return;
  }
  vtkNew<vtkMatrix4x4> rasToOverlay;
  this->ComputeRASToOverlay(rasToOverlay);
  const bool hFlip = this->AVNode && this->AVNode->GetSecondMonitorHorizontalFlip();
  const bool vFlip = this->AVNode && this->AVNode->GetSecondMonitorVerticalFlip();
  const vtkAcuvaneOverlayGuidance::NeedleBuild built =
    this->Guidance->BuildRealTimeNeedle(rasToOverlay, toolRAS, tipRAS, text, hFlip, vFlip);
  if (built == vtkAcuvaneOverlayGuidance::NeedleNotBuilt)
  {
    return;
  }
  bool added = false;
  for (vtkProp* prop : { static_cast<vtkProp*>(this->RealTimeNeedleLineActor),
         static_cast<vtkProp*>(this->RealTimeNeedleTipActor),
         static_cast<vtkProp*>(this->RealTimeNeedleTipText) })
  {
    if (!this->Renderer->HasViewProp(prop))
    {
      this->Renderer->AddViewProp(prop);
      added = true;
    }
  }
  // A pose that moves nothing visible leaves the picture on the screen as it is.
  if (this->DeviceActive && (added || built == vtkAcuvaneOverlayGuidance::NeedleChanged))
  {
    this->RenderWindow->Render();
  }
}

void vtkAcuvaneSecondaryMonitor::ShowCalibrationControls(bool show)
{
  this->Annotations->ShowCalibrationControls(show);
}

void vtkAcuvaneSecondaryMonitor::ShowNeedleGuide(bool show)
{
  this->Guidance->ShowNeedleGuide(show);
}

void vtkAcuvaneSecondaryMonitor::ShowDepthPerceptionLines(bool show)
{
  this->Guidance->ShowDepthLines(show);
}

void vtkAcuvaneSecondaryMonitor::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "DeviceActive: " << this->DeviceActive << "\n";
  os << indent << "ImageDataSet: " << this->ImageDataSet << "\n";
  os << indent << "NumberOfMonitors: " << this->NumberOfMonitors << "\n";
  os << indent << "VirtualScreenCoord: (" << this->VirtualScreenCoord[0] << ", "
     << this->VirtualScreenCoord[1] << ")\n";
  os << indent << "ScreenDimensions: (" << this->ScreenDimensions[0] << ", "
     << this->ScreenDimensions[1] << ")\n";
  os << indent << "MonitorPixelResolution: (" << this->MonitorPixelResolution[0] << ", "
     << this->MonitorPixelResolution[1] << ")\n";
  os << indent << "MonitorPhysicalSizeMM: (" << this->MonitorPhysicalSizeMM[0] << ", "
     << this->MonitorPhysicalSizeMM[1] << ")\n";
  os << indent << "CurrentSliceOffset: " << this->CurrentSliceOffset << "\n";
  os << indent << "Guidance:\n";
  this->Guidance->PrintSelf(os, indent.GetNextIndent());
}
