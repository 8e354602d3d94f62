/// vtkSCNXDICOMSliceGeometry places the slices of a DICOM series where their tags say. Each
/// slice is a plane at its own Image Position (Patient), spanned by its Image Orientation
/// (Patient); stacked, the planes make a box only when they step along their normal at one
/// spacing. A gantry tilt (slices stepping along the table while their planes are tilted),
/// uneven spacing (blocks of another thickness) and missing slices do not: Place() then lays a
/// regular grid over every slice and Resample() fills it from the slices.
/// vtkSCNXITKImageReader gives it the tags of each slice of the buffer ITK has stacked.
///
/// Contracts:
/// - Positions, directions and the grid are in DICOM's patient frame (LPS, millimetres).
/// - Slices are added in the order of the stacked buffer (slice k is the k-th plane of it);
///   Place() sorts them along their normal, so any order is placed right.
/// - Place() returns Box (the buffer stays as it is, on GetGrid()), Resampled (GetGrid() is the
///   grid Resample() fills) or Refused (GetProblem() says why, naming the slices): an
///   orientation or pixel spacing that changes within the series, two slices at one position, a
///   position or orientation that is no finite number.
/// - The resampled grid keeps the slices' row direction and pixel spacing; its third axis runs
///   from the first slice's position to the last one's (the table axis of a tilted series) at
///   the finest spacing of the series' blocks, fitted so that the first and last slices lie on
///   grid planes. Every slice lies inside it. A voxel between two slices is interpolated
///   linearly between them (bilinearly within each), one within half a gap beyond an end slice
///   takes that slice's value; a voxel that no slice covers gets the lowest value of the series.
/// - GetNote() says what was done, for the operator and the volume's description
///   ("Gantry tilt 18.5 degrees corrected; uneven spacing 4.22 / 7.38 mm resampled to 4.22 mm");
///   "" for a box.
#ifndef vtkSCNXDICOMSliceGeometry_h
#define vtkSCNXDICOMSliceGeometry_h

#include <vtkObject.h>

#include <string>
#include <vector>

class vtkSCNXDICOMSliceGeometry : public vtkObject
{
public:
  static vtkSCNXDICOMSliceGeometry* New();
  vtkTypeMacro(vtkSCNXDICOMSliceGeometry, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// One slice as its tags give it.
  struct Slice
  {
    /// How the operator knows the slice: its file's name.
    std::string Name;
    /// Image Position (Patient): the centre of the first pixel.
    double Position[3] = { 0, 0, 0 };
    /// Image Orientation (Patient): the row direction (along which the column index grows),
    /// then the column direction.
    double Row[3] = { 1, 0, 0 };
    double Column[3] = { 0, 1, 0 };
    /// Pixel Spacing as (along a row, along a column), i.e. the tag's two values swapped.
    double PixelSpacing[2] = { 1, 1 };
  };

  /// The voxel grid of the volume: voxel (i, j, k) lies at Origin + i Spacing[0] Axes[0] +
  /// j Spacing[1] Axes[1] + k Spacing[2] Axes[2]; Axes are orthonormal.
  struct Grid
  {
    int Dimensions[3] = { 0, 0, 0 };
    double Origin[3] = { 0, 0, 0 };
    double Spacing[3] = { 1, 1, 1 };
    double Axes[3][3] = { { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } };
  };

  enum Placement
  {
    Box = 0,
    Resampled,
    Refused
  };

  /// Forgets the slices and the last placement.
  void Clear();
  /// The next slice of the buffer; every slice has `columns` x `rows` pixels.
  void AddSlice(const Slice& slice);
  void SetSliceSize(int columns, int rows);
  /// The series' Gantry/Detector Tilt tag in degrees, used to name a tilt; default 0.
  vtkSetMacro(GantryTilt, double);
  vtkGetMacro(GantryTilt, double);

  /// Places the slices added; see the class comment. Needs two slices at least.
  Placement Place();
  const Grid& GetGrid() const { return this->OutputGrid; }
  const std::string& GetNote() const { return this->Note; }
  const std::string& GetProblem() const { return this->Problem; }

  /// Fills `output` (GetGrid()'s voxels, i fastest) from `input`, the stacked slices (pixels
  /// of a row fastest, then rows, then slices in the order they were added). Call after
  /// Place() returned Resampled.
  template <class TPixel>
  void Resample(const TPixel* input, TPixel* output) const;

protected:
  vtkSCNXDICOMSliceGeometry() = default;
  ~vtkSCNXDICOMSliceGeometry() override = default;

private:
  vtkSCNXDICOMSliceGeometry(const vtkSCNXDICOMSliceGeometry&) = delete;
  void operator=(const vtkSCNXDICOMSliceGeometry&) = delete;

  std::string CheckSlices() const;
  /// Lays the box when the slices make one; false when they do not.
  bool PlaceOnBox(const std::vector<double>& normalPositions);
  void LayGrid();
  /// One output row: `count` voxels from `start` (LPS) stepping by `step`.
  template <class TPixel>
  void ResampleRow(const TPixel* input, const double start[3], const double step[3], int count,
    TPixel background, TPixel* output) const;

  std::vector<Slice> Slices;
  int Columns = 0;
  int Rows = 0;
  double GantryTilt = 0.0;

  // Set by Place(): the slices' common frame, and their order and offsets along the normal.
  double Normal[3] = { 0, 0, 1 };
  std::vector<int> Order;
  std::vector<double> SortedNormalPositions;
  Grid OutputGrid;
  std::string Note;
  std::string Problem;
};

#endif
