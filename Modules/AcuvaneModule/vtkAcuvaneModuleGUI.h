/// vtkAcuvaneModuleGUI is the module's panel and controller: it builds the module page (help,
/// experiment with the volume selectors, timer row, workphase buttons and the four-step wizard),
/// routes the "Red" view's clicks, key presses and mouse moves to the steps, keeps the volume
/// roles, the workphase of the parameter node and the wizard's current step in step, and owns the
/// overlay display that the steps and the node changes drive.
///
/// Contracts:
/// - The constructor creates the overlay display, hands it this panel and runs its monitor
///   detection (vtkAcuvaneSecondaryMonitor::Initialize) at once; its window is registered with
///   the host as the module's overlay window (for screenshots).
/// - The host calls SetModuleLogic, BuildGUI (once; later calls do nothing), AddGUIObservers,
///   Enter, and at shut-down RemoveGUIObservers, TearDownGUI and Delete. The steps reference the
///   panel from BuildGUI until TearDownGUI, which must run before the last Delete.
/// - The first Enter creates the parameter node through the (hidden) parameter-node selector;
///   without a node the panel stays without one and tries again at the next Enter.
/// - Logic is referenced by its setter; the parameter node is held through the scene observer
///   manager (SetSCNXNode references it, Enter also observes it).
/// - A series the host receives (vtkLumoraApplicationGUI::SeriesReceivedEvent) is offered while
///   observed (AddGUIObservers): "Use the new series as the planning volume?" in the calibrate
///   and plan steps, "Use the new series as the validation volume?" in the validate step.
/// - Workphases are the node's steps (WORKPHASE_CALIBRATION 0 to WORKPHASE_VALIDATION 3); the
///   workphase buttons and the wizard's steps use the same order.
/// - The step timer ("Timer", "Reset Timer") credits each second to the node's current
///   workphase through one pending Tk timer that runs the script command "TimerHandler";
///   TearDownGUI and the destructor stop it and cancel that timer.
#ifndef vtkAcuvaneModuleGUI_h
#define vtkAcuvaneModuleGUI_h

#include "vtkAcuvaneExperimentFile.h" // for the owned experiment file
#include "vtkAcuvaneStepTimer.h"     // for the owned step timer
#include "vtkLumoraModuleGUI.h"

#include <vtkSmartPointer.h> // for the owned widgets
#include <vtkWeakPointer.h>  // for the observed slice node

#include <functional>
#include <string>

class vtkAcuvaneStudyFieldsPanel;
class vtkAcuvaneCalibrateStep;
class vtkAcuvaneInsertStep;
class vtkAcuvaneModuleLogic;
class vtkAcuvanePlanStep;
class vtkAcuvaneProcedureRecord;
class vtkAcuvaneSecondaryMonitor;
class vtkAcuvaneValidateStep;
class vtkCornerAnnotation;
class vtkInteractorStyle;
class vtkKWFrame;
class vtkKWFrameWithLabel;
class vtkKWLabel;
class vtkKWLoadSaveButton;
class vtkKWPushButton;
class vtkKWPushButtonSet;
class vtkKWScaleWithEntry;
class vtkKWWizardStep;
class vtkKWWizardWidget;
class vtkLumoraModuleCollapsibleFrame;
class vtkLumoraNodeSelectorWidget;
class vtkLumoraSliceGUI;
class vtkLumoraSliceLogic;
class vtkRenderWindow;
class vtkSCNXAcuvaneModuleNode;
class vtkSCNXScalarVolumeDisplayNode;
class vtkSCNXScalarVolumeNode;
class vtkSCNXSliceNode;

class vtkAcuvaneModuleGUI : public vtkLumoraModuleGUI
{
public:
  static vtkAcuvaneModuleGUI* New();
  vtkTypeMacro(vtkAcuvaneModuleGUI, vtkLumoraModuleGUI);
  void PrintSelf(ostream& os, vtkIndent indent) override;
  void CollectRevisions(ostream& os) override;

  ///@{
  /// The module logic; null by default.
  virtual vtkAcuvaneModuleLogic* GetLogic();
  virtual void SetLogic(vtkAcuvaneModuleLogic* logic);
  ///@}

  ///@{
  /// The parameter node; null by default. Setting it does not observe it (Enter does).
  virtual vtkSCNXAcuvaneModuleNode* GetSCNXNode();
  virtual void SetSCNXNode(vtkSCNXAcuvaneModuleNode* node);
  ///@}

