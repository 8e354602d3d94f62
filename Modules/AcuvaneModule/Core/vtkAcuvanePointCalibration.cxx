/*
 * Recovers a rotation and shift from marked pairs by closed-form least squares, then measures how
 * well they hold. Fit turns each overlay pixel into flipped millimetres, rejects sets that are too
 * few or too thin, solves once with all pairs and once more without each pair in turn. The fixed
 * geometry must be set before Fit; SliceToOverlay reads the same members, so changing them in
 * between makes the drawn point disagree with the fit. Adding or removing pairs leaves the last
 * result as it was until Fit succeeds again.
 */
#include "vtkAcuvanePointCalibration.h"

#include <vtkMath.h>
#include <vtkObjectFactory.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

vtkObjectFactoryNewMacro(vtkAcuvanePointCalibration);

namespace
{
using Point = std::array<double, 2>;

// Two marks closer than this (mm) are the same feature marked twice.
constexpr double SamePointDistance = 0.5;
// Points whose spread across their best line is below this share of the spread along it lie
// on one line: they leave the rotation's sense across the line unmeasured.
constexpr double CollinearSpreadRatio = 0.05;

struct RigidFit
{
  double Angle = 0.0; // radians
  Point Translation{};
  double Scale = 1.0;
};

Point Rotate(double angle, const Point& p)
{
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  return { c * p[0] - s * p[1], s * p[0] + c * p[1] };
}

double Distance(const Point& a, const Point& b)
{
  return std::hypot(a[0] - b[0], a[1] - b[1]);
}

// The least-squares rotation and translation taking `from` onto `to` (2D Procrustes without
// reflection), skipping index `skip`; the similarity fit's scale beside it. About the centroids
// the best angle is atan2(sum of cross products, sum of dot products).
RigidFit FitRigid(const std::vector<Point>& from, const std::vector<Point>& to, int skip)
{
  Point fromMean{}, toMean{};
  int n = 0;
  for (int i = 0; i < static_cast<int>(from.size()); ++i)
  {
    if (i == skip)
    {
      continue;
    }
    for (int a = 0; a < 2; ++a)
    {
      fromMean[a] += from[i][a];
      toMean[a] += to[i][a];
    }
    ++n;
  }
  for (int a = 0; a < 2; ++a)
  {
    // At least one pair must remain after the skip. Fit guarantees two, since it has found three
    // distinct pairs before it leaves one out.
    fromMean[a] /= n;
    toMean[a] /= n;
  }
  double dot = 0.0, cross = 0.0, spread = 0.0;
  for (int i = 0; i < static_cast<int>(from.size()); ++i)
  {
    if (i == skip)
    {
      continue;
    }
    const double ux = from[i][0] - fromMean[0], uy = from[i][1] - fromMean[1];
    const double qx = to[i][0] - toMean[0], qy = to[i][1] - toMean[1];
    dot += ux * qx + uy * qy;
    // The sign of the cross sum gives the sense of the turn: u = (1, 0) seen at q = (0, 1) adds 0
    // to dot and 1 to cross, so atan2(1, 0) is +90 degrees, counter-clockwise.
    cross += ux * qy - uy * qx;
    spread += ux * ux + uy * uy;
  }
  RigidFit fit;
  fit.Angle = std::atan2(cross, dot);
  const Point turned = Rotate(fit.Angle, fromMean);
  // The rotation is about the origin, so the shift must carry the turned centroid, not the
  // original one, onto the target's centroid.
  fit.Translation = { toMean[0] - turned[0], toMean[1] - turned[1] };
  // If every target point lies 1.02 times as far from the centroid, dot is 1.02 times spread and
  // the scale comes out as 1.02. It is only reported: Apply does not use it. Coincident points
  // have no spread, and then 1 avoids a division by zero.
  fit.Scale = spread > 0.0 ? std::hypot(dot, cross) / spread : 1.0;
  return fit;
}

Point Apply(const RigidFit& fit, const Point& p)
{
  const Point turned = Rotate(fit.Angle, p);
  return { turned[0] + fit.Translation[0], turned[1] + fit.Translation[1] };
}

// The standard deviations of the points across and along their best line.
void Spreads(const std::vector<Point>& points, double& across, double& along)
{
  Point mean{};
  for (const Point& p : points)
  {
    mean[0] += p[0] / points.size();
    mean[1] += p[1] / points.size();
  }
  double xx = 0.0, xy = 0.0, yy = 0.0;
  for (const Point& p : points)
  {
    const double dx = p[0] - mean[0], dy = p[1] - mean[1];
    xx += dx * dx / points.size();
    xy += dx * dy / points.size();
    yy += dy * dy / points.size();
  }
  // Eigenvalues of the 2 x 2 covariance.
  const double half = 0.5 * (xx + yy);
  const double root = std::sqrt(std::max(0.0, 0.25 * (xx - yy) * (xx - yy) + xy * xy));
  along = std::sqrt(half + root);
  // For points exactly on a line, rounding can leave this difference slightly negative. Its square
  // root would be NaN, which fails the comparison in OnOneLine and would let the line through.
  across = std::sqrt(std::max(0.0, half - root));
}

// With a spread of 40 mm along the line, 2 mm or less across it counts as one line. The comparison
// includes equality so that coincident points, 0 against 0, are refused too.
bool OnOneLine(const std::vector<Point>& points)
{
  double across = 0.0, along = 0.0;
  Spreads(points, across, along);
  return across <= CollinearSpreadRatio * along;
}

// Pairs that mark no feature marked before, on either side.
int CountDistinct(const std::vector<Point>& from, const std::vector<Point>& to)
{
  // Each pair is compared with all earlier ones, repeated ones included, so near marks chain:
  // marks at 0, 0.4 and 0.8 mm count as one, although the first and last are 0.8 mm apart. Both
  // lists must be in millimetres for the threshold to mean anything.
  int distinct = 0;
  for (std::size_t i = 0; i < from.size(); ++i)
  {
    bool repeated = false;
    for (std::size_t j = 0; j < i && !repeated; ++j)
    {
      repeated = Distance(from[i], from[j]) < SamePointDistance ||
        Distance(to[i], to[j]) < SamePointDistance;
    }
    distinct += repeated ? 0 : 1;
  }
  return distinct;
}
}

