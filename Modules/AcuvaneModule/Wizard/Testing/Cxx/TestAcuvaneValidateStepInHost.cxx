// The validate step in the real host, on the phantom's validation volume, driven as the operator
// drives it: clicks in the "Red" view through its interactor, the page's buttons and the wizard's
// OK button through the `lumora` command; the record saved and loaded as files.
#include "AcuvaneFileChecks.h"
#include "AcuvaneOperatorMessages.h"
#include "AcuvanePicture.h"
#include "AcuvaneTestSupport.h"
#include "AcuvaneWindowGrab.h"
#include "AcuvaneModuleHostFixture.h"
#include "vtkAcuvaneModuleGUI.h"
#include "vtkAcuvanePhantomVolumes.h"
#include "vtkAcuvaneValidateStep.h"
#include "vtkKWWizardWidget.h"
#include "vtkKWWizardWorkflow.h"
#include "vtkLumoraModuleLoader.h"
#include "vtkLumoraNodeSelectorWidget.h"
#include "vtkLumoraSliceLogic.h"
#include "vtkSCNXAcuvaneModuleNode.h"
#include "vtkSCNXScalarVolumeNode.h"
#include "vtkSCNXSliceNode.h"

#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The text an entry shows for a number.
std::string Shown(double value)
{
  char text[64];
  std::snprintf(text, sizeof(text), "%g", value);
  return text;
}

bool IsMagenta(const AcuvaneRGB& c)
{
  return c.R > 200 && c.G < 60 && c.B > 200;
}
}

class AcuvaneValidateStepInHostTest : public AcuvaneModuleHostTest
{
protected:
  void SetUp() override
  {
    AcuvaneModuleHostTest::SetUp();
    if (this->HasFatalFailure())
    {
      return;
    }
    const std::pair<const char*, const char*> roles[] = {
      { "Planning Volume", "/planning.nrrd" }, { "Validation volume", "/validation.nrrd" }
    };
    for (const auto& role : roles)
    {
      vtkSCNXScalarVolumeNode* volume = this->Host->LoadVolume((this->Phantom + role.second).c_str());
      ASSERT_NE(volume, nullptr) << role.second;
      vtkLumoraNodeSelectorWidget::FindSelectorByLabel(role.first)->PickNode(volume);
    }
    // The plan the needle followed: from its skin entry to the first target's centre.
    vtkAcuvanePhantomVolumes::GetNeedleEntryRAS(this->Entry);
    vtkAcuvanePhantomVolumes::GetNeedleTipRAS(this->Tip);
    vtkAcuvanePhantomVolumes::GetTargetRAS(0, this->Target);
    this->Node->SetPlanEntryPoint(this->Entry);
    this->Node->SetPlanTargetPoint(this->Target);
    this->Press(this->Find("Validate"));
    ASSERT_STREQ(this->CurrentStep()->GetName(), "4/4. Validate");
    // The needle lies in one axial plane.
    this->Red()->GetLogic()->SetSliceOffset(this->Entry[2]);
    this->Settle();
  }


  // The oldest widget with this caption.
  std::string Find(const std::string& caption)
  {
    const std::string found = this->Found(caption);
    EXPECT_FALSE(found.empty()) << caption;
    return found;
  }
  void Press(const std::string& widget) { this->Tcl({ "lumora", "widget", widget, "press" }); }
  std::string Value(const std::string& widget)
  {
    return this->Tcl({ "lumora", "widget", widget, "value" });
  }
  std::string Shows(const std::string& caption) { return this->Value(this->Find(caption)); }

