/// Script bindings of the wizard steps: vtkAcuvaneStep (superclass vtkKWWizardStep) and the four
/// step classes, whose superclass is vtkAcuvaneStep.
#ifndef vtkAcuvaneStepTclBinding_h
#define vtkAcuvaneStepTclBinding_h

#include "vtkKWWizardStepTclBinding.h"

vtkTclBindingDeclareMacro(vtkAcuvaneStep);
vtkTclBindingDeclareMacro(vtkAcuvaneCalibrateStep);
vtkTclBindingDeclareMacro(vtkAcuvanePlanStep);
vtkTclBindingDeclareMacro(vtkAcuvaneInsertStep);
vtkTclBindingDeclareMacro(vtkAcuvaneValidateStep);

#endif
