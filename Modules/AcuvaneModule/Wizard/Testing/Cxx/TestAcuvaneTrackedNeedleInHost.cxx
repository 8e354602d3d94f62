// The insert step following a needle streamed by acuvane-tracker-sim over the loopback
// interface, in the real host: the tip in the page's entries, on the overlay and in the "Red"
// view, the reference body, losing and regaining the tracker, the refusals on the status line,
// damaged streams and servers of many tools, and the log file.
#include "AcuvaneModuleHostFixture.h"
#include "AcuvaneOperatorMessages.h"
#include "AcuvanePicture.h"
#include "AcuvaneTestSupport.h"
#include "AcuvaneLoopbackListener.h"
#include "AcuvaneTrackerMessages.h"
#include "AcuvaneTrackerSimProcess.h"
#include "AcuvaneWindowGrab.h"
#include "vtkAcuvaneInsertStep.h"
#include "vtkAcuvanePhantomVolumes.h"
#include "vtkAcuvaneOverlayGuidance.h"
#include "vtkAcuvaneSecondaryMonitor.h"
#include "vtkAcuvaneSliceViewNeedle.h"
#include "vtkAcuvaneTrackerClient.h"
#include "vtkAcuvaneTrackerConfigurationFile.h"
#include "vtkAcuvaneTrackingLogPanel.h"
#include "vtkAcuvaneTrackingPanel.h"
#include "vtkKWCheckButton.h"
#include "vtkKWCheckButtonWithLabel.h"
#include "vtkKWEntry.h"
#include "vtkKWEntrySet.h"
#include "vtkKWEntryWithLabel.h"
#include "vtkKWLabel.h"
#include "vtkKWLoadSaveButton.h"
#include "vtkKWWizardWidget.h"
#include "vtkKWWizardWorkflow.h"
#include "vtkLumoraNodeSelectorWidget.h"
#include "vtkLumoraRenderWidget.h"
#include "vtkLumoraRenderWindow.h"
#include "vtkLumoraSliceLogic.h"
#include "vtkLumoraSliceViewFrame.h"
#include "vtkLumoraSliceViewer.h"
#include "vtkSCNXScalarVolumeNode.h"
#include "vtkSCNXSliceNode.h"
#include "vtkTextActorFlippable.h"

#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkTransform.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace
{
bool IsTipRed(const AcuvaneRGB& c)
{
  return c.R > 200 && c.G < 80 && c.B < 80;
}


std::vector<std::string> Lines(const std::string& path)
{
  std::vector<std::string> lines;
  std::istringstream in(AcuvaneReadFile(path));
  for (std::string line; std::getline(in, line);)
  {
    lines.push_back(line);
  }
  return lines;
}

double DistanceToSegment(const double p[3], const double a[3], const double b[3], double& along)
{
  double ab[3], ap[3];
  vtkMath::Subtract(b, a, ab);
  vtkMath::Subtract(p, a, ap);
  along = vtkMath::Dot(ap, ab) / vtkMath::Dot(ab, ab);
  double closest[3];
  for (int i = 0; i < 3; ++i)
  {
    closest[i] = a[i] + along * ab[i];
  }
  return std::sqrt(vtkMath::Distance2BetweenPoints(p, closest));
}
}

class AcuvaneTrackedNeedleTest : public AcuvaneModuleHostTest
{
protected:
  void SetUp() override
  {
    AcuvaneModuleHostTest::SetUp();
    if (this->HasFatalFailure())
    {
      return;
    }
    ASSERT_NE(this->ChoosePlanningPhantom(), nullptr);
    this->Step = this->PressWorkphase<vtkAcuvaneInsertStep>("Insert");
    ASSERT_NE(this->Step, nullptr);
    this->Tracking = this->Step->GetTrackingPanel();
    this->Logging = this->Step->GetTrackingLogPanel();
    this->Settle();

    // The phantom's registration: the tracker 500 mm from the phantom, the tip 150 mm along
    // the tool's z axis.
    this->Config = this->Phantom + "/tracker.cfg";
    this->Lumora({ "widget", this->Found("Load registration"), "file", this->Config });
    ASSERT_EQ(std::string(this->Step->GetConfigStatusLabel()->GetText()),
      "Config file read correctly");
    // A plan on the phantom's third target, its entry 30 mm right and 40 mm anterior of it.
    vtkAcuvanePhantomVolumes::GetTargetRAS(3, this->Target);
    for (int i = 0; i < 3; ++i)
    {
      this->Entry[i] = this->Target[i] + (i == 0 ? 30.0 : i == 1 ? 40.0 : 0.0);
    }
    this->Node->SetPlanEntryPoint(this->Entry);
    this->Node->SetPlanTargetPoint(this->Target);
    this->Panel->GetSecondaryMonitor()->UpdateImageDisplay();
  }


  // The simulator with the phantom's registration and this plan, plus `more` options.
  void StartSimulator(const std::vector<std::string>& more)
  {
    std::vector<std::string> arguments = { "--config", this->Config, "--entry" };
    for (const double* point : { this->Entry, this->Target })
    {
      if (point == this->Target)
      {
        arguments.push_back("--target");
      }
      for (int i = 0; i < 3; ++i)
      {
        std::ostringstream number;
        number.precision(17);
        number << point[i];
        arguments.push_back(number.str());
      }
    }
    arguments.insert(arguments.end(), more.begin(), more.end());
    std::string error;
    ASSERT_TRUE(this->Simulator.Start(arguments, error)) << error;
  }

  void Connect(const std::string& address)
  {
    this->Lumora({ "widget", this->Tracking->GetTrackerAddressEntry()->GetWidget()->GetWidgetName(),
      "type", address });
    this->Lumora({ "widget", this->ConnectBox(), "check", "1" });
  }

