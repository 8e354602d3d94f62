// The overlay's refresh after a calibration key nudge (UpdateImageDisplay) on the phantom with a
// plan in the insert step, beside the bare pipeline of the same grid (reslice, window/level, one
// render of an image mapper in a 2D actor of that size) and ITK's resample plus intensity
// windowing of the same slice. All on 2 threads. Counters, as medians over the iterations:
// MedianMs, the wall time of an iteration, and ResliceStageMedianMs, its reslice and
// window/level part (for ITK the whole iteration is that stage).
#include <itkAffineTransform.h>
#include <itkImage.h>
#include <itkIntensityWindowingImageFilter.h>
#include <itkLinearInterpolateImageFunction.h>
#include <itkMultiThreaderBase.h>
#include <itkResampleImageFilter.h>

#include "vtkAcuvaneModuleGUI.h"
#include "vtkAcuvaneModuleLogic.h"
#include "vtkAcuvanePhantomGenerator.h"
#include "vtkAcuvaneSecondaryMonitor.h"
#include "vtkLumoraApplicationLogic.h"
#include "vtkLumoraSliceLogic.h"
#include "vtkSCNXAcuvaneModuleNode.h"
#include "vtkSCNXScalarVolumeDisplayNode.h"
#include "vtkSCNXScalarVolumeNode.h"
#include "vtkSCNXScene.h"
#include "vtkSCNXSliceNode.h"
#include "vtkScriptedDisplayServices.h"

#include <vtkActor2D.h>
#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkImageData.h>
#include <vtkImageMapToWindowLevelColors.h>
#include <vtkImageMapper.h>
#include <vtkImageReslice.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSMPTools.h>
#include <vtkSmartPointer.h>
#include <vtkTransform.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr int Threads = 2;
constexpr double NudgeMM = 0.8;
constexpr double Window = 400.0;
constexpr double Level = 40.0;
const int Sizes[][2] = { { 1024, 768 }, { 1920, 1080 }, { 3840, 2160 } };

void UseTwoThreads()
{
  vtkSMPTools::Initialize(Threads);
  itk::MultiThreaderBase::SetGlobalDefaultNumberOfThreads(Threads);
}

// The phantom's planning voxels, made once; read only by every benchmark.
vtkImageData* PhantomImage()
{
  static vtkSmartPointer<vtkImageData> image;
  if (!image)
  {
    int dims[3];
    vtkAcuvanePhantomGenerator::GetDimensions(dims);
    const std::vector<int16_t> voxels = vtkAcuvanePhantomGenerator::MakeVolume(false);
    image = vtkSmartPointer<vtkImageData>::New();
    image->SetDimensions(dims);
    image->AllocateScalars(VTK_SHORT, 1);
    std::memcpy(image->GetScalarPointer(), voxels.data(), voxels.size() * sizeof(int16_t));
  }
  return image;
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
      clock->LastMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - clock->Began)
          .count();
    });
    first->AddObserver(vtkCommand::StartEvent, this->Start);
    last->AddObserver(vtkCommand::EndEvent, this->End);
  }
  vtkNew<vtkCallbackCommand> Start;
  vtkNew<vtkCallbackCommand> End;
  std::chrono::steady_clock::time_point Began;
  double LastMs = 0.0;
};

