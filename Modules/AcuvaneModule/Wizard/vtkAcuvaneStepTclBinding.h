/// Script binding of vtkAcuvaneStep (superclass vtkKWWizardStep), on which the four steps'
/// bindings build.
#ifndef vtkAcuvaneStepTclBinding_h
#define vtkAcuvaneStepTclBinding_h

#include "vtkKWWizardStepTclBinding.h"

vtkTclBindingDeclareMacro(vtkAcuvaneStep);

/// The documentation of the steps' methods that reimplement the kit's.
constexpr const char* vtkAcuvaneStepReimplementedDoc =
  " Reimplement the superclass's method (see vtkKWWizardStep).\n";

#endif
