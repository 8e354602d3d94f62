/*
 * Holds the three ends of a transition, which can be set in any order, and reports whether all are
 * present. It takes no action itself: the machine reads the origin and input to find a match, then
 * the destination to move to.
 */
#include "vtkKWStateMachineTransition.h"

#include "vtkKWStateMachineInput.h"
#include "vtkKWStateMachineState.h"

#include <vtkObjectFactory.h>

vtkObjectFactoryNewMacro(vtkKWStateMachineTransition);

vtkKWStateMachineTransition::vtkKWStateMachineTransition() = default;
vtkKWStateMachineTransition::~vtkKWStateMachineTransition() = default;

void vtkKWStateMachineTransition::SetOriginState(vtkKWStateMachineState* state)
{
  // The smart pointer takes a reference to the new state and drops the one to the old; null clears
  // it.
  this->OriginState = state;
  this->Modified();
}

vtkKWStateMachineState* vtkKWStateMachineTransition::GetOriginState()
{
  return this->OriginState;
}

void vtkKWStateMachineTransition::SetInput(vtkKWStateMachineInput* input)
{
  this->Input = input;
  this->Modified();
}

vtkKWStateMachineInput* vtkKWStateMachineTransition::GetInput()
{
  return this->Input;
}

void vtkKWStateMachineTransition::SetDestinationState(vtkKWStateMachineState* state)
{
  this->DestinationState = state;
  this->Modified();
}

vtkKWStateMachineState* vtkKWStateMachineTransition::GetDestinationState()
{
  return this->DestinationState;
}

// The machine asks this before it accepts a transition, so one with an origin and an input but no
// destination is refused.
int vtkKWStateMachineTransition::IsComplete()
{
  return this->OriginState && this->Input && this->DestinationState ? 1 : 0;
}

void vtkKWStateMachineTransition::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "OriginState: " << (this->OriginState ? this->OriginState->GetName() : "(none)")
     << "\n";
  os << indent << "Input: " << (this->Input ? this->Input->GetName() : "(none)") << "\n";
  os << indent << "DestinationState: "
     << (this->DestinationState ? this->DestinationState->GetName() : "(none)") << "\n";
}
