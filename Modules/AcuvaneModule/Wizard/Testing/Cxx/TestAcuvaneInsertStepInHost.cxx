// The insert step's page in the real host, driven through its widgets with the `lumora` command:
// the tracker file, the tool-tip offset entries, the needle-line check button, Next, and the
// step's script commands once the panel is gone.
#include "AcuvaneOperatorMessages.h"
#include "AcuvaneTestSupport.h"
#include "AcuvaneModuleHostFixture.h"
#include "vtkAcuvaneInsertStep.h"
#include "vtkAcuvaneOverlayGuidance.h"
#include "vtkAcuvaneSecondaryMonitor.h"
#include "vtkKWEntry.h"
#include "vtkKWEntrySet.h"
#include "vtkKWLabel.h"
#include "vtkKWPushButton.h"
#include "vtkKWWizardWidget.h"
#include "vtkKWWizardWorkflow.h"
#include "vtkLumoraNodeSelectorWidget.h"
#include "vtkSCNXScalarVolumeNode.h"
#include "vtkTclUtil.h"

#include <tcl.h>

#include <vtkActor.h>
#include <vtkActorCollection.h>
#include <vtkMatrix4x4.h>
#include <vtkRenderer.h>

#include <string>
#include <vector>

namespace
{
std::string Offset(const double* offset)
{
  return std::to_string(offset[0]) + " " + std::to_string(offset[1]) + " " +
    std::to_string(offset[2]);
}
}

class AcuvaneInsertStepTest : public AcuvaneModuleHostTest
{
protected:
  void SetUp() override
  {
    AcuvaneModuleHostTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so without this check
    // the lines below would run on a host that did not come up.
    if (this->HasFatalFailure())
    {
      return;
    }
    ASSERT_NE(this->ChoosePlanningPhantom(), nullptr);
    this->Step = this->PressWorkphase<vtkAcuvaneInsertStep>("Insert");
    ASSERT_NE(this->Step, nullptr);
    this->Settle();
  }



  // Gives the Tk name of the entry for axis 0, 1 or 2, which is how the `lumora widget` command
  // addresses it.
  std::string OffsetEntry(int axis)
  {
    return this->Step->GetOffsetEntries()->GetWidget(axis)->GetWidgetName();
  }

  std::string ConfigStatus() { return this->Step->GetConfigStatusLabel()->GetText(); }
  std::string MessageLine() { return this->Panel->GetWizardWidget()->GetMessageText(); }

  // A plain pointer that keeps nothing alive; a test that tears the panel down must take its own
  // reference first.
  vtkAcuvaneInsertStep* Step = nullptr;
};

