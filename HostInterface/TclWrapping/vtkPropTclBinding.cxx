/*
 * Lets scripts read and switch the visibility of a vtkProp through a four-entry method table; a
 * call that matches none of the entries goes on to vtkObject's dispatcher.
 */
#include "vtkPropTclBinding.h"

#include <vtkProp.h>

namespace
{
const std::vector<vtkTclMethodEntry> vtkPropMethods = {
  vtkTclMethod<vtkProp>("SetVisibility", &vtkProp::SetVisibility,
    "virtual void SetVisibility (vtkTypeBool _arg);"),
  vtkTclMethod<vtkProp>(
    "GetVisibility", &vtkProp::GetVisibility, "virtual vtkTypeBool GetVisibility ();"),
  vtkTclMethod<vtkProp>("VisibilityOn", &vtkProp::VisibilityOn, "virtual void VisibilityOn ();"),
  vtkTclMethod<vtkProp>(
    "VisibilityOff", &vtkProp::VisibilityOff, "virtual void VisibilityOff ();"),
};
}

vtkTclClassBindingMacro(vtkProp, vtkObject, vtkPropMethods);
