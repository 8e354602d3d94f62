/*
 * Copies the pixels of a mapped Tk window from the X server into a three-component, 8-bit VTK
 * image. Failures return false with a text in error, before the image is touched.
 */
#include "vtkKWWindowImage.h"

#include <vtkImageData.h>

#include <tcl.h>
#include <tk.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
// Scales a pixel's masked channel to 0..255 whatever the visual's bit layout.
unsigned char Channel(unsigned long pixel, unsigned long mask)
{
  if (!mask)
  {
    return 0;
  }
  int shift = 0;
  while (!((mask >> shift) & 1))
  {
    ++shift;
  }
  const unsigned long max = mask >> shift;
  // For a 5-bit mask 0xF800 the shift is 11 and max is 31, so a field of 31 becomes 255 and 16
  // becomes 4080 / 31 = 131.
  return static_cast<unsigned char>(((pixel & mask) >> shift) * 255 / max);
}
}

bool vtkKWWindowImage::Grab(
  Tcl_Interp* interp, const char* path, vtkImageData* image, std::string& error)
{
  Tk_Window main = interp ? Tk_MainWindow(interp) : nullptr;
  Tk_Window window = main && path ? Tk_NameToWindow(interp, path, main) : nullptr;
  if (interp)
  {
    // Clears the message a failed path lookup leaves behind; the caller is told through error
    // instead.
    Tcl_ResetResult(interp);
  }
  if (!window || !Tk_IsMapped(window))
  {
    error = std::string("the window ") + (path ? path : "(null)") + " is not shown";
    return false;
  }
  Display* display = Tk_Display(window);
  // Waits until the server has handled the drawing requests already sent, so they show in the
  // copy.
  XSync(display, False);
  const int width = Tk_Width(window);
  const int height = Tk_Height(window);
  XImage* x = XGetImage(display, Tk_WindowId(window), 0, 0, width, height, AllPlanes, ZPixmap);
  if (!x)
  {
    error = "the X server refused to read the window back";
    return false;
  }
  image->SetDimensions(width, height, 1);
  image->AllocateScalars(VTK_UNSIGNED_CHAR, 3);
  auto* out = static_cast<unsigned char*>(image->GetScalarPointer());
  for (int row = 0; row < height; ++row)
  {
    // X counts rows from the top, VTK from the bottom.
    unsigned char* line = out + static_cast<size_t>(height - 1 - row) * width * 3;
    for (int col = 0; col < width; ++col)
    {
      const unsigned long pixel = XGetPixel(x, col, row);
      line[col * 3 + 0] = Channel(pixel, x->red_mask);
      line[col * 3 + 1] = Channel(pixel, x->green_mask);
      line[col * 3 + 2] = Channel(pixel, x->blue_mask);
    }
  }
  XDestroyImage(x);
  return true;
}
