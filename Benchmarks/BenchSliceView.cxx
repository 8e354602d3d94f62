// Rendering the Red view after its slice offset changed, at 512 x 512 view pixels, beside a bare
// pipeline doing the same work in a plain render window of the host's kind: the same reslice (linear, float out,
// background at the window's lower end), the same window/level to 8-bit grey and the same image
// actor (border on, no smoothing). The view's path adds the slice node and logic and the Tk
// embedding; the ratio of the two times is what those cost (target: at most 1.2). On
// BenchThreads threads (VTK and llvmpipe).
#include "BenchSupport.h"
#include "vtkAcuvanePhantomVolumes.h"
#include "vtkKWApplication.h"
#include "vtkKWFrame.h"
#include "vtkLumoraApplicationLogic.h"
#include "vtkLumoraRenderWidget.h"
#include "vtkLumoraRenderWindow.h"
#include "vtkLumoraSliceGUI.h"
#include "vtkLumoraSliceLogic.h"
#include "vtkLumoraSliceViewer.h"
#include "vtkSCNXScalarVolumeDisplayNode.h"
#include "vtkSCNXScalarVolumeNode.h"
#include "vtkSCNXScene.h"
#include "vtkSCNXSelectionNode.h"
#include "vtkSCNXSliceNode.h"

#include <vtkCamera.h>
#include <vtkImageActor.h>
#include <vtkImageData.h>
#include <vtkImageMapToWindowLevelColors.h>
#include <vtkImageMapper3D.h>
#include <vtkImageProperty.h>
#include <vtkImageReslice.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkShortArray.h>
#include <vtkPointData.h>

#include <benchmark/benchmark.h>

#include <cstring>

