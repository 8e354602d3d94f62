/*
 * Makes the data, geometry and numbers the benchmarks measure with. One voxel formula fills both
 * the in-memory image and the NRRD files, so the same index holds the same value in each. One
 * rotation serves the oblique slice directly and the oblique file inverted, so both give the same
 * cut. The overlay matrix chains pixel, slice, RAS and voxel index, and the bare pipeline reslices
 * with such a matrix. The image and the record of written files live in function statics, so only
 * the first call pays for making them.
 */
#include "BenchSupport.h"

#include <itkMultiThreaderBase.h>

#include <vtkActor2D.h>
#include <vtkImageData.h>
#include <vtkImageMapper.h>
#include <vtkImageResliceToColors.h>
#include <vtkLookupTable.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkSMPTools.h>
#include <vtkRenderer.h>
#include <vtkTransform.h>
#include <vtksys/SystemTools.hxx>

#include <dirent.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>

namespace
{
// Before main, hence before the GL library is loaded: llvmpipe reads it once.
const bool LlvmpipeThreadsSet =
  setenv("LP_NUM_THREADS", std::to_string(BenchThreads).c_str(), 1) == 0;

constexpr double ObliqueAboutR = 30.0;
constexpr double ObliqueAboutS = 20.0;

// The oblique turn alone: 30 degrees about R, then 20 about S.
void GetObliqueRotation(vtkMatrix4x4* rotation)
{
  vtkNew<vtkTransform> turn;
  // Each later turn then applies after the earlier one: the matrix is Rz(20) * Rx(30). VTK's
  // default, PreMultiply, would swap the order and give another plane.
  turn->PostMultiply();
  turn->RotateX(ObliqueAboutR);
  turn->RotateZ(ObliqueAboutS);
  rotation->DeepCopy(turn->GetMatrix());
}
}

// The names of the volume files and the default slice count in the header repeat these sizes as
// literals, so they have to change together.
const int BenchVolumeDims[3] = { 512, 512, 300 };

void UseBenchThreads(benchmark::State& state)
{
  vtkSMPTools::Initialize(BenchThreads);
  itk::MultiThreaderBase::SetGlobalDefaultNumberOfThreads(BenchThreads);
  state.counters["Threads"] = BenchThreads;
  // 0 here tells that setenv failed and llvmpipe did not get its thread count from this program.
  state.counters["LlvmpipeThreadsSet"] = LlvmpipeThreadsSet ? BenchThreads : 0;
}

int CountProcessThreads()
{
  int count = 0;
  if (DIR* tasks = opendir("/proc/self/task"))
  {
    while (const dirent* entry = readdir(tasks))
    {
      // Linux lists one numerically named entry per thread; the test drops "." and "..". An
      // unreadable folder gives 0.
      count += entry->d_name[0] != '.';
    }
    closedir(tasks);
  }
  return count;
}

// Smooth bands in every direction (a shift of a fraction of a millimetre changes the picture)
// and a slow ramp along k, between -1000 and 1000.
int16_t BenchVoxel(int i, int j, int k)
{
  // The last term climbs with i + 2j from 0 to 99.8 and wraps at 500. The sum stays within -900
  // and 999.8, so the clamp only guards the int16 cast if the amplitudes change.
  const double v = 600.0 * std::sin(i * 0.11) * std::cos(j * 0.07) + 300.0 * std::sin(k * 0.05) +
    0.2 * ((i + 2 * j) % 500);
  return static_cast<int16_t>(std::clamp(v, -1000.0, 1000.0));
}

vtkImageData* BenchVolumeImage()
{
  static vtkSmartPointer<vtkImageData> image;
  if (!image)
  {
    // Spacing 1 and origin 0, VTK's defaults, stay as they are: the image's coordinates are voxel
    // indices, which is why reslice axes must end in IJK and not RAS.
    image = vtkSmartPointer<vtkImageData>::New();
    image->SetDimensions(BenchVolumeDims);
    image->AllocateScalars(VTK_SHORT, 1);
    auto* voxel = static_cast<int16_t*>(image->GetScalarPointer());
    // i runs fastest, then j, then k, as VTK lays out scalars, so one advancing pointer is enough.
    for (int k = 0; k < BenchVolumeDims[2]; ++k)
    {
      for (int j = 0; j < BenchVolumeDims[1]; ++j)
      {
        for (int i = 0; i < BenchVolumeDims[0]; ++i)
        {
          *voxel++ = BenchVoxel(i, j, k);
        }
      }
    }
  }
  // The static keeps ownership; callers get a borrowed pointer to the one shared image.
  return image;
}

void GetBenchVolumeIJKToRAS(vtkMatrix4x4* ijkToRAS)
{
  ijkToRAS->Identity();
  for (int r = 0; r < 3; ++r)
  {
    // The middle lies between voxels when a size is even: 512 gives -255.5 and 300 gives -149.5.
    ijkToRAS->SetElement(r, 3, -0.5 * (BenchVolumeDims[r] - 1));
  }
}