void vtkAcuvanePointCalibration::AddPair(const double overlayPixel[2], const double slicePoint[2])
{
  this->Pairs.push_back({ { overlayPixel[0], overlayPixel[1] }, { slicePoint[0], slicePoint[1] } });
  this->Modified();
}

void vtkAcuvanePointCalibration::RemovePair(int index)
{
  if (index >= 0 && index < this->GetNumberOfPairs())
  {
    this->Pairs.erase(this->Pairs.begin() + index);
    this->Modified();
  }
}

void vtkAcuvanePointCalibration::RemoveAllPairs()
{
  if (!this->Pairs.empty())
  {
    this->Pairs.clear();
    this->Modified();
  }
}

std::array<double, 2> vtkAcuvanePointCalibration::OverlayMillimetres(const Pair& pair) const
{
  const double fx = this->HorizontalFlip ? -1.0 : 1.0;
  const double fy = this->VerticalFlip ? -1.0 : 1.0;
  // With 0.25 mm pixels and the centre at 960, pixel 1000 becomes 10 mm, or -10 mm when that axis
  // is flipped.
  return { fx * this->PixelSize[0] * (pair.OverlayPixel[0] - this->ScreenCentre[0]),
    fy * this->PixelSize[1] * (pair.OverlayPixel[1] - this->ScreenCentre[1]) };
}

