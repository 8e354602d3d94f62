/*
 * Runs the RandR services against private Xvfb servers and compares the monitors, devices and
 * sizes they report with what each test set up. A server is started first, a fixture may then
 * define monitors on it, and the services are pointed at it by display name, so the desktop's own
 * $DISPLAY plays no part. The cases go from explicit monitors, through the server's automatic one
 * and a missing primary flag, to a server without RandR and a display that cannot be opened.
 */
#include "RandRMonitorFixture.h"
#include "XvfbServer.h"
#include "vtkXRandRDisplayServices.h"

#include <vtkNew.h>

#include <gtest/gtest.h>

namespace
{
// Millimetre sizes chosen for the fixture: a 24" 16:10 primary and a 19" 5:4 secondary.
constexpr int PrimaryWidthMM = 518;
constexpr int PrimaryHeightMM = 324;
// Both sizes keep pixels nearly square: 518 / 1920 and 324 / 1200 are about 0.27 mm, 376 / 1280
// and 301 / 1024 about 0.29 mm.
constexpr int SecondaryWidthMM = 376;
constexpr int SecondaryHeightMM = 301;

TEST(XRandRDisplayServices, ReadsTheMonitorsAFixtureSet)
{
  // The screen holds both monitors side by side: 1920 + 1280 = 3200 wide, and as high as the
  // taller one, 1200.
  XvfbServer server("3200x1200x24");
  ASSERT_TRUE(server.IsRunning()) << server.GetError();
  // Declared after the server so that it is destroyed first, closing its connection while the
  // server still runs. It has to outlive the queries, since its monitors vanish with that
  // connection.
  RandRMonitorFixture fixture;
  std::string error;
  ASSERT_TRUE(fixture.Open(server.GetDisplayName(), error)) << error;
  ASSERT_TRUE(
    fixture.SetMonitor("PRIMARY-A", 0, 0, 1920, 1200, PrimaryWidthMM, PrimaryHeightMM, true));
  ASSERT_TRUE(fixture.SetMonitor(
    "SECONDARY-B", 1920, 0, 1280, 1024, SecondaryWidthMM, SecondaryHeightMM, false));

  vtkNew<vtkXRandRDisplayServices> services;
  services->SetDisplayName(server.GetDisplayName().c_str());

  EXPECT_EQ(services->GetNumberOfMonitors(), 2);
  const auto monitors = services->GetMonitors();
  ASSERT_EQ(monitors.size(), 2u);
  // Columns are left, top, right, bottom and primary. The fixture takes widths, the services
  // report exclusive edges, so the second monitor's right is 1920 + 1280 = 3200.
  const int expectedMonitors[2][5] = { { 0, 0, 1920, 1200, 1 }, { 1920, 0, 3200, 1024, 0 } };
  for (int i = 0; i < 2; ++i)
  {
    SCOPED_TRACE(i);
    EXPECT_EQ(monitors[i].Left, expectedMonitors[i][0]);
    EXPECT_EQ(monitors[i].Top, expectedMonitors[i][1]);
    EXPECT_EQ(monitors[i].Right, expectedMonitors[i][2]);
    EXPECT_EQ(monitors[i].Bottom, expectedMonitors[i][3]);
    EXPECT_EQ(monitors[i].Primary, expectedMonitors[i][4] != 0);
  }

  const auto devices = services->GetDisplayDevices();
  ASSERT_EQ(devices.size(), 2u);
  EXPECT_EQ(devices[0].Name, "PRIMARY-A");
  EXPECT_TRUE(devices[0].Primary);
  EXPECT_EQ(devices[1].Name, "SECONDARY-B");
  EXPECT_FALSE(devices[1].Primary);
  EXPECT_TRUE(devices[0].AttachedToDesktop && devices[1].AttachedToDesktop);

  vtkDisplayServices::DeviceCapabilities caps;
  // The secondary monitor is the telling one to measure: away from the origin, its width of 1280
  // differs from its right edge of 3200.
  ASSERT_TRUE(services->GetDeviceCapabilities("SECONDARY-B", caps));
  EXPECT_EQ(caps.WidthMM, SecondaryWidthMM);
  EXPECT_EQ(caps.HeightMM, SecondaryHeightMM);
  EXPECT_EQ(caps.WidthPixels, 1280);
  EXPECT_EQ(caps.HeightPixels, 1024);
  EXPECT_FALSE(services->GetDeviceCapabilities("NO-SUCH-MONITOR", caps));

  // What the overlay's monitor choice reads: two monitors, the secondary one not primary, right
  // of the primary, its device attached and measured above.
  EXPECT_EQ(services->GetNumberOfMonitors(), 2);
  int secondaries = 0;
  for (const auto& monitor : services->GetMonitors())
  {
    if (!monitor.Primary)
    {
      ++secondaries;
      EXPECT_EQ(monitor.Left, 1920);
      EXPECT_EQ(monitor.Top, 0);
    }
  }
  // Without this count the loop would pass even if no monitor were reported as secondary.
  EXPECT_EQ(secondaries, 1);
}

TEST(XRandRDisplayServices, AServerWithoutMonitorsSetHasItsScreenOutput)
{
  XvfbServer server("1280x1024x24");
  ASSERT_TRUE(server.IsRunning()) << server.GetError();
  vtkNew<vtkXRandRDisplayServices> services;
  services->SetDisplayName(server.GetDisplayName().c_str());

  const auto monitors = services->GetMonitors();
  ASSERT_EQ(monitors.size(), 1u);
  EXPECT_EQ(monitors[0].Right - monitors[0].Left, 1280);
  EXPECT_EQ(monitors[0].Bottom - monitors[0].Top, 1024);
  EXPECT_TRUE(monitors[0].Primary) << "the overlay's one-screen size is taken beside it";
}

// Xvfb, like a desktop set up without one, marks no monitor primary: the one at the origin is.
TEST(XRandRDisplayServices, WithoutAPrimaryMonitorTheOneAtTheOriginIsPrimary)
{
  XvfbServer server("3200x1200x24");
  ASSERT_TRUE(server.IsRunning()) << server.GetError();
  {
    // Asked before the fixture sets anything, because its first monitor claims the screen's
    // outputs and removes the automatic one seen here.
    vtkNew<vtkXRandRDisplayServices> services;
    services->SetDisplayName(server.GetDisplayName().c_str());
    const auto monitors = services->GetMonitors();
    ASSERT_EQ(monitors.size(), 1u);
    EXPECT_TRUE(monitors[0].Primary) << "the server's own monitor";
  }
  RandRMonitorFixture fixture;
  std::string error;
  ASSERT_TRUE(fixture.Open(server.GetDisplayName(), error)) << error;
  // The monitor away from the origin is set first, so taking the first one set as primary would be
  // wrong.
  ASSERT_TRUE(fixture.SetMonitor(
    "RIGHT-B", 1920, 0, 1280, 1024, SecondaryWidthMM, SecondaryHeightMM, false));
  ASSERT_TRUE(
    fixture.SetMonitor("LEFT-A", 0, 0, 1920, 1200, PrimaryWidthMM, PrimaryHeightMM, false));
  vtkNew<vtkXRandRDisplayServices> services;
  services->SetDisplayName(server.GetDisplayName().c_str());
  int primaries = 0;
  for (const auto& monitor : services->GetMonitors())
  {
    primaries += monitor.Primary ? 1 : 0;
    // Equality checks both directions: the monitor at 0, 0 must be primary and the one at 1920, 0
    // must not be.
    EXPECT_EQ(monitor.Primary, monitor.Left == 0 && monitor.Top == 0) << monitor.Left;
  }
  EXPECT_EQ(primaries, 1);
  for (const auto& monitor : services->GetMonitors())
  {
    if (!monitor.Primary)
    {
      EXPECT_EQ(monitor.Left, 1920) << "the overlay goes to the other monitor";
    }
  }
}

TEST(XRandRDisplayServices, WithoutRandRTheScreenIsTheOnlyMonitor)
{
  // The extra arguments switch the RandR extension off, leaving the services only the plain screen
  // size to report.
  XvfbServer server("1600x900x24", { "-extension", "RANDR" });
  ASSERT_TRUE(server.IsRunning()) << server.GetError();
  vtkNew<vtkXRandRDisplayServices> services;
  services->SetDisplayName(server.GetDisplayName().c_str());

  ASSERT_EQ(services->GetNumberOfMonitors(), 1);
  const auto monitors = services->GetMonitors();
  ASSERT_EQ(monitors.size(), 1u);
  EXPECT_EQ(monitors[0].Left, 0);
  EXPECT_EQ(monitors[0].Top, 0);
  EXPECT_EQ(monitors[0].Right, 1600);
  EXPECT_EQ(monitors[0].Bottom, 900);
  EXPECT_TRUE(monitors[0].Primary);
  const auto devices = services->GetDisplayDevices();
  ASSERT_EQ(devices.size(), 1u);
  vtkDisplayServices::DeviceCapabilities caps;
  // The name comes from the device list, so the test depends on the two calls agreeing and not on
  // a particular name.
  ASSERT_TRUE(services->GetDeviceCapabilities(devices[0].Name, caps));
  EXPECT_EQ(caps.WidthPixels, 1600);
  // The test sets no millimetre size for this screen, so it only requires a positive one.
  EXPECT_GT(caps.WidthMM, 0);
}

TEST(XRandRDisplayServices, NoDisplayMeansNoMonitorsAndNoDevices)
{
  vtkNew<vtkXRandRDisplayServices> services;
  // No server can listen on this display: its TCP port would be beyond 65535.
  services->SetDisplayName(":65000");
  // Display n listens on TCP port 6000 + n, here 71000. The failed connection has to show as zero,
  // empty lists and false, which callers can handle like a desktop without monitors.
  EXPECT_EQ(services->GetNumberOfMonitors(), 0);
  EXPECT_TRUE(services->GetMonitors().empty());
  EXPECT_TRUE(services->GetDisplayDevices().empty());
  vtkDisplayServices::DeviceCapabilities caps;
  EXPECT_FALSE(services->GetDeviceCapabilities("screen", caps));
}
}
