// The overlay's refresh after a calibration key nudge (UpdateImageDisplay) with a plan in the
// insert step, on the 512 x 512 x 300 test volume (BenchSupport.h), axial and oblique, beside
// its references on the same grid: the bare pipeline (one reslice to 8-bit grey through a
// window/level table, one render of an image mapper in a 2D actor of that size), ITK's
// resample plus intensity windowing of the same slice, the overlay's reslice alone under the
// same conditions as ITK's (run after run, no render between), and the empty window of that size
// (clear and swap), VTK's own and the host's kind that the overlay uses (frames to the screen
// through X shared memory). All on
// BenchThreads threads (VTK, ITK, llvmpipe). Counters, in ms over the
// iterations: Median/P90/Max/Min of the wall time of an iteration, and ResliceStage..., its
// reslice and window/level part (for ITK the whole iteration is that stage).
#include <itkAffineTransform.h>
#include <itkImage.h>
#include <itkIntensityWindowingImageFilter.h>
#include <itkLinearInterpolateImageFunction.h>
#include <itkResampleImageFilter.h>

#include "BenchSupport.h"
#include "vtkAcuvaneModuleGUI.h"
#include "vtkAcuvaneModuleLogic.h"
#include "vtkLumoraRenderWindow.h"
#include "vtkAcuvaneSecondaryMonitor.h"
#include "vtkLumoraApplicationLogic.h"
#include "vtkLumoraSliceLogic.h"
#include "vtkSCNXAcuvaneModuleNode.h"
#include "vtkSCNXScalarVolumeDisplayNode.h"
#include "vtkSCNXScalarVolumeNode.h"
#include "vtkSCNXScene.h"
#include "vtkSCNXSliceNode.h"
#include "vtkScriptedDisplayServices.h"

#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkImageData.h>
#include <vtkImageResliceToColors.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>
#include <vtkTransform.h>

#include <chrono>
#include <string>

namespace
{
constexpr double NudgeMM = 0.8;
constexpr double Window = 400.0;
constexpr double Level = 40.0;
const int Sizes[][2] = { { 1024, 768 }, { 1920, 1080 }, { 3840, 2160 } };

double MsSince(std::chrono::steady_clock::time_point begin)
{
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin)
    .count();
}

// Wall time between a filter's StartEvent and the EndEvent of the last filter of the stage.
struct StageClock
{
  StageClock(vtkObject* first, vtkObject* last)
  {
    this->Start->SetClientData(this);
    this->Start->SetCallback([](vtkObject*, unsigned long, void* self, void*) {
      static_cast<StageClock*>(self)->Began = std::chrono::steady_clock::now();
    });
    this->End->SetClientData(this);
    this->End->SetCallback([](vtkObject*, unsigned long, void* self, void*) {
      auto* clock = static_cast<StageClock*>(self);
      clock->LastMs = MsSince(clock->Began);
    });
    first->AddObserver(vtkCommand::StartEvent, this->Start);
    last->AddObserver(vtkCommand::EndEvent, this->End);
  }
  vtkNew<vtkCallbackCommand> Start;
  vtkNew<vtkCallbackCommand> End;
  std::chrono::steady_clock::time_point Began;
  double LastMs = 0.0;
};

// Each iteration's wall time and its reslice stage.
struct IterationSamples
{
  void Add(std::chrono::steady_clock::time_point begin, double stageMs)
  {
    this->Iteration.Add(MsSince(begin));
    this->Stage.Add(stageMs);
  }
  void Report(benchmark::State& state) const
  {
    this->Iteration.Report(state, "");
    this->Stage.Report(state, "ResliceStage");
    state.counters["ProcessThreads"] = CountProcessThreads();
  }
  BenchSamples Iteration;
  BenchSamples Stage;
};

