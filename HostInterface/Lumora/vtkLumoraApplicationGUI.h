/// vtkLumoraApplicationGUI is the host's main window: the module area on the left (a module
/// chooser above the shown module's panel, which scrolls), the slice views "Red", "Yellow" and
/// "Green" on the right, and below them a status line with the application's latest message and
/// a progress bar shown while a volume loads.
///
/// Contracts:
/// - The application logic is referenced; its three slice logics are shown by the slice GUIs,
///   which exist from construction (GetMainSliceGUI works before BuildGUI).
/// - Module panels are added by the module framework (AddModuleGUI) and held weakly; ShowModule
///   calls Exit on the module shown before and Enter on the new one.
/// - ArrangeSliceViews(code, name): ThreeViews (1) shows all three; OneView (5) shows the named
///   view alone, large; OneViewFitted (6) does the same and fits the view to its volume. Other
///   codes or names are reported and change nothing.
/// - The main window opens at nine tenths of the screen. Moving the pointer over a slice view
///   shows its RAS position and the voxel value under it at the right of the status line.
/// - Operator messages (vtkLumoraApplication) appear in the status line as they come; the
///   application logic's start, progress and end events of a volume read drive the progress bar.
///   A read shows the bar, the volume's name and a Cancel button once it has run for
///   ProgressDelay; while they show, input goes to the Cancel button only, which cancels it.
///   The slice views draw nothing while a volume is read; what they owe is drawn after it.
/// - Modules add entries to the main window's Help menu (AddModuleHelpEntry); the menu bar,
///   which the host program builds, follows ModuleHelpEntriesChangedEvent.
/// - Series that arrive over the network (the DICOM receiver, GetDICOMReceiverGUI) are offered
///   to modules as SeriesReceivedEvent, with the series' folder (const char*) as call data;
///   GetNewestReceivedSeries names the last one. A module loads it with its own volume loader.
/// - Modules send a record of the procedure to the DICOM destination (SendRecord, through
///   GetDICOMSenderGUI): pictures and a summary page become a new series of the planning scan's
///   study; it returns at once and each image's outcome is told in the status line.
#ifndef vtkLumoraApplicationGUI_h
#define vtkLumoraApplicationGUI_h

#include "vtkKWObject.h"

#include <vtkCommand.h>      // for vtkCommand::UserEvent
#include <vtkSmartPointer.h> // for the owned parts
#include <vtkWeakPointer.h>  // for the module panels

#include <functional>
#include <string>
#include <vector>

class vtkCallbackCommand;
class vtkKWFrame;
class vtkKWLabel;
class vtkKWMenuButtonWithLabel;
class vtkKWPushButton;
class vtkKWScrolledFrame;
class vtkLumoraApplicationLogic;
class vtkLumoraDICOMReceiverGUI;
class vtkLumoraDICOMSenderGUI;
class vtkImageData;
class vtkLumoraModuleGUI;
class vtkLumoraSliceGUI;
class vtkSCNXScalarVolumeNode;

