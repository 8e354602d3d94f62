// Calibration files read by the parameter node, through the harness of the node's files
// (FuzzNodeFile.h).
#include "FuzzNodeFile.h"

#include "vtkSCNXAcuvaneModuleNode.h"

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
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  // The file forms report each refusal; the checks read the results.
  vtkObject::GlobalWarningDisplayOff();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const FuzzNodeFileForm calibration = { &SetSentinels, &Members,
    &vtkSCNXAcuvaneModuleNode::LoadCalibration,
    [](vtkSCNXAcuvaneModuleNode* node, const char* file) {
      return node->LoadCalibrationFile(file);
    },
    &vtkSCNXAcuvaneModuleNode::SaveClibration, nullptr };
  return FuzzNodeFile(calibration, std::string(reinterpret_cast<const char*>(data), size));
}
