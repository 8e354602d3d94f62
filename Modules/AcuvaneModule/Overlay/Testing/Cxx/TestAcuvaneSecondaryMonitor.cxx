// The overlay display object: defaults, monitor detection, window placement, and when it
// renders.
#include "TestAcuvaneOverlayFixture.h"

#include "AcuvaneOverrideFactory.h"

#include "vtkAcuvaneOverlayFrame.h"
#include "vtkAcuvaneOverlayGuidance.h"
#include "vtkAcuvaneOverlayImage.h"
#include "vtkLumoraRenderWindow.h"
#include "vtkLumoraApplication.h"
#include "vtkLumoraOutputWindow.h"
#include "vtkXRandRDisplayServices.h"

#include <vtkActor.h>
#include <vtkActorCollection.h>
#include <vtkMapper.h>
#include <vtkActor2DCollection.h>
#include <vtkCommand.h>
#include <vtkImageMapToWindowLevelColors.h>
#include <vtkImageReslice.h>
#include <vtkImageResliceToColors.h>
#include <vtkTransform.h>
#include <vtkOutputWindow.h>
#include <vtkDataArray.h>
#include <vtkPointData.h>
#include <vtkRenderer.h>
#include <vtk_glew.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <thread>

#include "RandRMonitorFixture.h"
#include "XvfbServer.h"

#include <X11/Xlib.h> // last: it defines names VTK and ITK use
#include <X11/Xutil.h>

using namespace AcuvaneOverlayTest;

namespace
{
void ExpectMeasurement(vtkAcuvaneSecondaryMonitor* m, bool active, int monitors, int left, int top,
  int width, int height, double widthMM, double heightMM)
{
  EXPECT_EQ(m->IsSecondaryMonitorActive(), active);
  EXPECT_EQ(m->GetNumberOfMonitors(), monitors);
  EXPECT_EQ(m->GetVirtualScreenCoord()[0], left);
  EXPECT_EQ(m->GetVirtualScreenCoord()[1], top);
  EXPECT_EQ(m->GetScreenDimensions()[0], width);
  EXPECT_EQ(m->GetScreenDimensions()[1], height);
  EXPECT_DOUBLE_EQ(m->GetMonitorPixelResolution()[0], width);
  EXPECT_DOUBLE_EQ(m->GetMonitorPixelResolution()[1], height);
  EXPECT_DOUBLE_EQ(m->GetMonitorPhysicalSizeMM()[0], widthMM);
  EXPECT_DOUBLE_EQ(m->GetMonitorPhysicalSizeMM()[1], heightMM);
}

// A double of the overlay's image, made wherever the image is asked of the object factory, as
// a test or a fuzz target would put its own in.
class OverlayImageDouble : public vtkAcuvaneOverlayImage
{
public:
  static OverlayImageDouble* New();
  vtkTypeMacro(OverlayImageDouble, vtkAcuvaneOverlayImage);
};
vtkStandardNewMacro(OverlayImageDouble);

TEST(AcuvaneOverlayImage, AnOverrideRegisteredUnderItsNameTakesItsPlace)
{
  vtkNew<AcuvaneOverrideFactory> factory;
  factory->Replace<OverlayImageDouble>("vtkAcuvaneOverlayImage", "OverlayImageDouble");
  vtkObjectFactory::RegisterFactory(factory);
  vtkNew<vtkAcuvaneSecondaryMonitor> replaced;
  vtkObjectFactory::UnRegisterFactory(factory);
  EXPECT_STREQ(replaced->GetSliceImage()->GetClassName(), "OverlayImageDouble");
  vtkNew<vtkAcuvaneSecondaryMonitor> own;
  EXPECT_STREQ(own->GetSliceImage()->GetClassName(), "vtkAcuvaneOverlayImage");
}

TEST(AcuvaneSecondaryMonitor, NewOverlayDefaults)
{
  vtkNew<vtkAcuvaneSecondaryMonitor> m;
  ExpectMeasurement(m, false, 0, 0, 0, 1024, 768, 304.8, 228.6);
  EXPECT_EQ(m->GetGUI(), nullptr);
  EXPECT_FALSE(m->GetImageDataSet());
  EXPECT_EQ(m->GetCurrentSliceOffset(), 0.0);
  EXPECT_EQ(m->GetLabelCornerPosition(0)[0], 40);
  EXPECT_EQ(m->GetLabelCornerPosition(0)[1], 718);
  EXPECT_EQ(m->GetLabelCornerPosition(1)[0], 974);
  EXPECT_EQ(m->GetLabelCornerPosition(1)[1], 718);
  EXPECT_EQ(m->GetRenderWindow()->GetBorders(), 0);
  EXPECT_EQ(m->GetRenderWindow()->GetMultiSamples(), 0);
  EXPECT_EQ(m->GetRenderer()->GetViewProps()->GetNumberOfItems(), 0);
  EXPECT_TRUE(m->GetReslice()->GetEnableSMP());
  EXPECT_EQ(m->GetReslice()->GetOutputDimensionality(), 2);
  EXPECT_EQ(m->GetGuidance()->GetNumberOfDepthLines(), 0u);
}

TEST(AcuvaneSecondaryMonitor, DetectionWithScriptedMonitors)
{
  using Monitor = vtkDisplayServices::Monitor;
  auto measured = [](vtkScriptedDisplayServices* s, const char* name, bool primary, int w, int h,
                    int wmm, int hmm) { s->AddDevice({ name, true, primary }, { wmm, hmm, w, h }); };
  struct Case
  {
    const char* Name;
    std::vector<Monitor> Monitors;
    bool SecondaryDevice;
    // Expected: active, left, top, width, height, mm
    bool Active;
    int Left, Top, Width, Height;
    double WidthMM, HeightMM;
    int DeviceEnumerations;
  };
  const Monitor primary{ 0, 0, 1920, 1080, true };
  const Case cases[] = {
    // One 1920 pixel monitor: the overlay window leaves the main window 1280 of them.
    { "one monitor", { primary }, true, true, 0, 0, 640, 480, 304.8, 228.6, 0 },
    { "secondary right of primary", { primary, { 1920, 0, 3200, 1024, false } }, true, true, 1920,
      0, 1280, 1024, 376, 301, 1 },
    { "secondary left of primary", { primary, { -1280, 56, 0, 1080, false } }, true, true, -1280,
      56, 1280, 1024, 376, 301, 1 },
    { "three monitors", { primary, { 1920, 0, 3200, 1024, false }, { -800, 0, 0, 600, false } },
      true, true, 0, 0, 640, 480, 304.8, 228.6, 0 },
    { "two monitors, no non-primary device", { primary, { 1920, 0, 3200, 1024, false } }, false,
      false, 1920, 0, 1024, 768, 304.8, 228.6, 1 },
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.Name);
    vtkNew<vtkScriptedDisplayServices> services;
    for (const Monitor& m : c.Monitors)
    {
      services->AddMonitor(m);
    }
    measured(services, "PRIMARY", true, 1920, 1080, 520, 290);
    if (c.SecondaryDevice)
    {
      measured(services, "SECONDARY", false, 1280, 1024, 376, 301);
    }
    else
    {
      services->AddDevice({ "DETACHED", false, false }, { 376, 301, 1280, 1024 });
    }
    vtkNew<vtkAcuvaneSecondaryMonitor> m;
    m->SetDisplayServices(services);
    m->Initialize();
    ExpectMeasurement(m, c.Active, static_cast<int>(c.Monitors.size()), c.Left, c.Top, c.Width,
      c.Height, c.WidthMM, c.HeightMM);
    EXPECT_EQ(services->GetNumberOfDeviceEnumerations(), c.DeviceEnumerations);
    // Label corners follow a measured secondary monitor.
    EXPECT_EQ(m->GetLabelCornerPosition(0)[1], c.Height - 50);
    EXPECT_EQ(m->GetLabelCornerPosition(1)[0], c.Width - 50);
  }
}

