/*
 * Finds a regular grid of voxels for a stack of DICOM slices and interpolates the slices' pixels
 * onto it. AddSlice and SetSliceSize gather the input; Place then checks the slices, sorts them
 * along their common normal and either takes them as an even box or lays a new grid that covers
 * them all. What Place leaves behind (Normal, Order, SortedNormalPositions, OutputGrid) is what
 * Resample and ResampleRow read, so Place has to succeed before Resample runs, and again after the
 * slices change. Refusals are explained in Problem, and corrections made by laying a grid in Note.
 */
#include "vtkSCNXDICOMSliceGeometry.h"

#include <vtkMath.h>
#include <vtkObjectFactory.h>
#include <vtkSMPTools.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <limits>
#include <numeric>
#include <sstream>

vtkObjectFactoryNewMacro(vtkSCNXDICOMSliceGeometry);

namespace
{
// Scanners store direction cosines with six decimals or more: slices whose cosines differ by
// more than this lie in planes of other orientations.
constexpr double OrientationTolerance = 1e-4;
// A slice no further than this (mm) from its place on a box is left where the box puts it.
constexpr double PlacementTolerance = 0.1;
// Two slices closer than this (mm) along their normal lie at one position.
constexpr double DuplicateTolerance = 0.01;
// A single gap wider than this many times the spacing on either side of it is missing slices.
constexpr double MissingSliceFactor = 1.5;

bool SameSpacing(double a, double b)
{
  return std::abs(a - b) <= 0.05 + 0.01 * std::max(a, b);
}

bool Finite(const double* values, int count)
{
  return std::all_of(values, values + count, [](double v) { return std::isfinite(v); });
}

std::string Millimetres(double value)
{
  std::ostringstream text;
  text << std::fixed << std::setprecision(2) << value;
  return text.str();
}

// The names of `names`, at most three of them, then how many more.
std::string NameList(const std::vector<std::string>& names)
{
  std::ostringstream text;
  for (size_t n = 0; n < names.size() && n < 3; ++n)
  {
    text << (n ? ", " : "") << names[n];
  }
  if (names.size() > 3)
  {
    text << " and " << names.size() - 3 << " more";
  }
  return text.str();
}

// A run of equal gaps between consecutive slices (in the order along the stack).
struct SpacingRun
{
  double Spacing = 0.0;
  int Gaps = 0;
  int FirstGap = 0;
};

// Each gap is compared with the mean of the run so far, not with the gap just before it. Positions
// 0, 5, 10, 13, 16 give two runs: 5 mm with two gaps from gap 0, and 3 mm with two gaps from gap
// 2. Fewer than two positions give no runs.
std::vector<SpacingRun> SpacingRuns(const std::vector<double>& positions)
{
  std::vector<SpacingRun> runs;
  for (size_t g = 0; g + 1 < positions.size(); ++g)
  {
    const double gap = positions[g + 1] - positions[g];
    if (!runs.empty() && SameSpacing(runs.back().Spacing, gap))
    {
      SpacingRun& run = runs.back();
      // Running mean, weighted by the gaps already in the run: two gaps of 5.00 followed by one of
      // 5.06 make 15.06 / 3 = 5.02. Gaps must still hold the old count here, so it is raised
      // afterwards.
      run.Spacing = (run.Spacing * run.Gaps + gap) / (run.Gaps + 1);
      ++run.Gaps;
    }
    else
    {
      runs.push_back({ gap, 1, static_cast<int>(g) });
    }
  }
  return runs;
}

// How far `offset` leaves the line along the unit vector `normal`.
double Sideways(const double offset[3], const double normal[3])
{
  // The part of the offset along the normal is taken away and the length of the rest is returned.
  // This holds only for a normal of length 1.
  const double along = vtkMath::Dot(offset, normal);
  const double lateral[3] = { offset[0] - along * normal[0], offset[1] - along * normal[1],
    offset[2] - along * normal[2] };
  return vtkMath::Norm(lateral);
}

template <class TPixel>
TPixel ToPixel(double value)
{
  if (std::numeric_limits<TPixel>::is_integer)
  {
    // Compared, not clamped: a 64-bit type's limits round to doubles outside its range.
    const double rounded = std::round(value);
    if (rounded <= static_cast<double>(std::numeric_limits<TPixel>::lowest()))
    {
      return std::numeric_limits<TPixel>::lowest();
    }
    if (rounded >= static_cast<double>(std::numeric_limits<TPixel>::max()))
    {
      return std::numeric_limits<TPixel>::max();
    }
    return static_cast<TPixel>(rounded);
  }
  return static_cast<TPixel>(value);
}
} // namespace

