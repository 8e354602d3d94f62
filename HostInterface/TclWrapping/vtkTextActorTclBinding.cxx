/*
 * Gives scripts a table of vtkTextActor methods, each entry with a name, a callable and its
 * signature text, and passes it to the class binding macro, which names vtkTexturedActor2D as the
 * superclass to chain to.
 */
#include "vtkTextActorTclBinding.h"

#include <vtkTextActor.h>
#include <vtkTextProperty.h>

namespace
{
const std::vector<vtkTclMethodEntry> vtkTextActorMethods = {
  vtkTclMethod<vtkTextActor>(
    "SetInput", &vtkTextActor::SetInput, "void SetInput (const char *inputString);"),
  vtkTclMethod<vtkTextActor>("GetInput", &vtkTextActor::GetInput, "char *GetInput ();"),
  // A text actor without a text property fails at its next render: a script cannot take it.
  vtkTclMethod<vtkTextActor>("SetTextProperty",
    [](vtkTextActor* self, vtkTextProperty* property) {
      if (!property)
      {
        // Reported on the actor itself, so its ErrorEvent observers see it; the return below then
        // leaves the current property in place.
        vtkErrorWithObjectMacro(
          self, "SetTextProperty: no text property given; the actor keeps its own");
        return;
      }
      self->SetTextProperty(property);
    },
    "virtual void SetTextProperty (vtkTextProperty *p);"),
  vtkTclMethod<vtkTextActor>("GetTextProperty", &vtkTextActor::GetTextProperty,
    "virtual vtkTextProperty *GetTextProperty ();"),
};
}

vtkTclClassBindingMacro(vtkTextActor, vtkTexturedActor2D, vtkTextActorMethods);