const char* BenchSliceName(BenchSlice slice)
{
  return slice == BenchSlice::Oblique ? "Oblique" : "Axial";
}

void GetBenchSliceToRAS(BenchSlice slice, double offsetS, vtkMatrix4x4* sliceToRAS)
{
  vtkNew<vtkMatrix4x4> axial;
  axial->SetElement(0, 0, -1.0);
  axial->SetElement(2, 3, offsetS);
  if (slice == BenchSlice::Axial)
  {
    sliceToRAS->DeepCopy(axial);
    return;
  }
  vtkNew<vtkMatrix4x4> rotation;
  GetObliqueRotation(rotation);
  // The rotation multiplies from the left and so turns the offset too: the oblique plane moves by
  // offsetS along its own normal. An offset of 10 puts the slice origin near RAS (1.71, -4.70,
  // 8.66).
  vtkMatrix4x4::Multiply4x4(rotation, axial, sliceToRAS);
}

bool WriteBenchVolumeNRRD(const std::string& file, BenchSlice slice, int slices)
{
  const int dims[3] = { BenchVolumeDims[0], BenchVolumeDims[1], slices };
  // IJK to RAS: the inverse turn (its transpose) of 1 mm axes, centred on the RAS origin.
  vtkNew<vtkMatrix4x4> turn;
  if (slice == BenchSlice::Oblique)
  {
    GetObliqueRotation(turn);
    // For a pure rotation the transpose is the inverse. An axial volume skips this and keeps the
    // identity.
    turn->Transpose();
  }
  double centre[4] = { 0.5 * (dims[0] - 1), 0.5 * (dims[1] - 1),
    0.5 * (dims[2] - 1), 0.0 };
  double turnedCentre[4];
  turn->MultiplyPoint(centre, turnedCentre);
  // NRRD's space is LPS: R and A change sign.
  const double lps[3] = { -1.0, -1.0, 1.0 };
  std::ofstream out(file.c_str(), std::ios::binary | std::ios::trunc);
  out << "NRRD0004\ntype: short\ndimension: 3\nspace: left-posterior-superior\n"
      << "sizes: " << dims[0] << " " << dims[1] << " "
      << dims[2] << "\nspace directions:";
  // 17 significant digits bring a double back exactly, so the turned axes lose nothing in the text
  // header.
  out.precision(17);
  for (int c = 0; c < 3; ++c)
  {
    out << " (" << lps[0] * turn->GetElement(0, c) << "," << lps[1] * turn->GetElement(1, c)
        << "," << lps[2] * turn->GetElement(2, c) << ")";
  }
  // The origin is minus the turned centre, which puts the volume's middle at RAS 0. Axial with 300
  // slices gives (255.5,255.5,-149.5) in LPS.
  out << "\nkinds: domain domain domain\nendian: little\nencoding: raw\nspace origin: ("
      << -lps[0] * turnedCentre[0] << "," << -lps[1] * turnedCentre[1] << ","
      << -lps[2] * turnedCentre[2] << ")\n\n";
  std::vector<int16_t> voxels(static_cast<size_t>(dims[0]) * dims[1]);
  // Testing the stream ends the loop at the first failed write, for example on a full disk.
  for (int k = 0; k < dims[2] && out; ++k)
  {
    size_t n = 0;
    for (int j = 0; j < dims[1]; ++j)
    {
      for (int i = 0; i < dims[0]; ++i)
      {
        voxels[n++] = BenchVoxel(i, j, k);
      }
    }
    out.write(reinterpret_cast<const char*>(voxels.data()), voxels.size() * sizeof(int16_t));
  }
  return static_cast<bool>(out);
}

std::string BenchDataFolder()
{
  const char* data = std::getenv("ACUVANE_DATA");
  const char* tmp = std::getenv("TMPDIR");
  return data ? data : (tmp ? tmp : "/tmp");
}

std::string BenchVolumeFile(BenchSlice slice)
{
  const std::string dir = BenchDataFolder();
  const std::string file = dir + "/bench-512x512x300-int16-" +
    (slice == BenchSlice::Oblique ? "oblique" : "axial") + ".nrrd";
  static bool written[2] = { false, false };
  // One flag per orientation. A failed write leaves it false, so the next call tries again; the
  // first call in a process overwrites a file left by an earlier run.
  bool& done = written[slice == BenchSlice::Oblique ? 1 : 0];
  if (!done)
  {
    vtksys::SystemTools::MakeDirectory(dir);
    done = WriteBenchVolumeNRRD(file, slice);
  }
  return done ? file : std::string();
}

