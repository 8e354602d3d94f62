#include "vtkAcuvaneOverlayReslice.h"

#include <vtkImageData.h>
#include <vtkLookupTable.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPointData.h>
#include <vtkUnsignedCharArray.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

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

// The table entry of an interpolated value; a value or table that is not a number gives the
// first entry.
inline const unsigned char* Entry(double v, const GreyTable& table)
{
  const double entry = (v - table.Minimum) * table.Scale;
  const int index = entry > 0.0 ? (entry < table.Last ? static_cast<int>(entry) : table.Last) : 0;
  return table.RGBA + 4 * index;
}

// Pixel i of a row of C-component pixels (1: luminance, the entry's first component; 4: RGBA).
template <int C>
inline void Put(unsigned char* row, int i, const unsigned char* rgba)
{
  if constexpr (C == 1)
  {
    row[i] = rgba[0];
  }
  else
  {
    std::memcpy(row + 4 * i, rgba, 4);
  }
}

// Pixels from..to-1 of a row whose points lie where all eight neighbours are in the volume:
// no bounds to check and no index to clamp.
template <int C, class T>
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
    Put<C>(out, i, Entry(b0 + fz * (b1 - b0), table));
  }
}

// Eight interior pixels at a time with AVX2 for 16-bit volumes (CT and MR), the same arithmetic
// in single precision: one 32-bit gather reads a voxel and its neighbour along the row, so four
// gathers fetch the eight neighbours of eight pixels, and one more their table entries. Indices
// are clamped into the interior, so that no rounding can read outside the volume. Returns the
// first pixel it left to the scalar loop.
#if defined(__GNUC__) && defined(__x86_64__)
bool VectorLoopRuns()
{
  static const bool runs = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  return runs;
}

// The value a fraction f of the way from a voxel to its row neighbour, both read as one 32-bit
// pair (the voxel in the low half).
template <class T>
__attribute__((target("avx2,fma"))) inline __m256 AlongRow(__m256i pair, __m256 f)
{
  const __m256i first = std::is_signed<T>::value
    ? _mm256_srai_epi32(_mm256_slli_epi32(pair, 16), 16)
    : _mm256_and_si256(pair, _mm256_set1_epi32(0xffff));
  const __m256i second =
    std::is_signed<T>::value ? _mm256_srai_epi32(pair, 16) : _mm256_srli_epi32(pair, 16);
  const __m256 a = _mm256_cvtepi32_ps(first);
  return _mm256_fmadd_ps(f, _mm256_sub_ps(_mm256_cvtepi32_ps(second), a), a);
}

