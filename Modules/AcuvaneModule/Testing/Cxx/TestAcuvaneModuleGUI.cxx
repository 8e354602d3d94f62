// The module panel in the real host: its page, the routing of the "Red" view's events to the
// steps, the workphase buttons, the volume roles, tear-down and the parameter node in a scene file.
// ITK before anything that may pull in X11 headers.
#include <itkMetaDataObject.h>

#include "AcuvaneTestSupport.h"
#include "AcuvaneModuleHostFixture.h"
#include "AcuvaneOperatorMessages.h"
#include "AcuvaneOverrideFactory.h"
#include "AcuvanePicture.h"
#include "AcuvaneWindowGrab.h"
#include "vtkAcuvaneCalibrateStep.h"
#include "vtkAcuvaneInsertStep.h"
#include "vtkAcuvaneModuleGUI.h"
#include "vtkAcuvaneModuleLogic.h"
#include "vtkAcuvanePhantomGenerator.h"
#include "vtkAcuvanePlanStep.h"
#include "vtkAcuvaneSecondaryMonitor.h"
#include "vtkAcuvaneValidateStep.h"
#include "vtkKWMenu.h"
#include "vtkKWMenuButton.h"
#include "vtkKWPushButton.h"
#include "vtkKWWizardWidget.h"
#include "vtkKWWizardWorkflow.h"
#include "vtkLumoraApplication.h"
#include "vtkLumoraApplicationLogic.h"
#include "vtkLumoraModuleLoader.h"
#include "vtkLumoraModuleUIPanel.h"
#include "vtkLumoraNodeSelectorWidget.h"
#include "vtkLumoraSliceLogic.h"
#include "vtkKWEntry.h"
#include "vtkKWFrame.h"
#include "vtkKWScaleWithEntry.h"
#include "vtkLumoraSliceAnnotation.h"
#include "vtkLumoraSliceViewer.h"
#include "vtkSCNXAcuvaneModuleNode.h"
#include "vtkSCNXScalarVolumeDisplayNode.h"
#include "vtkSCNXScalarVolumeNode.h"
#include "vtkSCNXScene.h"
#include "vtkSCNXSceneFile.h"
#include "vtkSCNXSelectionNode.h"
#include "vtkSCNXSliceNode.h"

#include <vtkCornerAnnotation.h>
#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkDataArray.h>
#include <vtkObjectFactory.h>
#include <vtkPointData.h>
#include <vtkTextActor.h>
#include <vtkVersionMacros.h>
#include <vtksys/SystemTools.hxx>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
// What the panel handed to the steps, in order ("Plan click", "Calibrate key", "Insert reset").
std::vector<std::string> StepLog;

// Steps that record the entry points the panel calls, put in by an object-factory override.
class RecordingCalibrateStep : public vtkAcuvaneCalibrateStep
{
public:
  static RecordingCalibrateStep* New();
  // The base class's handler is not called, so a key press is only written to StepLog and the step
  // itself changes nothing. A test that sees some other effect of a key therefore knows that the
  // effect did not come from this step.
  void ProcessKeyboardEvents(vtkObject*, unsigned long, void*) override
  {
    StepLog.push_back("Calibrate key");
  }
  // Records the call without running the real reset. Tests can check that the panel reset the
  // steps and in which order, but not what a real reset would clear.
  void Reset() override { StepLog.push_back("Calibrate reset"); }
};
vtkStandardNewMacro(RecordingCalibrateStep);

// Records the three kinds of call that the click, move and reset tests look for. Moves are logged
// as well, so a test that compares the whole log also notices a move that came with a click.
class RecordingPlanStep : public vtkAcuvanePlanStep
{
public:
  static RecordingPlanStep* New();
  void ProcessImageClickEvents(vtkObject*, unsigned long event, void*) override
  {
    // Any event other than a left press is logged as "Plan ?". If a release or another button were
    // passed on to the step, the exact comparison with "Plan click" would fail instead of counting
    // it as a click.
    StepLog.push_back(event == vtkCommand::LeftButtonPressEvent ? "Plan click" : "Plan ?");
  }
  void ProcessMouseMoveEvent(vtkObject*, unsigned long, void*) override
  {
    StepLog.push_back("Plan move");
  }
  void Reset() override { StepLog.push_back("Plan reset"); }
};
vtkStandardNewMacro(RecordingPlanStep);

// Only Reset() is replaced here. The insert step's other behaviour is inherited, so mouse and key
// events passed to it leave no entry in StepLog.
class RecordingInsertStep : public vtkAcuvaneInsertStep
{
public:
  static RecordingInsertStep* New();
  void Reset() override { StepLog.push_back("Insert reset"); }
};
vtkStandardNewMacro(RecordingInsertStep);

// Logs clicks and resets, but has no entry for mouse moves, unlike the plan step. A move handed to
// this step would go to the inherited method and stay out of StepLog.
class RecordingValidateStep : public vtkAcuvaneValidateStep
{
public:
  static RecordingValidateStep* New();
  void ProcessImageClickEvents(vtkObject*, unsigned long event, void*) override
  {
    StepLog.push_back(event == vtkCommand::LeftButtonPressEvent ? "Validate click" : "Validate ?");
  }
  void Reset() override { StepLog.push_back("Validate reset"); }
};
vtkStandardNewMacro(RecordingValidateStep);


// Tcl helpers over the Tk widget tree: the texts shown under a widget (mapped ones), in tree
// order, and the first widget under it that has a text, mapped or not.
const char* const WidgetTreeProcs = R"(
proc acuvaneTexts {w} {
  set out {}
  if {![winfo ismapped $w]} { return $out }
  if {![catch {$w cget -text} text] && $text ne ""} { lappend out $text }
  foreach c [winfo children $w] { set out [concat $out [acuvaneTexts $c]] }
  return $out
}
proc acuvaneFind {w text} {
  if {![catch {$w cget -text} t] && $t eq $text} { return $w }
  foreach c [winfo children $w] {
    set found [acuvaneFind $c $text]
    if {$found ne ""} { return $found }
  }
  return ""
}
)";

// The text of one corner of the Red view. VTK numbers the corners from 0, lower left, through 1,
// lower right, and 2, upper left, to 3, upper right.
std::string CornerText(vtkLumoraSliceGUI* red, int corner)
{
  const char* text =
    red->GetSliceViewer()->GetRenderWidget()->GetCornerAnnotation()->GetText(corner);
  // GetText() may give a null pointer for a corner that has no text, and a std::string must not be
  // built from null. The empty string stands for such a corner.
  return text ? text : "";
}

// Whether a picture shows a lit-white volume: it whitens 80 % of the Red view and 40 % of the
// overlay (which shows it at true scale), the phantom's slice about 1 % and 0.5 %.
bool LitWhite(const AcuvanePicture& picture)
{
  // The limit of 250 rather than 255 leaves a little room for rendering that does not hit pure
  // white.
  const int white = picture.Count([](const AcuvaneRGB& c) { return c.Grey() >= 250; });
  // One tenth of the pixels lies well between the two groups of shares: a picture of 400 x 300 has
  // 120000 pixels and needs more than 12000 white ones. A lit volume gives about 48000 on the
  // overlay, the phantom about 600.
  return white > picture.GetWidth() * picture.GetHeight() / 10;
}

// Formats a number as the corner lines show it, with one digit after the point: 123 becomes
// "123.0". The tests build their expected text with it, so it has to follow any change to the
// format of those lines.
std::string OneDecimal(double value)
{
  char text[64];
  std::snprintf(text, sizeof(text), "%.1f", value);
  return text;
}
}

// The host fixture with recording steps in place of the real ones, and with helpers that work the
// panel as an operator would: by button text, selector label and widget path. Everything runs in
// one process, so what SetUp() registers globally TearDown() has to take back.
class AcuvaneModuleGUITest : public AcuvaneModuleHostTest
{
protected:
  // The overrides have to be registered before the base class's SetUp() brings up the host and its
  // panel, because an object factory affects only objects made after its registration. Steps made
  // earlier would be the real ones, and StepLog would stay empty.
  void SetUp() override
  {
    // StepLog is a global that outlives each test's fixture, so entries left by an earlier test
    // would show up in this one.
    StepLog.clear();
    // Steps that record what reaches them.
    AcuvaneOverrideFactory* steps = this->Factory;
    // The first name is the class that is asked for, the second the class that is made in its
    // place. Each replacement derives from the class it replaces, so the panel can use it through
    // the same pointer type.
    steps->Replace<RecordingCalibrateStep>("vtkAcuvaneCalibrateStep", "RecordingCalibrateStep");
    steps->Replace<RecordingPlanStep>("vtkAcuvanePlanStep", "RecordingPlanStep");
    steps->Replace<RecordingInsertStep>("vtkAcuvaneInsertStep", "RecordingInsertStep");
    steps->Replace<RecordingValidateStep>("vtkAcuvaneValidateStep", "RecordingValidateStep");
    vtkObjectFactory::RegisterFactory(this->Factory);
    AcuvaneModuleHostTest::SetUp();
    // A fatal failure inside the base class's SetUp() returns only from that function. Without
    // this check the lines below would go on with a host that may not have come up.
    if (this->HasFatalFailure())
    {
      return;
    }
    // Defines acuvaneTexts and acuvaneFind in the application's interpreter, which exists only
    // once the host is up. Page-based helpers such as PressWorkphaseButton() and Relief() depend
    // on them.
    this->App()->EvalScript(WidgetTreeProcs);
    this->Settle();
  }

