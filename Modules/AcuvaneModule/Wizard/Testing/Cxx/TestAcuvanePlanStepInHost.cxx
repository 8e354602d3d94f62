// The plan step in the real host on the phantom, driven as the operator drives it: the workphase
// button, clicks and mouse moves in the "Red" view through its interactor style, the page's
// widgets through `lumora widget`; pictures of the "Red" view and of the overlay.
#include "AcuvanePicture.h"
#include "AcuvaneTestSupport.h"
#include "AcuvaneWindowGrab.h"
#include "AcuvaneModuleHostFixture.h"
#include "vtkAcuvaneModuleGUI.h"
#include "vtkAcuvaneOverlayAnnotations.h"
#include "vtkAcuvaneOverlayGuidance.h"
#include "vtkAcuvanePhantomVolumes.h"
#include "vtkAcuvanePlanStep.h"
#include "vtkAcuvaneSecondaryMonitor.h"
#include "vtkTextActorFlippable.h"
#include "vtkKWFrame.h"
#include "vtkKWWizardWidget.h"
#include "vtkKWWizardWorkflow.h"
#include "vtkLumoraModuleLoader.h"
#include "vtkLumoraNodeSelectorWidget.h"
#include "vtkLumoraSliceLogic.h"
#include "vtkSCNXAcuvaneModuleNode.h"
#include "vtkSCNXFiducialListNode.h"
#include "vtkSCNXScalarVolumeNode.h"
#include "vtkSCNXSliceNode.h"

#include <vtkActor.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkRenderer.h>
#include <vtkTransform.h>

#include "vtkTclUtil.h"

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Degrees per radian with pi rounded to single precision, as the plan's angle is defined.
const double DegreesPerRadian = 180.0 / static_cast<double>(static_cast<float>(3.14159265358979));

// Every widget under `w`, breadth first; the values of the entries in the row of a caption.
const char* const RowValuesProcs = R"(
proc acuvaneUnder {w} {
  set all {}
  set queue [list $w]
  while {[llength $queue]} {
    set queue [lassign $queue w]
    lappend all $w
    lappend queue {*}[winfo children $w]
  }
  return $all
}
proc acuvaneFirstText {w} {
  foreach p [acuvaneUnder $w] {
    if {![catch {$p cget -text} t] && $t ne ""} { return $t }
  }
  return ""
}
proc acuvaneRowValues {caption} {
  foreach w [acuvaneUnder .] {
    if {[winfo class $w] eq "Label" && [$w cget -text] eq $caption} {
      set out {}
      foreach e [acuvaneUnder [winfo parent $w]] {
        if {[winfo class $e] eq "Entry"} { lappend out [$e get] }
      }
      return $out
    }
  }
  error "no row captioned $caption"
}
)";

// Splits at white space only and knows nothing of Tcl's braces, so it suits lists whose elements
// hold no spaces, such as widget paths: ".a.b .a.c" gives two words, while "{a b}" would come
// apart into "{a" and "b}". An empty list gives an empty vector.
std::vector<std::string> Words(const std::string& list)
{
  std::vector<std::string> words;
  std::istringstream in(list);
  for (std::string word; in >> word;)
  {
    words.push_back(word);
  }
  return words;
}

// The thresholds demand strong red and blue with little green, so (255, 0, 255) passes. A grey
// pixel of the image cannot pass at any brightness, since its equal channels cannot be above 200
// and below 60 at once.
bool IsMagenta(const AcuvaneRGB& c)
{
  return c.R > 200 && c.B > 200 && c.G < 60;
}
}

// Brings the host to the plan page with the phantom loaded, then gives the tests helpers that act
// as an operator would. Positions go two ways: PixelOf takes a RAS point to a view pixel and RASOf
// takes a pixel back to RAS, so a test can work out what a click should yield before making it.
// The helpers that click or press call Settle afterwards, so the host has caught up before
// anything is read.
class AcuvanePlanStepInHost : public AcuvaneModuleHostTest
{
protected:
  // The order matters: the volume is chosen first, the slice offset is checked next, and only then
  // is the plan page opened. A failed ASSERT leaves SetUp early, so a test body never runs on a
  // half prepared host.
  void SetUp() override
  {
    AcuvaneModuleHostTest::SetUp();
    // Steps are numbered from 0, so this is the second of the workflow. SafeDownCast gives null if
    // another type of step stands there, which the assertion below catches before the pointer is
    // used.
    this->Step = vtkAcuvanePlanStep::SafeDownCast(
      this->Panel->GetWizardWidget()->GetWizardWorkflow()->GetNthStep(1));
    ASSERT_NE(this->Step, nullptr);
    // Defines the Tcl procedures once in the application's interpreter; Row and the test of the
    // page's order call them by name later.
    this->App()->EvalScript(RowValuesProcs);

    ASSERT_NE(this->ChoosePlanningPhantom(), nullptr);
    this->Settle();
    // The tests click on target 3 and expect it on the shown plane, which holds only while the Red
    // slice stands at offset 0.
    ASSERT_DOUBLE_EQ(this->Red()->GetLogic()->GetSliceOffset(), 0.0);
    this->Press("Plan");
    ASSERT_EQ(this->Panel->GetWizardWidget()->GetWizardWorkflow()->GetCurrentStep(), this->Step);
  }


  // The newest widget with that caption: the plan page is built after the workphase buttons.
  std::string Widget(const std::string& caption)
  {
    // The search may return several widget names separated by spaces. The text after the last
    // space is the last name; with a single name there is no space and the whole string is
    // returned.
    const std::string found = this->Lumora({ "find", caption });
    const std::size_t last = found.rfind(' ');
    return last == std::string::npos ? found : found.substr(last + 1);
  }

