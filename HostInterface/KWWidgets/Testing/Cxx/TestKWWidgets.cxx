/*
 * Drives the widgets through a live Tk interpreter and checks them from two sides: what the C++
 * object answers, and what Tk itself says through `cget`, `winfo` and the like. User actions are
 * imitated with generated key and mouse events, or with Tk's own `invoke` and `set`, while event
 * counters attached to the widgets record what they report. A recurring rule is that setting a
 * value from code raises no event, whereas a user's action raises one. Tk does part of its work in
 * idle callbacks, so tests call Settle before they read geometry, focus or counts that depend on
 * it.
 */
#include "KWTestFixture.h"

#include "vtkKWCheckButton.h"
#include "vtkKWCheckButtonWithLabel.h"
#include "vtkKWEntry.h"
#include "vtkKWEntrySet.h"
#include "vtkKWEntryWithLabel.h"
#include "vtkKWFrame.h"
#include "vtkKWFrameWithLabel.h"
#include "vtkKWLabel.h"
#include "vtkKWLoadSaveButton.h"
#include "vtkKWLoadSaveDialog.h"
#include "vtkKWMenu.h"
#include "vtkKWMenuButton.h"
#include "vtkKWMenuButtonWithLabel.h"
#include "vtkKWPushButton.h"
#include "vtkKWPushButtonSet.h"
#include "vtkKWScaleWithEntry.h"
#include "vtkKWText.h"
#include "vtkKWTextWithScrollbars.h"

#include <vtkCallbackCommand.h>

#include <fstream>

namespace
{
// Answers the next Tk file dialog by typing a name into it and pressing its OK button. Should
// the dialog not close (Tk reads glob characters in a typed name as a filter), it is cancelled
// rather than left waiting.
void AnswerNextFileDialog(vtkKWApplication* app, const std::string& typed)
{
  // The name is passed as a word of its own and read back from the variable, so it never becomes
  // part of the script text below.
  app->EvalWords({ "set", "::kwtestAnswer", typed });
  // The polling runs on Tk timers, so it must be started before the dialog opens; the dialog's own
  // event loop then serves it. A pass that finds no mapped dialog tries again 50 ms later. The
  // first pass that finds one types the name and presses OK; if the dialog is still up 500 ms
  // afterwards, the pressed flag sends the next pass to Cancel. The widget paths are those inside
  // Tk's own file dialog for X11.
  app->Script(R"tcl(
    set ::kwtestPressed 0
    proc ::kwtestAnswerDialog {} {
      set w .__tk_filedialog
      if {![winfo exists $w.contents.f2.ent] || ![winfo ismapped $w]} {
        after 50 ::kwtestAnswerDialog
        return
      }
      if {$::kwtestPressed} {
        $w.contents.f2.cancel invoke
        return
      }
      set ::kwtestPressed 1
      $w.contents.f2.ent delete 0 end
      $w.contents.f2.ent insert 0 $::kwtestAnswer
      $w.contents.f2.ok invoke
      after 500 ::kwtestAnswerDialog
    }
    after 50 ::kwtestAnswerDialog)tcl");
}

// Builds a text that shows whether it was evaluated: the command substitution would create the
// marker file. The open brace has no partner, so merely wrapping the text in braces would not
// quote it either.
std::string Hostile(const std::string& marker)
{
  return "[exec touch " + marker + "] {brace \"quote\" $dollar space";
}
}

TEST_F(KWTest, ALabelWithAWrapLengthWrapsItsTextInsteadOfWidening)
{
  // The whole text is 106 characters with just two spaces, both near its start, so wrapping at 200
  // pixels has to split the path itself and not only break between words.
  const std::string path(40, 'x');
  auto wide = this->Make<vtkKWLabel>();
  wide->SetText(("Logging to /" + path + "/" + path + "/tracking.dat").c_str());
  auto wrapped = this->Make<vtkKWLabel>();
  wrapped->SetText(wide->GetText());
  wrapped->SetWrapLength(200);
  this->Settle();
  // The requested size is compared because it follows from the label's text and options; the size
  // a packed widget is given also depends on the 700 pixel wide window around it.
  const int wideWidth = std::stoi(this->App->Script("winfo reqwidth %s", wide->GetWidgetName()));
  const int wrappedWidth =
    std::stoi(this->App->Script("winfo reqwidth %s", wrapped->GetWidgetName()));
  EXPECT_GT(wideWidth, 400);
  EXPECT_LE(wrappedWidth, 200 + 10) << "the wrap length and the label's own padding";
  EXPECT_GT(std::stoi(this->App->Script("winfo reqheight %s", wrapped->GetWidgetName())),
    std::stoi(this->App->Script("winfo reqheight %s", wide->GetWidgetName())));
}

