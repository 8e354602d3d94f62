/*
 * Opens a file once, judges it by its descriptor, then tries or reads it through that same
 * descriptor. Check and Read both go through Open, which hands over an open descriptor only when
 * it accepts; each then gives it to a Descriptor, so that it is closed on every return. ReadChosen
 * wraps Read and turns its reason into a line for the operator.
 */
#include "vtkInputFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Closes the descriptor on every way out.
class Descriptor
{
public:
  explicit Descriptor(int fd)
    : Fd(fd)
  {
  }
  ~Descriptor()
  {
    if (this->Fd >= 0)
    {
      ::close(this->Fd);
    }
  }
  // Not copyable: two owners of one descriptor would close it twice, the second time perhaps after
  // the number was given to another file.
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return this->Fd; }
  // Hands the descriptor to the caller, who must close it; with -1 left here the destructor does
  // nothing.
  int Release()
  {
    const int fd = this->Fd;
    this->Fd = -1;
    return fd;
  }

private:
  int Fd;
};

std::string KindOf(mode_t mode)
{
  if (S_ISFIFO(mode))
  {
    return "it is a FIFO, not a file";
  }
  if (S_ISCHR(mode) || S_ISBLK(mode))
  {
    return "it is a device, not a file";
  }
  if (S_ISSOCK(mode))
  {
    return "it is a socket, not a file";
  }
  // Empty for a regular file. Open has dealt with folders before it asks.
  return std::string();
}

// Opens `path` and says why it is not an input: `fd` is left open only when the answer is "".
vtkInputFile::Outcome Open(const char* path, std::uintmax_t maximumSize,
  vtkInputFile::Folders folders, int& fd, bool& folder, std::string& why)
{
  fd = -1;
  folder = false;
  if (!path || !*path)
  {
    why = std::strerror(ENOENT);
    return vtkInputFile::Missing;
  }
  // Not blocking: opening a FIFO for reading would otherwise wait for a writer.
  const int opened = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (opened < 0)
  {
    // Saved first, since strerror may itself change errno before the comparison below.
    const int error = errno;
    why = std::strerror(error);
    return error == ENOENT ? vtkInputFile::Missing : vtkInputFile::Refused;
  }
  Descriptor file(opened);
  struct stat status;
  if (::fstat(file.Get(), &status) != 0)
  {
    why = std::strerror(errno);
    return vtkInputFile::Refused;
  }
  if (S_ISDIR(status.st_mode))
  {
    folder = true;
    why = folders == vtkInputFile::FoldersAccepted ? "" : std::strerror(EISDIR);
  }
  else
  {
    why = KindOf(status.st_mode);
  }
  // Applies to files only; the size a folder reports says nothing about its contents.
  if (why.empty() && !folder && static_cast<std::uintmax_t>(status.st_size) > maximumSize)
  {
    why = vtkInputFile::TooLarge(maximumSize);
  }
  if (!why.empty())
  {
    return vtkInputFile::Refused;
  }
  fd = file.Release();
  return vtkInputFile::Accepted;
}
}

bool vtkInputFile::ReadChosen(
  const char* path, std::uintmax_t maximumSize, std::string& contents, std::string& message)
{
  // Tested here so that the operator reads "no file name given" and not the system's words; Read
  // is not reached, so contents is cleared here.
  if (!path || !*path)
  {
    contents.clear();
    message = Refusal("", "no file name given");
    return false;
  }
  std::string why;
  if (Read(path, maximumSize, contents, why) != Accepted)
  {
    message = Refusal(path, why);
    return false;
  }
  return true;
}

std::string vtkInputFile::Refusal(const char* path, const std::string& why)
{
  return std::string("Cannot read ") + (path ? path : "") + ": " + why;
}

std::string vtkInputFile::TooLarge(std::uintmax_t maximumSize)
{
  // Whole MiB, the remainder dropped: a bound of 1572864 bytes is shown as 1.
  return "it is larger than " + std::to_string(maximumSize / (1024 * 1024)) +
    " MiB, far more than any file of this kind";
}

std::string vtkInputFile::Check(const char* path, std::uintmax_t maximumSize, Folders folders)
{
  int fd = -1;
  bool folder = false;
  std::string why;
  if (Open(path, maximumSize, folders, fd, folder, why) != Accepted)
  {
    return why;
  }
  const Descriptor file(fd);
  char byte = 0;
  // An empty file passes, as read then returns 0 and only a negative count is a failure. A folder
  // is skipped because read fails on one.
  if (!folder && ::read(file.Get(), &byte, 1) < 0)
  {
    return std::strerror(errno);
  }
  return std::string();
}

vtkInputFile::Outcome vtkInputFile::Read(
  const char* path, std::uintmax_t maximumSize, std::string& contents, std::string& why)
{
  contents.clear();
  int fd = -1;
  bool folder = false;
  const Outcome opened = Open(path, maximumSize, FoldersRefused, fd, folder, why);
  if (opened != Accepted)
  {
    return opened;
  }
  const Descriptor file(fd);
  // Read up to one byte past the limit: a file that grows after fstat is caught too.
  char buffer[64 * 1024];
  for (;;)
  {
    const ssize_t count = ::read(file.Get(), buffer, sizeof(buffer));
    // A signal came before any byte was read; the same read is tried again.
    if (count < 0 && errno == EINTR)
    {
      continue;
    }
    if (count < 0)
    {
      why = std::strerror(errno);
      contents.clear();
      return Refused;
    }
    if (count == 0)
    {
      return Accepted;
    }
    contents.append(buffer, static_cast<std::size_t>(count));
    // A file of exactly maximumSize bytes is still accepted.
    if (contents.size() > maximumSize)
    {
      why = TooLarge(maximumSize);
      contents.clear();
      return Refused;
    }
  }
}
