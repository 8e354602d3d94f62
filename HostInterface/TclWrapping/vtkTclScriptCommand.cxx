/*
 * Couples one script with one interpreter. SetScript swaps the hold on the interpreter together
 * with the text, and Execute evaluates that text between saving and restoring the interpreter's
 * state.
 */
#include "vtkTclScriptCommand.h"

#include <vtkObjectFactory.h>

// The object factory makes only vtkObjects, and a vtkCommand is none: no override can apply.
vtkStandardNewMacro(vtkTclScriptCommand);

vtkTclScriptCommand::~vtkTclScriptCommand()
{
  this->ReleaseInterp();
}

void vtkTclScriptCommand::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Script: " << this->Script << "\n";
}

void vtkTclScriptCommand::ReleaseInterp()
{
  if (this->Interp)
  {
    Tcl_Release(this->Interp);
    this->Interp = nullptr;
  }
}

void vtkTclScriptCommand::SetScript(Tcl_Interp* interp, const char* script)
{
  this->ReleaseInterp();
  this->Script = script ? script : "";
  if (interp)
  {
    Tcl_Preserve(interp);
    this->Interp = interp;
  }
}

void vtkTclScriptCommand::Execute(vtkObject*, unsigned long, void*)
{
  Tcl_Interp* interp = this->Interp;
  if (!interp || Tcl_InterpDeleted(interp) || this->Script.empty())
  {
    return;
  }
  // The script may delete the interpreter, or replace this observer's script and so drop its hold.
  // This second hold and the local pointer keep the interpreter's memory valid up to the restore
  // and release below.
  Tcl_Preserve(interp);
  Tcl_InterpState saved = Tcl_SaveInterpState(interp, TCL_OK);
  Tcl_Obj* script = Tcl_NewStringObj(this->Script.c_str(), static_cast<int>(this->Script.size()));
  Tcl_IncrRefCount(script);
  if (Tcl_EvalObjEx(interp, script, TCL_EVAL_GLOBAL) == TCL_ERROR)
  {
    const char* info = Tcl_GetVar(interp, "errorInfo", TCL_GLOBAL_ONLY);
    vtkGenericWarningMacro(
      "Error in script observer " << this->Script << ":\n" << (info ? info : ""));
  }
  Tcl_DecrRefCount(script);
  Tcl_RestoreInterpState(interp, saved);
  Tcl_Release(interp);
}
