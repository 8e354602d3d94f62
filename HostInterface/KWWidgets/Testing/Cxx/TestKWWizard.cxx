/*
 * Checks the wizard from the bottom up: the bare state machine, then the workflow of steps built
 * on it, then the widget whose buttons drive a workflow. The workflow tests use recording steps
 * that push their own validation answer, so a test steers Next and Finish by changing that answer
 * before it moves. Much of the proof lies in counting state changes: a successful Next costs two,
 * through validation, while Back or a jump costs one. Counters attached after the steps are built
 * miss the entry into the initial step.
 */
#include "KWTestFixture.h"

#include "vtkKWFrame.h"
#include "vtkKWLabel.h"
#include "vtkKWPushButton.h"
#include "vtkKWStateMachine.h"
#include "vtkKWText.h"
#include "vtkKWTextWindow.h"
#include "vtkKWTextWithScrollbars.h"
#include "vtkKWStateMachineInput.h"
#include "vtkKWStateMachineState.h"
#include "vtkKWWizardStep.h"
#include "vtkKWWizardWidget.h"
#include "vtkKWWizardWorkflow.h"

#include <vtkObjectFactory.h>

namespace
{
// A step that records what the wizard asks of it and validates as told.
class CountingStep : public vtkKWWizardStep
{
public:
  static CountingStep* New();
  vtkTypeMacro(CountingStep, vtkKWWizardStep);

  // Log is dereferenced without a check, so it must be set before the step can be shown or hidden.
  void ShowUserInterface() override
  {
    this->Superclass::ShowUserInterface();
    ++this->Shown;
    this->Log->push_back(std::string("show ") + this->GetName());
  }
  void HideUserInterface() override
  {
    this->Superclass::HideUserInterface();
    ++this->Hidden;
    this->Log->push_back(std::string("hide ") + this->GetName());
  }
  // PushInput only queues the answer; ProcessInputs makes the transition happen before Validate
  // returns. With a null Answer nothing is queued and the workflow has to recover by itself.
  void Validate() override
  {
    this->Superclass::Validate();
    ++this->Validated;
    if (this->Answer)
    {
      this->Workflow->PushInput(this->Answer);
      this->Workflow->ProcessInputs();
    }
  }
  // Setting Reachable to 0 makes GoToStep refuse this step.
  int CanGoToSelf() override { return this->Reachable; }

  int Shown = 0;
  int Hidden = 0;
  int Validated = 0;
  int Reachable = 1;
  // Borrowed pointer to an input that the tests compare and push but do not release. Succeeded is
  // the default, so a step lets the wizard pass unless a test says otherwise.
  vtkKWStateMachineInput* Answer = vtkKWWizardStep::GetValidationSucceededInput();
  vtkKWWizardWorkflow* Workflow = nullptr;
  std::vector<std::string>* Log = nullptr;
};
vtkStandardNewMacro(CountingStep);

// Builds the four-step chain in a given workflow and keeps the steps and their shared log. The
// steps hold a pointer to Log inside this object, so it must not be copied, and it must live as
// long as steps are being shown or hidden.
struct FourSteps
{
  explicit FourSteps(vtkKWWizardWorkflow* workflow)
  {
    const char* names[] = { "1/4. Calibrate", "2/4. Plan", "3/4. Insert", "4/4. Validate" };
    for (int i = 0; i < 4; ++i)
    {
      Steps[i] = vtkSmartPointer<CountingStep>::New();
      Steps[i]->SetName(names[i]);
      // Skips the five characters of the numbering: "1/4. Calibrate" gives "Calibrate".
      Steps[i]->SetDescription(names[i] + 5);
      Steps[i]->Workflow = workflow;
      Steps[i]->Log = &Log;
      // The first step has no predecessor to be linked to; the later ones are chained to the step
      // added before them.
      if (i == 0)
      {
        workflow->AddStep(Steps[i]);
      }
      else
      {
        workflow->AddNextStep(Steps[i]);
      }
    }
    workflow->SetFinishStep(Steps[3]);
    // Comes last because it enters the first step at once, which calls ShowUserInterface and so
    // needs Log and the names in place.
    workflow->SetInitialStep(Steps[0]);
  }
  vtkSmartPointer<CountingStep> Steps[4];
  std::vector<std::string> Log;
};
}

