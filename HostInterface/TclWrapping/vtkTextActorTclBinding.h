/// Script binding of vtkTextActor. Its chain is the class hierarchy down to vtkObject:
/// vtkTextActor, vtkTexturedActor2D, vtkActor2D, vtkProp, vtkObject, vtkObjectBase. The text
/// property it returns is dispatched as a vtkObject (it has no binding of its own).
#ifndef vtkTextActorTclBinding_h
#define vtkTextActorTclBinding_h

#include "vtkTexturedActor2DTclBinding.h"

vtkTclBindingDeclareMacro(vtkTextActor);

#endif
