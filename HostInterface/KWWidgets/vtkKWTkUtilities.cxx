/*
 * Turns method calls on objects into Tcl commands built word by word, run at once or later by a
 * timer. Both routes first ask GetObjectCommand for the object's script command, and an empty name
 * stops them before anything is evaluated. No state is kept here: the caller holds the timer id
 * that Tcl returned and passes it back to cancel.
 */
#include "vtkKWTkUtilities.h"

#include "vtkKWApplication.h"

#include <vtkObjectFactory.h>

#include <tcl.h>

#include "vtkTclUtil.h"

vtkObjectFactoryNewMacro(vtkKWTkUtilities);

std::string vtkKWTkUtilities::GetObjectCommand(vtkKWApplication* app, vtkObject* object)
{
  Tcl_Interp* interp = app ? app->GetMainInterp() : nullptr;
  if (!interp || !object)
  {
    return std::string();
  }
  // The command name comes back as the interpreter's result, so it is copied out before the reset
  // clears it for later commands.
  vtkTclGetObjectFromPointer(interp, object, object->GetClassName());
  std::string name = Tcl_GetStringResult(interp);
  Tcl_ResetResult(interp);
  return name;
}

std::string vtkKWTkUtilities::CreateTimerHandler(vtkKWApplication* app, unsigned long ms,
  vtkObject* object, const char* method)
{
  if (!app || !object || !method || !*method)
  {
    vtkGenericWarningMacro("CreateTimerHandler: needs an application, an object and a method");
    return std::string();
  }
  std::string command = GetObjectCommand(app, object);
  if (command.empty())
  {
    vtkGenericWarningMacro("CreateTimerHandler: " << object->GetClassName()
                                                  << " has no script command");
    return std::string();
  }
  // The callback is a list, so neither word is ever parsed as a script.
  std::string callback;
  // For command vtkTemp3 and method Update the callback is the list "vtkTemp3 Update", handed to
  // "after" as a single word.
  if (app->EvalWords({ "list", command, method }, &callback) != TCL_OK)
  {
    return std::string();
  }
  std::string id;
  if (app->EvalWords({ "after", std::to_string(ms), callback }, &id) != TCL_OK)
  {
    return std::string();
  }
  return id;
}

void vtkKWTkUtilities::CancelTimerHandler(vtkKWApplication* app, const char* id)
{
  if (app && id && *id && app->GetMainInterp())
  {
    app->EvalWords({ "after", "cancel", id }, nullptr, true);
  }
}

bool vtkKWTkUtilities::AskYesNo(vtkKWApplication* app, const char* title, const char* question)
{
  if (!app || !app->GetMainInterp())
  {
    return false;
  }
  std::string answer;
  // A failed evaluation counts as "no", so false does not prove that the operator answered.
  return app->EvalWords({ "tk_messageBox", "-type", "yesno", "-icon", "question", "-title",
                          title ? title : "", "-message", question ? question : "" },
           &answer) == TCL_OK &&
    answer == "yes";
}

int vtkKWTkUtilities::CallObjectMethod(vtkKWApplication* app, vtkObject* object,
  const std::string& method, std::string* result)
{
  std::string command = GetObjectCommand(app, object);
  if (command.empty() || method.empty())
  {
    vtkGenericWarningMacro("CallObjectMethod: no script command for " << method);
    return 0;
  }
  return app->EvalWords({ command, method }, result) == TCL_OK ? 1 : 0;
}

void vtkKWTkUtilities::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}
