/*
 * Holds one node ID as an owned string and carries it through XML, through copies between nodes
 * and through renames made by the scene, which it learns of by declaring the ID when it is read.
 */
#include "vtkSCNXSelectionNode.h"

#include "vtkSCNXScene.h"

#include <vtkObjectFactory.h>

#include <cstring>

vtkObjectFactoryNewMacro(vtkSCNXSelectionNode);

vtkSCNXSelectionNode::vtkSCNXSelectionNode() = default;

vtkSCNXSelectionNode::~vtkSCNXSelectionNode()
{
  // The string setter frees the held copy when it is given null.
  this->SetActiveVolumeID(nullptr);
}

vtkSCNXNode* vtkSCNXSelectionNode::CreateNodeInstance()
{
  return vtkSCNXSelectionNode::New();
}

void vtkSCNXSelectionNode::WriteXML(ostream& of, int nIndent)
{
  this->Superclass::WriteXML(of, nIndent);
  if (this->ActiveVolumeID)
  {
    WriteXMLAttribute(of, nIndent, "activeVolumeID", this->ActiveVolumeID);
  }
}

void vtkSCNXSelectionNode::ReadXMLAttributes(const char** atts)
{
  const int wasDisabled = this->StartModify();
  this->Superclass::ReadXMLAttributes(atts);
  // Names and values alternate and a null name ends the list, so a null list reads nothing here.
  for (const char** a = atts; a && a[0] && a[1]; a += 2)
  {
    if (!strcmp(a[0], "activeVolumeID"))
    {
      this->SetActiveVolumeID(a[1]);
      if (this->Scene)
      {
        // vtkSCNXSceneFile::Load sets the scene before it hands over the attributes, so this runs
        // for nodes from a file; a node read without a scene keeps its ID undeclared.
        this->Scene->AddReferencedNodeID(this->ActiveVolumeID, this);
      }
    }
  }
  this->EndModify(wasDisabled);
}

void vtkSCNXSelectionNode::Copy(vtkSCNXNode* node)
{
  const int wasDisabled = this->StartModify();
  this->Superclass::Copy(node);
  if (auto* other = vtkSCNXSelectionNode::SafeDownCast(node))
  {
    // A null ID in the other node clears this one.
    this->SetActiveVolumeID(other->ActiveVolumeID);
  }
  this->EndModify(wasDisabled);
}

void vtkSCNXSelectionNode::UpdateReferenceID(const char* oldID, const char* newID)
{
  this->Superclass::UpdateReferenceID(oldID, newID);
  // Both strings are tested first because strcmp must not get null; a null newID clears the
  // selection.
  if (oldID && this->ActiveVolumeID && !strcmp(this->ActiveVolumeID, oldID))
  {
    this->SetActiveVolumeID(newID);
  }
}

void vtkSCNXSelectionNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "ActiveVolumeID: " << (this->ActiveVolumeID ? this->ActiveVolumeID : "(none)")
     << "\n";
}
