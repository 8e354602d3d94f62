/*
 * Exposes the Acuvane parameter node to Tcl scripts by pairing script names with pointers to the
 * node's member functions. The entries are gathered in one constant table, built when the program
 * or library loads, and the binding macro at the end ties that table to the class and its
 * superclass. A property entry joins a getter and a setter under one name, as TiltAngle does for
 * GetTiltAngle and SetTiltAngle, and a vector property also fixes the component count, 3 for
 * PlanEntryPoint but 2 for SecondMonitorTranslation. Computed values such as GetNeedleBend are
 * listed as plain methods, with no setter beside them.
 */
#include "vtkSCNXAcuvaneModuleNodeTclBinding.h"

#include "vtkSCNXAcuvaneModuleNode.h"
#include "vtkSCNXFiducialListNode.h"
#include "vtkSCNXScalarVolumeNode.h"

#include "vtkTclClassBinding.h"

#include <vtkMatrix4x4.h>

namespace
{
using Node = vtkSCNXAcuvaneModuleNode;

// The accessors come in the order the class header declares them.
const std::vector<vtkTclMethodEntry> vtkSCNXAcuvaneModuleNodeMethods = vtkTclMethodTable({
  // A new node the script owns: its command holds the reference.
  vtkTclMethod<Node>("CreateNodeInstance",
    [](Node* node) { return vtkSmartPointer<vtkSCNXNode>::Take(node->CreateNodeInstance()); },
    "virtual vtkSCNXNode *CreateNodeInstance ();"),
  vtkTclMethod<Node>("Copy", &Node::Copy, "virtual void Copy (vtkSCNXNode *node);"),
  vtkTclMethod<Node>(
    "GetNodeTagName", &Node::GetNodeTagName, "virtual const char *GetNodeTagName ();"),
  vtkTclProperty<Node>("SecondMonitorRotation", &Node::GetSecondMonitorRotation,
    &Node::SetSecondMonitorRotation),
  vtkTclVectorProperty<Node, 2>("SecondMonitorRotationCenter",
    &Node::GetSecondMonitorRotationCenter, &Node::SetSecondMonitorRotationCenter),
  vtkTclProperty<Node>("SecondMonitorVerticalFlip", &Node::GetSecondMonitorVerticalFlip,
    &Node::SetSecondMonitorVerticalFlip),
  vtkTclProperty<Node>("SecondMonitorHorizontalFlip", &Node::GetSecondMonitorHorizontalFlip,
    &Node::SetSecondMonitorHorizontalFlip),
  vtkTclVectorProperty<Node, 2>("SecondMonitorTranslation", &Node::GetSecondMonitorTranslation,
    &Node::SetSecondMonitorTranslation),
  vtkTclProperty<Node>("TableAtScanner", &Node::GetTableAtScanner, &Node::SetTableAtScanner),
  vtkTclProperty<Node>("TableAtOverlay", &Node::GetTableAtOverlay, &Node::SetTableAtOverlay),
  vtkTclProperty<Node>(
    "PatientAtScanner", &Node::GetPatientAtScanner, &Node::SetPatientAtScanner),
  vtkTclProperty<Node>(
    "CurrentSliceOffset", &Node::GetCurrentSliceOffset, &Node::SetCurrentSliceOffset),
  vtkTclProperty<Node>("HardwareIndex", &Node::GetHardwareIndex, &Node::SetHardwareIndex),
  vtkTclVectorProperty<Node, 3>(
    "PlanEntryPoint", &Node::GetPlanEntryPoint, &Node::SetPlanEntryPoint),
  vtkTclVectorProperty<Node, 3>(
    "PlanTargetPoint", &Node::GetPlanTargetPoint, &Node::SetPlanTargetPoint),
  vtkTclProperty<Node>("TiltAngle", &Node::GetTiltAngle, &Node::SetTiltAngle),
  vtkTclProperty<Node>("SliceToRAS", &Node::SetSliceToRAS, &Node::GetSliceToRAS, "matrix"),
  vtkTclProperty<Node>(
    "ReferenceBodyToolPort", &Node::GetReferenceBodyToolPort, &Node::SetReferenceBodyToolPort),
  vtkTclProperty<Node>("NeedleToolPort", &Node::GetNeedleToolPort, &Node::SetNeedleToolPort),
  vtkTclProperty<Node>("TrackerToPhantomMatrix", &Node::SetTrackerToPhantomMatrix,
    &Node::GetTrackerToPhantomMatrix, "matrix"),
  vtkTclProperty<Node>("PhantomToImageRASMatrix", &Node::SetPhantomToImageRASMatrix,
    &Node::GetPhantomToImageRASMatrix, "matrix"),
  vtkTclVectorProperty<Node, 3>(
    "ValidateEntryPoint", &Node::GetValidateEntryPoint, &Node::SetValidateEntryPoint),
  vtkTclVectorProperty<Node, 3>(
    "ValidateTargetPoint", &Node::GetValidateTargetPoint, &Node::SetValidateTargetPoint),
  vtkTclProperty<Node>(
    "PlanningVolumeRef", &Node::GetPlanningVolumeRef, &Node::SetPlanningVolumeRef),
  vtkTclProperty<Node>(
    "ValidationVolumeRef", &Node::GetValidationVolumeRef, &Node::SetValidationVolumeRef),
  vtkTclProperty<Node>("VolumeInUse", &Node::GetVolumeInUse, &Node::SetVolumeInUse),
  vtkTclProperty<Node>("PlanningVolumeNode", &Node::GetPlanningVolumeNode,
    &Node::SetPlanningVolumeNode, "planVolNode"),
  vtkTclProperty<Node>("ValidationVolumeNode", &Node::GetValidationVolumeNode,
    &Node::SetValidationVolumeNode, "validationVolNode"),
  vtkTclProperty<Node>(
    "TimeOnCalibrateStep", &Node::SetTimeOnCalibrateStep, &Node::GetTimeOnCalibrateStep),
  vtkTclProperty<Node>("TimeOnPlanStep", &Node::SetTimeOnPlanStep, &Node::GetTimeOnPlanStep),
  vtkTclProperty<Node>(
    "TimeOnInsertStep", &Node::SetTimeOnInsertStep, &Node::GetTimeOnInsertStep),
  vtkTclProperty<Node>(
    "TimeOnValidateStep", &Node::SetTimeOnValidateStep, &Node::GetTimeOnValidateStep),
  vtkTclProperty<Node>("BreathHoldInGateFraction", &Node::SetBreathHoldInGateFraction,
    &Node::GetBreathHoldInGateFraction),
  vtkTclMethod<Node>("GetPlanSCNXFiducialListNode", &Node::GetPlanSCNXFiducialListNode),
  vtkTclMethod<Node>("GetActiveVolumeNode", &Node::GetActiveVolumeNode),
  vtkTclMethod<Node>("UpdateReferenceID", &Node::UpdateReferenceID,
    "virtual void UpdateReferenceID (const char *oldID, const char *newID);"),
  vtkTclMethod<Node>("AddVolumeInformationToList", &Node::AddVolumeInformationToList,
    "void AddVolumeInformationToList (vtkSCNXScalarVolumeNode *volNode, const char "
    "*diskLocation, char *type);"),
  vtkTclMethod<Node>("GetNumberOfSteps", &Node::GetNumberOfSteps),
  vtkTclMethod<Node>("GetCurrentStep", &Node::GetCurrentStep),
  vtkTclMethod<Node>("GetPreviousStep", &Node::GetPreviousStep),
  vtkTclMethod<Node>("SwitchStep", &Node::SwitchStep, "int SwitchStep (int newStep);"),
  vtkTclMethod<Node>("GetStepName", &Node::GetStepName, "const char *GetStepName (int i);"),
  vtkTclMethod<Node>("GetCurrentTablePosition", &Node::GetCurrentTablePosition),
  vtkTclMethod<Node>("GetEntryPointError", &Node::GetEntryPointError),
  vtkTclMethod<Node>("GetTargetPointError", &Node::GetTargetPointError),
  vtkTclMethod<Node>("GetActualPlanInsertionAngle", &Node::GetActualPlanInsertionAngle),
  vtkTclMethod<Node>("GetActualPlanInsertionDepth", &Node::GetActualPlanInsertionDepth),
  vtkTclMethod<Node>("GetValidationDepth", &Node::GetValidationDepth),
  vtkTclMethod<Node>("GetLateralError", &Node::GetLateralError),
  vtkTclMethod<Node>("GetAlongPathError", &Node::GetAlongPathError),
  vtkTclMethod<Node>("GetAngleError3D", &Node::GetAngleError3D),
  vtkTclMethod<Node>("GetNeedleBend", &Node::GetNeedleBend),
  vtkTclMethod<Node>("GetNumberOfValidateShaftPoints", &Node::GetNumberOfValidateShaftPoints),
  vtkTclMethod<Node>("RemoveAllValidateShaftPoints", &Node::RemoveAllValidateShaftPoints),
  vtkTclProperty<Node>("Operator", &Node::GetOperator, &Node::SetOperator),
  vtkTclProperty<Node>("Condition", &Node::GetCondition, &Node::SetCondition),
  vtkTclProperty<Node>("Target", &Node::GetTarget, &Node::SetTarget),
  vtkTclProperty<Node>("Note", &Node::GetNote, &Node::SetNote),
  vtkTclProperty<Node>("Passes", &Node::GetPasses, &Node::SetPasses),
  vtkTclProperty<Node>("ControlScans", &Node::GetControlScans, &Node::SetControlScans),
  vtkTclMethod<Node>("GetOutcome", &Node::GetOutcome),
  vtkTclMethod<Node>("SetOutcome", &Node::SetOutcome, "bool SetOutcome (const char *outcome);"),
});
}

// The class name here has to match the one given to the declare macro in the header, and
// vtkSCNXNode names the superclass, whose own binding that header includes. The table has internal
// linkage, so this line must stay in the same source file and below the table's definition, which
// also means the table is initialized before any namespace-scope object defined from here on. A
// new accessor of the node needs its own entry in the table, because nothing here derives entries
// from the class. SetOutcome is listed as a method apart from GetOutcome, with a signature text
// that shows its bool result.
vtkTclClassBindingMacro(vtkSCNXAcuvaneModuleNode, vtkSCNXNode, vtkSCNXAcuvaneModuleNodeMethods);