TEST(AcuvaneSecondaryMonitor, PanelRunsDetectionThroughTheSystemServices)
{
  auto services = MakeServices(true, 1280, 1024, 376, 301);
  OverlayPanel panel(services);
  vtkAcuvaneSecondaryMonitor* m = panel.Monitor();
  EXPECT_EQ(m->GetGUI(), panel.GUI.GetPointer());
  ExpectMeasurement(m, true, 2, 1920, 0, 1280, 1024, 376, 301);
  EXPECT_EQ(panel.GUI->GetOverlayRenderWindow(), m->GetRenderWindow());
}

TEST(AcuvaneSecondaryMonitor, DetectionOnRandRMonitorsOfAnXServer)
{
  XvfbServer server("3200x1200x24");
  ASSERT_TRUE(server.IsRunning()) << server.GetError();
  RandRMonitorFixture fixture;
  std::string error;
  ASSERT_TRUE(fixture.Open(server.GetDisplayName(), error)) << error;
  ASSERT_TRUE(fixture.SetMonitor("PRIMARY-A", 1280, 0, 1920, 1200, 518, 324, true));
  ASSERT_TRUE(fixture.SetMonitor("OVERLAY-B", 0, 100, 1280, 1024, 376, 301, false));

  vtkNew<vtkXRandRDisplayServices> services;
  services->SetDisplayName(server.GetDisplayName().c_str());
  vtkNew<vtkAcuvaneSecondaryMonitor> m;
  m->SetDisplayServices(services);
  m->Initialize();
  ExpectMeasurement(m, true, 2, 0, 100, 1280, 1024, 376, 301);
  EXPECT_EQ(m->GetLabelCornerPosition(0)[1], 974);
  EXPECT_EQ(m->GetLabelCornerPosition(1)[0], 1230);
}

// With one monitor the overlay goes to the bottom-right corner of the primary (the fixture's
// ends at 1920, 1080), away from the main window at its top-left.
TEST(AcuvaneSecondaryMonitor, SetupPlacesTheWindowOnTheSecondaryMonitorOnlyWithTwoMonitors)
{
  struct Case
  {
    const char* Name;
    bool Secondary;
    int X, Y, Width, Height;
    int Borders;
  } cases[] = { { "two monitors", true, -640, 0, 640, 480, 0 },
    { "one monitor", false, 1920 - 1024, 1080 - 768, 1024, 768, 1 } };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.Name);
    auto services = MakeServices(c.Secondary, 640, 480, 200, 150);
    OverlayPanel panel(services);
    ASSERT_TRUE(panel.LoadPhantom());
    vtkAcuvaneSecondaryMonitor* m = panel.Monitor();
    m->SetVirtualScreenCoord(-640, 0);
    AcuvaneEventCounter renders(m->GetRenderWindow(), vtkCommand::StartEvent);
    m->SetupImageData();
    EXPECT_TRUE(m->GetImageDataSet());
    EXPECT_EQ(renders.Count, 0) << "set-up does not render";
    EXPECT_EQ(m->GetRenderWindow()->GetPosition()[0], c.X);
    EXPECT_EQ(m->GetRenderWindow()->GetPosition()[1], c.Y);
    EXPECT_EQ(m->GetRenderWindow()->GetSize()[0], c.Width);
    EXPECT_EQ(m->GetRenderWindow()->GetSize()[1], c.Height);
    EXPECT_EQ(m->GetRenderWindow()->GetBorders(), c.Borders);
  }
}

