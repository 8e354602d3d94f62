/*
 * Builds the main window's menu bar and carries out what its entries ask for. A picked item
 * arrives in Callback as an index into the Actions list of its menu; the stored action then works
 * on the host directly or opens a dialog, whose closing event comes back through Callback to
 * DialogClosed. The menu items and Actions must therefore change together. Choose drives the same
 * entries from a script: it leaves the remaining words in Answers, and the asking methods take
 * them from there instead of opening a dialog. SetHost must come before Create, which builds the
 * menus once.
 */
#include "vtkLumoraMainMenu.h"

#include "vtkBuildVersion.h"
#include "vtkKWApplication.h"
#include "vtkKWListDialog.h"
#include "vtkKWLoadSaveDialog.h"
#include "vtkKWMenu.h"
#include "vtkKWText.h"
#include "vtkKWTkUtilities.h"
#include "vtkKWTextWindow.h"
#include "vtkKWTextWithScrollbars.h"
#include "vtkLineEscape.h"
#include "vtkLumoraApplication.h"
#include "vtkLumoraApplicationGUI.h"
#include "vtkLumoraApplicationLogic.h"
#include "vtkLumoraDICOMReceiverDialog.h"
#include "vtkLumoraDICOMReceiverGUI.h"
#include "vtkLumoraDICOMSenderGUI.h"
#include "vtkLumoraHost.h"
#include "vtkLumoraInteractorStyle.h"
#include "vtkLumoraMessageLogWindow.h"
#include "vtkLumoraModuleGUI.h"
#include "vtkLumoraModuleLoader.h"
#include "vtkLumoraPhantomFolder.h"
#include "vtkLumoraScreenshot.h"
#include "vtkSCNXPictureFile.h"
#include "vtkLumoraSliceLogic.h"
#include "vtkLumoraWindowLevelPresets.h"
#include "vtkSCNXITKImageReader.h"
#include "vtkSCNXScalarVolumeNode.h"

#include <vtkCallbackCommand.h>
#include <vtkImageData.h>
#include <vtkMatrix4x4.h> // the slice logic returns one inline
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtksys/SystemTools.hxx>

#include <algorithm>
#include <cstdlib>
#include <iomanip>
#include <sstream>

vtkObjectFactoryNewMacro(vtkLumoraMainMenu);

namespace
{
// One registry value holds the whole list: one escaped name a line, the newest first.
// GetRecentFiles and AddRecentFile must agree on that form.
const char* const RecentFilesKey = "RecentFiles";

// The line of a list dialog a script's answer names: by its whole text, its other name
// (`names`, when given) or its place in the list; -1 for none.
int AnswerIndex(const std::string& answer, const std::vector<std::string>& lines,
  const std::vector<std::string>& names = {})
{
  // Text is compared before the number is tried, so a series described as "2" is found by that
  // description even when it stands elsewhere in the list. Of several equal descriptions the first
  // wins.
  for (int n = 0; n < static_cast<int>(lines.size()); ++n)
  {
    if (answer == lines[n] || (n < static_cast<int>(names.size()) && answer == names[n]))
    {
      return n;
    }
  }
  // The place counts from zero, and the whole answer must be a number: "1" gives 1, the second
  // line, while "1x" leaves end on the x and gives -1. The range is not tested here; the callers
  // hand the result to the dialog and read back what it selected.
  char* end = nullptr;
  const long place = std::strtol(answer.c_str(), &end, 10);
  return !answer.empty() && *end == '\0' ? static_cast<int>(place) : -1;
}
// These serve both as menu labels and as the view names handed to ArrangeSliceViews, so a label
// cannot be reworded on its own.
const char* const ViewNames[] = { "Red", "Yellow", "Green" };

const char* const DialogKeysHelp =
  "**Dialogs**\n"
  "Return or a double click picks the line or file under the cursor; Escape cancels.\n"
  "While a volume loads, only Cancel beside the progress bar takes input.\n";

// "Axial 2 mm: 120 images, 512 x 512, 2 mm thick, 2 mm apart, S -120 to 118 mm (series 3)":
// enough to tell apart the series of a folder and the blocks of one series.
std::string SeriesLine(const vtkSCNXITKImageReader::SeriesInfo& series)
{
  std::ostringstream line;
  // Three significant digits suit thicknesses and spacings: 0.625 stays 0.625 and 2.5 gets no
  // trailing zeros.
  line << std::setprecision(3);
  line << (series.Description.empty() ? "(no description)" : series.Description) << ": "
       << series.NumberOfImages << (series.NumberOfImages == 1 ? " image" : " images");
  if (series.NumberOfBlocks > 1)
  {
    line << " in " << series.NumberOfBlocks << " blocks";
  }
  line << ", " << series.Columns << " x " << series.Rows;
  // The first thickness follows a comma and the others a slash, so 2 and 5 read ", 2 / 5 mm
  // thick". With no thickness known, the unit is left out as well.
  for (size_t t = 0; t < series.Thicknesses.size(); ++t)
  {
    line << (t ? " / " : ", ") << series.Thicknesses[t];
  }
  if (!series.Thicknesses.empty())
  {
    line << " mm thick";
  }
  if (series.MaximumSpacing > 0)
  {
    line << ", " << series.MinimumSpacing;
    // Spacings that differ by less than 0.01 count as one: 2 and 2.005 give "2 mm apart", 2 and 3
    // give "2 to 3 mm apart".
    if (series.MaximumSpacing - series.MinimumSpacing >= 0.01)
    {
      line << " to " << series.MaximumSpacing;
    }
    line << " mm apart";
  }
  if (series.Tilt != 0)
  {
    line << ", tilt " << series.Tilt << " degrees";
  }
  if (series.Axis)
  {
    // Three significant digits would round a position such as 1117.5, so the stream changes to
    // fixed notation with one decimal. The change lasts for the rest of the line, which is why the
    // positions come after the other measures.
    line << std::fixed << std::setprecision(1) << ", " << series.Axis << " "
         << series.FirstPosition << " to " << series.LastPosition << " mm";
  }
  if (series.SeriesNumber > 0)
  {
    line << " (series " << series.SeriesNumber << ")";
  }
  return line.str();
}
}

