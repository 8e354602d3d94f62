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
///
/// A frame composer (vtkLumoraFrameComposer) may write the frames into that image on the CPU
/// instead, GL drawing only what it asks for (RenderLayer); reading the window's pixels then
/// reads the frame the screen shows.
#ifndef vtkLumoraRenderWindow_h
#define vtkLumoraRenderWindow_h

#include <vtkXOpenGLRenderWindow.h>

#include <cstdint>
#include <memory>

class vtkLumoraFrameComposer;

class vtkLumoraRenderWindow : public vtkXOpenGLRenderWindow
{
public:
  static vtkLumoraRenderWindow* New();
  vtkTypeMacro(vtkLumoraRenderWindow, vtkXOpenGLRenderWindow);

  void Frame() override;
  void Render() override;

  ///@{
  /// The composer of the frames from the second on, while it can (not referenced: its owner
  /// removes it before it goes); null (the default) has GL draw every frame.
  void SetFrameComposer(vtkLumoraFrameComposer* composer) { this->Composer = composer; }
  vtkLumoraFrameComposer* GetFrameComposer() { return this->Composer; }
  ///@}
  /// Whether the composer made the last frame.
  bool GetLastFrameComposed() { return this->LastFrameComposed; }
  /// For the composer: draws the window's renderers with GL without showing the result, and
  /// copies it into `bgra` (width x height pixels of blue, green, red and alpha, alpha
  /// multiplied in, rows top first). False when it cannot be read.
  bool RenderLayer(unsigned char* bgra);

  ///@{
  /// After a composed frame, the composed frame's pixels.
  unsigned char* GetPixelData(int x, int y, int x2, int y2, int front, int right) override;
  int GetPixelData(
    int x, int y, int x2, int y2, int front, vtkUnsignedCharArray* data, int right) override;
  unsigned char* GetRGBACharPixelData(
    int x, int y, int x2, int y2, int front, int right) override;
  int GetRGBACharPixelData(
    int x, int y, int x2, int y2, int front, vtkUnsignedCharArray* data, int right) override;
  ///@}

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

  ///@{
  /// Frames put on the window since it was made, and when the last one was, in seconds since
  /// the epoch on the system clock (the clock of a tracker's time stamps). The moment is taken
  /// once the frame is on the window: after PutFrameImage's XSync for a composed frame or one
  /// read into the frame image, after the swap for a frame through GL; a layer RenderLayer
  /// draws is no frame. The module's tracking QA measures the display delay to it.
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

  /// Puts the frame on the screen through shared memory or a pixmap; ThroughGL when neither
  /// can be done.
  Presentation PresentImage();
  /// The image the frame is read into, for the window's size and the cheapest way that serves;
  /// false when none does.
  bool PrepareFrameImage();
  /// The image put on the window, in one request.
  void PutFrameImage();
  /// Counts a frame on the window and keeps its moment (GetLastFrameShownTime).
  void NoteFrameShown();
  /// The image the frame is read into, for `way`; false when it cannot be made.
  bool CreateFrameImage(int width, int height, Presentation way);
  /// Copies the composed frame's pixels of the rectangle, RGB or RGBA, rows bottom first.
  bool ReadComposedFrame(int x, int y, int x2, int y2, bool alpha, unsigned char* out);
  bool ReadComposedFrame(int x, int y, int x2, int y2, bool alpha, vtkUnsignedCharArray* data);
  /// The same into a new[] array the caller deletes; null without a composed frame.
  unsigned char* NewComposedPixels(int x, int y, int x2, int y2, bool alpha);
  bool AttachSharedMemory(int height);
  void ReleaseFrameImage();

  struct FrameImage;
  std::unique_ptr<FrameImage> Image;
  Presentation BestPresentation = ThroughSharedMemory;
  /// The cheapest way found to work on this window: shared memory until it fails.
  Presentation Usable = ThroughSharedMemory;
  Presentation LastPresentation = ThroughGL;
  vtkLumoraFrameComposer* Composer = nullptr;
  bool LastFrameComposed = false;
  /// Set while RenderLayer draws: the frame stays in GL.
  unsigned char* Layer = nullptr;
  std::uint64_t FramesShown = 0;
  double LastFrameShownTime = 0.0;
};

#endif
