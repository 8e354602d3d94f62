/// vtkLumoraMainMenu is the main window's menu bar and what its entries do: File (open a volume
/// or a DICOM folder, recent files, the phantom, save and load the scene, a snapshot, quit), View (the slice
/// view arrangements, the window/level presets, the message log) and Help (the shown module's
/// help, the keys, about).
///
/// Contracts:
/// - Every file dialog starts in the folder its kind last used, kept in the registry under its
///   own key (OpenPath for volumes and the modules' folders, OpenDICOMPath, ScenePath,
///   SnapshotPath). The recent files
///   (newest first, at most MaximumNumberOfRecentFiles) persist in the registry under
///   RecentFiles, one name a line; a file or folder goes there once it has loaded.
/// - A dialog acts when it closes (DialogClosedEvent, 5501), so a script may answer one without
///   showing it (SetFileName, then InvokeEvent 5501). Choose() instead hands the dialogs an
///   entry opens their answers in order; a dialog without an answer shows.
/// - Opening a folder with several DICOM series asks which to read (the series dialog: one
///   line per series with its description, images and size, largest first); one series is read
///   without asking. Loading from the command line or `lumora load` keeps reading the largest.
/// - View > Window/level lists the presets offered for the volume the Red view shows
///   (vtkLumoraWindowLevelPresets), following it as it changes; an entry applies to every view.
/// - File > Quit asks first when a module has unsaved work (vtkLumoraModuleGUI::GetUnsavedWork).
/// - File > "DICOM receiver..." edits the receiver's settings (vtkLumoraDICOMReceiverDialog);
///   answers given to Choose are "Receive=1", "AETitle=...", "Port=...", "Address=..." and
///   "CallingAETitles=..." words, applied without showing the dialog. File > "Received" lists
///   the series that arrived, newest first ("CT 'Abdomen 1.25 mm' (300 images) from SCANNER");
///   an entry loads its series. The same dialog sets the DICOM destination
///   (vtkLumoraDICOMSenderGUI; answers "DestinationAETitle=...", "DestinationHost=...",
///   "DestinationPort=...", "UIDRoot=..."). File > "Outbox" lists the images not sent, oldest
///   first, after "Send again (N images)", which sends them all; an entry sends its image.
/// - Menu labels, file names and answers reach Tk as words of their own, never as script.
#ifndef vtkLumoraMainMenu_h
#define vtkLumoraMainMenu_h

#include "vtkKWObject.h"

#include <vtkSmartPointer.h> // for the owned parts
#include <vtkWeakPointer.h>  // for the host

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

class vtkCallbackCommand;
class vtkKWListDialog;
class vtkKWLoadSaveDialog;
class vtkKWMenu;
class vtkKWTextWindow;
class vtkLumoraDICOMReceiverDialog;
class vtkLumoraHost;
class vtkLumoraMessageLogWindow;