template <int C, class T>
__attribute__((target("avx2,fma"))) int SliceInteriorEights(const T* voxels, const int dims[3],
  const vtkIdType increments[3], const double start[3], const double step[3], int from, int to,
  const GreyTable& table, unsigned char* out)
{
  static_assert(sizeof(T) == 2, "16-bit voxels only");
  const __m256i dj = _mm256_set1_epi32(static_cast<int>(increments[1]));
  const __m256i dk = _mm256_set1_epi32(static_cast<int>(increments[2]));
  const __m256i zero = _mm256_setzero_si256();
  const __m256i lastX = _mm256_set1_epi32(dims[0] - 2);
  const __m256i lastY = _mm256_set1_epi32(dims[1] - 2);
  const __m256i lastZ = _mm256_set1_epi32(dims[2] - 2);
  const __m256 lanes = _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256 stepX = _mm256_set1_ps(static_cast<float>(step[0]));
  const __m256 stepY = _mm256_set1_ps(static_cast<float>(step[1]));
  const __m256 stepZ = _mm256_set1_ps(static_cast<float>(step[2]));
  const __m256 minimum = _mm256_set1_ps(static_cast<float>(table.Minimum));
  const __m256 scale = _mm256_set1_ps(static_cast<float>(table.Scale));
  const __m256 last = _mm256_set1_ps(static_cast<float>(table.Last));
  const auto* base = reinterpret_cast<const int*>(voxels);
  const auto* entries = reinterpret_cast<const int*>(table.RGBA);
  int i = from;
  for (; i + 8 <= to; i += 8)
  {
    const __m256 x = _mm256_fmadd_ps(
      lanes, stepX, _mm256_set1_ps(static_cast<float>(start[0] + i * step[0])));
    const __m256 y = _mm256_fmadd_ps(
      lanes, stepY, _mm256_set1_ps(static_cast<float>(start[1] + i * step[1])));
    const __m256 z = _mm256_fmadd_ps(
      lanes, stepZ, _mm256_set1_ps(static_cast<float>(start[2] + i * step[2])));
    const __m256i x0 = _mm256_min_epi32(_mm256_max_epi32(_mm256_cvttps_epi32(x), zero), lastX);
    const __m256i y0 = _mm256_min_epi32(_mm256_max_epi32(_mm256_cvttps_epi32(y), zero), lastY);
    const __m256i z0 = _mm256_min_epi32(_mm256_max_epi32(_mm256_cvttps_epi32(z), zero), lastZ);
    const __m256 fx = _mm256_sub_ps(x, _mm256_cvtepi32_ps(x0));
    const __m256 fy = _mm256_sub_ps(y, _mm256_cvtepi32_ps(y0));
    const __m256 fz = _mm256_sub_ps(z, _mm256_cvtepi32_ps(z0));
    const __m256i p00 = _mm256_add_epi32(
      x0, _mm256_add_epi32(_mm256_mullo_epi32(y0, dj), _mm256_mullo_epi32(z0, dk)));
    const __m256i p10 = _mm256_add_epi32(p00, dj);
    const __m256i p01 = _mm256_add_epi32(p00, dk);
    const __m256i p11 = _mm256_add_epi32(p01, dj);
    const __m256 a00 = AlongRow<T>(_mm256_i32gather_epi32(base, p00, 2), fx);
    const __m256 a10 = AlongRow<T>(_mm256_i32gather_epi32(base, p10, 2), fx);
    const __m256 a01 = AlongRow<T>(_mm256_i32gather_epi32(base, p01, 2), fx);
    const __m256 a11 = AlongRow<T>(_mm256_i32gather_epi32(base, p11, 2), fx);
    const __m256 b0 = _mm256_fmadd_ps(fy, _mm256_sub_ps(a10, a00), a00);
    const __m256 b1 = _mm256_fmadd_ps(fy, _mm256_sub_ps(a11, a01), a01);
    const __m256 v = _mm256_fmadd_ps(fz, _mm256_sub_ps(b1, b0), b0);
    // A value that is not a number takes the first entry: max returns its second operand then.
    const __m256 unclamped = _mm256_mul_ps(_mm256_sub_ps(v, minimum), scale);
    const __m256 entry = _mm256_min_ps(_mm256_max_ps(unclamped, _mm256_setzero_ps()), last);
    const __m256i rgba = _mm256_i32gather_epi32(entries, _mm256_cvttps_epi32(entry), 4);
    if constexpr (C == 4)
    {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * i), rgba);
    }
    else
    {
      alignas(32) unsigned char pixels[32];
      _mm256_store_si256(reinterpret_cast<__m256i*>(pixels), rgba);
      for (int n = 0; n < 8; ++n)
      {
        out[i + n] = pixels[4 * n];
      }
    }
  }
  return i;
}

// Whether the vector loop can address this volume: rows contiguous, 32-bit voxel offsets.
bool VectorLoopAddresses(const int dims[3], const vtkIdType increments[3])
{
  return increments[0] == 1 && dims[0] >= 2 && dims[1] >= 2 && dims[2] >= 2 &&
    static_cast<double>(dims[0]) * dims[1] * dims[2] <
    2147483647.0 - increments[1] - increments[2];
}
#endif

// Whether the vector loop takes the interior of this volume.
bool VectorLoopServes(vtkImageData* input)
{
#if defined(__GNUC__) && defined(__x86_64__)
  const int type = input->GetScalarType();
  if (type != VTK_SHORT && type != VTK_UNSIGNED_SHORT)
  {
    return false;
  }
  const int* extent = input->GetExtent();
  const int dims[3] = { extent[1] - extent[0] + 1, extent[3] - extent[2] + 1,
    extent[5] - extent[4] + 1 };
  vtkIdType increments[3];
  input->GetIncrements(increments);
  return VectorLoopRuns() && VectorLoopAddresses(dims, increments);
#else
  return false;
#endif
}

