#include "vtkAcuvaneOverlayReslice.h"

#include <vtkImageData.h>
#include <vtkLookupTable.h>
#include <vtkMatrix4x4.h>
#include <vtkObjectFactory.h>
#include <vtkPointData.h>
#include <vtkUnsignedCharArray.h>

#include <algorithm>
#include <cmath>

vtkObjectFactoryNewMacro(vtkAcuvaneOverlayReslice);

namespace
{
// The table as the loop reads it: value v goes to entry floor((v - Minimum) * Scale), clamped
// to the table, whose first component is the grey level.
struct GreyTable
{
  double Minimum;
  double Scale;
  int Last;
  const unsigned char* RGBA;
};

// The grey level of an interpolated value; a value or table that is not a number gives the
// first entry.
inline unsigned char Grey(double v, const GreyTable& table)
{
  const double entry = (v - table.Minimum) * table.Scale;
  const int index = entry > 0.0 ? (entry < table.Last ? static_cast<int>(entry) : table.Last) : 0;
  return table.RGBA[4 * index];
}

// Pixels from..to-1 of a row whose points lie where all eight neighbours are in the volume:
// no bounds to check and no index to clamp.
template <class T>
void SliceInterior(const T* voxels, const vtkIdType increments[3], const double start[3],
  const double step[3], int from, int to, const GreyTable& table, unsigned char* out)
{
  const vtkIdType di = increments[0], dj = increments[1], dk = increments[2];
  for (int i = from; i < to; ++i)
  {
    const double x = start[0] + i * step[0];
    const double y = start[1] + i * step[1];
    const double z = start[2] + i * step[2];
    const int x0 = static_cast<int>(x);
    const int y0 = static_cast<int>(y);
    const int z0 = static_cast<int>(z);
    const double fx = x - x0, fy = y - y0, fz = z - z0;
    const T* p = voxels + x0 * di + y0 * dj + z0 * dk;
    const double a00 = p[0] + fx * (p[di] - p[0]);
    const double a10 = p[dj] + fx * (p[dj + di] - p[dj]);
    const double a01 = p[dk] + fx * (p[dk + di] - p[dk]);
    const double a11 = p[dk + dj] + fx * (p[dk + dj + di] - p[dk + dj]);
    const double b0 = a00 + fy * (a10 - a00);
    const double b1 = a01 + fy * (a11 - a01);
    out[i] = Grey(b0 + fz * (b1 - b0), table);
  }
}

// Pixels from..to-1 of a row anywhere: each of the eight neighbours' indices is clamped into
// the volume, so that points within the border take the edge's value; beyond the border, 0.
template <class T>
void SliceEdge(const T* voxels, const vtkIdType increments[3], const int dims[3],
  const double lower[3], const double upper[3], const double start[3], const double step[3],
  int from, int to, const GreyTable& table, unsigned char* out)
{
  for (int i = from; i < to; ++i)
  {
    const double x = start[0] + i * step[0];
    const double y = start[1] + i * step[1];
    const double z = start[2] + i * step[2];
    if (!(x >= lower[0] && x <= upper[0] && y >= lower[1] && y <= upper[1] && z >= lower[2] &&
          z <= upper[2]))
    {
      out[i] = 0;
      continue;
    }
    // Shifted by one so that truncation is the floor for the half voxel below 0 as well.
    const int x0 = static_cast<int>(x + 1.0) - 1;
    const int y0 = static_cast<int>(y + 1.0) - 1;
    const int z0 = static_cast<int>(z + 1.0) - 1;
    const double fx = x - x0, fy = y - y0, fz = z - z0;
    const vtkIdType i0 = std::max(x0, 0) * increments[0];
    const vtkIdType i1 = std::min(x0 + 1, dims[0] - 1) * increments[0];
    const vtkIdType j0 = std::max(y0, 0) * increments[1];
    const vtkIdType j1 = std::min(y0 + 1, dims[1] - 1) * increments[1];
    const vtkIdType k0 = std::max(z0, 0) * increments[2];
    const vtkIdType k1 = std::min(z0 + 1, dims[2] - 1) * increments[2];
    const T* p00 = voxels + j0 + k0;
    const T* p10 = voxels + j1 + k0;
    const T* p01 = voxels + j0 + k1;
    const T* p11 = voxels + j1 + k1;
    const double a00 = p00[i0] + fx * (p00[i1] - p00[i0]);
    const double a10 = p10[i0] + fx * (p10[i1] - p10[i0]);
    const double a01 = p01[i0] + fx * (p01[i1] - p01[i0]);
    const double a11 = p11[i0] + fx * (p11[i1] - p11[i0]);
    const double b0 = a00 + fy * (a10 - a00);
    const double b1 = a01 + fy * (a11 - a01);
    out[i] = Grey(b0 + fz * (b1 - b0), table);
  }
}

// Coordinates beyond this (in voxels) leave the row to the edge loop: its rounding could carry
// a point out of the interior.
constexpr double FarestCoordinate = 1e6;

// The pixels of a row of `count` whose points start + i * step lie in [lo, hi] on every axis,
// as from..to-1 (empty when from >= to). Kept a pixel inside the exact ends, so that rounding
// cannot let a point out. A transform gone wild (not finite, far out) gives none.
void RowInside(const double start[3], const double step[3], const double lo[3],
  const double hi[3], int count, int& from, int& to)
{
  double first = 0.0, last = count - 1.0;
  for (int r = 0; r < 3; ++r)
  {
    if (!(std::fabs(start[r]) < FarestCoordinate && std::fabs(step[r]) * count < FarestCoordinate))
    {
      from = to = 0;
      return;
    }
    if (lo[r] > hi[r])
    {
      // A volume one voxel thick has no interior along that axis.
      from = to = 0;
      return;
    }
    if (step[r] == 0.0)
    {
      if (start[r] < lo[r] || start[r] > hi[r])
      {
        from = to = 0;
        return;
      }
      continue;
    }
    double a = (lo[r] - start[r]) / step[r];
    double b = (hi[r] - start[r]) / step[r];
    if (a > b)
    {
      std::swap(a, b);
    }
    first = std::max(first, a);
    last = std::min(last, b);
  }
  // Both ends lie in [0, count - 1] unless the interval is empty (a step too small to leave the
  // box in this row puts an end at infinity).
  if (!(first + 1.0 < last))
  {
    from = to = 0;
    return;
  }
  from = static_cast<int>(std::ceil(first)) + 1;
  to = static_cast<int>(std::floor(last));
  if (from >= to)
  {
    from = to = 0;
  }
}

template <class T>
void SliceExtent(vtkImageData* input, vtkMatrix4x4* indexMatrix, double border,
  const GreyTable& table, vtkImageData* output, const int extent[6])
{
  int inExtent[6];
  input->GetExtent(inExtent);
  const int dims[3] = { inExtent[1] - inExtent[0] + 1, inExtent[3] - inExtent[2] + 1,
    inExtent[5] - inExtent[4] + 1 };
  vtkIdType increments[3];
  input->GetIncrements(increments);
  const auto* voxels = static_cast<const T*>(input->GetScalarPointer(inExtent[0], inExtent[2], inExtent[4]));
  const double lower[3] = { -border, -border, -border };
  const double upper[3] = { dims[0] - 1 + border, dims[1] - 1 + border, dims[2] - 1 + border };
  // Where a point's eight neighbours are all inside: from 0 to below the last voxel.
  const double interiorLower[3] = { 0.0, 0.0, 0.0 };
  const double interiorUpper[3] = { dims[0] - 2.0, dims[1] - 2.0, dims[2] - 2.0 };
  double step[3];
  for (int r = 0; r < 3; ++r)
  {
    step[r] = indexMatrix->GetElement(r, 0);
  }
  const int count = extent[1] - extent[0] + 1;
  for (int k = extent[4]; k <= extent[5]; ++k)
  {
    for (int j = extent[2]; j <= extent[3]; ++j)
    {
      // The row's first pixel in input indices, relative to the input's first voxel.
      const double pixel[4] = { static_cast<double>(extent[0]), static_cast<double>(j),
        static_cast<double>(k), 1.0 };
      double point[4];
      indexMatrix->MultiplyPoint(pixel, point);
      const double start[3] = { point[0] - inExtent[0], point[1] - inExtent[2],
        point[2] - inExtent[4] };
      auto* out = static_cast<unsigned char*>(output->GetScalarPointer(extent[0], j, k));
      int from = 0, to = 0;
      RowInside(start, step, interiorLower, interiorUpper, count, from, to);
      SliceEdge(voxels, increments, dims, lower, upper, start, step, 0, from, table, out);
      SliceInterior(voxels, increments, start, step, from, to, table, out);
      SliceEdge(voxels, increments, dims, lower, upper, start, step, std::max(from, to), count,
        table, out);
    }
  }
}

// Each output axis along one input axis: vtkImageReslice's own path for that case (rows of
// precomputed weights) is faster than the loop here.
bool AlongInputAxes(vtkMatrix4x4* indexMatrix)
{
  for (int c = 0; c < 3; ++c)
  {
    int nonZero = 0;
    for (int r = 0; r < 3; ++r)
    {
      nonZero += indexMatrix->GetElement(r, c) != 0.0;
    }
    if (nonZero > 1)
    {
      return false;
    }
  }
  return true;
}
}

