#include "vtkAcuvaneKeyValueFile.h"

#include "vtkInputFile.h"
#include "vtkAcuvaneKeyValueTable.h"
#include "vtkSCNXAcuvaneModuleNode.h"

#include <vtkNew.h>
#include <vtkSetGet.h> // for vtkErrorWithObjectMacro

#include <ostream>

namespace
{
using Node = vtkSCNXAcuvaneModuleNode;

// Validation record lines are indented by one blank and carry another after the closing quote.
const char* const ValidationIndent = " ";
const char* const ValidationAfterValue = " ";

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

vtkAcuvaneKeyValueFile::vtkAcuvaneKeyValueFile(std::istream& in, const KeyFilter& wanted)
{
  // Whatever was read from the stream before, the table covers all of it.
  in.clear();
  in.seekg(0, std::ios::beg);
  std::string line;
  std::size_t number = 0;
  while (ReadLine(in, line))
  {
    ++number;
    std::string key, value;
    const bool entry = SplitLine(line, key, value);
    // The parameter node's files indent every key by one character, whatever it is.
    key.erase(0, 1);
    if (entry && (!wanted || wanted(key)))
    {
      this->Values.emplace(key, value);
    }
  }
  if (in.good())
  {
    this->LongLineNumber = number + 1;
  }
}

std::unique_ptr<vtkAcuvaneKeyValueFile> vtkAcuvaneKeyValueFile::Open(
  const char* fileName, std::string& message, const KeyFilter& wanted)
{
  std::string contents;
  if (!vtkInputFile::ReadChosen(
        fileName, vtkAcuvaneKeyValueFile::MaximumFileSize, contents, message))
  {
    return nullptr;
  }
  std::istringstream in(contents);
  auto file = std::make_unique<vtkAcuvaneKeyValueFile>(in, wanted);
  if (file->GetLongLineNumber())
  {
    message = vtkInputFile::Refusal(fileName, LongLineReason(file->GetLongLineNumber()));
    return nullptr;
  }
  return file;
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
  return any;
}

std::string vtkAcuvaneKeyValueFile::LongLineReason(std::size_t lineNumber)
{
  return "line " + std::to_string(lineNumber) + " is longer than " +
    std::to_string(MaximumLineLength) + " characters";
}

bool vtkAcuvaneKeyValueFile::SplitLine(
  const std::string& line, std::string& key, std::string& value)
{
  const std::string::size_type equals = line.find('=');
  key = line.substr(0, equals);
  const std::string::size_type first = line.find('"');
  const std::string::size_type last = line.rfind('"');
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
  while (ReadLine(in, line))
  {
    std::string key, value;
    SplitLine(line, key, value);
    if (const auto* field = ValidationRecord().Find(key, ValidationIndent))
    {
      field->Read(*node, value);
    }
  }
}

bool vtkAcuvaneKeyValueFile::ReadValidationRecord(
  const char* fileName, vtkSCNXAcuvaneModuleNode* node)
{
  std::string contents, message;
  if (!vtkInputFile::ReadChosen(
        fileName, vtkAcuvaneKeyValueFile::MaximumFileSize, contents, message))
  {
    vtkErrorWithObjectMacro(node, << message);
    return false;
  }
  // Lines are tried on a scratch node, so that the node itself changes only for a whole record;
  // the value text of each point's last whole line is what the node then reads.
  vtkNew<vtkSCNXAcuvaneModuleNode> scratch;
  std::map<std::string, std::string> points;
  std::istringstream in(contents);
  std::string line;
  std::size_t number = 0;
  while (ReadLine(in, line))
  {
    ++number;
    std::string key, value;
    SplitLine(line, key, value);
    const auto* field = ValidationRecord().Find(key, ValidationIndent);
    if (field && field->Read(*scratch, value))
    {
      points[field->GetKey()] = value;
    }
  }
  std::string reason = in.good() ? LongLineReason(number + 1) : std::string();
  for (const auto& field : ValidationRecord())
  {
    if (reason.empty() && field.IsRead() && !points.count(field.GetKey()))
    {
      reason = "it has no " + field.GetKey() + " line of three numbers";
    }
  }
  if (!reason.empty())
  {
    vtkErrorWithObjectMacro(node, << vtkInputFile::Refusal(fileName, reason));
    return false;
  }
  for (const auto& point : points)
  {
    ValidationRecord().Find(point.first)->Read(*node, point.second);
  }
  return true;
}
