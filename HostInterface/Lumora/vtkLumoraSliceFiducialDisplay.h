/// vtkLumoraSliceFiducialDisplay draws the fiducial lists of a slice logic's scene in that slice
/// view: each visible fiducial that lies near the slice plane is a glyph of its list's shape,
/// colour, opacity and size at its view pixel, with its label beside it.
///
/// Contracts:
/// - "Near the plane": at most half the slice spacing (vtkLumoraSliceLogic::GetSliceSpacing)
///   from it along the plane's normal. A fiducial's view pixel is the slice node's RASToXY of
///   its point, the inverse of its XYToRAS.
/// - Sizes are the list's, in millimetres (SymbolScale for the glyph, TextScale for the label),
///   turned into pixels by the view's millimetres per pixel. Selected fiducials have the list's
///   selected colour. Every glyph shape is drawn as an outline (3D ones as their 2D outline),
///   so that the point marked stays visible.
/// - A label stands right of its mark, or left, above or below it where that would meet a mark
///   or a label drawn before it.
/// - The display follows the logic (slice, volume, scene), the scene's added and removed nodes
///   and every list's ModifiedEvent; after each change it raises ModifiedEvent, on which the
///   slice GUI asks for a render.
/// - The logic and the renderer are referenced weakly (both belong to the slice GUI's owners).
#ifndef vtkLumoraSliceFiducialDisplay_h
#define vtkLumoraSliceFiducialDisplay_h

#include <vtkObject.h>
#include <vtkSmartPointer.h> // for the owned props
#include <vtkWeakPointer.h>  // for the logic, the renderer and the observed nodes

#include <array>
#include <vector>

class vtkCallbackCommand;
class vtkLumoraSliceLogic;
class vtkProp;
class vtkRenderer;
class vtkSCNXFiducialListNode;
class vtkSCNXScene;

class vtkLumoraSliceFiducialDisplay : public vtkObject
{
public:
  static vtkLumoraSliceFiducialDisplay* New();
  vtkTypeMacro(vtkLumoraSliceFiducialDisplay, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  ///@{
  /// The slice whose plane and scene are drawn; null (the default) draws nothing.
  void SetSliceLogic(vtkLumoraSliceLogic* logic);
  vtkLumoraSliceLogic* GetSliceLogic();
  ///@}

  ///@{
  /// The view's renderer, in whose world coordinates view pixels are (x, y); null by default.
  void SetRenderer(vtkRenderer* renderer);
  vtkRenderer* GetRenderer();
  ///@}

  /// The number of fiducials drawn now.
  int GetNumberOfShownFiducials() { return this->NumberOfShownFiducials; }

  /// Rebuilds what is drawn from the nodes; the observed events call it.
  void Update();

protected:
  vtkLumoraSliceFiducialDisplay();
  ~vtkLumoraSliceFiducialDisplay() override;

private:
  vtkLumoraSliceFiducialDisplay(const vtkLumoraSliceFiducialDisplay&) = delete;
  void operator=(const vtkLumoraSliceFiducialDisplay&) = delete;

  static void Callback(vtkObject*, unsigned long, void* clientData, void*);
  /// Observes the logic's scene and its fiducial lists, dropping what is gone.
  void ObserveNodes();
  void StopObserving();
  void RemoveProps();
  /// Makes the props of the list's fiducials near the plane (not yet in the renderer).
  void AddList(vtkSCNXFiducialListNode* list);

  vtkWeakPointer<vtkLumoraSliceLogic> SliceLogic;
  vtkWeakPointer<vtkRenderer> Renderer;
  vtkWeakPointer<vtkSCNXScene> Scene;
  std::vector<vtkWeakPointer<vtkSCNXFiducialListNode>> Lists;
  std::vector<vtkSmartPointer<vtkProp>> Props;
  /// The view pixels the marks and labels drawn cover (x0, y0, x1, y1).
  std::vector<std::array<double, 4>> Taken;
  vtkSmartPointer<vtkCallbackCommand> Command;
  int NumberOfShownFiducials = 0;
};

#endif
