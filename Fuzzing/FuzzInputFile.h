/// The fuzz input as a file an operator chose, for the file forms of the readers: one file in
/// the process's temporary folder, rewritten for each input.
#ifndef FuzzInputFile_h
#define FuzzInputFile_h

#include "FuzzTemporaryFolder.h"

#include <fstream>
#include <string>

/// Writes `text` to the process's input file; its name.
inline const char* FuzzInputFile(const std::string& text)
{
  static const std::string path = FuzzTemporaryFolder() + "/input";
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  return path.c_str();
}

#endif
