/// vtkAcuvaneCalibrateStep is the first step: the operator matches the overlay to the patient by
/// choosing the monitor model (or typing its size), setting the mirror flips, fitting the
/// overlay to point pairs marked on a calibration phantom (vtkAcuvanePointCalibrationPanel),
/// nudging the overlay image with the keyboard and recording the table and patient laser
/// readings; a scale check shows a ruler grid on the overlay. Calibrations are saved to and
/// loaded from files.
///
/// Contracts:
/// - Every value shown is read from the panel's parameter node by PopulateControls; every change
///   goes back into the node. The size entries show the size the node applies (the hardware
///   row's, or the one "Update" applied) and the overlay's measured pixel resolution.
/// - Translation nudges are millimetres of the slice plane (0.8 mm per key), rotation nudges
///   degrees (4/15 per key); the panel redraws the overlay after each forwarded key.
/// - A calibration file is applied whole or not at all: it is read into a scratch node first,
///   and its hardware row must be one of the node's table. Saves replace the file only once the
///   whole new one is written.
/// - Every operation returns quietly without a panel (before BuildGUI, after TearDownGUI).
/// - Its name is "1/4. Calibrate", also while it is shown.
#ifndef vtkAcuvaneCalibrateStep_h
#define vtkAcuvaneCalibrateStep_h

#include "vtkAcuvaneStep.h"

#include <vtkSmartPointer.h> // for the owned widgets

#include <string>
#include <utility>
#include <vector>

class vtkAcuvanePointCalibrationPanel;
class vtkKWCheckButtonWithLabel;
class vtkKWEntry;
class vtkKWEntrySet;
class vtkKWFrame;
class vtkKWFrameWithLabel;
class vtkKWLabel;
class vtkKWLoadSaveButton;
class vtkKWMenuButtonWithLabel;
class vtkKWPushButton;
class vtkSCNXAcuvaneModuleNode;

class vtkAcuvaneCalibrateStep : public vtkAcuvaneStep
{
public:
  static vtkAcuvaneCalibrateStep* New();
  vtkTypeMacro(vtkAcuvaneCalibrateStep, vtkAcuvaneStep);
  void PrintSelf(ostream& os, vtkIndent indent) override;
  void CollectRevisions(ostream& os) override;

  /// Builds the page the first time, places it, refreshes it from the node, observes its
  /// widgets and gives the keyboard focus to the "Red" view.
  void ShowUserInterface() override;
  /// The base step's Validate: the wizard always moves on.
  void Validate() override;
  /// Stops marking point pairs, then clears the page.
  void HideUserInterface() override;

  /// Events of the page's widgets (caller, event id, call data).
  void ProcessGUIEvents(vtkObject* caller, unsigned long event, void* callData) override;
  void AddGUIObservers();
  void RemoveGUIObservers() override;
  /// Only AddGUIObservers.
  void InstallCallbacks();

  /// The nudging keys ProcessKeyboardEvents answers, as help lines ("a: move ... by 0.8 mm")
  /// under a "**" heading.
  static std::string GetKeysHelp();

  /// Key presses of the "Red" view's interactor style (the caller), forwarded by the panel in
  /// every workphase: "a"/"z" change the translation's y by -/+0.8 mm, "q"/"w" its x by
  /// -/+0.8 mm, "g"/"h" the rotation by +/-4/15 degree, "s" shows or hides the scale check;
  /// other keys (upper case too) do nothing. A nudge marks a point calibration "changed by
  /// hand since".
  /// Acts only while this step is current and the planning volume is in use.
  virtual void ProcessKeyboardEvents(vtkObject* caller, unsigned long event, void* callData);

  /// Applies the physical-size and pixel-resolution entries to the overlay's scale at once
  /// (the node's SetMonitorSize, kept by the calibration file); needs the node with a planning
  /// volume. Entries that are not positive finite numbers change nothing and are named on the
  /// wizard's message line. Choosing a hardware row takes its size again.
  virtual void UpdateAutoScaleCallback();

  /// The panel, also for its point calibration (stopped without one).
  void SetGUI(vtkAcuvaneModuleGUI* gui) override;

  /// A click in the "Red" view (the caller, its interactor style): a feature of a point
  /// calibration pair while marking, the step current and the planning volume in use.
  void ProcessImageClickEvents(vtkObject* caller, unsigned long event, void* callData);
  /// Whether the point calibration takes the key press of the "Red" view's style (the caller):
  /// the arrows and Enter while its crosshair is out. The view must not act on a key taken.
  bool TakeKey(vtkObject* caller);
  /// "Point calibration" on the page: pairs, fit and its measures. Owned.
  vtkAcuvanePointCalibrationPanel* GetPointCalibrationPanel();

  /// Shows or hides the scale check on the overlay (its check button and the "s" key in the
  /// "Red" view).
  void ScaleCheckCallback(bool show);

  ///@{
  /// Set one flip of the node and redraw the overlay.
  virtual void VerticalFlipCallback(bool value);
  virtual void HorizontalFlipCallback(bool value);
  ///@}

  /// Table and patient readings, translation and rotation back to 0; flips and hardware row
  /// stay.
  virtual void Reset();

  /// Writes the node's calibration to the stream.
  virtual void SaveCalibration(ostream& os);
  /// Reads a calibration from the stream and applies it when every entry was read and its
  /// hardware row exists; otherwise reports "Could not read calibration from file." and
  /// changes nothing.
  virtual void LoadCalibration(istream& is);
  /// Does nothing.
  virtual void SuggestFileName() {}

