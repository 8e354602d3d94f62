// vtkLumoraScreenshot takes pictures of the host's windows as RGB images and writes them as PNG:
// a Tk window (the main window with the slice views in it) read back from the X server, or one
// VTK render window read from its frame buffer. Images are in VTK's row order, first row at the
// bottom. Xlib stays inside this class's source file.
#ifndef vtkLumoraScreenshot_h
#define vtkLumoraScreenshot_h

#include <vtkObject.h>

#include <string>

class vtkImageData;
class vtkRenderWindow;
struct Tcl_Interp;

class vtkLumoraScreenshot : public vtkObject
{
public:
  static vtkLumoraScreenshot* New();
  vtkTypeMacro(vtkLumoraScreenshot, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// Reads the mapped Tk window `path` (e.g. ".") with everything drawn in it into `image`.
  /// False with `error` set when the window is unknown, not mapped or cannot be read.
  static bool GrabTkWindow(Tcl_Interp* interp, const char* path, vtkImageData* image,
    std::string& error);
  /// Renders the window and reads its pixels into `image`.
  static bool GrabRenderWindow(vtkRenderWindow* window, vtkImageData* image, std::string& error);
  /// Writes `image` as a PNG file; false with `error` set when the file cannot be written.
  static bool WritePNG(vtkImageData* image, const char* fileName, std::string& error);

protected:
  vtkLumoraScreenshot() = default;
  ~vtkLumoraScreenshot() override = default;

private:
  vtkLumoraScreenshot(const vtkLumoraScreenshot&) = delete;
  void operator=(const vtkLumoraScreenshot&) = delete;
};

#endif
