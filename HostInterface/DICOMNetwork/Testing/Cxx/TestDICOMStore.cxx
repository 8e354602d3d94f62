// The store on its own, fed data sets as the network brings them: where a file may go, what
// is refused with which status, and the quota's pruning.
#include "vtkDICOMEncoding.h"
#include "vtkDICOMStore.h"

#include "AcuvaneFileChecks.h"
#include "AcuvaneTestSupport.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcuid.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
namespace fs = std::filesystem;

struct Image
{
  std::string Study = "1.2.826.0.1.3680043.2.1";
  std::string Series = "1.2.826.0.1.3680043.2.1.1";
  std::string Instance = "1.2.826.0.1.3680043.2.1.1.1";
  std::string SOPClass = UID_CTImageStorage;
  int Rows = 4;
  int SamplesPerPixel = 1;
};

// A 4-column CT slice of 16-bit voxels, encoded in explicit little endian as a C-STORE brings it.
std::string Encode(const Image& image)
{
  DcmDataset dataset;
  dataset.putAndInsertString(DCM_SOPClassUID, image.SOPClass.c_str());
  dataset.putAndInsertString(DCM_SOPInstanceUID, image.Instance.c_str());
  dataset.putAndInsertString(DCM_StudyInstanceUID, image.Study.c_str());
  dataset.putAndInsertString(DCM_SeriesInstanceUID, image.Series.c_str());
  dataset.putAndInsertString(DCM_Modality, "CT");
  dataset.putAndInsertString(DCM_SeriesDescription, "Abdomen 1.25 mm");
  dataset.putAndInsertString(DCM_ImagePositionPatient, "0\\0\\0");
  dataset.putAndInsertString(DCM_ImageOrientationPatient, "1\\0\\0\\0\\1\\0");
  dataset.putAndInsertString(DCM_PixelSpacing, "1\\1");
  dataset.putAndInsertString(DCM_PhotometricInterpretation, "MONOCHROME2");
  dataset.putAndInsertUint16(DCM_SamplesPerPixel, static_cast<Uint16>(image.SamplesPerPixel));
  dataset.putAndInsertUint16(DCM_Rows, static_cast<Uint16>(image.Rows));
  dataset.putAndInsertUint16(DCM_Columns, 4);
  dataset.putAndInsertUint16(DCM_BitsAllocated, 16);
  dataset.putAndInsertUint16(DCM_BitsStored, 16);
  dataset.putAndInsertUint16(DCM_HighBit, 15);
  dataset.putAndInsertUint16(DCM_PixelRepresentation, 0);
  std::vector<Uint16> pixels(image.Rows * 4 * image.SamplesPerPixel, 7);
  dataset.putAndInsertUint16Array(DCM_PixelData, pixels.data(), pixels.size());
  std::string out, error;
  EXPECT_TRUE(vtkDICOMEncode(dataset, out, error)) << error;
  return out;
}

vtkDICOMStore::Result Put(vtkDICOMStore& store, const Image& image,
  const std::set<std::string>& keep = {})
{
  const std::string bytes = Encode(image);
  return store.Store(bytes.data(), bytes.size(), UID_LittleEndianExplicitTransferSyntax,
    image.SOPClass, image.Instance, keep);
}

