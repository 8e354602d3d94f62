/*
 * Gives scene nodes their identity, change notification and attribute text. Property changes end
 * in Modified(), which either raises the event or holds it back while StartModify is in force.
 * Reading and copying use that bracket, so many setters give one event. Events of observed objects
 * come in through a static callback and go on to the virtual ProcessSCNXEvents. Attribute values
 * pass through the escaping and number helpers, which subclasses share so that what they write can
 * be read back.
 */
#include "vtkSCNXNode.h"

#include "vtkObserverManager.h"
#include "vtkSCNXScene.h"

#include <vtkCallbackCommand.h>
#include <vtkIndent.h>

#include <cstring>
#include <locale>
#include <sstream>

namespace
{
// Length of the well-formed UTF-8 sequence starting at `s` (1 to 4), or 0 when the bytes there
// are not one (stray continuation, overlong form, surrogate, beyond U+10FFFF, cut short).
int Utf8SequenceLength(const unsigned char* s)
{
  const unsigned char c = s[0];
  int length = 0;
  unsigned int code = 0;
  // C0 and C1 could only start overlong two-byte forms, so the range begins at C2.
  if (c >= 0xC2 && c <= 0xDF)
  {
    length = 2;
    code = c & 0x1F;
  }
  else if (c >= 0xE0 && c <= 0xEF)
  {
    length = 3;
    code = c & 0x0F;
  }
  else if (c >= 0xF0 && c <= 0xF4)
  {
    length = 4;
    code = c & 0x07;
  }
  else
  {
    return 0;
  }
  for (int i = 1; i < length; ++i)
  {
    // The terminating zero is no continuation byte, so a sequence cut short by the end of the text
    // stops here and nothing beyond it is read.
    if ((s[i] & 0xC0) != 0x80)
    {
      return 0;
    }
    code = (code << 6) | (s[i] & 0x3F);
  }
  // Indexed by sequence length: the smallest code that needs that many bytes. E0 80 80, for
  // example, decodes to 0, below 0x800, and is refused as overlong.
  const unsigned int smallest[] = { 0, 0, 0x80, 0x800, 0x10000 };
  if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) ||
    code == 0xFFFE || code == 0xFFFF)
  {
    return 0;
  }
  return length;
}
}

vtkSCNXNode::vtkSCNXNode()
{
  this->SCNXObserverManager = vtkSmartPointer<vtkObserverManager>::New();
  this->SCNXObserverManager->AssignOwner(this);
  this->SCNXObserverManager->GetCallbackCommand()->SetCallback(&vtkSCNXNode::SCNXCallback);
}

vtkSCNXNode::~vtkSCNXNode()
{
  // A scene holds its nodes: one that is going is in none, whatever scene it was last given.
  this->Scene = nullptr;
  this->SetID(nullptr);
  this->SetName(nullptr);
  this->SetDescription(nullptr);
}

// Static because VTK takes a plain function pointer; the virtual call lets the subclass's override
// handle the event.
void vtkSCNXNode::SCNXCallback(
  vtkObject* caller, unsigned long event, void* clientData, void* callData)
{
  if (auto* self = static_cast<vtkSCNXNode*>(clientData))
  {
    self->ProcessSCNXEvents(caller, event, callData);
  }
}

void vtkSCNXNode::ProcessSCNXEvents(vtkObject*, unsigned long, void*) {}

void vtkSCNXNode::UpdateReferenceID(const char*, const char*) {}

vtkObserverManager* vtkSCNXNode::GetSCNXObserverManager()
{
  return this->SCNXObserverManager;
}

void vtkSCNXNode::SetID(const char* id)
{
  // The same text again changes nothing: no index update and no event.
  if (id == this->ID || (id && this->ID && !strcmp(id, this->ID)))
  {
    return;
  }
  // The scene's index views the old text until it has moved the node to the new one.
  char* previous = this->ID;
  // The copy is made before the old text is deleted, so `id` may even point into the current ID.
  this->ID = id ? strcpy(new char[strlen(id) + 1], id) : nullptr;
  if (this->Scene)
  {
    this->Scene->NodeIDChanged(this, previous);
  }
  delete[] previous;
  this->Modified();
}

void vtkSCNXNode::SetScene(vtkSCNXScene* scene)
{
  this->Scene = scene;
}

void vtkSCNXNode::Modified()
{
  if (this->DisableModifiedEvent)
  {
    // Keep the time stamp right for anyone comparing modification times.
    this->MTime.Modified();
    this->ModifiedEventPending = 1;
    return;
  }
  this->Superclass::Modified();
}

void vtkSCNXNode::SetDisableModifiedEvent(int disable)
{
  this->DisableModifiedEvent = disable;
  if (!disable && this->ModifiedEventPending)
  {
    // Cleared before the event is raised, so that an observer which brackets its own work on this
    // node does not raise it a second time.
    this->ModifiedEventPending = 0;
    this->Superclass::Modified();
  }
}

int vtkSCNXNode::StartModify()
{
  // The previous setting is what makes nesting work. An outer call returns 0 and an inner one 1;
  // the inner EndModify(1) keeps events off, and only the outer EndModify(0) raises the single
  // pending event.
  const int previous = this->DisableModifiedEvent;
  this->SetDisableModifiedEvent(1);
  return previous;
}

void vtkSCNXNode::EndModify(int previous)
{
  this->SetDisableModifiedEvent(previous);
}

