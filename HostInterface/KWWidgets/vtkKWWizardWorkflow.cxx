/*
 * Turns a list of wizard steps into a state machine and moves through it. `AddStep` wires a step's
 * own two states, and `AddNextStep` also links it with the step before. Entering an interaction
 * state shows the page, leaving it hides the page, and entering a validation state runs
 * `Validate`. The navigation methods start only from an interaction state: they push an input,
 * process it and then compare current steps to report whether the move happened.
 */
#include "vtkKWWizardWorkflow.h"

#include "vtkKWStateMachineInput.h"
#include "vtkKWStateMachineState.h"
#include "vtkKWStateMachineTransition.h"
#include "vtkKWWizardStep.h"

#include <vtkObjectFactory.h>

vtkObjectFactoryNewMacro(vtkKWWizardWorkflow);

vtkKWWizardWorkflow::vtkKWWizardWorkflow()
  : ValidationInput(vtkSmartPointer<vtkKWStateMachineInput>::New())
{
  this->ValidationInput->SetName("Validate");
}

vtkKWWizardWorkflow::~vtkKWWizardWorkflow()
{
  for (const auto& step : this->Steps)
  {
    step->GetInteractionState()->RemoveObservers(vtkKWStateMachineState::EnterEvent);
    step->GetInteractionState()->RemoveObservers(vtkKWStateMachineState::LeaveEvent);
    step->GetValidationState()->RemoveObservers(vtkKWStateMachineState::EnterEvent);
  }
}

void vtkKWWizardWorkflow::SetApplication(vtkKWApplication* app)
{
  this->Superclass::SetApplication(app);
  // Covers steps added before the application was known; `AddStep` does the same for those added
  // later.
  for (const auto& step : this->Steps)
  {
    if (!step->GetApplication())
    {
      step->SetApplication(app);
    }
  }
}

vtkKWStateMachineInput* vtkKWWizardWorkflow::GetValidationInput()
{
  return this->ValidationInput;
}

int vtkKWWizardWorkflow::AddStep(vtkKWWizardStep* step)
{
  // A step is recognised by its interaction state, so adding one twice returns 0 and creates no
  // second set of transitions or observers.
  if (!step || this->GetStepFromState(step->GetInteractionState()))
  {
    return 0;
  }
  this->Steps.emplace_back(step);
  if (!step->GetApplication() && this->GetApplication())
  {
    step->SetApplication(this->GetApplication());
  }
  this->CreateTransition(step->GetInteractionState(), this->ValidationInput,
    step->GetValidationState());
  this->AddTransition(step->GetValidationFailedTransition());
  step->GetInteractionState()->AddObserver(vtkKWStateMachineState::EnterEvent, this,
    &vtkKWWizardWorkflow::StateEntered);
  // Going to validation also leaves the interaction state, so the page is hidden then; a failed
  // validation enters that state again and shows it once more.
  step->GetInteractionState()->AddObserver(vtkKWStateMachineState::LeaveEvent, this,
    &vtkKWWizardWorkflow::StateLeft);
  step->GetValidationState()->AddObserver(vtkKWStateMachineState::EnterEvent, this,
    &vtkKWWizardWorkflow::StateEntered);
  this->Modified();
  return 1;
}

int vtkKWWizardWorkflow::AddNextStep(vtkKWWizardStep* step)
{
  // Read before `AddStep`, which appends the new step and would make it its own predecessor.
  vtkKWWizardStep* previous = this->Steps.empty() ? nullptr : this->Steps.back().GetPointer();
  if (!this->AddStep(step))
  {
    return 0;
  }
  if (previous)
  {
    // For steps with ids 0 and 1 this links Validation0 to Interaction1 on success, and the next
    // call links Interaction1 back to Interaction0 on the input GoBackTo0.
    previous->SetValidationTransition(this->CreateTransition(previous->GetValidationState(),
      vtkKWWizardStep::GetValidationSucceededInput(), step->GetInteractionState()));
    this->CreateTransition(step->GetInteractionState(), previous->GetGoBackToSelfInput(),
      previous->GetInteractionState());
  }
  return 1;
}

