/// Script binding of vtkKWObject (superclass vtkObject): the application an object belongs to and
/// its own command name.
#ifndef vtkKWObjectTclBinding_h
#define vtkKWObjectTclBinding_h

#include "vtkObjectTclBinding.h"

vtkTclBindingDeclareMacro(vtkKWObject);

#endif
