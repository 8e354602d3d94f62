/*
 * Makes a scene node's basic properties callable from Tcl. Each table entry joins a script name, a
 * member function and a signature text; the closing macro ties the table to the class and its
 * superclass.
 */
#include "vtkSCNXNodeTclBinding.h"

#include "vtkSCNXNode.h"

#include "vtkTclClassBinding.h"

namespace
{
// GetID has no matching SetID here, so these entries let scripts read an ID but not change it.
const std::vector<vtkTclMethodEntry> vtkSCNXNodeMethods = {
  vtkTclMethod<vtkSCNXNode>("GetID", &vtkSCNXNode::GetID, "virtual char *GetID ();"),
  vtkTclMethod<vtkSCNXNode>("GetName", &vtkSCNXNode::GetName, "virtual char *GetName ();"),
  vtkTclMethod<vtkSCNXNode>(
    "SetName", &vtkSCNXNode::SetName, "virtual void SetName (const char *);"),
  vtkTclMethod<vtkSCNXNode>(
    "GetDescription", &vtkSCNXNode::GetDescription, "virtual char *GetDescription ();"),
  vtkTclMethod<vtkSCNXNode>("SetDescription", &vtkSCNXNode::SetDescription,
    "virtual void SetDescription (const char *);"),
  vtkTclMethod<vtkSCNXNode>("GetHideFromEditors", &vtkSCNXNode::GetHideFromEditors,
    "virtual int GetHideFromEditors ();"),
  vtkTclMethod<vtkSCNXNode>("SetHideFromEditors", &vtkSCNXNode::SetHideFromEditors,
    "virtual void SetHideFromEditors (int );"),
};
}

vtkTclClassBindingMacro(vtkSCNXNode, vtkObject, vtkSCNXNodeMethods);
