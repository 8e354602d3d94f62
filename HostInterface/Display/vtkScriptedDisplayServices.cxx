/*
 * Keeps the monitors and devices a test adds and answers the display queries from those two lists,
 * in the order of adding. Each device is stored with a flag saying whether it can be measured,
 * which decides the outcome of GetDeviceCapabilities. Enumerating the devices raises a counter
 * that RemoveAll sets back to zero.
 */
#include "vtkScriptedDisplayServices.h"

#include <vtkObjectFactory.h>

vtkObjectFactoryNewMacro(vtkScriptedDisplayServices);

void vtkScriptedDisplayServices::AddMonitor(const Monitor& monitor)
{
  this->Monitors.push_back(monitor);
  this->Modified();
}

void vtkScriptedDisplayServices::AddDevice(const Device& device, const DeviceCapabilities& caps)
{
  this->Devices.push_back({ device, true, caps });
  this->Modified();
}

void vtkScriptedDisplayServices::AddUnmeasurableDevice(const Device& device)
{
  // The default capabilities only fill the record; with the flag false they are never handed out.
  this->Devices.push_back({ device, false, DeviceCapabilities() });
  this->Modified();
}

void vtkScriptedDisplayServices::RemoveAll()
{
  this->Monitors.clear();
  this->Devices.clear();
  this->NumberOfDeviceEnumerations = 0;
  this->Modified();
}

int vtkScriptedDisplayServices::GetNumberOfMonitors()
{
  return static_cast<int>(this->Monitors.size());
}

std::vector<vtkDisplayServices::Monitor> vtkScriptedDisplayServices::GetMonitors()
{
  return this->Monitors;
}

std::vector<vtkDisplayServices::Device> vtkScriptedDisplayServices::GetDisplayDevices()
{
  // Counted even when the list is empty, so a caller that looked and found nothing can be told
  // from one that never looked.
  ++this->NumberOfDeviceEnumerations;
  std::vector<Device> devices;
  for (const ScriptedDevice& scripted : this->Devices)
  {
    devices.push_back(scripted.Description);
  }
  return devices;
}

bool vtkScriptedDisplayServices::GetDeviceCapabilities(
  const std::string& deviceName, DeviceCapabilities& caps)
{
  // The first device with the name decides. If a name was added twice, the later entry is never
  // reached, even when the first is unmeasurable.
  for (const ScriptedDevice& scripted : this->Devices)
  {
    if (scripted.Description.Name == deviceName)
    {
      if (!scripted.Measurable)
      {
        return false;
      }
      // The only write to caps, so both failing paths leave the caller's values as they were.
      caps = scripted.Caps;
      return true;
    }
  }
  return false;
}

void vtkScriptedDisplayServices::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Monitors: " << this->Monitors.size() << "\n";
  for (const Monitor& monitor : this->Monitors)
  {
    os << indent.GetNextIndent() << monitor.Left << ", " << monitor.Top << ", " << monitor.Right
       << ", " << monitor.Bottom << (monitor.Primary ? " primary" : "") << "\n";
  }
  os << indent << "Devices: " << this->Devices.size() << "\n";
  for (const ScriptedDevice& scripted : this->Devices)
  {
    os << indent.GetNextIndent() << scripted.Description.Name
       << (scripted.Description.AttachedToDesktop ? " attached" : " detached")
       << (scripted.Description.Primary ? " primary" : "");
    // An unmeasurable device prints a word in place of its sizes, which would otherwise appear as
    // misleading zeros.
    if (scripted.Measurable)
    {
      os << " " << scripted.Caps.WidthPixels << " x " << scripted.Caps.HeightPixels << " px, "
         << scripted.Caps.WidthMM << " x " << scripted.Caps.HeightMM << " mm";
    }
    else
    {
      os << " unmeasurable";
    }
    os << "\n";
  }
  os << indent << "NumberOfDeviceEnumerations: " << this->NumberOfDeviceEnumerations << "\n";
}