// Forgets the slices and all that was worked out from them. The slice size and GantryTilt stay as
// they were set.
void vtkSCNXDICOMSliceGeometry::Clear()
{
  this->Slices.clear();
  this->Order.clear();
  this->SortedNormalPositions.clear();
  this->OutputGrid = Grid();
  this->Note.clear();
  this->Problem.clear();
}

// The order of the calls matters: the index a slice gets here is also the index of its pixels in
// the input given to Resample.
void vtkSCNXDICOMSliceGeometry::AddSlice(const Slice& slice)
{
  this->Slices.push_back(slice);
}

void vtkSCNXDICOMSliceGeometry::SetSliceSize(int columns, int rows)
{
  this->Columns = columns;
  this->Rows = rows;
}

// Returns an empty string when the slices can be placed, else the reason they cannot. There must
// be at least one slice, since the first is the reference for the others; Place sees to that
// before calling.
std::string vtkSCNXDICOMSliceGeometry::CheckSlices() const
{
  if (this->Columns < 1 || this->Rows < 1)
  {
    return "the slices have no pixels";
  }
  for (const Slice& slice : this->Slices)
  {
    // Row and Column must be of length 1 and perpendicular, each to within 1e-3. The normal is
    // their cross product, and ResampleRow finds pixel indices by projecting onto them, which
    // gives wrong indices for other vectors.
    const bool unit = std::abs(vtkMath::Norm(slice.Row) - 1.0) < 1e-3 &&
      std::abs(vtkMath::Norm(slice.Column) - 1.0) < 1e-3 &&
      std::abs(vtkMath::Dot(slice.Row, slice.Column)) < 1e-3;
    if (!Finite(slice.Position, 3) || !Finite(slice.Row, 3) || !Finite(slice.Column, 3) ||
      !unit)
    {
      return "slice " + slice.Name + " has no valid Image Position or Orientation (Patient)";
    }
    // The finite test is needed beside the comparisons, because NaN <= 0 is false. Zero has to be
    // refused as ResampleRow divides by these spacings.
    if (!Finite(slice.PixelSpacing, 2) || slice.PixelSpacing[0] <= 0 ||
      slice.PixelSpacing[1] <= 0)
    {
      return "slice " + slice.Name + " has no valid Pixel Spacing";
    }
  }
  const Slice& first = this->Slices.front();
  std::vector<std::string> turned, rescaled;
  for (const Slice& slice : this->Slices)
  {
    // Every slice is compared with the first, not with its neighbour, so a slow drift through the
    // stack is noticed too. The break keeps a slice from being named more than once.
    for (int c = 0; c < 3; ++c)
    {
      if (std::abs(slice.Row[c] - first.Row[c]) > OrientationTolerance ||
        std::abs(slice.Column[c] - first.Column[c]) > OrientationTolerance)
      {
        turned.push_back(slice.Name);
        break;
      }
    }
    for (int c = 0; c < 2; ++c)
    {
      // A relative tolerance: with a first spacing of 0.5 mm, a difference above 0.00005 mm is a
      // change.
      if (std::abs(slice.PixelSpacing[c] - first.PixelSpacing[c]) > 1e-4 * first.PixelSpacing[c])
      {
        rescaled.push_back(slice.Name);
        break;
      }
    }
  }
  if (!turned.empty())
  {
    return "the slice orientation changes within the series: " + NameList(turned) +
      (turned.size() == 1 ? " is" : " are") + " not oriented as " + first.Name;
  }
  if (!rescaled.empty())
  {
    return "the pixel spacing changes within the series: " + NameList(rescaled) +
      (rescaled.size() == 1 ? " differs" : " differ") + " from " + first.Name;
  }
  return "";
}

