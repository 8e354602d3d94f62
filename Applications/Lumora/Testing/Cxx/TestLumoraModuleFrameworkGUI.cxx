/*
 * Drives the module framework through a started host, from the loading of module libraries to the
 * progress bar and Cancel of a volume read. Tests of module behaviour call LoadModules first, then
 * act through Tk scripts, the widget driver or the loader, and check the effect in the call log
 * that the test module keeps inside its own library. Tests of a read hang observers on the
 * application logic, with priorities that place them before or after the window's own, and let
 * those observers sample the window while LoadVolume is still running. One test needs no host
 * window and checks event routing on a small panel class of its own.
 */
#include "AcuvaneOperatorMessages.h"
#include "LumoraHostFixture.h"

#include "vtkAcuvanePhantomGenerator.h"
#include "vtkKWFrame.h"
#include "vtkKWLabel.h"
#include "vtkKWPushButton.h"
#include "vtkKWScrolledFrame.h"
#include "vtkKWText.h"
#include "vtkKWTextWithScrollbars.h"
#include "vtkLumoraApplicationLogic.h"
#include "vtkLumoraApplication.h"
#include "vtkLumoraModuleGUI.h"
#include "vtkLumoraModuleLoader.h"
#include "vtkLumoraModuleLogic.h"
#include "vtkLumoraModuleUIPanel.h"
#include "vtkLumoraNodeSelectorWidget.h"
#include "vtkLumoraWidgetDriver.h"
#include "vtkObserverManager.h"
#include "vtkSCNXScalarVolumeNode.h"
#include "vtkSCNXScene.h"
#include "vtkTclUtil.h"

#include <vtkCallbackCommand.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtksys/SystemTools.hxx>

#include <dlfcn.h>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{
// Reads the test module's log by looking up a function in the library the loader opened, so the
// test needs no link to the module. LumoraTestModule must have been found by the loader before
// this is called, since the entry is used without a null check. The text is copied into a string,
// so a caller can keep it and compare it with a later, longer log.
std::string Calls(vtkLumoraModuleLoader* loader)
{
  const vtkLumoraModuleLoader::Module* module = loader->FindModule("LumoraTestModule");
  auto calls = reinterpret_cast<const char* (*)()>(dlsym(module->Handle, "LumoraTestModuleCalls"));
  return calls ? calls() : "(no log)";
}
}

TEST_F(LumoraHostTest, LoaderStartsTheModuleInOrderAndSkipsBrokenLibraries)
{
  vtkLumoraModuleLoader* loader = this->Host->GetModuleLoader();
  // Both recorders are in place before LoadModules, because the errors and the operator message
  // checked below are raised during that call.
  AcuvaneErrorRecorder errors(loader);
  AcuvaneOperatorMessages messages;
  // Loading succeeds as a whole although two of the libraries are rejected: a broken module is
  // reported and left out, and does not stop the others.
  ASSERT_TRUE(this->Host->LoadModules(LUMORA_TEST_MODULE_DIR));

  // The test module and the one without factories load; the other two are reported.
  ASSERT_EQ(loader->GetNumberOfModules(), 2);
  EXPECT_NE(loader->FindModule("LumoraTestModule"), nullptr);
  EXPECT_NE(loader->FindModule("LumoraNoPanel"), nullptr);
  ASSERT_EQ(errors.Count(), 2) << errors.All();
  EXPECT_NE(errors.Messages[0].find("no GetLoadableModuleDescription"), std::string::npos)
    << errors.Messages[0];
  EXPECT_NE(errors.Messages[1].find("not well-formed"), std::string::npos) << errors.Messages[1];
  EXPECT_TRUE(messages.Has("module LumoraNoPanel has no panel"));

  vtkLumoraModuleGUI* gui = loader->GetModuleGUI("LumoraTestModule");
  ASSERT_NE(gui, nullptr);
  EXPECT_STREQ(gui->GetModuleName(), "LumoraTestModule");
  EXPECT_EQ(gui->GetApplicationGUI(), this->GUI());
  EXPECT_EQ(gui->GetModuleLogic(), loader->GetModuleLogic("LumoraTestModule"));
  EXPECT_EQ(gui->GetSCNXScene(), this->Host->GetSCNXScene());
  // The first module with a panel is shown, so it has been entered once.
  EXPECT_EQ(this->GUI()->GetShownModuleGUI(), gui);
  // The log is compared as a whole, so a call that is missing, repeated or out of order fails. The
  // logic is set before BuildGUI, and observers are added only once the widgets exist.
  EXPECT_EQ(Calls(loader),
    "Init SetModuleLogic(vtkLumoraTestModuleLogic) BuildGUI AddGUIObservers Enter ");
  ASSERT_NE(gui->GetUIPanel()->GetPageWidget("TestModule"), nullptr);
  EXPECT_TRUE(gui->GetUIPanel()->GetPageWidget("TestModule")->IsCreated());

  // The help's "**" markers become bold ranges and are not shown.
  const char* help = gui->GetHelpText()->GetWidget()->GetWidgetName();
  EXPECT_EQ(gui->GetHelpText()->GetWidget()->GetDisplayedText(),
    "Test Module \nRevision 7\nFor tests.");
  // Tk gives ranges as line.column pairs with the end excluded. "Test Module" has 11 characters,
  // hence 1.0 to 1.11, and "Revision 7" has 10, hence 2.0 to 2.10. Markers left in the text would
  // shift these columns.
  EXPECT_STREQ(this->App()->Script("%s tag ranges bold", help), "1.0 1.11 2.0 2.10");
  EXPECT_STREQ(this->App()->Script("string first ** [%s get 1.0 end]", help), "-1");

  loader->ShutDownModules();
  // Shutting down undoes the start in reverse: the shown panel is left, then its observers go,
  // then its widgets, and the object last. Calls still works afterwards, so the module's entry and
  // its library handle must outlive ShutDownModules.
  EXPECT_EQ(Calls(loader),
    "Init SetModuleLogic(vtkLumoraTestModuleLogic) BuildGUI AddGUIObservers Enter Exit "
    "RemoveGUIObservers TearDownGUI Delete ");
  EXPECT_EQ(this->GUI()->GetShownModuleGUI(), nullptr);
}

