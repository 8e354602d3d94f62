// Libraries that are not, or not fully, loadable modules, for the framework tests; built once
// per kind with LUMORA_MODULE_KIND: 1 no entry points, 2 a broken description, 3 a module
// without logic and panel factories.
#include <tcl.h>

extern "C"
{
#if LUMORA_MODULE_KIND == 1
  int LumoraNotAModule() { return 1; }
#elif LUMORA_MODULE_KIND == 2
  const char* GetLoadableModuleDescription() { return "<loadable><name>Broken</name></loada"; }
  int Broken_Init(Tcl_Interp*) { return TCL_OK; }
#else
  const char* GetLoadableModuleDescription()
  {
    return "<loadable><name>LumoraNoPanel</name><tclinitname>Nopanel_Init</tclinitname>"
           "</loadable>";
  }
  int Nopanel_Init(Tcl_Interp*) { return TCL_OK; }
#endif
}
