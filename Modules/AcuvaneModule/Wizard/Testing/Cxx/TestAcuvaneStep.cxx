// The step base and the four steps on their own (no host), their script commands, and a panel
// made outside the host.
#include "AcuvaneTclInterp.h"
#include "AcuvaneTestSupport.h"
#include "TestAcuvaneOverlayFixture.h"
#include "vtkAcuvaneCalibrateStep.h"
#include "vtkAcuvaneInsertStep.h"
#include "vtkAcuvaneModuleGUI.h"
#include "vtkAcuvanePhantomGenerator.h"
#include "vtkAcuvanePlanStep.h"
#include "vtkAcuvaneSecondaryMonitor.h"
#include "vtkAcuvaneStep.h"
#include "vtkAcuvaneValidateStep.h"
#include "vtkKWApplication.h"
#include "vtkKWEntry.h"
#include "vtkKWEntrySet.h"
#include "vtkKWFrame.h"

#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkSmartPointer.h>

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

// Exercises the wizard step classes in three ways: directly as C++ objects, through a module panel
// built on its own, and through the Tcl commands that the init function declared here registers.
// One table of expected texts drives the checks the four steps share, while a counting subclass
// makes event delivery observable. The panel tests record the errors the panel reports, since
// outside the host a refusal is the expected result. Each test makes its own objects; the display
// services override is process-wide, so the test that sets it also clears it.
extern "C" int Acuvanemodule_Init(Tcl_Interp*);

namespace
{
struct StepCase
{
  // A factory rather than an instance, so the static table creates no VTK objects before the tests
  // run.
  std::function<vtkSmartPointer<vtkAcuvaneStep>()> Make;
  const char* ClassName;
  // The name straight after construction; ShowUserInterface may renumber it, as "2/5. Plan"
  // becoming "2/4. Plan". Calibrate reads "1/4. Calibrate" both times.
  const char* MadeName;
  const char* ShownName;
  const char* Description;
  const char* Revision; // this class's own line of CollectRevisions
};

// Converts to the base pointer so that one function type fits every row; the caller ends up
// holding the only reference.
template <class T>
vtkSmartPointer<vtkAcuvaneStep> Make()
{
  return vtkSmartPointer<T>::New();
}

const StepCase Steps[] = {
  { Make<vtkAcuvaneCalibrateStep>, "vtkAcuvaneCalibrateStep", "1/4. Calibrate",
    "1/4. Calibrate", "Do image overlay system calibration",
    "vtkAcuvaneCalibrateStep $Revision: 1.0 $\n" },
  { Make<vtkAcuvanePlanStep>, "vtkAcuvanePlanStep", "2/5. Plan", "2/4. Plan",
    "Plan the needle insertion", "vtkAcuvanePlanStep $Revision: 1.1 $\n" },
  { Make<vtkAcuvaneInsertStep>, "vtkAcuvaneInsertStep", "3/5. Insert", "3/4. Insert",
    "Do the needle insertion", "vtkAcuvaneInsertStep $Revision: 1.1 $\n" },
  { Make<vtkAcuvaneValidateStep>, "vtkAcuvaneValidateStep", "4/5. Validate", "4/4. Validate",
    "Mark actual entry point and target hit", "vtkAcuvaneValidateStep $Revision: 1.0 $\n" },
};

// What the base classes print ahead of a step's own line. vtkKWWizardStep, though also a base,
// adds no line.
const char* const BaseRevisions = "vtkKWObject $Revision: 1.0 $\n"
                                  "vtkAcuvaneStep $Revision: 1.0 $\n";

// A step that counts what its own widgets send it.
class CountingStep : public vtkAcuvaneStep
{
public:
  static CountingStep* New();
  // Replaces the step's handling without calling the superclass, so the counters show delivery
  // alone.
  void ProcessGUIEvents(vtkObject*, unsigned long event, void*) override
  {
    ++this->Events;
    this->LastEvent = event;
  }
  int Events = 0;
  unsigned long LastEvent = 0;
};
vtkStandardNewMacro(CountingStep);
}

TEST(AcuvaneStep, EachStepHasItsNamesDescriptionRevisionsAndAllowsJumps)
{
  for (const StepCase& c : Steps)
  {
    SCOPED_TRACE(c.ClassName);
    vtkSmartPointer<vtkAcuvaneStep> step = c.Make();
    EXPECT_STREQ(step->GetClassName(), c.ClassName);
    EXPECT_TRUE(step->IsA("vtkAcuvaneStep"));
    EXPECT_TRUE(step->IsA("vtkKWWizardStep"));
    EXPECT_EQ(step->GetGUI(), nullptr);
    EXPECT_STREQ(step->GetName(), c.MadeName);
    EXPECT_STREQ(step->GetDescription(), c.Description);
    EXPECT_EQ(step->CanGoToSelf(), 1);

    // Called with no panel set: the renaming must work without one.
    step->ShowUserInterface();
    EXPECT_STREQ(step->GetName(), c.ShownName);
    // Hiding and validating without a panel only run the kit's part.
    step->HideUserInterface();
    step->Validate();

    std::ostringstream revisions;
    step->CollectRevisions(revisions);
    // Compares the whole text, so a missing, repeated or reordered class line fails.
    EXPECT_EQ(revisions.str(), std::string(BaseRevisions) + c.Revision);
  }
  vtkNew<vtkAcuvaneModuleGUI> gui;
  std::ostringstream revisions;
  gui->CollectRevisions(revisions);
  EXPECT_EQ(revisions.str(),
    "vtkKWObject $Revision: 1.0 $\nvtkAcuvaneModuleGUI $Revision: 1.0 $\n");
}

