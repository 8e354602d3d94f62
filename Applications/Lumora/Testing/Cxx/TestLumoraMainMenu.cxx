/*
 * Drives the main menu of a running host the way an operator or a script would: entries are picked
 * by their labels, with the dialogs' answers given along. Each test then looks at what the pick
 * left behind, such as the volume in the Red view, the registry, the collected messages or the
 * text windows. Files are written into the test's temporary folder, so paths with awkward
 * characters can be tried. A few tests work a dialog itself, by its close event or by a timer that
 * presses OK.
 */
#include <itkMetaDataObject.h>

#include "AcuvaneDICOMSeries.h"
#include "AcuvaneOperatorMessages.h"
#include "LumoraHostFixture.h"

#include "vtkBuildVersion.h"
#include "vtkKWListDialog.h"
#include "vtkKWLoadSaveDialog.h"
#include "vtkKWMenu.h"
#include "vtkKWText.h"
#include "vtkKWTextWindow.h"
#include "vtkKWTextWithScrollbars.h"
#include "vtkLumoraApplicationLogic.h"
#include "vtkLumoraMainMenu.h"
#include "vtkLumoraMessageLogWindow.h"
#include "vtkLumoraModuleGUI.h"
#include "vtkLumoraSliceLogic.h"
#include "vtkSCNXPictureFile.h"
#include "vtkSCNXScalarVolumeDisplayNode.h"
#include "vtkSCNXScalarVolumeNode.h"
#include "vtkSCNXScene.h"
#include "vtkSCNXSelectionNode.h"

#include <vtkImageData.h>
#include <vtksys/SystemTools.hxx>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// A 3 x 2 x 2 volume as NRRD; returns its name.
std::string WriteSmallVolume(const std::string& fileName)
{
  // The volume has 3 x 2 x 2 = 12 voxels, all 40. EXPECT is used because gtest's ASSERT macros
  // return without a value and cannot stand in a function that returns a string.
  vtkNew<vtkAcuvanePhantomImageWriter> writer;
  writer->SetDimensions(3, 2, 2);
  EXPECT_TRUE(writer->WriteNRRD(std::vector<int16_t>(12, 40), fileName))
    << writer->GetErrorText();
  return fileName;
}

// Shares picking, the shown volume and menu labels among the tests. The messages are collected
// beside the host, so they can still be read after a test replaces it.
class LumoraMainMenuTest : public LumoraHostTest
{
protected:
  vtkLumoraMainMenu* Menu() { return this->Host->GetMainMenu(); }

  // Picks an entry as `lumora menu` does; the test fails when it cannot be picked.
  void Choose(const std::vector<std::string>& words)
  {
    // A refused pick is reported with the menu's own reason. Settle then runs the idle callbacks,
    // so the checks that follow see menus and views brought up to date.
    std::string error;
    EXPECT_TRUE(this->Menu()->Choose(words, error)) << error;
    this->Settle();
  }

  vtkSCNXScalarVolumeNode* Shown()
  {
    // Red stands for what is shown. The result is null when the view has no background volume or
    // one of another type, so tests check it before use.
    return vtkSCNXScalarVolumeNode::SafeDownCast(
      this->GUI()->GetApplicationLogic()->GetSliceLogic("Red")->GetBackgroundVolumeNode());
  }

  // The labels of a menu's entries, separators as "-".
  static std::vector<std::string> Labels(vtkKWMenu* menu)
  {
    std::vector<std::string> labels;
    for (int i = 0; i < menu->GetNumberOfItems(); ++i)
    {
      // A separator has an empty label; writing it as "-" lets one list compare both the entries
      // and their grouping.
      const std::string label = menu->GetItemLabel(i);
      labels.push_back(label.empty() ? "-" : label);
    }
    return labels;
  }

  AcuvaneOperatorMessages Messages;
};
}