  // The three entries of the entry (row 1) or target (row 2) coordinates, R A S: the row's
  // frame is packed on the page after the reset button's frame, the entry set after the caption.
  std::vector<std::string> Coordinates(int row)
  {
    const std::string resetFrame = this->Tcl({ "winfo", "parent", this->Find("Reset validation") });
    const std::string page = this->Tcl({ "winfo", "parent", resetFrame });
    const std::string frame = this->Nth(this->Tcl({ "pack", "slaves", page }), row);
    const std::string entries = this->Tcl({ "winfo", "children",
      this->Nth(this->Tcl({ "winfo", "children", frame }), 1) });
    std::vector<std::string> values;
    for (int i = 0; i < 3; ++i)
    {
      values.push_back(this->Value(this->Nth(entries, i)));
    }
    return values;
  }
  std::string Nth(const std::string& list, int n)
  {
    return this->Tcl({ "lindex", list, std::to_string(n) });
  }

  // Clicks the view pixel nearest to a RAS point and returns where the click landed in RAS.
  void Click(const double ras[3], double clicked[3])
  {
    vtkMatrix4x4* xyToRAS = this->Red()->GetSliceNode()->GetXYToRAS();
    vtkNew<vtkMatrix4x4> rasToXY;
    vtkMatrix4x4::Invert(xyToRAS, rasToXY);
    const double point[4] = { ras[0], ras[1], ras[2], 1.0 };
    double xy[4];
    rasToXY->MultiplyPoint(point, xy);
    const double pixel[4] = { std::round(xy[0]), std::round(xy[1]), 0.0, 1.0 };
    double landed[4];
    xyToRAS->MultiplyPoint(pixel, landed);
    for (int i = 0; i < 3; ++i)
    {
      clicked[i] = landed[i];
    }
    this->Tcl({ "lumora", "interact", "Red", "click", std::to_string(int(pixel[0])),
      std::to_string(int(pixel[1])) });
    this->Settle();
  }

  // The largest distance between a point and the view pixel nearest to it, in mm.
  double HalfPixelDiagonal()
  {
    vtkMatrix4x4* m = this->Red()->GetSliceNode()->GetXYToRAS();
    const double column[2][3] = { { m->GetElement(0, 0), m->GetElement(1, 0), m->GetElement(2, 0) },
      { m->GetElement(0, 1), m->GetElement(1, 1), m->GetElement(2, 1) } };
    return 0.5 * std::hypot(vtkMath::Norm(column[0]), vtkMath::Norm(column[1]));
  }

  int MagentaPixels()
  {
    vtkRenderWindow* window = this->Red()->GetSliceViewer()->GetRenderWidget()->GetRenderWindow();
    return AcuvanePicture(AcuvaneGrabRenderWindow(window)).Count(IsMagenta);
  }

  vtkKWWizardStep* CurrentStep()
  {
    return this->Panel->GetWizardWidget()->GetWizardWorkflow()->GetCurrentStep();
  }
  vtkAcuvaneValidateStep* Step()
  {
    return vtkAcuvaneValidateStep::SafeDownCast(
      this->Panel->GetWizardWidget()->GetWizardWorkflow()->GetNthStep(3));
  }

  double Entry[3];
  double Tip[3];
  double Target[3];
};

