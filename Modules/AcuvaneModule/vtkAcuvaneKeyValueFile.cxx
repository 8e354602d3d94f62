#include "vtkAcuvaneKeyValueFile.h"

#include "vtkAcuvaneKeyValueTable.h"
#include "vtkSCNXAcuvaneModuleNode.h"

#include <ostream>

namespace
{
using Node = vtkSCNXAcuvaneModuleNode;

// Validation record lines are indented by one blank and carry another after the closing quote.
const char* const ValidationIndent = " ";
const char* const ValidationAfterValue = " ";
// A validation line is short; a longer one is no record line, and reading stops there.
const std::string::size_type MaximumValidationLineLength = 255;

// The table is built on the first call and then shared. Its order is the order of the written
// lines.
const vtkAcuvaneKeyValueTable<Node>& ValidationRecord()
{
  using Field = vtkAcuvaneKeyValueField<Node>;
  // The errors follow from the points and the plan: written for the reader, never read back.
  static const vtkAcuvaneKeyValueTable<Node> table = {
    Field::WholeList(
      "ValidateEntryPoint", &Node::GetValidateEntryPoint, &Node::SetValidateEntryPoint, 3),
    Field::WholeList(
      "ValidateTargetPoint", &Node::GetValidateTargetPoint, &Node::SetValidateTargetPoint, 3),
    Field::List("EntryPointError", &Node::GetEntryPointError),
    Field::List("TargetPointError", &Node::GetTargetPointError),
  };
  return table;
}
}

vtkAcuvaneKeyValueFile::vtkAcuvaneKeyValueFile(std::istream& in)
{
  // Whatever was read from the stream before, the table covers all of it.
  in.clear();
  in.seekg(0, std::ios::beg);
  std::string line;
  while (ReadLine(in, line))
  {
    std::string key, value;
    if (SplitLine(line, key, value))
    {
      this->Values.emplace(key, value);
    }
  }
}

const std::string* vtkAcuvaneKeyValueFile::Find(const std::string& key) const
{
  const auto found = this->Values.find(key);
  return found == this->Values.end() ? nullptr : &found->second;
}

bool vtkAcuvaneKeyValueFile::ReadLine(
  std::istream& in, std::string& line, std::string::size_type maximum)
{
  line.clear();
  bool any = false;
  for (int c = in.get(); c != std::char_traits<char>::eof(); c = in.get())
  {
    any = true;
    if (c == '\n')
    {
      break;
    }
    // Tested before appending, so a line of exactly `maximum` characters still passes: with 3,
    // "abc" reads and "abcd" fails at the d.
    if (line.size() >= maximum)
    {
      return false;
    }
    line.push_back(static_cast<char>(c));
  }
  // Files written on Windows end their lines with a carriage return as well.
  if (!line.empty() && line.back() == '\r')
  {
    line.pop_back();
  }
  // A lone line feed sets `any` too, so an empty line does not end a caller's loop.
  return any;
}

bool vtkAcuvaneKeyValueFile::SplitLine(
  const std::string& line, std::string& key, std::string& value)
{
  const std::string::size_type equals = line.find('=');
  // Without an equals sign `equals` is npos, and substr then takes the whole line.
  key = line.substr(0, equals);
  const std::string::size_type first = line.find('"');
  const std::string::size_type last = line.rfind('"');
  // For ` Key="1 2 3 " ` the quotes are at 5 and 12, so 6 characters from position 6 are taken.
  // With a single quote first equals last, and the length would wrap around to a huge number
  // without the test.
  value = first != std::string::npos && last != first ? line.substr(first + 1, last - first - 1)
                                                      : std::string();
  return equals != std::string::npos;
}

std::vector<double> vtkAcuvaneKeyValueFile::ReadNumbers(
  const std::string& text, std::size_t maximum)
{
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  std::vector<double> numbers;
  double value;
  // The count is tested before the extraction. "1 2 x 3" gives 1 and 2, since the x fails the
  // stream.
  while (numbers.size() < maximum && in >> value)
  {
    numbers.push_back(value);
  }
  return numbers;
}

void vtkAcuvaneKeyValueFile::WriteNumbers(std::ostream& out, const double* values, int n)
{
  for (int i = 0; i < n; ++i)
  {
    out << values[i] << " ";
  }
}

void vtkAcuvaneKeyValueFile::WriteValidationRecord(
  std::ostream& out, vtkSCNXAcuvaneModuleNode* node)
{
  ValidationRecord().Write(out, *node, ValidationIndent, ValidationAfterValue);
}

void vtkAcuvaneKeyValueFile::ReadValidationRecord(std::istream& in, vtkSCNXAcuvaneModuleNode* node)
{
  // Every line counts, a later one over an earlier one; only whole points are taken.
  std::string line;
  while (ReadLine(in, line, MaximumValidationLineLength))
  {
    std::string key, value;
    SplitLine(line, key, value);
    if (const auto* field = ValidationRecord().Find(key, ValidationIndent))
    {
      field->Read(*node, value);
    }
  }
}
