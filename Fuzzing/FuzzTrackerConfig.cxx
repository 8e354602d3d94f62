// Tracker configuration files read by the module logic into its parameter node. A file that is
// not accepted leaves the node exactly as it was (values and modification time); an accepted one
// sets finite matrices and offset. The file form of the same file gives the same answer and the
// same node.
#include "FuzzCheck.h"
#include "FuzzInputFile.h"

#include "vtkAcuvaneModuleLogic.h"
#include "vtkSCNXAcuvaneModuleNode.h"

#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkObject.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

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
  vtkNew<vtkAcuvaneModuleLogic> logic;
  vtkNew<vtkSCNXAcuvaneModuleNode> node;
  SetSentinels(node);
  logic->SetAndObserveAcuvaneModuleNode(node);
  const std::string before = Tracker(node);
  const vtkMTimeType beforeTime = node->GetMTime();

  std::istringstream in(text);
  bool accepted = false;
  FUZZ_NO_THROW(accepted = logic->ReadConfigFile(in));
  if (!accepted)
  {
    FUZZ_CHECK(Tracker(node) == before);
    FUZZ_CHECK(node->GetMTime() == beforeTime);
  }
  else
  {
    FUZZ_CHECK(AllFinite(node));
  }
  logic->SetAndObserveAcuvaneModuleNode(nullptr);

  vtkNew<vtkSCNXAcuvaneModuleNode> fromFile;
  SetSentinels(fromFile);
  logic->SetAndObserveAcuvaneModuleNode(fromFile);
  bool fileAccepted = false;
  FUZZ_NO_THROW(fileAccepted = logic->ReadConfigFile(FuzzInputFile(text)));
  FUZZ_CHECK(fileAccepted == accepted);
  FUZZ_CHECK(Tracker(fromFile) == Tracker(node));
  logic->SetAndObserveAcuvaneModuleNode(nullptr);
  return 0;
}
