// acuvane-floor-overlay W H: the key-to-pixels benchmark's floor, what a program needs at the
// least between a key press in a view and a new overlay picture on this machine: no toolkit, no
// GL. A 512 x 512 plain X window takes the key presses ("w", "q": 0.8 mm right or left); each
// reslices the oblique test slice (BenchSupport.h) with the overlay's own reslice
// (vtkAcuvaneOverlayReslice, linear, through a grey table of window 400 and level 40) straight
// into an X shared-memory image in the window's pixel order, rows top first, which one
// XShmPutImage puts on a borderless W x H window at the right of a 1920-pixel primary monitor.
// Prints "ready X Y WIDTH HEIGHT" (the view, root-window pixels) once both windows are shown.
#include "BenchSupport.h"
#include "vtkAcuvaneOverlayReslice.h"

#include <vtkImageData.h>
#include <vtkLookupTable.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkSMPTools.h>

#include <X11/Xlib.h> // after VTK: it defines names VTK uses
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdlib>
#include <cstring>
#include <iostream>

namespace
{
constexpr int ViewSize = 512;
constexpr int ViewPosition[2] = { 100, 100 };

int Fail(const char* why)
{
  std::cerr << "acuvane-floor-overlay: " << why << "\n";
  return 1;
}

Window MakeWindow(Display* display, int x, int y, int w, int h, bool borderless, long events)
{
  XSetWindowAttributes attributes{};
  attributes.override_redirect = borderless ? True : False;
  attributes.background_pixel = BlackPixel(display, DefaultScreen(display));
  attributes.event_mask = events;
  const Window window = XCreateWindow(display, DefaultRootWindow(display), x, y, w, h, 0,
    CopyFromParent, InputOutput, CopyFromParent,
    CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
  XMapWindow(display, window);
  return window;
}
}

int main(int argc, char* argv[])
{
  const int w = argc == 3 ? std::atoi(argv[1]) : 0;
  const int h = argc == 3 ? std::atoi(argv[2]) : 0;
  if (w <= 0 || h <= 0)
  {
    std::cerr << "usage: acuvane-floor-overlay WIDTH HEIGHT\n";
    return 2;
  }
  vtkSMPTools::Initialize(BenchThreads);
  Display* display = XOpenDisplay(nullptr);
  if (!display || !XShmQueryExtension(display))
  {
    return Fail("no display with shared memory");
  }
  const int screen = DefaultScreen(display);
  XImage* image = nullptr;
  XShmSegmentInfo segment{};
  image = XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen),
    ZPixmap, nullptr, &segment, w, h);
  if (!image || image->bits_per_pixel != 32 || image->bytes_per_line != 4 * w)
  {
    return Fail("no 32-bit shared image of packed rows");
  }
  segment.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * h, IPC_CREAT | 0600);
  segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
  shmctl(segment.shmid, IPC_RMID, nullptr);
  segment.readOnly = False;
  if (segment.shmaddr == reinterpret_cast<char*>(-1) || !XShmAttach(display, &segment))
  {
    return Fail("the shared memory cannot be attached");
  }

  // X's rows run top first.
  vtkNew<vtkMatrix4x4> axes;
  GetBenchOverlayToIJK(w, h, true, axes);
  vtkSmartPointer<vtkLookupTable> grey = NewBenchGreyTable();
  vtkNew<vtkAcuvaneOverlayReslice> reslice;
  reslice->SetInputData(BenchVolumeImage());
  reslice->SetResliceAxes(axes);
  reslice->SetOutputExtent(0, w - 1, 0, h - 1, 0, 0);
  reslice->SetOutputSpacing(1, 1, 1);
  reslice->SetOutputOrigin(0, 0, 0);
  reslice->SetOutputDimensionality(2);
  reslice->SetInterpolationModeToLinear();
  reslice->SetLookupTable(grey);
  // Grey RGBA with opaque alpha is the same bytes as the window's BGRX.
  reslice->SetOutputFormatToRGBA();
  reslice->SetBackgroundColor(0, 0, 0, 255);
  reslice->SetEnableSMP(true);
  // The reslice writes where the server reads.
  reslice->SetOutputMemory(
    reinterpret_cast<unsigned char*>(image->data), static_cast<vtkIdType>(w) * h);
  vtkImageData* output = reslice->GetOutput();

  const Window overlay = MakeWindow(display, 1920, 0, w, h, true, ExposureMask);
  const Window view = MakeWindow(display, ViewPosition[0], ViewPosition[1], ViewSize, ViewSize,
    false, KeyPressMask | ExposureMask);
  GC context = XCreateGC(display, overlay, 0, nullptr);
  auto draw = [&] {
    reslice->Update();
    if (output->GetScalarPointer() != image->data)
    {
      std::cerr << "acuvane-floor-overlay: the reslice did not write into the shared image\n";
      std::exit(1);
    }
    XShmPutImage(display, overlay, context, image, 0, 0, 0, 0, w, h, False);
    XSync(display, False);
  };
  draw();
  std::cout << "ready " << ViewPosition[0] << " " << ViewPosition[1] << " " << ViewSize << " "
            << ViewSize << std::endl;
  for (;;)
  {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == Expose && event.xexpose.window == overlay && event.xexpose.count == 0)
    {
      XShmPutImage(display, overlay, context, image, 0, 0, 0, 0, w, h, False);
      XSync(display, False);
    }
    if (event.type != KeyPress)
    {
      continue;
    }
    const KeySym key = XLookupKeysym(&event.xkey, 0);
    const double step = key == XK_w ? 0.8 : key == XK_q ? -0.8 : 0.0;
    if (step != 0.0)
    {
      axes->SetElement(0, 3, axes->GetElement(0, 3) + step);
      // The matrix is the reslice's own input: it must hear of the change.
      axes->Modified();
      draw();
    }
  }
}