// Sends one text through each widget's setter, reads it back from Tk unchanged, and then runs the
// callbacks that carry it. The marker file is checked at the end, so a substitution anywhere along
// the way is caught.
TEST_F(KWTest, HostileTextsShowAsWrittenAndRunNothing)
{
  std::string marker = this->TempDir.Path + "/ran";
  std::string text = Hostile(marker);

  auto label = this->Make<vtkKWLabel>();
  label->SetText(text.c_str());
  auto labelled = vtkSmartPointer<vtkKWFrameWithLabel>::New();
  labelled->SetApplication(this->App);
  // Set before Create, unlike the texts of the widgets from Make, so this one goes through the
  // creation of the Tk widget.
  labelled->SetLabelText(text.c_str());
  labelled->Create();
  auto entry = this->Make<vtkKWEntry>();
  entry->SetValue(text.c_str());
  auto check = this->Make<vtkKWCheckButton>();
  check->SetText(text.c_str());
  auto button = this->Make<vtkKWPushButton>();
  button->SetText(text.c_str());
  button->SetBalloonHelpString(text.c_str());
  auto menuButton = this->Make<vtkKWMenuButton>();
  menuButton->GetMenu()->AddRadioButton(text.c_str());
  menuButton->GetMenu()->AddRadioButton("plain");
  menuButton->SetValue(text.c_str());
  auto help = this->Make<vtkKWTextWithScrollbars>();
  help->GetWidget()->SetText(text.c_str());
  this->Settle();

  EXPECT_EQ(std::string(this->App->Script("%s cget -text", label->GetWidgetName())), text);
  EXPECT_EQ(std::string(this->App->Script("%s cget -text", labelled->GetWidgetName())), text);
  EXPECT_EQ(std::string(this->App->Script("%s get", entry->GetWidgetName())), text);
  EXPECT_EQ(std::string(entry->GetValue()), text);
  EXPECT_EQ(std::string(this->App->Script("%s cget -text", check->GetWidgetName())), text);
  EXPECT_EQ(std::string(this->App->Script("%s cget -text", button->GetWidgetName())), text);
  EXPECT_EQ(std::string(this->App->Script("%s cget -text", menuButton->GetWidgetName())), text);
  EXPECT_EQ(std::string(this->App->Script("%s entrycget 0 -label",
              menuButton->GetMenu()->GetWidgetName())),
    text);
  // SetValue found the entry by its full label, although the label holds spaces, quotes and a
  // brace.
  EXPECT_EQ(menuButton->GetMenu()->GetIndexOfSelectedItem(), 0);
  EXPECT_EQ(help->GetWidget()->GetDisplayedText(), text);

  // The tooltip, shown as the pointer would show it.
  this->App->Script("::kw::balloonShow %s", button->GetWidgetName());
  this->Settle();
  EXPECT_EQ(std::string(this->App->Script(".kwBalloon.l cget -text")), text);
  EXPECT_STREQ(this->App->Script("winfo ismapped .kwBalloon"), "1");

  // Picking the entry and committing the entry value run the same texts through callbacks.
  this->App->Script("%s invoke 0", menuButton->GetMenu()->GetWidgetName());
  this->App->Script("focus -force %s", entry->GetWidgetName());
  // Return makes the entry commit its value, which takes the text through the entry's callback as
  // well.
  this->PressReturn(entry);
  EXPECT_EQ(std::string(menuButton->GetValue()), text);
  EXPECT_FALSE(vtksys::SystemTools::FileExists(marker)) << "a text was run as a script";
}

