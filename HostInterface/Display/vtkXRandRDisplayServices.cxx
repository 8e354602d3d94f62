#include "vtkXRandRDisplayServices.h"

#include <vtkObjectFactory.h>

// X11 last: its macros must not reach the VTK headers above.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <memory>

vtkObjectFactoryNewMacro(vtkXRandRDisplayServices);

namespace
{
// One RandR monitor as the services report it: a monitor and, under the same name, a device.
struct MonitorRecord
{
  std::string Name;
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;
  int WidthMM = 0;
  int HeightMM = 0;
  bool Primary = false;
};

struct DisplayCloser
{
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayConnection = std::unique_ptr<Display, DisplayCloser>;

bool HasMonitorRequests(Display* display)
{
  int eventBase = 0;
  int errorBase = 0;
  if (!XRRQueryExtension(display, &eventBase, &errorBase))
  {
    return false;
  }
  int major = 0;
  int minor = 0;
  if (!XRRQueryVersion(display, &major, &minor))
  {
    return false;
  }
  return major > 1 || (major == 1 && minor >= 5);
}

std::string MonitorName(Display* display, Atom name, int index)
{
  // XGetAtomName on None raises BadAtom, whose default handler ends the process.
  if (name != None)
  {
    if (char* text = XGetAtomName(display, name))
    {
      std::string result(text);
      XFree(text);
      return result;
    }
  }
  return "monitor-" + std::to_string(index);
}

std::vector<MonitorRecord> ReadMonitors(const char* displayName)
{
  std::vector<MonitorRecord> records;
  DisplayConnection display(XOpenDisplay(displayName));
  if (!display)
  {
    return records;
  }

  if (!HasMonitorRequests(display.get()))
  {
    // Calling RandR requests on a server without them crashes inside Xlib; the screen
    // itself is then the one monitor there is.
    const int screen = DefaultScreen(display.get());
    MonitorRecord whole;
    whole.Name = "screen-" + std::to_string(screen);
    whole.Width = DisplayWidth(display.get(), screen);
    whole.Height = DisplayHeight(display.get(), screen);
    whole.WidthMM = DisplayWidthMM(display.get(), screen);
    whole.HeightMM = DisplayHeightMM(display.get(), screen);
    whole.Primary = true;
    records.push_back(whole);
    return records;
  }

  int count = 0;
  XRRMonitorInfo* monitors =
    XRRGetMonitors(display.get(), DefaultRootWindow(display.get()), True, &count);
  for (int i = 0; monitors && i < count; ++i)
  {
    const XRRMonitorInfo& info = monitors[i];
    MonitorRecord record;
    record.Name = MonitorName(display.get(), info.name, i);
    record.X = info.x;
    record.Y = info.y;
    record.Width = info.width;
    record.Height = info.height;
    record.WidthMM = info.mwidth;
    record.HeightMM = info.mheight;
    record.Primary = info.primary != 0;
    records.push_back(record);
  }
  if (monitors)
  {
    XRRFreeMonitors(monitors);
  }
  // Nothing obliges an X server to mark a primary monitor (Xvfb never does, nor does a desktop
  // set up without one), while the overlay needs one, as every Windows desktop has: take the
  // monitor at the origin, else the first.
  const auto isPrimary = [](const MonitorRecord& record) { return record.Primary; };
  if (!records.empty() && std::none_of(records.begin(), records.end(), isPrimary))
  {
    const auto atOrigin = std::find_if(records.begin(), records.end(),
      [](const MonitorRecord& record) { return record.X == 0 && record.Y == 0; });
    (atOrigin != records.end() ? *atOrigin : records.front()).Primary = true;
  }
  return records;
}
}

vtkXRandRDisplayServices::~vtkXRandRDisplayServices()
{
  this->SetDisplayName(nullptr);
}

int vtkXRandRDisplayServices::GetNumberOfMonitors()
{
  return static_cast<int>(ReadMonitors(this->DisplayName).size());
}

std::vector<vtkDisplayServices::Monitor> vtkXRandRDisplayServices::GetMonitors()
{
  std::vector<Monitor> monitors;
  for (const MonitorRecord& record : ReadMonitors(this->DisplayName))
  {
    Monitor monitor;
    monitor.Left = record.X;
    monitor.Top = record.Y;
    monitor.Right = record.X + record.Width;
    monitor.Bottom = record.Y + record.Height;
    monitor.Primary = record.Primary;
    monitors.push_back(monitor);
  }
  return monitors;
}

std::vector<vtkDisplayServices::Device> vtkXRandRDisplayServices::GetDisplayDevices()
{
  std::vector<Device> devices;
  for (const MonitorRecord& record : ReadMonitors(this->DisplayName))
  {
    Device device;
    device.Name = record.Name;
    device.AttachedToDesktop = true;
    device.Primary = record.Primary;
    devices.push_back(device);
  }
  return devices;
}

bool vtkXRandRDisplayServices::GetDeviceCapabilities(
  const std::string& deviceName, DeviceCapabilities& caps)
{
  for (const MonitorRecord& record : ReadMonitors(this->DisplayName))
  {
    if (record.Name == deviceName)
    {
      caps.WidthMM = record.WidthMM;
      caps.HeightMM = record.HeightMM;
      caps.WidthPixels = record.Width;
      caps.HeightPixels = record.Height;
      return true;
    }
  }
  return false;
}

void vtkXRandRDisplayServices::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "DisplayName: " << (this->DisplayName ? this->DisplayName : "(from $DISPLAY)")
     << "\n";
}
