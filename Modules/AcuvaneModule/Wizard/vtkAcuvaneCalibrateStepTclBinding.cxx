/*
 * Makes the calibration step's operations callable from Tcl: a table pairs each script name with a
 * pointer to the C++ method and the text of its signature, and the binding macro at the end ties
 * that table to the class and to its superclass vtkAcuvaneStep.
 */
#include "vtkAcuvaneCalibrateStepTclBinding.h"

#include "vtkAcuvaneCalibrateStep.h"

#include "vtkTclClassBinding.h"

namespace
{
using Step = vtkAcuvaneCalibrateStep;

// The signature texts are plain strings that the compiler cannot compare with the method pointers
// beside them. After changing a parameter list, such as that of HardwareSelected, change its text
// here too.
const std::vector<vtkTclMethodEntry> vtkAcuvaneCalibrateStepMethods = {
  vtkTclMethod<Step>(
    "ShowUserInterface", &Step::ShowUserInterface, "virtual void ShowUserInterface ();"),
  vtkTclMethod<Step>("UpdateAutoScaleCallback", &Step::UpdateAutoScaleCallback,
    "virtual void UpdateAutoScaleCallback ();"),
  vtkTclMethod<Step>("VerticalFlipCallback", &Step::VerticalFlipCallback,
    "virtual void VerticalFlipCallback (bool value);"),
  vtkTclMethod<Step>("HorizontalFlipCallback", &Step::HorizontalFlipCallback,
    "virtual void HorizontalFlipCallback (bool value);"),
  vtkTclMethod<Step>("Reset", &Step::Reset, "virtual void Reset ();"),
  vtkTclMethod<Step>("LoadCalibrationButtonCallback", &Step::LoadCalibrationButtonCallback,
    "void LoadCalibrationButtonCallback ();"),
  vtkTclMethod<Step>("SaveCalibrationButtonCallback", &Step::SaveCalibrationButtonCallback,
    "void SaveCalibrationButtonCallback ();"),
  vtkTclMethod<Step>(
    "SuggestFileName", &Step::SuggestFileName, "virtual void SuggestFileName ();"),
  vtkTclMethod<Step>("Validate", &Step::Validate, "virtual void Validate ();"),
  vtkTclMethod<Step>(
    "HardwareSelected", &Step::HardwareSelected, "void HardwareSelected (int index);"),
  vtkTclMethod<Step>("UpdateGUI", &Step::UpdateGUI, "void UpdateGUI ();"),
};
}

vtkTclClassBindingMacro(vtkAcuvaneCalibrateStep, vtkAcuvaneStep, vtkAcuvaneCalibrateStepMethods);