// The module panel with its overlay on a W x H secondary monitor, the test volume as planning
// volume, the Red view axial or oblique through its centre, and a plan in the insert step
// whose path crosses that slice.
struct OverlayScene
{
  OverlayScene(int w, int h, BenchSlice slice)
  {
    this->AppLogic->SetSCNXScene(this->Scene);
    this->Logic->SetApplicationLogic(this->AppLogic);
    vtkNew<vtkScriptedDisplayServices> services;
    services->AddMonitor({ w, 0, w + 1920, 1080, true });
    services->AddMonitor({ 0, 0, w, h, false });
    services->AddDevice({ "PRIMARY", true, true }, { 520, 290, 1920, 1080 });
    services->AddDevice({ "OVERLAY", true, false }, { 600, 340, w, h });
    vtkDisplayServices::SetInstanceOverride(services);
    this->GUI = vtkSmartPointer<vtkAcuvaneModuleGUI>::New();
    vtkDisplayServices::SetInstanceOverride(nullptr);
    this->GUI->SetLogic(this->Logic);
    this->Scene->AddNode(this->Node);
    this->GUI->SetSCNXNode(this->Node);

    vtkNew<vtkSCNXScalarVolumeDisplayNode> display;
    display->SetAutoWindowLevel(0);
    display->SetWindowLevel(Window, Level);
    this->Scene->AddNode(display);
    this->Scene->AddNode(this->Volume);
    this->Volume->SetAndObserveDisplayNodeID(display->GetID());
    vtkNew<vtkMatrix4x4> ijkToRAS;
    GetBenchVolumeIJKToRAS(ijkToRAS);
    this->Volume->SetIJKToRASMatrix(ijkToRAS);
    this->Volume->SetAndObserveImageData(BenchVolumeImage());
    this->Node->SetPlanningVolumeNode(this->Volume);

    const double target[3] = { 20.0, 10.0, 0.0 };
    const double entry[3] = { 70.0, 90.0, 0.0 };
    vtkNew<vtkMatrix4x4> sliceToRAS;
    GetBenchSliceToRAS(slice, target[2], sliceToRAS);
    this->AppLogic->GetSliceLogic("Red")->GetSliceNode()->SetSliceToRAS(sliceToRAS);
    this->Node->SetPlanTargetPoint(target);
    this->Node->SetPlanEntryPoint(entry);
    this->Node->SwitchStep(vtkSCNXAcuvaneModuleNode::WORKPHASE_INSERTION);

    this->Monitor()->SetAVNode(this->Node);
    // While inserting, the panel hides the calibration keys.
    this->Monitor()->ShowCalibrationControls(false);
    this->Monitor()->SetupImageData();
    this->Monitor()->UpdateImageDataOnSliceOffset(target[2]);
  }

  vtkAcuvaneSecondaryMonitor* Monitor() { return this->GUI->GetSecondaryMonitor(); }

  // The overlay's grid transform (overlay pixel to voxel index), for the references; the
  // overlay's window is closed so that only theirs is drawn.
  void TakeOverlayToIJK(vtkMatrix4x4* matrix)
  {
    vtkSmartPointer<vtkTransform> overlayToIJK =
      vtkSmartPointer<vtkTransform>::Take(this->Monitor()->BuildOverlayToIJKTransform());
    matrix->DeepCopy(overlayToIJK->GetMatrix());
    this->Monitor()->GetRenderWindow()->Finalize();
  }

  vtkNew<vtkSCNXScene> Scene;
  vtkNew<vtkLumoraApplicationLogic> AppLogic;
  vtkNew<vtkAcuvaneModuleLogic> Logic;
  vtkNew<vtkSCNXAcuvaneModuleNode> Node;
  vtkNew<vtkSCNXScalarVolumeNode> Volume;
  vtkSmartPointer<vtkAcuvaneModuleGUI> GUI;
};

// The overlay's calibration nudge on a grid (overlay pixel to voxel index, voxels of 1 mm):
// NudgeMM along i, back and forth at each call.
struct GridNudge
{
  void operator()()
  {
    this->Matrix->SetElement(0, 3, this->Matrix->GetElement(0, 3) + this->Sign * NudgeMM);
    this->Sign = -this->Sign;
  }
  vtkMatrix4x4* Matrix;
  double Sign = 1.0;
};

