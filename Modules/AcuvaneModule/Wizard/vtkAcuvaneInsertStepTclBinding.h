/// Script binding of vtkAcuvaneInsertStep (superclass vtkAcuvaneStep).
#ifndef vtkAcuvaneInsertStepTclBinding_h
#define vtkAcuvaneInsertStepTclBinding_h

#include "vtkAcuvaneStepTclBinding.h"

vtkTclBindingDeclareMacro(vtkAcuvaneInsertStep);

#endif
