/// vtkLumoraScreenshot takes pictures of the host's VTK render windows, read from their frame
/// buffers, and writes images as PNG. Images are in VTK's row order, first row at the bottom.
/// Tk windows (the main window with the slice views in it) are read by vtkKWWindowImage.
#ifndef vtkLumoraScreenshot_h
#define vtkLumoraScreenshot_h

#include <vtkObject.h>

#include <string>

class vtkImageData;
class vtkLumoraApplicationGUI;
class vtkRenderWindow;

class vtkLumoraScreenshot : public vtkObject
{
public:
  static vtkLumoraScreenshot* New();
  vtkTypeMacro(vtkLumoraScreenshot, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// Renders the window and reads its pixels into `image`.
  static bool GrabRenderWindow(vtkRenderWindow* window, vtkImageData* image, std::string& error);
  /// Renders the slice views and reads the whole main window, as the screen shows it.
  static bool GrabMainWindow(vtkLumoraApplicationGUI* gui, vtkImageData* image, std::string& error);

protected:
  vtkLumoraScreenshot() = default;
  ~vtkLumoraScreenshot() override = default;

private:
  vtkLumoraScreenshot(const vtkLumoraScreenshot&) = delete;
  void operator=(const vtkLumoraScreenshot&) = delete;
};

#endif