vtkLumoraMainMenu::vtkLumoraMainMenu()
  : MenuBar(vtkSmartPointer<vtkKWMenu>::New())
  , OpenVolumeDialog(vtkSmartPointer<vtkKWLoadSaveDialog>::New())
  , OpenDICOMDialog(vtkSmartPointer<vtkKWLoadSaveDialog>::New())
  , SaveSceneDialog(vtkSmartPointer<vtkKWLoadSaveDialog>::New())
  , LoadSceneDialog(vtkSmartPointer<vtkKWLoadSaveDialog>::New())
  , SnapshotDialog(vtkSmartPointer<vtkKWLoadSaveDialog>::New())
  , ModuleFolderDialog(vtkSmartPointer<vtkKWLoadSaveDialog>::New())
  , SeriesDialog(vtkSmartPointer<vtkKWListDialog>::New())
  , ModuleChoiceDialog(vtkSmartPointer<vtkKWListDialog>::New())
  , MessageLog(vtkSmartPointer<vtkLumoraMessageLogWindow>::New())
  , ReceiverDialog(vtkSmartPointer<vtkLumoraDICOMReceiverDialog>::New())
  , HelpWindow(vtkSmartPointer<vtkKWTextWindow>::New())
  , Command(vtkSmartPointer<vtkCallbackCommand>::New())
{
  // One command observes everything, and its client data is a plain pointer to this object. The
  // destructor has to take the command off every observed object that could outlive the menu.
  this->Command->SetClientData(this);
  this->Command->SetCallback(&vtkLumoraMainMenu::Callback);

  this->OpenVolumeDialog->SetTitle("Open volume");
  this->OpenVolumeDialog->SetFileTypes("{{Volumes} {.nrrd .nhdr .nii .gz .mha .mhd .dcm}} "
                                       "{{All files} {*}}");
  this->OpenDICOMDialog->SetTitle("Open DICOM folder");
  this->OpenDICOMDialog->ChooseDirectoryOn();
  this->SaveSceneDialog->SetTitle("Save scene");
  this->SaveSceneDialog->SaveDialogOn();
  this->SaveSceneDialog->SetFileTypes("{{Scenes} {.scnx}} {{All files} {*}}");
  this->SaveSceneDialog->SetDefaultExtension(".scnx");
  this->LoadSceneDialog->SetTitle("Load scene");
  this->LoadSceneDialog->SetFileTypes("{{Scenes} {.scnx}} {{All files} {*}}");
  this->SnapshotDialog->SetTitle("Snapshot of the main window");
  this->SnapshotDialog->SaveDialogOn();
  this->SnapshotDialog->SetFileTypes("{{PNG images} {.png}}");
  this->SnapshotDialog->SetDefaultExtension(".png");
  this->ModuleFolderDialog->ChooseDirectoryOn();
  this->SeriesDialog->SetTitle("Choose a DICOM series");
  // A module's folder is most likely where its files were last opened or saved.
  this->RegistryKeys = { { this->OpenVolumeDialog, "OpenPath" },
    { this->OpenDICOMDialog, "OpenDICOMPath" }, { this->SaveSceneDialog, "ScenePath" },
    { this->LoadSceneDialog, "ScenePath" }, { this->SnapshotDialog, "SnapshotPath" },
    { this->ModuleFolderDialog, "OpenPath" } };
  for (auto& dialog : this->RegistryKeys)
  {
    dialog.first->AddObserver(vtkKWLoadSaveDialog::DialogClosedEvent, this->Command);
  }
  this->SeriesDialog->AddObserver(vtkKWListDialog::DialogClosedEvent, this->Command);
  this->ModuleChoiceDialog->AddObserver(vtkKWListDialog::DialogClosedEvent, this->Command);
}

vtkLumoraMainMenu::~vtkLumoraMainMenu()
{
  // The dialogs, menus and host objects may be held elsewhere too; an observer left on one of them
  // would call back into a destroyed object.
  for (auto& dialog : this->RegistryKeys)
  {
    dialog.first->RemoveObserver(this->Command);
  }
  this->SeriesDialog->RemoveObserver(this->Command);
  this->ModuleChoiceDialog->RemoveObserver(this->Command);
  // The observed objects are set in Create, so they are tested here for a menu that was never
  // created. The slice logic can also be missing after Create, when there was no Red view logic to
  // observe.
  if (this->ObservedApplicationGUI)
  {
    this->ObservedApplicationGUI->RemoveObserver(this->Command);
  }
  if (this->ObservedSliceLogic)
  {
    this->ObservedSliceLogic->RemoveObserver(this->Command);
  }
  if (this->ObservedSender)
  {
    this->ObservedSender->RemoveObserver(this->Command);
  }
  for (auto& menu : this->Menus)
  {
    menu->RemoveObserver(this->Command);
  }
}

void vtkLumoraMainMenu::SetHost(vtkLumoraHost* host)
{
  // Needed before Create, which refuses to run without a host. Callback ignores events as long as
  // none is set.
  this->Host = host;
}