TEST_F(AcuvaneValidateStepInHostTest, TwoClicksGiveTheDepthTheErrorsAndTheTimes)
{
  ASSERT_LT(std::fabs(vtkMath::Distance2BetweenPoints(this->Tip, this->Target) - 4.0), 1e-9)
    << "the phantom's needle ends 2 mm short of the target";
  // Times of the first three steps, shown as whole minutes and seconds.
  this->Node->SetTimeOnCalibrateStep(59.99);
  this->Node->SetTimeOnPlanStep(3600.0);
  this->Node->SetTimeOnInsertStep(0.0);
  EXPECT_EQ(this->Panel->GetWizardWidget()->GetMessageText(),
    std::string("Please note that the order of the clicks on image is important: the entry, "
                "the tip, then any points along the shaft."));
  ASSERT_EQ(this->MagentaPixels(), 0);

  double entry[3], tip[3];
  this->Click(this->Entry, entry);
  EXPECT_EQ(this->Coordinates(1),
    (std::vector<std::string>{ Shown(entry[0]), Shown(entry[1]), Shown(entry[2]) }));
  EXPECT_EQ(this->Shows("Insertion depth (in mm)"), "");
  EXPECT_EQ(this->MagentaPixels(), 0) << "no axis after the first click";
  for (const char* caption : { "Lateral error (mm)", "Error along the path (mm)",
         "3D angle error (degrees)", "Needle bend (mm, shaft clicks)" })
  {
    EXPECT_EQ(this->Shows(caption), "") << caption << ": no value before the validation";
  }

  this->Click(this->Tip, tip);
  const double* stored[2] = { this->Node->GetValidateEntryPoint(),
    this->Node->GetValidateTargetPoint() };
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_NEAR(stored[0][i], entry[i], 1e-9) << i;
    EXPECT_NEAR(stored[1][i], tip[i], 1e-9) << i;
  }
  EXPECT_EQ(this->Coordinates(2),
    (std::vector<std::string>{ Shown(tip[0]), Shown(tip[1]), Shown(tip[2]) }));
  const double depth = std::sqrt(vtkMath::Distance2BetweenPoints(entry, tip));
  const double entryError = std::sqrt(vtkMath::Distance2BetweenPoints(entry, this->Entry));
  const double targetError = std::sqrt(vtkMath::Distance2BetweenPoints(tip, this->Target));
  EXPECT_EQ(this->Shows("Insertion depth (in mm)"), Shown(depth));
  EXPECT_EQ(this->Shows("Error in entry point (mm)"), Shown(entryError));
  EXPECT_EQ(this->Shows("Error in target point (mm)"), Shown(targetError));
  // Against the phantom: the clicks land within half a pixel of the needle's ends.
  const double pixel = this->HalfPixelDiagonal();
  EXPECT_LE(entryError, pixel);
  EXPECT_NEAR(targetError, 2.0, pixel);
  EXPECT_NEAR(depth, std::sqrt(vtkMath::Distance2BetweenPoints(this->Entry, this->Tip)),
    2 * pixel);

  EXPECT_EQ(this->Shows("Time spent on calibration (minutes, seconds)"), "00:59");
  EXPECT_EQ(this->Shows("Time spent on planning (minutes, seconds)"), "60:00");
  EXPECT_EQ(this->Shows("Time spent on insertion (minutes, seconds)"), "00:00");
  EXPECT_EQ(this->Node->GetTimeOnValidateStep(), 0.0) << "the panel's stopped timer credits it";
  // Against the plan (the phantom's needle, 2 mm short, along the planned line): the depth
  // error is the actual depth less the planned one, the angle error the turn between the lines.
  const double plannedDepth = std::sqrt(vtkMath::Distance2BetweenPoints(this->Entry, this->Target));
  EXPECT_EQ(this->Shows("Error in insertion depth (mm)"), Shown(depth - plannedDepth));
  EXPECT_NEAR(std::stod(this->Shows("Error in insertion depth (mm)")), -2.0, 2 * pixel);
  const double turn = this->Node->GetInPlaneAngleError();
  EXPECT_EQ(this->Shows("Error in-plane angle(degrees)"), Shown(turn));
  EXPECT_LT(std::fabs(turn), 2.0) << "the needle went in along the plan";
  EXPECT_GT(this->MagentaPixels(), 20) << "the actual axis is drawn";

  // The split, against the plan: the phantom's needle runs along the planned line and stops
  // 2 mm short of the target.
  EXPECT_EQ(this->Shows("Lateral error (mm)"), Shown(this->Node->GetLateralError()));
  EXPECT_LE(this->Node->GetLateralError(), 2 * pixel);
  EXPECT_EQ(this->Shows("Error along the path (mm)"), Shown(this->Node->GetAlongPathError()));
  EXPECT_NEAR(this->Node->GetAlongPathError(), -2.0, 2 * pixel);
  EXPECT_EQ(this->Shows("3D angle error (degrees)"), Shown(this->Node->GetAngleError3D()));
  EXPECT_LT(this->Node->GetAngleError3D(), 2.0);
  EXPECT_EQ(this->Shows("Needle bend (mm, shaft clicks)"), "") << "no shaft point yet";

  // Clicks after the tip mark the shaft: they leave the entry and tip, and the farthest from
  // the entry-to-tip line is the bend.
  double along[3], side[3];
  for (int i = 0; i < 3; ++i)
  {
    along[i] = (this->Entry[i] + this->Tip[i]) / 2;
  }
  double onShaft[3], offShaft[3];
  this->Click(along, onShaft);
  EXPECT_LE(this->Node->GetNeedleBend(), 2 * pixel);
  // 6 mm across the needle, in the axial plane.
  const double direction[2] = { this->Tip[0] - this->Entry[0], this->Tip[1] - this->Entry[1] };
  const double length = std::hypot(direction[0], direction[1]);
  side[0] = along[0] - 6 * direction[1] / length;
  side[1] = along[1] + 6 * direction[0] / length;
  side[2] = along[2];
  this->Click(side, offShaft);
  EXPECT_EQ(this->Node->GetNumberOfValidateShaftPoints(), 2);
  EXPECT_NEAR(this->Node->GetNeedleBend(), 6.0, 3 * pixel);
  EXPECT_EQ(this->Shows("Needle bend (mm, shaft clicks)"), Shown(this->Node->GetNeedleBend()));
  EXPECT_NEAR(this->Node->GetValidateEntryPoint()[0], entry[0], 1e-9);
  EXPECT_NEAR(this->Node->GetValidateTargetPoint()[0], tip[0], 1e-9);
}