TEST(AcuvaneSecondaryMonitor, NothingHappensWithoutNodeVolumeOrSetup)
{
  OverlayPanel panel;
  vtkAcuvaneSecondaryMonitor* m = panel.Monitor();
  AcuvaneEventCounter renders(m->GetRenderWindow(), vtkCommand::StartEvent);
  m->UpdateImageDisplay();
  m->SetupImageData(); // no planning volume yet
  EXPECT_FALSE(m->GetImageDataSet());
  m->SetDepthPerceptionLines();
  m->RemoveDepthPerceptionLines();
  m->RemoveOverlayNeedleGuide();
  m->RemoveOverlayRealTimeNeedleTip();
  EXPECT_EQ(renders.Count, 0);

  // The offset is recorded even when no volume is in use, but nothing is drawn.
  m->UpdateImageDataOnSliceOffset(12.5);
  EXPECT_EQ(m->GetCurrentSliceOffset(), 12.5);
  EXPECT_EQ(renders.Count, 0);

  ASSERT_TRUE(panel.LoadPhantom());
  panel.GUI->SetSCNXNode(nullptr);
  m->SetupImageData();
  EXPECT_FALSE(m->GetImageDataSet());
}

TEST(AcuvaneSecondaryMonitor, OneRenderPerRefreshAndOnlyWhenActive)
{
  {
    OverlayPanel panel;
    ASSERT_TRUE(panel.LoadPhantom());
    vtkAcuvaneSecondaryMonitor* m = panel.Monitor();
    m->SetupImageData();
    AcuvaneEventCounter renders(m->GetRenderWindow(), vtkCommand::StartEvent);
    const double entry[3] = { 0, 0, 0 };
    const double target[3] = { 35, 0, 0 };
    panel.ShowPlan(entry, target, 2, 0);
    EXPECT_EQ(renders.Count, 1);
    m->UpdateImageDisplay(); // rebuilds the lines shown before
    EXPECT_EQ(renders.Count, 2);
    m->RemoveDepthPerceptionLines();
    EXPECT_EQ(renders.Count, 3);
    m->RemoveDepthPerceptionLines(); // nothing left to remove
    EXPECT_EQ(renders.Count, 3);
    EXPECT_FALSE(m->GetGuidance()->GetDepthLinesShown());
    m->RemoveOverlayNeedleGuide();
    EXPECT_EQ(renders.Count, 4);
    EXPECT_FALSE(m->GetRenderer()->HasViewProp(m->GetGuidance()->GetOverlayNeedleActor()));
  }
  {
    // Two monitors but no secondary device: inactive, nothing is rendered, the pipeline is kept.
    auto services = MakeServices(false);
    vtkDisplayServices::Monitor second{ 1920, 0, 2944, 768, false };
    services->AddMonitor(second);
    OverlayPanel panel(services);
    vtkAcuvaneSecondaryMonitor* m = panel.Monitor();
    ASSERT_FALSE(m->IsSecondaryMonitorActive());
    ASSERT_TRUE(panel.LoadPhantom());
    m->SetupImageData();
    AcuvaneEventCounter renders(m->GetRenderWindow(), vtkCommand::StartEvent);
    const double entry[3] = { 0, 0, 0 };
    const double target[3] = { 35, 0, 0 };
    panel.ShowPlan(entry, target, 2, 0);
    EXPECT_EQ(renders.Count, 0);
    EXPECT_EQ(m->GetReslice()->GetOutput()->GetDimensions()[0], 1024);
    // The real-time needle line switch renders in any case.
    m->SetRealTimeNeedleLineActorVisibility(false);
    EXPECT_EQ(renders.Count, 1);
    EXPECT_FALSE(m->GetRealTimeNeedleLineActor()->GetVisibility());
  }
}

// The latest modification of the guidance's geometry: a build refills both collections and
// sets the sources of the path and of every line; rendering touches none of them.
vtkMTimeType GuidanceBuildTime(vtkAcuvaneOverlayGuidance* guidance)
{
  vtkMTimeType latest = std::max(guidance->GetDepthLineActors()->GetMTime(),
    guidance->GetDepthLabelActors()->GetMTime());
  if (vtkMapper* needle = guidance->GetOverlayNeedleActor()->GetMapper())
  {
    latest = std::max(latest, needle->GetInputAlgorithm()->GetMTime());
  }
  vtkCollectionSimpleIterator it;
  guidance->GetDepthLineActors()->InitTraversal(it);
  while (vtkActor* line = guidance->GetDepthLineActors()->GetNextActor(it))
  {
    latest = std::max(latest, line->GetMapper()->GetInputAlgorithm()->GetMTime());
  }
  return latest;
}