  // Why `lumora` refused the command (empty when it ran).
  std::string Refusal(const std::vector<std::string>& words)
  {
    // Runs the command through EvalWords, because here a failure is an outcome to be examined. A
    // nonzero return means the command failed, and the text left in the result is then the reason.
    std::vector<std::string> command{ "lumora" };
    command.insert(command.end(), words.begin(), words.end());
    std::string result;
    return this->App()->EvalWords(command, &result, true) == 0 ? std::string() : result;
  }

  // The widget is looked up again at each press, so no widget name is held across a change of
  // page.
  void Press(const std::string& caption)
  {
    this->Lumora({ "widget", this->Widget(caption), "press" });
    this->Settle();
  }

  // Returns the text as the widget gives it, so a cleared entry can be told from one that shows 0.
  std::string Value(const std::string& widget) { return this->Lumora({ "widget", widget, "value" }); }

  // The values of the three entries in the row captioned `caption`.
  std::vector<double> Row(const std::string& caption)
  {
    // Reading stops at the first word that is not a number. Tcl writes an empty entry as {} in a
    // list, so a row of cleared entries gives an empty vector, and the tests use that to see that
    // a reset emptied the row.
    std::vector<double> values;
    std::istringstream words(this->Tcl({ "acuvaneRowValues", caption }));
    for (double value = 0.0; words >> value;)
    {
      values.push_back(value);
    }
    return values;
  }


  // Settles after the click so that the step's state, the node and the page can be read straight
  // away.
  void Click(const int pixel[2])
  {
    this->Lumora({ "interact", "Red", "click", std::to_string(pixel[0]), std::to_string(pixel[1]) });
    this->Settle();
  }

  // The view pixel of target 3, which lies on the shown slice, and the RAS point it is.
  void PixelOfTarget3(int pixel[2], double ras[3])
  {
    // The RAS point handed back belongs to the pixel, not to the target itself: a click can only
    // land on a whole pixel, so comparisons of the plan use this point.
    double target[3];
    vtkAcuvanePhantomVolumes::GetTargetRAS(3, target);
    this->PixelOf(target, pixel, ras);
  }

  // Plans target 3 (on the shown slice) with an entry `right` pixels right of and `up` above it.
  void PlanOnTarget3(int targetPixel[2], int entryPixel[2], double targetRAS[3],
    double entryRAS[3], int right = 40, int up = 60)
  {
    // Both RAS points are worked out before the first click, from the view as it is when clicked.
    // The target is clicked first, so this helper counts on the order check button being on; with
    // it off the two points would change roles.
    this->PixelOfTarget3(targetPixel, targetRAS);
    entryPixel[0] = targetPixel[0] + right;
    entryPixel[1] = targetPixel[1] + up;
    this->RASOf(entryPixel, entryRAS);
    this->Click(targetPixel);
    this->Click(entryPixel);
  }

  void RASOf(const int pixel[2], double ras[3])
  {
    // A view position with z = 0 lies on the shown slice. The fourth component must be 1, or the
    // matrix's translation would drop out and the point would come out relative to the origin.
    const double at[4] = { double(pixel[0]), double(pixel[1]), 0.0, 1.0 };
    double out[4];
    this->Red()->GetSliceNode()->GetXYToRAS()->MultiplyPoint(at, out);
    // Only R, A and S are kept; the fourth component stays 1 under an affine matrix, so no
    // division is needed.
    std::copy(out, out + 3, ras);
  }

  AcuvanePicture GrabRed()
  {
    vtkRenderWindow* window = this->Red()->GetSliceViewer()->GetRenderWidget()->GetRenderWindow();
    // Renders first so that the picture shows the present state of the actors, including a
    // visibility that a test has just switched.
    window->Render();
    return AcuvanePicture(AcuvaneGrabRenderWindow(window));
  }

  // Borrowed from the wizard's workflow and not released here. It is set in SetUp, before any test
  // body uses it.
  vtkAcuvanePlanStep* Step = nullptr;
};