TEST_F(LumoraMainMenuTest, TheMainWindowHasFileViewAndHelp)
{
  vtkKWMenu* bar = this->Menu()->GetMenuBar();
  // Asks Tk itself which menu the main window carries, so a bar that was built but never attached
  // would fail.
  EXPECT_STREQ(this->App()->Script(". cget -menu"), bar->GetWidgetName());
  // Path leads from the bar down to a menu, and an empty path is the bar itself. Entries is the
  // full list in order, so an added, moved or renamed entry has to be changed here too.
  const struct
  {
    std::vector<std::string> Path;
    std::vector<std::string> Entries;
  } menus[] = {
    { {}, { "File", "View", "Help" } },
    { { "File" }, { "Open volume...", "Open DICOM folder...", "Recent files", "Open the phantom",
                    "-", "DICOM receiver...", "Received", "Outbox", "-", "Save scene...",
                    "Load scene...", "-", "Snapshot...", "-", "Quit" } },
    { { "View" },
      { "Three views", "One view", "One view, fitted", "Window/level", "-", "Messages" } },
    { { "View", "Window/level" }, { "Abdomen", "Lung", "Bone", "Brain", "Auto" } },
    { { "View", "One view" }, { "Red", "Yellow", "Green" } },
    { { "View", "One view, fitted" }, { "Red", "Yellow", "Green" } },
    { { "Help" }, { "Module help", "Keys", "About Lumora" } },
  };
  for (const auto& m : menus)
  {
    vtkKWMenu* menu = bar;
    for (const std::string& label : m.Path)
    {
      // Goes one cascade deeper for each label. The ASSERT stops at a missing submenu, which the
      // next round would otherwise dereference.
      menu = menu->GetItemCascade(menu->GetIndexOfItem(label.c_str()));
      ASSERT_NE(menu, nullptr) << label;
    }
    EXPECT_EQ(Labels(menu), m.Entries) << (m.Path.empty() ? "bar" : m.Path.back());
  }

  // What cannot be picked says why and picks nothing.
  const struct
  {
    // The cases are an unknown first word, a path that stops at a submenu, and an unknown word
    // inside a known menu. The error names the word at which the search failed, not the whole
    // path.
    std::vector<std::string> Words;
    const char* Error;
  } wrong[] = { { { "Edit", "Undo" }, "no menu entry \"Edit\"" },
    { { "View", "One view" }, "\"One view\" is a menu, not an entry" },
    { { "View", "Two views" }, "no menu entry \"Two views\"" } };
  for (const auto& w : wrong)
  {
    std::string error;
    // Calls the menu directly, because the fixture's Choose would fail the test on a refused pick.
    EXPECT_EQ(this->Menu()->Choose(w.Words, error), 0);
    EXPECT_EQ(error, w.Error);
  }
}

TEST_F(LumoraMainMenuTest, WindowLevelPresetsApplyToTheShownVolume)
{
  this->Choose({ "File", "Open volume...", WriteSmallVolume(this->TempDir.Path + "/ct.nrrd") });
  ASSERT_NE(this->Shown(), nullptr);
  // The same display node is read after each preset: a preset changes the shown volume's node and
  // does not put another in its place.
  vtkSCNXScalarVolumeDisplayNode* display = this->Shown()->GetScalarVolumeDisplayNode();
  ASSERT_NE(display, nullptr);
  this->Choose({ "View", "Window/level", "Lung" });
  // A window of 1500 about level -600 spans -1350 to 150.
  EXPECT_EQ(display->GetWindow(), 1500.0);
  EXPECT_EQ(display->GetLevel(), -600.0);
  this->Choose({ "View", "Window/level", "Brain" });
  // A window of 80 about level 40 spans 0 to 80.
  EXPECT_EQ(display->GetWindow(), 80.0);
  EXPECT_EQ(display->GetLevel(), 40.0);

  // The entries follow the shown volume: on an MR, no CT presets but the file's own.
  itk::MetaDataDictionary mr;
  // The backslash separates the values of one DICOM element, and the three lists belong together
  // by position: T1 has centre 300 and width 800, WIDE has centre 600 and width 1400.
  itk::EncapsulateMetaData<std::string>(mr, "0008|0060", "MR");
  itk::EncapsulateMetaData<std::string>(mr, "0028|1050", "300\\600");
  itk::EncapsulateMetaData<std::string>(mr, "0028|1051", "800\\1400");
  itk::EncapsulateMetaData<std::string>(mr, "0028|1055", "T1\\WIDE");
  this->Shown()->SetMetaDataDictionary(mr);
  // The dictionary is changed on the node directly and not through the menu, so Tk has to run
  // before the entries are read.
  this->Settle();
  vtkKWMenu* view = this->Menu()->GetMenuBar()->GetItemCascade(
    this->Menu()->GetMenuBar()->GetIndexOfItem("View"));
  vtkKWMenu* presets = view->GetItemCascade(view->GetIndexOfItem("Window/level"));
  // "Auto" stays, and the names from the file take the place of the CT presets.
  EXPECT_EQ(Labels(presets), (std::vector<std::string>{ "Auto", "T1", "WIDE" }));
  this->Choose({ "View", "Window/level", "WIDE" });
  EXPECT_EQ(display->GetWindow(), 1400.0);
  EXPECT_EQ(display->GetLevel(), 600.0);
  std::string error;
  // Lung was an entry while the volume counted as CT; now it must be refused and the window stay
  // at 1400.
  EXPECT_EQ(this->Menu()->Choose({ "View", "Window/level", "Lung" }, error), 0);
  EXPECT_EQ(display->GetWindow(), 1400.0);
}

