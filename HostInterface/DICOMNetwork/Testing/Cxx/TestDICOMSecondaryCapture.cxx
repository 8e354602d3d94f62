// Pictures as secondary-capture images of the planning study: what is copied from the study's
// file, what is new, and the pixels as the picture holds them.
#include "vtkDICOMSecondaryCapture.h"

#include "AcuvaneTestSupport.h"
#include "DICOMPlanningFile.h"
#include "vtkDICOMStore.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcmetinf.h>

#include <gtest/gtest.h>

#include <fstream>

namespace
{
// Reads an element as text, with multiple values joined by backslashes. The lookup status is
// dropped, so a missing element comes back as an empty string and shows up as a failed comparison
// in the caller.
std::string Text(DcmDataset* dataset, const DcmTagKey& tag)
{
  OFString value;
  dataset->findAndGetOFStringArray(tag, value);
  return value.c_str();
}

// A missing element, or one that is not a 16-bit unsigned value, leaves the initial 0, which none
// of the expected sizes or sample counts equals.
Uint16 Number(DcmDataset* dataset, const DcmTagKey& tag)
{
  Uint16 value = 0;
  dataset->findAndGetUint16(tag, value);
  return value;
}

// A 3 x 2 picture whose every byte is known: byte b of pixel p is 10 * p + b.
vtkDICOMSecondaryCapture::Picture Picture(int components)
{
  vtkDICOMSecondaryCapture::Picture picture;
  picture.Title = "Plan: overlay";
  picture.Width = 3;
  picture.Height = 2;
  picture.Components = components;
  for (int p = 0; p < 6; ++p)
  {
    for (int b = 0; b < components; ++b)
    {
      // With at most four components the values stay distinct and fit a byte: the largest is 10 *
      // 5 + 3 = 53. A swapped, shifted or dropped byte therefore changes what is read back.
      picture.Pixels.push_back(static_cast<std::uint8_t>(10 * p + b));
    }
  }
  return picture;
}
}

TEST(DICOMSecondaryCapture, CopiesTheStudyAndKeepsThePixelsInOrder)
{
  AcuvaneTempDir folder("secondary-capture");
  const DICOMPlanningFile planning;
  ASSERT_TRUE(planning.Write(folder.Path + "/plan.dcm"));
  vtkDICOMSecondaryCapture capture;
  std::string error;
  ASSERT_TRUE(capture.ReadStudy(folder.Path + "/plan.dcm", error)) << error;
  EXPECT_EQ(capture.GetStudyUID(), planning.StudyUID);

  const struct
  {
    int Components;
    const char* Photometric;
    int Samples;
  } cases[] = { { 1, "MONOCHROME2", 1 }, { 3, "RGB", 3 }, { 4, "RGB", 3 } };
  // One ReadStudy serves all three writes, so a write must leave the copied study attributes
  // intact for the next.
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.Components);
    const vtkDICOMSecondaryCapture::Series series{ "1.2.826.0.1.3680043.2.7.900", 901,
      "Acuvane record" };
    const std::string file = folder.Path + "/sc" + std::to_string(c.Components) + ".dcm";
    ASSERT_TRUE(capture.Write(Picture(c.Components), series, 3, series.SeriesUID + ".3", file,
      error)) << error;
    DcmFileFormat format;
    ASSERT_TRUE(format.loadFile(file.c_str()).good());
    DcmDataset* dataset = format.getDataset();
    EXPECT_EQ(Text(dataset, DCM_SOPClassUID), UID_SecondaryCaptureImageStorage);
    EXPECT_EQ(Text(dataset, DCM_StudyInstanceUID), planning.StudyUID);
    EXPECT_EQ(Text(dataset, DCM_PatientName), planning.PatientName);
    EXPECT_EQ(Text(dataset, DCM_PatientID), planning.PatientID);
    EXPECT_EQ(Text(dataset, DCM_PatientBirthDate), planning.BirthDate);
    EXPECT_EQ(Text(dataset, DCM_PatientSex), planning.Sex);
    EXPECT_EQ(Text(dataset, DCM_StudyDate), planning.StudyDate);
    EXPECT_EQ(Text(dataset, DCM_AccessionNumber), planning.Accession);
    EXPECT_EQ(Text(dataset, DCM_SeriesInstanceUID), series.SeriesUID);
    // The picture joins the planning study but not the planning series.
    EXPECT_NE(Text(dataset, DCM_SeriesInstanceUID), planning.SeriesUID);
    EXPECT_EQ(Text(dataset, DCM_SOPInstanceUID), series.SeriesUID + ".3");
    EXPECT_EQ(Text(dataset, DCM_InstanceNumber), "3");
    EXPECT_EQ(Text(dataset, DCM_SeriesNumber), "901");
    EXPECT_EQ(Text(dataset, DCM_DerivationDescription), "Plan: overlay");
    EXPECT_EQ(Text(dataset, DCM_PhotometricInterpretation), c.Photometric);
    EXPECT_EQ(Number(dataset, DCM_SamplesPerPixel), c.Samples);
    EXPECT_EQ(Number(dataset, DCM_Rows), 2);
    EXPECT_EQ(Number(dataset, DCM_Columns), 3);
    EXPECT_EQ(format.getMetaInfo()->getOriginalXfer(), EXS_LittleEndianExplicit);
    // The pointer refers to memory owned by the data set, so it is valid only while format lives.
    const Uint8* pixels = nullptr;
    unsigned long count = 0;
    ASSERT_TRUE(dataset->findAndGetUint8Array(DCM_PixelData, pixels, &count).good());
    // Four components in give three samples out, so the fourth byte of each pixel must be gone: 18
    // bytes, not 24. This asserts because the lines below index into the buffer.
    ASSERT_EQ(count, 6u * c.Samples);
    // Pixel 4 (second row, second column) first sample, and the last sample of the last pixel.
    EXPECT_EQ(pixels[4 * c.Samples], 40);
    // For RGB this is byte 17, worth 50 + 2 = 52; for one component it is byte 5, worth 50.
    EXPECT_EQ(pixels[count - 1], 50 + c.Samples - 1);
  }
}

