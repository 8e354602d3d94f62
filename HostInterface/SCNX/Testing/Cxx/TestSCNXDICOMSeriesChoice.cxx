/*
 * Checks how a folder with several DICOM series is listed, chosen from, cancelled and read again
 * after a change. Each test writes real series into a temporary folder of its own, then reads them
 * back through the reader or the storage node. Series are told apart by slice count and by the
 * first voxel, which equals the series number in this data. A wrong choice therefore shows up in
 * both values.
 */
#include "AcuvaneDICOMSeries.h"
#include "AcuvaneTestSupport.h"
#include "vtkSCNXITKImageReader.h"
#include "vtkSCNXScalarVolumeNode.h"
#include "vtkSCNXVolumeArchetypeStorageNode.h"

#include <vtkCallbackCommand.h>
#include <vtkImageData.h>
#include <vtkNew.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The smaller series first on disk, so that "largest" is not merely "first".
const std::vector<AcuvaneDICOMSeries> TwoSeries = { { 3, "Scout", { 4, 3, 2 } },
  { 7, "Axial 2 mm", { 6, 5, 9 } } };

// Uses EXPECT and not ASSERT, since ASSERT needs a function returning void. A failed write is thus
// reported here, but the calling test goes on.
std::string WriteTwoSeries(const std::string& root)
{
  const std::string folder = root + "/two series";
  std::string error;
  EXPECT_TRUE(AcuvaneWriteDICOMSeries(folder, TwoSeries, error)) << error;
  return folder;
}
}

TEST(SCNXITKImageReader, ListsEverySeriesOfAFolderLargestFirst)
{
  AcuvaneTempDir dir("acuvane-series");
  const std::string folder = WriteTwoSeries(dir.Path);
  const auto series = vtkSCNXITKImageReader::ListDICOMSeries(folder.c_str());
  ASSERT_EQ(series.size(), 2u);
  for (size_t n = 0; n < 2; ++n)
  {
    // The written order is smallest first and the list is largest first, so the index is mirrored:
    // entry 0 is compared with "Axial 2 mm" (9 images), entry 1 with "Scout" (2 images).
    const AcuvaneDICOMSeries& expected = TwoSeries[1 - n];
    EXPECT_EQ(series[n].Description, expected.Description) << n;
    EXPECT_EQ(series[n].SeriesNumber, expected.Number) << n;
    EXPECT_EQ(series[n].NumberOfImages, expected.Dimensions[2]) << n;
    EXPECT_EQ(series[n].Columns, expected.Dimensions[0]) << n;
    EXPECT_EQ(series[n].Rows, expected.Dimensions[1]) << n;
    EXPECT_FALSE(series[n].UID.empty()) << n;
  }
  // The UIDs must differ, because a series is chosen by UID alone.
  EXPECT_NE(series[0].UID, series[1].UID);
  // Listing takes a folder that holds the files directly: a single file of a series gives nothing,
  // and neither does the parent folder, as subfolders are not searched.
  EXPECT_TRUE(vtkSCNXITKImageReader::ListDICOMSeries((folder + "/S3IM0001.dcm").c_str()).empty());
  EXPECT_TRUE(vtkSCNXITKImageReader::ListDICOMSeries(dir.Path.c_str()).empty());
}

TEST(SCNXVolumeArchetypeStorageNode, ReadsTheChosenSeriesElseTheLargest)
{
  AcuvaneTempDir dir("acuvane-series");
  const std::string folder = WriteTwoSeries(dir.Path);
  const auto series = vtkSCNXITKImageReader::ListDICOMSeries(folder.c_str());
  // Stops the test here if the list is short; the cases below index both entries.
  ASSERT_EQ(series.size(), 2u);
  struct Case
  {
    std::string UID;
    int Slices;
    short Voxel;
  };
  // An empty UID and the UID of the largest series must give the same result, 9 slices with voxel
  // 7; the smaller series gives 2 slices with voxel 3.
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
  // A UID the folder lacks must fail with an error, not fall back to the largest series.
  storage->SetSeriesUID("1.2.3.nothing");
  vtkNew<vtkSCNXScalarVolumeNode> volume;
  AcuvaneErrorRecorder errors(storage);
  EXPECT_EQ(storage->ReadData(volume), 0);
  EXPECT_NE(errors.Last().find(": the directory holds no such DICOM series"), std::string::npos)
    << errors.All();
}

TEST(SCNXVolumeArchetypeStorageNode, StopsWhenAProgressObserverAborts)
{
  AcuvaneTempDir dir("acuvane-series");
  const std::string folder = WriteTwoSeries(dir.Path);
  // Stops at the first progress report (before any voxel) and at a later one (inside ITK).
  for (int stopAt : { 1, 3 })
  {
    vtkNew<vtkSCNXVolumeArchetypeStorageNode> storage;
    storage->SetFileName(folder.c_str());
    // VTK's callback is a plain function pointer, so the lambda can capture nothing; the count and
    // the storage node reach it through the client data.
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
    // An abort and a failure both return 0 from ReadData. This flag and the absence of an error
    // tell them apart, which vtkLumoraVolumeLoader relies on to return Cancelled.
    EXPECT_EQ(storage->GetReadAborted(), 1) << stopAt;
    EXPECT_EQ(volume->GetImageData(), nullptr) << stopAt;
    EXPECT_EQ(errors.Count(), 0) << errors.All();
    // One more report is allowed after the abort: at most 2 when stopping at the first, at most 4
    // when stopping at the third.
    EXPECT_LE(stopper.Reports, stopAt + 1) << "progress went on after the abort";

    // The next read starts afresh.
    storage->RemoveObserver(observer);
    // The same node is used again without clearing the abort flag here, so ReadData itself has to
    // reset it.
    EXPECT_EQ(storage->ReadData(volume), 1) << stopAt;
    EXPECT_EQ(storage->GetReadAborted(), 0) << stopAt;
  }
}

// Asking whether a folder can be read and then reading it scans it once; a folder that changes
// in between (a larger series copied in) is read as it is then, not as it was scanned.
TEST(SCNXVolumeArchetypeStorageNode, ReadsAFolderAsItIsWhenRead)
{
  AcuvaneTempDir dir("acuvane-series");
  const std::string folder = WriteTwoSeries(dir.Path);
  // Makes a new storage node for each call and returns the slice count with the first voxel. The
  // pair (-1, -1.0) stands for a failure and equals no expected result; it is an int and a double
  // because both returns must have the same type.
  const auto slicesRead = [&folder]() {
    vtkNew<vtkSCNXVolumeArchetypeStorageNode> storage;
    storage->SetFileName(folder.c_str());
    vtkNew<vtkSCNXScalarVolumeNode> volume;
    if (!storage->CanReadFile(nullptr) || storage->ReadData(volume) != 1)
    {
      return std::make_pair(-1, -1.0);
    }
    return std::make_pair(volume->GetImageData()->GetDimensions()[2],
      volume->GetImageData()->GetScalarComponentAsDouble(0, 0, 0, 0));
  };
  EXPECT_EQ(slicesRead(), std::make_pair(9, 7.0));
  std::string error;
  // The new series has 12 slices against 9, so it becomes the largest. A result of (9, 7.0) below
  // would mean that the earlier scan was used again.
  ASSERT_TRUE(AcuvaneWriteDICOMSeries(folder, { { 11, "Axial 1 mm", { 6, 5, 12 } } }, error))
    << error;
  EXPECT_EQ(slicesRead(), std::make_pair(12, 11.0));
}