TEST_F(KWTest, WidgetLookOptionsAndEnabledState)
{
  auto frame = vtkSmartPointer<vtkKWFrame>::New();
  frame->SetApplication(this->App);
  frame->SetBackgroundColor(0.85, 0.85, 0.85); // before Create: applied when created
  frame->SetReliefToGroove();
  frame->SetBorderWidth(2);
  frame->Create();
  auto button = vtkSmartPointer<vtkKWPushButton>::New();
  // No application is set on the button; it has to come from the parent.
  button->SetParent(frame);
  button->Create();
  button->SetActiveBackgroundColor(1, 1, 1);
  button->SetHighlightThickness(2);
  button->SetReliefToSunken();

  EXPECT_EQ(button->GetApplication(), this->App.GetPointer()) << "taken from the parent";
  // `rfind` with position 0 tests for a prefix: a Tk path name starts with the path of its parent.
  EXPECT_EQ(std::string(button->GetWidgetName()).rfind(frame->GetWidgetName(), 0), 0u);
  // 0.85 * 255 is 216.75, which rounds to 217, or d9 in hexadecimal; cutting off the fraction
  // would give d8.
  EXPECT_EQ(frame->GetConfigurationOption("-background"), "#d9d9d9");
  EXPECT_EQ(frame->GetConfigurationOption("-relief"), "groove");
  EXPECT_EQ(frame->GetConfigurationOption("-borderwidth"), "2");
  EXPECT_EQ(button->GetConfigurationOption("-activebackground"), "#ffffff");
  EXPECT_EQ(button->GetConfigurationOption("-highlightthickness"), "2");
  EXPECT_EQ(button->GetConfigurationOption("-relief"), "sunken");

  AcuvaneEventCounter pressed(button, vtkKWPushButton::InvokedEvent);
  button->SetEnabled(0);
  EXPECT_EQ(button->GetConfigurationOption("-state"), "disabled");
  button->Invoke();
  EXPECT_EQ(pressed.Count, 0) << "a disabled button ignores presses";
  button->SetEnabled(1);
  button->Invoke();
  EXPECT_EQ(pressed.Count, 1);

  this->App->Script("pack %s", button->GetWidgetName());
  button->Unpack();
  // An empty manager name means that no geometry manager holds the widget any more. Unpacking
  // takes it off the screen but does not destroy it.
  EXPECT_STREQ(this->App->Script("winfo manager %s", button->GetWidgetName()), "");
  EXPECT_TRUE(button->IsCreated());

  // Deleting the parent destroys the Tk widgets below it; the child object notices.
  std::string name = frame->GetWidgetName();
  // This has to release the last reference to the frame. If the button kept its parent alive, the
  // Tk frame would still exist below. The name was copied beforehand because the frame object is
  // gone after this line.
  frame = nullptr;
  EXPECT_STREQ(this->App->Script("winfo exists %s", name.c_str()), "0");
  EXPECT_FALSE(button->IsCreated());
  EXPECT_EQ(button->GetParent(), nullptr);
}

// Follows one entry through edits from code and from the keyboard. Keys alone report nothing;
// Return or the loss of focus commits the text, and only when there is something new to report on
// focus-out.
TEST_F(KWTest, EntryReportsTypedValuesOnReturnAndFocusOut)
{
  auto entry = this->Make<vtkKWEntry>();
  auto other = this->Make<vtkKWEntry>();
  entry->SetWidth(6);
  EXPECT_EQ(entry->GetConfigurationOption("-width"), "6");
  AcuvaneEventCounter changed(entry, vtkKWEntry::EntryValueChangedEvent, AcuvaneEventCounter::Text);

  entry->SetValueAsDouble(1.5);
  EXPECT_EQ(changed.Count, 0) << "setting from code raises no event";
  EXPECT_STREQ(entry->GetValue(), "1.5");

  // Clears the 1.5 set from code, since Type adds keys to whatever the entry holds.
  this->App->Script("%s delete 0 end", entry->GetWidgetName());
  this->Type(entry, "-12.25");
  this->PressReturn(entry);
  // Six keys were typed but one event arrived, so it is Return that reports and not each key.
  EXPECT_EQ(changed.Count, 1);
  EXPECT_EQ(changed.LastText, "-12.25");
  EXPECT_DOUBLE_EQ(entry->GetValueAsDouble(), -12.25);

  // Focus-out reports only a value that changed since the last report.
  this->App->Script("focus -force %s", other->GetWidgetName());
  this->Settle();
  EXPECT_EQ(changed.Count, 1);
  // Typed without clearing first: the 5 lands after -12.25, which gives the -12.255 expected
  // below.
  this->Type(entry, "5");
  this->App->Script("focus -force %s", other->GetWidgetName());
  this->Settle();
  EXPECT_EQ(changed.Count, 2);
  EXPECT_EQ(changed.LastText, "-12.255");

  entry->SetValueAsInt(42);
  EXPECT_EQ(entry->GetValueAsInt(), 42);
  entry->SetValue("not a number");
  EXPECT_EQ(entry->GetValueAsDouble(), 0.0);
  entry->SetValue("0x10");
  // A parser that accepts hexadecimal, as `strtod` does, would return 16 here.
  EXPECT_EQ(entry->GetValueAsDouble(), 0.0) << "decimal only";
  EXPECT_EQ(entry->GetValueAsInt(), 0) << "decimal only";

  // Read-only: code can still write it, typing cannot.
  entry->SetValue("7");
  entry->ReadOnlyOn();
  this->Type(entry, "99");
  EXPECT_STREQ(entry->GetValue(), "7");
  // Tk ignores insert and delete on a readonly entry even when a script asks for them, so SetValue
  // has to get its text in by other means and still leave the state readonly.
  entry->SetValue("8");
  EXPECT_STREQ(entry->GetValue(), "8");
  EXPECT_EQ(entry->GetConfigurationOption("-state"), "readonly");

  // Deleting the focused entry with an edit pending must not call back into it.
  this->Type(other, "3");
  // The 3 was typed but never committed, so a focus-out raised while the widget is destroyed would
  // have a value to report to an object that is going away.
  other = nullptr;
  this->Settle();
  // A trivial script that still gives its result shows that the interpreter came through the
  // deletion in working order.
  EXPECT_STREQ(this->App->Script("expr {1 + 1}"), "2");
}

