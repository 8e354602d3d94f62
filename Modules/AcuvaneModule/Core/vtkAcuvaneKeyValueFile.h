/// vtkAcuvaneKeyValueFile is the text level of the module's files: lines of a key, an equals sign
/// and a quoted value (` Key="value"` in the parameter node's files, `Key="value"` in the tracker
/// configuration). It reads lines, takes them apart, reads typed values from value texts, and
/// holds the key-to-value table of a whole file for the formats that look keys up.
///
/// Every reader takes lines apart the same way (SplitLine): the key is the text before the first
/// equals sign, indentation included; the value is the text between the first and the last quote
/// of the line, empty when it has fewer than two. Typed reading ("C" locale) leaves the target as
/// it was where the value text does not read. The validation record is written and read here,
/// through a vtkAcuvaneKeyValueTable like the parameter node's other formats.
#ifndef vtkAcuvaneKeyValueFile_h
#define vtkAcuvaneKeyValueFile_h

#include <cstddef>
#include <cstdint> // for uintmax_t
#include <functional>
#include <istream>
#include <limits>
#include <locale>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

class vtkSCNXAcuvaneModuleNode;

class vtkAcuvaneKeyValueFile
{
public:
  /// The longest line any reader takes, far above any real one (a 16-number matrix written with
  /// full double precision needs about 400 characters): a longer line is garbage.
  static constexpr std::string::size_type MaximumLineLength = 64 * 1024;
  /// The largest file any reader takes (vtkInputFile), far beyond any real calibration,
  /// experiment, validation or tracker file (a few KiB).
  static constexpr std::uintmax_t MaximumFileSize = 16 * 1024 * 1024;

  /// Whether a key is one the format reads.
  using KeyFilter = std::function<bool(const std::string& key)>;

  /// Reads the whole stream from its beginning, whatever was read from it before, into a table
  /// from key (after the line's first character, whatever it is: the parameter node's files
  /// indent their keys by one) to value; the first line with a key counts, and lines
  /// without an equals sign are no entries. A line over MaximumLineLength ends the reading. With
  /// `wanted`, only the keys it accepts are kept: a file of many unknown keys then costs no
  /// memory for them.
  explicit vtkAcuvaneKeyValueFile(std::istream& in, const KeyFilter& wanted = nullptr);

  /// The file form: the table of a file the operator chose (vtkInputFile), or null with
  /// the refusal in `message`, also when a line over MaximumLineLength ended the reading.
  static std::unique_ptr<vtkAcuvaneKeyValueFile> Open(
    const char* fileName, std::string& message, const KeyFilter& wanted = nullptr);

  /// The value of the first line with this key, or null.
  const std::string* Find(const std::string& key) const;

  /// The number (from 1) of the line over MaximumLineLength that ended the reading, or 0.
  std::size_t GetLongLineNumber() const { return this->LongLineNumber; }

  /// Reads one line without its line feed (and without a carriage return before it). False at
  /// the end of the stream, and for a line of more than `maximum` characters, whose rest stays
  /// unread; the stream is still good (`in.good()`) only in the second case.
  static bool ReadLine(
    std::istream& in, std::string& line, std::string::size_type maximum = MaximumLineLength);

  /// "line N is longer than 65536 characters", the reason every reader gives for such a line.
  static std::string LongLineReason(std::size_t lineNumber);

  /// Takes a line apart into key and value as the class comment says. Returns whether the line
  /// has an equals sign; without one the key is the whole line.
  static bool SplitLine(const std::string& line, std::string& key, std::string& value);

  /// Reads one value of type T from the start of text into target; the target keeps its value
  /// (and the result is false) when the text does not read. A bool reads as a number, 0 or 1.
  template <typename T>
  static bool ReadValue(const std::string& text, T& target)
  {
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    T value;
    if (!(in >> value))
    {
      return false;
    }
    target = value;
    return true;
  }

  /// The numbers text starts with, one after the other until one does not read, at most
  /// `maximum` of them.
  static std::vector<double> ReadNumbers(const std::string& text,
    std::size_t maximum = std::numeric_limits<std::size_t>::max());

  /// Writes each number in the stream's formatting, followed by one blank.
  static void WriteNumbers(std::ostream& out, const double* values, int n);

  /// The validation record: actual entry and tip with the entry and target errors, four lines of
  /// ` Key="v v v " ` (each number followed by a blank, then a blank after the closing quote).
  static void WriteValidationRecord(std::ostream& out, vtkSCNXAcuvaneModuleNode* node);
  /// Reads from the stream's current position; sets the node's validation points through their
  /// setters when a line holds exactly three numbers. A line over MaximumLineLength ends the
  /// reading.
  static void ReadValidationRecord(std::istream& in, vtkSCNXAcuvaneModuleNode* node);
  /// The file form, all or nothing: the file (vtkInputFile) must hold both points, each
  /// as exactly three numbers (the last such line of a key counts), and no line over
  /// MaximumLineLength. Otherwise the node is left as it was, the refusal is reported as an error
  /// of the node and the result is false.
  static bool ReadValidationRecord(const char* fileName, vtkSCNXAcuvaneModuleNode* node);

private:
  std::map<std::string, std::string> Values;
  std::size_t LongLineNumber = 0;
};

#endif