vtkKWWizardStep* vtkKWWizardWorkflow::GetNthStep(int n)
{
  return n >= 0 && n < this->GetNumberOfSteps() ? this->Steps[n].GetPointer() : nullptr;
}

vtkKWWizardStep* vtkKWWizardWorkflow::GetStepFromState(vtkKWStateMachineState* state)
{
  for (const auto& step : this->Steps)
  {
    // Both states map to the step, so the current step stays the same while it validates.
    if (state && (step->GetInteractionState() == state || step->GetValidationState() == state))
    {
      return step;
    }
  }
  return nullptr;
}

vtkKWWizardStep* vtkKWWizardWorkflow::GetCurrentStep()
{
  return this->GetStepFromState(this->GetCurrentState());
}

vtkKWWizardStep* vtkKWWizardWorkflow::GetStepBefore(vtkKWWizardStep* step)
{
  for (const auto& candidate : this->Steps)
  {
    // No step stores its predecessor. It is the one whose go-back input has a transition out of
    // this step's interaction state, which `AddNextStep` creates.
    if (step && this->FindTransition(step->GetInteractionState(),
                  candidate->GetGoBackToSelfInput()))
    {
      return candidate;
    }
  }
  return nullptr;
}

vtkKWWizardStep* vtkKWWizardWorkflow::GetStepAfter(vtkKWWizardStep* step)
{
  vtkKWStateMachineTransition* transition = step ? step->GetValidationTransition() : nullptr;
  return transition ? this->GetStepFromState(transition->GetDestinationState()) : nullptr;
}

void vtkKWWizardWorkflow::SetInitialStep(vtkKWWizardStep* step)
{
  if (!step)
  {
    return;
  }
  // A 0 from `AddStep` only means the step is already here. A step first added this way has no
  // link from earlier steps, but a following `AddNextStep` continues from it.
  this->AddStep(step);
  this->SetInitialState(step->GetInteractionState());
}

vtkKWWizardStep* vtkKWWizardWorkflow::GetInitialStep()
{
  return this->GetStepFromState(this->GetInitialState());
}

void vtkKWWizardWorkflow::SetFinishStep(vtkKWWizardStep* step)
{
  // Null is allowed and clears the finish step.
  if (step)
  {
    this->AddStep(step);
  }
  this->FinishStep = step;
  this->Modified();
}

vtkKWWizardStep* vtkKWWizardWorkflow::GetFinishStep()
{
  return this->FinishStep;
}

void vtkKWWizardWorkflow::StateEntered(vtkObject* caller, unsigned long, void*)
{
  auto* state = static_cast<vtkKWStateMachineState*>(caller);
  vtkKWWizardStep* step = this->GetStepFromState(state);
  if (!step)
  {
    return;
  }
  // The hook may release the step, so a reference is held until the call returns.
  vtkSmartPointer<vtkKWWizardStep> hold = step;
  if (state == step->GetInteractionState())
  {
    step->ShowUserInterface();
  }
  else
  {
    step->Validate();
  }
}

void vtkKWWizardWorkflow::StateLeft(vtkObject* caller, unsigned long, void*)
{
  vtkKWWizardStep* step = this->GetStepFromState(static_cast<vtkKWStateMachineState*>(caller));
  if (step)
  {
    vtkSmartPointer<vtkKWWizardStep> hold = step;
    step->HideUserInterface();
  }
}

void vtkKWWizardWorkflow::ReturnFromStuckValidation()
{
  vtkKWWizardStep* step = this->GetCurrentStep();
  // True only if `Validate` pushed no result. Pushing the failed input leads back to the page;
  // otherwise the navigation methods, which demand an interaction state, would refuse every later
  // request.
  if (step && this->GetCurrentState() == step->GetValidationState())
  {
    this->PushInput(vtkKWWizardStep::GetValidationFailedInput());
    this->ProcessInputs();
  }
}