TEST_F(KWTest, EntryWithLabelAndEntrySet)
{
  auto withLabel = this->Make<vtkKWEntryWithLabel>();
  withLabel->SetLabelText("Insertion depth (in mm):");
  withLabel->GetWidget()->SetValueAsDouble(87.5);
  EXPECT_EQ(std::string(this->App->Script("%s cget -text",
              withLabel->GetLabel()->GetWidgetName())),
    "Insertion depth (in mm):");
  EXPECT_DOUBLE_EQ(withLabel->GetWidget()->GetValueAsDouble(), 87.5);
  // Disabling the composite widget must reach the entry inside it, which is the part the user
  // types into.
  withLabel->SetEnabled(0);
  EXPECT_EQ(withLabel->GetWidget()->GetConfigurationOption("-state"), "disabled");

  auto set = this->Make<vtkKWEntrySet>();
  set->PackHorizontallyOn();
  for (int id = 0; id < 3; ++id)
  {
    vtkKWEntry* entry = set->AddWidget(id);
    ASSERT_NE(entry, nullptr);
    entry->SetWidth(7);
    entry->SetValueAsDouble(id * 10.5);
  }
  // A repeated id yields null and adds nothing, so the count stays at 3 and the entry already
  // stored under id 1 is kept.
  EXPECT_EQ(set->AddWidget(1), nullptr) << "ids are unique";
  EXPECT_EQ(set->GetNumberOfWidgets(), 3);
  for (int n = 0; n < 3; ++n)
  {
    vtkKWEntry* entry = set->GetNthWidget(n);
    // Position and id are separate ways to reach an entry; going from position to id and back must
    // end at the same object.
    EXPECT_EQ(entry, set->GetWidget(set->GetIdOfNthWidget(n)));
    EXPECT_DOUBLE_EQ(entry->GetValueAsDouble(), n * 10.5);
    std::string info = this->App->Script("grid info %s", entry->GetWidgetName());
    // The trailing space makes the match exact: without it, "-column 1" would also match column
    // 10.
    EXPECT_NE(info.find("-column " + std::to_string(n) + " "), std::string::npos) << info;
    EXPECT_NE(info.find("-row 0 "), std::string::npos) << info;
  }
  // Entries typed into report through their own events.
  AcuvaneEventCounter changed(set->GetWidget(2), vtkKWEntry::EntryValueChangedEvent,
    AcuvaneEventCounter::Text);
  this->Settle();
  // This entry holds 21 (2 * 10.5) from the loop above, which must go before 3 is typed.
  this->App->Script("%s delete 0 end", set->GetWidget(2)->GetWidgetName());
  this->Type(set->GetWidget(2), "3");
  this->PressReturn(set->GetWidget(2));
  EXPECT_EQ(changed.LastText, "3");

  // Clearing parents of created members is allowed and only drops the links.
  for (int n = 0; n < set->GetNumberOfWidgets(); ++n)
  {
    set->GetNthWidget(n)->SetParent(nullptr);
    EXPECT_EQ(set->GetNthWidget(n)->GetParent(), nullptr);
  }
}