  // Undoes SetUp() in reverse: the host goes first, while the overrides are still registered, then
  // the factory. VTK keeps registered factories in a global list, so one left there would still
  // affect whatever the process creates next.
  void TearDown() override
  {
    AcuvaneModuleHostTest::TearDown();
    vtkObjectFactory::UnRegisterFactory(this->Factory);
  }

  // The Tk path of the module's page, the root from which acuvaneFind and acuvaneTexts search.
  // Starting there keeps widgets of the same text elsewhere in the host out of the result.
  const char* Page()
  {
    return this->Panel->GetUIPanel()->GetPageWidget("AcuvaneModule")->GetWidgetName();
  }


  // Finds the button by its exact text, so "Plan" does not match a title such as "2/4. Plan", and
  // runs its command through Tk's "invoke". A missing button ends only this helper, since
  // ASSERT_FALSE returns from the function it stands in; the calling test goes on, marked as
  // failed.
  void PressWorkphaseButton(const char* text)
  {
    const std::string button = this->Tcl({ "acuvaneFind", this->Page(), text });
    ASSERT_FALSE(button.empty()) << text;
    this->Tcl({ button, "invoke" });
  }

  // For a button the test already holds a pointer to, such as the wizard's Next and Back. It goes
  // through the host's "widget" command instead of a search by text.
  void Press(vtkKWWidget* button) { this->Lumora({ "widget", button->GetWidgetName(), "press" }); }

  // The relief shows which workphase button is active: the tests expect "sunken" for the current
  // phase and "groove" for the other three. The inner call finds the widget's path, the outer one
  // asks that widget for the option.
  std::string Relief(const char* text)
  {
    return this->Tcl({ this->Tcl({ "acuvaneFind", this->Page(), text }), "cget", "-relief" });
  }

  // Loads a file or DICOM folder of the phantom and picks it in the selector, as an operator does.
  // `file` is appended to the phantom's folder and so starts with a slash. The label is given
  // without the colon that the page shows. A failed load is reported but does not stop the test,
  // so callers that use the result check it for null.
  vtkSCNXScalarVolumeNode* Choose(const char* selectorLabel, const std::string& file)
  {
    vtkSCNXScalarVolumeNode* volume = this->Host->LoadVolume((this->Phantom + file).c_str());
    EXPECT_NE(volume, nullptr) << file;
    vtkLumoraNodeSelectorWidget::FindSelectorByLabel(selectorLabel)->PickNode(volume);
    this->Settle();
    return volume;
  }

  vtkKWWizardStep* CurrentStep()
  {
    return this->Panel->GetWizardWidget()->GetWizardWorkflow()->GetCurrentStep();
  }

  // The background layer of the Red view. It is read from the slice logic and not from the panel,
  // so it tells what is really displayed, whatever role the panel gives that volume.
  vtkSCNXNode* ShownVolume() { return this->Red()->GetLogic()->GetBackgroundVolumeNode(); }

  /// A phantom volume with every voxel at its type's maximum: white in any view.
  vtkSCNXScalarVolumeNode* LoadLitWhite(const std::string& file)
  {
    vtkSCNXScalarVolumeNode* volume = this->Host->LoadVolume((this->Phantom + file).c_str());
    EXPECT_NE(volume, nullptr) << file;
    if (volume)
    {
      vtkImageData* image = volume->GetImageData();
      // The maximum of the scalar type lies above any usual window, so every voxel is drawn white
      // whatever window and level the display has.
      image->GetPointData()->GetScalars()->Fill(image->GetScalarTypeMax());
      // The voxels were written straight into the array, so the image is marked as changed for the
      // display pipeline to draw it again. Without that, a view could keep a picture made before
      // the fill.
      image->Modified();
    }
    return volume;
  }

  /// What the host's own loading did to the views is undone: they show `volume`.
  void ShowInViews(vtkSCNXScalarVolumeNode* volume)
  {
    this->Host->GetApplicationLogic()->GetSelectionNode()->SetActiveVolumeID(volume->GetID());
    this->Host->GetApplicationLogic()->PropagateVolumeSelection(1);
    this->Settle();
  }

  /// The offset the Red view's position text tells ("S 766.2 mm  slice 15/28"); it and the
  /// slider's entry must tell the same.
  double ExpectSliderAgreesWithTheView()
  {
    const std::string text =
      this->Red()->GetSliceAnnotation()->GetSlicePositionActor()->GetInput();
    // Starts as not-a-number, so that a text without a number cannot pass by accident: every
    // comparison with NaN is false, which makes the check below and those of the callers fail.
    double shown = std::nan("");
    EXPECT_EQ(std::sscanf(text.c_str(), "S %lf mm", &shown), 1) << text;
    const char* entry = this->Red()->GetSliceViewer()->GetSliceSlider()->GetEntry()->GetValue();
    // The view's text has one decimal, so a rounded value lies up to 0.05 from the true one: 766.2
    // stands for anything from 766.15 to 766.25.
    EXPECT_NEAR(std::atof(entry), shown, 0.05) << "the slider's entry " << entry << ", the view's "
                                               << text;
    return shown;
  }

  // Held by the fixture because TearDown() must unregister the same object that SetUp()
  // registered. GoogleTest makes a new fixture for each test, so each test has a factory of its
  // own.
  vtkNew<AcuvaneOverrideFactory> Factory;
};

TEST_F(AcuvaneModuleGUITest, ThePageShowsItsFramesInOrderAndHidesTheRest)
{
  // The texts of the first four frames, in the order of the widget tree. The wizard's frame is the
  // fifth and is compared only by how it begins, further down.
  const std::vector<std::vector<std::string>> expected = {
    { "- Help" },
    { "Experiment", "Planning Volume:", "None", "Validation volume:", "None", "Study",
      "Operator:", "Condition:", "Target:", "Passes:", "Control scans:", "Note:", "Outcome:",
      "not stated", "Load experiment", "Save experiment" },
    { "00:00", "00:00", "00:00", "00:00", "Timer", "Reset Timer" },
    { "Calibrate", "Plan", "Insert", "Validate" },
  };
  // Built again, whole or in parts: still one set of frames.
  for (int build = 0; build < 2; ++build)
  {
    SCOPED_TRACE(build == 0 ? "built by the host" : "built again");
    // "pack slaves" lists the packed children in packing order, so this also checks the order of
    // the frames. Frames left over from an earlier build would make the list longer than five.
    const std::string slaves = this->Tcl({ "pack", "slaves", this->Page() });
    // Splits the list at blanks. The blank added at the end closes the last word, which would
    // otherwise never be stored; the test for an empty word keeps double blanks from giving empty
    // entries. ".a .b" gives ".a" and ".b".
    const std::vector<std::string> frames = [&] {
      std::vector<std::string> list;
      std::string word;
      for (char c : slaves + " ")
      {
        if (c == ' ' && !word.empty())
        {
          list.push_back(word);
          word.clear();
        }
        else if (c != ' ')
        {
          word += c;
        }
      }
      return list;
    }();
    // Fatal, because the code below uses entries 0 to 4 of the list without further checks.
    ASSERT_EQ(frames.size(), 5u) << slaves;
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
      std::string want;
      for (const std::string& text : expected[i])
      {
        // Tcl writes a list element that contains a blank in braces, so the expected text is built
        // in the same form: "Planning Volume:" becomes "{Planning Volume:}", while "None" stays as
        // it is.
        const bool braced = text.find(' ') != std::string::npos;
        want += (want.empty() ? "" : " ") + (braced ? "{" + text + "}" : text);
      }
      EXPECT_EQ(this->Tcl({ "acuvaneTexts", frames[i] }), want) << "frame " << i;
    }
    const std::string wizard = this->Tcl({ "acuvaneTexts", frames[4] });
    const std::string shownStep =
      "{- Wizard} {1/4. Calibrate} {Do image overlay system calibration}";
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the text begins with the expected step. What the wizard shows after that is left open.
    EXPECT_EQ(wizard.rfind(shownStep, 0), 0u) << wizard;

    for (const char* hidden : { "ACUVANE Parameters", "Window/Level", "Window", "Level" })
    {
      // acuvaneFind also finds widgets that are not mapped, whereas acuvaneTexts skips them with
      // all their children. A hidden frame is therefore found here although none of its texts
      // appeared in the lists above.
      const std::string widget = this->Tcl({ "acuvaneFind", this->Page(), hidden });
      ASSERT_FALSE(widget.empty()) << hidden << " is built";
      EXPECT_EQ(this->Tcl({ "winfo", "ismapped", widget }), "0") << hidden;
    }
    EXPECT_EQ(this->Relief("Calibrate"), "sunken");
    EXPECT_EQ(this->Relief("Plan"), "groove");

    // Builds the whole page again and then three of its parts once more, after the checks of the
    // first pass. The second pass repeats the same checks on the result, so a build that adds
    // frames instead of reusing them fails there.
    this->Panel->BuildGUI();
    this->Panel->BuildGUIForHelpFrame();
    this->Panel->BuildGUIForExperimentFrame();
    this->Panel->BuildGUIForWorkphases();
    this->Settle();
  }
}

