// Experiment files read by the parameter node: the calibration part and the nine experiment
// entries. Reading twice from the consumed stream gives the same answer and members, and what the
// node then saves reads back into a fresh node as the same file.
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

// At the stream's default precision; without the lines the node derives from its points (the
// error split, the bend), which a node that read the rounded points derives in their last
// digits anew.
std::string SaveDefault(vtkSCNXAcuvaneModuleNode* node)
{
  std::ostringstream out;
  FUZZ_NO_THROW(node->SaveExperiment(out));
  std::istringstream lines(out.str());
  std::string kept;
  for (std::string line; std::getline(lines, line);)
  {
    bool derived = false;
    for (const char* key : { " LateralError=", " AlongPathError=", " AngleError3D=",
           " NeedleBend=" })
    {
      derived |= line.rfind(key, 0) == 0;
    }
    kept += derived ? "" : line + "\n";
  }
  return kept;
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
  const std::string before = Save(node);

  std::istringstream in(text);
  bool complete = false;
  FUZZ_NO_THROW(complete = node->LoadExperiment(in));
  // Saving at full precision shows every member exactly.
  const std::string loaded = Save(node);
  if (text.find('=') == std::string::npos)
  {
    FUZZ_CHECK(!complete);
    FUZZ_CHECK(loaded == before);
  }

  // The file form: all or nothing, and what it takes is what the stream form read.
  vtkNew<vtkSCNXAcuvaneModuleNode> fromFile;
  SetSentinels(fromFile);
  bool accepted = false;
  FUZZ_NO_THROW(accepted = fromFile->LoadExperimentFile(FuzzInputFile(text)));
  FUZZ_CHECK(Save(fromFile) == (accepted ? loaded : before));
  FUZZ_CHECK(!accepted || complete);

  bool again = false;
  FUZZ_NO_THROW(again = node->LoadExperiment(in));
  FUZZ_CHECK(again == complete);
  FUZZ_CHECK(Save(node) == loaded);

  const std::string saved = SaveDefault(node);
  vtkNew<vtkSCNXAcuvaneModuleNode> copy;
  std::istringstream savedIn(saved);
  bool copyComplete = false;
  FUZZ_NO_THROW(copyComplete = copy->LoadExperiment(savedIn));
  FUZZ_CHECK(copyComplete);
  FUZZ_CHECK(SaveDefault(copy) == saved);
  return 0;
}
