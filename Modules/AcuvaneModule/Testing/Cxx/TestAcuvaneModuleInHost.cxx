#include "AcuvaneModuleHostFixture.h"
#include "AcuvaneTestSupport.h"
#include "vtkAcuvaneModuleGUI.h"
#include "vtkAcuvaneModuleLogic.h"
#include "vtkAcuvaneSecondaryMonitor.h"
#include "vtkKWFrame.h"
#include "vtkKWPushButton.h"
#include "vtkKWText.h"
#include "vtkKWTextWindow.h"
#include "vtkKWTextWithScrollbars.h"
#include "vtkKWWizardStep.h"
#include "vtkLumoraApplicationGUI.h"
#include "vtkLumoraApplicationLogic.h"
#include "vtkLumoraHost.h"
#include "vtkLumoraModuleLoader.h"
#include "vtkLumoraModuleUIPanel.h"
#include "vtkLumoraNodeSelectorWidget.h"
#include "vtkLumoraRenderWidget.h"
#include "vtkLumoraSliceAnnotation.h"
#include "vtkLumoraSliceGUI.h"
#include "vtkLumoraSliceViewer.h"
#include "vtkSCNXScalarVolumeNode.h"
#include "vtkSCNXSliceNode.h"
#include "vtkSCNXScene.h"
#include "vtkSCNXVolumeArchetypeStorageNode.h"

#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkCoordinate.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkTextActor.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <limits>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

// The real module library, found in the module folder and started by the host as at start-up.
TEST(AcuvaneModuleInHost, TheHostStartsTheModuleFromItsFolder)
{
  AcuvaneTempDir folder("acuvane-host");
  ASSERT_FALSE(folder.Path.empty());
  // The widget kit's registry stays in the test's folder.
  setenv("XDG_CONFIG_HOME", folder.Path.c_str(), 1);
  {
    vtkNew<vtkLumoraHost> host;
    ASSERT_TRUE(host->Initialize()) << "Tk needs a display (run under Xvfb)";
    ASSERT_TRUE(host->LoadModules(std::getenv("ACUVANE_MODULE_PATH")));

    vtkLumoraModuleLoader* loader = host->GetModuleLoader();
    const vtkLumoraModuleLoader::Module* module = loader->FindModule("AcuvaneModule");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->GUIName, "Acuvane");

    auto* gui = vtkAcuvaneModuleGUI::SafeDownCast(loader->GetModuleGUI("AcuvaneModule"));
    auto* logic = vtkAcuvaneModuleLogic::SafeDownCast(loader->GetModuleLogic("AcuvaneModule"));
    ASSERT_NE(gui, nullptr);
    ASSERT_NE(logic, nullptr);
    EXPECT_EQ(gui->GetLogic(), logic);
    EXPECT_EQ(logic->GetApplicationLogic(), host->GetApplicationLogic());
    EXPECT_EQ(gui->GetApplicationGUI(), host->GetApplicationGUI());
    EXPECT_EQ(host->GetApplicationGUI()->GetShownModuleGUI(), gui);
    EXPECT_EQ(gui->GetOverlayRenderWindow(), gui->GetSecondaryMonitor()->GetRenderWindow());

    loader->ShutDownModules();
    EXPECT_EQ(host->GetApplicationGUI()->GetShownModuleGUI(), nullptr);
  }
}

