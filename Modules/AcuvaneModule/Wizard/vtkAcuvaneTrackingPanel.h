/// vtkAcuvaneTrackingPanel is the tracking part of the insert step's page: it follows a needle
/// tracked over OpenIGTLink and shows its tip. "Connect to tracker:" connects a
/// vtkAcuvaneTrackerClient to the "Tracker address:" (HOST:PORT, default localhost:18944,
/// remembered in the registry as "TrackerAddress"). Tick runs when the client wakes the GUI
/// thread (a new pose or state; at most once every MinimumTickInterval ms, the display's rate)
/// and otherwise on a Tk timer every TrackerTimerInterval ms for the status line and the log
/// (its id in TrackerTimerId, running the step's script command TrackerTimerEvent): it takes
/// the poses of the "Needle tool:" (default "NeedleToTracker") that came since the last tick
/// and, when the "Reference body:" (default "ReferenceToTracker"; empty for none) is streamed,
/// the reference's pose of the same frame (vtkAcuvaneTrackerClient::GetPairsSince). Each is
/// logged; the newest is shown. The tip, by the
/// chain of vtkAcuvaneNeedleTipGeometry with the node's tool-tip offset and registration
/// matrices, goes into the "Needle tip position" entries (RAS mm) and into the log panel's log;
/// during the insertion workphase also onto the overlay (line, tip, and, once there is a plan,
/// the distance to the target and the depth along it) and into the "Red" view
/// (vtkAcuvaneSliceViewNeedle). In other workphases the needle is drawn on neither.
///
/// "Set gate" stores the reference body's latest pose as the breath-hold gate
/// (vtkAcuvaneBreathHoldGate, threshold in the registry as "BreathHoldGateThreshold", default
/// 2 mm); from then on every pose with a reference is measured against it and logged with its
/// displacement and state, and while inserting the overlay and the "Red" view show "Gate IN
/// 0.8 mm" or "Gate OUT 6.3 mm", and the time in the gate is added up into the node's
/// BreathHoldInGateFraction. Without a reference body nothing of the gate shows.
///
/// While inserting the overlay also tells where the tip is against the Red view's slice ("Tip
/// 3.0 mm S of slice", vtkAcuvaneTipToSlice, the slice spacing the planning volume's along the
/// slice's normal); with "Follow the tip" ticked the Red view (and so the overlay) moves to the
/// slice through the tip on every pose shown.
///
/// The tracker status reads "Connecting to HOST:PORT", "Connected to HOST:PORT", "Not
/// connected", "Connection lost", "Cannot connect to HOST:PORT: REASON", "Tracker sent a
/// message of N bytes: disconnected" or "Needle tool not seen for N s". A lost, failed or
/// refused connection unchecks the box; checking it again reconnects, as does another address
/// typed while the box is checked. The client always keeps room for the needle and the
/// reference named in the entries, however many other tools the server streams.
///
/// The step creates the widgets into its page in page order and places them; AddGUIObservers
/// observes them with the step's callback command, and the step hands their events to
/// ProcessGUIEvents once the page's conditions hold.
///
/// Contracts:
/// - Disconnecting and SetGUI(nullptr) stop the timer, the network thread and logging, and take
///   the tip off the entries, the overlay and the "Red" view; destruction stops the first two.
/// - The module panel (SetGUI), the log panel (SetLogPanel) and the QA panel (SetQAPanel) are
///   referenced, not owned: the step holds them; the timer calls the object given to
///   SetTimerTarget (the step).
#ifndef vtkAcuvaneTrackingPanel_h
#define vtkAcuvaneTrackingPanel_h

#include "vtkKWObject.h"

#include "vtkAcuvaneTrackerClient.h" // for the pose pairs
#include "vtkAcuvaneTrackingLog.h"   // for the records

#include "vtkAcuvaneBreathHoldGate.h" // for the owned gate

#include <vtkSmartPointer.h> // for the owned widgets, client and view needle

#include <chrono>
#include <cstdint>
#include <string>