void vtkLumoraMainMenu::Create()
{
  vtkKWApplication* app = this->GetApplication();
  // A second call returns quietly, since building again would double the entries and observers. A
  // call without application or host reports an error and leaves Created unset, so Create can be
  // called again once both are there.
  if (this->Created || !app || !this->Host)
  {
    if (!this->Created)
    {
      vtkErrorMacro("Create: no application or no host");
    }
    return;
  }
  this->Created = true;
  this->ObservedApplicationGUI = this->Host->GetApplicationGUI();
  this->ObservedApplicationGUI->AddObserver(
    vtkLumoraApplicationGUI::ModuleHelpEntriesChangedEvent, this->Command);
  this->ObservedApplicationGUI->AddObserver(
    vtkLumoraApplicationGUI::SeriesReceivedEvent, this->Command);
  this->ObservedSender = this->Host->GetApplicationGUI()->GetDICOMSenderGUI();
  this->ObservedSender->AddObserver(vtkLumoraDICOMSenderGUI::OutboxChangedEvent, this->Command);
  // The window/level presets are those of the volume the Red view shows.
  this->ObservedSliceLogic = this->Host->GetApplicationLogic()->GetSliceLogic("Red");
  if (this->ObservedSliceLogic)
  {
    this->ObservedSliceLogic->AddObserver(vtkCommand::ModifiedEvent, this->Command);
  }
  // The menu bar gets its application before the builders hang cascades on it, and the finished
  // tree is then created in one go. Its widget name can be given to the Tk main window only after
  // that.
  this->MenuBar->SetApplication(app);
  this->BuildFileMenu();
  this->BuildViewMenu();
  this->BuildHelpMenu();
  this->MenuBar->Create();
  this->Script(". configure -menu %s", this->MenuBar->GetWidgetName());
  // The dialogs belong to the main window.
  for (auto& dialog : this->RegistryKeys)
  {
    dialog.first->SetApplication(app);
    dialog.first->Create();
  }
  this->SeriesDialog->SetApplication(app);
  this->ModuleChoiceDialog->SetApplication(app);
  this->MessageLog->SetApplication(app);
  this->HelpWindow->SetApplication(app);
  this->ReceiverDialog->SetApplication(app);
  // Both lists can already hold something from the start: the recent files come from the registry
  // and the Outbox from the sender. The Received menu is left empty until the receiver reports a
  // series.
  this->UpdateRecentMenu();
  this->UpdateOutboxMenu();
}

vtkKWMenu* vtkLumoraMainMenu::AddMenu(vtkKWMenu* parent, const char* label)
{
  // Menus keeps a reference to the new menu, so the plain pointer returned stays valid and the
  // destructor can remove the observer.
  auto menu = vtkSmartPointer<vtkKWMenu>::New();
  menu->SetParent(parent);
  menu->AddObserver(vtkKWMenu::MenuItemInvokedEvent, this->Command);
  parent->AddCascade(label, menu);
  // A cascade takes up a place in its parent, so an empty action is stored for it. In the File
  // menu, "Recent files" is item 2 and "Open the phantom" item 3; without the placeholder, picking
  // the phantom would run the action of the item after it.
  this->Actions[parent].emplace_back();
  this->Menus.push_back(menu);
  return menu;
}

void vtkLumoraMainMenu::AddEntry(vtkKWMenu* menu, const char* label, Action action)
{
  // A null label makes a separator. It counts as an item of the menu, so its empty action is
  // stored like any other to keep the indices in step.
  if (label)
  {
    menu->AddCommand(label);
  }
  else
  {
    menu->AddSeparator();
  }
  this->Actions[menu].push_back(std::move(action));
}

void vtkLumoraMainMenu::BuildFileMenu()
{
  vtkKWMenu* file = this->AddMenu(this->MenuBar, "File");
  this->AddEntry(file, "Open volume...", [this] { this->Ask(this->OpenVolumeDialog); });
  this->AddEntry(file, "Open DICOM folder...",
    [this] { this->Ask(this->OpenDICOMDialog); });
  // This cascade, like Received and Outbox below, is kept in a member because its entries are
  // rebuilt while the program runs. The update methods do nothing until the member is set.
  this->RecentMenu = this->AddMenu(file, "Recent files");
  this->AddEntry(file, "Open the phantom", [this] { this->OpenPhantom(); });
  this->AddEntry(file, nullptr, nullptr);
  this->AddEntry(file, "DICOM receiver...", [this] { this->EditReceiver(); });
  this->ReceivedMenu = this->AddMenu(file, "Received");
  this->OutboxMenu = this->AddMenu(file, "Outbox");
  this->AddEntry(file, nullptr, nullptr);
  this->AddEntry(file, "Save scene...", [this] { this->Ask(this->SaveSceneDialog); });
  this->AddEntry(file, "Load scene...", [this] { this->Ask(this->LoadSceneDialog); });
  this->AddEntry(file, nullptr, nullptr);
  this->AddEntry(
    file, "Snapshot...", [this] { this->Ask(this->SnapshotDialog); });
  this->AddEntry(file, nullptr, nullptr);
  // As the window manager's close button: the program's event loop ends.
  this->AddEntry(file, "Quit", [this] {
    // Destroying the Tk main window cannot be undone, so the modules are asked about unsaved work
    // first.
    if (this->MayQuit())
    {
      this->Script("destroy .");
    }
  });
}

bool vtkLumoraMainMenu::MayQuit()
{
  // The modules' sentences are joined into a single question: "Plan not saved." and "Log not
  // saved." become "Plan not saved. Log not saved. Quit anyway?". The user thus answers once,
  // however many modules have work open.
  std::string unsaved;
  vtkLumoraModuleLoader* loader = this->Host ? this->Host->GetModuleLoader() : nullptr;
  for (int i = 0; loader && i < loader->GetNumberOfModules(); ++i)
  {
    vtkLumoraModuleGUI* gui = loader->GetModuleGUI(loader->GetModule(i).Name);
    const std::string work = gui ? gui->GetUnsavedWork() : std::string();
    if (!work.empty())
    {
      unsaved += (unsaved.empty() ? "" : " ") + work;
    }
  }
  // With nothing unsaved the left side is already true and no question appears. That also holds
  // when there is no host or no module loader.
  return unsaved.empty() ||
    vtkKWTkUtilities::AskYesNo(this->GetApplication(), "Quit", (unsaved + " Quit anyway?").c_str());
}