TEST_F(AcuvaneInsertStepTest, TheTrackerFileIsReadWholeOrNotAtAll)
{
  EXPECT_EQ(this->ConfigStatus(), "Tracker config file not loaded yet");
  const std::string good = AcuvaneReadFile(this->Phantom + "/tracker.cfg");
  ASSERT_FALSE(good.empty());
  // The first matrix has fifteen numbers where a 4x4 matrix needs sixteen, while the other lines
  // are well formed. Their offset 9 9 9 and port 7 must not reach the node, which is how a
  // half-applied file would show.
  const std::string fifteen = this->TempDir.Path + "/fifteen.cfg";
  AcuvaneWriteFile(fifteen,
    "TrackerToPhantomMatrix=\"1 0 0 0 0 1 0 0 0 0 1 0 0 0 0\"\n"
    "PhantomToImageMatrix=\"1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\"\n"
    "ToolTipOffset=\"9 9 9\"\nNeedleToolPort=\"7\"\n");
  // These values and port 4 differ from those in both files, so any write to the node is noticed.
  // The cast is there because the setter takes a non-const pointer.
  const double before[3] = { 1, 2, 3 };
  this->Node->SetToolTipOffset(const_cast<double*>(before));
  this->Node->SetNeedleToolPort(4);
  const std::string button = this->Found("Load registration");

  const struct
  {
    std::string File;
    const char* Reason;
  } refused[] = {
    { this->TempDir.Path + "/missing.cfg", "No such file or directory" },
    { this->Phantom, "" },  // a folder
    { fifteen, "TrackerToPhantomMatrix" },
  };
  for (const auto& c : refused)
  {
    SCOPED_TRACE(c.File);
    AcuvaneOperatorMessages messages;
    this->Lumora({ "widget", button, "file", c.File });
    EXPECT_EQ(this->ConfigStatus(), "Config file could not be read");
    // Searching backwards from position 0 can only match at the start, so the message has to begin
    // with this prefix and name the path in full.
    EXPECT_EQ(this->MessageLine().rfind("Cannot read " + c.File + ": ", 0), 0u)
      << this->MessageLine();
    EXPECT_NE(this->MessageLine().find(c.Reason), std::string::npos) << this->MessageLine();
    EXPECT_EQ(messages.Last(vtkLumoraApplication::Error), this->MessageLine());
    EXPECT_EQ(Offset(this->Node->GetToolTipOffset()), Offset(before));
    EXPECT_EQ(this->Node->GetNeedleToolPort(), 4);
    // The node's third value is 3, but it was set directly and the entry still shows 0. A refused
    // file must leave the entries alone too, whereas the short file would have put 9 here.
    EXPECT_EQ(this->Lumora({ "widget", this->OffsetEntry(2), "value" }), "0");
  }

  // A name a script would take apart is read as it is.
  const std::string odd = this->TempDir.Path + "/tracker [x] {y} $z;.cfg";
  // In Tcl, [x] would run a command, $z would read a variable and the semicolon would end the
  // command. The content is the phantom's own tracker file, so the values expected below change
  // with that file.
  AcuvaneWriteFile(odd, good);
  this->Lumora({ "widget", button, "file", odd });
  EXPECT_EQ(this->ConfigStatus(), "Config file read correctly");
  EXPECT_STREQ(this->Step->GetConfigFileName(), odd.c_str());
  EXPECT_EQ(this->MessageLine(), "");
  const double phantomOffset[3] = { 0, 0, 150 };
  EXPECT_EQ(Offset(this->Node->GetToolTipOffset()), Offset(phantomOffset));
  EXPECT_EQ(this->Node->GetNeedleToolPort(), 0);
  EXPECT_EQ(this->Node->GetReferenceBodyToolPort(), 1);
  // Row 0, column 3 is the x translation of the matrix.
  EXPECT_DOUBLE_EQ(this->Node->GetTrackerToPhantomMatrix()->GetElement(0, 3), -500);
  const char* shown[] = { "0", "0", "150" };
  for (int axis = 0; axis < 3; ++axis)
  {
    EXPECT_EQ(this->Lumora({ "widget", this->OffsetEntry(axis), "value" }), shown[axis]);
  }
}

TEST_F(AcuvaneInsertStepTest, OffsetEntriesReachTheNodeAndTextThatIsNoNumberIsRefused)
{
  // The cases build on one another because the node is not reset between them, so their order
  // matters. "12.5" on axis 0 gives 12.5 0 0, " -3e1 " on axis 2 then gives 12.5 0 -30, the
  // refused texts keep that, and "7" on axis 1 ends at 12.5 7 -30.
  const struct
  {
    int Axis;
    // Surrounding blanks and exponents are accepted. A trailing unit as in "4mm", a value beyond
    // the range of a double as in "1e999", and hexadecimal are refused, although strtod would read
    // "0x10" as 16.
    const char* Text;
    // The whole offset after the case, so a value landing on the wrong axis fails as well.
    double Expected[3];
    bool Refused;
  } cases[] = {
    { 0, "12.5", { 12.5, 0, 0 }, false },
    { 2, " -3e1 ", { 12.5, 0, -30 }, false },
    { 1, "abc", { 12.5, 0, -30 }, true },
    { 1, "", { 12.5, 0, -30 }, true },
    { 0, "4mm", { 12.5, 0, -30 }, true },
    { 2, "1e999", { 12.5, 0, -30 }, true },
    { 0, "0x10", { 12.5, 0, -30 }, true },
    { 1, "7", { 12.5, 7, -30 }, false },
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(std::string("typed \"") + c.Text + "\"");
    AcuvaneOperatorMessages messages;
    this->Lumora({ "widget", this->OffsetEntry(c.Axis), "type", c.Text });
    EXPECT_EQ(Offset(this->Node->GetToolTipOffset()), Offset(c.Expected));
    const std::string complaint =
      std::string("Tool tip offset: \"") + c.Text + "\" is not a number; the offset is unchanged";
    EXPECT_EQ(this->MessageLine(), c.Refused ? complaint : "");
    // The recorder is new for each case, so a complaint from an earlier one cannot satisfy this
    // check.
    EXPECT_EQ(messages.Has(complaint), c.Refused);
    // The entries show what the node holds.
    EXPECT_DOUBLE_EQ(this->Step->GetOffsetEntries()->GetWidget(c.Axis)->GetValueAsDouble(),
      c.Expected[c.Axis]);
  }
}

