/*
 * Opens an X connection, checks that the server's RandR is new enough, and then defines named
 * monitors over that connection. Open must succeed before SetMonitor can do anything, because the
 * stored Display is what every SetMonitor call uses. The first SetMonitor call also hands over the
 * screen's outputs, and a flag keeps later calls from doing so again.
 */
#include "RandRMonitorFixture.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <vector>

struct RandRMonitorFixture::Connection
{
  Display* Server = nullptr;
};

RandRMonitorFixture::RandRMonitorFixture()
  : Internals(new Connection)
{
}

RandRMonitorFixture::~RandRMonitorFixture()
{
  if (this->Internals->Server)
  {
    XCloseDisplay(this->Internals->Server);
  }
}

bool RandRMonitorFixture::Open(const std::string& displayName, std::string& error)
{
  Display* server = XOpenDisplay(displayName.c_str());
  if (!server)
  {
    error = "cannot connect to X display " + displayName;
    return false;
  }
  int eventBase = 0;
  int errorBase = 0;
  int major = 0;
  int minor = 0;
  // The version numbers stay 0 when the extension is absent, so the message then says 0.0. 1.4 is
  // refused; 1.5 and 2.0 pass.
  if (!XRRQueryExtension(server, &eventBase, &errorBase) ||
    !XRRQueryVersion(server, &major, &minor) || major < 1 || (major == 1 && minor < 5))
  {
    error = "X display " + displayName + " has RandR " + std::to_string(major) + "." +
      std::to_string(minor) + "; XRRSetMonitor needs RandR 1.5 or later";
    XCloseDisplay(server);
    return false;
  }
  this->Internals->Server = server;
  return true;
}

bool RandRMonitorFixture::SetMonitor(const std::string& name, int x, int y, int width,
  int height, int widthMM, int heightMM, bool primary)
{
  Display* server = this->Internals->Server;
  if (!server)
  {
    return false;
  }
  const Window root = DefaultRootWindow(server);
  std::vector<RROutput> outputs;
  // Later monitors are allocated with zero outputs, since the first one already took them.
  if (!this->ScreenOutputsClaimed)
  {
    if (XRRScreenResources* resources = XRRGetScreenResources(server, root))
    {
      outputs.assign(resources->outputs, resources->outputs + resources->noutput);
      XRRFreeScreenResources(resources);
    }
    this->ScreenOutputsClaimed = true;
  }
  XRRMonitorInfo* monitor = XRRAllocateMonitor(server, static_cast<int>(outputs.size()));
  monitor->name = XInternAtom(server, name.c_str(), False);
  monitor->primary = primary ? True : False;
  monitor->x = x;
  monitor->y = y;
  monitor->width = width;
  monitor->height = height;
  monitor->mwidth = widthMM;
  monitor->mheight = heightMM;
  for (size_t i = 0; i < outputs.size(); ++i)
  {
    monitor->outputs[i] = outputs[i];
  }
  XRRSetMonitor(server, root, monitor);
  XRRFreeMonitors(monitor);
  // XRRSetMonitor only queues the request; the round trip makes the server process it before
  // another client asks for the monitors.
  XSync(server, False);
  return true;
}
