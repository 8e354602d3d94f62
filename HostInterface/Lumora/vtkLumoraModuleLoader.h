/// vtkLumoraModuleLoader finds loadable module libraries in a folder, opens them, reads their
/// description and runs their script initialiser.
///
/// A loadable module is a shared library exporting GetLoadableModuleDescription (an XML text with
/// the root element "loadable" and the children name, shortname, guiname, tclinitname and message),
/// GetLoadableModuleLogic and GetLoadableModuleGUI (factories of new objects the caller owns), and
/// the script initialiser named by tclinitname. A library that lacks them, or whose description
/// does not parse, is reported through the error macro and skipped; loading goes on. Libraries stay
/// open until the loader is destroyed.
///
/// CreateModules then makes each module's logic and panel through its factories and starts the
/// panel in the order modules rely on: SetModuleLogic, BuildGUI, AddGUIObservers (Enter and Exit
/// come from the application GUI when a module is shown). ShutDownModules, also run by the
/// destructor before the libraries close, calls RemoveGUIObservers and TearDownGUI and releases
/// panel and logic. A module without factories keeps working as a script package; the operator
/// is told that it has no panel.
#ifndef vtkLumoraModuleLoader_h
#define vtkLumoraModuleLoader_h

#include <vtkObject.h>
#include <vtkSmartPointer.h> // for the module objects
#include <vtkWeakPointer.h>  // for the application GUI

#include <string>
#include <vector>

struct Tcl_Interp;
class vtkKWApplication;
class vtkLumoraApplicationGUI;
class vtkLumoraModuleGUI;
class vtkLumoraModuleLogic;

class vtkLumoraModuleLoader : public vtkObject
{
public:
  static vtkLumoraModuleLoader* New();
  vtkTypeMacro(vtkLumoraModuleLoader, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// What a module library says of itself, and its entry points.
  struct Module
  {
    std::string Path;
    std::string Name;
    std::string ShortName;
    std::string GUIName;
    std::string TclInitName;
    std::string Message;
    void* Handle = nullptr;
    void* (*GetLogic)() = nullptr;
    void* (*GetGUI)() = nullptr;
    int (*TclInit)(Tcl_Interp*) = nullptr;
  };

  /// Loads every "lib*.so" of the folder, in name order; returns how many were loaded.
  int LoadModulesFromDirectory(const char* directory);
  /// Loads one library; false (reported) when it is not a loadable module.
  bool LoadModule(const char* path);

  /// Runs each module's script initialiser in the interpreter; false if one reported failure.
  bool InitializeScripts(Tcl_Interp* interp);

  int GetNumberOfModules() const { return static_cast<int>(this->Modules.size()); }
  const Module& GetModule(int i) const { return this->Modules.at(i); }
  /// The module of that name, or null.
  const Module* FindModule(const std::string& name) const;

  /// See the class comment. The application GUI gives the application logic and the main
  /// window; it is held weakly. Returns the number of panels started.
  int CreateModules(vtkKWApplication* app, vtkLumoraApplicationGUI* appGUI);
  void ShutDownModules();

  ///@{
  /// The panel or logic the factories made for the module of that name, or null.
  vtkLumoraModuleGUI* GetModuleGUI(const std::string& name) const;
  vtkLumoraModuleLogic* GetModuleLogic(const std::string& name) const;
  ///@}

  /// Parses a module description; false when it is not one.
  static bool ParseDescription(const char* text, Module& module, std::string& error);

protected:
  vtkLumoraModuleLoader() = default;
  ~vtkLumoraModuleLoader() override;

private:
  vtkLumoraModuleLoader(const vtkLumoraModuleLoader&) = delete;
  void operator=(const vtkLumoraModuleLoader&) = delete;

  struct Instance
  {
    std::string Name;
    vtkSmartPointer<vtkLumoraModuleLogic> Logic;
    vtkSmartPointer<vtkLumoraModuleGUI> GUI;
  };
  bool CreateModule(const Module& module, vtkKWApplication* app,
    vtkLumoraApplicationGUI* appGUI, Instance& instance);

  std::vector<Module> Modules;
  std::vector<Instance> Instances;
  vtkWeakPointer<vtkLumoraApplicationGUI> ApplicationGUI;
};

#endif