  /// Selects row `index` of the node's hardware list: its flips and physical size, then a
  /// redraw. An index outside the list is ignored.
  void HardwareSelected(int index);
  /// Fills the hardware menu from the node's list and refreshes the controls.
  void UpdateGUI();

  ///@{
  /// Load or save CalibrationFileName. A file that cannot be read or written is reported
  /// through the host's error messages; a failed save leaves the old file as it was.
  void LoadCalibrationButtonCallback();
  void SaveCalibrationButtonCallback();
  ///@}

  ///@{
  /// The file the last load or save dialog chose; empty by default.
  void SetCalibrationFileName(const char* name) { this->CalibrationFileName = name ? name : ""; }
  const char* GetCalibrationFileName() { return this->CalibrationFileName.c_str(); }
  ///@}

protected:
  vtkAcuvaneCalibrateStep();
  ~vtkAcuvaneCalibrateStep() override;

  void ShowHardwareCalibration();
  void ShowLoadResetControls();
  /// Shows the node's values in the controls; the Update buttons turn grey since the entries
  /// then match the node. A hardware row outside the table leaves the menu without a value and
  /// the size entries as they were.
  void PopulateControls();
  void PopulateControlsOnLoadCalibration();

private:
  vtkAcuvaneCalibrateStep(const vtkAcuvaneCalibrateStep&) = delete;
  void operator=(const vtkAcuvaneCalibrateStep&) = delete;

  /// The panel's parameter node, or null (also without a panel).
  vtkSCNXAcuvaneModuleNode* GetNode();
  void BuildTableCalibration();
  void BuildPatientCalibration();
  void BuildOverlayHardware();
  void BuildHardwareCalibration();
  /// Stores both table readings when both entries hold numbers.
  void UpdateTableReadings();
  void UpdatePatientReading();
  /// A calibration read whole into `scratch`, taken over when its hardware row exists.
  bool ApplyCalibration(vtkSCNXAcuvaneModuleNode* scratch);
  /// Puts text on the wizard's message line; an empty text takes back only this step's own
  /// message (a refusal the panel wrote stays).
  void ShowMessage(const char* text);
  /// The text that is not `what` ("a number"), on the message line, named by its entry's
  /// caption.
  void ReportNotANumber(const char* caption, vtkKWEntry* entry, const char* what);
  /// Whether keys and clicks of the "Red" view are this step's now: a node with the planning
  /// volume in use, and this step current.
  bool TakesViewEvents();
  /// Every widget the step observes, with its event.
  std::vector<std::pair<vtkObject*, unsigned long>> ObservedWidgets();

  vtkSmartPointer<vtkKWFrame> LoadResetFrame;
  vtkSmartPointer<vtkKWLoadSaveButton> LoadCalibrationButton;
  vtkSmartPointer<vtkKWLoadSaveButton> SaveCalibrationButton;
  vtkSmartPointer<vtkKWPushButton> ResetCalibrationButton;

  vtkSmartPointer<vtkKWFrameWithLabel> TableCalibrationFrame;
  vtkSmartPointer<vtkKWLabel> TableAtScannerLabel;
  vtkSmartPointer<vtkKWEntry> TableAtScannerEntry;
  vtkSmartPointer<vtkKWLabel> TableAtOverlayLabel;
  vtkSmartPointer<vtkKWEntry> TableAtOverlayEntry;
  vtkSmartPointer<vtkKWPushButton> TableUpdateButton;

  vtkSmartPointer<vtkKWFrameWithLabel> PatientCalibrationFrame;
  vtkSmartPointer<vtkKWLabel> PatientAtScannerLabel;
  vtkSmartPointer<vtkKWEntry> PatientAtScannerEntry;
  vtkSmartPointer<vtkKWPushButton> PatientUpdateButton;

  vtkSmartPointer<vtkKWFrameWithLabel> OverlayHardwareFrame;
  vtkSmartPointer<vtkKWMenuButtonWithLabel> HardwareMenuButton;

  vtkSmartPointer<vtkKWFrameWithLabel> HardwareCalibrationFrame;
  vtkSmartPointer<vtkKWFrame> FlipFrame;
  vtkSmartPointer<vtkKWCheckButtonWithLabel> VerticalFlipCheckButton;
  vtkSmartPointer<vtkKWCheckButtonWithLabel> HorizontalFlipCheckButton;
  vtkSmartPointer<vtkKWCheckButtonWithLabel> ScaleCheckButton;
  vtkSmartPointer<vtkKWFrame> PhysicalSizeFrame;
  vtkSmartPointer<vtkKWLabel> PhysicalSizeLabel;
  vtkSmartPointer<vtkKWEntrySet> PhysicalSizeEntrySet;
  vtkSmartPointer<vtkKWFrame> PixelResolutionFrame;
  vtkSmartPointer<vtkKWLabel> PixelResolutionLabel;
  vtkSmartPointer<vtkKWEntrySet> PixelResolutionEntrySet;
  vtkSmartPointer<vtkKWPushButton> HardwareUpdateButton;
  /// The hardware frame's first row: the current nudge ("Nudge: x X mm, y Y mm, rotation R°")
  /// beside the Update button.
  vtkSmartPointer<vtkKWFrame> NudgeRow;
  vtkSmartPointer<vtkKWLabel> NudgeLabel;
  vtkSmartPointer<vtkAcuvanePointCalibrationPanel> PointCalibrationPanel;

  /// Keeps the two event handlers from re-entering themselves or each other.
  bool ProcessingGUIEvent = false;
  std::string CalibrationFileName;
  /// The message this step last put on the wizard's message line.
  std::string Message;
};

#endif
