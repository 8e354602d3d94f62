/// vtkAcuvaneOverlayFrame composes the overlay's frames on the CPU (a vtkLumoraFrameComposer of
/// the overlay's window): the slice picture (vtkAcuvaneOverlayImage's image, the reslice's
/// output) copied into the window's shared-memory image in its pixel order, and everything else
/// the renderer shows over it (the guidance, the texts, the tracked needle: any prop, of any
/// kind, that anyone adds) as one layer. GL draws that layer into a transparent frame, which is
/// read back, only when one of those props, the camera or the window's size has changed since;
/// a frame in which only the slice moved costs a copy and the blend of the layer's lit spans of
/// each row, and one in which only the needle moved a layer and the same, never a reslice.
///
/// Contracts:
/// - The slice image and the renderer are the overlay's (not referenced); the slice must be
///   grey (red, green and blue alike), as the overlay's window and level table makes it, with
///   its first pixel at the window's bottom-left and the window's size.
/// - The layer is GL's own drawing of those props over transparent black (a vtkLumoraPropLayer):
///   a pixel of the frame is layer + slice * (1 - layer alpha), what GL's blending gives within
///   one grey level.
/// - CanCompose is false (GL draws the frame whole) while the slice image is hidden or does not
///   fit the window, the renderer does not fill the window, or once a layer read back without
///   transparency (a frame without alpha).
#ifndef vtkAcuvaneOverlayFrame_h
#define vtkAcuvaneOverlayFrame_h

#include "vtkLumoraFrameComposer.h"

#include <vtkSmartPointer.h> // for the layer

class vtkAcuvaneOverlayImage;
class vtkLumoraPropLayer;
class vtkRenderer;

class vtkAcuvaneOverlayFrame : public vtkLumoraFrameComposer
{
public:
  static vtkAcuvaneOverlayFrame* New();
  vtkTypeMacro(vtkAcuvaneOverlayFrame, vtkLumoraFrameComposer);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// The slice picture and the renderer that shows it and the layer (not referenced).
  void SetScene(vtkAcuvaneOverlayImage* slice, vtkRenderer* renderer);

  bool CanCompose(int width, int height) override;
  bool ComposeFrame(vtkLumoraRenderWindow* window, unsigned char* pixels, int stride, int width,
    int height) override;

  /// How many times GL drew the layer (for tests and benchmarks).
  int GetNumberOfLayerRenders() const;
  /// The layer's alpha at overlay pixel (x, y), y from the bottom; 0 outside or before a layer.
  int GetLayerAlpha(int x, int y) const;

protected:
  vtkAcuvaneOverlayFrame();
  ~vtkAcuvaneOverlayFrame() override;

private:
  vtkAcuvaneOverlayFrame(const vtkAcuvaneOverlayFrame&) = delete;
  void operator=(const vtkAcuvaneOverlayFrame&) = delete;

  vtkAcuvaneOverlayImage* Slice = nullptr;
  vtkRenderer* Renderer = nullptr;
  /// Every prop but the slice.
  vtkSmartPointer<vtkLumoraPropLayer> Layer;
  bool LayerOpaque = false;
};

#endif
