/// Script binding of vtkKWWizardStep (superclass vtkKWObject): identity, the four user-interface
/// hooks and the step's states and inputs. Module steps chain their bindings to this one.
#ifndef vtkKWWizardStepTclBinding_h
#define vtkKWWizardStepTclBinding_h

#include "vtkKWObjectTclBinding.h"

vtkTclBindingDeclareMacro(vtkKWWizardStep);

#endif