TEST(AcuvaneStep, SetGUIReferencesThePanelOnce)
{
  vtkNew<vtkAcuvaneModuleGUI> gui;
  vtkNew<vtkAcuvanePlanStep> step;
  // The baseline makes the check independent of references already held on the new panel.
  const int count = gui->GetReferenceCount();
  step->SetGUI(gui);
  // Setting the same panel again must not take a second reference: the count stays at baseline +
  // 1, and the single SetGUI(nullptr) below brings it back to the baseline.
  step->SetGUI(gui);
  EXPECT_EQ(gui->GetReferenceCount(), count + 1);
  EXPECT_EQ(step->GetGUI(), gui.GetPointer());
  step->SetGUI(nullptr);
  EXPECT_EQ(gui->GetReferenceCount(), count);
  EXPECT_EQ(step->GetGUI(), nullptr);
}

TEST(AcuvaneStep, TheCallbackHandsEventsToTheStepGivenAsClientData)
{
  vtkNew<CountingStep> step;
  // Null client data must be ignored, not dereferenced; the step is not passed, so its count stays
  // 0.
  vtkAcuvaneStep::WizardGUICallback(nullptr, 10000, nullptr, nullptr);
  EXPECT_EQ(step->Events, 0);
  // The caller is null here too: the step is reached through the client data alone. The different
  // event number proves which call was recorded.
  vtkAcuvaneStep::WizardGUICallback(nullptr, 10001, step.GetPointer(), nullptr);
  EXPECT_EQ(step->Events, 1);
  EXPECT_EQ(step->LastEvent, 10001u);
}

TEST(AcuvaneStep, ReleasingAnEntrySetClearsTheParentOfEveryEntry)
{
  vtkNew<vtkKWApplication> app;
  ASSERT_NE(app->GetMainInterp(), nullptr) << "Tk needs a display (run under Xvfb)";
  vtkNew<vtkAcuvaneStep> step;
  // A null set must be accepted without a crash.
  step->ReleaseReferencesForKWEntrySet(nullptr);

  vtkNew<vtkKWFrame> frame;
  frame->SetApplication(app);
  frame->Create();
  // An uncreated set is left alone.
  vtkNew<vtkKWEntrySet> uncreated;
  uncreated->SetParent(frame);
  uncreated->AddWidget(0);
  step->ReleaseReferencesForKWEntrySet(uncreated);
  // The entry still has its set as parent, because the release acts only on a set that has been
  // created.
  EXPECT_EQ(uncreated->GetNthWidget(0)->GetParent(), uncreated.GetPointer());

  vtkNew<vtkKWEntrySet> entries;
  entries->SetParent(frame);
  for (int id = 0; id < 3; ++id)
  {
    entries->AddWidget(id);
  }
  entries->Create();
  step->ReleaseReferencesForKWEntrySet(entries);
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_EQ(entries->GetNthWidget(i)->GetParent(), nullptr) << "entry " << i;
  }
}

// Outside the host the selector cannot make the parameter node: the panel stays without one
// instead of wiring a null node, and says so.
TEST(AcuvaneModuleGUIAlone, EnterWithoutAParameterNodeStopsThere)
{
  vtkNew<vtkAcuvaneModuleGUI> gui;
  AcuvaneErrorRecorder errors(gui);
  gui->Enter();
  EXPECT_EQ(gui->GetSCNXNode(), nullptr);
  EXPECT_EQ(gui->GetSecondaryMonitor()->GetAVNode(), nullptr);
  EXPECT_TRUE(errors.Reported("Enter: no parameter node could be created")) << errors.All();
  // A failed Enter is not remembered: the second call tries again and reports again, making two
  // errors.
  gui->Enter();
  EXPECT_EQ(errors.Count(), 2);
  EXPECT_NE(gui->GetWizardWidget(), nullptr);
}

