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
#include "vtkAcuvaneOverlayAnnotations.h"
#include <vtkTextActor.h>
#include <vtkTextProperty.h>
#include <vtkCoordinate.h>
#include "vtkAcuvaneTrackerClient.h"
#include "vtkAcuvaneTrackerConfigurationFile.h"
#include "vtkAcuvaneTrackingLog.h"
#include "vtkAcuvaneTrackingLogPanel.h"
#include "vtkAcuvaneTrackingPanel.h"
#include "vtkAcuvaneTrackingQAPanel.h"
#include "vtkKWPushButton.h"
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
#include "vtkLumoraSliceLogic.h"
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
#include <iostream>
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

  // Connects to the simulator, logs to `file` (new) for `seconds` or until the stream ends,
  // disconnects, and reads the log back.
  std::vector<vtkAcuvaneTrackingRecord> LogStream(const std::string& file, double seconds)
  {
    this->Lumora({ "widget", this->Logging->GetLogFileButton()->GetWidgetName(), "file", file });
    this->Connect(this->Simulator.GetAddress());
    EXPECT_TRUE(this->WaitForPoses(1)) << this->TrackerStatus();
    this->Lumora(
      { "widget", this->Logging->GetStartLoggingButton()->GetWidgetName(), "check", "1" });
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end && this->Logging->IsLogging())
    {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      this->App()->Script("update");
    }
    this->Lumora({ "widget", this->ConnectBox(), "check", "0" });
    std::ifstream in(file);
    std::vector<vtkAcuvaneTrackingRecord> records;
    std::string error;
    EXPECT_TRUE(vtkAcuvaneTrackingLog::Read(in, records, error)) << error;
    return records;
  }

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
  ASSERT_EQ(lines.size(), logged + 2);
  EXPECT_EQ(lines[0], "# tracking log version 2");
  const std::string columns = "# seconds R(mm) A(mm) S(mm) stamp(s) n11 n12 n13 n14 n21 n22 n23 "
                              "n24 n31 n32 n33 n34 r11 r12 r13 r14 r21 r22 r23 r24 r31 r32 r33 "
                              "r34 gate(mm) in-gate; ";
  EXPECT_EQ(lines[1],
    columns + "tracker configuration: " + this->Config + "; plan entry (" +
      [&] {
        char text[128];
        std::snprintf(text, sizeof(text), "%.3f, %.3f, %.3f) target (%.3f, %.3f, %.3f)",
          this->Entry[0], this->Entry[1], this->Entry[2], this->Target[0], this->Target[1],
          this->Target[2]);
        return std::string(text);
      }());
  double previous = -1.0, previousStamp = 0.0;
  for (std::size_t n = 2; n < lines.size(); ++n)
  {
    SCOPED_TRACE(lines[n]);
    std::istringstream in(lines[n]);
    double seconds, tip[3];
    // The tip first, as a reader of the tip-only logs takes it, then the stamp and two poses.
    ASSERT_TRUE(in >> seconds >> tip[0] >> tip[1] >> tip[2]);
    double stamp = 0.0;
    ASSERT_TRUE(in >> stamp);
    int more = 0;
    for (std::string word; in >> word;)
    {
      ++more;
    }
    EXPECT_EQ(more, 26);
    // Poses that arrived together share their time; each frame is logged once.
    EXPECT_GE(seconds, previous);
    EXPECT_GT(stamp, previousStamp);
    previous = seconds;
    previousStamp = stamp;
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
  EXPECT_EQ(lines.size(), logged + 2 + appended + 2);
  EXPECT_EQ(lines[logged + 2], "# tracking log version 2");
  EXPECT_EQ(lines[logged + 3].rfind(columns, 0), 0u);

  this->App()->Script("set answer no");
  this->Lumora({ "widget", logButton, "file", log });
  EXPECT_EQ(std::string(this->Logging->GetLoggingStatusLabel()->GetText()), "Log file: " + log);
  const std::uint64_t replaced = logSession(5);
  EXPECT_EQ(Lines(log).size(), replaced + 2);
}