bool vtkAcuvanePointCalibration::Fit()
{
  std::vector<Point> from, to;
  for (const Pair& pair : this->Pairs)
  {
    from.push_back(this->OverlayMillimetres(pair));
    to.push_back(pair.SlicePoint);
  }
  // The count only decides whether to go on. Repeated pairs stay in the lists and weigh in the fit
  // like the others.
  const int distinct = CountDistinct(from, to);
  if (distinct < 3)
  {
    char text[160];
    std::snprintf(text, sizeof(text),
      "Point calibration needs at least 3 distinct pairs; %d marked. The calibration was not "
      "changed.",
      distinct);
    this->Refusal = text;
    return false;
  }
  // Both sides are tested because a mismarked point can spread one side while the other is still a
  // line.
  if (OnOneLine(from) || OnOneLine(to))
  {
    this->Refusal = "The marked points lie on one line: mark at least one feature away from it. "
                    "The calibration was not changed.";
    return false;
  }
  this->Refusal.clear();

  // No index equals -1, so this fit skips nothing.
  const RigidFit fit = FitRigid(from, to, -1);
  Result result;
  result.Rotation = vtkMath::DegreesFromRadians(fit.Angle);
  result.Translation = fit.Translation;
  result.Scale = fit.Scale;
  double sum = 0.0;
  for (std::size_t i = 0; i < from.size(); ++i)
  {
    const double residual = Distance(Apply(fit, from[i]), to[i]);
    result.Residuals.push_back(residual);
    sum += residual * residual;
    // WorstPair starts at -1, so the first pair is taken before Residuals is indexed with it. The
    // residual has to be stored first for the later comparisons, and a tie keeps the earlier pair.
    if (result.WorstPair < 0 || residual > result.Residuals[result.WorstPair])
    {
      result.WorstPair = static_cast<int>(i);
    }
    // Solving again without pair i costs one pass over the pairs for each pair, so the work grows
    // with the square of their number.
    const RigidFit without = FitRigid(from, to, static_cast<int>(i));
    result.LeaveOneOutErrors.push_back(Distance(Apply(without, from[i]), to[i]));
  }
  result.ResidualRMS = std::sqrt(sum / from.size());
  // The result is built apart and stored whole only here, which is why the refusals above can
  // return without disturbing the previous one.
  this->LastResult = result;
  this->Modified();
  return true;
}

void vtkAcuvanePointCalibration::SliceToOverlay(
  double rotation, const double translation[2], const double slicePoint[2], double pixel[2]) const
{
  // The mapping's steps are undone last first: shift, rotation, then flip and pixel size, then
  // centre. A flip is its own inverse, so the same sign serves both ways: with 0.25 mm pixels and
  // the centre at 960, 10 mm lands on pixel 1000, or 920 when flipped. PixelSize must be non-zero.
  const Point shifted = { slicePoint[0] - translation[0], slicePoint[1] - translation[1] };
  const Point unturned = Rotate(-vtkMath::RadiansFromDegrees(rotation), shifted);
  const double fx = this->HorizontalFlip ? -1.0 : 1.0;
  const double fy = this->VerticalFlip ? -1.0 : 1.0;
  pixel[0] = this->ScreenCentre[0] + fx * unturned[0] / this->PixelSize[0];
  pixel[1] = this->ScreenCentre[1] + fy * unturned[1] / this->PixelSize[1];
}

std::string vtkAcuvanePointCalibration::ScaleMessage(double scale)
{
  const double percent = 100.0 * (scale - 1.0);
  // A scale of 1.024 gives 2.4 and is reported as larger, 0.97 as 3.0 smaller. The finite test
  // keeps NaN out of the text, since NaN would pass the 1 % comparison.
  if (!std::isfinite(percent) || std::fabs(percent) <= 1.0)
  {
    return std::string();
  }
  char text[120];
  std::snprintf(text, sizeof(text), "The points say the monitor is %.1f %% %s than its hardware size",
    std::fabs(percent), percent > 0 ? "larger" : "smaller");
  return text;
}

void vtkAcuvanePointCalibration::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "PixelSize: (" << this->PixelSize[0] << ", " << this->PixelSize[1] << ")\n";
  os << indent << "ScreenCentre: (" << this->ScreenCentre[0] << ", " << this->ScreenCentre[1]
     << ")\n";
  os << indent << "HorizontalFlip: " << this->HorizontalFlip << "\n";
  os << indent << "VerticalFlip: " << this->VerticalFlip << "\n";
  os << indent << "Pairs: " << this->Pairs.size() << "\n";
  os << indent << "Rotation: " << this->LastResult.Rotation << "\n";
  os << indent << "ResidualRMS: " << this->LastResult.ResidualRMS << "\n";
  os << indent << "Refusal: " << this->Refusal << "\n";
}
