// The entry points through which the host loads this module: its description and the script
// initialiser that registers a creation command for every module class.
#include "vtkAcuvaneCalibrateStep.h"
#include "vtkAcuvaneCalibrateStepTclBinding.h"
#include "vtkAcuvaneInsertStep.h"
#include "vtkAcuvaneInsertStepTclBinding.h"
#include "vtkAcuvaneModuleGUI.h"
#include "vtkAcuvaneModuleGUITclBinding.h"
#include "vtkAcuvaneModuleLogic.h"
#include "vtkAcuvaneModuleLogicTclBinding.h"
#include "vtkAcuvanePlanStep.h"
#include "vtkAcuvanePlanStepTclBinding.h"
#include "vtkAcuvaneSecondaryMonitor.h"
#include "vtkAcuvaneSecondaryMonitorTclBinding.h"
#include "vtkAcuvaneStep.h"
#include "vtkAcuvaneStepTclBinding.h"
#include "vtkAcuvaneValidateStep.h"
#include "vtkAcuvaneValidateStepTclBinding.h"
#include "vtkSCNXAcuvaneModuleNode.h"
#include "vtkSCNXAcuvaneModuleNodeTclBinding.h"
#include "vtkTextActorFlippable.h"
#include "vtkTextActorFlippableTclBinding.h"

#include <tcl.h>
#include <vtkTclUtil.h>

// C linkage keeps the names unmangled so that they can be looked up by name in the loaded library,
// and default visibility exports them even in a build that hides symbols.
#define ACUVANE_MODULE_EXPORT extern "C" __attribute__((visibility("default")))

// C linkage also gives this constant external linkage, which a plain const at file level would not
// have. The tclinitname entry has to spell the initialiser below exactly, with its lower-case m.
ACUVANE_MODULE_EXPORT const char AcuvaneModuleModuleDescription[] =
  "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
  "<loadable>\n"
  "  <name>AcuvaneModule</name>\n"
  "  <shortname>AcuvaneModule</shortname>\n"
  "  <guiname>Acuvane</guiname>\n"
  "  <tclinitname>Acuvanemodule_Init</tclinitname>\n"
  "  <message>Initializing AcuvaneModule Module...</message>\n"
  "</loadable>\n"
  "\n";

ACUVANE_MODULE_EXPORT const char* GetLoadableModuleDescription()
{
  return AcuvaneModuleModuleDescription;
}

// New returns an object with a reference count of one, and that reference passes to the caller.
ACUVANE_MODULE_EXPORT void* GetLoadableModuleLogic()
{
  return vtkAcuvaneModuleLogic::New();
}

ACUVANE_MODULE_EXPORT void* GetLoadableModuleGUI()
{
  return vtkAcuvaneModuleGUI::New();
}

ACUVANE_MODULE_EXPORT int Acuvanemodule_Init(Tcl_Interp* interp)
{
  // A class added to the module needs its line here and its Tcl binding header above.
  vtkTclCreateNewMacro(interp, vtkAcuvaneModuleLogic);
  vtkTclCreateNewMacro(interp, vtkAcuvaneModuleGUI);
  vtkTclCreateNewMacro(interp, vtkSCNXAcuvaneModuleNode);
  vtkTclCreateNewMacro(interp, vtkAcuvaneSecondaryMonitor);
  vtkTclCreateNewMacro(interp, vtkTextActorFlippable);
  vtkTclCreateNewMacro(interp, vtkAcuvaneStep);
  vtkTclCreateNewMacro(interp, vtkAcuvaneCalibrateStep);
  vtkTclCreateNewMacro(interp, vtkAcuvanePlanStep);
  vtkTclCreateNewMacro(interp, vtkAcuvaneInsertStep);
  vtkTclCreateNewMacro(interp, vtkAcuvaneValidateStep);
  // Registers the package, so that a later "package require AcuvaneModule" in this interpreter
  // succeeds.
  Tcl_PkgProvide(interp, "AcuvaneModule", "5.6");
  return TCL_OK;
}

// Tcl calls the _SafeInit name when a library is loaded into a safe interpreter, which here gets
// the same commands.
ACUVANE_MODULE_EXPORT int Acuvanemodule_SafeInit(Tcl_Interp* interp)
{
  return Acuvanemodule_Init(interp);
}