// Follows one plan from the first click to the finished page and compares the node, the entries
// and the fiducials with geometry computed here from the clicked pixels.
TEST_F(AcuvanePlanStepInHost, TwoClicksOnThePhantomGiveThePlanTheGeometrySays)
{
  double target[3];
  vtkAcuvanePhantomVolumes::GetTargetRAS(3, target);
  ASSERT_DOUBLE_EQ(target[2], 0.0) << "target 3 lies on the shown slice";
  int targetPixel[2];
  double targetClicked[3];
  this->PixelOf(target, targetPixel, targetClicked);
  // The entry 40 pixels right of and 60 above the target, on the same slice.
  const int entryPixel[2] = { targetPixel[0] + 40, targetPixel[1] + 60 };
  double entryClicked[3];
  // Computed before any click, so the expected entry comes from the view's matrix alone and not
  // from anything the step stored.
  this->RASOf(entryPixel, entryClicked);

  EXPECT_EQ(this->Value(this->Widget("Select target point first")), "1");
  this->Click(targetPixel);
  EXPECT_EQ(this->Step->GetNumberOfClicks(), 1);
  // The press is expected to fail, and the refusal text is searched for the part that matters
  // rather than compared whole.
  EXPECT_NE(this->Refusal({ "widget", this->Widget("Select target point first"), "press" })
              .find("is disabled"),
    std::string::npos)
    << "the order is locked while a pair is half done";
  // The rubber band follows the pointer in magenta.
  const int pointer[2] = { targetPixel[0] - 50, targetPixel[1] + 20 };
  this->Lumora({ "interact", "Red", "move", std::to_string(pointer[0]), std::to_string(pointer[1]) });
  this->Settle();
  EXPECT_TRUE(this->Step->GetMouseLineActor()->GetVisibility());
  {
    const AcuvanePicture red = this->GrabRed();
    // The pointer is 50 pixels left of and 20 above the target, so the middle of the band is 25
    // left and 10 above. The window of 5 by 5 pixels round it allows for the way a slanted line
    // falls on whole pixels.
    const int mx = (targetPixel[0] + pointer[0]) / 2;
    const int my = (targetPixel[1] + pointer[1]) / 2;
    EXPECT_GT(red.Count(IsMagenta, { mx - 2, my - 2, mx + 2, my + 2 }), 0)
      << "halfway along the rubber band";
  }

  this->Click(entryPixel);
  EXPECT_TRUE(this->Step->GetPlanningComplete());
  // The count goes back to 0 when the pair is complete, so it tells only of a half done pair;
  // GetPlanningComplete tells of a finished one.
  EXPECT_EQ(this->Step->GetNumberOfClicks(), 0);
  EXPECT_FALSE(this->Step->GetMouseLineActor()->GetVisibility());

  for (int i = 0; i < 3; ++i)
  {
    // The tolerances differ on purpose. Against the clicked pixel's own RAS point the plan must
    // agree to rounding error, while the phantom's true target may be up to 1 mm off, since the
    // click was moved to a whole pixel.
    EXPECT_NEAR(this->Node->GetPlanTargetPoint()[i], targetClicked[i], 1e-9) << i;
    EXPECT_NEAR(this->Node->GetPlanEntryPoint()[i], entryClicked[i], 1e-9) << i;
    EXPECT_NEAR(this->Node->GetPlanTargetPoint()[i], target[i], 1.0) << "the click hit the target";
  }
  // Both points lie on one slice, so S adds nothing and the plan is worked out in R and A alone.
  // With dx = 40 and dy = 60 mm, atan(0.667) is 33.69 degrees, the angle 56.31 and the depth
  // sqrt(5200) = 72.11 mm. With dx = -40 the arctangent changes sign and the angle is 123.69, so a
  // lean to either side stays apart.
  const double dx = entryClicked[0] - targetClicked[0];
  const double dy = entryClicked[1] - targetClicked[1];
  const double angle = 90.0 - DegreesPerRadian * std::atan(dx / dy);
  const double depth = std::sqrt(dx * dx + dy * dy);
  EXPECT_NEAR(std::stod(this->Value(this->Widget("Insertion angle (in degrees)"))), angle, 1e-3);
  EXPECT_NEAR(std::stod(this->Value(this->Widget("Insertion depth (in mm):   "))), depth, 1e-3);

  // The size is asserted before the values are indexed, since Row returns fewer than three numbers
  // when an entry is empty or unreadable.
  const std::vector<double> targetRow = this->Row("Target point: ");
  const std::vector<double> entryRow = this->Row("Entry point:   ");
  ASSERT_EQ(targetRow.size(), 3u);
  ASSERT_EQ(entryRow.size(), 3u);
  for (int i = 0; i < 3; ++i)
  {
    // Six significant digits, as the entries write numbers.
    EXPECT_NEAR(targetRow[i], targetClicked[i], 1e-3 + 1e-5 * std::fabs(targetClicked[i])) << i;
    EXPECT_NEAR(entryRow[i], entryClicked[i], 1e-3 + 1e-5 * std::fabs(entryClicked[i])) << i;
  }

  // The list holds the marks in the order of the clicks, here target first.
  vtkSCNXFiducialListNode* fiducials = this->Node->GetPlanSCNXFiducialListNode();
  ASSERT_EQ(fiducials->GetNumberOfFiducials(), 2);
  EXPECT_STREQ(fiducials->GetNthFiducialLabelText(0), "Target");
  EXPECT_STREQ(fiducials->GetNthFiducialLabelText(1), "Entry");
}

// Whether the picture is brighter than `before` within a pixel of (x, y).
bool BrightenedNear(const AcuvanePicture& after, const AcuvanePicture& before, double x, double y)
{
  // Rounds to the nearest pixel and then looks at the 3 by 3 block round it, because a thin line
  // may be drawn one pixel beside its computed place. A single brighter pixel is enough.
  const int cx = static_cast<int>(std::lround(x));
  const int cy = static_cast<int>(std::lround(y));
  int count = 0;
  for (int dx = -1; dx <= 1; ++dx)
  {
    for (int dy = -1; dy <= 1; ++dy)
    {
      count += after.At(cx + dx, cy + dy).Grey() > before.At(cx + dx, cy + dy).Grey() ? 1 : 0;
    }
  }
  return count > 0;
}