// Starts by dropping the results of an earlier call, so it can be called again after more slices
// are added. Refused leaves the reason in Problem and no grid; Box and Resampled both fill
// OutputGrid.
vtkSCNXDICOMSliceGeometry::Placement vtkSCNXDICOMSliceGeometry::Place()
{
  this->Order.clear();
  this->SortedNormalPositions.clear();
  this->OutputGrid = Grid();
  this->Note.clear();
  this->Problem.clear();
  if (this->Slices.size() < 2)
  {
    this->Problem = "a series of one slice has no slice geometry to place";
    return Refused;
  }
  this->Problem = this->CheckSlices();
  if (!this->Problem.empty())
  {
    return Refused;
  }

  const Slice& first = this->Slices.front();
  // One normal serves the whole stack, as CheckSlices has made sure that all slices are oriented
  // like the first.
  vtkMath::Cross(first.Row, first.Column, this->Normal);
  vtkMath::Normalize(this->Normal);
  std::vector<double> along(this->Slices.size());
  for (size_t k = 0; k < this->Slices.size(); ++k)
  {
    along[k] = vtkMath::Dot(this->Slices[k].Position, this->Normal);
  }
  this->Order.resize(this->Slices.size());
  std::iota(this->Order.begin(), this->Order.end(), 0);
  // Order lists slice indices by rising position along the normal: positions 10, 0, 5 give Order
  // 1, 2, 0. The positions themselves are then stored in that same order, so entry m of both
  // describes the same slice.
  std::stable_sort(this->Order.begin(), this->Order.end(),
    [&along](int a, int b) { return along[a] < along[b]; });
  for (const int k : this->Order)
  {
    this->SortedNormalPositions.push_back(along[k]);
  }
  for (size_t m = 0; m + 1 < this->Order.size(); ++m)
  {
    // Since the positions are sorted, comparing neighbours is enough to find any pair this close.
    // Past this check every gap is at least 0.01 mm, which ResampleRow relies on when it divides
    // by a gap.
    if (this->SortedNormalPositions[m + 1] - this->SortedNormalPositions[m] < DuplicateTolerance)
    {
      this->Problem = "slices " + this->Slices[this->Order[m]].Name + " and " +
        this->Slices[this->Order[m + 1]].Name + " lie at the same position";
      return Refused;
    }
  }
  if (this->PlaceOnBox(along))
  {
    return Box;
  }
  this->LayGrid();
  return Resampled;
}

// Accepts the stack only if the slices already come in rising order and each lies within the
// tolerance of its even place. OutputGrid is written only after all slices have passed, so a false
// return leaves it as Place reset it.
bool vtkSCNXDICOMSliceGeometry::PlaceOnBox(const std::vector<double>& along)
{
  const size_t count = this->Slices.size();
  for (size_t k = 0; k < count; ++k)
  {
    // The grid's plane k has to be slice k, so even a perfectly even stack given from last to
    // first is turned down here and goes to LayGrid.
    if (this->Order[k] != static_cast<int>(k))
    {
      return false;
    }
  }
  const Slice& first = this->Slices.front();
  // The mean gap; Place guarantees two slices or more, so there is no division by zero. Four
  // slices from 0 to 15 mm give 5 mm, where a second slice at 5.08 still passes and one at 5.20
  // does not.
  const double spacing = (along.back() - along.front()) / static_cast<double>(count - 1);
  for (size_t k = 0; k < count; ++k)
  {
    // Off the line through the first slice along the normal (a shear), or off the even steps.
    double offset[3];
    vtkMath::Subtract(this->Slices[k].Position, first.Position, offset);
    const double normal = vtkMath::Dot(offset, this->Normal);
    if (Sideways(offset, this->Normal) > PlacementTolerance ||
      std::abs(normal - static_cast<double>(k) * spacing) > PlacementTolerance)
    {
      return false;
    }
  }
  Grid& grid = this->OutputGrid;
  grid.Dimensions[0] = this->Columns;
  grid.Dimensions[1] = this->Rows;
  grid.Dimensions[2] = static_cast<int>(count);
  std::copy(first.Position, first.Position + 3, grid.Origin);
  grid.Spacing[0] = first.PixelSpacing[0];
  grid.Spacing[1] = first.PixelSpacing[1];
  grid.Spacing[2] = spacing;
  for (int r = 0; r < 3; ++r)
  {
    grid.Axes[0][r] = first.Row[r];
    grid.Axes[1][r] = first.Column[r];
    grid.Axes[2][r] = this->Normal[r];
  }
  return true;
}

