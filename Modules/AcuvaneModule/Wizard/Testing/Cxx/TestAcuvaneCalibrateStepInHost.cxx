// The calibrate step in the real host, driven as the operator drives it: keys typed into the
// "Red" view through its interactor style, the page's widgets worked through `lumora widget`,
// calibration files chosen through the load and save buttons' dialogs.
#include "AcuvaneFileChecks.h"
#include "AcuvaneOperatorMessages.h"
#include "AcuvaneTestSupport.h"
#include "AcuvaneModuleHostFixture.h"
#include "vtkAcuvaneCalibrateStep.h"
#include "vtkAcuvaneModuleGUI.h"
#include "vtkAcuvaneOverlayCalibration.h"
#include "vtkAcuvanePhantomGenerator.h"
#include "vtkAcuvanePhantomVolumes.h"
#include "vtkAcuvanePointCalibration.h"
#include "vtkAcuvanePointCalibrationPanel.h"
#include "vtkAcuvaneSecondaryMonitor.h"
#include "vtkKWLabel.h"
#include "vtkKWText.h"
#include "vtkKWTextWindow.h"
#include "vtkKWTextWithScrollbars.h"
#include "vtkLumoraMainMenu.h"
#include "vtkKWMenu.h"
#include "vtkKWMenuButton.h"
#include "vtkKWWizardWidget.h"
#include "vtkKWWizardWorkflow.h"
#include "vtkLumoraModuleLoader.h"
#include "vtkLumoraNodeSelectorWidget.h"
#include "vtkLumoraSliceGUI.h"
#include "vtkLumoraSliceLogic.h"
#include "vtkSCNXSliceNode.h"
#include "vtkSCNXAcuvaneModuleNode.h"
#include "vtkSCNXScalarVolumeNode.h"

#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkTransform.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <X11/Xlib.h> // last: it defines names VTK uses
#include <X11/extensions/XTest.h>

namespace
{
// Drives the calibrate page inside a running host and compares three views of one calibration: the
// node's saved text, the controls on the page and the overlay monitor's transform. The fixture
// finds widgets by caption or content and works them through `lumora widget`, while keys and
// clicks go to the Red view through `lumora interact`. Tests of nudging, marking and flipping
// first choose a planning volume, since keys and flips have no effect before that. Most
// expectations come as a snapshot, an operation and a second look, so the order of the steps
// inside a test matters.
const char* const NotRead = "Could not read calibration from file.";
// Tk gives a colour back as the text it was configured with, so both colours are compared as exact
// strings.
const char* const Grey = "#d9d9d9";
const char* const LightRed = "#ffcccc";

// Gives the node's calibration as it would be saved. Two equal texts mean that no saved value
// changed, which lets one comparison stand for all of them; anything the node leaves out of the
// text goes unnoticed.
std::string CalibrationText(vtkSCNXAcuvaneModuleNode* node)
{
  std::ostringstream text;
  node->SaveClibration(text);
  return text.str();
}

// Words of a Tcl list of plain words.
std::vector<std::string> Words(const std::string& list)
{
  // Splitting is on white space alone and Tcl's braces are not understood, so this serves for
  // widget paths and option pairs but would break an element containing a space.
  std::istringstream in(list);
  std::vector<std::string> words;
  for (std::string word; in >> word;)
  {
    words.push_back(word);
  }
  return words;
}
}

// Brings up the host with the module and keeps the overlay monitor and the calibrate step at hand.
// Its helpers look widgets up anew at each call, so a test does not depend on how the page names
// or nests them.
class AcuvaneCalibrateStepInHostTest : public AcuvaneModuleHostTest
{
protected:
  void SetUp() override
  {
    AcuvaneModuleHostTest::SetUp();
    // A failed ASSERT in the base's SetUp returns only from that function. Without this check the
    // code below would go on with a panel that may not exist.
    if (this->HasFatalFailure())
    {
      return;
    }
    this->Overlay = this->Panel->GetSecondaryMonitor();
    // The calibrate step is the workflow's first. SafeDownCast gives null for a step of another
    // class, which the assertion below turns into a failure before a test uses the pointer.
    this->Step = vtkAcuvaneCalibrateStep::SafeDownCast(
      this->Panel->GetWizardWidget()->GetWizardWorkflow()->GetNthStep(0));
    ASSERT_NE(this->Step, nullptr);
    this->Settle();
  }


  // Chooses the phantom as the planning volume, the precondition for nudging keys and for the flip
  // buttons.
  void ChoosePlanningVolume()
  {
    ASSERT_NE(this->ChoosePlanningPhantom(), nullptr);
    this->Settle();
  }

  // Sends one key to the Red view by its X key symbol, for example "w", "space" or "Return", so
  // the key takes the path through the view's interactor style.
  void Key(const std::string& symbol) { this->Tcl({ "lumora", "interact", "Red", "key", symbol }); }

  // The text of the page's mapped label that begins "Nudge: ", empty when there is none.
  std::string NudgeLine()
  {
    // Labels are searched among all created widgets because the line is known only by its
    // beginning. The mapped test leaves out a label that exists but is not on show.
    for (vtkKWWidget* widget : vtkKWWidget::GetCreatedWidgets())
    {
      auto* label = vtkKWLabel::SafeDownCast(widget);
      const std::string text = label && label->GetText() ? label->GetText() : "";
      if (text.rfind("Nudge: ", 0) == 0 &&
        this->Tcl({ "winfo", "ismapped", label->GetWidgetName() }) == "1")
      {
        return text;
      }
    }
    return std::string();
  }

  // The n-th (oldest first) widget with this caption: a button's text or a labelled widget's.
  std::string Captioned(const std::string& caption, std::size_t n = 0)
  {
    // The order of the found widgets is what tells equal captions apart: of the "Update" buttons,
    // 0 stores the two table readings, 1 the patient reading and 2 the monitor's size and
    // resolution. A missing widget is recorded as a failure and gives an empty path.
    const std::vector<std::string> found = Words(this->Tcl({ "lumora", "find", caption }));
    EXPECT_GT(found.size(), n) << caption;
    return found.size() > n ? found[n] : std::string();
  }

  // The entries that follow a plain label of the page: in its grid row, or in the entry set
  // packed beside it.
  std::vector<std::string> EntriesBeside(const std::string& caption)
  {
    for (vtkKWWidget* widget : vtkKWWidget::GetCreatedWidgets())
    {
      auto* label = vtkKWLabel::SafeDownCast(widget);
      if (!label || caption != label->GetText())
      {
        continue;
      }
      const std::string path = label->GetWidgetName();
      const std::string parent = this->Tcl({ "winfo", "parent", path });
      // The page lays out its labels in two ways, and the geometry manager tells which one
      // applies, since the grid and pack commands each know only the widgets they manage.
      if (this->Tcl({ "winfo", "manager", path }) == "grid")
      {
        const std::string info = this->Tcl({ "grid", "info", path });
        const std::vector<std::string> words = Words(info);
        std::string row;
        // `grid info` answers with option and value in turn, so the word after "-row" is the row.
        // From "-column 0 -row 2" the loop takes "2", and the entry is then the widget in column 1
        // of that row.
        for (std::size_t i = 0; i + 1 < words.size(); ++i)
        {
          row = words[i] == "-row" ? words[i + 1] : row;
        }
        return { this->Tcl({ "grid", "slaves", parent, "-row", row, "-column", "1" }) };
      }
      // Here the label and its entry set are the only two widgets packed in the parent, so the
      // second is the set and its children are the entries, width before height for a monitor's
      // pair.
      const std::vector<std::string> packed = Words(this->Tcl({ "pack", "slaves", parent }));
      EXPECT_EQ(packed.size(), 2u) << caption;
      return packed.size() == 2 ? Words(this->Tcl({ "winfo", "children", packed[1] }))
                                : std::vector<std::string>{};
    }
    ADD_FAILURE() << "no label " << caption;
    return {};
  }