TEST(KWStateMachine, FollowsTransitionsAndDropsUnknownInputs)
{
  vtkNew<vtkKWStateMachine> machine;
  vtkNew<vtkKWStateMachineState> a, b;
  vtkNew<vtkKWStateMachineInput> go, unknown;
  a->SetName("a");
  b->SetName("b");
  ASSERT_NE(machine->CreateTransition(a, go, b), nullptr);
  // The target differs from the first transition's, yet the pair of state and input is already
  // taken, so the call gives null.
  EXPECT_EQ(machine->CreateTransition(a, go, a), nullptr) << "one transition per state and input";
  // Neither state was added by hand: CreateTransition registered both.
  EXPECT_EQ(machine->GetNumberOfStates(), 2);
  AcuvaneEventCounter changed(machine, vtkKWStateMachine::CurrentStateChangedEvent);
  AcuvaneEventCounter enteredB(b, vtkKWStateMachineState::EnterEvent);
  AcuvaneEventCounter leftA(a, vtkKWStateMachineState::LeaveEvent);

  machine->SetInitialState(a);
  EXPECT_EQ(machine->GetCurrentState(), a.GetPointer());
  EXPECT_EQ(changed.Count, 1);
  // The unknown input goes first to show that it is dropped without blocking the one behind it.
  // Only "go" moves the machine, so the change count ends at 2: entering the initial state, then a
  // to b.
  machine->PushInput(unknown);
  machine->PushInput(go);
  EXPECT_EQ(machine->GetNumberOfPendingInputs(), 2);
  EXPECT_EQ(machine->GetCurrentState(), a.GetPointer()) << "nothing moves before processing";
  machine->ProcessInputs();
  EXPECT_EQ(machine->GetNumberOfPendingInputs(), 0);
  EXPECT_EQ(machine->GetCurrentState(), b.GetPointer());
  EXPECT_EQ(machine->GetPreviousState(), a.GetPointer());
  EXPECT_EQ(changed.Count, 2);
  EXPECT_EQ(enteredB.Count, 1);
  EXPECT_EQ(leftA.Count, 1);
}