vtkAcuvaneOverlayReslice::vtkAcuvaneOverlayReslice() = default;
vtkAcuvaneOverlayReslice::~vtkAcuvaneOverlayReslice() = default;

bool vtkAcuvaneOverlayReslice::SliceLoopApplies(vtkImageData* input, vtkImageData* output)
{
  auto* table = vtkLookupTable::SafeDownCast(this->LookupTable);
  const int* extent = input ? input->GetExtent() : nullptr;
  return input && output && input->GetPointData()->GetScalars() && extent[1] >= extent[0] &&
    extent[3] >= extent[2] && extent[5] >= extent[4] && this->IndexMatrix &&
    !this->OptimizedTransform && !AlongInputAxes(this->IndexMatrix) &&
    this->GetInterpolationMode() == VTK_RESLICE_LINEAR &&
    this->OutputFormat == VTK_LUMINANCE && !this->Bypass && !this->Wrap && !this->Mirror &&
    this->Border && this->SlabNumberOfSlices == 1 && !this->GetStencil() && table &&
    table->GetScale() == VTK_SCALE_LINEAR && table->GetNumberOfTableValues() > 0 &&
    !table->GetUseBelowRangeColor() && !table->GetUseAboveRangeColor() &&
    input->GetNumberOfScalarComponents() == 1 && output->GetScalarType() == VTK_UNSIGNED_CHAR &&
    output->GetNumberOfScalarComponents() == 1;
}

void vtkAcuvaneOverlayReslice::ThreadedRequestData(vtkInformation* request,
  vtkInformationVector** inputVector, vtkInformationVector* outputVector,
  vtkImageData*** inData, vtkImageData** outData, int extent[6], int threadId)
{
  vtkImageData* input = inData[0][0];
  vtkImageData* output = outData[0];
  if (!this->SliceLoopApplies(input, output))
  {
    this->Superclass::ThreadedRequestData(
      request, inputVector, outputVector, inData, outData, extent, threadId);
    return;
  }
  auto* lookup = static_cast<vtkLookupTable*>(this->LookupTable);
  const double* range = lookup->GetTableRange();
  const int entries = static_cast<int>(lookup->GetNumberOfTableValues());
  const GreyTable table = { range[0],
    range[1] > range[0] ? entries / (range[1] - range[0]) : 0.0, entries - 1,
    lookup->GetPointer(0) };
  switch (input->GetScalarType())
  {
    vtkTemplateMacro(SliceExtent<VTK_TT>(
      input, this->IndexMatrix, this->BorderThickness, table, output, extent));
  }
}

void vtkAcuvaneOverlayReslice::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}
