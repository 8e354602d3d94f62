/*
 * Keeps one wizard page's texts, its four command hooks and the workflow objects that belong to
 * it. The constructor builds the page's two states, its two go-to inputs and the transition taken
 * when validation fails; the transition onward is handed in later through SetValidationTransition.
 * Showing, hiding, validating and asking whether the page may be entered share one path: the
 * public method calls its Invoke method, and RunHook then calls the stored method on the stored
 * object.
 */
#include "vtkKWWizardStep.h"

#include "vtkKWStateMachineInput.h"
#include "vtkKWStateMachineState.h"
#include "vtkKWStateMachineTransition.h"
#include "vtkKWTkUtilities.h"

#include <vtkObjectFactory.h>

#include <cstdlib>

vtkObjectFactoryNewMacro(vtkKWWizardStep);

namespace
{
// Only ever raised, so the id of a deleted step is not given out again: after steps 0, 1 and 2 the
// next one is 3, even if step 1 is gone.
vtkIdType NextStepId = 0;

// Fills the slot on the first call and returns the same object afterwards; the name counts only
// for the call that creates it. The slot keeps the reference, so callers get a borrowed pointer.
vtkKWStateMachineInput* SharedInput(vtkSmartPointer<vtkKWStateMachineInput>& input,
                                    const char* name)
{
  if (!input)
  {
    input = vtkSmartPointer<vtkKWStateMachineInput>::New();
    input->SetName(name);
  }
  return input;
}

// Held here and not in a step, so that the shared inputs outlive any single step.
vtkSmartPointer<vtkKWStateMachineInput> SucceededInput;
vtkSmartPointer<vtkKWStateMachineInput> FailedInput;
}

vtkKWWizardStep::vtkKWWizardStep()
  : Id(NextStepId++)
  , InteractionState(vtkSmartPointer<vtkKWStateMachineState>::New())
  , ValidationState(vtkSmartPointer<vtkKWStateMachineState>::New())
  , ValidationFailedTransition(vtkSmartPointer<vtkKWStateMachineTransition>::New())
  , GoToSelfInput(vtkSmartPointer<vtkKWStateMachineInput>::New())
  , GoBackToSelfInput(vtkSmartPointer<vtkKWStateMachineInput>::New())
{
  // The id goes into each name to tell the steps apart: step 4 gets Interaction4, Validation4,
  // GoTo4 and GoBackTo4.
  std::string id = std::to_string(this->Id);
  this->InteractionState->SetName(("Interaction" + id).c_str());
  this->ValidationState->SetName(("Validation" + id).c_str());
  this->GoToSelfInput->SetName(("GoTo" + id).c_str());
  this->GoBackToSelfInput->SetName(("GoBackTo" + id).c_str());
  // The input is common to all steps, but origin and destination are this step's own states, so a
  // failed validation returns to this same page. ValidationTransition stays null until it is set.
  this->ValidationFailedTransition->SetOriginState(this->ValidationState);
  this->ValidationFailedTransition->SetInput(GetValidationFailedInput());
  this->ValidationFailedTransition->SetDestinationState(this->InteractionState);
}

vtkKWWizardStep::~vtkKWWizardStep() = default;

vtkKWStateMachineInput* vtkKWWizardStep::GetValidationSucceededInput()
{
  return SharedInput(SucceededInput, "ValidationSucceeded");
}

vtkKWStateMachineInput* vtkKWWizardStep::GetValidationFailedInput()
{
  return SharedInput(FailedInput, "ValidationFailed");
}

vtkIdType vtkKWWizardStep::GetId()
{
  return this->Id;
}

const char* vtkKWWizardStep::GetName()
{
  return this->Name.c_str();
}

void vtkKWWizardStep::SetName(const char* name)
{
  // Null is stored as empty text, and Modified is called only when the text really changes.
  std::string value = name ? name : "";
  if (value != this->Name)
  {
    this->Name = value;
    this->Modified();
  }
}

const char* vtkKWWizardStep::GetDescription()
{
  return this->Description.c_str();
}

void vtkKWWizardStep::SetDescription(const char* description)
{
  std::string value = description ? description : "";
  if (value != this->Description)
  {
    this->Description = value;
    this->Modified();
  }
}

void vtkKWWizardStep::SetHelpText(const char* text)
{
  const std::string value = text ? text : "";
  if (value != this->HelpText)
  {
    this->HelpText = value;
    this->Modified();
  }
}

// A null object or a null method clears the hook. The object is held weakly, so setting a hook
// does not keep it alive. Modified is called even when nothing changed.
void vtkKWWizardStep::SetHook(Hook& hook, vtkObject* object, const char* method)
{
  hook.Object = object;
  hook.Method = object && method ? method : "";
  this->Modified();
}

