/*
 * Keeps a volume's geometry, image, dictionary and node references together and turns changes to
 * them into events. Spacing, origin, directions and the RAS-to-IJK matrix are worked out from the
 * one stored matrix at each call, so they cannot drift apart from it. Display and storage nodes
 * are kept as IDs and looked up in the scene; the display node is also observed, so its pointer is
 * refreshed whenever the ID or the scene changes or the node is asked for. Modified events of the
 * image and the display node arrive in ProcessSCNXEvents and leave as the volume's own events.
 */
#include <itkMetaDataDictionary.h>
#include <itkMetaDataObject.h>

#include "vtkSCNXVolumeNode.h"

#include "vtkObserverManager.h"
#include "vtkSCNXScene.h"

#include <vtkImageData.h>
#include <vtkMatrix4x4.h>

#include <cmath>
#include <cstring>

// The dictionary is made here and lives as long as the node, so the accessors dereference it
// without a null test.
vtkSCNXVolumeNode::vtkSCNXVolumeNode()
  : MetaDataDictionary(new itk::MetaDataDictionary)
{
}

// Must stay in this source file: the header only forward-declares the ITK dictionary, and the
// unique_ptr needs the complete type to delete it.
vtkSCNXVolumeNode::~vtkSCNXVolumeNode()
{
  // Both pointers are held through the observer manager, so they are let go through it too, not by
  // a plain assignment.
  this->GetSCNXObserverManager()->SetObject(&this->DisplayNode, nullptr);
  this->GetSCNXObserverManager()->SetObject(&this->ImageData, nullptr);
  // Setting null makes the string macro free its copy of the ID.
  this->SetDisplayNodeID(nullptr);
  this->SetStorageNodeID(nullptr);
}

void vtkSCNXVolumeNode::SetIJKToRASMatrix(vtkMatrix4x4* ijkToRAS)
{
  if (!ijkToRAS)
  {
    return;
  }
  // An equal matrix must not mark the node as modified, so all 16 elements are compared exactly
  // before copying.
  bool same = true;
  for (int i = 0; i < 16; ++i)
  {
    same = same && ijkToRAS->GetData()[i] == this->IJKToRAS->GetData()[i];
  }
  if (!same)
  {
    this->IJKToRAS->DeepCopy(ijkToRAS);
    this->Modified();
  }
}

void vtkSCNXVolumeNode::GetIJKToRASMatrix(vtkMatrix4x4* ijkToRAS)
{
  ijkToRAS->DeepCopy(this->IJKToRAS);
}

void vtkSCNXVolumeNode::GetRASToIJKMatrix(vtkMatrix4x4* rasToIJK)
{
  vtkMatrix4x4::Invert(this->IJKToRAS, rasToIJK);
}

// Divides each of the first three columns by its length: a column (0, 0, -2.5) has spacing 2.5 and
// gives the direction (0, 0, -1). A column of length zero cannot be divided and becomes the
// matching identity column instead.
void vtkSCNXVolumeNode::GetIJKToRASDirectionMatrix(vtkMatrix4x4* directions)
{
  double spacing[3];
  this->GetSpacing(spacing);
  directions->Identity();
  for (int c = 0; c < 3; ++c)
  {
    for (int r = 0; r < 3; ++r)
    {
      directions->SetElement(
        r, c, spacing[c] > 0.0 ? this->IJKToRAS->GetElement(r, c) / spacing[c] : (r == c));
    }
  }
}

// The spacing of an axis is the length of its matrix column, so it is never negative; a flipped
// axis shows only in the directions.
void vtkSCNXVolumeNode::GetSpacing(double spacing[3])
{
  for (int c = 0; c < 3; ++c)
  {
    double length2 = 0.0;
    for (int r = 0; r < 3; ++r)
    {
      length2 += this->IJKToRAS->GetElement(r, c) * this->IJKToRAS->GetElement(r, c);
    }
    spacing[c] = std::sqrt(length2);
  }
}

