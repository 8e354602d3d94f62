// lumora [--modules DIR] [--load FILE]... [--script FILE.tcl [ARGS...]] | --help | --version:
// the host application.
// It opens the main window, starts the loadable modules of DIR (default: $ACUVANE_MODULE_PATH,
// else the program's own: lib/<multiarch>/lumora/modules installed, "modules" beside "bin" in
// a build), loads each volume with a progress bar and then runs Tk's event loop until the main
// window closes. With --script it runs the script
// after start-up instead of the loop (argv holds ARGS) and exits with 0 only when the script
// completes: the script has Tk, the host's objects, the `lumora` command and every module of
// the folder started. `./acuvane script` and the Tcl tests run scripts this way. VTK's and ITK's
// own reports become the host's messages.
#include "vtkLumoraITKOutputWindow.h" // ITK before X11's headers, which tk.h brings

#include "vtkBuildVersion.h"
#include "vtkFilePath.h"
#include "vtkInputFile.h"
#include "vtkLumoraApplication.h"
#include "vtkLumoraApplicationGUI.h"
#include "vtkLumoraDICOMReceiverGUI.h"
#include "vtkLumoraHost.h"
#include "vtkLumoraMainMenu.h"
#include "vtkLumoraOutputWindow.h"

#include <vtkNew.h>
#include <vtksys/SystemTools.hxx>

#include <tcl.h>
#include <tk.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace
{
struct Options
{
  std::string Modules;
  std::vector<std::string> Volumes;
  std::string ReceiveFrom;
  std::string Script;
  std::vector<std::string> ScriptArguments;
  bool Help = false;
  bool Version = false;
};

const char* const Usage =
  "usage: lumora [--modules DIR] [--load FILE]... [--receive AE[,AE...]]\n"
  "              [--script FILE.tcl [ARGS...]]\n"
  "       lumora --help | --version\n"
  "  --modules DIR    start the modules of DIR (default: $ACUVANE_MODULE_PATH, else the\n"
  "                   program's: lib/<multiarch>/lumora/modules beside its \"bin\" folder\n"
  "                   when installed, \"modules\" in a build)\n"
  "  --load FILE      load a volume file or DICOM folder (the largest series) at start-up\n"
  "  --receive AES    start the DICOM receiver for this session on 127.0.0.1 (AE title and\n"
  "                   port as set in File > DICOM receiver..., default ACUVANE 11112),\n"
  "                   accepting the calling AE titles AES (parted by commas); the settings\n"
  "                   stay as they are\n"
  "  --script FILE    run a Tcl script after start-up instead of the event loop; ARGS are\n"
  "                   its argv; exit status 0 only when it completes\n"
  "  --help           print this and exit\n"
  "  --version        print the version (and the commit it was built from) and exit\n"
  "File > Open the phantom opens a synthetic CT phantom with needle targets, written on first\n"
  "use into $XDG_DATA_HOME/lumora/phantom (else ~/.local/share/lumora/phantom).\n";

std::string DefaultModuleFolder()
{
  if (const char* folder = std::getenv("ACUVANE_MODULE_PATH"))
  {
    return folder;
  }
  const std::string programFolder =
    vtkFilePath::Folder(vtksys::SystemTools::GetRealPath("/proc/self/exe"));
  const std::string installed = programFolder + "/" LUMORA_INSTALLED_MODULE_FOLDER;
  if (vtkFilePath::IsFolder(installed))
  {
    return installed;
  }
  return vtkFilePath::Folder(programFolder) + "/modules";
}

bool Parse(int argc, char** argv, Options& options)
{
  options.Modules = DefaultModuleFolder();
  for (int i = 1; i < argc; ++i)
  {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--help" || arg == "-h")
    {
      options.Help = true;
    }
    else if (arg == "--version")
    {
      options.Version = true;
    }
    else if (arg == "--modules" && hasValue)
    {
      options.Modules = argv[++i];
    }
    else if (arg == "--load" && hasValue)
    {
      options.Volumes.emplace_back(argv[++i]);
    }
    else if (arg == "--receive" && hasValue)
    {
      options.ReceiveFrom = argv[++i];
    }
    else if (arg == "--script" && hasValue)
    {
      options.Script = argv[++i];
      options.ScriptArguments.assign(argv + i + 1, argv + argc);
      return true;
    }
    else
    {
      return false;
    }
  }
  return true;
}

void SetScriptArguments(Tcl_Interp* interp, const Options& options)
{
  Tcl_Obj* arguments = Tcl_NewListObj(0, nullptr);
  for (const std::string& argument : options.ScriptArguments)
  {
    Tcl_ListObjAppendElement(interp, arguments, Tcl_NewStringObj(argument.c_str(), -1));
  }
  Tcl_SetVar2Ex(interp, "argv", nullptr, arguments, TCL_GLOBAL_ONLY);
  Tcl_SetVar2Ex(interp, "argc", nullptr,
    Tcl_NewIntObj(static_cast<int>(options.ScriptArguments.size())), TCL_GLOBAL_ONLY);
  Tcl_SetVar2Ex(interp, "argv0", nullptr, Tcl_NewStringObj(options.Script.c_str(), -1),
    TCL_GLOBAL_ONLY);
}

// The script's status for the shell: 0 when it completes, 1 when it cannot be read or fails.
int RunScript(Tcl_Interp* interp, const std::string& script)
{
  // Far beyond any script; a FIFO or a device would keep Tcl reading.
  const std::uintmax_t maximumSize = 16 << 20;
  const std::string unreadable =
    vtkInputFile::Check(script.c_str(), maximumSize, vtkInputFile::FoldersRefused);
  if (!unreadable.empty())
  {
    std::cerr << "lumora: cannot read the script " << script << ": " << unreadable << "\n";
    return 1;
  }
  int status = 0;
  if (Tcl_EvalFile(interp, script.c_str()) != TCL_OK)
  {
    // The trace of this error: the global errorInfo may still hold an older, caught one.
    Tcl_Obj* options = Tcl_GetReturnOptions(interp, TCL_ERROR);
    Tcl_IncrRefCount(options);
    Tcl_Obj* key = Tcl_NewStringObj("-errorinfo", -1);
    Tcl_IncrRefCount(key);
    Tcl_Obj* trace = nullptr;
    Tcl_DictObjGet(nullptr, options, key, &trace);
    std::cerr << (trace ? Tcl_GetString(trace) : Tcl_GetStringResult(interp)) << "\n";
    Tcl_DecrRefCount(key);
    Tcl_DecrRefCount(options);
    status = 1;
  }
  Tcl_Eval(interp, "flush stdout");
  return status;
}
}