  /// The host hands the module logic over here; it becomes the panel's logic (null when it is
  /// not this module's logic).
  void SetModuleLogic(vtkLumoraLogic* logic) override;

  /// The overlay display, owned by the panel; never null.
  vtkAcuvaneSecondaryMonitor* GetSecondaryMonitor();
  /// The wizard, owned by the panel; never null. Its workflow holds the four steps.
  vtkKWWizardWidget* GetWizardWidget();

  ///@{
  /// The page "AcuvaneModule" and its three parts, built in this order by BuildGUI.
  void BuildGUI() override;
  virtual void BuildGUIForHelpFrame();
  virtual void BuildGUIForExperimentFrame();
  virtual void BuildGUIForWorkphases();
  ///@}

  /// Detaches the widgets and the steps (each step's GUI becomes null) before deletion.
  void TearDownGUI() override;

  ///@{
  /// The observers of the selectors, buttons, scales, file dialogs, the wizard's workflow and
  /// the "Red" view's interactor style, all through the GUI callback command. Adding removes
  /// them first; removing leaves the "Red" slice node's observer of Enter.
  void AddGUIObservers() override;
  void RemoveGUIObservers() override;
  ///@}

  /// Arranges the "Red" view alone; the first time also creates and wires the parameter node.
  void Enter() override;
  void Exit() override {}
  /// The calibrate step's nudging keys.
  std::string GetKeysHelp() override;

  void ProcessGUIEvents(vtkObject* caller, unsigned long event, void* callData) override;
  void ProcessSCNXEvents(vtkObject* caller, unsigned long event, void* callData) override;
  void ProcessLogicEvents(vtkObject*, unsigned long, void*) override {}

  /// Diagnostic: shows the test image, resliced to the overlay's pixels, in a borderless window
  /// at the secondary monitor's place. Reports "No secondary monitor detected" without one.
  virtual void RenderSecondaryMonitor();

  ///@{
  /// A DICOM file or folder read by RenderSecondaryMonitor; empty by default.
  void SetTestImagePath(const char* path);
  const char* GetTestImagePath() { return this->TestImagePath.c_str(); }
  ///@}

  /// Resets the four steps for a new experiment (times, timer and node unchanged) and forgets
  /// the record's pictures.
  virtual void ResetAndStartNewExperiment();

  /// The record "Send to PACS" sends (owned; never null): the pictures of each step, taken as
  /// Next leaves it, and the experiment's summary.
  vtkAcuvaneProcedureRecord* GetProcedureRecord();
  /// "Send to PACS": the current step's pictures join the record, which goes to the host's
  /// DICOM destination (vtkLumoraApplicationGUI::SendRecord). Returns the number of images
  /// sent off, 0 (told) when nothing can be.
  int SendToPACS();

  /// Moves the wizard back to its first step (Calibrate), each step on the way left as Back
  /// leaves it.
  void RewindWizard();

  /// Whether the wizard may stand on `step`: the node accepts its workphase (planning needs a
  /// planning volume, validation a validation volume; steps of no workphase are accepted).
  /// A refusal is told on the wizard's message line and in the status line ("Choose the
  /// validation volume first", "Choose the planning volume first"). The steps ask it before
  /// the wizard moves to them.
  bool AcceptWizardStep(vtkKWWizardStep* step);

  ///@{
  /// Experiment files: the calibration, the plan, the validation and the four step times; both
  /// need the parameter node. Loading reads the whole file first: one that does not open or
  /// read is reported ("Could not read experiment from file: FILE") and changes nothing;
  /// otherwise the steps are reset, the node takes the file's values and the timer row and the
  /// overlay show them. Saving replaces the file whole or not at all; a failure is reported
  /// ("Could not write experiment file: FILE").
  void LoadExperimentButtonCallback(const char* fileName);
  void SaveExperimentButtonCallback(const char* fileName);
  ///@}

  /// "The experiment has unsaved changes." when the experiment (as "Save experiment" would
  /// write it) differs from the one last saved or loaded, or begun with the parameter node or
  /// a new planning volume; else empty.
  std::string GetUnsavedWork() override;

  ///@{
  /// The stream forms of "Save experiment" and "Load experiment" (nothing without a parameter
  /// node). Loading reads the stream whole from its beginning and changes nothing unless all of
  /// it reads, as the file form does ("Could not read the experiment" otherwise).
  virtual void SaveExperiment(ostream& os);
  virtual void LoadExperiment(istream& is);
  ///@}

