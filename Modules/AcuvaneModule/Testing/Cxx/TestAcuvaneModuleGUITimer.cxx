// The panel's step timer and experiment files in the real host: the timer on a clock the test
// advances, its ticks through the panel's script command, and experiments saved, reset and
// loaded through the panel's file buttons.
#include "AcuvaneFileChecks.h"
#include "AcuvaneOperatorMessages.h"
#include "AcuvaneTestSupport.h"
#include "AcuvaneModuleHostFixture.h"
#include "vtkAcuvaneModuleGUI.h"
#include "vtkAcuvaneSecondaryMonitor.h"
#include "vtkKWWizardStep.h"
#include "vtkKWWizardWidget.h"
#include "vtkKWWizardWorkflow.h"
#include "vtkLumoraModuleLoader.h"
#include "vtkLumoraNodeSelectorWidget.h"
#include "vtkSCNXAcuvaneModuleNode.h"
#include "vtkSCNXScalarVolumeNode.h"

#include <vtkWeakPointer.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

// Runs the panel in its host with a clock held in `Now`, so elapsed time is whatever a test adds
// to it and almost no test has to wait. Widgets are found by caption and worked through Tcl
// commands, which takes a press or a file choice along the panel's own callbacks to the node;
// results are read back from the labels, the node and Tcl's list of pending timers. `SetUp` must
// install the clock before the timer is started. The experiment tests build on the same fixture,
// fill the node with known values and compare a snapshot of them after each save, reset or load.
class AcuvaneModuleGUITimerTest : public AcuvaneModuleHostTest
{
protected:
  void SetUp() override
  {
    AcuvaneModuleHostTest::SetUp();
    // A failed ASSERT returns from the function it stands in and no further, so a base `SetUp`
    // that gave up has to be noticed here before `Panel` is used.
    if (this->HasFatalFailure())
    {
      return;
    }
    // The lambda reads `Now` at each call, so a later change to the field is seen by the panel at
    // its next reading. It holds `this`, so the panel must not ask for the time once the fixture
    // is gone.
    this->Panel->SetTimerClock([this]() { return this->Now; });
    ASSERT_NE(this->ChoosePlanningPhantom(), nullptr);
    this->Settle();
  }


  // The oldest widget with this caption (a button's text or a labelled widget's).
  std::string Find(const std::string& caption)
  {
    // A missing widget is reported with EXPECT because ASSERT cannot be used in a function that
    // returns a value. The test goes on with an empty path, so the Tcl command that follows may
    // fail as well.
    const std::string found = this->Found(caption);
    EXPECT_FALSE(found.empty()) << caption;
    return found;
  }
  void Press(const std::string& caption)
  {
    this->Tcl({ "lumora", "widget", this->Find(caption), "press" });
  }
  void ChooseFile(const std::string& button, const std::string& file)
  {
    this->Tcl({ "lumora", "widget", this->Find(button), "file", file });
  }

  // The four time labels, Calibrate to Validate.
  std::string Times()
  {
    std::string texts;
    for (int column = 0; column < 4; ++column)
    {
      // The labels have no caption to search for, so they are reached by position: row 0 of the
      // grid that also holds "Reset Timer", columns 0 to 3. Moving that button to another parent,
      // or the labels to another row, breaks this lookup.
      const std::string label = this->Tcl({ "grid", "slaves",
        this->Tcl({ "winfo", "parent", this->Find("Reset Timer") }), "-row", "0", "-column",
        std::to_string(column) });
      texts += (column ? " " : "") + this->Tcl({ label, "cget", "-text" });
    }
    return texts;
  }

  // The pending timers that run the panel's "TimerHandler".
  int PendingTicks()
  {
    int ticks = 0;
    // `after info` lists the ids of all pending events, and `after info id` gives a list whose
    // first element is the script. Matching on the script leaves timers of the host or of Tk out
    // of the count.
    for (const std::string& id : Words(this->Tcl({ "after", "info" })))
    {
      const std::string script = this->Tcl({ "lindex", this->Tcl({ "after", "info", id }), "0" });
      ticks += script.find("TimerHandler") != std::string::npos ? 1 : 0;
    }
    return ticks;
  }