TEST_F(AcuvaneValidateStepInHostTest, TheAxisStaysOnItsPointsAfterZoomAndPan)
{
  double entry[3], tip[3];
  this->Click(this->Entry, entry);
  this->Click(this->Tip, tip);
  vtkLumoraSliceLogic* logic = this->Red()->GetLogic();
  auto magentaNear = [&](const AcuvanePicture& picture, double x, double y) {
    const int cx = static_cast<int>(std::lround(x));
    const int cy = static_cast<int>(std::lround(y));
    return picture.Count(IsMagenta, { cx - 1, cy - 1, cx + 1, cy + 1 });
  };
  const struct
  {
    const char* What;
    double Zoom;
    double Pan[2]; // mm along the view's axes
  } cases[] = {
    { "zoomed in", 1.6, { 0, 0 } },
    { "panned", 1.0, { 12, 9 } },
    { "zoomed out and panned back", 0.7, { -20, 14 } },
  };
  double before[2][2];
  this->RedPixelOf(entry, before[0]);
  this->RedPixelOf(tip, before[1]);
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.What);
    logic->ZoomBy(c.Zoom);
    logic->PanBy(c.Pan[0], c.Pan[1]);
    this->Settle();
    double now[2][2];
    this->RedPixelOf(entry, now[0]);
    this->RedPixelOf(tip, now[1]);
    const AcuvanePicture red(AcuvaneGrabRenderWindow(
      this->Red()->GetSliceViewer()->GetRenderWidget()->GetRenderWindow()));
    for (const auto& point : now)
    {
      ASSERT_TRUE(point[0] > 2 && point[1] > 2 && point[0] < red.GetWidth() - 3 &&
        point[1] < red.GetHeight() - 3)
        << "the axis runs out of the view at " << point[0] << ", " << point[1];
    }
    ASSERT_GT(red.Count(IsMagenta), 20) << "the axis is still shown";
    for (double along : { 0.05, 0.3, 0.5, 0.7, 0.95 })
    {
      const double x = now[0][0] + along * (now[1][0] - now[0][0]);
      const double y = now[0][1] + along * (now[1][1] - now[0][1]);
      EXPECT_GT(magentaNear(red, x, y), 0) << along << " of the way, at " << x << ", " << y;
    }
    // Where the axis was before the change, off the line it is on now: nothing.
    const double oldX = 0.5 * (before[0][0] + before[1][0]);
    const double oldY = 0.5 * (before[0][1] + before[1][1]);
    const double dx = now[1][0] - now[0][0], dy = now[1][1] - now[0][1];
    const double away =
      std::fabs((oldX - now[0][0]) * dy - (oldY - now[0][1]) * dx) / std::hypot(dx, dy);
    if (away > 4.0)
    {
      EXPECT_EQ(magentaNear(red, oldX, oldY), 0) << "the axis was left where it was drawn";
    }
    std::copy(&now[0][0], &now[0][0] + 4, &before[0][0]);
  }
}

