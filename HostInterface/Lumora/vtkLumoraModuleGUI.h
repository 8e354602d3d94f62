/// vtkLumoraModuleGUI is the base of a loadable module's panel: the module's page in the main
/// window and the controller that reacts to widget, view and scene events. The host creates the
/// panel through the module's factory, hands it the application, the application GUI and logic
/// and the module logic, then calls, in this order: SetModuleLogic, BuildGUI, AddGUIObservers,
/// Enter (each time the module is shown) and Exit (when another is shown), and at shut-down
/// RemoveGUIObservers, TearDownGUI and Delete.
///
/// Contracts:
/// - GetGUICallbackCommand() sends what it observes to ProcessGUIEvents(caller, event, call
///   data); objects set through GetSCNXObserverManager() send their observed events (ModifiedEvent
///   for SetAndObserveObject) to ProcessSCNXEvents; GetLogicCallbackCommand() to
///   ProcessLogicEvents. An exception thrown by a handler is caught and reported as an error
///   message; it never reaches Tk.
/// - The application GUI and logic are the host's and held weakly; the module logic handed over
///   by SetModuleLogic is referenced by the base.
/// - The module page lives in GetUIPanel(): AddPage(title, ...) once, then GetPageWidget(title).
/// - A module that shows a window of its own on a second monitor registers it with
///   SetOverlayRenderWindow so that the host can take screenshots of it (held weakly).
#ifndef vtkLumoraModuleGUI_h
#define vtkLumoraModuleGUI_h

#include "vtkKWObject.h"

#include <vtkSmartPointer.h> // for the owned parts
#include <vtkWeakPointer.h>  // for the host's objects

#include <string>

class vtkCallbackCommand;
class vtkKWTextWithScrollbars;
class vtkLumoraApplicationGUI;
class vtkLumoraApplicationLogic;
class vtkLumoraLogic;
class vtkLumoraModuleUIPanel;
class vtkObserverManager;
class vtkRenderWindow;
class vtkSCNXScene;

class vtkLumoraModuleGUI : public vtkKWObject
{
public:
  static vtkLumoraModuleGUI* New();
  vtkTypeMacro(vtkLumoraModuleGUI, vtkKWObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  ///@{
  /// The host's main window and logic; null for a panel made outside the host.
  virtual void SetApplicationGUI(vtkLumoraApplicationGUI* gui);
  vtkLumoraApplicationGUI* GetApplicationGUI();
  virtual void SetApplicationLogic(vtkLumoraApplicationLogic* logic);
  vtkLumoraApplicationLogic* GetApplicationLogic();
  ///@}

  /// The scene: the module logic's, else the application logic's, else null.
  vtkSCNXScene* GetSCNXScene();

  ///@{
  /// The host hands over the module logic; the base keeps a reference. Subclasses override it
  /// to keep their own typed pointer.
  virtual void SetModuleLogic(vtkLumoraLogic* logic);
  vtkLumoraLogic* GetModuleLogic();
  ///@}

  ///@{
  /// The module's name as the host knows it (from the module description); empty by default.
  void SetModuleName(const char* name);
  const char* GetModuleName() { return this->ModuleName.c_str(); }
  ///@}

  vtkCallbackCommand* GetGUICallbackCommand();
  vtkCallbackCommand* GetLogicCallbackCommand();
  vtkObserverManager* GetSCNXObserverManager();

  /// The module's area of the main window (owned).
  vtkLumoraModuleUIPanel* GetUIPanel();
  /// A scrolled text for the module's help, its "**" markers shown as bold; owned, not created
  /// (the module places it).
  vtkKWTextWithScrollbars* GetHelpText();
  /// The keys and mouse actions the module answers in the slice views, as help lines with a
  /// "**" heading; the host lists them under its own in Help > Keys. Empty in the base.
  virtual std::string GetKeysHelp() { return std::string(); }

  ///@{
  /// The life cycle the host drives (see the class comment); the base does nothing.
  virtual void BuildGUI() {}
  virtual void TearDownGUI() {}
  virtual void AddGUIObservers() {}
  virtual void RemoveGUIObservers() {}
  virtual void Enter() {}
  virtual void Exit() {}
  ///@}

  ///@{
  /// Event handlers; the base does nothing.
  virtual void ProcessGUIEvents(vtkObject* caller, unsigned long event, void* callData);
  virtual void ProcessSCNXEvents(vtkObject* caller, unsigned long event, void* callData);
  virtual void ProcessLogicEvents(vtkObject* caller, unsigned long event, void* callData);
  ///@}

  /// What of the module's work quitting would lose, as a sentence for the operator ("The
  /// experiment has unsaved changes."); empty (the base) when nothing would be lost. File >
  /// Quit asks before quitting when a module says something.
  virtual std::string GetUnsavedWork() { return std::string(); }

  ///@{
  /// A render window this module shows on a second monitor; null by default.
  void SetOverlayRenderWindow(vtkRenderWindow* window);
  vtkRenderWindow* GetOverlayRenderWindow();
  ///@}

protected:
  vtkLumoraModuleGUI();
  ~vtkLumoraModuleGUI() override;

private:
  vtkLumoraModuleGUI(const vtkLumoraModuleGUI&) = delete;
  void operator=(const vtkLumoraModuleGUI&) = delete;

  enum Route
  {
    RouteGUI,
    RouteSCNX,
    RouteLogic
  };
  static void GUICallback(vtkObject* caller, unsigned long event, void* clientData, void* data);
  static void SCNXCallback(vtkObject* caller, unsigned long event, void* clientData, void* data);
  static void LogicCallback(vtkObject* caller, unsigned long event, void* clientData, void* data);
  void Handle(Route route, vtkObject* caller, unsigned long event, void* callData);

  vtkWeakPointer<vtkLumoraApplicationGUI> ApplicationGUI;
  vtkWeakPointer<vtkLumoraApplicationLogic> ApplicationLogic;
  vtkSmartPointer<vtkLumoraLogic> ModuleLogic;
  std::string ModuleName;
  vtkSmartPointer<vtkCallbackCommand> GUICallbackCommand;
  vtkSmartPointer<vtkCallbackCommand> LogicCallbackCommand;
  vtkSmartPointer<vtkObserverManager> SCNXObserverManager;
  vtkSmartPointer<vtkLumoraModuleUIPanel> UIPanel;
  vtkSmartPointer<vtkKWTextWithScrollbars> HelpText;
  vtkWeakPointer<vtkRenderWindow> OverlayRenderWindow;
};

#endif