TEST_F(LumoraMainMenuTest, OpenVolumeLoadsRemembersTheFolderAndTheRecentFiles)
{
  // A name a script or the list of names could trip over (a line feed, a backslash): it must
  // load, be listed once and be picked as written.
  const std::string folder = this->TempDir.Path + "/scans [1] {$x}";
  vtksys::SystemTools::MakeDirectory(folder);
  // Brackets and the dollar sign would be run or replaced by Tcl if the name ever became part of a
  // script; the line feed and the backslash test how the list of names is stored.
  const std::string odd = WriteSmallVolume(folder + "/ct [exit 3]\n\\n $y.nrrd");
  const std::string plain = WriteSmallVolume(this->TempDir.Path + "/plain.nrrd");

  this->Choose({ "File", "Open volume...", odd });
  ASSERT_NE(this->Shown(), nullptr);
  EXPECT_STREQ(this->Shown()->GetName(), "ct [exit 3]\n\\n $y.nrrd");
  EXPECT_EQ(this->App()->GetRegistryValue("OpenPath"), folder);

  // The kit's own scripted answer (the file, then the close event) opens too.
  vtkKWLoadSaveDialog* dialog = this->Menu()->GetOpenVolumeDialog();
  // Setting the name opens nothing by itself; the close event is what makes the menu read the
  // dialog's answer.
  dialog->SetFileName(plain.c_str());
  dialog->GenerateLastPath(plain.c_str());
  dialog->InvokeEvent(vtkKWLoadSaveDialog::DialogClosedEvent);
  EXPECT_STREQ(this->Shown()->GetName(), "plain.nrrd");
  EXPECT_EQ(this->App()->GetRegistryValue("OpenPath"), this->TempDir.Path);

  // A file that does not load is not recent.
  this->Choose({ "File", "Open volume...", this->TempDir.Path + "/missing.nrrd" });
  EXPECT_EQ(this->Messages.Last(vtkLumoraApplication::Error),
    "Cannot load " + this->TempDir.Path + "/missing.nrrd: No such file or directory");
  // Newest first: `plain` was opened after `odd`, and the missing file left no trace.
  const std::vector<std::string> recent = { plain, odd };
  EXPECT_EQ(this->Menu()->GetRecentFiles(), recent);

  // The next session lists them, newest first, each label as written, and opens one.
  this->Host = nullptr;
  this->Host = vtkSmartPointer<vtkLumoraHost>::New();
  ASSERT_TRUE(this->Host->Initialize());
  this->Settle();
  vtkKWMenu* file = this->Menu()->GetMenuBar()->GetItemCascade(0);
  vtkKWMenu* recentMenu = file->GetItemCascade(file->GetIndexOfItem("Recent files"));
  ASSERT_NE(recentMenu, nullptr);
  EXPECT_EQ(Labels(recentMenu), recent);
  // Entry 1 is the second one, counted from 0. Tk is asked directly, so a label altered on its way
  // into the widget would show.
  EXPECT_EQ(std::string(this->App()->Script("%s entrycget 1 -label", recentMenu->GetWidgetName())),
    odd);
  this->Choose({ "File", "Recent files", odd });
  ASSERT_NE(this->Shown(), nullptr);
  EXPECT_STREQ(this->Shown()->GetName(), "ct [exit 3]\n\\n $y.nrrd");
  // Opening a file already in the list moves it to the front and does not add it twice.
  const std::vector<std::string> reordered = { odd, plain };
  EXPECT_EQ(this->Menu()->GetRecentFiles(), reordered);
}

