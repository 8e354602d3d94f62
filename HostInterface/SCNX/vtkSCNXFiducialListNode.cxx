/*
 * Stores an ordered list of labelled points and saves it to, or rebuilds it from, flat XML
 * attributes. The per-point accessors go through one bounds check before they touch the shared
 * vector, and the setters signal a modification only when a stored value differs. Writing numbers
 * the points by their place in the vector. Reading gathers attributes by that number in a sorted
 * map and replaces the vector once all of them have been seen. Selection and visibility are
 * normalised to 0 or 1 wherever they are stored, which the setters' comparisons depend on.
 */
#include "vtkSCNXFiducialListNode.h"

#include <vtkObjectFactory.h>

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

// Defines New(), which asks the registered VTK object factories for an override before it
// constructs this class.
vtkObjectFactoryNewMacro(vtkSCNXFiducialListNode);

vtkSCNXFiducialListNode::vtkSCNXFiducialListNode() = default;
vtkSCNXFiducialListNode::~vtkSCNXFiducialListNode() = default;

vtkSCNXNode* vtkSCNXFiducialListNode::CreateNodeInstance()
{
  return vtkSCNXFiducialListNode::New();
}

// Returns a pointer into the vector's own storage, so it must not be kept across a call that adds,
// removes or replaces fiducials. The operation name only labels the error message.
vtkSCNXFiducialListNode::Fiducial* vtkSCNXFiducialListNode::Nth(int n, const char* operation)
{
  if (n < 0 || n >= this->GetNumberOfFiducials())
  {
    vtkErrorMacro(<< operation << ": fiducial index " << n << " is not in [0, "
                  << this->GetNumberOfFiducials() << ")");
    return nullptr;
  }
  return &this->Fiducials[n];
}

int vtkSCNXFiducialListNode::AddFiducialWithXYZ(float x, float y, float z, int selected)
{
  Fiducial fiducial;
  fiducial.XYZ[0] = x;
  fiducial.XYZ[1] = y;
  fiducial.XYZ[2] = z;
  // Any non-zero argument is stored as 1.
  fiducial.Selected = selected ? 1 : 0;
  this->Fiducials.push_back(fiducial);
  this->Modified();
  return this->GetNumberOfFiducials() - 1;
}

int vtkSCNXFiducialListNode::RemoveFiducial(int n)
{
  // The check has to come first, because erasing at an iterator outside the vector is undefined
  // behaviour.
  if (!this->Nth(n, "RemoveFiducial"))
  {
    return 0;
  }
  this->Fiducials.erase(this->Fiducials.begin() + n);
  this->Modified();
  return 1;
}

void vtkSCNXFiducialListNode::RemoveAllFiducials()
{
  // Clearing an empty list changes nothing, so observers are not notified.
  if (this->Fiducials.empty())
  {
    return;
  }
  this->Fiducials.clear();
  this->Modified();
}

int vtkSCNXFiducialListNode::SetNthFiducialXYZ(int n, float x, float y, float z)
{
  Fiducial* f = this->Nth(n, "SetNthFiducialXYZ");
  if (!f)
  {
    return 0;
  }
  if (f->XYZ[0] != x || f->XYZ[1] != y || f->XYZ[2] != z)
  {
    f->XYZ[0] = x;
    f->XYZ[1] = y;
    f->XYZ[2] = z;
    this->Modified();
  }
  return 1;
}

int vtkSCNXFiducialListNode::GetNthFiducialXYZ(int n, float xyz[3])
{
  Fiducial* f = this->Nth(n, "GetNthFiducialXYZ");
  if (!f)
  {
    return 0;
  }
  // The caller's array must have room for three floats.
  std::copy(f->XYZ, f->XYZ + 3, xyz);
  return 1;
}

int vtkSCNXFiducialListNode::SetNthFiducialLabelText(int n, const char* text)
{
  Fiducial* f = this->Nth(n, "SetNthFiducialLabelText");
  if (!f)
  {
    return 0;
  }
  // Null becomes an empty label. Taking a copy before the assignment also keeps this correct when
  // the text points into the label being replaced.
  const std::string label = text ? text : "";
  if (f->Label != label)
  {
    f->Label = label;
    this->Modified();
  }
  return 1;
}

int vtkSCNXFiducialListNode::SetNthFiducialSelected(int n, int selected)
{
  Fiducial* f = this->Nth(n, "SetNthFiducialSelected");
  if (!f)
  {
    return 0;
  }
  if (f->Selected != (selected ? 1 : 0))
  {
    f->Selected = selected ? 1 : 0;
    this->Modified();
  }
  return 1;
}

