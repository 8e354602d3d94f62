/*
 * Makes part of the wizard step's interface callable from Tcl scripts. A table pairs each script
 * name with a member function and the text of its declaration, and the macro at the end ties that
 * table to the class and its superclass vtkKWObject.
 */
#include "vtkKWWizardStepTclBinding.h"

#include "vtkKWStateMachineInput.h"
#include "vtkKWStateMachineState.h"
#include "vtkKWWizardStep.h"

#include "vtkTclClassBinding.h"

namespace
{
using Step = vtkKWWizardStep;

// The functions listed are virtual, so a script call on a subclass reaches its override. The
// declaration texts are plain string literals that the compiler does not compare with the class;
// change them by hand along with the header. The hook setters and the validation transitions have
// no entry in this table.
const std::vector<vtkTclMethodEntry> vtkKWWizardStepMethods = {
  vtkTclMethod<Step>("GetId", &Step::GetId, "virtual vtkIdType GetId ();"),
  vtkTclMethod<Step>("GetName", &Step::GetName, "virtual const char *GetName ();"),
  vtkTclMethod<Step>("SetName", &Step::SetName, "virtual void SetName (const char *name);"),
  vtkTclMethod<Step>(
    "GetDescription", &Step::GetDescription, "virtual const char *GetDescription ();"),
  vtkTclMethod<Step>("SetDescription", &Step::SetDescription,
    "virtual void SetDescription (const char *description);"),
  vtkTclMethod<Step>(
    "ShowUserInterface", &Step::ShowUserInterface, "virtual void ShowUserInterface ();"),
  vtkTclMethod<Step>(
    "HideUserInterface", &Step::HideUserInterface, "virtual void HideUserInterface ();"),
  vtkTclMethod<Step>("Validate", &Step::Validate, "virtual void Validate ();"),
  vtkTclMethod<Step>("CanGoToSelf", &Step::CanGoToSelf, "virtual int CanGoToSelf ();"),
  vtkTclMethod<Step>("GetInteractionState", &Step::GetInteractionState,
    "virtual vtkKWStateMachineState *GetInteractionState ();"),
  vtkTclMethod<Step>("GetValidationState", &Step::GetValidationState,
    "virtual vtkKWStateMachineState *GetValidationState ();"),
  vtkTclMethod<Step>("GetGoToSelfInput", &Step::GetGoToSelfInput,
    "virtual vtkKWStateMachineInput *GetGoToSelfInput ();"),
  vtkTclMethod<Step>("GetGoBackToSelfInput", &Step::GetGoBackToSelfInput,
    "virtual vtkKWStateMachineInput *GetGoBackToSelfInput ();"),
};
}

vtkTclClassBindingMacro(vtkKWWizardStep, vtkKWObject, vtkKWWizardStepMethods);