// Compares a picture taken before any plan with one taken after each plan, sampling points along
// the expected line and one point beside it.
TEST_F(AcuvanePlanStepInHost, ThePathRunsThroughTheEntryInEveryDirection)
{
  // Taken once and used for all cases, which works because the view is not zoomed, panned or moved
  // to another slice in this test.
  const AcuvanePicture before = this->GrabRed();
  // Entry offsets from the target in view pixels: oblique both ways, level (equal y: the
  // division by zero gives 90 degrees), upright, and on the target's own pixel (no path).
  const struct
  {
    int Right, Up;
  } cases[] = { { 40, 60 }, { -50, 30 }, { 70, 0 }, { -70, 0 }, { 0, 60 }, { 0, 0 } };
  for (const auto& c : cases)
  {
    SCOPED_TRACE("entry " + std::to_string(c.Right) + ", " + std::to_string(c.Up));
    // A complete plan ignores clicks, so without this the second case would still show the path of
    // the first.
    this->Press("Reset plan");
    int targetPixel[2], entryPixel[2];
    double target[3], entry[3];
    this->PlanOnTarget3(targetPixel, entryPixel, target, entry, c.Right, c.Up);
    ASSERT_TRUE(this->Step->GetPlanningComplete());
    const AcuvanePicture after = this->GrabRed();
    const bool path = c.Right != 0 || c.Up != 0;
    // The actor must exist and also be in the Red view's renderer; an actor that was built but not
    // added would draw nothing. The null check comes first because the renderer is asked about
    // that same actor.
    EXPECT_EQ(this->Step->GetNeedleGuideActor() != nullptr &&
        this->Red()->GetSliceViewer()->GetRenderWidget()->GetRenderer()->HasViewProp(
          this->Step->GetNeedleGuideActor()),
      path);
    // With entry and target on one pixel there is neither direction nor length, so the entries are
    // to be blank rather than show a zero, and no points can be sampled.
    if (!path)
    {
      EXPECT_EQ(this->Value(this->Widget("Insertion depth (in mm):   ")), "") << "no path";
      EXPECT_EQ(this->Value(this->Widget("Insertion angle (in degrees)")), "") << "no path";
      continue;
    }
    // From the target (1) through the entry (0) and as far again beyond it (-1).
    for (double along : { 0.9, 0.5, 0.1, -0.5, -0.9 })
    {
      EXPECT_TRUE(BrightenedNear(after, before,
        entryPixel[0] + along * (targetPixel[0] - entryPixel[0]),
        entryPixel[1] + along * (targetPixel[1] - entryPixel[1])))
        << "at " << along << " of the way from entry to target";
    }
    // Across the path, 20 pixels to its side at its middle: untouched.
    const double length = std::hypot(c.Right, c.Up);
    // The offset (-Up, Right) is at right angles to the path, and dividing by the length makes it
    // 20 pixels long. For (40, 60) the length is 72.11 and the shift about (-16.6, 11.1); its
    // product with the path, 40 * -16.6 + 60 * 11.1, is zero up to rounding.
    const double sideX = 0.5 * (entryPixel[0] + targetPixel[0]) - 20.0 * c.Up / length;
    const double sideY = 0.5 * (entryPixel[1] + targetPixel[1]) + 20.0 * c.Right / length;
    EXPECT_FALSE(BrightenedNear(after, before, sideX, sideY)) << "beside the path";
  }
}

// Changes the view after planning and checks that the marks and the path are drawn where the
// planned RAS points now fall, not where they were clicked.
TEST_F(AcuvanePlanStepInHost, TheFiducialsAndThePathStayOnThePlanAfterZoomAndPan)
{
  int targetPixel[2], entryPixel[2];
  double target[3], entry[3];
  this->PlanOnTarget3(targetPixel, entryPixel, target, entry);
  ASSERT_TRUE(this->Step->GetPlanningComplete());
  // Unlabelled, each mark is a diamond outline centred on its point.
  vtkSCNXFiducialListNode* fiducials = this->Node->GetPlanSCNXFiducialListNode();
  // A label's text drawn near its mark would be counted with it and pull the average of the green
  // pixels away from the point.
  for (int n = 0; n < fiducials->GetNumberOfFiducials(); ++n)
  {
    fiducials->SetNthFiducialLabelText(n, "");
  }
  vtkSCNXSliceNode* slice = this->Red()->GetSliceNode();
  // Asks for green well above both other channels, so the grey image behind the marks cannot
  // count, however bright it is.
  auto isGreen = [](const AcuvaneRGB& c) { return c.G > c.R + 40 && c.G > c.B + 40; };
  const struct
  {
    const char* What;
    double Zoom;
    double Pan[2]; // mm along the view's axes
  } cases[] = {
    { "zoomed in", 1.6, { 0, 0 } },
    { "panned", 1.0, { -15, 10 } },
    { "zoomed out and panned back", 0.7, { 25, -5 } },
  };
  // Nothing resets the view between the cases, so each one starts from the view the previous one
  // left, and the expected pixels must be computed anew after each change.
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.What);
    this->Red()->GetLogic()->ZoomBy(c.Zoom);
    this->Red()->GetLogic()->PanBy(c.Pan[0], c.Pan[1]);
    this->Settle();
    double targetXY[2], entryXY[2];
    this->RedPixelOf(target, targetXY);
    this->RedPixelOf(entry, entryXY);
    ASSERT_NE(this->Step->GetNeedleGuideActor(), nullptr);
    // Two pictures of the same view that differ only in the guide's visibility, so whatever is
    // brighter in the first is the path. A picture from before the zoom could not serve, as the
    // image itself has changed. The guide is switched on again for the next case.
    const AcuvanePicture withPath = this->GrabRed();
    this->Step->GetNeedleGuideActor()->VisibilityOff();
    const AcuvanePicture without = this->GrabRed();
    this->Step->GetNeedleGuideActor()->VisibilityOn();

    // Converts 5 mm into pixels of the present zoom, rounds up and adds 3 pixels of margin, so the
    // search box grows with the mark. At 0.5 mm per pixel this gives 10 + 3 = 13 pixels to each
    // side.
    const double mmPerPixel = slice->GetFieldOfView()[0] / slice->GetDimensions()[0];
    const int half = static_cast<int>(std::ceil(5.0 / mmPerPixel)) + 3;
    for (const double* xy : { targetXY, entryXY })
    {
      const int cx = static_cast<int>(std::lround(xy[0]));
      const int cy = static_cast<int>(std::lround(xy[1]));
      // Averages the positions of the green pixels to find the mark's centre. The picture without
      // the path is used because the path runs through both marks.
      double sum[2] = { 0, 0 };
      int count = 0;
      for (int y = cy - half; y <= cy + half; ++y)
      {
        for (int x = cx - half; x <= cx + half; ++x)
        {
          if (isGreen(without.At(x, y)))
          {
            sum[0] += x;
            sum[1] += y;
            ++count;
          }
        }
      }
      // Asserted rather than expected: it stops the test before the division below when no green
      // pixel was found.
      ASSERT_GT(count, 8) << "a mark near " << xy[0] << ", " << xy[1];
      EXPECT_NEAR(sum[0] / count, xy[0], 1.5) << "the mark's centre";
      EXPECT_NEAR(sum[1] / count, xy[1], 1.5) << "the mark's centre";
    }
    // From the target (1) through the entry (0) and beyond it (-0.5).
    for (double along : { 0.9, 0.5, 0.1, -0.5 })
    {
      EXPECT_TRUE(BrightenedNear(withPath, without,
        entryXY[0] + along * (targetXY[0] - entryXY[0]),
        entryXY[1] + along * (targetXY[1] - entryXY[1])))
        << "the path at " << along << " of the way from entry to target";
    }
  }
}