  std::string ConnectBox()
  {
    return this->Tracking->GetConnectCheckButton()->GetWidget()->GetWidgetName();
  }

  // Runs the event loop (and so the tracking timer) until `done` or five seconds.
  bool WaitFor(const std::function<bool()>& done)
  {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done())
    {
      if (std::chrono::steady_clock::now() > end)
      {
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      this->App()->Script("update");
    }
    return true;
  }

  std::string TrackerStatus() { return this->Tracking->GetTrackerStatusLabel()->GetText(); }

  bool WaitForPoses(std::uint64_t count)
  {
    const std::uint64_t start = this->Tracking->GetNumberOfPosesTaken();
    return this->WaitFor([&] { return this->Tracking->GetNumberOfPosesTaken() >= start + count; });
  }

  void TipShown(double tip[3])
  {
    for (int axis = 0; axis < 3; ++axis)
    {
      tip[axis] = this->Tracking->GetTipPositionEntries()->GetWidget(axis)->GetValueAsDouble();
    }
  }

  std::string TipText(int axis)
  {
    return this->Tracking->GetTipPositionEntries()->GetWidget(axis)->GetValue();
  }

  void OverlayPixel(const double ras[3], double pixel[3])
  {
    vtkSmartPointer<vtkTransform> overlayToRAS = vtkSmartPointer<vtkTransform>::Take(
      this->Panel->GetSecondaryMonitor()->BuildOverlayToRASTransform());
    overlayToRAS->GetLinearInverse()->TransformPoint(ras, pixel);
  }

  vtkRenderWindow* RedWindow()
  {
    return this->Red()->GetSliceViewer()->GetRenderWidget()->GetRenderWindow();
  }

  vtkAcuvaneInsertStep* Step = nullptr;
  vtkAcuvaneTrackingPanel* Tracking = nullptr;
  vtkAcuvaneTrackingLogPanel* Logging = nullptr;
  std::string Config;
  double Entry[3];
  double Target[3];
  AcuvaneTrackerSimProcess Simulator;
};

TEST_F(AcuvaneTrackedNeedleTest, TheTipGoesWhereTheGeometrySaysUntilTheBoxIsUnchecked)
{
  EXPECT_EQ(this->TrackerStatus(), "Not connected");
  EXPECT_EQ(std::string(this->Tracking->GetNeedleToolEntry()->GetWidget()->GetValue()),
    "NeedleToTracker");
  EXPECT_EQ(std::string(this->Tracking->GetReferenceToolEntry()->GetWidget()->GetValue()),
    "ReferenceToTracker");
  EXPECT_EQ(std::string(this->Tracking->GetTrackerAddressEntry()->GetWidget()->GetValue()),
    "localhost:18944");
  // Halfway along the plan, held still.
  this->StartSimulator({ "--hold", "0.5", "--rate", "60" });
  this->Connect(this->Simulator.GetAddress());
  ASSERT_TRUE(this->WaitForPoses(3)) << this->TrackerStatus();
  EXPECT_EQ(this->TrackerStatus(), "Connected to " + this->Simulator.GetAddress());
  EXPECT_EQ(this->App()->GetRegistryValue("TrackerAddress"), this->Simulator.GetAddress())
    << "remembered";
  EXPECT_NE(std::string(this->Tracking->GetTrackerTimerId()), "");

  double expected[3], shown[3];
  for (int i = 0; i < 3; ++i)
  {
    expected[i] = 0.5 * (this->Entry[i] + this->Target[i]);
  }
  this->TipShown(shown);
  for (int axis = 0; axis < 3; ++axis)
  {
    EXPECT_NEAR(shown[axis], expected[axis], 0.01) << "axis " << axis;
  }
  // "To target" is half the path; the depth along the plan the other half.
  EXPECT_EQ(std::string(this->Panel->GetSecondaryMonitor()->GetRealTimeNeedleTipText()->GetInput()),
    "To target: 25.0 mm   Depth: 25.0 mm");

  // On the overlay the red tip is centred on the shown tip's overlay pixel.
  vtkAcuvaneSecondaryMonitor* overlay = this->Panel->GetSecondaryMonitor();
  double pixel[3];
  this->OverlayPixel(shown, pixel);
  const AcuvanePicture picture(AcuvaneGrabRenderWindow(overlay->GetRenderWindow()));
  const AcuvanePixelBox tip = picture.Bounds(IsTipRed);
  ASSERT_FALSE(tip.IsEmpty()) << "no tip on the overlay";
  EXPECT_NEAR(0.5 * (tip.X0 + tip.X1), pixel[0], 1.0) << tip;
  EXPECT_NEAR(0.5 * (tip.Y0 + tip.Y1), pixel[1], 1.0) << tip;
  EXPECT_LE(tip.Width(), 2 * 6 + 3) << "one small disk";
  if (const char* keep = std::getenv("ACUVANE_KEEP_PICTURES"))
  {
    AcuvaneWritePNG(AcuvaneGrabRenderWindow(overlay->GetRenderWindow()),
      std::string(keep) + "/tracked-overlay.png");
  }

  // In the Red view the circle sits on the tip's view pixel.
  vtkNew<vtkMatrix4x4> rasToXY;
  vtkMatrix4x4::Invert(this->Red()->GetSliceNode()->GetXYToRAS(), rasToXY);
  const double ras[4] = { shown[0], shown[1], shown[2], 1.0 };
  double xy[4];
  rasToXY->MultiplyPoint(ras, xy);
  EXPECT_NEAR(this->Tracking->GetRedViewNeedle()->GetTipPixel()[0], xy[0], 0.05);
  EXPECT_NEAR(this->Tracking->GetRedViewNeedle()->GetTipPixel()[1], xy[1], 0.05);
  this->RedWindow()->Render();
  const AcuvanePicture red(AcuvaneGrabRenderWindow(this->RedWindow()));
  const AcuvanePixelBox circle = red.Bounds(IsTipRed);
  ASSERT_FALSE(circle.IsEmpty()) << "no tip in the Red view";
  EXPECT_NEAR(0.5 * (circle.X0 + circle.X1), xy[0], 1.5) << circle;
  EXPECT_NEAR(0.5 * (circle.Y0 + circle.Y1), xy[1], 1.5) << circle;

  // "Display needle line:" hides the tip and the line in both.
  const std::string lineBox = this->Step->GetNeedleLineCheckButton()->GetWidget()->GetWidgetName();
  this->Lumora({ "widget", lineBox, "check", "0" });
  EXPECT_EQ(AcuvanePicture(AcuvaneGrabRenderWindow(overlay->GetRenderWindow())).Count(IsTipRed), 0);
  EXPECT_FALSE(this->Tracking->GetRedViewNeedle()->GetTipActor()->GetVisibility());
  this->Lumora({ "widget", lineBox, "check", "1" });

  // Unchecking disconnects: the tip leaves the entries, the overlay and the view.
  this->Lumora({ "widget", this->ConnectBox(), "check", "0" });
  EXPECT_EQ(this->TrackerStatus(), "Not connected");
  EXPECT_EQ(this->Tracking->GetTrackerClient()->GetState(), vtkAcuvaneTrackerClient::NotConnected);
  EXPECT_EQ(std::string(this->Tracking->GetTrackerTimerId()), "") << "the timer is cancelled";
  EXPECT_EQ(this->TipText(0), "");
  EXPECT_FALSE(overlay->GetRenderer()->HasViewProp(overlay->GetRealTimeNeedleTipActor()));
  EXPECT_EQ(AcuvanePicture(AcuvaneGrabRenderWindow(overlay->GetRenderWindow())).Count(IsTipRed), 0);
  EXPECT_FALSE(this->Red()->GetSliceViewer()->GetRenderWidget()->GetRenderer()->HasViewProp(
    this->Tracking->GetRedViewNeedle()->GetTipActor()));

  // And checking it again reconnects.
  this->Lumora({ "widget", this->ConnectBox(), "check", "1" });
  ASSERT_TRUE(this->WaitForPoses(2)) << this->TrackerStatus();
  EXPECT_EQ(this->TrackerStatus(), "Connected to " + this->Simulator.GetAddress());
  EXPECT_NE(this->TipText(0), "");
}

