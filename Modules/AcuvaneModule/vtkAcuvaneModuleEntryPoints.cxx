// The entry points through which the host loads this module: its description and the script
// initialiser that registers a creation command for every module class.
#include "vtkAcuvaneModuleLogic.h"
#include "vtkAcuvaneModuleLogicTclBinding.h"
#include "vtkSCNXAcuvaneModuleNode.h"
#include "vtkSCNXAcuvaneModuleNodeTclBinding.h"

#include <tcl.h>
#include <vtkTclUtil.h>

#define ACUVANE_MODULE_EXPORT extern "C" __attribute__((visibility("default")))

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

ACUVANE_MODULE_EXPORT void* GetLoadableModuleLogic()
{
  return vtkAcuvaneModuleLogic::New();
}

namespace
{
template <typename T>
ClientData NewInstance()
{
  return static_cast<ClientData>(T::New());
}
}

ACUVANE_MODULE_EXPORT int Acuvanemodule_Init(Tcl_Interp* interp)
{
  vtkTclCreateNew(interp, "vtkAcuvaneModuleLogic", NewInstance<vtkAcuvaneModuleLogic>,
    vtkAcuvaneModuleLogicCommand);
  vtkTclCreateNew(interp, "vtkSCNXAcuvaneModuleNode", NewInstance<vtkSCNXAcuvaneModuleNode>,
    vtkSCNXAcuvaneModuleNodeCommand);
  Tcl_PkgProvide(interp, "AcuvaneModule", "5.6");
  return TCL_OK;
}

ACUVANE_MODULE_EXPORT int Acuvanemodule_SafeInit(Tcl_Interp* interp)
{
  return Acuvanemodule_Init(interp);
}