TEST_F(LumoraMainMenuTest, AFolderOfTwoSeriesOffersBothAndLoadsTheChosenOne)
{
  const std::string folder = this->TempDir.Path + "/export";
  std::string error;
  // Each series is given as number, description and size in columns, rows and images: the scout is
  // 4 x 3 with 2 images, the axial one 6 x 5 with 9.
  ASSERT_TRUE(AcuvaneWriteDICOMSeries(
    folder, { { 3, "Scout", { 4, 3, 2 } }, { 7, "Axial 2 mm", { 6, 5, 9 } } }, error))
    << error;
  vtkKWListDialog* dialog = this->Menu()->GetSeriesDialog();

  // Answered by a script: the description names the series.
  this->Choose({ "File", "Open DICOM folder...", folder, "Scout" });
  // The larger series comes first although the scout was written first. Nine images 1 mm apart
  // span eight gaps, hence S 0.0 to 8.0 mm.
  const std::vector<std::string> offered = {
    "Axial 2 mm: 9 images, 6 x 5, 1 mm thick, 1 mm apart, S 0.0 to 8.0 mm (series 7)",
    "Scout: 2 images, 4 x 3, 1 mm thick, 1 mm apart, S 0.0 to 1.0 mm (series 3)"
  };
  EXPECT_EQ(dialog->GetItems(), offered);
  ASSERT_NE(this->Shown(), nullptr);
  EXPECT_EQ(this->Shown()->GetImageData()->GetDimensions()[2], 2);
  // Together with the two images, the first voxel's value of 3 shows that the scout was read.
  EXPECT_EQ(this->Shown()->GetImageData()->GetScalarComponentAsDouble(0, 0, 0, 0), 3.0);
  // What is remembered is the folder that holds the chosen one, so the next dialog opens where its
  // neighbours are listed.
  EXPECT_EQ(this->App()->GetRegistryValue("OpenDICOMPath"), this->TempDir.Path);

  // Shown: the operator picks the second line and presses OK.
  this->Menu()->Open(this->TempDir.Path.c_str()); // a folder without series: told, nothing asked
  // rfind with position 0 looks only at the start of the text, so a result of 0 means that the
  // message begins with "Cannot load".
  EXPECT_EQ(this->Messages.Last(vtkLumoraApplication::Error).rfind("Cannot load", 0), 0u);
  // The dialog is the window showing with a list in it.
  this->App()->EvalScript("after 100 {foreach w [winfo children .] {"
                          " if {[winfo exists $w.list.box] && [winfo ismapped $w]} {"
                          "  $w.list.box selection clear 0 end; $w.list.box selection set 1;"
                          "  $w.buttons.ok invoke}}}");
  vtkSCNXScalarVolumeNode* before = this->Shown();
  // Open waits in the series dialog until the timer set above selects the second line and presses
  // OK, so that timer has to be queued before this call.
  this->Menu()->Open(folder.c_str());
  EXPECT_EQ(dialog->GetSelectedIndex(), 1);
  // The scout was already shown, so only a different node proves that this choice loaded it anew.
  EXPECT_NE(this->Shown(), before);
  EXPECT_EQ(this->Shown()->GetImageData()->GetDimensions()[2], 2);

  // A series the folder does not hold is told, and nothing loads.
  const int nodes = this->Host->GetSCNXScene()->GetNumberOfNodes();
  this->Choose({ "File", "Open DICOM folder...", folder, "Sagittal" });
  EXPECT_EQ(this->Messages.Last(vtkLumoraApplication::Error),
    "Cannot load " + folder + ": it holds no series Sagittal");
  EXPECT_EQ(this->Host->GetSCNXScene()->GetNumberOfNodes(), nodes);

  // Without a choice (the command line, `lumora load`) the largest loads, nothing asked.
  ASSERT_NE(this->Host->LoadVolume(folder.c_str()), nullptr);
  // Nine images: the axial series, the larger of the two.
  EXPECT_EQ(this->Shown()->GetImageData()->GetDimensions()[2], 9);
}