TEST(AcuvaneSecondaryMonitor, GuidanceIsRebuiltOnlyWhenWhatItIsDrawnFromChanges)
{
  OverlayPanel panel;
  ASSERT_TRUE(panel.LoadPhantom());
  vtkAcuvaneSecondaryMonitor* m = panel.Monitor();
  vtkAcuvaneOverlayGuidance* guidance = m->GetGuidance();
  m->SetupImageData();
  const double entry[3] = { 0, 0, 0 };
  const double target[3] = { 35, 0, 10 };
  panel.ShowPlan(entry, target, 2, 0);
  ASSERT_EQ(guidance->GetDepthLineActors()->GetNumberOfItems(), 5); // 3 lines, target, bar
  AcuvaneEventCounter renders(m->GetRenderWindow(), vtkCommand::StartEvent);
  struct Case
  {
    const char* Change;
    std::function<void()> Apply;
    bool Rebuilt;
    int Actors; // lines, target line and bar
  };
  vtkSCNXAcuvaneModuleNode* node = panel.Node;
  const Case cases[] = {
    { "nothing", [] {}, false, 5 },
    // The Red view moves along its normal: the path stays where it is drawn.
    { "slice offset", [&] { panel.SetAxialSlice(5.0); m->UpdateImageDataOnSliceOffset(5.0); },
      false, 5 },
    { "window and level",
      [&] { panel.Volume->GetScalarVolumeDisplayNode()->SetWindowLevel(300.0, 20.0); }, false, 5 },
    { "slice offset off the path",
      [&] { panel.SetAxialSlice(20.0); m->UpdateImageDataOnSliceOffset(20.0); }, false, 5 },
    { "calibration translation", [&] { node->SetSecondMonitorTranslation(0.8, 0.0); }, true, 5 },
    { "calibration rotation", [&] { node->SetSecondMonitorRotation(0.5); }, true, 5 },
    { "horizontal flip", [&] {
        node->SetSecondMonitorHorizontalFlip(!node->GetSecondMonitorHorizontalFlip());
      }, true, 5 },
    { "plan target", [&] {
        const double moved[3] = { 45, 0, 10 };
        node->SetPlanTargetPoint(const_cast<double*>(moved));
      }, true, 6 },
    { "lines removed", [&] { m->RemoveDepthPerceptionLines(); }, true, 6 },
    { "volume set up again", [&] { m->SetupImageData(); }, true, 6 },
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.Change);
    const vtkMTimeType before = GuidanceBuildTime(guidance);
    c.Apply();
    const int rendersBefore = renders.Count;
    m->UpdateImageDisplay();
    EXPECT_EQ(GuidanceBuildTime(guidance) > before, c.Rebuilt);
    EXPECT_EQ(renders.Count, rendersBefore + 1);
    // Kept or rebuilt, the guidance is all there, in the renderer.
    EXPECT_EQ(guidance->GetDepthLineActors()->GetNumberOfItems(), c.Actors);
    EXPECT_TRUE(m->GetRenderer()->HasViewProp(guidance->GetOverlayNeedleActor()));
    EXPECT_TRUE(m->GetRenderer()->HasViewProp(guidance->GetDepthLineActors()->GetLastActor()));
  }
}

TEST(AcuvaneSecondaryMonitor, TheOverlayFollowsThePlanningVolumesWindowAndLevel)
{
  OverlayPanel panel;
  ASSERT_TRUE(panel.LoadPhantom());
  vtkAcuvaneSecondaryMonitor* m = panel.Monitor();
  m->SetupImageData();
  m->SetupImageData(); // set up again: still one refresh per change
  AcuvaneEventCounter renders(m->GetRenderWindow(), vtkCommand::StartEvent);
  vtkSCNXScalarVolumeDisplayNode* display = panel.Volume->GetScalarVolumeDisplayNode();
  display->SetWindowLevel(1500.0, -600.0);
  EXPECT_DOUBLE_EQ(m->GetWindow(), 1500.0);
  EXPECT_DOUBLE_EQ(m->GetLevel(), -600.0);
  EXPECT_EQ(renders.Count, m->IsSecondaryMonitorActive() ? 1 : 0);
}