int vtkKWWizardWorkflow::AttemptToGoToNextStep()
{
  vtkSmartPointer<vtkKWWizardStep> step = this->GetCurrentStep();
  // The last step has no step after it, so it is not validated through this method.
  if (!step || this->GetCurrentState() != step->GetInteractionState() ||
      !this->GetStepAfter(step))
  {
    return 0;
  }
  this->PushInput(this->ValidationInput);
  this->ProcessInputs();
  this->ReturnFromStuckValidation();
  // A failed validation ends on the same step and so returns 0.
  return this->GetCurrentStep() != step;
}

int vtkKWWizardWorkflow::AttemptToGoToPreviousStep()
{
  vtkSmartPointer<vtkKWWizardStep> step = this->GetCurrentStep();
  if (!step || this->GetCurrentState() != step->GetInteractionState())
  {
    return 0;
  }
  vtkKWWizardStep* previous = this->GetStepBefore(step);
  // The target step decides whether it may be returned to; the step being left is not validated.
  if (!previous || !previous->CanGoToSelf())
  {
    return 0;
  }
  this->PushInput(previous->GetGoBackToSelfInput());
  this->ProcessInputs();
  return this->GetCurrentStep() != step;
}

int vtkKWWizardWorkflow::AttemptToGoToFinishStep()
{
  if (!this->IsFinishStepAhead())
  {
    return 0;
  }
  // Forward as Next goes, so that no step is passed without validating.
  vtkSmartPointer<vtkKWWizardStep> start = this->GetCurrentStep();
  while (this->GetCurrentStep() != this->FinishStep && this->AttemptToGoToNextStep())
  {
  }
  // Reports any progress, not arrival: with A, B, C and finish step D, if C fails its validation
  // the wizard stops on C and the result is still 1.
  return this->GetCurrentStep() != start;
}

bool vtkKWWizardWorkflow::IsFinishStepAhead()
{
  vtkKWWizardStep* step = this->GetCurrentStep();
  if (!this->FinishStep || step == this->FinishStep)
  {
    return false;
  }
  // Bounded by the number of steps, so a chain looping back on itself ends.
  for (size_t hops = 0; step && hops < this->Steps.size(); ++hops)
  {
    // From A to finish step D in a chain of four, the hops reach B, C and then D. A finish step
    // behind the current one is not found, because the chain is followed forward only; a null at
    // its end cannot match, as `FinishStep` is not null here.
    step = this->GetStepAfter(step);
    if (step == this->FinishStep)
    {
      return true;
    }
  }
  return false;
}

int vtkKWWizardWorkflow::GoToStep(vtkKWWizardStep* target)
{
  vtkSmartPointer<vtkKWWizardStep> step = this->GetCurrentStep();
  // The target must belong to this workflow and differ from the current step, and no validation
  // may be under way.
  if (!target || !step || !this->GetStepFromState(target->GetInteractionState()) ||
      this->GetCurrentState() != step->GetInteractionState() || target == step)
  {
    return 0;
  }
  if (!target->CanGoToSelf())
  {
    return 0;
  }
  vtkKWStateMachineState* origin = step->GetInteractionState();
  // Jump transitions are made on the first jump between two steps and found again on later ones,
  // so repeated jumps add no duplicates.
  if (!this->FindTransition(origin, target->GetGoToSelfInput()))
  {
    this->CreateTransition(origin, target->GetGoToSelfInput(), target->GetInteractionState());
  }
  this->PushInput(target->GetGoToSelfInput());
  this->ProcessInputs();
  return this->GetCurrentStep() == target;
}

void vtkKWWizardWorkflow::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "NumberOfSteps: " << this->Steps.size() << "\n";
  vtkKWWizardStep* current = this->GetCurrentStep();
  os << indent << "CurrentStep: " << (current ? current->GetName() : "(none)") << "\n";
}
