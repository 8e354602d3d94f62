/// The overlay's render window: a 2D picture that nothing picks from the screen, so each frame
/// goes to the screen as colour only. The stock window also copies the depth buffer to the
/// window system's, which on software GL costs as much as drawing the whole picture.
#ifndef vtkAcuvaneOverlayWindow_h
#define vtkAcuvaneOverlayWindow_h

#include <vtkXOpenGLRenderWindow.h>

class vtkAcuvaneOverlayWindow : public vtkXOpenGLRenderWindow
{
public:
  static vtkAcuvaneOverlayWindow* New();
  vtkTypeMacro(vtkAcuvaneOverlayWindow, vtkXOpenGLRenderWindow);

protected:
  vtkAcuvaneOverlayWindow() = default;
  ~vtkAcuvaneOverlayWindow() override = default;

  void BlitDisplayFramebuffersToHardware() override;

private:
  vtkAcuvaneOverlayWindow(const vtkAcuvaneOverlayWindow&) = delete;
  void operator=(const vtkAcuvaneOverlayWindow&) = delete;
};

#endif