// Takes a plan on to the insertion step and checks the second monitor, first by the state of its
// guidance and then by the pixels at the middle of the path.
TEST_F(AcuvanePlanStepInHost, TheOverlayDrawsThePathAndDepthLinesAfterNext)
{
  int targetPixel[2], entryPixel[2];
  double target[3], entry[3];
  this->PlanOnTarget3(targetPixel, entryPixel, target, entry);
  AcuvaneWritePNG(AcuvaneGrabRenderWindow(
                    this->Red()->GetSliceViewer()->GetRenderWidget()->GetRenderWindow()),
    this->TempDir.Path + "/red.png");
  this->Lumora({ "snapshot", "main", this->TempDir.Path + "/main.png" });

  // In the plan step the overlay keeps its guidance hidden; Next draws the depth lines.
  vtkAcuvaneSecondaryMonitor* overlay = this->Panel->GetSecondaryMonitor();
  vtkAcuvaneOverlayGuidance* guidance = overlay->GetGuidance();
  // The guide is already built for the overlay but not yet visible; leaving the plan step has only
  // to show it.
  EXPECT_GT(guidance->GetNeedleGuideLength(), 0.0) << "built at the second click";
  EXPECT_FALSE(guidance->GetOverlayNeedleActor()->GetVisibility());
  this->Press("Next >");
  EXPECT_EQ(this->Node->GetCurrentStep(), vtkSCNXAcuvaneModuleNode::WORKPHASE_INSERTION);
  EXPECT_STRNE(this->Panel->GetWizardWidget()->GetMessageText(),
    "Please note that the order of the clicks on image is important.")
    << "the plan's hint leaves with the plan step";
  EXPECT_TRUE(guidance->GetDepthLinesShown());
  EXPECT_TRUE(guidance->GetOverlayNeedleActor()->GetVisibility()) << "shown as insertion starts";
  EXPECT_FALSE(overlay->GetAnnotations()->GetCalibrationControlsText()->GetVisibility())
    << "the calibration keys are for calibrating";
  // And it stays through the refreshes that follow, here a slice moved within the path.
  this->Lumora({ "slice", "Red", "offset", "0.25" });
  this->Settle();
  EXPECT_TRUE(guidance->GetOverlayNeedleActor()->GetVisibility());
  EXPECT_TRUE(guidance->GetDepthLinesShown());
  EXPECT_GT(guidance->GetNumberOfDepthLines(), 0u);

  // The path's middle on the overlay: RAS through the inverse of the calibration transform.
  vtkSmartPointer<vtkTransform> overlayToRAS =
    vtkSmartPointer<vtkTransform>::Take(overlay->BuildOverlayToRASTransform());
  double middle[3];
  for (int i = 0; i < 3; ++i)
  {
    middle[i] = 0.5 * (entry[i] + target[i]);
  }
  double pixel[3];
  // The transform leads from overlay pixels to RAS, so its inverse is needed to find the pixel of
  // a RAS point.
  overlayToRAS->GetLinearInverse()->TransformPoint(middle, pixel);
  overlay->GetRenderWindow()->Render();
  const AcuvanePicture shown(AcuvaneGrabRenderWindow(overlay->GetRenderWindow()));
  const int px = static_cast<int>(std::lround(pixel[0]));
  const int py = static_cast<int>(std::lround(pixel[1]));
  // Looks for a nearly white pixel in the 5 by 5 block round the computed place, which leaves room
  // for rounding and for a thin line.
  EXPECT_GT(shown.Count([](const AcuvaneRGB& c) { return c.Grey() > 200; },
              { px - 2, py - 2, px + 2, py + 2 }),
    0)
    << "the path at overlay pixel " << px << ", " << py;
  AcuvaneWritePNG(AcuvaneGrabRenderWindow(overlay->GetRenderWindow()),
    this->TempDir.Path + "/overlay.png");
  // The pictures are copied out of the temporary directory only when the variable is set. The
  // names begin with a slash, so they can be appended to either directory as they are.
  if (const char* keep = std::getenv("ACUVANE_KEEP_PICTURES"))
  {
    for (const char* name : { "/red.png", "/overlay.png", "/main.png" })
    {
      AcuvaneWriteFile(std::string(keep) + name, AcuvaneReadFile(this->TempDir.Path + name));
    }
  }
}

// Showing the page again must neither reorder its rows nor add them a second time; comparing the
// whole list of captions catches both.
TEST_F(AcuvanePlanStepInHost, ThePageKeepsItsOrderEveryTimeItIsShown)
{
  const std::vector<std::string> expected = { "Reset plan", "Select target point first",
    "Entry point:   ", "Target point: ", "Insertion angle (in degrees):",
    "Insertion depth (in mm):   ", "System tilt angle (in degrees):   " };
  // The first pass checks the page as SetUp left it, the next two after one and two further calls
  // of ShowUserInterface.
  for (int shown = 0; shown < 3; ++shown)
  {
    SCOPED_TRACE("shown " + std::to_string(shown + 1) + " times");
    const std::string area = this->Panel->GetWizardWidget()->GetClientArea()->GetWidgetName();
    std::vector<std::string> texts;
    // Tk lists the packed widgets in their packing order, which is what decides their order on the
    // page. Each part is then known by the first text found in it, breadth first, so a frame
    // counts by the caption inside it.
    for (const std::string& part : Words(this->Tcl({ "pack", "slaves", area })))
    {
      texts.push_back(this->Tcl({ "acuvaneFirstText", part }));
    }
    EXPECT_EQ(texts, expected);
    this->Step->ShowUserInterface();
    this->Settle();
  }
  EXPECT_STREQ(this->Panel->GetWizardWidget()->GetMessageText(),
    "Please note that the order of the clicks on image is important.");
}

