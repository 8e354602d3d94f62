/// Script binding of vtkTexturedActor2D (superclass vtkActor2D): the standard subcommands only,
/// so that the chain of vtkTextActor is the real class hierarchy.
#ifndef vtkTexturedActor2DTclBinding_h
#define vtkTexturedActor2DTclBinding_h

#include "vtkActor2DTclBinding.h"

vtkTclBindingDeclareMacro(vtkTexturedActor2D);

#endif
