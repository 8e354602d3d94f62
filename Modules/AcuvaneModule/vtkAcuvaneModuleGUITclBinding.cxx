#include "vtkAcuvaneModuleGUITclBinding.h"

#include "vtkAcuvaneModuleGUI.h"
#include "vtkAcuvaneModuleLogic.h"
#include "vtkAcuvaneSecondaryMonitor.h"
#include "vtkSCNXAcuvaneModuleNode.h"

#include "vtkTclClassBinding.h"

namespace
{
using GUI = vtkAcuvaneModuleGUI;

const std::vector<vtkTclMethodEntry> vtkAcuvaneModuleGUIMethods = {
  vtkTclMethod<GUI>("GetLogic", &GUI::GetLogic, "vtkAcuvaneModuleLogic *GetLogic ();"),
  vtkTclMethod<GUI>("SetLogic", &GUI::SetLogic, "void SetLogic (vtkAcuvaneModuleLogic *);"),
  vtkTclMethod<GUI>("SetModuleLogic", &GUI::SetModuleLogic,
    "virtual void SetModuleLogic (vtkLumoraLogic *logic);"),
  vtkTclMethod<GUI>(
    "GetSCNXNode", &GUI::GetSCNXNode, "vtkSCNXAcuvaneModuleNode *GetSCNXNode ();"),
  vtkTclMethod<GUI>(
    "SetSCNXNode", &GUI::SetSCNXNode, "void SetSCNXNode (vtkSCNXAcuvaneModuleNode *);"),
  vtkTclMethod<GUI>("GetSecondaryMonitor", &GUI::GetSecondaryMonitor,
    "vtkAcuvaneSecondaryMonitor *GetSecondaryMonitor ();"),
};
}

vtkTclClassBindingMacro(vtkAcuvaneModuleGUI, vtkLumoraModuleGUI, vtkAcuvaneModuleGUIMethods);
