// A small loadable module for the framework tests: the five entry points, a panel and a logic
// derived from the host's bases. Every call the host makes on the panel is logged, so a test
// can check the order; LumoraTestModuleCalls() returns the log.
#include "vtkLumoraModuleGUI.h"
#include "vtkLumoraModuleLogic.h"
#include "vtkLumoraModuleUIPanel.h"
#include "vtkLumoraNodeSelectorWidget.h"
#include "vtkKWFrame.h"
#include "vtkKWText.h"
#include "vtkKWTextWithScrollbars.h"

#include <vtkObjectFactory.h>

#include <tcl.h>

#include <sstream>
#include <string>

namespace
{
std::string Calls;
}

class vtkLumoraTestModuleLogic : public vtkLumoraModuleLogic
{
public:
  static vtkLumoraTestModuleLogic* New();
  vtkTypeMacro(vtkLumoraTestModuleLogic, vtkLumoraModuleLogic);
};
vtkStandardNewMacro(vtkLumoraTestModuleLogic);

class vtkLumoraTestModuleGUI : public vtkLumoraModuleGUI
{
public:
  static vtkLumoraTestModuleGUI* New();
  vtkTypeMacro(vtkLumoraTestModuleGUI, vtkLumoraModuleGUI);

  void SetModuleLogic(vtkLumoraLogic* logic) override
  {
    Calls += std::string("SetModuleLogic(") + (logic ? logic->GetClassName() : "null") + ") ";
    this->Superclass::SetModuleLogic(logic);
  }
  void BuildGUI() override
  {
    Calls += "BuildGUI ";
    this->GetUIPanel()->AddPage("TestModule", "TestModule", nullptr);
    this->Selector->SetParent(this->GetUIPanel()->GetPageWidget("TestModule"));
    this->Selector->Create();
    this->Selector->SetLabelText("Test Volume:");
    this->Selector->SetNodeClass("vtkSCNXScalarVolumeNode", nullptr, nullptr, nullptr);
    this->Selector->SetSCNXScene(this->GetSCNXScene());
    this->Script("pack %s -side top -fill x", this->Selector->GetWidgetName());
    this->GetHelpText()->SetParent(this->GetUIPanel()->GetPageWidget("TestModule"));
    this->GetHelpText()->Create();
    this->GetHelpText()->GetWidget()->SetText("**Test Module** \n**Revision 7**\nFor tests.");
    this->Script("pack %s -side top -fill x", this->GetHelpText()->GetWidgetName());
  }
  void AddGUIObservers() override
  {
    Calls += "AddGUIObservers ";
    this->Selector->AddObserver(
      vtkLumoraNodeSelectorWidget::NodeSelectedEvent, this->GetGUICallbackCommand());
  }
  void RemoveGUIObservers() override
  {
    Calls += "RemoveGUIObservers ";
    this->Selector->RemoveObserver(this->GetGUICallbackCommand());
  }
  void Enter() override { Calls += "Enter "; }
  void Exit() override { Calls += "Exit "; }
  void TearDownGUI() override
  {
    Calls += "TearDownGUI ";
    this->Selector->SetParent(nullptr);
  }
  void ProcessGUIEvents(vtkObject* caller, unsigned long event, void* callData) override
  {
    if (caller == this->Selector && event == vtkLumoraNodeSelectorWidget::NodeSelectedEvent)
    {
      Calls += std::string("Selected(") + (callData ? "node" : "none") + ") ";
    }
  }

protected:
  vtkLumoraTestModuleGUI() { this->Selector = vtkSmartPointer<vtkLumoraNodeSelectorWidget>::New(); }
  ~vtkLumoraTestModuleGUI() override { Calls += "Delete "; }
  vtkSmartPointer<vtkLumoraNodeSelectorWidget> Selector;
};
vtkStandardNewMacro(vtkLumoraTestModuleGUI);

extern "C"
{
  const char LumoraTestModuleDescription[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                             "<loadable>\n"
                                             "  <name>LumoraTestModule</name>\n"
                                             "  <shortname>TestModule</shortname>\n"
                                             "  <guiname>Test</guiname>\n"
                                             "  <tclinitname>Lumoratestmodule_Init</tclinitname>\n"
                                             "  <message>Initializing the test module</message>\n"
                                             "</loadable>\n";

  const char* GetLoadableModuleDescription() { return LumoraTestModuleDescription; }
  void* GetLoadableModuleLogic() { return vtkLumoraTestModuleLogic::New(); }
  void* GetLoadableModuleGUI() { return vtkLumoraTestModuleGUI::New(); }
  int Lumoratestmodule_Init(Tcl_Interp* interp)
  {
    Calls += "Init ";
    Tcl_PkgProvide(interp, "LumoraTestModule", "1.0");
    return TCL_OK;
  }
  const char* LumoraTestModuleCalls() { return Calls.c_str(); }
}
