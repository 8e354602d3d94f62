/**
 * XvfbServer: a private X server for one test.
 *
 * Starts `Xvfb -displayfd` so that the server itself picks a free display number (tests run
 * in parallel), waits until it accepts connections, and stops it when destroyed. Only the
 * server this object started is signalled.
 */
#ifndef XvfbServer_h
#define XvfbServer_h

#include <string>
#include <vector>

#include <sys/types.h>

class XvfbServer
{
public:
  // screen as for "-screen 0", e.g. "3200x1200x24"; extraArguments go to Xvfb unchanged.
  explicit XvfbServer(const std::string& screen, const std::vector<std::string>& extraArguments = {});
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  bool IsRunning() const { return !this->DisplayName.empty(); }
  // ":<n>" once running.
  const std::string& GetDisplayName() const { return this->DisplayName; }
  // Why the server did not start.
  const std::string& GetError() const { return this->Error; }

private:
  void Stop();

  pid_t Pid = -1;
  std::string DisplayName;
  std::string Error;
};

#endif