int vtkSCNXFiducialListNode::SetNthFiducialVisibility(int n, int visible)
{
  Fiducial* f = this->Nth(n, "SetNthFiducialVisibility");
  if (!f)
  {
    return 0;
  }
  if (f->Visibility != (visible ? 1 : 0))
  {
    f->Visibility = visible ? 1 : 0;
    this->Modified();
  }
  return 1;
}

const char* vtkSCNXFiducialListNode::GetNthFiducialLabelText(int n)
{
  Fiducial* f = this->Nth(n, "GetNthFiducialLabelText");
  // The characters belong to the stored label, so the pointer lasts only until that label is
  // changed or its fiducial is moved or removed.
  return f ? f->Label.c_str() : nullptr;
}

int vtkSCNXFiducialListNode::GetNthFiducialSelected(int n)
{
  Fiducial* f = this->Nth(n, "GetNthFiducialSelected");
  // A result of 0 can mean either unselected or a bad index; only the reported error tells them
  // apart.
  return f ? f->Selected : 0;
}

int vtkSCNXFiducialListNode::GetNthFiducialVisibility(int n)
{
  Fiducial* f = this->Nth(n, "GetNthFiducialVisibility");
  return f ? f->Visibility : 0;
}

void vtkSCNXFiducialListNode::SetAllFiducialsVisibility(int visible)
{
  // Remembers whether any fiducial differed, so that a change to the whole list calls Modified()
  // once here and not once per fiducial.
  bool changed = false;
  for (Fiducial& f : this->Fiducials)
  {
    changed = changed || f.Visibility != (visible ? 1 : 0);
    f.Visibility = visible ? 1 : 0;
  }
  if (changed)
  {
    this->Modified();
  }
}

void vtkSCNXFiducialListNode::WriteXML(ostream& of, int nIndent)
{
  this->Superclass::WriteXML(of, nIndent);
  WriteXMLAttribute(of, nIndent, "color", FormatNumbers(this->Color, 3).c_str());
  WriteXMLAttribute(
    of, nIndent, "selectedColor", FormatNumbers(this->SelectedColor, 3).c_str());
  WriteXMLAttribute(of, nIndent, "glyphType", std::to_string(this->GlyphType).c_str());
  WriteXMLAttribute(of, nIndent, "opacity", FormatNumbers(&this->Opacity, 1).c_str());
  WriteXMLAttribute(of, nIndent, "symbolScale", FormatNumbers(&this->SymbolScale, 1).c_str());
  WriteXMLAttribute(of, nIndent, "textScale", FormatNumbers(&this->TextScale, 1).c_str());
  for (int n = 0; n < this->GetNumberOfFiducials(); ++n)
  {
    const Fiducial& f = this->Fiducials[n];
    // ReadXMLAttributes parses these names, so both must change together. The third fiducial, n =
    // 2, is written as "fiducial2xyz", "fiducial2label" and so on.
    const std::string prefix = "fiducial" + std::to_string(n);
    const double xyz[3] = { f.XYZ[0], f.XYZ[1], f.XYZ[2] };
    WriteXMLAttribute(of, nIndent, (prefix + "xyz").c_str(), FormatNumbers(xyz, 3).c_str());
    WriteXMLAttribute(of, nIndent, (prefix + "label").c_str(), f.Label.c_str());
    WriteXMLAttribute(of, nIndent, (prefix + "selected").c_str(), f.Selected ? "1" : "0");
    WriteXMLAttribute(of, nIndent, (prefix + "visibility").c_str(), f.Visibility ? "1" : "0");
  }
}