TEST_F(LumoraHostTest, ModuleSelectorPickedByScriptReachesThePanel)
{
  ASSERT_TRUE(this->Host->LoadModules(LUMORA_TEST_MODULE_DIR));
  vtkNew<vtkSCNXScalarVolumeNode> volume;
  // Brackets and a dollar sign would be substituted by Tcl if the name were ever pasted into a
  // script, so the label check below shows that it travels as plain data.
  volume->SetName("a [volume] with $name");
  this->Host->GetSCNXScene()->AddNode(volume);

  Tcl_Interp* interp = this->Host->GetMainInterp();
  // The command is built as separate words and not as one string, so "Test Volume" stays one
  // argument without any quoting.
  std::vector<Tcl_Obj*> words = { Tcl_NewStringObj("lumora", -1), Tcl_NewStringObj("select", -1),
    Tcl_NewStringObj("Test Volume", -1), Tcl_NewStringObj(volume->GetID(), -1) };
  // New Tcl objects start with a reference count of zero. The test takes a reference to each word
  // before the evaluation, so that Tcl's own release of a word cannot free it while it is still in
  // use, and gives it back afterwards.
  for (Tcl_Obj* word : words)
  {
    Tcl_IncrRefCount(word);
  }
  EXPECT_EQ(Tcl_EvalObjv(interp, 4, words.data(), 0), TCL_OK) << Tcl_GetStringResult(interp);
  for (Tcl_Obj* word : words)
  {
    Tcl_DecrRefCount(word);
  }
  EXPECT_NE(Calls(this->Host->GetModuleLoader()).find("Selected(node)"), std::string::npos);
  // The selector's label ends in a colon, while the script above named it without one; both
  // spellings have to lead to the same widget.
  auto* selector = vtkLumoraNodeSelectorWidget::FindSelectorByLabel("Test Volume:");
  ASSERT_NE(selector, nullptr);
  EXPECT_EQ(selector->GetSelected(), volume.GetPointer());
  EXPECT_EQ(selector->GetEntryLabel(volume), "a [volume] with $name");

  // The command names module objects for scripts; unknown modules are an error.
  ASSERT_EQ(Tcl_Eval(interp, "lumora module LumoraTestModule"), TCL_OK)
    << Tcl_GetStringResult(interp);
  // The command returns a list of two, the panel first and the logic second; the calls below rely
  // on that order when they take index 0 and index 1.
  EXPECT_EQ(Tcl_Eval(interp, "llength [lumora module LumoraTestModule]"), TCL_OK);
  EXPECT_STREQ(Tcl_GetStringResult(interp), "2");
  // The panel's command is dispatched by the panel base's binding.
  ASSERT_EQ(Tcl_Eval(interp, "[lindex [lumora module LumoraTestModule] 0] GetModuleName"), TCL_OK)
    << Tcl_GetStringResult(interp);
  EXPECT_STREQ(Tcl_GetStringResult(interp), "LumoraTestModule");
  ASSERT_EQ(Tcl_Eval(interp, "[lindex [lumora module LumoraTestModule] 0] GetSuperClassName"),
    TCL_OK);
  EXPECT_STREQ(Tcl_GetStringResult(interp), "vtkKWObject");
  ASSERT_EQ(Tcl_Eval(interp, "[lindex [lumora module LumoraTestModule] 1] GetApplicationLogic"),
    TCL_OK)
    << Tcl_GetStringResult(interp);
  EXPECT_STRNE(Tcl_GetStringResult(interp), "");
  EXPECT_EQ(Tcl_Eval(interp, "lumora module Nothing"), TCL_ERROR);
  EXPECT_EQ(Tcl_Eval(interp, "lumora select {Test Volume} vtkSCNXSliceNode1"), TCL_ERROR);
  // On failure Tcl leaves the error text as the interpreter's result, which is what the next check
  // reads, so no other evaluation may come between them.
  EXPECT_EQ(Tcl_Eval(interp, "lumora snapshot overlay x.png"), TCL_ERROR);
  EXPECT_STREQ(Tcl_GetStringResult(interp), "lumora snapshot: no module shows an overlay window");
}