TEST(KWWizardWorkflow, FourStepsMovedByNextBackAndJumps)
{
  vtkNew<vtkKWWizardWorkflow> workflow;
  FourSteps four(workflow);
  auto& s = four.Steps;
  AcuvaneEventCounter changed(workflow, vtkKWWizardWorkflow::CurrentStateChangedEvent);

  EXPECT_EQ(workflow->GetNumberOfSteps(), 4);
  EXPECT_EQ(workflow->GetCurrentStep(), s[0].GetPointer());
  EXPECT_EQ(workflow->GetInitialStep(), s[0].GetPointer());
  EXPECT_EQ(workflow->GetFinishStep(), s[3].GetPointer());
  EXPECT_EQ(s[0]->Shown, 1) << "the initial step is entered at once";
  EXPECT_EQ(workflow->GetStepAfter(s[0]), s[1].GetPointer());
  EXPECT_EQ(workflow->GetStepBefore(s[1]), s[0].GetPointer());
  EXPECT_EQ(workflow->GetStepBefore(s[0]), nullptr);
  // A step has an interaction state and a validation state, and the lookup finds the step from the
  // latter too.
  EXPECT_EQ(workflow->GetStepFromState(s[2]->GetValidationState()), s[2].GetPointer());

  // Next: interaction -> validation -> next interaction, two state changes.
  EXPECT_EQ(workflow->AttemptToGoToNextStep(), 1);
  EXPECT_EQ(workflow->GetCurrentStep(), s[1].GetPointer());
  EXPECT_EQ(s[0]->Validated, 1);
  EXPECT_EQ(changed.Count, 2);
  EXPECT_EQ(workflow->GetPreviousState(), s[0]->GetValidationState());
  // The old page must be hidden before the new one is shown, as both would otherwise share the
  // page area for a moment.
  EXPECT_EQ(four.Log, (std::vector<std::string>{ "show 1/4. Calibrate", "hide 1/4. Calibrate",
                        "show 2/4. Plan" }));

  EXPECT_EQ(workflow->AttemptToGoToNextStep(), 1);
  EXPECT_EQ(workflow->AttemptToGoToPreviousStep(), 1);
  EXPECT_EQ(workflow->GetCurrentStep(), s[1].GetPointer());
  // Two changes from before, two for Next to the third step and one for Back make 5.
  EXPECT_EQ(changed.Count, 5);
  EXPECT_EQ(s[2]->Validated, 0) << "going back does not validate";

  // Jumps, in both directions, one state change each.
  EXPECT_EQ(workflow->GoToStep(s[3]), 1);
  EXPECT_EQ(workflow->GetCurrentStep(), s[3].GetPointer());
  EXPECT_EQ(workflow->GoToStep(s[0]), 1);
  EXPECT_EQ(changed.Count, 7);
  EXPECT_EQ(workflow->GoToStep(s[0]), 0) << "already there";
  // Finish goes through the three steps before the last as Next does, two changes each.
  EXPECT_EQ(workflow->AttemptToGoToFinishStep(), 1);
  EXPECT_EQ(workflow->GetCurrentStep(), s[3].GetPointer());
  // Seven changes so far plus three steps at two each make 13.
  EXPECT_EQ(changed.Count, 13);

  // The last step has no next step: Next neither validates nor moves.
  EXPECT_EQ(workflow->AttemptToGoToNextStep(), 0);
  EXPECT_EQ(s[3]->Validated, 0);
  EXPECT_EQ(changed.Count, 13);
  // Shown by the jump and again by Finish; hidden once, by the jump back to the first step.
  EXPECT_EQ(s[3]->Shown, 2);
  EXPECT_EQ(s[3]->Hidden, 1);
}

TEST(KWWizardWorkflow, RefusalsLeaveTheCurrentStep)
{
  vtkNew<vtkKWWizardWorkflow> workflow;
  FourSteps four(workflow);
  auto& s = four.Steps;
  AcuvaneEventCounter changed(workflow, vtkKWWizardWorkflow::CurrentStateChangedEvent);

  // A failed validation returns to the same step's page.
  s[0]->Answer = vtkKWWizardStep::GetValidationFailedInput();
  EXPECT_EQ(workflow->AttemptToGoToNextStep(), 0);
  // Compares the state, not the step: the current step would be the first one even if the wizard
  // had stayed in validation. The two changes are into validation and back.
  EXPECT_EQ(workflow->GetCurrentState(), s[0]->GetInteractionState());
  EXPECT_EQ(changed.Count, 2);

  // A validation that answers nothing does not leave the wizard stuck in validation.
  s[0]->Answer = nullptr;
  EXPECT_EQ(workflow->AttemptToGoToNextStep(), 0);
  EXPECT_EQ(workflow->GetCurrentState(), s[0]->GetInteractionState());
  EXPECT_EQ(s[0]->Validated, 2);

  s[2]->Reachable = 0;
  EXPECT_EQ(workflow->GoToStep(s[2]), 0);
  EXPECT_EQ(workflow->GetCurrentStep(), s[0].GetPointer());
  // A step that was never added to this workflow is no valid target.
  vtkNew<vtkKWWizardStep> stranger;
  EXPECT_EQ(workflow->GoToStep(stranger), 0);
  EXPECT_EQ(workflow->AttemptToGoToPreviousStep(), 0);
}