// Makes the same two clicks with the button on and then off; the points must swap roles while the
// pixels stay the same.
TEST_F(AcuvanePlanStepInHost, TheOrderCheckButtonDecidesWhichClickIsTheTarget)
{
  int first[2];
  double firstRAS[3];
  this->PixelOfTarget3(first, firstRAS);
  const int second[2] = { first[0] - 30, first[1] + 50 };
  double secondRAS[3];
  this->RASOf(second, secondRAS);
  const struct
  {
    const char* Checked;
    const char* FirstLabel;
    const char* SecondLabel;
  } cases[] = { { "1", "Target", "Entry" }, { "0", "Entry", "Target" } };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(std::string("target first ") + c.Checked);
    this->Press("Reset plan");
    // Set after the reset and before the first click, because the button is locked while a pair is
    // half done.
    this->Lumora({ "widget", this->Widget("Select target point first"), "check", c.Checked });
    this->Click(first);
    this->Click(second);
    vtkSCNXFiducialListNode* fiducials = this->Node->GetPlanSCNXFiducialListNode();
    ASSERT_EQ(fiducials->GetNumberOfFiducials(), 2);
    // The labels follow the order of the clicks, whereas the node's points follow their roles.
    // With the button off, fiducial 0 is therefore "Entry" and holds the first click.
    EXPECT_STREQ(fiducials->GetNthFiducialLabelText(0), c.FirstLabel);
    EXPECT_STREQ(fiducials->GetNthFiducialLabelText(1), c.SecondLabel);
    const bool targetFirst = c.Checked[0] == '1';
    const double* clickedTarget = targetFirst ? firstRAS : secondRAS;
    const double* clickedEntry = targetFirst ? secondRAS : firstRAS;
    for (int i = 0; i < 3; ++i)
    {
      EXPECT_DOUBLE_EQ(this->Node->GetPlanTargetPoint()[i], clickedTarget[i]);
      EXPECT_DOUBLE_EQ(this->Node->GetPlanEntryPoint()[i], clickedEntry[i]);
    }
  }
}

// Tries a third click, keys and a pointer move on a finished plan, then resets and checks that
// nothing of the plan is left.
TEST_F(AcuvanePlanStepInHost, ACompletePlanIgnoresClicksAndKeysUntilResetPlan)
{
  int targetPixel[2], entryPixel[2];
  double target[3], entry[3];
  this->PlanOnTarget3(targetPixel, entryPixel, target, entry);
  const std::string angle = this->Value(this->Widget("Insertion angle (in degrees)"));
  ASSERT_FALSE(angle.empty());
  // Compares all that the plan consists of with what was recorded before the disturbance: the
  // fiducials, both points, the angle as displayed and the completed state.
  const auto unchanged = [&](const char* what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(this->Node->GetPlanSCNXFiducialListNode()->GetNumberOfFiducials(), 2);
    for (int i = 0; i < 3; ++i)
    {
      EXPECT_DOUBLE_EQ(this->Node->GetPlanTargetPoint()[i], target[i]);
      EXPECT_DOUBLE_EQ(this->Node->GetPlanEntryPoint()[i], entry[i]);
    }
    EXPECT_EQ(this->Value(this->Widget("Insertion angle (in degrees)")), angle);
    EXPECT_TRUE(this->Step->GetPlanningComplete());
  };
  // Lies well away from both marks, so if the click were taken it would show as a changed point or
  // an additional fiducial.
  const int elsewhere[2] = { targetPixel[0] + 80, targetPixel[1] - 30 };
  this->Click(elsewhere);
  unchanged("a third click");
  for (const char* key : { "a", "r", "Delete", "space" })
  {
    this->Lumora({ "interact", "Red", "key", key });
  }
  this->Settle();
  unchanged("keys");
  this->Lumora({ "interact", "Red", "move", "10", "10" });
  EXPECT_FALSE(this->Step->GetMouseLineActor()->GetVisibility()) << "no band after a plan";

  this->Press("Reset plan");
  EXPECT_FALSE(this->Step->GetPlanningComplete());
  EXPECT_EQ(this->Node->GetPlanSCNXFiducialListNode()->GetNumberOfFiducials(), 0);
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_EQ(this->Node->GetPlanTargetPoint()[i], 0.0);
    EXPECT_EQ(this->Node->GetPlanEntryPoint()[i], 0.0);
  }
  EXPECT_EQ(this->Value(this->Widget("Insertion angle (in degrees)")), "");
  EXPECT_EQ(this->Value(this->Widget("Insertion depth (in mm):   ")), "");
  // An empty vector means the entries were cleared; if they showed the node's zeros, Row would
  // return three numbers.
  EXPECT_TRUE(this->Row("Target point: ").empty());
  EXPECT_TRUE(this->Row("Entry point:   ").empty());
  vtkRenderer* renderer = this->Red()->GetSliceViewer()->GetRenderWidget()->GetRenderer();
  EXPECT_FALSE(renderer->HasViewProp(this->Step->GetNeedleGuideActor())) << "the path is gone";
  EXPECT_FALSE(this->Panel->GetSecondaryMonitor()->GetGuidance()->GetDepthLinesShown());

  // A new pair is taken again.
  this->Click(elsewhere);
  EXPECT_EQ(this->Step->GetNumberOfClicks(), 1);
}

