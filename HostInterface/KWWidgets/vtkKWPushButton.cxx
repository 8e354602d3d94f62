/*
 * Wraps a Tk button whose command calls back into the object. User clicks and Invoke both go
 * through Tk, which runs the callback command; HandleCallback then calls Pressed, which raises the
 * event and runs the stored command. Text, width and command are kept in the object and may be set
 * before creation.
 */
#include "vtkKWPushButton.h"

#include "vtkKWApplication.h"
#include "vtkKWTkUtilities.h"

#include <vtkObjectFactory.h>

#include <tcl.h>

vtkObjectFactoryNewMacro(vtkKWPushButton);

void vtkKWPushButton::CreateWidget()
{
  const char* cb = this->GetCallbackCommandName();
  this->CreateTkWidget("button", { "-text", this->Text, "-width", std::to_string(this->Width),
                                   "-command", std::string(cb) + " Pressed" });
}

int vtkKWPushButton::HandleCallback(int, Tcl_Obj* const[])
{
  this->Pressed();
  return 0;
}

void vtkKWPushButton::Pressed()
{
  this->InvokeEvent(InvokedEvent, nullptr);
  // Tested after the event, because an observer may have deleted the object or changed the
  // command; the weak pointer is null once the object is gone.
  if (this->CommandObject && !this->CommandMethod.empty())
  {
    vtkKWTkUtilities::CallObjectMethod(this->GetApplication(), this->CommandObject, this->CommandMethod);
  }
}

void vtkKWPushButton::Invoke()
{
  if (this->IsCreated())
  {
    this->EvalWords({ this->GetWidgetName(), "invoke" });
  }
}

void vtkKWPushButton::SetText(const char* text)
{
  this->SetStoredOption(this->Text, "-text", text);
}

void vtkKWPushButton::SetWidth(int width)
{
  this->SetStoredOption(this->Width, "-width", width < 0 ? 0 : width);
}

void vtkKWPushButton::SetCommand(vtkObject* object, const char* method)
{
  this->CommandObject = object;
  this->CommandMethod = object && method ? method : "";
  this->Modified();
}

void vtkKWPushButton::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Text: " << this->Text << "\n";
  os << indent << "Width: " << this->Width << "\n";
  os << indent << "CommandMethod: " << this->CommandMethod << "\n";
}
