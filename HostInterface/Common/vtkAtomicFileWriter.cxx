#include "vtkAtomicFileWriter.h"

#include "vtkFilePath.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const mode_t PermissionBits = S_IRWXU | S_IRWXG | S_IRWXO;
// A temporary is ".<name>.XXXXXX.acuvane-save": the suffix tells it from other programs'.
const char TemporarySuffix[] = ".acuvane-save";
const std::string::size_type TemporarySuffixSize = sizeof(TemporarySuffix) - 1;
const std::string::size_type RandomPartSize = 6;
// Of the 255 bytes a name may have: the temporary adds a dot before and 20 bytes after.
const std::string::size_type MaximumTemporaryStem = 200;
// Older than any save: the temporary of a save that was killed.
const time_t StaleTemporarySeconds = 24 * 60 * 60;

bool IsTemporaryName(const std::string& name)
{
  const std::string::size_type tail = RandomPartSize + TemporarySuffixSize;
  if (name.size() < 3 + tail || name[0] != '.' ||
    name.compare(name.size() - TemporarySuffixSize, TemporarySuffixSize, TemporarySuffix) != 0 ||
    name[name.size() - tail - 1] != '.')
  {
    return false;
  }
  const auto random = name.end() - static_cast<std::ptrdiff_t>(tail);
  return std::all_of(random, random + RandomPartSize,
    [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// A save killed between creating its temporary and renaming it leaves the temporary behind;
// the next save into the folder removes those of this user that are a day old. Links, folders
// and other names are left alone.
void RemoveStaleTemporaries(const std::string& folder)
{
  DIR* dir = opendir(folder.c_str());
  if (!dir)
  {
    return;
  }
  const time_t now = time(nullptr);
  while (const dirent* entry = readdir(dir))
  {
    struct stat status;
    if (IsTemporaryName(entry->d_name) &&
      fstatat(dirfd(dir), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISREG(status.st_mode) && status.st_uid == geteuid() &&
      now - status.st_mtime > StaleTemporarySeconds)
    {
      unlinkat(dirfd(dir), entry->d_name, 0);
    }
  }
  closedir(dir);
}

mode_t CurrentUmask()
{
  // The umask cannot be read without setting it; 077 in between means that a file another
  // thread creates meanwhile is at worst too private, never too open.
  const mode_t mask = umask(S_IRWXG | S_IRWXO);
  umask(mask);
  return mask;
}

bool WriteAll(int descriptor, const char* data, std::size_t size)
{
  while (size > 0)
  {
    const ssize_t written = write(descriptor, data, size);
    if (written < 0 && errno == EINTR)
    {
      continue;
    }
    if (written <= 0)
    {
      errno = written == 0 ? EIO : errno;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// Makes the rename itself durable; the file is already complete, so a failure here loses
// nothing that a later sync would not bring.
void SyncFolder(const std::string& folder)
{
  const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor >= 0)
  {
    fsync(descriptor);
    close(descriptor);
  }
}
}

vtkAtomicFileWriter::vtkAtomicFileWriter(const std::string& fileName)
  : FileName(fileName)
{
}

vtkAtomicFileWriter::~vtkAtomicFileWriter()
{
  this->RemoveTemporary();
}

bool vtkAtomicFileWriter::Open()
{
  if (this->FileName.empty() || this->FileName.back() == '/')
  {
    return this->Fail("cannot save \"" + this->FileName + "\": no file name");
  }
  // A symbolic link at the target is replaced by the new file, as rename() does, and its
  // target is never opened: a link planted in a shared folder must not let a save overwrite
  // the file it points to. Someone who linked a file on purpose keeps the old version there.
  struct stat target;
  if (lstat(this->FileName.c_str(), &target) == 0)
  {
    if (S_ISDIR(target.st_mode))
    {
      return this->FailedTo("replace", EISDIR);
    }
    if (S_ISREG(target.st_mode))
    {
      this->TargetMode = static_cast<int>(target.st_mode & PermissionBits);
    }
  }
  // mkostemp creates with O_EXCL and mode 0600: a name that exists, a symbolic link included,
  // is never opened.
  // The name is cut short so that a target whose name is near the longest allowed still has
  // room for the temporary's.
  const std::string::size_type slash = this->FileName.rfind('/');
  const std::string baseName =
    slash == std::string::npos ? this->FileName : this->FileName.substr(slash + 1);
  const std::string folder = vtkFilePath::Folder(this->FileName);
  std::string pattern =
    folder + "/." + baseName.substr(0, MaximumTemporaryStem) + ".XXXXXX" + TemporarySuffix;
  this->Descriptor =
    mkostemps(&pattern[0], static_cast<int>(TemporarySuffixSize), O_CLOEXEC);
  if (this->Descriptor < 0)
  {
    return this->FailedTo("create a temporary file beside", errno);
  }
  this->TemporaryName = pattern;
  RemoveStaleTemporaries(folder);
  return true;
}

bool vtkAtomicFileWriter::Commit()
{
  if (this->Descriptor < 0)
  {
    if (this->Error.empty())
    {
      this->Error = "cannot save " + this->FileName + ": it was not opened";
    }
    return false;
  }
  if (!this->Contents)
  {
    return this->Fail("cannot save " + this->FileName + ": its contents could not be made");
  }
  const std::string data = this->Contents.str();
  if (!WriteAll(this->Descriptor, data.data(), data.size()))
  {
    return this->FailedTo("write", errno);
  }
  const mode_t mode = this->TargetMode >= 0 ? static_cast<mode_t>(this->TargetMode)
                                            : (0666 & ~CurrentUmask());
  if (fchmod(this->Descriptor, mode) != 0)
  {
    return this->FailedTo("set the permissions of", errno);
  }
  if (fsync(this->Descriptor) != 0)
  {
    return this->FailedTo("flush", errno);
  }
  // Some file systems report a failed write only when the file is closed.
  const int descriptor = this->Descriptor;
  this->Descriptor = -1;
  if (close(descriptor) != 0)
  {
    return this->FailedTo("write", errno);
  }
  if (rename(this->TemporaryName.c_str(), this->FileName.c_str()) != 0)
  {
    return this->FailedTo("replace", errno);
  }
  this->TemporaryName.clear();
  SyncFolder(vtkFilePath::Folder(this->FileName));
  return true;
}

bool vtkAtomicFileWriter::Save(
  const std::string& fileName, const StreamWriter& write, std::string& error)
{
  vtkAtomicFileWriter file(fileName);
  if (file.Open() && !write(file.GetStream()))
  {
    file.GetStream().setstate(std::ios::failbit);
  }
  if (!file.Commit())
  {
    error = file.GetError();
    return false;
  }
  return true;
}

bool vtkAtomicFileWriter::SaveBytes(
  const std::string& fileName, const void* data, std::size_t size, std::string& error)
{
  return Save(
    fileName,
    [data, size](std::ostream& os) {
      os.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
      return true;
    },
    error);
}

bool vtkAtomicFileWriter::FailedTo(const char* action, int errorNumber)
{
  return this->Fail(
    std::string("cannot ") + action + " " + this->FileName + ": " + std::strerror(errorNumber));
}

bool vtkAtomicFileWriter::Fail(const std::string& message)
{
  this->Error = message;
  this->RemoveTemporary();
  return false;
}

int vtkAtomicFileWriter::OpenToAppend(const std::string& fileName, std::string& error)
{
  const std::string cannot = "cannot append to " + fileName + ": ";
  struct stat status;
  if (lstat(fileName.c_str(), &status) == 0 && S_ISLNK(status.st_mode))
  {
    error = cannot + "it is a symbolic link";
    return -1;
  }
  // O_NOFOLLOW: a link planted since lstat is refused too; O_NONBLOCK: a FIFO without a
  // reader fails at once instead of holding the caller until one comes.
  const int descriptor = open(fileName.c_str(),
    O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (descriptor < 0)
  {
    error = cannot + (errno == ELOOP ? "it is a symbolic link"
                        : errno == ENXIO ? "not a regular file"
                                         : std::strerror(errno));
    return -1;
  }
  if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
  {
    error = cannot + "not a regular file";
    close(descriptor);
    return -1;
  }
  fcntl(descriptor, F_SETFL, O_APPEND);
  return descriptor;
}

bool vtkAtomicFileWriter::Append(int descriptor, const std::string& fileName, const void* data,
  std::size_t size, std::string& error)
{
  if (!WriteAll(descriptor, static_cast<const char*>(data), size))
  {
    error = "cannot write " + fileName + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

void vtkAtomicFileWriter::RemoveTemporary()
{
  if (this->Descriptor >= 0)
  {
    close(this->Descriptor);
    this->Descriptor = -1;
  }
  if (!this->TemporaryName.empty())
  {
    unlink(this->TemporaryName.c_str());
    this->TemporaryName.clear();
  }
}
