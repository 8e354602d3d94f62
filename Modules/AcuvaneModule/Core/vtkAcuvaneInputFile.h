/// vtkAcuvaneInputFile reads a file the operator chose for one of the module's readers, whole,
/// by the host's rule for every input (vtkInputFile): a regular file of at most MaximumSize
/// bytes, and readable. The readers then take the contents as a stream.
///
/// A refusal comes with the operator's message, "Cannot read FILE: REASON", the reason being the
/// system's own where it gave one ("No such file or directory", "Permission denied").
#ifndef vtkAcuvaneInputFile_h
#define vtkAcuvaneInputFile_h

#include <cstdint>
#include <string>

class vtkAcuvaneInputFile
{
public:
  /// Far beyond any real calibration, experiment, validation or tracker file (a few KiB).
  static constexpr std::uintmax_t MaximumSize = 16 * 1024 * 1024;

  /// Reads the whole file into `contents`. False when it is refused, with `contents` empty and
  /// `message` set; a null or empty name is refused too.
  static bool Read(const char* fileName, std::string& contents, std::string& message);

  /// "Cannot read FILE: reason", the form of every refusal of a file the operator chose.
  static std::string Refusal(const char* fileName, const std::string& reason);
};

#endif