void vtkLumoraMainMenu::BuildViewMenu()
{
  vtkKWMenu* view = this->AddMenu(this->MenuBar, "View");
  this->AddEntry(view, "Three views", [this] {
    this->Host->GetApplicationGUI()->ArrangeSliceViews(vtkLumoraApplicationGUI::ThreeViews, "");
  });
  const struct
  {
    const char* Label;
    int Code;
  } singles[] = { { "One view", vtkLumoraApplicationGUI::OneView },
    { "One view, fitted", vtkLumoraApplicationGUI::OneViewFitted } };
  for (const auto& single : singles)
  {
    vtkKWMenu* views = this->AddMenu(view, single.Label);
    for (const char* name : ViewNames)
    {
      // The action outlives this method, so it takes the code by value; the table it comes from is
      // local. The name may be captured as a pointer because ViewNames is static.
      const int code = single.Code;
      this->AddEntry(views, name, [this, code, name] {
        this->Host->GetApplicationGUI()->ArrangeSliceViews(code, name);
      });
    }
  }
  // The member must be set before the update, which fills the menu through it.
  this->PresetsMenu = this->AddMenu(view, "Window/level");
  this->UpdatePresetsMenu();
  this->AddEntry(view, nullptr, nullptr);
  this->AddEntry(view, "Messages", [this] { this->MessageLog->Display(); });
}

void vtkLumoraMainMenu::UpdatePresetsMenu()
{
  // Without a Red view or a volume in it, the preset names are asked for with a null volume node.
  vtkLumoraSliceLogic* red = this->Host->GetApplicationLogic()->GetSliceLogic("Red");
  const std::vector<std::string> names = vtkLumoraWindowLevelPresets::GetPresetNames(
    vtkSCNXScalarVolumeNode::SafeDownCast(red ? red->GetBackgroundVolumeNode() : nullptr));
  // The Red view changes with every slice; the entries only with the volume it shows.
  if (names == this->PresetNames)
  {
    return;
  }
  // The names are remembered for the comparison above. Items and actions are then cleared
  // together, because an index from the new menu must not reach an action of the old one.
  this->PresetNames = names;
  this->PresetsMenu->DeleteAllItems();
  this->Actions[this->PresetsMenu].clear();
  for (const std::string& name : names)
  {
    // The action holds its own copy of the name, since PresetNames is replaced at the next change
    // of volume.
    this->AddEntry(this->PresetsMenu, name.c_str(), [this, name] {
      this->Host->GetApplicationGUI()->ApplyWindowLevelPreset(name.c_str());
    });
  }
}

void vtkLumoraMainMenu::BuildHelpMenu()
{
  this->HelpMenu = this->AddMenu(this->MenuBar, "Help");
  this->UpdateHelpMenu();
}

void vtkLumoraMainMenu::UpdateHelpMenu()
{
  vtkKWMenu* help = this->HelpMenu;
  // The whole menu is rebuilt, fixed entries included, whenever the modules' entries change. This
  // keeps the module entries last, behind their separator, and the actions numbered as the items
  // are.
  help->DeleteAllItems();
  this->Actions[help].clear();
  this->AddEntry(help, "Module help", [this] {
    vtkLumoraModuleGUI* module = this->Host->GetApplicationGUI()->GetShownModuleGUI();
    // The help is read from the module's own text widget when the entry is picked, so it shows
    // what the widget holds at that moment. An empty text is replaced by a line that says why
    // there is nothing to read.
    const std::string text = module ? module->GetHelpText()->GetWidget()->GetText() : "";
    this->ShowHelp(module ? (std::string("Help: ") + module->GetModuleName()).c_str() : "Help",
      text.empty() ? std::string(module ? "This module has no help." : "No module is shown.")
                   : text);
  });
  this->AddEntry(help, "Keys", [this] {
    // The shown module's keys are those its observers of the views answer.
    vtkLumoraModuleGUI* module = this->Host->GetApplicationGUI()->GetShownModuleGUI();
    const std::string moduleKeys = module ? module->GetKeysHelp() : "";
    this->ShowHelp("Keys",
      "**Slice views**\n" + vtkLumoraInteractorStyle::GetBindingsHelp() + "\n" +
        (moduleKeys.empty() ? "" : moduleKeys + "\n") + DialogKeysHelp);
  });
  this->AddEntry(help, "About Lumora", [this] {
    std::string text = "**Lumora**\nThe imaging host of Acuvane: volumes in three slice views, "
                       "and the modules that guide a procedure on them.\n\nVersion " +
      vtkBuildVersion::GetDescription() + "\n\n**Modules**\n";
    vtkLumoraModuleLoader* loader = this->Host->GetModuleLoader();
    for (int i = 0; i < loader->GetNumberOfModules(); ++i)
    {
      text += loader->GetModule(i).Name + "\n";
    }
    this->ShowHelp("About Lumora", loader->GetNumberOfModules() ? text : text + "(none)\n");
  });
  const auto& entries = this->Host->GetApplicationGUI()->GetModuleHelpEntries();
  if (!entries.empty())
  {
    this->AddEntry(help, nullptr, nullptr);
  }
  for (const auto& entry : entries)
  {
    // Only the label is kept, not the entry itself: the list may change before the user answers,
    // and the later steps search it again by this label.
    const std::string label = entry.Label;
    this->AddEntry(help, label.c_str(), [this, label] {
      // Label and title are set before asking, because a scripted answer closes the dialog inside
      // Ask and RunModuleHelpEntry reads both at once. The title drops the trailing dots: "Check
      // folder..." becomes "Check folder".
      this->PendingModuleEntry = label;
      this->ModuleFolderDialog->SetTitle(label.substr(0, label.find_last_not_of('.') + 1).c_str());
      this->Ask(this->ModuleFolderDialog);
    });
  }
}

