/*
 * Lists plan step methods that a Tcl script can call by name, pairing each with its member pointer
 * and signature text; the closing macro ties the table to the class and its superclass.
 */
#include "vtkAcuvanePlanStepTclBinding.h"

#include "vtkAcuvanePlanStep.h"

#include "vtkTclClassBinding.h"

namespace
{
// The handlers for clicks, mouse moves and widget events have no entry in this table.
const std::vector<vtkTclMethodEntry> vtkAcuvanePlanStepMethods = {
  vtkTclMethod<vtkAcuvanePlanStep>("ShowUserInterface", &vtkAcuvanePlanStep::ShowUserInterface,
    "virtual void ShowUserInterface ();", vtkAcuvaneStepReimplementedDoc),
  vtkTclMethod<vtkAcuvanePlanStep>("OverlayNeedleGuide", &vtkAcuvanePlanStep::OverlayNeedleGuide,
    "virtual void OverlayNeedleGuide ();"),
  vtkTclMethod<vtkAcuvanePlanStep>("Reset", &vtkAcuvanePlanStep::Reset, "virtual void Reset ();"),
  vtkTclMethod<vtkAcuvanePlanStep>("RemoveOverlayNeedleGuide",
    &vtkAcuvanePlanStep::RemoveOverlayNeedleGuide, "void RemoveOverlayNeedleGuide ();"),
  vtkTclMethod<vtkAcuvanePlanStep>("PopulateControlsOnLoadPlanning",
    &vtkAcuvanePlanStep::PopulateControlsOnLoadPlanning,
    "void PopulateControlsOnLoadPlanning ();"),
};
}

vtkTclClassBindingMacro(vtkAcuvanePlanStep, vtkAcuvaneStep, vtkAcuvanePlanStepMethods);