namespace
{
// Each replayed record's live one: the live record whose time stamp, from the live record of
// the first replayed tip, is the replayed stamp's from the first replayed record, times the
// speed, within 5 ms. Index -1 where none is.
std::vector<long> MatchReplay(const std::vector<vtkAcuvaneTrackingRecord>& live,
  const std::vector<vtkAcuvaneTrackingRecord>& replayed, double speed)
{
  std::vector<long> matches(replayed.size(), -1);
  if (live.empty() || replayed.empty())
  {
    return matches;
  }
  std::size_t first = 0;
  for (std::size_t i = 1; i < live.size(); ++i)
  {
    if (vtkMath::Distance2BetweenPoints(live[i].Tip, replayed[0].Tip) <
      vtkMath::Distance2BetweenPoints(live[first].Tip, replayed[0].Tip))
    {
      first = i;
    }
  }
  for (std::size_t j = 0; j < replayed.size(); ++j)
  {
    const double due =
      live[first].TimeStamp + (replayed[j].TimeStamp - replayed[0].TimeStamp) * speed;
    const auto after = std::lower_bound(live.begin(), live.end(), due,
      [](const vtkAcuvaneTrackingRecord& r, double t) { return r.TimeStamp < t; });
    for (auto candidate : { after, after == live.begin() ? after : after - 1 })
    {
      if (candidate != live.end() && std::abs(candidate->TimeStamp - due) <= 0.005)
      {
        matches[j] = candidate - live.begin();
      }
    }
  }
  return matches;
}
}

// Ten seconds logged live, replayed at speed 1 and 2 and logged again: the same tips, the
// intervals kept (halved), streamed in real time; a replayed pose draws the overlay the live
// one drew.
TEST_F(AcuvaneTrackedNeedleTest, ALoggedInsertionReplaysWithItsPosesAndTiming)
{
  this->StartSimulator({ "--rate", "30", "--noise", "0.2", "--reference-motion", "5" });
  const std::string recorded = this->TempDir.Path + "/live.dat";
  const std::vector<vtkAcuvaneTrackingRecord> live = this->LogStream(recorded, 10.0);
  ASSERT_GT(live.size(), 250u) << "poses of 10 s at 30 Hz";
  for (double speed : { 1.0, 2.0 })
  {
    SCOPED_TRACE(speed);
    std::ostringstream speedText;
    speedText << speed;
    std::string error;
    ASSERT_TRUE(
      this->Simulator.Start({ "--replay", recorded, "--speed", speedText.str() }, error))
      << error;
    const std::vector<vtkAcuvaneTrackingRecord> replayed = this->LogStream(
      this->TempDir.Path + "/replayed-" + speedText.str() + ".dat", 12.0 / speed);
    ASSERT_GT(replayed.size(), live.size() * 8 / 10) << "the replay streamed to its end";
    const std::vector<long> matches = MatchReplay(live, replayed, speed);
    std::size_t matched = 0;
    double worstTip = 0.0, worstInterval = 0.0;
    for (std::size_t j = 0; j < replayed.size(); ++j)
    {
      if (matches[j] < 0)
      {
        continue;
      }
      ++matched;
      worstTip = std::max(worstTip,
        std::sqrt(vtkMath::Distance2BetweenPoints(replayed[j].Tip, live[matches[j]].Tip)));
      if (j > 0 && matches[j - 1] >= 0)
      {
        const double interval = replayed[j].TimeStamp - replayed[j - 1].TimeStamp;
        const double original = live[matches[j]].TimeStamp - live[matches[j - 1]].TimeStamp;
        worstInterval = std::max(worstInterval, std::abs(interval - original / speed));
      }
    }
    EXPECT_GE(matched, replayed.size() * 95 / 100) << "of " << replayed.size();
    EXPECT_LE(worstTip, 1e-3) << "mm";
    EXPECT_LE(worstInterval, 0.005) << "s";
    // Streamed over the time the stamps say, not in a burst: the host took the last replayed
    // pose when the live one, sped up, had been taken, within a few of its ticks.
    const long lastMatch = matches.back() >= 0 ? matches.back() : matches[matches.size() - 2];
    ASSERT_GE(matches.front(), 0);
    const double liveSpan = live[lastMatch].Seconds - live[matches.front()].Seconds;
    const double replayedSpan = replayed.back().Seconds - replayed.front().Seconds;
    EXPECT_NEAR(replayedSpan, liveSpan / speed, 0.1) << "s";
  }

  // A held needle: the overlay of a replayed pose is the overlay of the live one, pixel for
  // pixel.
  this->StartSimulator({ "--hold", "0.4", "--rate", "30" });
  const std::string held = this->TempDir.Path + "/held.dat";
  const std::vector<vtkAcuvaneTrackingRecord> still = this->LogStream(held, 0.5);
  ASSERT_FALSE(still.empty());
  vtkAcuvaneSecondaryMonitor* overlay = this->Panel->GetSecondaryMonitor();
  auto overlayAt = [&](const std::string& address) {
    this->Connect(address);
    EXPECT_TRUE(this->WaitForPoses(3)) << this->TrackerStatus();
    return vtkSmartPointer<vtkImageData>(AcuvaneGrabRenderWindow(overlay->GetRenderWindow()));
  };
  const vtkSmartPointer<vtkImageData> shownLive = overlayAt(this->Simulator.GetAddress());
  std::string error;
  ASSERT_TRUE(this->Simulator.Start({ "--replay", held, "--loop" }, error)) << error;
  const vtkSmartPointer<vtkImageData> shownReplayed = overlayAt(this->Simulator.GetAddress());
  const AcuvanePicture a(shownLive), b(shownReplayed);
  ASSERT_EQ(a.GetWidth(), b.GetWidth());
  ASSERT_EQ(a.GetHeight(), b.GetHeight());
  EXPECT_GT(a.Count(IsTipRed), 0) << "the tip is drawn";
  long differing = 0;
  for (int y = 0; y < a.GetHeight(); ++y)
  {
    for (int x = 0; x < a.GetWidth(); ++x)
    {
      const AcuvaneRGB p = a.At(x, y), q = b.At(x, y);
      differing += p.R != q.R || p.G != q.G || p.B != q.B;
    }
  }
  EXPECT_EQ(differing, 0) << "pixels";
}