TEST_F(AcuvaneModuleGUITest, ClicksReachThePlanThenTheValidateStepInEveryWorkphase)
{
  this->Choose("Planning Volume", "/planning.nrrd");
  this->Choose("Validation volume", "/validation.nrrd");
  for (const char* phase : { "Calibrate", "Plan", "Insert", "Validate" })
  {
    SCOPED_TRACE(phase);
    this->PressWorkphaseButton(phase);
    // Cleared after the button press, so that only what the click itself sends is compared and
    // nothing that the phase change may have caused.
    StepLog.clear();
    this->PressButton(this->Red(), 1, 120, 80);
    // The comparison is exact in number and order: the plan step comes first and the validate step
    // second, in every phase. The panel passes each click to both and does not choose by
    // workphase.
    EXPECT_EQ(StepLog, (std::vector<std::string>{ "Plan click", "Validate click" }));
  }
}

TEST_F(AcuvaneModuleGUITest, KeyPressesReachTheCalibrateStepAndRefreshTheOverlayInEveryWorkphase)
{
  this->Choose("Planning Volume", "/planning.nrrd");
  this->Choose("Validation volume", "/validation.nrrd");
  // Counts finished renders of the overlay's window: EndEvent is raised when a render is complete.
  // The counter lives as long as the test, so each phase compares with the number before its own
  // key press.
  AcuvaneEventCounter renders(
    this->Panel->GetSecondaryMonitor()->GetRenderWindow(), vtkCommand::EndEvent);
  for (const char* phase : { "Calibrate", "Plan", "Insert", "Validate" })
  {
    SCOPED_TRACE(phase);
    this->PressWorkphaseButton(phase);
    StepLog.clear();
    const int before = renders.Count;
    this->Tcl({ "lumora", "interact", "Red", "key", "a" });
    EXPECT_EQ(StepLog, std::vector<std::string>{ "Calibrate key" });
    // The recording step ignores the key and changes no calibration value, so the new render does
    // not depend on a change made by the step.
    EXPECT_GT(renders.Count, before) << "the overlay follows the key at once";
  }
}

TEST_F(AcuvaneModuleGUITest, MouseMovesWriteAndThenReplaceTheCornerLines)
{
  // The DICOM series carries Patient Position HFS.
  vtkSCNXScalarVolumeNode* planning = this->Choose("Planning Volume", "/planning/dicom");
  ASSERT_NE(planning, nullptr);
  vtkSCNXScalarVolumeDisplayNode* display = planning->GetScalarVolumeDisplayNode();
  // The two lines as the panel should write them, for instance "W: 100.0" and "L: 35.0" for a
  // window of 100 and a level of 35. They are taken from the display node, so no number of the
  // phantom is fixed here.
  const std::string windowLevel = "W: " + OneDecimal(display->GetWindow()) + "\nL: " +
    OneDecimal(display->GetLevel());
  vtkCornerAnnotation* corners =
    this->Red()->GetSliceViewer()->GetRenderWidget()->GetCornerAnnotation();
  // Text of the test's own in both corners. The panel has to keep it and put its lines below,
  // since others may write in the same corners.
  corners->SetText(1, "abc");
  corners->SetText(2, "x");
  // The second move is the important one: lines that were simply added at each move would then
  // stand there twice.
  for (int move = 0; move < 2; ++move)
  {
    this->Tcl({ "lumora", "interact", "Red", "move", std::to_string(40 + move), "50" });
    EXPECT_EQ(CornerText(this->Red(), 1), "abc\n" + windowLevel) << "move " << move;
    EXPECT_EQ(CornerText(this->Red(), 2), "x\nPP: HFS") << "move " << move;
  }
  // A moved window is shown at the next move, in place of the old lines.
  display->SetWindow(123.0);
  this->Tcl({ "lumora", "interact", "Red", "move", "60", "50" });
  EXPECT_EQ(CornerText(this->Red(), 1), "abc\nW: 123.0\nL: " + OneDecimal(display->GetLevel()));
}

// The "PP:" line tells the patient position of the volume the Red view shows, read from that
// volume's own header: the validation volume's while validating, the planning volume's otherwise,
// and none for a volume without one. The view is turned as that volume's patient lay (as the
// planning volume's when it does not say) and stays on its slice.
TEST_F(AcuvaneModuleGUITest, ThePatientPositionLineAndTheTurnAreTheShownVolumesOwn)
{
  // The DICOM series carries Patient Position HFS; the NRRD file carries none of its own.
  ASSERT_NE(this->Choose("Planning Volume", "/planning/dicom"), nullptr);
  vtkSCNXScalarVolumeNode* validation = this->Choose("Validation volume", "/validation.nrrd");
  ASSERT_NE(validation, nullptr);
  vtkCornerAnnotation* corners =
    this->Red()->GetSliceViewer()->GetRenderWidget()->GetCornerAnnotation();

  // Entering the validation phase shows the validation volume, leaving it the planning volume.
  struct Case
  {
    // One table row gives the header of the validation volume, the phase to enter and what should
    // show. In the row " F F S " the blanks are dropped, giving FFS. In the last row "hfs" counts
    // as no position at all, so the line is missing and the turn is that of the planning volume.
    const char* ValidationPosition; // null: the validation volume has no 0018|5100
    const char* Workphase;
    const char* Line; // the corner's text after the test's own "x"
    double Turn[4];   // the Red slice-to-RAS in-plane block: M00, M01, M10, M11
  } const cases[] = {
    { "HFDR", "Validate", "x\nPP: HFDR", { 0, -1, -1, 0 } },
    { "HFDR", "Plan", "x\nPP: HFS", { -1, 0, 0, 1 } },
    { nullptr, "Validate", "x", { -1, 0, 0, 1 } },
    { nullptr, "Insert", "x\nPP: HFS", { -1, 0, 0, 1 } },
    { " F F S ", "Validate", "x\nPP: FFS", { 1, 0, 0, 1 } },
    { "hfs", "Calibrate", "x\nPP: HFS", { -1, 0, 0, 1 } },
    { "hfs", "Validate", "x", { -1, 0, 0, 1 } }, // DICOM's code strings are upper case
  };
  vtkLumoraSliceLogic* red = this->Red()->GetLogic();
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string(c.Workphase) + " with a validation volume of " +
      (c.ValidationPosition ? c.ValidationPosition : "no position"));
    // A new dictionary for each case, which replaces the volume's whole header. In a case without
    // a position the entry is thus really absent and not left over from the case before.
    itk::MetaDataDictionary dictionary;
    if (c.ValidationPosition)
    {
      itk::EncapsulateMetaData<std::string>(dictionary, "0018|5100", c.ValidationPosition);
    }
    validation->SetMetaDataDictionary(dictionary);
    // Removes what the previous case wrote, so that a "PP:" line found below was written in this
    // case.
    corners->SetText(2, "x");
    // Moves the view by 3 mm in each case, so the offset to be kept differs every time. A phase
    // change that sent the view to a fixed slice could not pass.
    red->SetSliceOffset(red->GetSliceOffset() + 3.0);
    const double offset = red->GetSliceOffset();
    // The header is set before the press, and the table alternates "Validate" with other phases,
    // so every press is a real change of phase that has to read the header anew.
    this->PressWorkphaseButton(c.Workphase);
    // The corner lines are written when the mouse moves, so one move is needed before the text can
    // be compared.
    this->Tcl({ "lumora", "interact", "Red", "move", "40", "50" });
    EXPECT_EQ(CornerText(this->Red(), 2), c.Line);
    vtkMatrix4x4* turn = red->GetSliceNode()->GetSliceToRAS();
    // The columns of this block say where the view's right and up directions point in patient
    // space. For HFS, -1 and 1 mean right on screen is the patient's left and up is anterior. For
    // HFDR, a patient lying on the right side, right on screen is posterior and up is the
    // patient's left.
    EXPECT_EQ(std::vector<double>({ turn->GetElement(0, 0), turn->GetElement(0, 1),
                turn->GetElement(1, 0), turn->GetElement(1, 1) }),
      std::vector<double>(c.Turn, c.Turn + 4));
    EXPECT_NEAR(red->GetSliceOffset(), offset, 1e-9) << "the view keeps its slice";
  }
}