// Resets with only one point chosen, the state in which the band follows the pointer and the order
// button is locked.
TEST_F(AcuvanePlanStepInHost, ResetPlanBetweenTheClicksUnlocksTheOrder)
{
  int pixel[2];
  double ras[3];
  this->PixelOfTarget3(pixel, ras);
  this->Click(pixel);
  ASSERT_EQ(this->Step->GetNumberOfClicks(), 1);
  this->Lumora({ "interact", "Red", "move", std::to_string(pixel[0] + 30), std::to_string(pixel[1]) });
  ASSERT_TRUE(this->Step->GetMouseLineActor()->GetVisibility());

  this->Press("Reset plan");
  EXPECT_EQ(this->Step->GetNumberOfClicks(), 0);
  EXPECT_FALSE(this->Step->GetMouseLineActor()->GetVisibility());
  // An empty refusal shows that the command ran; reading the value below shows that it took effect
  // as well.
  EXPECT_EQ(this->Refusal({ "widget", this->Widget("Select target point first"), "check", "0" }),
    "")
    << "the order can be chosen again";
  EXPECT_EQ(this->Value(this->Widget("Select target point first")), "0");
}

// Goes through the clicks that must not count, one condition at a time, and ends with one that
// must.
TEST_F(AcuvanePlanStepInHost, ClicksElsewhereOrInAnotherStepAreIgnored)
{
  // Checks both the click count and the fiducial list, since a click could leave its trace in
  // either.
  const auto ignored = [&](const char* what) {
    EXPECT_EQ(this->Step->GetNumberOfClicks(), 0) << what;
    EXPECT_EQ(this->Node->GetPlanSCNXFiducialListNode()->GetNumberOfFiducials(), 0) << what;
  };
  // The module shows the Red view alone; the Yellow one is shown to be clicked.
  this->Lumora({ "arrange", "1", "Red" });
  this->Settle();
  this->Lumora({ "interact", "Yellow", "click", "100", "100" });
  ignored("a click in the Yellow view");
  this->Lumora({ "arrange", "5", "Red" });
  this->Settle();

  int pixel[2];
  double ras[3];
  this->PixelOfTarget3(pixel, ras);
  // The right button at the very pixel that is accepted with the left one at the end of the test,
  // so only the button can be the reason.
  this->PressButton(this->Red(), 3, pixel[0], pixel[1]);
  ignored("a right click");
  this->Press("Calibrate");
  this->Click(pixel);
  ignored("a click in the calibrate step");
  this->Press("Plan");
  // Back in the plan step, only the volume in use is changed, which separates this case from the
  // one before it.
  this->Node->SetVolumeInUse("Validation");
  this->Click(pixel);
  ignored("a click on the validation volume");
  this->Node->SetVolumeInUse("Planning");
  // Serves as the control: the pixel and the step are those of the click just ignored, so that
  // click failed because of the volume and not because of its position.
  this->Click(pixel);
  EXPECT_EQ(this->Step->GetNumberOfClicks(), 1) << "the same click on the planning volume";
}

// Angle and depth follow from the two points, so text typed into them must not change the plan,
// whether or not it is a number.
TEST_F(AcuvanePlanStepInHost, TypedAngleOrDepthKeepsThePlansValueAndSaysWhy)
{
  int targetPixel[2], entryPixel[2];
  double target[3], entry[3];
  this->PlanOnTarget3(targetPixel, entryPixel, target, entry);
  const std::string depth = this->Value(this->Widget("Insertion depth (in mm):   "));
  const std::string angle = this->Value(this->Widget("Insertion angle (in degrees)"));
  // The rejected texts each test a different way of reading: "12,5" begins with a valid 12, "[exit
  // 3]" would be run as a command if Tcl evaluated it, and "0x10" is 16 to C's strtod. The last,
  // "40", is a proper number and so gets the other message.
  const struct
  {
    const char* Caption;
    const char* Typed;
    const char* Message;
  } cases[] = {
    { "Insertion depth (in mm):   ", "12,5",
      "Insertion depth: \"12,5\" is not a number; the plan's value is kept." },
    { "Insertion angle (in degrees)", "[exit 3]",
      "Insertion angle: \"[exit 3]\" is not a number; the plan's value is kept." },
    { "Insertion angle (in degrees)", "0x10",
      "Insertion angle: \"0x10\" is not a number; the plan's value is kept." },
    { "Insertion depth (in mm):   ", "40",
      "Insertion depth follows from the target and entry points clicked on the image." },
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.Typed);
    this->Lumora({ "widget", this->Widget(c.Caption), "type", c.Typed });
    // Both entries are read after each attempt, so a change that spilled over from one to the
    // other would be noticed.
    EXPECT_EQ(this->Value(this->Widget("Insertion depth (in mm):   ")), depth);
    EXPECT_EQ(this->Value(this->Widget("Insertion angle (in degrees)")), angle);
    EXPECT_STREQ(this->Panel->GetWizardWidget()->GetMessageText(), c.Message);
    for (int i = 0; i < 3; ++i)
    {
      EXPECT_DOUBLE_EQ(this->Node->GetPlanEntryPoint()[i], entry[i]);
    }
  }
}

