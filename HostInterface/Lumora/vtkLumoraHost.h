/// vtkLumoraHost is the whole host application in one object, as the `lumora` executable and the
/// tests that drive the host use it: the widget-kit application with its Tcl interpreter and Tk,
/// the scene, the application logic, the main window with its menu bar (vtkLumoraMainMenu), the
/// module loader with the modules started, and the `lumora` script command
/// (vtkLumoraHostCommand).
///
/// Order of use: (SetMainInterp,) Initialize, LoadModules, LoadVolume ..., then the caller runs
/// Tk's loop or a script; ShutDown (also run by the destructor) stops the modules.
#ifndef vtkLumoraHost_h
#define vtkLumoraHost_h

#include <vtkObject.h>
#include <vtkSmartPointer.h> // for the owned parts

class vtkKWApplication;
class vtkLumoraApplicationGUI;
class vtkLumoraApplicationLogic;
class vtkLumoraHostCommand;
class vtkLumoraMainMenu;
class vtkLumoraModuleLoader;
class vtkSCNXScalarVolumeNode;
class vtkSCNXScene;
struct Tcl_Interp;

class vtkLumoraHost : public vtkObject
{
public:
  static vtkLumoraHost* New();
  vtkTypeMacro(vtkLumoraHost, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// Uses an interpreter that already has Tk (before Initialize); otherwise one is created.
  void SetMainInterp(Tcl_Interp* interp);

  /// Makes the scene, logic and main window and registers the `lumora` command. Returns 1 on
  /// success, 0 (reported) when Tk cannot start. Once.
  int Initialize();

  /// Loads the module libraries of the folder, runs their script initialisers, starts their
  /// panels and shows the first. Returns 0 when a script initialiser failed, else 1.
  int LoadModules(const char* folder);

  /// Puts the main window on the primary monitor at 9/10 of its size, and clear of the shown
  /// module's overlay window when that is an ordinary window sharing the monitor (one monitor):
  /// narrowed to the side the overlay leaves free, if that side is wide enough to work in;
  /// otherwise it says so. The program calls it once the modules have started.
  void PlaceMainWindow();

  /// See vtkLumoraApplicationGUI::LoadVolume.
  vtkSCNXScalarVolumeNode* LoadVolume(const char* fileName);

  /// Stops the modules (RemoveGUIObservers, TearDownGUI, Delete) and removes the command.
  void ShutDown();

  ///@{
  /// Owned; exist from construction.
  vtkKWApplication* GetApplication();
  vtkSCNXScene* GetSCNXScene();
  vtkLumoraApplicationLogic* GetApplicationLogic();
  vtkLumoraApplicationGUI* GetApplicationGUI();
  vtkLumoraMainMenu* GetMainMenu();
  vtkLumoraModuleLoader* GetModuleLoader();
  Tcl_Interp* GetMainInterp();
  ///@}

protected:
  vtkLumoraHost();
  ~vtkLumoraHost() override;

private:
  vtkLumoraHost(const vtkLumoraHost&) = delete;
  void operator=(const vtkLumoraHost&) = delete;

  vtkSmartPointer<vtkKWApplication> Application;
  vtkSmartPointer<vtkSCNXScene> SCNXScene;
  vtkSmartPointer<vtkLumoraApplicationLogic> ApplicationLogic;
  vtkSmartPointer<vtkLumoraApplicationGUI> ApplicationGUI;
  vtkSmartPointer<vtkLumoraMainMenu> MainMenu;
  vtkSmartPointer<vtkLumoraModuleLoader> ModuleLoader;
  vtkSmartPointer<vtkLumoraHostCommand> Command;
  bool Initialized = false;
};

#endif
