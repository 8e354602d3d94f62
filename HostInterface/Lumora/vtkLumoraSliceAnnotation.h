/// vtkLumoraSliceAnnotation writes what a slice view tells the operator into its corner
/// annotation: at each edge the patient direction that edge points to (from the slice node's
/// SliceToRAS), in the upper left corner the slice position in millimetres (and which slice of
/// the volume it is), in the lower left the window and level of the background volume.
///
/// Contracts:
/// - Direction letters are R/L, A/P, S/I for +/- of each RAS axis. An edge's letters name every
///   axis the edge's direction leans along by more than 22.5 degrees off the plane normal to it,
///   the strongest first ("L", or "LA" for an oblique view); "" for a zero direction.
/// - The slice position is the slice offset, named by the normal's letters ("S 12.5 mm").
#ifndef vtkLumoraSliceAnnotation_h
#define vtkLumoraSliceAnnotation_h

#include <vtkObject.h>

#include <string>

class vtkCornerAnnotation;
class vtkLumoraSliceLogic;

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

  /// Writes the edges and corners of `annotation` from `logic` (see the class comment); clears
  /// them without a logic.
  static void Update(vtkCornerAnnotation* annotation, vtkLumoraSliceLogic* logic);

protected:
  vtkLumoraSliceAnnotation() = default;
  ~vtkLumoraSliceAnnotation() override = default;

private:
  vtkLumoraSliceAnnotation(const vtkLumoraSliceAnnotation&) = delete;
  void operator=(const vtkLumoraSliceAnnotation&) = delete;
};

#endif