TEST_F(LumoraHostTest, ATallModulePageScrollsInAShortWindowByTheWheel)
{
  ASSERT_TRUE(this->Host->LoadModules(LUMORA_TEST_MODULE_DIR));
  vtkLumoraModuleGUI* gui = this->Host->GetModuleLoader()->GetModuleGUI("LumoraTestModule");
  vtkKWFrame* page = gui->GetUIPanel()->GetPageWidget("TestModule");
  // Sixty rows are enough to make the page taller than the 600 pixel window set below; the
  // assertion on the last row guards that assumption.
  std::vector<vtkSmartPointer<vtkKWLabel>> rows(60);
  for (size_t i = 0; i < rows.size(); ++i)
  {
    rows[i] = vtkSmartPointer<vtkKWLabel>::New();
    rows[i]->SetParent(page);
    rows[i]->Create();
    rows[i]->SetText(("Row " + std::to_string(i)).c_str());
    this->App()->Script("pack %s -side top -anchor w", rows[i]->GetWidgetName());
  }
  this->App()->Script("wm geometry . 1100x600");
  // Tk computes sizes and positions in its idle work, so the geometry queries below are meaningful
  // only after the window has settled.
  this->Settle();

  const std::string canvas = this->GUI()->GetModulePanelArea()->GetCanvasName();
  // A widget counts as shown only when its full height lies inside the canvas, in screen
  // coordinates. With a canvas from 100 to 600, a row 20 high at 570 ends at 590 and is shown,
  // while one at 590 ends at 610 and is not.
  auto shown = [&](vtkKWWidget* widget) {
    auto number = [&](const char* query, const std::string& w) {
      return std::stoi(this->App()->Script("winfo %s %s", query, w.c_str()));
    };
    const int top = number("rooty", widget->GetWidgetName());
    const int viewTop = number("rooty", canvas);
    return top >= viewTop &&
      top + number("height", widget->GetWidgetName()) <= viewTop + number("height", canvas);
  };
  ASSERT_TRUE(shown(rows.front()));
  ASSERT_FALSE(shown(rows.back())) << "the page must be taller than the window";

  // The wheel over a slice view moves its slice, and over the help text that text, not the
  // panel.
  const std::string before = this->App()->Script("%s yview", canvas.c_str());
  for (const char* other : { this->Red()->GetSliceViewer()->GetWidgetName(),
         gui->GetHelpText()->GetWidget()->GetWidgetName() })
  {
    // Under X11 the wheel arrives as mouse buttons: 5 turns it down and 4 turns it up.
    this->App()->Script("event generate %s <Button-5>", other);
    this->Settle();
    EXPECT_EQ(before, this->App()->Script("%s yview", canvas.c_str())) << other;
  }

  // The wheel over the page scrolls it until its last row shows.
  for (int turn = 0; turn < 200 && !shown(rows.back()); ++turn)
  {
    // The event goes to a label inside the page, not to the page itself, as it would under a real
    // pointer. Scrolling therefore has to work from a child widget too; the turn back below is
    // sent to the page.
    this->App()->Script("event generate %s <Button-5>", rows[30]->GetWidgetName());
    this->Settle();
  }
  EXPECT_TRUE(shown(rows.back()));
  EXPECT_FALSE(shown(rows.front()));
  const std::string atEnd = this->App()->Script("%s yview", canvas.c_str());
  this->App()->Script("event generate %s <Button-4>", page->GetWidgetName());
  this->Settle();
  EXPECT_NE(atEnd, this->App()->Script("%s yview", canvas.c_str())) << "the wheel scrolls back";
}

