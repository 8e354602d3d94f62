/// The host's render window, for its slice views and the module's overlay: 2D pictures that
/// nothing picks from the screen. Each frame goes to the screen as colour only: read back from
/// VTK's frame in the window system's pixel order, rows top first, straight into an X
/// shared-memory image that the server copies to the window. On software GL that costs a
/// fraction of the stock path, which draws the frame into the window's back buffer (converting
/// every pixel, through a shader each window compiles) together with its depth buffer, then
/// swaps. Where shared memory, the visual or the GL cannot serve (a remote display, another pixel
/// layout), frames go through GL as colour only.
#ifndef vtkLumoraRenderWindow_h
#define vtkLumoraRenderWindow_h

#include <vtkXOpenGLRenderWindow.h>

#include <cstdint>
#include <memory>

class vtkLumoraRenderWindow : public vtkXOpenGLRenderWindow
{
public:
  static vtkLumoraRenderWindow* New();
  vtkTypeMacro(vtkLumoraRenderWindow, vtkXOpenGLRenderWindow);

  void Frame() override;

  /// Whether frames may go through shared memory (on by default; off, they go through GL).
  void SetUseSharedMemory(bool use) { this->UseSharedMemory = use; }
  /// Whether the last frame went to the screen through shared memory.
  bool GetLastFrameShared() { return this->LastFrameShared; }

  ///@{
  /// Frames put on the window since it was made, and when the last one was, in seconds since
  /// the epoch on the system clock (the clock of a tracker's time stamps). The moment is taken
  /// at the end of Frame: once the server has copied the shared image (after XSync), or once
  /// the GL path has swapped. The module's tracking QA measures the display delay to it.
  std::uint64_t GetNumberOfFramesShown() const { return this->FramesShown; }
  double GetLastFrameShownTime() const { return this->LastFrameShownTime; }
  ///@}

protected:
  vtkLumoraRenderWindow();
  ~vtkLumoraRenderWindow() override;

  void BlitDisplayFramebuffersToHardware() override;
  void DestroyWindow() override;

private:
  vtkLumoraRenderWindow(const vtkLumoraRenderWindow&) = delete;
  void operator=(const vtkLumoraRenderWindow&) = delete;

  /// Puts the frame on the screen through shared memory; false when that cannot be done.
  bool PresentShared();
  bool CreateSharedImage(int width, int height);
  void ReleaseSharedImage();

  struct SharedImage;
  std::unique_ptr<SharedImage> Shared;
  bool UseSharedMemory = true;
  bool SharedUnusable = false;
  bool LastFrameShared = false;
  std::uint64_t FramesShown = 0;
  double LastFrameShownTime = 0.0;
};

#endif
