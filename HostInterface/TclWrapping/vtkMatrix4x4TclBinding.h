/// Script binding of vtkMatrix4x4 (superclass vtkObject): reading and setting the matrices the
/// scene's nodes hand out. Row and column outside 0..3 are refused with an error, as is a
/// missing source matrix.
#ifndef vtkMatrix4x4TclBinding_h
#define vtkMatrix4x4TclBinding_h

#include "vtkObjectTclBinding.h"

vtkTclBindingDeclareMacro(vtkMatrix4x4);

#endif
