// What every benchmark of the overlay and the views shares: the thread count they all keep
// (VTK's SMP tools, ITK and Mesa's llvmpipe alike), the 512 x 512 x 300 int16 test volume, the
// two Red-view orientations (axial, where VTK's reslice takes its axis-aligned path, and
// oblique: 30 degrees about R, then 20 about S) and statistics over per-iteration samples.
//
// LP_NUM_THREADS is set to BenchThreads when the program starts, before any GL library is
// loaded; llvmpipe sizes its thread pool once, from it.
#ifndef BenchSupport_h
#define BenchSupport_h

#include <vtkSmartPointer.h>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

class vtkActor2D;
class vtkImageData;
class vtkImageMapper;
class vtkImageResliceToColors;
class vtkLookupTable;
class vtkMatrix4x4;
class vtkRenderer;

constexpr int BenchThreads = 2;

/// VTK's SMP tools and ITK to BenchThreads, and the counter "Threads" that says so, with
/// "ProcessThreads", the threads the process runs at that moment (llvmpipe's pool included).
void UseBenchThreads(benchmark::State& state);
int CountProcessThreads();

/// 512 x 512 x 300 voxels of 1 mm, centred on RAS (0, 0, 0): smooth structure from -1000 to
/// 1000, so that any shift of the slice changes the picture. Made once, read only.
extern const int BenchVolumeDims[3];
vtkImageData* BenchVolumeImage();
int16_t BenchVoxel(int i, int j, int k);
/// IJK to RAS of the volume (axes along R, A, S; 1 mm; centred).
void GetBenchVolumeIJKToRAS(vtkMatrix4x4* ijkToRAS);

enum class BenchSlice
{
  Axial,
  Oblique
};
const char* BenchSliceName(BenchSlice slice);
/// The Red slice-to-RAS through RAS (0, 0, offsetS): axial as the host shows a supine patient
/// (x to the left), turned for Oblique by 30 degrees about R and then 20 about S.
void GetBenchSliceToRAS(BenchSlice slice, double offsetS, vtkMatrix4x4* sliceToRAS);

/// Overlay pixel of a W x H overlay (rows from the bottom) -> slice plane (mm, centred, the
/// default overlay hardware's 360 x 290 mm) -> RAS (the oblique Red slice) -> voxel index, as
/// the host's overlay maps it; `rowsDown` takes rows from the top instead (X's order).
void GetBenchOverlayToIJK(int w, int h, bool rowsDown, vtkMatrix4x4* overlayToIJK);
/// The grey values of the references: window 400, level 40, linear from black to white.
vtkSmartPointer<vtkLookupTable> NewBenchGreyTable();

/// Writes the volume (or one of `slices` slices of the same kind) as raw little-endian NRRD, a
/// slice at a time. With an oblique slice the volume's axes are turned by the inverse of that
/// slice's rotation instead, so that the host's axial Red view cuts it obliquely. False when
/// the file cannot be written.
bool WriteBenchVolumeNRRD(const std::string& file, BenchSlice slice, int slices = 300);

/// $ACUVANE_DATA, else $TMPDIR, else /tmp: where benchmarks keep the files they write.
std::string BenchDataFolder();

/// The 300-slice test volume cut by `slice`, written into BenchDataFolder() once per process;
/// empty when it cannot be written.
std::string BenchVolumeFile(BenchSlice slice);

/// The least VTK's stock pipeline does on the overlay's grid: one reslice of the test volume
/// straight to 8-bit grey through a window/level table (window 400, level 40), drawn by an
/// image mapper in a 2D actor of a renderer. `axes` (overlay pixel to voxel index) stays the caller's; moving it
/// moves the slice.
struct BenchBarePipeline
{
  BenchBarePipeline(vtkMatrix4x4* axes, int w, int h);
  ~BenchBarePipeline();
  vtkSmartPointer<vtkImageResliceToColors> Reslice;
  vtkSmartPointer<vtkImageMapper> Mapper;
  vtkSmartPointer<vtkActor2D> Actor;
  vtkSmartPointer<vtkRenderer> Renderer;
};

/// Wall-clock samples in milliseconds.
struct BenchSamples
{
  void Add(double ms) { this->Values.push_back(ms); }
  double Median() const { return this->Quantile(0.5); }
  /// Linear between the two nearest ranks; 0 without samples.
  double Quantile(double q) const;
  double Max() const;
  /// Counters <prefix>MedianMs, <prefix>P90Ms, <prefix>MaxMs, <prefix>MinMs.
  void Report(benchmark::State& state, const std::string& prefix) const;
  std::vector<double> Values;
};

#endif