  // One tick, as the pending timer runs it, after `seconds` more on the clock.
  void Tick(double seconds)
  {
    // The clock moves first, so the handler sees the full interval. The handler is called directly
    // while the scheduled Tcl timer may still be pending, so the tests that then count one pending
    // tick also show that a direct call does not start a second chain.
    this->Now += seconds;
    this->Panel->TimerHandler();
  }

  static std::vector<std::string> Words(const std::string& list)
  {
    std::vector<std::string> words;
    std::string word;
    // The added space ends the last word, which would otherwise be dropped. Runs of spaces yield
    // no empty words, and an empty list gives an empty vector. Tcl quoting is not handled, which
    // is enough for timer ids.
    for (char c : list + " ")
    {
      if (c == ' ' && !word.empty())
      {
        words.push_back(word);
        word.clear();
      }
      else if (c != ' ')
      {
        word += c;
      }
    }
    return words;
  }

  // Starting away from zero exposes a tick that credits the clock's reading instead of the time
  // since the start: the first 65.4 seconds would then show as 17:45, not 01:05.
  double Now = 1000.0;
};

TEST_F(AcuvaneModuleGUITimerTest, EachTickCreditsTheWorkphaseCurrentThen)
{
  ASSERT_EQ(this->Times(), "00:00 00:00 00:00 00:00");
  this->Press("Timer");
  EXPECT_EQ(this->PendingTicks(), 1);

  // The part of a second after the last tick is not shown.
  this->Tick(65.4);
  EXPECT_EQ(this->Times(), "01:05 00:00 00:00 00:00");
  EXPECT_NEAR(this->Node->GetTimeOnCalibrateStep(), 65.4, 1e-9);
  EXPECT_EQ(this->PendingTicks(), 1) << "each tick schedules the next";

  // The clock stands still between the last tick and this press, so the next 10 seconds belong
  // wholly to Plan.
  this->Press("Plan");
  this->Tick(10.0);
  EXPECT_EQ(this->Times(), "01:05 00:10 00:00 00:00");

  // A workphase outside 0 to 3 (from a script) is credited nothing; the time goes to the next
  // workphase a tick finds.
  this->Node->SwitchStep(7);
  this->Tick(20.0);
  EXPECT_EQ(this->Times(), "01:05 00:10 00:00 00:00");
  // The tick at workphase 7 credited nothing and left its 20 seconds open, so the next one credits
  // 20 + 5 = 25, which takes Plan from 10 to 35.
  this->Node->SwitchStep(vtkSCNXAcuvaneModuleNode::WORKPHASE_PLANNING);
  this->Tick(5.0);
  EXPECT_EQ(this->Times(), "01:05 00:35 00:00 00:00");
  EXPECT_NEAR(this->Node->GetTimeOnPlanStep(), 35.0, 1e-9);

  // "Reset Timer" clears the current workphase alone and leaves the timer running.
  this->Tick(0.5);
  // Plan stands at 35.5 seconds here and goes to zero, while Calibrate keeps its 65.4. The 3
  // seconds ticked next count from the last tick.
  this->Press("Reset Timer");
  EXPECT_EQ(this->Times(), "01:05 00:00 00:00 00:00");
  this->Tick(3.0);
  EXPECT_EQ(this->Times(), "01:05 00:03 00:00 00:00");

  // Stopped: the pending tick ends the chain.
  this->Press("Timer");
  // These 30 seconds pass after the stop, so they are not credited even though the handler still
  // runs once.
  this->Tick(30.0);
  EXPECT_EQ(this->Times(), "01:05 00:03 00:00 00:00");
  EXPECT_EQ(this->PendingTicks(), 0);
}

