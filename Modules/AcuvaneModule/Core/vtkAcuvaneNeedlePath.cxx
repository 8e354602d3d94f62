/*
 * Compares a needle's achieved path with its planned one using plain vector arithmetic and no
 * stored state. Each measure builds direction vectors from pairs of points, then takes a cross
 * product for a distance from a line or a dot product for a projection or an angle. Directions are
 * checked for length before any division, because the shared line-distance helper does not check.
 */
#include "vtkAcuvaneNeedlePath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
const double NoValue = std::numeric_limits<double>::quiet_NaN();

using Vector = vtkAcuvaneNeedlePath::Point;

Vector Difference(const double* a, const double* b)
{
  return { a[0] - b[0], a[1] - b[1], a[2] - b[2] };
}

double Dot(const Vector& a, const Vector& b)
{
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

double Length(const Vector& a)
{
  return std::sqrt(Dot(a, a));
}

// Distance of `point` from the line through `from` along `direction`, which has length > 0.
double DistanceFromLine(const double* from, const Vector& direction, const double* point)
{
  const Vector offset = Difference(point, from);
  // The cross product's length is the offset's perpendicular part times the direction's length, so
  // dividing by that length leaves the distance. Direction (0,0,100) and offset (3,4,90) give
  // (400,-300,0), and 500 / 100 = 5.
  const Vector cross = { offset[1] * direction[2] - offset[2] * direction[1],
    offset[2] * direction[0] - offset[0] * direction[2],
    offset[0] * direction[1] - offset[1] * direction[0] };
  return Length(cross) / Length(direction);
}
}

double vtkAcuvaneNeedlePath::LateralError(const double planEntry[3],
  const double planTarget[3], const double tip[3])
{
  const Vector planned = Difference(planTarget, planEntry);
  return Length(planned) > 0.0 ? DistanceFromLine(planEntry, planned, tip) : NoValue;
}

double vtkAcuvaneNeedlePath::AlongPathError(const double planEntry[3],
  const double planTarget[3], const double tip[3])
{
  const Vector planned = Difference(planTarget, planEntry);
  const double length = Length(planned);
  // With entry (0,0,0), target (0,0,100) and tip (3,4,90), the dot product is -1000 and the result
  // -10; the sideways 3 and 4 do not count.
  return length > 0.0 ? Dot(Difference(tip, planTarget), planned) / length : NoValue;
}

double vtkAcuvaneNeedlePath::AngleBetween(const double planEntry[3],
  const double planTarget[3], const double achievedEntry[3], const double achievedTip[3])
{
  const Vector planned = Difference(planTarget, planEntry);
  const Vector achieved = Difference(achievedTip, achievedEntry);
  const double lengths = Length(planned) * Length(achieved);
  // Written as a negated comparison so that a NaN length is refused too.
  if (!(lengths > 0.0))
  {
    return NoValue;
  }
  // Rounding may take the cosine of parallel paths a hair past 1.
  const double cosine = std::max(-1.0, std::min(1.0, Dot(planned, achieved) / lengths));
  return std::acos(cosine) * 180.0 / M_PI;
}

double vtkAcuvaneNeedlePath::Bend(const double entry[3], const double tip[3],
  const std::vector<Point>& shaft)
{
  const Vector needle = Difference(tip, entry);
  if (shaft.empty() || !(Length(needle) > 0.0))
  {
    return NoValue;
  }
  double bend = 0.0;
  for (const Point& point : shaft)
  {
    bend = std::max(bend, DistanceFromLine(entry, needle, point.data()));
  }
  return bend;
}