void vtkLumoraMainMenu::RunModuleHelpEntry(const std::string& folder)
{
  // The entry is looked up again: its module may have gone while the dialog was open.
  for (const auto& entry : this->Host->GetApplicationGUI()->GetModuleHelpEntries())
  {
    // Labels identify the entries, so of two with the same label the first that still has its
    // module is run. If none is left, the chosen folder is dropped without a message.
    if (entry.Label != this->PendingModuleEntry || !entry.Module)
    {
      continue;
    }
    // An entry without choices runs straight away with an empty choice. Otherwise the folder is
    // parked in PendingModuleFolder, and the action runs from DialogClosed once a choice is made.
    if (entry.Choices.empty())
    {
      this->RunModuleHelpAction(folder, std::string());
      return;
    }
    this->PendingModuleFolder = folder;
    this->ModuleChoiceDialog->SetTitle(this->ModuleFolderDialog->GetTitle());
    this->ModuleChoiceDialog->SetMessage(entry.ChoiceMessage.c_str());
    this->ModuleChoiceDialog->SetItems(entry.Choices);
    this->AskModuleChoice();
    return;
  }
}

void vtkLumoraMainMenu::AskModuleChoice()
{
  if (this->Answers.empty())
  {
    this->ModuleChoiceDialog->Invoke();
    return;
  }
  // A script names the choice by its line or its place in the list.
  const std::string answer = this->Answers.front();
  this->Answers.pop_front();
  int index = AnswerIndex(answer, this->ModuleChoiceDialog->GetItems());
  // The index is set on the dialog and read back, so the dialog decides whether it is acceptable.
  // DialogClosed also takes the index from the dialog and not from the event's data, which makes
  // this step necessary before the event is raised.
  this->ModuleChoiceDialog->SetSelectedIndex(index);
  if (this->ModuleChoiceDialog->GetSelectedIndex() < 0)
  {
    vtkLumoraApplication::GetInstance()->ErrorMessage(
      (this->PendingModuleEntry + ": no choice " + answer).c_str());
    return;
  }
  this->ModuleChoiceDialog->InvokeEvent(vtkKWListDialog::DialogClosedEvent, &index);
}

void vtkLumoraMainMenu::RunModuleHelpAction(const std::string& folder, const std::string& choice)
{
  // The entry is searched for once more, as the choice dialog may have been open in the meantime
  // and the module may have gone.
  for (const auto& entry : this->Host->GetApplicationGUI()->GetModuleHelpEntries())
  {
    if (entry.Label != this->PendingModuleEntry || !entry.Module)
    {
      continue;
    }
    vtkLumoraApplicationGUI::ModuleHelpResult result;
    try
    {
      result = entry.Action(folder, choice);
    }
    catch (const std::exception& e)
    {
      // Module code must not throw through Tk.
      vtkLumoraApplication::GetInstance()->ErrorMessage(
        (entry.Label + " failed: " + e.what()).c_str());
      return;
    }
    // A module that returns no text has nothing to show, and the help window stays as it is.
    if (!result.Text.empty())
    {
      this->ShowHelp(this->ModuleFolderDialog->GetTitle(), result.Text, result.PictureFile);
    }
    return;
  }
}

void vtkLumoraMainMenu::ShowHelp(
  const char* title, const std::string& text, const std::string& picture)
{
  // One window serves all help texts, so title, picture and text are all set each time. Skipping
  // the picture would leave that of the previous help beside the new text.
  this->HelpWindow->SetTitle(title);
  this->HelpWindow->SetPictureFile(picture);
  this->HelpWindow->GetTextWidget()->GetWidget()->SetText(text.c_str());
  this->HelpWindow->Display();
}

vtkKWMenu* vtkLumoraMainMenu::GetMenuBar()
{
  return this->MenuBar;
}

int vtkLumoraMainMenu::Choose(const std::vector<std::string>& words, std::string& error)
{
  // The words are followed through the cascades until one names a plain entry; the words after it
  // become answers. With File, "Open DICOM folder...", a folder and 2, Ask takes the folder, and
  // if it holds several series AskSeries takes 2, the third line. The result is what InvokeItem
  // returns, so it tells whether the entry could be picked and not whether its work succeeded.
  vtkKWMenu* menu = this->MenuBar;
  for (size_t i = 0; i < words.size(); ++i)
  {
    const int index = menu->GetIndexOfItem(words[i].c_str());
    if (index < 0 || words[i].empty())
    {
      error = "no menu entry \"" + words[i] + "\"";
      return 0;
    }
    if (vtkKWMenu* cascade = menu->GetItemCascade(index))
    {
      menu = cascade;
      continue;
    }
    // Set before the item is invoked: the action and its dialogs look at Answers while InvokeItem
    // is still running.
    this->Answers.assign(words.begin() + i + 1, words.end());
    const int invoked = menu->InvokeItem(index);
    // Answers left over belong to no dialog of this entry; the next one must not take them.
    this->Answers.clear();
    if (!invoked)
    {
      error = "the entry \"" + words[i] + "\" cannot be picked";
    }
    return invoked;
  }
  // Reached when the words run out before a plain entry is found, either because there were none
  // or because the last one names a cascade.
  error = words.empty() ? "no menu named" : "\"" + words.back() + "\" is a menu, not an entry";
  return 0;
}

void vtkLumoraMainMenu::Ask(vtkKWLoadSaveDialog* dialog)
{
  // No answers means a user is at the menu, so the dialog opens in the folder kept under its
  // registry key. The dialog must be one of those in RegistryKeys.
  if (this->Answers.empty())
  {
    dialog->RetrieveLastPathFromRegistry(this->RegistryKeys[dialog].c_str());
    dialog->Invoke();
    return;
  }
  // Copied before the pop, which destroys the element that front refers to.
  const std::string answer = this->Answers.front();
  this->Answers.pop_front();
  // The dialog is put into the state a user would have left it in, then its closing event is
  // raised. DialogClosed reads the file name from the dialog and saves its last path, so both are
  // set first and scripts and users share one path from there on.
  dialog->SetFileName(answer.c_str());
  dialog->GenerateLastPath(answer.c_str());
  dialog->InvokeEvent(
    vtkKWLoadSaveDialog::DialogClosedEvent, const_cast<char*>(dialog->GetFileName()));
}

