/// Script binding of vtkAcuvanePlanStep (superclass vtkAcuvaneStep).
#ifndef vtkAcuvanePlanStepTclBinding_h
#define vtkAcuvanePlanStepTclBinding_h

#include "vtkAcuvaneStepTclBinding.h"

vtkTclBindingDeclareMacro(vtkAcuvanePlanStep);

#endif
