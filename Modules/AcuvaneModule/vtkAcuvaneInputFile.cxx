#include "vtkAcuvaneInputFile.h"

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
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return this->Fd; }

private:
  int Fd;
};

std::string KindOf(mode_t mode)
{
  if (S_ISDIR(mode))
  {
    return std::strerror(EISDIR);
  }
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
  return std::string();
}

std::string TooLarge()
{
  return "it is larger than " + std::to_string(vtkAcuvaneInputFile::MaximumSize / (1024 * 1024)) +
    " MiB, far more than any file of this kind";
}
}

std::string vtkAcuvaneInputFile::Refusal(const char* fileName, const std::string& reason)
{
  return std::string("Cannot read ") + (fileName ? fileName : "") + ": " + reason;
}

bool vtkAcuvaneInputFile::Read(const char* fileName, std::string& contents, std::string& message)
{
  contents.clear();
  if (!fileName || !*fileName)
  {
    message = Refusal("", "no file name given");
    return false;
  }
  // Not blocking: opening a FIFO for reading would otherwise wait for a writer.
  const Descriptor file(::open(fileName, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.Get() < 0)
  {
    message = Refusal(fileName, std::strerror(errno));
    return false;
  }
  // The checks look at what was opened, so the file cannot be swapped after them.
  struct stat status;
  if (::fstat(file.Get(), &status) != 0)
  {
    message = Refusal(fileName, std::strerror(errno));
    return false;
  }
  const std::string kind = KindOf(status.st_mode);
  if (!kind.empty())
  {
    message = Refusal(fileName, kind);
    return false;
  }
  if (static_cast<std::uintmax_t>(status.st_size) > MaximumSize)
  {
    message = Refusal(fileName, TooLarge());
    return false;
  }
  // Read up to one byte past the limit: a file that grows after fstat is caught too.
  char buffer[64 * 1024];
  for (;;)
  {
    const ssize_t count = ::read(file.Get(), buffer, sizeof(buffer));
    if (count < 0 && errno == EINTR)
    {
      continue;
    }
    if (count < 0)
    {
      message = Refusal(fileName, std::strerror(errno));
      contents.clear();
      return false;
    }
    if (count == 0)
    {
      return true;
    }
    contents.append(buffer, static_cast<std::size_t>(count));
    if (contents.size() > MaximumSize)
    {
      message = Refusal(fileName, TooLarge());
      contents.clear();
      return false;
    }
  }
}