TEST_F(AcuvaneModuleGUITest, NodeAndDisplayChangesReachTheTimerRowAndTheOverlay)
{
  vtkSCNXScalarVolumeNode* planning = this->Choose("Planning Volume", "/planning.nrrd");
  // The node's step times show in the timer row as minutes and seconds.
  this->Node->SetTimeOnPlanStep(65.7);
  this->Node->SetTimeOnValidateStep(6000.0);
  const std::string texts = this->Tcl({ "acuvaneTexts", this->Page() });
  // The four times stand in the order of the steps. 65.7 seconds show as 01:05, so the fraction is
  // cut off and not rounded. 6000 seconds show as 100:00: minutes run on past 59 and are not
  // turned into hours.
  EXPECT_NE(texts.find("00:00 01:05 00:00 100:00 Timer {Reset Timer}"), std::string::npos) << texts;

  // A new window of the planning volume's display is drawn on the overlay at once.
  AcuvaneEventCounter renders(
    this->Panel->GetSecondaryMonitor()->GetRenderWindow(), vtkCommand::EndEvent);
  planning->GetScalarVolumeDisplayNode()->SetWindow(200.0);
  // No Settle() comes in between, so the render has to happen within the call that set the window.
  // A render put off to the idle loop would not count.
  EXPECT_GT(renders.Count, 0);
}

TEST_F(AcuvaneModuleGUITest, TheOverlayFollowsTheSliceOffsetBeyondTheTolerance)
{
  this->Choose("Planning Volume", "/planning.nrrd");
  vtkLumoraSliceLogic* red = this->Red()->GetLogic();
  vtkAcuvaneSecondaryMonitor* overlay = this->Panel->GetSecondaryMonitor();
  const double start = red->GetSliceOffset();
  // The node must already agree with the view. Otherwise the next check, that a tiny move leaves
  // the node alone, would say nothing.
  ASSERT_DOUBLE_EQ(this->Node->GetCurrentSliceOffset(), start);

  // A move of 0.00005 mm counts as none: the node and the overlay keep the old offset although the
  // view has taken the new one. This keeps rounding noise from causing updates.
  red->SetSliceOffset(start + 0.00005);
  EXPECT_DOUBLE_EQ(this->Node->GetCurrentSliceOffset(), start);
  EXPECT_DOUBLE_EQ(overlay->GetCurrentSliceOffset(), start);

  // Well beyond the tolerance. The new value must be start + 1.5 exactly as the view has it, with
  // nothing left over from the small move that was ignored.
  red->SetSliceOffset(start + 1.5);
  EXPECT_DOUBLE_EQ(this->Node->GetCurrentSliceOffset(), start + 1.5);
  EXPECT_DOUBLE_EQ(overlay->GetCurrentSliceOffset(), start + 1.5);
}

// The phantom's DICOM series reaches the landmark plane (S 0): the procedure opens on it.
TEST_F(AcuvaneModuleGUITest, APlanningVolumeThroughTheLandmarkOpensOnIt)
{
  // Made before the volume is chosen, because the message in question would be given during that
  // choice.
  AcuvaneOperatorMessages messages;
  ASSERT_NE(this->Choose("Planning Volume", "/planning/dicom"), nullptr);
  EXPECT_DOUBLE_EQ(this->Red()->GetLogic()->GetSliceOffset(), 0.0);
  EXPECT_DOUBLE_EQ(this->Node->GetCurrentSliceOffset(), 0.0);
  EXPECT_DOUBLE_EQ(this->Panel->GetSecondaryMonitor()->GetCurrentSliceOffset(), 0.0);
  EXPECT_FALSE(messages.Has("The landmark is outside this volume: showing its middle slice"));
  EXPECT_NEAR(this->ExpectSliderAgreesWithTheView(), 0.0, 0.05);
}

// A scanner's CT in table coordinates (S 696 to 831 mm) does not reach the landmark plane: the
// Red view and the overlay show its middle slice, and the operator is told why.
TEST_F(AcuvaneModuleGUITest, APlanningVolumeAwayFromTheLandmarkOpensOnItsMiddleSlice)
{
  const std::string folder = AcuvaneSharedData("real-ct-phantom");
  if (folder.empty())
  {
    // Reports the test as skipped, not as passed, when the data is not there. GTEST_SKIP also
    // returns from the test.
    GTEST_SKIP() << "the real CT is not in ../shared/data: nothing was checked";
  }
  AcuvaneOperatorMessages messages;
  vtkSCNXScalarVolumeNode* volume = this->Host->LoadVolume(folder.c_str());
  ASSERT_NE(volume, nullptr);
  // Choose() is not used here because it looks for files in the phantom's folder, and this volume
  // comes from the shared data.
  vtkLumoraNodeSelectorWidget::FindSelectorByLabel("Planning Volume")->PickNode(volume);
  this->Settle();

  // The slices' S, from the volume's own geometry; the middle one is slice n / 2 from below.
  int dims[3];
  volume->GetImageData()->GetDimensions(dims);
  vtkNew<vtkMatrix4x4> ijkToRAS;
  volume->GetIJKToRASMatrix(ijkToRAS);
  std::vector<double> heights;
  // Takes the S coordinate of the first voxel of every slice through the volume's matrix. That
  // works for series stored upwards or downwards, and needs no assumption about spacing or origin.
  for (int k = 0; k < dims[2]; ++k)
  {
    const double ijk[4] = { 0.0, 0.0, static_cast<double>(k), 1.0 };
    double ras[4];
    ijkToRAS->MultiplyPoint(ijk, ras);
    heights.push_back(ras[2]);
  }
  // Slices may be stored from top to bottom, so they are sorted to make the index count from
  // below.
  std::sort(heights.begin(), heights.end());
  // A condition for the rest of the test: if the volume reached S 0, the view would open there and
  // the middle slice would prove nothing.
  ASSERT_GT(heights.front(), 100.0) << "the landmark plane must lie outside the volume";
  // For an even number of slices this is the upper of the two in the middle: with 28 slices it is
  // index 14, the fifteenth from below.
  const double middle = heights[heights.size() / 2];

  EXPECT_NEAR(this->Red()->GetLogic()->GetSliceOffset(), middle, 1e-6);
  EXPECT_NEAR(this->Node->GetCurrentSliceOffset(), middle, 1e-6);
  EXPECT_NEAR(this->Panel->GetSecondaryMonitor()->GetCurrentSliceOffset(), middle, 1e-6);
  EXPECT_TRUE(messages.Has("The landmark is outside this volume: showing its middle slice"));
  // The message has to be what the status line still shows at the end. Being told at some point,
  // as the check above asks, is not enough, since a later message could have replaced it.
  EXPECT_EQ(this->Lumora({ "status" }),
    "The landmark is outside this volume: showing its middle slice");
  EXPECT_NEAR(this->ExpectSliderAgreesWithTheView(), middle, 0.05);

  // The phantom's shell and inserts (white and grey at the files' brain window): lit pixels in
  // the view and on the overlay, which is drawn as soon as it is set up.
  const auto grey = [](const AcuvaneRGB& c) { return c.R == c.G && c.G == c.B && c.R >= 40; };
  // Equal red, green and blue leave out coloured marks and text, and the lower limit of 40 leaves
  // out the dark background. At least one fiftieth of the picture, 2 %, has to be lit.
  const AcuvanePicture view(this->Red()->GetLogic()->GetImageData());
  EXPECT_GT(view.Count(grey), view.GetWidth() * view.GetHeight() / 50) << "the Red view";
  const AcuvanePicture overlay(AcuvaneGrabRenderWindow(this->Panel->GetOverlayRenderWindow()));
  EXPECT_GT(overlay.Count(grey), overlay.GetWidth() * overlay.GetHeight() / 50) << "the overlay";
}

