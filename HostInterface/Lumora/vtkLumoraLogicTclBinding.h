/// Script bindings of the host's logic bases: vtkLumoraLogic (superclass vtkObject) and
/// vtkLumoraModuleLogic (superclass vtkLumoraLogic), whose dispatcher module logics chain to.
#ifndef vtkLumoraLogicTclBinding_h
#define vtkLumoraLogicTclBinding_h

#include "vtkObjectTclBinding.h"

vtkTclBindingDeclareMacro(vtkLumoraLogic);
vtkTclBindingDeclareMacro(vtkLumoraModuleLogic);

#endif
