/*
 * Runs the Tcl/Tk interpreter for the widget kit and forwards settings to the registry. Script
 * formats its text and hands it to EvalScript, while EvalWords builds a command from separate
 * words; both obtain the interpreter through GetMainInterp, which creates it on first use. Whether
 * created or handed over, an interpreter gets a deletion callback and the kit's Tcl procedures.
 * Those show a balloon 600 ms after the pointer enters a widget and cancel a waiting one when it
 * leaves. SetMainInterp has to come before the first evaluation, as that already creates an
 * interpreter.
 */
#include "vtkKWApplication.h"

#include "vtkKWRegistry.h"

#include <vtkObjectFactory.h>

#include <tcl.h>
#include <tk.h>

#include <cstdarg>
#include <cstdio>

vtkObjectFactoryNewMacro(vtkKWApplication);

namespace
{
// Support procedures shared by the kit's widgets. The balloon text is kept in an array indexed
// by widget path, so it is never part of a script.
const char* const KitScripts = R"tcl(
if {[lsearch -exact [font names] KWBoldFont] < 0} {
  font create KWBoldFont {*}[font actual TkDefaultFont] -weight bold
}
namespace eval ::kw {
  variable balloonText
  array set balloonText {}
  variable balloonAfter ""
  proc balloonEnter {w} {
    variable balloonAfter
    balloonLeave
    set balloonAfter [after 600 [list ::kw::balloonShow $w]]
  }
  proc balloonLeave {} {
    variable balloonAfter
    if {$balloonAfter ne ""} { after cancel $balloonAfter; set balloonAfter "" }
    if {[winfo exists .kwBalloon]} { wm withdraw .kwBalloon }
  }
  proc balloonShow {w} {
    variable balloonText
    variable balloonAfter
    set balloonAfter ""
    if {![winfo exists $w] || ![info exists balloonText($w)] || $balloonText($w) eq ""} { return }
    if {![winfo exists .kwBalloon]} {
      toplevel .kwBalloon -background black -borderwidth 1
      wm overrideredirect .kwBalloon 1
      wm withdraw .kwBalloon
      label .kwBalloon.l -background #ffffe0 -justify left -wraplength 400
      pack .kwBalloon.l
    }
    .kwBalloon.l configure -text $balloonText($w)
    wm geometry .kwBalloon +[expr {[winfo pointerx $w] + 12}]+[expr {[winfo pointery $w] + 16}]
    wm deiconify .kwBalloon
    raise .kwBalloon
  }
}
)tcl";
}

vtkKWApplication::vtkKWApplication() = default;

// The deletion callback is removed first, so that deleting the interpreter does not call back into
// an object being destroyed. For a borrowed interpreter this also matters later, because it may
// outlive the application.
vtkKWApplication::~vtkKWApplication()
{
  if (this->MainInterp)
  {
    Tcl_DontCallWhenDeleted(this->MainInterp, &vtkKWApplication::InterpDeleted, this);
    if (this->OwnsInterp)
    {
      Tcl_DeleteInterp(this->MainInterp);
    }
  }
}

// Clearing the pointer keeps the destructor away from a deleted interpreter. The next call to
// GetMainInterp then creates a new one, owned by the application.
void vtkKWApplication::InterpDeleted(void* clientData, Tcl_Interp*)
{
  static_cast<vtkKWApplication*>(clientData)->MainInterp = nullptr;
}

// A null interpreter is ignored without a message. The member is tested directly because
// GetMainInterp would create an interpreter just by being asked.
void vtkKWApplication::SetMainInterp(Tcl_Interp* interp)
{
  if (this->MainInterp)
  {
    vtkErrorMacro("SetMainInterp: the application already has an interpreter");
    return;
  }
  if (!interp)
  {
    return;
  }
  this->MainInterp = interp;
  this->OwnsInterp = false;
  Tcl_CallWhenDeleted(interp, &vtkKWApplication::InterpDeleted, this);
  this->InitializeKitScripts();
  this->Modified();
}

// A failed start is remembered, so later calls return null without trying or reporting again.
// Handing over an interpreter with SetMainInterp still works after such a failure.
Tcl_Interp* vtkKWApplication::GetMainInterp()
{
  if (this->MainInterp || this->InitializationFailed)
  {
    return this->MainInterp;
  }
  // Tcl_FindExecutable belongs before the first interpreter is created and concerns the whole
  // process, hence a static flag rather than a member.
  static bool executableFound = false;
  if (!executableFound)
  {
    Tcl_FindExecutable(nullptr);
    executableFound = true;
  }
  Tcl_Interp* interp = Tcl_CreateInterp();
  if (Tcl_Init(interp) != TCL_OK || Tk_Init(interp) != TCL_OK)
  {
    // The message is read before the deletion because the result text belongs to the interpreter.
    vtkErrorMacro("Cannot initialise Tcl/Tk: " << Tcl_GetStringResult(interp));
    Tcl_DeleteInterp(interp);
    this->InitializationFailed = true;
    return nullptr;
  }
  this->MainInterp = interp;
  this->OwnsInterp = true;
  Tcl_CallWhenDeleted(interp, &vtkKWApplication::InterpDeleted, this);
  this->InitializeKitScripts();
  return this->MainInterp;
}