// The overlay draws the slice through its calibration transform windowed as the slice views
// window it. The reference takes the two steps apart on the same grid: the reslice (float, with
// a background the window makes black), then the window/level to 8 bits. One grey level of
// difference is rounding; more is a different picture.
TEST(AcuvaneSecondaryMonitor, TheImageIsTheWindowedSliceWithinOneGreyLevel)
{
  OverlayPanel panel;
  ASSERT_TRUE(panel.LoadPhantom());
  panel.UseInvertibleDisplay(); // for the negative window below
  vtkAcuvaneSecondaryMonitor* m = panel.Monitor();
  m->SetupImageData();
  const struct
  {
    double TurnAboutA; // degrees: an oblique Red slice
    double Rotation;
    bool HorizontalFlip;
    double Window, Level;
  } cases[] = {
    { 0.0, 0.0, false, 400.0, 40.0 },
    { 25.0, 17.0, true, 400.0, 40.0 },
    { 10.0, -40.0, false, 1500.0, -600.0 },
    { 0.0, 0.0, false, 80.0, 35.0 },
    // A negative window inverts the greys: air white, bone black.
    { 25.0, 17.0, true, -400.0, 40.0 },
  };
  for (const auto& c : cases)
  {
    vtkNew<vtkTransform> slice;
    slice->Translate(0.0, 0.0, -120.0);
    slice->RotateY(c.TurnAboutA);
    slice->Scale(-1.0, 1.0, 1.0);
    panel.RedSliceNode()->SetSliceToRAS(slice->GetMatrix());
    panel.Node->SetSecondMonitorRotation(c.Rotation);
    panel.Node->SetSecondMonitorHorizontalFlip(c.HorizontalFlip);
    panel.Volume->GetScalarVolumeDisplayNode()->SetWindowLevel(c.Window, c.Level);
    m->UpdateImageDisplay();

    vtkSmartPointer<vtkTransform> overlayToIJK =
      vtkSmartPointer<vtkTransform>::Take(m->BuildOverlayToIJKTransform());
    vtkNew<vtkImageReslice> reslice;
    reslice->SetInputData(panel.Volume->GetImageData());
    reslice->SetResliceTransform(overlayToIJK);
    reslice->SetOutputExtent(0, 1023, 0, 767, 0, 0);
    reslice->SetOutputSpacing(1, 1, 1);
    reslice->SetOutputOrigin(0, 0, 0);
    reslice->SetOutputDimensionality(2);
    reslice->SetInterpolationModeToLinear();
    reslice->SetOutputScalarType(VTK_FLOAT);
    // Below any window, so black; under an inverted window black lies above it.
    reslice->SetBackgroundLevel(c.Window < 0 ? VTK_FLOAT_MAX : -VTK_FLOAT_MAX);
    vtkNew<vtkImageMapToWindowLevelColors> windowLevel;
    windowLevel->SetInputConnection(reslice->GetOutputPort());
    windowLevel->SetOutputFormatToLuminance();
    windowLevel->SetWindow(c.Window);
    windowLevel->SetLevel(c.Level);
    windowLevel->Update();

    vtkImageData* shown = m->GetReslice()->GetOutput();
    vtkImageData* expected = windowLevel->GetOutput();
    ASSERT_EQ(shown->GetNumberOfPoints(), expected->GetNumberOfPoints());
    // The frame's own pixels: grey, opaque.
    ASSERT_EQ(shown->GetNumberOfScalarComponents(), 4);
    const auto* a = static_cast<const unsigned char*>(shown->GetScalarPointer());
    const auto* b = static_cast<const unsigned char*>(expected->GetScalarPointer());
    int worst = 0, differing = 0, lit = 0, notGrey = 0;
    for (vtkIdType n = 0; n < shown->GetNumberOfPoints(); ++n)
    {
      const unsigned char* rgba = a + 4 * n;
      notGrey += rgba[1] != rgba[0] || rgba[2] != rgba[0] || rgba[3] != 255;
      const int difference = std::abs(int(rgba[0]) - int(b[n]));
      worst = std::max(worst, difference);
      differing += difference > 0;
      lit += b[n] > 50;
    }
    EXPECT_EQ(notGrey, 0);
    // Inverted, the overlay's table (255 minus the grey rounded down) rounds up where VTK rounds
    // down: one level more.
    EXPECT_LE(worst, c.Window < 0 ? 2 : 1)
      << "turn " << c.TurnAboutA << ", rotation " << c.Rotation << ", window " << c.Window
      << ": " << differing << " pixels differ";
    EXPECT_GT(lit, 10000) << "the case shows too little of the phantom to compare";
  }
}

// The one-screen overlay with the phantom, drawn once.
class ShownOverlay : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(this->Panel.LoadPhantom());
    this->Panel.Monitor()->SetupImageData();
    this->Panel.Monitor()->UpdateImageDisplay();
  }

  OverlayPanel Panel;
};

// The window the panel registers as its overlay is open and reads back as a picture, as the
// host's snapshot of the overlay reads it.
TEST_F(ShownOverlay, TheRegisteredOverlayWindowReadsBack)
{
  vtkRenderWindow* overlay = this->Panel.GUI->GetOverlayRenderWindow();
  ASSERT_NE(overlay, nullptr);
  ASSERT_NE(overlay->GetGenericWindowId(), nullptr) << "the overlay window is not open";
  vtkSmartPointer<vtkImageData> image = AcuvaneGrabRenderWindow(overlay);
  EXPECT_EQ(image->GetDimensions()[0], 1024);
  EXPECT_EQ(image->GetDimensions()[1], 768);
  const std::string file = this->Panel.Data.Path + "/overlay.png";
  ASSERT_TRUE(AcuvaneWritePNG(image, file)) << file;
  EXPECT_TRUE(vtksys::SystemTools::FileExists(file));
}