TEST_F(AcuvaneModuleGUITimerTest, ResetBeforeTheFirstTickAndADoublePressCountFromTheStart)
{
  // A run that ended long after its start, so the last reading is large.
  this->Press("Timer");
  this->Tick(500.0);
  this->Press("Timer");
  this->Tick(0.2);

  this->Now += 1000.0;
  // The start must take a fresh reading. Counting from the earlier run's last one would add the
  // idle 1000 seconds and show 16:43 below instead of 00:03.
  this->Press("Timer");
  this->Now += 2.0;
  // This clears the 500 seconds of the earlier run. The 2 seconds since the start are not yet
  // credited to the node, so they survive the reset, and the next tick credits 2 + 1 = 3.
  this->Press("Reset Timer");
  this->Tick(1.0);
  EXPECT_EQ(this->Times(), "00:03 00:00 00:00 00:00");

  // Stop and start within one period: the pending tick carries the new run, alone.
  this->Press("Timer");
  this->Now += 0.3;
  this->Press("Timer");
  EXPECT_EQ(this->PendingTicks(), 1);
  this->Tick(4.0);
  // 3 seconds from before the stop plus 4 from the new run. The 0.3 seconds in between fall
  // outside both runs; counting them would give 7.3.
  EXPECT_NEAR(this->Node->GetTimeOnCalibrateStep(), 7.0, 1e-9);
  EXPECT_EQ(this->PendingTicks(), 1);
}

TEST_F(AcuvaneModuleGUITimerTest, TheScheduledTickRunsThroughThePanelsScriptCommand)
{
  this->Press("Timer");
  this->Now += 12.0;
  // The deadline is on the real clock, because here Tcl's own timer has to fire. It keeps a tick
  // that does not come from hanging the test.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (this->Times() == "00:00 00:00 00:00 00:00" && std::chrono::steady_clock::now() < end)
  {
    this->App()->ProcessPendingEvents();
    Tcl_Sleep(20);
  }
  // The test's clock moved once, by 12 seconds, so further real ticks add nothing and the label is
  // the same however many have run.
  EXPECT_EQ(this->Times(), "00:12 00:00 00:00 00:00");
  EXPECT_EQ(this->PendingTicks(), 1);
}

TEST_F(AcuvaneModuleGUITimerTest, NoTickOutlivesTearDownOrThePanel)
{
  // Tcl reports an error in an `after` script through `bgerror`, not to a caller. Recording it in
  // a global variable lets the end of the test ask whether a late tick failed.
  this->App()->Script("proc bgerror {message} { set ::backgroundError $message }");
  this->Press("Timer");
  ASSERT_EQ(this->PendingTicks(), 1);
  this->Panel->TearDownGUI();
  EXPECT_EQ(this->PendingTicks(), 0) << "torn down";

  // Shut down, yet kept, observing its buttons again and started: then destroyed with its tick
  // pending.
  vtkSmartPointer<vtkAcuvaneModuleGUI> panel = this->Panel;
  // The local smart pointer keeps the panel alive through the shutdown. Its button observers are
  // then added again by hand so that "Timer" can start a new chain.
  this->Host->GetModuleLoader()->ShutDownModules();
  panel->AddGUIObservers();
  this->Press("Timer");
  ASSERT_EQ(this->PendingTicks(), 1);
  vtkWeakPointer<vtkAcuvaneModuleGUI> destroyed = panel.GetPointer();
  panel = nullptr;
  // Proves that the last reference is gone. With the panel still alive, the count of pending ticks
  // below would say nothing about its destructor.
  ASSERT_EQ(destroyed, nullptr);
  EXPECT_EQ(this->PendingTicks(), 0) << "destroyed";
  // `vwait` runs the event loop for 1.2 seconds, giving a tick that was left behind the chance to
  // fire and reach `bgerror`.
  this->App()->Script("after 1200 {set ::waited 1}; vwait ::waited");
  EXPECT_STREQ(this->App()->Script("info exists ::backgroundError"), "0");
}

TEST_F(AcuvaneModuleGUITimerTest, TypingIntoACalibrateEntryWhileTheTimerRunsKeepsEveryCharacter)
{
  // The entry in the grid row of the calibrate page's label.
  this->App()->EvalScript(R"(
proc acuvaneEntryBeside {w text} {
  if {![catch {$w cget -text} t] && $t eq $text && [winfo manager $w] eq "grid"} {
    return [grid slaves [winfo parent $w] -row [dict get [grid info $w] -row] -column 1]
  }
  foreach c [winfo children $w] {
    set found [acuvaneEntryBeside $c $text]
    if {$found ne ""} { return $found }
  }
  return ""
}
)");
  // The search goes depth first from the root window and takes the first gridded widget with this
  // text, then the widget in column 1 of its row. It yields an empty string if there is none,
  // hence the check that follows.
  const std::string entry =
    this->Tcl({ "acuvaneEntryBeside", ".", "Calibration at scanner laser (mm):" });
  ASSERT_FALSE(entry.empty());
  this->Press("Timer");
  this->Tcl({ entry, "delete", "0", "end" });
  // A tick after each character catches a refresh that writes the node's number back into the
  // entry. The half-typed "12." is the sensitive moment: rewritten as a number it could lose its
  // point, and the 5 would then make 125.
  for (const char* character : { "1", "2", ".", "5" })
  {
    this->Tcl({ entry, "insert", "end", character });
    this->Tick(1.0);
  }
  EXPECT_EQ(this->Tcl({ entry, "get" }), "12.5");
  EXPECT_EQ(this->Times(), "00:04 00:00 00:00 00:00") << "the labels still follow";
}