TEST_F(AcuvaneValidateStepInHostTest, ClicksElsewhereOrInAnotherStepAreIgnored)
{
  double ignored[3];
  this->Tcl({ "lumora", "interact", "Yellow", "click", "50", "50" });
  EXPECT_EQ(this->Coordinates(1), (std::vector<std::string>{ "0", "0", "0" }));
  // In the planning phase the planning volume is in use and the validate step is not current.
  this->Press(this->Find("Plan"));
  this->Click(this->Entry, ignored);
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_EQ(this->Node->GetValidateEntryPoint()[i], 0.0) << i;
  }
  // The current step with the planning volume in use: still ignored.
  this->Press(this->Find("Validate"));
  this->Node->SetVolumeInUse("Planning");
  this->Click(this->Entry, ignored);
  EXPECT_EQ(this->Node->GetValidateEntryPoint()[0], 0.0);
}

TEST_F(AcuvaneValidateStepInHostTest, ResetValidationForgetsThePairButKeepsTheEvaluation)
{
  double entry[3], tip[3], shaft[3];
  this->Click(this->Entry, entry);
  this->Click(this->Tip, tip);
  this->Click(this->Target, shaft);
  ASSERT_EQ(this->Node->GetNumberOfValidateShaftPoints(), 1);
  ASSERT_NE(this->Shows("Needle bend (mm, shaft clicks)"), "");
  const std::string targetError = this->Shows("Error in target point (mm)");
  ASSERT_GT(this->MagentaPixels(), 0);

  this->Press(this->Find("Reset validation"));
  this->Settle();
  for (int row : { 1, 2 })
  {
    EXPECT_EQ(this->Coordinates(row), (std::vector<std::string>{ "", "", "" })) << row;
  }
  EXPECT_EQ(this->Shows("Insertion depth (in mm)"), "");
  EXPECT_EQ(this->Shows("Error in target point (mm)"), targetError) << "kept";
  EXPECT_EQ(this->Shows("Time spent on calibration (minutes, seconds)"), "00:00") << "kept";
  EXPECT_EQ(this->MagentaPixels(), 0) << "the axis is gone";
  EXPECT_EQ(this->Node->GetValidateTargetPoint()[0], 0.0);
  EXPECT_EQ(this->Node->GetNumberOfValidateShaftPoints(), 0) << "the shaft clicks are gone";
  EXPECT_EQ(this->Shows("Needle bend (mm, shaft clicks)"), "");

  // A new pair is taken.
  this->Click(this->Tip, tip);
  this->Click(this->Entry, entry);
  EXPECT_NEAR(this->Node->GetValidateTargetPoint()[0], entry[0], 1e-9);
  EXPECT_TRUE(this->Step()->GetValidationComplete());

  // Without the validation volume in use the button does nothing.
  this->Node->SetVolumeInUse("Planning");
  this->Press(this->Find("Reset validation"));
  EXPECT_TRUE(this->Step()->GetValidationComplete());
}