TEST_F(LumoraMainMenuTest, SaveAndLoadSceneBringTheVolumeBack)
{
  const std::string volume = WriteSmallVolume(this->TempDir.Path + "/small.nrrd");
  const std::string scene = this->TempDir.Path + "/session.scnx";
  this->Choose({ "File", "Open volume...", volume });
  this->Choose({ "File", "Save scene...", scene });
  EXPECT_EQ(this->Messages.Last(vtkLumoraApplication::Information), "Saved scene " + scene);
  EXPECT_EQ(this->App()->GetRegistryValue("ScenePath"), this->TempDir.Path);

  // Empties the scene and checks that nothing is shown; otherwise the volume seen after loading
  // could be the one opened before.
  this->Host->GetSCNXScene()->Clear();
  EXPECT_EQ(this->Shown(), nullptr);
  this->Choose({ "File", "Load scene...", scene });
  EXPECT_EQ(this->Messages.Last(vtkLumoraApplication::Information), "Loaded scene " + scene);
  ASSERT_NE(this->Shown(), nullptr);
  EXPECT_STREQ(this->Shown()->GetName(), "small.nrrd");
  // The node alone is not enough: its voxels must have been read again from the volume's file.
  ASSERT_NE(this->Shown()->GetImageData(), nullptr);
  EXPECT_EQ(this->Shown()->GetImageData()->GetDimensions()[0], 3);

  // A scene that is not there gives an error with the system's reason, as a missing volume does.
  this->Choose({ "File", "Load scene...", this->TempDir.Path + "/none.scnx" });
  EXPECT_EQ(this->Messages.Last(vtkLumoraApplication::Error),
    "Cannot load the scene " + this->TempDir.Path + "/none.scnx: No such file or directory");
}

TEST_F(LumoraMainMenuTest, ViewArrangesTheViewsAndListsTheMessages)
{
  this->Choose({ "View", "One view", "Yellow" });
  EXPECT_EQ(this->GUI()->GetSliceViewArrangement(), vtkLumoraApplicationGUI::OneView);
  EXPECT_STREQ(this->GUI()->GetSingleViewName(), "Yellow");
  this->Choose({ "View", "Three views" });
  EXPECT_EQ(this->GUI()->GetSliceViewArrangement(), vtkLumoraApplicationGUI::ThreeViews);

  // This message comes before the log window is opened and "second" comes while it is open, so
  // both the first filling and the later updates are tested. Brackets and asterisks must appear as
  // typed, neither run by Tcl nor taken as markup.
  this->Messages.App->ErrorMessage("first [exit 3] **not bold**");
  this->Choose({ "View", "Messages" });
  vtkKWTextWindow* log = this->Menu()->GetMessageLog()->GetWindow();
  EXPECT_EQ(log->IsDisplayed(), 1);
  this->Messages.App->InformationMessage("second");
  // Tk's text widget keeps a line feed of its own at the end; "end-1c" leaves it out, so the text
  // can be compared with FormatLog as it is.
  const std::string shown = this->App()->Script("%s get 1.0 end-1c",
    log->GetTextWidget()->GetWidget()->GetWidgetName());
  EXPECT_EQ(shown, vtkLumoraMessageLogWindow::FormatLog());
  const vtkLumoraApplication::Message first = this->Messages.App->GetNthMessage(0);
  const std::string line = vtkLumoraMessageLogWindow::FormatMessage(first);
  // "HH:MM:SS Error: first [exit 3] **not bold**"
  ASSERT_EQ(line.size(), 9 + std::string("Error: first [exit 3] **not bold**").size()) << line;
  // The time itself varies, so only its colons at positions 2 and 5 are checked. The rest is
  // compared from position 8, the blank after the eight characters of the time.
  EXPECT_EQ(line.substr(2, 1) + line.substr(5, 1), "::") << line;
  EXPECT_EQ(line.substr(8), " Error: first [exit 3] **not bold**");
  EXPECT_NE(shown.find("Information: second"), std::string::npos) << shown;

  // A library's warning: one line in the status line and in the log.
  this->Messages.App->LibraryMessage(vtkLumoraApplication::Warning,
    "WARNING: In a.hxx, line 3\nReader (0x1): non uniform\nsampling\n\n");
  // The heading line and the reader's name with its address are dropped, and the remaining lines
  // are joined with blanks.
  EXPECT_STREQ(this->GUI()->GetStatusText(), "Warning: non uniform sampling");
  const std::string after = this->App()->Script("%s get 1.0 end-1c",
    log->GetTextWidget()->GetWidget()->GetWidgetName());
  EXPECT_NE(after.find(" Warning: non uniform sampling\n"), std::string::npos) << after;
}