void GetBenchOverlayToIJK(int w, int h, bool rowsDown, vtkMatrix4x4* overlayToIJK)
{
  // The default overlay hardware's size, as the host's overlay scales the slice.
  constexpr double overlayMM[2] = { 360.0, 290.0 };
  vtkNew<vtkMatrix4x4> rows;
  if (rowsDown)
  {
    rows->SetElement(1, 1, -1.0);
    // Flips the rows: with h = 768, row 0 becomes 767 and row 767 becomes 0.
    rows->SetElement(1, 3, h - 1.0);
  }
  vtkNew<vtkMatrix4x4> pixelToSlice;
  // Pixel x lands at x * 360 / w - 180 mm: with w = 1024, pixel 0 is at -180 and pixel 512 at 0.
  pixelToSlice->SetElement(0, 0, overlayMM[0] / w);
  pixelToSlice->SetElement(1, 1, overlayMM[1] / h);
  pixelToSlice->SetElement(0, 3, -0.5 * overlayMM[0]);
  pixelToSlice->SetElement(1, 3, -0.5 * overlayMM[1]);
  vtkNew<vtkMatrix4x4> sliceToRAS;
  GetBenchSliceToRAS(BenchSlice::Oblique, 0.0, sliceToRAS);
  vtkNew<vtkMatrix4x4> rasToIJK;
  GetBenchVolumeIJKToRAS(rasToIJK);
  // Until this call the matrix holds the opposite direction, IJK to RAS.
  rasToIJK->Invert();
  // The rightmost factor acts first, so each product adds the next step on the left. Multiply4x4
  // allows its output to be one of its inputs.
  vtkMatrix4x4::Multiply4x4(pixelToSlice, rows, overlayToIJK);
  vtkMatrix4x4::Multiply4x4(sliceToRAS, overlayToIJK, overlayToIJK);
  vtkMatrix4x4::Multiply4x4(rasToIJK, overlayToIJK, overlayToIJK);
}

vtkSmartPointer<vtkLookupTable> NewBenchGreyTable()
{
  constexpr double window = 400.0;
  constexpr double level = 40.0;
  auto grey = vtkSmartPointer<vtkLookupTable>::New();
  // Covers -160 to 240; values beyond either end take black or white.
  grey->SetTableRange(level - window / 2, level + window / 2);
  grey->SetSaturationRange(0, 0);
  grey->SetHueRange(0, 0);
  grey->SetValueRange(0, 1);
  // VTK's default ramp is an S-curve, which would bend the greys.
  grey->SetRampToLinear();
  grey->Build();
  return grey;
}

BenchBarePipeline::BenchBarePipeline(vtkMatrix4x4* axes, int w, int h)
  : Reslice(vtkSmartPointer<vtkImageResliceToColors>::New())
  , Mapper(vtkSmartPointer<vtkImageMapper>::New())
  , Actor(vtkSmartPointer<vtkActor2D>::New())
  , Renderer(vtkSmartPointer<vtkRenderer>::New())
{
  vtkSmartPointer<vtkLookupTable> grey = NewBenchGreyTable();
  this->Reslice->SetInputData(BenchVolumeImage());
  this->Reslice->SetResliceAxes(axes);
  this->Reslice->SetOutputExtent(0, w - 1, 0, h - 1, 0, 0);
  this->Reslice->SetOutputSpacing(1, 1, 1);
  // With unit spacing and zero origin an output coordinate is a pixel index, as the axes matrix
  // expects.
  this->Reslice->SetOutputOrigin(0, 0, 0);
  this->Reslice->SetOutputDimensionality(2);
  this->Reslice->SetInterpolationModeToLinear();
  this->Reslice->SetLookupTable(grey);
  this->Reslice->SetOutputFormatToLuminance();
  this->Reslice->SetEnableSMP(true);
  this->Mapper->SetInputConnection(this->Reslice->GetOutputPort());
  // Window 255 at level 127.5 passes 0 to 255 through unchanged; the grey table has already
  // applied the real window.
  this->Mapper->SetColorWindow(255);
  this->Mapper->SetColorLevel(127.5);
  this->Actor->SetMapper(this->Mapper);
  this->Renderer->AddActor2D(this->Actor);
}

BenchBarePipeline::~BenchBarePipeline() = default;

double BenchSamples::Quantile(double q) const
{
  if (this->Values.empty())
  {
    return 0.0;
  }
  // Sorts a copy, so the samples keep their order of arrival.
  std::vector<double> sorted = this->Values;
  std::sort(sorted.begin(), sorted.end());
  // q must lie in 0 to 1. Samples 10, 20, 30, 40, 50 at q = 0.9 give rank 3.6, hence 40 + 0.6 * 10
  // = 46.
  const double rank = q * (sorted.size() - 1);
  const size_t below = static_cast<size_t>(std::floor(rank));
  // Keeps the upper index inside the array at q = 1 or with a single sample.
  const size_t above = std::min(below + 1, sorted.size() - 1);
  return sorted[below] + (rank - below) * (sorted[above] - sorted[below]);
}

double BenchSamples::Max() const
{
  return this->Values.empty() ? 0.0 : *std::max_element(this->Values.begin(), this->Values.end());
}

void BenchSamples::Report(benchmark::State& state, const std::string& prefix) const
{
  // A run that stopped before its first sample reports 0 in these counters.
  state.counters[prefix + "MedianMs"] = this->Median();
  state.counters[prefix + "P90Ms"] = this->Quantile(0.9);
  state.counters[prefix + "MaxMs"] = this->Max();
  state.counters[prefix + "MinMs"] = this->Quantile(0.0);
}
