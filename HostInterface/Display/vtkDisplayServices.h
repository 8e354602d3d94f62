/// vtkDisplayServices: what the desktop tells us about its monitors.
///
/// The overlay asks four things of the system when it looks for the secondary monitor: how many
/// monitors there are, each monitor's rectangle and primary flag, each display device's attached
/// and primary flags, and a device's size in millimetres and pixels. This abstract class is that
/// question list; vtkXRandRDisplayServices answers it from X11 RandR and
/// vtkScriptedDisplayServices from a list a test gives it.
///
/// Contracts:
/// - Monitor rectangles are in virtual-screen pixels with y down from the top of the desktop.
///   Right and bottom are exclusive (a 1920 x 1200 monitor at the origin is 0, 0, 1920, 1200).
///   A monitor left of or above the primary one may have negative coordinates.
/// - A device is named; GetDeviceCapabilities takes that name and fails (returns false) when no
///   measurement is possible for it, as for a device that has gone away.
/// - New() returns the system's implementation, or the object set with SetInstanceOverride.
///   The caller owns the returned reference in both cases.
#ifndef vtkDisplayServices_h
#define vtkDisplayServices_h

#include <vtkObject.h>

#include <string>
#include <vector>

class vtkDisplayServices : public vtkObject
{
public:
  struct Monitor
  {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool Primary = false;
  };

  struct Device
  {
    std::string Name;
    bool AttachedToDesktop = false;
    bool Primary = false;
  };

  struct DeviceCapabilities
  {
    int WidthMM = 0;
    int HeightMM = 0;
    int WidthPixels = 0;
    int HeightPixels = 0;
  };

  /// The system's display services: the instance override if one is set, else an object
  /// factory override of "vtkDisplayServices", else vtkXRandRDisplayServices on $DISPLAY.
  static vtkDisplayServices* New();
  vtkTypeMacro(vtkDisplayServices, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// Makes New() hand out this object (a new reference each time) until called again with
  /// nullptr. Meant for tests of code that creates its own services; a test that sets it clears
  /// it before it ends. The override holds a reference to the object.
  static void SetInstanceOverride(vtkDisplayServices* services);

  /// Number of monitors on the desktop; zero when there is no display to ask.
  virtual int GetNumberOfMonitors() = 0;

  /// The monitors of the whole desktop, in the system's enumeration order.
  virtual std::vector<Monitor> GetMonitors() = 0;

  /// The display devices, in the system's enumeration order.
  virtual std::vector<Device> GetDisplayDevices() = 0;

  /// Fills caps with the named device's physical size and resolution. Returns false, leaving
  /// caps untouched, when the device cannot be measured.
  virtual bool GetDeviceCapabilities(const std::string& deviceName, DeviceCapabilities& caps) = 0;

protected:
  vtkDisplayServices() = default;
  ~vtkDisplayServices() override = default;

private:
  vtkDisplayServices(const vtkDisplayServices&) = delete;
  void operator=(const vtkDisplayServices&) = delete;
};

#endif
