#include "vtkAcuvaneCalibrateStepTclBinding.h"

#include "vtkAcuvaneCalibrateStep.h"

#include "vtkTclClassBinding.h"

namespace
{
const std::vector<vtkTclMethodEntry> vtkAcuvaneCalibrateStepMethods = {
  vtkTclMethod<vtkAcuvaneCalibrateStep>("ShowUserInterface",
    &vtkAcuvaneCalibrateStep::ShowUserInterface, "virtual void ShowUserInterface ();"),
  vtkTclMethod<vtkAcuvaneCalibrateStep>(
    "Reset", &vtkAcuvaneCalibrateStep::Reset, "virtual void Reset ();"),
  vtkTclMethod<vtkAcuvaneCalibrateStep>(
    "UpdateGUI", &vtkAcuvaneCalibrateStep::UpdateGUI, "void UpdateGUI ();"),
};
}

vtkTclClassBindingMacro(vtkAcuvaneCalibrateStep, vtkAcuvaneStep, vtkAcuvaneCalibrateStepMethods);
