/*
 * Drives menus, a list dialog and a text window in a live Tk, and compares what the objects answer
 * with what Tk itself reports through Script. Observers count the events, so a missing or doubled
 * notification shows up as well. User actions are played by invoking menu items and buttons from
 * code or script.
 */
#include "KWTestFixture.h"

#include "vtkKWListDialog.h"
#include "vtkKWMenu.h"
#include "vtkKWText.h"
#include "vtkKWTextWindow.h"
#include "vtkKWTextWithScrollbars.h"

#include <string>

TEST_F(KWTest, MenuBarHoldsCascadesOfCommandsAndSeparators)
{
  auto bar = vtkSmartPointer<vtkKWMenu>::New();
  bar->SetApplication(this->App);
  auto file = vtkSmartPointer<vtkKWMenu>::New();
  file->SetParent(bar);
  // Brackets, braces, a dollar sign and a backslash are all special to Tcl, so the label comes
  // back unchanged only if it is never parsed.
  const std::string odd = "[exit 3] {$x} \\ recent.nrrd";
  // Entries added before Create come with it; so does the submenu.
  EXPECT_EQ(file->AddCommand("Open volume..."), 0);
  EXPECT_EQ(file->AddSeparator(), 1);
  EXPECT_EQ(bar->AddCascade("File", file), 0);
  bar->Create();
  // Added to a live menu, unlike the two entries before it, yet the numbering continues at 2.
  EXPECT_EQ(file->AddCommand(odd.c_str()), 2);
  this->App->Script(". configure -menu %s", bar->GetWidgetName());
  ASSERT_TRUE(file->IsCreated());
  EXPECT_EQ(bar->GetItemCascade(0), file.GetPointer());
  EXPECT_EQ(bar->GetItemCascade(1), nullptr);

  const char* tkFile = file->GetWidgetName();
  EXPECT_STREQ(this->App->Script("%s type 0", bar->GetWidgetName()), "cascade");
  EXPECT_STREQ(this->App->Script("%s entrycget 0 -menu", bar->GetWidgetName()), tkFile);
  EXPECT_STREQ(this->App->Script("%s type 1", tkFile), "separator");
  EXPECT_EQ(std::string(this->App->Script("%s entrycget 2 -label", tkFile)), odd);
  EXPECT_EQ(file->GetIndexOfItem(odd.c_str()), 2);

  // The event carries the index of the invoked item, which the counter keeps in LastInt.
  AcuvaneEventCounter picked(file, vtkKWMenu::MenuItemInvokedEvent, AcuvaneEventCounter::Int);
  AcuvaneEventCounter barPicked(bar, vtkKWMenu::MenuItemInvokedEvent);
  EXPECT_EQ(file->InvokeItem(2), 1);
  EXPECT_EQ(picked.Count, 1);
  EXPECT_EQ(picked.LastInt, 2);
  // Neither a separator nor a cascade is an action.
  EXPECT_EQ(file->InvokeItem(1), 0);
  EXPECT_EQ(bar->InvokeItem(0), 0);
  EXPECT_EQ(picked.Count, 1);
  EXPECT_EQ(barPicked.Count, 0);

  // A cascade's submenu must be a child of the menu.
  auto stray = vtkSmartPointer<vtkKWMenu>::New();
  stray->SetApplication(this->App);
  // Catches the one error the refused cascade must report; the bar must also keep its single item.
  AcuvaneErrorRecorder errors(bar);
  EXPECT_EQ(bar->AddCascade("Stray", stray), -1);
  EXPECT_EQ(errors.Count(), 1);
  EXPECT_EQ(bar->GetNumberOfItems(), 1);
  // Takes the bar off the main window while the menu still exists.
  this->App->Script(". configure -menu {}");
}

