/// Script binding of vtkTextActorFlippable (superclass vtkTextActor).
#ifndef vtkTextActorFlippableTclBinding_h
#define vtkTextActorFlippableTclBinding_h

#include "vtkTextActorTclBinding.h"

vtkTclBindingDeclareMacro(vtkTextActorFlippable);

#endif