void vtkSCNXVolumeNode::GetOrigin(double origin[3])
{
  for (int r = 0; r < 3; ++r)
  {
    origin[r] = this->IJKToRAS->GetElement(r, 3);
  }
}

// Setting the image already held does nothing and raises no event. Changes inside that image are
// reported through ProcessSCNXEvents instead.
void vtkSCNXVolumeNode::SetAndObserveImageData(vtkImageData* image)
{
  if (image == this->ImageData)
  {
    return;
  }
  this->GetSCNXObserverManager()->SetAndObserveObject(&this->ImageData, image);
  this->Modified();
  this->InvokeEvent(ImageDataModifiedEvent);
}

const itk::MetaDataDictionary& vtkSCNXVolumeNode::GetMetaDataDictionary() const
{
  return *this->MetaDataDictionary;
}

void vtkSCNXVolumeNode::SetMetaDataDictionary(const itk::MetaDataDictionary& dictionary)
{
  *this->MetaDataDictionary = dictionary;
  this->Modified();
}

std::string vtkSCNXVolumeNode::GetDICOMValue(const char* key) const
{
  std::string value;
  if (!key || !itk::ExposeMetaData<std::string>(*this->MetaDataDictionary, key, value))
  {
    return "";
  }
  // The length 2 has to be passed along in both searches: as a plain C string this would end at
  // the NUL, and only blanks would be stripped.
  const char* const padding = " \0";
  const size_t first = value.find_first_not_of(padding, 0, 2);
  if (first == std::string::npos)
  {
    return "";
  }
  // For "HFS " the first kept character is 0 and the last is 2, so the length is 2 - 0 + 1 = 3.
  // The last search cannot fail, because the first one found a character.
  return value.substr(first, value.find_last_not_of(padding, std::string::npos, 2) - first + 1);
}

void vtkSCNXVolumeNode::SetAndObserveDisplayNodeID(const char* id)
{
  this->SetDisplayNodeID(id);
  this->ObserveDisplayNode();
}

// Brings the observed pointer in line with the ID and the scene. Without a scene, an ID or a
// matching node it becomes null, which ends the observation of the former node.
void vtkSCNXVolumeNode::ObserveDisplayNode()
{
  vtkSCNXNode* node =
    (this->Scene && this->DisplayNodeID) ? this->Scene->GetNodeByID(this->DisplayNodeID) : nullptr;
  this->GetSCNXObserverManager()->SetAndObserveObject(&this->DisplayNode, node);
}

// Not a plain getter: it looks the ID up again, so a node added after the ID was set is found and
// observed from here on.
vtkSCNXNode* vtkSCNXVolumeNode::GetDisplayNode()
{
  this->ObserveDisplayNode();
  return this->DisplayNode;
}

void vtkSCNXVolumeNode::SetAndObserveStorageNodeID(const char* id)
{
  this->SetStorageNodeID(id);
}

vtkSCNXNode* vtkSCNXVolumeNode::GetStorageNode()
{
  return (this->Scene && this->StorageNodeID) ? this->Scene->GetNodeByID(this->StorageNodeID)
                                              : nullptr;
}

// The superclass goes first, because the lookup that follows searches this->Scene.
void vtkSCNXVolumeNode::SetScene(vtkSCNXScene* scene)
{
  this->Superclass::SetScene(scene);
  this->ObserveDisplayNode();
}

void vtkSCNXVolumeNode::ProcessSCNXEvents(vtkObject* caller, unsigned long event, void* callData)
{
  this->Superclass::ProcessSCNXEvents(caller, event, callData);
  if (event != vtkCommand::ModifiedEvent)
  {
    return;
  }
  // The test of caller itself matters: a null caller would otherwise equal a display node or image
  // that is not set and raise a false event.
  if (caller == this->DisplayNode && caller)
  {
    this->InvokeEvent(DisplayModifiedEvent, caller);
  }
  else if (caller == this->ImageData && caller)
  {
    this->InvokeEvent(ImageDataModifiedEvent);
  }
}

