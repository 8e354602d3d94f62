/*
 * Makes three of the step's methods callable from Tcl by name. The wizard's OK button depends on
 * this table, as its command is the text "StartOverNewExperiment", which must match the name
 * registered here.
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
};
}

vtkTclClassBindingMacro(vtkAcuvaneValidateStep, vtkAcuvaneStep, vtkAcuvaneValidateStepMethods);