// The tracked needle is drawn over the planning image while inserting, and measured only
// against a plan that is there; in other workphases its poses are still taken, not drawn.
TEST_F(AcuvaneTrackedNeedleTest, TheNeedleIsDrawnOnlyWhileInsertingAndMeasuredOnlyAgainstAPlan)
{
  ASSERT_GT(this->Panel->GetSecondaryMonitor()->GetGuidance()->GetDepthLineActors()
              ->GetNumberOfItems(), 0) << "the plan's marks are drawn to begin with";
  this->StartSimulator({ "--hold", "0.5", "--rate", "60" });
  this->Connect(this->Simulator.GetAddress());
  struct Case
  {
    const char* Press;
    bool Drawn;
    const char* Text; // on the overlay beside the tip, when drawn
  } const cases[] = {
    { "Insert", true, "To target: 25.0 mm   Depth: 25.0 mm" },
    { "Plan", false, nullptr },
    { "Reset plan", false, nullptr },
    { "Insert", true, "" },
    { "Calibrate", false, nullptr },
  };
  vtkAcuvaneSecondaryMonitor* overlay = this->Panel->GetSecondaryMonitor();
  vtkRenderer* red = this->Red()->GetSliceViewer()->GetRenderWidget()->GetRenderer();
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.Press);
    this->Lumora({ "widget", this->Found(c.Press), "press" });
    ASSERT_TRUE(this->WaitForPoses(3)) << this->TrackerStatus();
    EXPECT_NE(this->TipText(0), "") << "the pose is taken";
    EXPECT_EQ(overlay->GetRenderer()->HasViewProp(overlay->GetRealTimeNeedleTipActor()), c.Drawn);
    EXPECT_EQ(
      AcuvanePicture(AcuvaneGrabRenderWindow(overlay->GetRenderWindow())).Count(IsTipRed) > 0,
      c.Drawn);
    EXPECT_EQ(red->HasViewProp(this->Tracking->GetRedViewNeedle()->GetTipActor()), c.Drawn);
    if (c.Drawn)
    {
      EXPECT_EQ(std::string(overlay->GetRealTimeNeedleTipText()->GetInput()), c.Text);
    }
  }
  // After the reset nothing of the old plan is left on the overlay either: path, marks, length.
  vtkAcuvaneOverlayGuidance* guidance = overlay->GetGuidance();
  this->Lumora({ "widget", this->Found("Insert"), "press" });
  EXPECT_FALSE(overlay->GetRenderer()->HasViewProp(guidance->GetOverlayNeedleActor()) &&
    guidance->GetOverlayNeedleActor()->GetVisibility());
  EXPECT_EQ(guidance->GetDepthLineActors()->GetNumberOfItems(), 0);
  EXPECT_STREQ(guidance->GetDepthMeasureText()->GetInput(), "");
}

