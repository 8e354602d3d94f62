// Experiment files read by the parameter node: the calibration part and the nine experiment
// entries, through the harness of the node's files (FuzzNodeFile.h).
#include "FuzzNodeFile.h"

#include "vtkSCNXAcuvaneModuleNode.h"

#include <vtkObject.h>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

namespace
{
void SetSentinels(vtkSCNXAcuvaneModuleNode* node)
{
  node->SetPlanEntryPoint(-1.5, -2.5, -3.5);
  node->SetPlanTargetPoint(-4.5, -5.5, -6.5);
  node->SetTiltAngle(-7.5);
  node->SetValidateEntryPoint(-8.5, -9.5, -10.5);
  node->SetValidateTargetPoint(-11.5, -12.5, -13.5);
  node->SetTimeOnCalibrateStep(-14.5);
  node->SetTimeOnPlanStep(-15.5);
  node->SetTimeOnInsertStep(-16.5);
  node->SetTimeOnValidateStep(-17.5);
}

std::string Save(vtkSCNXAcuvaneModuleNode* node)
{
  std::ostringstream out;
  out.precision(17);
  FUZZ_NO_THROW(node->SaveExperiment(out));
  return out.str();
}

// The error split and the bend, which the node derives from the points.
const char* const DerivedKeys[] = { "LateralError", "AlongPathError", "AngleError3D",
  "NeedleBend", nullptr };
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  // The file forms report each refusal; the checks read the results.
  vtkObject::GlobalWarningDisplayOff();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  // Saving at full precision shows every member exactly.
  const FuzzNodeFileForm experiment = { &SetSentinels, &Save,
    &vtkSCNXAcuvaneModuleNode::LoadExperiment,
    [](vtkSCNXAcuvaneModuleNode* node, const char* file) {
      return node->LoadExperimentFile(file);
    },
    &vtkSCNXAcuvaneModuleNode::SaveExperiment, DerivedKeys };
  return FuzzNodeFile(experiment, std::string(reinterpret_cast<const char*>(data), size));
}