TEST_F(AcuvaneModuleGUITest, WorkphaseButtonsSwitchTheNodeMoveTheWizardAndShowTheVolume)
{
  vtkSCNXScalarVolumeNode* planning = this->Choose("Planning Volume", "/planning.nrrd");

  // Refused: the node has no validation volume.
  testing::internal::CaptureStderr();
  this->PressWorkphaseButton("Validate");
  EXPECT_NE(testing::internal::GetCapturedStderr().find("ChangeWorkphase: Cannot transition!\n"),
    std::string::npos);
  EXPECT_EQ(this->Node->GetCurrentStep(), vtkSCNXAcuvaneModuleNode::WORKPHASE_CALIBRATION);
  EXPECT_STREQ(this->CurrentStep()->GetName(), "1/4. Calibrate");
  EXPECT_EQ(this->Relief("Calibrate"), "sunken");
  EXPECT_EQ(this->Relief("Validate"), "groove");

  // The host shows what it loads; chosen as the validation volume outside the validation
  // phase, the views go back to the planning volume.
  vtkSCNXScalarVolumeNode* validation =
    this->Host->LoadVolume((this->Phantom + "/validation.nrrd").c_str());
  // Confirms that loading alone has put the validation volume into the view. Only then does the
  // check after the choice show that the panel brought the planning volume back.
  ASSERT_EQ(this->ShownVolume(), validation);
  vtkLumoraNodeSelectorWidget::FindSelectorByLabel("Validation volume")->PickNode(validation);
  EXPECT_EQ(this->ShownVolume(), planning);
  EXPECT_EQ(this->Node->GetValidationVolumeNode(), validation);
  // Before they are shown the later steps carry the names they were made with.
  EXPECT_STREQ(this->Panel->GetWizardWidget()->GetWizardWorkflow()->GetNthStep(3)->GetName(),
    "4/5. Validate");

  struct Press
  {
    const char* Button;
    int Phase;
    const char* StepName;
    vtkSCNXScalarVolumeNode* Shown;
  };
  // The rows run one after the other, each from the phase the last one left. "Plan" comes twice to
  // show that pressing the button of the current phase keeps the phase, the step and the volume.
  const Press presses[] = {
    { "Validate", vtkSCNXAcuvaneModuleNode::WORKPHASE_VALIDATION, "4/4. Validate", validation },
    { "Plan", vtkSCNXAcuvaneModuleNode::WORKPHASE_PLANNING, "2/4. Plan", planning },
    { "Plan", vtkSCNXAcuvaneModuleNode::WORKPHASE_PLANNING, "2/4. Plan", planning },
    { "Insert", vtkSCNXAcuvaneModuleNode::WORKPHASE_INSERTION, "3/4. Insert", planning },
    { "Calibrate", vtkSCNXAcuvaneModuleNode::WORKPHASE_CALIBRATION, "1/4. Calibrate", planning },
  };
  for (const Press& press : presses)
  {
    SCOPED_TRACE(press.Button);
    this->PressWorkphaseButton(press.Button);
    EXPECT_EQ(this->Node->GetCurrentStep(), press.Phase);
    EXPECT_STREQ(this->CurrentStep()->GetName(), press.StepName);
    EXPECT_EQ(this->ShownVolume(), press.Shown);
    for (const char* button : { "Calibrate", "Plan", "Insert", "Validate" })
    {
      // One side is made a std::string so that the texts are compared; two const char pointers
      // would only be compared by address.
      EXPECT_EQ(this->Relief(button), button == std::string(press.Button) ? "sunken" : "groove")
        << button;
    }
  }
  // Every step has been shown and now carries its four-step name.
  vtkKWWizardWorkflow* workflow = this->Panel->GetWizardWidget()->GetWizardWorkflow();
  const char* names[] = { "1/4. Calibrate", "2/4. Plan", "3/4. Insert", "4/4. Validate" };
  for (int i = 0; i < 4; ++i)
  {
    EXPECT_STREQ(workflow->GetNthStep(i)->GetName(), names[i]);
  }
}

TEST_F(AcuvaneModuleGUITest, TheShownVolumeFollowsTheWorkphaseWhateverMovedTheWizard)
{
  vtkSCNXScalarVolumeNode* planning = this->Choose("Planning Volume", "/planning.nrrd");
  // The validation scans lit white throughout (every voxel above any window): each picture
  // tells by its pixels which volume it shows, the planning phantom being mostly dark.
  vtkSCNXScalarVolumeNode* validation = this->LoadLitWhite("/validation.nrrd");
  // The same file loaded twice gives two nodes. Their pictures are equally white, so it is the
  // comparison of the node pointers that tells one from the other.
  vtkSCNXScalarVolumeNode* secondValidation = this->LoadLitWhite("/validation.nrrd");
  // Loading the two validation scans has changed what the views show. The planning volume is put
  // back so that the first path starts as a normal procedure does.
  this->ShowInViews(planning);
  // A real message box would wait for an operator and hold up the test, so every question is
  // answered with "yes" at once.
  this->App()->Script("proc tk_messageBox {args} { return yes }");
  const std::string experiment = this->TempDir.Path + "/run1.xml";

  vtkKWWizardWidget* wizard = this->Panel->GetWizardWidget();
  struct Path
  {
    const char* What;
    std::function<void()> Do;
    const char* Step;                // the wizard's step, which the node's workphase matches
    vtkSCNXScalarVolumeNode* Shown;  // in the Red view and on the overlay
  };
  // The paths form one long session: each starts from the step, volumes and roles the one before
  // it left, so their order matters. "Finish" for instance starts from Insert, where "< Back"
  // went, and shows the second validation volume because that was chosen two paths earlier.
  const Path paths[] = {
    { "Next > to Plan", [&] { this->Press(wizard->GetNextButton()); }, "2/4. Plan", planning },
    { "the validation volume chosen while planning",
      [&] {
        vtkLumoraNodeSelectorWidget::FindSelectorByLabel("Validation volume")->PickNode(validation);
      },
      "2/4. Plan", planning },
    { "Next > to Insert", [&] { this->Press(wizard->GetNextButton()); }, "3/4. Insert", planning },
    { "Next > into Validate", [&] { this->Press(wizard->GetNextButton()); }, "4/4. Validate",
      validation },
    { "Validate pressed again", [&] { this->PressWorkphaseButton("Validate"); },
      "4/4. Validate", validation },
    { "another validation volume chosen while validating",
      [&] {
        vtkLumoraNodeSelectorWidget::FindSelectorByLabel("Validation volume")
          ->PickNode(secondValidation);
      },
      "4/4. Validate", secondValidation },
    { "< Back", [&] { this->Press(wizard->GetBackButton()); }, "3/4. Insert", planning },
    { "Finish", [&] { this->Press(wizard->GetFinishButton()); }, "4/4. Validate", secondValidation },
    { "Plan pressed", [&] { this->PressWorkphaseButton("Plan"); }, "2/4. Plan", planning },
    { "Validate pressed", [&] { this->PressWorkphaseButton("Validate"); }, "4/4. Validate",
      secondValidation },
    { "an experiment saved and loaded while validating",
      [&] {
        this->Panel->SaveExperimentButtonCallback(experiment.c_str());
        this->Panel->LoadExperimentButtonCallback(experiment.c_str());
      },
      "4/4. Validate", secondValidation },
    { "Plan pressed after the load", [&] { this->PressWorkphaseButton("Plan"); }, "2/4. Plan",
      planning },
    { "Insert, then Start over from Validate",
      [&] {
        this->PressWorkphaseButton("Insert");
        this->PressWorkphaseButton("Validate");
        // On the last step the OK button starts over: the wizard returns to the first step and the
        // views to the planning volume, while both volumes keep their roles, as the next path
        // shows.
        this->Press(wizard->GetOKButton());
      },
      "1/4. Calibrate", planning },
    { "Validate pressed from Calibrate", [&] { this->PressWorkphaseButton("Validate"); },
      "4/4. Validate", secondValidation },
    { "a planning volume chosen while validating",
      [&] {
        // Picks the first white scan as the planning volume. The wizard goes back to Calibrate and
        // the views show a white picture although they now show the planning role.
        vtkLumoraNodeSelectorWidget::FindSelectorByLabel("Planning Volume")->PickNode(validation);
      },
      "1/4. Calibrate", validation },
  };
  const char* names[] = { "1/4. Calibrate", "2/4. Plan", "3/4. Insert", "4/4. Validate" };
  for (const Path& path : paths)
  {
    SCOPED_TRACE(path.What);
    path.Do();
    this->Settle();
    // Fatal, because the later paths start from this step and would only add failures that follow
    // from the first.
    ASSERT_STREQ(this->CurrentStep()->GetName(), path.Step);
    // Uses the node's phase as an index, which holds only while the four WORKPHASE values run from
    // 0 to 3 in the wizard's order. A new or moved phase needs this table changed with it.
    EXPECT_STREQ(names[this->Node->GetCurrentStep()], path.Step) << "the node's workphase";
    EXPECT_EQ(this->ShownVolume(), path.Shown);
    EXPECT_EQ(this->Panel->GetSecondaryMonitor()->GetShownVolumeNode(), path.Shown);
    // Compares with the planning phantom loaded at the start, not with the node's current planning
    // volume. In the last path the planning role has gone to a lit scan, so white is expected
    // there too.
    const bool white = path.Shown != planning;
    EXPECT_EQ(LitWhite(AcuvanePicture(this->Red()->GetLogic()->GetImageData())), white)
      << "the Red view's pixels";
    // Reads the overlay's real pixels as well as its node pointer: the pointer could already be
    // right while the window still shows the old picture.
    EXPECT_EQ(LitWhite(AcuvanePicture(
                AcuvaneGrabRenderWindow(this->Panel->GetOverlayRenderWindow()))),
      white)
      << "the overlay's pixels";
  }
}