// Pixels from..to-1 of a row anywhere: each of the eight neighbours' indices is clamped into
// the volume, so that points within the border take the edge's value; beyond the border, 0.
template <int C, class T>
void SliceEdge(const T* voxels, const vtkIdType increments[3], const int dims[3],
  const double lower[3], const double upper[3], const double start[3], const double step[3],
  int from, int to, const GreyTable& table, const unsigned char background[4], unsigned char* out)
{
  for (int i = from; i < to; ++i)
  {
    const double x = start[0] + i * step[0];
    const double y = start[1] + i * step[1];
    const double z = start[2] + i * step[2];
    if (!(x >= lower[0] && x <= upper[0] && y >= lower[1] && y <= upper[1] && z >= lower[2] &&
          z <= upper[2]))
    {
      Put<C>(out, i, background);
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
    Put<C>(out, i, Entry(b0 + fz * (b1 - b0), table));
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

template <int C, class T>
void SliceExtent(vtkImageData* input, vtkMatrix4x4* indexMatrix, double border,
  const GreyTable& table, const unsigned char background[4], vtkImageData* output,
  const int extent[6])
{
  int inExtent[6];
  input->GetExtent(inExtent);
  const int dims[3] = { inExtent[1] - inExtent[0] + 1, inExtent[3] - inExtent[2] + 1,
    inExtent[5] - inExtent[4] + 1 };
  vtkIdType increments[3];
  input->GetIncrements(increments);
  const auto* voxels =
    static_cast<const T*>(input->GetScalarPointer(inExtent[0], inExtent[2], inExtent[4]));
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
  [[maybe_unused]] const bool vectorLoop = VectorLoopServes(input);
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
      SliceEdge<C>(
        voxels, increments, dims, lower, upper, start, step, 0, from, table, background, out);
      int scalarFrom = from;
#if defined(__GNUC__) && defined(__x86_64__)
      if constexpr (sizeof(T) == 2 && std::is_integral<T>::value)
      {
        if (vectorLoop && from < to)
        {
          scalarFrom =
            SliceInteriorEights<C>(voxels, dims, increments, start, step, from, to, table, out);
        }
      }
#endif
      SliceInterior<C>(voxels, increments, start, step, scalarFrom, to, table, out);
      SliceEdge<C>(voxels, increments, dims, lower, upper, start, step, std::max(from, to),
        count, table, background, out);
    }
  }
}

// Each output axis along one input axis: vtkImageReslice's own path for that case (rows of
// precomputed weights) is faster than the scalar loop here, not than the vector loop.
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
    !this->OptimizedTransform && (!AlongInputAxes(this->IndexMatrix) || VectorLoopServes(input)) &&
    this->GetInterpolationMode() == VTK_RESLICE_LINEAR &&
    (this->OutputFormat == VTK_LUMINANCE || this->OutputFormat == VTK_RGBA) && !this->Bypass &&
    !this->Wrap && !this->Mirror &&
    this->Border && this->SlabNumberOfSlices == 1 && !this->GetStencil() && table &&
    table->GetScale() == VTK_SCALE_LINEAR && table->GetNumberOfTableValues() > 0 &&
    !table->GetUseBelowRangeColor() && !table->GetUseAboveRangeColor() &&
    input->GetNumberOfScalarComponents() == 1 && output->GetScalarType() == VTK_UNSIGNED_CHAR &&
    output->GetNumberOfScalarComponents() == (this->OutputFormat == VTK_RGBA ? 4 : 1);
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
  // Beyond the border: the background colour, in output units as vtkImageReslice takes it (its
  // first component in the luminance output).
  unsigned char background[4];
  for (int c = 0; c < 4; ++c)
  {
    const double v = this->BackgroundColor[c];
    background[c] = static_cast<unsigned char>(v > 0.0 ? (v < 255.0 ? v + 0.5 : 255.0) : 0.0);
  }
  if (this->OutputFormat == VTK_RGBA)
  {
    switch (input->GetScalarType())
    {
      vtkTemplateMacro((SliceExtent<4, VTK_TT>)(
        input, this->IndexMatrix, this->BorderThickness, table, background, output, extent));
    }
  }
  else
  {
    switch (input->GetScalarType())
    {
      vtkTemplateMacro((SliceExtent<1, VTK_TT>)(
        input, this->IndexMatrix, this->BorderThickness, table, background, output, extent));
    }
  }
}

void vtkAcuvaneOverlayReslice::SetOutputMemory(unsigned char* memory, vtkIdType pixels)
{
  if (memory != this->OutputMemory || pixels != this->OutputMemoryPixels)
  {
    this->OutputMemory = memory;
    this->OutputMemoryPixels = memory ? pixels : 0;
    this->Modified();
  }
}

void vtkAcuvaneOverlayReslice::AllocateOutputData(
  vtkImageData* output, vtkInformation* outInfo, int* extent)
{
  const vtkIdType pixels = static_cast<vtkIdType>(extent[1] - extent[0] + 1) *
    (extent[3] - extent[2] + 1) * (extent[5] - extent[4] + 1);
  vtkDataArray* scalars = output->GetPointData()->GetScalars();
  if (!this->OutputMemory || this->OutputFormat != VTK_RGBA || pixels != this->OutputMemoryPixels)
  {
    // The base class would write into the memory last given, were it still the output's.
    if (scalars && scalars->GetVoidPointer(0) == this->GivenMemory)
    {
      output->GetPointData()->SetScalars(nullptr);
    }
    this->GivenMemory = nullptr;
    this->Superclass::AllocateOutputData(output, outInfo, extent);
    return;
  }
  // What the base class does (the extent, scalars of the output's type), without allocating.
  output->SetExtent(extent);
  this->GivenMemory = this->OutputMemory;
  if (scalars && scalars->GetNumberOfComponents() == 4 &&
    scalars->GetNumberOfTuples() == pixels && scalars->GetVoidPointer(0) == this->OutputMemory)
  {
    return;
  }
  vtkNew<vtkUnsignedCharArray> shown;
  shown->SetNumberOfComponents(4);
  // 1: the memory is not the array's to free.
  shown->SetArray(this->OutputMemory, 4 * pixels, 1);
  shown->SetName("scalars");
  output->GetPointData()->SetScalars(shown);
}

void vtkAcuvaneOverlayReslice::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}