// Choosing the planning volume in the panel turns the Red view to the patient; the view must
// still show the whole volume, centred, as the host's own fit does. The phantom's centre lies
// 18 mm anterior of the RAS origin, the real CT's far from it.
TEST_F(AcuvaneModuleHostTest, TheChosenPlanningVolumeFitsTheRedView)
{
  std::vector<std::string> files = { this->Phantom + "/planning/dicom",
    this->Phantom + "/planning.nrrd" };
  // The real scanners' CTs, where the shared data is at hand: the tilted head resampled.
  for (const char* real : { "real-ct-phantom", "real-ct-tilted-head" })
  {
    if (!AcuvaneSharedData(real).empty())
    {
      files.push_back(AcuvaneSharedData(real));
    }
  }
  for (const std::string& file : files)
  {
    vtkSCNXScalarVolumeNode* volume = this->Host->LoadVolume(file.c_str());
    ASSERT_NE(volume, nullptr) << file;
    this->Settle();
    vtkLumoraNodeSelectorWidget::FindSelectorByLabel("Planning Volume")->PickNode(volume);
    this->Settle();
    ASSERT_EQ(this->Node->GetPlanningVolumeNode(), volume) << file;

    // The volume's outer faces in Red view pixels.
    vtkSCNXSliceNode* red = this->Red()->GetSliceNode();
    vtkNew<vtkMatrix4x4> ijkToRAS;
    volume->GetIJKToRASMatrix(ijkToRAS);
    vtkNew<vtkMatrix4x4> rasToXY;
    vtkMatrix4x4::Invert(red->GetXYToRAS(), rasToXY);
    double ijkToXY[16];
    vtkMatrix4x4::Multiply4x4(rasToXY->GetData(), ijkToRAS->GetData(), ijkToXY);
    int dims[3];
    volume->GetImageData()->GetDimensions(dims);
    double low[2] = { std::numeric_limits<double>::max(), std::numeric_limits<double>::max() };
    double high[2] = { std::numeric_limits<double>::lowest(),
      std::numeric_limits<double>::lowest() };
    for (double i : { -0.5, dims[0] - 0.5 })
    {
      for (double j : { -0.5, dims[1] - 0.5 })
      {
        for (double k : { -0.5, dims[2] - 0.5 })
        {
          const double face[4] = { i, j, k, 1.0 };
          double xy[4];
          vtkMatrix4x4::MultiplyPoint(ijkToXY, face, xy);
          low[0] = std::min(low[0], xy[0]);
          low[1] = std::min(low[1], xy[1]);
          high[0] = std::max(high[0], xy[0]);
          high[1] = std::max(high[1], xy[1]);
        }
      }
    }
    // The view's pixels span [0, width] x [0, height] of the XY frame.
    const int* view = red->GetDimensions();
    for (int a = 0; a < 2; ++a)
    {
      EXPECT_GE(low[a], -1e-6) << file << " axis " << a << ": " << low[a] << " .. " << high[a]
                               << " in " << view[a] << " pixels";
      EXPECT_LE(high[a], view[a] + 1e-6) << file << " axis " << a << ": " << low[a] << " .. "
                                         << high[a] << " in " << view[a] << " pixels";
      EXPECT_NEAR((low[a] + high[a]) / 2.0, view[a] / 2.0, 0.5) << file << " axis " << a;
    }
  }
}

// With one monitor the overlay is an ordinary window on the main window's screen: once the
// program has made room for it, neither covers the other, and both lie on the screen.
TEST_F(AcuvaneModuleHostTest, TheOverlayWindowOfOneMonitorSitsBesideTheMainWindow)
{
  this->Host->PlaceMainWindow();
  ASSERT_NE(this->ChoosePlanningPhantom(), nullptr);
  this->Settle();
  vtkRenderWindow* overlay = this->Panel->GetOverlayRenderWindow();
  ASSERT_TRUE(overlay->GetBorders()) << "the test display has one monitor";
  overlay->Render();
  this->Settle();

  // Rectangles on the root window, y down: left, top, right, bottom.
  auto* display = static_cast<Display*>(overlay->GetGenericDisplayId());
  const auto id = reinterpret_cast<Window>(overlay->GetGenericWindowId());
  XWindowAttributes attributes;
  ASSERT_NE(XGetWindowAttributes(display, id, &attributes), 0);
  int x = 0, y = 0;
  Window child;
  XTranslateCoordinates(display, id, attributes.root, 0, 0, &x, &y, &child);
  const int shown[4] = { x, y, x + attributes.width, y + attributes.height };
  // The main window with its menu bar: "wm geometry" places the whole, "winfo" measures the
  // part below the menu bar.
  int width = 0, height = 0, left = 0, top = 0;
  ASSERT_EQ(std::sscanf(this->App()->Script("wm geometry ."), "%dx%d+%d+%d", &width, &height,
              &left, &top),
    4);
  const int main[4] = { left, top, left + std::atoi(this->App()->Script("winfo width .")),
    std::atoi(this->App()->Script("winfo rooty .")) +
      std::atoi(this->App()->Script("winfo height .")) };
  const bool apart =
    shown[2] <= main[0] || main[2] <= shown[0] || shown[3] <= main[1] || main[3] <= shown[1];
  EXPECT_TRUE(apart) << "overlay " << shown[0] << "," << shown[1] << " - " << shown[2] << ","
                     << shown[3] << "; main window " << main[0] << "," << main[1] << " - "
                     << main[2] << "," << main[3];
  const int screen[2] = { std::atoi(this->App()->Script("winfo screenwidth .")),
    std::atoi(this->App()->Script("winfo screenheight .")) };
  for (const int* r : { shown, main })
  {
    EXPECT_GE(r[0], 0);
    EXPECT_GE(r[1], 0);
    EXPECT_LE(r[2], screen[0]);
    EXPECT_LE(r[3], screen[1]);
  }
  EXPECT_GE(main[2] - main[0], 640) << "room to work in";

  // The views get the room they need beside the overlay window (on the 1920 pixel test screen
  // the Red view was 303 pixels wide, and three views left a third of that each): the Red view
  // alone, then all three, each with its top texts apart.
  auto viewWidth = [this](const char* name) {
    vtkLumoraRenderWidget* view = this->GUI()->GetMainSliceGUI(name)->GetSliceViewer()->GetRenderWidget();
    view->GetRenderWindow()->Render();
    return view->GetRenderer()->GetSize()[0];
  };
  EXPECT_GE(viewWidth("Red"), 600);
  ASSERT_TRUE(this->GUI()->ArrangeSliceViews(vtkLumoraApplicationGUI::ThreeViews, ""));
  this->Settle();
  EXPECT_GE(viewWidth("Red"), 400);
  for (const char* name : { "Yellow", "Green" })
  {
    SCOPED_TRACE(name);
    EXPECT_GE(viewWidth(name), 200);
    vtkLumoraSliceGUI* view = this->GUI()->GetMainSliceGUI(name);
    vtkLumoraRenderWidget* widget = view->GetSliceViewer()->GetRenderWidget();
    vtkTextActor* position = view->GetSliceAnnotation()->GetSlicePositionActor();
    double box[4]; // xmin, xmax, ymin, ymax about the actor's place, in view pixels
    position->GetBoundingBox(widget->GetRenderer(), box);
    const int* place = position->GetPositionCoordinate()->GetComputedViewportValue(widget->GetRenderer());
    EXPECT_GE(place[0] + box[0], 0.0) << "the slice position starts in the view";
  }
}

