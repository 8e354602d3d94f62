/// vtkAcuvaneTipToSlice says where the tracked tip is against the one slice the overlay shows:
/// its signed distance from the slice's plane, the text the overlay shows ("Tip 3.0 mm S of
/// slice") and one of three looks: In (within half the slice spacing: the slice shows the tip),
/// Near (within NearDistance) or Far. The tracking panel measures every shown pose with it.
///
/// Contracts:
/// - Points and the plane are RAS millimetres; the plane is a point on it and its normal (the
///   slice's SliceToRAS: the fourth column, the third), which need not be of unit length.
/// - The distance is positive on the side the normal points to; the text names that side by the
///   RAS direction nearest the normal, or the opposite one for a negative distance ("S" or "I",
///   "R" or "L", "A" or "P").
/// - The bounds are inclusive: at exactly half the spacing the tip is In, at NearDistance Near.
/// - GUI-free: static functions only.
#ifndef vtkAcuvaneTipToSlice_h
#define vtkAcuvaneTipToSlice_h

#include <string>

class vtkAcuvaneTipToSlice
{
public:
  enum Look
  {
    In,
    Near,
    Far
  };
  static constexpr double NearDistance = 5.0; // mm

  struct Result
  {
    double Distance = 0.0; // mm, signed
    Look Shown = Far;
    std::string Text;
  };

  /// False for a normal of no length or a spacing that is not positive.
  static bool Measure(const double tipRAS[3], const double planePoint[3], const double normal[3],
    double sliceSpacing, Result& result);
  /// "in", "near", "far".
  static const char* GetLookName(Look look);

  vtkAcuvaneTipToSlice() = delete;
};

#endif