void vtkLumoraMainMenu::AskSeries()
{
  if (this->Answers.empty())
  {
    this->SeriesDialog->Invoke();
    return;
  }
  // A script names the series by its description, its whole line or its place in the list.
  const std::string answer = this->Answers.front();
  this->Answers.pop_front();
  // SeriesDescriptions runs parallel to the dialog's lines, so a match in either gives the same
  // index, and that index also fits SeriesUIDs.
  int index = AnswerIndex(answer, this->SeriesDialog->GetItems(), this->SeriesDescriptions);
  this->SeriesDialog->SetSelectedIndex(index);
  if (this->SeriesDialog->GetSelectedIndex() < 0)
  {
    vtkLumoraApplication::GetInstance()->ErrorMessage(
      ("Cannot load " + this->SeriesFolder + ": it holds no series " + answer).c_str());
    return;
  }
  this->SeriesDialog->InvokeEvent(vtkKWListDialog::DialogClosedEvent, &index);
}

int vtkLumoraMainMenu::Open(const char* fileName)
{
  const std::string name = fileName ? fileName : "";
  // A null name is treated as empty and goes on to LoadVolume. Only a folder with more than one
  // series needs a question; a file, or a folder with one series or none, is loaded without naming
  // a series.
  if (!name.empty() && vtksys::SystemTools::FileIsDirectory(name))
  {
    const auto series = vtkSCNXITKImageReader::ListDICOMSeries(name.c_str());
    if (series.size() > 1)
    {
      std::vector<std::string> lines;
      // The folder and the UIDs stay in members because the answer may come after this method has
      // returned; DialogClosed then loads from them. Both lists are filled in the order of the
      // lines, as the selected index is used on all three.
      this->SeriesFolder = name;
      this->SeriesUIDs.clear();
      this->SeriesDescriptions.clear();
      for (const auto& one : series)
      {
        lines.push_back(SeriesLine(one));
        this->SeriesUIDs.push_back(one.UID);
        this->SeriesDescriptions.push_back(one.Description);
      }
      this->SeriesDialog->SetItems(lines);
      this->SeriesDialog->SetMessage(
        (name + " holds " + std::to_string(series.size()) + " series. Which one?").c_str());
      this->AskSeries();
      // This reports that the folder was taken up. Whether a series was chosen and loaded is not
      // part of the result.
      return 1;
    }
  }
  return this->LoadVolume(name, "");
}

int vtkLumoraMainMenu::OpenPhantom()
{
  std::string error;
  const std::string folder = vtkLumoraPhantomFolder::Ensure(error);
  if (folder.empty())
  {
    vtkLumoraApplication::GetInstance()->ErrorMessage(
      ("Cannot write the phantom: " + error).c_str());
    return 0;
  }
  // The planning CT last, so that the views show it.
  if (!this->LoadVolume(vtkLumoraPhantomFolder::GetValidationVolume(folder), "") ||
    !this->LoadVolume(vtkLumoraPhantomFolder::GetPlanningVolume(folder), ""))
  {
    return 0;
  }
  vtkLumoraApplication::GetInstance()->InformationMessage(("The phantom is in " + folder +
    ": README.txt lists its targets; calibration.xml and experiment.xml are samples").c_str());
  return 1;
}

bool vtkLumoraMainMenu::OfferPhantom()
{
  // An empty list of recent files is taken as the sign that nothing has been opened yet. The
  // result tells the caller whether the hint was given.
  if (!this->GetRecentFiles().empty())
  {
    return false;
  }
  vtkLumoraApplication::GetInstance()->InformationMessage(
    "No data yet: File > Open the phantom writes a CT phantom with targets and opens it");
  return true;
}

int vtkLumoraMainMenu::LoadVolume(const std::string& fileName, const std::string& seriesUID)
{
  if (!this->Host ||
    !this->Host->GetApplicationGUI()->LoadVolume(fileName.c_str(), seriesUID.c_str()))
  {
    return 0;
  }
  // Remembered only after a successful load, so a name that failed does not enter the menu. The
  // series UID is not kept: picking a folder with several series from the recent files asks for
  // the series again.
  this->AddRecentFile(fileName);
  return 1;
}

void vtkLumoraMainMenu::DialogClosed(vtkObject* dialog)
{
  // The two list dialogs must be dealt with before the cast further down, which takes whatever is
  // left for a file dialog. A selection outside the list, such as -1 for none, ends the matter
  // without a message.
  if (dialog == this->ModuleChoiceDialog)
  {
    const int index = this->ModuleChoiceDialog->GetSelectedIndex();
    const std::vector<std::string>& choices = this->ModuleChoiceDialog->GetItems();
    if (index >= 0 && index < static_cast<int>(choices.size()))
    {
      this->RunModuleHelpAction(this->PendingModuleFolder, choices[index]);
    }
    return;
  }
  if (dialog == this->SeriesDialog)
  {
    const int index = this->SeriesDialog->GetSelectedIndex();
    if (index >= 0 && index < static_cast<int>(this->SeriesUIDs.size()))
    {
      this->LoadVolume(this->SeriesFolder, this->SeriesUIDs[index]);
    }
    return;
  }
  auto* fileDialog = static_cast<vtkKWLoadSaveDialog*>(dialog);
  const std::string name = fileDialog->GetFileName();
  if (name.empty())
  {
    return;
  }
  // The folder is remembered before the file is used, so the next dialog starts there even if the
  // load or save then fails.
  fileDialog->SaveLastPathToRegistry(this->RegistryKeys[fileDialog].c_str());
  vtkLumoraApplicationLogic* logic = this->Host->GetApplicationLogic();
  if (dialog == this->OpenVolumeDialog || dialog == this->OpenDICOMDialog)
  {
    this->Open(name.c_str());
  }
  else if (dialog == this->SaveSceneDialog)
  {
    logic->SaveScene(name.c_str());
  }
  else if (dialog == this->LoadSceneDialog)
  {
    logic->LoadScene(name.c_str());
  }
  else if (dialog == this->SnapshotDialog)
  {
    this->SaveSnapshot(name.c_str());
  }
  else if (dialog == this->ModuleFolderDialog)
  {
    this->RunModuleHelpEntry(name);
  }
}