// The script may run again in an interpreter that already has it: the bold font is created only
// when missing, and array set with an empty list keeps balloon texts already stored.
int vtkKWApplication::InitializeKitScripts()
{
  if (Tcl_EvalEx(this->MainInterp, KitScripts, -1, TCL_EVAL_GLOBAL) != TCL_OK)
  {
    vtkErrorMacro("Cannot define the widget kit procedures: "
                  << Tcl_GetStringResult(this->MainInterp));
    return 0;
  }
  return 1;
}

// The first pass only measures, on a copy, because vsnprintf uses up the argument list. For "pack
// %s" with ".f" it gives 7; the string gets 7 characters, and the size of 8 in the second pass
// leaves room for the terminator. A formatting error gives a negative length and so an empty
// script.
std::string vtkKWApplication::FormatScript(const char* format, va_list arguments)
{
  va_list copy;
  va_copy(copy, arguments);
  const int length = vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string script(length > 0 ? length : 0, '\0');
  if (length > 0)
  {
    vsnprintf(&script[0], script.size() + 1, format, arguments);
  }
  return script;
}

// The text is complete before EvalScript clears ScriptResult, so an argument may itself be the
// result of an earlier Script call.
const char* vtkKWApplication::Script(const char* format, ...)
{
  if (!format)
  {
    this->ScriptResult.clear();
    return this->ScriptResult.c_str();
  }
  va_list ap;
  va_start(ap, format);
  const std::string script = FormatScript(format, ap);
  va_end(ap);
  return this->EvalScript(script);
}

const char* vtkKWApplication::EvalScript(const std::string& script)
{
  this->ScriptResult.clear();
  Tcl_Interp* interp = this->GetMainInterp();
  if (!interp)
  {
    return this->ScriptResult.c_str();
  }
  if (Tcl_EvalEx(interp, script.c_str(), -1, TCL_EVAL_GLOBAL) != TCL_OK)
  {
    vtkErrorMacro("Script failed: " << script << "\n" << Tcl_GetStringResult(interp));
    return this->ScriptResult.c_str();
  }
  this->ScriptResult = Tcl_GetStringResult(interp);
  return this->ScriptResult.c_str();
}

// With no interpreter or no words this returns TCL_ERROR and leaves the result string untouched.
int vtkKWApplication::EvalWords(const std::vector<std::string>& words, std::string* result,
                                bool quiet)
{
  Tcl_Interp* interp = this->GetMainInterp();
  if (!interp || words.empty())
  {
    return TCL_ERROR;
  }
  std::vector<Tcl_Obj*> objv;
  objv.reserve(words.size());
  for (const std::string& word : words)
  {
    Tcl_Obj* obj = Tcl_NewStringObj(word.data(), static_cast<int>(word.size()));
    // Tcl_EvalObjv needs its words to hold a reference during the call, and the matching decrement
    // below frees those nobody else kept.
    Tcl_IncrRefCount(obj);
    objv.push_back(obj);
  }
  int code = Tcl_EvalObjv(interp, static_cast<int>(objv.size()), objv.data(), TCL_EVAL_GLOBAL);
  for (Tcl_Obj* obj : objv)
  {
    Tcl_DecrRefCount(obj);
  }
  if (result)
  {
    *result = Tcl_GetStringResult(interp);
  }
  if (code != TCL_OK && !quiet)
  {
    vtkErrorMacro("Command " << words[0] << " " << (words.size() > 1 ? words[1] : "")
                             << " failed: " << Tcl_GetStringResult(interp));
  }
  return code;
}

void vtkKWApplication::ProcessPendingEvents()
{
  if (!this->GetMainInterp())
  {
    return;
  }
  // The call returns 0 once nothing is ready, which ends the loop. Events queued by a handler
  // meanwhile are handled in the same loop.
  while (Tcl_DoOneEvent(TCL_ALL_EVENTS | TCL_DONT_WAIT))
  {
  }
}

std::string vtkKWApplication::GetRegistryFileName()
{
  return vtkKWRegistry::GetDefaultFileName();
}

// The registry calls use no interpreter, so settings can be read and written before Tk is started.
int vtkKWApplication::SetRegistryValue(const char* key, const char* value)
{
  return this->Registry->SetValue(key, value);
}

std::string vtkKWApplication::GetRegistryValue(const char* key)
{
  return this->Registry->GetValue(key);
}

int vtkKWApplication::HasRegistryValue(const char* key)
{
  return this->Registry->HasValue(key);
}

int vtkKWApplication::DeleteRegistryValue(const char* key)
{
  return this->Registry->DeleteValue(key);
}

void vtkKWApplication::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "MainInterp: " << this->MainInterp << "\n";
  os << indent << "OwnsInterp: " << this->OwnsInterp << "\n";
  os << indent << "Registry:\n";
  this->Registry->PrintSelf(os, indent.GetNextIndent());
}
