/*
 * Owns the application's parts (scene, logic, main window, menu, module loader and Tcl command)
 * and ties their start and end together. The constructor connects them; Initialize then builds the
 * window and menu and registers the command in the interpreter, and LoadModules starts the modules
 * on top of that. A caller with its own interpreter hands it over before Initialize. ShutDown has
 * to run while that interpreter still exists, so both programs destroy the host before deleting
 * it.
 */
#include "vtkLumoraHost.h"

#include "vtkKWApplication.h"
#include "vtkLumoraApplication.h"
#include "vtkLumoraApplicationGUI.h"
#include "vtkLumoraApplicationLogic.h"
#include "vtkLumoraHostCommand.h"
#include "vtkLumoraMainMenu.h"
#include "vtkLumoraModuleGUI.h"
#include "vtkLumoraModuleLoader.h"
#include "vtkSCNXScalarVolumeNode.h"
#include "vtkSCNXScene.h"

#include <vtkMatrix4x4.h> // the volume node holds one by value
#include <vtkObjectFactory.h>

vtkObjectFactoryNewMacro(vtkLumoraHost);

vtkLumoraHost::vtkLumoraHost()
  : Application(vtkSmartPointer<vtkKWApplication>::New())
  , SCNXScene(vtkSmartPointer<vtkSCNXScene>::New())
  , ApplicationLogic(vtkSmartPointer<vtkLumoraApplicationLogic>::New())
  , ApplicationGUI(vtkSmartPointer<vtkLumoraApplicationGUI>::New())
  , MainMenu(vtkSmartPointer<vtkLumoraMainMenu>::New())
  , ModuleLoader(vtkSmartPointer<vtkLumoraModuleLoader>::New())
  , Command(vtkSmartPointer<vtkLumoraHostCommand>::New())
{
  // Only connects the objects: no interpreter is asked for yet, so SetMainInterp can still supply
  // one.
  this->ApplicationLogic->SetSCNXScene(this->SCNXScene);
  this->ApplicationGUI->SetApplication(this->Application);
  this->ApplicationGUI->SetApplicationLogic(this->ApplicationLogic);
  this->MainMenu->SetApplication(this->Application);
  this->MainMenu->SetHost(this);
  this->Command->SetHost(this);
}

vtkLumoraHost::~vtkLumoraHost()
{
  // Also covers a caller that never called ShutDown; after an explicit call it runs a second time,
  // so its steps must bear repetition.
  this->ShutDown();
}

void vtkLumoraHost::SetMainInterp(Tcl_Interp* interp)
{
  this->Application->SetMainInterp(interp);
}

int vtkLumoraHost::Initialize()
{
  if (this->Initialized)
  {
    return 1;
  }
  if (!this->Application->GetMainInterp())
  {
    vtkErrorMacro("Initialize: the interpreter with Tk cannot start (is there a display?)");
    return 0;
  }
  // Set before the build, so a call of Initialize made during it returns at once instead of
  // building twice.
  this->Initialized = true;
  this->ApplicationGUI->BuildGUI();
  this->MainMenu->Create();
  this->Command->Register(this->Application->GetMainInterp());
  return 1;
}

int vtkLumoraHost::LoadModules(const char* folder)
{
  // Starts the host if the caller has not; a repeated call costs nothing.
  if (!this->Initialize())
  {
    return 0;
  }
  this->ModuleLoader->LoadModulesFromDirectory(folder);
  if (!this->ModuleLoader->InitializeScripts(this->Application->GetMainInterp()))
  {
    return 0;
  }
  this->ModuleLoader->CreateModules(this->Application, this->ApplicationGUI);
  // With no module shown yet, the first one that has a GUI is picked: if module 0 has none and
  // module 1 does, module 1 appears.
  if (!this->ApplicationGUI->GetShownModuleGUI())
  {
    for (int i = 0; i < this->ModuleLoader->GetNumberOfModules(); ++i)
    {
      const std::string& name = this->ModuleLoader->GetModule(i).Name;
      if (this->ModuleLoader->GetModuleGUI(name))
      {
        this->ApplicationGUI->ShowModule(name.c_str());
        break;
      }
    }
  }
  return 1;
}

vtkSCNXScalarVolumeNode* vtkLumoraHost::LoadVolume(const char* fileName)
{
  // A null result means failure; lumora then prints the application's last message and carries on.
  return this->ApplicationGUI->LoadVolume(fileName);
}

void vtkLumoraHost::ShutDown()
{
  // Modules end first, while the command is still registered.
  this->ModuleLoader->ShutDownModules();
  this->Command->Unregister();
}

vtkKWApplication* vtkLumoraHost::GetApplication()
{
  return this->Application;
}

vtkSCNXScene* vtkLumoraHost::GetSCNXScene()
{
  return this->SCNXScene;
}

vtkLumoraApplicationLogic* vtkLumoraHost::GetApplicationLogic()
{
  return this->ApplicationLogic;
}

vtkLumoraApplicationGUI* vtkLumoraHost::GetApplicationGUI()
{
  return this->ApplicationGUI;
}

vtkLumoraMainMenu* vtkLumoraHost::GetMainMenu()
{
  return this->MainMenu;
}

vtkLumoraModuleLoader* vtkLumoraHost::GetModuleLoader()
{
  return this->ModuleLoader;
}

Tcl_Interp* vtkLumoraHost::GetMainInterp()
{
  return this->Application->GetMainInterp();
}

void vtkLumoraHost::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Initialized: " << this->Initialized << "\n";
}