TEST_F(AcuvaneModuleGUITest, AStepWhoseVolumeIsMissingIsRefusedOnThePageAndInTheStatusLine)
{
  vtkKWWizardWidget* wizard = this->Panel->GetWizardWidget();
  struct Refused
  {
    const char* What;
    std::function<void()> Do;
    const char* Step; // where the wizard and the node stay
    const char* Message;
  };
  const char* noPlanning = "Choose the planning volume first";
  const char* noValidation = "Choose the validation volume first";
  // Without a planning volume no way leads out of Calibrate, whether by the wizard's buttons or by
  // a workphase button. All three must name the planning volume as the one that is missing.
  const Refused beforeAnyVolume[] = {
    { "Next >", [&] { this->Press(wizard->GetNextButton()); }, "1/4. Calibrate", noPlanning },
    { "Finish", [&] { this->Press(wizard->GetFinishButton()); }, "1/4. Calibrate", noPlanning },
    { "Plan", [&] { this->PressWorkphaseButton("Plan"); }, "1/4. Calibrate", noPlanning },
  };
  // With a planning volume alone, the procedure gets as far as Insert. "Finish" leads to Validate
  // and is therefore refused for the same reason as "Next >".
  const Refused withThePlanningVolume[] = {
    { "Next >", [&] { this->Press(wizard->GetNextButton()); }, "3/4. Insert", noValidation },
    { "Finish", [&] { this->Press(wizard->GetFinishButton()); }, "3/4. Insert", noValidation },
    { "Validate", [&] { this->PressWorkphaseButton("Validate"); }, "3/4. Insert", noValidation },
  };
  const char* names[] = { "1/4. Calibrate", "2/4. Plan", "3/4. Insert", "4/4. Validate" };
  const auto expectRefused = [&](const Refused& refused) {
    SCOPED_TRACE(refused.What);
    // Empties the page's message first, so that a text found afterwards comes from this refusal
    // and not from the one before, which may read the same.
    wizard->SetMessageText("");
    refused.Do();
    EXPECT_STREQ(this->CurrentStep()->GetName(), refused.Step);
    EXPECT_STREQ(names[this->Node->GetCurrentStep()], refused.Step) << "the node's workphase";
    EXPECT_STREQ(wizard->GetMessageText(), refused.Message);
    // The status line carries the same text as the page, with "Error: " before it.
    EXPECT_EQ(this->Lumora({ "status" }), std::string("Error: ") + refused.Message);
  };
  for (const Refused& refused : beforeAnyVolume)
  {
    expectRefused(refused);
  }
  this->Choose("Planning Volume", "/planning.nrrd");
  this->PressWorkphaseButton("Insert");
  for (const Refused& refused : withThePlanningVolume)
  {
    expectRefused(refused);
  }

  // Chosen now, the validation volume takes the refusal off the page and leaves the Red view
  // on its slice; the wizard then goes on.
  vtkSCNXScalarVolumeNode* validation =
    this->Host->LoadVolume((this->Phantom + "/validation.nrrd").c_str());
  ASSERT_NE(validation, nullptr);
  vtkLumoraSliceLogic* red = this->Red()->GetLogic();
  // An offset that neither the landmark nor a fresh start would give, so that a view sent to
  // another slice by the choice below is noticed.
  red->SetSliceOffset(-42.0);
  vtkLumoraNodeSelectorWidget::FindSelectorByLabel("Validation volume")->PickNode(validation);
  EXPECT_DOUBLE_EQ(red->GetSliceOffset(), -42.0);
  // The refusal has lost its reason once the volume is chosen, so its text has to go without
  // waiting for another press.
  EXPECT_STREQ(wizard->GetMessageText(), "");
  this->Press(wizard->GetNextButton());
  EXPECT_STREQ(this->CurrentStep()->GetName(), "4/4. Validate");
  EXPECT_EQ(this->Node->GetCurrentStep(), vtkSCNXAcuvaneModuleNode::WORKPHASE_VALIDATION);
}

TEST_F(AcuvaneModuleGUITest, TheStatusLineSaysWhatToDoInTheStepShownInPlaceOfAnOldError)
{
  this->Choose("Planning Volume", "/planning.nrrd");
  this->Choose("Validation volume", "/validation.nrrd");
  vtkKWWizardWidget* wizard = this->Panel->GetWizardWidget();
  struct Move
  {
    vtkKWWidget* Button;
    const char* Hint; // how the status line begins
  } const moves[] = {
    { wizard->GetNextButton(), "Plan: click the target" },
    { wizard->GetNextButton(), "Insert: scroll the Red view" },
    { wizard->GetFinishButton(), "Validate: click where the needle entered" },
    { wizard->GetBackButton(), "Insert: scroll the Red view" },
  };
  for (const Move& move : moves)
  {
    SCOPED_TRACE(move.Hint);
    // Puts an error into the status line before every move. The hint must replace it; a panel that
    // left an existing error alone would fail here.
    vtkLumoraApplication::GetInstance()->ErrorMessage("an earlier failure");
    this->Press(move.Button);
    const std::string status = this->Lumora({ "status" });
    // Compares only as many characters as the expected beginning has, so the rest of the hint can
    // be reworded. The whole status is printed on failure.
    EXPECT_EQ(status.substr(0, std::strlen(move.Hint)), move.Hint) << status;
  }
  this->PressWorkphaseButton("Calibrate");
  // "Calibrate: " has 11 characters, the blank included.
  EXPECT_EQ(this->Lumora({ "status" }).substr(0, 11), "Calibrate: ");
}

// File > Quit asks only while the experiment differs from the one saved, loaded or begun; a
// save says where it went.
TEST_F(AcuvaneModuleGUITest, QuitAsksWhileTheExperimentIsUnsavedAndASaveSaysWhere)
{
  this->Choose("Planning Volume", "/planning.nrrd");
  // The operator's answers, and a "destroy" that only counts, so that the host stays.
  this->App()->Script("proc tk_messageBox {args} { incr ::asked; return $::answer }");
  // Quitting would take the host away in the middle of the test. The real command is kept under
  // another name and a counter takes its place, so every quit that goes through is counted and has
  // no other effect.
  this->App()->Script("rename destroy acuvaneRealDestroy; proc destroy {args} { incr ::quit }");
  this->App()->Script("set ::asked 0; set ::quit 0; set ::answer no");
  // The file names contain a blank on purpose, so the path has to come through saving, loading and
  // the status line in one piece.
  const std::string experiment = this->TempDir.Path + "/run 1.xml";
  const std::string other = this->TempDir.Path + "/run 2.xml";
  struct Step
  {
    const char* What;
    std::function<void()> Do;
    const char* Asked; // questions so far
    const char* Quit;  // quits so far
  };
  // Both counters run on from step to step. The declined question raises only the first, to 1 and
  // 1; the "yes" raises both, to 2 and 2. After a save or a load there is no question, so only the
  // quits go on, to 3 and 4.
  const Step steps[] = {
    { "nothing done", [] {}, "0", "1" },
    { "a plan made, the question declined",
      [this] { this->Node->SetPlanEntryPoint(1.0, 2.0, 3.0); }, "1", "1" },
    { "the question answered yes", [this] { this->App()->Script("set ::answer yes"); }, "2",
      "2" },
    { "saved", [&] { this->Panel->SaveExperimentButtonCallback(experiment.c_str()); }, "2",
      "3" },
    { "another saved, the first loaded",
      [&] {
        // The changed plan is saved under the other name and the first file is then loaded. The
        // node now differs from what was saved last but equals what was loaded last, and that
        // counts as nothing unsaved.
        this->Node->SetPlanTargetPoint(4.0, 5.0, 6.0);
        this->Panel->SaveExperimentButtonCallback(other.c_str());
        this->Panel->LoadExperimentButtonCallback(experiment.c_str());
      },
      "2", "4" },
  };
  for (const Step& step : steps)
  {
    SCOPED_TRACE(step.What);
    step.Do();
    this->Lumora({ "menu", "File", "Quit" });
    EXPECT_STREQ(this->App()->Script("set ::asked"), step.Asked);
    EXPECT_STREQ(this->App()->Script("set ::quit"), step.Quit);
  }
  EXPECT_EQ(this->Panel->GetUnsavedWork(), "");
  this->Node->SetPlanTargetPoint(7.0, 8.0, 9.0);
  EXPECT_EQ(this->Panel->GetUnsavedWork(), "The experiment has unsaved changes.");
  // Tear-down needs the real command again. The counting one is deleted first, because Tcl refuses
  // to rename a command to a name that is in use.
  this->App()->Script("rename destroy {}; rename acuvaneRealDestroy destroy");

  this->Panel->SaveExperimentButtonCallback(experiment.c_str());
  EXPECT_EQ(this->Lumora({ "status" }), "Experiment saved to " + experiment);
}

