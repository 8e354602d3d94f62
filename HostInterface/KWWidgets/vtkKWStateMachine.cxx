/*
 * Runs a finite state machine whose transitions are looked up by origin state and input. PushInput
 * only queues; ProcessInputs takes the inputs in order, asks FindTransition for a match and lets
 * MoveTo change the state and raise the events. SetInitialState must come before inputs are
 * processed, since without a current state they find no transition and are dropped. AddTransition
 * refuses a second transition for the same origin and input, so the order of adding does not
 * matter to the lookup.
 */
#include "vtkKWStateMachine.h"

#include "vtkKWStateMachineInput.h"
#include "vtkKWStateMachineState.h"
#include "vtkKWStateMachineTransition.h"

#include <vtkObjectFactory.h>

#include <algorithm>

vtkObjectFactoryNewMacro(vtkKWStateMachine);

vtkKWStateMachine::vtkKWStateMachine() = default;
vtkKWStateMachine::~vtkKWStateMachine() = default;

int vtkKWStateMachine::AddState(vtkKWStateMachineState* state)
{
  if (!state || this->HasState(state))
  {
    return 0;
  }
  this->States.emplace_back(state);
  this->Modified();
  return 1;
}

int vtkKWStateMachine::HasState(vtkKWStateMachineState* state)
{
  return std::find(this->States.begin(), this->States.end(), state) != this->States.end();
}

vtkKWStateMachineState* vtkKWStateMachine::GetNthState(int n)
{
  return n >= 0 && n < this->GetNumberOfStates() ? this->States[n].GetPointer() : nullptr;
}

int vtkKWStateMachine::AddInput(vtkKWStateMachineInput* input)
{
  if (!input || this->HasInput(input))
  {
    return 0;
  }
  this->Inputs.emplace_back(input);
  this->Modified();
  return 1;
}

int vtkKWStateMachine::HasInput(vtkKWStateMachineInput* input)
{
  return std::find(this->Inputs.begin(), this->Inputs.end(), input) != this->Inputs.end();
}

int vtkKWStateMachine::AddTransition(vtkKWStateMachineTransition* transition)
{
  if (!transition || !transition->IsComplete())
  {
    vtkErrorMacro("AddTransition: the transition needs an origin, an input and a destination");
    return 0;
  }
  // Checked before anything is added, so that a refused transition leaves the lists of states and
  // inputs as they were. Adding the same transition twice is refused here too.
  if (this->FindTransition(transition->GetOriginState(), transition->GetInput()))
  {
    vtkErrorMacro("AddTransition: state " << transition->GetOriginState()->GetName()
      << " already has a transition on input " << transition->GetInput()->GetName());
    return 0;
  }
  // A 0 from these calls only means that the entry is already listed.
  this->AddState(transition->GetOriginState());
  this->AddState(transition->GetDestinationState());
  this->AddInput(transition->GetInput());
  this->Transitions.emplace_back(transition);
  this->Modified();
  return 1;
}

vtkKWStateMachineTransition* vtkKWStateMachine::CreateTransition(vtkKWStateMachineState* origin,
  vtkKWStateMachineInput* input, vtkKWStateMachineState* destination)
{
  vtkSmartPointer<vtkKWStateMachineTransition> transition =
    vtkSmartPointer<vtkKWStateMachineTransition>::New();
  transition->SetOriginState(origin);
  transition->SetInput(input);
  transition->SetDestinationState(destination);
  // The returned pointer stays valid through the reference in Transitions; a refused transition is
  // released with the local pointer.
  return this->AddTransition(transition) ? transition.GetPointer() : nullptr;
}

vtkKWStateMachineTransition* vtkKWStateMachine::FindTransition(vtkKWStateMachineState* origin,
  vtkKWStateMachineInput* input)
{
  for (const auto& transition : this->Transitions)
  {
    // Compares pointers, so two inputs with the same name are still different inputs.
    if (transition->GetOriginState() == origin && transition->GetInput() == input)
    {
      return transition;
    }
  }
  return nullptr;
}

void vtkKWStateMachine::SetInitialState(vtkKWStateMachineState* state)
{
  if (!state)
  {
    return;
  }
  this->AddState(state);
  this->InitialState = state;
  this->Modified();
  // A machine that already has a current state stays in it; only the recorded initial state
  // changes.
  if (!this->CurrentState)
  {
    this->MoveTo(state);
  }
}

vtkKWStateMachineState* vtkKWStateMachine::GetInitialState()
{
  return this->InitialState;
}

vtkKWStateMachineState* vtkKWStateMachine::GetCurrentState()
{
  return this->CurrentState;
}

vtkKWStateMachineState* vtkKWStateMachine::GetPreviousState()
{
  return this->PreviousState;
}

void vtkKWStateMachine::PushInput(vtkKWStateMachineInput* input)
{
  if (input)
  {
    this->PendingInputs.emplace_back(input);
  }
}

void vtkKWStateMachine::MoveTo(vtkKWStateMachineState* destination)
{
  // Held here: observers of the events below may drop other references.
  vtkSmartPointer<vtkKWStateMachineState> origin = this->CurrentState;
  vtkSmartPointer<vtkKWStateMachineState> hold = destination;
  // The first move has no origin and so raises no LeaveEvent. Observers of LeaveEvent still see
  // the origin as the current state.
  if (origin)
  {
    origin->Leave();
  }
  // A transition from a state to itself also leaves and enters; the previous and current states
  // are then the same.
  this->PreviousState = origin;
  this->CurrentState = destination;
  this->Modified();
  this->InvokeEvent(CurrentStateChangedEvent, nullptr);
  destination->Enter();
}

void vtkKWStateMachine::ProcessInputs()
{
  if (this->Processing)
  {
    // The outer call will reach the inputs pushed meanwhile.
    return;
  }
  // Keeps the machine alive until the loop ends, in case an observer drops the last other
  // reference.
  vtkSmartPointer<vtkKWStateMachine> hold = this;
  this->Processing = true;
  // With a and b queued, an EnterEvent observer that pushes c while a is processed leaves b, c in
  // the queue, so c is taken after b.
  while (!this->PendingInputs.empty())
  {
    // Held before pop_front drops the queue's reference, as the input is still used below.
    vtkSmartPointer<vtkKWStateMachineInput> input = this->PendingInputs.front();
    this->PendingInputs.pop_front();
    vtkKWStateMachineTransition* transition = this->FindTransition(this->CurrentState, input);
    if (!transition)
    {
      vtkDebugMacro("No transition from the current state on input " << input->GetName());
      continue;
    }
    this->MoveTo(transition->GetDestinationState());
  }
  this->Processing = false;
}

void vtkKWStateMachine::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "NumberOfStates: " << this->States.size() << "\n";
  os << indent << "NumberOfInputs: " << this->Inputs.size() << "\n";
  os << indent << "NumberOfTransitions: " << this->Transitions.size() << "\n";
  os << indent << "CurrentState: " << (this->CurrentState ? this->CurrentState->GetName() : "(none)")
     << "\n";
}