void vtkSCNXFiducialListNode::ReadXMLAttributes(const char** atts)
{
  // The returned value must reach EndModify at the bottom, so the loop skips bad input and never
  // returns early.
  const int wasDisabled = this->StartModify();
  this->Superclass::ReadXMLAttributes(atts);
  struct ReadFiducial
  {
    Fiducial Value;
    bool HasXYZ = false;
  };
  // Attributes may arrive in any order and with gaps. The numeric key sorts 2 before 10, and those
  // two alone would become fiducials 0 and 1.
  std::map<long, ReadFiducial> read;
  // The array alternates names and values and ends with a null; a name without a value also ends
  // the loop.
  for (const char** a = atts; a && a[0] && a[1]; a += 2)
  {
    const char* name = a[0];
    const char* value = a[1];
    double numbers[3];
    // A value that does not parse to the expected count matches no branch, so the setting keeps
    // what it had.
    if (!strcmp(name, "color") && ReadNumbers(value, numbers, 3) == 3)
    {
      this->SetColor(numbers);
    }
    else if (!strcmp(name, "selectedColor") && ReadNumbers(value, numbers, 3) == 3)
    {
      this->SetSelectedColor(numbers);
    }
    else if (!strcmp(name, "glyphType") && ReadNumbers(value, numbers, 1) == 1 &&
      std::fabs(numbers[0]) <= INT_MAX)
    {
      // The INT_MAX test comes before the cast because converting an out-of-range double to int is
      // undefined. The cast drops fractions and the setter clamps to 1 to 14, so 3.7 gives 3 and
      // 99 gives 14.
      this->SetGlyphType(static_cast<int>(numbers[0]));
    }
    else if (!strcmp(name, "opacity") && ReadNumbers(value, numbers, 1) == 1)
    {
      this->SetOpacity(numbers[0]);
    }
    else if (!strcmp(name, "symbolScale") && ReadNumbers(value, numbers, 1) == 1)
    {
      this->SetSymbolScale(numbers[0]);
    }
    else if (!strcmp(name, "textScale") && ReadNumbers(value, numbers, 1) == 1)
    {
      this->SetTextScale(numbers[0]);
    }
    else if (!strncmp(name, "fiducial", 8) && name[8] >= '0' && name[8] <= '9')
    {
      // Will point just past the digits: "fiducial12xyz" yields index 12 and field "xyz".
      char* field = nullptr;
      // strtol sets errno on overflow but does not reset it on success, so a stale value would
      // reject a good index.
      errno = 0;
      const long index = strtol(name + 8, &field, 10);
      if (errno != 0)
      {
        continue;
      }
      // The first attribute of an index creates its entry with the defaults: unselected, visible,
      // empty label. If a field is repeated, the last valid value wins.
      ReadFiducial& f = read[index];
      // A coordinate beyond float range would be stored as infinity, which no scene reads back.
      if (!strcmp(field, "xyz") && ReadNumbers(value, numbers, 3) == 3 &&
        std::fabs(numbers[0]) <= FLT_MAX && std::fabs(numbers[1]) <= FLT_MAX &&
        std::fabs(numbers[2]) <= FLT_MAX)
      {
        for (int i = 0; i < 3; ++i)
        {
          f.Value.XYZ[i] = static_cast<float>(numbers[i]);
        }
        f.HasXYZ = true;
      }
      else if (!strcmp(field, "label"))
      {
        f.Value.Label = value;
      }
      else if (!strcmp(field, "selected") && ReadNumbers(value, numbers, 1) == 1)
      {
        f.Value.Selected = numbers[0] != 0.0 ? 1 : 0;
      }
      else if (!strcmp(field, "visibility") && ReadNumbers(value, numbers, 1) == 1)
      {
        f.Value.Visibility = numbers[0] != 0.0 ? 1 : 0;
      }
    }
  }
  this->Fiducials.clear();
  for (const auto& entry : read)
  {
    // Without this test, an index that had only a label, say, would appear as a point at the
    // default (0, 0, 0).
    if (entry.second.HasXYZ)
    {
      this->Fiducials.push_back(entry.second.Value);
    }
  }
  this->Modified();
  this->EndModify(wasDisabled);
}

void vtkSCNXFiducialListNode::Copy(vtkSCNXNode* node)
{
  // Null when the source is another node type; then only the superclass part is copied.
  auto* other = vtkSCNXFiducialListNode::SafeDownCast(node);
  const int wasDisabled = this->StartModify();
  this->Superclass::Copy(node);
  if (other && other != this)
  {
    this->Fiducials = other->Fiducials;
    this->SetColor(other->Color);
    this->SetSelectedColor(other->SelectedColor);
    this->SetGlyphType(other->GlyphType);
    this->SetOpacity(other->Opacity);
    this->SetSymbolScale(other->SymbolScale);
    this->SetTextScale(other->TextScale);
    // Assigning the vector notifies no one, and the setters stay silent when the display settings
    // already match.
    this->Modified();
  }
  this->EndModify(wasDisabled);
}

void vtkSCNXFiducialListNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Color: " << this->Color[0] << " " << this->Color[1] << " " << this->Color[2]
     << "\n";
  os << indent << "SelectedColor: " << this->SelectedColor[0] << " " << this->SelectedColor[1]
     << " " << this->SelectedColor[2] << "\n";
  os << indent << "GlyphType: " << this->GlyphType << "\n";
  os << indent << "Opacity: " << this->Opacity << "\n";
  os << indent << "SymbolScale: " << this->SymbolScale << "\n";
  os << indent << "TextScale: " << this->TextScale << "\n";
  os << indent << "NumberOfFiducials: " << this->Fiducials.size() << "\n";
  for (size_t n = 0; n < this->Fiducials.size(); ++n)
  {
    const Fiducial& f = this->Fiducials[n];
    // Starts with the same zero-based index the accessors take. The quotes make an empty label
    // visible.
    os << indent.GetNextIndent() << n << ": " << f.XYZ[0] << " " << f.XYZ[1] << " " << f.XYZ[2]
       << " \"" << f.Label << "\" selected " << f.Selected << " visible " << f.Visibility
       << "\n";
  }
}