// Chooses the stack axis, then the plane spacing, then the extent that holds all slices, and last
// writes the Note. It needs Normal and Order from Place, with at least two slices at distinct
// positions.
void vtkSCNXDICOMSliceGeometry::LayGrid()
{
  const Slice& first = this->Slices[this->Order.front()];
  const Slice& last = this->Slices[this->Order.back()];

  // The stack's own axis: along the normal unless the slices step sideways too (a gantry tilt
  // steps along the table while the planes lean), then from the first slice to the last.
  double stack[3];
  std::copy(this->Normal, this->Normal + 3, stack);
  double shearAngle = 0.0;
  for (const int k : this->Order)
  {
    double offset[3];
    vtkMath::Subtract(this->Slices[k].Position, first.Position, offset);
    // One slice off the line is enough to switch to the axis from first to last slice. An axis
    // that moves 5 mm sideways for every 10 mm along the normal gives a shear angle of about 26.6
    // degrees. The min keeps a dot product rounded to just above 1 from making acos return NaN.
    if (Sideways(offset, this->Normal) > PlacementTolerance)
    {
      vtkMath::Subtract(last.Position, first.Position, stack);
      vtkMath::Normalize(stack);
      shearAngle = vtkMath::DegreesFromRadians(
        std::acos(std::min(1.0, std::abs(vtkMath::Dot(stack, this->Normal)))));
      break;
    }
  }

  // The slices' places along the stack axis, their runs of equal spacing, the finest of them.
  std::vector<double> positions;
  // Measured from the first slice in stack order, so the first position is 0 and the last one is
  // the span used below.
  for (const int k : this->Order)
  {
    double offset[3];
    vtkMath::Subtract(this->Slices[k].Position, first.Position, offset);
    positions.push_back(vtkMath::Dot(offset, stack));
  }
  const std::vector<SpacingRun> runs = SpacingRuns(positions);
  std::vector<double> blocks;
  for (const SpacingRun& run : runs)
  {
    // Runs of several gaps decide the finest spacing, so that one odd gap does not refine the
    // whole grid: gaps 5, 5, 2, 5, 5 give 5, not 2. Only when no gap repeats do the single gaps
    // count.
    if (run.Gaps > 1)
    {
      blocks.push_back(run.Spacing);
    }
  }
  if (blocks.empty())
  {
    for (const SpacingRun& run : runs)
    {
      blocks.push_back(run.Spacing);
    }
  }
  const double finest = *std::min_element(blocks.begin(), blocks.end());
  std::vector<std::string> missing;
  bool uneven = false;
  for (size_t r = 0; r < runs.size(); ++r)
  {
    const SpacingRun& run = runs[r];
    // At either end of the stack the side without a neighbour counts as wide. With gaps 5, 5, 10,
    // 5, 5 the 10 exceeds 1.5 * 5 = 7.5 on both sides and is reported as missing slices; a 7 in
    // its place would make the spacing uneven instead.
    const bool wideBefore = r == 0 || run.Spacing > MissingSliceFactor * runs[r - 1].Spacing;
    const bool wideAfter =
      r + 1 == runs.size() || run.Spacing > MissingSliceFactor * runs[r + 1].Spacing;
    if (run.Gaps == 1 && runs.size() > 1 && wideBefore && wideAfter)
    {
      missing.push_back("missing slices between " + this->Slices[this->Order[run.FirstGap]].Name +
        " and " + this->Slices[this->Order[run.FirstGap + 1]].Name + " (" +
        Millimetres(run.Spacing) + " mm apart) interpolated");
    }
    else if (!SameSpacing(run.Spacing, finest))
    {
      uneven = true;
    }
  }

  // Planes that meet the first and the last slice, as far apart as the finest spacing (within
  // a twentieth of it, so that a span of whole steps gets no extra plane).
  const double span = positions.back();
  // With a finest spacing of 5, a span of 20.2 gives ceil(4.04 - 0.05) = 4 steps of 5.05 mm, and a
  // span of 21 gives 5 steps of 4.2 mm. At least one step is kept, so the spacing is never a
  // division by zero.
  const double steps = std::max(1.0, std::ceil(span / finest - 0.05));
  Grid& grid = this->OutputGrid;
  grid.Spacing[0] = first.PixelSpacing[0];
  grid.Spacing[1] = first.PixelSpacing[1];
  grid.Spacing[2] = span / steps;
  double axes[3][3];
  // In a sheared stack the rows need not be perpendicular to the stack axis. Taking away the row's
  // part along that axis and then using a cross product gives three perpendicular, right-handed
  // axes; without a shear the row direction stays practically as it was.
  const double rowAlong = vtkMath::Dot(first.Row, stack);
  for (int r = 0; r < 3; ++r)
  {
    axes[0][r] = first.Row[r] - rowAlong * stack[r];
    axes[2][r] = stack[r];
  }
  vtkMath::Normalize(axes[0]);
  vtkMath::Cross(axes[2], axes[0], axes[1]);

  // The grid reaches every pixel of every slice, on planes through the first slice's pixel.
  double low[3] = { VTK_DOUBLE_MAX, VTK_DOUBLE_MAX, VTK_DOUBLE_MAX };
  // VTK_DOUBLE_MIN is VTK's large negative limit, not the smallest positive double, so any
  // coordinate replaces it.
  double high[3] = { VTK_DOUBLE_MIN, VTK_DOUBLE_MIN, VTK_DOUBLE_MIN };
  for (const Slice& slice : this->Slices)
  {
    for (int corner = 0; corner < 4; ++corner)
    {
      // Bit 0 of corner picks the last column and bit 1 the last row. Pixel centres are spread
      // linearly over a slice, so its four corners bound all of them.
      const double i = (corner & 1) ? this->Columns - 1 : 0;
      const double j = (corner & 2) ? this->Rows - 1 : 0;
      double point[3];
      for (int r = 0; r < 3; ++r)
      {
        point[r] = slice.Position[r] - first.Position[r] +
          i * slice.PixelSpacing[0] * slice.Row[r] + j * slice.PixelSpacing[1] * slice.Column[r];
      }
      for (int a = 0; a < 3; ++a)
      {
        const double c = vtkMath::Dot(point, axes[a]);
        low[a] = std::min(low[a], c);
        high[a] = std::max(high[a], c);
      }
    }
  }
  std::copy(first.Position, first.Position + 3, grid.Origin);
  for (int a = 0; a < 3; ++a)
  {
    // The start is a whole number of steps from the first slice's first pixel: a low of -12.3 with
    // spacing 0.5 is -24.6 steps, floored to -25, so -12.5. With a high of 10 the count is 22.5 /
    // 0.5 + 1 = 46. The 1e-4 absorbs rounding, which could otherwise add a step at the low end or
    // lose one at the high end.
    const double start = std::floor(low[a] / grid.Spacing[a] + 1e-4) * grid.Spacing[a];
    // A count beyond an int (slices sheared almost flat) is left for the size check to refuse.
    const double count = std::floor((high[a] - start) / grid.Spacing[a] + 1e-4) + 1;
    grid.Dimensions[a] = static_cast<int>(std::min(count, static_cast<double>(VTK_INT_MAX)));
    for (int r = 0; r < 3; ++r)
    {
      grid.Axes[a][r] = axes[a][r];
      grid.Origin[r] += start * axes[a][r];
    }
  }

  std::vector<std::string> done;
  if (shearAngle > 0.0)
  {
    std::ostringstream tilt;
    tilt << std::fixed << std::setprecision(1) << shearAngle;
    done.push_back(std::abs(this->GantryTilt) > 0.05
        ? "gantry tilt " + tilt.str() + " degrees corrected"
        : "slices sheared by " + tilt.str() + " degrees placed");
  }
  // A changed order is noted only when it is the sole reason for the grid. Slices that are merely
  // a little off their even places, with no other finding, get the resampling note below.
  const bool outOfOrder = !std::is_sorted(this->Order.begin(), this->Order.end());
  if (outOfOrder && !uneven && missing.empty() && shearAngle == 0.0)
  {
    done.push_back("slices put in the order of their positions");
  }
  else if (uneven || (missing.empty() && shearAngle == 0.0))
  {
    std::ostringstream spacing;
    spacing << "uneven spacing ";
    std::vector<double> distinct;
    // Spacings that count as the same are listed once: blocks of 5, 3 and 5 mm read "5.00 / 3.00
    // mm". With a single distinct spacing no list is written, just the spacing resampled to.
    for (const double block : blocks)
    {
      if (std::none_of(distinct.begin(), distinct.end(),
            [block](double d) { return SameSpacing(d, block); }))
      {
        distinct.push_back(block);
      }
    }
    for (size_t b = 0; distinct.size() > 1 && b < distinct.size(); ++b)
    {
      spacing << (b ? " / " : "") << Millimetres(distinct[b]);
    }
    spacing << (distinct.size() > 1 ? " mm " : "") << "resampled to "
            << Millimetres(grid.Spacing[2]) << " mm";
    done.push_back(spacing.str());
  }
  done.insert(done.end(), missing.begin(), missing.end());
  for (size_t n = 0; n < done.size(); ++n)
  {
    this->Note += (n ? "; " : "") + done[n];
  }
  // Note cannot be empty here: a shear, a missing slice or, failing both, one of the two branches
  // above has added an entry.
  this->Note[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(this->Note[0])));
}

