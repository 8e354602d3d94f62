#include "vtkDICOMStore.h"

#include "vtkAtomicFileWriter.h"
#include "vtkInputFile.h"
#include "vtkSCNXVolumeFileCheck.h"

#include <dcmtk/config/osconfig.h> // before any other DCMTK header
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcistrmb.h>
#include <dcmtk/dcmdata/dcostrmb.h>
#include <dcmtk/dcmdata/dcuid.h>
#include <dcmtk/dcmdata/dcxfer.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

#include <fcntl.h> // for AT_FDCWD
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// Where images wait for their checks; no UID starts with a dot.
const char* const StagingName = ".receiving";

std::string Trimmed(const OFString& value)
{
  std::string text(value.c_str(), value.length());
  const size_t end = text.find_last_not_of(std::string(" \0", 2));
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

std::string Text(DcmDataset* dataset, const DcmTagKey& tag)
{
  OFString value;
  return dataset->findAndGetOFString(tag, value).good() ? Trimmed(value) : std::string();
}

// Bytes under `path`, links not followed.
std::uint64_t BytesUnder(const fs::path& path)
{
  std::uint64_t bytes = 0;
  std::error_code error;
  for (fs::recursive_directory_iterator entry(path, error), end; !error && entry != end;
       entry.increment(error))
  {
    if (entry->is_regular_file(error) && !entry->is_symlink(error))
    {
      bytes += entry->file_size(error);
    }
  }
  return bytes;
}
}

const std::vector<std::string>& vtkDICOMStore::GetSOPClasses()
{
  static const std::vector<std::string> classes = { UID_CTImageStorage, UID_MRImageStorage,
    UID_EnhancedCTImageStorage, UID_EnhancedMRImageStorage, UID_SecondaryCaptureImageStorage };
  return classes;
}

const std::vector<std::string>& vtkDICOMStore::GetTransferSyntaxes()
{
  // Explicit little endian first: the one a sender and GDCM read best.
  static const std::vector<std::string> syntaxes = { UID_LittleEndianExplicitTransferSyntax,
    UID_LittleEndianImplicitTransferSyntax, UID_BigEndianExplicitTransferSyntax,
    UID_JPEGProcess14SV1TransferSyntax, UID_JPEGProcess14TransferSyntax,
    UID_JPEG2000LosslessOnlyTransferSyntax, UID_JPEG2000TransferSyntax,
    UID_RLELosslessTransferSyntax };
  return syntaxes;
}

vtkDICOMStore::vtkDICOMStore(const std::string& folder)
  : Folder(folder)
{
}

std::string vtkDICOMStore::GetDefaultFolder()
{
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && *data)
  {
    return std::string(data) + "/lumora/incoming";
  }
  const char* home = std::getenv("HOME");
  return std::string(home ? home : "") + "/.local/share/lumora/incoming";
}

bool vtkDICOMStore::IsUID(const std::string& text)
{
  if (text.empty() || text.size() > 64)
  {
    return false;
  }
  size_t start = 0;
  while (true)
  {
    const size_t dot = text.find('.', start);
    const size_t end = dot == std::string::npos ? text.size() : dot;
    if (end == start || (end - start > 1 && text[start] == '0'))
    {
      return false;
    }
    for (size_t i = start; i < end; ++i)
    {
      if (text[i] < '0' || text[i] > '9')
      {
        return false;
      }
    }
    if (dot == std::string::npos)
    {
      return true;
    }
    start = dot + 1;
  }
}

std::uint64_t vtkDICOMStore::GetUsedBytes()
{
  if (!this->UsedBytesKnown)
  {
    this->UsedBytes = BytesUnder(this->Folder);
    this->UsedBytesKnown = true;
  }
  return this->UsedBytes;
}

