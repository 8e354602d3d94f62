/// Script binding of vtkActor2D (superclass vtkProp): the position in the viewport, as a pair of
/// numbers or a two-element array, and GetPosition as " x y".
#ifndef vtkActor2DTclBinding_h
#define vtkActor2DTclBinding_h

#include "vtkPropTclBinding.h"

vtkTclBindingDeclareMacro(vtkActor2D);

#endif
