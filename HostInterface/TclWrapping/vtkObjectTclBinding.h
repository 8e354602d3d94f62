/// Script binding of vtkObject (superclass vtkObjectBase): modification time, debugging, and
/// observers that run scripts ("obj AddObserver ModifiedEvent {puts changed}" returns the tag for
/// RemoveObserver). Events are given by name ("ModifiedEvent") or number ("10000"); an unknown
/// event name is an error.
#ifndef vtkObjectTclBinding_h
#define vtkObjectTclBinding_h

#include "vtkObjectBaseTclBinding.h"

vtkTclBindingDeclareMacro(vtkObject);

#endif
