/// Script binding of vtkProp (superclass vtkObject): visibility. vtkProp is abstract: "New" of
/// this class is an error.
#ifndef vtkPropTclBinding_h
#define vtkPropTclBinding_h

#include "vtkObjectTclBinding.h"

vtkTclBindingDeclareMacro(vtkProp);

#endif
