/// vtkKWWizardStep is one page of a wizard: an id, a name and a description, and what happens
/// when the wizard shows or hides it, validates it before moving on, or asks whether it may jump
/// to it. Subclasses override `ShowUserInterface`, `HideUserInterface`, `Validate` and
/// `CanGoToSelf`; without overriding, each runs its command hook if one is set (a method of an
/// object, called through the object's script command).
///
/// Each step has two states in its workflow: the interaction state, current while the page is
/// shown, and the validation state, current while `Validate` runs. `Validate` decides by pushing
/// `GetValidationSucceededInput()` (shared by all steps; the workflow then moves to the next step)
/// or `GetValidationFailedInput()` into the workflow and processing its inputs. A step whose
/// `Validate` pushes nothing stays where it is.
///
/// The workflow sets the validation transition (to the next step's interaction state) when a
/// next step is added; the validation-failed transition (back to the step's own interaction
/// state) belongs to the step.
#ifndef vtkKWWizardStep_h
#define vtkKWWizardStep_h

#include "vtkKWObject.h"

#include <vtkSmartPointer.h> // for the states, inputs and transitions
#include <vtkWeakPointer.h>  // for the command objects

#include <string>

class vtkKWStateMachineInput;
class vtkKWStateMachineState;
class vtkKWStateMachineTransition;

class vtkKWWizardStep : public vtkKWObject
{
public:
  static vtkKWWizardStep* New();
  vtkTypeMacro(vtkKWWizardStep, vtkKWObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// Unique in the process, given at construction.
  virtual vtkIdType GetId();

  ///@{
  /// Shown as the wizard's title and subtitle while the step is current; default empty.
  virtual const char* GetName();
  virtual void SetName(const char* name);
  virtual const char* GetDescription();
  virtual void SetDescription(const char* description);
  ///@}

  ///@{
  /// What the operator does on this step; the wizard's Help button shows it while the step is
  /// current. Default empty: Help is then disabled.
  void SetHelpText(const char* text);
  const char* GetHelpText() { return this->HelpText.c_str(); }
  ///@}

  ///@{
  /// Called when the step becomes current; runs its command hook.
  virtual void ShowUserInterface();
  virtual void SetShowUserInterfaceCommand(vtkObject* object, const char* method);
  virtual void InvokeShowUserInterfaceCommand();
  virtual int HasShowUserInterfaceCommand();
  ///@}

  ///@{
  /// Called when the step stops being current; runs its command hook.
  virtual void HideUserInterface();
  virtual void SetHideUserInterfaceCommand(vtkObject* object, const char* method);
  virtual void InvokeHideUserInterfaceCommand();
  virtual int HasHideUserInterfaceCommand();
  ///@}

  ///@{
  /// Called on entering the validation state; runs its command hook (see above).
  virtual void Validate();
  virtual void SetValidateCommand(vtkObject* object, const char* method);
  virtual void InvokeValidateCommand();
  virtual int HasValidateCommand();
  ///@}

  ///@{
  /// Whether the wizard may go back or jump to this step. Without a command hook the answer is
  /// 1; with one, the integer the method returns (0 when the call fails).
  virtual int CanGoToSelf();
  virtual void SetCanGoToSelfCommand(vtkObject* object, const char* method);
  virtual int InvokeCanGoToSelfCommand();
  virtual int HasCanGoToSelfCommand();
  ///@}

  virtual vtkKWStateMachineState* GetInteractionState();
  virtual vtkKWStateMachineState* GetValidationState();
  /// Validation state to the next step's interaction state; null for the last step.
  virtual vtkKWStateMachineTransition* GetValidationTransition();
  virtual vtkKWStateMachineTransition* GetValidationFailedTransition();
  /// Input that jumps to this step from any other.
  virtual vtkKWStateMachineInput* GetGoToSelfInput();
  /// Input that goes back to this step from the step after it.
  virtual vtkKWStateMachineInput* GetGoBackToSelfInput();

  /// Set by the workflow.
  void SetValidationTransition(vtkKWStateMachineTransition* transition);

  /// Shared by all steps: validation passed, go to the next step.
  static vtkKWStateMachineInput* GetValidationSucceededInput();
  /// Shared by all steps: validation failed, stay on this step.
  static vtkKWStateMachineInput* GetValidationFailedInput();

protected:
  vtkKWWizardStep();
  ~vtkKWWizardStep() override;

private:
  vtkKWWizardStep(const vtkKWWizardStep&) = delete;
  void operator=(const vtkKWWizardStep&) = delete;

  struct Hook
  {
    vtkWeakPointer<vtkObject> Object;
    std::string Method;
  };
  void SetHook(Hook& hook, vtkObject* object, const char* method);
  int RunHook(Hook& hook, std::string* result = nullptr);

  vtkIdType Id;
  std::string Name;
  std::string Description;
  std::string HelpText;
  Hook ShowUserInterfaceCommand;
  Hook HideUserInterfaceCommand;
  Hook ValidateCommand;
  Hook CanGoToSelfCommand;
  vtkSmartPointer<vtkKWStateMachineState> InteractionState;
  vtkSmartPointer<vtkKWStateMachineState> ValidationState;
  vtkSmartPointer<vtkKWStateMachineTransition> ValidationTransition;
  vtkSmartPointer<vtkKWStateMachineTransition> ValidationFailedTransition;
  vtkSmartPointer<vtkKWStateMachineInput> GoToSelfInput;
  vtkSmartPointer<vtkKWStateMachineInput> GoBackToSelfInput;
};

#endif
