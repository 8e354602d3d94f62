#include "AcuvaneOperatorMessages.h"
#include "LumoraHostFixture.h"

#include "vtkAcuvanePhantomGenerator.h"
#include "vtkKWFrame.h"
#include "vtkLumoraApplicationLogic.h"
#include "vtkLumoraApplication.h"
#include "vtkLumoraModuleGUI.h"
#include "vtkLumoraModuleLoader.h"
#include "vtkLumoraModuleLogic.h"
#include "vtkLumoraModuleUIPanel.h"
#include "vtkLumoraNodeSelectorWidget.h"
#include "vtkObserverManager.h"
#include "vtkSCNXScalarVolumeNode.h"
#include "vtkSCNXScene.h"

#include <vtkCallbackCommand.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>

#include <dlfcn.h>
#include <string>
#include <vector>

namespace
{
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
  AcuvaneErrorRecorder errors(loader);
  AcuvaneOperatorMessages messages;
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
  EXPECT_EQ(Calls(loader),
    "Init SetModuleLogic(vtkLumoraTestModuleLogic) BuildGUI AddGUIObservers Enter ");
  ASSERT_NE(gui->GetUIPanel()->GetPageWidget("TestModule"), nullptr);
  EXPECT_TRUE(gui->GetUIPanel()->GetPageWidget("TestModule")->IsCreated());

  loader->ShutDownModules();
  EXPECT_EQ(Calls(loader),
    "Init SetModuleLogic(vtkLumoraTestModuleLogic) BuildGUI AddGUIObservers Enter Exit "
    "RemoveGUIObservers TearDownGUI Delete ");
  EXPECT_EQ(this->GUI()->GetShownModuleGUI(), nullptr);
}

TEST_F(LumoraHostTest, ModuleSelectorPickedByScriptReachesThePanel)
{
  ASSERT_TRUE(this->Host->LoadModules(LUMORA_TEST_MODULE_DIR));
  vtkNew<vtkSCNXScalarVolumeNode> volume;
  volume->SetName("a [volume] with $name");
  this->Host->GetSCNXScene()->AddNode(volume);

  Tcl_Interp* interp = this->Host->GetMainInterp();
  std::vector<Tcl_Obj*> words = { Tcl_NewStringObj("lumora", -1), Tcl_NewStringObj("select", -1),
    Tcl_NewStringObj("Test Volume", -1), Tcl_NewStringObj(volume->GetID(), -1) };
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
  auto* selector = vtkLumoraNodeSelectorWidget::FindSelectorByLabel("Test Volume:");
  ASSERT_NE(selector, nullptr);
  EXPECT_EQ(selector->GetSelected(), volume.GetPointer());
  EXPECT_EQ(selector->GetEntryLabel(volume), "a [volume] with $name");

  // The command names module objects for scripts; unknown modules are an error.
  ASSERT_EQ(Tcl_Eval(interp, "lumora module LumoraTestModule"), TCL_OK)
    << Tcl_GetStringResult(interp);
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
  EXPECT_EQ(Tcl_Eval(interp, "lumora snapshot overlay x.png"), TCL_ERROR);
  EXPECT_STREQ(Tcl_GetStringResult(interp), "lumora snapshot: no module shows an overlay window");
}

namespace
{
class RoutingPanel : public vtkLumoraModuleGUI
{
public:
  static RoutingPanel* New() { return new RoutingPanel; }
  void ProcessGUIEvents(vtkObject* caller, unsigned long event, void*) override
  {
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
  vtkSCNXScalarVolumeNode* Node = nullptr;
};
}

TEST(vtkLumoraModuleGUI, RoutesEventsAndKeepsExceptionsFromTk)
{
  auto* panel = RoutingPanel::New();
  vtkNew<vtkSCNXScalarVolumeNode> node;
  vtkNew<vtkObject> widget;
  widget->AddObserver(vtkCommand::UserEvent, panel->GetGUICallbackCommand());
  widget->AddObserver(vtkCommand::UserEvent + 1, panel->GetGUICallbackCommand());
  panel->GetSCNXObserverManager()->SetAndObserveObject(&panel->Node, node.GetPointer());

  widget->InvokeEvent(vtkCommand::UserEvent);
  node->Modified();
  vtkLumoraApplication::GetInstance()->ClearMessages();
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
  panel->Delete();
  // A late event after the panel is gone goes nowhere.
  widget->InvokeEvent(vtkCommand::UserEvent);
}

TEST_F(LumoraHostTest, StatusLineShowsOneLineOfAMessageWithoutWideningTheWindow)
{
  const int width = std::stoi(this->App()->Script("winfo width ."));
  const std::string garbage = this->TempDir.Path + "/broken.nrrd";
  AcuvaneWriteFile(
    garbage, "NRRD0004\ntype: short\ndimension: 3\nsizes: 10 10 10\nencoding: raw\n\nxx");
  EXPECT_EQ(this->GUI()->LoadVolume(garbage.c_str()), nullptr);
  this->Settle();
  const std::string status = this->GUI()->GetStatusText();
  EXPECT_EQ(status.find('\n'), std::string::npos) << status;
  EXPECT_EQ(status.rfind("Error: Cannot load " + garbage + ": ReadData: cannot read", 0), 0u)
    << status;
  EXPECT_EQ(std::stoi(this->App()->Script("winfo width .")), width);

  vtkLumoraApplication::GetInstance()->InformationMessage(
    std::string(400, 'x').append("\nsecond line").c_str());
  this->Settle();
  EXPECT_EQ(std::string(this->GUI()->GetStatusText()), std::string(400, 'x'));
  EXPECT_EQ(std::stoi(this->App()->Script("winfo width .")), width);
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
    s->BarShown += std::string(s->App->Script("winfo ismapped [progressBars .]")) == "1";
  });
  this->Host->GetApplicationLogic()->AddObserver(vtkCommand::ProgressEvent, watch, -1.0);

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
