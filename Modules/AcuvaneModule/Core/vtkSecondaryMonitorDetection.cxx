#include "vtkSecondaryMonitorDetection.h"

#include "vtkDisplayServices.h"

#include <algorithm>

namespace
{
// The overlay's size when it shares the desktop with no dedicated secondary monitor: 4:3, at
// most 1024 x 768, and no wider than leaves the main window (panel and slice views) the room it
// needs beside it on the primary monitor; never below half size.
constexpr int OneScreenWidth = 1024;
constexpr int OneScreenHeight = 768;
constexpr int OneScreenMinimumWidth = 512;
constexpr int MainWindowRoom = 1280;

int OneScreenWidthBeside(vtkDisplayServices* services)
{
  if (!services)
  {
    return OneScreenWidth;
  }
  for (const vtkDisplayServices::Monitor& monitor : services->GetMonitors())
  {
    if (monitor.Primary)
    {
      const int free = (monitor.Right - monitor.Left - MainWindowRoom) / 4 * 4;
      return std::min(OneScreenWidth, std::max(OneScreenMinimumWidth, free));
    }
  }
  return OneScreenWidth;
}
}

vtkSecondaryMonitorMeasurement vtkDetectSecondaryMonitor(
  vtkDisplayServices* services, const vtkSecondaryMonitorMeasurement& previous)
{
  vtkSecondaryMonitorMeasurement result = previous;
  result.SecondaryDeviceMeasured = false;
  result.NumberOfMonitors = services ? services->GetNumberOfMonitors() : 0;

  if (result.NumberOfMonitors != 2)
  {
    const int width = OneScreenWidthBeside(services);
    const int height = width * OneScreenHeight / OneScreenWidth;
    result.DeviceActive = true;
    result.MonitorPixelResolution[0] = width;
    result.MonitorPixelResolution[1] = height;
    result.ScreenDimensions[0] = width;
    result.ScreenDimensions[1] = height;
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