TEST_F(LumoraHostTest, TheWidgetDriverWorksEachKindOfControlAsTheOperatorWould)
{
  ASSERT_TRUE(this->Host->LoadModules(LUMORA_TEST_MODULE_DIR));
  vtkLumoraModuleLoader* loader = this->Host->GetModuleLoader();
  // Found once: a load/save button's caption becomes its file's name.
  std::map<std::string, vtkKWWidget*> controls;
  for (const char* caption : { "Test Press", "Test Entry:", "Test Check", "Test Scale",
         "Test Choice", "Test File" })
  {
    const std::vector<std::string> paths = vtkLumoraWidgetDriver::FindByCaption(caption);
    ASSERT_EQ(paths.size(), 1u) << caption;
    // A Tk path is resolved without an interpreter, so null will do here. Command names, tried at
    // the end of this test, are looked up with one.
    controls[caption] = vtkLumoraWidgetDriver::Find(nullptr, paths[0]);
    ASSERT_NE(controls[caption], nullptr) << caption;
  }
  using Driver = vtkLumoraWidgetDriver;
  // One action on one control, with the two sides of its effect: what the panel was told and what
  // the control then displays. A refused action must leave both as they were.
  struct Case
  {
    const char* Caption;
    std::function<std::string(vtkKWWidget*)> Act;
    bool Refused;
    const char* Heard; // what the panel logs
    const char* Value; // what the control shows afterwards
  };
  // The order matters, because each case starts from the state the earlier ones left. The second
  // Check finds the box already on, so it is accepted but the panel hears nothing. The scale turns
  // a typed -7 into 0, and both the panel and the display get 0. The refused Pick of "Up" must
  // leave the earlier choice standing. Braces, brackets and dollar signs in the texts must arrive
  // unchanged.
  const Case cases[] = {
    { "Test Press", [](vtkKWWidget* w) { return Driver::Press(w); }, false, "Pressed ",
      "Test Press" },
    { "Test Entry:", [](vtkKWWidget* w) { return Driver::Type(w, "{a} [b] $c"); }, false,
      "Typed({a} [b] $c) ", "{a} [b] $c" },
    { "Test Check", [](vtkKWWidget* w) { return Driver::Check(w, 1); }, false, "Checked(1) ",
      "1" },
    { "Test Check", [](vtkKWWidget* w) { return Driver::Check(w, 1); }, false, "", "1" },
    { "Test Scale", [](vtkKWWidget* w) { return Driver::Type(w, "-7"); }, false, "Scaled(0) ",
      "0" },
    { "Test Choice", [](vtkKWWidget* w) { return Driver::Pick(w, "Right [x] $y"); }, false,
      "Picked(1) ", "Right [x] $y" },
    { "Test Choice", [](vtkKWWidget* w) { return Driver::Pick(w, "Up"); }, true, "",
      "Right [x] $y" },
    { "Test File", [](vtkKWWidget* w) { return Driver::ChooseFile(w, "/a b/c.xml"); }, false,
      "File(/a b/c.xml) ", "/a b/c.xml" },
    { "Test File", [](vtkKWWidget* w) { return Driver::Press(w); }, true, "", "/a b/c.xml" },
    { "Test Press", [](vtkKWWidget* w) { return Driver::Type(w, "x"); }, true, "",
      "Test Press" },
    { "Test Entry:", [](vtkKWWidget* w) { return Driver::Pick(w, "x"); }, true, "",
      "{a} [b] $c" },
  };
  for (const Case& c : cases)
  {
    vtkKWWidget* widget = controls[c.Caption];
    // The log only grows, so cutting off its earlier length leaves what this case added. When
    // nothing was added the cut falls exactly at the end and gives an empty string, which is what
    // the refused cases expect.
    const std::string before = Calls(loader);
    // The driver answers with an empty string when the action was done, and otherwise with the
    // reason it was refused.
    const std::string refusal = c.Act(widget);
    EXPECT_EQ(refusal.empty(), !c.Refused) << c.Caption << ": " << refusal;
    EXPECT_EQ(Calls(loader).substr(before.size()), c.Heard) << c.Caption;
    EXPECT_EQ(Driver::GetValue(widget), c.Value) << c.Caption;
  }

  // A disabled control is refused; a kit command names the same widget as its path.
  vtkKWWidget* press = controls["Test Press"];
  press->SetEnabled(0);
  EXPECT_NE(Driver::Press(press).find("is disabled"), std::string::npos);
  Tcl_Interp* interp = this->Host->GetMainInterp();
  // This leaves the widget's command name as the interpreter's result, and the next line reads it
  // from there, so the two must stay together.
  vtkTclGetObjectFromPointer(interp, press, "vtkKWWidget");
  EXPECT_EQ(Driver::Find(interp, Tcl_GetStringResult(interp)), press);
  EXPECT_EQ(Driver::Find(interp, ".no.such"), nullptr);
  EXPECT_EQ(Driver::Find(interp, "lumora"), nullptr) << "a command that is no kit widget";
}