// "None" in the (hidden) parameter-node selector: the panel, its logic and overlay are left
// without a node, every control does nothing, and the next Enter makes one again.
TEST_F(AcuvaneModuleGUITest, NoneAsTheParameterNodeLeavesThePanelWithoutOneUntilTheNextEnter)
{
  this->Choose("Planning Volume", "/planning.nrrd");
  // A null node is the selector's "None" entry. The panel, its logic and the overlay each hold the
  // node, and the three checks below make sure that none of them keeps the old one.
  vtkLumoraNodeSelectorWidget::FindSelectorByLabel("ACUVANE Parameters")->PickNode(nullptr);
  this->Settle();
  EXPECT_EQ(this->Panel->GetSCNXNode(), nullptr);
  EXPECT_EQ(this->Panel->GetLogic()->GetAcuvaneModuleNode(), nullptr);
  EXPECT_EQ(this->Panel->GetSecondaryMonitor()->GetAVNode(), nullptr);
  vtkKWWizardWidget* wizard = this->Panel->GetWizardWidget();
  for (const char* button : { "Plan", "Insert", "Validate", "Calibrate" })
  {
    this->PressWorkphaseButton(button);
  }
  // The casts give the three buttons one common type, which a braced list in a range-based loop
  // needs.
  for (vtkKWWidget* button : { static_cast<vtkKWWidget*>(wizard->GetNextButton()),
         static_cast<vtkKWWidget*>(wizard->GetFinishButton()),
         static_cast<vtkKWWidget*>(wizard->GetBackButton()) })
  {
    this->Press(button);
  }
  this->Tcl({ "lumora", "interact", "Red", "key", "w" });
  this->PressButton(this->Red(), 1, 120, 80);
  // Choosing a volume has to work without a node to store it in, and must not create one as a side
  // effect.
  this->Choose("Validation volume", "/validation.nrrd");
  EXPECT_EQ(this->Panel->GetSCNXNode(), nullptr);

  this->Panel->Enter();
  vtkSCNXAcuvaneModuleNode* node = this->Panel->GetSCNXNode();
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(this->Panel->GetLogic()->GetAcuvaneModuleNode(), node);
  EXPECT_EQ(this->Panel->GetSecondaryMonitor()->GetAVNode(), node);
}

TEST_F(AcuvaneModuleGUITest, TheWizardsOwnNavigationSwitchesTheNode)
{
  this->Choose("Planning Volume", "/planning.nrrd");
  vtkKWWizardWorkflow* workflow = this->Panel->GetWizardWidget()->GetWizardWorkflow();
  // Drives the workflow directly, without any button. The node and the button reliefs must follow
  // the workflow's own change of step, so that the two cannot drift apart.
  ASSERT_TRUE(workflow->AttemptToGoToNextStep());
  EXPECT_EQ(this->Node->GetCurrentStep(), vtkSCNXAcuvaneModuleNode::WORKPHASE_PLANNING);
  EXPECT_EQ(this->Node->GetPreviousStep(), vtkSCNXAcuvaneModuleNode::WORKPHASE_CALIBRATION);
  EXPECT_EQ(this->Relief("Plan"), "sunken");
  ASSERT_TRUE(workflow->AttemptToGoToPreviousStep());
  EXPECT_EQ(this->Node->GetCurrentStep(), vtkSCNXAcuvaneModuleNode::WORKPHASE_CALIBRATION);
  EXPECT_EQ(this->Relief("Calibrate"), "sunken");
}

TEST_F(AcuvaneModuleGUITest, ANewPlanningVolumeRewindsTheWizardAndResetsTheSteps)
{
  vtkSCNXScalarVolumeNode* first = this->Choose("Planning Volume", "/planning.nrrd");
  this->PressWorkphaseButton("Insert");
  ASSERT_STREQ(this->CurrentStep()->GetName(), "3/4. Insert");
  // Moves away from 0, so that the return to 0 after the new choice is a visible change.
  this->Red()->GetLogic()->SetSliceOffset(12.0);
  StepLog.clear();

  // The validation file serves here simply as a second volume that differs from the first.
  vtkSCNXScalarVolumeNode* second = this->Choose("Planning Volume", "/validation.nrrd");
  EXPECT_EQ(this->Node->GetPlanningVolumeNode(), second);
  EXPECT_NE(second, first);
  EXPECT_STREQ(this->CurrentStep()->GetName(), "1/4. Calibrate");
  EXPECT_EQ(this->Node->GetCurrentStep(), vtkSCNXAcuvaneModuleNode::WORKPHASE_CALIBRATION);
  // Each step is reset once, in the order of the wizard. An additional reset would make the list
  // longer and fail the comparison.
  EXPECT_EQ(StepLog, (std::vector<std::string>{ "Calibrate reset", "Plan reset", "Insert reset",
                       "Validate reset" }));
  EXPECT_STREQ(this->Node->GetVolumeInUse(), "Planning");
  EXPECT_DOUBLE_EQ(this->Node->GetCurrentSliceOffset(), 0.0);
  EXPECT_DOUBLE_EQ(this->Red()->GetLogic()->GetSliceOffset(), 0.0);
  EXPECT_EQ(this->ShownVolume(), second);

  // The same volume again changes nothing.
  StepLog.clear();
  // Picking the volume that is already chosen must not count as a new one, or the operator would
  // lose the plan and the calibration by opening the menu.
  vtkLumoraNodeSelectorWidget::FindSelectorByLabel("Planning Volume")->PickNode(second);
  EXPECT_TRUE(StepLog.empty());
}

TEST_F(AcuvaneModuleGUITest, TheRealHeadCTOpensAtItsFilesWindowAndLevelAndThePanelShowsThem)
{
  const std::string folder = AcuvaneSharedData("real-ct-tilted-head");
  if (folder.empty())
  {
    GTEST_SKIP() << "the shared data folder real-ct-tilted-head is missing";
  }
  vtkSCNXScalarVolumeNode* volume = this->Host->LoadVolume(folder.c_str());
  ASSERT_NE(volume, nullptr);
  vtkLumoraNodeSelectorWidget::FindSelectorByLabel("Planning Volume")->PickNode(volume);
  this->Settle();
  ASSERT_EQ(this->Node->GetPlanningVolumeNode(), volume);
  // Its files say centre 35, width 100: a brain window, kept by the panel's scales.
  vtkSCNXScalarVolumeDisplayNode* display = volume->GetScalarVolumeDisplayNode();
  // The display has to keep the values of the file after the panel has taken the volume over. The
  // two scales are hidden on the page but can still be read, and must show the same numbers.
  EXPECT_EQ(display->GetWindow(), 100.0);
  EXPECT_EQ(display->GetLevel(), 35.0);
  EXPECT_EQ(this->Lumora({ "widget", this->Found("Window"), "value" }), "100");
  EXPECT_EQ(this->Lumora({ "widget", this->Found("Level"), "value" }), "35");
}