TEST_F(LumoraMainMenuTest, HelpShowsItsPagesAndSnapshotSavesTheWindow)
{
  const struct
  {
    // Entry is the label picked, Title the window's expected title, and Shows a piece of text the
    // page must contain. A line feed at the start of Shows ties the piece to the beginning of a
    // line.
    const char* Entry;
    const char* Title;
    std::string Shows;
  } pages[] = { { "Module help", "Help", "No module is shown." },
    { "Keys", "Keys", "\nUp / Down: " },
    { "About Lumora", "About Lumora", "(none)" },
    { "About Lumora", "About Lumora", "\nVersion " + vtkBuildVersion::GetDescription() + "\n" } };
  // One window serves all the pages, so each pick must replace both the title and the text of the
  // page before.
  vtkKWTextWindow* help = this->Menu()->GetHelpWindow();
  for (const auto& page : pages)
  {
    this->Choose({ "Help", page.Entry });
    EXPECT_EQ(help->IsDisplayed(), 1) << page.Entry;
    EXPECT_STREQ(help->GetTitle(), page.Title);
    EXPECT_NE(std::string(help->GetTextWidget()->GetWidget()->GetText()).find(page.Shows),
      std::string::npos)
      << page.Entry;
  }
  help->Withdraw();

  const std::string picture = this->TempDir.Path + "/main.png";
  this->Choose({ "File", "Snapshot...", picture });
  EXPECT_EQ(this->Messages.Last(vtkLumoraApplication::Information), "Saved snapshot " + picture);
  // A PNG file begins with one byte that is not text, followed by the letters PNG, so characters 1
  // to 3 are compared.
  EXPECT_EQ(AcuvaneReadFile(picture).substr(1, 3), "PNG");
  EXPECT_EQ(this->App()->GetRegistryValue("SnapshotPath"), this->TempDir.Path);
}

