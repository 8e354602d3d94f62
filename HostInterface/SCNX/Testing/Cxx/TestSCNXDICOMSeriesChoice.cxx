// ITK first: X11-free, but keeps the include order the library relies on.
#include "AcuvaneTestSupport.h"
#include "vtkAcuvanePhantomImageWriter.h"
#include "vtkSCNXITKImageReader.h"
#include "vtkSCNXScalarVolumeNode.h"
#include "vtkSCNXVolumeArchetypeStorageNode.h"

#include <vtkCallbackCommand.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtksys/Directory.hxx>
#include <vtksys/SystemTools.hxx>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
struct Series
{
  int Number;
  const char* Description;
  int Dimensions[3];
};
// The smaller series first on disk, so that "largest" is not merely "first".
const Series TwoSeries[] = { { 3, "Scout", { 4, 3, 2 } }, { 7, "Axial 2 mm", { 6, 5, 9 } } };

// Both series in one folder; the writer names every series' files alike, so each goes
// through a folder of its own and comes over with a prefix.
std::string WriteTwoSeries(const std::string& root)
{
  const std::string folder = root + "/two series";
  vtksys::SystemTools::MakeDirectory(folder);
  for (const Series& series : TwoSeries)
  {
    const std::string own = root + "/" + std::to_string(series.Number);
    vtksys::SystemTools::MakeDirectory(own);
    vtkNew<vtkAcuvanePhantomImageWriter> writer;
    writer->SetDimensions(series.Dimensions[0], series.Dimensions[1], series.Dimensions[2]);
    writer->SetSeriesNumber(series.Number);
    writer->SetSeriesDescription(series.Description);
    const std::vector<int16_t> voxels(
      series.Dimensions[0] * series.Dimensions[1] * series.Dimensions[2], series.Number);
    EXPECT_TRUE(writer->WriteDICOMSeries(voxels, own)) << writer->GetErrorText();
    vtksys::Directory files;
    files.Load(own);
    for (unsigned long i = 0; i < files.GetNumberOfFiles(); ++i)
    {
      const std::string name = files.GetFile(i);
      if (name != "." && name != "..")
      {
        std::rename((own + "/" + name).c_str(),
          (folder + "/S" + std::to_string(series.Number) + name).c_str());
      }
    }
  }
  return folder;
}
}

TEST(vtkSCNXITKImageReader, ListsEverySeriesOfAFolderLargestFirst)
{
  AcuvaneTempDir dir("acuvane-series");
  const std::string folder = WriteTwoSeries(dir.Path);
  const auto series = vtkSCNXITKImageReader::ListDICOMSeries(folder.c_str());
  ASSERT_EQ(series.size(), 2u);
  for (size_t n = 0; n < 2; ++n)
  {
    const Series& expected = TwoSeries[1 - n];
    EXPECT_EQ(series[n].Description, expected.Description) << n;
    EXPECT_EQ(series[n].SeriesNumber, expected.Number) << n;
    EXPECT_EQ(series[n].NumberOfImages, expected.Dimensions[2]) << n;
    EXPECT_EQ(series[n].Columns, expected.Dimensions[0]) << n;
    EXPECT_EQ(series[n].Rows, expected.Dimensions[1]) << n;
    EXPECT_FALSE(series[n].UID.empty()) << n;
  }
  EXPECT_NE(series[0].UID, series[1].UID);
  EXPECT_TRUE(vtkSCNXITKImageReader::ListDICOMSeries((folder + "/S3IM0001.dcm").c_str()).empty());
  EXPECT_TRUE(vtkSCNXITKImageReader::ListDICOMSeries(dir.Path.c_str()).empty());
}

TEST(vtkSCNXVolumeArchetypeStorageNode, ReadsTheChosenSeriesElseTheLargest)
{
  AcuvaneTempDir dir("acuvane-series");
  const std::string folder = WriteTwoSeries(dir.Path);
  const auto series = vtkSCNXITKImageReader::ListDICOMSeries(folder.c_str());
  ASSERT_EQ(series.size(), 2u);
  struct Case
  {
    std::string UID;
    int Slices;
    short Voxel;
  };
  const Case cases[] = { { "", 9, 7 }, { series[1].UID, 2, 3 }, { series[0].UID, 9, 7 } };
  for (const Case& c : cases)
  {
    vtkNew<vtkSCNXVolumeArchetypeStorageNode> storage;
    storage->SetFileName(folder.c_str());
    storage->SetSeriesUID(c.UID.c_str());
    vtkNew<vtkSCNXScalarVolumeNode> volume;
    ASSERT_EQ(storage->ReadData(volume), 1) << c.UID;
    EXPECT_EQ(volume->GetImageData()->GetDimensions()[2], c.Slices) << c.UID;
    EXPECT_EQ(volume->GetImageData()->GetScalarComponentAsDouble(0, 0, 0, 0), c.Voxel) << c.UID;
  }

  vtkNew<vtkSCNXVolumeArchetypeStorageNode> storage;
  storage->SetFileName(folder.c_str());
  storage->SetSeriesUID("1.2.3.nothing");
  vtkNew<vtkSCNXScalarVolumeNode> volume;
  AcuvaneErrorRecorder errors(storage);
  EXPECT_EQ(storage->ReadData(volume), 0);
  EXPECT_NE(errors.Last().find(": the directory holds no such DICOM series"), std::string::npos)
    << errors.All();
}

TEST(vtkSCNXVolumeArchetypeStorageNode, StopsWhenAProgressObserverAborts)
{
  AcuvaneTempDir dir("acuvane-series");
  const std::string folder = WriteTwoSeries(dir.Path);
  // Stops at the first progress report (before any voxel) and at a later one (inside ITK).
  for (int stopAt : { 1, 3 })
  {
    vtkNew<vtkSCNXVolumeArchetypeStorageNode> storage;
    storage->SetFileName(folder.c_str());
    struct Stopper
    {
      vtkSCNXVolumeArchetypeStorageNode* Storage;
      int StopAt;
      int Reports = 0;
    } stopper{ storage, stopAt };
    vtkNew<vtkCallbackCommand> observer;
    observer->SetClientData(&stopper);
    observer->SetCallback([](vtkObject*, unsigned long, void* clientData, void*) {
      auto* s = static_cast<Stopper*>(clientData);
      if (++s->Reports == s->StopAt)
      {
        s->Storage->SetAbortRead(1);
      }
    });
    storage->AddObserver(vtkCommand::ProgressEvent, observer);
    AcuvaneErrorRecorder errors(storage);
    vtkNew<vtkSCNXScalarVolumeNode> volume;
    EXPECT_EQ(storage->ReadData(volume), 0) << stopAt;
    EXPECT_EQ(storage->GetReadAborted(), 1) << stopAt;
    EXPECT_EQ(volume->GetImageData(), nullptr) << stopAt;
    EXPECT_EQ(errors.Count(), 0) << errors.All();
    EXPECT_LE(stopper.Reports, stopAt + 1) << "progress went on after the abort";

    // The next read starts afresh.
    storage->RemoveObserver(observer);
    EXPECT_EQ(storage->ReadData(volume), 1) << stopAt;
    EXPECT_EQ(storage->GetReadAborted(), 0) << stopAt;
  }
}
