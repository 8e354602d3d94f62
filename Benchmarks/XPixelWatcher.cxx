/*
 * Detects screen changes by comparing copies of a few pixel rows. Open makes the connection, Watch
 * picks the rows and prepares a shared row image, and Read fills a buffer from them. WaitForChange
 * repeats such reads against Reference until they differ, and WaitUntilStill is built on it. Input
 * goes out over the same connection as the reads. Open must succeed before any call that reads or
 * sends input.
 */
#include "XPixelWatcher.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstring>
#include <vector>

// Holds the X state and both picture buffers. Server is closed by the watcher's destructor, not
// here.
struct XPixelWatcher::Connection
{
  ~Connection() { this->Release(); }

  // One row image, read through shared memory when the server offers it.
  void Allocate(int width)
  {
    // Lets Watch be called again with another width.
    this->Release();
    const int screen = DefaultScreen(this->Server);
    Visual* visual = DefaultVisual(this->Server, screen);
    const unsigned depth = DefaultDepth(this->Server, screen);
    // Without the extension Row stays null and Shared false, and Read falls back to XGetImage.
    if (XShmQueryExtension(this->Server))
    {
      // Creates only the image header; its bytes_per_line then gives the segment size.
      this->Row = XShmCreateImage(
        this->Server, visual, depth, ZPixmap, nullptr, &this->Segment, width, 1);
      if (this->Row)
      {
        this->Segment.shmid =
          shmget(IPC_PRIVATE, this->Row->bytes_per_line * this->Row->height, IPC_CREAT | 0600);
        this->Segment.shmaddr = this->Row->data =
          static_cast<char*>(shmat(this->Segment.shmid, nullptr, 0));
        this->Segment.readOnly = False;
        this->Shared = this->Segment.shmaddr != reinterpret_cast<char*>(-1) &&
          XShmAttach(this->Server, &this->Segment);
        // Waits until the server has handled the attach, so the removal below cannot overtake it.
        XSync(this->Server, False);
        // Marked for removal now: it goes when both sides have detached.
        shmctl(this->Segment.shmid, IPC_RMID, nullptr);
        if (!this->Shared)
        {
          XDestroyImage(this->Row);
          this->Row = nullptr;
        }
      }
    }
  }

  void Release()
  {
    if (this->Row && this->Shared)
    {
      // The server lets go first, then the image header, then our mapping. Destroying a shared
      // image does not free its pixels, hence the shmdt; the address comes from Segment, which
      // outlives Row.
      XShmDetach(this->Server, &this->Segment);
      XDestroyImage(this->Row);
      shmdt(this->Segment.shmaddr);
    }
    this->Row = nullptr;
    this->Shared = false;
  }

  // The sampled rows, one after the other, into pixels.
  void Read(std::vector<char>& pixels)
  {
    pixels.clear();
    const Window root = DefaultRootWindow(this->Server);
    for (int row : this->Rows)
    {
      if (this->Shared)
      {
        // Each request overwrites the one shared row, so it is copied out before the next. At 32
        // bits per pixel, 1920 pixels make 7680 bytes.
        XShmGetImage(this->Server, root, this->Row, this->X, row, AllPlanes);
        pixels.insert(pixels.end(), this->Row->data, this->Row->data + this->Row->bytes_per_line);
      }
      else if (XImage* image =
                 XGetImage(this->Server, root, this->X, row, this->Width, 1, AllPlanes, ZPixmap))
      {
        pixels.insert(pixels.end(), image->data, image->data + image->bytes_per_line);
        XDestroyImage(image);
      }
    }
  }

  Display* Server = nullptr;
  XShmSegmentInfo Segment = {};
  XImage* Row = nullptr;
  bool Shared = false;
  int X = 0;
  int Width = 0;
  // Root-window y of each sampled row, from top to bottom.
  std::vector<int> Rows;
  std::vector<char> Reference;
  std::vector<char> Current;
};

XPixelWatcher::XPixelWatcher()
  : Internals(new Connection)
{
}