TEST_F(AcuvaneModuleGUITimerTest, NextStopsWhereTheNodeStaysAndAWorkphaseButtonGoesOnFromThere)
{
  // Next as far as it goes: without a validation volume the wizard stops at Insert, where the
  // node stays.
  vtkKWWizardWorkflow* workflow = this->Panel->GetWizardWidget()->GetWizardWorkflow();
  // Each successful call moves the wizard one step on, and the loop ends at the first refusal.
  while (workflow->AttemptToGoToNextStep())
  {
  }
  ASSERT_STREQ(workflow->GetCurrentStep()->GetName(), "3/4. Insert");
  ASSERT_EQ(this->Node->GetCurrentStep(), vtkSCNXAcuvaneModuleNode::WORKPHASE_INSERTION);

  // The press goes backwards from step 3 to step 2, and both the wizard and the node have to
  // follow.
  this->Press("Plan");
  EXPECT_STREQ(workflow->GetCurrentStep()->GetName(), "2/4. Plan");
  EXPECT_EQ(this->Node->GetCurrentStep(), vtkSCNXAcuvaneModuleNode::WORKPHASE_PLANNING);
}

// Gives each test a node whose experiment values are known, with `Saved` and `SavedTimes` as the
// state that a good load must restore and a refused load must leave alone.
class AcuvaneExperimentFileTest : public AcuvaneModuleGUITimerTest
{
protected:
  void SetUp() override
  {
    AcuvaneModuleGUITimerTest::SetUp();
    if (this->HasFatalFailure())
    {
      return;
    }
    // Every value an experiment file holds, none at its default.
    vtkSCNXAcuvaneModuleNode* node = this->Node;
    // The numbers set here have short, exact binary forms, so they can go through text and still
    // be compared with ==. A new value such as 0.1 would depend on how many digits the writer
    // keeps.
    node->SetSecondMonitorRotation(2.5);
    node->SetSecondMonitorRotationCenter(10.0, 20.0);
    node->SetSecondMonitorTranslation(3.0, -4.0);
    // Inverting the flip makes it differ from the default, whichever that is.
    node->SetSecondMonitorHorizontalFlip(!node->GetSecondMonitorHorizontalFlip());
    node->SetSecondMonitorVerticalFlip(!node->GetSecondMonitorVerticalFlip());
    node->SetTableAtScanner(101.5);
    node->SetTableAtOverlay(-33.25);
    node->SetPatientAtScanner(7.75);
    node->SetCurrentSliceOffset(12.0);
    node->SetHardwareIndex(2); // "Acer desktop", 433 x 270.9 mm
    node->SetPlanEntryPoint(1.0, 2.0, 3.0);
    node->SetPlanTargetPoint(4.0, 5.0, 6.0);
    node->SetTiltAngle(15.0);
    node->SetValidateEntryPoint(7.0, 8.0, 9.0);
    node->SetValidateTargetPoint(10.0, 11.0, 12.0);
    node->SetTimeOnCalibrateStep(65.0);
    node->SetTimeOnPlanStep(130.5);
    node->SetTimeOnInsertStep(7.0);
    node->SetTimeOnValidateStep(3000.0);
    // The snapshots come after the last setter. The timer is not running, so the labels checked
    // below have followed the node's setters without a tick.
    this->Saved = this->Values();
    this->SavedTimes = this->Times();
    ASSERT_EQ(this->SavedTimes, "01:05 02:10 00:07 50:00");
  }

