/*
 * Shows a stored string in a Tk text widget, with optional bold parts. The string, not the widget,
 * is the source: changing the text or the formatting makes ShowText delete what is displayed and
 * insert it anew, so edits typed by the user are replaced and do not reach GetText.
 * UpdateEnableState decides from Enabled and ReadOnly whether the user can type.
 */
#include "vtkKWText.h"

#include <vtkObjectFactory.h>

#include <tcl.h>

vtkObjectFactoryNewMacro(vtkKWText);

void vtkKWText::CreateWidget()
{
  if (!this->CreateTkWidget("text", { "-wrap", "word", "-height", std::to_string(this->Height),
        "-width", "40" }))
  {
    return;
  }
  // Must exist before ShowText, which inserts the bold parts with this tag.
  this->Script("%s tag configure bold -font KWBoldFont", this->GetWidgetName());
  this->ShowText();
}

void vtkKWText::ShowText()
{
  if (!this->IsCreated())
  {
    return;
  }
  std::string w = this->GetWidgetName();
  // A disabled Tk text ignores insert and delete even from scripts; UpdateEnableState restores the
  // proper state at the end.
  this->EvalWords({ w, "configure", "-state", "normal" });
  this->EvalWords({ w, "delete", "1.0", "end" });
  if (!this->QuickFormatting)
  {
    this->EvalWords({ w, "insert", "end", this->Text });
  }
  else
  {
    bool bold = false;
    size_t start = 0;
    // For "a **b** c" the parts are "a " plain, "b" bold and " c" plain. A marker without a
    // partner makes the rest bold. A text that ends in a marker brings start to the size, where
    // substr gives an empty last part.
    while (start <= this->Text.size())
    {
      size_t marker = this->Text.find("**", start);
      std::string part = this->Text.substr(start, marker == std::string::npos ? std::string::npos
                                                                               : marker - start);
      this->EvalWords({ w, "insert", "end", part, bold ? "bold" : "" });
      if (marker == std::string::npos)
      {
        break;
      }
      bold = !bold;
      start = marker + 2;
    }
  }
  this->UpdateEnableState();
}

std::string vtkKWText::GetDisplayedText()
{
  std::string text;
  if (this->IsCreated())
  {
    // Tk keeps a newline of its own at the end of a text; end-1c leaves it out.
    this->EvalWords({ this->GetWidgetName(), "get", "1.0", "end-1c" }, &text);
  }
  return text;
}

void vtkKWText::SetText(const char* text)
{
  this->Text = text ? text : "";
  this->ShowText();
  this->Modified();
}

void vtkKWText::SetQuickFormatting(int quick)
{
  this->QuickFormatting = quick ? 1 : 0;
  this->ShowText();
  this->Modified();
}

void vtkKWText::SetReadOnly(int readOnly)
{
  this->ReadOnly = readOnly ? 1 : 0;
  this->UpdateEnableState();
  this->Modified();
}

void vtkKWText::SetHeight(int lines)
{
  this->Height = lines < 1 ? 1 : lines;
  if (this->IsCreated())
  {
    this->SetConfigurationOption("-height", std::to_string(this->Height).c_str());
  }
  this->Modified();
}

void vtkKWText::UpdateEnableState()
{
  if (this->IsCreated())
  {
    this->SetConfigurationOption("-state", this->Enabled && !this->ReadOnly ? "normal" : "disabled");
  }
}

void vtkKWText::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Text: " << this->Text << "\n";
  os << indent << "QuickFormatting: " << this->QuickFormatting << "\n";
  os << indent << "ReadOnly: " << this->ReadOnly << "\n";
}