class vtkAcuvaneModuleGUI;
class vtkAcuvaneSliceViewNeedle;
class vtkAcuvaneTrackerClient;
class vtkAcuvaneTrackingLogPanel;
class vtkAcuvaneTrackingQAPanel;
class vtkCommand;
class vtkKWCheckButton;
class vtkKWCheckButtonWithLabel;
class vtkKWEntrySet;
class vtkKWEntryWithLabel;
class vtkKWLabel;
class vtkKWPushButton;
class vtkKWWidget;
class vtkSCNXAcuvaneModuleNode;

class vtkAcuvaneTrackingPanel : public vtkKWObject
{
public:
  static vtkAcuvaneTrackingPanel* New();
  vtkTypeMacro(vtkAcuvaneTrackingPanel, vtkKWObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  ///@{
  /// Page building, in the order of the step's page, each once: the connect check button; the
  /// address and tool entries and the status (after the step's needle-line check button in
  /// the same frame); the tip entries. The first takes the application of `parent`.
  void CreateConnectButton(vtkKWWidget* parent);
  void CreateConnectionEntries(vtkKWWidget* parent);
  void CreateTipEntries(vtkKWWidget* parent);
  /// "Set gate" and "Follow the tip".
  void CreateInsertionButtons(vtkKWWidget* parent);
  bool IsCreated() const { return this->TipPositionEntries != nullptr; }
  ///@}

  /// The module panel, for the node, the overlay and the "Red" view; null clears the tip and
  /// stops tracking and logging.
  void SetGUI(vtkAcuvaneModuleGUI* gui);
  /// The log that every pose taken is written to.
  void SetLogPanel(vtkAcuvaneTrackingLogPanel* log) { this->LogPanel = log; }
  /// The quality check that every pose taken, and every pose shown, is given to.
  void SetQAPanel(vtkAcuvaneTrackingQAPanel* qa) { this->QAPanel = qa; }
  /// The object and script method the timer calls; the method calls Tick.
  void SetTimerTarget(vtkObject* object, const char* method);

  void AddGUIObservers(vtkCommand* command);
  void RemoveGUIObservers(vtkCommand* command);
  /// The connect check button and the three entries; false for another caller.
  bool ProcessGUIEvents(vtkObject* caller, unsigned long event);

  /// Connects (true) to the address entered, or disconnects.
  void Connect(bool connect);
  bool IsConnected();
  /// One tick of tracking: takes the client's state and the latest poses, shows them and
  /// schedules the next tick while connected.
  void Tick();
  /// Takes the reference body's latest pose as the breath-hold gate; false, with the operator
  /// told, when there is none.
  bool SetGate();
  /// The gate; owned, exists from construction.
  vtkAcuvaneBreathHoldGate& GetBreathHoldGate() { return this->Gate; }
  /// Shows or hides the needle in the "Red" view ("Display needle line:").
  void SetNeedleVisibility(bool visible);

  /// The pending tick's Tk id; empty while none is scheduled.
  const char* GetTrackerTimerId() { return this->TrackerTimerId.c_str(); }
  /// Milliseconds between ticks while no pose comes: the status line and the log's flushes.
  static constexpr unsigned long TrackerTimerInterval = 250;
  /// The least milliseconds between two ticks: the display's rate.
  static constexpr unsigned long MinimumTickInterval = 16;
  /// A needle pose older than this counts as not seen.
  static constexpr double NeedleSeenSeconds = 1.0;

  /// The client, for tests (its silence timeout); owned, exists from construction.
  vtkAcuvaneTrackerClient* GetTrackerClient();
  /// The needle drawn in the "Red" view; owned, exists from construction.
  vtkAcuvaneSliceViewNeedle* GetRedViewNeedle();
  /// The number of poses taken (shown and logged) since the last Connect.
  std::uint64_t GetNumberOfPosesTaken() const { return this->PosesTaken; }
  ///@{
  /// The widgets, for the step's page and for tests; null until created.
  vtkKWCheckButtonWithLabel* GetConnectCheckButton();
  vtkKWEntryWithLabel* GetTrackerAddressEntry();
  vtkKWEntryWithLabel* GetNeedleToolEntry();
  vtkKWEntryWithLabel* GetReferenceToolEntry();
  vtkKWLabel* GetTrackerStatusLabel();
  vtkKWEntrySet* GetTipPositionEntries();
  vtkKWPushButton* GetSetGateButton();
  vtkKWCheckButton* GetFollowTipButton();
  ///@}

protected:
  vtkAcuvaneTrackingPanel();
  ~vtkAcuvaneTrackingPanel() override;

private:
  vtkAcuvaneTrackingPanel(const vtkAcuvaneTrackingPanel&) = delete;
  void operator=(const vtkAcuvaneTrackingPanel&) = delete;

  /// Stops the timer, the network thread and logging.
  void Stop();
  /// Clears the tip entries and takes the tip off the overlay and the "Red" view.
  void RemoveTip();
  /// Takes every needle pose that came since the last tick (each logged with its reference's
  /// pose of the same frame) and shows the newest; returns the seconds since the needle was last
  /// seen, or since connecting when it never was.
  double TakeLatestPose();
  /// Draws the needle on the overlay and in the "Red" view, with the gate's `gateText` (empty:
  /// none).
  void ShowNeedle(vtkSCNXAcuvaneModuleNode* node, const double tool[3], const double tip[3],
    const std::string& gateText, bool inGate);
  /// The tip against the Red view's slice on the overlay, after moving the slice to the tip when
  /// following it.
  void ShowTipToSlice(vtkSCNXAcuvaneModuleNode* node, const double tip[3]);
  /// Measures the reference's pose against the gate into `record`, and counts the time since
  /// the last gated pose while `inserting`.
  void MeasureGate(const vtkAcuvaneTrackerClient::PosePair& pair, bool inserting,
    vtkAcuvaneTrackingRecord& record);
  /// The next tick in `ms`, and (with `listen`) on the client's wake until then.
  void ScheduleTick(unsigned long ms = TrackerTimerInterval, bool listen = true);
  void CancelTick();
  /// The client woke the GUI thread: ticks now, or when MinimumTickInterval has passed.
  void Woken();
  static void WakeHandler(void* panel, int mask);
  /// Disconnects after a failure or a loss, unchecks the box and leaves `status` on the page.
  void EndConnection(const std::string& status);
  void SetTrackerStatus(const std::string& status);
  /// Tells the client the needle's and the reference's names.
  void TrackTools();
  /// Tells the host's messages how many messages of the connection ending were dropped, and why.
  void ReportDrops();
  /// An entry's text stored under a registry key when it changed.
  void RememberEntry(vtkKWEntryWithLabel* entry, const char* key);

  vtkSmartPointer<vtkKWCheckButtonWithLabel> ConnectCheckButton;
  vtkSmartPointer<vtkKWEntryWithLabel> TrackerAddressEntry;
  vtkSmartPointer<vtkKWEntryWithLabel> NeedleToolEntry;
  vtkSmartPointer<vtkKWEntryWithLabel> ReferenceToolEntry;
  vtkSmartPointer<vtkKWLabel> TrackerStatusLabel;
  vtkSmartPointer<vtkKWEntrySet> TipPositionEntries;
  vtkSmartPointer<vtkKWPushButton> SetGateButton;
  vtkSmartPointer<vtkKWCheckButton> FollowTipButton;

  vtkSmartPointer<vtkAcuvaneTrackerClient> TrackerClient;
  vtkSmartPointer<vtkAcuvaneSliceViewNeedle> RedViewNeedle;
  std::string TrackerTimerId;
  /// Whether Tk watches the client's wake descriptor for this panel.
  bool Listening = false;
  std::chrono::steady_clock::time_point LastTickAt;
  std::chrono::steady_clock::time_point ConnectedAt;
  /// Whether the status line has been told of the connection: it replaces an earlier failure.
  bool ConnectionAnnounced = false;
  std::uint64_t LastNeedleSequence = 0;
  std::uint64_t PosesTaken = 0;
  vtkAcuvaneBreathHoldGate Gate;
  /// The last gated pose's time stamp and displacement, for the time in the gate.
  double GateStamp = 0.0;
  double GateDisplacement = 0.0;

  vtkAcuvaneModuleGUI* GUI = nullptr;
  vtkAcuvaneTrackingLogPanel* LogPanel = nullptr;
  vtkAcuvaneTrackingQAPanel* QAPanel = nullptr;
  vtkObject* TimerTarget = nullptr;
  std::string TimerMethod;
};

#endif