// Reset is to put back a saved orientation only if the plan was tilted and an orientation was
// saved; the cases take these conditions separately and then together.
TEST_F(AcuvanePlanStepInHost, ResetRestoresTheRedOrientationOnlyWhenOneWasSavedForATilt)
{
  vtkSCNXSliceNode* red = this->Red()->GetSliceNode();
  // The shown plane turned half round about its normal: no longer the identity's axes.
  vtkNew<vtkMatrix4x4> shown;
  shown->DeepCopy(red->GetSliceToRAS());
  // Reversing both in-plane axes is a half turn about the normal: the two sign changes cancel in
  // the determinant, so the matrix remains a rotation and does not become a mirror image.
  for (int i = 0; i < 3; ++i)
  {
    for (int column : { 0, 1 })
    {
      shown->SetElement(i, column, -shown->GetElement(i, column));
    }
  }
  vtkNew<vtkMatrix4x4> saved;
  saved->DeepCopy(shown);
  // Element (2, 3) is the S part of the translation. It alone differs between the two matrices, so
  // it shows which of them is in force after the reset.
  saved->SetElement(2, 3, 7.5); // the same plane 7.5 mm higher
  // The node has saved nothing until the third case.
  const struct
  {
    double Tilt;
    bool Save;
    bool Restored;
  } cases[] = { { 12.0, false, false }, { 0.0, true, false }, { 0.00005, false, false },
    { 12.0, false, true } };
  // The node keeps the saved matrix from one case to the next. The second case saves it but has no
  // tilt, the third has a tilt too small to count, and the last relies on the matrix saved earlier
  // together with a tilt of 12 degrees.
  for (const auto& c : cases)
  {
    SCOPED_TRACE("tilt " + std::to_string(c.Tilt));
    // Puts the starting orientation back, so that a restored matrix can only come from this case's
    // reset.
    red->SetSliceToRAS(shown);
    if (c.Save)
    {
      this->Node->SetSliceToRAS(saved);
    }
    this->Node->SetTiltAngle(c.Tilt);
    this->Press("Reset plan");
    EXPECT_EQ(this->Node->GetTiltAngle(), 0.0);
    EXPECT_DOUBLE_EQ(
      red->GetSliceToRAS()->GetElement(2, 3), c.Restored ? 7.5 : shown->GetElement(2, 3));
    for (int i = 0; i < 3; ++i)
    {
      // The axes are the same in the shown and the saved matrix, so they must be unchanged in all
      // cases. A reset to the identity would fail here, because of the half turn made above.
      for (int j = 0; j < 3; ++j)
      {
        EXPECT_EQ(red->GetSliceToRAS()->GetElement(i, j), shown->GetElement(i, j)) << i << j;
      }
    }
  }
}

// Once the GUI is gone the step can still be reached through Tcl and through events from the view;
// each such call must return without an error and leave the plan as it was.
TEST_F(AcuvanePlanStepInHost, AfterTearDownEveryStepCommandReturnsQuietly)
{
  int targetPixel[2], entryPixel[2];
  double target[3], entry[3];
  this->PlanOnTarget3(targetPixel, entryPixel, target, entry);
  this->Panel->TearDownGUI();
  ASSERT_EQ(this->Step->GetGUI(), nullptr);

  // Leaves the name of the step's Tcl command in the interpreter's result. It is copied at once,
  // because the next evaluation overwrites that result.
  vtkTclGetObjectFromPointer(this->App()->GetMainInterp(), this->Step, "vtkAcuvanePlanStep");
  const std::string step = Tcl_GetStringResult(this->App()->GetMainInterp());
  for (const char* method : { "ShowUserInterface", "OverlayNeedleGuide", "Reset",
         "RemoveOverlayNeedleGuide", "PopulateControlsOnLoadPlanning", "Validate",
         "HideUserInterface", "AddGUIObservers", "RemoveGUIObservers" })
  {
    std::string result;
    // A return of 0 is Tcl's success code; otherwise the result holds the error text, which goes
    // into the failure message.
    EXPECT_EQ(this->App()->EvalWords({ step, method }, &result), 0) << method << ": " << result;
  }
  // The view outlives the panel's teardown, so a click and a move are sent through it as well.
  this->Click(targetPixel);
  this->Lumora({ "interact", "Red", "move", "20", "20" });
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_DOUBLE_EQ(this->Node->GetPlanTargetPoint()[i], target[i]) << "the plan is kept";
    EXPECT_DOUBLE_EQ(this->Node->GetPlanEntryPoint()[i], entry[i]) << "the plan is kept";
  }
  EXPECT_EQ(this->Node->GetPlanSCNXFiducialListNode()->GetNumberOfFiducials(), 2);
}

// Reset and the module's Enter arrange the views: a view can lose its window while the pointer
// enters it, and the view's focus request then fails on the X server.
TEST_F(AcuvanePlanStepInHost, APointerEnteringAHiddenViewLeavesTheHostUp)
{
  vtkLumoraSliceGUI* yellow = this->GUI()->GetMainSliceGUI("Yellow");
  vtkRenderWindow* window = yellow->GetSliceViewer()->GetRenderWidget()->GetRenderWindow();
  // The precondition of the test: the view must be unmapped, because X refuses to give the focus
  // to a window that cannot be seen.
  ASSERT_EQ(this->Tcl({ "winfo", "ismapped",
              yellow->GetSliceViewer()->GetRenderWidget()->GetWidgetName() }),
    "0")
    << "the module shows the Red view alone";
  auto* display = static_cast<Display*>(window->GetGenericDisplayId());
  const Window id = reinterpret_cast<Window>(window->GetGenericWindowId());
  // Set to zero throughout, so the fields not filled in below do not carry stray values.
  XEvent event{};
  event.xcrossing.type = EnterNotify;
  event.xcrossing.display = display;
  event.xcrossing.window = id;
  event.xcrossing.mode = NotifyNormal;
  event.xcrossing.detail = NotifyAncestor;
  event.xcrossing.same_screen = True;
  event.xcrossing.focus = False;
  // Sent through the X server rather than by calling a handler, so it reaches the view's own event
  // handling as a real crossing would.
  XSendEvent(display, id, False, EnterWindowMask, &event);
  XFlush(display);
  this->Settle();
  // The first Settle lets the host handle the event and issue its requests. XSync then waits until
  // the server has dealt with them and returned any error, which would otherwise arrive later and
  // perhaps after the test. Xlib's default error handler ends the process, so reaching the lines
  // below is part of the check.
  XSync(display, False);
  this->Settle();
  // Still up: the plan is taken as before.
  int pixel[2];
  double ras[3];
  this->PixelOfTarget3(pixel, ras);
  this->Click(pixel);
  EXPECT_EQ(this->Step->GetNumberOfClicks(), 1);
}