namespace
{
// Records which handler each event reaches, separately for widget and scene events. The pointers
// are kept only to compare identities and hold no reference.
class RoutingPanel : public vtkLumoraModuleGUI
{
public:
  static RoutingPanel* New() { return new RoutingPanel; }
  void ProcessGUIEvents(vtkObject* caller, unsigned long event, void*) override
  {
    // Recorded before the throw below, so the test can tell that the failing event did arrive.
    this->GUI.push_back({ caller, event });
    if (event == vtkCommand::UserEvent + 1)
    {
      throw std::runtime_error("handler failed");
    }
  }
  void ProcessSCNXEvents(vtkObject* caller, unsigned long event, void*) override
  {
    this->SCNX.push_back({ caller, event });
  }
  std::vector<std::pair<vtkObject*, unsigned long>> GUI;
  std::vector<std::pair<vtkObject*, unsigned long>> SCNX;
  // The slot that the observer manager fills and clears by address; the test never assigns it
  // directly.
  vtkSCNXScalarVolumeNode* Node = nullptr;
};
}

TEST(LumoraModuleGUI, RoutesEventsAndKeepsExceptionsFromTk)
{
  auto* panel = RoutingPanel::New();
  vtkNew<vtkSCNXScalarVolumeNode> node;
  vtkNew<vtkObject> widget;
  widget->AddObserver(vtkCommand::UserEvent, panel->GetGUICallbackCommand());
  widget->AddObserver(vtkCommand::UserEvent + 1, panel->GetGUICallbackCommand());
  panel->GetSCNXObserverManager()->SetAndObserveObject(&panel->Node, node.GetPointer());

  widget->InvokeEvent(vtkCommand::UserEvent);
  node->Modified();
  // Emptied just before the failing event, so that the text found below can only come from the
  // exception.
  vtkLumoraApplication::GetInstance()->ClearMessages();
  // The handler throws here. The exception has to be caught inside the callback and turned into a
  // message: reaching the lines below is part of the check, since an exception passing InvokeEvent
  // would end the test body.
  widget->InvokeEvent(vtkCommand::UserEvent + 1);

  ASSERT_EQ(panel->GUI.size(), 2u);
  EXPECT_EQ(panel->GUI[0].first, widget.GetPointer());
  EXPECT_EQ(panel->GUI[0].second, vtkCommand::UserEvent);
  ASSERT_EQ(panel->SCNX.size(), 1u);
  EXPECT_EQ(panel->SCNX[0].first, node.GetPointer());
  EXPECT_EQ(panel->SCNX[0].second, vtkCommand::ModifiedEvent);
  EXPECT_NE(vtkLumoraApplication::GetInstance()->GetLastMessageText().find("handler failed"),
    std::string::npos);

  panel->GetSCNXObserverManager()->SetObject(&panel->Node, nullptr);
  // The widget outlives the panel and its observers still hold the panel's callback command, so
  // that command must no longer lead to the deleted object.
  panel->Delete();
  // A late event after the panel is gone goes nowhere.
  widget->InvokeEvent(vtkCommand::UserEvent);
}

