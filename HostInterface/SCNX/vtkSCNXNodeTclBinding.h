/// Script binding of vtkSCNXNode (superclass vtkObject): the identity, name, description and
/// editor visibility every scene node has. Node classes of the scene library and of modules
/// chain their bindings to this one.
#ifndef vtkSCNXNodeTclBinding_h
#define vtkSCNXNodeTclBinding_h

#include "vtkObjectTclBinding.h"

vtkTclBindingDeclareMacro(vtkSCNXNode);

#endif
