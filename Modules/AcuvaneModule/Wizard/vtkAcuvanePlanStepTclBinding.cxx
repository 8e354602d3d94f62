#include "vtkAcuvanePlanStepTclBinding.h"

#include "vtkAcuvanePlanStep.h"

#include "vtkTclClassBinding.h"

namespace
{
const std::vector<vtkTclMethodEntry> vtkAcuvanePlanStepMethods = {
  vtkTclMethod<vtkAcuvanePlanStep>("ShowUserInterface", &vtkAcuvanePlanStep::ShowUserInterface,
    "virtual void ShowUserInterface ();", vtkAcuvaneStepReimplementedDoc),
  vtkTclMethod<vtkAcuvanePlanStep>("Reset", &vtkAcuvanePlanStep::Reset, "virtual void Reset ();"),
};
}

vtkTclClassBindingMacro(vtkAcuvanePlanStep, vtkAcuvaneStep, vtkAcuvanePlanStepMethods);
