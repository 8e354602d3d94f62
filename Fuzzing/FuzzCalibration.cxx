// Calibration files read by the parameter node. Reading always covers the whole stream, so a
// second read of the same, already consumed stream gives the same answer and the same members;
// a file without any key line changes nothing; and what the node then saves reads back into a
// fresh node as the same file. The file form takes the same file all or nothing: it leaves the
// node as it was, or reads what the stream form reads, which then finds every key.
#include "FuzzCheck.h"
#include "FuzzInputFile.h"

#include "vtkSCNXAcuvaneModuleNode.h"

#include <vtkNew.h>
#include <vtkObject.h>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

namespace
{
// Values no file is likely to hold, so that a member a read left alone shows.
void SetSentinels(vtkSCNXAcuvaneModuleNode* node)
{
  node->SetSecondMonitorRotation(-1.5);
  node->SetSecondMonitorRotationCenter(-2.5, -3.5);
  node->SetSecondMonitorTranslation(-4.5, -5.5);
  node->SetSecondMonitorHorizontalFlip(false);
  node->SetSecondMonitorVerticalFlip(true);
  node->SetTableAtScanner(-6.5);
  node->SetTableAtOverlay(-7.5);
  node->SetPatientAtScanner(-8.5);
  node->SetCurrentSliceOffset(-9.5);
  node->SetHardwareIndex(3);
}

std::string Members(vtkSCNXAcuvaneModuleNode* node)
{
  std::ostringstream out;
  out.precision(17);
  out << node->GetSecondMonitorRotation() << ' ' << node->GetSecondMonitorRotationCenter()[0]
      << ' ' << node->GetSecondMonitorRotationCenter()[1] << ' '
      << node->GetSecondMonitorTranslation()[0] << ' ' << node->GetSecondMonitorTranslation()[1]
      << ' ' << node->GetSecondMonitorHorizontalFlip() << ' '
      << node->GetSecondMonitorVerticalFlip() << ' ' << node->GetTableAtScanner() << ' '
      << node->GetTableAtOverlay() << ' ' << node->GetPatientAtScanner() << ' '
      << node->GetCurrentSliceOffset() << ' ' << node->GetHardwareIndex();
  return out.str();
}

std::string Save(vtkSCNXAcuvaneModuleNode* node)
{
  std::ostringstream out;
  FUZZ_NO_THROW(node->SaveClibration(out));
  return out.str();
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
  SetSentinels(node);
  const std::string before = Members(node);

  std::istringstream in(text);
  bool complete = false;
  FUZZ_NO_THROW(complete = node->LoadCalibration(in));
  const std::string loaded = Members(node);
  if (text.find('=') == std::string::npos)
  {
    FUZZ_CHECK(!complete);
    FUZZ_CHECK(loaded == before);
  }

  vtkNew<vtkSCNXAcuvaneModuleNode> fromFile;
  SetSentinels(fromFile);
  bool accepted = false;
  FUZZ_NO_THROW(accepted = fromFile->LoadCalibrationFile(FuzzInputFile(text)));
  FUZZ_CHECK(Members(fromFile) == (accepted ? loaded : before));
  FUZZ_CHECK(!accepted || complete);

  bool again = false;
  FUZZ_NO_THROW(again = node->LoadCalibration(in));
  FUZZ_CHECK(again == complete);
  FUZZ_CHECK(Members(node) == loaded);

  const std::string saved = Save(node);
  vtkNew<vtkSCNXAcuvaneModuleNode> copy;
  std::istringstream savedIn(saved);
  bool copyComplete = false;
  FUZZ_NO_THROW(copyComplete = copy->LoadCalibration(savedIn));
  FUZZ_CHECK(copyComplete);
  FUZZ_CHECK(Save(copy) == saved);
  return 0;
}
