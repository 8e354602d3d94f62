#include "vtkAcuvanePlanStep.h"

#include <vtkCallbackCommand.h>
#include <vtkObjectFactory.h>

vtkObjectFactoryNewMacro(vtkAcuvanePlanStep);

vtkAcuvanePlanStep::vtkAcuvanePlanStep()
{
  this->SetName("2/5. Plan");
  this->SetDescription("Plan the needle insertion");
  this->WizardGUICallbackCommand->SetCallback(&vtkAcuvaneStep::WizardGUICallback);
}

void vtkAcuvanePlanStep::ShowUserInterface()
{
  this->ShowUserInterfaceNamed("2/4. Plan");
}

void vtkAcuvanePlanStep::ProcessImageClickEvents(vtkObject*, unsigned long, void*) {}
void vtkAcuvanePlanStep::ProcessMouseMoveEvent(vtkObject*, unsigned long, void*) {}
void vtkAcuvanePlanStep::Reset() {}

void vtkAcuvanePlanStep::CollectRevisions(ostream& os)
{
  this->Superclass::CollectRevisions(os);
  os << "vtkAcuvanePlanStep $Revision: 1.1 $\n";
}

void vtkAcuvanePlanStep::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}