TEST_F(KWTest, PushButtonSetKeepsIdsInOneRow)
{
  auto set = this->Make<vtkKWPushButtonSet>();
  set->PackHorizontallyOn();
  const char* texts[] = { "Calibrate", "Plan", "Insert", "Validate" };
  // Each counter lives behind a pointer, so it keeps its address when the vector grows and moves
  // its elements.
  std::vector<std::unique_ptr<AcuvaneEventCounter>> counters;
  for (int id = 0; id < 4; ++id)
  {
    vtkKWPushButton* button = set->AddWidget(id);
    button->SetText(texts[id]);
    counters.emplace_back(new AcuvaneEventCounter(button, vtkKWPushButton::InvokedEvent));
  }
  // The buttons must be laid out before the click at 5,5 and before their positions are compared.
  this->Settle();
  set->GetWidget(2)->Invoke();
  // A real click: press and release over the button.
  vtkKWPushButton* plan = set->GetWidget(1);
  // Tk's button bindings invoke on release only if the pointer is known to be over the button, so
  // the Enter event has to come before the press.
  this->App->Script("event generate %s <Enter>", plan->GetWidgetName());
  this->App->Script("event generate %s <ButtonPress-1> -x 5 -y 5", plan->GetWidgetName());
  this->App->Script("event generate %s <ButtonRelease-1> -x 5 -y 5", plan->GetWidgetName());
  this->Settle();
  EXPECT_EQ(counters[0]->Count, 0);
  EXPECT_EQ(counters[1]->Count, 1);
  EXPECT_EQ(counters[2]->Count, 1);
  EXPECT_EQ(counters[3]->Count, 0);
  // Equal y and rising x together show a single row, ordered by id.
  std::string y0 = this->App->Script("winfo y %s", set->GetWidget(0)->GetWidgetName());
  for (int id = 1; id < 4; ++id)
  {
    EXPECT_EQ(y0, this->App->Script("winfo y %s", set->GetWidget(id)->GetWidgetName()));
    EXPECT_LT(std::stoi(this->App->Script("winfo x %s", set->GetWidget(id - 1)->GetWidgetName())),
      std::stoi(this->App->Script("winfo x %s", set->GetWidget(id)->GetWidgetName())));
  }
}

TEST_F(KWTest, CheckButtonsReportTogglesNotCodeChanges)
{
  auto check = this->Make<vtkKWCheckButton>();
  AcuvaneEventCounter toggled(check, vtkKWCheckButton::SelectedStateChangedEvent,
    AcuvaneEventCounter::Int);
  check->SetSelectedState(1);
  EXPECT_EQ(toggled.Count, 0);
  EXPECT_EQ(check->GetSelectedState(), 1);
  // Tk's `invoke` toggles the button and runs its command as a click does: the state goes from 1
  // to 0, and the event carries the new state.
  this->App->Script("%s invoke", check->GetWidgetName());
  EXPECT_EQ(toggled.Count, 1);
  EXPECT_EQ(toggled.LastInt, 0);
  EXPECT_EQ(check->GetSelectedState(), 0);

  auto withLabel = vtkSmartPointer<vtkKWCheckButtonWithLabel>::New();
  withLabel->SetApplication(this->App);
  withLabel->SetLabelText("Vertical Flip:");
  withLabel->GetWidget()->SetSelectedState(1); // before Create: kept
  withLabel->Create();
  EXPECT_EQ(withLabel->GetWidget()->GetSelectedState(), 1);
  AcuvaneEventCounter inner(withLabel->GetWidget(), vtkKWCheckButton::SelectedStateChangedEvent,
    AcuvaneEventCounter::Int);
  this->App->Script("%s invoke", withLabel->GetWidget()->GetWidgetName());
  EXPECT_EQ(inner.Count, 1);
  EXPECT_EQ(inner.LastInt, 0);
}

TEST_F(KWTest, MenuButtonShowsAndReportsThePickedEntry)
{
  auto withLabel = this->Make<vtkKWMenuButtonWithLabel>();
  vtkKWMenuButton* button = withLabel->GetWidget();
  vtkKWMenu* menu = button->GetMenu();
  button->SetWidth(22);
  for (const char* name : { "Monitor A", "Monitor B", "Monitor C" })
  {
    menu->AddRadioButton(name);
  }
  // With no value set, no entry counts as selected, which is reported as -1 and not as the first
  // entry.
  EXPECT_EQ(menu->GetIndexOfSelectedItem(), -1);
  button->SetValue("Monitor B");
  EXPECT_EQ(menu->GetIndexOfSelectedItem(), 1);

  AcuvaneEventCounter picked(menu, vtkKWMenu::MenuItemInvokedEvent, AcuvaneEventCounter::Int);
  // Entry 2 is the third one, as Tk counts from 0; the event carries this same index.
  this->App->Script("%s invoke 2", menu->GetWidgetName());
  EXPECT_EQ(picked.Count, 1);
  EXPECT_EQ(picked.LastInt, 2);
  EXPECT_EQ(menu->GetIndexOfSelectedItem(), 2);
  EXPECT_STREQ(button->GetValue(), "Monitor C");
  EXPECT_STREQ(this->App->Script("%s cget -text", button->GetWidgetName()), "Monitor C");

  // Refilling replaces the entries.
  menu->DeleteAllItems();
  menu->AddRadioButton("Only");
  EXPECT_EQ(menu->GetNumberOfItems(), 1);
  // Tk answers `index end` with the index of the last entry, so 0 means exactly one entry. A
  // leftover entry or a tear-off line would push it higher.
  EXPECT_STREQ(this->App->Script("%s index end", menu->GetWidgetName()), "0");
  // The new entry is not taken as selected merely because it sits in a menu that had a selection
  // before.
  EXPECT_EQ(menu->GetIndexOfSelectedItem(), -1);
}

