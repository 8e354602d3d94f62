/// vtkLumoraSliceViewer shows a slice logic's view image in a render widget, pixel for pixel:
/// image pixel (x, y) covers view pixel (x, y), (0, 0) at the bottom-left. World coordinates of
/// the renderer are view pixels too (x, y, z = 0 on the image), so props added to the renderer
/// are placed in the slice node's XY frame.
///
/// Under the picture, a slider with an entry shows the slice position in millimetres; the
/// viewer only shows it, vtkLumoraSliceGUI gives it its range and listens to it.
///
/// The camera is parallel; it is set for the render window's actual size when the viewer is
/// created and again whenever the view's size changes. The viewer does not know the slice logic;
/// vtkLumoraSliceGUI connects the two.
///
/// Props that move often (a tracked needle) are named to the viewer: while one is shown, its
/// frames are composed from the view drawn without them, kept, and those props drawn alone
/// (vtkLumoraSliceViewFrame), so that moving them does not draw the slice again.
#ifndef vtkLumoraSliceViewer_h
#define vtkLumoraSliceViewer_h

#include "vtkKWWidget.h"

#include <vtkSmartPointer.h> // for the owned parts

class vtkAlgorithmOutput;
class vtkCallbackCommand;
class vtkImageActor;
class vtkKWScaleWithEntry;
class vtkLumoraRenderWidget;
class vtkLumoraSliceViewFrame;
class vtkProp;

class vtkLumoraSliceViewer : public vtkKWWidget
{
public:
  static vtkLumoraSliceViewer* New();
  vtkTypeMacro(vtkLumoraSliceViewer, vtkKWWidget);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// Owned; exists from construction, created with the viewer.
  vtkLumoraRenderWidget* GetRenderWidget();
  /// The prop showing the view image (owned).
  vtkImageActor* GetImageActor();
  /// The slice position slider under the picture (owned; created with the viewer).
  vtkKWScaleWithEntry* GetSliceSlider();

  /// The view image to show (a slice logic's output port); null shows nothing.
  void SetImageDataConnection(vtkAlgorithmOutput* port);

  ///@{
  /// Shortcuts to the render widget.
  void RequestRender();
  void Render();
  void SetFocus();
  ///@}

  ///@{
  /// Props of the renderer that move often, drawn over a kept frame of the rest (not
  /// referenced: the caller removes them before they go).
  void AddMovingProp(vtkProp* prop);
  void RemoveMovingProp(vtkProp* prop);
  ///@}
  /// The composer of the view's frames (owned).
  vtkLumoraSliceViewFrame* GetFrame();

  /// Puts the camera so that world (x, y) is view pixel (x, y) for a view of this size.
  void ResetCamera(int width, int height);

protected:
  vtkLumoraSliceViewer();
  ~vtkLumoraSliceViewer() override;
  void CreateWidget() override;

private:
  vtkLumoraSliceViewer(const vtkLumoraSliceViewer&) = delete;
  void operator=(const vtkLumoraSliceViewer&) = delete;

  static void Resized(vtkObject*, unsigned long, void* clientData, void* callData);

  vtkSmartPointer<vtkLumoraRenderWidget> RenderWidget;
  vtkSmartPointer<vtkImageActor> ImageActor;
  vtkSmartPointer<vtkKWScaleWithEntry> SliceSlider;
  vtkSmartPointer<vtkCallbackCommand> ResizeCommand;
  vtkSmartPointer<vtkLumoraSliceViewFrame> Frame;
};

#endif
