// A small loadable module for the framework tests: the five entry points, a panel and a logic
// derived from the host's bases. Every call the host makes on the panel is logged, so a test
// can check the order; LumoraTestModuleCalls() returns the log. The panel has one control of
// each kind scripts drive; what they report is logged too.
#include "vtkLumoraModuleGUI.h"
#include "vtkLumoraModuleLogic.h"
#include "vtkLumoraModuleUIPanel.h"
#include "vtkLumoraNodeSelectorWidget.h"
#include "vtkKWApplication.h"
#include "vtkKWCheckButton.h"
#include "vtkKWEntry.h"
#include "vtkKWEntryWithLabel.h"
#include "vtkKWFrame.h"
#include "vtkKWLoadSaveButton.h"
#include "vtkKWLoadSaveDialog.h"
#include "vtkKWMenu.h"
#include "vtkKWMenuButton.h"
#include "vtkKWMenuButtonWithLabel.h"
#include "vtkKWPushButton.h"
#include "vtkKWScaleWithEntry.h"
#include "vtkKWText.h"
#include "vtkKWTextWithScrollbars.h"

#include <vtkCallbackCommand.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>

#include <tcl.h>

#include <initializer_list>
#include <sstream>
#include <string>

namespace
{
// Kept outside the panel, since Lumoratestmodule_Init writes to it without a panel and the panel's
// destructor adds its own entry. Each entry ends in a space. Nothing here clears the log, so a
// second panel's entries follow the first's.
std::string Calls;
}

// Adds no behaviour to its base; its class name is what SetModuleLogic logs, as
// "SetModuleLogic(vtkLumoraTestModuleLogic) ".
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
    // A null logic is a valid argument and is logged as "null".
    Calls += std::string("SetModuleLogic(") + (logic ? logic->GetClassName() : "null") + ") ";
    this->Superclass::SetModuleLogic(logic);
  }
  // The page has to be added first, because the widgets are parented to it. Each widget then gets
  // its parent, is created, and is packed by its Tk name, in that order.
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
    this->BuildControls(this->GetUIPanel()->GetPageWidget("TestModule"));
  }
  // One callback command serves all controls. For the composite widgets it is put on the inner
  // object that fires the event (entry, menu, dialog), so ProcessGUIEvents has to compare the
  // caller with those same inner objects.
  void AddGUIObservers() override
  {
    Calls += "AddGUIObservers ";
    vtkCommand* command = this->GetGUICallbackCommand();
    this->Selector->AddObserver(vtkLumoraNodeSelectorWidget::NodeSelectedEvent, command);
    this->Button->AddObserver(vtkKWPushButton::InvokedEvent, command);
    this->Entry->GetWidget()->AddObserver(vtkKWEntry::EntryValueChangedEvent, command);
    this->Check->AddObserver(vtkKWCheckButton::SelectedStateChangedEvent, command);
    this->Scale->AddObserver(vtkKWScaleWithEntry::ScaleValueChangedEvent, command);
    this->Choice->GetWidget()->GetMenu()->AddObserver(vtkKWMenu::MenuItemInvokedEvent, command);
    this->File->GetLoadSaveDialog()->AddObserver(
      vtkKWLoadSaveDialog::DialogClosedEvent, command);
  }
  void RemoveGUIObservers() override
  {
    Calls += "RemoveGUIObservers ";
    vtkCommand* command = this->GetGUICallbackCommand();
    // The element type is spelled out because the pointers have different classes and would not
    // deduce to one list type. An object observed in AddGUIObservers must be listed here too.
    for (vtkObject* object : std::initializer_list<vtkObject*>{ this->Selector, this->Button,
           this->Entry->GetWidget(), this->Check, this->Scale,
           this->Choice->GetWidget()->GetMenu(), this->File->GetLoadSaveDialog() })
    {
      // Without an event id this removes the command from the object for every event it was added
      // for.
      object->RemoveObserver(command);
    }
  }
  void Enter() override { Calls += "Enter "; }
  void Exit() override { Calls += "Exit "; }
  void TearDownGUI() override
  {
    Calls += "TearDownGUI ";
    this->Selector->SetParent(nullptr);
  }
  // The caller decides how callData is read: a node or null, a C string, an int or a double. A new
  // control needs the branch that matches its event's data, since the casts are unchecked.
  void ProcessGUIEvents(vtkObject* caller, unsigned long event, void* callData) override
  {
    if (caller == this->Selector && event == vtkLumoraNodeSelectorWidget::NodeSelectedEvent)
    {
      this->Heard(std::string("Selected(") + (callData ? "node" : "none") + ")");
    }
    else if (caller == this->Button)
    {
      this->Heard("Pressed");
    }
    else if (caller == this->Entry->GetWidget())
    {
      this->Heard(std::string("Typed(") + static_cast<const char*>(callData) + ")");
    }
    else if (caller == this->Check)
    {
      this->Heard("Checked(" + std::to_string(*static_cast<int*>(callData)) + ")");
    }
    else if (caller == this->Scale)
    {
      // A stream prints 12.5 as "12.5", where std::to_string would give "12.500000".
      std::ostringstream value;
      value << *static_cast<double*>(callData);
      this->Heard("Scaled(" + value.str() + ")");
    }
    else if (caller == this->Choice->GetWidget()->GetMenu())
    {
      this->Heard("Picked(" + std::to_string(*static_cast<int*>(callData)) + ")");
    }
    else if (caller == this->File->GetLoadSaveDialog())
    {
      // A null file name is logged as "File()".
      this->Heard(std::string("File(") + (callData ? static_cast<const char*>(callData) : "") +
        ")");
    }
  }