TEST_F(LumoraHostTest, StatusLineShowsOneLineOfAMessageWithoutWideningTheWindow)
{
  const int width = std::stoi(this->App()->Script("winfo width ."));
  const std::string garbage = this->TempDir.Path + "/broken.nrrd";
  // The header is valid and promises 10 x 10 x 10 shorts, 2000 bytes, but only two bytes follow.
  // The failure therefore comes from reading the data, not from parsing the header.
  AcuvaneWriteFile(
    garbage, "NRRD0004\ntype: short\ndimension: 3\nsizes: 10 10 10\nencoding: raw\n\nxx");
  EXPECT_EQ(this->GUI()->LoadVolume(garbage.c_str()), nullptr);
  this->Settle();
  const std::string status = this->GUI()->GetStatusText();
  EXPECT_EQ(status.find('\n'), std::string::npos) << status;
  // Searching backwards from position 0 can match only at the very start, so this tests for a
  // prefix and leaves the rest of the message open.
  EXPECT_EQ(status.rfind("Error: Cannot load " + garbage + ": ReadData: cannot read", 0), 0u)
    << status;
  EXPECT_EQ(std::stoi(this->App()->Script("winfo width .")), width);

  // The first line alone is far wider than the window, so the width check covers length as well as
  // the line break. All 400 characters stay in the status text; only the second line is dropped.
  vtkLumoraApplication::GetInstance()->InformationMessage(
    std::string(400, 'x').append("\nsecond line").c_str());
  this->Settle();
  EXPECT_EQ(std::string(this->GUI()->GetStatusText()), std::string(400, 'x'));
  EXPECT_EQ(std::stoi(this->App()->Script("winfo width .")), width);

  // A state dump is kept in the log but never replaces what the operator reads.
  vtkLumoraApplication::GetInstance()->DetailMessage("vtkMatrix4x4 (0x1234)\n  Elements:");
  this->Settle();
  EXPECT_EQ(std::string(this->GUI()->GetStatusText()), std::string(400, 'x'));
  EXPECT_EQ(vtkLumoraApplication::GetInstance()->GetLastMessageText(),
    "vtkMatrix4x4 (0x1234)\n  Elements:");
}

TEST_F(LumoraHostTest, TheProgressBarFollowsAVolumeRead)
{
  vtkNew<vtkAcuvanePhantomGenerator> phantom;
  const std::string folder = this->TempDir.Path + "/phantom";
  phantom->SetOutputDirectory(folder.c_str());
  ASSERT_TRUE(phantom->Write());
  // The main window's progress bars, found by their Tk class.
  this->App()->Script("proc progressBars {w} {set found {}; foreach c [winfo children $w] {"
                      "if {[winfo class $c] eq {TProgressbar}} {lappend found $c};"
                      "set found [concat $found [progressBars $c]]}; return $found}");
  // Exactly one bar must exist, because the later "winfo ismapped" takes a single window.
  ASSERT_STREQ(this->App()->Script("llength [progressBars .]"), "1");

  // What the window shows each time the logic reports progress, after the window has heard it.
  struct Seen
  {
    vtkLumoraApplicationGUI* GUI;
    vtkKWApplication* App;
    std::vector<std::string> Captions;
    int BarShown = 0;
  } seen{ this->GUI(), this->App(), {}, 0 };
  vtkNew<vtkCallbackCommand> watch;
  watch->SetClientData(&seen);
  watch->SetCallback([](vtkObject*, unsigned long, void* clientData, void*) {
    auto* s = static_cast<Seen*>(clientData);
    s->Captions.emplace_back(s->GUI->GetStatusText());
    // Adds one for each report during which the bar was on screen. Equality with the number of
    // captions at the end then means that it was visible at every report.
    s->BarShown += std::string(s->App->Script("winfo ismapped [progressBars .]")) == "1";
  });
  // VTK calls observers of higher priority first, and -1.0 lies below the default of 0.0.
  this->Host->GetApplicationLogic()->AddObserver(vtkCommand::ProgressEvent, watch, -1.0);
  // From the first report on, however fast the read (the delay has a test of its own).
  this->GUI()->SetProgressDelay(0.0);

  ASSERT_NE(this->GUI()->LoadVolume((folder + "/planning.nrrd").c_str()), nullptr);
  this->Settle();
  ASSERT_FALSE(seen.Captions.empty());
  for (const std::string& caption : seen.Captions)
  {
    EXPECT_EQ(caption, "Loading planning.nrrd");
  }
  EXPECT_EQ(seen.BarShown, static_cast<int>(seen.Captions.size()));
  EXPECT_STREQ(this->App()->Script("winfo ismapped [progressBars .]"), "0");
  EXPECT_STREQ(this->GUI()->GetStatusText(), "Loaded planning.nrrd");
}