TEST(KWWizardWorkflow, FinishValidatesEveryStepOnTheWayAndStopsAtTheFirstRefusal)
{
  struct Case
  {
    int Refusing; // the step whose validation fails, -1 for none
    int StopsAt;
    // The expected return value: 1 if the wizard moved at all, even when it stopped short of the
    // finish step.
    int Moved;
  };
  // With step 2 refusing, steps 0 and 1 pass, so the wizard stops at 2 and still returns 1. With
  // step 0 refusing it never leaves the start and returns 0.
  for (const Case& c : { Case{ -1, 3, 1 }, Case{ 0, 0, 0 }, Case{ 2, 2, 1 } })
  {
    vtkNew<vtkKWWizardWorkflow> workflow;
    FourSteps four(workflow);
    auto& s = four.Steps;
    if (c.Refusing >= 0)
    {
      s[c.Refusing]->Answer = vtkKWWizardStep::GetValidationFailedInput();
    }
    EXPECT_EQ(workflow->AttemptToGoToFinishStep(), c.Moved) << "refusing " << c.Refusing;
    EXPECT_EQ(workflow->GetCurrentState(), s[c.StopsAt]->GetInteractionState())
      << "refusing " << c.Refusing;
    for (int i = 0; i < 4; ++i)
    {
      // The finish step itself is shown, not validated.
      EXPECT_EQ(s[i]->Validated, i <= c.StopsAt && i < 3 ? 1 : 0)
        << "step " << i << ", refusing " << c.Refusing;
    }
  }

  // A finish step behind the current one is not gone back to, and nothing validates.
  vtkNew<vtkKWWizardWorkflow> workflow;
  FourSteps four(workflow);
  // Replaces the finish step that FourSteps set, so that the jump to step 2 lands beyond it.
  workflow->SetFinishStep(four.Steps[1]);
  ASSERT_EQ(workflow->GoToStep(four.Steps[2]), 1);
  EXPECT_EQ(workflow->AttemptToGoToFinishStep(), 0);
  EXPECT_EQ(workflow->GetCurrentStep(), four.Steps[2].GetPointer());
  EXPECT_EQ(four.Steps[2]->Validated, 0);
}

TEST_F(KWTest, WizardWidgetButtonsDriveItsWorkflow)
{
  auto wizard = this->Make<vtkKWWizardWidget>("-side top -fill both -expand y");
  wizard->SetClientAreaMinimumHeight(320);
  vtkKWWizardWorkflow* workflow = wizard->GetWizardWorkflow();
  FourSteps four(workflow);
  AcuvaneEventCounter changed(workflow, vtkKWWizardWorkflow::CurrentStateChangedEvent);
  this->Settle();

  EXPECT_STREQ(wizard->GetTitleLabel()->GetText(), "1/4. Calibrate");
  EXPECT_STREQ(wizard->GetSubTitleLabel()->GetText(), "Calibrate");
  EXPECT_FALSE(wizard->GetBackButton()->GetEnabled());
  EXPECT_TRUE(wizard->GetNextButton()->GetEnabled());
  EXPECT_TRUE(wizard->GetFinishButton()->GetEnabled());

  // Tk's "invoke" runs the button's command as a click would, and does nothing on a disabled
  // button.
  this->App->Script("%s invoke", wizard->GetNextButton()->GetWidgetName());
  EXPECT_EQ(workflow->GetCurrentStep(), four.Steps[1].GetPointer());
  EXPECT_STREQ(wizard->GetTitleLabel()->GetText(), "2/4. Plan");
  EXPECT_TRUE(wizard->GetBackButton()->GetEnabled());
  this->App->Script("%s invoke", wizard->GetFinishButton()->GetWidgetName());
  EXPECT_STREQ(wizard->GetTitleLabel()->GetText(), "4/4. Validate");
  EXPECT_FALSE(wizard->GetNextButton()->GetEnabled());
  EXPECT_FALSE(wizard->GetFinishButton()->GetEnabled());
  this->App->Script("%s invoke", wizard->GetBackButton()->GetWidgetName());
  EXPECT_STREQ(wizard->GetTitleLabel()->GetText(), "3/4. Insert");
  // Two changes for Next, four for Finish and one for Back make 7.
  EXPECT_EQ(changed.Count, 7) << "Finish from the second step is two Next";
  EXPECT_EQ(four.Steps[2]->Validated, 1);

  // The other buttons only report; steps rename themselves and ask for an update.
  AcuvaneEventCounter ok(wizard->GetOKButton(), vtkKWPushButton::InvokedEvent);
  wizard->GetCancelButton()->SetEnabled(0);
  wizard->GetOKButton()->SetText("Start over");
  this->App->Script("%s invoke", wizard->GetOKButton()->GetWidgetName());
  this->App->Script("%s invoke", wizard->GetCancelButton()->GetWidgetName());
  EXPECT_EQ(ok.Count, 1);
  EXPECT_EQ(workflow->GetCurrentStep(), four.Steps[2].GetPointer());
  four.Steps[2]->SetName("3/5. Insert");
  // A rename reaches the title through this call. The check below asks Tk for the label's text, so
  // it proves what is on screen and not just what the wrapper stores.
  wizard->Update();
  EXPECT_STREQ(this->App->Script("%s cget -text", wizard->GetTitleLabel()->GetWidgetName()),
    "3/5. Insert");

  // The page area: what steps place there is cleared, not destroyed.
  auto page = vtkSmartPointer<vtkKWLabel>::New();
  page->SetParent(wizard->GetClientArea());
  page->Create();
  page->SetText("page");
  this->App->Script("pack %s -side top", page->GetWidgetName());
  wizard->SetMessageText("Please note that the order of the clicks on image is important.");
  this->Settle();
  EXPECT_STREQ(this->App->Script("winfo ismapped %s", page->GetWidgetName()), "1");
  EXPECT_GE(std::stoi(this->App->Script("winfo height %s",
              wizard->GetClientArea()->GetWidgetName())), 320);
  wizard->ClearPage();
  this->Settle();
  // An empty manager means the label is no longer packed; it still exists and could be packed
  // again.
  EXPECT_STREQ(this->App->Script("winfo manager %s", page->GetWidgetName()), "");
  EXPECT_TRUE(page->IsCreated());
}

