/*
 * Keeps a scene node's 4x4 matrix observed, so that an edit made to the matrix itself counts as a
 * change of the node. The matrix's event arrives in ProcessSCNXEvents, which turns it into the
 * node's own Modified(). Reading and copying write into the matrix already held and therefore pass
 * through the same path, bracketed by StartModify and EndModify so that one event comes out at the
 * end.
 */
#include "vtkSCNXLinearTransformNode.h"

#include "vtkObserverManager.h"

#include <vtkMatrix4x4.h>
#include <vtkObjectFactory.h>

#include <cstring>

vtkObjectFactoryNewMacro(vtkSCNXLinearTransformNode);

vtkSCNXLinearTransformNode::vtkSCNXLinearTransformNode()
{
  // Null makes the setter create an identity matrix; WriteXML, Copy and PrintSelf use the pointer
  // without a check.
  this->SetAndObserveMatrixTransformToParent(nullptr);
}

vtkSCNXLinearTransformNode::~vtkSCNXLinearTransformNode()
{
  this->GetSCNXObserverManager()->SetObject(&this->MatrixTransformToParent, nullptr);
}

vtkSCNXNode* vtkSCNXLinearTransformNode::CreateNodeInstance()
{
  return vtkSCNXLinearTransformNode::New();
}

void vtkSCNXLinearTransformNode::SetAndObserveMatrixTransformToParent(vtkMatrix4x4* matrix)
{
  // The smart pointer keeps a newly made matrix alive until the observer manager has taken it.
  vtkSmartPointer<vtkMatrix4x4> target = matrix;
  if (!target)
  {
    target = vtkSmartPointer<vtkMatrix4x4>::New();
  }
  if (target == this->MatrixTransformToParent)
  {
    return;
  }
  this->GetSCNXObserverManager()->SetAndObserveObject(
    &this->MatrixTransformToParent, target.GetPointer());
  this->Modified();
}

void vtkSCNXLinearTransformNode::ProcessSCNXEvents(
  vtkObject* caller, unsigned long event, void* callData)
{
  this->Superclass::ProcessSCNXEvents(caller, event, callData);
  // Events of other observed objects end with the superclass call above.
  if (caller == this->MatrixTransformToParent && event == vtkCommand::ModifiedEvent)
  {
    this->Modified();
  }
}

void vtkSCNXLinearTransformNode::WriteXML(ostream& of, int nIndent)
{
  this->Superclass::WriteXML(of, nIndent);
  double elements[16];
  vtkMatrix4x4::DeepCopy(elements, this->MatrixTransformToParent);
  WriteXMLAttribute(
    of, nIndent, "matrixTransformToParent", FormatNumbers(elements, 16).c_str());
}

void vtkSCNXLinearTransformNode::ReadXMLAttributes(const char** atts)
{
  const int wasDisabled = this->StartModify();
  this->Superclass::ReadXMLAttributes(atts);
  for (const char** a = atts; a && a[0] && a[1]; a += 2)
  {
    // Parsed into a local array first, so a list such as "1 0 0" (three read) never touches the
    // matrix.
    double elements[16];
    if (!strcmp(a[0], "matrixTransformToParent") && ReadNumbers(a[1], elements, 16) == 16)
    {
      this->MatrixTransformToParent->DeepCopy(elements);
    }
  }
  this->EndModify(wasDisabled);
}

void vtkSCNXLinearTransformNode::Copy(vtkSCNXNode* node)
{
  auto* other = vtkSCNXLinearTransformNode::SafeDownCast(node);
  // Null or a node of another class gets the base copy only, which itself ignores null.
  if (!other || other == this)
  {
    this->Superclass::Copy(node);
    return;
  }
  const int wasDisabled = this->StartModify();
  this->Superclass::Copy(node);
  this->MatrixTransformToParent->DeepCopy(other->MatrixTransformToParent);
  this->EndModify(wasDisabled);
}

void vtkSCNXLinearTransformNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "MatrixTransformToParent:\n";
  this->MatrixTransformToParent->PrintSelf(os, indent.GetNextIndent());
}