  // Gives one entry of a labelled group, the first unless told otherwise, or an empty path when
  // the group has fewer.
  std::string Entry(const std::string& caption, std::size_t n = 0)
  {
    const std::vector<std::string> entries = this->EntriesBeside(caption);
    return entries.size() > n ? entries[n] : std::string();
  }

  // The menu is recognised by one of its items, since it is looked up without a caption. This
  // holds as long as no other menu button offers "Acer desktop".
  std::string HardwareMenu()
  {
    for (vtkKWWidget* widget : vtkKWWidget::GetCreatedWidgets())
    {
      auto* menu = vtkKWMenuButton::SafeDownCast(widget);
      if (menu && menu->GetMenu()->GetIndexOfItem("Acer desktop") >= 0)
      {
        return menu->GetWidgetName();
      }
    }
    ADD_FAILURE() << "no hardware menu";
    return std::string();
  }

  // Sends one action to a widget through the host's `lumora widget` command and gives back its
  // answer, which for "value" is what the widget shows.
  std::string Widget(const std::string& path, const std::string& action,
    const std::string& argument = std::string())
  {
    std::vector<std::string> words = { "lumora", "widget", path, action };
    // For "type" and "file" an empty text is a real argument and has to be passed on; for the
    // other actions an empty argument means there is none.
    if (!argument.empty() || action == "type" || action == "file")
    {
      words.push_back(argument);
    }
    return this->Tcl(words);
  }

  // Asks Tk itself for the colour, so the answer is the button's present state and not what the
  // step believes it set.
  std::string Background(const std::string& path)
  {
    return this->Tcl({ path, "cget", "-background" });
  }

  // Millimetres of the slice plane per overlay pixel along the overlay's x axis.
  double OverlayScaleX()
  {
    // Take adopts the reference that the Build method hands over, so the transform is released at
    // the end of the function.
    auto transform = vtkSmartPointer<vtkTransform>::Take(this->Overlay->BuildOverlayToRASTransform());
    double origin[3] = { 0, 0, 0 };
    double step[3] = { 1, 0, 0 };
    // Transforming two points and measuring between them cancels the translation, and neither a
    // rotation nor a flip changes the length. What remains is the scale: a monitor 433 mm wide
    // with 1000 pixels across would give 0.433.
    transform->TransformPoint(origin, origin);
    transform->TransformPoint(step, step);
    return std::sqrt(vtkMath::Distance2BetweenPoints(origin, step));
  }

  // What the operator sees of the calibration: the entries, the menu and the flips.
  std::vector<std::string> ShownControls()
  {
    // The order is fixed, and the expected lists in the tests follow it: three readings, width,
    // height, model, vertical flip, horizontal flip.
    std::vector<std::string> shown;
    for (const char* caption : { "Calibration at scanner laser (mm):",
           "Calibration at overlay laser (mm):", "Patient at scanner laser (mm):" })
    {
      shown.push_back(this->Widget(this->Entry(caption), "value"));
    }
    for (const std::string& entry : this->EntriesBeside("Monitor physical size (mm):"))
    {
      shown.push_back(this->Widget(entry, "value"));
    }
    shown.push_back(this->Widget(this->HardwareMenu(), "value"));
    shown.push_back(this->Widget(this->Captioned("Vertical Flip"), "value"));
    shown.push_back(this->Widget(this->Captioned("Horizontal Flip"), "value"));
    return shown;
  }

  // Gives 18 numbers: the 16 elements of the overlay-to-RAS matrix, then the monitor's width and
  // height. They are compared exactly, so a rebuilt but unchanged overlay has to give the very
  // same values.
  std::vector<double> OverlayState()
  {
    auto transform = vtkSmartPointer<vtkTransform>::Take(this->Overlay->BuildOverlayToRASTransform());
    std::vector<double> state(transform->GetMatrix()->GetData(),
      transform->GetMatrix()->GetData() + 16);
    state.push_back(this->Overlay->GetMonitorPhysicalSizeMM()[0]);
    state.push_back(this->Overlay->GetMonitorPhysicalSizeMM()[1]);
    return state;
  }

  // The host's messages from the start of the test, the module's start included.
  AcuvaneOperatorMessages Messages;
  // Both pointers are borrowed from the panel and its workflow, so a test that outlives the page
  // has to hold its own reference.
  vtkAcuvaneSecondaryMonitor* Overlay = nullptr;
  vtkAcuvaneCalibrateStep* Step = nullptr;
};

TEST_F(AcuvaneCalibrateStepInHostTest, StartsOnItsPageWithoutComplaining)
{
  EXPECT_FALSE(this->Messages.Has("Acuvane SCNX Node or SecondaryMonitor not created."));
  EXPECT_STREQ(this->Step->GetName(), "1/4. Calibrate");
  // The first Enter made the node after the page was shown: the page shows the node now.
  const double* size = this->Overlay->GetMonitorPixelResolution();
  // This is a fresh calibration as the operator sees it: readings at zero, the first model's size,
  // the vertical flip off and the horizontal one on. Later tests count on this start, for example
  // when one press turns the horizontal flip off.
  EXPECT_EQ(this->ShownControls(), (std::vector<std::string>{ "0", "0", "0", "360", "290",
                                     "Siemens MR compatible", "0", "1" }));
  const std::vector<std::string> resolution = this->EntriesBeside("Monitor pixel resolution:   ");
  ASSERT_EQ(resolution.size(), 2u);
  // The resolution is kept as doubles but shown without decimals, so the cast avoids comparing
  // with a text such as "1024.000000".
  EXPECT_EQ(this->Widget(resolution[0], "value"), std::to_string(static_cast<int>(size[0])));
  for (const char* button : { "Load calibration", "Save calibration", "Reset calibration" })
  {
    EXPECT_EQ(this->Background(this->Captioned(button)), Grey) << button;
  }
}

