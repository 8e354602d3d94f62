/*
 * Turns one reading of the display services into an updated measurement. It works on a copy of the
 * previous one, so whatever no branch writes carries over. The monitor count picks the path:
 * anything but two returns early with the fixed size, while two leads to a pass over the monitors
 * for the position and then one over the devices for the size.
 */
#include "vtkSecondaryMonitorDetection.h"

#include "vtkDisplayServices.h"

namespace
{
// The overlay's size when it shares the desktop with no dedicated secondary monitor.
constexpr int OneScreenWidth = 1024;
constexpr int OneScreenHeight = 768;
}

vtkSecondaryMonitorMeasurement vtkDetectSecondaryMonitor(
  vtkDisplayServices* services, const vtkSecondaryMonitorMeasurement& previous)
{
  vtkSecondaryMonitorMeasurement result = previous;
  // Cleared first because the copy may bring true from an earlier detection.
  result.SecondaryDeviceMeasured = false;
  // Null services give 0, so the early return below keeps the loops from dereferencing them.
  result.NumberOfMonitors = services ? services->GetNumberOfMonitors() : 0;

  if (result.NumberOfMonitors != 2)
  {
    result.DeviceActive = true;
    result.MonitorPixelResolution[0] = OneScreenWidth;
    result.MonitorPixelResolution[1] = OneScreenHeight;
    result.ScreenDimensions[0] = OneScreenWidth;
    result.ScreenDimensions[1] = OneScreenHeight;
    return result;
  }

  // With several non-primary monitors or devices the last one enumerated wins.
  for (const vtkDisplayServices::Monitor& monitor : services->GetMonitors())
  {
    if (!monitor.Primary)
    {
      result.VirtualScreenCoord[0] = monitor.Left;
      result.VirtualScreenCoord[1] = monitor.Top;
    }
  }

  for (const vtkDisplayServices::Device& device : services->GetDisplayDevices())
  {
    if (!device.AttachedToDesktop || device.Primary)
    {
      continue;
    }
    vtkDisplayServices::DeviceCapabilities caps;
    // Skipping before any field is written keeps an earlier device's measurements whole.
    if (!services->GetDeviceCapabilities(device.Name, caps))
    {
      continue;
    }
    result.DeviceActive = true;
    result.MonitorPhysicalSizeMM[0] = caps.WidthMM;
    result.MonitorPhysicalSizeMM[1] = caps.HeightMM;
    result.MonitorPixelResolution[0] = caps.WidthPixels;
    result.MonitorPixelResolution[1] = caps.HeightPixels;
    result.ScreenDimensions[0] = caps.WidthPixels;
    result.ScreenDimensions[1] = caps.HeightPixels;
    result.SecondaryDeviceMeasured = true;
  }
  return result;
}
