/*
 * Connects C++ objects to the Tcl interpreter of their application. Scripts and single commands go
 * out through the application, while calls from Tk come in through a Tcl command made for the
 * object on first request, whose client data is the object itself. CallbackProc receives such a
 * call and passes it to the virtual HandleCallback, where subclasses do their work. The
 * CallbackCommand token tells whether the command exists, so it is cleared on each path that
 * deletes the command.
 */
#include "vtkKWObject.h"

#include "vtkKWApplication.h"
#include "vtkKWTkUtilities.h"

#include <vtkObjectFactory.h>

#include <tcl.h>

#include <cstdarg>
#include <cstdio>

vtkObjectFactoryNewMacro(vtkKWObject);

namespace
{
unsigned long NextCallbackId = 0;
}

vtkKWObject::vtkKWObject() = default;

vtkKWObject::~vtkKWObject()
{
  this->ReleaseCallbackCommand();
}

void vtkKWObject::ReleaseCallbackCommand()
{
  if (this->CallbackCommand && this->Application && this->Application->GetMainInterp())
  {
    // Clear first: the delete procedure must not touch this object any more.
    Tcl_Command token = this->CallbackCommand;
    this->CallbackCommand = nullptr;
    Tcl_DeleteCommandFromToken(this->Application->GetMainInterp(), token);
  }
}

vtkKWApplication* vtkKWObject::GetApplication()
{
  return this->Application;
}

void vtkKWObject::SetApplication(vtkKWApplication* app)
{
  if (this->Application == app)
  {
    return;
  }
  this->Application = app;
  this->Modified();
}

const char* vtkKWObject::Script(const char* format, ...)
{
  if (!this->Application || !format)
  {
    return "";
  }
  va_list ap;
  va_start(ap, format);
  const std::string script = vtkKWApplication::FormatScript(format, ap);
  va_end(ap);
  return this->Application->EvalScript(script);
}

int vtkKWObject::EvalWords(const std::vector<std::string>& words, std::string* result,
                           bool quiet)
{
  // Reported even when quiet is set, since quiet is only handed on to the application.
  if (!this->Application)
  {
    vtkErrorMacro("No application: cannot run " << (words.empty() ? "" : words[0]));
    return TCL_ERROR;
  }
  return this->Application->EvalWords(words, result, quiet);
}

const char* vtkKWObject::GetCallbackCommandName()
{
  if (this->CallbackCommand)
  {
    return this->CallbackCommandName.c_str();
  }
  Tcl_Interp* interp = this->Application ? this->Application->GetMainInterp() : nullptr;
  if (!interp)
  {
    return nullptr;
  }
  // The counter is shared by all objects and only goes up: the first object to ask gets ::kw::cb1,
  // the next ::kw::cb2. A binding left over from a deleted object therefore cannot reach a newer
  // one by name.
  this->CallbackCommandName = "::kw::cb" + std::to_string(++NextCallbackId);
  this->CallbackCommand = Tcl_CreateObjCommand(interp, this->CallbackCommandName.c_str(),
    &vtkKWObject::CallbackProc, this, &vtkKWObject::CallbackDeleted);
  return this->CallbackCommandName.c_str();
}

int vtkKWObject::CallbackProc(void* clientData, Tcl_Interp* interp, int objc,
                              Tcl_Obj* const objv[])
{
  auto* self = static_cast<vtkKWObject*>(clientData);
  // The count includes the command's own name, so 2 means one subcommand word. Handlers may read
  // objv[1] without a check, but must check for further words.
  if (objc < 2)
  {
    Tcl_SetObjResult(interp, Tcl_NewStringObj("callback needs a subcommand", -1));
    return TCL_ERROR;
  }
  // Observers may delete the last other reference while the callback runs.
  vtkSmartPointer<vtkKWObject> hold = self;
  Tcl_ResetResult(interp);
  return self->HandleCallback(objc, objv) == 0 ? TCL_OK : TCL_ERROR;
}

// Tcl calls this however the command goes away, also when the interpreter is deleted. With the
// token cleared, ReleaseCallbackCommand does not delete it a second time.
void vtkKWObject::CallbackDeleted(void* clientData)
{
  static_cast<vtkKWObject*>(clientData)->CallbackCommand = nullptr;
}

const char* vtkKWObject::GetTclName()
{
  // The name is asked for on each call and kept in a member, so the returned pointer holds until
  // the next call or the object's end.
  this->TclName = vtkKWTkUtilities::GetObjectCommand(this->Application, this);
  return this->TclName.empty() ? nullptr : this->TclName.c_str();
}

void vtkKWObject::CollectRevisions(ostream& os)
{
  os << "vtkKWObject $Revision: 1.0 $\n";
}

int vtkKWObject::HandleCallback(int, Tcl_Obj* const[])
{
  return 0;
}

void vtkKWObject::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Application: " << this->Application.GetPointer() << "\n";
  if (this->CallbackCommand)
  {
    os << indent << "CallbackCommand: " << this->CallbackCommandName << "\n";
  }
}