namespace
{
double Figure(const std::string& result, const std::string& key)
{
  std::istringstream in(result);
  for (std::string word; in >> word;)
  {
    std::string value;
    in >> value;
    if (word == key)
    {
      return std::atof(value.c_str());
    }
  }
  ADD_FAILURE() << "no " << key << " in " << result;
  return 0.0;
}
}

// Ten seconds of a needle held still with 0.2 mm of noise at 30 Hz, then with a tenth of the
// frames dropped and 100 ms of delay: the figures the simulator was told.
TEST_F(AcuvaneTrackedNeedleTest, TrackingQAMeasuresWhatTheTrackerDoes)
{
  vtkAcuvaneTrackingQAPanel* qa = this->Step->GetTrackingQAPanel();
  const std::string log = this->TempDir.Path + "/qa log.dat";
  this->Lumora({ "widget", this->Logging->GetLogFileButton()->GetWidgetName(), "file", log });
  auto run = [&](bool byButton) {
    this->Connect(this->Simulator.GetAddress());
    EXPECT_TRUE(this->WaitForPoses(3)) << this->TrackerStatus();
    EXPECT_EQ(qa->GetQAButton()->GetEnabled(), 1);
    if (byButton)
    {
      this->Lumora({ "widget", qa->GetQAButton()->GetWidgetName(), "press" });
    }
    else
    {
      EXPECT_EQ(this->Step->RunTrackingQA(10.0), 1);
    }
    EXPECT_EQ(this->Step->IsTrackingQARunning(), 1);
    EXPECT_EQ(qa->GetQAButton()->GetEnabled(), 0) << "while it runs";
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (this->Step->IsTrackingQARunning() && std::chrono::steady_clock::now() < end)
    {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      this->App()->Script("update");
    }
    EXPECT_EQ(this->Step->IsTrackingQARunning(), 0) << "done within 15 s";
    this->Lumora({ "widget", this->ConnectBox(), "check", "0" });
    return std::string(this->Step->GetTrackingQAResult());
  };

  this->StartSimulator({ "--hold", "0.5", "--rate", "30", "--noise", "0.2", "--seed", "1" });
  const std::string still = run(true);
  SCOPED_TRACE(still);
  std::cout << "held still: " << still << "\n";
  EXPECT_NEAR(Figure(still, "rate"), 30.0, 0.5);
  EXPECT_EQ(Figure(still, "missing"), 0.0);
  for (const char* axis : { "sdR", "sdA", "sdS" })
  {
    // Each axis's SD of 300 draws has a standard error of 0.008 mm: three and a half of them.
    EXPECT_NEAR(Figure(still, axis), 0.2, 0.03) << axis;
  }
  // The three axes pooled, 900 draws: 0.20 +- 0.02 is four standard errors.
  EXPECT_NEAR(Figure(still, "rms") / std::sqrt(3.0), 0.2, 0.02);
  // A line fitted to 10 s of 0.2 mm noise finds a slope of 0.24 mm/min (one standard error)
  // on each axis by chance; 1 mm/min is beyond what chance gives.
  EXPECT_LT(std::abs(Figure(still, "drift")), 1.0);
  // Poses that came together share a frame, and only the newest is on it.
  EXPECT_GT(Figure(still, "delays"), 30.0) << "many poses shown on a frame of their own";
  const double undelayed = Figure(still, "delayMedian");
  EXPECT_GT(undelayed, 0.0);
  EXPECT_LT(undelayed, 100.0);
  ASSERT_FALSE(qa->GetRecordFile().empty());
  EXPECT_EQ(qa->GetRecordFile().rfind(this->TempDir.Path + "/qa log-qa-", 0), 0u)
    << "beside the log: " << qa->GetRecordFile();
  const std::string record = AcuvaneReadFile(qa->GetRecordFile());
  EXPECT_EQ(record.rfind("# tracking QA version 1\ndate: ", 0), 0u) << record;
  EXPECT_NE(record.find("\ntracker: " + this->Simulator.GetAddress() +
              "\nneedle tool: NeedleToTracker\nreference body: ReferenceToTracker\n"),
    std::string::npos)
    << record;
  EXPECT_NE(std::string(qa->GetQAResultLabel()->GetText()).find("Tracking QA "),
    std::string::npos);

  this->StartSimulator({ "--hold", "0.5", "--rate", "30", "--noise", "0.2", "--seed", "1",
    "--drop", "0.1", "--delay", "100" });
  const std::string dropped = run(false);
  SCOPED_TRACE(dropped);
  std::cout << "dropped and delayed: " << dropped << "\n";
  // The frames the simulator left out between the first and the last frame the check took.
  const double first = Figure(dropped, "first"), last = Figure(dropped, "last");
  std::istringstream said(this->Simulator.ReadOutput(0.5));
  int missing = 0, printed = 0;
  for (std::string line; std::getline(said, line);)
  {
    const std::string::size_type stamp = line.find("time stamp ");
    if (line.rfind("dropped frame ", 0) == 0 && stamp != std::string::npos)
    {
      ++printed;
      const double t = std::atof(line.c_str() + stamp + 11);
      missing += t > first && t < last;
    }
  }
  EXPECT_GT(printed, 10) << "a tenth of 300 frames and more";
  EXPECT_EQ(Figure(dropped, "missing"), missing);
  EXPECT_NEAR(Figure(dropped, "delayMedian") - undelayed, 100.0, 10.0) << "ms";
}

