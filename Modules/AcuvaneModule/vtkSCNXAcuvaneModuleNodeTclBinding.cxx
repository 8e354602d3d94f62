/*
 * Makes the node's methods callable from Tcl. The macros below expand to table entries, each
 * pairing a method name with something to call on the node and the signature as text. The table
 * they fill goes to the class binding macro at the end, together with the class and vtkSCNXNode. A
 * method of the node that has no entry here is not bound by this table.
 */
#include "vtkSCNXAcuvaneModuleNodeTclBinding.h"

#include "vtkSCNXAcuvaneModuleNode.h"
#include "vtkSCNXFiducialListNode.h"
#include "vtkSCNXScalarVolumeNode.h"

#include "vtkTclClassBinding.h"

#include <vtkMatrix4x4.h>

#include <array>

namespace
{
using Node = vtkSCNXAcuvaneModuleNode;

// The table is written by rule: a property's getter and setter, or for a vector its getter, its
// separate-values setter and its array setter (same argument count; both have the same effect).
#define AV_GET(type, name) vtkTclMethod<Node>("Get" #name, &Node::Get##name, type " Get" #name " ();")
// The type is a string literal that is pasted into the signature text only; the real argument type
// comes from the member pointer, so the compiler does not notice when the two disagree. With "int"
// and HardwareIndex the text becomes "void SetHardwareIndex (int );".
#define AV_SET(type, name)                                                                     \
  vtkTclMethod<Node>("Set" #name, &Node::Set##name, "void Set" #name " (" type " );")
#define AV_PROPERTY(type, name) AV_GET(type, name), AV_SET(type, name)
// Spelled out because AV_GET with "char *" would put a space after the star: "char *
// GetVolumeInUse ();".
#define AV_STRING(name)                                                                        \
  vtkTclMethod<Node>("Get" #name, &Node::Get##name, "char *Get" #name " ();"),                 \
    vtkTclMethod<Node>("Set" #name, &Node::Set##name, "void Set" #name " (char *);")
// The declared result, double *, carries no length, so n supplies it through the vector type. It
// has to match the number of values the node keeps for that property.
#define AV_VECTOR_GET(name, n)                                                                 \
  vtkTclMethod<Node>("Get" #name,                                                              \
    [](Node* node) { return vtkTclDoubleVector<n>{ node->Get##name() }; },                     \
    "double  *Get" #name " ();")
// The pointer leads into the lambda's own parameter, which is gone after the call, so the setter
// must not keep it. The signature text holds backslashes before the brackets, as in "a\[2\]",
// because a bare bracket starts a command substitution in Tcl.
#define AV_VECTOR_SET_ARRAY(name, n)                                                           \
  vtkTclMethod<Node>("Set" #name,                                                              \
    [](Node* node, std::array<double, n> values) { node->Set##name(values.data()); },          \
    "void Set" #name " (double  a\\[" #n "\\]);")
// The setter is called with two doubles here and with a pointer in the array entry, so a plain
// &Node::Set##name would not tell which overload is meant; the lambda's parameters settle it.
#define AV_VECTOR2(name)                                                                       \
  AV_VECTOR_GET(name, 2),                                                                      \
    vtkTclMethod<Node>("Set" #name, [](Node* node, double a, double b) { node->Set##name(a, b); }, \
      "void Set" #name " (double , double );"),                                                \
    AV_VECTOR_SET_ARRAY(name, 2)
// A macro of its own, since the lambda's parameters and the signature are written out per
// component. AV_VECTOR3(PlanEntryPoint) yields three entries: GetPlanEntryPoint, then
// SetPlanEntryPoint twice.
#define AV_VECTOR3(name)                                                                       \
  AV_VECTOR_GET(name, 3),                                                                      \
    vtkTclMethod<Node>("Set" #name,                                                            \
      [](Node* node, double a, double b, double c) { node->Set##name(a, b, c); },              \
      "void Set" #name " (double , double , double );"),                                       \
    AV_VECTOR_SET_ARRAY(name, 3)
#define AV_MATRIX(name)                                                                        \
  vtkTclMethod<Node>(                                                                          \
    "Set" #name, &Node::Set##name, "void Set" #name " (vtkMatrix4x4 *matrix);"),               \
    vtkTclMethod<Node>("Get" #name, &Node::Get##name, "vtkMatrix4x4 *Get" #name " ();")
// The same pair as AV_PROPERTY("double", name) but with the setter first, as in AV_MATRIX;
// replacing it by AV_PROPERTY would swap the entries' places in the table.
#define AV_TIME(name) AV_SET("double", name), AV_GET("double", name)
// Takes the full method name, "Get" included, unlike the macros above, and adds no setter: scripts
// can read these values but not set them through this table.
#define AV_DERIVED(name) vtkTclMethod<Node>(#name, &Node::name, "double " #name " ();")

// Take in the first entry adopts the reference the new node already has; an ordinary smart pointer
// would add a second one, and the node would outlive its command. The other entries that return
// nodes, such as GetActiveVolumeNode, pass on the method's own result.
const std::vector<vtkTclMethodEntry> vtkSCNXAcuvaneModuleNodeMethods = {
  // A new node the script owns: its command holds the reference.
  vtkTclMethod<Node>("CreateNodeInstance",
    [](Node* node) { return vtkSmartPointer<vtkSCNXNode>::Take(node->CreateNodeInstance()); },
    "virtual vtkSCNXNode *CreateNodeInstance ();"),
  vtkTclMethod<Node>("Copy", &Node::Copy, "virtual void Copy (vtkSCNXNode *node);"),
  vtkTclMethod<Node>(
    "GetNodeTagName", &Node::GetNodeTagName, "virtual const char *GetNodeTagName ();"),
  AV_PROPERTY("double", SecondMonitorRotation),
  AV_VECTOR2(SecondMonitorRotationCenter),
  AV_PROPERTY("bool", SecondMonitorVerticalFlip),
  AV_PROPERTY("bool", SecondMonitorHorizontalFlip),
  AV_VECTOR2(SecondMonitorTranslation),
  AV_PROPERTY("double", TableAtScanner),
  AV_PROPERTY("double", TableAtOverlay),
  AV_PROPERTY("double", PatientAtScanner),
  AV_PROPERTY("double", CurrentSliceOffset),
  AV_PROPERTY("int", HardwareIndex),
  AV_VECTOR3(PlanEntryPoint),
  AV_VECTOR3(PlanTargetPoint),
  AV_PROPERTY("double", TiltAngle),
  AV_MATRIX(SliceToRAS),
  AV_PROPERTY("int", ReferenceBodyToolPort),
  AV_PROPERTY("int", NeedleToolPort),
  AV_MATRIX(TrackerToPhantomMatrix),
  AV_MATRIX(PhantomToImageRASMatrix),
  AV_VECTOR3(ValidateEntryPoint),
  AV_VECTOR3(ValidateTargetPoint),
  AV_STRING(PlanningVolumeRef),
  AV_STRING(ValidationVolumeRef),
  AV_STRING(VolumeInUse),
  vtkTclMethod<Node>("GetPlanningVolumeNode", &Node::GetPlanningVolumeNode,
    "vtkSCNXScalarVolumeNode *GetPlanningVolumeNode ();"),
  vtkTclMethod<Node>("SetPlanningVolumeNode", &Node::SetPlanningVolumeNode,
    "void SetPlanningVolumeNode (vtkSCNXScalarVolumeNode *planVolNode);"),
  vtkTclMethod<Node>("GetValidationVolumeNode", &Node::GetValidationVolumeNode,
    "vtkSCNXScalarVolumeNode *GetValidationVolumeNode ();"),
  vtkTclMethod<Node>("SetValidationVolumeNode", &Node::SetValidationVolumeNode,
    "void SetValidationVolumeNode (vtkSCNXScalarVolumeNode *validationVolNode);"),
  AV_TIME(TimeOnCalibrateStep),
  AV_TIME(TimeOnPlanStep),
  AV_TIME(TimeOnInsertStep),
  AV_TIME(TimeOnValidateStep),
  vtkTclMethod<Node>("GetPlanSCNXFiducialListNode", &Node::GetPlanSCNXFiducialListNode,
    "vtkSCNXFiducialListNode *GetPlanSCNXFiducialListNode ();"),
  vtkTclMethod<Node>("GetActiveVolumeNode", &Node::GetActiveVolumeNode,
    "vtkSCNXScalarVolumeNode *GetActiveVolumeNode ();"),
  vtkTclMethod<Node>("UpdateReferenceID", &Node::UpdateReferenceID,
    "virtual void UpdateReferenceID (const char *oldID, const char *newID);"),
  vtkTclMethod<Node>("AddVolumeInformationToList", &Node::AddVolumeInformationToList,
    "void AddVolumeInformationToList (vtkSCNXScalarVolumeNode *volNode, const char "
    "*diskLocation, char *type);"),
  vtkTclMethod<Node>("GetNumberOfSteps", &Node::GetNumberOfSteps, "int GetNumberOfSteps ();"),
  vtkTclMethod<Node>("GetCurrentStep", &Node::GetCurrentStep, "int GetCurrentStep ();"),
  vtkTclMethod<Node>("GetPreviousStep", &Node::GetPreviousStep, "int GetPreviousStep ();"),
  vtkTclMethod<Node>("SwitchStep", &Node::SwitchStep, "int SwitchStep (int newStep);"),
  vtkTclMethod<Node>("GetStepName", &Node::GetStepName, "const char *GetStepName (int i);"),
  AV_DERIVED(GetCurrentTablePosition),
  AV_DERIVED(GetEntryPointError),
  AV_DERIVED(GetTargetPointError),
  AV_DERIVED(GetActualPlanInsertionAngle),
  AV_DERIVED(GetActualPlanInsertionDepth),
  AV_DERIVED(GetValidationDepth),
};
}

// The table has internal linkage, so it can be named only in this file, and this line is where it
// is handed on.
vtkTclClassBindingMacro(vtkSCNXAcuvaneModuleNode, vtkSCNXNode, vtkSCNXAcuvaneModuleNodeMethods);
