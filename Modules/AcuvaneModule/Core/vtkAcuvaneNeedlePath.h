/// vtkAcuvaneNeedlePath holds the arithmetic of a needle's achieved path against its plan, as
/// needle-guidance studies report it: the tip's lateral distance from the planned line, its
/// signed error along the planned direction, the 3D angle between the two paths, and the bend
/// of the shaft. Pure functions of points; the parameter node and the report call them.
///
/// Contracts:
/// - Points are RAS millimetres; angles are degrees in [0, 180].
/// - A path whose two points are the same is no path: every function that needs it returns NaN
///   (an empty field), never 0.
/// - The error along the path is the achieved tip minus the planned target, projected on the
///   planned direction (entry to target): negative when the needle stopped short.
/// - The bend is the largest distance of the shaft points from the straight line through the
///   achieved entry and tip; NaN without a shaft point.
#ifndef vtkAcuvaneNeedlePath_h
#define vtkAcuvaneNeedlePath_h

#include <array>
#include <vector>

class vtkAcuvaneNeedlePath
{
public:
  using Point = std::array<double, 3>;

  /// Distance (mm) of `tip` from the infinite line through the planned entry and target.
  static double LateralError(const double planEntry[3], const double planTarget[3],
    const double tip[3]);
  /// (tip - planTarget) . unit(planTarget - planEntry), mm.
  static double AlongPathError(const double planEntry[3], const double planTarget[3],
    const double tip[3]);
  /// The angle (degrees) between the planned direction and the achieved one (entry to tip).
  static double AngleBetween(const double planEntry[3], const double planTarget[3],
    const double achievedEntry[3], const double achievedTip[3]);
  /// The bend (mm): see the class comment.
  static double Bend(const double entry[3], const double tip[3], const std::vector<Point>& shaft);

private:
  vtkAcuvaneNeedlePath() = delete;
};

#endif