TEST_F(AcuvaneTrackedNeedleTest, TrackingQAWantsAConnectedTracker)
{
  vtkAcuvaneTrackingQAPanel* qa = this->Step->GetTrackingQAPanel();
  EXPECT_EQ(qa->GetQAButton()->GetEnabled(), 0);
  AcuvaneOperatorMessages messages;
  EXPECT_EQ(this->Step->RunTrackingQA(10.0), 0);
  EXPECT_EQ(this->Step->IsTrackingQARunning(), 0);
  EXPECT_EQ(std::string(this->Panel->GetWizardWidget()->GetMessageText()),
    "Tracking QA needs a connected tracker");
  EXPECT_EQ(std::string(this->Step->GetTrackingQAResult()), "");

  // A check the connection ends stops, and says so.
  this->StartSimulator({ "--hold", "0.5", "--rate", "30" });
  this->Connect(this->Simulator.GetAddress());
  ASSERT_TRUE(this->WaitForPoses(3)) << this->TrackerStatus();
  EXPECT_EQ(this->Step->RunTrackingQA(10.0), 1);
  EXPECT_EQ(this->Step->RunTrackingQA(10.0), 0) << "one at a time";
  this->Lumora({ "widget", this->ConnectBox(), "check", "0" });
  EXPECT_EQ(this->Step->IsTrackingQARunning(), 0);
  EXPECT_EQ(std::string(qa->GetQAResultLabel()->GetText()),
    "Tracking QA stopped: the tracker is not connected");
  EXPECT_EQ(std::string(this->Step->GetTrackingQAResult()), "") << "no figures of a stopped check";
}

