/*
 * Makes methods of the module panel base callable from Tcl, by way of a table that pairs each
 * script name with a member function and its signature text.
 */
#include "vtkLumoraModuleGUITclBinding.h"

#include "vtkKWTextWithScrollbars.h"
#include "vtkLumoraApplicationGUI.h"
#include "vtkLumoraApplicationLogic.h"
#include "vtkLumoraLogic.h"
#include "vtkLumoraModuleGUI.h"
#include "vtkLumoraModuleUIPanel.h"
#include "vtkSCNXScene.h"

#include "vtkTclClassBinding.h"

namespace
{
using Panel = vtkLumoraModuleGUI;

// A call through a pointer to a virtual member still reaches the override, so BuildGUI or Enter
// called from a script runs the subclass's version. The signature texts are plain strings that the
// compiler does not compare with the functions, so change both together. Setters such as
// SetModuleName and SetApplicationGUI have no entry here.
const std::vector<vtkTclMethodEntry> vtkLumoraModuleGUIMethods = {
  vtkTclMethod<Panel>("GetApplicationGUI", &Panel::GetApplicationGUI,
    "vtkLumoraApplicationGUI *GetApplicationGUI ();"),
  vtkTclMethod<Panel>("GetApplicationLogic", &Panel::GetApplicationLogic,
    "vtkLumoraApplicationLogic *GetApplicationLogic ();"),
  vtkTclMethod<Panel>("GetSCNXScene", &Panel::GetSCNXScene, "vtkSCNXScene *GetSCNXScene ();"),
  vtkTclMethod<Panel>("SetModuleLogic", &Panel::SetModuleLogic,
    "virtual void SetModuleLogic (vtkLumoraLogic *logic);"),
  vtkTclMethod<Panel>(
    "GetModuleLogic", &Panel::GetModuleLogic, "vtkLumoraLogic *GetModuleLogic ();"),
  vtkTclMethod<Panel>(
    "GetModuleName", &Panel::GetModuleName, "const char *GetModuleName ();"),
  vtkTclMethod<Panel>(
    "GetUIPanel", &Panel::GetUIPanel, "vtkLumoraModuleUIPanel *GetUIPanel ();"),
  vtkTclMethod<Panel>(
    "GetHelpText", &Panel::GetHelpText, "vtkKWTextWithScrollbars *GetHelpText ();"),
  vtkTclMethod<Panel>("BuildGUI", &Panel::BuildGUI, "virtual void BuildGUI ();"),
  vtkTclMethod<Panel>("TearDownGUI", &Panel::TearDownGUI, "virtual void TearDownGUI ();"),
  vtkTclMethod<Panel>(
    "AddGUIObservers", &Panel::AddGUIObservers, "virtual void AddGUIObservers ();"),
  vtkTclMethod<Panel>(
    "RemoveGUIObservers", &Panel::RemoveGUIObservers, "virtual void RemoveGUIObservers ();"),
  vtkTclMethod<Panel>("Enter", &Panel::Enter, "virtual void Enter ();"),
  vtkTclMethod<Panel>("Exit", &Panel::Exit, "virtual void Exit ();"),
};
}

// The table sits in an unnamed namespace and is visible in this source only, so the macro has to
// stay below it here.
vtkTclClassBindingMacro(vtkLumoraModuleGUI, vtkKWObject, vtkLumoraModuleGUIMethods);
