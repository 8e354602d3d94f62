/*
 * Stores how a scalar volume is shown: window and level, a threshold range, four on/off flags and
 * the ID of a colour node. The same set travels through WriteXML, ReadXMLAttributes and Copy, so a
 * new property has to be added to all three. The colour node is known by ID only, which is why
 * reading declares the reference to the scene and UpdateReferenceID follows a rename.
 */
#include "vtkSCNXScalarVolumeDisplayNode.h"

#include "vtkSCNXScene.h"

#include <vtkObjectFactory.h>

#include <cstring>

vtkObjectFactoryNewMacro(vtkSCNXScalarVolumeDisplayNode);

vtkSCNXScalarVolumeDisplayNode::vtkSCNXScalarVolumeDisplayNode() = default;

vtkSCNXScalarVolumeDisplayNode::~vtkSCNXScalarVolumeDisplayNode()
{
  this->SetColorNodeID(nullptr);
}

vtkSCNXNode* vtkSCNXScalarVolumeDisplayNode::CreateNodeInstance()
{
  return vtkSCNXScalarVolumeDisplayNode::New();
}

void vtkSCNXScalarVolumeDisplayNode::SetWindowLevel(double window, double level)
{
  // Observers get one event after both values are set and do not see the new window with the old
  // level. Inside an outer bracket, as in Copy, the event waits for that one to end.
  const int wasModifying = this->StartModify();
  this->SetWindow(window);
  this->SetLevel(level);
  this->EndModify(wasModifying);
}

void vtkSCNXScalarVolumeDisplayNode::WriteXML(ostream& of, int nIndent)
{
  this->Superclass::WriteXML(of, nIndent);
  const double numbers[4] = { this->Window, this->Level, this->LowerThreshold,
    this->UpperThreshold };
  const char* names[4] = { "window", "level", "lowerThreshold", "upperThreshold" };
  // Each number is written as its own attribute; the order of `names` must match that of
  // `numbers`, and likewise for the flags below.
  for (int i = 0; i < 4; ++i)
  {
    WriteXMLAttribute(of, nIndent, names[i], FormatNumbers(&numbers[i], 1).c_str());
  }
  const int flags[4] = { this->AutoWindowLevel, this->Interpolate, this->AutoThreshold,
    this->ApplyThreshold };
  const char* flagNames[4] = { "autoWindowLevel", "interpolate", "autoThreshold",
    "applyThreshold" };
  for (int i = 0; i < 4; ++i)
  {
    WriteXMLAttribute(of, nIndent, flagNames[i], flags[i] ? "1" : "0");
  }
  // Without a colour node the attribute is left out, so reading does not declare a reference to an
  // empty ID.
  if (this->ColorNodeID)
  {
    WriteXMLAttribute(of, nIndent, "colorNodeRef", this->ColorNodeID);
  }
}

void vtkSCNXScalarVolumeDisplayNode::ReadXMLAttributes(const char** atts)
{
  const int wasModifying = this->StartModify();
  this->Superclass::ReadXMLAttributes(atts);
  for (const char** a = atts; a && a[0] && a[1]; a += 2)
  {
    double v = 0.0;
    // Parsed before the name is known, because all attributes handled here except colorNodeRef are
    // numeric. An unknown name simply matches no branch.
    const bool number = ReadNumbers(a[1], &v, 1) == 1;
    const std::string name = a[0];
    // Must come before the number test: an ID is ordinary text and would otherwise be skipped.
    if (name == "colorNodeRef")
    {
      this->SetColorNodeID(a[1]);
      // The reference is declared only if the node already has its scene, so the scene must be set
      // before the attributes are read.
      if (this->Scene)
      {
        this->Scene->AddReferencedNodeID(a[1], this);
      }
    }
    else if (!number)
    {
      // A value that is no number leaves its property as it was.
      continue;
    }
    else if (name == "window")
    {
      this->SetWindow(v);
    }
    else if (name == "level")
    {
      this->SetLevel(v);
    }
    else if (name == "lowerThreshold")
    {
      this->SetLowerThreshold(v);
    }
    else if (name == "upperThreshold")
    {
      this->SetUpperThreshold(v);
    }
    else if (name == "autoWindowLevel")
    {
      // Flags are read as numbers, so "1" switches on, "0" off, and "2" also counts as on.
      this->SetAutoWindowLevel(v != 0.0);
    }
    else if (name == "interpolate")
    {
      this->SetInterpolate(v != 0.0);
    }
    else if (name == "autoThreshold")
    {
      this->SetAutoThreshold(v != 0.0);
    }
    else if (name == "applyThreshold")
    {
      this->SetApplyThreshold(v != 0.0);
    }
  }
  this->EndModify(wasModifying);
}

void vtkSCNXScalarVolumeDisplayNode::Copy(vtkSCNXNode* anode)
{
  const int wasModifying = this->StartModify();
  this->Superclass::Copy(anode);
  vtkSCNXScalarVolumeDisplayNode* node = vtkSCNXScalarVolumeDisplayNode::SafeDownCast(anode);
  // A node of another class passes on only what the superclass copies; copying from itself changes
  // nothing.
  if (node && node != this)
  {
    this->SetWindowLevel(node->Window, node->Level);
    this->SetAutoWindowLevel(node->AutoWindowLevel);
    this->SetInterpolate(node->Interpolate);
    this->SetAutoThreshold(node->AutoThreshold);
    this->SetApplyThreshold(node->ApplyThreshold);
    this->SetLowerThreshold(node->LowerThreshold);
    this->SetUpperThreshold(node->UpperThreshold);
    this->SetColorNodeID(node->ColorNodeID);
  }
  this->EndModify(wasModifying);
}

void vtkSCNXScalarVolumeDisplayNode::UpdateReferenceID(const char* oldID, const char* newID)
{
  this->Superclass::UpdateReferenceID(oldID, newID);
  // strcmp needs two real strings, so a null old ID or an unset colour node is ruled out first.
  // References to other IDs stay untouched.
  if (oldID && this->ColorNodeID && !strcmp(this->ColorNodeID, oldID))
  {
    this->SetColorNodeID(newID);
  }
}

void vtkSCNXScalarVolumeDisplayNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Window: " << this->Window << "\n";
  os << indent << "Level: " << this->Level << "\n";
  os << indent << "AutoWindowLevel: " << this->AutoWindowLevel << "\n";
  os << indent << "Interpolate: " << this->Interpolate << "\n";
  os << indent << "AutoThreshold: " << this->AutoThreshold << "\n";
  os << indent << "ApplyThreshold: " << this->ApplyThreshold << "\n";
  os << indent << "LowerThreshold: " << this->LowerThreshold << "\n";
  os << indent << "UpperThreshold: " << this->UpperThreshold << "\n";
  os << indent << "ColorNodeID: " << (this->ColorNodeID ? this->ColorNodeID : "(none)") << "\n";
}
