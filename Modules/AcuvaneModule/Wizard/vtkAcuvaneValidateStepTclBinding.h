/// Script binding of vtkAcuvaneValidateStep (superclass vtkAcuvaneStep).
#ifndef vtkAcuvaneValidateStepTclBinding_h
#define vtkAcuvaneValidateStepTclBinding_h

#include "vtkAcuvaneStepTclBinding.h"

vtkTclBindingDeclareMacro(vtkAcuvaneValidateStep);

#endif