// Fills one row of output, pixel q being the value at start + q * step. Each point is interpolated
// within the slices on either side of it, then between them. Input holds the slices in the order
// they were added; only output is written, so rows can be computed at the same time.
template <class TPixel>
void vtkSCNXDICOMSliceGeometry::ResampleRow(const TPixel* input, const double start[3],
  const double step[3], int count, TPixel background, TPixel* output) const
{
  const std::vector<double>& along = this->SortedNormalPositions;
  const size_t planes = along.size();
  const size_t sliceSize = static_cast<size_t>(this->Columns) * this->Rows;
  // The value of slice m (in stack order) at `point`, if the point lies over its pixels.
  auto sample = [&](size_t m, const double point[3], double& value) {
    const Slice& slice = this->Slices[this->Order[m]];
    double offset[3];
    vtkMath::Subtract(point, slice.Position, offset);
    double i = vtkMath::Dot(offset, slice.Row) / slice.PixelSpacing[0];
    double j = vtkMath::Dot(offset, slice.Column) / slice.PixelSpacing[1];
    // Indices count from pixel centres, so a pixel reaches half a step to each side: 512 columns
    // cover -0.5 to 511.5. Points in the outer half are then clamped to the centre of the edge
    // pixel.
    if (i < -0.5 || j < -0.5 || i > this->Columns - 0.5 || j > this->Rows - 0.5)
    {
      return false;
    }
    i = std::min(std::max(i, 0.0), this->Columns - 1.0);
    j = std::min(std::max(j, 0.0), this->Rows - 1.0);
    const int i0 = std::min(static_cast<int>(i), this->Columns - 1);
    const int j0 = std::min(static_cast<int>(j), this->Rows - 1);
    // On the last column or row the neighbour is the pixel itself, which keeps the reads inside
    // the slice.
    const int i1 = std::min(i0 + 1, this->Columns - 1);
    const int j1 = std::min(j0 + 1, this->Rows - 1);
    const double fi = i - i0, fj = j - j0;
    // Order turns the place in the stack into the index of the slice's pixels in the input.
    const TPixel* pixels = input + static_cast<size_t>(this->Order[m]) * sliceSize;
    auto at = [&](int x, int y) {
      return static_cast<double>(pixels[static_cast<size_t>(y) * this->Columns + x]);
    };
    value = (1 - fj) * ((1 - fi) * at(i0, j0) + fi * at(i1, j0)) +
      fj * ((1 - fi) * at(i0, j1) + fi * at(i1, j1));
    return true;
  };
  for (int q = 0; q < count; ++q)
  {
    const double point[3] = { start[0] + q * step[0], start[1] + q * step[1],
      start[2] + q * step[2] };
    const double d = vtkMath::Dot(point, this->Normal);
    output[q] = background;
    // The end slices stand for half a gap beyond them, as every slice does between two.
    if (d < along.front() - 0.5 * (along[1] - along[0]) ||
      d > along.back() + 0.5 * (along[planes - 1] - along[planes - 2]))
    {
      continue;
    }
    // With positions 0, 5, 10, a point at 7 gives above = 2, m = 1 and w = 0.4. Beyond the last
    // slice, at 12, m is held at 1 so that slice m + 1 exists, and w is clamped to 1; before the
    // first slice m and w are both 0.
    const size_t above = static_cast<size_t>(
      std::upper_bound(along.begin(), along.end(), d) - along.begin());
    const size_t m = std::min(above == 0 ? 0 : above - 1, planes - 2);
    const double w =
      std::min(1.0, std::max(0.0, (d - along[m]) / (along[m + 1] - along[m])));
    double below = 0.0, over = 0.0;
    const bool hasBelow = sample(m, point, below);
    const bool hasOver = sample(m + 1, point, over);
    // Where only one of the two slices covers the point, as at the edges of a sheared stack, its
    // value is used only on its own half of the gap. Elsewhere the background stays.
    if (hasBelow && hasOver)
    {
      output[q] = ToPixel<TPixel>((1 - w) * below + w * over);
    }
    else if (hasBelow && w <= 0.5)
    {
      output[q] = ToPixel<TPixel>(below);
    }
    else if (hasOver && w >= 0.5)
    {
      output[q] = ToPixel<TPixel>(over);
    }
  }
}

