/// vtkLumoraInteractorStyle turns a person's input in a slice view into events a module can
/// observe, and moves the view's slice with the mouse wheel and the Up/Down keys.
///
/// Events raised on the style itself (observe the style, not the interactor):
/// - LeftButtonPressEvent and MouseMoveEvent, call data: int[2], the event position in view
///   pixels, (0, 0) at the bottom-left (the slice node's XY frame);
/// - KeyPressEvent, call data: the key symbol (const char*, e.g. "Up", "a", "space").
/// The interactor's GetEventPosition and GetKeySym give the same values while the event runs.
///
/// Contracts:
/// - Observers never replace the style's own handling (HandleObservers is off): Up/Down still
///   move the slice when a module observes key presses.
/// - One wheel notch or key press moves the slice by one voxel of the background volume along
///   the slice normal (the voxel axis closest to the normal), 1 mm without a volume.
/// - Characters do nothing: the default style's quit and render-mode keys are disabled.
#ifndef vtkLumoraInteractorStyle_h
#define vtkLumoraInteractorStyle_h

#include <vtkInteractorStyle.h>
#include <vtkWeakPointer.h> // for the slice logic

class vtkLumoraSliceLogic;

class vtkLumoraInteractorStyle : public vtkInteractorStyle
{
public:
  static vtkLumoraInteractorStyle* New();
  vtkTypeMacro(vtkLumoraInteractorStyle, vtkInteractorStyle);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  ///@{
  /// The logic whose slice the wheel and Up/Down move; held weakly (the application logic owns
  /// it). Null by default: then the wheel does nothing.
  void SetSliceLogic(vtkLumoraSliceLogic* logic);
  vtkLumoraSliceLogic* GetSliceLogic();
  ///@}

  /// Moves the slice by `steps` (see the class comment); does nothing without a slice logic.
  void MoveSlice(int steps);
  /// The distance one step moves the slice, in mm.
  double GetSliceStep();

  void OnLeftButtonDown() override;
  void OnMouseMove() override;
  void OnKeyPress() override;
  void OnMouseWheelForward() override;
  void OnMouseWheelBackward() override;
  void OnChar() override;

protected:
  vtkLumoraInteractorStyle();
  ~vtkLumoraInteractorStyle() override;

private:
  vtkLumoraInteractorStyle(const vtkLumoraInteractorStyle&) = delete;
  void operator=(const vtkLumoraInteractorStyle&) = delete;

  vtkWeakPointer<vtkLumoraSliceLogic> SliceLogic;
};

#endif