TEST_F(AcuvaneCalibrateStepInHostTest, KeysNudgeTheOverlayAndTheOverlayFollowsEachAtOnce)
{
  this->ChoosePlanningVolume();
  struct Case
  {
    const char* Key;
    int Presses;
    double X, Y, Rotation; // change expected after all presses
    const char* Shown;     // the page's line of the whole nudge then
  };
  // The rows build on each other. X, Y and Rotation are the change made by one row, while Shown is
  // the sum so far: ten presses of w give 8.0 mm, and q takes 0.8 back to 7.2. One g or h turns by
  // 4/15 of a degree, so fifteen make 4.00 and one h leaves 3.7333, shown as 3.73.
  const Case cases[] = {
    { "w", 10, 8.0, 0.0, 0.0, "Nudge: x 8.0 mm, y 0.0 mm, rotation 0.00\u00b0" },
    { "q", 1, -0.8, 0.0, 0.0, "Nudge: x 7.2 mm, y 0.0 mm, rotation 0.00\u00b0" },
    { "a", 1, 0.0, -0.8, 0.0, "Nudge: x 7.2 mm, y -0.8 mm, rotation 0.00\u00b0" },
    { "z", 2, 0.0, 1.6, 0.0, "Nudge: x 7.2 mm, y 0.8 mm, rotation 0.00\u00b0" },
    { "g", 15, 0.0, 0.0, 4.0, "Nudge: x 7.2 mm, y 0.8 mm, rotation 4.00\u00b0" },
    { "h", 1, 0.0, 0.0, -0.26666666666666666, "Nudge: x 7.2 mm, y 0.8 mm, rotation 3.73\u00b0" },
    // Upper case and other keys do nothing.
    { "W", 1, 0.0, 0.0, 0.0, "Nudge: x 7.2 mm, y 0.8 mm, rotation 3.73\u00b0" },
    { "G", 1, 0.0, 0.0, 0.0, "Nudge: x 7.2 mm, y 0.8 mm, rotation 3.73\u00b0" },
    { "x", 1, 0.0, 0.0, 0.0, "Nudge: x 7.2 mm, y 0.8 mm, rotation 3.73\u00b0" },
    { "space", 1, 0.0, 0.0, 0.0, "Nudge: x 7.2 mm, y 0.8 mm, rotation 3.73\u00b0" },
  };
  EXPECT_EQ(this->NudgeLine(), "Nudge: x 0.0 mm, y 0.0 mm, rotation 0.00\u00b0");
  // Counts the overlay window's finished frames, which tells a redraw apart from a mere change in
  // the node.
  AcuvaneEventCounter renders(this->Overlay->GetRenderWindow(), vtkCommand::EndEvent);
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.Key);
    const double* t = this->Node->GetSecondMonitorTranslation();
    // The numbers are copied before the keys are pressed, so the differences below do not depend
    // on what the returned pointer shows afterwards.
    const double x = t[0], y = t[1], rotation = this->Node->GetSecondMonitorRotation();
    for (int i = 0; i < c.Presses; ++i)
    {
      const int before = renders.Count;
      this->Key(c.Key);
      // The count is checked after each press, not once at the end, so a press without a frame
      // cannot be hidden by another with two. It holds for the keys that change nothing as well.
      EXPECT_EQ(renders.Count, before + 1) << "press " << i; // one frame per press
    }
    EXPECT_NEAR(this->Node->GetSecondMonitorTranslation()[0] - x, c.X, 1e-9);
    EXPECT_NEAR(this->Node->GetSecondMonitorTranslation()[1] - y, c.Y, 1e-9);
    EXPECT_NEAR(this->Node->GetSecondMonitorRotation() - rotation, c.Rotation, 1e-9);
    EXPECT_EQ(this->NudgeLine(), c.Shown);
  }
}

// Every key that nudges the calibration is a line of Help > Keys.
TEST_F(AcuvaneCalibrateStepInHostTest, HelpKeysListsEveryNudgingKey)
{
  this->ChoosePlanningVolume();
  std::string error;
  ASSERT_TRUE(this->Host->GetMainMenu()->Choose({ "Help", "Keys" }, error)) << error;
  vtkKWTextWindow* window = this->Host->GetMainMenu()->GetHelpWindow();
  // The leading newline lets a search for "\na: " find a key's line even when it is the very
  // first, and keeps it from matching in the middle of a line.
  const std::string help = std::string("\n") + window->GetTextWidget()->GetWidget()->GetText();
  window->Withdraw();
  // Special keys are tried along with the letters in both cases, so a nudging key added later is
  // likely to be caught here even if nobody lists it.
  std::vector<std::string> symbols = { "space", "Return", "Left", "Right", "Home", "End",
    "plus", "minus", "comma", "period" };
  for (char c = 'a'; c <= 'z'; ++c)
  {
    symbols.emplace_back(1, c);
    symbols.emplace_back(1, static_cast<char>(c - 'a' + 'A'));
  }
  std::vector<std::string> nudging;
  for (const std::string& symbol : symbols)
  {
    // A key counts as nudging when the saved text changes, whatever the step's own table says. The
    // snapshot is taken anew for each key because earlier nudges stay in the node.
    const std::string before = CalibrationText(this->Node);
    this->Key(symbol);
    if (CalibrationText(this->Node) != before)
    {
      nudging.push_back(symbol);
      EXPECT_NE(help.find("\n" + symbol + ": "), std::string::npos) << symbol << " in\n" << help;
    }
  }
  // The letters are tried in alphabetical order, so the list found is in that order too. An
  // upper-case letter that nudged would stand right behind its lower-case one and make this fail.
  EXPECT_EQ(nudging, (std::vector<std::string>{ "a", "g", "h", "q", "w", "z" }));
  EXPECT_NE(help.find("\na: move the overlay picture up by 0.8 mm\n"), std::string::npos);
  EXPECT_NE(help.find("\ng: rotate the overlay picture one way by 0.27 degrees\n"),
    std::string::npos);
}

TEST_F(AcuvaneCalibrateStepInHostTest, KeysDoNothingInAnotherStepOrBeforeAPlanningVolume)
{
  const std::string before = CalibrationText(this->Node);
  // The calibration page is current here, so the missing planning volume is the only thing that
  // can hold the key back.
  this->Key("w");
  EXPECT_EQ(CalibrationText(this->Node), before) << "no planning volume yet";

  this->ChoosePlanningVolume();
  this->Tcl({ "lumora", "widget", this->Captioned("Plan"), "press" });
  // The step has to have changed by now, otherwise the keys below would be tried on the
  // calibration page and the test would say nothing about another step.
  ASSERT_STREQ(
    this->Panel->GetWizardWidget()->GetWizardWorkflow()->GetCurrentStep()->GetName(), "2/4. Plan");
  // One key for each kind of nudge: x, y and rotation.
  for (const char* key : { "w", "a", "g" })
  {
    this->Key(key);
  }
  EXPECT_EQ(CalibrationText(this->Node), before);
}

