/*
 * Finds the reason by trying: it opens the path, asks the descriptor what kind of file it is and
 * reads one byte of a regular file.
 */
#include "vtkLumoraReadableFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::string vtkLumoraReadableFile::WhyUnreadable(const char* path, Folders folders)
{
  if (!path || !*path)
  {
    return std::strerror(ENOENT);
  }
  // Non-blocking: opening a pipe without a writer would otherwise wait for one.
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
  {
    return std::strerror(errno);
  }
  std::string why;
  struct stat info;
  char byte = 0;
  if (fstat(fd, &info) != 0)
  {
    why = std::strerror(errno);
  }
  else if (S_ISDIR(info.st_mode))
  {
    why = folders == FoldersAccepted ? "" : std::strerror(EISDIR);
  }
  else if (S_ISREG(info.st_mode) && read(fd, &byte, 1) < 0)
  {
    // An empty file does not get here, since its read returns 0.
    why = std::strerror(errno);
  }
  // The reason is already copied, so close may change errno.
  close(fd);
  return why;
}
