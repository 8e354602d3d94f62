/// Script binding of vtkAcuvaneModuleLogic; its dispatcher chains to vtkLumoraModuleLogic's.
#ifndef vtkAcuvaneModuleLogicTclBinding_h
#define vtkAcuvaneModuleLogicTclBinding_h

#include "vtkLumoraLogicTclBinding.h"

vtkTclBindingDeclareMacro(vtkAcuvaneModuleLogic);

#endif
