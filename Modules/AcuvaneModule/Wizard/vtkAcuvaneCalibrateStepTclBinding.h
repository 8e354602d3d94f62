/// Script binding of vtkAcuvaneCalibrateStep (superclass vtkAcuvaneStep).
#ifndef vtkAcuvaneCalibrateStepTclBinding_h
#define vtkAcuvaneCalibrateStepTclBinding_h

#include "vtkAcuvaneStepTclBinding.h"

vtkTclBindingDeclareMacro(vtkAcuvaneCalibrateStep);

#endif
