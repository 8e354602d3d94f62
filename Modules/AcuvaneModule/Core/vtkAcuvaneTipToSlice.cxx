/*
 * Projects the tip's offset from a point on the plane onto the unit normal, and derives both the
 * overlay's text and its look from that one signed distance.
 */
#include "vtkAcuvaneTipToSlice.h"

#include <cmath>
#include <cstdio>

bool vtkAcuvaneTipToSlice::Measure(const double tip[3], const double point[3],
  const double normal[3], double spacing, Result& result)
{
  const double length =
    std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
  // The negated comparisons turn away NaN as well as zero, and result stays untouched on false.
  if (!(length > 0.0) || !(spacing > 0.0) || !std::isfinite(length))
  {
    return false;
  }
  double distance = 0.0;
  for (int i = 0; i < 3; ++i)
  {
    distance += (tip[i] - point[i]) * normal[i] / length;
  }
  // The RAS axis nearest the normal, and its positive letter where the normal points.
  int axis = 0;
  for (int i = 1; i < 3; ++i)
  {
    axis = std::abs(normal[i]) > std::abs(normal[axis]) ? i : axis;
  }
  static const char positive[3] = { 'R', 'A', 'S' }, negative[3] = { 'L', 'P', 'I' };
  // Equal signs give the positive letter: a distance of -3 along the normal (0, 0, -1) lies
  // towards S, so the text is "Tip 3.0 mm S of slice".
  const bool towardsPositive = (distance >= 0.0) == (normal[axis] > 0.0);
  char text[64];
  std::snprintf(text, sizeof(text), "Tip %.1f mm %c of slice", std::abs(distance),
    towardsPositive ? positive[axis] : negative[axis]);
  result.Distance = distance;
  result.Text = text;
  const double away = std::abs(distance);
  result.Shown = away <= 0.5 * spacing ? In : away <= NearDistance ? Near : Far;
  return true;
}

const char* vtkAcuvaneTipToSlice::GetLookName(Look look)
{
  switch (look)
  {
    case In:
      return "in";
    case Near:
      return "near";
    case Far:
      return "far";
  }
  return "far";
}
