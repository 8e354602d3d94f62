// XPixelWatcher: times how long an X client takes to change what a rectangle of the screen
// shows, from outside that client: it sends input through XTest (pointer moves, key presses)
// and reads the screen's pixels back through X until they change.
//
// Use: Open(display), Watch(rectangle in root-window pixels), TakeReference() once the picture
// is still, then per event: PressKey(...) (or send any input) and WaitForChange(...), which
// answers the milliseconds from the press to the first read-back that differs and keeps that
// picture as the next reference. A read-back samples SampledRows full-width rows spread over
// the rectangle (a picture that moves or changes shows it on them), each one X request through
// shared memory when the server offers it; the delay between a change and its detection is one
// such sweep (well under a millisecond for 1920 pixels a row).
//
// The watcher's connection is its own; it needs the XTEST extension and reads the root window,
// so the watched client's window must be mapped and unobscured there (an override-redirect
// window on its own monitor is).
#ifndef XPixelWatcher_h
#define XPixelWatcher_h

#include <chrono>
#include <memory>
#include <string>

class XPixelWatcher
{
public:
  XPixelWatcher();
  ~XPixelWatcher();
  XPixelWatcher(const XPixelWatcher&) = delete;
  XPixelWatcher& operator=(const XPixelWatcher&) = delete;

  /// Connects; on failure returns false and sets error.
  bool Open(const std::string& displayName, std::string& error);
  /// The rectangle to watch, in root-window pixels; rows sampled across it (at least 1).
  void Watch(int x, int y, int width, int height, int sampledRows = 16);
  /// The current pixels become the reference.
  void TakeReference();
  /// Waits until the sampled pixels differ from the reference; returns the milliseconds since
  /// `since`, or a negative number after timeoutMs without a change. The changed picture
  /// becomes the reference.
  double WaitForChange(std::chrono::steady_clock::time_point since, double timeoutMs);
  /// Returns once the picture has not changed for stillMs (the reaction to earlier input is
  /// over); the still picture is the reference.
  void WaitUntilStill(double stillMs);

  /// XTest input, sent at once (flushed).
  void MovePointer(int x, int y);
  /// Press and release of the key with this key symbol name ("w", "Up"); the press is sent at
  /// the returned time. False in `sent` when the name is no key of this server.
  std::chrono::steady_clock::time_point PressKey(const std::string& keySymbol, bool& sent);

private:
  struct Connection;
  std::unique_ptr<Connection> Internals;
};

#endif