TEST_F(AcuvaneInsertStepTest, TheNeedleLineCheckButtonShowsAndHidesTheOverlaysNeedleLine)
{
  const std::string check = this->Found("Display needle line:");
  EXPECT_EQ(this->Lumora({ "widget", check, "value" }), "1");
  vtkActor* line = this->Panel->GetSecondaryMonitor()->GetRealTimeNeedleLineActor();
  // The button starts checked, so beginning with 0 makes every pass a real change; the last 0
  // shows that the line can be hidden again after it was brought back.
  for (int state : { 0, 1, 0 })
  {
    this->Lumora({ "widget", check, "check", std::to_string(state) });
    EXPECT_EQ(line->GetVisibility(), state);
    EXPECT_EQ(this->Panel->GetSecondaryMonitor()->GetRealTimeNeedleTipActor()->GetVisibility(),
      state);
  }
}

TEST_F(AcuvaneInsertStepTest, StartLoggingCannotBePressedWithoutATrackerAndAFile)
{
  const std::string widget = this->Found("Start logging");
  ASSERT_FALSE(widget.empty());
  this->Lumora({ "widget", this->Found("Log file"), "file", this->TempDir.Path + "/log.dat" });
  std::string result;
  // The return code is tested here because the press has to fail; Tcl reports success as 0.
  EXPECT_NE(this->App()->EvalWords({ "lumora", "widget", widget, "press" }, &result), 0)
    << "a file but no tracker";
  EXPECT_EQ(this->Lumora({ "widget", widget, "value" }), "0");
}

TEST_F(AcuvaneInsertStepTest, NextClearsTheDepthLinesAndTheRealTimeTipOnlyWhenItMovesOn)
{
  const double entry[3] = { 0, 0, 0 }, target[3] = { 35, 0, 0 };
  this->Node->SetPlanEntryPoint(const_cast<double*>(entry));
  this->Node->SetPlanTargetPoint(const_cast<double*>(target));
  vtkAcuvaneSecondaryMonitor* overlay = this->Panel->GetSecondaryMonitor();
  overlay->SetDepthPerceptionLines();
  // Proves the lines are on beforehand; otherwise the checks after Next would say nothing about
  // clearing them.
  ASSERT_TRUE(overlay->GetGuidance()->GetDepthLinesShown());
  // As the tracked needle's first pose leaves it.
  overlay->GetRenderer()->AddActor(overlay->GetRealTimeNeedleTipActor());

  // Refused without a validation volume: still inserting, under the same guidance.
  const auto next = [this] {
    // Presses the wizard's real Next button and returns the name of the step the workflow is then
    // on, so an unchanged name means the move was refused.
    this->Lumora(
      { "widget", this->Panel->GetWizardWidget()->GetNextButton()->GetWidgetName(), "press" });
    return std::string(
      this->Panel->GetWizardWidget()->GetWizardWorkflow()->GetCurrentStep()->GetName());
  };
  EXPECT_EQ(next(), "3/4. Insert");
  EXPECT_TRUE(overlay->GetGuidance()->GetDepthLinesShown());
  EXPECT_TRUE(overlay->GetRenderer()->HasViewProp(overlay->GetRealTimeNeedleTipActor()));

  vtkSCNXScalarVolumeNode* validation =
    this->Host->LoadVolume((this->Phantom + "/validation.nrrd").c_str());
  ASSERT_NE(validation, nullptr);
  // Picking this volume is what lets the second press through; the plan and the overlay are
  // otherwise left as they were.
  vtkLumoraNodeSelectorWidget::FindSelectorByLabel("Validation volume")->PickNode(validation);
  EXPECT_EQ(next(), "4/4. Validate");
  // The overlay turned to the validation volume may build the lines again for its slice; none
  // of them is drawn outside the insertion.
  vtkActorCollection* lines = overlay->GetGuidance()->GetDepthLineActors();
  // The traversal has to be rewound before GetNextActor, which returns null at the end of the
  // collection.
  lines->InitTraversal();
  while (vtkActor* line = lines->GetNextActor())
  {
    // A line may be visible or in the renderer, but not both, since only the two together would
    // draw it.
    EXPECT_FALSE(line->GetVisibility() && overlay->GetRenderer()->HasViewProp(line));
  }
  EXPECT_FALSE(overlay->GetRenderer()->HasViewProp(overlay->GetRealTimeNeedleTipActor()));
}