class vtkLumoraMainMenu : public vtkKWObject
{
public:
  static vtkLumoraMainMenu* New();
  vtkTypeMacro(vtkLumoraMainMenu, vtkKWObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// The host whose window, logic and scene the entries use; held weakly (it owns this menu).
  void SetHost(vtkLumoraHost* host);

  /// Builds the menus and puts the bar on the main window; needs the host's application. Once.
  void Create();

  /// The bar (owned); its entries are cascades.
  vtkKWMenu* GetMenuBar();

  /// Picks an entry as a user does: `words` are a menu of the bar, then entries of cascades
  /// down to a command; the words after that command are answers for the dialogs it opens.
  /// Returns 1 when an entry was picked, else 0 with `error` saying why.
  int Choose(const std::vector<std::string>& words, std::string& error);

  ///@{
  /// The dialogs (owned), created with the menus.
  vtkKWLoadSaveDialog* GetOpenVolumeDialog();
  vtkKWLoadSaveDialog* GetOpenDICOMDialog();
  vtkKWLoadSaveDialog* GetSaveSceneDialog();
  vtkKWLoadSaveDialog* GetLoadSceneDialog();
  vtkKWLoadSaveDialog* GetSnapshotDialog();
  /// The folder dialog of the modules' Help menu entries.
  vtkKWLoadSaveDialog* GetModuleFolderDialog();
  vtkKWListDialog* GetSeriesDialog();
  /// The list a module's Help entry with choices asks from, after its folder.
  vtkKWListDialog* GetModuleChoiceDialog();
  vtkLumoraMessageLogWindow* GetMessageLog();
  vtkLumoraDICOMReceiverDialog* GetReceiverDialog();
  vtkKWTextWindow* GetHelpWindow();
  ///@}

  /// Reads a volume file or a folder as File > Open does: a folder of several DICOM series
  /// asks which. Returns 1 when it loaded or asks.
  int Open(const char* fileName);

  /// File > Open the phantom: the user's phantom (vtkLumoraPhantomFolder), written first when
  /// there is none, its validation and planning volumes loaded; 0 when it cannot be written or
  /// read (the operator is told).
  int OpenPhantom();
  /// Tells the operator of File > Open the phantom when no file was ever opened (no recent
  /// files); true when it did.
  bool OfferPhantom();

  /// The recent files, newest first, as the registry holds them.
  std::vector<std::string> GetRecentFiles();

  ///@{
  /// Default 8, at least 1.
  vtkSetClampMacro(MaximumNumberOfRecentFiles, int, 1, 100);
  vtkGetMacro(MaximumNumberOfRecentFiles, int);
  ///@}

protected:
  vtkLumoraMainMenu();
  ~vtkLumoraMainMenu() override;

private:
  vtkLumoraMainMenu(const vtkLumoraMainMenu&) = delete;
  void operator=(const vtkLumoraMainMenu&) = delete;

  using Action = std::function<void()>;
  vtkKWMenu* AddMenu(vtkKWMenu* parent, const char* label);
  void AddEntry(vtkKWMenu* menu, const char* label, Action action);
  void BuildFileMenu();
  /// Whether File > Quit may end the program: yes when no module would lose work, else the
  /// operator's answer to what would be lost.
  bool MayQuit();
  void BuildViewMenu();
  void BuildHelpMenu();
  void UpdatePresetsMenu();
  /// The host's Help entries, then the modules' (vtkLumoraApplicationGUI::AddModuleHelpEntry).
  void UpdateHelpMenu();
  /// After the module entry's folder: asks for its choice when it has choices, else runs it.
  void RunModuleHelpEntry(const std::string& folder);
  /// Runs the pending module entry on the folder and the choice, and shows what it returns.
  void RunModuleHelpAction(const std::string& folder, const std::string& choice);
  /// Shows the choice dialog, or gives it the next answer (a choice's line or place).
  void AskModuleChoice();
  void UpdateRecentMenu();
  void UpdateReceivedMenu();
  void UpdateOutboxMenu();
  /// File > "DICOM receiver...": the dialog, or the answers given.
  void EditReceiver();
  void AddRecentFile(const std::string& fileName);

  /// Shows the dialog, or gives it the next answer; its close event does the rest.
  void Ask(vtkKWLoadSaveDialog* dialog);
  void AskSeries();
  void DialogClosed(vtkObject* dialog);
  /// Loads through the main window; a loaded file goes to the recent files. Returns 1 then.
  int LoadVolume(const std::string& fileName, const std::string& seriesUID);
  void SaveSnapshot(const char* fileName);
  void ShowHelp(const char* title, const std::string& text, const std::string& picture = "");

  static void Callback(vtkObject* caller, unsigned long event, void* clientData, void* callData);

  vtkWeakPointer<vtkLumoraHost> Host;
  vtkSmartPointer<vtkKWMenu> MenuBar;
  vtkKWMenu* RecentMenu = nullptr;  // owned by the bar's File menu
  vtkKWMenu* ReceivedMenu = nullptr; // owned by the bar's File menu
  vtkKWMenu* OutboxMenu = nullptr;   // owned by the bar's File menu
  vtkKWMenu* HelpMenu = nullptr;    // owned by the bar
  vtkKWMenu* PresetsMenu = nullptr; // owned by the bar's View menu
  /// The entries of PresetsMenu.
  std::vector<std::string> PresetNames;
  /// The application GUI whose module entries the Help menu shows; the host owns it.
  vtkWeakPointer<vtkObject> ObservedApplicationGUI;
  /// The sender GUI whose Outbox the File menu lists; the application GUI owns it.
  vtkWeakPointer<vtkObject> ObservedSender;
  /// The Red view's slice logic, whose volume the presets are offered for; the host owns it.
  vtkWeakPointer<vtkObject> ObservedSliceLogic;
  /// The label of the module entry whose folder dialog is open.
  std::string PendingModuleEntry;
  /// The folder chosen for it while its choice dialog is open.
  std::string PendingModuleFolder;
  std::vector<vtkSmartPointer<vtkKWMenu>> Menus;
  std::map<vtkKWMenu*, std::vector<Action>> Actions;
  vtkSmartPointer<vtkKWLoadSaveDialog> OpenVolumeDialog;
  vtkSmartPointer<vtkKWLoadSaveDialog> OpenDICOMDialog;
  vtkSmartPointer<vtkKWLoadSaveDialog> SaveSceneDialog;
  vtkSmartPointer<vtkKWLoadSaveDialog> LoadSceneDialog;
  vtkSmartPointer<vtkKWLoadSaveDialog> SnapshotDialog;
  vtkSmartPointer<vtkKWLoadSaveDialog> ModuleFolderDialog;
  vtkSmartPointer<vtkKWListDialog> SeriesDialog;
  vtkSmartPointer<vtkKWListDialog> ModuleChoiceDialog;
  vtkSmartPointer<vtkLumoraMessageLogWindow> MessageLog;
  vtkSmartPointer<vtkLumoraDICOMReceiverDialog> ReceiverDialog;
  vtkSmartPointer<vtkKWTextWindow> HelpWindow;
  vtkSmartPointer<vtkCallbackCommand> Command;
  std::map<vtkKWLoadSaveDialog*, std::string> RegistryKeys;
  std::deque<std::string> Answers;
  std::string SeriesFolder;
  std::vector<std::string> SeriesUIDs;
  std::vector<std::string> SeriesDescriptions;
  int MaximumNumberOfRecentFiles = 8;
  bool Created = false;
};

#endif
