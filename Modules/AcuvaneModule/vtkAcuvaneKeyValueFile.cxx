#include "vtkAcuvaneKeyValueFile.h"

#include "vtkSCNXAcuvaneModuleNode.h"

#include <istream>
#include <ostream>
#include <sstream>
#include <vector>

namespace
{
std::vector<double> ReadAllNumbers(const std::string& text)
{
  std::istringstream in(text);
  std::vector<double> numbers;
  double value;
  while (in >> value)
  {
    numbers.push_back(value);
  }
  return numbers;
}

void WriteValidationLine(std::ostream& out, const char* key, const double* values, int n)
{
  out << " " << key << "=\"";
  for (int i = 0; i < n; ++i)
  {
    out << values[i] << " ";
  }
  out << "\" \n";
}
}

vtkAcuvaneKeyValueFile::vtkAcuvaneKeyValueFile(std::istream& in)
{
  // Whatever was read from the stream before, the table covers all of it.
  in.clear();
  in.seekg(0, std::ios::beg);
  std::string line;
  while (std::getline(in, line))
  {
    const std::string::size_type equals = line.find('=');
    if (equals == std::string::npos)
    {
      continue;
    }
    // The first character is the leading blank; the value drops the opening and the closing quote.
    const std::string key = equals > 1 ? line.substr(1, equals - 1) : std::string();
    const std::string::size_type begin = equals + 2;
    const std::string::size_type end = line.size() - 1;
    const std::string value = begin < end ? line.substr(begin, end - begin) : std::string();
    this->Values.emplace(key, value);
  }
}

const std::string* vtkAcuvaneKeyValueFile::Find(const std::string& key) const
{
  const auto found = this->Values.find(key);
  return found == this->Values.end() ? nullptr : &found->second;
}

bool vtkAcuvaneKeyValueFile::ReadNumber(const std::string& key, double& target) const
{
  const std::string* value = this->Find(key);
  if (value)
  {
    ReadText(*value, target);
  }
  return value != nullptr;
}

bool vtkAcuvaneKeyValueFile::ReadInteger(const std::string& key, int& target) const
{
  const std::string* value = this->Find(key);
  if (value)
  {
    ReadText(*value, target);
  }
  return value != nullptr;
}

bool vtkAcuvaneKeyValueFile::ReadFlag(const std::string& key, bool& target) const
{
  const std::string* value = this->Find(key);
  if (value)
  {
    ReadText(*value, target);
  }
  return value != nullptr;
}

bool vtkAcuvaneKeyValueFile::ReadList(const std::string& key, double* target, int n) const
{
  const std::string* value = this->Find(key);
  if (!value)
  {
    return false;
  }
  std::istringstream in(*value);
  for (int i = 0; i < n; ++i)
  {
    double number;
    if (!(in >> number))
    {
      break;
    }
    target[i] = number;
  }
  return true;
}

void vtkAcuvaneKeyValueFile::WriteNumber(std::ostream& out, const char* key, double value)
{
  out << " " << key << "=\"" << value << "\"" << std::endl;
}

void vtkAcuvaneKeyValueFile::WriteInteger(std::ostream& out, const char* key, int value)
{
  out << " " << key << "=\"" << value << "\"" << std::endl;
}

void vtkAcuvaneKeyValueFile::WriteFlag(std::ostream& out, const char* key, bool value)
{
  out << " " << key << "=\"" << (value ? 1 : 0) << "\"" << std::endl;
}

void vtkAcuvaneKeyValueFile::WriteList(
  std::ostream& out, const char* key, const double* values, int n)
{
  out << " " << key << "=\"";
  for (int i = 0; i < n; ++i)
  {
    out << values[i] << " ";
  }
  out << "\"" << std::endl;
}

void vtkAcuvaneKeyValueFile::WriteValidationRecord(
  std::ostream& out, vtkSCNXAcuvaneModuleNode* node)
{
  const double entryError = node->GetEntryPointError();
  const double targetError = node->GetTargetPointError();
  WriteValidationLine(out, "ValidateEntryPoint", node->GetValidateEntryPoint(), 3);
  WriteValidationLine(out, "ValidateTargetPoint", node->GetValidateTargetPoint(), 3);
  WriteValidationLine(out, "EntryPointError", &entryError, 1);
  WriteValidationLine(out, "TargetPointError", &targetError, 1);
}

void vtkAcuvaneKeyValueFile::ReadValidationRecord(std::istream& in, vtkSCNXAcuvaneModuleNode* node)
{
  char buffer[256];
  while (!in.eof() && in.getline(buffer, sizeof(buffer)))
  {
    const std::string line(buffer);
    const std::string::size_type equals = line.find('=');
    const std::string::size_type firstQuote = line.find('"');
    const std::string::size_type lastQuote = line.rfind('"');
    if (line.empty() || equals == 0 || equals == std::string::npos ||
      firstQuote == std::string::npos || firstQuote == lastQuote)
    {
      continue;
    }
    const std::string name = line.substr(0, equals);
    const std::vector<double> point =
      ReadAllNumbers(line.substr(firstQuote + 1, lastQuote - firstQuote - 1));
    if (point.size() != 3)
    {
      continue;
    }
    if (name == " ValidateEntryPoint")
    {
      node->SetValidateEntryPoint(point[0], point[1], point[2]);
    }
    else if (name == " ValidateTargetPoint")
    {
      node->SetValidateTargetPoint(point[0], point[1], point[2]);
    }
  }
}
