/// vtkLumoraSliceViewFrame composes a slice view's frames on the CPU (a vtkLumoraFrameComposer
/// of the view's window) while props that move often (a tracked needle) are shown: two layers
/// drawn by GL (vtkLumoraPropLayer), the view without those props (slice, marks, annotation,
/// background) and those props alone over transparent black, each drawn again only when
/// something of it changed, and the second laid over the first. A frame in which only the
/// moving props moved costs GL a drawing of those few props, never the slice's.
///
/// Contracts:
/// - The moving props are drawn in front of everything else, as they are when they are the
///   last opaque props of the renderer at the front depth.
/// - CanCompose is false (GL draws the frame whole) while no moving prop is shown in the
///   renderer, the renderer does not fill the window or is not its only one, or once the
///   moving layer read back without transparency (a frame without alpha).
#ifndef vtkLumoraSliceViewFrame_h
#define vtkLumoraSliceViewFrame_h

#include "vtkLumoraFrameComposer.h"

#include <vtkSmartPointer.h> // for the layers

#include <vector>

class vtkLumoraPropLayer;
class vtkProp;
class vtkRenderer;

class vtkLumoraSliceViewFrame : public vtkLumoraFrameComposer
{
public:
  static vtkLumoraSliceViewFrame* New();
  vtkTypeMacro(vtkLumoraSliceViewFrame, vtkLumoraFrameComposer);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// The view's renderer (not referenced).
  void SetRenderer(vtkRenderer* renderer);
  ///@{
  /// Props that move often (not referenced: their owner removes them before they go).
  void AddMovingProp(vtkProp* prop);
  void RemoveMovingProp(vtkProp* prop);
  ///@}

  bool CanCompose(int width, int height) override;
  bool ComposeFrame(vtkLumoraRenderWindow* window, unsigned char* pixels, int stride, int width,
    int height) override;

  /// How many times GL drew the view without the moving props, and those props alone.
  int GetNumberOfBaseRenders() const;
  int GetNumberOfMovingRenders() const;
  /// The moving layer's alpha at view pixel (x, y), y from the bottom; 0 outside or before one.
  int GetMovingAlpha(int x, int y) const;

protected:
  vtkLumoraSliceViewFrame();
  ~vtkLumoraSliceViewFrame() override;

private:
  vtkLumoraSliceViewFrame(const vtkLumoraSliceViewFrame&) = delete;
  void operator=(const vtkLumoraSliceViewFrame&) = delete;

  void UpdateLayers();

  vtkRenderer* Renderer = nullptr;
  std::vector<vtkProp*> Moving;
  vtkSmartPointer<vtkLumoraPropLayer> Base;
  vtkSmartPointer<vtkLumoraPropLayer> MovingLayer;
  bool MovingOpaque = false;
};

#endif