// What the screen shows is the frame VTK drew, pixel for pixel, whether the window puts it out
// through shared memory, through a pixmap or through GL (colour only).
TEST_F(ShownOverlay, TheScreenShowsTheFrame)
{
  auto* window = vtkLumoraRenderWindow::SafeDownCast(this->Panel.Monitor()->GetRenderWindow());
  ASSERT_NE(window, nullptr);
  for (const auto way : { vtkLumoraRenderWindow::ThroughSharedMemory,
         vtkLumoraRenderWindow::ThroughPixmap, vtkLumoraRenderWindow::ThroughGL })
  {
    SCOPED_TRACE("presentation " + std::to_string(way));
    window->SetPresentation(way);
    auto* display = static_cast<Display*>(window->GetGenericDisplayId());
    const auto id = reinterpret_cast<Window>(window->GetGenericWindowId());
    // The screen black first: the frame must put its picture there.
    GC black = XCreateGC(display, id, 0, nullptr);
    XFillRectangle(display, id, black, 0, 0, 1024, 768);
    XFreeGC(display, black);
    XSync(display, False);
    const std::uint64_t framesBefore = window->GetNumberOfFramesShown();
    const double before =
      std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    vtkSmartPointer<vtkImageData> frame = AcuvaneGrabRenderWindow(window);
    EXPECT_EQ(window->GetLastPresentation(), way);
    // The moment the frame was put on the window, for the tracking QA's display delay.
    EXPECT_GT(window->GetNumberOfFramesShown(), framesBefore);
    EXPECT_GE(window->GetLastFrameShownTime(), before);
    EXPECT_LE(window->GetLastFrameShownTime(),
      std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count());
    XSync(display, False);
    XImage* screen = XGetImage(display, id, 0, 0, 1024, 768, AllPlanes, ZPixmap);
    ASSERT_NE(screen, nullptr);
    const auto channel = [](unsigned long pixel, unsigned long mask) {
      int shift = 0;
      while (mask && !(mask & 1))
      {
        mask >>= 1;
        ++shift;
      }
      return static_cast<int>((pixel >> shift) & mask);
    };
    int differing = 0, lit = 0;
    for (int y = 0; y < 768; ++y)
    {
      for (int x = 0; x < 1024; ++x)
      {
        const unsigned long pixel = XGetPixel(screen, x, y);
        const auto* rgb = static_cast<unsigned char*>(frame->GetScalarPointer(x, 767 - y, 0));
        differing += channel(pixel, screen->red_mask) != rgb[0] ||
          channel(pixel, screen->green_mask) != rgb[1] ||
          channel(pixel, screen->blue_mask) != rgb[2];
        lit += rgb[0] > 50;
      }
    }
    XDestroyImage(screen);
    EXPECT_EQ(differing, 0);
    EXPECT_GT(lit, 10000) << "the frame shows too little to compare";
  }
}

// Frames alternate between black and white while another client reads a column of the window
// as fast as it can, as a camera on the monitor would see it: no read may show part of one frame
// and part of the other. Through shared memory the frame is one request; on a server without
// MIT-SHM it goes into a pixmap in many and reaches the window in one copy.
TEST(OverlayFrames, AReadRightAfterAChangeNeverSeesAPartialFrame)
{
  const struct
  {
    std::vector<std::string> ServerArguments;
    vtkLumoraRenderWindow::Presentation Expected;
  } servers[] = {
    { {}, vtkLumoraRenderWindow::ThroughSharedMemory },
    { { "-extension", "MIT-SHM" }, vtkLumoraRenderWindow::ThroughPixmap },
  };
  constexpr int W = 1024, H = 768, Frames = 60;
  for (const auto& server : servers)
  {
    SCOPED_TRACE("presentation " + std::to_string(server.Expected));
    XvfbServer x("1280x1024x24", server.ServerArguments);
    ASSERT_TRUE(x.IsRunning()) << x.GetError();
    Display* display = XOpenDisplay(x.GetDisplayName().c_str());
    ASSERT_NE(display, nullptr);
    vtkNew<vtkLumoraRenderWindow> window;
    window->SetDisplayId(display);
    window->SetBorders(0);
    window->SetMultiSamples(0);
    window->SetSize(W, H);
    vtkNew<vtkRenderer> renderer;
    window->AddRenderer(renderer);
    renderer->SetBackground(0, 0, 0);
    window->Render();
    ASSERT_EQ(window->GetLastPresentation(), server.Expected);
    const auto id = reinterpret_cast<Window>(window->GetGenericWindowId());

    std::atomic<bool> done{ false };
    std::atomic<int> reads{ 0 }, partial{ 0 };
    std::thread camera([&] {
      Display* watcher = XOpenDisplay(x.GetDisplayName().c_str());
      while (watcher && !done)
      {
        XImage* column = XGetImage(watcher, id, W / 2, 0, 1, H, AllPlanes, ZPixmap);
        if (!column)
        {
          continue;
        }
        int white = 0;
        for (int y = 0; y < H; ++y)
        {
          white += (XGetPixel(column, 0, y) & 0xffffff) == 0xffffff;
        }
        XDestroyImage(column);
        ++reads;
        partial += white != 0 && white != H;
      }
      if (watcher)
      {
        XCloseDisplay(watcher);
      }
    });
    for (int frame = 0; frame < Frames; ++frame)
    {
      const double grey = frame % 2 ? 0.0 : 1.0;
      renderer->SetBackground(grey, grey, grey);
      window->Render();
    }
    done = true;
    camera.join();
    EXPECT_GT(reads, Frames / 2) << "the camera saw too little";
    EXPECT_EQ(partial, 0) << "of " << reads << " reads";
    window->Finalize();
    XCloseDisplay(display);
  }
}

