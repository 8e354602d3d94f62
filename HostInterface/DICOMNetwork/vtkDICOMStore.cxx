/*
 * Checks received images and files them as study/series/instance.dcm under one folder, within a
 * quota. Store refuses what the request alone rules out, puts a meta header before the data set
 * and calls Place, which writes it to a staging file, has Check examine it and renames it to its
 * final name. Check ends with MakeRoom, which deletes the least recent studies when the quota
 * would be passed. UsedBytes caches the store's size between calls, so each step that adds or
 * removes files must adjust it or clear UsedBytesKnown; no lock guards it.
 */
#include "vtkDICOMStore.h"

#include "vtkDICOMEncoding.h"

#include "vtkAtomicFileWriter.h"
#include "vtkInputFile.h"
#include "vtkSCNXVolumeFileCheck.h"

#include <dcmtk/config/osconfig.h> // before any other DCMTK header
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcmetinf.h>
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

// Cuts the space or NUL that pads DICOM values to an even length. A UID with its padding NUL left
// on would fail IsUID.
std::string Trimmed(const OFString& value)
{
  std::string text(value.c_str(), value.length());
  const size_t end = text.find_last_not_of(std::string(" \0", 2));
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

std::string Text(DcmDataset* dataset, const DcmTagKey& tag)
{
  OFString value;
  // A missing element and an empty one both give "", which Check then refuses for the UIDs and
  // accepts for the modality and the description.
  return dataset->findAndGetOFString(tag, value).good() ? Trimmed(value) : std::string();
}

// Bytes under `path`, links not followed.
std::uint64_t BytesUnder(const fs::path& path)
{
  // A path that cannot be opened counts as 0 bytes.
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
  // Store refuses any class not listed here before it writes anything; a class added here must
  // also get through the file checks in Check.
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
  return GetDataFolder("incoming");
}

std::string vtkDICOMStore::GetDataFolder(const std::string& name)
{
  const char* data = std::getenv("XDG_DATA_HOME");
  // An empty XDG_DATA_HOME counts as unset, as the XDG convention has it. With "/data" and the
  // name "incoming" the folder is "/data/lumora/incoming".
  if (data && *data)
  {
    return std::string(data) + "/lumora/" + name;
  }
  const char* home = std::getenv("HOME");
  return std::string(home ? home : "") + "/.local/share/lumora/" + name;
}

bool vtkDICOMStore::IsUID(const std::string& text)
{
  // UIDs become folder and file names here. Digits and single dots alone pass, so a slash or ".."
  // cannot get into a path, and 64 characters is DICOM's own limit.
  if (text.empty() || text.size() > 64)
  {
    return false;
  }
  size_t start = 0;
  while (true)
  {
    const size_t dot = text.find('.', start);
    const size_t end = dot == std::string::npos ? text.size() : dot;
    // An empty component or a leading zero is refused: "1.2.840" and "1.0" pass, "1..2" and "1.02"
    // do not. After a trailing dot, as in "1.2.", start equals the text's size, so that fails as
    // an empty component too.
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
  // The tree is walked once and the total then kept up to date by Place and MakeRoom, so that an
  // image does not cost a walk through the whole store.
  if (!this->UsedBytesKnown)
  {
    // The image being staged is not in the store yet.
    this->UsedBytes = 0;
    std::error_code error;
    for (fs::directory_iterator entry(this->Folder, error), end; !error && entry != end;
         entry.increment(error))
    {
      // Folders not named by a UID are counted as well, though MakeRoom never deletes them.
      if (entry->path().filename() != StagingName)
      {
        this->UsedBytes += BytesUnder(entry->path());
      }
    }
    this->UsedBytesKnown = true;
  }
  return this->UsedBytes;
}

vtkDICOMStore::Result vtkDICOMStore::Store(const void* data, std::uint64_t size,
  const std::string& transferSyntaxUID, const std::string& sopClassUID,
  const std::string& sopInstanceUID, const std::set<std::string>& keep)
{
  Result result;
  // Only the status and the error are set, so a refusal after Check has read the data set still
  // carries the study, series and instance it read.
  auto refuse = [&result](ResponseStatus status, const std::string& why) {
    result.DIMSEStatus = status;
    result.Error = why;
    return result;
  };
  // The cheap tests on the request come first, before the image is copied or the disk touched.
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
  if (std::find(syntaxes.begin(), syntaxes.end(), transferSyntaxUID) == syntaxes.end())
  {
    return refuse(CannotUnderstand, "the transfer syntax " + transferSyntaxUID + " is not read");
  }
  if (!IsUID(sopInstanceUID))
  {
    return refuse(CannotUnderstand, "the request's SOP Instance UID \"" + sopInstanceUID +
        "\" is no UID");
  }
  // The file is the data set as it came, behind a meta header made from the request: DCMTK
  // reads it only once it has passed the checks of every file opened from disk, which refuse
  // an element that claims more than the file holds before anything allocates the claim.
  std::string bytes;
  {
    DcmFileFormat header;
    // The two UIDs go into an otherwise empty data set only because validateMetaInfo takes the
    // meta header's class and instance from there. That data set is not written; the received one
    // follows the header unchanged.
    header.getDataset()->putAndInsertString(DCM_SOPClassUID, sopClassUID.c_str());
    header.getDataset()->putAndInsertString(DCM_SOPInstanceUID, sopInstanceUID.c_str());
    // The header must name the syntax the bytes were sent in, since readers decode the data set by
    // it.
    header.validateMetaInfo(DcmXfer(transferSyntaxUID.c_str()).getXfer());
    std::string reason;
    if (!vtkDICOMEncode(*header.getMetaInfo(), bytes, reason))
    {
      return refuse(CannotUnderstand, "no file header: " + reason);
    }
    // Reserving the full size first saves a second large allocation while the image is appended.
    bytes.reserve(bytes.size() + size);
    bytes.append(static_cast<const char*>(data), static_cast<size_t>(size));
  }

  std::error_code error;
  fs::create_directories(this->Folder, error);
  struct statvfs disk;
  // A folder that could not be made shows up here, because statvfs fails on a missing path.
  if (::statvfs(this->Folder.c_str(), &disk) != 0)
  {
    return refuse(OutOfResources, "no store at " + this->Folder + ": " + std::strerror(errno));
  }
  // f_bavail counts the blocks open to ordinary users, in units of f_frsize. Widening before the
  // product keeps it from overflowing where those types have 32 bits.
  const std::uint64_t free = std::uint64_t(disk.f_bavail) * disk.f_frsize;
  // The reserve must still be free after the image is written: with 500 bytes free and a reserve
  // of 400, an image of 100 passes and one of 101 is refused.
  if (free < bytes.size() + this->DiskReserve)
  {
    return refuse(OutOfResources, "the disk of " + this->Folder + " is short of space");
  }
  std::string why;
  const ResponseStatus placed = this->Place(bytes, sopClassUID, keep, result, why);
  return placed == Stored ? (result.DIMSEStatus = Stored, result) : refuse(placed, why);
}

vtkDICOMStore::ResponseStatus vtkDICOMStore::Place(const std::string& bytes,
  const std::string& sopClassUID, const std::set<std::string>& keep, Result& result,
  std::string& error)
{
  // Staging lies inside the store, so that the final rename stays on one file system, where it
  // replaces the target in one step; between file systems rename fails.
  const fs::path staging = fs::path(this->Folder) / StagingName;
  std::error_code made;
  fs::create_directories(staging, made);
  // One image is staged at a time: one thread stores at a time.
  const std::string staged = (staging / "image.dcm").string();
  if (made || !vtkAtomicFileWriter::SaveBytes(staged, bytes.data(), bytes.size(), error))
  {
    error = made ? "cannot make " + staging.string() + ": " + made.message() : error;
    return OutOfResources;
  }
  const ResponseStatus status = this->Check(staged, bytes.size(), sopClassUID, keep, result, error);
  // Whatever the reason, a refused image leaves no staged file behind.
  if (status != Stored)
  {
    ::unlink(staged.c_str());
    return status;
  }
  // These UIDs come from the data set, not from the request, and can be joined to a path only
  // because Check has passed them through IsUID.
  const fs::path series = fs::path(this->Folder) / result.StudyUID / result.SeriesUID;
  fs::create_directories(series, made);
  const std::string target = (series / (result.InstanceUID + ".dcm")).string();
  std::uint64_t replaced = 0;
  struct stat old;
  // An image that comes again replaces its file of the same name. The old size is taken before the
  // rename, after which it can no longer be read.
  if (::lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode))
  {
    replaced = static_cast<std::uint64_t>(old.st_size);
  }
  if (made || ::rename(staged.c_str(), target.c_str()) != 0)
  {
    error = "cannot place " + target + ": " + (made ? made.message() : std::strerror(errno));
    ::unlink(staged.c_str());
    return OutOfResources;
  }
  // The study's time is that of its latest image: the quota prunes the least recent first.
  ::utimensat(AT_FDCWD, (fs::path(this->Folder) / result.StudyUID).c_str(), nullptr, 0);
  // Check has already counted the store through MakeRoom, so this starts from the total without
  // the new file: 1000 used, 300 arriving over an old 200 gives 1100. The min keeps the unsigned
  // difference from wrapping.
  this->UsedBytes = this->GetUsedBytes() + bytes.size() - std::min(replaced, this->UsedBytes);
  result.File = target;
  return Stored;
}

vtkDICOMStore::ResponseStatus vtkDICOMStore::Check(const std::string& staged,
  std::uint64_t bytes, const std::string& sopClassUID, const std::set<std::string>& keep,
  Result& result, std::string& error)
{
  const std::string folder = fs::path(staged).parent_path().string();
  // Each check returns its complaint, or "" when it has none, and the next one runs only on "".
  // DCMTK parses the file after all three.
  error = vtkInputFile::Check(staged.c_str(), bytes, vtkInputFile::FoldersRefused);
  if (error.empty())
  {
    error = vtkSCNXVolumeFileCheck::CheckMetaHeaders(folder, staged.c_str());
  }
  if (error.empty())
  {
    error = vtkSCNXVolumeFileCheck::CheckDICOMImages({ staged });
  }
  if (!error.empty())
  {
    return CannotUnderstand;
  }
  // Large values stay on disk: only the attributes are needed.
  DcmFileFormat file;
  const OFCondition read =
    file.loadFile(staged.c_str(), EXS_Unknown, EGL_noChange, DCM_MaxReadLength);
  if (read.bad())
  {
    error = std::string("the data set cannot be read: ") + read.text();
    return CannotUnderstand;
  }
  DcmDataset* dataset = file.getDataset();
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
    // A missing UID arrives as "" and is refused here as well, before any of the three is used in
    // a path.
    if (!IsUID(*uid.second))
    {
      error = std::string("the ") + uid.first + " \"" + *uid.second + "\" is no UID";
      return CannotUnderstand;
    }
  }
  OFString metaInstance;
  // The result is not tested: without the element metaInstance stays empty and cannot equal
  // InstanceUID, which IsUID has shown not to be empty. As the header was made from the request,
  // this compares the data set with the request's instance.
  file.getMetaInfo()->findAndGetOFString(DCM_MediaStorageSOPInstanceUID, metaInstance);
  if (Text(dataset, DCM_SOPClassUID) != sopClassUID || result.InstanceUID != Trimmed(metaInstance))
  {
    error = "the data set is not the SOP instance its request names";
    return DataSetMismatch;
  }
  std::set<std::string> kept = keep;
  // Otherwise making room could delete the very study that this image belongs to.
  kept.insert(result.StudyUID);
  // Last, because it deletes studies: an image refused by one of the checks above costs none.
  if (!this->MakeRoom(bytes, kept))
  {
    error = "the store is full (quota " + std::to_string(this->Quota) +
      " bytes) and holds no study that may go";
    return OutOfResources;
  }
  return Stored;
}

bool vtkDICOMStore::MakeRoom(std::uint64_t bytes, const std::set<std::string>& keep)
{
  // This call also brings UsedBytes up to date, so the loop below can use the member directly.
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
    // Only real folders named by a UID may go. The staging folder, links, other folders and the
    // studies in keep are passed over.
    if (IsUID(name) && !keep.count(name) && entry->is_directory(timeError) &&
      !entry->is_symlink(timeError))
    {
      studies.emplace_back(entry->last_write_time(timeError), entry->path());
    }
  }
  // Oldest first by folder time, which Place renews with each image; equal times are settled by
  // path.
  std::sort(studies.begin(), studies.end());
  for (const auto& study : studies)
  {
    // Deleting stops as soon as the image fits. With a quota of 1000, 900 used and 250 arriving,
    // removing a study of 100 leaves 1050, still too much; removing the next, of 300, gives 750
    // and ends the loop.
    if (this->UsedBytes + bytes <= this->Quota)
    {
      break;
    }
    // Measured before the removal, since afterwards there is nothing left to measure.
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
  // False when the studies that could go did not free enough; Check then refuses the image as out
  // of resources.
  return this->UsedBytes + bytes <= this->Quota;
}