class vtkLumoraApplicationGUI : public vtkKWObject
{
public:
  static vtkLumoraApplicationGUI* New();
  vtkTypeMacro(vtkLumoraApplicationGUI, vtkKWObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  enum SliceViewArrangement
  {
    ThreeViews = 1,
    OneView = 5,
    OneViewFitted = 6
  };

  enum
  {
    /// The list of the modules' Help menu entries changed.
    ModuleHelpEntriesChangedEvent = vtkCommand::UserEvent + 7100,
    /// A series arrived; call data: its folder (const char*).
    SeriesReceivedEvent
  };

  /// The host's DICOM receiver (owned); started from the registry's settings by BuildGUI.
  vtkLumoraDICOMReceiverGUI* GetDICOMReceiverGUI();
  /// The folder of the series that arrived last, "" before any.
  const char* GetNewestReceivedSeries() { return this->NewestReceivedSeries.c_str(); }

  /// The host's DICOM sender and its Outbox (owned).
  vtkLumoraDICOMSenderGUI* GetDICOMSenderGUI();
  /// A picture of a record: its title ("Plan: overlay") and the image (8-bit, 1, 3 or 4
  /// components, as screenshots give it); the image is referenced only during the call.
  struct RecordPicture
  {
    std::string Title;
    vtkImageData* Image = nullptr;
  };
  /// Sends `pictures` and a page of `summary` (when not empty) as secondary-capture images in
  /// the study of `studyFile`, a file or folder of the planning scan, to the destination set
  /// in File > "DICOM receiver...". Returns the number of images sent off, 0 (told) when none.
  int SendRecord(const char* studyFile, const std::vector<RecordPicture>& pictures,
    const std::string& summary);

  ///@{
  /// Referenced; its slice logics are handed to the slice GUIs. Null by default.
  void SetApplicationLogic(vtkLumoraApplicationLogic* logic);
  vtkLumoraApplicationLogic* GetApplicationLogic();
  ///@}

  /// Builds the main window in Tk's main window "."; needs the application. Once.
  void BuildGUI();
  int GetBuilt() { return this->Built ? 1 : 0; }

  /// The slice GUI of that view name ("Red", "Yellow", "Green"), or null.
  vtkLumoraSliceGUI* GetMainSliceGUI(const char* name);
  int GetNumberOfSliceGUIs() { return static_cast<int>(this->SliceGUIs.size()); }
  vtkLumoraSliceGUI* GetNthSliceGUI(int n);

  /// See the class comment. Returns 1 when done.
  int ArrangeSliceViews(int code, const char* name);
  /// The code of the arrangement shown; ThreeViews at first.
  int GetSliceViewArrangement() { return this->Arrangement; }
  /// The view shown alone, or "" with ThreeViews.
  const char* GetSingleViewName() { return this->SingleViewName.c_str(); }

  ///@{
  /// The module framework's side (see the class comment).
  void AddModuleGUI(vtkLumoraModuleGUI* gui);
  void RemoveModuleGUI(vtkLumoraModuleGUI* gui);
  int ShowModule(const char* name);
  vtkLumoraModuleGUI* GetShownModuleGUI();
  ///@}

  ///@{
  /// A module's entry of the Help menu, shown after the host's own. Picking it asks the
  /// operator for a folder and then, when the entry has Choices, for one of them (a list under
  /// ChoiceMessage; cancelling runs nothing). Action runs on the folder and the choice (empty
  /// without choices) and returns what the host then shows in a window titled by the label: the
  /// text (nothing when it is empty), with the picture file, a PNG, above it when one is named.
  /// The entries of a module go when its panel is removed (RemoveModuleGUI); a label a module
  /// already added replaces that entry.
  struct ModuleHelpResult
  {
    std::string Text;
    std::string PictureFile;
  };
  using FolderAction =
    std::function<ModuleHelpResult(const std::string& folder, const std::string& choice)>;
  struct ModuleHelpEntry
  {
    std::string Label;
    vtkWeakPointer<vtkLumoraModuleGUI> Module;
    FolderAction Action;
    std::vector<std::string> Choices;
    std::string ChoiceMessage;
  };
  void AddModuleHelpEntry(vtkLumoraModuleGUI* module, const char* label, FolderAction action,
    const std::vector<std::string>& choices = {}, const char* choiceMessage = nullptr);
  const std::vector<ModuleHelpEntry>& GetModuleHelpEntries() { return this->ModuleHelpEntries; }
  ///@}

  /// The frame module panels are created in (owned): the inner frame of the module area.
  vtkKWFrame* GetModulePanelFrame();
  /// The module area (owned), which scrolls vertically when the shown panel is taller than the
  /// window; the mouse wheel over the panel scrolls it, the slice views keep theirs.
  vtkKWScrolledFrame* GetModulePanelArea();

  /// Reads a volume file (or DICOM folder) through the application logic's LoadVolume, which
  /// reports, and puts every view's plane through the volume's middle. Returns the volume, or
  /// null when it cannot be read.
  /// `seriesUID` as for vtkLumoraApplicationLogic::LoadVolume.
  vtkSCNXScalarVolumeNode* LoadVolume(const char* fileName, const char* seriesUID = nullptr);

  /// Applies a window/level preset (vtkLumoraWindowLevelPresets: "Abdomen", "Lung", "Bone",
  /// "Brain", "Auto", the file's own) to the background volume of every view that offers it.
  /// Returns 0 when no view shows a volume that offers the name.
  int ApplyWindowLevelPreset(const char* name);
  /// The pointer's read-out at the right of the status line; "" until the pointer moves over
  /// a view.
  const char* GetCursorText();

  /// Progress in [0, 1] with a caption; a negative fraction hides the bar.
  void SetProgress(double fraction, const char* caption);
  /// The status line's text.
  const char* GetStatusText();
  /// The button that cancels the volume read in progress (owned); shown with the progress bar.
  vtkKWPushButton* GetCancelLoadButton();
  /// 1 while the progress bar shows.
  int GetProgressShown() { return this->ProgressShown ? 1 : 0; }

  ///@{
  /// Seconds a volume read runs before the bar shows; default 0.25 (a shorter read would only
  /// make it flicker).
  vtkSetClampMacro(ProgressDelay, double, 0.0, VTK_DOUBLE_MAX);
  vtkGetMacro(ProgressDelay, double);
  ///@}

  ///@{
  /// Suspends or resumes the drawing of every slice view (vtkLumoraRenderWidget's
  /// SuspendRendering, which nests); a volume read suspends it too.
  void SuspendSliceViewRendering();
  void ResumeSliceViewRendering();
  ///@}

  /// The Tk path of the main window (".").
  const char* GetMainWindowName() { return "."; }

protected:
  vtkLumoraApplicationGUI();
  ~vtkLumoraApplicationGUI() override;

private:
  vtkLumoraApplicationGUI(const vtkLumoraApplicationGUI&) = delete;
  void operator=(const vtkLumoraApplicationGUI&) = delete;

  static void Callback(vtkObject* caller, unsigned long event, void* clientData, void* callData);
  void ShowLoadProgress(unsigned long event, void* callData);
  /// Shows the bar and the Cancel button and gives the button every input; or undoes that.
  void ShowProgressBar(bool show);
  void PlaceSliceViews();
  /// Puts every view's plane through the middle of the volume.
  void CentreSlices(vtkSCNXScalarVolumeNode* volume);
  void UpdateModuleChooser();
  void ShowCursor(vtkLumoraSliceGUI* view, const int position[2]);

  vtkSmartPointer<vtkLumoraApplicationLogic> ApplicationLogic;
  std::vector<vtkSmartPointer<vtkLumoraSliceGUI>> SliceGUIs;
  std::vector<vtkWeakPointer<vtkLumoraModuleGUI>> ModuleGUIs;
  std::vector<ModuleHelpEntry> ModuleHelpEntries;
  vtkWeakPointer<vtkLumoraModuleGUI> ShownModule;
  vtkSmartPointer<vtkKWFrame> MainFrame;
  vtkSmartPointer<vtkKWFrame> ModuleFrame;
  vtkSmartPointer<vtkKWMenuButtonWithLabel> ModuleChooser;
  vtkSmartPointer<vtkKWScrolledFrame> ModulePanelArea;
  vtkSmartPointer<vtkKWFrame> ViewFrame;
  vtkSmartPointer<vtkKWFrame> StatusFrame;
  vtkSmartPointer<vtkKWLabel> StatusLabel;
  vtkSmartPointer<vtkKWLabel> CursorLabel;
  vtkSmartPointer<vtkKWPushButton> CancelLoadButton;
  vtkSmartPointer<vtkCallbackCommand> Command;
  vtkSmartPointer<vtkLumoraDICOMReceiverGUI> DICOMReceiverGUI;
  vtkSmartPointer<vtkLumoraDICOMSenderGUI> DICOMSenderGUI;
  std::string NewestReceivedSeries;
  std::string ProgressBarName;
  std::string ProgressCaption;
  double LoadStartTime = 0.0;
  double ProgressDelay = 0.25;
  bool ProgressShown = false;
  /// The window that had the keyboard before Cancel took it; it gets it back.
  std::string FocusBeforeProgress;
  int Arrangement = ThreeViews;
  std::string SingleViewName;
  bool Built = false;
  unsigned long ErrorTag = 0;
  unsigned long InformationTag = 0;
  unsigned long WarningTag = 0;
};

#endif
