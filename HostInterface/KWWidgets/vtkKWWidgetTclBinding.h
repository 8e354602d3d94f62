/// Script binding of vtkKWWidget (superclass vtkKWObject): a widget's Tk path, its parent and
/// its state, so that scripts can go from a kit object to its Tk widget and back.
#ifndef vtkKWWidgetTclBinding_h
#define vtkKWWidgetTclBinding_h

#include "vtkKWObjectTclBinding.h"

vtkTclBindingDeclareMacro(vtkKWWidget);

#endif
