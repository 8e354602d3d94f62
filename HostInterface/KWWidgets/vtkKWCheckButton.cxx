/*
 * Keeps the state of a Tk checkbutton in a global Tcl variable, with SelectedState as the value
 * before creation and a copy afterwards. A click or Invoke makes Tk change the variable and run
 * the callback command, which reaches HandleCallback and raises the event. SetSelectedState writes
 * the variable directly, which does not run that command.
 */
#include "vtkKWCheckButton.h"

#include "vtkKWApplication.h"

#include <vtkObjectFactory.h>

#include <tcl.h>

vtkObjectFactoryNewMacro(vtkKWCheckButton);

// A Tcl variable is not removed along with the widget that uses it, so it is unset here.
vtkKWCheckButton::~vtkKWCheckButton()
{
  if (!this->VariableName.empty() && this->IsCreated())
  {
    this->EvalWords({ "unset", "-nocomplain", this->VariableName }, nullptr, true);
  }
}

void vtkKWCheckButton::CreateWidget()
{
  const char* cb = this->GetCallbackCommandName();
  // The variable is named after our callback command, so it is ours and unique.
  this->VariableName = std::string(cb) + "state";
  // The variable must exist first, as Tk would otherwise set it to the off value and lose a state
  // chosen before creation.
  this->EvalWords({ "set", this->VariableName, std::to_string(this->SelectedState) });
  this->CreateTkWidget("checkbutton",
    { "-text", this->Text, "-variable", this->VariableName, "-onvalue", "1", "-offvalue", "0",
      "-command", std::string(cb) + " Toggled" });
}

void vtkKWCheckButton::Invoke()
{
  if (this->IsCreated())
  {
    this->EvalWords({ this->GetWidgetName(), "invoke" });
  }
}

int vtkKWCheckButton::HandleCallback(int, Tcl_Obj* const[])
{
  int state = this->GetSelectedState();
  // The event data points to a local variable, so observers must copy the state.
  this->InvokeEvent(SelectedStateChangedEvent, &state);
  return 0;
}

void vtkKWCheckButton::SetSelectedState(int state)
{
  state = state ? 1 : 0;
  if (state == this->GetSelectedState())
  {
    return;
  }
  this->SelectedState = state;
  if (this->IsCreated())
  {
    this->EvalWords({ "set", this->VariableName, std::to_string(state) });
  }
  this->Modified();
}

int vtkKWCheckButton::GetSelectedState()
{
  std::string value;
  if (this->IsCreated() && this->EvalWords({ "set", this->VariableName }, &value) == TCL_OK)
  {
    this->SelectedState = value == "1" ? 1 : 0;
  }
  return this->SelectedState;
}

void vtkKWCheckButton::SetText(const char* text)
{
  this->SetStoredOption(this->Text, "-text", text);
}

void vtkKWCheckButton::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Text: " << this->Text << "\n";
  os << indent << "SelectedState: " << this->SelectedState << "\n";
}