TEST_F(LumoraMainMenuTest, ModulesAddHelpEntriesThatAskForAFolder)
{
  // A bare module panel is enough, since the help entries are registered for a panel and no module
  // library is loaded.
  vtkNew<vtkLumoraModuleGUI> module;
  this->GUI()->AddModuleGUI(module);
  std::vector<std::string> folders;
  std::vector<std::string> choices;
  // Makes an entry's callback that notes the folder and choice it was called with and returns a
  // fixed answer. The two lists are captured by reference and live in this test, so the callbacks
  // must not run after it. `answer` is kept as a pointer, which suits the string literals passed
  // here.
  const auto entry = [&folders, &choices](const char* answer, std::string picture = "") {
    return [&folders, &choices, answer, picture](
             const std::string& folder, const std::string& choice) {
      folders.push_back(folder);
      choices.push_back(choice);
      return vtkLumoraApplicationGUI::ModuleHelpResult{ answer, picture };
    };
  };
  this->GUI()->AddModuleHelpEntry(module, "Report...", entry("first text"));
  this->GUI()->AddModuleHelpEntry(module, "Quiet...", entry(""));
  // The same label again replaces the entry.
  this->GUI()->AddModuleHelpEntry(module, "Report...", entry("the folder's report"));
  vtkKWMenu* help = this->Menu()->GetMenuBar()->GetItemCascade(
    this->Menu()->GetMenuBar()->GetIndexOfItem("Help"));
  // The replaced "Report..." keeps its place ahead of "Quiet...", and a separator divides the
  // modules' entries from the host's own.
  const std::vector<std::string> withEntries = { "Module help", "Keys", "About Lumora", "-",
    "Report...", "Quiet..." };
  EXPECT_EQ(Labels(help), withEntries);

  // The answer reaches the entry as the folder dialog's; its text shows under the label.
  const std::string folder = this->TempDir.Path + "/a folder [with] $pecial {chars}";
  this->Choose({ "Help", "Report...", folder });
  EXPECT_EQ(folders, std::vector<std::string>{ folder });
  vtkKWTextWindow* window = this->Menu()->GetHelpWindow();
  EXPECT_EQ(window->IsDisplayed(), 1);
  // The window's title is the entry's label without its dots.
  EXPECT_STREQ(window->GetTitle(), "Report");
  EXPECT_STREQ(window->GetTextWidget()->GetWidget()->GetText(), "the folder's report");
  // The folder above the answered one is remembered; the answered folder itself does not exist
  // until the mkdir further down.
  EXPECT_EQ(this->App()->GetRegistryValue("OpenPath"), this->TempDir.Path);
  window->Withdraw();

  // An entry with nothing to say shows no window; a dialog closed without a folder runs none.
  this->Choose({ "Help", "Quiet...", this->TempDir.Path });
  EXPECT_EQ(window->IsDisplayed(), 0);
  this->Choose({ "Help", "Quiet...", "" });
  // Two calls so far: "Report..." and the first "Quiet...". The empty answer counts as a cancelled
  // dialog and adds none.
  EXPECT_EQ(folders.size(), 2u);
  EXPECT_EQ(choices, (std::vector<std::string>{ "", "" })) << "no choices, none asked";

  // An entry with choices asks for one after the folder; cancelling runs nothing. Its picture
  // shows above the text, scaled to the window; a picture that does not read shows none.
  vtkNew<vtkImageData> image;
  // Made wider than the help window allows, so that it has to be scaled down; 2400 x 300 pixels of
  // three bytes each are filled below.
  image->SetDimensions(2400, 300, 1);
  image->AllocateScalars(VTK_UNSIGNED_CHAR, 3);
  std::memset(image->GetScalarPointer(), 200, 2400 * 300 * 3);
  const std::string png = folder + "/figure [1].png";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  std::string error;
  ASSERT_TRUE(vtkSCNXPictureFile::WritePNG(image, png.c_str(), error)) << error;
  // The extra arguments are the choices offered and the question asked. The picture's name has a
  // blank and brackets, so it also tests how the name reaches Tk.
  this->GUI()->AddModuleHelpEntry(module, "Grouped...", entry("grouped", png),
    { "All together", "By colour" }, "How?");
  this->Choose({ "Help", "Grouped...", folder, "By colour" });
  EXPECT_EQ(choices.back(), "By colour");
  EXPECT_EQ(this->Menu()->GetModuleChoiceDialog()->GetMessage(), std::string("How?"));
  EXPECT_EQ(window->IsDisplayed(), 1);
  EXPECT_EQ(window->GetPictureFile(), png);
  int size[2];
  window->GetShownPictureSize(size);
  // The step is a whole number and the same both ways: 2400 / 3 = 800 and 300 / 3 = 100.
  EXPECT_EQ(size[0], 800) << "subsampled by 3 to fit " << vtkKWTextWindow::MaximumPictureWidth;
  EXPECT_EQ(size[1], 100);
  // Places count from 0, so "1" is the second choice.
  this->Choose({ "Help", "Grouped...", folder, "1" });
  EXPECT_EQ(choices.back(), "By colour") << "by its place in the list";
  this->GUI()->AddModuleHelpEntry(module, "Grouped...", entry("grouped", folder + "/none.png"),
    { "All together" }, "How?");
  this->Choose({ "Help", "Grouped...", folder, "All together" });
  window->GetShownPictureSize(size);
  // The missing picture must also clear the one shown before; a width of 0 means no picture is
  // shown.
  EXPECT_EQ(size[0], 0);
  const size_t ran = folders.size();
  // Clears the choice left from the earlier picks, so that it cannot stand in for the unknown one.
  this->Menu()->GetModuleChoiceDialog()->SetSelectedIndex(-1);
  this->Choose({ "Help", "Grouped...", folder, "Sideways" });
  EXPECT_EQ(folders.size(), ran) << "no such choice: nothing runs";
  EXPECT_EQ(this->Messages.Last(vtkLumoraApplication::Error), "Grouped...: no choice Sideways");

  // The entries go with the module's panel.
  this->GUI()->RemoveModuleGUI(module);
  // The separator goes with the last module entry, leaving the menu as it was before the module
  // came.
  EXPECT_EQ(Labels(help), (std::vector<std::string>{ "Module help", "Keys", "About Lumora" }));
}