namespace
{
// The texts a help quotes ("Update", "Next >", ...).
std::vector<std::string> Quoted(const std::string& help)
{
  std::vector<std::string> quoted;
  for (size_t open = help.find('"'); open != std::string::npos;)
  {
    const size_t close = help.find('"', open + 1);
    if (close == std::string::npos)
    {
      break;
    }
    quoted.push_back(help.substr(open + 1, close - open - 1));
    open = help.find('"', close + 1);
  }
  return quoted;
}
}

// Each step's Help shows that step's own text, and every control a help names is one the
// operator can find on the panel or in the Help menu.
TEST_F(AcuvaneModuleHostTest, HelpTextsFollowTheStepAndNameWhatThePanelHas)
{
  for (const char* role : { "Planning Volume", "Validation volume" })
  {
    vtkSCNXScalarVolumeNode* volume = this->Host->LoadVolume(
      (this->Phantom + (role[0] == 'P' ? "/planning.nrrd" : "/validation.nrrd")).c_str());
    ASSERT_NE(volume, nullptr);
    vtkLumoraNodeSelectorWidget::FindSelectorByLabel(role)->PickNode(volume);
  }
  this->Settle();
  vtkKWWizardWidget* wizard = this->Panel->GetWizardWidget();
  vtkKWTextWindow* window = wizard->GetHelpWindow();
  const std::string helpButton = wizard->GetHelpButton()->GetWidgetName();
  // A caption is the text of a Tk widget the kit made (a button, a label, a frame's label),
  // blanks at its end aside; "Accuracy report..." is the module's Help menu entry.
  const auto expectFound = [this](const std::string& help, const std::string& where) {
    std::vector<std::string> captions = { "Accuracy report..." };
    for (vtkKWWidget* widget : vtkKWWidget::GetCreatedWidgets())
    {
      std::string text;
      if (this->App()->EvalWords({ widget->GetWidgetName(), "cget", "-text" }, &text) == 0)
      {
        captions.push_back(text.substr(0, text.find_last_not_of(' ') + 1));
      }
    }
    for (const std::string& caption : Quoted(help))
    {
      EXPECT_NE(std::find(captions.begin(), captions.end(), caption), captions.end())
        << where << " names \"" << caption << "\"";
    }
  };
  const struct
  {
    const char* Button;
    const char* Name;
    const char* Mentions; // of its own page
  } steps[] = {
    { "Calibrate", "1/4. Calibrate", "Overlay hardware" },
    { "Plan", "2/4. Plan", "Select target point first" },
    { "Insert", "3/4. Insert", "Connect to tracker:" },
    { "Validate", "4/4. Validate", "Reset validation" },
  };
  std::vector<std::string> shown;
  for (const auto& step : steps)
  {
    SCOPED_TRACE(step.Button);
    this->Lumora({ "widget", this->Found(step.Button), "press" });
    this->Lumora({ "widget", helpButton, "press" });
    this->Settle();
    ASSERT_STREQ(wizard->GetWizardWorkflow()->GetCurrentStep()->GetName(), step.Name);
    EXPECT_TRUE(window->IsDisplayed());
    EXPECT_STREQ(window->GetTitle(), step.Name);
    const std::string text = window->GetTextWidget()->GetWidget()->GetText();
    EXPECT_NE(text.find(step.Mentions), std::string::npos) << text;
    EXPECT_EQ(std::find(shown.begin(), shown.end(), text), shown.end()) << "another step's";
    shown.push_back(text);
    expectFound(text, step.Name);
  }
  window->Withdraw();

  const std::string module = this->Panel->GetHelpText()->GetWidget()->GetText();
  for (const char* step : { "**1/4. Calibrate**", "**2/4. Plan**", "**3/4. Insert**",
         "**4/4. Validate**", "**Files**" })
  {
    EXPECT_NE(module.find(step), std::string::npos) << step;
  }
  expectFound(module, "the module help");
}

