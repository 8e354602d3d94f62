/*
 * Drives vtkDetectSecondaryMonitor with scripted monitors and devices and compares the whole
 * resulting measurement with an expected one. A table of cases pairs each script with the
 * measurement held before detection and the one wanted after, and also states whether the devices
 * should have been enumerated. The cases separate one-screen mode, used unless exactly two
 * monitors exist, from the two-monitor path that reads devices. The equality and print operators
 * let gtest compare measurements and show both sides of a mismatch. Two further tests pin the
 * default values that many rows start from and the result for null services.
 */
#include "vtkScriptedDisplayServices.h"
#include "vtkSecondaryMonitorDetection.h"

#include <vtkNew.h>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

// Global, beside the struct, so that gtest finds them by argument-dependent lookup.
std::ostream& operator<<(std::ostream& os, const vtkSecondaryMonitorMeasurement& m)
{
  return os << "{active " << m.DeviceActive << ", monitors " << m.NumberOfMonitors << ", at ("
            << m.VirtualScreenCoord[0] << ", " << m.VirtualScreenCoord[1] << "), "
            << m.MonitorPhysicalSizeMM[0] << " x " << m.MonitorPhysicalSizeMM[1] << " mm, "
            << m.MonitorPixelResolution[0] << " x " << m.MonitorPixelResolution[1] << " px, "
            << "screen " << m.ScreenDimensions[0] << " x " << m.ScreenDimensions[1]
            << ", measured " << m.SecondaryDeviceMeasured << "}";
}

// Exact comparison, doubles included, so an expected size must be the very value that detection
// stores. A field left out here could differ without failing a test; one added here belongs in the
// printer too, or a mismatch would show two identical texts.
bool operator==(const vtkSecondaryMonitorMeasurement& a, const vtkSecondaryMonitorMeasurement& b)
{
  return a.DeviceActive == b.DeviceActive && a.NumberOfMonitors == b.NumberOfMonitors &&
    a.VirtualScreenCoord[0] == b.VirtualScreenCoord[0] &&
    a.VirtualScreenCoord[1] == b.VirtualScreenCoord[1] &&
    a.MonitorPhysicalSizeMM[0] == b.MonitorPhysicalSizeMM[0] &&
    a.MonitorPhysicalSizeMM[1] == b.MonitorPhysicalSizeMM[1] &&
    a.MonitorPixelResolution[0] == b.MonitorPixelResolution[0] &&
    a.MonitorPixelResolution[1] == b.MonitorPixelResolution[1] &&
    a.ScreenDimensions[0] == b.ScreenDimensions[0] &&
    a.ScreenDimensions[1] == b.ScreenDimensions[1] &&
    a.SecondaryDeviceMeasured == b.SecondaryDeviceMeasured;
}

