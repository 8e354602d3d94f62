/*
 * Writes pictures as DICOM secondary capture images that join an existing study. ReadStudy must
 * succeed first: it copies the patient and study attributes from a DICOM file, or from the first
 * usable one in a folder, into Study and StudyUID. Write then combines these with the caller's
 * series details and UIDs and the 8-bit pixels, encodes the result in memory and saves it. NewUID
 * supplies identifiers and needs no study.
 */
#include "vtkDICOMSecondaryCapture.h"

#include "vtkAtomicFileWriter.h"
#include "vtkDICOMEncoding.h"
#include "vtkDICOMStore.h"
#include "vtkInputFile.h"
#include "vtkSCNXVolumeFileCheck.h"

#include <dcmtk/config/osconfig.h> // before any other DCMTK header
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcuid.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <random>

namespace fs = std::filesystem;

namespace
{
// A planning series' file holds its image; the attributes sit before it.
constexpr std::uintmax_t MaximumStudyFileSize = std::uintmax_t(1) << 30;

// Splits a packed tag into group and element: 0x0020000D becomes (0020,000D).
DcmTagKey Key(std::uint32_t tag)
{
  return DcmTagKey(static_cast<Uint16>(tag >> 16), static_cast<Uint16>(tag & 0xffff));
}

// Removes trailing padding, both spaces and null bytes, and leaves leading spaces alone. The
// explicit length 2 is needed because the literal would otherwise end at its null.
std::string Trimmed(const OFString& value)
{
  std::string text(value.c_str(), value.length());
  const size_t end = text.find_last_not_of(std::string(" \0", 2));
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

// A 128-bit number in decimal: a UUID as a UID (ISO/IEC 9834-8).
std::string RandomDecimal128()
{
  std::random_device device;
  std::uint32_t words[4];
  for (std::uint32_t& word : words)
  {
    word = device();
  }
  std::string digits;
  // Repeated division by 10 of the four 32-bit words, most significant first.
  while (std::any_of(words, words + 4, [](std::uint32_t w) { return w != 0; }))
  {
    std::uint64_t remainder = 0;
    for (std::uint32_t& word : words)
    {
      // The remainder is at most 9, so the quotient fits in 32 bits again. For words 0, 0, 1, 5
      // the third leaves remainder 1, the fourth becomes 4294967301 / 10 = 429496730, and the
      // digit gained is 1.
      const std::uint64_t value = (remainder << 32) | word;
      word = static_cast<std::uint32_t>(value / 10);
      remainder = value % 10;
    }
    digits.insert(digits.begin(), static_cast<char>('0' + remainder));
  }
  // The loop yields no digit when all the words are zero. Otherwise there are at most 39 digits
  // with no leading zero, as a UID component requires.
  return digits.empty() ? "0" : digits;
}

std::string Now(const char* format)
{
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof(text), format, &local);
  return text;
}
}

// The Study Instance UID must stay first: ReadStudyFile takes the front entry as the study's UID.
const std::vector<std::uint32_t>& vtkDICOMSecondaryCapture::StudyAttributes()
{
  static const std::vector<std::uint32_t> tags = { 0x0020000D, // Study Instance UID
    0x00100010, // Patient's Name
    0x00100020, // Patient ID
    0x00100030, // Patient's Birth Date
    0x00100040, // Patient's Sex
    0x00080020, // Study Date
    0x00080030, // Study Time
    0x00200010, // Study ID
    0x00080050, // Accession Number
    0x00081030, // Study Description
    0x00080090 }; // Referring Physician's Name
  return tags;
}

// Accepts a file or a folder. In a folder, regular files that are not links are tried until one
// can be read; subfolders are not entered.
bool vtkDICOMSecondaryCapture::ReadStudy(const std::string& file, std::string& error)
{
  std::error_code code;
  if (!fs::is_directory(file, code))
  {
    return this->ReadStudyFile(file, error);
  }
  std::vector<std::string> files;
  for (fs::directory_iterator entry(file, code), end; !code && entry != end; entry.increment(code))
  {
    std::error_code kind;
    if (entry->is_regular_file(kind) && !entry->is_symlink(kind))
    {
      files.push_back(entry->path().string());
    }
  }
  // Directory order is unspecified; sorting makes the same folder give the same file each time.
  std::sort(files.begin(), files.end());
  // Set in advance, and the reasons of single files are dropped. It stays set when a candidate
  // succeeds, so callers must go by the return value.
  error = "no DICOM file in " + file;
  for (const std::string& candidate : files)
  {
    std::string why;
    if (this->ReadStudyFile(candidate, why))
    {
      return true;
    }
  }
  return false;
}

bool vtkDICOMSecondaryCapture::ReadStudyFile(const std::string& file, std::string& error)
{
  error = vtkInputFile::Check(file.c_str(), MaximumStudyFileSize, vtkInputFile::FoldersRefused);
  if (error.empty())
  {
    error = vtkSCNXVolumeFileCheck::CheckDICOMImages({ file });
  }
  if (!error.empty())
  {
    return false;
  }
  DcmFileFormat format;
  // Values longer than 4096 bytes are left in the file until asked for, so the pixel data is not
  // loaded just to read a few attributes.
  const OFCondition read = format.loadFile(file.c_str(), EXS_Unknown, EGL_noChange, 4096);
  if (read.bad())
  {
    error = file + " cannot be read: " + read.text();
    return false;
  }
  DcmDataset* dataset = format.getDataset();
  std::vector<std::pair<std::uint32_t, std::string>> study;
  for (std::uint32_t tag : StudyAttributes())
  {
    OFString value;
    // A missing attribute is kept as an empty value, so Write still puts it in the new image.
    study.emplace_back(
      tag, dataset->findAndGetOFStringArray(Key(tag), value).good() ? Trimmed(value) : "");
  }
  if (!vtkDICOMStore::IsUID(study.front().second))
  {
    error = file + " names no Study Instance UID";
    return false;
  }
  // Assigned only after all the checks, so a failed read keeps the study read before.
  this->Study = study;
  this->StudyUID = study.front().second;
  return true;
}

