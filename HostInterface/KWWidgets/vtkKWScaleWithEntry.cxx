/*
 * Keeps one number in step between a Tk scale and an entry, with Value as the copy both are drawn
 * from. A drag comes in through HandleCallback and a typed text through EntryChanged; both end in
 * UserChangedValue, which stores, redraws and raises the event, while SetValue stores and redraws
 * without it. The setters also work before the Tk widgets exist: the members hold the settings
 * until CreateWidget hands them over.
 */
#include "vtkKWScaleWithEntry.h"

#include "vtkKWEntry.h"
#include "vtkOperatorNumber.h"

#include <vtkObjectFactory.h>

#include <tcl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

vtkObjectFactoryNewMacro(vtkKWScaleWithEntry);

namespace
{
// Seventeen significant digits bring a double back unchanged from its text; 0.1 becomes
// 0.10000000000000001. The longest result, 24 characters, fits the buffer.
std::string NumberText(double value)
{
  char text[64];
  snprintf(text, sizeof(text), "%.17g", value);
  return text;
}
}

vtkKWScaleWithEntry::vtkKWScaleWithEntry()
  : Entry(vtkSmartPointer<vtkKWEntry>::New())
{
  this->Entry->SetWidth(7);
  this->Entry->AddObserver(vtkKWEntry::EntryValueChangedEvent, this,
    &vtkKWScaleWithEntry::EntryChanged);
}

vtkKWScaleWithEntry::~vtkKWScaleWithEntry()
{
  this->Entry->RemoveObservers(vtkKWEntry::EntryValueChangedEvent);
  if (!this->VariableName.empty() && this->IsCreated())
  {
    this->EvalWords({ "unset", "-nocomplain", this->VariableName }, nullptr, true);
  }
}

vtkKWEntry* vtkKWScaleWithEntry::GetEntry()
{
  return this->Entry;
}

void vtkKWScaleWithEntry::CreateWidget()
{
  this->Superclass::CreateWidget();
  if (!this->IsCreated())
  {
    return;
  }
  const char* cb = this->GetCallbackCommandName();
  this->VariableName = std::string(cb) + "value";
  this->ScaleName = this->MakeChildName();
  // Set before the scale is made, so that the scale finds a number in its variable when it links
  // to it.
  this->EvalWords({ "set", this->VariableName, NumberText(this->Value) });
  // Tk appends the new value to the command; setting the variable from code runs no command.
  if (this->EvalWords({ "scale", this->ScaleName, "-orient", "horizontal", "-showvalue", "0",
        "-variable", this->VariableName, "-command", std::string(cb) + " Dragged" }) != TCL_OK)
  {
    return;
  }
  this->ConfigureScale();
  this->Script("pack %s -side left -anchor w -padx 1 -fill x -expand 1", this->ScaleName.c_str());
  this->CreateAndPackPart(this->Entry);
  // Comes after ConfigureScale because the scale starts with Tk's own range of 0 to 100; a Value
  // of 250 has to be written once the real range is in place.
  this->ShowValue();
}

void vtkKWScaleWithEntry::ConfigureScale()
{
  // The setters call this before creation too; their members then wait for the call in
  // CreateWidget.
  if (this->ScaleName.empty() || !this->IsCreated())
  {
    return;
  }
  this->EvalWords({ this->ScaleName, "configure", "-from", NumberText(this->Range[0]), "-to",
    NumberText(this->Range[1]), "-resolution", NumberText(this->Resolution), "-length",
    std::to_string(this->Length) });
}

void vtkKWScaleWithEntry::ShowValue()
{
  this->Entry->SetValueAsDouble(this->Value);
  if (!this->VariableName.empty() && this->IsCreated())
  {
    this->EvalWords({ "set", this->VariableName, NumberText(this->Value) });
  }
}