// Input must hold Columns * Rows pixels for every slice, and output the product of the grid's
// three dimensions. Points no slice covers get the smallest input value.
template <class TPixel>
void vtkSCNXDICOMSliceGeometry::Resample(const TPixel* input, TPixel* output) const
{
  const Grid& grid = this->OutputGrid;
  const size_t inputSize =
    static_cast<size_t>(this->Columns) * this->Rows * this->Slices.size();
  const TPixel background =
    inputSize ? *std::min_element(input, input + inputSize) : TPixel(0);
  const vtkIdType rows = static_cast<vtkIdType>(grid.Dimensions[1]) * grid.Dimensions[2];
  // The rows of all planes are numbered through, so with 100 rows to a plane, row 250 is row 50 of
  // plane 2. Each row writes its own stretch of output, so the threads need no lock.
  vtkSMPTools::For(0, rows, [&](vtkIdType begin, vtkIdType end) {
    for (vtkIdType row = begin; row < end; ++row)
    {
      const double j = static_cast<double>(row % grid.Dimensions[1]);
      const double k = static_cast<double>(row / grid.Dimensions[1]);
      double start[3], step[3];
      for (int r = 0; r < 3; ++r)
      {
        start[r] = grid.Origin[r] + j * grid.Spacing[1] * grid.Axes[1][r] +
          k * grid.Spacing[2] * grid.Axes[2][r];
        step[r] = grid.Spacing[0] * grid.Axes[0][r];
      }
      this->ResampleRow(input, start, step, grid.Dimensions[0], background,
        output + static_cast<size_t>(row) * grid.Dimensions[0]);
    }
  });
}

