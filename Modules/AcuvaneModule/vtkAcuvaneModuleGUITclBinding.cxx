/*
 * Makes the panel's methods callable from Tcl scripts. A table pairs each script-visible name with
 * a pointer to the panel's member function and the text of its C++ signature, and the macro at the
 * end turns that table into the class's binding. A command only passes through to the method it
 * names; no panel logic lives here.
 */
#include "vtkAcuvaneModuleGUITclBinding.h"

#include "vtkAcuvaneModuleGUI.h"
#include "vtkAcuvaneModuleLogic.h"
#include "vtkAcuvaneSecondaryMonitor.h"
#include "vtkKWWizardWidget.h"
#include "vtkSCNXAcuvaneModuleNode.h"

#include "vtkTclClassBinding.h"

namespace
{
using GUI = vtkAcuvaneModuleGUI;

// The script name and the signature are plain strings that the compiler does not compare with the
// member pointer. Renaming a method breaks the build at its pointer but leaves both strings
// unchanged, and a changed parameter list leaves the signature text stale, so edit all parts of an
// entry together.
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
  vtkTclMethod<GUI>(
    "GetWizardWidget", &GUI::GetWizardWidget, "vtkKWWizardWidget *GetWizardWidget ();"),
  vtkTclMethod<GUI>("BuildGUI", &GUI::BuildGUI, "virtual void BuildGUI ();"),
  vtkTclMethod<GUI>("BuildGUIForHelpFrame", &GUI::BuildGUIForHelpFrame,
    "virtual void BuildGUIForHelpFrame ();"),
  vtkTclMethod<GUI>("BuildGUIForExperimentFrame", &GUI::BuildGUIForExperimentFrame,
    "virtual void BuildGUIForExperimentFrame ();"),
  vtkTclMethod<GUI>("BuildGUIForWorkphases", &GUI::BuildGUIForWorkphases,
    "virtual void BuildGUIForWorkphases ();"),
  vtkTclMethod<GUI>("TearDownGUI", &GUI::TearDownGUI, "virtual void TearDownGUI ();"),
  vtkTclMethod<GUI>(
    "AddGUIObservers", &GUI::AddGUIObservers, "virtual void AddGUIObservers ();"),
  vtkTclMethod<GUI>(
    "RemoveGUIObservers", &GUI::RemoveGUIObservers, "virtual void RemoveGUIObservers ();"),
  vtkTclMethod<GUI>("RenderSecondaryMonitor", &GUI::RenderSecondaryMonitor,
    "virtual void RenderSecondaryMonitor ();"),
  vtkTclMethod<GUI>("ResetAndStartNewExperiment", &GUI::ResetAndStartNewExperiment,
    "virtual void ResetAndStartNewExperiment ();"),
  vtkTclMethod<GUI>("SendToPACS", &GUI::SendToPACS, "int SendToPACS ();"),
  vtkTclMethod<GUI>("LoadExperimentButtonCallback", &GUI::LoadExperimentButtonCallback,
    "void LoadExperimentButtonCallback (const char *fileName);"),
  vtkTclMethod<GUI>("SaveExperimentButtonCallback", &GUI::SaveExperimentButtonCallback,
    "void SaveExperimentButtonCallback (const char *fileName);"),
  // The step timer's tick runs through this command.
  vtkTclMethod<GUI>("TimerHandler", &GUI::TimerHandler, "void TimerHandler ();"),
};
}

// Names the table, so it has to follow it in this source; the unnamed namespace hides the table
// from other sources. The middle argument is the superclass, whose binding header comes in through
// this binding's own header.
vtkTclClassBindingMacro(vtkAcuvaneModuleGUI, vtkLumoraModuleGUI, vtkAcuvaneModuleGUIMethods);