TEST_F(AcuvaneValidateStepInHostTest, StartOverAsksThenRewindsAndResetsEveryStep)
{
  const std::string ok = this->Find("Start over");
  double entry[3], tip[3];
  this->Click(this->Entry, entry);
  this->Click(this->Tip, tip);
  this->Node->SetTimeOnPlanStep(65.0);
  // The operator's answer to the question, given by the script's own message box.
  this->App()->Script("proc tk_messageBox {args} { incr ::asked; return $::answer }");

  this->App()->Script("set ::answer no");
  this->Press(ok);
  EXPECT_STREQ(this->App()->Script("set ::asked"), "1");
  EXPECT_TRUE(this->Step()->GetValidationComplete()) << "declined: nothing is lost";
  EXPECT_NEAR(this->Node->GetValidateEntryPoint()[0], entry[0], 1e-9);
  EXPECT_STREQ(this->CurrentStep()->GetName(), "4/4. Validate");

  this->App()->Script("set ::answer yes");
  this->Press(ok);
  EXPECT_FALSE(this->Step()->GetValidationComplete());
  EXPECT_EQ(this->Node->GetValidateEntryPoint()[0], 0.0);
  EXPECT_EQ(this->Node->GetPlanEntryPoint()[0], 0.0);
  EXPECT_STREQ(this->CurrentStep()->GetName(), "1/4. Calibrate");
  EXPECT_EQ(this->Node->GetCurrentStep(), vtkSCNXAcuvaneModuleNode::WORKPHASE_CALIBRATION);
  EXPECT_EQ(this->Node->GetTimeOnPlanStep(), 65.0) << "the times stay until Reset Timer";
  EXPECT_EQ(this->Value(ok), "Start over") << "the button keeps its new text";

  // The panel is gone at shut-down; the step's commands still answer.
  vtkSmartPointer<vtkAcuvaneValidateStep> step = this->Step();
  this->Host->GetModuleLoader()->ShutDownModules();
  ASSERT_EQ(step->GetGUI(), nullptr);
  step->ShowUserInterface();
  step->Reset();
  step->StartOverNewExperiment();
  step->Validate();
  double ignored[3];
  this->Click(this->Entry, ignored);
}

TEST_F(AcuvaneValidateStepInHostTest, TheRecordIsSavedLoadedAndAFailedSaveKeepsTheOldFile)
{
  double entry[3], tip[3];
  this->Click(this->Entry, entry);
  this->Click(this->Tip, tip);
  const std::string file = this->TempDir.Path + "/validation record.xml";
  ASSERT_TRUE(this->Step()->SaveValidation(file.c_str()));
  const std::string saved = AcuvaneReadFile(file);
  EXPECT_EQ(saved.rfind(" ValidateEntryPoint=\"", 0), 0u) << saved;

  this->Press(this->Find("Reset validation"));
  ASSERT_TRUE(this->Step()->LoadValidation(file.c_str()));
  // Six significant digits each.
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_NEAR(this->Node->GetValidateEntryPoint()[i], entry[i], 5e-6 * std::fabs(entry[i]));
    EXPECT_NEAR(this->Node->GetValidateTargetPoint()[i], tip[i], 5e-6 * std::fabs(tip[i]));
  }
  EXPECT_EQ(this->Coordinates(2)[0], Shown(this->Node->GetValidateTargetPoint()[0]));

  // A record without the tip loads nothing.
  const std::string partial =
    AcuvaneWriteFile(this->TempDir.Path + "/partial.xml", " ValidateEntryPoint=\"1 2 3 \" \n");
  AcuvaneErrorRecorder errors(this->Node);
  EXPECT_FALSE(this->Step()->LoadValidation(partial.c_str()));
  EXPECT_EQ(errors.Count(), 1);
  EXPECT_NEAR(this->Node->GetValidateEntryPoint()[0], entry[0], 5e-6 * std::fabs(entry[0]));

  // A disk that fills up during the save: the old file stays, byte for byte, and the operator
  // is told why.
  AcuvaneOperatorMessages messages;
  this->Node->SetValidateEntryPoint(1.0, 2.0, 3.0);
  const std::vector<std::string> before = AcuvaneFolderEntries(this->TempDir.Path);
  {
    AcuvaneFileSizeLimit full(16);
    EXPECT_FALSE(this->Step()->SaveValidation(file.c_str()));
  }
  EXPECT_EQ(AcuvaneReadFile(file), saved);
  const std::string message = messages.Last(vtkLumoraApplication::Error);
  EXPECT_EQ(message.rfind("Could not save the validation: ", 0), 0u) << message;
  EXPECT_EQ(AcuvaneFolderEntries(this->TempDir.Path), before) << "no temporary is left";
}