XPixelWatcher::~XPixelWatcher()
{
  if (this->Internals->Server)
  {
    // Detaching needs the open connection, so it comes before XCloseDisplay. The Connection's own
    // destructor calls Release again later, which then finds no Row and does nothing.
    this->Internals->Release();
    XCloseDisplay(this->Internals->Server);
  }
}

bool XPixelWatcher::Open(const std::string& displayName, std::string& error)
{
  Display* server = XOpenDisplay(displayName.c_str());
  if (!server)
  {
    error = "cannot connect to X display " + displayName;
    return false;
  }
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(server, &eventBase, &errorBase, &major, &minor))
  {
    error = "X display " + displayName + " has no XTEST extension";
    XCloseDisplay(server);
    return false;
  }
  // Stored only once both checks have passed, so a failed Open leaves no half-usable connection
  // behind.
  this->Internals->Server = server;
  return true;
}

void XPixelWatcher::Watch(int x, int y, int width, int height, int sampledRows)
{
  Connection& c = *this->Internals;
  c.X = x;
  c.Width = width;
  c.Rows.clear();
  // Never more rows than the height has. For 1080 lines and 16 rows the bands are 67.5 high, and
  // the offsets run from 33 to 1046.
  const int rows = std::clamp(sampledRows, 1, std::max(1, height));
  for (int r = 0; r < rows; ++r)
  {
    // Centred in equal bands, so that no row is an edge of the rectangle.
    c.Rows.push_back(y + static_cast<int>((r + 0.5) * height / rows));
  }
  // Before Open nothing is allocated, and Open does not make up for it, so call Open first to get
  // the shared row.
  if (c.Server)
  {
    c.Allocate(width);
  }
}

void XPixelWatcher::TakeReference()
{
  this->Internals->Read(this->Internals->Reference);
}

// Polls without sleeping, so detection lags by no more than the sweeps themselves, at the cost of
// a busy CPU. The time is taken after the sweep and includes it.
double XPixelWatcher::WaitForChange(
  std::chrono::steady_clock::time_point since, double timeoutMs)
{
  Connection& c = *this->Internals;
  while (true)
  {
    c.Read(c.Current);
    const double elapsed =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
    // Tested before the timeout, so a change found by the last sweep still counts.
    if (c.Current != c.Reference)
    {
      // Swapping keeps both buffers' memory for the next sweeps. On a timeout Reference stays as
      // it was.
      c.Reference.swap(c.Current);
      return elapsed;
    }
    if (elapsed > timeoutMs)
    {
      return -1.0;
    }
  }
}

void XPixelWatcher::MovePointer(int x, int y)
{
  Display* server = this->Internals->Server;
  XTestFakeMotionEvent(server, DefaultScreen(server), x, y, CurrentTime);
  // Xlib only queues the request; without the flush it could wait in the buffer.
  XFlush(server);
}

std::chrono::steady_clock::time_point XPixelWatcher::PressKey(
  const std::string& keySymbol, bool& sent)
{
  Display* server = this->Internals->Server;
  const KeySym symbol = XStringToKeysym(keySymbol.c_str());
  // Code 0 means that no key carries the symbol. Modifiers are not pressed, so a symbol that needs
  // Shift sends its key unshifted.
  const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(server, symbol);
  sent = code != 0;
  // Taken before the events are queued, so a wait measured from it includes the sending. It is
  // returned even when nothing was sent; check sent first.
  const auto pressed = std::chrono::steady_clock::now();
  if (sent)
  {
    XTestFakeKeyEvent(server, code, True, CurrentTime);
    XTestFakeKeyEvent(server, code, False, CurrentTime);
    XFlush(server);
  }
  return pressed;
}

void XPixelWatcher::WaitUntilStill(double stillMs)
{
  // Each change starts a new period: with 50 ms, a change after 30 ms means another full 50 from
  // there. A picture that keeps changing faster than stillMs never lets this return.
  while (this->WaitForChange(std::chrono::steady_clock::now(), stillMs) >= 0)
  {
  }
}
