/// The fuzz input as a file an operator chose, for the file forms of the readers: one file per
/// process in the temporary folder, rewritten for each input and removed at exit.
#ifndef FuzzInputFile_h
#define FuzzInputFile_h

#include "FuzzCheck.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

namespace FuzzInputFileDetail
{
inline std::string& Path()
{
  static std::string path = [] {
    char name[] = "/tmp/acuvane-fuzz-XXXXXX";
    const int fd = mkstemp(name);
    FUZZ_CHECK(fd >= 0);
    close(fd);
    std::atexit([] { std::remove(Path().c_str()); });
    return std::string(name);
  }();
  return path;
}
}

/// Writes `text` to the process's input file; its name.
inline const char* FuzzInputFile(const std::string& text)
{
  const std::string& path = FuzzInputFileDetail::Path();
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  return path.c_str();
}

#endif