  // The experiment's values in the node, in the file's order.
  std::vector<double> Values()
  {
    vtkSCNXAcuvaneModuleNode* node = this->Node;
    // Flags and the hardware index are widened to double so that one vector comparison covers all
    // 29 numbers. A value added to the experiment file has to be added here and in `SetUp`, or the
    // tests will not notice its loss.
    std::vector<double> values = { node->GetSecondMonitorRotation(),
      node->GetSecondMonitorRotationCenter()[0], node->GetSecondMonitorRotationCenter()[1],
      node->GetSecondMonitorTranslation()[0], node->GetSecondMonitorTranslation()[1],
      double(node->GetSecondMonitorHorizontalFlip()), double(node->GetSecondMonitorVerticalFlip()),
      node->GetTableAtScanner(), node->GetTableAtOverlay(), node->GetPatientAtScanner(),
      node->GetCurrentSliceOffset(), double(node->GetHardwareIndex()) };
    for (double* point : { node->GetPlanEntryPoint(), node->GetPlanTargetPoint() })
    {
      values.insert(values.end(), point, point + 3);
    }
    values.push_back(node->GetTiltAngle());
    for (double* point : { node->GetValidateEntryPoint(), node->GetValidateTargetPoint() })
    {
      values.insert(values.end(), point, point + 3);
    }
    for (double time : { node->GetTimeOnCalibrateStep(), node->GetTimeOnPlanStep(),
           node->GetTimeOnInsertStep(), node->GetTimeOnValidateStep() })
    {
      values.push_back(time);
    }
    return values;
  }

  // Builds a path in the test's temporary folder and creates nothing, so it also serves for files
  // that must not exist.
  std::string File(const std::string& name) { return this->TempDir.Path + "/" + name; }

  std::vector<double> Saved;
  std::string SavedTimes;
};

TEST_F(AcuvaneExperimentFileTest, SavedResetAndLoadedItComesBackWholeAndAtOnce)
{
  // The dialog's name gets ".xml" once.
  this->ChooseFile("Save experiment", this->File("run1"));
  this->ChooseFile("Save experiment", this->File("run2.xml"));
  // The full listing shows both that "run2.xml" did not become "run2.xml.xml" and that saving
  // leaves no extra file behind.
  EXPECT_EQ(AcuvaneFolderEntries(this->TempDir.Path),
    (std::vector<std::string>{ "lumora", "phantom", "run1.xml", "run2.xml" }));
  EXPECT_EQ(AcuvaneReadFile(this->File("run1.xml")), AcuvaneReadFile(this->File("run2.xml")));
  EXPECT_FALSE(this->Find("Save experiment").empty()) << "the button shows its text again";

  // A new experiment, and what the steps do not reset changed by hand.
  this->Panel->ResetAndStartNewExperiment();
  this->Node->SetSecondMonitorRotationCenter(0.0, 0.0);
  this->Node->SetHardwareIndex(0);
  this->Node->SetCurrentSliceOffset(0.0);
  // The four setters share one signature, so a list of member pointers can zero the times in one
  // loop.
  for (auto set : { &vtkSCNXAcuvaneModuleNode::SetTimeOnCalibrateStep,
         &vtkSCNXAcuvaneModuleNode::SetTimeOnPlanStep,
         &vtkSCNXAcuvaneModuleNode::SetTimeOnInsertStep,
         &vtkSCNXAcuvaneModuleNode::SetTimeOnValidateStep })
  {
    (this->Node->*set)(0.0);
  }
  this->Node->SetSecondMonitorHorizontalFlip(!this->Node->GetSecondMonitorHorizontalFlip());
  this->Node->SetSecondMonitorVerticalFlip(!this->Node->GetSecondMonitorVerticalFlip());
  ASSERT_NE(this->Values(), this->Saved);
  ASSERT_EQ(this->Times(), "00:00 00:00 00:00 00:00");

  vtkAcuvaneSecondaryMonitor* overlay = this->Panel->GetSecondaryMonitor();
  // A size that differs from the 433 x 270.9 of hardware index 2 shows that the load itself
  // resizes the overlay. The render counter is created afterwards, so a render caused by this call
  // is not counted.
  overlay->SetMonitorPhysicalSizeMM(100.0, 100.0);
  AcuvaneEventCounter renders(overlay->GetRenderWindow(), vtkCommand::EndEvent);
  this->ChooseFile("Load experiment", this->File("run1.xml"));
  EXPECT_EQ(this->Values(), this->Saved);
  EXPECT_EQ(this->Times(), this->SavedTimes);
  EXPECT_DOUBLE_EQ(overlay->GetMonitorPhysicalSizeMM()[0], 433.0);
  EXPECT_DOUBLE_EQ(overlay->GetMonitorPhysicalSizeMM()[1], 270.9);
  EXPECT_GT(renders.Count, 0) << "the overlay shows the loaded calibration at once";
  EXPECT_FALSE(this->Find("Load experiment").empty());
}