TEST_F(AcuvaneCalibrateStepInHostTest, AHardwareModelSetsTheFlipsTheSizeAndTheOverlayScale)
{
  this->ChoosePlanningVolume();
  // The overlay's scale is the model's width spread over this many pixels, so the expected value
  // follows the screen the test runs on.
  const int width = this->Overlay->GetScreenDimensions()[0];
  struct Model
  {
    const char* Name;
    const char* Width;
    const char* Height;
    double SizeX;
    const char* HorizontalFlip;
  };
  // The two models differ in size and in the horizontal flip, so the second pick has to replace
  // both values and cannot pass on what the first one left.
  const Model models[] = {
    { "Acer desktop", "433", "270.9", 433.0, "0" },
    { "Acuvane ViewSonic", "305", "228", 305.0, "1" },
  };
  // The operator's own flips give way to the model's.
  this->Widget(this->Captioned("Vertical Flip"), "check", "1");
  ASSERT_TRUE(this->Node->GetSecondMonitorVerticalFlip());
  for (const Model& model : models)
  {
    SCOPED_TRACE(model.Name);
    AcuvaneEventCounter renders(this->Overlay->GetRenderWindow(), vtkCommand::EndEvent);
    this->Widget(this->HardwareMenu(), "pick", model.Name);
    EXPECT_EQ(this->Widget(this->HardwareMenu(), "value"), model.Name);
    EXPECT_EQ(this->Widget(this->Captioned("Vertical Flip"), "value"), "0");
    EXPECT_EQ(this->Widget(this->Captioned("Horizontal Flip"), "value"), model.HorizontalFlip);
    EXPECT_FALSE(this->Node->GetSecondMonitorVerticalFlip());
    // The table keeps the flip as the text the button shows; its first character gives the truth
    // value for the node.
    EXPECT_EQ(this->Node->GetSecondMonitorHorizontalFlip(), model.HorizontalFlip[0] == '1');
    const std::vector<std::string> size = this->EntriesBeside("Monitor physical size (mm):");
    ASSERT_EQ(size.size(), 2u);
    EXPECT_EQ(this->Widget(size[0], "value"), model.Width);
    EXPECT_EQ(this->Widget(size[1], "value"), model.Height);
    EXPECT_DOUBLE_EQ(this->Overlay->GetMonitorPhysicalSizeMM()[0], model.SizeX);
    EXPECT_NEAR(this->OverlayScaleX(), model.SizeX / width, 1e-9);
    EXPECT_GT(renders.Count, 0);
  }
}

TEST_F(AcuvaneCalibrateStepInHostTest, ARowOutsideTheTableIsIgnoredAndShownAsNoModel)
{
  const std::string before = CalibrationText(this->Node);
  // The last row is 3, so 4 is the first index past the table. -1 tests the lower end, and 100000
  // an index far outside.
  for (const char* index : { "4", "-1", "100000" })
  {
    this->Tcl({ this->Step->GetTclName(), "HardwareSelected", index });
  }
  EXPECT_EQ(CalibrationText(this->Node), before);

  // An experiment or a script may store such a row: the page shows no model and keeps going.
  this->Node->SetHardwareIndex(9);
  this->Tcl({ this->Step->GetTclName(), "UpdateGUI" });
  EXPECT_EQ(this->Widget(this->HardwareMenu(), "value"), "");
  // Without a row there is no size to take, so the entry keeps the 360 it showed before.
  EXPECT_EQ(this->Widget(this->Entry("Monitor physical size (mm):"), "value"), "360");
}

TEST_F(AcuvaneCalibrateStepInHostTest, UpdateButtonsTurnRedWhileTheEntriesDifferFromTheNode)
{
  struct Reading
  {
    const char* Caption;
    std::size_t UpdateButton; // which "Update", oldest first
    // A pointer to the node's getter lets one loop body check all three readings.
    double (vtkSCNXAcuvaneModuleNode::*Stored)();
  };
  // The first two readings share one "Update" button, the patient reading has the next.
  const Reading readings[] = {
    { "Calibration at scanner laser (mm):", 0, &vtkSCNXAcuvaneModuleNode::GetTableAtScanner },
    { "Calibration at overlay laser (mm):", 0, &vtkSCNXAcuvaneModuleNode::GetTableAtOverlay },
    { "Patient at scanner laser (mm):", 1, &vtkSCNXAcuvaneModuleNode::GetPatientAtScanner },
  };
  vtkKWWizardWidget* wizard = this->Panel->GetWizardWidget();
  for (const Reading& reading : readings)
  {
    SCOPED_TRACE(reading.Caption);
    const std::string entry = this->Entry(reading.Caption);
    const std::string update = this->Captioned("Update", reading.UpdateButton);
    // The button has to start grey, or the red seen after typing would prove nothing. For the
    // second reading this also relies on the first round having ended with an accepted Update.
    ASSERT_EQ(this->Background(update), Grey);

    this->Widget(entry, "type", "12.5");
    EXPECT_EQ(this->Background(update), LightRed);
    EXPECT_DOUBLE_EQ((this->Node->*reading.Stored)(), 0.0) << "stored only by Update";
    // Typing the stored value back does not turn it grey: only Update does.
    this->Widget(entry, "type", "0");
    EXPECT_EQ(this->Background(update), LightRed);
    this->Widget(entry, "type", "12.5");
    this->Widget(update, "press");
    // Storing and turning grey go together: the press takes the typed 12.5 into the node, and only
    // then do the entry and the node agree again.
    EXPECT_DOUBLE_EQ((this->Node->*reading.Stored)(), 12.5);
    EXPECT_EQ(this->Background(update), Grey);

    // A text that is no number is not stored as 0: the node keeps its value, the button stays
    // red, and the message line says what was wrong.
    this->Widget(entry, "type", "12,7");
    this->Widget(update, "press");
    EXPECT_DOUBLE_EQ((this->Node->*reading.Stored)(), 12.5);
    EXPECT_EQ(this->Background(update), LightRed);
    EXPECT_NE(std::string(wizard->GetMessageText()).find("\"12,7\" is not a number"),
      std::string::npos)
      << wizard->GetMessageText();
    // A good number after the refused one has to clear the message as well, so that an old
    // complaint does not stay on the line.
    this->Widget(entry, "type", "12.5");
    this->Widget(update, "press");
    EXPECT_STREQ(wizard->GetMessageText(), "");
  }
}

TEST_F(AcuvaneCalibrateStepInHostTest, AFlipIsTakenOnlyWithThePlanningVolumeInUse)
{
  const std::string vertical = this->Captioned("Vertical Flip");
  // No planning volume is chosen yet, so the press is refused. The button has toggled itself by
  // then and has to be set back to the node's value.
  this->Widget(vertical, "press");
  EXPECT_FALSE(this->Node->GetSecondMonitorVerticalFlip());
  EXPECT_EQ(this->Widget(vertical, "value"), "0") << "the button shows what the node holds";

  this->ChoosePlanningVolume();
  const double scale = this->OverlayScaleX();
  AcuvaneEventCounter renders(this->Overlay->GetRenderWindow(), vtkCommand::EndEvent);
  this->Widget(vertical, "press");
  EXPECT_TRUE(this->Node->GetSecondMonitorVerticalFlip());
  EXPECT_EQ(this->Widget(vertical, "value"), "1");
  this->Widget(this->Captioned("Horizontal Flip"), "press");
  // The horizontal flip starts switched on, so one press turns it off.
  EXPECT_FALSE(this->Node->GetSecondMonitorHorizontalFlip());
  // Two flips were taken, so at least two frames are expected, one for each.
  EXPECT_GT(renders.Count, 1);
  // A flip mirrors the picture but must not change the length of a pixel, hence the comparison
  // with the scale measured before.
  EXPECT_DOUBLE_EQ(this->OverlayScaleX(), scale);
}

