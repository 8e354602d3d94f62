/*
 * Carries events from widgets, the scene and the module's logic to virtual handlers of a module
 * panel, and keeps the host objects the panel works with. Three command objects, one for each
 * source, hold the panel's address as client data. Their static callbacks cast it back and call
 * Handle(), which picks the handler and turns a standard exception into an error message. Setters
 * call Modified() only when the value differs, so observers are not woken by repeated calls.
 */
#include "vtkLumoraModuleGUI.h"

#include "vtkKWText.h"
#include "vtkKWTextWithScrollbars.h"
#include "vtkLumoraApplication.h"
#include "vtkLumoraApplicationGUI.h"
#include "vtkLumoraApplicationLogic.h"
#include "vtkLumoraModuleUIPanel.h"
#include "vtkObserverManager.h"

#include <vtkCallbackCommand.h>
#include <vtkObjectFactory.h>
#include <vtkRenderWindow.h>

#include <exception>
#include <string>

vtkObjectFactoryNewMacro(vtkLumoraModuleGUI);

// The parts are made here, so their getters return an object even before the host has called a
// setter.
vtkLumoraModuleGUI::vtkLumoraModuleGUI()
  : GUICallbackCommand(vtkSmartPointer<vtkCallbackCommand>::New())
  , LogicCallbackCommand(vtkSmartPointer<vtkCallbackCommand>::New())
  , SCNXObserverManager(vtkSmartPointer<vtkObserverManager>::New())
  , UIPanel(vtkSmartPointer<vtkLumoraModuleUIPanel>::New())
  , HelpText(vtkSmartPointer<vtkKWTextWithScrollbars>::New())
{
  // Client data is a plain pointer and adds no reference, so the commands do not keep the panel
  // alive. It must be a vtkLumoraModuleGUI pointer, because the callbacks cast the void pointer
  // back to exactly that type.
  this->GUICallbackCommand->SetClientData(this);
  this->GUICallbackCommand->SetCallback(&vtkLumoraModuleGUI::GUICallback);
  this->LogicCallbackCommand->SetClientData(this);
  this->LogicCallbackCommand->SetCallback(&vtkLumoraModuleGUI::LogicCallback);
  this->SCNXObserverManager->AssignOwner(this);
  this->SCNXObserverManager->GetCallbackCommand()->SetClientData(this);
  this->SCNXObserverManager->GetCallbackCommand()->SetCallback(&vtkLumoraModuleGUI::SCNXCallback);
  // Modules write their help with "**" around what is to be bold.
  this->HelpText->GetWidget()->QuickFormattingOn();
}

vtkLumoraModuleGUI::~vtkLumoraModuleGUI()
{
  // Late events must not reach a half-destroyed panel.
  this->GUICallbackCommand->SetClientData(nullptr);
  // An observed object holds its own reference to the command, so a command can outlive the panel.
  // With null client data its callback returns at once.
  this->LogicCallbackCommand->SetClientData(nullptr);
  this->SCNXObserverManager->GetCallbackCommand()->SetClientData(nullptr);
}

void vtkLumoraModuleGUI::SetApplicationGUI(vtkLumoraApplicationGUI* gui)
{
  if (this->ApplicationGUI != gui)
  {
    // The weak pointer turns null when the main window is destroyed, so users of the getter have
    // to check the result.
    this->ApplicationGUI = gui;
    this->Modified();
  }
}

vtkLumoraApplicationGUI* vtkLumoraModuleGUI::GetApplicationGUI()
{
  return this->ApplicationGUI;
}

void vtkLumoraModuleGUI::SetApplicationLogic(vtkLumoraApplicationLogic* logic)
{
  if (this->ApplicationLogic != logic)
  {
    this->ApplicationLogic = logic;
    this->Modified();
  }
}

vtkLumoraApplicationLogic* vtkLumoraModuleGUI::GetApplicationLogic()
{
  return this->ApplicationLogic;
}

vtkSCNXScene* vtkLumoraModuleGUI::GetSCNXScene()
{
  // The module logic is asked first, so a scene set on it alone wins over the application's. A
  // module logic without a scene does not end the search.
  if (this->ModuleLogic && this->ModuleLogic->GetSCNXScene())
  {
    return this->ModuleLogic->GetSCNXScene();
  }
  return this->ApplicationLogic ? this->ApplicationLogic->GetSCNXScene() : nullptr;
}

void vtkLumoraModuleGUI::SetModuleLogic(vtkLumoraLogic* logic)
{
  // Compared by address. Null is accepted and gives up the reference.
  if (this->ModuleLogic != logic)
  {
    this->ModuleLogic = logic;
    this->Modified();
  }
}