// An experiment loaded over another planning volume than it was planned on still loads; the
// status line names the series it was planned on and the one shown.
TEST_F(AcuvaneExperimentFileTest, LoadingOverAnotherPlanningVolumeSaysSoAndStillLoads)
{
  this->ChooseFile("Save experiment", this->File("run1.xml"));
  {
    // The block ends this listener before the next load, and "(none of that kind)" is what `Last`
    // answers when no warning came.
    AcuvaneOperatorMessages messages;
    this->ChooseFile("Load experiment", this->File("run1.xml"));
    EXPECT_EQ(messages.Last(vtkLumoraApplication::Warning), "(none of that kind)")
      << "loaded over the volume it was planned on";
  }
  vtkSCNXScalarVolumeNode* other =
    this->Host->LoadVolume((this->Phantom + "/validation.nrrd").c_str());
  ASSERT_NE(other, nullptr);
  vtkLumoraNodeSelectorWidget::FindSelectorByLabel("Planning Volume")->PickNode(other);
  this->Settle();
  ASSERT_NE(this->Values(), this->Saved) << "a new planning volume starts a new experiment";

  AcuvaneOperatorMessages messages;
  this->ChooseFile("Load experiment", this->File("run1.xml"));
  const std::string told = "This experiment was planned on series " + this->Phantom +
    "/planning.nrrd, not on the planning volume's series " + this->Phantom + "/validation.nrrd";
  EXPECT_EQ(messages.Last(vtkLumoraApplication::Warning), told);
  EXPECT_EQ(this->Lumora({ "status" }), "Warning: " + told);
  EXPECT_EQ(this->Values(), this->Saved);
  EXPECT_EQ(this->Times(), this->SavedTimes);

  // A file from before the series were recorded names none, whatever the one before named.
  std::istringstream lines(AcuvaneReadFile(this->File("run1.xml")));
  std::string line, old;
  // Whole lines are dropped, so this relies on the writer keeping the series and volume file
  // entries on lines apart from the other values. A lost value would show in the comparison at the
  // end.
  while (std::getline(lines, line))
  {
    old += line.find("Series") == std::string::npos && line.find("VolumeFile") == std::string::npos
      ? line + "\n"
      : "";
  }
  AcuvaneOperatorMessages later;
  // The other volume is still the planning volume, so a series name remembered from the previous
  // load would bring the warning up again. `later` was created after that warning and hears just
  // this load.
  this->ChooseFile("Load experiment", AcuvaneWriteFile(this->File("old.xml"), old));
  EXPECT_EQ(later.Last(vtkLumoraApplication::Warning), "(none of that kind)");
  EXPECT_EQ(this->Values(), this->Saved);
}

