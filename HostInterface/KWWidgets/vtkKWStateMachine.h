/// vtkKWStateMachine is a finite state machine: states, inputs, and transitions from an origin
/// state on an input to a destination state. Inputs are queued with `PushInput` and consumed by
/// `ProcessInputs`; an input with no transition from the current state is dropped.
///
/// On each transition, in this order: the origin raises its LeaveEvent, the current state
/// changes (the old one becomes the previous state), the machine raises
/// `CurrentStateChangedEvent` (10000, no call data), and the destination raises its EnterEvent.
/// Inputs pushed while the machine processes (for example from an EnterEvent observer) are
/// processed by the same `ProcessInputs` call, after the current transition.
///
/// The machine holds its states, inputs and transitions by reference.
#ifndef vtkKWStateMachine_h
#define vtkKWStateMachine_h

#include "vtkKWObject.h"

#include <vtkSmartPointer.h> // for the owned lists

#include <deque>
#include <vector>

class vtkKWStateMachineInput;
class vtkKWStateMachineState;
class vtkKWStateMachineTransition;

class vtkKWStateMachine : public vtkKWObject
{
public:
  static vtkKWStateMachine* New();
  vtkTypeMacro(vtkKWStateMachine, vtkKWObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  enum
  {
    CurrentStateChangedEvent = 10000
  };

  ///@{
  /// Adding returns 1, or 0 for null or an entry already present.
  int AddState(vtkKWStateMachineState* state);
  int HasState(vtkKWStateMachineState* state);
  int GetNumberOfStates() { return static_cast<int>(this->States.size()); }
  vtkKWStateMachineState* GetNthState(int n);
  int AddInput(vtkKWStateMachineInput* input);
  int HasInput(vtkKWStateMachineInput* input);
  ///@}

  /// Adds a complete transition (its states and input are added too). Refused (0) when the
  /// machine already has a transition from the same origin on the same input.
  int AddTransition(vtkKWStateMachineTransition* transition);
  /// Makes and adds a transition; returns it, or null when refused.
  vtkKWStateMachineTransition* CreateTransition(vtkKWStateMachineState* origin,
    vtkKWStateMachineInput* input, vtkKWStateMachineState* destination);
  /// The transition from origin on input, or null.
  vtkKWStateMachineTransition* FindTransition(vtkKWStateMachineState* origin,
    vtkKWStateMachineInput* input);
  int GetNumberOfTransitions() { return static_cast<int>(this->Transitions.size()); }

  ///@{
  /// The state the machine starts in (added if needed). When the machine has no current state
  /// yet, it enters this one at once (raising CurrentStateChangedEvent and its EnterEvent).
  void SetInitialState(vtkKWStateMachineState* state);
  vtkKWStateMachineState* GetInitialState();
  ///@}

  vtkKWStateMachineState* GetCurrentState();
  /// The state before the current one; null until the first transition.
  vtkKWStateMachineState* GetPreviousState();

  void PushInput(vtkKWStateMachineInput* input);
  void ProcessInputs();
  int GetNumberOfPendingInputs() { return static_cast<int>(this->PendingInputs.size()); }

protected:
  vtkKWStateMachine();
  ~vtkKWStateMachine() override;

private:
  vtkKWStateMachine(const vtkKWStateMachine&) = delete;
  void operator=(const vtkKWStateMachine&) = delete;

  void MoveTo(vtkKWStateMachineState* destination);

  std::vector<vtkSmartPointer<vtkKWStateMachineState>> States;
  std::vector<vtkSmartPointer<vtkKWStateMachineInput>> Inputs;
  std::vector<vtkSmartPointer<vtkKWStateMachineTransition>> Transitions;
  std::deque<vtkSmartPointer<vtkKWStateMachineInput>> PendingInputs;
  vtkSmartPointer<vtkKWStateMachineState> InitialState;
  vtkSmartPointer<vtkKWStateMachineState> CurrentState;
  vtkSmartPointer<vtkKWStateMachineState> PreviousState;
  bool Processing = false;
};

#endif
