/// vtkScriptedDisplayServices: display services that answer from a list given by a test.
///
/// A test adds monitors and display devices in the order the system would enumerate them;
/// the monitor count is the number of monitors added. A device added without capabilities
/// stands for one that cannot be measured (GetDeviceCapabilities fails for it). The object
/// also counts the device enumerations it answered, so a test can see whether its caller
/// looked at the devices at all.
///
/// Install it for code that calls vtkDisplayServices::New() with
/// vtkDisplayServices::SetInstanceOverride, and clear the override afterwards.
#ifndef vtkScriptedDisplayServices_h
#define vtkScriptedDisplayServices_h

#include "vtkDisplayServices.h"

class vtkScriptedDisplayServices : public vtkDisplayServices
{
public:
  static vtkScriptedDisplayServices* New();
  vtkTypeMacro(vtkScriptedDisplayServices, vtkDisplayServices);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  void AddMonitor(const Monitor& monitor);

  /// A device that can be measured, with its answer to GetDeviceCapabilities.
  void AddDevice(const Device& device, const DeviceCapabilities& caps);

  /// A device for which no measurement can be made.
  void AddUnmeasurableDevice(const Device& device);

  /// Forgets every monitor and device added and resets the enumeration count.
  void RemoveAll();

  /// How many times GetDisplayDevices has been called; 0 when created.
  vtkGetMacro(NumberOfDeviceEnumerations, int);

  int GetNumberOfMonitors() override;
  std::vector<Monitor> GetMonitors() override;
  std::vector<Device> GetDisplayDevices() override;
  bool GetDeviceCapabilities(const std::string& deviceName, DeviceCapabilities& caps) override;

protected:
  vtkScriptedDisplayServices() = default;
  ~vtkScriptedDisplayServices() override = default;

private:
  vtkScriptedDisplayServices(const vtkScriptedDisplayServices&) = delete;
  void operator=(const vtkScriptedDisplayServices&) = delete;

  struct ScriptedDevice
  {
    Device Description;
    bool Measurable = false;
    DeviceCapabilities Caps;
  };

  std::vector<Monitor> Monitors;
  std::vector<ScriptedDevice> Devices;
  int NumberOfDeviceEnumerations = 0;
};

#endif