namespace
{
using Monitor = vtkDisplayServices::Monitor;
using Device = vtkDisplayServices::Device;
using Caps = vtkDisplayServices::DeviceCapabilities;

// Sets both MonitorPixelResolution and ScreenDimensions from the one width and height, so every
// expectation built here also demands that detection keep the two equal.
vtkSecondaryMonitorMeasurement Measurement(bool active, int monitors, int left, int top,
  double widthMM, double heightMM, int width, int height, bool measured)
{
  vtkSecondaryMonitorMeasurement m;
  m.DeviceActive = active;
  m.NumberOfMonitors = monitors;
  m.VirtualScreenCoord[0] = left;
  m.VirtualScreenCoord[1] = top;
  m.MonitorPhysicalSizeMM[0] = widthMM;
  m.MonitorPhysicalSizeMM[1] = heightMM;
  m.MonitorPixelResolution[0] = width;
  m.MonitorPixelResolution[1] = height;
  m.ScreenDimensions[0] = width;
  m.ScreenDimensions[1] = height;
  m.SecondaryDeviceMeasured = measured;
  return m;
}

// A monitor is given by its left, top, right and bottom edges and a primary flag. A device has a
// name, an attached flag and a primary flag; its capabilities list millimetres first, then pixels.
const Monitor PrimaryMonitor = { 0, 0, 1920, 1200, true };
const Device PrimaryDevice = { "DISPLAY1", true, true };
const Caps PrimaryCaps = { 518, 324, 1920, 1200 };
const Device SecondaryDevice = { "DISPLAY2", true, false };
const Caps SecondaryCaps = { 376, 301, 1280, 1024 };

// A previous state that differs from the defaults in every field the detection may keep.
vtkSecondaryMonitorMeasurement EarlierMeasurement()
{
  // The measured flag starts true, so a row expecting false proves that detection clears it rather
  // than carrying it over.
  return Measurement(false, 0, 11, 22, 400, 300, 800, 600, true);
}

// One row of the table. Script fills a fresh fake desktop, and DevicesRead says whether detection
// must enumerate devices at all, which the measurement alone can't reveal.
struct DetectionCase
{
  const char* Name;
  std::function<void(vtkScriptedDisplayServices*)> Script;
  vtkSecondaryMonitorMeasurement Previous;
  vtkSecondaryMonitorMeasurement Expected;
  bool DevicesRead;
};

const DetectionCase DetectionCases[] = {
  // One monitor: the overlay window leaves the main window 1280 pixels of the primary's width.
  { "one monitor 1920 wide: one-screen mode at the origin, 640 x 480",
    [](vtkScriptedDisplayServices* s) {
      // 1920 - 1280 leaves 640 pixels, and 480 keeps the 4:3 shape. The device is scripted
      // although it must not be read.
      s->AddMonitor(PrimaryMonitor);
      s->AddDevice(PrimaryDevice, PrimaryCaps);
    },
    vtkSecondaryMonitorMeasurement(), Measurement(true, 1, 0, 0, 304.8, 228.6, 640, 480, false),
    false },
  { "one monitor 2560 wide: the whole 1024 x 768",
    [](vtkScriptedDisplayServices* s) { s->AddMonitor({ 0, 0, 2560, 1440, true }); },
    vtkSecondaryMonitorMeasurement(), Measurement(true, 1, 0, 0, 304.8, 228.6, 1024, 768, false),
    false },
  { "one monitor 1280 wide: never below 512 x 384",
    [](vtkScriptedDisplayServices* s) { s->AddMonitor({ 0, 0, 1280, 1024, true }); },
    vtkSecondaryMonitorMeasurement(), Measurement(true, 1, 0, 0, 304.8, 228.6, 512, 384, false),
    false },
  { "one-screen mode keeps the previous position and physical size",
    [](vtkScriptedDisplayServices* s) { s->AddMonitor(PrimaryMonitor); }, EarlierMeasurement(),
    Measurement(true, 1, 11, 22, 400, 300, 640, 480, false), false },
  { "no monitor at all: one-screen mode",
    [](vtkScriptedDisplayServices*) {}, vtkSecondaryMonitorMeasurement(),
    Measurement(true, 0, 0, 0, 304.8, 228.6, 1024, 768, false), false },
  { "three monitors: one-screen mode, devices not read",
    [](vtkScriptedDisplayServices* s) {
      s->AddMonitor(PrimaryMonitor);
      s->AddMonitor({ 1920, 0, 3200, 1024, false });
      // The primary is still 1920 wide, so the window is 640 x 480 as with a single monitor.
      s->AddMonitor({ -1280, 0, 0, 1024, false });
      s->AddDevice(PrimaryDevice, PrimaryCaps);
      s->AddDevice(SecondaryDevice, SecondaryCaps);
    },
    vtkSecondaryMonitorMeasurement(), Measurement(true, 3, 0, 0, 304.8, 228.6, 640, 480, false),
    false },
  { "secondary 1280 x 1024 right of the primary",
    [](vtkScriptedDisplayServices* s) {
      s->AddMonitor(PrimaryMonitor);
      s->AddMonitor({ 1920, 0, 3200, 1024, false });
      s->AddDevice(PrimaryDevice, PrimaryCaps);
      s->AddDevice(SecondaryDevice, SecondaryCaps);
    },
    vtkSecondaryMonitorMeasurement(), Measurement(true, 2, 1920, 0, 376, 301, 1280, 1024, true),
    true },
  { "secondary left of and above the primary: negative position",
    [](vtkScriptedDisplayServices* s) {
      // The secondary comes first in both lists, so the result must follow the primary flags and
      // not the order of enumeration.
      s->AddMonitor({ -1280, -200, 0, 824, false });
      s->AddMonitor(PrimaryMonitor);
      s->AddDevice(SecondaryDevice, SecondaryCaps);
      s->AddDevice(PrimaryDevice, PrimaryCaps);
    },
    vtkSecondaryMonitorMeasurement(),
    Measurement(true, 2, -1280, -200, 376, 301, 1280, 1024, true), true },
  { "two monitors, only primary devices: inactive, position still taken",
    [](vtkScriptedDisplayServices* s) {
      s->AddMonitor(PrimaryMonitor);
      s->AddMonitor({ 1920, 0, 3200, 1024, false });
      // The position comes from the monitor rectangle, so it changes to 1920, 0 even though no
      // device supplies a size.
      s->AddDevice(PrimaryDevice, PrimaryCaps);
    },
    vtkSecondaryMonitorMeasurement(),
    Measurement(false, 2, 1920, 0, 304.8, 228.6, 1024, 768, false), true },
  { "two monitors, secondary device detached or unmeasurable: previous values kept",
    [](vtkScriptedDisplayServices* s) {
      s->AddMonitor(PrimaryMonitor);
      s->AddMonitor({ 1920, 0, 3200, 1024, false });
      s->AddDevice(PrimaryDevice, PrimaryCaps);
      // Two separate reasons to skip a device: this one has capabilities but is not attached, the
      // next is attached but can't be measured.
      s->AddDevice({ "DISPLAY2", false, false }, SecondaryCaps);
      s->AddUnmeasurableDevice({ "DISPLAY3", true, false });
    },
    EarlierMeasurement(), Measurement(false, 2, 1920, 0, 400, 300, 800, 600, false), true },
  { "an already active overlay stays active without a secondary device",
    [](vtkScriptedDisplayServices* s) {
      s->AddMonitor(PrimaryMonitor);
      // No device is scripted, yet the row expects an enumeration: the attempt counts even when it
      // finds nothing.
      s->AddMonitor({ 1920, 0, 3200, 1024, false });
    },
    Measurement(true, 2, 0, 0, 304.8, 228.6, 1024, 768, false),
    Measurement(true, 2, 1920, 0, 304.8, 228.6, 1024, 768, false), true },
  { "several non-primary devices: the last one measured wins",
    [](vtkScriptedDisplayServices* s) {
      s->AddMonitor(PrimaryMonitor);
      s->AddMonitor({ 1920, 0, 3200, 1024, false });
      s->AddDevice(SecondaryDevice, SecondaryCaps);
      // Its 1024 x 768 differs from the 1280 x 1024 monitor rectangle, which shows that the
      // resolution is taken from the device. The unmeasurable device and the primary that follow
      // must not replace it.
      s->AddDevice({ "DISPLAY3", true, false }, { 300, 230, 1024, 768 });
      s->AddUnmeasurableDevice({ "DISPLAY4", true, false });
      s->AddDevice(PrimaryDevice, PrimaryCaps);
    },
    vtkSecondaryMonitorMeasurement(), Measurement(true, 2, 1920, 0, 300, 230, 1024, 768, true),
    true },
};

TEST(SecondaryMonitorDetection, Cases)
{
  for (const DetectionCase& c : DetectionCases)
  {
    SCOPED_TRACE(c.Name);
    // New services for each row keep monitors, devices and the enumeration count from leaking into
    // the next.
    vtkNew<vtkScriptedDisplayServices> services;
    c.Script(services);
    const vtkSecondaryMonitorMeasurement result = vtkDetectSecondaryMonitor(services, c.Previous);
    EXPECT_EQ(result, c.Expected);
    EXPECT_EQ(services->GetNumberOfDeviceEnumerations() > 0, c.DevicesRead);
  }
}

TEST(SecondaryMonitorDetection, DefaultsAreThoseOfANewOverlay)
{
  // Rows that pass a default measurement as the previous state rely on these numbers, so a changed
  // default shows up here by name.
  EXPECT_EQ(vtkSecondaryMonitorMeasurement(),
    Measurement(false, 0, 0, 0, 304.8, 228.6, 1024, 768, false));
}

TEST(SecondaryMonitorDetection, NullServicesAreADesktopWithoutMonitors)
{
  // Same expectation as the row with no monitor: only the active flag differs from the defaults.
  EXPECT_EQ(vtkDetectSecondaryMonitor(nullptr, vtkSecondaryMonitorMeasurement()),
    Measurement(true, 0, 0, 0, 304.8, 228.6, 1024, 768, false));
}
}