void vtkSCNXVolumeNode::WriteXML(ostream& of, int nIndent)
{
  this->Superclass::WriteXML(of, nIndent);
  WriteXMLAttribute(of, nIndent, "ijkToRAS", FormatNumbers(this->IJKToRAS->GetData(), 16).c_str());
  if (this->DisplayNodeID)
  {
    WriteXMLAttribute(of, nIndent, "displayNodeRef", this->DisplayNodeID);
  }
  if (this->StorageNodeID)
  {
    WriteXMLAttribute(of, nIndent, "storageNodeRef", this->StorageNodeID);
  }
}

void vtkSCNXVolumeNode::ReadXMLAttributes(const char** atts)
{
  const int wasModifying = this->StartModify();
  this->Superclass::ReadXMLAttributes(atts);
  // The attributes are name and value pairs; the loop stops at the first null in either place.
  for (const char** a = atts; a && a[0] && a[1]; a += 2)
  {
    if (!strcmp(a[0], "ijkToRAS"))
    {
      double values[16];
      // With fewer than 16 numbers read, the matrix stays as it was.
      if (ReadNumbers(a[1], values, 16) == 16)
      {
        vtkNew<vtkMatrix4x4> m;
        m->DeepCopy(values);
        this->SetIJKToRASMatrix(m);
      }
    }
    else if (!strcmp(a[0], "displayNodeRef"))
    {
      // Only the ID is stored here; the node is looked up later, by SetScene or GetDisplayNode.
      this->SetDisplayNodeID(a[1]);
      if (this->Scene)
      {
        this->Scene->AddReferencedNodeID(a[1], this);
      }
    }
    else if (!strcmp(a[0], "storageNodeRef"))
    {
      this->SetStorageNodeID(a[1]);
      if (this->Scene)
      {
        this->Scene->AddReferencedNodeID(a[1], this);
      }
    }
  }
  this->EndModify(wasModifying);
}

void vtkSCNXVolumeNode::Copy(vtkSCNXNode* anode)
{
  const int wasModifying = this->StartModify();
  this->Superclass::Copy(anode);
  // Null for a node of another type, which then hands over only what the superclass copies.
  vtkSCNXVolumeNode* node = vtkSCNXVolumeNode::SafeDownCast(anode);
  if (node && node != this)
  {
    this->SetIJKToRASMatrix(node->IJKToRAS);
    this->SetMetaDataDictionary(*node->MetaDataDictionary);
    // The ID is looked up in this node's scene, not in the source's.
    this->SetAndObserveDisplayNodeID(node->DisplayNodeID);
    this->SetAndObserveStorageNodeID(node->StorageNodeID);
    this->SetAndObserveImageData(node->ImageData);
  }
  this->EndModify(wasModifying);
}

void vtkSCNXVolumeNode::UpdateReferenceID(const char* oldID, const char* newID)
{
  this->Superclass::UpdateReferenceID(oldID, newID);
  if (!oldID)
  {
    return;
  }
  // The observing setter moves the observation to the renamed node along with the ID.
  if (this->DisplayNodeID && !strcmp(this->DisplayNodeID, oldID))
  {
    this->SetAndObserveDisplayNodeID(newID);
  }
  if (this->StorageNodeID && !strcmp(this->StorageNodeID, oldID))
  {
    this->SetAndObserveStorageNodeID(newID);
  }
}

void vtkSCNXVolumeNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "DisplayNodeID: " << (this->DisplayNodeID ? this->DisplayNodeID : "(none)")
     << "\n";
  os << indent << "StorageNodeID: " << (this->StorageNodeID ? this->StorageNodeID : "(none)")
     << "\n";
  os << indent << "IJKToRAS:\n";
  this->IJKToRAS->PrintSelf(os, indent.GetNextIndent());
  os << indent << "ImageData: " << this->ImageData << "\n";
}