// A borderless window of W x H at the virtual screen's origin, as the overlay's: VTK's own, or
// the host's kind that the overlay uses.
vtkSmartPointer<vtkRenderWindow> BareWindow(
  vtkRenderer* renderer, int w, int h, bool overlayKind = false)
{
  auto window = overlayKind ? vtkSmartPointer<vtkRenderWindow>(
                                vtkSmartPointer<vtkLumoraRenderWindow>::New())
                            : vtkSmartPointer<vtkRenderWindow>::New();
  window->SetBorders(0);
  window->SetMultiSamples(0);
  window->AddRenderer(renderer);
  window->SetPosition(0, 0);
  window->SetSize(w, h);
  window->Render();
  return window;
}

void BM_UpdateImageDisplay(benchmark::State& state, int w, int h, BenchSlice slice)
{
  UseBenchThreads(state);
  OverlayScene scene(w, h, slice);
  vtkAcuvaneSecondaryMonitor* monitor = scene.Monitor();
  StageClock stage(monitor->GetReslice(), monitor->GetReslice());
  IterationSamples samples;
  double sign = 1.0;
  for (auto _ : state)
  {
    const auto begin = std::chrono::steady_clock::now();
    // A calibration key: 0.8 mm sideways, back and forth.
    const double* t = scene.Node->GetSecondMonitorTranslation();
    scene.Node->SetSecondMonitorTranslation(t[0] + sign * NudgeMM, t[1]);
    sign = -sign;
    monitor->UpdateImageDisplay();
    samples.Add(begin, stage.LastMs);
  }
  samples.Report(state);
}

// The least VTK's stock pipeline does for the overlay: one reslice straight to 8-bit grey
// through a window/level table, drawn by an image mapper, in a VTK window of the same size.
void BM_BarePipeline(benchmark::State& state, int w, int h, BenchSlice slice)
{
  UseBenchThreads(state);
  vtkNew<vtkMatrix4x4> matrix;
  OverlayScene(w, h, slice).TakeOverlayToIJK(matrix);

  BenchBarePipeline bare(matrix, w, h);
  vtkSmartPointer<vtkRenderWindow> window = BareWindow(bare.Renderer, w, h);

  StageClock stage(bare.Reslice, bare.Reslice);
  IterationSamples samples;
  GridNudge nudge{ matrix };
  for (auto _ : state)
  {
    const auto begin = std::chrono::steady_clock::now();
    nudge();
    window->Render();
    samples.Add(begin, stage.LastMs);
  }
  samples.Report(state);
}

// The overlay's reslice alone, run after run as ITK's resample below: the same nudge of the
// grid, no render in between.
void BM_OverlayReslice(benchmark::State& state, int w, int h, BenchSlice slice)
{
  UseBenchThreads(state);
  OverlayScene scene(w, h, slice);
  vtkImageResliceToColors* reslice = scene.Monitor()->GetReslice();
  auto* transform = vtkTransform::SafeDownCast(reslice->GetResliceTransform());
  if (!transform)
  {
    state.SkipWithError("the overlay's reslice has no linear transform");
    return;
  }
  vtkNew<vtkMatrix4x4> matrix;
  matrix->DeepCopy(transform->GetMatrix());
  IterationSamples samples;
  GridNudge nudge{ matrix };
  for (auto _ : state)
  {
    const auto begin = std::chrono::steady_clock::now();
    nudge();
    transform->SetMatrix(matrix);
    reslice->Update();
    const double ms = MsSince(begin);
    samples.Add(begin, ms);
  }
  samples.Report(state);
}

// The floor: clearing and showing a window of that size, VTK's own or the overlay's kind.
void EmptyWindow(benchmark::State& state, int w, int h, bool overlayKind)
{
  UseBenchThreads(state);
  vtkNew<vtkRenderer> renderer;
  vtkSmartPointer<vtkRenderWindow> window = BareWindow(renderer, w, h, overlayKind);
  IterationSamples samples;
  for (auto _ : state)
  {
    const auto begin = std::chrono::steady_clock::now();
    // A render of an unchanged window is not skipped: each one clears and swaps.
    window->Render();
    samples.Add(begin, 0.0);
  }
  samples.Report(state);
}

void BM_EmptyWindow(benchmark::State& state, int w, int h, BenchSlice)
{
  EmptyWindow(state, w, h, false);
}