TEST_F(KWTest, WizardHelpShowsTheCurrentStepsHelpAndFollowsTheStep)
{
  auto wizard = this->Make<vtkKWWizardWidget>("-side top -fill both -expand y");
  vtkKWWizardWorkflow* workflow = wizard->GetWizardWorkflow();
  FourSteps four(workflow);
  const char* helps[] = { "Pick the model.", "Click twice.", "Insert.", "" };
  for (int i = 0; i < 4; ++i)
  {
    four.Steps[i]->SetHelpText(helps[i]);
  }
  // The help texts were set after the first step had been entered, so the widget has to be told to
  // read them.
  wizard->Update();
  vtkKWTextWindow* window = wizard->GetHelpWindow();
  // Copies the text, so a later read cannot change a result already taken.
  const auto shown = [window] {
    return std::string(window->GetTextWidget()->GetWidget()->GetText());
  };
  const auto press = [this](vtkKWPushButton* button) {
    this->App->Script("%s invoke", button->GetWidgetName());
    this->Settle();
  };
  EXPECT_FALSE(window->IsDisplayed());
  press(wizard->GetHelpButton());
  EXPECT_TRUE(window->IsDisplayed());
  EXPECT_STREQ(window->GetTitle(), "1/4. Calibrate");
  EXPECT_EQ(shown(), helps[0]);

  // The open window follows the step, whichever way the wizard moves.
  press(wizard->GetNextButton());
  EXPECT_STREQ(window->GetTitle(), "2/4. Plan");
  EXPECT_EQ(shown(), helps[1]);
  // Closes the window as a user would, to tell "follows the step" apart from "opens by itself".
  // Pressing Help afterwards must show the third step's text, not the one it was closed with.
  window->Withdraw();
  press(wizard->GetNextButton());
  EXPECT_FALSE(window->IsDisplayed()) << "a closed window stays closed";
  press(wizard->GetHelpButton());
  EXPECT_EQ(shown(), helps[2]);

  // A step without help: Help is disabled and the window goes.
  press(wizard->GetNextButton());
  EXPECT_EQ(workflow->GetCurrentStep(), four.Steps[3].GetPointer());
  EXPECT_FALSE(wizard->GetHelpButton()->GetEnabled());
  EXPECT_FALSE(window->IsDisplayed());
  // Going back to a step with help must enable the button again.
  press(wizard->GetBackButton());
  EXPECT_TRUE(wizard->GetHelpButton()->GetEnabled());
}