TEST_F(KWTest, MenuEntriesAndSelectionMadeBeforeCreateAreKept)
{
  auto button = vtkSmartPointer<vtkKWMenuButton>::New();
  button->SetApplication(this->App);
  vtkKWMenu* menu = button->GetMenu();
  // Attached before any entry is added, so errors raised while entries are stored or replayed by
  // Create are recorded too.
  AcuvaneErrorRecorder errors(menu);
  // If this label were evaluated, `exit 3` would end the whole test program.
  const std::string odd = "Plan [exit 3] {b} $c";
  EXPECT_EQ(menu->AddRadioButton("Calibrate"), 0);
  EXPECT_EQ(menu->AddRadioButton(odd.c_str()), 1);
  button->SetValue(odd.c_str());
  EXPECT_EQ(menu->GetIndexOfSelectedItem(), 1);

  button->Create();
  this->App->Script("pack %s", button->GetWidgetName());
  EXPECT_EQ(errors.Count(), 0) << errors.All();
  const char* tkMenu = menu->GetWidgetName();
  // Both entries made before Create are now in the Tk menu, at indices 0 and 1.
  EXPECT_STREQ(this->App->Script("%s index end", tkMenu), "1");
  EXPECT_EQ(std::string(this->App->Script("%s entrycget 1 -label", tkMenu)), odd);
  EXPECT_EQ(menu->GetIndexOfSelectedItem(), 1);
  EXPECT_EQ(std::string(this->App->Script("%s cget -text", button->GetWidgetName())), odd);

  // Entries made before and after creation report alike.
  EXPECT_EQ(menu->AddRadioButton("Insert"), 2);
  AcuvaneEventCounter picked(menu, vtkKWMenu::MenuItemInvokedEvent, AcuvaneEventCounter::Int);
  // Entry 0 dates from before Create and entry 2 from after it.
  for (int index : { 0, 2 })
  {
    this->App->Script("%s invoke %d", tkMenu, index);
    EXPECT_EQ(picked.LastInt, index);
    EXPECT_EQ(menu->GetIndexOfSelectedItem(), index);
    EXPECT_STREQ(button->GetValue(), menu->GetItemLabel(index));
  }
  EXPECT_EQ(picked.Count, 2);
}

