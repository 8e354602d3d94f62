/*
 * Copies a Tk window's pixels from the X server into a packed RGB buffer. The window is looked up
 * by its path and fetched as one image, whose three colour masks then split each pixel into
 * channels.
 */
#include "KWWindowGrabber.h"

#include <tcl.h>
#include <tk.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
// Scales a pixel's masked channel to 0..255 whatever the visual's bit layout.
unsigned char Channel(unsigned long pixel, unsigned long mask)
{
  // Without a set bit in the mask the loop below would never end.
  if (!mask)
  {
    return 0;
  }
  int shift = 0;
  while (!((mask >> shift) & 1))
  {
    ++shift;
  }
  unsigned long max = mask >> shift;
  // With mask 0xF800 the shift is 11 and max is 31, so a field of 16 gives 16 * 255 / 31 = 131.
  return static_cast<unsigned char>(((pixel & mask) >> shift) * 255 / max);
}
}

bool KWGrabTkWindow(Tcl_Interp* interp, const std::string& path, KWGrabbedImage& image)
{
  Tk_Window window = Tk_NameToWindow(interp, path.c_str(), Tk_MainWindow(interp));
  if (!window || !Tk_IsMapped(window))
  {
    return false;
  }
  Display* display = Tk_Display(window);
  // Waits until the server has handled the drawing requests sent so far, so the image includes
  // them.
  XSync(display, False);
  int width = Tk_Width(window);
  int height = Tk_Height(window);
  XImage* x = XGetImage(display, Tk_WindowId(window), 0, 0, width, height, AllPlanes, ZPixmap);
  if (!x)
  {
    return false;
  }
  image.Width = width;
  image.Height = height;
  image.RGB.resize(static_cast<size_t>(width) * height * 3);
  for (int row = 0; row < height; ++row)
  {
    for (int col = 0; col < width; ++col)
    {
      unsigned long pixel = XGetPixel(x, col, row);
      unsigned char* out = &image.RGB[(static_cast<size_t>(row) * width + col) * 3];
      out[0] = Channel(pixel, x->red_mask);
      out[1] = Channel(pixel, x->green_mask);
      out[2] = Channel(pixel, x->blue_mask);
    }
  }
  XDestroyImage(x);
  return true;
}
