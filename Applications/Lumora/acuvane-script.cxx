// acuvane-script FILE.tcl [ARGS...]: runs a Tcl script in the host: an interpreter with Tk, the
// host's application objects (scene, logic, main window, `lumora` command) and every loadable
// module of the module folder started through its own entry points. The exit status is 0 only
// when the script completes without error.
//
// The module folder is $ACUVANE_MODULE_PATH, else the "modules" folder beside this program's
// "bin" folder.
#include "vtkLumoraHost.h"

#include <vtkNew.h>
#include <vtksys/SystemTools.hxx>

#include <tcl.h>
#include <tk.h>

#include <cstdlib>
#include <iostream>
#include <string>

namespace
{
std::string ModuleFolder()
{
  if (const char* folder = std::getenv("ACUVANE_MODULE_PATH"))
  {
    return folder;
  }
  const std::string program = vtksys::SystemTools::GetRealPath("/proc/self/exe");
  const std::string bin = vtksys::SystemTools::GetFilenamePath(program);
  return vtksys::SystemTools::GetFilenamePath(bin) + "/modules";
}

void SetArguments(Tcl_Interp* interp, const char* script, int argc, char** argv)
{
  Tcl_Obj* arguments = Tcl_NewListObj(0, nullptr);
  for (int i = 0; i < argc; ++i)
  {
    Tcl_ListObjAppendElement(interp, arguments, Tcl_NewStringObj(argv[i], -1));
  }
  Tcl_SetVar2Ex(interp, "argv", nullptr, arguments, TCL_GLOBAL_ONLY);
  Tcl_SetVar2Ex(interp, "argc", nullptr, Tcl_NewIntObj(argc), TCL_GLOBAL_ONLY);
  Tcl_SetVar2Ex(interp, "argv0", nullptr, Tcl_NewStringObj(script, -1), TCL_GLOBAL_ONLY);
}
}

int main(int argc, char** argv)
{
  if (argc < 2)
  {
    std::cerr << "usage: acuvane-script FILE.tcl [ARGS...]\n";
    return 2;
  }
  const char* script = argv[1];
  Tcl_FindExecutable(argv[0]);
  Tcl_Interp* interp = Tcl_CreateInterp();
  SetArguments(interp, script, argc - 2, argv + 2);
  if (Tcl_Init(interp) != TCL_OK || Tk_Init(interp) != TCL_OK)
  {
    std::cerr << "acuvane-script: cannot start Tcl/Tk: " << Tcl_GetStringResult(interp) << "\n";
    return 1;
  }

  int status = 1;
  {
    vtkNew<vtkLumoraHost> host;
    host->SetMainInterp(interp);
    if (host->Initialize() && host->LoadModules(ModuleFolder().c_str()))
    {
      status = Tcl_EvalFile(interp, script) == TCL_OK ? 0 : 1;
      if (status != 0)
      {
        const char* trace = Tcl_GetVar(interp, "errorInfo", TCL_GLOBAL_ONLY);
        std::cerr << (trace ? trace : Tcl_GetStringResult(interp)) << "\n";
      }
    }
    Tcl_Eval(interp, "flush stdout");
    host->ShutDown();
  }
  Tcl_DeleteInterp(interp);
  return status;
}
