#include "vtkTextActorTclBinding.h"

#include <vtkTextActor.h>
#include <vtkTextProperty.h>

namespace
{
const std::vector<vtkTclMethodEntry> vtkTextActorMethods = {
  vtkTclMethod<vtkTextActor>(
    "SetInput", &vtkTextActor::SetInput, "void SetInput (const char *inputString);"),
  vtkTclMethod<vtkTextActor>("GetInput", &vtkTextActor::GetInput, "char *GetInput ();"),
  vtkTclMethod<vtkTextActor>("SetTextProperty", &vtkTextActor::SetTextProperty,
    "virtual void SetTextProperty (vtkTextProperty *p);"),
  vtkTclMethod<vtkTextActor>("GetTextProperty", &vtkTextActor::GetTextProperty,
    "virtual vtkTextProperty *GetTextProperty ();"),
};
}

vtkTclClassBindingMacro(vtkTextActor, vtkTexturedActor2D, vtkTextActorMethods);
