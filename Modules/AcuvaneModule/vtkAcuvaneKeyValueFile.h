// vtkAcuvaneKeyValueFile reads and writes the parameter node's calibration, experiment and
// validation files: plain text lines of a key, an equals sign and a quoted value.
//
// Reading builds a key-to-value table from the whole stream, always from its beginning; the first
// occurrence of a key counts. The Read functions report whether their key was present and leave
// the target as it was where the value text does not read (in a list, from the failing component
// on). Numbers are written in the stream's default formatting (six significant digits).
#ifndef vtkAcuvaneKeyValueFile_h
#define vtkAcuvaneKeyValueFile_h

#include <map>
#include <sstream>
#include <string>

class vtkSCNXAcuvaneModuleNode;

class vtkAcuvaneKeyValueFile
{
public:
  explicit vtkAcuvaneKeyValueFile(std::istream& in);

  bool Has(const std::string& key) const { return this->Values.count(key) != 0; }
  bool ReadNumber(const std::string& key, double& target) const;
  bool ReadInteger(const std::string& key, int& target) const;
  // A flag is written and read as a number, 0 or 1.
  bool ReadFlag(const std::string& key, bool& target) const;
  bool ReadList(const std::string& key, double* target, int n) const;

  // Each writes one line ` Key="value"` and flushes it.
  static void WriteNumber(std::ostream& out, const char* key, double value);
  static void WriteInteger(std::ostream& out, const char* key, int value);
  static void WriteFlag(std::ostream& out, const char* key, bool value);
  // Every number is followed by one blank.
  static void WriteList(std::ostream& out, const char* key, const double* values, int n);

  // The validation record: actual entry and tip with the entry and target errors, four lines of
  // ` Key="v v v " ` (each number followed by a blank, then a blank after the closing quote).
  static void WriteValidationRecord(std::ostream& out, vtkSCNXAcuvaneModuleNode* node);
  // Reads from the stream's current position; sets the node's validation points through their
  // setters when a line holds exactly three numbers. Lines over 255 characters end the reading.
  static void ReadValidationRecord(std::istream& in, vtkSCNXAcuvaneModuleNode* node);

  // Reads one value of type T from text into target; the target keeps its value (and the result
  // is false) when the text does not read.
  template <typename T>
  static bool ReadText(const std::string& text, T& target)
  {
    std::istringstream in(text);
    T value;
    if (!(in >> value))
    {
      return false;
    }
    target = value;
    return true;
  }

private:
  const std::string* Find(const std::string& key) const;

  std::map<std::string, std::string> Values;
};

#endif