TEST_F(AcuvaneCalibrateStepInHostTest, ResetZeroesReadingsAndNudgesButKeepsFlipsAndModel)
{
  this->ChoosePlanningVolume();
  // The model comes first because choosing one sets the flips; picked after the press, it would
  // undo the vertical flip that Reset is expected to keep.
  this->Widget(this->HardwareMenu(), "pick", "Dell desktop");
  this->Widget(this->Captioned("Vertical Flip"), "press");
  this->Key("w");
  this->Key("g");
  this->Widget(this->Entry("Patient at scanner laser (mm):"), "type", "4");
  this->Widget(this->Captioned("Update", 1), "press");
  // The reading must really be stored before the reset, otherwise the zero found afterwards would
  // be the one it started with.
  ASSERT_DOUBLE_EQ(this->Node->GetPatientAtScanner(), 4.0);

  this->Widget(this->Captioned("Reset calibration"), "press");
  EXPECT_DOUBLE_EQ(this->Node->GetSecondMonitorTranslation()[0], 0.0);
  EXPECT_DOUBLE_EQ(this->Node->GetSecondMonitorRotation(), 0.0);
  EXPECT_DOUBLE_EQ(this->Node->GetPatientAtScanner(), 0.0);
  // Row 3 is "Dell desktop", the model picked above.
  EXPECT_EQ(this->Node->GetHardwareIndex(), 3);
  EXPECT_TRUE(this->Node->GetSecondMonitorVerticalFlip());
  EXPECT_EQ(this->Widget(this->Entry("Patient at scanner laser (mm):"), "value"), "0");
  EXPECT_EQ(this->NudgeLine(), "Nudge: x 0.0 mm, y 0.0 mm, rotation 0.00\u00b0");
}

TEST_F(AcuvaneCalibrateStepInHostTest, SavingThenLoadingRestoresEveryCalibrationValue)
{
  this->ChoosePlanningVolume();
  vtkSCNXAcuvaneModuleNode* node = this->Node;
  // The values differ from those of a fresh node and, for the most part, from each other, so one
  // that is lost or stored under another's key shows up after loading.
  node->SetSecondMonitorRotation(1.5);
  node->SetSecondMonitorRotationCenter(3.0, 4.0);
  node->SetSecondMonitorTranslation(-2.4, 5.6);
  node->SetSecondMonitorHorizontalFlip(false);
  node->SetSecondMonitorVerticalFlip(true);
  node->SetTableAtScanner(101.5);
  node->SetTableAtOverlay(202.25);
  node->SetPatientAtScanner(33.5);
  node->SetCurrentSliceOffset(7.5);
  node->SetHardwareIndex(3);
  const std::string saved = CalibrationText(node);

  // ".xml" is added to a name without it, in any case.
  const std::string folder = this->TempDir.Path;
  // The first name gets the ending added, the second already has it in capitals and must be left
  // as it is. The two wrong names checked below are what the opposite treatment would give.
  this->Widget(this->Captioned("Save calibration"), "file", folder + "/calibration");
  this->Widget(this->Captioned("Save calibration"), "file", folder + "/Other.XML");
  EXPECT_EQ(AcuvaneReadFile(folder + "/calibration.xml"), saved);
  EXPECT_EQ(AcuvaneReadFile(folder + "/Other.XML"), saved);
  EXPECT_EQ(this->Lumora({ "status" }), "Calibration saved to " + folder + "/Other.XML");
  for (const char* wrong : { "/calibration", "/Other.XML.xml" })
  {
    EXPECT_FALSE(vtksys::SystemTools::FileExists(folder + wrong)) << wrong;
  }
  EXPECT_FALSE(this->Captioned("Save calibration").empty()) << "the button shows its text again";

  this->Widget(this->Captioned("Reset calibration"), "press");
  // Reset keeps the flips and the model, so picking another model changes those; the rotation
  // centre and the slice offset are put to zero by hand.
  this->Widget(this->HardwareMenu(), "pick", "Siemens MR compatible");
  node->SetSecondMonitorRotationCenter(0.0, 0.0);
  node->SetCurrentSliceOffset(0.0);
  // If the node still gave the saved text here, the comparison after loading would hold even when
  // nothing was read.
  ASSERT_NE(CalibrationText(node), saved);

  this->Widget(this->Captioned("Load calibration"), "file", folder + "/calibration.xml");
  EXPECT_EQ(CalibrationText(node), saved);
  // The vertical flip shows 1 although choosing "Dell desktop" leaves it off, so the flips come
  // from the file and are not reset by the row, while the size 531 by 299 is the row's.
  EXPECT_EQ(this->ShownControls(), (std::vector<std::string>{ "101.5", "202.25", "33.5", "531",
                                     "299", "Dell desktop", "1", "0" }));
  EXPECT_DOUBLE_EQ(this->Overlay->GetMonitorPhysicalSizeMM()[0], 531.0);
  EXPECT_FALSE(this->Captioned("Load calibration").empty()) << "the button shows its text again";
}

TEST_F(AcuvaneCalibrateStepInHostTest, ARejectedFileChangesNothingAndSaysSo)
{
  this->ChoosePlanningVolume();
  // The page is first brought away from its defaults by a model, a nudge and a reading, so that a
  // failed load which fell back to defaults would be noticed.
  this->Widget(this->HardwareMenu(), "pick", "Acer desktop");
  this->Key("w");
  this->Widget(this->Entry("Calibration at scanner laser (mm):"), "type", "55");
  this->Widget(this->Captioned("Update", 0), "press");

  // A good file, which the cases below spoil one way each.
  vtkNew<vtkSCNXAcuvaneModuleNode> other;
  other->SetSecondMonitorRotation(9.0);
  other->SetTableAtScanner(77.0);
  other->SetHardwareIndex(1);
  const std::string good = CalibrationText(other);
  // Spoils a copy of the good text in one place. The sought part has to occur in it: if the format
  // changed, find would give npos and replace would throw, so a case cannot silently test an
  // unspoiled file.
  auto replaced = [&good](const std::string& from, const std::string& to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  struct Case
  {
    const char* What;
    std::string Contents; // empty: no such file
  };
  const Case cases[] = {
    { "a missing key", replaced(" HardwareIndex=\"1\"\n", "") },
    { "a row past the table", replaced("HardwareIndex=\"1\"", "HardwareIndex=\"4\"") },
    { "a negative row", replaced("HardwareIndex=\"1\"", "HardwareIndex=\"-1\"") },
    { "a word for a number", replaced("TableAtScanner=\"77\"", "TableAtScanner=\"abc\"") },
    { "no such file", "" },
  };
  // The state is taken from the node, the page and the overlay, since a load that stopped halfway
  // could leave any one of them ahead of the others.
  const std::string node = CalibrationText(this->Node);
  const std::vector<std::string> controls = this->ShownControls();
  const std::vector<double> overlay = this->OverlayState();
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.What);
    const std::string file = this->TempDir.Path + "/rejected.xml";
    // The file of the case before is removed, so that the last case really meets a missing file.
    std::remove(file.c_str());
    if (!c.Contents.empty())
    {
      AcuvaneWriteFile(file, c.Contents);
    }
    // The error text is the same for each case, so without clearing, an earlier message could pass
    // for this one's.
    this->Messages.App->ClearMessages();
    this->Widget(this->Captioned("Load calibration"), "file", file);
    EXPECT_EQ(this->Messages.Last(vtkLumoraApplication::Error), NotRead);
    EXPECT_EQ(CalibrationText(this->Node), node);
    EXPECT_EQ(this->ShownControls(), controls);
    EXPECT_EQ(this->OverlayState(), overlay);
  }
  // The good file itself loads.
  AcuvaneWriteFile(this->TempDir.Path + "/good.xml", good);
  this->Widget(this->Captioned("Load calibration"), "file", this->TempDir.Path + "/good.xml");
  EXPECT_EQ(CalibrationText(this->Node), good);
}