int vtkKWWizardStep::RunHook(Hook& hook, std::string* result)
{
  // The weak pointer turns null when its object is deleted, so a hook left behind by a deleted
  // object counts as unset. The result text is then left untouched.
  if (!hook.Object || hook.Method.empty())
  {
    return 0;
  }
  return vtkKWTkUtilities::CallObjectMethod(this->GetApplication(), hook.Object, hook.Method,
    result);
}

// An override replaces the hook, unless it calls InvokeShowUserInterfaceCommand itself.
void vtkKWWizardStep::ShowUserInterface()
{
  this->InvokeShowUserInterfaceCommand();
}

void vtkKWWizardStep::SetShowUserInterfaceCommand(vtkObject* object, const char* method)
{
  this->SetHook(this->ShowUserInterfaceCommand, object, method);
}

void vtkKWWizardStep::InvokeShowUserInterfaceCommand()
{
  this->RunHook(this->ShowUserInterfaceCommand);
}

int vtkKWWizardStep::HasShowUserInterfaceCommand()
{
  return this->ShowUserInterfaceCommand.Object && !this->ShowUserInterfaceCommand.Method.empty();
}

void vtkKWWizardStep::HideUserInterface()
{
  this->InvokeHideUserInterfaceCommand();
}

void vtkKWWizardStep::SetHideUserInterfaceCommand(vtkObject* object, const char* method)
{
  this->SetHook(this->HideUserInterfaceCommand, object, method);
}

void vtkKWWizardStep::InvokeHideUserInterfaceCommand()
{
  this->RunHook(this->HideUserInterfaceCommand);
}

int vtkKWWizardStep::HasHideUserInterfaceCommand()
{
  return this->HideUserInterfaceCommand.Object && !this->HideUserInterfaceCommand.Method.empty();
}

void vtkKWWizardStep::Validate()
{
  this->InvokeValidateCommand();
}

void vtkKWWizardStep::SetValidateCommand(vtkObject* object, const char* method)
{
  this->SetHook(this->ValidateCommand, object, method);
}

// The hook's return value is dropped here; its method has to report the outcome by pushing an
// input into the workflow.
void vtkKWWizardStep::InvokeValidateCommand()
{
  this->RunHook(this->ValidateCommand);
}

int vtkKWWizardStep::HasValidateCommand()
{
  return this->ValidateCommand.Object && !this->ValidateCommand.Method.empty();
}

int vtkKWWizardStep::CanGoToSelf()
{
  // A hook whose object has been deleted counts as absent, so the answer falls back to 1.
  return this->HasCanGoToSelfCommand() ? this->InvokeCanGoToSelfCommand() : 1;
}

void vtkKWWizardStep::SetCanGoToSelfCommand(vtkObject* object, const char* method)
{
  this->SetHook(this->CanGoToSelfCommand, object, method);
}

// Called directly with no hook set, this gives 0, whereas CanGoToSelf gives 1.
int vtkKWWizardStep::InvokeCanGoToSelfCommand()
{
  std::string result;
  if (!this->RunHook(this->CanGoToSelfCommand, &result))
  {
    return 0;
  }
  // Text that does not start with a number reads as 0: "1" gives 1, while an empty result gives 0
  // and so refuses the step.
  return atoi(result.c_str());
}

int vtkKWWizardStep::HasCanGoToSelfCommand()
{
  return this->CanGoToSelfCommand.Object && !this->CanGoToSelfCommand.Method.empty();
}

vtkKWStateMachineState* vtkKWWizardStep::GetInteractionState()
{
  return this->InteractionState;
}

vtkKWStateMachineState* vtkKWWizardStep::GetValidationState()
{
  return this->ValidationState;
}

vtkKWStateMachineTransition* vtkKWWizardStep::GetValidationTransition()
{
  return this->ValidationTransition;
}

void vtkKWWizardStep::SetValidationTransition(vtkKWStateMachineTransition* transition)
{
  // The smart pointer takes a reference to the new transition and releases the one held before;
  // null leaves the step without a way onward.
  this->ValidationTransition = transition;
  this->Modified();
}

vtkKWStateMachineTransition* vtkKWWizardStep::GetValidationFailedTransition()
{
  return this->ValidationFailedTransition;
}

vtkKWStateMachineInput* vtkKWWizardStep::GetGoToSelfInput()
{
  return this->GoToSelfInput;
}

vtkKWStateMachineInput* vtkKWWizardStep::GetGoBackToSelfInput()
{
  return this->GoBackToSelfInput;
}

void vtkKWWizardStep::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Id: " << this->Id << "\n";
  os << indent << "Name: " << this->Name << "\n";
  os << indent << "Description: " << this->Description << "\n";
  os << indent << "HelpText: " << this->HelpText << "\n";
}