void BM_EmptyOverlayWindow(benchmark::State& state, int w, int h, BenchSlice)
{
  EmptyWindow(state, w, h, true);
}

void BM_ITKResample(benchmark::State& state, int w, int h, BenchSlice slice)
{
  UseBenchThreads(state);
  vtkNew<vtkMatrix4x4> m;
  OverlayScene(w, h, slice).TakeOverlayToIJK(m);

  // The volume in index space (origin 0, spacing 1), as the overlay reslices it.
  using InputImage = itk::Image<short, 3>;
  using OutputImage = itk::Image<unsigned char, 3>;
  vtkImageData* volume = BenchVolumeImage();
  auto input = InputImage::New();
  InputImage::RegionType region;
  region.SetSize({ { static_cast<itk::SizeValueType>(BenchVolumeDims[0]),
    static_cast<itk::SizeValueType>(BenchVolumeDims[1]),
    static_cast<itk::SizeValueType>(BenchVolumeDims[2]) } });
  input->SetRegions(region);
  input->GetPixelContainer()->SetImportPointer(static_cast<short*>(volume->GetScalarPointer()),
    region.GetNumberOfPixels(), false);

  using Transform = itk::AffineTransform<double, 3>;
  auto transform = Transform::New();
  Transform::MatrixType matrix;
  Transform::OutputVectorType offset;
  for (int r = 0; r < 3; ++r)
  {
    for (int c = 0; c < 3; ++c)
    {
      matrix(r, c) = m->GetElement(r, c);
    }
    offset[r] = m->GetElement(r, 3);
  }
  transform->SetMatrix(matrix);
  transform->SetOffset(offset);

  auto resample = itk::ResampleImageFilter<InputImage, InputImage>::New();
  resample->SetInput(input);
  resample->SetTransform(transform);
  resample->SetInterpolator(itk::LinearInterpolateImageFunction<InputImage, double>::New());
  resample->SetSize({ { static_cast<itk::SizeValueType>(w), static_cast<itk::SizeValueType>(h), 1 } });
  resample->SetDefaultPixelValue(0);
  auto windowing = itk::IntensityWindowingImageFilter<InputImage, OutputImage>::New();
  windowing->SetInput(resample->GetOutput());
  windowing->SetWindowMinimum(static_cast<short>(Level - Window / 2));
  windowing->SetWindowMaximum(static_cast<short>(Level + Window / 2));
  windowing->SetOutputMinimum(0);
  windowing->SetOutputMaximum(255);

  IterationSamples samples;
  double sign = 1.0;
  for (auto _ : state)
  {
    const auto begin = std::chrono::steady_clock::now();
    offset[0] += sign * NudgeMM;
    sign = -sign;
    transform->SetOffset(offset);
    windowing->Update();
    benchmark::DoNotOptimize(windowing->GetOutput()->GetBufferPointer());
    samples.Add(begin, MsSince(begin));
  }
  samples.Report(state);
}

// Per slice and size: the overlay, then its references, so that they run side by side.
const bool Registered = [] {
  for (BenchSlice slice : { BenchSlice::Oblique, BenchSlice::Axial })
  {
    for (const auto& size : Sizes)
    {
      const std::string grid = std::string(BenchSliceName(slice)) + "/" +
        std::to_string(size[0]) + "x" + std::to_string(size[1]);
      const struct
      {
        const char* Name;
        void (*Function)(benchmark::State&, int, int, BenchSlice);
      } benchmarks[] = { { "UpdateImageDisplay/", BM_UpdateImageDisplay },
        { "BarePipeline/", BM_BarePipeline }, { "EmptyWindow/", BM_EmptyWindow },
        { "EmptyOverlayWindow/", BM_EmptyOverlayWindow }, { "OverlayReslice/", BM_OverlayReslice },
        { "ITKResample/", BM_ITKResample } };
      for (const auto& b : benchmarks)
      {
        benchmark::RegisterBenchmark(
          (b.Name + grid).c_str(), b.Function, size[0], size[1], slice)
          ->Unit(benchmark::kMillisecond);
      }
    }
  }
  return true;
}();
}