TEST_F(KWTest, ListDialogAnswersWithoutShowingOrWhenShown)
{
  auto dialog = vtkSmartPointer<vtkKWListDialog>::New();
  dialog->SetApplication(this->App);
  dialog->SetTitle("Choose a series");
  dialog->SetMessage("The folder holds 2 series:");
  dialog->SetItems({ "Axial 2 mm: 9 images, 6 x 5", "Scout [1] {$x}: 2 images, 4 x 3" });
  AcuvaneEventCounter closed(dialog, vtkKWListDialog::DialogClosedEvent, AcuvaneEventCounter::Int);

  // Scripted: the answer without a window.
  dialog->SetSelectedIndex(1);
  // Fired by hand, this stands for the closing of a dialog that was never created, and the index
  // set before it must remain.
  dialog->InvokeEvent(vtkKWListDialog::DialogClosedEvent);
  EXPECT_EQ(closed.Count, 1);
  EXPECT_EQ(dialog->GetSelectedIndex(), 1);
  EXPECT_FALSE(dialog->IsCreated());
  // With two items, 7 is out of range and clears the selection to -1 instead of keeping the
  // earlier 1.
  dialog->SetSelectedIndex(7);
  EXPECT_EQ(dialog->GetSelectedIndex(), -1);

  // Shown: a user picks the second line and presses OK, or cancels. The dialog's parts are
  // found under its window by their Tk classes.
  struct Case
  {
    const char* Action;
    int Returned;
    // The selection expected afterwards; when it is -1 the closing event must carry no index.
    int Index;
  };
  const Case cases[] = { { "pick", 1, 1 }, { "cancel", 0, -1 } };
  for (const Case& c : cases)
  {
    // The second round calls this on the dialog the first one left withdrawn, so showing it again
    // is covered too.
    dialog->Create();
    const std::string top = dialog->GetWidgetName();
    // The list is cleared first because Tk's "selection set" adds to what is already selected.
    // Lines count from 0, so 1 is the second.
    const std::string user = std::string(c.Action) == "pick"
      ? "set box " + top + ".list.box; $box selection clear 0 end; $box selection set 1;"
        " " + top + ".buttons.ok invoke"
      : top + ".buttons.cancel invoke";
    // Queued beforehand because Invoke returns only once the dialog is answered; the script runs
    // from the event loop meanwhile.
    this->App->EvalScript("after 100 {" + user + "}");
    EXPECT_EQ(dialog->Invoke(), c.Returned) << c.Action;
    EXPECT_EQ(dialog->GetSelectedIndex(), c.Index) << c.Action;
    EXPECT_EQ(closed.LastWasNull, c.Index < 0) << c.Action;
    EXPECT_EQ(std::string(this->App->Script("%s get 0", (top + ".list.box").c_str())),
      "Axial 2 mm: 9 images, 6 x 5");
    EXPECT_STREQ(this->App->Script("wm state %s", top.c_str()), "withdrawn") << c.Action;
    // A grab left behind would keep input from reaching the main window.
    EXPECT_STREQ(this->App->Script("grab current"), "") << c.Action;
  }
  // One event fired by hand and one from each of the two cases make three.
  EXPECT_EQ(closed.Count, 3);
}

TEST_F(KWTest, TextWindowShowsItsTextAndClosesToShowAgain)
{
  auto window = vtkSmartPointer<vtkKWTextWindow>::New();
  window->SetApplication(this->App);
  window->SetTitle("Keys");
  // The asterisks are markup, so the text read back below lacks them.
  window->GetTextWidget()->GetWidget()->SetText("**Up** next slice");
  EXPECT_EQ(window->IsDisplayed(), 0);
  window->Display();
  this->Settle();
  EXPECT_EQ(window->IsDisplayed(), 1);
  const char* top = window->GetWidgetName();
  EXPECT_STREQ(this->App->Script("wm title %s", top), "Keys");
  // Stopping at end-1c leaves out the newline that a Tk text widget keeps at its end.
  EXPECT_STREQ(this->App->Script(
                 "%s get 1.0 end-1c", window->GetTextWidget()->GetWidget()->GetWidgetName()),
    "Up next slice");
  this->App->Script("%s.close invoke", top);
  EXPECT_EQ(window->IsDisplayed(), 0);
  window->Display();
  EXPECT_EQ(window->IsDisplayed(), 1);
}