TEST_F(LumoraMainMenuTest, ASeriesOfTwoBlocksIsOfferedWholeAndBlockByBlock)
{
  const std::string folder = AcuvaneSharedData("real-ct-tilted-head");
  // The scan is shared data that may not be installed, so its absence skips the test.
  if (folder.empty())
  {
    GTEST_SKIP() << "the tilted head CT is not in ../shared/data: nothing was checked";
  }
  // The figures fit together: 14 images have 13 gaps, and 13 x 4.22 mm is about 54.9 mm, the way
  // from S 5.8 to 60.7. The second block starts at 61.8, about 1.1 mm further on, which is why the
  // whole series lists gaps from 1.14 mm.
  vtkKWListDialog* dialog = this->Menu()->GetSeriesDialog();
  // Lines that tell the blocks apart, largest first: the whole series, then its two blocks.
  const std::vector<std::string> offered = {
    "(no description): 28 images in 2 blocks, 512 x 512, 4 / 7 mm thick, 1.14 to 7.38 mm "
    "apart, tilt 18.5 degrees, S 5.8 to 157.8 mm (series 2)",
    "(no description): 14 images, 512 x 512, 4 mm thick, 4.22 mm apart, tilt 18.5 degrees, "
    "S 5.8 to 60.7 mm (series 2)",
    "(no description): 14 images, 512 x 512, 7 mm thick, 7.38 mm apart, tilt 18.5 degrees, "
    "S 61.8 to 157.8 mm (series 2)",
  };
  // Answer is the line's place in the list, counted from 0. Placed is the description the loaded
  // volume must carry, which tells how its images were put into a regular grid.
  struct Choice
  {
    const char* Answer;
    const char* Placed;
  };
  // By place in the list: the whole series (resampled over both blocks), the second block.
  const Choice choices[] = {
    { "0", "Gantry tilt 18.5 degrees corrected; uneven spacing 4.22 / 7.38 mm resampled to "
           "4.22 mm" },
    { "2", "Gantry tilt 18.5 degrees corrected" },
  };
  for (const Choice& choice : choices)
  {
    // Adds the answer to any failure message, since both rounds run the same checks.
    SCOPED_TRACE(choice.Answer);
    this->Choose({ "File", "Open DICOM folder...", folder, choice.Answer });
    EXPECT_EQ(dialog->GetItems(), offered);
    ASSERT_NE(this->Shown(), nullptr);
    // The whole series mixes two spacings and is resampled to the finer one, 4.22 mm. The second
    // block is evenly spaced, so only its tilt is corrected.
    EXPECT_STREQ(this->Shown()->GetDescription(), choice.Placed);
  }
}
