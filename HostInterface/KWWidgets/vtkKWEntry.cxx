/*
 * Wraps a Tk entry whose live text is the truth once the widget exists; Value is the copy used
 * before that and refreshed on reads. Return, focus loss and CommitValue meet in ValueCommitted,
 * which raises EntryValueChangedEvent. LastReportedValue keeps focus loss from reporting a text
 * that was already reported or was set from code.
 */
#include "vtkKWEntry.h"

#include "vtkOperatorNumber.h"

#include <vtkObjectFactory.h>

#include <tcl.h>

#include <climits>
#include <cstdio>
#include <cstring>

vtkObjectFactoryNewMacro(vtkKWEntry);

void vtkKWEntry::CreateWidget()
{
  std::vector<std::string> options;
  if (this->Width > 0)
  {
    options = { "-width", std::to_string(this->Width) };
  }
  if (!this->CreateTkWidget("entry", options))
  {
    return;
  }
  const char* cb = this->GetCallbackCommandName();
  std::string w = this->GetWidgetName();
  // The callback and its argument form one word, which Tk evaluates as a script when the key is
  // pressed; "Return" then arrives as objv[1] in HandleCallback.
  this->EvalWords({ "bind", w, "<Return>", std::string(cb) + " Return" });
  this->EvalWords({ "bind", w, "<KP_Enter>", std::string(cb) + " Return" });
  this->EvalWords({ "bind", w, "<FocusOut>", std::string(cb) + " FocusOut" });
  this->WriteValueToTk();
  // Without this, a value set before creation would be reported as a user change at the first
  // focus loss.
  this->LastReportedValue = this->Value;
}

int vtkKWEntry::HandleCallback(int objc, Tcl_Obj* const objv[])
{
  if (objc < 2)
  {
    return 1;
  }
  const char* what = Tcl_GetString(objv[1]);
  if (!strcmp(what, "Return"))
  {
    this->ValueCommitted(false);
  }
  else if (!strcmp(what, "FocusOut"))
  {
    this->ValueCommitted(true);
  }
  return 0;
}

int vtkKWEntry::CommitValue(const char* value)
{
  if (!this->IsCreated() || !this->Enabled || this->ReadOnly)
  {
    return 0;
  }
  this->SetValue(value);
  // Must pass false: SetValue may just have made LastReportedValue equal to the text, and true
  // would then swallow the event.
  this->ValueCommitted(false);
  return 1;
}

void vtkKWEntry::ValueCommitted(bool onlyIfChanged)
{
  std::string value = this->GetValue();
  if (onlyIfChanged && value == this->LastReportedValue)
  {
    return;
  }
  // Stored before the event, so a focus loss caused by an observer does not report the same text
  // twice. Observers get the local copy, valid only during the call.
  this->LastReportedValue = value;
  this->InvokeEvent(EntryValueChangedEvent, const_cast<char*>(value.c_str()));
}

void vtkKWEntry::WriteValueToTk()
{
  if (!this->IsCreated())
  {
    return;
  }
  std::string w = this->GetWidgetName();
  // Tk refuses edits in a read-only or disabled entry, so open it for the change.
  this->EvalWords({ w, "configure", "-state", "normal" });
  this->EvalWords({ w, "delete", "0", "end" });
  this->EvalWords({ w, "insert", "0", this->Value });
  this->UpdateEnableState();
}

void vtkKWEntry::SetValue(const char* value)
{
  std::string text = value ? value : "";
  if (this->IsCreated())
  {
    // Leaves LastReportedValue alone, so a typed but unreported text is still reported on focus
    // loss.
    if (text == this->GetValue())
    {
      return;
    }
    this->Value = text;
    this->LastReportedValue = text;
    this->WriteValueToTk();
  }
  else
  {
    if (text == this->Value)
    {
      return;
    }
    this->Value = text;
  }
  this->Modified();
}

// The pointer is into Value and may go stale at the next read or change.
const char* vtkKWEntry::GetValue()
{
  std::string text;
  if (this->IsCreated() && this->EvalWords({ this->GetWidgetName(), "get" }, &text) == TCL_OK)
  {
    this->Value = text;
  }
  return this->Value.c_str();
}

void vtkKWEntry::SetValueAsDouble(double value)
{
  char text[64];
  // Keeps six significant digits: 1234567 becomes "1.23457e+06".
  snprintf(text, sizeof(text), "%g", value);
  this->SetValue(text);
}

double vtkKWEntry::GetValueAsDouble()
{
  double value = 0.0;
  return vtkOperatorNumber(this->GetValue(), value) ? value : 0.0;
}

void vtkKWEntry::SetValueAsInt(int value)
{
  this->SetValue(std::to_string(value).c_str());
}

int vtkKWEntry::GetValueAsInt()
{
  // Rounded toward zero; a number no int can hold is none.
  const double value = this->GetValueAsDouble();
  // The 1.0 moves the bounds into double, avoiding int overflow: 2147483647.9 gives 2147483647,
  // 2147483648 gives 0.
  return value > INT_MIN - 1.0 && value < INT_MAX + 1.0 ? static_cast<int>(value) : 0;
}

void vtkKWEntry::SetWidth(int width)
{
  this->SetStoredOption(this->Width, "-width", width < 0 ? 0 : width);
}

void vtkKWEntry::SetReadOnly(int readOnly)
{
  readOnly = readOnly ? 1 : 0;
  if (readOnly == this->ReadOnly)
  {
    return;
  }
  this->ReadOnly = readOnly;
  this->UpdateEnableState();
  this->Modified();
}

void vtkKWEntry::UpdateEnableState()
{
  if (this->IsCreated())
  {
    // Disabled wins over read-only.
    const char* state = !this->Enabled ? "disabled" : this->ReadOnly ? "readonly" : "normal";
    this->SetConfigurationOption("-state", state);
  }
}

void vtkKWEntry::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Value: " << this->Value << "\n";
  os << indent << "Width: " << this->Width << "\n";
  os << indent << "ReadOnly: " << this->ReadOnly << "\n";
}