  /// One tick of the step timer, run once a second while it runs: credits the time since the
  /// previous tick to the node's current workphase (none while that is outside 0 to 3, the time
  /// then goes to the next workphase within) and shows the four times.
  void TimerHandler();

  /// The step timer's clock in seconds, vtkTimerLog::GetUniversalTime by default; only the
  /// differences of its readings count. Tests give one they advance by hand.
  void SetTimerClock(std::function<double()> clock);

protected:
  vtkAcuvaneModuleGUI();
  ~vtkAcuvaneModuleGUI() override;

  ///@{
  /// Apply the choice of the planning or validation volume selector. A new planning volume opens
  /// on the landmark plane (slice offset 0), or on its middle slice when that plane misses it,
  /// with a message in the status line.
  virtual void PlanningVolumeChanged();
  virtual void ValidationVolumeChanged();
  /// A series the host received (its folder): before planning, offered as the planning
  /// volume; in the validate step, as the validation volume; yes loads it through the logic and
  /// picks it in its selector, as the operator would.
  void OfferReceivedSeries(const char* folder);
  ///@}

  /// Takes the step times from the node into the timer row and refreshes the calibrate step.
  void UpdateGUI();


private:
  vtkAcuvaneModuleGUI(const vtkAcuvaneModuleGUI&) = delete;
  void operator=(const vtkAcuvaneModuleGUI&) = delete;

  /// Writes the step times into the node and the four time labels (minutes:seconds).
  void UpdateTimerDisplay();
  /// "Timer": starts or stops the step timer.
  void ToggleTimer();
  /// "Reset Timer": clears the current workphase's time.
  void ResetCurrentStepTime();
  /// Stops the step timer and cancels its pending tick.
  void StopTimer();
  /// Switches the node to `phase` and moves the wizard to its step; 0 when the node refuses or
  /// a step on the way does (the node then stays on the wizard's step).
  int ChangeWorkphase(int phase);
  /// The slice views and the overlay show the node's workphase volume (the validation volume
  /// while validating, else the planning volume); a change of volume turns the Red view to it
  /// (keeping its slice) and puts its window and level in the scales.
  void ShowWorkphaseVolume();
  /// Shows why the node refuses `phase`; ClearRefusal takes it off the message line again if it
  /// is still there.
  void TellRefusal(int phase);
  void ClearRefusal();
  /// Moves the wizard by Next or Back until `target` is its current step or a move is refused.
  void MoveWizardTo(vtkKWWizardStep* target);
  /// The wizard's step of a workphase (0 to 3), or null; and the workphase of a step, or -1.
  vtkKWWizardStep* GetWorkphaseStep(int phase);
  int GetStepWorkphase(vtkKWWizardStep* step);
  /// The panel, its logic and its overlay work on this node (null: on none); the panel observes
  /// it through its scene observer manager.
  void UseParameterNode(vtkSCNXAcuvaneModuleNode* node);
  /// After a load: the timer row, the overlay's calibration and the shown volume follow the
  /// node; what was loaded is the experiment there is nothing unsaved of.
  void ShowLoadedExperiment();
  void LoadExperimentDialogClosed();
  void SaveExperimentDialogClosed();
  /// Sinks the button of the node's workphase, the others grooved.
  void UpdateWorkphaseButtons();
  /// The node follows the wizard's current step; the step left is hidden.
  void FollowWizardStep();
  void FollowSliceOffset();
  void UpdateWindowLevelLines();
  void UpdatePatientPositionLine();
  /// Level or window of the active volume's display from a scale.
  void ApplyScaleToDisplay(vtkKWScaleWithEntry* scale);
  /// Makes the volume the one the slice views show.
  void ShowVolumeInSliceViews(vtkSCNXScalarVolumeNode* volume);
  void ShowVolumeWindowLevel(vtkSCNXScalarVolumeNode* volume);

  ///@{
  /// The host's "Red" view and its parts; null for a panel outside the host.
  vtkLumoraSliceGUI* GetRedSliceGUI();
  vtkLumoraSliceLogic* GetRedSliceLogic();
  vtkInteractorStyle* GetRedInteractorStyle();
  vtkCornerAnnotation* GetRedCornerAnnotation();
  ///@}
  /// Sets a corner text to what comes before `marker` (and its preceding character) followed by
  /// a line feed and `lines`; empty `lines` only remove the old ones.
  void ReplaceCornerLines(int corner, char marker, const std::string& lines);