// The simulator's reference sways 10 mm (a 3 s sine) with the gate set where the sway is 0 and
// a 2 mm threshold: over ten periods the logged state is the sway's, the time in the gate
// (2 / pi) asin(0.2) = 12.8 %; the overlay and the Red view tell it; no reference, no gate.
TEST_F(AcuvaneTrackedNeedleTest, TheBreathHoldGateFollowsTheReferencesSway)
{
  this->StartSimulator({ "--hold", "0.5", "--rate", "30", "--reference-motion", "10" });
  const double atRest[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -100, 0, 0, 0, 1 };
  this->Tracking->GetBreathHoldGate().Set(atRest);
  const std::vector<vtkAcuvaneTrackingRecord> records =
    this->LogStream(this->TempDir.Path + "/gate.dat", 31.0);
  ASSERT_GT(records.size(), 850u) << "ten periods at 30 Hz";
  int mismatches = 0, nearCrossing = 0;
  double worst = 0.0;
  auto truth = [&](std::size_t i) { return std::abs(records[i].Reference[3]) <= 2.0; };
  for (std::size_t i = 0; i < records.size(); ++i)
  {
    ASSERT_TRUE(records[i].Gated) << i;
    worst = std::max(worst, std::abs(records[i].GateDisplacement -
      std::sqrt(records[i].Reference[3] * records[i].Reference[3] +
        records[i].Reference[7] * records[i].Reference[7] +
        (records[i].Reference[11] + 100) * (records[i].Reference[11] + 100))));
    if (records[i].InGate != truth(i))
    {
      ++mismatches;
      const bool crossing = (i > 0 && truth(i - 1) != truth(i)) ||
        (i + 1 < records.size() && truth(i + 1) != truth(i));
      nearCrossing += crossing;
    }
  }
  EXPECT_LT(worst, 1e-3) << "mm: the displacement logged is the reference's from the gate";
  EXPECT_EQ(mismatches, nearCrossing) << "the state differs only within a frame of a crossing";
  EXPECT_NEAR(this->Node->GetBreathHoldInGateFraction(), 2.0 / M_PI * std::asin(0.2), 0.01);
  std::cout << "in the gate: " << this->Node->GetBreathHoldInGateFraction() << " of "
            << records.size() << " poses' time\n";

  // While inserting the overlay and the Red view say it.
  this->Connect(this->Simulator.GetAddress());
  ASSERT_TRUE(this->WaitForPoses(3)) << this->TrackerStatus();
  vtkAcuvaneSecondaryMonitor* overlay = this->Panel->GetSecondaryMonitor();
  vtkTextActorFlippable* gate = overlay->GetAnnotations()->GetBreathHoldGateText();
  EXPECT_TRUE(gate->GetVisibility());
  EXPECT_EQ(std::string(gate->GetInput()).rfind("Gate ", 0), 0u) << gate->GetInput();
  vtkTextActor* red = this->Tracking->GetRedViewNeedle()->GetGateTextActor();
  EXPECT_TRUE(red->GetVisibility());
  EXPECT_EQ(std::string(red->GetInput()), std::string(gate->GetInput()));

  // Without a reference body: no indicator, no error.
  AcuvaneOperatorMessages messages;
  this->Lumora({ "widget", this->Tracking->GetReferenceToolEntry()->GetWidget()->GetWidgetName(),
    "type", "" });
  ASSERT_TRUE(this->WaitForPoses(3)) << this->TrackerStatus();
  EXPECT_FALSE(gate->GetVisibility());
  EXPECT_FALSE(red->GetVisibility());
  for (int i = 0; i < messages.App->GetNumberOfMessages(); ++i)
  {
    EXPECT_NE(messages.App->GetNthMessage(i).Kind, vtkLumoraApplication::Error)
      << messages.App->GetNthMessage(i).Text;
  }
  // Nor can a gate be set.
  EXPECT_EQ(this->Step->SetBreathHoldGate(), 0);
  // A new experiment is another patient's: the gate and the fraction go.
  this->Step->Reset();
  EXPECT_FALSE(this->Tracking->GetBreathHoldGate().IsSet());
  EXPECT_EQ(this->Node->GetBreathHoldInGateFraction(), -1.0);
}

