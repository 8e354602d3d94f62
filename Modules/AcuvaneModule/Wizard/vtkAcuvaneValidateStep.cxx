#include "vtkAcuvaneValidateStep.h"

#include <vtkCallbackCommand.h>
#include <vtkObjectFactory.h>

vtkObjectFactoryNewMacro(vtkAcuvaneValidateStep);

vtkAcuvaneValidateStep::vtkAcuvaneValidateStep()
{
  this->SetName("4/5. Validate");
  this->SetDescription("Mark actual entry point and target hit");
  this->WizardGUICallbackCommand->SetCallback(&vtkAcuvaneStep::WizardGUICallback);
}

void vtkAcuvaneValidateStep::ShowUserInterface()
{
  this->ShowUserInterfaceNamed("4/4. Validate");
}

void vtkAcuvaneValidateStep::ProcessImageClickEvents(vtkObject*, unsigned long, void*) {}
void vtkAcuvaneValidateStep::Reset() {}

void vtkAcuvaneValidateStep::CollectRevisions(ostream& os)
{
  this->Superclass::CollectRevisions(os);
  os << "vtkAcuvaneValidateStep $Revision: 1.0 $\n";
}

void vtkAcuvaneValidateStep::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}
