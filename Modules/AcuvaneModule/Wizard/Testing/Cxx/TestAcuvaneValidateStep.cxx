// The validate step outside the host: its script commands with and without a panel, and the
// validation record it writes and reads through the panel's parameter node.
#include "AcuvaneTclInterp.h"
#include "AcuvaneTestSupport.h"
#include "vtkAcuvaneModuleGUI.h"
#include "vtkAcuvaneValidateStep.h"
#include "vtkSCNXAcuvaneModuleNode.h"

#include <vtkNew.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>

extern "C" int Acuvanemodule_Init(Tcl_Interp*);

namespace
{
class AcuvaneValidateStepScript : public AcuvaneTclTest
{
protected:
  void SetUp() override { ASSERT_TRUE(this->Initialize(Acuvanemodule_Init)); }
};

// A step wired to a panel that holds a node, as the panel's workflow wires it.
struct WiredStep
{
  WiredStep()
  {
    this->Panel->SetSCNXNode(this->Node);
    this->Step->SetGUI(this->Panel);
  }
  ~WiredStep() { this->Step->SetGUI(nullptr); }
  vtkNew<vtkSCNXAcuvaneModuleNode> Node;
  vtkNew<vtkAcuvaneModuleGUI> Panel;
  vtkNew<vtkAcuvaneValidateStep> Step;
};
}

TEST_F(AcuvaneValidateStepScript, TheStepsCommandsListItsOwnMethods)
{
  this->Ok("vtkAcuvaneValidateStep step");
  const std::string methods = this->Ok("step ListMethods");
  const std::string own = "Methods from vtkAcuvaneValidateStep:\n";
  const std::size_t at = methods.find(own);
  ASSERT_NE(at, std::string::npos) << methods;
  EXPECT_EQ(methods.substr(at + own.size()),
    "  GetSuperClassName\n  New\n  GetClassName\n  IsA\t with 1 arg\n  NewInstance\n"
    "  SafeDownCast\t with 1 arg\n  ShowUserInterface\n  Reset\n  StartOverNewExperiment\n"
    "  SendToPACS\n");
  EXPECT_EQ(this->Ok("step DescribeMethods StartOverNewExperiment"),
    "StartOverNewExperiment {} {} {void StartOverNewExperiment ();} vtkAcuvaneValidateStep");
  EXPECT_EQ(this->Ok("step DescribeMethods SendToPACS"),
    "SendToPACS {} {} {int SendToPACS ();} vtkAcuvaneValidateStep");
  this->Ok("step Delete");
}

// Before the panel is built, and after it has let the step go, every command returns quietly.
TEST_F(AcuvaneValidateStepScript, EveryCommandIsQuietWithoutAPanel)
{
  this->Ok("vtkAcuvaneModuleGUI panel; vtkAcuvaneValidateStep step");
  for (const char* panel : { "panel", "{}" })
  {
    SCOPED_TRACE(panel);
    this->Ok(std::string("step SetGUI ") + panel);
    for (const char* command : { "step ShowUserInterface", "step Reset",
           "step StartOverNewExperiment", "step SendToPACS", "step Validate",
           "step HideUserInterface",
           "step AddGUIObservers", "step RemoveGUIObservers", "step CanGoToSelf" })
    {
      SCOPED_TRACE(command);
      this->Ok(command);
    }
    EXPECT_EQ(this->Ok("step GetName"), "4/4. Validate") << "the kit's part of showing ran";
  }
  this->Ok("step Delete; panel Delete");
}

TEST(AcuvaneValidateStep, TheRecordHoldsThePointsAndErrorsAndLoadsOnlyThePoints)
{
  WiredStep wired;
  wired.Node->SetPlanEntryPoint(55.0, 75.0, -90.0);
  wired.Node->SetPlanTargetPoint(30.0, 40.0, -90.0);
  wired.Node->SetValidateEntryPoint(58.0, 79.0, -90.0); // 5 mm from the planned entry
  wired.Node->SetValidateTargetPoint(30.0, 40.0, -88.5);
  std::ostringstream out;
  wired.Step->SaveValidation(out);
  EXPECT_EQ(out.str(),
    " ValidateEntryPoint=\"58 79 -90 \" \n"  // actual entry, R A S, each and a blank
    " ValidateTargetPoint=\"30 40 -88.5 \" \n" // actual tip
    " EntryPointError=\"5 \" \n"                // |actual - planned entry|, mm
    " TargetPointError=\"1.5 \" \n");           // |actual - planned target|, mm

  struct Case
  {
    const char* Record;
    double Entry[3];
    double Target[3];
  };
  const Case cases[] = {
    // The written record restores both points; the errors are not read.
    { " ValidateEntryPoint=\"58 79 -90 \" \n ValidateTargetPoint=\"30 40 -88.5 \" \n"
      " EntryPointError=\"99 \" \n",
      { 58, 79, -90 }, { 30, 40, -88.5 } },
    // A point of four numbers, or of two, is no point.
    { " ValidateEntryPoint=\"1 2 3 4 \" \n ValidateTargetPoint=\"1 2 \" \n", { 7, 7, 7 },
      { 7, 7, 7 } },
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.Record);
    wired.Node->SetValidateEntryPoint(7.0, 7.0, 7.0);
    wired.Node->SetValidateTargetPoint(7.0, 7.0, 7.0);
    std::istringstream in(c.Record);
    wired.Step->LoadValidation(in);
    for (int i = 0; i < 3; ++i)
    {
      EXPECT_DOUBLE_EQ(wired.Node->GetValidateEntryPoint()[i], c.Entry[i]) << i;
      EXPECT_DOUBLE_EQ(wired.Node->GetValidateTargetPoint()[i], c.Target[i]) << i;
    }
  }
  EXPECT_FALSE(wired.Step->GetValidationComplete()) << "loading completes no validation";
}

// Without a node nothing is written and no file is touched.
TEST(AcuvaneValidateStep, ASaveWithoutANodeLeavesTheFileAlone)
{
  AcuvaneTempDir folder("acuvane-validate");
  const std::string file = AcuvaneWriteFile(folder.Path + "/validation.xml", "old record\n");
  vtkNew<vtkAcuvaneModuleGUI> panel;
  vtkNew<vtkAcuvaneValidateStep> step;
  for (vtkAcuvaneModuleGUI* gui : { static_cast<vtkAcuvaneModuleGUI*>(nullptr),
         panel.GetPointer() })
  {
    SCOPED_TRACE(gui ? "a panel without a node" : "no panel");
    step->SetGUI(gui);
    EXPECT_FALSE(step->SaveValidation(file.c_str()));
    EXPECT_EQ(AcuvaneReadFile(file), "old record\n");
    std::ostringstream out;
    step->SaveValidation(out);
    EXPECT_EQ(out.str(), "");
    EXPECT_FALSE(step->LoadValidation(file.c_str()));
  }
  step->SetGUI(nullptr);
}
