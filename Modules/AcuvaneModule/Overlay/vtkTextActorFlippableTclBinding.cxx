#include "vtkTextActorFlippableTclBinding.h"

#include "vtkTextActorFlippable.h"

#include "vtkTclClassBinding.h"

#include <vtkViewport.h>

namespace
{
const std::vector<vtkTclMethodEntry> vtkTextActorFlippableMethods = {
  vtkTclMethod<vtkTextActorFlippable>(
    "FlipAroundX", &vtkTextActorFlippable::FlipAroundX, "void FlipAroundX (bool flip);"),
  vtkTclMethod<vtkTextActorFlippable>(
    "FlipAroundY", &vtkTextActorFlippable::FlipAroundY, "void FlipAroundY (bool flip);"),
  // The class header declares the flips between New and the other type operations.
  vtkTclStandardMethodsMark(),
  // A script may name no viewport ("" or NULL); the text actor needs one to measure the text.
  vtkTclMethod<vtkTextActorFlippable>("ComputeRectangle",
    [](vtkTextActorFlippable* actor, vtkViewport* viewport) {
      if (viewport)
      {
        actor->ComputeRectangle(viewport);
      }
    },
    "virtual void ComputeRectangle (vtkViewport *viewport);"),
};
}

vtkTclClassBindingMacro(vtkTextActorFlippable, vtkTextActor, vtkTextActorFlippableMethods);