TEST(DICOMSecondaryCapture, ReadsAFolderThroughItsFirstDICOMFile)
{
  AcuvaneTempDir folder("secondary-capture");
  {
    // The name sorts ahead of b.dcm, so even a reader going by name has to pass over a file that
    // is not DICOM. The temporary stream closes at the end of the statement, so the text is on
    // disk before the folder is read.
    std::ofstream(folder.Path + "/a-notes.txt") << "not DICOM\n";
  }
  const DICOMPlanningFile planning;
  ASSERT_TRUE(planning.Write(folder.Path + "/b.dcm"));
  vtkDICOMSecondaryCapture capture;
  std::string error;
  EXPECT_TRUE(capture.ReadStudy(folder.Path, error)) << error;
  EXPECT_EQ(capture.GetStudyUID(), planning.StudyUID);

  AcuvaneTempDir empty("secondary-capture");
  {
    std::ofstream(empty.Path + "/notes.txt") << "not DICOM\n";
  }
  vtkDICOMSecondaryCapture none;
  EXPECT_FALSE(none.ReadStudy(empty.Path, error));
  EXPECT_NE(error.find("no DICOM file"), std::string::npos) << error;
  // The picture has a valid shape, which leaves the failed ReadStudy as the reason to refuse.
  EXPECT_FALSE(none.Write(Picture(3), { "1.2.3", 900, "" }, 1, "1.2.3.1",
    empty.Path + "/x.dcm", error));
}

TEST(DICOMSecondaryCapture, RefusesPicturesOfAnotherShape)
{
  AcuvaneTempDir folder("secondary-capture");
  ASSERT_TRUE(DICOMPlanningFile().Write(folder.Path + "/plan.dcm"));
  vtkDICOMSecondaryCapture capture;
  std::string error;
  ASSERT_TRUE(capture.ReadStudy(folder.Path + "/plan.dcm", error));
  vtkDICOMSecondaryCapture::Picture shortOne = Picture(3);
  // Leaves 17 bytes where 3 x 2 x 3 needs 18.
  shortOne.Pixels.pop_back();
  // Its 12 bytes agree with its dimensions, so only the component count can be refused.
  vtkDICOMSecondaryCapture::Picture twoComponents = Picture(2);
  vtkDICOMSecondaryCapture::Picture empty;
  for (const auto* picture : { &shortOne, &twoComponents, &empty })
  {
    EXPECT_FALSE(capture.Write(*picture, { "1.2.3", 900, "" }, 1, "1.2.3.1",
      folder.Path + "/x.dcm", error));
    // A refusal must leave no file behind; all three cases share this path.
    EXPECT_FALSE(vtksys::SystemTools::FileExists(folder.Path + "/x.dcm"));
  }
}

TEST(DICOMSecondaryCapture, NewUIDs)
{
  std::string error;
  const std::string a = vtkDICOMSecondaryCapture::NewUID("", error);
  const std::string b = vtkDICOMSecondaryCapture::NewUID("", error);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(a.rfind("2.25.", 0), 0u) << a;
  EXPECT_TRUE(vtkDICOMStore::IsUID(a)) << a;
  EXPECT_NE(a, b);
  const std::string rooted = vtkDICOMSecondaryCapture::NewUID("1.2.826.0.1.3680043.10.999", error);
  EXPECT_EQ(rooted.rfind("1.2.826.0.1.3680043.10.999.", 0), 0u) << rooted;
  EXPECT_TRUE(vtkDICOMStore::IsUID(rooted)) << rooted;
  EXPECT_NE(rooted, vtkDICOMSecondaryCapture::NewUID("1.2.826.0.1.3680043.10.999", error));
  // The last root is a well-formed UID of 44 characters, but it leaves only 20 of the 64 allowed
  // for a dot and a unique suffix.
  for (const char* bad : { "1.02", "1..2", "x", "1.2.3.4.5.6.7.8.9.10.11.12.13.14.15.16.17.18" })
  {
    // Cleared so that the message from the previous root cannot satisfy the check.
    error.clear();
    EXPECT_EQ(vtkDICOMSecondaryCapture::NewUID(bad, error), "") << bad;
    EXPECT_NE(error.find("UID root"), std::string::npos) << bad;
  }
}