vtkDICOMStore::Result vtkDICOMStore::Store(const void* data, std::uint64_t size,
  const std::string& transferSyntaxUID, const std::string& sopClassUID,
  const std::string& sopInstanceUID, const std::set<std::string>& keep)
{
  Result result;
  auto refuse = [&result](ResponseStatus status, const std::string& why) {
    result.DIMSEStatus = status;
    result.Error = why;
    return result;
  };
  if (size > this->MaximumImageSize)
  {
    return refuse(OutOfResources,
      "the image of " + std::to_string(size) + " bytes is over the limit of " +
        std::to_string(this->MaximumImageSize));
  }
  const auto& classes = GetSOPClasses();
  if (std::find(classes.begin(), classes.end(), sopClassUID) == classes.end())
  {
    return refuse(SOPClassNotSupported, "images of the SOP class " + sopClassUID + " are not taken");
  }
  const auto& syntaxes = GetTransferSyntaxes();
  const DcmXfer xfer(transferSyntaxUID.c_str());
  if (std::find(syntaxes.begin(), syntaxes.end(), transferSyntaxUID) == syntaxes.end())
  {
    return refuse(CannotUnderstand, "the transfer syntax " + transferSyntaxUID + " is not read");
  }

  DcmFileFormat file;
  DcmDataset* dataset = file.getDataset();
  DcmInputBufferStream input;
  input.setBuffer(data, static_cast<offile_off_t>(size));
  input.setEos();
  dataset->transferInit();
  const OFCondition read = dataset->read(input, xfer.getXfer(), EGL_noChange, DCM_MaxReadLength);
  dataset->transferEnd();
  if (read.bad())
  {
    return refuse(CannotUnderstand, std::string("the data set cannot be read: ") + read.text());
  }
  result.StudyUID = Text(dataset, DCM_StudyInstanceUID);
  result.SeriesUID = Text(dataset, DCM_SeriesInstanceUID);
  result.InstanceUID = Text(dataset, DCM_SOPInstanceUID);
  result.Modality = Text(dataset, DCM_Modality);
  result.SeriesDescription = Text(dataset, DCM_SeriesDescription);
  const std::pair<const char*, const std::string*> uids[] = {
    { "Study Instance UID", &result.StudyUID }, { "Series Instance UID", &result.SeriesUID },
    { "SOP Instance UID", &result.InstanceUID }
  };
  for (const auto& uid : uids)
  {
    if (!IsUID(*uid.second))
    {
      return refuse(CannotUnderstand,
        std::string("the ") + uid.first + " \"" + *uid.second + "\" is no UID");
    }
  }
  if (Text(dataset, DCM_SOPClassUID) != sopClassUID || result.InstanceUID != sopInstanceUID)
  {
    return refuse(DataSetMismatch, "the data set is not the SOP instance its request names");
  }

  // The file as it will be on disk: meta header, then the data set in the syntax it came in.
  std::string bytes;
  {
    char buffer[1 << 16];
    DcmOutputBufferStream output(buffer, sizeof(buffer));
    file.transferInit();
    OFCondition written;
    do
    {
      written = file.write(output, xfer.getXfer(), EET_ExplicitLength, nullptr, EGL_recalcGL);
      void* chunk = nullptr;
      offile_off_t length = 0;
      output.flushBuffer(chunk, length);
      bytes.append(static_cast<const char*>(chunk), static_cast<size_t>(length));
    } while (written == EC_StreamNotifyClient);
    file.transferEnd();
    if (written.bad())
    {
      return refuse(CannotUnderstand, std::string("the image cannot be written: ") + written.text());
    }
  }

  std::error_code error;
  fs::create_directories(this->Folder, error);
  struct statvfs disk;
  if (::statvfs(this->Folder.c_str(), &disk) != 0)
  {
    return refuse(OutOfResources, "no store at " + this->Folder + ": " + std::strerror(errno));
  }
  const std::uint64_t free = std::uint64_t(disk.f_bavail) * disk.f_frsize;
  if (free < bytes.size() + this->DiskReserve)
  {
    return refuse(OutOfResources, "the disk of " + this->Folder + " is short of space");
  }
  std::set<std::string> kept = keep;
  kept.insert(result.StudyUID);
  if (!this->MakeRoom(bytes.size(), kept))
  {
    return refuse(OutOfResources, "the store is full (quota " + std::to_string(this->Quota) +
        " bytes) and holds no study that may go");
  }
  std::string why;
  const ResponseStatus placed = this->Place(bytes, result, why);
  return placed == Stored ? (result.DIMSEStatus = Stored, result) : refuse(placed, why);
}

