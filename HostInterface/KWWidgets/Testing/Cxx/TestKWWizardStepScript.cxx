/*
 * Drives a wizard step through its Tcl command and compares the replies with the C++ object behind
 * it. It covers type queries, a setter with its getter, the method listings and a call with the
 * wrong number of arguments. NameOf comes first because every script starts with the command name
 * it returns.
 */
#include "AcuvaneTclInterp.h"
#include "vtkKWWizardStep.h"
#include "vtkKWWizardStepTclBinding.h"

#include <vtkNew.h>

#include <gtest/gtest.h>

#include <string>

TEST(KWWizardStepScript, StepsAreDrivenFromScripts)
{
  AcuvaneTclInterp tcl;
  vtkNew<vtkKWWizardStep> step;
  const std::string s = tcl.NameOf(step);
  ASSERT_FALSE(s.empty());

  EXPECT_EQ(tcl.Ok(s + " GetClassName"), "vtkKWWizardStep");
  EXPECT_EQ(tcl.Ok(s + " GetSuperClassName"), "vtkKWObject");
  EXPECT_EQ(tcl.Ok(s + " IsA vtkKWObject"), "1");
  // Braces stop Tcl from substituting, so the brackets and the dollar sign must arrive as plain
  // characters.
  tcl.Ok(s + " SetName {Plan [exec false] $x}");
  EXPECT_STREQ(step->GetName(), "Plan [exec false] $x");
  EXPECT_EQ(tcl.Ok(s + " GetName"), "Plan [exec false] $x");
  EXPECT_EQ(tcl.Ok(s + " GetId"), std::to_string(step->GetId()));
  EXPECT_EQ(tcl.Ok(s + " CanGoToSelf"), std::to_string(step->CanGoToSelf()));

  const std::string methods = tcl.Ok(s + " ListMethods");
  const auto kwObject = methods.find("Methods from vtkKWObject:");
  const auto wizardStep = methods.find("Methods from vtkKWWizardStep:");
  ASSERT_NE(kwObject, std::string::npos) << methods;
  ASSERT_NE(wizardStep, std::string::npos) << methods;
  // Base classes are listed before derived ones. A missing vtkObject heading fails here too, since
  // npos is larger than any position.
  EXPECT_LT(methods.find("Methods from vtkObject:"), kwObject);
  EXPECT_LT(kwObject, wizardStep);
  EXPECT_NE(methods.find("  SetName\t with 1 arg\n", wizardStep), std::string::npos);

  EXPECT_EQ(tcl.Ok(s + " DescribeMethods Validate"),
    "Validate {} {} {virtual void Validate ();} vtkKWWizardStep");

  const std::string error = tcl.Fails(s + " SetName a b");
  EXPECT_NE(error.find("could not find requested method"), std::string::npos) << error;
}
