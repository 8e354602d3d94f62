/*
 * Numbers states from a counter of their own, so a state and an input may have equal ids. Enter
 * and Leave only raise events; the machine does the moving.
 */
#include "vtkKWStateMachineState.h"

#include <vtkObjectFactory.h>

vtkObjectFactoryNewMacro(vtkKWStateMachineState);

namespace
{
vtkIdType NextStateId = 0;
}

vtkKWStateMachineState::vtkKWStateMachineState()
  : Id(NextStateId++)
{
}

void vtkKWStateMachineState::Enter()
{
  this->InvokeEvent(EnterEvent, nullptr);
}

void vtkKWStateMachineState::Leave()
{
  this->InvokeEvent(LeaveEvent, nullptr);
}

void vtkKWStateMachineState::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Id: " << this->Id << "\n";
  os << indent << "Name: " << this->Name << "\n";
}