TEST_F(AcuvaneTrackedNeedleTest, TheReferenceBodysMotionCancelsOut)
{
  // Tracker and patient sway together by 30 mm; relative to the reference the tip holds still.
  this->StartSimulator({ "--hold", "0.25", "--rate", "100", "--reference-motion", "30" });
  this->Connect(this->Simulator.GetAddress());
  double expected[3];
  for (int i = 0; i < 3; ++i)
  {
    expected[i] = this->Entry[i] + 0.25 * (this->Target[i] - this->Entry[i]);
  }
  double worst = 0.0;
  for (int n = 0; n < 10; ++n)
  {
    ASSERT_TRUE(this->WaitForPoses(1)) << this->TrackerStatus();
    double shown[3];
    this->TipShown(shown);
    worst = std::max(worst, std::sqrt(vtkMath::Distance2BetweenPoints(shown, expected)));
  }
  EXPECT_LT(worst, 0.05) << "mm from the held tip";

  // Without the reference the same stream moves the tip with the sway.
  this->Lumora({ "widget", this->Tracking->GetReferenceToolEntry()->GetWidget()->GetWidgetName(),
    "type", "" });
  double farthest = 0.0;
  for (int n = 0; n < 30; ++n)
  {
    ASSERT_TRUE(this->WaitForPoses(1)) << this->TrackerStatus();
    double shown[3];
    this->TipShown(shown);
    farthest = std::max(farthest, std::sqrt(vtkMath::Distance2BetweenPoints(shown, expected)));
  }
  EXPECT_GT(farthest, 1.0) << "mm: the sway shows without the reference";
}