int main(int argc, char** argv)
{
  Options options;
  if (!Parse(argc, argv, options))
  {
    std::cerr << Usage;
    return 2;
  }
  if (options.Help)
  {
    std::cout << Usage;
    return 0;
  }
  if (options.Version)
  {
    std::cout << "lumora " << vtkBuildVersion::GetDescription() << "\n";
    return 0;
  }
  vtkLumoraOutputWindow::Install();
  vtkLumoraITKOutputWindow::Install();
  Tcl_FindExecutable(argv[0]);
  Tcl_Interp* interp = Tcl_CreateInterp();
  SetScriptArguments(interp, options);
  if (Tcl_Init(interp) != TCL_OK || Tk_Init(interp) != TCL_OK)
  {
    std::cerr << "lumora: cannot start Tcl/Tk: " << Tcl_GetStringResult(interp) << "\n";
    return 1;
  }

  int status = 0;
  {
    vtkNew<vtkLumoraHost> host;
    host->SetMainInterp(interp);
    // The views are drawn once the volumes of --load are in, not empty before them.
    vtkLumoraApplicationGUI* gui = host->GetApplicationGUI();
    gui->SuspendSliceViewRendering();
    if (!host->Initialize() || !host->LoadModules(options.Modules.c_str()))
    {
      status = 1;
    }
    else
    {
      host->PlaceMainWindow();
    }
    if (status == 0 && !options.ReceiveFrom.empty())
    {
      gui->GetDICOMReceiverGUI()->StartForSession(options.ReceiveFrom);
    }
    for (const std::string& volume : options.Volumes)
    {
      if (status == 0 && !host->LoadVolume(volume.c_str()))
      {
        // The operator sees why in the status line; the host stays usable.
        std::cerr << "lumora: " << vtkLumoraApplication::GetInstance()->GetLastMessageText()
                  << "\n";
      }
    }
    gui->ResumeSliceViewRendering();
    if (status == 0 && !options.Script.empty())
    {
      status = RunScript(interp, options.Script);
    }
    else if (status == 0)
    {
      if (options.Volumes.empty())
      {
        host->GetMainMenu()->OfferPhantom();
      }
      Tk_MainLoop();
    }
    host->ShutDown();
  }
  Tcl_DeleteInterp(interp);
  return status;
}