TEST_F(AcuvaneCalibrateStepInHostTest, AFailedSaveLeavesTheOldFileByteForByte)
{
  const std::string folder = this->TempDir.Path + "/saves";
  ASSERT_TRUE(vtksys::SystemTools::MakeDirectory(folder));
  const std::string file = AcuvaneWriteFile(folder + "/kept.xml", "the old calibration\n");
  {
    // The limit lives only inside this block. It makes writing the calibration fail partway, and
    // is gone before the folder is examined.
    AcuvaneFileSizeLimit full(8);
    this->Widget(this->Captioned("Save calibration"), "file", file);
  }
  EXPECT_EQ(this->Messages.Last(vtkLumoraApplication::Error),
    "Could not write calibration file: " + file);
  EXPECT_EQ(AcuvaneReadFile(file), "the old calibration\n");
  // The single entry shows that the failed save left no partial or temporary file beside the old
  // one.
  EXPECT_EQ(AcuvaneFolderEntries(folder), std::vector<std::string>{ "kept.xml" });

  // Without a parameter node the file is not even opened.
  this->Panel->SetSCNXNode(nullptr);
  // The name is set and the callback called directly, which skips the dialog and leaves the
  // missing node as the only thing that can stop the save.
  this->Step->SetCalibrationFileName(file.c_str());
  this->Step->SaveCalibrationButtonCallback();
  // The node goes back into the panel, so the fixture ends with the panel as it found it.
  this->Panel->SetSCNXNode(this->Node);
  EXPECT_EQ(AcuvaneReadFile(file), "the old calibration\n");
}

TEST_F(AcuvaneCalibrateStepInHostTest, EveryCommandStaysQuietAfterTearDown)
{
  // The test needs its own reference because tearing the panel down may release the step, and the
  // commands below are still sent to it.
  vtkSmartPointer<vtkAcuvaneCalibrateStep> step = this->Step;
  // The Tcl name is read while the page still stands and serves as the first word of the calls
  // below.
  const std::string command = step->GetTclName();
  const std::string before = CalibrationText(this->Node);
  this->Panel->TearDownGUI();
  // Without this the calls would still find a panel, and their silence would not be the case meant
  // here.
  ASSERT_EQ(step->GetGUI(), nullptr);
  this->Messages.App->ClearMessages();
  // The methods that take a value are given one, so a complaint about a missing argument cannot be
  // mistaken for one from the step.
  const std::vector<std::vector<std::string>> calls = {
    { "ShowUserInterface" }, { "UpdateAutoScaleCallback" }, { "VerticalFlipCallback", "1" },
    { "HorizontalFlipCallback", "0" }, { "Reset" }, { "LoadCalibrationButtonCallback" },
    { "SaveCalibrationButtonCallback" }, { "SuggestFileName" }, { "HardwareSelected", "2" },
    { "UpdateGUI" }, { "Validate" }, { "RemoveGUIObservers" } };
  // Each call is copied, because the command name is inserted at its front.
  for (std::vector<std::string> call : calls)
  {
    call.insert(call.begin(), command);
    this->Tcl(call);
  }
  // The keyboard handler is not among the commands above, so it is called from C++, with no caller
  // and no call data.
  step->ProcessKeyboardEvents(nullptr, vtkCommand::KeyPressEvent, nullptr);
  EXPECT_EQ(this->Messages.App->GetNumberOfMessages(), 0);
  EXPECT_EQ(CalibrationText(this->Node), before);
}

TEST_F(AcuvaneCalibrateStepInHostTest, HardwareUpdateAppliesSizeAndResolutionThatAreNumbers)
{
  this->ChoosePlanningVolume();
  const std::vector<std::string> size = this->EntriesBeside("Monitor physical size (mm):");
  const std::vector<std::string> pixels = this->EntriesBeside("Monitor pixel resolution:   ");
  ASSERT_EQ(size.size(), 2u);
  ASSERT_EQ(pixels.size(), 2u);
  // The third "Update" belongs to the hardware entries and takes size and resolution together.
  const std::string update = this->Captioned("Update", 2);
  // Millimetres between the slice-plane points of two neighbouring overlay pixels.
  const auto pixelSize = [this](int axis) {
    vtkSmartPointer<vtkTransform> toRAS =
      vtkSmartPointer<vtkTransform>::Take(this->Overlay->BuildOverlayToRASTransform());
    // Both points lie one pixel apart along the chosen axis, so the distance is that axis's scale
    // alone. Measuring x and y separately shows whether width and height were mixed up.
    const double a[3] = { 100, 100, 0 };
    const double b[3] = { axis == 0 ? 101.0 : 100.0, axis == 1 ? 101.0 : 100.0, 0 };
    double ra[3], rb[3];
    toRAS->TransformPoint(a, ra);
    toRAS->TransformPoint(b, rb);
    return std::sqrt(vtkMath::Distance2BetweenPoints(ra, rb));
  };
  const char* const typed[] = { "866", "541.8", "1600", "900" };
  for (int i = 0; i < 4; ++i)
  {
    // The first two texts go to width and height, the last two to the columns and rows of the
    // resolution. Nothing is applied until the button is pressed.
    this->Widget(i < 2 ? size[i] : pixels[i - 2], "type", typed[i]);
  }
  this->Widget(update, "press");
  EXPECT_DOUBLE_EQ(this->Overlay->GetMonitorPhysicalSizeMM()[0], 866.0);
  EXPECT_DOUBLE_EQ(this->Overlay->GetMonitorPixelResolution()[1], 900.0);
  // The typed size is the overlay's scale at once, and the calibration keeps it.
  EXPECT_NEAR(pixelSize(0), 866.0 / 1600.0, 1e-9);
  // Here 866 mm over 1600 pixels make 0.54125 mm along x, and 541.8 mm over 900 make 0.602 along
  // y, so the pixels need not be square.
  EXPECT_NEAR(pixelSize(1), 541.8 / 900.0, 1e-9);
  ASSERT_TRUE(this->Node->HasMonitorSize());
  const std::string saved = CalibrationText(this->Node);
  // The search covers both keys at once, so it also fixes their order, the space after the last
  // number and their place right before the version.
  EXPECT_NE(saved.find(" MonitorPhysicalSizeMM=\"866 541.8 \"\n"
                       " MonitorPixelResolution=\"1600 900 \"\n AcuvaneVersion="),
    std::string::npos)
    << saved;

  // A zero, a negative, an infinite size or a word would make the scale singular or mirror
  // it: nothing is applied, and the message names the entry.
  for (const char* wrong : { "0", "-5", "inf", "wide" })
  {
    SCOPED_TRACE(wrong);
    this->Widget(pixels[1], "type", wrong);
    // A good width is typed beside the wrong row count. If 500 were taken on its own, the size and
    // the resolution would no longer belong together, so the old 866 has to stay.
    this->Widget(size[0], "type", "500");
    this->Widget(update, "press");
    EXPECT_DOUBLE_EQ(this->Overlay->GetMonitorPhysicalSizeMM()[0], 866.0);
    EXPECT_DOUBLE_EQ(this->Node->GetMonitorPhysicalSizeMM()[0], 866.0);
    EXPECT_DOUBLE_EQ(this->Node->GetMonitorPixelResolution()[1], 900.0);
    EXPECT_NEAR(pixelSize(0), 866.0 / 1600.0, 1e-9);
    const std::string message = this->Panel->GetWizardWidget()->GetMessageText();
    EXPECT_NE(message.find(std::string("\"") + wrong + "\" is not a positive number"),
      std::string::npos)
      << message;
  }

  // Choosing a row takes its size again and shows it in the entries.
  this->Widget(this->HardwareMenu(), "pick", "Dell desktop");
  // The typed size gives way to the row's, and the node no longer counts as having a size of its
  // own.
  EXPECT_FALSE(this->Node->HasMonitorSize());
  EXPECT_EQ(this->Widget(size[0], "value"), "531");
  EXPECT_EQ(this->Widget(size[1], "value"), "299");
  // The typed 1600 is dropped too: the scale is again the row's width over the real screen's
  // pixels.
  EXPECT_NEAR(pixelSize(0), 531.0 / this->Overlay->GetScreenDimensions()[0], 1e-9);
  // A size that comes from the row is not written to the file, as the hardware index already tells
  // it.
  EXPECT_EQ(CalibrationText(this->Node).find("MonitorPhysicalSizeMM"), std::string::npos);
}

