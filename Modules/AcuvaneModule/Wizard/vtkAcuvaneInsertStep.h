/// vtkAcuvaneInsertStep is the third step: the operator inserts the needle under the overlay. Its
/// page loads a tracker configuration (tool ports, registration matrices, tool-tip offset) into
/// the parameter node, edits the tool-tip offset and shows or hides the real-time needle line;
/// Next clears the depth lines and the real-time needle tip from the overlay.
///
/// The page also holds three panels the step owns, builds into its frames in page order and
/// drives: vtkAcuvaneTrackingPanel follows a tracked needle and shows its tip (the step's
/// script command TrackerTimerEvent is its timer tick), vtkAcuvaneTrackingLogPanel logs the tip
/// (through the step's LogFileSaveButtonCallback and LogFileCheckButtonCallback),
/// vtkAcuvaneTrackingQAPanel checks the tracking ("Tracking QA", or RunTrackingQA). Every widget
/// of the page is observed with the step's callback command; the step applies the page's
/// conditions and routes the events.
///
/// Contracts:
/// - Its name is "3/5. Insert" until it is first shown and "3/4. Insert" whenever it has been
///   shown. The page is built on the first ShowUserInterface and placed again on every one.
/// - Events of the page act only while the parameter node has a planning volume in use.
/// - SetGUI(nullptr) (the panel's TearDownGUI) stops tracking and logging and takes the tip off
///   the overlay and the "Red" view; destruction stops them too.
/// - Every operation is a script command and returns quietly without a panel (after TearDownGUI).
#ifndef vtkAcuvaneInsertStep_h
#define vtkAcuvaneInsertStep_h

#include "vtkAcuvaneStep.h"

#include <vtkSmartPointer.h> // for the owned widgets and panels

#include <string>

class vtkAcuvaneTrackingLogPanel;
class vtkAcuvaneTrackingQAPanel;
class vtkAcuvaneTrackingPanel;
class vtkKWCheckButtonWithLabel;
class vtkKWEntry;
class vtkKWEntrySet;
class vtkKWFrame;
class vtkKWFrameWithLabel;
class vtkKWLabel;
class vtkKWLoadSaveButton;

class vtkAcuvaneInsertStep : public vtkAcuvaneStep
{
public:
  static vtkAcuvaneInsertStep* New();
  vtkTypeMacro(vtkAcuvaneInsertStep, vtkAcuvaneStep);
  void PrintSelf(ostream& os, vtkIndent indent) override;
  void CollectRevisions(ostream& os) override;

  /// Builds the page once, places it in the wizard's client area and observes its widgets.
  void ShowUserInterface() override;
  /// Lets the wizard move on, then removes the depth lines and the real-time needle tip from
  /// the overlay.
  void Validate() override;

  void RemoveGUIObservers() override;
  void ProcessGUIEvents(vtkObject* caller, unsigned long event, void* callData) override;
  /// Without a panel nothing may keep tracking: clearing it stops as disconnecting does.
  void SetGUI(vtkAcuvaneModuleGUI* gui) override;

  /// A new experiment leaves the page, its loaded configuration and its offsets as they are;
  /// the breath-hold gate and the node's in-gate fraction, the last patient's, are cleared.
  virtual void Reset();

  /// Reads ConfigFileName into the parameter node, all or nothing. The status reads "Config file
  /// read correctly" and the offset entries show the node's tool-tip offset, or "Config file
  /// could not be read" with the reason on the wizard's message line.
  void LoadConfigButtonCallback();

  /// The tracking panel's timer tick (vtkAcuvaneTrackingPanel::Tick).
  void TrackerTimerEvent();
  /// Takes the log file chosen with "Log file" (vtkAcuvaneTrackingLogPanel::TakeLogFile).
  void LogFileSaveButtonCallback();
  /// Starts (true) or stops logging; the log's header names ConfigFileName and the plan.
  void LogFileCheckButtonCallback(bool state);