TEST_F(AcuvaneInsertStepTest, EveryScriptCommandReturnsQuietlyWithoutAPanel)
{
  // This reference must be taken before the modules shut down, so that the step outlives its panel
  // and can still be called.
  vtkSmartPointer<vtkAcuvaneInsertStep> shown = this->Step;
  this->Host->GetModuleLoader()->ShutDownModules();
  ASSERT_EQ(shown->GetGUI(), nullptr);
  vtkNew<vtkAcuvaneInsertStep> neverShown;

  const std::vector<std::vector<std::string>> commands = { { "ShowUserInterface" },
    { "Validate" }, { "Reset" }, { "TrackerTimerEvent" }, { "LoadConfigButtonCallback" },
    { "LogFileSaveButtonCallback" }, { "LogFileCheckButtonCallback", "1" },
    { "HideUserInterface" }, { "AddGUIObservers" }, { "RemoveGUIObservers" } };
  Tcl_Interp* interp = this->App()->GetMainInterp();
  for (vtkAcuvaneInsertStep* step : { shown.GetPointer(), neverShown.GetPointer() })
  {
    // Registers the step as a Tcl command and leaves the command's name in the interpreter's
    // result, which has to be read before another command overwrites it.
    vtkTclGetObjectFromPointer(interp, step, "vtkAcuvaneInsertStep");
    const std::string name = Tcl_GetStringResult(interp);
    AcuvaneErrorRecorder errors(step);
    // Each command is copied because the object's name is put in front of it; the table stays
    // intact for the second step, and words[1] is then the method.
    for (std::vector<std::string> words : commands)
    {
      SCOPED_TRACE(step == shown ? "after tear-down" : "never shown");
      words.insert(words.begin(), name);
      EXPECT_EQ(this->Tcl(words), "") << words[1];
    }
    EXPECT_EQ(errors.All(), "");
  }
  // The inner call creates an instance named "listed" and returns that name, which the outer call
  // uses to ask for its methods.
  const std::string methods = this->Tcl({ this->Tcl({ "vtkAcuvaneInsertStep", "listed" }),
    "ListMethods" });
  // Order and argument counts are both fixed by this text, so a method inserted among these breaks
  // the match, while anything after the last one is ignored.
  EXPECT_NE(methods.find("Methods from vtkAcuvaneInsertStep:\n"
                         "  GetSuperClassName\n  New\n  GetClassName\n  IsA\t with 1 arg\n"
                         "  NewInstance\n  SafeDownCast\t with 1 arg\n  ShowUserInterface\n"
                         "  Reset\n  TrackerTimerEvent\n  LoadConfigButtonCallback\n"
                         "  LogFileSaveButtonCallback\n  LogFileCheckButtonCallback\t with 1 arg\n"),
    std::string::npos)
    << methods;
  this->Tcl({ "listed", "Delete" });
}
