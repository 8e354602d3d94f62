#include "vtkAcuvaneInsertStep.h"

#include <vtkCallbackCommand.h>
#include <vtkObjectFactory.h>

vtkObjectFactoryNewMacro(vtkAcuvaneInsertStep);

vtkAcuvaneInsertStep::vtkAcuvaneInsertStep()
{
  this->SetName("3/5. Insert");
  this->SetDescription("Do the needle insertion");
  this->WizardGUICallbackCommand->SetCallback(&vtkAcuvaneStep::WizardGUICallback);
}

void vtkAcuvaneInsertStep::ShowUserInterface()
{
  this->ShowUserInterfaceNamed("3/4. Insert");
}

void vtkAcuvaneInsertStep::Reset() {}

void vtkAcuvaneInsertStep::CollectRevisions(ostream& os)
{
  this->Superclass::CollectRevisions(os);
  os << "vtkAcuvaneInsertStep $Revision: 1.1 $\n";
}

void vtkAcuvaneInsertStep::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}