TEST_F(AcuvaneCalibrateStepInHostTest, ShowingThePageAgainObservesItsWidgetsOnce)
{
  this->ChoosePlanningVolume();
  // The page is shown twice more on purpose. If each showing added its observers again, one pick
  // would run the handler several times and the frame count below would exceed 1.
  this->Step->ShowUserInterface();
  this->Step->ShowUserInterface();
  // HardwareSelected redraws the overlay once.
  AcuvaneEventCounter renders(this->Overlay->GetRenderWindow(), vtkCommand::EndEvent);
  this->Widget(this->HardwareMenu(), "pick", "Dell desktop");
  EXPECT_EQ(renders.Count, 1);
  EXPECT_EQ(this->Node->GetHardwareIndex(), 3);
}

TEST_F(AcuvaneCalibrateStepInHostTest, RefreshingInAnotherStepLeavesThatStepsMessage)
{
  this->ChoosePlanningVolume();
  this->Tcl({ "lumora", "widget", this->Captioned("Plan"), "press" });
  vtkKWWizardWidget* wizard = this->Panel->GetWizardWidget();
  wizard->SetMessageText("the plan step's message");
  // Changing the node refreshes the calibrate page although the plan step is current. The entry
  // has to follow, while the message line, which the steps share, has to be left alone.
  this->Node->SetTableAtScanner(3.0);
  EXPECT_EQ(this->Widget(this->Entry("Calibration at scanner laser (mm):"), "value"), "3");
  EXPECT_STREQ(wizard->GetMessageText(), "the plan step's message");
}