protected:
  vtkLumoraTestModuleGUI() = default;
  // Logged when the last reference goes, so a missing "Delete " in the log means that something
  // still holds the panel.
  ~vtkLumoraTestModuleGUI() override { Calls += "Delete "; }

  // The loop creates all controls before any is configured; the menu items, for one, are added to
  // a menu that already exists. List order is the order from top to bottom on the page.
  void BuildControls(vtkKWWidget* page)
  {
    for (vtkKWWidget* control : std::initializer_list<vtkKWWidget*>{ this->Button, this->Entry,
           this->Check, this->Scale, this->Choice, this->File })
    {
      control->SetParent(page);
      control->Create();
      this->Script("pack %s -side top -anchor w", control->GetWidgetName());
    }
    this->Button->SetText("Test Press");
    this->Entry->SetLabelText("Test Entry:");
    this->Check->SetText("Test Check");
    this->Scale->SetLabelText("Test Scale");
    this->Scale->SetRange(0, 100);
    // Half steps make fractional values possible, so a script can check that 12.5 arrives as
    // "Scaled(12.5)".
    this->Scale->SetResolution(0.5);
    this->Choice->SetLabelText("Test Choice:");
    // The second label holds characters that Tcl would substitute if the label were pasted into a
    // script, so picking it only works when it is passed as a plain word.
    for (const char* label : { "Left", "Right [x] $y" })
    {
      this->Choice->GetWidget()->GetMenu()->AddRadioButton(label);
    }
    this->File->SetText("Test File");
  }

  // Into the call log, and as one element of the script variable LumoraTestModuleEvents, so
  // that script tests see what the panel heard.
  void Heard(const std::string& what)
  {
    Calls += what + " ";
    // The list flag quotes where needed, so "Typed(a b)" stays one element, which the
    // space-separated log cannot guarantee. The append flag keeps earlier events, and the global
    // flag makes the variable the same from inside any procedure.
    Tcl_SetVar2(this->GetApplication()->GetMainInterp(), "LumoraTestModuleEvents", nullptr,
      what.c_str(), TCL_GLOBAL_ONLY | TCL_APPEND_VALUE | TCL_LIST_ELEMENT);
  }

  // The C++ objects exist from construction, their Tk widgets only after BuildGUI. They are
  // released after the destructor's body, thus after "Delete " is logged.
  vtkNew<vtkLumoraNodeSelectorWidget> Selector;
  vtkNew<vtkKWPushButton> Button;
  vtkNew<vtkKWEntryWithLabel> Entry;
  vtkNew<vtkKWCheckButton> Check;
  vtkNew<vtkKWScaleWithEntry> Scale;
  vtkNew<vtkKWMenuButtonWithLabel> Choice;
  vtkNew<vtkKWLoadSaveButton> File;
};
vtkStandardNewMacro(vtkLumoraTestModuleGUI);

extern "C"
{
  // The tclinitname has to match the exported function Lumoratestmodule_Init below, and the name
  // matches the package that function provides.
  const char LumoraTestModuleDescription[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                             "<loadable>\n"
                                             "  <name>LumoraTestModule</name>\n"
                                             "  <shortname>TestModule</shortname>\n"
                                             "  <guiname>Test</guiname>\n"
                                             "  <tclinitname>Lumoratestmodule_Init</tclinitname>\n"
                                             "  <message>Initializing the test module</message>\n"
                                             "</loadable>\n";

  const char* GetLoadableModuleDescription() { return LumoraTestModuleDescription; }
  // The reference made by New() passes to the caller; the library keeps none. The same holds for
  // the panel below.
  void* GetLoadableModuleLogic() { return vtkLumoraTestModuleLogic::New(); }
  void* GetLoadableModuleGUI() { return vtkLumoraTestModuleGUI::New(); }
  int Lumoratestmodule_Init(Tcl_Interp* interp)
  {
    Calls += "Init ";
    Tcl_PkgProvide(interp, "LumoraTestModule", "1.0");
    return TCL_OK;
  }
  // The pointer is good only until the next entry is appended to the log, so a caller that
  // compares two moments has to copy the text.
  const char* LumoraTestModuleCalls() { return Calls.c_str(); }
}