// A frame leaves GL's pixel packing as VTK sets it up in every context: VTK reads and uploads
// rows of any width expecting it (a read of an odd-width view overran its buffer when a frame
// left it changed).
TEST_F(ShownOverlay, AFrameLeavesThePixelPackingAsVTKKeepsIt)
{
  const auto packing = [](vtkRenderWindow* window) {
    window->MakeCurrent();
    std::array<GLint, 4> values = { -1, -1, -1, -1 };
    glGetIntegerv(GL_PACK_ALIGNMENT, &values[0]);
    glGetIntegerv(GL_PACK_ROW_LENGTH, &values[1]);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &values[2]);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &values[3]);
    return values;
  };
  vtkNew<vtkRenderWindow> stock;
  vtkNew<vtkRenderer> renderer;
  stock->AddRenderer(renderer);
  stock->SetSize(64, 64);
  stock->Render();
  const std::array<GLint, 4> vtks = packing(stock);

  vtkAcuvaneSecondaryMonitor* m = this->Panel.Monitor();
  double shift[2];
  this->Panel.Node->GetSecondMonitorTranslation(shift);
  this->Panel.Node->SetSecondMonitorTranslation(shift[0] + 0.8, shift[1]);
  m->UpdateImageDisplay();
  const std::array<GLint, 4> overlays = packing(m->GetRenderWindow());
  EXPECT_EQ(overlays, vtks) << "pack " << overlays[0] << "/" << overlays[1] << ", unpack "
                            << overlays[2] << "/" << overlays[3];
}

// Where GL draws the frames, the slice goes to the graphics memory when it changes, not at
// every frame: a render for the guidance alone copies the slice already there.
TEST_F(ShownOverlay, AnUnchangedSliceIsNotUploadedAgain)
{
  vtkAcuvaneSecondaryMonitor* m = this->Panel.Monitor();
  m->SetComposeOnCPU(false);
  m->GetRenderWindow()->Render();
  const int uploads = m->GetSliceImage()->GetNumberOfUploads();
  EXPECT_GE(uploads, 1);
  m->GetRenderWindow()->Render();
  m->GetRenderWindow()->Render();
  EXPECT_EQ(m->GetSliceImage()->GetNumberOfUploads(), uploads);
  double shift[2];
  this->Panel.Node->GetSecondMonitorTranslation(shift);
  this->Panel.Node->SetSecondMonitorTranslation(shift[0] + 0.8, shift[1]);
  m->UpdateImageDisplay();
  EXPECT_EQ(m->GetSliceImage()->GetNumberOfUploads(), uploads + 1);
}

// Where the CPU composes the frames, GL draws the layer of guidance and texts only when it
// changes: frames for nothing and a new window and level (the slice alone) reuse it, a flip
// (the labels change sides) draws it once; no frame uploads the slice.
TEST_F(ShownOverlay, TheLayerIsDrawnOnlyWhenItChanges)
{
  vtkAcuvaneSecondaryMonitor* m = this->Panel.Monitor();
  auto* window = vtkLumoraRenderWindow::SafeDownCast(m->GetRenderWindow());
  ASSERT_NE(window, nullptr);
  vtkAcuvaneOverlayFrame* frame = m->GetFrame();
  window->Render();
  ASSERT_TRUE(window->GetLastFrameComposed());
  const int layers = frame->GetNumberOfLayerRenders();
  const int uploads = m->GetSliceImage()->GetNumberOfUploads();
  EXPECT_GE(layers, 1);
  window->Render();
  window->Render();
  EXPECT_EQ(frame->GetNumberOfLayerRenders(), layers);
  this->Panel.Volume->GetScalarVolumeDisplayNode()->SetWindowLevel(300.0, 20.0);
  EXPECT_EQ(frame->GetNumberOfLayerRenders(), layers) << "the slice alone changed";
  this->Panel.Node->SetSecondMonitorHorizontalFlip(!this->Panel.Node->GetSecondMonitorHorizontalFlip());
  m->UpdateImageDisplay();
  EXPECT_TRUE(window->GetLastFrameComposed());
  EXPECT_EQ(frame->GetNumberOfLayerRenders(), layers + 1) << "the labels changed sides";
  EXPECT_EQ(m->GetSliceImage()->GetNumberOfUploads(), uploads);
}

// As the window manager sees it: with one monitor the overlay is an ordinary top-level window
// (not override-redirect, so it is decorated and can be moved) with its own title, not where the
// main window opens.
TEST_F(ShownOverlay, OneMonitorGivesAnOrdinaryTitledWindowAwayFromTheMainWindow)
{
  vtkRenderWindow* window = this->Panel.Monitor()->GetRenderWindow();
  auto* display = static_cast<Display*>(window->GetGenericDisplayId());
  const auto id = reinterpret_cast<Window>(window->GetGenericWindowId());
  ASSERT_NE(display, nullptr);
  ASSERT_NE(id, 0u);
  XWindowAttributes attributes;
  ASSERT_NE(XGetWindowAttributes(display, id, &attributes), 0);
  EXPECT_FALSE(attributes.override_redirect);
  char* name = nullptr;
  ASSERT_NE(XFetchName(display, id, &name), 0);
  EXPECT_STREQ(name, "Acuvane overlay");
  XFree(name);
  int x = 0, y = 0;
  Window child;
  XTranslateCoordinates(display, id, attributes.root, 0, 0, &x, &y, &child);
  EXPECT_NE(std::make_pair(x, y), std::make_pair(0, 0)) << "the main window's place";
  EXPECT_EQ(attributes.width, 1024);
  EXPECT_EQ(attributes.height, 768);
}

