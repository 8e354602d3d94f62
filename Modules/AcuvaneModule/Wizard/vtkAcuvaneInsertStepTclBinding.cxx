#include "vtkAcuvaneInsertStepTclBinding.h"

#include "vtkAcuvaneInsertStep.h"

#include "vtkTclClassBinding.h"

namespace
{
const std::vector<vtkTclMethodEntry> vtkAcuvaneInsertStepMethods = {
  vtkTclMethod<vtkAcuvaneInsertStep>("ShowUserInterface",
    &vtkAcuvaneInsertStep::ShowUserInterface, "virtual void ShowUserInterface ();",
    vtkAcuvaneStepReimplementedDoc),
  vtkTclMethod<vtkAcuvaneInsertStep>(
    "Reset", &vtkAcuvaneInsertStep::Reset, "void Reset ();", " Callbacks.\n TO DO:\n"),
};
}

vtkTclClassBindingMacro(vtkAcuvaneInsertStep, vtkAcuvaneStep, vtkAcuvaneInsertStepMethods);