TEST_F(KWTest, ScaleWithEntryReportsSliderAndTypedValues)
{
  auto scale = this->Make<vtkKWScaleWithEntry>();
  scale->SetLabelText("Window");
  scale->SetRange(0, 8192);
  scale->SetResolution(10);
  scale->SetLength(150);
  scale->SetValue(350);
  AcuvaneEventCounter changed(scale, vtkKWScaleWithEntry::ScaleValueChangedEvent,
    AcuvaneEventCounter::Double);
  // Tk runs a scale's command when it redraws the slider, in an idle callback. Without this step
  // the count below would be read before an unwanted event could arrive.
  this->Settle();
  EXPECT_EQ(changed.Count, 0) << "setting from code raises no event";
  EXPECT_STREQ(scale->GetEntry()->GetValue(), "350");

  // The slider moved by Tk (its own "set" runs the command as a drag does).
  std::string slider = this->App->Script("lindex [pack slaves %s] 1", scale->GetWidgetName());
  // The slider is found by its place in the packing order, so its class is checked before it is
  // used; a changed layout fails here and not in a puzzling way later.
  ASSERT_STREQ(this->App->Script("winfo class %s", slider.c_str()), "Scale");
  this->App->Script("%s set 1000", slider.c_str());
  this->Settle();
  EXPECT_EQ(changed.Count, 1);
  EXPECT_DOUBLE_EQ(changed.LastDouble, 1000);
  EXPECT_DOUBLE_EQ(scale->GetValue(), 1000);
  EXPECT_STREQ(scale->GetEntry()->GetValue(), "1000");

  // A typed value is clamped to the range and rounded to the resolution.
  struct Case
  {
    const char* typed;
    double expected;
  } cases[] = { { "99999", 8190 }, { "123", 120 }, { "-5", 0 } }; // 8192 is off the 10 grid
  // 99999 is clamped to 8192 and then rounded to 8190; rounding first and clamping afterwards
  // would leave 8192. 123 rounds to 120, and -5 is clamped to 0.
  for (const Case& c : cases)
  {
    scale->GetEntry()->SetValue("");
    this->Type(scale->GetEntry(), c.typed);
    this->PressReturn(scale->GetEntry());
    EXPECT_DOUBLE_EQ(scale->GetValue(), c.expected) << c.typed;
    // The event carries the corrected value and not the number as typed.
    EXPECT_DOUBLE_EQ(changed.LastDouble, c.expected) << c.typed;
  }
  // Text that is no decimal number changes nothing: the entry shows the value again.
  for (const char* typed : { "0x10", "40abc" })
  {
    // The scale still stands at 0 from the -5 case. A parser that stops at the first bad character
    // would read 40 from "40abc", and one that takes hexadecimal would read 16 from "0x10".
    scale->GetEntry()->SetValue("");
    this->Type(scale->GetEntry(), typed);
    this->PressReturn(scale->GetEntry());
    EXPECT_DOUBLE_EQ(scale->GetValue(), 0) << typed;
    EXPECT_STREQ(scale->GetEntry()->GetValue(), "0") << typed;
  }
  // One event from the slider and three from the typed numbers; the two rejected texts add none,
  // nor does moving the slider to match a typed value.
  EXPECT_EQ(changed.Count, 4);
  EXPECT_EQ(std::stod(this->App->Script("%s get", slider.c_str())), 0.0);
}

TEST_F(KWTest, LoadSaveDialogAnswersWithoutShowingAndRemembersItsFolder)
{
  auto button = this->Make<vtkKWLoadSaveButton>();
  button->SetText("Load calibration");
  vtkKWLoadSaveDialog* dialog = button->GetLoadSaveDialog();
  EXPECT_TRUE(dialog->IsCreated());
  dialog->SetFileTypes("{{XML File} {.xml}} {{All Files} {*.*}}");
  AcuvaneEventCounter closed(dialog, vtkKWLoadSaveDialog::DialogClosedEvent);

  // No dialog is opened: setting the name and raising the closed event by hand gives the button
  // what it needs to take over the file name. The path need not exist.
  dialog->SetFileName("/scans/run 1/cal.xml");
  dialog->InvokeEvent(vtkKWLoadSaveDialog::DialogClosedEvent);
  EXPECT_EQ(closed.Count, 1);
  EXPECT_STREQ(button->GetFileName(), "/scans/run 1/cal.xml");

  dialog->GenerateLastPath(dialog->GetFileName());
  EXPECT_STREQ(dialog->GetLastPath(), "/scans/run 1");
  EXPECT_EQ(dialog->SaveLastPathToRegistry("OpenPath"), 1);
  // A second application object reads the value back, so it must have reached the stored registry
  // and not just the memory of the first.
  vtkNew<vtkKWApplication> later;
  EXPECT_EQ(later->GetRegistryValue("OpenPath"), "/scans/run 1");
  auto fresh = vtkSmartPointer<vtkKWLoadSaveDialog>::New();
  fresh->SetApplication(this->App);
  fresh->RetrieveLastPathFromRegistry("OpenPath");
  EXPECT_STREQ(fresh->GetLastPath(), "/scans/run 1");
}