// Guidance drawn straight after the set-up renders before the reslice has its input: VTK
// reported the empty pipeline (and its image mapper could crash).
TEST(AcuvaneSecondaryMonitor, GuidanceRightAfterTheSetUpRendersWithoutTheImage)
{
  OverlayPanel panel;
  ASSERT_TRUE(panel.LoadPhantom());
  vtkAcuvaneSecondaryMonitor* m = panel.Monitor();
  panel.Node->SetPlanEntryPoint(60, 80, -90);
  panel.Node->SetPlanTargetPoint(30, 40, -90);
  vtkSmartPointer<vtkOutputWindow> before = vtkOutputWindow::GetInstance();
  vtkLumoraOutputWindow::Install();
  vtkLumoraApplication* app = vtkLumoraApplication::GetInstance();
  app->ClearMessages();
  m->SetupImageData();
  m->SetDepthPerceptionLines();
  vtkOutputWindow::SetInstance(before);
  for (int i = 0; i < app->GetNumberOfMessages(); ++i)
  {
    EXPECT_NE(app->GetNthMessage(i).Kind, vtkLumoraApplication::Error)
      << app->GetNthMessage(i).Text;
  }
  m->UpdateImageDisplay();
  EXPECT_FALSE(panel.Grab().IsAllBlack()) << "the image is shown once the display is updated";
}

TEST(AcuvaneSecondaryMonitor, VolumeLeavingTheSceneIsNoLongerShown)
{
  OverlayPanel panel;
  ASSERT_TRUE(panel.LoadPhantom());
  vtkAcuvaneSecondaryMonitor* m = panel.Monitor();
  // The picture without the overlay's texts (labels and keys are drawn with or without a
  // volume): the image alone.
  auto imageOnly = [&] {
    vtkActor2DCollection* props = m->GetRenderer()->GetActors2D();
    vtkCollectionSimpleIterator it;
    props->InitTraversal(it);
    while (vtkActor2D* prop = props->GetNextActor2D(it))
    {
      if (prop->IsA("vtkTextActor"))
      {
        prop->VisibilityOff();
      }
    }
    return panel.Grab();
  };
  m->SetupImageData();
  m->UpdateImageDisplay();
  ASSERT_FALSE(imageOnly().IsAllBlack()) << "the volume is shown before it goes";
  panel.Node->SetPlanningVolumeNode(nullptr);
  panel.Scene->RemoveNode(panel.Volume);
  panel.Volume = nullptr;
  m->UpdateImageDisplay();
  // Still drawable, with nothing of the freed volume: black, which the mirror lets through.
  const AcuvanePicture picture = imageOnly();
  EXPECT_GE(picture.GetWidth(), 1);
  EXPECT_TRUE(picture.IsAllBlack())
    << "lit: " << picture.Bounds([](const AcuvaneRGB& c) { return c.IsLit(); });
}
}

namespace
{
long ResidentKB()
{
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
  {
    if (line.compare(0, 6, "VmRSS:") == 0)
    {
      return std::atol(line.c_str() + 6);
    }
  }
  return -1;
}

// The software renderer's threads ("llvmpipe-N"), a pool for each GL screen; the SMP tools'
// workers, which start as work needs them, are not counted.
int RendererThreadCount()
{
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
  {
    std::ifstream comm(entry.path() / "comm");
    std::string name;
    count += std::getline(comm, name) && name.compare(0, 8, "llvmpipe") == 0;
  }
  return count;
}

// A panel whose overlay has drawn a small volume once, then is destroyed with everything.
void ShowAndDestroyAnOverlay()
{
  OverlayPanel panel;
  vtkNew<vtkImageData> image;
  image->SetDimensions(32, 32, 8);
  image->AllocateScalars(VTK_SHORT, 1);
  image->GetPointData()->GetScalars()->Fill(100);
  vtkNew<vtkSCNXScalarVolumeNode> volume;
  panel.Scene->AddNode(volume);
  volume->SetAndObserveImageData(image);
  panel.Node->SetPlanningVolumeNode(volume);
  panel.Monitor()->SetupImageData();
  panel.Monitor()->UpdateImageDisplay();
}
}

// Each overlay has a GL context (with software GL a thread pool and tens of megabytes):
// destroying the overlay must give it all back, or every new planning session grows the host.
TEST(AcuvaneSecondaryMonitor, DestroyingAnOverlayFreesItsWindowThreadsAndMemory)
{
  // The first ones load the GL libraries and fill the caches that stay.
  ShowAndDestroyAnOverlay();
  ShowAndDestroyAnOverlay();
  const int threads = RendererThreadCount();
  const long resident = ResidentKB();
  for (int i = 0; i < 10; ++i)
  {
    ShowAndDestroyAnOverlay();
  }
  EXPECT_EQ(RendererThreadCount(), threads) << "renderer threads left behind by ten overlays";
#ifndef __SANITIZE_ADDRESS__
  // Ten leaked contexts are hundreds of megabytes; allocator noise is far below 40 MB.
  EXPECT_LT(ResidentKB() - resident, 40 * 1024) << "kB kept by ten overlays";
#else
  // AddressSanitizer holds freed memory back for a while; its leak check at exit stands in.
  static_cast<void>(resident);
#endif
}