// Without a root, makes a random UID under 2.25; with one, lets DCMTK extend it. An empty result
// means failure, with error set.
std::string vtkDICOMSecondaryCapture::NewUID(const std::string& root, std::string& error)
{
  if (root.empty())
  {
    return "2.25." + RandomDecimal128();
  }
  // DCMTK adds up to 24 characters to its root.
  if (root.size() > 40 || !vtkDICOMStore::IsUID(root))
  {
    error = "the UID root \"" + root + "\" is no UID of at most 40 characters";
    return std::string();
  }
  char uid[100] = "";
  dcmGenerateUniqueIdentifier(uid, root.c_str());
  if (!vtkDICOMStore::IsUID(uid))
  {
    error = std::string("the UID made under \"") + root + "\" is no UID: " + uid;
    return std::string();
  }
  return uid;
}

bool vtkDICOMSecondaryCapture::Write(const Picture& picture, const Series& series,
  int instanceNumber, const std::string& instanceUID, const std::string& file,
  std::string& error) const
{
  const int components = picture.Components;
  // Rows and Columns are 16-bit attributes, hence the limit of 65535. The size must match exactly,
  // since the copy below indexes by it: a 2 by 2 picture with 4 components needs 16 bytes.
  if (picture.Width <= 0 || picture.Height <= 0 || picture.Width > 65535 ||
    picture.Height > 65535 || (components != 1 && components != 3 && components != 4) ||
    picture.Pixels.size() != std::size_t(picture.Width) * picture.Height * components)
  {
    error = "the picture '" + picture.Title + "' is no 8-bit grey or colour image";
    return false;
  }
  if (this->StudyUID.empty())
  {
    error = "no study to add the picture '" + picture.Title + "' to";
    return false;
  }
  DcmFileFormat format;
  DcmDataset* dataset = format.getDataset();
  for (const auto& attribute : this->Study)
  {
    dataset->putAndInsertString(Key(attribute.first), attribute.second.c_str());
  }
  // Taken once, so the content, series and capture times of an image agree.
  const std::string date = Now("%Y%m%d");
  const std::string time = Now("%H%M%S");
  const std::pair<DcmTagKey, std::string> own[] = {
    { DCM_SOPClassUID, UID_SecondaryCaptureImageStorage },
    { DCM_SOPInstanceUID, instanceUID },
    { DCM_SeriesInstanceUID, series.SeriesUID },
    { DCM_SeriesNumber, std::to_string(series.SeriesNumber) },
    { DCM_SeriesDescription, series.Description },
    { DCM_InstanceNumber, std::to_string(instanceNumber) },
    { DCM_Modality, "OT" },
    { DCM_ConversionType, "WSD" },
    { DCM_ImageType, "DERIVED\\SECONDARY" },
    { DCM_DerivationDescription, picture.Title },
    { DCM_ImageComments, picture.Title },
    { DCM_BurnedInAnnotation, "YES" },
    { DCM_ContentDate, date },
    { DCM_ContentTime, time },
    { DCM_SeriesDate, date },
    { DCM_SeriesTime, time },
    { DCM_DateOfSecondaryCapture, date },
    { DCM_TimeOfSecondaryCapture, time },
    { DCM_PatientOrientation, "" },
    { DCM_PhotometricInterpretation, components == 1 ? "MONOCHROME2" : "RGB" },
  };
  for (const auto& attribute : own)
  {
    dataset->putAndInsertString(attribute.first, attribute.second.c_str());
  }
  // A fourth component is dropped, as RGB has three samples.
  const Uint16 samples = components == 1 ? 1 : 3;
  dataset->putAndInsertUint16(DCM_SamplesPerPixel, samples);
  if (samples == 3)
  {
    // 0 means the samples lie pixel by pixel, as the copy below lays them out; the attribute
    // applies only to images with several samples.
    dataset->putAndInsertUint16(DCM_PlanarConfiguration, 0);
  }
  dataset->putAndInsertUint16(DCM_Rows, static_cast<Uint16>(picture.Height));
  dataset->putAndInsertUint16(DCM_Columns, static_cast<Uint16>(picture.Width));
  dataset->putAndInsertUint16(DCM_BitsAllocated, 8);
  dataset->putAndInsertUint16(DCM_BitsStored, 8);
  dataset->putAndInsertUint16(DCM_HighBit, 7);
  dataset->putAndInsertUint16(DCM_PixelRepresentation, 0);
  std::vector<Uint8> pixels(std::size_t(picture.Width) * picture.Height * samples);
  const std::size_t count = std::size_t(picture.Width) * picture.Height;
  for (std::size_t p = 0; p < count; ++p)
  {
    // With 4 components, pixel 2 is read from bytes 8 to 10 and written to bytes 6 to 8, skipping
    // byte 11.
    std::copy_n(&picture.Pixels[p * components], samples, &pixels[p * samples]);
  }
  dataset->putAndInsertUint8Array(DCM_PixelData, pixels.data(), pixels.size());

  std::string bytes, reason;
  if (!vtkDICOMEncode(format, bytes, reason))
  {
    error = "the picture '" + picture.Title + "' cannot be encoded: " + reason;
    return false;
  }
  // Reached only with a complete encoding, so an earlier failure leaves the target file untouched.
  return vtkAtomicFileWriter::SaveBytes(file, bytes.data(), bytes.size(), error);
}