TEST_F(AcuvaneCalibrateStepInHostTest, PointPairsFitTheCalibrationAndTellHowWell)
{
  // The bead's view pixel on the shown slice and the Red slice-plane point that pixel is.
  const auto beadPixel = [this](int bead, int pixel[2], double slice[2]) {
    // The view pixel is a whole number, so the point it stands for may lie slightly beside the
    // bead. The pair is built from that clicked point, not from the bead's own position.
    double ras[3], clicked[3];
    vtkAcuvanePhantomVolumes::GetBeadRAS(bead, ras);
    this->PixelOf(ras, pixel, clicked);
    // The inverse of slice-to-RAS brings the clicked point into the plane's own coordinates; the
    // fourth component 1 makes the translation count.
    vtkNew<vtkMatrix4x4> rasToSlice;
    vtkMatrix4x4::Invert(this->Red()->GetSliceNode()->GetSliceToRAS(), rasToSlice);
    const double in[4] = { clicked[0], clicked[1], clicked[2], 1.0 };
    double onPlane[4];
    rasToSlice->MultiplyPoint(in, onPlane);
    slice[0] = onPlane[0];
    slice[1] = onPlane[1];
  };
  this->ChoosePlanningVolume();
  this->Tcl({ "lumora", "slice", "Red", "offset", "-45" });
  this->Settle();
  vtkAcuvanePointCalibrationPanel* points = this->Step->GetPointCalibrationPanel();
  // With no fit made, the panel must say so and not show a residual of zero.
  EXPECT_EQ(points->GetResultText(), "Residual: not measured");
  this->Widget(this->Captioned("Mark pairs:"), "check", "1");
  ASSERT_TRUE(points->GetMarking());

  // Where the mirror shows each bead: the overlay's pixel for a calibration of 1.5 degrees and
  // (2, -1) mm, which the fit must find.
  const auto seenAt = [this](const double slice[2], double pixel[2]) {
    // The node takes the sought calibration only while the transform is built. The inverse then
    // leads from the slice plane to the overlay's pixel, and the node goes back to zero so that
    // the fit cannot start from the answer.
    this->Node->SetSecondMonitorRotation(1.5);
    this->Node->SetSecondMonitorTranslation(2.0, -1.0);
    vtkSmartPointer<vtkTransform> toSlice =
      vtkSmartPointer<vtkTransform>::Take(this->Overlay->BuildOverlayToSlicePlaneTransform());
    toSlice->Inverse();
    const double in[3] = { slice[0], slice[1], 0.0 };
    double out[3];
    toSlice->TransformPoint(in, out);
    pixel[0] = out[0];
    pixel[1] = out[1];
    this->Node->SetSecondMonitorRotation(0.0);
    this->Node->SetSecondMonitorTranslation(0.0, 0.0);
  };
  // The slice offset is noted before the first arrow key, since arrows pressed while a point is
  // pending must not scroll the view.
  const double offset = this->Red()->GetLogic()->GetSliceOffset();
  for (int bead = 0; bead < 4; ++bead)
  {
    SCOPED_TRACE("bead " + std::to_string(bead));
    int viewPixel[2];
    double slice[2], seen[2];
    beadPixel(bead, viewPixel, slice);
    this->Tcl({ "lumora", "interact", "Red", "click", std::to_string(viewPixel[0]),
      std::to_string(viewPixel[1]) });
    this->Settle();
    // The click only opens a pair. It stays pending until its overlay position is confirmed.
    ASSERT_TRUE(points->HasPendingPoint());
    EXPECT_NE(points->GetStatusText().find("move the crosshair"), std::string::npos);
    // The arrows move the crosshair a pixel each, and not the Red view's slice.
    const double start[2] = { this->Overlay->GetCalibrationMarks()->GetCrosshair()[0],
      this->Overlay->GetCalibrationMarks()->GetCrosshair()[1] };
    this->Key("Up");
    this->Key("Up");
    this->Key("Left");
    // One Left lowers x by 1 and two Ups raise y by 2, so y grows upwards.
    EXPECT_DOUBLE_EQ(this->Overlay->GetCalibrationMarks()->GetCrosshair()[0], start[0] - 1);
    EXPECT_DOUBLE_EQ(this->Overlay->GetCalibrationMarks()->GetCrosshair()[1], start[1] + 2);
    EXPECT_DOUBLE_EQ(this->Red()->GetLogic()->GetSliceOffset(), offset);
    seenAt(slice, seen);
    // The crosshair is set to the computed position with its fractions, which whole-pixel arrow
    // steps could not reach. This is why the residuals below can come out as 0.00.
    points->MoveCrosshair(seen);
    this->Key("Return");
    EXPECT_FALSE(points->HasPendingPoint());
    // Return completes the pending pair, so after bead 2 there are three.
    EXPECT_EQ(points->GetCalibration()->GetNumberOfPairs(), bead + 1);
  }
  this->Widget(this->Captioned("Fit"), "press");
  // The four pairs were made with 1.5 degrees and (2, -1) mm, and the node stood at zero until the
  // fit, so these numbers can come only from the pairs.
  EXPECT_NEAR(this->Node->GetSecondMonitorRotation(), 1.5, 1e-6);
  EXPECT_NEAR(this->Node->GetSecondMonitorTranslation()[0], 2.0, 1e-6);
  EXPECT_NEAR(this->Node->GetSecondMonitorTranslation()[1], -1.0, 1e-6);
  const std::string result = points->GetResultText();
  // The number of the worst pair is left open, because with exact pairs only rounding decides
  // which one it is.
  EXPECT_NE(result.find("RMS residual 0.00 mm, worst pair "), std::string::npos) << result;
  EXPECT_NE(result.find(" (0.00 mm)"), std::string::npos) << result;
  EXPECT_NE(result.find("Leave-one-out error (mm): 1: 0.00 2: 0.00 3: 0.00 4: 0.00"),
    std::string::npos)
    << result;
  const std::string saved = CalibrationText(this->Node);
  EXPECT_NE(saved.find(" PointCalibrationLeaveOneOut=\""), std::string::npos) << saved;

  // A nudge keeps the measures shown, marked as no longer the fit's.
  this->Key("w");
  EXPECT_NE(points->GetResultText().find("(changed by hand since)"), std::string::npos);
  EXPECT_NE(CalibrationText(this->Node).find(" PointCalibrationChangedByHand=\"1\""),
    std::string::npos);

  // Two pairs are refused, saying why, the calibration as it was.
  this->Widget(this->Captioned("Clear pairs"), "press");
  // The rotation is read after the fit and the nudge, so it is the calibration that the refused
  // fit has to leave in place.
  const double rotation = this->Node->GetSecondMonitorRotation();
  for (int bead = 0; bead < 2; ++bead)
  {
    int viewPixel[2];
    double slice[2];
    beadPixel(bead, viewPixel, slice);
    this->Tcl({ "lumora", "interact", "Red", "click", std::to_string(viewPixel[0]),
      std::to_string(viewPixel[1]) });
    // The crosshair is accepted where it first stands. The positions do not matter, since the fit
    // is refused for the number of pairs alone.
    this->Key("Return");
  }
  this->Widget(this->Captioned("Fit"), "press");
  EXPECT_DOUBLE_EQ(this->Node->GetSecondMonitorRotation(), rotation);
  const std::string message = this->Panel->GetWizardWidget()->GetMessageText();
  EXPECT_NE(message.find("at least 3 distinct pairs; 2 marked"), std::string::npos) << message;
  this->Widget(this->Captioned("Mark pairs:"), "check", "0");
  // Switching marking off also has to take the crosshair from the overlay.
  EXPECT_FALSE(this->Overlay->GetCalibrationMarks()->GetCrosshairShown());
}

// The mouse over the overlay window moves the crosshair, and its left button places it: the
// pointer is moved and pressed through X as a person's would be.
TEST_F(AcuvaneCalibrateStepInHostTest, TheCrosshairFollowsThePointerAndAClickPlacesIt)
{
  this->ChoosePlanningVolume();
  this->Tcl({ "lumora", "slice", "Red", "offset", "-45" });
  this->Settle();
  vtkAcuvanePointCalibrationPanel* points = this->Step->GetPointCalibrationPanel();
  this->Widget(this->Captioned("Mark pairs:"), "check", "1");
  double ras[3], clicked[3];
  int viewPixel[2];
  vtkAcuvanePhantomVolumes::GetBeadRAS(2, ras);
  this->PixelOf(ras, viewPixel, clicked);
  this->Tcl({ "lumora", "interact", "Red", "click", std::to_string(viewPixel[0]),
    std::to_string(viewPixel[1]) });
  this->Settle();
  // The pointer is followed for a pending point, so the click in the Red view has to have arrived
  // before the mouse is moved.
  ASSERT_TRUE(points->HasPendingPoint());

  vtkRenderWindow* window = this->Overlay->GetRenderWindow();
  // VTK hands out the display and window as untyped pointers; on X11 they are the Display and the
  // window's id, which the X calls below need.
  auto* display = static_cast<Display*>(window->GetGenericDisplayId());
  const auto id = reinterpret_cast<Window>(window->GetGenericWindowId());
  ASSERT_NE(display, nullptr);
  const int height = window->GetSize()[1];
  const auto pointerTo = [&](int x, int y) {
    // X counts rows from the top, the overlay from the bottom.
    XWarpPointer(display, None, id, 0, 0, 0, 0, x, height - 1 - y);
    // XSync waits until the server has carried out the move, so the tick that follows sees the new
    // position. For a window 600 rows high, overlay row 200 is X row 399.
    XSync(display, False);
    points->PointerTick();
  };
  pointerTo(300, 200); // the first look only notes where the pointer rests
  // The pointer has moved since the first look, so from here on the crosshair takes its position.
  pointerTo(310, 205);
  EXPECT_DOUBLE_EQ(this->Overlay->GetCalibrationMarks()->GetCrosshair()[0], 310);
  EXPECT_DOUBLE_EQ(this->Overlay->GetCalibrationMarks()->GetCrosshair()[1], 205);
  pointerTo(321, 198);
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XSync(display, False);
  // The tick has to come while the button is held down, as it looks at the pointer's present
  // state; a release sent before it would leave no press to see.
  points->PointerTick();
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  XSync(display, False);
  EXPECT_FALSE(points->HasPendingPoint());
  ASSERT_EQ(points->GetCalibration()->GetNumberOfPairs(), 1);
  // The pair holds 321 and 198, the place of the last move, so the click took the pointer's
  // position and not the crosshair's earlier one at 310 and 205.
  EXPECT_DOUBLE_EQ(points->GetCalibration()->GetPairs()[0].OverlayPixel[0], 321);
  EXPECT_DOUBLE_EQ(points->GetCalibration()->GetPairs()[0].OverlayPixel[1], 198);
}