namespace
{
const int ViewSize = 512;

vtkSmartPointer<vtkImageData> PhantomImage()
{
  int dims[3];
  vtkAcuvanePhantomVolumes::GetDimensions(dims);
  const std::vector<int16_t> voxels = vtkAcuvanePhantomVolumes::MakeVolume(false);
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(dims);
  image->AllocateScalars(VTK_SHORT, 1);
  std::memcpy(image->GetScalarPointer(), voxels.data(), voxels.size() * sizeof(int16_t));
  return image;
}

// The host's pieces the Red view needs, in a window of its own: scene, volume, application
// logic and the Red slice GUI at 512 x 512.
struct RedView
{
  RedView()
  {
    this->Logic->SetSCNXScene(this->Scene);
    vtkNew<vtkMatrix4x4> ijkToRAS;
    vtkAcuvanePhantomVolumes::GetIJKToRASMatrix(ijkToRAS);
    this->Volume->SetIJKToRASMatrix(ijkToRAS);
    this->Volume->SetAndObserveImageData(PhantomImage());
    this->Scene->AddNode(this->Display);
    this->Scene->AddNode(this->Volume);
    this->Volume->SetAndObserveDisplayNodeID(this->Display->GetID());
    this->Display->SetWindowLevel(400.0, 40.0);
    this->Logic->GetSelectionNode()->SetActiveVolumeID(this->Volume->GetID());
    this->Logic->PropagateVolumeSelection(1);

    this->Frame->SetApplication(this->App);
    this->Frame->Create();
    this->App->Script("pack %s", this->Frame->GetWidgetName());
    this->GUI->SetApplication(this->App);
    this->GUI->SetName("Red");
    this->GUI->GetSliceViewer()->GetRenderWidget()->SetRequestedSize(ViewSize, ViewSize);
    this->GUI->SetLogic(this->Logic->GetSliceLogic("Red"));
    this->GUI->BuildGUI(this->Frame);
    this->App->Script("pack %s", this->GUI->GetSliceViewer()->GetWidgetName());
    this->App->Script("update");
    this->GUI->GetLogic()->FitSliceToBackground();
  }
  vtkNew<vtkKWApplication> App;
  vtkNew<vtkSCNXScene> Scene;
  vtkNew<vtkSCNXScalarVolumeNode> Volume;
  vtkNew<vtkSCNXScalarVolumeDisplayNode> Display;
  vtkNew<vtkLumoraApplicationLogic> Logic;
  vtkNew<vtkKWFrame> Frame;
  vtkNew<vtkLumoraSliceGUI> GUI;
};

void BM_RedViewRenderAfterOffsetChange(benchmark::State& state)
{
  UseBenchThreads(state);
  RedView view;
  vtkLumoraSliceLogic* logic = view.GUI->GetLogic();
  const int* dims = logic->GetSliceNode()->GetDimensions();
  if (dims[0] != ViewSize || dims[1] != ViewSize)
  {
    state.SkipWithError("the Red view did not get 512 x 512 pixels");
    return;
  }
  const double start = logic->GetSliceOffset();
  int step = 0;
  for (auto _ : state)
  {
    logic->SetSliceOffset(start + 1.5 * (++step % 8));
    view.GUI->GetSliceViewer()->Render();
  }
}
BENCHMARK(BM_RedViewRenderAfterOffsetChange)->Unit(benchmark::kMillisecond);

// The reference: the same plane of the same volume through the view's own kind of pipeline,
// without the slice node, logic and Tk.
void BM_BareResliceRender(benchmark::State& state)
{
  UseBenchThreads(state);
  RedView view;
  const double colorWindow = view.Display->GetWindow();
  const double level = view.Display->GetLevel();
  vtkNew<vtkMatrix4x4> axes;
  axes->DeepCopy(view.GUI->GetLogic()->GetXYToIJK());
  vtkNew<vtkImageReslice> reslice;
  reslice->SetEnableSMP(true);
  reslice->SetInputData(view.Volume->GetImageData());
  reslice->SetResliceAxes(axes);
  reslice->SetOutputSpacing(1.0, 1.0, 1.0);
  reslice->SetOutputOrigin(0.0, 0.0, 0.0);
  reslice->SetOutputExtent(0, ViewSize - 1, 0, ViewSize - 1, 0, 0);
  reslice->SetInterpolationModeToLinear();
  reslice->SetOutputScalarType(VTK_FLOAT);
  reslice->SetBackgroundLevel(level - colorWindow / 2.0);
  vtkNew<vtkImageMapToWindowLevelColors> windowLevel;
  windowLevel->SetOutputFormatToLuminance();
  windowLevel->SetWindow(colorWindow);
  windowLevel->SetLevel(level);
  windowLevel->SetInputConnection(reslice->GetOutputPort());
  vtkNew<vtkImageActor> actor;
  actor->GetMapper()->SetInputConnection(windowLevel->GetOutputPort());
  actor->GetMapper()->BorderOn();
  actor->InterpolateOff();
  actor->GetProperty()->SetColorWindow(255.0);
  actor->GetProperty()->SetColorLevel(127.5);
  vtkNew<vtkRenderer> renderer;
  renderer->AddViewProp(actor);
  vtkNew<vtkLumoraRenderWindow> window;
  window->SetMultiSamples(0);
  window->SetSize(ViewSize, ViewSize);
  window->AddRenderer(renderer);
  vtkCamera* camera = renderer->GetActiveCamera();
  camera->ParallelProjectionOn();
  camera->SetFocalPoint(ViewSize / 2.0 - 0.5, ViewSize / 2.0 - 0.5, 0.0);
  camera->SetPosition(ViewSize / 2.0 - 0.5, ViewSize / 2.0 - 0.5, 1000.0);
  camera->SetParallelScale(ViewSize / 2.0);
  camera->SetClippingRange(1.0, 2000.0);
  window->Render();
  // One slice of the phantom along k: moving the plane is moving the axes' k translation.
  const double k0 = axes->GetElement(2, 3);
  int step = 0;
  for (auto _ : state)
  {
    axes->SetElement(2, 3, k0 + (++step % 8));
    window->Render();
  }
}
BENCHMARK(BM_BareResliceRender)->Unit(benchmark::kMillisecond);
}
