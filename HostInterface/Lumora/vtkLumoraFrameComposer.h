/// vtkLumoraFrameComposer composes a vtkLumoraRenderWindow's frames in memory, on the CPU,
/// instead of GL drawing them: the window hands it its shared-memory (or pixmap) image and puts
/// what it wrote on the screen in one request. A composer that needs GL for part of the picture
/// asks the window for it (vtkLumoraRenderWindow::RenderLayer).
///
/// Contracts:
/// - CanCompose runs at the start of every render of the window (the first, which opens the
///   window, excepted); false lets GL draw that frame whole.
/// - ComposeFrame writes every pixel: four bytes each (blue, green, red, unused), rows of
///   `stride` bytes, the top row first. False leaves the frame to GL after all.
#ifndef vtkLumoraFrameComposer_h
#define vtkLumoraFrameComposer_h

#include <vtkObject.h>

class vtkLumoraRenderWindow;

class vtkLumoraFrameComposer : public vtkObject
{
public:
  vtkTypeMacro(vtkLumoraFrameComposer, vtkObject);

  virtual bool CanCompose(int width, int height) = 0;
  virtual bool ComposeFrame(vtkLumoraRenderWindow* window, unsigned char* pixels, int stride,
    int width, int height) = 0;

protected:
  vtkLumoraFrameComposer() = default;
  ~vtkLumoraFrameComposer() override = default;

private:
  vtkLumoraFrameComposer(const vtkLumoraFrameComposer&) = delete;
  void operator=(const vtkLumoraFrameComposer&) = delete;
};

#endif
