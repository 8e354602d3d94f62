// Reads a mapped Tk window back from the X server as RGB, rows from the top.
#ifndef KWWindowGrabber_h
#define KWWindowGrabber_h

#include <string>
#include <vector>

struct Tcl_Interp;

struct KWGrabbedImage
{
  int Width = 0;
  int Height = 0;
  std::vector<unsigned char> RGB; // Width * Height * 3, first row at the top
};

// Returns false when the window does not exist or the server refuses the read.
bool KWGrabTkWindow(Tcl_Interp* interp, const std::string& path, KWGrabbedImage& image);

#endif