// Every regular file under `folder`, relative to it.
std::vector<std::string> FilesUnder(const std::string& folder)
{
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
  {
    if (entry.is_regular_file())
    {
      files.push_back(fs::relative(entry.path(), folder).string());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}
}

TEST(DICOMStore, Defaults)
{
  vtkDICOMStore store("/nowhere");
  EXPECT_EQ(store.GetMaximumImageSize(), std::uint64_t(512) << 20);
  EXPECT_EQ(store.GetQuota(), std::uint64_t(20) << 30);
  EXPECT_EQ(store.GetDiskReserve(), std::uint64_t(1) << 30);
  const std::string programs = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
  setenv("XDG_DATA_HOME", "/data home", 1);
  EXPECT_EQ(vtkDICOMStore::GetDefaultFolder(), "/data home/lumora/incoming");
  setenv("XDG_DATA_HOME", programs.c_str(), 1);
}

TEST(DICOMStore, UIDs)
{
  const struct
  {
    const char* Text;
    bool UID;
  } cases[] = {
    { "1.2.840.10008.5.1.4.1.1.2", true },
    { "0.1", true },                       // a lone 0 is a component
    { "1.3.46.670589.33.1.41718284881820801612.27518190831085363286", true },
    { "", false },
    { "1..2", false },                     // empty component
    { ".1.2", false },
    { "1.2.", false },
    { "1.02", false },                     // leading zero
    { "..", false },
    { "../../etc", false },
    { "1.2/3", false },
    { "1.2 ", false },
    { "1.2\n", false },
    { "1.2.3a", false },
    { "1.2.3a", false },
  };
  for (const auto& c : cases)
  {
    EXPECT_EQ(vtkDICOMStore::IsUID(c.Text), c.UID) << '"' << c.Text << '"';
  }
  EXPECT_TRUE(vtkDICOMStore::IsUID(std::string(64, '1')));
  EXPECT_FALSE(vtkDICOMStore::IsUID(std::string(65, '1')));
}

TEST(DICOMStore, StoresUnderTheUIDs)
{
  const AcuvaneTempDir folder("dicom-store");
  vtkDICOMStore store(folder.Path);
  store.SetDiskReserve(0);
  const Image image;
  const vtkDICOMStore::Result result = Put(store, image);
  ASSERT_EQ(result.DIMSEStatus, vtkDICOMStore::Stored) << result.Error;
  EXPECT_EQ(result.Modality, "CT");
  EXPECT_EQ(result.SeriesDescription, "Abdomen 1.25 mm");
  const std::string relative = image.Study + "/" + image.Series + "/" + image.Instance + ".dcm";
  EXPECT_EQ(result.File, folder.Path + "/" + relative);
  EXPECT_EQ(FilesUnder(folder.Path), std::vector<std::string>{ relative });
  // A DICOM file, meta header first, in the syntax it came in.
  const std::string bytes = AcuvaneReadFile(result.File);
  ASSERT_GT(bytes.size(), 132u);
  EXPECT_EQ(bytes.substr(128, 4), "DICM");
  EXPECT_NE(bytes.find(UID_LittleEndianExplicitTransferSyntax), std::string::npos);
  EXPECT_EQ(store.GetUsedBytes(), bytes.size());

  // Sent again, it replaces the file whole and counts once.
  ASSERT_EQ(Put(store, image).DIMSEStatus, vtkDICOMStore::Stored);
  EXPECT_EQ(FilesUnder(folder.Path), std::vector<std::string>{ relative });
  EXPECT_EQ(store.GetUsedBytes(), bytes.size());
}

TEST(DICOMStore, RefusesWhatMayNotBeStored)
{
  const AcuvaneTempDir folder("dicom-store");
  vtkDICOMStore store(folder.Path);
  store.SetDiskReserve(0);
  const std::string outside = folder.Path + "/../dicom-store-escaped";
  struct Case
  {
    const char* Name;
    Image Sent;
    std::string RequestInstance; // "" = the image's own
    vtkDICOMStore::ResponseStatus Status;
  };
  std::vector<Case> cases;
  auto add = [&cases](const char* name, vtkDICOMStore::ResponseStatus status, auto change) {
    Case c{ name, Image(), "", status };
    change(c);
    cases.push_back(c);
  };
  using S = vtkDICOMStore;
  add("study a path", S::CannotUnderstand, [](Case& c) { c.Sent.Study = "../../escaped"; });
  add("series a path", S::CannotUnderstand, [](Case& c) { c.Sent.Series = "1/2"; });
  add("instance a path", S::CannotUnderstand, [](Case& c) {
    c.Sent.Instance = "../1";
  });
  add("no series", S::CannotUnderstand, [](Case& c) { c.Sent.Series = ""; });
  add("other instance than requested", S::DataSetMismatch,
    [](Case& c) { c.RequestInstance = "1.2.3.4"; });
  add("RT plan", S::SOPClassNotSupported, [](Case& c) { c.Sent.SOPClass = UID_RTPlanStorage; });
  // The file checks of every DICOM file opened: a count of samples GDCM cannot read.
  add("two samples", S::CannotUnderstand, [](Case& c) { c.Sent.SamplesPerPixel = 2; });
  for (const Case& c : cases)
  {
    const std::string bytes = Encode(c.Sent);
    const std::string instance = c.RequestInstance.empty() ? c.Sent.Instance : c.RequestInstance;
    const auto result = store.Store(bytes.data(), bytes.size(),
      UID_LittleEndianExplicitTransferSyntax, c.Sent.SOPClass, instance);
    EXPECT_EQ(result.DIMSEStatus, c.Status) << c.Name << ": " << result.Error;
    EXPECT_FALSE(result.Error.empty()) << c.Name;
    EXPECT_EQ(FilesUnder(folder.Path), std::vector<std::string>()) << c.Name;
  }
  EXPECT_FALSE(fs::exists(outside));

  // Bytes that are no data set, and syntaxes not taken.
  const std::string garbage(300, '\xff');
  EXPECT_EQ(store.Store(garbage.data(), garbage.size(), UID_LittleEndianExplicitTransferSyntax,
              UID_CTImageStorage, "1.2").DIMSEStatus,
    S::CannotUnderstand);
  // An element claiming 4 GB of a data set of a few hundred bytes: read from the staged file,
  // where the claim is weighed against the file before anything allocates it.
  const std::string claiming =
    Encode(Image()) + std::string("\x09\x00\x10\x00OB\x00\x00\xf0\xff\xff\xff\x01\x02", 14);
  const auto claimed = store.Store(claiming.data(), claiming.size(),
    UID_LittleEndianExplicitTransferSyntax, UID_CTImageStorage, Image().Instance);
  EXPECT_EQ(claimed.DIMSEStatus, S::CannotUnderstand);
  EXPECT_FALSE(claimed.Error.empty());
  const std::string bytes = Encode(Image());
  EXPECT_EQ(store.Store(bytes.data(), bytes.size(), UID_DeflatedExplicitVRLittleEndianTransferSyntax,
              UID_CTImageStorage, Image().Instance).DIMSEStatus,
    S::CannotUnderstand);
  EXPECT_EQ(FilesUnder(folder.Path), std::vector<std::string>());
}

TEST(DICOMStore, RefusesOverTheLimitsWithOutOfResources)
{
  const AcuvaneTempDir folder("dicom-store");
  vtkDICOMStore store(folder.Path);
  store.SetDiskReserve(0);
  const std::string bytes = Encode(Image());
  store.SetMaximumImageSize(bytes.size() - 1);
  auto result = Put(store, Image());
  EXPECT_EQ(result.DIMSEStatus, vtkDICOMStore::OutOfResources);
  EXPECT_NE(result.Error.find("over the limit"), std::string::npos) << result.Error;
  store.SetMaximumImageSize(bytes.size());
  // A disk whose free space is short of the reserve.
  store.SetDiskReserve(std::uint64_t(1) << 62);
  result = Put(store, Image());
  EXPECT_EQ(result.DIMSEStatus, vtkDICOMStore::OutOfResources);
  EXPECT_NE(result.Error.find("short of space"), std::string::npos) << result.Error;
  // A disk that fails the write.
  store.SetDiskReserve(0);
  {
    const AcuvaneFileSizeLimit full(100);
    result = Put(store, Image());
  }
  EXPECT_EQ(result.DIMSEStatus, vtkDICOMStore::OutOfResources) << result.Error;
  EXPECT_EQ(FilesUnder(folder.Path), std::vector<std::string>());
  EXPECT_EQ(store.GetUsedBytes(), 0u);
  EXPECT_EQ(Put(store, Image()).DIMSEStatus, vtkDICOMStore::Stored);
}

TEST(DICOMStore, QuotaPrunesTheOldestStudyNeverOneInUse)
{
  const AcuvaneTempDir folder("dicom-store");
  vtkDICOMStore store(folder.Path);
  store.SetDiskReserve(0);
  auto imageOf = [](const std::string& study, int n) {
    Image image;
    image.Study = study;
    image.Series = study + ".1";
    image.Instance = study + ".1." + std::to_string(n);
    return image;
  };
  // Three studies of one image, the oldest first, and one study in use: the oldest.
  for (const char* study : { "1.1", "1.2", "1.3" })
  {
    ASSERT_EQ(Put(store, imageOf(study, 1)).DIMSEStatus, vtkDICOMStore::Stored);
    // Their times must differ for an order to show.
    fs::last_write_time(folder.Path + "/" + study,
      fs::file_time_type::clock::now() - std::chrono::hours(10 - std::stoi(study + 2)));
  }
  const std::uint64_t one = store.GetUsedBytes() / 3;
  store.SetQuota(3 * one + one / 2);
  const std::set<std::string> inUse = { "1.1" };
  // Each image of study 1.4 needs room: 1.2 goes (the oldest not in use), then 1.3.
  ASSERT_EQ(Put(store, imageOf("1.4", 1), inUse).DIMSEStatus, vtkDICOMStore::Stored);
  EXPECT_TRUE(fs::exists(folder.Path + "/1.1"));
  EXPECT_FALSE(fs::exists(folder.Path + "/1.2"));
  EXPECT_TRUE(fs::exists(folder.Path + "/1.3"));
  ASSERT_EQ(Put(store, imageOf("1.4", 2), inUse).DIMSEStatus, vtkDICOMStore::Stored);
  EXPECT_FALSE(fs::exists(folder.Path + "/1.3"));
  EXPECT_TRUE(fs::exists(folder.Path + "/1.1"));
  EXPECT_LE(store.GetUsedBytes(), store.GetQuota());
  // Nothing more may go: the study in use and the one receiving stay, the image is refused.
  const auto refused = Put(store, imageOf("1.4", 3), inUse);
  EXPECT_EQ(refused.DIMSEStatus, vtkDICOMStore::OutOfResources);
  EXPECT_NE(refused.Error.find("full"), std::string::npos) << refused.Error;
  EXPECT_EQ(FilesUnder(folder.Path).size(), 3u);
  // A new store over the same folder counts what is there.
  vtkDICOMStore again(folder.Path);
  EXPECT_EQ(again.GetUsedBytes(), store.GetUsedBytes());
}
