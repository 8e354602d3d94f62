// Validation records read into the parameter node. Only a line with exactly three numbers sets a
// point, so the points of a record that the node then writes read back into a fresh node as the
// same lines. (The error lines are computed from the points at full precision and may differ in
// their last digit.) The file form takes both points or none: it leaves a node as it was, or
// gives it the points the stream form read.
#include "FuzzCheck.h"
#include "FuzzInputFile.h"

#include "vtkAcuvaneKeyValueFile.h"
#include "vtkSCNXAcuvaneModuleNode.h"

#include <vtkNew.h>
#include <vtkObject.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace
{
std::string Write(vtkSCNXAcuvaneModuleNode* node)
{
  std::ostringstream out;
  FUZZ_NO_THROW(vtkAcuvaneKeyValueFile::WriteValidationRecord(out, node));
  return out.str();
}

// The entry and target points the record gives, by value: the first two lines' numbers. A
// node keeps 0 when given -0 (they compare equal), so their text may differ.
std::vector<double> Points(const std::string& record)
{
  const std::string::size_type first = record.find('\n');
  FUZZ_CHECK(first != std::string::npos);
  const std::string::size_type second = record.find('\n', first + 1);
  FUZZ_CHECK(second != std::string::npos);
  std::vector<double> values;
  std::istringstream lines(record.substr(0, second + 1));
  for (std::string line; std::getline(lines, line);)
  {
    const std::string::size_type open = line.find('"');
    std::istringstream numbers(line.substr(open == std::string::npos ? line.size() : open + 1));
    for (double value = 0.0; numbers >> value;)
    {
      values.push_back(value);
    }
  }
  return values;
}

bool Finite(const double* point)
{
  return std::isfinite(point[0]) && std::isfinite(point[1]) && std::isfinite(point[2]);
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  // The file forms report each refusal; the checks read the results.
  vtkObject::GlobalWarningDisplayOff();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string text(reinterpret_cast<const char*>(data), size);
  vtkNew<vtkSCNXAcuvaneModuleNode> node;
  std::istringstream in(text);
  FUZZ_NO_THROW(vtkAcuvaneKeyValueFile::ReadValidationRecord(in, node));
  FUZZ_CHECK(Finite(node->GetValidateEntryPoint()));
  FUZZ_CHECK(Finite(node->GetValidateTargetPoint()));

  const std::string written = Write(node);
  vtkNew<vtkSCNXAcuvaneModuleNode> fromFile;
  const double sentinel[3] = { -1.5, -2.5, -3.5 };
  fromFile->SetValidateEntryPoint(sentinel);
  fromFile->SetValidateTargetPoint(sentinel);
  const std::vector<double> before = Points(Write(fromFile));
  bool accepted = false;
  FUZZ_NO_THROW(
    accepted = vtkAcuvaneKeyValueFile::ReadValidationRecord(FuzzInputFile(text), fromFile));
  FUZZ_CHECK(Points(Write(fromFile)) == (accepted ? Points(written) : before));

  vtkNew<vtkSCNXAcuvaneModuleNode> copy;
  std::istringstream writtenIn(written);
  FUZZ_NO_THROW(vtkAcuvaneKeyValueFile::ReadValidationRecord(writtenIn, copy));
  FUZZ_CHECK(Points(Write(copy)) == Points(written));
  return 0;
}