int vtkKWScaleWithEntry::HandleCallback(int objc, Tcl_Obj* const objv[])
{
  double value = 0.0;
  // The words are the command, "Dragged" and the number Tk appends, so a drag to 42 arrives with
  // objc 3 and 42 in objv[2].
  if (objc < 3 || Tcl_GetDoubleFromObj(nullptr, objv[2], &value) != TCL_OK)
  {
    return 1;
  }
  // Tk also reports the value when a new range or resolution moves it; only report changes.
  if (value != this->Value)
  {
    this->UserChangedValue(value);
  }
  return 0;
}

void vtkKWScaleWithEntry::EntryChanged(vtkObject*, unsigned long, void*)
{
  double value = 0.0;
  if (!vtkOperatorNumber(this->Entry->GetValue(), value))
  {
    // Not a number: show the current value again rather than guess.
    this->ShowValue();
    return;
  }
  value = std::min(this->Range[1], std::max(this->Range[0], value));
  // Steps are counted from the minimum, not from zero: with range 1 to 10 and resolution 4, a
  // typed 9.5 is 2.125 steps, rounds to 2 and gives 9.
  if (this->Resolution > 0)
  {
    value = this->Range[0] +
      std::round((value - this->Range[0]) / this->Resolution) * this->Resolution;
    // Rounding can pass the maximum: with range 0 to 10 and resolution 4, 10 is 2.5 steps, rounds
    // to 3 and gives 12, which is cut back to 10.
    value = std::min(this->Range[1], value);
  }
  // Unlike HandleCallback, this does not compare with Value, so an edit that rounds to the current
  // value still raises the event.
  this->UserChangedValue(value);
}

void vtkKWScaleWithEntry::UserChangedValue(double value)
{
  this->Value = value;
  this->ShowValue();
  this->Modified();
  double data = value;
  // Raised last, so observers that call GetValue get the new value. The call data points to a
  // local copy, valid only during the call.
  this->InvokeEvent(ScaleValueChangedEvent, &data);
}

void vtkKWScaleWithEntry::SetRange(double minimum, double maximum)
{
  if (!std::isfinite(minimum) || !std::isfinite(maximum))
  {
    vtkErrorMacro("SetRange: the range must be finite");
    return;
  }
  this->Range[0] = std::min(minimum, maximum);
  this->Range[1] = std::max(minimum, maximum);
  this->ConfigureScale();
  // Clamps the old value to the new range and redraws: with Value 80, SetRange(50, 0) stores 0 to
  // 50 and moves Value to 50, without an event.
  this->SetValue(this->Value);
  this->Modified();
}

void vtkKWScaleWithEntry::SetResolution(double resolution)
{
  // Written as a negated test so that NaN, which fails every ordering comparison, is refused too.
  if (!(resolution > 0) || !std::isfinite(resolution))
  {
    vtkErrorMacro("SetResolution: the resolution must be positive");
    return;
  }
  this->Resolution = resolution;
  this->ConfigureScale();
  this->Modified();
}

void vtkKWScaleWithEntry::SetValue(double value)
{
  if (!std::isfinite(value))
  {
    vtkErrorMacro("SetValue: the value must be finite");
    return;
  }
  // Clamps but does not round: with resolution 1, a value of 2.5 is stored as 2.5.
  value = std::min(this->Range[1], std::max(this->Range[0], value));
  if (value != this->Value)
  {
    this->Value = value;
    this->Modified();
  }
  this->ShowValue();
}

void vtkKWScaleWithEntry::SetLength(int length)
{
  this->Length = std::max(1, length);
  this->ConfigureScale();
  this->Modified();
}

void vtkKWScaleWithEntry::UpdateEnableState()
{
  this->Superclass::UpdateEnableState();
  this->Entry->SetEnabled(this->Enabled);
  if (!this->ScaleName.empty() && this->IsCreated())
  {
    // The slider is a bare Tk widget known only by its path, so its state is set by hand.
    this->EvalWords({ this->ScaleName, "configure", "-state",
      this->Enabled ? "normal" : "disabled" });
  }
}

void vtkKWScaleWithEntry::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Range: " << this->Range[0] << " " << this->Range[1] << "\n";
  os << indent << "Resolution: " << this->Resolution << "\n";
  os << indent << "Value: " << this->Value << "\n";
  os << indent << "Length: " << this->Length << "\n";
}