vtkLumoraLogic* vtkLumoraModuleGUI::GetModuleLogic()
{
  return this->ModuleLogic;
}

void vtkLumoraModuleGUI::SetModuleName(const char* name)
{
  // Null becomes the empty string, since a std::string must not be built from null. The text is
  // compared, not the address, so setting the same name again does not call Modified().
  const std::string value = name ? name : "";
  if (value != this->ModuleName)
  {
    this->ModuleName = value;
    this->Modified();
  }
}

vtkCallbackCommand* vtkLumoraModuleGUI::GetGUICallbackCommand()
{
  return this->GUICallbackCommand;
}

vtkCallbackCommand* vtkLumoraModuleGUI::GetLogicCallbackCommand()
{
  return this->LogicCallbackCommand;
}

vtkObserverManager* vtkLumoraModuleGUI::GetSCNXObserverManager()
{
  return this->SCNXObserverManager;
}

vtkLumoraModuleUIPanel* vtkLumoraModuleGUI::GetUIPanel()
{
  // The application is not known yet in the constructor, so it is passed on at the first call that
  // finds one. Until then the panel comes back without it, and the next call tries again.
  if (!this->UIPanel->GetApplication() && this->GetApplication())
  {
    this->UIPanel->SetApplication(this->GetApplication());
  }
  return this->UIPanel;
}

vtkKWTextWithScrollbars* vtkLumoraModuleGUI::GetHelpText()
{
  return this->HelpText;
}

void vtkLumoraModuleGUI::ProcessGUIEvents(vtkObject*, unsigned long, void*) {}

void vtkLumoraModuleGUI::ProcessSCNXEvents(vtkObject*, unsigned long, void*) {}

void vtkLumoraModuleGUI::ProcessLogicEvents(vtkObject*, unsigned long, void*) {}

void vtkLumoraModuleGUI::SetOverlayRenderWindow(vtkRenderWindow* window)
{
  // Null unregisters the window. A window destroyed without that also reads as null, because the
  // pointer is weak.
  if (this->OverlayRenderWindow != window)
  {
    this->OverlayRenderWindow = window;
    this->Modified();
  }
}

vtkRenderWindow* vtkLumoraModuleGUI::GetOverlayRenderWindow()
{
  return this->OverlayRenderWindow;
}

void vtkLumoraModuleGUI::GUICallback(vtkObject* caller, unsigned long event, void* clientData,
  void* data)
{
  // Null client data means that the panel is being destroyed or is already gone.
  if (clientData)
  {
    static_cast<vtkLumoraModuleGUI*>(clientData)->Handle(RouteGUI, caller, event, data);
  }
}

void vtkLumoraModuleGUI::SCNXCallback(vtkObject* caller, unsigned long event, void* clientData,
  void* data)
{
  if (clientData)
  {
    static_cast<vtkLumoraModuleGUI*>(clientData)->Handle(RouteSCNX, caller, event, data);
  }
}

void vtkLumoraModuleGUI::LogicCallback(vtkObject* caller, unsigned long event, void* clientData,
  void* data)
{
  if (clientData)
  {
    static_cast<vtkLumoraModuleGUI*>(clientData)->Handle(RouteLogic, caller, event, data);
  }
}

void vtkLumoraModuleGUI::Handle(Route route, vtkObject* caller, unsigned long event,
  void* callData)
{
  // A handler may drop the last other reference to the panel.
  vtkSmartPointer<vtkLumoraModuleGUI> hold = this;
  // The extra reference taken above lies outside the try block, so the panel, and with it
  // ModuleName, is still there when the catch block builds its message.
  try
  {
    switch (route)
    {
      // These calls are virtual, so the subclass's override runs; the empty base versions let a
      // module override just the routes it uses.
      case RouteGUI: this->ProcessGUIEvents(caller, event, callData); break;
      case RouteSCNX: this->ProcessSCNXEvents(caller, event, callData); break;
      case RouteLogic: this->ProcessLogicEvents(caller, event, callData); break;
    }
  }
  catch (const std::exception& e)
  {
    // For a module named Demo and an exception text "no data" this gives "Module Demo failed on an
    // event: no data".
    const std::string text = "Module " + this->ModuleName + " failed on an event: " + e.what();
    vtkLumoraApplication::GetInstance()->ErrorMessage(text.c_str());
  }
}

void vtkLumoraModuleGUI::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "ModuleName: " << this->ModuleName << "\n";
  os << indent << "ApplicationGUI: " << this->ApplicationGUI.GetPointer() << "\n";
  os << indent << "ApplicationLogic: " << this->ApplicationLogic.GetPointer() << "\n";
  os << indent << "ModuleLogic: " << this->ModuleLogic.GetPointer() << "\n";
}
