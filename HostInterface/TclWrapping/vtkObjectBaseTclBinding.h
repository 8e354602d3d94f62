/// Script binding of vtkObjectBase, the root of every dispatcher chain: the standard subcommands,
/// Print (the object's printout as the result) and GetReferenceCount. Its dispatcher ends the
/// chain with the error for a method no class has.
#ifndef vtkObjectBaseTclBinding_h
#define vtkObjectBaseTclBinding_h

#include "vtkTclClassBinding.h"

vtkTclBindingDeclareMacro(vtkObjectBase);

#endif
