/*
 * Gives each input the next number of a counter that starts at 0, and prints that number with the
 * name.
 */
#include "vtkKWStateMachineInput.h"

#include <vtkObjectFactory.h>

vtkObjectFactoryNewMacro(vtkKWStateMachineInput);

namespace
{
vtkIdType NextInputId = 0;
}

vtkKWStateMachineInput::vtkKWStateMachineInput()
  : Id(NextInputId++)
{
}

void vtkKWStateMachineInput::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Id: " << this->Id << "\n";
  os << indent << "Name: " << this->Name << "\n";
}