  /// Starts a tracking quality check of `seconds` ("Tracking QA" starts one of
  /// vtkAcuvaneTrackingQAPanel::DefaultSeconds). 0, with the refusal on the message line,
  /// without a connected tracker or while one runs.
  int RunTrackingQA(double seconds);
  int IsTrackingQARunning();
  /// "Set gate": the reference body's latest pose becomes the breath-hold gate; 0 without one.
  int SetBreathHoldGate();
  /// The last check's figures as a script dictionary: result (Pass or Attention), rate (Hz),
  /// missing, sdR, sdA, sdS, rms (mm), drift (mm/min), delays, delayMedian, delay95 (ms; -1
  /// when not measured), first and last (time stamps), record (the file, or empty); empty
  /// before any check finished.
  const char* GetTrackingQAResult();

  ///@{
  /// The configuration file read by LoadConfigButtonCallback; empty by default.
  vtkSetStdStringFromCharMacro(ConfigFileName);
  vtkGetCharFromStdStringMacro(ConfigFileName);
  ///@}

  ///@{
  /// The panels of the page; owned, exist from construction.
  vtkAcuvaneTrackingPanel* GetTrackingPanel();
  vtkAcuvaneTrackingLogPanel* GetTrackingLogPanel();
  vtkAcuvaneTrackingQAPanel* GetTrackingQAPanel();
  ///@}
  ///@{
  /// The step's own controls, for tests; null until the page is first shown.
  vtkKWLabel* GetConfigStatusLabel();
  vtkKWLoadSaveButton* GetConfigButton();
  vtkKWCheckButtonWithLabel* GetNeedleLineCheckButton();
  vtkKWEntrySet* GetOffsetEntries();
  ///@}

protected:
  vtkAcuvaneInsertStep();
  ~vtkAcuvaneInsertStep() override;

  /// Observes the dialogs, the check buttons and the entries of the page; removes these
  /// observers first.
  void AddGUIObservers();

  ///@{
  /// The page is filled when it is built and follows its events; nothing to add on showing.
  virtual void PopulateControls() {}
  virtual void InstallCallbacks() {}
  ///@}

private:
  vtkAcuvaneInsertStep(const vtkAcuvaneInsertStep&) = delete;
  void operator=(const vtkAcuvaneInsertStep&) = delete;

  void BuildPage(vtkKWFrame* clientArea);
  void PlacePage();
  /// Stores the three offset entries in the node; a text that is not a number stores nothing
  /// and is reported.
  void ToolTipOffsetChanged();
  /// The three offset entries from the node's tool-tip offset.
  void ShowToolTipOffset();
  /// The wizard's message line; ClearMessage clears only a message this step wrote.
  void TellOperator(const std::string& message);
  void ClearMessage();
  vtkKWEntry* OffsetEntry(int axis);

  vtkSmartPointer<vtkKWFrameWithLabel> ConfigFrame;
  vtkSmartPointer<vtkKWLabel> ConfigStatusLabel;
  vtkSmartPointer<vtkKWLoadSaveButton> ConfigButton;
  vtkSmartPointer<vtkKWFrameWithLabel> TrackerFrame;
  vtkSmartPointer<vtkKWCheckButtonWithLabel> NeedleLineCheckButton;
  vtkSmartPointer<vtkKWFrameWithLabel> NeedleFrame;
  vtkSmartPointer<vtkKWFrame> TipRow;
  vtkSmartPointer<vtkKWLabel> TipCaption;
  vtkSmartPointer<vtkKWFrame> OffsetRow;
  vtkSmartPointer<vtkKWLabel> OffsetCaption;
  vtkSmartPointer<vtkKWEntrySet> OffsetEntries;
  vtkSmartPointer<vtkKWFrameWithLabel> LoggingFrame;

  // Destroyed in reverse: tracking stops before the log is closed.
  vtkSmartPointer<vtkAcuvaneTrackingQAPanel> TrackingQAPanel;
  vtkSmartPointer<vtkAcuvaneTrackingLogPanel> TrackingLogPanel;
  vtkSmartPointer<vtkAcuvaneTrackingPanel> TrackingPanel;

  std::string ConfigFileName;
  std::string TrackingQAResult;
  /// The last text this step put on the wizard's message line.
  std::string Message;
  bool ProcessingGUIEvent = false;
};

#endif