TEST(AcuvaneModuleGUIAlone, TheOverlayDiagnosticNeedsAMonitorAndATestImage)
{
  struct Case
  {
    bool Measurable; // the second monitor's device reports its size
    bool Image;
    const char* Error; // null: shown without an error
  };
  // The first row has an image and the second a measurable monitor, so each error can come only
  // from the one thing that is lacking.
  const Case cases[] = {
    { false, true, "No secondary monitor detected" },
    { true, false, "RenderSecondaryMonitor: no test image at \"\"" },
    { true, true, nullptr },
  };
  AcuvaneTempDir folder("acuvane-diagnostic");
  vtkNew<vtkAcuvanePhantomGenerator> phantom;
  phantom->SetOutputDirectory(folder.Path.c_str());
  ASSERT_TRUE(phantom->Write());
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.Error ? c.Error : "shown");
    auto services = AcuvaneOverlayTest::MakeServices(c.Measurable);
    if (!c.Measurable)
    {
      // A second monitor is listed, 2944 - 1920 = 1024 wide and 768 high, but its device gives no
      // size; it must count as not detected.
      vtkDisplayServices::Monitor second;
      second.Left = 1920;
      second.Right = 2944;
      second.Bottom = 768;
      services->AddMonitor(second);
      services->AddUnmeasurableDevice({ "OVERLAY", true, false });
    }
    // The override is in place only while the panel is constructed, so the panel has to pick up
    // its services then. Clearing it at once keeps it from later cases and tests.
    vtkDisplayServices::SetInstanceOverride(services);
    vtkNew<vtkAcuvaneModuleGUI> gui;
    vtkDisplayServices::SetInstanceOverride(nullptr);
    // Otherwise the path stays unset, which is why the expected message quotes an empty one.
    if (c.Image)
    {
      gui->SetTestImagePath((folder.Path + "/planning/dicom").c_str());
    }
    AcuvaneErrorRecorder errors(gui);
    gui->RenderSecondaryMonitor();
    if (c.Error)
    {
      EXPECT_TRUE(errors.Reported(c.Error)) << errors.All();
    }
    else
    {
      EXPECT_EQ(errors.Count(), 0) << errors.All();
    }
  }
}

class AcuvaneStepScript : public AcuvaneTclTest
{
protected:
  // A fatal failure here keeps the test body from running without the commands.
  void SetUp() override { ASSERT_TRUE(this->Initialize(Acuvanemodule_Init)); }
};

TEST_F(AcuvaneStepScript, StepCommandsChainToTheBaseAndTheKitStep)
{
  this->Ok("vtkAcuvanePlanStep plan; vtkAcuvaneStep base");
  EXPECT_EQ(this->Ok("plan GetSuperClassName"), "vtkAcuvaneStep");
  EXPECT_EQ(this->Ok("base GetSuperClassName"), "vtkKWWizardStep");
  EXPECT_EQ(this->Ok("plan IsA vtkAcuvaneStep"), "1");
  EXPECT_EQ(this->Ok("plan CanGoToSelf"), "1");
  // Methods of the kit's step are reached through the chain.
  EXPECT_EQ(this->Ok("plan GetName"), "2/5. Plan");

  const std::string methods = this->Ok("plan ListMethods");
  const std::size_t kit = methods.find("Methods from vtkKWWizardStep:");
  const std::size_t base = methods.find("Methods from vtkAcuvaneStep:");
  const std::size_t own = methods.find("Methods from vtkAcuvanePlanStep:");
  ASSERT_NE(own, std::string::npos) << methods;
  // npos is the largest size_t, so with own already found these two comparisons also prove that
  // kit and base were found.
  EXPECT_LT(kit, base);
  EXPECT_LT(base, own);
  // The search starts at the base's heading, so a match in the kit's section would not count.
  EXPECT_NE(methods.find("  ReleaseReferencesForKWEntrySet\t with 1 arg\n", base),
    std::string::npos);

  EXPECT_EQ(this->Ok("lindex [plan DescribeMethods GetGUI] 2"), " Get/Set GUI\n");
  // Asked of plan, yet the answer names the class that declares the method.
  EXPECT_EQ(this->Ok("lindex [plan DescribeMethods SetGUI] 4"), "vtkAcuvaneStep");
  this->Fails("plan Reset extra");
  this->Ok("plan Delete; base Delete");
}

TEST_F(AcuvaneStepScript, APanelAndItsStepMeetThroughScripts)
{
  this->Ok("vtkAcuvaneModuleGUI panel; vtkAcuvaneValidateStep step");
  this->Ok("step SetGUI panel");
  // The panel comes back under the name the script gave it, not a new one.
  EXPECT_EQ(this->Ok("step GetGUI"), "panel");
  EXPECT_EQ(this->Ok("[panel GetWizardWidget] GetClassName"), "vtkKWWizardWidget");
  EXPECT_EQ(this->Ok("[panel GetSecondaryMonitor] GetClassName"), "vtkAcuvaneSecondaryMonitor");
  EXPECT_EQ(this->Ok("panel GetSuperClassName"), "vtkLumoraModuleGUI");
  this->Ok("panel ResetAndStartNewExperiment");
  // An empty argument passes a null pointer, and a null result reads back as an empty string.
  this->Ok("step SetGUI {}");
  EXPECT_EQ(this->Ok("step GetGUI"), "");
  this->Ok("step Delete; panel Delete");
}
