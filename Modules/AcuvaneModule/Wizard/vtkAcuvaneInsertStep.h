/// vtkAcuvaneInsertStep is the third step: the operator inserts the needle under the overlay. Its
/// page loads a tracker configuration (tool ports, registration matrices, tool-tip offset) into
/// the parameter node, edits the tool-tip offset, follows a tracked needle over OpenIGTLink and
/// logs its tip; Next clears the depth lines and the real-time needle tip from the overlay.
///
/// Tracking: "Connect to tracker:" connects a vtkAcuvaneTrackerClient to the "Tracker address:"
/// (HOST:PORT, default localhost:18944, remembered in the registry as "TrackerAddress"). A Tk
/// timer (TrackerTimerEvent, TrackerTimerInterval ms, its id in TrackerTimerId) takes the latest
/// pose of the "Needle tool:" (default "NeedleToTracker") and, when the "Reference body:"
/// (default "ReferenceToTracker"; empty for none) is streamed, the reference's pose of the same
/// frame (vtkAcuvaneTrackerClient::GetLatestPair); the tip
/// (vtkAcuvaneNeedleTipGeometry, with the node's tool-tip offset and registration matrices) goes
/// into the "Needle tip position" entries (RAS mm), onto the overlay (line, tip, and the
/// distance to the target and the depth along the plan) and into the "Red" view. The tracker
/// status reads "Connecting to HOST:PORT", "Connected to HOST:PORT", "Not connected", "Connection
/// lost", "Cannot connect to HOST:PORT: REASON" or "Needle tool not seen for N s". A lost or
/// failed connection unchecks the box; checking it again reconnects.
///
/// Logging: "Log file" chooses the file (for an existing one a yes-or-no question,
/// vtkKWTkUtilities::AskYesNo: append to it, or replace it when logging starts); "Start
/// logging" is enabled while connected with a file chosen and writes every pose taken
/// (vtkAcuvaneTrackingLog). After one session the same file is appended to.
///
/// Contracts:
/// - Its name is "3/5. Insert" until it is first shown and "3/4. Insert" whenever it has been
///   shown. The page is built on the first ShowUserInterface and placed again on every one.
/// - Events of the page act only while the parameter node has a planning volume in use.
/// - Disconnecting, SetGUI(nullptr) (the panel's TearDownGUI) and destruction stop the timer,
///   the network thread and the log, and take the tip off the overlay and the "Red" view.
/// - Every operation is a script command and returns quietly without a panel (after TearDownGUI).
#ifndef vtkAcuvaneInsertStep_h
#define vtkAcuvaneInsertStep_h

#include "vtkAcuvaneStep.h"

#include "vtkAcuvaneTrackingLog.h" // for the owned log

#include <vtkSmartPointer.h> // for the owned widgets

#include <chrono>
#include <cstdint>
#include <string>

class vtkAcuvaneSliceViewNeedle;
class vtkAcuvaneTrackerClient;
class vtkKWCheckButton;
class vtkKWCheckButtonWithLabel;
class vtkKWEntry;
class vtkKWEntrySet;
class vtkKWEntryWithLabel;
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

  /// Nothing of the insertion is kept between experiments: a new experiment leaves the page,
  /// its loaded configuration and its offsets as they are.
  virtual void Reset();

  /// Reads ConfigFileName into the parameter node, all or nothing. The status reads "Config file
  /// read correctly" and the offset entries show the node's tool-tip offset, or "Config file
  /// could not be read" with the reason on the wizard's message line.
  void LoadConfigButtonCallback();

  /// One tick of tracking: takes the client's state and the latest poses, shows them and
  /// schedules the next tick while connected.
  void TrackerTimerEvent();
  /// Takes the log file chosen with "Log file" (asking whether to append to an existing one).
  void LogFileSaveButtonCallback();
  /// Starts (true) or stops logging.
  void LogFileCheckButtonCallback(bool state);

  ///@{
  /// The configuration file read by LoadConfigButtonCallback, and the log file chosen with "Log
  /// file"; both empty by default.
  vtkSetStdStringFromCharMacro(ConfigFileName);
  vtkGetCharFromStdStringMacro(ConfigFileName);
  vtkGetCharFromStdStringMacro(LogFileName);
  ///@}

  /// The pending tick's Tk id; empty while none is scheduled.
  const char* GetTrackerTimerId() { return this->TrackerTimerId.c_str(); }
  /// Milliseconds between ticks: the display's rate.
  static constexpr unsigned long TrackerTimerInterval = 16;
  /// A needle pose older than this counts as not seen.
  static constexpr double NeedleSeenSeconds = 1.0;

  /// The client, for tests (its silence timeout); owned, exists from construction.
  vtkAcuvaneTrackerClient* GetTrackerClient();
  /// The needle drawn in the "Red" view; owned, exists from construction.
  vtkAcuvaneSliceViewNeedle* GetRedViewNeedle();
  /// The number of poses the step took (shown and logged) since it last connected.
  std::uint64_t GetNumberOfPosesTaken() const { return this->PosesTaken; }
  ///@{
  /// The page's controls, for tests; null until the page is first shown.
  vtkKWLabel* GetConfigStatusLabel();
  vtkKWLoadSaveButton* GetConfigButton();
  vtkKWCheckButtonWithLabel* GetNeedleLineCheckButton();
  vtkKWCheckButtonWithLabel* GetConnectCheckButton();
  vtkKWLabel* GetTrackerStatusLabel();
  vtkKWEntryWithLabel* GetTrackerAddressEntry();
  vtkKWEntryWithLabel* GetNeedleToolEntry();
  vtkKWEntryWithLabel* GetReferenceToolEntry();
  vtkKWEntrySet* GetTipPositionEntries();
  vtkKWEntrySet* GetOffsetEntries();
  vtkKWLabel* GetLoggingStatusLabel();
  vtkKWCheckButton* GetStartLoggingButton();
  ///@}

