// Reading a 512 x 512 x 300 int16 volume through the archetype storage node, beside a bare ITK
// ImageFileReader of the same file. Both report the resident memory the read adds at its peak,
// as a multiple of the voxel bytes (1.0: the volume is held once), and the process's peak.
#include <itkImage.h>
#include <itkImageFileReader.h>
#include <itkNrrdImageIOFactory.h>

#include "vtkSCNXScalarVolumeNode.h"
#include "vtkSCNXVolumeArchetypeStorageNode.h"

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtksys/SystemTools.hxx>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <string>
#include <vector>

namespace
{
const int Dims[3] = { 512, 512, 300 };
const double VoxelBytes = 512.0 * 512.0 * 300.0 * sizeof(int16_t);

// Written once per data folder, a slice at a time so that writing does not hold the volume.
std::string VolumeFile()
{
  const char* data = std::getenv("ACUVANE_DATA");
  const char* tmp = std::getenv("TMPDIR");
  const std::string dir = data ? data : (tmp ? tmp : "/tmp");
  const std::string file = dir + "/bench-512x512x300-int16.nrrd";
  static bool written = false;
  if (written)
  {
    return file;
  }
  vtksys::SystemTools::MakeDirectory(dir);
  std::ofstream out(file.c_str(), std::ios::binary | std::ios::trunc);
  out << "NRRD0004\ntype: short\ndimension: 3\nspace: left-posterior-superior\n"
      << "sizes: " << Dims[0] << " " << Dims[1] << " " << Dims[2] << "\n"
      << "space directions: (0.7,0,0) (0,0.7,0) (0,0,1.25)\n"
      << "kinds: domain domain domain\nendian: little\nencoding: raw\n"
      << "space origin: (-179,-179,-200)\n\n";
  std::vector<int16_t> slice(static_cast<size_t>(Dims[0]) * Dims[1]);
  for (int k = 0; k < Dims[2]; ++k)
  {
    for (size_t n = 0; n < slice.size(); ++n)
    {
      slice[n] = static_cast<int16_t>((n * 7 + k * 13) % 2000 - 1000);
    }
    out.write(reinterpret_cast<const char*>(slice.data()), slice.size() * sizeof(int16_t));
  }
  written = static_cast<bool>(out);
  return file;
}

long StatusKB(const char* field)
{
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(status, line))
  {
    if (line.compare(0, key.size(), key) == 0)
    {
      return std::atol(line.c_str() + key.size());
    }
  }
  return -1;
}

// Resets the peak resident size (VmHWM) to the current one. Memory that earlier benchmarks of the
// same run freed goes back to the system first: a read served from it would fault in no new pages
// and show neither its time nor its memory.
void ResetPeakRSS()
{
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
}

template <class Read>
void MeasureRead(benchmark::State& state, Read read)
{
  const std::string file = VolumeFile();
  double worstPeak = 0.0, processPeak = 0.0;
  for (auto _ : state)
  {
    state.PauseTiming();
    ResetPeakRSS();
    const long before = StatusKB("VmRSS");
    state.ResumeTiming();
    if (!read(file))
    {
      state.SkipWithError("the volume could not be read");
      break;
    }
    state.PauseTiming();
    const long peak = StatusKB("VmHWM");
    worstPeak = std::max(worstPeak, (peak - before) * 1024.0 / VoxelBytes);
    processPeak = std::max(processPeak, peak * 1024.0 / VoxelBytes);
    state.ResumeTiming();
  }
  state.counters["PeakRSSOverVoxelBytes"] = worstPeak;
  // The whole process, libraries included, at its peak.
  state.counters["ProcessPeakRSSOverVoxelBytes"] = processPeak;
  state.counters["VoxelMB"] = VoxelBytes / (1024.0 * 1024.0);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * VoxelBytes));
}

void BM_VolumeRead_StorageNode(benchmark::State& state)
{
  MeasureRead(state, [](const std::string& file) {
    vtkNew<vtkSCNXVolumeArchetypeStorageNode> storage;
    storage->SetFileName(file.c_str());
    vtkNew<vtkSCNXScalarVolumeNode> volume;
    const int ok = storage->ReadData(volume);
    benchmark::DoNotOptimize(volume->GetImageData());
    return ok == 1 && volume->GetImageData()->GetNumberOfPoints() == 512 * 512 * 300;
  });
}

void BM_VolumeRead_ITKImageFileReader(benchmark::State& state)
{
  // The reference is ITK alone and runs first: it cannot count on SCNX's reader having
  // registered the image IO factories yet.
  itk::NrrdImageIOFactory::RegisterOneFactory();
  MeasureRead(state, [](const std::string& file) {
    using ImageType = itk::Image<int16_t, 3>;
    auto reader = itk::ImageFileReader<ImageType>::New();
    reader->SetFileName(file);
    try
    {
      reader->Update();
    }
    catch (const itk::ExceptionObject&)
    {
      return false;
    }
    benchmark::DoNotOptimize(reader->GetOutput()->GetBufferPointer());
    return reader->GetOutput()->GetLargestPossibleRegion().GetNumberOfPixels() ==
      512u * 512u * 300u;
  });
}
} // namespace

// The reference first: its first pass brings the file into the page cache for both.
BENCHMARK(BM_VolumeRead_ITKImageFileReader)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_VolumeRead_StorageNode)->Unit(benchmark::kMillisecond)->MinTime(2.0);
