/*
 * Binds vtkTexturedActor2D under vtkActor2D with an empty table of its own methods.
 */
#include "vtkTexturedActor2DTclBinding.h"

#include <vtkTexturedActor2D.h>

namespace
{
const std::vector<vtkTclMethodEntry> vtkTexturedActor2DMethods;
}

vtkTclClassBindingMacro(vtkTexturedActor2D, vtkActor2D, vtkTexturedActor2DMethods);
