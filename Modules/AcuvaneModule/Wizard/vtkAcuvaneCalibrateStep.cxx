#include "vtkAcuvaneCalibrateStep.h"

#include <vtkCallbackCommand.h>
#include <vtkObjectFactory.h>

vtkObjectFactoryNewMacro(vtkAcuvaneCalibrateStep);

vtkAcuvaneCalibrateStep::vtkAcuvaneCalibrateStep()
{
  this->SetName("1/4. Calibrate");
  this->SetDescription("Do image overlay system calibration");
  this->WizardGUICallbackCommand->SetCallback(&vtkAcuvaneStep::WizardGUICallback);
}

void vtkAcuvaneCalibrateStep::ShowUserInterface()
{
  this->ShowUserInterfaceNamed("1/4. Calibrate");
}

void vtkAcuvaneCalibrateStep::ProcessKeyboardEvents(vtkObject*, unsigned long, void*) {}
void vtkAcuvaneCalibrateStep::Reset() {}
void vtkAcuvaneCalibrateStep::UpdateGUI() {}

void vtkAcuvaneCalibrateStep::CollectRevisions(ostream& os)
{
  this->Superclass::CollectRevisions(os);
  os << "vtkAcuvaneCalibrateStep $Revision: 1.0 $\n";
}

void vtkAcuvaneCalibrateStep::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}
