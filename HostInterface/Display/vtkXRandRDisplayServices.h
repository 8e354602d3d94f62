/// vtkXRandRDisplayServices: display services of an X11 desktop, read from RandR monitors.
///
/// Every active RandR monitor (XRRGetMonitors) is one monitor and one display device of the same
/// name, attached to the desktop, primary when RandR marks it primary, measured by the monitor's
/// own pixel and millimetre size. A server without RandR 1.5 is read as one primary monitor
/// covering its default screen.
///
/// Each query opens its own connection to the display and closes it again, so answers are
/// always current and the caller holds no X resources. Without a display (no server, or
/// $DISPLAY unset) there are zero monitors and no devices; nothing is reported as an error,
/// because a desktop without monitors is a state the caller must handle anyway.
///
/// X11 headers stay inside the .cxx: their macros (Success, None, Bool) break VTK and ITK
/// headers included after them.
#ifndef vtkXRandRDisplayServices_h
#define vtkXRandRDisplayServices_h

#include "vtkDisplayServices.h"

class vtkXRandRDisplayServices : public vtkDisplayServices
{
public:
  static vtkXRandRDisplayServices* New();
  vtkTypeMacro(vtkXRandRDisplayServices, vtkDisplayServices);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  ///@{
  /// The X display to ask, as for XOpenDisplay (":1", "host:0.0"). Default nullptr: the one
  /// named by $DISPLAY.
  vtkSetStringMacro(DisplayName);
  vtkGetStringMacro(DisplayName);
  ///@}

  int GetNumberOfMonitors() override;
  std::vector<Monitor> GetMonitors() override;
  std::vector<Device> GetDisplayDevices() override;
  bool GetDeviceCapabilities(const std::string& deviceName, DeviceCapabilities& caps) override;

protected:
  vtkXRandRDisplayServices() = default;
  ~vtkXRandRDisplayServices() override;

  char* DisplayName = nullptr;

private:
  vtkXRandRDisplayServices(const vtkXRandRDisplayServices&) = delete;
  void operator=(const vtkXRandRDisplayServices&) = delete;
};

#endif
