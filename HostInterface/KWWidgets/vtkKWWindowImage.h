/// vtkKWWindowImage reads a mapped Tk window, with everything drawn in it (child windows and
/// embedded VTK views included), back from the X server as an RGB image. The image is in VTK's row
/// order, first row at the bottom. Other windows covering it on the screen show in the picture, so
/// tests that compare pictures run on a display of their own. Xlib stays inside the source file.
#ifndef vtkKWWindowImage_h
#define vtkKWWindowImage_h

#include <string>

class vtkImageData;
struct Tcl_Interp;

class vtkKWWindowImage
{
public:
  /// Reads the window `path` (e.g. ".") into `image`; false with `error` set when the window is
  /// unknown, not mapped or cannot be read.
  static bool Grab(Tcl_Interp* interp, const char* path, vtkImageData* image, std::string& error);
};

#endif