void vtkLumoraMainMenu::SaveSnapshot(const char* fileName)
{
  vtkNew<vtkImageData> image;
  std::string error;
  vtkLumoraApplication* messages = vtkLumoraApplication::GetInstance();
  // The steps share one error text: if the grab fails, nothing is written, and the message names
  // whichever step went wrong.
  if (!vtkLumoraScreenshot::GrabMainWindow(this->Host->GetApplicationGUI(), image, error) ||
    !vtkSCNXPictureFile::WritePNG(image, fileName, error))
  {
    messages->ErrorMessage((std::string("Cannot save the snapshot: ") + error).c_str());
    return;
  }
  messages->InformationMessage((std::string("Saved snapshot ") + fileName).c_str());
}

std::vector<std::string> vtkLumoraMainMenu::GetRecentFiles()
{
  std::vector<std::string> files;
  vtkKWApplication* app = this->GetApplication();
  // Without an application there is no registry to read and the list is empty. The lines are split
  // first and unescaped afterwards, so a line break inside a name cannot cut it in two.
  std::istringstream lines(app ? app->GetRegistryValue(RecentFilesKey) : std::string());
  std::string line;
  while (std::getline(lines, line))
  {
    if (!line.empty())
    {
      files.push_back(vtkLineEscape::Unescape(line));
    }
  }
  return files;
}

void vtkLumoraMainMenu::AddRecentFile(const std::string& fileName)
{
  std::vector<std::string> files = this->GetRecentFiles();
  // The name is removed before it goes to the front, so reopening a file moves it up without a
  // duplicate: a, b, c becomes b, a, c when b is opened.
  files.erase(std::remove(files.begin(), files.end(), fileName), files.end());
  files.insert(files.begin(), fileName);
  // The minimum matters because resize would otherwise pad a short list with empty names. With a
  // limit of 3, opening d after a, b, c leaves d, a, b.
  files.resize(std::min<size_t>(files.size(), this->MaximumNumberOfRecentFiles));
  std::string value;
  for (const std::string& file : files)
  {
    // One name a line, whatever the name holds.
    value += vtkLineEscape::Escape(file) + "\n";
  }
  this->GetApplication()->SetRegistryValue(RecentFilesKey, value.c_str());
  this->UpdateRecentMenu();
}

void vtkLumoraMainMenu::UpdateRecentMenu()
{
  // The menu does not exist before Create has built the File menu; the list in the registry is
  // then simply shown later.
  if (!this->RecentMenu)
  {
    return;
  }
  this->RecentMenu->DeleteAllItems();
  this->Actions[this->RecentMenu].clear();
  for (const std::string& file : this->GetRecentFiles())
  {
    // The entry calls Open and not LoadVolume, so a folder is examined for its series anew. The
    // action owns its copy of the name, as the list it comes from is temporary.
    this->AddEntry(this->RecentMenu, file.c_str(), [this, file] { this->Open(file.c_str()); });
  }
}

void vtkLumoraMainMenu::UpdateReceivedMenu()
{
  if (!this->ReceivedMenu)
  {
    return;
  }
  this->ReceivedMenu->DeleteAllItems();
  this->Actions[this->ReceivedMenu].clear();
  vtkLumoraDICOMReceiverGUI* receiver = this->Host->GetApplicationGUI()->GetDICOMReceiverGUI();
  const auto& received = receiver->GetReceived();
  for (size_t n = 0; n < received.size(); ++n)
  {
    // The action keeps a position in the receiver's list, not the series itself, so the menu has
    // to be rebuilt when that list changes. Callback does so when a series is received.
    const int index = static_cast<int>(n);
    this->AddEntry(this->ReceivedMenu, vtkLumoraDICOMReceiverGUI::Describe(received[n]).c_str(),
      [receiver, index] { receiver->LoadReceived(index); });
  }
}

void vtkLumoraMainMenu::UpdateOutboxMenu()
{
  if (!this->OutboxMenu)
  {
    return;
  }
  this->OutboxMenu->DeleteAllItems();
  this->Actions[this->OutboxMenu].clear();
  vtkLumoraDICOMSenderGUI* sender = this->Host->GetApplicationGUI()->GetDICOMSenderGUI();
  const auto outbox = sender->GetOutbox();
  const std::string count =
    std::to_string(outbox.size()) + (outbox.size() == 1 ? " image" : " images");
  // The first entry stays even when the Outbox is empty, and its label then says so. One waiting
  // image gives "Send again (1 image)".
  const std::string all = outbox.empty() ? std::string("Send again (the Outbox is empty)")
                                         : "Send again (" + count + ")";
  this->AddEntry(this->OutboxMenu, all.c_str(), [sender] { sender->Retry(); });
  if (!outbox.empty())
  {
    this->AddEntry(this->OutboxMenu, nullptr, nullptr);
  }
  for (const auto& entry : outbox)
  {
    // A waiting image is identified by its file, which still names the right one if others have
    // left the Outbox since the menu was built.
    const std::string file = entry.File;
    this->AddEntry(
      this->OutboxMenu, entry.Title.c_str(), [sender, file] { sender->Retry({ file }); });
  }
}