TEST_F(AcuvaneModuleGUITest, AfterRemoveGUIObserversNoEventReachesThePanel)
{
  vtkSCNXScalarVolumeNode* planning = this->Choose("Planning Volume", "/planning.nrrd");
  this->Panel->RemoveGUIObservers();
  vtkCornerAnnotation* corners =
    this->Red()->GetSliceViewer()->GetRenderWidget()->GetCornerAnnotation();
  // A mark in the corner where mouse moves write the window and level lines; it stays alone only
  // if no move reaches the panel.
  corners->SetText(1, "untouched");
  StepLog.clear();

  this->PressButton(this->Red(), 1, 120, 80);
  this->Tcl({ "lumora", "interact", "Red", "key", "a" });
  this->Tcl({ "lumora", "interact", "Red", "move", "40", "50" });
  // The button can still be invoked, but nobody listens to it, so the phase stays at Calibrate.
  // The same goes for the two selectors below: they change, and the node keeps its old volumes.
  this->PressWorkphaseButton("Plan");
  vtkSCNXScalarVolumeNode* other =
    this->Host->LoadVolume((this->Phantom + "/validation.nrrd").c_str());
  vtkLumoraNodeSelectorWidget::FindSelectorByLabel("Planning Volume")->PickNode(other);
  vtkLumoraNodeSelectorWidget::FindSelectorByLabel("Validation volume")->PickNode(other);

  EXPECT_TRUE(StepLog.empty());
  EXPECT_EQ(CornerText(this->Red(), 1), "untouched");
  EXPECT_EQ(this->Node->GetCurrentStep(), vtkSCNXAcuvaneModuleNode::WORKPHASE_CALIBRATION);
  EXPECT_EQ(this->Node->GetPlanningVolumeNode(), planning);
  EXPECT_EQ(this->Node->GetValidationVolumeNode(), nullptr);

  // The slice node's observer stays: the overlay still follows the slice.
  this->Red()->GetLogic()->SetSliceOffset(7.0);
  EXPECT_DOUBLE_EQ(this->Node->GetCurrentSliceOffset(), 7.0);
}

TEST_F(AcuvaneModuleGUITest, ShutDownLeavesEveryStepWithoutItsPanel)
{
  vtkKWWizardWorkflow* workflow = this->Panel->GetWizardWidget()->GetWizardWorkflow();
  ASSERT_EQ(workflow->GetNumberOfSteps(), 4);
  // Smart pointers keep the steps alive after the panel and its wizard are gone, so that their
  // GetGUI() can still be asked at the end.
  std::vector<vtkSmartPointer<vtkAcuvaneStep>> steps;
  for (int i = 0; i < 4; ++i)
  {
    steps.emplace_back(vtkAcuvaneStep::SafeDownCast(workflow->GetNthStep(i)));
    ASSERT_NE(steps.back(), nullptr);
    EXPECT_EQ(steps.back()->GetGUI(), this->Panel);
  }
  // A weak pointer does not keep the panel alive and becomes null when it is deleted. It thus
  // shows whether a cycle of references between panel and steps was left behind.
  vtkWeakPointer<vtkAcuvaneModuleGUI> panel = this->Panel;
  this->Host->GetModuleLoader()->ShutDownModules();
  EXPECT_EQ(panel, nullptr) << "tear-down breaks the references between panel and steps";
  for (const auto& step : steps)
  {
    EXPECT_EQ(step->GetGUI(), nullptr) << step->GetClassName();
  }
}

TEST_F(AcuvaneModuleGUITest, ASavedSceneBringsTheParameterNodeBack)
{
  this->Node->SetSecondMonitorRotation(12.5);
  const std::string file = this->TempDir.Path + "/scene.scnx";
  vtkNew<vtkSCNXSceneFile> sceneFile;
  sceneFile->SetScene(this->Host->GetSCNXScene());
  ASSERT_TRUE(sceneFile->WriteToFile(file.c_str()));

  // The host's scene, where the panel registered the node's class, gets it back from the file.
  vtkNew<vtkSCNXSceneFile> reader;
  reader->SetScene(this->Host->GetSCNXScene());
  ASSERT_TRUE(reader->ReadFromFile(file.c_str()));
  vtkSCNXScene* scene = this->Host->GetSCNXScene();
  // Exactly one node: reading replaced the one in the scene and did not add a second beside it.
  ASSERT_EQ(scene->GetNumberOfNodesByClass("vtkSCNXAcuvaneModuleNode"), 1);
  auto* node = vtkSCNXAcuvaneModuleNode::SafeDownCast(
    scene->GetNthNodeByClass(0, "vtkSCNXAcuvaneModuleNode"));
  EXPECT_NE(node, this->Node) << "read anew";
  EXPECT_DOUBLE_EQ(node->GetSecondMonitorRotation(), 12.5);

  // A scene that does not know the class skips the element.
  vtkNew<vtkSCNXScene> unknowing;
  reader->SetScene(unknowing);
  // The result is not checked, since only the absence of the node matters here.
  reader->ReadFromFile(file.c_str());
  EXPECT_EQ(unknowing->GetNumberOfNodesByClass("vtkSCNXAcuvaneModuleNode"), 0);
}

// The Study frame as the operator fills it: each field into the node, a count that is no whole
// number refused, the outcome from its menu; a loaded experiment shows its own fields, and a new
// experiment keeps only the operator and the condition.
TEST_F(AcuvaneModuleGUITest, TheStudyFieldsGoIntoTheNodeAndComeBackWithTheExperiment)
{
  AcuvaneOperatorMessages messages;
  // Types into the field that belongs to a caption, through the host's widget command, so the
  // panel's own handling of the entry runs as for an operator.
  const auto type = [this](const char* caption, const char* text) {
    this->Lumora({ "widget", this->Found(caption), "type", text });
  };
  // Quotes, brackets, the dollar sign and braces all have a meaning in Tcl. The text must reach
  // the node unchanged and not be evaluated on its way, as the note further down checks too.
  type("Operator:", "Dr. \"A\" [senior]");
  type("Condition:", "overlay");
  type("Target:", "T2");
  type("Passes:", "3");
  type("Note:", "$tip {bent}");
  std::string outcome;
  // The outcome menu has no caption of its own to look for, so it is recognised among all widgets
  // by its entry "miss". GetIndexOfItem() gives a negative number for a menu without that entry.
  for (vtkKWWidget* widget : vtkKWWidget::GetCreatedWidgets())
  {
    auto* menu = vtkKWMenuButton::SafeDownCast(widget);
    if (menu && menu->GetMenu()->GetIndexOfItem("miss") >= 0)
    {
      outcome = menu->GetWidgetName();
    }
  }
  this->Lumora({ "widget", outcome, "pick", "hit" });
  EXPECT_STREQ(this->Node->GetOperator(), "Dr. \"A\" [senior]");
  EXPECT_STREQ(this->Node->GetCondition(), "overlay");
  EXPECT_STREQ(this->Node->GetTarget(), "T2");
  EXPECT_EQ(this->Node->GetPasses(), 3);
  EXPECT_STREQ(this->Node->GetNote(), "$tip {bent}");
  EXPECT_STREQ(this->Node->GetOutcome(), "hit");

  type("Control scans:", "two");
  // -1 is the node's value for a count that is not stated. A refused text leaves the count there,
  // and the field is emptied so that it does not show something the node does not hold.
  EXPECT_EQ(this->Node->GetControlScans(), -1);
  EXPECT_EQ(messages.Last(vtkLumoraApplication::Error),
    "Control scans: \"two\" is no whole number: leave it empty when it is not stated");
  EXPECT_EQ(this->Lumora({ "widget", this->Found("Control scans:"), "value" }), "");
  type("Passes:", "");
  EXPECT_EQ(this->Node->GetPasses(), -1) << "empty: not stated";

  const std::string experiment = this->TempDir.Path + "/study.xml";
  type("Passes:", "2");
  this->Panel->SaveExperimentButtonCallback(experiment.c_str());
  // Changes the node after the save, so that the values found after the load can only have come
  // from the file. The checks read the entry fields, which shows that the page follows the node.
  this->Node->SetCondition("freehand");
  this->Node->SetPasses(5);
  this->Panel->LoadExperimentButtonCallback(experiment.c_str());
  EXPECT_EQ(this->Lumora({ "widget", this->Found("Condition:"), "value" }), "overlay");
  EXPECT_EQ(this->Lumora({ "widget", this->Found("Passes:"), "value" }), "2");

  this->Panel->ResetAndStartNewExperiment();
  EXPECT_STREQ(this->Node->GetOperator(), "Dr. \"A\" [senior]");
  EXPECT_STREQ(this->Node->GetCondition(), "overlay");
  // An unstated target is a null pointer, an unstated count is -1 and an unstated outcome is an
  // empty string. Code that reads these fields has to allow for all three forms.
  EXPECT_EQ(this->Node->GetTarget(), nullptr);
  EXPECT_EQ(this->Node->GetPasses(), -1);
  EXPECT_STREQ(this->Node->GetOutcome(), "");
  EXPECT_EQ(this->Lumora({ "widget", this->Found("Target:"), "value" }), "");
  EXPECT_EQ(this->Lumora({ "widget", this->Found("Condition:"), "value" }), "overlay");
}