// The template's body is in this source file, so each pixel type used elsewhere must be
// instantiated here or the caller will not link.
#define vtkSCNXDICOMSliceGeometryResample(T)                                                      \
  template void vtkSCNXDICOMSliceGeometry::Resample<T>(const T*, T*) const
vtkSCNXDICOMSliceGeometryResample(unsigned char);
vtkSCNXDICOMSliceGeometryResample(signed char);
vtkSCNXDICOMSliceGeometryResample(unsigned short);
vtkSCNXDICOMSliceGeometryResample(short);
vtkSCNXDICOMSliceGeometryResample(unsigned int);
vtkSCNXDICOMSliceGeometryResample(int);
vtkSCNXDICOMSliceGeometryResample(unsigned long);
vtkSCNXDICOMSliceGeometryResample(long);
vtkSCNXDICOMSliceGeometryResample(unsigned long long);
vtkSCNXDICOMSliceGeometryResample(long long);
vtkSCNXDICOMSliceGeometryResample(float);
vtkSCNXDICOMSliceGeometryResample(double);

void vtkSCNXDICOMSliceGeometry::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Slices: " << this->Slices.size() << " of " << this->Columns << " x "
     << this->Rows << "\n";
  os << indent << "GantryTilt: " << this->GantryTilt << "\n";
  const Grid& grid = this->OutputGrid;
  os << indent << "Grid: " << grid.Dimensions[0] << " x " << grid.Dimensions[1] << " x "
     << grid.Dimensions[2] << ", spacing " << grid.Spacing[0] << " " << grid.Spacing[1] << " "
     << grid.Spacing[2] << "\n";
  os << indent << "Note: " << this->Note << "\n";
  os << indent << "Problem: " << this->Problem << "\n";
}