protected:
  vtkAcuvaneInsertStep();
  ~vtkAcuvaneInsertStep() override;

  /// Observes the configuration and log file dialogs, the needle-line check button and the
  /// three offset entries; removes these observers first.
  void AddGUIObservers();

  ///@{
  /// The page is filled when it is built and follows its events; nothing to add on showing.
  virtual void PopulateControls() {}
  virtual void InstallCallbacks() {}
  ///@}
  /// Clears the tip entries and takes the tip off the overlay and the "Red" view.
  void ResetControls();
  /// Connects (true) to the address entered, or disconnects.
  void ConnectTrackerCallback(bool connect);
  /// One log line: seconds since logging started and the tip (RAS mm). A failure stops logging
  /// and is reported.
  void WriteTrackingRecordToFile(double seconds, const double* tipRAS);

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

  /// Shows the needle's latest pose if it is new (and logs it); returns the seconds since the
  /// needle was last seen, or since connecting when it never was.
  double TakeLatestPose();
  void ScheduleTick();
  void CancelTick();
  /// Disconnects after a failure or a loss, unchecks the box and leaves `status` on the page.
  void EndConnection(const std::string& status);
  void SetTrackerStatus(const std::string& status);
  /// Tells the host's messages how many messages of the connection ending were dropped, and why.
  void ReportDrops();
  /// "Start logging" is usable while connected with a log file chosen.
  void UpdateLoggingButton();
  void StopLogging();
  /// The logging status: the chosen file and whether it is appended to.
  void ShowLogFile();
  /// An entry's text stored under a registry key when it changed.
  void RememberEntry(vtkKWEntryWithLabel* entry, const char* key);

  vtkSmartPointer<vtkKWFrameWithLabel> ConfigFrame;
  vtkSmartPointer<vtkKWLabel> ConfigStatusLabel;
  vtkSmartPointer<vtkKWLoadSaveButton> ConfigButton;
  vtkSmartPointer<vtkKWFrameWithLabel> TrackerFrame;
  vtkSmartPointer<vtkKWCheckButtonWithLabel> ConnectCheckButton;
  vtkSmartPointer<vtkKWCheckButtonWithLabel> NeedleLineCheckButton;
  vtkSmartPointer<vtkKWEntryWithLabel> TrackerAddressEntry;
  vtkSmartPointer<vtkKWEntryWithLabel> NeedleToolEntry;
  vtkSmartPointer<vtkKWEntryWithLabel> ReferenceToolEntry;
  vtkSmartPointer<vtkKWLabel> TrackerStatusLabel;
  vtkSmartPointer<vtkKWFrameWithLabel> NeedleFrame;
  vtkSmartPointer<vtkKWFrame> TipRow;
  vtkSmartPointer<vtkKWLabel> TipCaption;
  vtkSmartPointer<vtkKWEntrySet> TipPositionEntries;
  vtkSmartPointer<vtkKWFrame> OffsetRow;
  vtkSmartPointer<vtkKWLabel> OffsetCaption;
  vtkSmartPointer<vtkKWEntrySet> OffsetEntries;
  vtkSmartPointer<vtkKWFrameWithLabel> LoggingFrame;
  vtkSmartPointer<vtkKWLabel> LoggingStatusLabel;
  vtkSmartPointer<vtkKWLoadSaveButton> LogFileButton;
  vtkSmartPointer<vtkKWCheckButton> StartLoggingButton;

  vtkSmartPointer<vtkAcuvaneTrackerClient> TrackerClient;
  vtkSmartPointer<vtkAcuvaneSliceViewNeedle> RedViewNeedle;
  std::string TrackerTimerId;
  std::chrono::steady_clock::time_point ConnectedAt;
  std::uint64_t LastNeedleSequence = 0;
  std::uint64_t PosesTaken = 0;

  std::string ConfigFileName;
  std::string LogFileName;
  vtkAcuvaneTrackingLog::Mode LogMode = vtkAcuvaneTrackingLog::Replace;
  vtkAcuvaneTrackingLog Log;
  /// The last text this step put on the wizard's message line.
  std::string Message;
  bool ProcessingGUIEvent = false;
};

#endif