// Runs Tk's own file dialog three times: two picks, the second with an observer that changes the
// button's text, and then a cancel. Each answer is queued beforehand because the call that opens
// the dialog returns only once it has closed.
TEST_F(KWTest, LoadSaveButtonRunsTheRealDialog)
{
  // A folder and file name with every character that could break a script.
  std::string marker = this->TempDir.Path + "/ran";
  std::string folder = this->TempDir.Path + "/a [exec touch " + marker + "] {c} $d";
  ASSERT_TRUE(vtksys::SystemTools::MakeDirectory(folder).IsSuccess());
  // Typed without glob characters; the folder, from the last path, holds them.
  std::string typed = "cal $x 'q'.xml";
  std::string file = folder + "/" + typed;
  // The temporary stream is closed at the end of this statement, so the file is on disk before the
  // dialog looks for it; Tk's dialog for opening files refuses a name that does not exist.
  std::ofstream(file.c_str()) << "x";

  auto button = this->Make<vtkKWLoadSaveButton>();
  button->SetText("Load calibration");
  vtkKWLoadSaveDialog* dialog = button->GetLoadSaveDialog();
  dialog->SetFileTypes("{{XML File} {.xml}} {{All Files} {*.*}}");
  // The dialog starts in this folder, so typing the bare file name is enough to form the full path
  // expected below.
  dialog->SetLastPath(folder.c_str());
  AcuvaneEventCounter closed(dialog, vtkKWLoadSaveDialog::DialogClosedEvent,
    AcuvaneEventCounter::Text);
  AcuvaneEventCounter pressed(button, vtkKWPushButton::InvokedEvent);
  this->Settle();

  AnswerNextFileDialog(this->App, typed);
  button->Invoke();
  EXPECT_EQ(pressed.Count, 1);
  EXPECT_EQ(closed.Count, 1);
  EXPECT_EQ(closed.LastText, file);
  EXPECT_EQ(std::string(button->GetFileName()), file);
  EXPECT_EQ(std::string(dialog->GetLastPath()), folder);
  EXPECT_EQ(std::string(button->GetText()), vtksys::SystemTools::GetFilenameName(file));

  // The button shows the name before observers hear of the choice; the text a handler sets
  // stays.
  std::string textWhenClosed;
  vtkNew<vtkCallbackCommand> setTextBack;
  setTextBack->SetClientData(&textWhenClosed);
  // A lambda can serve as a plain callback function only if it captures nothing, so the string to
  // fill travels through the client data. The cast of the caller holds because this observer is
  // attached to the dialog alone.
  setTextBack->SetCallback([](vtkObject* caller, unsigned long, void* clientData, void*) {
    auto* owner = vtkKWLoadSaveButton::SafeDownCast(
      static_cast<vtkKWLoadSaveDialog*>(caller)->GetParent());
    *static_cast<std::string*>(clientData) = owner->GetText();
    owner->SetText("Load calibration");
  });
  dialog->AddObserver(vtkKWLoadSaveDialog::DialogClosedEvent, setTextBack);
  // Without this reset the name left from the first pick would let the check of textWhenClosed
  // pass even if the button set its text too late.
  button->SetText("Load calibration");
  AnswerNextFileDialog(this->App, typed);
  button->Invoke();
  EXPECT_EQ(textWhenClosed, vtksys::SystemTools::GetFilenameName(file));
  EXPECT_STREQ(button->GetText(), "Load calibration");
  // Removed so that the cancelled run below does not go through this handler.
  dialog->RemoveObserver(setTextBack);

  // Cancel: the event comes with no file and the name is cleared.
  AnswerNextFileDialog(this->App, "{glob*}");
  // Tk treats the typed name as a filter and stays open, so the second pass of the answering
  // script presses Cancel. The count of 3 below is the two picks plus this one.
  EXPECT_EQ(dialog->Invoke(), 0);
  EXPECT_EQ(closed.Count, 3);
  EXPECT_TRUE(closed.LastWasNull);
  EXPECT_STREQ(dialog->GetFileName(), "");
  EXPECT_FALSE(vtksys::SystemTools::FileExists(marker));
}

TEST_F(KWTest, ScrolledTextShowsQuickFormattedHelp)
{
  auto help = this->Make<vtkKWTextWithScrollbars>();
  vtkKWText* text = help->GetWidget();
  text->QuickFormattingOn();
  // Tk's text widget ignores inserts while it is disabled, so the SetText that follows must work
  // in spite of the read-only state and leave it in force.
  text->SetReadOnly(1);
  text->SetText("**Acuvane Module** \n**Revision 6313**\nUse this module.");
  EXPECT_EQ(text->GetDisplayedText(), "Acuvane Module \nRevision 6313\nUse this module.");
  std::string bold = this->App->Script("%s tag ranges bold", text->GetWidgetName());
  // Tk counts lines from 1 and columns from 0, and the end of a range is exclusive: the bold runs
  // are 14 and 13 characters long without their asterisks. The space after the first run lies
  // outside it and stays plain.
  EXPECT_EQ(bold, "1.0 1.14 2.0 2.13");
  EXPECT_EQ(text->GetConfigurationOption("-state"), "disabled");
  // GetText returns the source with its marks, whereas GetDisplayedText returns what the widget
  // shows.
  EXPECT_STREQ(text->GetText(), "**Acuvane Module** \n**Revision 6313**\nUse this module.");
}