TEST_F(LumoraHostTest, SliceViewsDrawNothingWhileAVolumeIsReadAndOnceAfter)
{
  const std::string folder = this->WritePhantom();
  ASSERT_FALSE(folder.empty());
  const std::string file = folder + "/planning.nrrd";
  // Renders of each view's window, and how many of them fell inside a read.
  struct Renders
  {
    bool Reading = false;
    int During = 0;
    std::map<vtkObject*, int> After;
  } renders;
  vtkNew<vtkCallbackCommand> count;
  count->SetClientData(&renders);
  count->SetCallback([](vtkObject* caller, unsigned long, void* clientData, void*) {
    auto* r = static_cast<Renders*>(clientData);
    // Sorts each render by the moment it starts: inside a read only the total matters, outside it
    // the count is kept per window so that a view drawn twice stands out.
    r->Reading ? ++r->During : ++r->After[caller];
  });
  vtkNew<vtkCallbackCommand> reading;
  reading->SetClientData(&renders);
  reading->SetCallback([](vtkObject*, unsigned long event, void* clientData, void*) {
    // The logic brackets a read with StartEvent and EndEvent. Render windows send a StartEvent
    // too, for each render, which is why the two are watched by separate callbacks.
    static_cast<Renders*>(clientData)->Reading = event == vtkCommand::StartEvent;
  });
  vtkLumoraApplicationLogic* logic = this->Host->GetApplicationLogic();
  logic->AddObserver(vtkCommand::StartEvent, reading);
  logic->AddObserver(vtkCommand::EndEvent, reading);
  for (int i = 0; i < this->GUI()->GetNumberOfSliceGUIs(); ++i)
  {
    this->GUI()->GetNthSliceGUI(i)->GetSliceViewer()->GetRenderWidget()->GetRenderWindow()
      ->AddObserver(vtkCommand::StartEvent, count);
  }
  // The bar shows from the first report, and its updates run Tk's idle work and events.
  this->GUI()->SetProgressDelay(0.0);

  // Without and within a suspension of the caller's (as the host's start-up holds one until
  // its volumes are in): the read's own ends with the read, not the caller's.
  for (const bool suspendedByCaller : { false, true })
  {
    SCOPED_TRACE(suspendedByCaller ? "suspended by the caller" : "no other suspension");
    if (suspendedByCaller)
    {
      this->GUI()->SuspendSliceViewRendering();
    }
    // Gives each view a pending render before the read starts. Events are not processed here, so
    // the requests are still open when LoadVolume is called.
    for (int i = 0; i < this->GUI()->GetNumberOfSliceGUIs(); ++i)
    {
      this->GUI()->GetNthSliceGUI(i)->RequestRender();
    }
    // Renders from start-up or from the previous round must not count towards this one.
    renders.During = 0;
    renders.After.clear();
    ASSERT_NE(this->GUI()->LoadVolume(file.c_str()), nullptr);
    this->Settle();
    EXPECT_EQ(renders.During, 0);
    if (suspendedByCaller)
    {
      EXPECT_TRUE(renders.After.empty()) << "drawn before the caller resumed";
      // Matches the suspension taken at the top of this round; only now may the views draw what
      // they owe.
      this->GUI()->ResumeSliceViewRendering();
      this->Settle();
    }
    // What each view owed is drawn once, its exposures and requests together.
    EXPECT_EQ(static_cast<int>(renders.After.size()), this->GUI()->GetNumberOfSliceGUIs());
    for (const auto& view : renders.After)
    {
      EXPECT_EQ(view.second, 1);
    }
  }
}