// A registration and a reference body that turn as well as shift, and poses of the test's own:
// the tip shown is the chain worked out by hand, so matrices multiplied in the wrong order
// anywhere from the file to the entries put it elsewhere. RotateX(90) takes (x, y, z) to
// (x, -z, y), RotateZ(90) to (-y, x, z).
TEST_F(AcuvaneTrackedNeedleTest, TheTipFollowsATurnedRegistrationAndReferenceBody)
{
  vtkAcuvaneTrackerConfigurationFile configuration;
  configuration.ToolTipOffset[2] = 150;
  // RotateX(90), then a shift by -500 in x.
  configuration.TrackerToPhantomMatrix = { 1, 0, 0, -500, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1 };
  // RotateZ(90), then a shift by (0, 18, -90).
  configuration.PhantomToImageMatrix = { 0, -1, 0, 0, 1, 0, 0, 18, 0, 0, 1, -90, 0, 0, 0, 1 };
  const std::string turned = this->Phantom + "/turned.cfg";
  {
    std::ofstream file(turned);
    configuration.Write(file);
  }
  // The button shows the file loaded in SetUp by now.
  this->Lumora({ "widget", this->Step->GetConfigButton()->GetWidgetName(), "file", turned });
  ASSERT_EQ(std::string(this->Step->GetConfigStatusLabel()->GetText()),
    "Config file read correctly");

  // The needle turned about x (its z axis along -y) at (10, 0, 0), the reference body turned
  // about z at (0, 0, 100).
  const double needle[16] = { 1, 0, 0, 10, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1 };
  const double reference[16] = { 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 100, 0, 0, 0, 1 };
  std::atomic<bool> stop{ false };
  AcuvaneLoopbackListener server;
  server.Serve([&](int client) {
    const std::string stream = AcuvaneTransformMessage("ReferenceToTracker", reference) +
      AcuvaneTransformMessage("NeedleToTracker", needle);
    while (!stop && ::send(client, stream.data(), stream.size(), MSG_NOSIGNAL) > 0)
    {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  this->Connect("127.0.0.1:" + std::to_string(server.Port));
  const auto expectTip = [this](double r, double a, double s) {
    ASSERT_TRUE(this->WaitForPoses(3)) << this->TrackerStatus();
    double shown[3];
    this->TipShown(shown);
    EXPECT_NEAR(shown[0], r, 0.01);
    EXPECT_NEAR(shown[1], a, 0.01);
    EXPECT_NEAR(shown[2], s, 0.01);
  };
  {
    // The tip (10, -150, 0) in the tracker; in the reference (-150, -10, -100); in the phantom
    // (-650, 100, -10); turned into the image and shifted.
    SCOPED_TRACE("relative to the reference body");
    expectTip(-100, -650 + 18, -10 - 90);
  }
  {
    // Without the reference: (-490, 0, -150) in the phantom.
    SCOPED_TRACE("without the reference body");
    this->Lumora({ "widget",
      this->Tracking->GetReferenceToolEntry()->GetWidget()->GetWidgetName(), "type", "" });
    expectTip(0, -490 + 18, -150 - 90);
  }
  this->Lumora({ "widget", this->ConnectBox(), "check", "0" });
  stop = true;
}

TEST_F(AcuvaneTrackedNeedleTest, ATrackerThatDiesIsReportedAndAnotherCanBeConnected)
{
  this->StartSimulator({ "--rate", "60" });
  this->Connect(this->Simulator.GetAddress());
  ASSERT_TRUE(this->WaitForPoses(2)) << this->TrackerStatus();
  AcuvaneOperatorMessages messages;
  this->Simulator.Kill();
  ASSERT_TRUE(this->WaitFor([&] { return this->TrackerStatus() == "Connection lost"; })) << this->TrackerStatus();
  EXPECT_EQ(this->Tracking->GetConnectCheckButton()->GetWidget()->GetSelectedState(), 0);
  EXPECT_EQ(std::string(this->Tracking->GetTrackerTimerId()), "");
  EXPECT_EQ(this->TipText(0), "");
  vtkAcuvaneSecondaryMonitor* overlay = this->Panel->GetSecondaryMonitor();
  EXPECT_FALSE(overlay->GetRenderer()->HasViewProp(overlay->GetRealTimeNeedleTipActor()));
  EXPECT_TRUE(messages.Has("Connection lost"));
  // The host goes on.
  EXPECT_NE(this->Lumora({ "slice", "Red", "offset", "0" }), "");

  this->StartSimulator({ "--rate", "60" });
  this->Connect(this->Simulator.GetAddress());
  ASSERT_TRUE(this->WaitForPoses(2)) << this->TrackerStatus();
  EXPECT_EQ(this->TrackerStatus(), "Connected to " + this->Simulator.GetAddress());

  // Another address typed while connected is connected to at once; the same one again, or any
  // typed while not connected, changes nothing.
  const std::string entry = this->Tracking->GetTrackerAddressEntry()->GetWidget()->GetWidgetName();
  this->Lumora({ "widget", entry, "type", this->Simulator.GetAddress() });
  EXPECT_EQ(this->TrackerStatus(), "Connected to " + this->Simulator.GetAddress());
  const std::string nobody = "127.0.0.1:" + std::to_string(AcuvaneUnusedLoopbackPort());
  this->Lumora({ "widget", entry, "type", nobody });
  EXPECT_TRUE(this->WaitFor([&] {
    return this->TrackerStatus().rfind("Cannot connect to " + nobody, 0) == 0;
  })) << this->TrackerStatus();
  EXPECT_EQ(this->Tracking->GetConnectCheckButton()->GetWidget()->GetSelectedState(), 0);
  this->Lumora({ "widget", entry, "type", this->Simulator.GetAddress() });
  EXPECT_EQ(this->Tracking->GetTrackerClient()->GetState(), vtkAcuvaneTrackerClient::NotConnected);
}

TEST_F(AcuvaneTrackedNeedleTest, WhatCannotBeConnectedOrIsNotSeenIsOnTheStatusLine)
{
  const int port = AcuvaneUnusedLoopbackPort();
  const struct
  {
    std::string Address;
    std::string Expected;
  } refused[] = {
    { "127.0.0.1:" + std::to_string(port),
      "Cannot connect to 127.0.0.1:" + std::to_string(port) + ": Connection refused" },
    { "nonsense", "Cannot connect to nonsense: the address is not HOST:PORT" },
    { "localhost:0", "Cannot connect to localhost:0: the address is not HOST:PORT" },
    { "localhost:99999", "Cannot connect to localhost:99999: the address is not HOST:PORT" },
  };
  for (const auto& c : refused)
  {
    SCOPED_TRACE(c.Address);
    this->Connect(c.Address);
    EXPECT_TRUE(this->WaitFor([&] { return this->TrackerStatus() == c.Expected; })) << this->TrackerStatus();
    EXPECT_EQ(this->Tracking->GetConnectCheckButton()->GetWidget()->GetSelectedState(), 0);
    EXPECT_EQ(this->Lumora({ "status" }), "Error: " + c.Expected);
  }

  // A tracker streaming other tools: connected (the status line's failure gives way), but the
  // needle is not seen.
  this->StartSimulator({ "--needle-name", "Pointer", "--rate", "30" });
  this->Connect(this->Simulator.GetAddress());
  EXPECT_TRUE(this->WaitFor([&] {
    return this->Lumora({ "status" }) == "Connected to " + this->Simulator.GetAddress();
  })) << this->Lumora({ "status" });
  EXPECT_TRUE(this->WaitFor([&] { return this->TrackerStatus() == "Needle tool not seen for 1 s"; }))
    << this->TrackerStatus();
  EXPECT_EQ(this->TipText(0), "");
  // Naming the tool the tracker sends brings the tip.
  this->Lumora(
    { "widget", this->Tracking->GetNeedleToolEntry()->GetWidget()->GetWidgetName(), "type",
      "Pointer" });
  EXPECT_TRUE(this->WaitFor([&] {
    return this->TrackerStatus() == "Connected to " + this->Simulator.GetAddress();
  })) << this->TrackerStatus();
  EXPECT_NE(this->TipText(0), "");
  EXPECT_EQ(this->App()->GetRegistryValue("TrackerNeedleTool"), "Pointer");
}

TEST_F(AcuvaneTrackedNeedleTest, TheLogHoldsOneLinePerPoseOnTheTrajectory)
{
  vtkKWCheckButton* start = this->Logging->GetStartLoggingButton();
  EXPECT_EQ(start->GetEnabled(), 0) << "neither connected nor a file";
  const std::string log = this->TempDir.Path + "/needle [1] $x.dat";
  const std::string logButton = this->Found("Log file");
  this->Lumora({ "widget", logButton, "file", log });
  EXPECT_EQ(std::string(this->Logging->GetLoggingStatusLabel()->GetText()), "Log file: " + log);
  EXPECT_EQ(start->GetEnabled(), 0) << "not connected";

  this->StartSimulator({ "--rate", "50", "--period", "2" });
  this->Connect(this->Simulator.GetAddress());
  ASSERT_TRUE(this->WaitForPoses(1)) << this->TrackerStatus();
  EXPECT_EQ(start->GetEnabled(), 1);
  const std::string startButton = start->GetWidgetName();

  auto logSession = [&](int poses) {
    this->Lumora({ "widget", startButton, "check", "1" });
    EXPECT_EQ(std::string(this->Logging->GetLoggingStatusLabel()->GetText()), "Logging to " + log);
    const std::uint64_t first = this->Tracking->GetNumberOfPosesTaken();
    EXPECT_TRUE(this->WaitForPoses(poses));
    this->Lumora({ "widget", startButton, "check", "0" });
    return this->Tracking->GetNumberOfPosesTaken() - first;
  };
  const std::uint64_t logged = logSession(25);

  // The header, then one line per pose taken: increasing times, tips on the plan.
  std::vector<std::string> lines = Lines(log);
  ASSERT_EQ(lines.size(), logged + 1);
  EXPECT_EQ(lines[0],
    "# seconds R(mm) A(mm) S(mm); tracker configuration: " + this->Config + "; plan entry (" +
      [&] {
        char text[128];
        std::snprintf(text, sizeof(text), "%.3f, %.3f, %.3f) target (%.3f, %.3f, %.3f)",
          this->Entry[0], this->Entry[1], this->Entry[2], this->Target[0], this->Target[1],
          this->Target[2]);
        return std::string(text);
      }());
  double previous = -1.0;
  for (std::size_t n = 1; n < lines.size(); ++n)
  {
    SCOPED_TRACE(lines[n]);
    std::istringstream in(lines[n]);
    double seconds, tip[3];
    std::string rest;
    ASSERT_TRUE(in >> seconds >> tip[0] >> tip[1] >> tip[2]);
    EXPECT_FALSE(in >> rest);
    EXPECT_GT(seconds, previous);
    previous = seconds;
    double along = 0.0;
    EXPECT_LT(DistanceToSegment(tip, this->Entry, this->Target, along), 0.01);
    EXPECT_GE(along, -1e-3);
    EXPECT_LE(along, 1.0 + 1e-3);
  }

  // Choosing it again asks: yes appends to the first session, no starts afresh.
  this->App()->Script("proc tk_messageBox {args} { lappend ::asked $args; return $::answer }");
  this->App()->Script("set answer yes");
  this->Lumora({ "widget", logButton, "file", log });
  std::string asked;
  this->App()->EvalWords({ "set", "::asked" }, &asked);
  EXPECT_NE(asked.find(log + " exists."), std::string::npos) << asked;
  EXPECT_EQ(std::string(this->Logging->GetLoggingStatusLabel()->GetText()),
    "Log file: " + log + " (append)");
  const std::uint64_t appended = logSession(5);
  lines = Lines(log);
  EXPECT_EQ(lines.size(), logged + 1 + appended + 1);
  EXPECT_EQ(lines[logged + 1].rfind("# seconds", 0), 0u);

  this->App()->Script("set answer no");
  this->Lumora({ "widget", logButton, "file", log });
  EXPECT_EQ(std::string(this->Logging->GetLoggingStatusLabel()->GetText()), "Log file: " + log);
  const std::uint64_t replaced = logSession(5);
  EXPECT_EQ(Lines(log).size(), replaced + 1);
}

TEST_F(AcuvaneTrackedNeedleTest, TheRedViewsNeedleFollowsZoomAndPanWhileThePoseIsStill)
{
  // One pose, then a tracker that sends nothing more: only the view moves.
  AcuvaneLoopbackListener server;
  std::atomic<bool> done{ false };
  server.Serve([&](int client) {
    const double pose[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
    const std::string good = AcuvaneTransformMessage("NeedleToTracker", pose);
    ::send(client, good.data(), good.size(), MSG_NOSIGNAL);
    while (!done)
    {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  this->Connect("127.0.0.1:" + std::to_string(server.Port));
  const bool shown = this->WaitForPoses(1);
  vtkAcuvaneSliceViewNeedle* needle = this->Tracking->GetRedViewNeedle();
  double tip[3];
  this->TipShown(tip);
  for (double zoom : { 1.5, 0.8 })
  {
    SCOPED_TRACE(zoom);
    this->Red()->GetLogic()->ZoomBy(zoom);
    this->Red()->GetLogic()->PanBy(6.0, -4.0);
    this->Settle();
    double xy[2];
    this->RedPixelOf(tip, xy);
    EXPECT_NEAR(needle->GetTipPixel()[0], xy[0], 0.05);
    EXPECT_NEAR(needle->GetTipPixel()[1], xy[1], 0.05);
  }
  EXPECT_EQ(this->Tracking->GetTrackerClient()->GetNumberOfPoses(), 1u) << "no pose since";
  done = true;
  ASSERT_TRUE(shown) << this->TrackerStatus();
}

// A pose draws the needle alone over the Red view's kept frame, not the slice; the composed
// view is GL's whole frame, as tracked, on another slice and zoomed.
TEST_F(AcuvaneTrackedNeedleTest, TheRedViewDrawsAMovingNeedleOverItsKeptFrameAsGLWould)
{
  // Along the plan and back in two seconds: every pose moves the needle.
  this->StartSimulator({ "--period", "2", "--rate", "60" });
  this->Connect(this->Simulator.GetAddress());
  ASSERT_TRUE(this->WaitForPoses(3)) << this->TrackerStatus();
  auto* window = vtkLumoraRenderWindow::SafeDownCast(this->RedWindow());
  ASSERT_NE(window, nullptr);
  vtkLumoraSliceViewFrame* frame = this->Red()->GetSliceViewer()->GetFrame();
  this->Settle();
  const int slices = frame->GetNumberOfBaseRenders();
  const int needles = frame->GetNumberOfMovingRenders();
  ASSERT_TRUE(this->WaitForPoses(10)) << this->TrackerStatus();
  this->Settle();
  EXPECT_TRUE(window->GetLastFrameComposed());
  EXPECT_EQ(frame->GetNumberOfBaseRenders(), slices) << "the slice is not drawn again";
  EXPECT_GE(frame->GetNumberOfMovingRenders(), needles + 3) << "the needle is";

  vtkLumoraSliceLogic* logic = this->Red()->GetLogic();
  const struct
  {
    const char* Name;
    std::function<void()> Change;
  } cases[] = {
    { "as tracked", [] {} },
    { "another slice", [logic] { logic->SetSliceOffset(logic->GetSliceOffset() + 2.0); } },
    { "zoomed and panned", [logic] { logic->ZoomBy(1.5); logic->PanBy(6.0, -4.0); } },
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.Name);
    const int before = frame->GetNumberOfBaseRenders();
    c.Change();
    this->Settle();
    const vtkSmartPointer<vtkImageData> grabbed = AcuvaneGrabRenderWindow(window);
    const AcuvanePicture composed(grabbed);
    ASSERT_TRUE(window->GetLastFrameComposed());
    if (const char* keep = std::getenv("ACUVANE_KEEP_PICTURES"))
    {
      std::string name = std::string(keep) + "/red-view-composed-" + c.Name + ".png";
      std::replace(name.begin() + std::string(keep).size(), name.end(), ' ', '-');
      AcuvaneWritePNG(grabbed, name);
    }
    if (std::string(c.Name) != "as tracked")
    {
      EXPECT_GT(frame->GetNumberOfBaseRenders(), before) << "the changed view is drawn again";
    }
    window->SetFrameComposer(nullptr);
    const AcuvanePicture gl(AcuvaneGrabRenderWindow(window));
    EXPECT_FALSE(window->GetLastFrameComposed());
    window->SetFrameComposer(frame);
    // Pixels of the needle's layer whose neighbours are not all alike are its lines' edges.
    auto nearLineEdge = [frame](int x, int y) {
      const bool lit = frame->GetMovingAlpha(x, y) > 0;
      for (int dy = -1; dy <= 1; ++dy)
      {
        for (int dx = -1; dx <= 1; ++dx)
        {
          const int alpha = frame->GetMovingAlpha(x + dx, y + dy);
          if ((alpha > 0) != lit || (alpha > 0 && alpha < 255))
          {
            return true;
          }
        }
      }
      return false;
    };
    int apart = 0, edges = 0, lit = 0, needle = 0;
    for (int y = 0; y < gl.GetHeight(); ++y)
    {
      for (int x = 0; x < gl.GetWidth(); ++x)
      {
        const AcuvaneRGB a = gl.At(x, y), b = composed.At(x, y);
        const int d =
          std::max({ std::abs(a.R - b.R), std::abs(a.G - b.G), std::abs(a.B - b.B) });
        lit += a.IsLit();
        needle += frame->GetMovingAlpha(x, y) > 0;
        if (d > 1 && !nearLineEdge(x, y) && ++apart == 1)
        {
          ADD_FAILURE() << "first pixel apart at " << x << ", " << y << ": GL " << a
                        << ", composed " << b;
        }
        edges += d > 1 && nearLineEdge(x, y);
      }
    }
    EXPECT_EQ(apart, 0) << edges << " apart at line edges";
    EXPECT_GT(lit, gl.GetWidth() * gl.GetHeight() / 8) << "too little slice to compare";
    EXPECT_GT(needle, 20) << "too little needle to compare";
    EXPECT_GT(composed.Count(IsTipRed), 0) << "the tip is drawn";
  }
}

TEST_F(AcuvaneTrackedNeedleTest, DamagedMessagesAreDroppedCountedAndTheNeedleFollowed)
{
  // A server of the test's own: each damaged kind once, then good needle poses until told, then
  // a header claiming a body beyond any limit, then good poses again until the client goes.
  AcuvaneLoopbackListener server;
  const double pose[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
  const std::string good = AcuvaneTransformMessage("NeedleToTracker", pose);
  const std::string body = good.substr(58);
  // Turned into a tip 4.5e40 mm away by the tool-tip offset of 150 mm.
  double stretched[16];
  std::copy(pose, pose + 16, stretched);
  stretched[2] = 3e38;
  const std::uint64_t huge = 1ull << 40;
  const std::string damaged = AcuvaneMessage(1, "TRANSFORM", "NeedleToTracker", body, 48, false) +
    AcuvaneMessage(1, "IMAGE", "NeedleToTracker", "abc", 3) +
    AcuvaneMessage(1, "TRANSFORM", "NeedleToTracker", body.substr(0, 44), 44) +
    AcuvaneTransformMessage("NeedleToTracker", stretched);
  std::atomic<bool> refuse{ false };
  server.Serve([&](int client) {
    std::string stream = damaged;
    while (!refuse && ::send(client, stream.data(), stream.size(), MSG_NOSIGNAL) > 0)
    {
      stream = good;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    stream = AcuvaneMessage(1, "TRANSFORM", "NeedleToTracker", "", huge) + good;
    while (::send(client, stream.data(), stream.size(), MSG_NOSIGNAL) > 0)
    {
      stream = good;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  AcuvaneOperatorMessages messages;
  this->Connect("127.0.0.1:" + std::to_string(server.Port));
  const bool followed = this->WaitForPoses(5);
  refuse = true;
  ASSERT_TRUE(followed) << this->TrackerStatus();
  const std::string refusal = "Tracker sent a message of 1099511627776 bytes: disconnected";
  ASSERT_TRUE(this->WaitFor([&] { return this->TrackerStatus() == refusal; }))
    << this->TrackerStatus();
  EXPECT_EQ(this->Tracking->GetConnectCheckButton()->GetWidget()->GetSelectedState(), 0);
  EXPECT_EQ(this->TipText(0), "");
  EXPECT_TRUE(messages.Has(refusal));
  const auto drops = this->Tracking->GetTrackerClient()->GetDropCounts();
  EXPECT_EQ(drops[vtkAcuvaneTrackerMessageReader::BadCRC], 1u);
  EXPECT_EQ(drops[vtkAcuvaneTrackerMessageReader::UnknownType], 1u);
  EXPECT_EQ(drops[vtkAcuvaneTrackerMessageReader::MalformedBody], 1u);
  EXPECT_EQ(drops[vtkAcuvaneTrackerMessageReader::Implausible], 1u);
  EXPECT_EQ(drops[vtkAcuvaneTrackerMessageReader::OversizedBody], 1u);
  EXPECT_TRUE(messages.Has("Tracker at 127.0.0.1:" + std::to_string(server.Port) +
    ": messages dropped: 1 oversized body, 1 unknown type, 1 malformed body, 1 CRC mismatch, "
    "1 implausible pose"))
    << messages.Last(vtkLumoraApplication::Information);
}

TEST_F(AcuvaneTrackedNeedleTest, ANeedleAfterSixtyFourOtherToolsIsFollowed)
{
  AcuvaneLoopbackListener server;
  std::atomic<bool> stop{ false };
  const double pose[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
  server.Serve([&](int client) {
    std::string stream;
    for (int n = 0; n < 64; ++n)
    {
      stream += AcuvaneTransformMessage("Tool" + std::to_string(n), pose);
    }
    const std::string tools = stream + AcuvaneTransformMessage("Pointer", pose);
    stream = tools;
    while (!stop && ::send(client, stream.data(), stream.size(), MSG_NOSIGNAL) > 0)
    {
      stream = AcuvaneTransformMessage("NeedleToTracker", pose) + tools;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  AcuvaneOperatorMessages messages;
  this->Connect("127.0.0.1:" + std::to_string(server.Port));
  const bool followed = this->WaitForPoses(5);
  const std::string status = this->TrackerStatus();
  const std::uint64_t untracked = this->Tracking->GetTrackerClient()->GetNumberOfUntrackedPoses();
  // A tool beyond the table's room is taken once it is named.
  this->Lumora({ "widget", this->Tracking->GetNeedleToolEntry()->GetWidget()->GetWidgetName(),
    "type", "Pointer" });
  const bool pointer = this->WaitForPoses(5);
  this->Lumora({ "widget", this->ConnectBox(), "check", "0" });
  stop = true;
  ASSERT_TRUE(followed) << status;
  EXPECT_EQ(status, "Connected to 127.0.0.1:" + std::to_string(server.Port));
  EXPECT_TRUE(pointer) << this->TrackerStatus();
  EXPECT_GT(untracked, 0u) << "the poses of \"Pointer\" while it was not named";
  const std::string report = messages.Last(vtkLumoraApplication::Information);
  EXPECT_EQ(report.rfind("Tracker at 127.0.0.1:" + std::to_string(server.Port) +
              ": messages dropped: ", 0), 0u) << report;
  EXPECT_NE(report.find(" of untracked tools"), std::string::npos) << report;
}

TEST_F(AcuvaneTrackedNeedleTest, ShuttingTheModuleDownStopsTrackingAndLogging)
{
  this->StartSimulator({ "--rate", "60" });
  const std::string log = this->TempDir.Path + "/log.dat";
  this->Lumora({ "widget", this->Found("Log file"), "file", log });
  this->Connect(this->Simulator.GetAddress());
  ASSERT_TRUE(this->WaitForPoses(2)) << this->TrackerStatus();
  this->Lumora({ "widget", this->Logging->GetStartLoggingButton()->GetWidgetName(), "check", "1" });
  ASSERT_TRUE(this->WaitForPoses(2));

  vtkSmartPointer<vtkAcuvaneInsertStep> step = this->Step;
  this->Host->GetModuleLoader()->ShutDownModules();
  EXPECT_EQ(step->GetTrackingPanel()->GetTrackerClient()->GetState(),
    vtkAcuvaneTrackerClient::NotConnected);
  EXPECT_EQ(std::string(step->GetTrackingPanel()->GetTrackerTimerId()), "");
  const std::size_t lines = Lines(log).size();
  EXPECT_GE(lines, 3u) << "header and poses, written out as logging stopped";
  // Nothing ticks on.
  for (int n = 0; n < 10; ++n)
  {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    this->App()->Script("update");
  }
  EXPECT_EQ(Lines(log).size(), lines);
}

TEST_F(AcuvaneTrackedNeedleTest, ASessionsOwnTrackerIsOfferedOverTheRememberedAddress)
{
  this->App()->SetRegistryValue("TrackerAddress", "scanner-room:11111");
  vtkKWWidget* page = this->Tracking->GetTrackerAddressEntry()->GetParent();
  struct Case
  {
    const char* Offered;
    const char* Shown;
  };
  for (const Case& c : { Case{ "localhost:23456", "localhost:23456" },
         Case{ "", "scanner-room:11111" }, Case{ nullptr, "scanner-room:11111" } })
  {
    SCOPED_TRACE(c.Offered ? c.Offered : "(none)");
    if (c.Offered)
    {
      setenv("ACUVANE_TRACKER_ADDRESS", c.Offered, 1);
    }
    else
    {
      unsetenv("ACUVANE_TRACKER_ADDRESS");
    }
    vtkNew<vtkAcuvaneTrackingPanel> panel;
    panel->CreateConnectButton(page);
    panel->CreateConnectionEntries(page);
    EXPECT_EQ(std::string(panel->GetTrackerAddressEntry()->GetWidget()->GetValue()), c.Shown);
    // Offered, not remembered.
    EXPECT_EQ(this->App()->GetRegistryValue("TrackerAddress"), "scanner-room:11111");
  }
}
