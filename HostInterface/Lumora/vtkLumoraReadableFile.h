/// vtkLumoraReadableFile says why a file the operator named cannot be read, in the system's
/// words ("No such file or directory", "Permission denied"), before it goes to a reader that
/// would only report that it failed. The host checks volumes and scripts with it.
///
/// Contracts:
/// - Only the first byte of a regular file is tried: a file that passes may still be
///   malformed. Other kinds (devices, pipes) pass untried; the reader decides.
/// - Nothing is kept open and nothing is written.
#ifndef vtkLumoraReadableFile_h
#define vtkLumoraReadableFile_h

#include <string>

class vtkLumoraReadableFile
{
public:
  enum Folders
  {
    FoldersRefused = 0,
    FoldersAccepted
  };

  /// "" when `path` can be opened and read (a folder, when accepted, opened for listing);
  /// otherwise the system's reason. A null or empty path is a missing file.
  static std::string WhyUnreadable(const char* path, Folders folders);

  vtkLumoraReadableFile() = delete;
};

#endif
