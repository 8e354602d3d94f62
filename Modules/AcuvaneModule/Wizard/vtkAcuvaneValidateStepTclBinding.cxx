/*
 * Makes four methods of vtkAcuvaneValidateStep callable from Tcl scripts: the table pairs each
 * script name with a member pointer and its signature text, and the macro at the end binds the
 * table to the class under its superclass vtkAcuvaneStep.
 */
#include "vtkAcuvaneValidateStepTclBinding.h"

#include "vtkAcuvaneValidateStep.h"

#include "vtkTclClassBinding.h"

namespace
{
const std::vector<vtkTclMethodEntry> vtkAcuvaneValidateStepMethods = {
  vtkTclMethod<vtkAcuvaneValidateStep>("ShowUserInterface",
    &vtkAcuvaneValidateStep::ShowUserInterface, "virtual void ShowUserInterface ();",
    vtkAcuvaneStepReimplementedDoc),
  vtkTclMethod<vtkAcuvaneValidateStep>(
    "Reset", &vtkAcuvaneValidateStep::Reset, "virtual void Reset ();"),
  vtkTclMethod<vtkAcuvaneValidateStep>("StartOverNewExperiment",
    &vtkAcuvaneValidateStep::StartOverNewExperiment, "void StartOverNewExperiment ();"),
  vtkTclMethod<vtkAcuvaneValidateStep>("SendToPACS", &vtkAcuvaneValidateStep::SendToPACS,
    "int SendToPACS ();"),
};
}

vtkTclClassBindingMacro(vtkAcuvaneValidateStep, vtkAcuvaneStep, vtkAcuvaneValidateStepMethods);