TEST_F(LumoraHostTest, ALongReadShowsTheBarWithCancelWhichStopsIt)
{
  vtkNew<vtkAcuvanePhantomGenerator> phantom;
  const std::string folder = this->TempDir.Path + "/phantom";
  phantom->SetOutputDirectory(folder.c_str());
  ASSERT_TRUE(phantom->Write());
  const std::string file = folder + "/planning.nrrd";
  AcuvaneOperatorMessages messages;
  vtkLumoraApplicationLogic* logic = this->Host->GetApplicationLogic();
  const int nodes = this->Host->GetSCNXScene()->GetNumberOfNodes();

  // Before the window hears the first report, the read has taken `Pause` seconds; after, the
  // test looks at the window and, when the bar shows, presses Cancel.
  struct Read
  {
    vtkLumoraApplicationGUI* GUI;
    vtkKWApplication* App;
    double Pause = 0.0;
    bool Paused = false;
    int Reports = 0;
    int Shown = 0;
    std::string Grab;
  } read{ this->GUI(), this->App(), 0.0, false, 0, 0, "" };
  vtkNew<vtkCallbackCommand> slow;
  slow->SetClientData(&read);
  slow->SetCallback([](vtkObject*, unsigned long, void* clientData, void*) {
    auto* r = static_cast<Read*>(clientData);
    // Only the first report of a read sleeps. The flag has to be reset before another read that is
    // meant to be slow.
    if (!r->Paused)
    {
      r->Paused = true;
      vtksys::SystemTools::Delay(static_cast<unsigned int>(r->Pause * 1000));
    }
  });
  vtkNew<vtkCallbackCommand> look;
  look->SetClientData(&read);
  look->SetCallback([](vtkObject*, unsigned long, void* clientData, void*) {
    auto* r = static_cast<Read*>(clientData);
    ++r->Reports;
    // Counts the reports at which the bar shows and presses Cancel at the first of them. A final
    // count of one thus also means that no report with the bar followed the press.
    if (r->GUI->GetProgressShown() && r->Shown++ == 0)
    {
      // The grab is noted before the press, since cancelling ends it.
      r->Grab = r->App->Script("grab current");
      r->GUI->GetCancelLoadButton()->Invoke();
    }
  });
  // The priorities put the pause ahead of the window's observer and the look behind it, so the
  // window measures an already late report and the test sees its reaction.
  logic->AddObserver(vtkCommand::ProgressEvent, slow, 1.0);
  logic->AddObserver(vtkCommand::ProgressEvent, look, -1.0);

  // Well within the delay: no bar, the volume loads.
  this->GUI()->SetProgressDelay(1000.0);
  ASSERT_NE(this->GUI()->LoadVolume(file.c_str()), nullptr);
  EXPECT_GT(read.Reports, 0);
  EXPECT_EQ(read.Shown, 0);
  const int loaded = this->Host->GetSCNXScene()->GetNumberOfNodes();
  // A loaded volume adds three nodes to the scene. The total is also the baseline for the
  // cancelled read, which must not change it.
  EXPECT_EQ(loaded, nodes + 3);

  // Past the default delay: the bar, the name and Cancel show, Cancel alone takes input, and
  // pressing it stops the read with nothing added.
  this->GUI()->SetProgressDelay(0.25);
  // The pause of 0.3 s, slept as 300 ms, exceeds the delay of 0.25 s, so the bar is due at the
  // first report.
  read.Pause = 0.3;
  read.Paused = false;
  const char* area = this->GUI()->GetModulePanelArea()->GetWidgetName();
  // Gives the keyboard to a known widget, so that its return after the cancelled read can be
  // checked.
  this->App()->Script("focus %s", area);
  EXPECT_EQ(this->GUI()->LoadVolume(file.c_str()), nullptr);
  EXPECT_EQ(read.Shown, 1);
  EXPECT_EQ(read.Grab, this->GUI()->GetCancelLoadButton()->GetWidgetName());
  EXPECT_EQ(this->Host->GetSCNXScene()->GetNumberOfNodes(), loaded);
  EXPECT_EQ(messages.Last(vtkLumoraApplication::Information),
    "Loading of " + file + " cancelled");
  EXPECT_EQ(this->GUI()->GetProgressShown(), 0);
  EXPECT_STREQ(this->App()->Script("grab current"), "");
  // Asked of the main window: the display's focus may be another test's window meanwhile.
  EXPECT_STREQ(this->App()->Script("focus -lastfor ."), area) << "the keyboard goes back";
  EXPECT_STREQ(this->App()->Script("winfo ismapped %s",
                 this->GUI()->GetCancelLoadButton()->GetWidgetName()), "0");
}