// Wall time of each iteration and of its reslice stage; medians are reported, as the goals
// are stated for medians.
struct Samples
{
  void Add(std::chrono::steady_clock::time_point begin, double stageMs)
  {
    this->Iteration.push_back(
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
    this->Stage.push_back(stageMs);
  }
  static double Median(std::vector<double> values)
  {
    if (values.empty())
    {
      return 0.0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
  }
  void Report(benchmark::State& state) const
  {
    state.counters["MedianMs"] = Median(this->Iteration);
    state.counters["ResliceStageMedianMs"] = Median(this->Stage);
  }
  std::vector<double> Iteration;
  std::vector<double> Stage;
};

// The module panel with its overlay on a W x H secondary monitor, the phantom as planning
// volume in the "Red" view at target 0, and a plan through target 0 in the insert step.
struct OverlayScene
{
  OverlayScene(int w, int h)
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
    vtkAcuvanePhantomGenerator::GetIJKToRASMatrix(ijkToRAS);
    this->Volume->SetIJKToRASMatrix(ijkToRAS);
    this->Volume->SetAndObserveImageData(PhantomImage());
    this->Node->SetPlanningVolumeNode(this->Volume);

    double target[3], entry[3];
    vtkAcuvanePhantomGenerator::GetTargetRAS(0, target);
    vtkAcuvanePhantomGenerator::GetNeedleEntryRAS(entry);
    vtkNew<vtkMatrix4x4> sliceToRAS;
    sliceToRAS->SetElement(0, 0, -1.0);
    sliceToRAS->SetElement(2, 3, target[2]);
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

  vtkNew<vtkSCNXScene> Scene;
  vtkNew<vtkLumoraApplicationLogic> AppLogic;
  vtkNew<vtkAcuvaneModuleLogic> Logic;
  vtkNew<vtkSCNXAcuvaneModuleNode> Node;
  vtkNew<vtkSCNXScalarVolumeNode> Volume;
  vtkSmartPointer<vtkAcuvaneModuleGUI> GUI;
};

void BM_UpdateImageDisplay(benchmark::State& state, int w, int h)
{
  UseTwoThreads();
  OverlayScene scene(w, h);
  vtkAcuvaneSecondaryMonitor* monitor = scene.Monitor();
  StageClock stage(monitor->GetReslice(), monitor->GetWindowLevelColors());
  Samples samples;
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

void BM_BarePipeline(benchmark::State& state, int w, int h)
{
  UseTwoThreads();
  // The overlay's own grid transform, so that both resample the same slice.
  OverlayScene scene(w, h);
  vtkSmartPointer<vtkTransform> overlayToIJK =
    vtkSmartPointer<vtkTransform>::Take(scene.Monitor()->BuildOverlayToIJKTransform());
  vtkNew<vtkMatrix4x4> matrix;
  matrix->DeepCopy(overlayToIJK->GetMatrix());
  scene.Monitor()->GetRenderWindow()->Finalize();

  vtkNew<vtkImageReslice> reslice;
  reslice->SetInputData(PhantomImage());
  reslice->SetResliceAxes(matrix);
  reslice->SetOutputExtent(0, w - 1, 0, h - 1, 0, 0);
  reslice->SetOutputSpacing(1, 1, 1);
  reslice->SetOutputOrigin(0, 0, 0);
  reslice->SetOutputDimensionality(2);
  reslice->SetInterpolationModeToLinear();
  reslice->SetEnableSMP(true);
  vtkNew<vtkImageMapToWindowLevelColors> windowLevel;
  windowLevel->SetInputConnection(reslice->GetOutputPort());
  windowLevel->SetOutputFormatToLuminance();
  windowLevel->SetWindow(Window);
  windowLevel->SetLevel(Level);
  vtkNew<vtkImageMapper> mapper;
  mapper->SetInputConnection(windowLevel->GetOutputPort());
  mapper->SetColorWindow(255);
  mapper->SetColorLevel(127.5);
  vtkNew<vtkActor2D> actor;
  actor->SetMapper(mapper);
  vtkNew<vtkRenderer> renderer;
  renderer->AddActor2D(actor);
  vtkNew<vtkRenderWindow> window;
  window->SetBorders(0);
  window->SetMultiSamples(0);
  window->AddRenderer(renderer);
  window->SetPosition(0, 0);
  window->SetSize(w, h);
  window->Render();

  StageClock stage(reslice, windowLevel);
  Samples samples;
  double sign = 1.0;
  const double step = NudgeMM; // in voxels, about the same shift as the overlay's nudge
  for (auto _ : state)
  {
    const auto begin = std::chrono::steady_clock::now();
    matrix->SetElement(0, 3, matrix->GetElement(0, 3) + sign * step);
    sign = -sign;
    window->Render();
    samples.Add(begin, stage.LastMs);
  }
  samples.Report(state);
}

void BM_ITKResample(benchmark::State& state, int w, int h)
{
  UseTwoThreads();
  OverlayScene scene(w, h);
  vtkSmartPointer<vtkTransform> overlayToIJK =
    vtkSmartPointer<vtkTransform>::Take(scene.Monitor()->BuildOverlayToIJKTransform());
  vtkMatrix4x4* m = overlayToIJK->GetMatrix();
  scene.Monitor()->GetRenderWindow()->Finalize();

  // The volume in index space (origin 0, spacing 1), as the overlay reslices it.
  using InputImage = itk::Image<short, 3>;
  using OutputImage = itk::Image<unsigned char, 3>;
  vtkImageData* phantom = PhantomImage();
  int dims[3];
  phantom->GetDimensions(dims);
  auto input = InputImage::New();
  InputImage::RegionType region;
  region.SetSize({ { static_cast<itk::SizeValueType>(dims[0]),
    static_cast<itk::SizeValueType>(dims[1]), static_cast<itk::SizeValueType>(dims[2]) } });
  input->SetRegions(region);
  input->GetPixelContainer()->SetImportPointer(static_cast<short*>(phantom->GetScalarPointer()),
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

  Samples samples;
  double sign = 1.0;
  for (auto _ : state)
  {
    const auto begin = std::chrono::steady_clock::now();
    offset[0] += sign * NudgeMM;
    sign = -sign;
    transform->SetOffset(offset);
    windowing->Update();
    benchmark::DoNotOptimize(windowing->GetOutput()->GetBufferPointer());
    const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    samples.Add(begin, ms);
  }
  samples.Report(state);
}

// Per size: the overlay, then its two references, so that the three run side by side.
const bool Registered = [] {
  for (const auto& size : Sizes)
  {
    const std::string grid = std::to_string(size[0]) + "x" + std::to_string(size[1]);
    const struct
    {
      const char* Name;
      void (*Function)(benchmark::State&, int, int);
    } benchmarks[] = { { "UpdateImageDisplay/", BM_UpdateImageDisplay },
      { "BarePipeline/", BM_BarePipeline }, { "ITKResample/", BM_ITKResample } };
    for (const auto& b : benchmarks)
    {
      benchmark::RegisterBenchmark((b.Name + grid).c_str(), b.Function, size[0], size[1])
        ->Unit(benchmark::kMillisecond);
    }
  }
  return true;
}();
}