  vtkSmartPointer<vtkLumoraModuleCollapsibleFrame> WizardFrame;
  vtkSmartPointer<vtkLumoraNodeSelectorWidget> PlanningVolumeSelector;
  vtkSmartPointer<vtkLumoraNodeSelectorWidget> ValidationVolumeSelector;
  vtkSmartPointer<vtkLumoraNodeSelectorWidget> ParameterNodeSelector;
  vtkAcuvaneModuleLogic* Logic = nullptr;
  vtkSCNXAcuvaneModuleNode* SCNXNode = nullptr; // held by the scene observer manager
  vtkSmartPointer<vtkAcuvaneSecondaryMonitor> SecondaryMonitor;
  vtkSmartPointer<vtkKWLoadSaveButton> LoadExperimentButton;
  vtkSmartPointer<vtkKWLoadSaveButton> SaveExperimentButton;
  vtkSmartPointer<vtkKWScaleWithEntry> WindowScale;
  vtkSmartPointer<vtkKWScaleWithEntry> LevelScale;
  vtkSmartPointer<vtkKWLabel> CalibrateTimeLabel;
  vtkSmartPointer<vtkKWLabel> PlanTimeLabel;
  vtkSmartPointer<vtkKWLabel> InsertTimeLabel;
  vtkSmartPointer<vtkKWLabel> ValidateTimeLabel;
  vtkSmartPointer<vtkKWPushButton> TimerButton;
  vtkSmartPointer<vtkKWPushButton> ResetTimerButton;
  bool Built = false;
  vtkSmartPointer<vtkKWWizardWidget> WizardWidget;
  vtkSmartPointer<vtkAcuvaneCalibrateStep> CalibrateStep;
  vtkSmartPointer<vtkAcuvanePlanStep> PlanStep;
  vtkSmartPointer<vtkAcuvaneInsertStep> InsertStep;
  vtkSmartPointer<vtkAcuvaneValidateStep> ValidateStep;
  vtkSmartPointer<vtkAcuvaneProcedureRecord> ProcedureRecord;
  double SliceOffset = 0.0;
  vtkSmartPointer<vtkKWFrame> WorkphaseButtonFrame;
  vtkSmartPointer<vtkKWPushButtonSet> WorkphaseButtonSet;
  /// Seconds spent in each workphase, as the node holds them.
  double StepTimes[4] = { 0.0, 0.0, 0.0, 0.0 };
  vtkAcuvaneStepTimer StepTimer;
  /// The `after` id of the one pending tick; empty when none is.
  std::string PendingTick;
  /// The node's experiment files and what was last saved, loaded or begun (GetUnsavedWork).
  vtkAcuvaneExperimentFile ExperimentFile;
  /// The refusal the panel last put on the wizard's message line; empty when none is there.
  std::string Refusal;
  /// Set while the panel writes the step times into the node: its modified event then changes
  /// only the time labels, not the steps' entries the operator may be typing into.
  bool WritingStepTimes = false;

  // Containers of the page: deleting a kit widget destroys its Tk widget and everything in it,
  // so they live as long as the panel.
  vtkSmartPointer<vtkLumoraModuleCollapsibleFrame> HelpFrame;
  vtkSmartPointer<vtkKWFrameWithLabel> ExperimentFrame;
  vtkSmartPointer<vtkKWFrame> SelectorFrame;
  vtkSmartPointer<vtkKWFrameWithLabel> WindowLevelFrame;
  vtkSmartPointer<vtkKWFrame> FileFrame;
  /// The study's fields, in the Experiment frame above the file buttons.
  vtkSmartPointer<vtkAcuvaneStudyFieldsPanel> StudyFields;
  vtkSmartPointer<vtkKWFrame> TimerFrame;

  /// The planning volume's display node, observed through the scene observer manager.
  vtkSCNXScalarVolumeDisplayNode* PlanningDisplayNode = nullptr;
  /// The "Red" slice node that Enter observes.
  vtkWeakPointer<vtkSCNXSliceNode> ObservedSliceNode;
  std::string TestImagePath;
  vtkSmartPointer<vtkRenderWindow> DiagnosticWindow;
};

#endif
