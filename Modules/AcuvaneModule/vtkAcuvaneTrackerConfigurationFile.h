/// vtkAcuvaneTrackerConfigurationFile is the tracker configuration file: the needle's and the
/// reference body's tool ports, the needle tip's offset from its sensor and the two registration
/// matrices, one `Key="value"` line each (the key starts the line). The module logic reads it into
/// the parameter node; the phantom generator writes its sample with it.
///
/// Reading rules: a port line counts when its value starts with an integer, an offset line when it
/// holds exactly three numbers, the last such line of a key winning. A matrix's numbers gather
/// from every line of its key, and the matrix counts as read when they were exactly 16 after one
/// of them; the first 16 are its elements, row by row. Lines with unknown keys and matrix lines
/// that do not make the matrix whole are reported. Reading ends at the end of the stream or at a
/// line of more than 64 KiB.
#ifndef vtkAcuvaneTrackerConfigurationFile_h
#define vtkAcuvaneTrackerConfigurationFile_h

#include <iosfwd>
#include <string>
#include <vector>

class vtkAcuvaneTrackerConfigurationFile
{
public:
  int NeedleToolPort = 0;
  int ReferenceBodyToolPort = 0;
  double ToolTipOffset[3] = { 0.0, 0.0, 0.0 }; // mm

  ///@{
  /// Row by row; reading appends, so there may be more than 16 numbers after a read.
  std::vector<double> TrackerToPhantomMatrix;
  std::vector<double> PhantomToImageMatrix;
  ///@}

  /// Reads from the stream's position onwards. Returns whether both matrices were read; each
  /// problem found adds one message to `problems`.
  bool Read(std::istream& in, std::vector<std::string>& problems);
  /// One line per entry; a matrix with fewer than 16 numbers writes those it has.
  void Write(std::ostream& out);
};

#endif