// The tip held at offsets from the shown slice: the overlay's text within 0.05 mm and its look
// (the phantom's slices are 1.5 mm apart: in within 0.75 mm, near within 5, far beyond); with
// "Follow the tip" the Red view and the overlay go to the slice through the tip.
TEST_F(AcuvaneTrackedNeedleTest, TheOverlayTellsWhereTheTipIsAgainstTheSlice)
{
  vtkSCNXSliceNode* slice = this->Red()->GetSliceNode();
  slice->SetSliceOffset(this->Target[2]);
  vtkAcuvaneSecondaryMonitor* overlay = this->Panel->GetSecondaryMonitor();
  vtkTextActorFlippable* text = overlay->GetAnnotations()->GetTipToSliceText();
  // The tip halfway along a plan moved up or down by `offset`.
  auto holdTipAt = [&](double offset) {
    std::vector<std::string> arguments = { "--config", this->Config, "--hold", "0.5" };
    for (const double* point : { this->Entry, this->Target })
    {
      arguments.push_back(point == this->Entry ? "--entry" : "--target");
      for (int i = 0; i < 3; ++i)
      {
        std::ostringstream number;
        number.precision(17);
        number << point[i] + (i == 2 ? offset : 0.0);
        arguments.push_back(number.str());
      }
    }
    std::string error;
    EXPECT_TRUE(this->Simulator.Start(arguments, error)) << error;
    this->Connect(this->Simulator.GetAddress());
    EXPECT_TRUE(this->WaitForPoses(2)) << this->TrackerStatus();
  };
  const double green[3] = { 0, 1, 0 }, orange[3] = { 1, 0.3, 0 };
  const struct
  {
    double Offset;
    const char* Text;
    const double* Colour;
  } cases[] = {
    { -6.0, "Tip 6.0 mm I of slice", orange },
    { -5.01, "Tip 5.0 mm I of slice", orange },
    { -0.5, "Tip 0.5 mm I of slice", green },
    { 0.0, "Tip 0.0 mm S of slice", green },
    { 0.5, "Tip 0.5 mm S of slice", green },
    { 5.01, "Tip 5.0 mm S of slice", orange },
    { 6.0, "Tip 6.0 mm S of slice", orange },
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.Offset);
    holdTipAt(c.Offset);
    EXPECT_TRUE(text->GetVisibility());
    EXPECT_EQ(std::string(text->GetInput()), c.Text);
    const double* colour = text->GetTextProperty()->GetColor();
    for (int i = 0; i < 3; ++i)
    {
      EXPECT_NEAR(colour[i], c.Colour[i], 1e-9) << "colour " << i;
    }
    // Drawn, in its colour, over neither the path nor a depth label.
    const AcuvanePicture picture(AcuvaneGrabRenderWindow(overlay->GetRenderWindow()));
    double b[4];
    text->GetBoundingBox(overlay->GetRenderer(), b);
    const double* at = text->GetPositionCoordinate()->GetValue();
    const AcuvanePixelBox box = { static_cast<int>(at[0] + b[0]), static_cast<int>(at[1] + b[2]),
      static_cast<int>(at[0] + b[1]), static_cast<int>(at[1] + b[3]) };
    const bool isGreen = c.Colour == green;
    EXPECT_GT(picture.Count([isGreen](const AcuvaneRGB& p) {
      return isGreen ? p.G > 200 && p.R < 80 : p.R > 200 && p.G > 40 && p.G < 120 && p.B < 60;
    }, box), 50) << box;
    EXPECT_EQ(picture.Count([](const AcuvaneRGB& p) { return p.R > 235 && p.G > 235 && p.B > 235; },
                box), 0) << "the path through the text " << box;
    this->Lumora({ "widget", this->ConnectBox(), "check", "0" });
  }
  EXPECT_DOUBLE_EQ(slice->GetSliceOffset(), this->Target[2]) << "not followed";

  // Following, a tip at S = -80 brings the slice to -80 with the pose that shows it.
  this->Lumora({ "widget", this->Tracking->GetFollowTipButton()->GetWidgetName(), "check", "1" });
  holdTipAt(-80.0 - this->Target[2]);
  EXPECT_NEAR(slice->GetSliceOffset(), -80.0, 1e-6);
  EXPECT_NEAR(overlay->GetCurrentSliceOffset(), -80.0, 1e-6);
  EXPECT_EQ(std::string(text->GetInput()), "Tip 0.0 mm S of slice");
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
  EXPECT_GE(lines, 4u) << "header and poses, written out as logging stopped";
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
