/// vtkAcuvaneTrackerConfigurationFile is the tracker configuration file: the needle's and the
/// reference body's tool ports, the needle tip's offset from its sensor and the two registration
/// matrices, one `Key="value"` line each (the key starts the line). The module logic reads it into
/// the parameter node; the phantom generator writes its sample with it.
///
/// Reading rules: a port line counts when its value starts with an integer, an offset line when it
/// holds exactly three numbers, the last such line of a key winning. A matrix's numbers gather
/// from every line of its key, and the matrix counts as read when they were exactly 16 after one
/// of them; the first 16 are its elements, row by row. Lines with unknown keys and matrix lines
/// that do not make the matrix whole are reported, the first MaximumReportedProblems of them each
/// with its own message, the rest counted in one last message. Reading ends at the end of the
/// stream or at a line of more than 64 KiB, which is reported too.
#ifndef vtkAcuvaneTrackerConfigurationFile_h
#define vtkAcuvaneTrackerConfigurationFile_h

#include <cstddef>
#include <iosfwd>
#include <set>
#include <string>
#include <vector>

class vtkSCNXAcuvaneModuleNode;

class vtkAcuvaneTrackerConfigurationFile
{
public:
  int NeedleToolPort = 0;
  int ReferenceBodyToolPort = 0;
  double ToolTipOffset[3] = { 0.0, 0.0, 0.0 }; // mm

  ///@{
  /// Row by row; reading appends, so there may be 17 numbers after a read (never more: such a
  /// matrix cannot become whole again).
  std::vector<double> TrackerToPhantomMatrix;
  std::vector<double> PhantomToImageMatrix;
  ///@}

  /// A file of garbage must not flood the operator with messages.
  static constexpr std::size_t MaximumReportedProblems = 10;

  /// Reads from the stream's position onwards. Returns whether both matrices were read; the
  /// problems found add messages to `problems` as the class comment says.
  bool Read(std::istream& in, std::vector<std::string>& problems);
  /// The keys of the matrices the last Read did not read whole.
  std::vector<std::string> GetIncompleteMatrices() const;
  /// The number (from 1) of the line over 64 KiB that ended the last Read, or 0.
  std::size_t GetLongLineNumber() const { return this->LongLineNumber; }
  /// Reads `in` and, when both matrices were read and there is a node, sets the node's ports,
  /// offset and matrices; otherwise the node stays as it was. Each problem of the read and, for
  /// a named file, why it was refused are added to `messages`. Returns whether the node was set.
  static bool ReadIntoNode(std::istream& in, const char* fileName, vtkSCNXAcuvaneModuleNode* node,
    std::vector<std::string>& messages);
  /// One line per entry; a matrix with fewer than 16 numbers writes those it has.
  void Write(std::ostream& out);

private:
  std::set<std::string> WholeMatrices;
  std::size_t LongLineNumber = 0;
};

#endif
