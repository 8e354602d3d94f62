/// vtkInputFile is the one rule for a file read from outside (a scene, the registry, a volume,
/// each file of a DICOM folder, the module's files): a regular file, opened without blocking,
/// of at most a bound the caller gives, and readable. Anything else is refused before a reader
/// could wait on it for ever (a FIFO without a writer) or read it without end (a device).
///
/// Contracts:
/// - A refusal is the reason alone, the system's own words where it gave them ("No such file
///   or directory", "Permission denied", "Is a directory"), else "it is a FIFO, not a file",
///   "it is a device, not a file", "it is a socket, not a file" or "it is larger than N MiB,
///   far more than any file of this kind"; the caller names the file.
/// - The checks look at the descriptor opened, not at the name; Check closes it again, so a
///   reader that opens the name after Check could still meet another file put there since.
/// - Nothing is written; nothing stays open.
#ifndef vtkInputFile_h
#define vtkInputFile_h

#include <cstdint> // for uintmax_t
#include <string>

class vtkInputFile
{
public:
  enum Folders
  {
    FoldersRefused = 0,
    FoldersAccepted
  };

  enum Outcome
  {
    Accepted = 0,
    /// Nothing at the name (ENOENT), which some callers take as an empty file.
    Missing,
    Refused
  };

  /// Why `path` may not be read: "" for a regular file of at most `maximumSize` bytes whose
  /// first byte reads (or a folder that opens, when accepted). A null or empty path is missing.
  static std::string Check(const char* path, std::uintmax_t maximumSize, Folders folders);

  /// The whole file into `contents`, read to at most `maximumSize` bytes, also when it grows
  /// while it is read; `contents` is empty and `why` says why unless the outcome is Accepted.
  static Outcome Read(
    const char* path, std::uintmax_t maximumSize, std::string& contents, std::string& why);

  /// Read's answer for a file the operator chose: false, with `contents` empty and `message`
  /// the operator's line (Refusal; "no file name given" for a null or empty name), unless the
  /// file is Accepted.
  static bool ReadChosen(
    const char* path, std::uintmax_t maximumSize, std::string& contents, std::string& message);

  /// "Cannot read PATH: why", the form of every refusal of a file the operator chose.
  static std::string Refusal(const char* path, const std::string& why);

  /// "it is larger than N MiB, far more than any file of this kind".
  static std::string TooLarge(std::uintmax_t maximumSize);

  vtkInputFile() = delete;
};

#endif
