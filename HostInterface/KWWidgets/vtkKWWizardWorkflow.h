/// vtkKWWizardWorkflow chains wizard steps on a state machine. `AddNextStep` appends a step after
/// the last one added: Next from it validates it and, on success, moves to the new step; Back
/// from the new step returns to it. Any step can be jumped to with `GoToStep` when its
/// `CanGoToSelf` agrees.
///
/// Entering a step's interaction state calls its `ShowUserInterface`, leaving it calls its
/// `HideUserInterface`, entering its validation state calls its `Validate`. When a navigation
/// call ends with the workflow still in a validation state (the step pushed no answer, or there
/// is no next step), the workflow returns to that step's interaction state. Every change of the
/// current state raises `CurrentStateChangedEvent` (10000) before the new state is entered.
///
/// The workflow holds its steps by reference and gives them its application.
#ifndef vtkKWWizardWorkflow_h
#define vtkKWWizardWorkflow_h

#include "vtkKWStateMachine.h"

#include <vtkSmartPointer.h> // for the steps

#include <vector>

class vtkKWWizardStep;

class vtkKWWizardWorkflow : public vtkKWStateMachine
{
public:
  static vtkKWWizardWorkflow* New();
  vtkTypeMacro(vtkKWWizardWorkflow, vtkKWStateMachine);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  void SetApplication(vtkKWApplication* app) override;

  /// Adds a step with no link to the others; returns 0 for null or a step already added.
  int AddStep(vtkKWWizardStep* step);
  /// Adds a step after the last one added; returns 0 when refused.
  int AddNextStep(vtkKWWizardStep* step);
  int GetNumberOfSteps() { return static_cast<int>(this->Steps.size()); }
  vtkKWWizardStep* GetNthStep(int n);

  /// The step that owns a state (its interaction or validation state), or null.
  vtkKWWizardStep* GetStepFromState(vtkKWStateMachineState* state);
  /// The step owning the current state, or null before an initial step is set.
  vtkKWWizardStep* GetCurrentStep();
  /// The step the workflow goes back to from this one, or null.
  vtkKWWizardStep* GetStepBefore(vtkKWWizardStep* step);
  /// The step a successful validation of this one leads to, or null.
  vtkKWWizardStep* GetStepAfter(vtkKWWizardStep* step);

  ///@{
  /// The first step (added if needed); the workflow enters it when it has no current state.
  void SetInitialStep(vtkKWWizardStep* step);
  vtkKWWizardStep* GetInitialStep();
  ///@}

  ///@{
  /// The step `AttemptToGoToFinishStep` goes forward to; default none.
  void SetFinishStep(vtkKWWizardStep* step);
  vtkKWWizardStep* GetFinishStep();
  ///@}

  ///@{
  /// Navigation. Each returns 1 when the workflow moved to another step, 0 otherwise.
  /// `AttemptToGoToFinishStep` moves as repeated Next would, each step on the way validating,
  /// and stops at the first step that refuses; it does nothing when the finish step is not
  /// ahead of the current one.
  int AttemptToGoToNextStep();
  int AttemptToGoToPreviousStep();
  int AttemptToGoToFinishStep();
  int GoToStep(vtkKWWizardStep* step);
  ///@}

  /// Input that moves a step's interaction state to its validation state (Next).
  vtkKWStateMachineInput* GetValidationInput();

protected:
  vtkKWWizardWorkflow();
  ~vtkKWWizardWorkflow() override;

private:
  vtkKWWizardWorkflow(const vtkKWWizardWorkflow&) = delete;
  void operator=(const vtkKWWizardWorkflow&) = delete;

  void StateEntered(vtkObject* caller, unsigned long, void*);
  void StateLeft(vtkObject* caller, unsigned long, void*);
  void ReturnFromStuckValidation();
  /// Whether repeated Next from the current step can reach the finish step.
  bool IsFinishStepAhead();

  std::vector<vtkSmartPointer<vtkKWWizardStep>> Steps;
  vtkSmartPointer<vtkKWWizardStep> FinishStep;
  vtkSmartPointer<vtkKWStateMachineInput> ValidationInput;
};

#endif
