/*
 * Binds the actor's viewport position to scripts. Both SetPosition entries take two words, as
 * separate numbers or as an array, and lambdas pick the C++ overload; methods not in the table
 * pass on to vtkProp's binding.
 */
#include "vtkActor2DTclBinding.h"

#include <vtkActor2D.h>

#include <array>

namespace
{
const std::vector<vtkTclMethodEntry> vtkActor2DMethods = {
  vtkTclMethod<vtkActor2D>("SetPosition",
    [](vtkActor2D* self, double x, double y) { self->SetPosition(x, y); },
    "virtual void SetPosition (double x, double y);"),
  vtkTclMethod<vtkActor2D>("SetPosition",
    [](vtkActor2D* self, std::array<double, 2> a) { self->SetPosition(a.data()); },
    "virtual void SetPosition (double x\\[2\\]);"),
  vtkTclMethod<vtkActor2D>("GetPosition",
    [](vtkActor2D* self) { return vtkTclDoubleVector<2>{ self->GetPosition() }; },
    "virtual double *GetPosition ();"),
};
}

vtkTclClassBindingMacro(vtkActor2D, vtkProp, vtkActor2DMethods);