vtkDICOMStore::ResponseStatus vtkDICOMStore::Place(
  const std::string& bytes, Result& result, std::string& error)
{
  const fs::path staging = fs::path(this->Folder) / StagingName;
  const fs::path series = fs::path(this->Folder) / result.StudyUID / result.SeriesUID;
  std::error_code made;
  fs::create_directories(staging, made);
  fs::create_directories(series, made);
  if (made)
  {
    error = "cannot make " + series.string() + ": " + made.message();
    return OutOfResources;
  }
  const std::string staged = (staging / (result.InstanceUID + ".dcm")).string();
  if (!vtkAtomicFileWriter::SaveBytes(staged, bytes.data(), bytes.size(), error))
  {
    return OutOfResources;
  }
  // Checked as any file opened from disk is, before it may sit among the series' files.
  error = vtkInputFile::Check(staged.c_str(), bytes.size(), vtkInputFile::FoldersRefused);
  if (error.empty())
  {
    error = vtkSCNXVolumeFileCheck::CheckMetaHeaders(staging.string(), staged.c_str());
  }
  if (error.empty())
  {
    error = vtkSCNXVolumeFileCheck::CheckDICOMImages({ staged });
  }
  const std::string target = (series / (result.InstanceUID + ".dcm")).string();
  std::uint64_t replaced = 0;
  struct stat old;
  if (error.empty() && ::lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode))
  {
    replaced = static_cast<std::uint64_t>(old.st_size);
  }
  if (!error.empty())
  {
    ::unlink(staged.c_str());
    return CannotUnderstand;
  }
  if (::rename(staged.c_str(), target.c_str()) != 0)
  {
    error = "cannot place " + target + ": " + std::strerror(errno);
    ::unlink(staged.c_str());
    return OutOfResources;
  }
  // The study's time is that of its latest image: the quota prunes the least recent first.
  ::utimensat(AT_FDCWD, (fs::path(this->Folder) / result.StudyUID).c_str(), nullptr, 0);
  this->UsedBytes = this->GetUsedBytes() + bytes.size() - std::min(replaced, this->UsedBytes);
  result.File = target;
  return Stored;
}

bool vtkDICOMStore::MakeRoom(std::uint64_t bytes, const std::set<std::string>& keep)
{
  if (this->GetUsedBytes() + bytes <= this->Quota)
  {
    return true;
  }
  std::vector<std::pair<fs::file_time_type, fs::path>> studies;
  std::error_code error;
  for (fs::directory_iterator entry(this->Folder, error), end; !error && entry != end;
       entry.increment(error))
  {
    const std::string name = entry->path().filename().string();
    std::error_code timeError;
    if (IsUID(name) && !keep.count(name) && entry->is_directory(timeError) &&
      !entry->is_symlink(timeError))
    {
      studies.emplace_back(entry->last_write_time(timeError), entry->path());
    }
  }
  std::sort(studies.begin(), studies.end());
  for (const auto& study : studies)
  {
    if (this->UsedBytes + bytes <= this->Quota)
    {
      break;
    }
    const std::uint64_t held = BytesUnder(study.second);
    std::error_code removed;
    fs::remove_all(study.second, removed);
    this->UsedBytes -= std::min(held, this->UsedBytes);
    if (removed)
    {
      // What is left is counted again.
      this->UsedBytesKnown = false;
      this->GetUsedBytes();
    }
  }
  return this->UsedBytes + bytes <= this->Quota;
}
