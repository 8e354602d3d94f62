/*
 * Makes methods of vtkAcuvaneStep callable from Tcl scripts, through a table that pairs each
 * script name with a member pointer, the C++ signature as text and, for some entries,
 * documentation. The macro at the end turns that table into the class binding, with
 * vtkKWWizardStep as the superclass.
 */
#include "vtkAcuvaneStepTclBinding.h"

#include "vtkAcuvaneModuleGUI.h"
#include "vtkAcuvaneStep.h"
#include "vtkKWEntrySet.h"

#include "vtkTclClassBinding.h"

namespace
{
using Step = vtkAcuvaneStep;

// Names, signatures and documentation are plain strings that the compiler does not compare with
// the member pointers, so a declaration changed in vtkAcuvaneStep needs its text changed here by
// hand.
const std::vector<vtkTclMethodEntry> vtkAcuvaneStepMethods = {
  vtkTclMethod<Step>(
    "GetGUI", &Step::GetGUI, "vtkAcuvaneModuleGUI *GetGUI ();", " Get/Set GUI\n"),
  vtkTclMethod<Step>(
    "SetGUI", &Step::SetGUI, "virtual void SetGUI (vtkAcuvaneModuleGUI *);", " Get/Set GUI\n"),
  vtkTclMethod<Step>("HideUserInterface", &Step::HideUserInterface,
    "virtual void HideUserInterface ();", vtkAcuvaneStepReimplementedDoc),
  vtkTclMethod<Step>(
    "Validate", &Step::Validate, "virtual void Validate ();", vtkAcuvaneStepReimplementedDoc),
  vtkTclMethod<Step>("CanGoToSelf", &Step::CanGoToSelf, "virtual int CanGoToSelf ();",
    vtkAcuvaneStepReimplementedDoc),
  vtkTclMethod<Step>("AddGUIObservers", &Step::AddGUIObservers, "void AddGUIObservers ();"),
  vtkTclMethod<Step>("RemoveGUIObservers", &Step::RemoveGUIObservers,
    "virtual void RemoveGUIObservers ();"),
  vtkTclMethod<Step>("ReleaseReferencesForKWEntrySet", &Step::ReleaseReferencesForKWEntrySet,
    "void ReleaseReferencesForKWEntrySet (vtkKWEntrySet *entrySet);",
    " An entry set does not release the parent references of its child widgets when it is\n"
    " deleted, so the widgets and the set are never freed.\n"
    " Call this function before deleting an entry set: it clears the parent of every\n"
    " widget in the set.\n"),
};
}

vtkTclClassBindingMacro(vtkAcuvaneStep, vtkKWWizardStep, vtkAcuvaneStepMethods);
