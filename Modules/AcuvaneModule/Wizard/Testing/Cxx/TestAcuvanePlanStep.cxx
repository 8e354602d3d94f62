// The plan step outside the host: its defaults, leaving it with Next with and without a
// planning volume, and its script commands without a panel.
#include "AcuvaneTclInterp.h"
#include "TestAcuvaneOverlayFixture.h"
#include "vtkAcuvaneOverlayGuidance.h"
#include "vtkAcuvanePlanStep.h"

#include <vtkActor.h>
#include <vtkProperty.h>

#include <gtest/gtest.h>

#include <string>

// Declared by hand with C linkage so that the name matches the module's Tcl entry point; the
// script fixture below passes it to Initialize.
extern "C" int Acuvanemodule_Init(Tcl_Interp*);

TEST(AcuvanePlanStep, AFreshStepHasNoPlanAndAnInvisibleMagentaBand)
{
  vtkNew<vtkAcuvanePlanStep> step;
  EXPECT_EQ(step->GetNumberOfClicks(), 0);
  EXPECT_FALSE(step->GetPlanningComplete());
  EXPECT_EQ(step->GetNeedleGuideActor(), nullptr);
  // Fatal, because the lines after it dereference the actor.
  ASSERT_NE(step->GetMouseLineActor(), nullptr);
  EXPECT_FALSE(step->GetMouseLineActor()->GetVisibility());
  const double* colour = step->GetMouseLineActor()->GetProperty()->GetColor();
  EXPECT_EQ(colour[0], 1.0);
  EXPECT_EQ(colour[1], 0.0);
  EXPECT_EQ(colour[2], 1.0);
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_EQ(step->GetEntryPointWorld()[i], 0.0);
    EXPECT_EQ(step->GetTargetPointWorld()[i], 0.0);
  }
}

// A plan can come from an experiment file before any volume is chosen: Next must not draw depth
// lines through a volume that is not there.
TEST(AcuvanePlanStep, NextDrawsTheOverlaysDepthLinesOnlyWithAPlanningVolume)
{
  // Each pass builds its own panel and step, so depth lines drawn in one cannot show up in the
  // other.
  for (bool withVolume : { false, true })
  {
    SCOPED_TRACE(withVolume ? "with a planning volume" : "without a planning volume");
    AcuvaneOverlayTest::OverlayPanel panel;
    if (withVolume)
    {
      ASSERT_TRUE(panel.LoadPhantom());
      panel.Monitor()->SetupImageData();
      panel.Monitor()->UpdateImageDisplay();
    }
    const double entry[3] = { -40.0, 60.0, 0.0 };
    const double target[3] = { -20.0, 10.0, 0.0 };
    // The plan is set in both passes, which leaves the volume as the only difference between them.
    panel.Node->SetPlanEntryPoint(const_cast<double*>(entry));
    panel.Node->SetPlanTargetPoint(const_cast<double*>(target));
    vtkNew<vtkAcuvanePlanStep> step;
    step->SetGUI(panel.GUI);
    // Called directly, as the wizard would on Next, since there is no host here to press the
    // button in.
    step->Validate();
    EXPECT_EQ(panel.Monitor()->GetGuidance()->GetDepthLinesShown(), withVolume);
    // Detaches the step from the panel's GUI before both go out of scope at the end of the pass.
    step->SetGUI(nullptr);
  }
}

class AcuvanePlanStepScript : public AcuvaneTclTest
{
protected:
  // The assertion is fatal so that no test body runs its scripts in an interpreter that failed to
  // load the module.
  void SetUp() override { ASSERT_TRUE(this->Initialize(Acuvanemodule_Init)); }
};

TEST_F(AcuvanePlanStepScript, EveryCommandRunsQuietlyWithoutAPanel)
{
  this->Ok("vtkAcuvanePlanStep plan");
  // The recorder needs the C++ object behind the Tcl name "plan", and is attached before the first
  // command so that errors from any of them are counted.
  AcuvaneErrorRecorder errors(this->Object<vtkAcuvanePlanStep>("plan", "vtkAcuvanePlanStep"));
  for (const char* method : { "ShowUserInterface", "OverlayNeedleGuide", "Reset",
         "RemoveOverlayNeedleGuide", "PopulateControlsOnLoadPlanning", "Validate",
         "HideUserInterface", "RemoveGUIObservers", "AddGUIObservers" })
  {
    this->Ok(std::string("plan ") + method);
  }
  EXPECT_EQ(this->Ok("plan GetName"), "2/4. Plan") << "shown once, even without a panel";
  EXPECT_EQ(errors.Count(), 0) << errors.All();

  const std::string methods = this->Ok("plan ListMethods");
  const std::size_t own = methods.find("Methods from vtkAcuvanePlanStep:\n");
  // Without this stop, substr would throw when the heading is not found.
  ASSERT_NE(own, std::string::npos) << methods;
  // The comparison runs to the end of the listing, so a scripted method added anywhere in this
  // section, even last, has to be added here too.
  EXPECT_EQ(methods.substr(own),
    "Methods from vtkAcuvanePlanStep:\n  GetSuperClassName\n  New\n  GetClassName\n"
    "  IsA\t with 1 arg\n  NewInstance\n  SafeDownCast\t with 1 arg\n  ShowUserInterface\n"
    "  OverlayNeedleGuide\n  Reset\n  RemoveOverlayNeedleGuide\n"
    "  PopulateControlsOnLoadPlanning\n");
  // DescribeMethods returns a Tcl list for the method; index 3, counted from zero, is its C++
  // signature.
  EXPECT_EQ(this->Ok("lindex [plan DescribeMethods PopulateControlsOnLoadPlanning] 3"),
    "void PopulateControlsOnLoadPlanning ();");
}