// The page's balloon belongs to a tab the panel does not have: nothing on the page shows the
// module's name under the pointer.
TEST_F(AcuvaneModuleHostTest, NoBalloonNamesTheModuleOverThePanel)
{
  vtkKWFrame* page = this->Panel->GetUIPanel()->GetPageWidget("AcuvaneModule");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(this->Tcl({ "bind", page->GetWidgetName(), "<Enter>" }), "");
  // Every balloon the kit shows is a value of this array, keyed by its widget.
  this->Tcl({ "set", "balloons", "" });
  this->App()->Script("set balloons [dict values [array get ::kw::balloonText]]");
  EXPECT_EQ(this->Tcl({ "lsearch", "-exact", this->Tcl({ "set", "balloons" }), "AcuvaneModule" }),
    "-1");
  EXPECT_NE(this->Tcl({ "set", "balloons" }), "") << "the panel's own balloons stay";
}

TEST_F(AcuvaneModuleHostTest, AReceivedSeriesIsOfferedBeforePlanningAndInTheValidateStep)
{
  using Node = vtkSCNXAcuvaneModuleNode;
  // The operator's answers, counted.
  this->App()->Script("proc tk_messageBox {args} { lappend ::asked [dict get $args -message]; "
                      "return $::answer }");
  auto arrive = [this](const std::string& folder, const char* answer) {
    this->Tcl({ "set", "::asked", "" });
    this->Tcl({ "set", "::answer", answer });
    this->GUI()->InvokeEvent(
      vtkLumoraApplicationGUI::SeriesReceivedEvent, const_cast<char*>(folder.c_str()));
    this->Settle();
    return this->Tcl({ "set", "::asked" });
  };
  auto fileOf = [](vtkSCNXScalarVolumeNode* volume) {
    auto* storage = volume ? vtkSCNXVolumeArchetypeStorageNode::SafeDownCast(
                               volume->GetStorageNode())
                           : nullptr;
    return std::string(storage && storage->GetFileName() ? storage->GetFileName() : "");
  };
  const std::string planning = this->Phantom + "/planning/dicom";
  const std::string validation = this->Phantom + "/validation/dicom";
  const int volumes = this->Host->GetSCNXScene()->GetNumberOfNodesByClass("vtkSCNXScalarVolumeNode");

  // Before planning: "no" leaves the scene as it was, "yes" makes it the planning volume.
  EXPECT_EQ(arrive(planning, "no"), "{Use the new series as the planning volume?}");
  EXPECT_EQ(this->Host->GetSCNXScene()->GetNumberOfNodesByClass("vtkSCNXScalarVolumeNode"), volumes);
  EXPECT_EQ(this->Node->GetPlanningVolumeNode(), nullptr);
  arrive(planning, "yes");
  EXPECT_EQ(fileOf(this->Node->GetPlanningVolumeNode()), planning);

  // While the needle goes in nothing is asked; in the validate step, the validation volume.
  vtkSCNXScalarVolumeNode* first = this->Host->LoadVolume((this->Phantom + "/validation.nrrd").c_str());
  vtkLumoraNodeSelectorWidget::FindSelectorByLabel("Validation volume")->PickNode(first);
  ASSERT_NE(this->PressWorkphase<vtkKWWizardStep>("Insert"), nullptr);
  ASSERT_EQ(this->Node->GetCurrentStep(), Node::WORKPHASE_INSERTION);
  EXPECT_EQ(arrive(validation, "yes"), "");
  EXPECT_EQ(this->Node->GetValidationVolumeNode(), first);
  ASSERT_NE(this->PressWorkphase<vtkKWWizardStep>("Validate"), nullptr);
  ASSERT_EQ(this->Node->GetCurrentStep(), Node::WORKPHASE_VALIDATION);
  EXPECT_EQ(arrive(validation, "yes"), "{Use the new series as the validation volume?}");
  EXPECT_EQ(fileOf(this->Node->GetValidationVolumeNode()), validation);
  EXPECT_NE(this->Node->GetValidationVolumeNode(), first);
  EXPECT_EQ(fileOf(this->Node->GetPlanningVolumeNode()), planning);
}
