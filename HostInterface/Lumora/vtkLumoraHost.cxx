/*
 * Builds the parts of the host, connects them and carries them from start to stop. The constructor
 * only creates the objects and points them at one another; Initialize needs an interpreter with Tk
 * and then builds the main window, the menu and the script command. LoadModules runs Initialize
 * itself, so a caller may begin there. PlaceMainWindow reads the overlay window of the shown
 * module, so it has a window to avoid only after a module is shown. ShutDown reverses the start:
 * modules first, then the command.
 */
#include "vtkLumoraHost.h"

#include "vtkDisplayServices.h"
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
#include <vtkRenderWindow.h>

#include <algorithm>
#include <vector>

vtkObjectFactoryNewMacro(vtkLumoraHost);

namespace
{
// Room for a window manager's frame between the main window and the overlay window, in pixels.
const int FrameMargin = 12;
// Narrower than this, a module panel and a slice view cannot both be worked in.
const int MinimumMainWindowWidth = 640;
}

// Nothing here asks for the interpreter, which leaves time for SetMainInterp to supply one before
// Initialize asks for it.
vtkLumoraHost::vtkLumoraHost()
  : Application(vtkSmartPointer<vtkKWApplication>::New())
  , SCNXScene(vtkSmartPointer<vtkSCNXScene>::New())
  , ApplicationLogic(vtkSmartPointer<vtkLumoraApplicationLogic>::New())
  , ApplicationGUI(vtkSmartPointer<vtkLumoraApplicationGUI>::New())
  , MainMenu(vtkSmartPointer<vtkLumoraMainMenu>::New())
  , ModuleLoader(vtkSmartPointer<vtkLumoraModuleLoader>::New())
  , Command(vtkSmartPointer<vtkLumoraHostCommand>::New())
{
  this->ApplicationLogic->SetSCNXScene(this->SCNXScene);
  this->ApplicationGUI->SetApplication(this->Application);
  this->ApplicationGUI->SetApplicationLogic(this->ApplicationLogic);
  this->MainMenu->SetApplication(this->Application);
  this->MainMenu->SetHost(this);
  this->Command->SetHost(this);
}

vtkLumoraHost::~vtkLumoraHost()
{
  // Runs before the smart pointers let go of their objects, so the modules stop while the
  // application, scene and main window still exist.
  this->ShutDown();
}

void vtkLumoraHost::SetMainInterp(Tcl_Interp* interp)
{
  this->Application->SetMainInterp(interp);
}

int vtkLumoraHost::Initialize()
{
  // A repeated call reports success without building the window or menu again. After a failure the
  // flag is still false, so a later call tries afresh.
  if (this->Initialized)
  {
    return 1;
  }
  if (!this->Application->GetMainInterp())
  {
    vtkErrorMacro("Initialize: the interpreter with Tk cannot start (is there a display?)");
    return 0;
  }
  // Set before the window is built, so a call that comes back here during BuildGUI returns at
  // once.
  this->Initialized = true;
  this->ApplicationGUI->BuildGUI();
  this->MainMenu->Create();
  this->Command->Register(this->Application->GetMainInterp());
  return 1;
}

int vtkLumoraHost::LoadModules(const char* folder)
{
  if (!this->Initialize())
  {
    return 0;
  }
  this->ModuleLoader->LoadModulesFromDirectory(folder);
  // The script initialisers run before CreateModules, so a failing one returns 0 with no module
  // panel created.
  if (!this->ModuleLoader->InitializeScripts(this->Application->GetMainInterp()))
  {
    return 0;
  }
  this->ModuleLoader->CreateModules(this->Application, this->ApplicationGUI);
  // A module that is already shown stays. Otherwise the first one that has a GUI is shown, in the
  // loader's order; modules without a GUI are passed over.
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

void vtkLumoraHost::PlaceMainWindow()
{
  // The X screen may span several monitors; the main window belongs on the primary one.
  vtkSmartPointer<vtkDisplayServices> services =
    vtkSmartPointer<vtkDisplayServices>::Take(vtkDisplayServices::New());
  const std::vector<vtkDisplayServices::Monitor> monitors = services->GetMonitors();
  const auto primary = std::find_if(monitors.begin(), monitors.end(),
    [](const vtkDisplayServices::Monitor& monitor) { return monitor.Primary; });
  // With no primary monitor reported, the window keeps the geometry it has.
  if (primary == monitors.end())
  {
    return;
  }
  int left = primary->Left;
  const int top = primary->Top;
  // Multiplying before dividing keeps the integer arithmetic exact to the pixel: 1920 gives 1728,
  // while 1920 * (9 / 10) would give 0.
  int width = (primary->Right - primary->Left) * 9 / 10;
  const int height = (primary->Bottom - primary->Top) * 9 / 10;

  vtkLumoraModuleGUI* module = this->ApplicationGUI->GetShownModuleGUI();
  vtkRenderWindow* overlay = module ? module->GetOverlayRenderWindow() : nullptr;
  // A borderless overlay fills a monitor of its own; a decorated one shares the main window's.
  if (overlay && overlay->GetBorders())
  {
    // The overlay's position is that of its window's top-left corner, y down, as Tk's.
    const int* position = overlay->GetPosition();
    const int* size = overlay->GetSize();
    const int overlayLeft = position[0];
    const int overlayRight = position[0] + size[0];
    // The two rectangles overlap. Sideways, FrameMargin is added so that windows that nearly touch
    // count too. On a monitor from 0 to 1920, width is 1728; an overlay from 1200 to 1900 passes
    // both sideways tests, 1912 > 0 and 1740 > 1200.
    const bool covers = overlayRight + FrameMargin > left &&
      left + width + FrameMargin > overlayLeft && position[1] + size[1] > top &&
      top + height > position[1];
    // Room is measured to the monitor's edges, not to the planned window's. For that overlay from
    // 1200 to 1900 there are 1188 pixels on the left and 8 on the right.
    const int roomLeft = overlayLeft - FrameMargin - primary->Left;
    const int roomRight = primary->Right - overlayRight - FrameMargin;
    // Neither side is wide enough, so the operator is told and the planned size and place stand,
    // overlap included.
    if (covers && std::max(roomLeft, roomRight) < MinimumMainWindowWidth)
    {
      vtkLumoraApplication::GetInstance()->WarningMessage(
        "The screen has no room for the main window beside the overlay window: move the "
        "overlay window, or connect the overlay monitor");
    }
    else if (covers && roomLeft >= roomRight)
    {
      // The left edge stays on the monitor's; only the width shrinks, here from 1728 to 1188,
      // which ends 12 pixels short of the overlay.
      width = std::min(width, roomLeft);
    }
    else if (covers)
    {
      // An overlay from 100 to 800 moves the left edge to 812 and leaves 1108 pixels of width, up
      // to the monitor's right edge.
      left = overlayRight + FrameMargin;
      width = std::min(width, roomRight);
    }
  }
  // On a monitor left of the X origin the offset reads like +-1920, which Tk takes as a position
  // left of zero, not as a distance from the right edge.
  this->Application->Script("wm geometry . %dx%d+%d+%d", width, height, left, top);
}

vtkSCNXScalarVolumeNode* vtkLumoraHost::LoadVolume(const char* fileName)
{
  return this->ApplicationGUI->LoadVolume(fileName);
}

// May run twice, once by the caller and again from the destructor; by then Unregister finds no
// token and does nothing. The command is still registered while the modules stop.
void vtkLumoraHost::ShutDown()
{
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
