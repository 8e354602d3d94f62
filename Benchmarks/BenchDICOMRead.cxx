// Opening a real scanner series (the tilted head CT of ../shared/data: 28 slices in two blocks)
// as the host does (can it be read, which series, read it) beside bare ITK reading the same
// files with GDCM (series scan and series reader, no checks). Between them: the element walks
// before GDCM, the clean copies GDCM reads instead of the files, and the slices' placement. The
// copies alone are measured too. Threads: BenchThreads for VTK and ITK.
#include <itkGDCMImageIO.h>
#include <itkGDCMSeriesFileNames.h>
#include <itkImage.h>
#include <itkImageSeriesReader.h>

#include "BenchSupport.h"

#include "vtkFilePath.h"
#include "vtkSCNXDICOMCleanCopies.h"
#include "vtkSCNXITKImageReader.h"
#include "vtkSCNXScalarVolumeNode.h"
#include "vtkSCNXVolumeArchetypeStorageNode.h"

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtksys/SystemTools.hxx>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
std::string SeriesFolder()
{
  const char* shared = std::getenv("ACUVANE_SHARED_DATA");
  const std::string folder =
    std::string(shared ? shared : ACUVANE_SHARED_DATA_VALUE) + "/real-ct-tilted-head";
  return vtksys::SystemTools::FileIsDirectory(folder) ? folder : std::string();
}

void BM_DICOMSeriesOpen_ITK(benchmark::State& state)
{
  UseBenchThreads(state);
  const std::string folder = SeriesFolder();
  if (folder.empty())
  {
    state.SkipWithError("the real CT is not in ../shared/data");
    return;
  }
  for (auto _ : state)
  {
    auto names = itk::GDCMSeriesFileNames::New();
    names->SetUseSeriesDetails(false);
    names->SetDirectory(folder);
    const auto uids = names->GetSeriesUIDs();
    if (uids.empty())
    {
      state.SkipWithError("no series");
      break;
    }
    auto reader = itk::ImageSeriesReader<itk::Image<int16_t, 3>>::New();
    reader->SetImageIO(itk::GDCMImageIO::New());
    reader->SetFileNames(names->GetFileNames(uids[0]));
    reader->Update();
    benchmark::DoNotOptimize(reader->GetOutput()->GetBufferPointer());
  }
}

void BM_DICOMSeriesOpen_StorageNode(benchmark::State& state)
{
  UseBenchThreads(state);
  const std::string folder = SeriesFolder();
  if (folder.empty())
  {
    state.SkipWithError("the real CT is not in ../shared/data");
    return;
  }
  bool slash = false;
  for (auto _ : state)
  {
    // Named another way each time, so that the folder is scanned again as on a first open.
    const std::string name = folder + (slash ? "/" : "");
    slash = !slash;
    vtkNew<vtkSCNXVolumeArchetypeStorageNode> storage;
    storage->SetFileName(name.c_str());
    const int readable = storage->CanReadFile();
    benchmark::DoNotOptimize(vtkSCNXITKImageReader::ListDICOMSeries(name.c_str()).size());
    vtkNew<vtkSCNXScalarVolumeNode> volume;
    if (!readable || storage->ReadData(volume) != 1)
    {
      state.SkipWithError("the series could not be read");
      break;
    }
    benchmark::DoNotOptimize(volume->GetImageData());
  }
}

// What a first open copies: the folder's headers for the scan, the series whole for the read.
void BM_DICOMSeriesOpen_CleanCopiesAlone(benchmark::State& state)
{
  const std::string folder = SeriesFolder();
  if (folder.empty())
  {
    state.SkipWithError("the real CT is not in ../shared/data");
    return;
  }
  const std::vector<std::string> files = vtkFilePath::RegularFilesIn(folder);
  for (auto _ : state)
  {
    const vtkSCNXDICOMCleanCopies headers(files, vtkSCNXDICOMCleanCopies::Headers);
    const vtkSCNXDICOMCleanCopies whole(files);
    benchmark::DoNotOptimize(whole.GetFolder());
  }
}
} // namespace

// The reference first: its first pass brings the files into the page cache for all.
BENCHMARK(BM_DICOMSeriesOpen_ITK)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DICOMSeriesOpen_StorageNode)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DICOMSeriesOpen_CleanCopiesAlone)->Unit(benchmark::kMillisecond)->MinTime(2.0);
