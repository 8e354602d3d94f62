/*
 * Checks which object vtkDisplayServices::New hands out and that the scripted services answer from
 * the lists a test fills; no test here queries a display. The instance override is state shared by
 * the whole process, so the test that sets it also clears it before ending.
 */
#include "vtkDisplayServices.h"
#include "vtkScriptedDisplayServices.h"
#include "vtkXRandRDisplayServices.h"

#include <vtkNew.h>
#include <vtkSmartPointer.h>

#include <gtest/gtest.h>

namespace
{
TEST(DisplayServices, NewGivesTheRandRServicesByDefault)
{
  // New returns a reference the caller owns. Take adopts it without adding another, so the object
  // is freed with the smart pointer.
  auto services = vtkSmartPointer<vtkDisplayServices>::Take(vtkDisplayServices::New());
  ASSERT_NE(services, nullptr);
  auto* randr = vtkXRandRDisplayServices::SafeDownCast(services);
  ASSERT_NE(randr, nullptr) << services->GetClassName();
  EXPECT_EQ(randr->GetDisplayName(), nullptr) << "asks the display named by $DISPLAY";
}

TEST(DisplayServices, InstanceOverrideIsHandedOutUntilCleared)
{
  vtkNew<vtkScriptedDisplayServices> scripted;
  vtkDisplayServices::SetInstanceOverride(scripted);
  auto first = vtkSmartPointer<vtkDisplayServices>::Take(vtkDisplayServices::New());
  auto second = vtkSmartPointer<vtkDisplayServices>::Take(vtkDisplayServices::New());
  // Clearing comes before the count below: 1 for the vtkNew plus 2 handed out makes 3, while an
  // override still set would make it 4.
  vtkDisplayServices::SetInstanceOverride(nullptr);

  EXPECT_EQ(first.Get(), scripted.Get());
  EXPECT_EQ(second.Get(), scripted.Get());
  // The test's reference and the two handed out; the override's own was dropped.
  EXPECT_EQ(scripted->GetReferenceCount(), 3);

  auto after = vtkSmartPointer<vtkDisplayServices>::Take(vtkDisplayServices::New());
  EXPECT_NE(after.Get(), scripted.Get());
}

TEST(ScriptedDisplayServices, AnswersFromItsScript)
{
  vtkNew<vtkScriptedDisplayServices> services;
  services->AddMonitor({ 0, 0, 1920, 1200, true });
  services->AddMonitor({ -1280, 0, 0, 1024, false });
  services->AddDevice({ "DISPLAY1", true, true }, { 518, 324, 1920, 1200 });
  services->AddUnmeasurableDevice({ "DISPLAY2", true, false });

  EXPECT_EQ(services->GetNumberOfMonitors(), 2);
  const auto monitors = services->GetMonitors();
  ASSERT_EQ(monitors.size(), 2u);
  EXPECT_EQ(monitors[1].Left, -1280);
  EXPECT_FALSE(monitors[1].Primary);
  const auto devices = services->GetDisplayDevices();
  ASSERT_EQ(devices.size(), 2u);
  EXPECT_EQ(devices[1].Name, "DISPLAY2");
  // One GetDisplayDevices call has been made so far; reading the monitors does not count.
  EXPECT_EQ(services->GetNumberOfDeviceEnumerations(), 1);

  vtkDisplayServices::DeviceCapabilities caps;
  ASSERT_TRUE(services->GetDeviceCapabilities("DISPLAY1", caps));
  EXPECT_EQ(caps.WidthMM, 518);
  EXPECT_EQ(caps.HeightPixels, 1200);
  // Values unlike DISPLAY1's and unlike the zero defaults, so that a failed query writing a width
  // would show.
  caps = { 1, 2, 3, 4 };
  EXPECT_FALSE(services->GetDeviceCapabilities("DISPLAY2", caps));
  EXPECT_FALSE(services->GetDeviceCapabilities("DISPLAY9", caps));
  EXPECT_EQ(caps.WidthMM, 1) << "a failed query leaves the record untouched";

  services->RemoveAll();
  EXPECT_EQ(services->GetNumberOfMonitors(), 0);
  EXPECT_TRUE(services->GetDisplayDevices().empty());
}
}
