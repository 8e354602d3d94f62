// The entry points through which the host loads the module: its description, the factories of
// its logic and panel, and the script initialiser the description names (and its safe form),
// which provides the module's script package.
#include "vtkLumoraExampleModuleGUI.h"

#include <vtkLumoraModuleLogic.h>

#include <tcl.h>

#define LUMORA_MODULE_EXPORT extern "C" __attribute__((visibility("default")))

LUMORA_MODULE_EXPORT const char* GetLoadableModuleDescription()
{
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
         "<loadable>\n"
         "  <name>LumoraExampleModule</name>\n"
         "  <shortname>LumoraExampleModule</shortname>\n"
         "  <guiname>Example</guiname>\n"
         "  <tclinitname>Lumoraexamplemodule_Init</tclinitname>\n"
         "  <message>Initializing the example module...</message>\n"
         "</loadable>\n";
}

// The logic is the host's base: this module keeps no state of its own.
LUMORA_MODULE_EXPORT void* GetLoadableModuleLogic()
{
  return vtkLumoraModuleLogic::New();
}

LUMORA_MODULE_EXPORT void* GetLoadableModuleGUI()
{
  return vtkLumoraExampleModuleGUI::New();
}

LUMORA_MODULE_EXPORT int Lumoraexamplemodule_Init(Tcl_Interp* interp)
{
  return Tcl_PkgProvide(interp, "LumoraExampleModule", "1.0");
}

LUMORA_MODULE_EXPORT int Lumoraexamplemodule_SafeInit(Tcl_Interp* interp)
{
  return Lumoraexamplemodule_Init(interp);
}
