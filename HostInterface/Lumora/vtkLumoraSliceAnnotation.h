/// vtkLumoraSliceAnnotation writes what a slice view tells the operator over its picture: at
/// each edge the patient direction that edge points to (from the slice node's SliceToRAS, in the
/// render widget's corner annotation), in the upper right corner the slice position in
/// millimetres and which slice of the volume it is, in the lower left the window and level of
/// the background volume.
///
/// The two corner texts change with every slice and every step of a window/level drag, so they
/// are text actors of a fixed size: the corner annotation fits its font to the view again
/// whenever a text changes, which costs more than the slice's reslice and render.
///
/// Contracts:
/// - Direction letters are R/L, A/P, S/I for +/- of each RAS axis. An edge's letters name every
///   axis the edge's direction leans along by more than 22.5 degrees off the plane normal to it,
///   the strongest first ("L", or "LA" for an oblique view); "" for a zero direction.
/// - The slice position is the slice offset, named by the normal's letters, and within the
///   volume the slice's number ("S 12.5 mm  slice 14/28"); one line, which renders fastest.
/// - Update sets a text only when it changes.
#ifndef vtkLumoraSliceAnnotation_h
#define vtkLumoraSliceAnnotation_h

#include <vtkObject.h>
#include <vtkSmartPointer.h> // for the text actors

#include <string>

class vtkCornerAnnotation;
class vtkLumoraSliceLogic;
class vtkTextActor;

class vtkLumoraSliceAnnotation : public vtkObject
{
public:
  static vtkLumoraSliceAnnotation* New();
  vtkTypeMacro(vtkLumoraSliceAnnotation, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// The letters of a RAS direction (see the class comment).
  static std::string DirectionLetters(const double direction[3]);

  /// What the status line says of view pixel (x, y): its RAS position and, inside the
  /// background volume, the value of the voxel nearest to it: "RAS 12.3, -4.5, 10.0 mm  value 40".
  static std::string CursorReadout(vtkLumoraSliceLogic* logic, const int position[2]);

  /// The corner annotation whose edges show the letters (owned by the render widget); null by
  /// default.
  void SetCornerAnnotation(vtkCornerAnnotation* annotation);

  ///@{
  /// The upper right and lower left texts (owned; the caller adds them to the view's renderer).
  vtkTextActor* GetSlicePositionActor();
  vtkTextActor* GetWindowLevelActor();
  ///@}

  /// Writes the letters and texts from `logic` (see the class comment); clears them without one.
  void Update(vtkLumoraSliceLogic* logic);

protected:
  vtkLumoraSliceAnnotation();
  ~vtkLumoraSliceAnnotation() override;

private:
  vtkLumoraSliceAnnotation(const vtkLumoraSliceAnnotation&) = delete;
  void operator=(const vtkLumoraSliceAnnotation&) = delete;

  vtkCornerAnnotation* CornerAnnotation = nullptr; // owned by the render widget
  vtkSmartPointer<vtkTextActor> SlicePositionActor;
  vtkSmartPointer<vtkTextActor> WindowLevelActor;
};

#endif