void vtkLumoraMainMenu::EditReceiver()
{
  vtkLumoraDICOMReceiverGUI* receiver = this->Host->GetApplicationGUI()->GetDICOMReceiverGUI();
  vtkLumoraDICOMSenderGUI* sender = this->Host->GetApplicationGUI()->GetDICOMSenderGUI();
  // Both settings are edited as copies. Nothing reaches the sender or receiver until the dialog is
  // accepted or all the answers have been understood.
  vtkLumoraDICOMReceiverGUI::Settings settings = receiver->GetSettings();
  vtkLumoraDICOMSenderGUI::Settings destination = sender->GetSettings();
  if (this->Answers.empty())
  {
    this->ReceiverDialog->SetSettings(settings);
    this->ReceiverDialog->SetDestination(destination);
    this->ReceiverDialog->SetStatusText(receiver->GetStatusText().c_str());
    // A cancelled dialog returns zero, and the settings in use stay as they are.
    if (this->ReceiverDialog->Invoke())
    {
      sender->SetSettings(this->ReceiverDialog->GetDestination());
      receiver->SetSettings(this->ReceiverDialog->GetSettings());
    }
    return;
  }
  // A script gives all its settings at once, so this takes the whole of Answers and not just the
  // front. The list must not be changed inside the loop, which refers to its elements.
  for (const std::string& answer : this->Answers)
  {
    // The split is at the first equals sign, so a value may hold others: "Port=104" gives Port and
    // 104. Without one, the whole answer is the key and the value is empty.
    const size_t equals = answer.find('=');
    const std::string key = answer.substr(0, equals);
    const std::string value = equals == std::string::npos ? "" : answer.substr(equals + 1);
    bool taken = true;
    // A value other than 0 or 1 fails this test, matches none of the keys below and ends up
    // refused by the last branch.
    if (key == "Receive" && (value == "0" || value == "1"))
    {
      settings.Enabled = value == "1";
    }
    else if (key == "AETitle")
    {
      settings.AETitle = value;
    }
    else if (key == "Port")
    {
      taken = vtkLumoraDICOMReceiverGUI::ReadPort(value, settings.Port);
    }
    else if (key == "Address")
    {
      settings.Address = value;
    }
    else if (key == "CallingAETitles")
    {
      settings.CallingAETitles = value;
    }
    else if (key == "DestinationAETitle")
    {
      destination.AETitle = value;
    }
    else if (key == "DestinationHost")
    {
      destination.Host = value;
    }
    else if (key == "DestinationPort")
    {
      taken = vtkLumoraDICOMReceiverGUI::ReadPort(value, destination.Port);
    }
    else if (key == "UIDRoot")
    {
      destination.UIDRoot = value;
    }
    else
    {
      taken = false;
    }
    if (!taken)
    {
      // One refused answer ends the method before either SetSettings call, so the good answers
      // ahead of it have no effect. Choose clears what is left in Answers.
      vtkLumoraApplication::GetInstance()->ErrorMessage(
        ("DICOM receiver: no setting \"" + answer + "\"").c_str());
      return;
    }
  }
  this->Answers.clear();
  sender->SetSettings(destination);
  receiver->SetSettings(settings);
}

vtkLumoraDICOMReceiverDialog* vtkLumoraMainMenu::GetReceiverDialog()
{
  return this->ReceiverDialog;
}

vtkKWLoadSaveDialog* vtkLumoraMainMenu::GetOpenVolumeDialog()
{
  return this->OpenVolumeDialog;
}

vtkKWLoadSaveDialog* vtkLumoraMainMenu::GetOpenDICOMDialog()
{
  return this->OpenDICOMDialog;
}

vtkKWLoadSaveDialog* vtkLumoraMainMenu::GetSaveSceneDialog()
{
  return this->SaveSceneDialog;
}

vtkKWLoadSaveDialog* vtkLumoraMainMenu::GetLoadSceneDialog()
{
  return this->LoadSceneDialog;
}

vtkKWLoadSaveDialog* vtkLumoraMainMenu::GetSnapshotDialog()
{
  return this->SnapshotDialog;
}

vtkKWLoadSaveDialog* vtkLumoraMainMenu::GetModuleFolderDialog()
{
  return this->ModuleFolderDialog;
}

vtkKWListDialog* vtkLumoraMainMenu::GetModuleChoiceDialog()
{
  return this->ModuleChoiceDialog;
}

vtkKWListDialog* vtkLumoraMainMenu::GetSeriesDialog()
{
  return this->SeriesDialog;
}

vtkLumoraMessageLogWindow* vtkLumoraMainMenu::GetMessageLog()
{
  return this->MessageLog;
}

vtkKWTextWindow* vtkLumoraMainMenu::GetHelpWindow()
{
  return this->HelpWindow;
}

void vtkLumoraMainMenu::Callback(
  vtkObject* caller, unsigned long event, void* clientData, void* callData)
{
  // VTK passes back the pointer set as client data in the constructor, which is how this static
  // function reaches its object.
  auto* self = static_cast<vtkLumoraMainMenu*>(clientData);
  if (!self->Host)
  {
    return;
  }
  // The tests below go by event number whoever the caller is, so the event constants of the
  // observed classes must differ from one another. Menu events carry a pointer to the item's
  // index.
  if (event == vtkKWMenu::MenuItemInvokedEvent && callData)
  {
    const std::vector<Action>& actions = self->Actions[static_cast<vtkKWMenu*>(caller)];
    const int index = *static_cast<int*>(callData);
    // Cascades and separators have empty actions, and calling an empty std::function would throw,
    // so the action itself is tested as well as the range.
    if (index >= 0 && index < static_cast<int>(actions.size()) && actions[index])
    {
      // A copy: the action may rebuild the menu it came from (the recent files).
      Action action = actions[index];
      action();
    }
    return;
  }
  if (event == vtkLumoraApplicationGUI::ModuleHelpEntriesChangedEvent)
  {
    self->UpdateHelpMenu();
    return;
  }
  if (event == vtkLumoraApplicationGUI::SeriesReceivedEvent)
  {
    self->UpdateReceivedMenu();
    return;
  }
  if (event == vtkLumoraDICOMSenderGUI::OutboxChangedEvent)
  {
    self->UpdateOutboxMenu();
    return;
  }
  // The slice logic is recognised by its address, since its ModifiedEvent is one that other VTK
  // objects raise too.
  if (caller == self->ObservedSliceLogic)
  {
    self->UpdatePresetsMenu();
    return;
  }
  // Whatever remains must come from one of the dialogs, because DialogClosed casts the caller
  // without checking its type. An observer added on another kind of object needs its own branch
  // above.
  self->DialogClosed(caller);
}

void vtkLumoraMainMenu::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Created: " << this->Created << "\n";
  os << indent << "MaximumNumberOfRecentFiles: " << this->MaximumNumberOfRecentFiles << "\n";
}
