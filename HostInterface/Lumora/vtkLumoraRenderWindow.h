/// The host's render window, for its slice views and the module's overlay: 2D pictures that
/// nothing picks from the screen. Each frame goes to the screen as colour only: read back from
/// VTK's frame in the window system's pixel order, rows top first, straight into an X
/// shared-memory image that the server copies to the window. On software GL that costs a
/// fraction of the stock path, which draws the frame into the window's back buffer (converting
/// every pixel, through a shader each window compiles) together with its depth buffer, then
/// swaps. Without shared memory (a remote display, a server without MIT-SHM) the frame is put
/// into an off-screen pixmap, in as many requests as it takes, and copied to the window in one:
/// the screen never shows part of a frame. Where the visual or the GL cannot serve (another
/// pixel layout), frames go through GL as colour only.
#ifndef vtkLumoraRenderWindow_h
#define vtkLumoraRenderWindow_h

#include <vtkXOpenGLRenderWindow.h>

#include <memory>

class vtkLumoraRenderWindow : public vtkXOpenGLRenderWindow
{
public:
  static vtkLumoraRenderWindow* New();
  vtkTypeMacro(vtkLumoraRenderWindow, vtkXOpenGLRenderWindow);

  void Frame() override;

  /// How a frame goes to the screen, from the cheapest; each falls back to the next that serves.
  enum Presentation
  {
    ThroughGL,
    ThroughPixmap,
    ThroughSharedMemory
  };
  /// The cheapest way frames may take (default ThroughSharedMemory).
  void SetPresentation(Presentation best) { this->BestPresentation = best; }
  /// The way the last frame went to the screen.
  Presentation GetLastPresentation() { return this->LastPresentation; }

protected:
  vtkLumoraRenderWindow();
  ~vtkLumoraRenderWindow() override;

  void BlitDisplayFramebuffersToHardware() override;
  void DestroyWindow() override;

private:
  vtkLumoraRenderWindow(const vtkLumoraRenderWindow&) = delete;
  void operator=(const vtkLumoraRenderWindow&) = delete;

  /// Puts the frame on the screen through shared memory or a pixmap; ThroughGL when neither
  /// can be done.
  Presentation PresentImage();
  /// The image the frame is read into, for `way`; false when it cannot be made.
  bool CreateFrameImage(int width, int height, Presentation way);
  bool AttachSharedMemory(int height);
  void ReleaseFrameImage();

  struct FrameImage;
  std::unique_ptr<FrameImage> Image;
  Presentation BestPresentation = ThroughSharedMemory;
  /// The cheapest way found to work on this window: shared memory until it fails.
  Presentation Usable = ThroughSharedMemory;
  Presentation LastPresentation = ThroughGL;
};

#endif
