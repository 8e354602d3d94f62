#include "vtkAcuvaneStepTclBinding.h"

#include "vtkAcuvaneCalibrateStep.h"
#include "vtkAcuvaneInsertStep.h"
#include "vtkAcuvaneModuleGUI.h"
#include "vtkAcuvanePlanStep.h"
#include "vtkAcuvaneValidateStep.h"
#include "vtkKWEntrySet.h"

#include "vtkTclClassBinding.h"

namespace
{
using Step = vtkAcuvaneStep;

const char* const ReimplementedDoc =
  " Reimplement the superclass's method (see vtkKWWizardStep).\n";

const std::vector<vtkTclMethodEntry> vtkAcuvaneStepMethods = {
  vtkTclMethod<Step>(
    "GetGUI", &Step::GetGUI, "vtkAcuvaneModuleGUI *GetGUI ();", " Get/Set GUI\n"),
  vtkTclMethod<Step>(
    "SetGUI", &Step::SetGUI, "virtual void SetGUI (vtkAcuvaneModuleGUI *);", " Get/Set GUI\n"),
  vtkTclMethod<Step>("HideUserInterface", &Step::HideUserInterface,
    "virtual void HideUserInterface ();", ReimplementedDoc),
  vtkTclMethod<Step>("Validate", &Step::Validate, "virtual void Validate ();", ReimplementedDoc),
  vtkTclMethod<Step>(
    "CanGoToSelf", &Step::CanGoToSelf, "virtual int CanGoToSelf ();", ReimplementedDoc),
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

const std::vector<vtkTclMethodEntry> vtkAcuvaneCalibrateStepMethods = {
  vtkTclMethod<vtkAcuvaneCalibrateStep>("ShowUserInterface",
    &vtkAcuvaneCalibrateStep::ShowUserInterface, "virtual void ShowUserInterface ();"),
  vtkTclMethod<vtkAcuvaneCalibrateStep>(
    "Reset", &vtkAcuvaneCalibrateStep::Reset, "virtual void Reset ();"),
  vtkTclMethod<vtkAcuvaneCalibrateStep>(
    "UpdateGUI", &vtkAcuvaneCalibrateStep::UpdateGUI, "void UpdateGUI ();"),
};

const std::vector<vtkTclMethodEntry> vtkAcuvanePlanStepMethods = {
  vtkTclMethod<vtkAcuvanePlanStep>("ShowUserInterface", &vtkAcuvanePlanStep::ShowUserInterface,
    "virtual void ShowUserInterface ();", ReimplementedDoc),
  vtkTclMethod<vtkAcuvanePlanStep>("Reset", &vtkAcuvanePlanStep::Reset, "virtual void Reset ();"),
};

const std::vector<vtkTclMethodEntry> vtkAcuvaneInsertStepMethods = {
  vtkTclMethod<vtkAcuvaneInsertStep>("ShowUserInterface",
    &vtkAcuvaneInsertStep::ShowUserInterface, "virtual void ShowUserInterface ();",
    ReimplementedDoc),
  vtkTclMethod<vtkAcuvaneInsertStep>(
    "Reset", &vtkAcuvaneInsertStep::Reset, "void Reset ();", " Callbacks.\n TO DO:\n"),
};

const std::vector<vtkTclMethodEntry> vtkAcuvaneValidateStepMethods = {
  vtkTclMethod<vtkAcuvaneValidateStep>("ShowUserInterface",
    &vtkAcuvaneValidateStep::ShowUserInterface, "virtual void ShowUserInterface ();",
    ReimplementedDoc),
  vtkTclMethod<vtkAcuvaneValidateStep>(
    "Reset", &vtkAcuvaneValidateStep::Reset, "virtual void Reset ();"),
};
}

vtkTclClassBindingMacro(vtkAcuvaneStep, vtkKWWizardStep, vtkAcuvaneStepMethods);
vtkTclClassBindingMacro(vtkAcuvaneCalibrateStep, vtkAcuvaneStep, vtkAcuvaneCalibrateStepMethods);
vtkTclClassBindingMacro(vtkAcuvanePlanStep, vtkAcuvaneStep, vtkAcuvanePlanStepMethods);
vtkTclClassBindingMacro(vtkAcuvaneInsertStep, vtkAcuvaneStep, vtkAcuvaneInsertStepMethods);
vtkTclClassBindingMacro(vtkAcuvaneValidateStep, vtkAcuvaneStep, vtkAcuvaneValidateStepMethods);
