// Timers and command hooks call methods through script commands; a tiny class bound here with
// the runtime's creation command stands in for a module object.
#include "KWTestFixture.h"

#include "vtkKWObject.h"
#include "vtkKWPushButton.h"
#include "vtkKWTkUtilities.h"
#include "vtkKWWizardStep.h"

#include "vtkTclUtil.h"

#include <vtkObjectFactory.h>

#include <chrono>
#include <cstring>

namespace
{
// Counts the calls that reach it, which tells a test whether a script command found its object and
// how often.
class TimerTarget : public vtkKWObject
{
public:
  static TimerTarget* New();
  vtkTypeMacro(TimerTarget, vtkKWObject);
  int Ticks = 0;
};
vtkStandardNewMacro(TimerTarget);

// Answers script calls on a TimerTarget. Only Tick without arguments is known, argc being 2
// because the object's name counts as a word. Its result "1" serves as consent when Tick is used
// as a step's hook, and any other call ends in TCL_ERROR.
int TimerTargetCommand(ClientData clientData, Tcl_Interp* interp, int argc, char* argv[])
{
  if (argc == 2 && !strcmp(argv[1], "Tick"))
  {
    ++static_cast<TimerTarget*>(static_cast<vtkObjectBase*>(clientData))->Ticks;
    // TCL_STATIC fits because a literal outlives the interpreter, so Tcl need not copy or free it.
    Tcl_SetResult(interp, const_cast<char*>("1"), TCL_STATIC);
    return TCL_OK;
  }
  Tcl_SetResult(interp, const_cast<char*>("no such method"), TCL_STATIC);
  return TCL_ERROR;
}

// Extends the application fixture with a script command for TimerTarget and one such object ready
// to be called.
class KWTimerTest : public KWTest
{
protected:
  void SetUp() override
  {
    // Must run first, since it creates the application whose interpreter is used next.
    KWTest::SetUp();
    ASSERT_EQ(vtkTclCreateNew(this->App->GetMainInterp(), "TimerTarget",
                vtkTclNewObject<TimerTarget>, &TimerTargetCommand),
      TCL_OK);
    this->Target->SetApplication(this->App);
  }

  // Runs the event loop for a while, as the host's main loop would.
  void RunFor(int milliseconds)
  {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end)
    {
      this->App->ProcessPendingEvents();
      // A short pause keeps the wait from taking a whole processor, yet is small beside the
      // timers' delays.
      Tcl_Sleep(5);
    }
  }

  vtkNew<TimerTarget> Target;
};
}

TEST_F(KWTimerTest, TimerFiresOnceAndACancelledOneNever)
{
  const char* name = this->Target->GetTclName();
  ASSERT_NE(name, nullptr);
  // rfind from position 0 can match only at the start, so this tests the prefix.
  EXPECT_EQ(std::string(name).rfind("vtkTemp", 0), 0u) << name;

  // Both timers share delay, object and method, so only their ids tell them apart. Had the
  // cancelled one run as well, Ticks would reach 2.
  std::string fired = vtkKWTkUtilities::CreateTimerHandler(this->App, 40, this->Target, "Tick");
  std::string cancelled =
    vtkKWTkUtilities::CreateTimerHandler(this->App, 40, this->Target, "Tick");
  ASSERT_FALSE(fired.empty());
  ASSERT_NE(fired, cancelled);
  vtkKWTkUtilities::CancelTimerHandler(this->App, cancelled.c_str());
  EXPECT_EQ(this->Target->Ticks, 0) << "nothing runs before the delay";
  this->RunFor(300);
  EXPECT_EQ(this->Target->Ticks, 1);
  // Tcl's "after info" lists the handlers still waiting.
  EXPECT_STREQ(this->App->Script("after info"), "") << "nothing left pending";
  // Cancelling an id that already ran is harmless.
  vtkKWTkUtilities::CancelTimerHandler(this->App, fired.c_str());

  // With no object or no method name there is nothing to call, and the empty id says that no timer
  // was made.
  EXPECT_TRUE(vtkKWTkUtilities::CreateTimerHandler(this->App, 10, nullptr, "Tick").empty());
  EXPECT_TRUE(vtkKWTkUtilities::CreateTimerHandler(this->App, 10, this->Target, "").empty());
}

