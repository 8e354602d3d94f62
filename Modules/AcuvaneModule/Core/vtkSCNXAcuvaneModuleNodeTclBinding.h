/// Script binding of the parameter node vtkSCNXAcuvaneModuleNode (superclass vtkSCNXNode).
#ifndef vtkSCNXAcuvaneModuleNodeTclBinding_h
#define vtkSCNXAcuvaneModuleNodeTclBinding_h

#include "vtkSCNXNodeTclBinding.h"

vtkTclBindingDeclareMacro(vtkSCNXAcuvaneModuleNode);

#endif
