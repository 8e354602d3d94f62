// Tracker configuration files read into the parameter node, as the module logic reads them. A file that is
// not accepted leaves the node exactly as it was (values and modification time); an accepted one
// sets finite matrices and offset. The file form of the same file gives the same answer and the
// same node.
#include "FuzzCheck.h"
#include "FuzzInputFile.h"

#include "vtkAcuvaneKeyValueFile.h"
#include "vtkAcuvaneTrackerConfigurationFile.h"
#include "vtkInputFile.h"
#include "vtkSCNXAcuvaneModuleNode.h"

#include <vtkMatrix4x4.h>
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
void SetSentinels(vtkSCNXAcuvaneModuleNode* node)
{
  node->SetNeedleToolPort(7);
  node->SetReferenceBodyToolPort(9);
  double offset[3] = { -1.5, -2.5, -3.5 };
  node->SetToolTipOffset(offset);
  vtkNew<vtkMatrix4x4> matrix;
  for (int i = 0; i < 16; ++i)
  {
    matrix->SetElement(i / 4, i % 4, -0.25 * (i + 1));
  }
  node->SetTrackerToPhantomMatrix(matrix);
  matrix->Transpose();
  node->SetPhantomToImageRASMatrix(matrix);
}

std::string Tracker(vtkSCNXAcuvaneModuleNode* node)
{
  std::ostringstream out;
  out.precision(17);
  out << node->GetNeedleToolPort() << ' ' << node->GetReferenceBodyToolPort();
  for (int i = 0; i < 3; ++i)
  {
    out << ' ' << node->GetToolTipOffset()[i];
  }
  for (vtkMatrix4x4* matrix : { node->GetTrackerToPhantomMatrix(), node->GetPhantomToImageRASMatrix() })
  {
    for (int i = 0; i < 16; ++i)
    {
      out << ' ' << matrix->GetElement(i / 4, i % 4);
    }
  }
  return out.str();
}

bool AllFinite(vtkSCNXAcuvaneModuleNode* node)
{
  for (int i = 0; i < 3; ++i)
  {
    if (!std::isfinite(node->GetToolTipOffset()[i]))
    {
      return false;
    }
  }
  for (vtkMatrix4x4* matrix : { node->GetTrackerToPhantomMatrix(), node->GetPhantomToImageRASMatrix() })
  {
    for (int i = 0; i < 16; ++i)
    {
      if (!std::isfinite(matrix->GetElement(i / 4, i % 4)))
      {
        return false;
      }
    }
  }
  return true;
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  // Unknown keys and short matrices are reported on every run; the checks read the results.
  vtkObject::GlobalWarningDisplayOff();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string text(reinterpret_cast<const char*>(data), size);
  vtkNew<vtkSCNXAcuvaneModuleNode> node;
  SetSentinels(node);
  const std::string before = Tracker(node);
  const vtkMTimeType beforeTime = node->GetMTime();

  std::istringstream in(text);
  std::vector<std::string> messages;
  bool accepted = false;
  FUZZ_NO_THROW(
    accepted = vtkAcuvaneTrackerConfigurationFile::ReadIntoNode(in, nullptr, node, messages));
  if (!accepted)
  {
    FUZZ_CHECK(Tracker(node) == before);
    FUZZ_CHECK(node->GetMTime() == beforeTime);
  }
  else
  {
    FUZZ_CHECK(AllFinite(node));
  }

  // The file form: read as the logic reads a file, the same answer and the same node.
  vtkNew<vtkSCNXAcuvaneModuleNode> fromFile;
  SetSentinels(fromFile);
  const char* file = FuzzInputFile(text);
  std::string contents, reason;
  bool fileAccepted = false;
  if (vtkInputFile::ReadChosen(file, vtkAcuvaneKeyValueFile::MaximumFileSize, contents, reason))
  {
    std::istringstream fileStream(contents);
    FUZZ_NO_THROW(fileAccepted = vtkAcuvaneTrackerConfigurationFile::ReadIntoNode(
                    fileStream, file, fromFile, messages));
  }
  FUZZ_CHECK(fileAccepted == accepted);
  FUZZ_CHECK(Tracker(fromFile) == Tracker(node));
  return 0;
}