TEST_F(KWTimerTest, ATimerOfADeletedObjectReachesNothing)
{
  auto doomed = vtkSmartPointer<TimerTarget>::New();
  doomed->SetApplication(this->App);
  ASSERT_FALSE(vtkKWTkUtilities::CreateTimerHandler(this->App, 20, doomed, "Tick").empty());
  // Drops the test's only reference while the timer is still pending.
  doomed = nullptr;
  // The late call finds no command: Tk reports a background error, nothing is touched.
  this->App->Script("proc bgerror {message} { set ::kwtestBackgroundError $message }");
  // The timer's command runs from the event loop, so its error goes to bgerror and not to a
  // caller. A stored message therefore proves that the timer did fire.
  this->RunFor(150);
  EXPECT_STRNE(this->App->Script("set ::kwtestBackgroundError"), "");
}

TEST_F(KWTimerTest, ButtonAndStepCommandsCallTheirObject)
{
  auto button = this->Make<vtkKWPushButton>();
  button->SetCommand(this->Target, "Tick");
  button->Invoke();
  EXPECT_EQ(this->Target->Ticks, 1);

  vtkNew<vtkKWWizardStep> step;
  step->SetApplication(this->App);
  EXPECT_FALSE(step->HasShowUserInterfaceCommand());
  // Each of the three hooks adds one tick to the button's one, which makes the 4 expected below.
  step->SetShowUserInterfaceCommand(this->Target, "Tick");
  step->SetValidateCommand(this->Target, "Tick");
  step->SetHideUserInterfaceCommand(this->Target, "Tick");
  EXPECT_TRUE(step->HasShowUserInterfaceCommand());
  step->ShowUserInterface();
  step->Validate();
  step->HideUserInterface();
  EXPECT_EQ(this->Target->Ticks, 4);

  EXPECT_EQ(step->CanGoToSelf(), 1) << "without a hook a step may be reached";
  step->SetCanGoToSelfCommand(this->Target, "Tick"); // answers "1"
  EXPECT_EQ(step->CanGoToSelf(), 1);
  EXPECT_EQ(this->Target->Ticks, 5);
  // The target's command knows no such method and returns TCL_ERROR, which must count as a refusal
  // and not as a missing hook.
  step->SetCanGoToSelfCommand(this->Target, "Missing");
  EXPECT_EQ(step->CanGoToSelf(), 0) << "a failing hook refuses";
}

TEST_F(KWTimerTest, AYesNoQuestionPassesItsTextsAsWordsAndTakesOnlyYes)
{
  // The message box answered by a script, as tests and scripted sessions do.
  this->App->Script("proc tk_messageBox {args} { set ::kwtestAsked $args; return $::kwtestAnswer }");
  // The spaces, brackets, dollar sign and open brace survive only if the question travels as a
  // single word.
  const char* question = "Start over? [exit] $HOME {";
  struct
  {
    const char* Answer;
    // Only the exact lower-case "yes" counts, so "YES" is expected to give false.
    bool Yes;
  } answers[] = { { "yes", true }, { "no", false }, { "YES", false } };
  for (const auto& answer : answers)
  {
    this->App->EvalWords({ "set", "::kwtestAnswer", answer.Answer });
    EXPECT_EQ(vtkKWTkUtilities::AskYesNo(this->App, "New experiment", question), answer.Yes)
      << answer.Answer;
  }
  std::string message;
  // The recorded arguments alternate option and value, so they read as a dict and the message is
  // found by its key, wherever it stands.
  this->App->EvalWords({ "dict", "get", this->App->Script("set ::kwtestAsked"), "-message" },
    &message);
  EXPECT_EQ(message, question);
  // With no application there is nobody to ask, and the answer is no.
  EXPECT_FALSE(vtkKWTkUtilities::AskYesNo(nullptr, "t", "q"));
}