void vtkSCNXNode::Copy(vtkSCNXNode* node)
{
  if (!node || node == this)
  {
    return;
  }
  // The setters each report a change; the bracket joins them into one event.
  const int wasDisabled = this->StartModify();
  this->SetName(node->GetName());
  this->SetDescription(node->GetDescription());
  this->SetHideFromEditors(node->GetHideFromEditors());
  this->EndModify(wasDisabled);
}

std::string vtkSCNXNode::XMLAttributeEscape(const char* text)
{
  std::string out;
  if (!text)
  {
    return out;
  }
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  while (*s)
  {
    const unsigned char c = *s;
    if (c < 0x80)
    {
      switch (c)
      {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        // As references, so that a parser does not fold them into spaces.
        case '\t': out += "&#9;"; break;
        case '\n': out += "&#10;"; break;
        case '\r': out += "&#13;"; break;
        default:
          // Other control characters cannot appear in XML 1.0 at all.
          if (c >= 0x20)
          {
            out += static_cast<char>(c);
          }
      }
      ++s;
      continue;
    }
    // Bytes that form a valid sequence are taken as UTF-8, even if a Latin-1 source meant them as
    // separate characters. E9 followed by a space is not valid, so E9 alone becomes C3 A9 and the
    // space is handled on the next turn.
    const int length = Utf8SequenceLength(s);
    if (length > 0)
    {
      out.append(reinterpret_cast<const char*>(s), length);
      s += length;
    }
    else
    {
      // Text from a Latin-1 source: keep the character rather than break the file.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
      ++s;
    }
  }
  return out;
}

void vtkSCNXNode::WriteXMLAttribute(
  ostream& of, int nIndent, const char* name, const char* value)
{
  of << vtkIndent(nIndent) << " " << name << "=\"" << XMLAttributeEscape(value) << "\" \n";
}

int vtkSCNXNode::ReadNumbers(const char* text, double* values, int count)
{
  if (!text)
  {
    return 0;
  }
  std::istringstream in(text);
  // The classic locale keeps the point as decimal sign whatever the application's locale is;
  // FormatNumbers does the same.
  in.imbue(std::locale::classic());
  int read = 0;
  double value = 0.0;
  // Stops at the first text that is no number: "1 2 x 4" with count 4 returns 2. Values read
  // before that are already stored, so callers must compare the returned count before using the
  // array.
  while (read < count && in >> value)
  {
    values[read++] = value;
  }
  return read;
}

std::string vtkSCNXNode::FormatNumbers(const double* values, int count)
{
  std::string text;
  for (int i = 0; i < count; ++i)
  {
    // The shortest form that reads back as the same double: geometry must survive a save.
    std::string number;
    // 0.1 is done at 15 digits, while one third needs 16. Seventeen are enough for every finite
    // double, so the loop need not go further.
    for (int precision = 15; precision <= 17; ++precision)
    {
      std::ostringstream out;
      out.imbue(std::locale::classic());
      out.precision(precision);
      out << values[i];
      number = out.str();
      double back = 0.0;
      if (ReadNumbers(number.c_str(), &back, 1) == 1 && back == values[i])
      {
        break;
      }
    }
    if (i > 0)
    {
      text += ' ';
    }
    text += number;
  }
  return text;
}

void vtkSCNXNode::WriteXML(ostream& of, int nIndent)
{
  // A null string gets no attribute at all, and reading leaves a property without an attribute as
  // it was; an empty string is written and read as empty.
  if (this->ID)
  {
    WriteXMLAttribute(of, nIndent, "id", this->ID);
  }
  if (this->Name)
  {
    WriteXMLAttribute(of, nIndent, "name", this->Name);
  }
  if (this->Description)
  {
    WriteXMLAttribute(of, nIndent, "description", this->Description);
  }
  WriteXMLAttribute(of, nIndent, "hideFromEditors", this->HideFromEditors ? "1" : "0");
}

void vtkSCNXNode::ReadXMLAttributes(const char** atts)
{
  if (!atts)
  {
    return;
  }
  const int wasDisabled = this->StartModify();
  for (const char** a = atts; a[0] && a[1]; a += 2)
  {
    const char* name = a[0];
    const char* value = a[1];
    if (!strcmp(name, "id"))
    {
      // An empty ID counts as unset, so it is stored as null rather than as an ID of no
      // characters.
      this->SetID(*value ? value : nullptr);
    }
    else if (!strcmp(name, "name"))
    {
      this->SetName(value);
    }
    else if (!strcmp(name, "description"))
    {
      this->SetDescription(value);
    }
    else if (!strcmp(name, "hideFromEditors"))
    {
      double hide = 0.0;
      // Non-zero numbers all become 1; text such as "true" does not parse and leaves the flag
      // unchanged.
      if (ReadNumbers(value, &hide, 1) == 1)
      {
        this->SetHideFromEditors(hide != 0.0 ? 1 : 0);
      }
    }
  }
  this->EndModify(wasDisabled);
}

void vtkSCNXNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "ID: " << (this->ID ? this->ID : "(none)") << "\n";
  os << indent << "Name: " << (this->Name ? this->Name : "(none)") << "\n";
  os << indent << "Description: " << (this->Description ? this->Description : "(none)") << "\n";
  os << indent << "HideFromEditors: " << this->HideFromEditors << "\n";
  os << indent << "Scene: " << this->Scene << "\n";
  os << indent << "DisableModifiedEvent: " << this->DisableModifiedEvent << "\n";
}
