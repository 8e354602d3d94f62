/*
 * Binds the root class's printout and reference count; the printout is collected in a string
 * stream, because a script has no C++ stream to pass.
 */
#include "vtkObjectBaseTclBinding.h"

#include <vtkObjectBase.h>

#include <sstream>
#include <string>

namespace
{
const std::vector<vtkTclMethodEntry> vtkObjectBaseMethods = {
  vtkTclMethod<vtkObjectBase>("Print",
    [](vtkObjectBase* self) {
      std::ostringstream text;
      self->Print(text);
      return text.str();
    },
    "void Print (ostream &os);"),
  vtkTclMethod<vtkObjectBase>(
    "GetReferenceCount", &vtkObjectBase::GetReferenceCount, "int GetReferenceCount ();"),
};
}

vtkTclRootClassBindingMacro(vtkObjectBase, vtkObjectBaseMethods);