TEST_F(AcuvaneExperimentFileTest, AFileThatDoesNotReadChangesNothingAndSaysSo)
{
  this->ChooseFile("Save experiment", this->File("good.xml"));
  const std::string good = AcuvaneReadFile(this->File("good.xml"));
  std::string garbled = good;
  const std::string time = " TimeOnPlanStep=\"130.5\"";
  // `replace` throws when handed `npos`, so a change in how the writer formats the time should
  // stop the test here, with the file's text in the message.
  ASSERT_NE(garbled.find(time), std::string::npos) << good;
  garbled.replace(garbled.find(time), time.size(), " TimeOnPlanStep=\"soon\"");
  std::ostringstream calibration;
  this->Node->SaveClibration(calibration);

  // Four ways to fail: no file at all, a folder in place of a file, a file with the calibration
  // alone, and a complete experiment in which one number is a word.
  const std::string files[] = {
    this->File("missing.xml"),
    this->TempDir.Path,
    AcuvaneWriteFile(this->File("calibration.xml"), calibration.str()),
    AcuvaneWriteFile(this->File("garbled time.xml"), garbled),
  };
  for (const std::string& file : files)
  {
    SCOPED_TRACE(file);
    AcuvaneOperatorMessages messages;
    this->ChooseFile("Load experiment", file);
    EXPECT_TRUE(messages.Has("Could not read experiment from file: " + file));
    EXPECT_EQ(this->Values(), this->Saved) << "the plan, the validation and the calibration stay";
    EXPECT_EQ(this->Times(), this->SavedTimes);
  }

  // A save that cannot be made is told; no file appears.
  AcuvaneOperatorMessages messages;
  // The folder does not exist, so the file cannot be opened. The message names the path with
  // ".xml" already added.
  this->ChooseFile("Save experiment", this->File("no folder/run"));
  EXPECT_TRUE(messages.Has("Could not write experiment file: " + this->File("no folder/run.xml")));
}

TEST_F(AcuvaneExperimentFileTest, TheStreamFormLoadsAllOrNothingAsTheFileFormDoes)
{
  std::ostringstream saved;
  this->Panel->SaveExperiment(saved);
  std::string garbled = saved.str();
  const std::string time = " TimeOnPlanStep=\"130.5\"";
  ASSERT_NE(garbled.find(time), std::string::npos) << saved.str();
  garbled.replace(garbled.find(time), time.size(), " TimeOnPlanStep=\"soon\"");
  // The second text holds a single calibration value and nothing else of an experiment, so it must
  // be refused without setting `TableAtScanner` to 1.
  for (const std::string& refused : { garbled, std::string(" TableAtScanner=\"1\"\n") })
  {
    SCOPED_TRACE(refused);
    AcuvaneOperatorMessages messages;
    std::istringstream in(refused);
    this->Panel->LoadExperiment(in);
    EXPECT_TRUE(messages.Has("Could not read the experiment"));
    EXPECT_EQ(this->Values(), this->Saved);
  }

  this->Panel->ResetAndStartNewExperiment();
  // Makes the plan time differ from the saved 130.5, so the load has a time to restore as well.
  this->Node->SetTimeOnPlanStep(1.0);
  ASSERT_NE(this->Values(), this->Saved);
  // Read to its end before: it is read again from its beginning.
  std::istringstream in(saved.str());
  std::string skipped;
  // Reading to the end leaves the stream's eof and fail bits set. The load has to clear them
  // before it goes back to the beginning, since a failed stream gives no data.
  while (std::getline(in, skipped))
  {
  }
  this->Panel->LoadExperiment(in);
  EXPECT_EQ(this->Values(), this->Saved);
  EXPECT_EQ(this->Times(), this->SavedTimes);
}

TEST_F(AcuvaneExperimentFileTest, TimesOutsideZeroToIntMaxSecondsShowClamped)
{
  this->ChooseFile("Save experiment", this->File("times.xml"));
  std::string text = AcuvaneReadFile(this->File("times.xml"));
  // One time far above the int range and one below zero. Converting 1e300 to int is undefined in
  // C++, so the clamp has to come before the conversion.
  for (const auto& change : { std::make_pair(std::string(" TimeOnCalibrateStep=\"65\""),
                                std::string(" TimeOnCalibrateStep=\"1e300\"")),
         std::make_pair(std::string(" TimeOnPlanStep=\"130.5\""),
           std::string(" TimeOnPlanStep=\"-5\"")) })
  {
    ASSERT_NE(text.find(change.first), std::string::npos) << text;
    text.replace(text.find(change.first), change.first.size(), change.second);
  }
  // The edited text overwrites the saved file, and the write helper's result is passed on as the
  // path to load.
  this->ChooseFile("Load experiment", AcuvaneWriteFile(this->File("times.xml"), text));
  // INT_MAX seconds: 35791394 minutes and 7 seconds.
  EXPECT_EQ(this->Times(), "35791394:07 00:00 00:07 50:00");
  // Clamping belongs to the label alone: the node holds the full number, so saving again would not
  // cut it to INT_MAX.
  EXPECT_EQ(this->Node->GetTimeOnCalibrateStep(), 1e300) << "the node keeps what it read";
}
