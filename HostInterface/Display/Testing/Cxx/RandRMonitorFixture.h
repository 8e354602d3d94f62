/**
 * RandRMonitorFixture: a client that defines RandR monitors on an X server for a test.
 *
 * Monitors set through XRRSetMonitor live as long as the connection that set them, so the
 * fixture keeps its connection open until it is destroyed; other clients meanwhile see exactly
 * the monitors it set. The first monitor set claims the screen's outputs, which removes the
 * server's automatic monitor for them. Needs RandR 1.5; Open says so when the server lacks it.
 */
#ifndef RandRMonitorFixture_h
#define RandRMonitorFixture_h

#include <memory>
#include <string>

class RandRMonitorFixture
{
public:
  RandRMonitorFixture();
  ~RandRMonitorFixture();
  RandRMonitorFixture(const RandRMonitorFixture&) = delete;
  RandRMonitorFixture& operator=(const RandRMonitorFixture&) = delete;

  // Connects to the display; on failure returns false and sets error.
  bool Open(const std::string& displayName, std::string& error);

  // Defines a monitor in root-window pixels and millimetres; false when not connected.
  bool SetMonitor(const std::string& name, int x, int y, int width, int height, int widthMM,
    int heightMM, bool primary);

private:
  struct Connection;
  std::unique_ptr<Connection> Internals;
  bool ScreenOutputsClaimed = false;
};

#endif
