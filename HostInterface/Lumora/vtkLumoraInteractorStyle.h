/// vtkLumoraInteractorStyle turns a person's input in a slice view into events a module can
/// observe, and gives the view what a radiologist expects of it: scrolling through the slices,
/// window and level, zoom and pan.
///
/// Events raised on the style itself (observe the style, not the interactor):
/// - LeftButtonPressEvent and MouseMoveEvent, call data: int[2], the event position in view
///   pixels, (0, 0) at the bottom-left (the slice node's XY frame);
/// - KeyPressEvent, call data: the key symbol (const char*, e.g. "Up", "a", "space").
/// The interactor's GetEventPosition and GetKeySym give the same values while the event runs.
///
/// What the style does itself:
/// - Wheel, Up/Down: one slice (one voxel of the background volume along the slice normal, the
///   voxel axis closest to the normal; 1 mm without a volume); Prior/Next (Page Up/Down): ten.
///   Scrolling stops at the volume's first and last slice.
/// - Right drag: window and level of the background volume's display node. Right widens the
///   window, up raises the level (the picture darkens), both by GetWindowLevelStep() scalar
///   units per pixel, measured from where the button went down.
/// - Middle drag: pans (the image follows the pointer); Ctrl + wheel: zooms by 1.2 a notch;
///   "r": resets the view (the whole volume, fitted and centred); a plane that misses the
///   volume goes to its middle slice.
/// - Keys "1" to "9": the window/level presets offered for the background volume, in
///   vtkLumoraWindowLevelPresets' order (on a CT: Abdomen, Lung, Bone, Brain, Auto, then the
///   file's own).
///
/// Contracts:
/// - Observers never replace the style's own handling (HandleObservers is off): Up/Down still
///   move the slice when a module observes key presses. The left button is the modules'.
/// - Characters do nothing: the default style's quit and render-mode keys are disabled.
#ifndef vtkLumoraInteractorStyle_h
#define vtkLumoraInteractorStyle_h

#include <vtkInteractorStyle.h>
#include <vtkWeakPointer.h> // for the slice logic

#include <string>
#include <vector>

class vtkLumoraSliceLogic;

class vtkLumoraInteractorStyle : public vtkInteractorStyle
{
public:
  static vtkLumoraInteractorStyle* New();
  vtkTypeMacro(vtkLumoraInteractorStyle, vtkInteractorStyle);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  ///@{
  /// The logic whose view the style changes; held weakly (the application logic owns it). Null
  /// by default: then the style only raises its events.
  void SetSliceLogic(vtkLumoraSliceLogic* logic);
  vtkLumoraSliceLogic* GetSliceLogic();
  ///@}

  /// Moves the slice by `steps` (see the class comment), never past the volume's first or last
  /// slice; does nothing without a slice logic.
  void MoveSlice(int steps);
  /// The distance one step moves the slice, in mm.
  double GetSliceStep();
  /// Scalar units of window and of level per pixel of a right drag: the background volume's
  /// scalar range divided by 1024 (4 HU for a CT's 4096), 1 without a volume.
  double GetWindowLevelStep();

  /// One input the style answers, as the operator's help lists it: the key symbols that
  /// trigger it (none for a mouse action), how the help names the input, and its effect.
  struct Binding
  {
    std::vector<std::string> KeySymbols;
    const char* Input;
    const char* Effect;
  };
  /// Every key and mouse action of the class comment, in the order the help lists them.
  static const std::vector<Binding>& GetBindings();
  /// GetBindings as help lines, "Input: effect" each.
  static std::string GetBindingsHelp();

  void OnLeftButtonDown() override;
  void OnRightButtonDown() override;
  void OnRightButtonUp() override;
  void OnMiddleButtonDown() override;
  void OnMiddleButtonUp() override;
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

  enum class Drag
  {
    Idle,
    WindowLevel,
    Pan
  };
  void Wheel(int notches);
  void DragWindowLevel(const int position[2]);
  void DragPan(const int position[2]);

  vtkWeakPointer<vtkLumoraSliceLogic> SliceLogic;
  Drag Dragging = Drag::Idle;
  int DragStart[2] = { 0, 0 };
  int LastPosition[2] = { 0, 0 };
  double StartWindowLevel[2] = { 0.0, 0.0 };
  double DragStep = 1.0;
};

#endif
