/*
 * Runs one tracker connection from the GUI thread: a tick reads the client's state, drains the
 * needle poses that came since the previous tick, logs them and shows the newest tip. While the
 * connection is being made or stands, a tick schedules its successor; the paths that end the
 * connection cancel the pending one and leave none behind. The operator's events come in through
 * ProcessGUIEvents and lead to Connect, SetGate or TrackTools. LastNeedleSequence carries the
 * reading position from tick to tick, and GateStamp with GateDisplacement the gate's previous
 * sample. The widgets, SetGUI and SetTimerTarget have to be in place before Connect(true).
 */
#include "vtkAcuvaneTrackingPanel.h"

#include "vtkAcuvaneModuleGUI.h"
#include "vtkAcuvaneNeedleTipGeometry.h"
#include "vtkAcuvaneSecondaryMonitor.h"
#include "vtkAcuvaneSliceViewNeedle.h"
#include "vtkAcuvaneStep.h"
#include "vtkAcuvaneTrackerClient.h"
#include "vtkAcuvaneTrackingLogPanel.h"
#include "vtkAcuvaneTrackingQAPanel.h"
#include "vtkAcuvaneTipToSlice.h"
#include "vtkLumoraSliceGUI.h"
#include "vtkSCNXScalarVolumeNode.h"
#include "vtkSCNXSliceNode.h"
#include "vtkKWApplication.h"
#include "vtkKWCheckButton.h"
#include "vtkKWCheckButtonWithLabel.h"
#include "vtkKWEntry.h"
#include "vtkKWEntrySet.h"
#include "vtkKWEntryWithLabel.h"
#include "vtkKWLabel.h"
#include "vtkKWPushButton.h"
#include "vtkKWTkUtilities.h"
#include "vtkLumoraApplication.h"
#include "vtkLumoraApplicationGUI.h"
#include "vtkSCNXAcuvaneModuleNode.h"

#include <vtkCommand.h>
#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkRenderWindow.h>

#include <tcl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

// New() asks the registered VTK object factories first, so an override may be returned in place of
// this class.
vtkObjectFactoryNewMacro(vtkAcuvaneTrackingPanel);

namespace
{
const char* const NotConnectedText = "Not connected";
// Read when a gate is set, not when a pose is measured, so a changed registry value takes effect
// at the next "Set gate".
const char* const GateThresholdKey = "BreathHoldGateThreshold";

// Registry keys of the tracker entries, and what they hold before the operator changes them.
const struct
{
  const char* Key;
  // Used when HasRegistryValue denies the key, not when the stored text is empty, so the two cases
  // stay apart.
  const char* Default;
} TrackerAddressSetting = { "TrackerAddress", "localhost:18944" },
  NeedleToolSetting = { "TrackerNeedleTool", "NeedleToTracker" },
  ReferenceToolSetting = { "TrackerReferenceTool", "ReferenceToTracker" };

// Strips spaces and tabs at both ends; blank text gives an empty string, which SetGate reads as no
// reference body named.
std::string Trimmed(const std::string& text)
{
  const std::string::size_type first = text.find_first_not_of(" \t");
  // Needed before the substr below, which throws when its start is npos.
  if (first == std::string::npos)
  {
    return std::string();
  }
  // For " ab " the first kept index is 1 and the last is 2, so 2 - 1 + 1 = 2 characters are taken.
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// HOST:PORT, the port after the last colon (a host may be an IPv6 address in brackets).
bool ParseAddress(const std::string& address, std::string& host, int& port)
{
  const std::string::size_type colon = address.rfind(':');
  // Refuses a missing colon, an empty host, an empty port and a port of more than five digits.
  // "localhost:18944" has its colon at 9 and a size of 15, and 15 - 9 = 6 just passes. The limit
  // also keeps the number at 99999 or less, within the range of atoi.
  if (colon == std::string::npos || colon == 0 || colon + 1 == address.size() ||
    address.size() - colon > 6)
  {
    return false;
  }
  const std::string digits = address.substr(colon + 1);
  // atoi would stop quietly at the first other character and take "18944x" as 18944.
  if (digits.find_first_not_of("0123456789") != std::string::npos)
  {
    return false;
  }
  port = std::atoi(digits.c_str());
  host = address.substr(0, colon);
  // "[::1]:18944" gives the host "::1"; the brackets serve to set the address apart from the port.
  // "[]" is too short for this and stays as it is.
  if (host.size() > 2 && host.front() == '[' && host.back() == ']')
  {
    host = host.substr(1, host.size() - 2);
  }
  // Port and host are already written when the range fails, as with 70000 or 0, so a caller may
  // use them only after true.
  return port >= 1 && port <= 65535;
}

std::string Millimetres(double value)
{
  // snprintf cuts the text at the buffer's size instead of writing past it; 3.04 becomes "3.0 mm".
  char text[32];
  std::snprintf(text, sizeof(text), "%.1f mm", value);
  return text;
}
}

// Both objects exist before any widget does, so the methods here use them without a null test. No
// connection is started.
vtkAcuvaneTrackingPanel::vtkAcuvaneTrackingPanel()
  : TrackerClient(vtkSmartPointer<vtkAcuvaneTrackerClient>::New())
  , RedViewNeedle(vtkSmartPointer<vtkAcuvaneSliceViewNeedle>::New())
{
}

vtkAcuvaneTrackingPanel::~vtkAcuvaneTrackingPanel()
{
  // Tk holds a plain pointer to this panel for its wake handler, so the handler has to go before
  // the object does. The GUI, log and QA panels are not owned and are left untouched here.
  this->CancelTick();
  this->TrackerClient->Disconnect();
}

void vtkAcuvaneTrackingPanel::CreateConnectButton(vtkKWWidget* parent)
{
  if (this->ConnectCheckButton)
  {
    return;
  }
  // Later steps take the application from here for the registry and the timers, so this button has
  // to be created before the connection entries.
  this->SetApplication(parent->GetApplication());
  this->ConnectCheckButton = vtkAcuvaneStep::CreateWidgetIn<vtkKWCheckButtonWithLabel>(parent);
  this->ConnectCheckButton->SetLabelText("Connect to tracker:");
  this->ConnectCheckButton->GetWidget()->SetSelectedState(0);
}

void vtkAcuvaneTrackingPanel::CreateConnectionEntries(vtkKWWidget* parent)
{
  // The status label is the last widget made below, so its presence stands for the whole group.
  if (this->TrackerStatusLabel)
  {
    return;
  }
  vtkKWApplication* app = this->GetApplication();
  // The setting's parameter is `auto` because the struct of the settings has no name. Without an
  // application the default is shown.
  auto entry = [parent, app](const auto& setting, const char* text, int width) {
    auto made = vtkAcuvaneStep::CreateWidgetIn<vtkKWEntryWithLabel>(parent);
    made->SetLabelText(text);
    made->GetWidget()->SetWidth(width);
    const std::string value = app ? app->GetRegistryValue(setting.Key) : std::string();
    made->GetWidget()->SetValue(
      app && app->HasRegistryValue(setting.Key) ? value.c_str() : setting.Default);
    return made;
  };
  this->TrackerAddressEntry = entry(TrackerAddressSetting, "Tracker address:", 24);
  // A session that starts a tracker of its own (the simulator of `./acuvane run`) offers its
  // address over the one remembered, which stays remembered unless the operator types another.
  const char* offered = std::getenv("ACUVANE_TRACKER_ADDRESS");
  // A variable that is set but empty counts as absent.
  if (offered && *offered)
  {
    this->TrackerAddressEntry->GetWidget()->SetValue(offered);
  }
  this->NeedleToolEntry = entry(NeedleToolSetting, "Needle tool:", 20);
  this->ReferenceToolEntry = entry(ReferenceToolSetting, "Reference body:", 20);
  this->TrackerStatusLabel = vtkAcuvaneStep::CreateWidgetIn<vtkKWLabel>(parent);
  this->TrackerStatusLabel->SetText(NotConnectedText);
}

void vtkAcuvaneTrackingPanel::CreateInsertionButtons(vtkKWWidget* parent)
{
  // Tests one button for both, since the two are made together.
  if (!this->SetGateButton)
  {
    this->SetGateButton = vtkAcuvaneStep::CreateWidgetIn<vtkKWPushButton>(parent);
    this->SetGateButton->SetText("Set gate");
    this->FollowTipButton = vtkAcuvaneStep::CreateWidgetIn<vtkKWCheckButton>(parent);
    this->FollowTipButton->SetText("Follow the tip");
    this->FollowTipButton->SetSelectedState(0);
  }
}

vtkKWCheckButton* vtkAcuvaneTrackingPanel::GetFollowTipButton()
{
  return this->FollowTipButton;
}

namespace
{
// The planning volume's voxel spacing along `normal`: the length of its IJK axis nearest the
// normal; 1 mm without a volume.
double SpacingAlong(vtkSCNXAcuvaneModuleNode* node, const double normal[3])
{
  // Without a planning volume there are no axes to compare, and the tip is still measured, with a
  // spacing of 1 mm.
  vtkSCNXScalarVolumeNode* volume = node->GetPlanningVolumeNode();
  if (!volume)
  {
    return 1.0;
  }
  vtkNew<vtkMatrix4x4> ijkToRAS;
  volume->GetIJKToRASMatrix(ijkToRAS);
  const double length = std::sqrt(vtkMath::Dot(normal, normal));
  // Starting below zero makes the first axis win at least once, even when its cosine is 0; with a
  // zero normal it therefore stays the chosen one.
  double best = -1.0, spacing = 1.0;
  for (int axis = 0; axis < 3; ++axis)
  {
    // A column of the matrix is the RAS step of one voxel along that axis, so its length is the
    // spacing. For the normal (0, 0, 1) and the columns (1, 0, 0), (0, 1, 0) and (0, 0, 3), the
    // third has cosine 1 and the result is 3 mm.
    const double column[3] = { ijkToRAS->GetElement(0, axis), ijkToRAS->GetElement(1, axis),
      ijkToRAS->GetElement(2, axis) };
    const double size = std::sqrt(vtkMath::Dot(column, column));
    // Dividing by both lengths leaves the cosine, so a coarse axis does not win by its length
    // alone. The absolute value lets an axis that points against the normal count as well.
    const double along = size > 0.0 && length > 0.0
      ? std::abs(vtkMath::Dot(column, normal)) / (size * length)
      : 0.0;
    if (along > best)
    {
      best = along;
      spacing = size;
    }
  }
  // A column of zero length would give a spacing of 0; 1 mm stands in for it.
  return spacing > 0.0 ? spacing : 1.0;
}
}

void vtkAcuvaneTrackingPanel::ShowTipToSlice(vtkSCNXAcuvaneModuleNode* node, const double tip[3])
{
  vtkLumoraApplicationGUI* app = this->GUI->GetApplicationGUI();
  vtkLumoraSliceGUI* red = app ? app->GetMainSliceGUI("Red") : nullptr;
  vtkSCNXSliceNode* slice = red ? red->GetSliceNode() : nullptr;
  vtkAcuvaneTipToSlice::Result result;
  // Reads the slice's matrix anew at each call, so a second call sees a slice that has moved in
  // between. It dereferences `slice`, which has to be tested first.
  auto measure = [&] {
    vtkMatrix4x4* m = slice->GetSliceToRAS();
    // The third column of SliceToRAS is the slice's normal and the fourth a point on the slice.
    const double normal[3] = { m->GetElement(0, 2), m->GetElement(1, 2), m->GetElement(2, 2) };
    const double point[3] = { m->GetElement(0, 3), m->GetElement(1, 3), m->GetElement(2, 3) };
    return vtkAcuvaneTipToSlice::Measure(tip, point, normal, SpacingAlong(node, normal), result);
  };
  // The null test comes first and short-circuits the measurement. Either failure clears the line,
  // so that no text of an earlier pose stays on the overlay.
  if (!slice || !measure())
  {
    this->GUI->GetSecondaryMonitor()->ShowTipToSlice("", vtkAcuvaneTipToSlice::Far);
    return;
  }
  // A tip already on the slice leaves the slice node unmodified. Otherwise the signed distance is
  // added to the offset: 40 mm with a distance of 3 mm becomes 43 mm.
  if (this->FollowTipButton && this->FollowTipButton->GetSelectedState() &&
    result.Distance != 0.0)
  {
    // The view and the overlay follow the slice node; the guidance keeps to its own slices.
    slice->SetSliceOffset(slice->GetSliceOffset() + result.Distance);
    // Measures again so that the text below describes the slice after its move, not before it.
    measure();
  }
  this->GUI->GetSecondaryMonitor()->ShowTipToSlice(result.Text.c_str(), result.Shown);
}

vtkKWPushButton* vtkAcuvaneTrackingPanel::GetSetGateButton()
{
  return this->SetGateButton;
}

bool vtkAcuvaneTrackingPanel::SetGate()
{
  vtkAcuvaneTrackerClient::ToolPose reference;
  const std::string name = Trimmed(this->ReferenceToolEntry->GetWidget()->GetValue());
  // The reference entry has to exist by now; ProcessGUIEvents sees to that with IsCreated. On
  // failure the earlier gate and its threshold stay in force.
  if (name.empty() || !this->IsConnected() || !this->TrackerClient->GetLatestPose(name, reference))
  {
    vtkLumoraApplication::GetInstance()->ErrorMessage(
      "Set gate: no pose of the reference body to take");
    return false;
  }
  vtkKWApplication* app = this->GetApplication();
  double threshold = vtkAcuvaneBreathHoldGate::DefaultThreshold;
  if (app && app->HasRegistryValue(GateThresholdKey))
  {
    const std::string text = app->GetRegistryValue(GateThresholdKey);
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The whole text has to be one positive finite number: "2.5" is taken, while "2.5 mm", "nan",
    // "0" and empty text leave the default threshold.
    if (end != text.c_str() && *end == '\0' && std::isfinite(value) && value > 0)
    {
      threshold = value;
    }
  }
  this->Gate.SetThreshold(threshold);
  this->Gate.Set(reference.Pose.Matrix);
  this->Gate.Reset();
  // Zero means no previous sample. Without it the next pose would form an interval with a
  // displacement measured against the old gate.
  this->GateStamp = 0.0;
  vtkLumoraApplication::GetInstance()->InformationMessage("Breath-hold gate set");
  return true;
}

void vtkAcuvaneTrackingPanel::MeasureGate(const vtkAcuvaneTrackerClient::PosePair& pair,
  bool inserting, vtkAcuvaneTrackingRecord& record)
{
  double displacement = 0.0;
  // Returns with the record's gate fields as they were, so the caller has to hand in a fresh
  // record. GateStamp is kept, so a pose or two without a reference does not break the count if
  // the gap stays under NeedleSeenSeconds.
  if (!pair.Referenced || !this->Gate.Measure(pair.Reference.Pose.Matrix, displacement))
  {
    return;
  }
  record.Gated = true;
  record.GateDisplacement = displacement;
  record.InGate = this->Gate.IsIn(displacement);
  const double stamp = pair.Tool.Pose.TimeStamp;
  // Time counts between poses close together while inserting; a pause in the stream, or time
  // in another workphase, does not.
  const double interval = stamp - this->GateStamp;
  // Stamps 10.00 and 10.05 count 0.05 s. A repeated or earlier stamp gives no positive interval,
  // and a gap of 3 s is too long; both are skipped, and counting goes on from the new stamp.
  if (inserting && this->GateStamp > 0.0 && interval > 0.0 && interval < NeedleSeenSeconds)
  {
    vtkSCNXAcuvaneModuleNode* node = this->GUI->GetSCNXNode();
    // Gets the displacements at both ends of the interval, so this has to run before
    // GateDisplacement is overwritten below. The node is used untested because TakeLatestPose has
    // returned already when there is none.
    this->Gate.Accumulate(interval, this->GateDisplacement, displacement);
    node->SetBreathHoldInGateFraction(this->Gate.GetInGateFraction());
  }
  // Outside the insertion workphase the stamp drops to zero, so the first pose after coming back
  // starts an interval and adds none.
  this->GateStamp = inserting ? stamp : 0.0;
  this->GateDisplacement = displacement;
}

// IsCreated tests the entries made here, so call this after CreateConnectButton and
// CreateConnectionEntries: once it holds, the observers and Connect use those widgets without null
// tests.
void vtkAcuvaneTrackingPanel::CreateTipEntries(vtkKWWidget* parent)
{
  if (!this->TipPositionEntries)
  {
    this->TipPositionEntries = vtkAcuvaneStep::CreateCoordinateEntries(parent);
  }
}

vtkKWCheckButtonWithLabel* vtkAcuvaneTrackingPanel::GetConnectCheckButton()
{
  return this->ConnectCheckButton;
}

vtkKWEntryWithLabel* vtkAcuvaneTrackingPanel::GetTrackerAddressEntry()
{
  return this->TrackerAddressEntry;
}

vtkKWEntryWithLabel* vtkAcuvaneTrackingPanel::GetNeedleToolEntry()
{
  return this->NeedleToolEntry;
}

vtkKWEntryWithLabel* vtkAcuvaneTrackingPanel::GetReferenceToolEntry()
{
  return this->ReferenceToolEntry;
}

vtkKWLabel* vtkAcuvaneTrackingPanel::GetTrackerStatusLabel()
{
  return this->TrackerStatusLabel;
}

vtkKWEntrySet* vtkAcuvaneTrackingPanel::GetTipPositionEntries()
{
  return this->TipPositionEntries;
}

vtkAcuvaneTrackerClient* vtkAcuvaneTrackingPanel::GetTrackerClient()
{
  return this->TrackerClient;
}

vtkAcuvaneSliceViewNeedle* vtkAcuvaneTrackingPanel::GetRedViewNeedle()
{
  return this->RedViewNeedle;
}

void vtkAcuvaneTrackingPanel::SetGUI(vtkAcuvaneModuleGUI* gui)
{
  // Cleans up while the old pointer is still held, because RemoveTip reaches the overlay through
  // it. Tracking stops first, so no later tick draws the tip again. Replacing one panel by another
  // does none of this.
  if (!gui && this->GUI)
  {
    this->Stop();
    this->RemoveTip();
  }
  this->GUI = gui;
}

void vtkAcuvaneTrackingPanel::SetTimerTarget(vtkObject* object, const char* method)
{
  this->TimerTarget = object;
  // A std::string cannot be assigned from a null pointer, hence the empty text.
  this->TimerMethod = method ? method : "";
}

void vtkAcuvaneTrackingPanel::AddGUIObservers(vtkCommand* command)
{
  if (!this->IsCreated())
  {
    return;
  }
  this->ConnectCheckButton->GetWidget()->AddObserver(
    vtkKWCheckButton::SelectedStateChangedEvent, command);
  // IsCreated does not cover the insertion buttons, so this one is tested by itself. "Follow the
  // tip" needs no observer: its state is read at each pose shown while inserting.
  if (this->SetGateButton)
  {
    this->SetGateButton->AddObserver(vtkKWPushButton::InvokedEvent, command);
  }
  for (vtkKWEntryWithLabel* entry : { this->TrackerAddressEntry.GetPointer(),
         this->NeedleToolEntry.GetPointer(), this->ReferenceToolEntry.GetPointer() })
  {
    entry->GetWidget()->AddObserver(vtkKWEntry::EntryValueChangedEvent, command);
  }
}

void vtkAcuvaneTrackingPanel::RemoveGUIObservers(vtkCommand* command)
{
  if (!this->IsCreated())
  {
    return;
  }
  this->ConnectCheckButton->GetWidget()->RemoveObserver(command);
  if (this->SetGateButton)
  {
    this->SetGateButton->RemoveObserver(command);
  }
  for (vtkKWEntryWithLabel* entry : { this->TrackerAddressEntry.GetPointer(),
         this->NeedleToolEntry.GetPointer(), this->ReferenceToolEntry.GetPointer() })
  {
    entry->GetWidget()->RemoveObserver(command);
  }
}

bool vtkAcuvaneTrackingPanel::ProcessGUIEvents(vtkObject* caller, unsigned long event)
{
  if (!this->IsCreated())
  {
    return false;
  }
  vtkKWCheckButton* connect = this->ConnectCheckButton->GetWidget();
  if (caller == connect && event == vtkKWCheckButton::SelectedStateChangedEvent)
  {
    this->Connect(connect->GetSelectedState() != 0);
  }
  else if (caller == this->SetGateButton && event == vtkKWPushButton::InvokedEvent)
  {
    this->SetGate();
  }
  else if (caller == this->TrackerAddressEntry->GetWidget())
  {
    this->RememberEntry(this->TrackerAddressEntry, TrackerAddressSetting.Key);
    // Another address while the box is ticked: the operator means that tracker now.
    const std::string current =
      this->TrackerClient->GetHost() + ":" + std::to_string(this->TrackerClient->GetPort());
    // When the trimmed text equals the client's own host and port, the running connection is left
    // alone.
    if (connect->GetSelectedState() &&
      Trimmed(this->TrackerAddressEntry->GetWidget()->GetValue()) != current)
    {
      this->Connect(true);
    }
  }
  else if (caller == this->NeedleToolEntry->GetWidget())
  {
    this->RememberEntry(this->NeedleToolEntry, NeedleToolSetting.Key);
    // The new name reaches the client at once, without a reconnect.
    this->TrackTools();
  }
  else if (caller == this->ReferenceToolEntry->GetWidget())
  {
    this->RememberEntry(this->ReferenceToolEntry, ReferenceToolSetting.Key);
    this->TrackTools();
  }
  else
  {
    return false;
  }
  return true;
}

void vtkAcuvaneTrackingPanel::RememberEntry(vtkKWEntryWithLabel* entry, const char* key)
{
  vtkKWApplication* app = this->GetApplication();
  const std::string value = Trimmed(entry->GetWidget()->GetValue());
  // Writes when the key is missing or the trimmed text differs, so repeated events with the same
  // text do not touch the registry.
  if (app && (!app->HasRegistryValue(key) || app->GetRegistryValue(key) != value))
  {
    app->SetRegistryValue(key, value.c_str());
  }
}

void vtkAcuvaneTrackingPanel::SetNeedleVisibility(bool visible)
{
  this->RedViewNeedle->SetVisibility(visible);
}

bool vtkAcuvaneTrackingPanel::IsConnected()
{
  return this->TrackerClient->GetState() == vtkAcuvaneTrackerClient::Connected;
}

// Poses wake the GUI thread as they come, no more often than the display shows them; without
// them it wakes only for the status line and the log.
void vtkAcuvaneTrackingPanel::ScheduleTick(unsigned long ms, bool listen)
{
  // Cancelling first keeps the panel to one pending timer and one file handler, however often this
  // is called.
  this->CancelTick();
  this->TrackerTimerId = vtkKWTkUtilities::CreateTimerHandler(
    this->GetApplication(), ms, this->TimerTarget, this->TimerMethod.c_str());
  // Without listening just the timer is left. Woken needs this: a wake not yet taken keeps the
  // descriptor readable, and Tk would call back again and again.
  if (listen)
  {
    Tcl_CreateFileHandler(this->TrackerClient->GetWakeDescriptor(), TCL_READABLE,
      &vtkAcuvaneTrackingPanel::WakeHandler, this);
    this->Listening = true;
  }
}

void vtkAcuvaneTrackingPanel::CancelTick()
{
  if (!this->TrackerTimerId.empty())
  {
    vtkKWTkUtilities::CancelTimerHandler(this->GetApplication(), this->TrackerTimerId.c_str());
    this->TrackerTimerId.clear();
  }
  // The handler is removed by its descriptor, which is asked of the client again; the callers that
  // also disconnect do so after this.
  if (this->Listening)
  {
    Tcl_DeleteFileHandler(this->TrackerClient->GetWakeDescriptor());
    this->Listening = false;
  }
}

// Tcl calls a plain function, so the panel travels as the client data given to
// Tcl_CreateFileHandler.
void vtkAcuvaneTrackingPanel::WakeHandler(void* panel, int)
{
  static_cast<vtkAcuvaneTrackingPanel*>(panel)->Woken();
}

void vtkAcuvaneTrackingPanel::Woken()
{
  const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(
    std::chrono::steady_clock::now() - this->LastTickAt)
                       .count();
  if (since >= static_cast<long>(MinimumTickInterval))
  {
    // Tick forgets the timer's id as spent, but on this path the timer is still pending. It has to
    // be cancelled first, or it would fire as a second tick that nothing could cancel.
    this->CancelTick();
    this->Tick();
    return;
  }
  // Too soon after the last: the wake stays pending, the timer takes it.
  this->ScheduleTick(MinimumTickInterval - static_cast<unsigned long>(since), false);
}

void vtkAcuvaneTrackingPanel::Stop()
{
  // Logging and the quality check end before the client does. Unlike Connect(false), this reports
  // no drops and leaves the status text as it is.
  if (this->LogPanel)
  {
    this->LogPanel->StopLogging();
  }
  if (this->QAPanel)
  {
    this->QAPanel->Tick(false, nullptr);
  }
  this->CancelTick();
  this->TrackerClient->Disconnect();
}

void vtkAcuvaneTrackingPanel::SetTrackerStatus(const std::string& status)
{
  // Called at each tick while connected, often with the same text; the comparison spares the label
  // needless redraws.
  if (this->TrackerStatusLabel && status != this->TrackerStatusLabel->GetText())
  {
    this->TrackerStatusLabel->SetText(status.c_str());
  }
}

void vtkAcuvaneTrackingPanel::RemoveTip()
{
  if (this->TipPositionEntries)
  {
    for (int axis = 0; axis < 3; ++axis)
    {
      this->TipPositionEntries->GetWidget(axis)->SetValue("");
    }
  }
  // Tested apart from the entries, since either can exist without the other.
  if (this->GUI)
  {
    this->GUI->GetSecondaryMonitor()->ShowBreathHoldGate("", false);
    this->GUI->GetSecondaryMonitor()->ShowTipToSlice("", vtkAcuvaneTipToSlice::Far);
    this->GUI->GetSecondaryMonitor()->RemoveOverlayRealTimeNeedleTip();
  }
  this->RedViewNeedle->SetGateText("", false);
  this->RedViewNeedle->Remove();
}

void vtkAcuvaneTrackingPanel::Connect(bool connect)
{
  if (!this->IsCreated() || !this->GUI)
  {
    return;
  }
  // The teardown runs for true as well as for false, so a reconnect starts from the same state as
  // a first connection.
  if (this->LogPanel)
  {
    this->LogPanel->StopLogging();
  }
  if (this->QAPanel)
  {
    this->QAPanel->Tick(false, nullptr);
  }
  this->CancelTick();
  // Has to come before Disconnect: it reads the state of the connection that is ending, and says
  // nothing once that is NotConnected.
  this->ReportDrops();
  this->TrackerClient->Disconnect();
  this->RemoveTip();
  this->SetTrackerStatus(NotConnectedText);
  if (this->LogPanel)
  {
    // Follows the disconnect so that IsConnected gives the button the new state.
    this->LogPanel->UpdateLoggingButton(this->IsConnected());
  }
  if (!connect)
  {
    return;
  }
  const std::string address = Trimmed(this->TrackerAddressEntry->GetWidget()->GetValue());
  std::string host;
  int port = 0;
  if (!ParseAddress(address, host, port))
  {
    // EndConnection calls back into Connect with false, which returns before it gets to the
    // address, so the recursion is one level deep.
    this->EndConnection("Cannot connect to " + address + ": the address is not HOST:PORT");
    return;
  }
  this->RememberEntry(this->TrackerAddressEntry, TrackerAddressSetting.Key);
  // The client learns the names before it connects, so the first poses to arrive already find them
  // set.
  this->TrackTools();
  this->TrackerClient->Connect(host, port);
  // The time without a needle is counted from here until its first pose arrives.
  this->ConnectedAt = std::chrono::steady_clock::now();
  this->ConnectionAnnounced = false;
  // The sequence read in the previous connection would otherwise be the starting point in the new
  // one.
  this->LastNeedleSequence = 0;
  this->PosesTaken = 0;
  this->SetTrackerStatus("Connecting to " + host + ":" + std::to_string(port));
  this->ScheduleTick();
}

void vtkAcuvaneTrackingPanel::TrackTools()
{
  // Passes both names on each change, including an empty one where an entry is blank.
  this->TrackerClient->SetTrackedTools({ Trimmed(this->NeedleToolEntry->GetWidget()->GetValue()),
    Trimmed(this->ReferenceToolEntry->GetWidget()->GetValue()) });
}

void vtkAcuvaneTrackingPanel::ReportDrops()
{
  if (this->TrackerClient->GetState() == vtkAcuvaneTrackerClient::NotConnected)
  {
    return; // reported when it ended
  }
  const auto drops = this->TrackerClient->GetDropCounts();
  std::string counts;
  for (int drop = 0; drop < vtkAcuvaneTrackerMessageReader::NumberOfDrops; ++drop)
  {
    // Kinds with a count of zero are left out, and the comma goes before each part but the first.
    // With nothing dropped the text stays empty and no message is sent.
    if (drops[drop] > 0)
    {
      counts += (counts.empty() ? "" : ", ") + std::to_string(drops[drop]) + " " +
        vtkAcuvaneTrackerMessageReader::GetDropName(drop);
    }
  }
  if (const std::uint64_t untracked = this->TrackerClient->GetNumberOfUntrackedPoses())
  {
    counts += (counts.empty() ? "" : ", ") + std::to_string(untracked) + " of untracked tools";
  }
  if (!counts.empty())
  {
    const std::string message = "Tracker at " + this->TrackerClient->GetHost() + ":" +
      std::to_string(this->TrackerClient->GetPort()) + ": messages dropped: " + counts;
    vtkLumoraApplication::GetInstance()->InformationMessage(message.c_str());
  }
}

void vtkAcuvaneTrackingPanel::EndConnection(const std::string& status)
{
  // Goes first because Connect writes "Not connected" into the status, which the reason below then
  // replaces.
  this->Connect(false);
  // Setting the state raises no event: the box follows without a second disconnect.
  this->ConnectCheckButton->GetWidget()->SetSelectedState(0);
  this->SetTrackerStatus(status);
  vtkLumoraApplication::GetInstance()->ErrorMessage(status.c_str());
}

void vtkAcuvaneTrackingPanel::Tick()
{
  // The timer that ran this is spent; the wake is taken now, before the state and the poses.
  this->TrackerTimerId.clear();
  // The id is already cleared, so what this removes is the wake handler; ScheduleTick sets it
  // again if tracking goes on.
  this->CancelTick();
  this->LastTickAt = std::chrono::steady_clock::now();
  // A wake raised after this point makes the descriptor readable again and brings another tick.
  // Clearing it after the reading could swallow the news of a pose that came in between.
  this->TrackerClient->ClearWake();
  if (!this->GUI || !this->IsCreated())
  {
    return;
  }
  const std::string where =
    this->TrackerClient->GetHost() + ":" + std::to_string(this->TrackerClient->GetPort());
  switch (this->TrackerClient->GetState())
  {
    case vtkAcuvaneTrackerClient::NotConnected:
      // Returning without a new tick ends the chain; Connect starts it again.
      return;
    case vtkAcuvaneTrackerClient::Failed:
      this->EndConnection(
        "Cannot connect to " + where + ": " + this->TrackerClient->GetFailureReason());
      return;
    case vtkAcuvaneTrackerClient::Lost:
      this->EndConnection("Connection lost");
      return;
    case vtkAcuvaneTrackerClient::Refused:
      this->EndConnection(this->TrackerClient->GetFailureReason());
      return;
    case vtkAcuvaneTrackerClient::Connecting:
      // No pose can be taken yet; the next wake or the timer looks at the state again.
      this->ScheduleTick();
      return;
    case vtkAcuvaneTrackerClient::Connected:
      break;
  }
  // Connect resets the flag, so the message appears once per connection although this runs at each
  // tick.
  if (!this->ConnectionAnnounced)
  {
    this->ConnectionAnnounced = true;
    vtkLumoraApplication::GetInstance()->InformationMessage(("Connected to " + where).c_str());
  }
  const double unseen = this->TakeLatestPose();
  const int seconds = static_cast<int>(std::floor(unseen));
  // An age of 0.9 s still reads as connected; 3.7 s reads "not seen for 3 s", in whole seconds
  // rounded down.
  this->SetTrackerStatus(unseen >= NeedleSeenSeconds
      ? "Needle tool not seen for " + std::to_string(seconds) + " s"
      : "Connected to " + where);
  if (this->LogPanel)
  {
    this->LogPanel->UpdateLoggingButton(this->IsConnected());
    this->LogPanel->FlushIfDue();
  }
  if (this->QAPanel)
  {
    this->QAPanel->Tick(this->IsConnected(), this->GUI->GetSecondaryMonitor()->GetRenderWindow());
  }
  // Comes last, so the interval runs from the end of this tick's work.
  this->ScheduleTick();
}

double vtkAcuvaneTrackingPanel::TakeLatestPose()
{
  const auto now = std::chrono::steady_clock::now();
  const std::string needleName = Trimmed(this->NeedleToolEntry->GetWidget()->GetValue());
  vtkAcuvaneTrackerClient::ToolPose latest;
  if (!this->TrackerClient->GetLatestPose(needleName, latest))
  {
    return std::chrono::duration<double>(now - this->ConnectedAt).count();
  }
  // Uses the time of arrival on the local steady clock, not the tracker's time stamp, so the two
  // clocks need not agree.
  const double age = std::chrono::duration<double>(now - latest.Received).count();
  vtkSCNXAcuvaneModuleNode* node = this->GUI->GetSCNXNode();
  // Without the registration no tip can be computed. The age is still returned for the status
  // line, and LastNeedleSequence does not advance.
  if (!node || !node->GetTrackerToPhantomMatrix() || !node->GetPhantomToImageRASMatrix())
  {
    return age;
  }
  // Every pose since the last tick is logged; the newest is shown.
  std::vector<vtkAcuvaneTrackerClient::PosePair> pairs;
  this->TrackerClient->GetPairsSince(needleName,
    Trimmed(this->ReferenceToolEntry->GetWidget()->GetValue()), this->LastNeedleSequence, pairs);
  vtkAcuvaneNeedleTipGeometry geometry;
  geometry.SetToolTipOffset(node->GetToolTipOffset());
  // vtkMatrix4x4 keeps its 16 elements in one row-major block, so the address of the first serves
  // as an array.
  geometry.SetRegistration(&node->GetTrackerToPhantomMatrix()->Element[0][0],
    &node->GetPhantomToImageRASMatrix()->Element[0][0]);
  double tip[3], tool[3];
  bool taken = false;
  double stamp = 0.0;
  const bool inserting =
    node->GetCurrentStep() == vtkSCNXAcuvaneModuleNode::WORKPHASE_INSERTION;
  vtkAcuvaneTrackingRecord record;
  for (const vtkAcuvaneTrackerClient::PosePair& pair : pairs)
  {
    // Advances before the tip is computed, so a pose that ComputeTip refuses is not fetched again
    // at the next tick.
    this->LastNeedleSequence = pair.Tool.Sequence;
    if (!geometry.ComputeTip(pair.Tool.Pose.Matrix,
          pair.Referenced ? pair.Reference.Pose.Matrix : nullptr, tip, tool))
    {
      continue;
    }
    taken = true;
    stamp = pair.Tool.Pose.TimeStamp;
    ++this->PosesTaken;
    if (this->QAPanel)
    {
      this->QAPanel->TakePose(pair.Tool.Pose.TimeStamp, tip);
    }
    // A fresh record for each pose: MeasureGate may leave it untouched, and the gate state of the
    // pose before would then be logged and shown as this one's. After the loop it belongs to the
    // last pose taken, as `stamp` does.
    record = vtkAcuvaneTrackingRecord();
    // Runs without a log panel too, since the gate's text below is made from the record.
    this->MeasureGate(pair, inserting, record);
    if (this->LogPanel)
    {
      std::copy(tip, tip + 3, record.Tip);
      record.TimeStamp = pair.Tool.Pose.TimeStamp;
      std::copy(pair.Tool.Pose.Matrix, pair.Tool.Pose.Matrix + 16, record.Needle);
      record.Referenced = pair.Referenced;
      // Copied whether or not there is a reference; Referenced tells a reader of the record if the
      // matrix counts.
      std::copy(pair.Reference.Pose.Matrix, pair.Reference.Pose.Matrix + 16, record.Reference);
      this->LogPanel->WriteTrackingRecord(record, pair.Tool.Received);
    }
  }
  // Nothing new to show, so the display keeps the last tip; the age alone tells the operator that
  // it is growing old.
  if (!taken)
  {
    return age;
  }
  vtkAcuvaneStep::ShowCoordinates(this->TipPositionEntries, tip);
  // The needle belongs over the planning image while inserting: on the validation scan, or
  // while calibrating or planning, it would be a second needle where none is.
  if (inserting)
  {
    vtkRenderWindow* overlay = this->GUI->GetSecondaryMonitor()->GetRenderWindow();
    // PoseShown comes before the drawing and CheckFrames after it; the drawing in ShowNeedle
    // belongs between the two.
    if (this->QAPanel)
    {
      this->QAPanel->PoseShown(stamp, overlay);
    }
    // Stays empty when the pose was not gated, which shows no gate. A gated one reads, for
    // instance, "Gate IN 0.8 mm".
    char gate[64] = "";
    if (record.Gated)
    {
      std::snprintf(gate, sizeof(gate), "Gate %s %.1f mm", record.InGate ? "IN" : "OUT",
        record.GateDisplacement);
    }
    this->ShowNeedle(node, tool, tip, gate, record.InGate);
    if (this->QAPanel)
    {
      this->QAPanel->CheckFrames(overlay);
    }
  }
  else
  {
    // Clears at each tick that took a pose, so a needle drawn during insertion goes once the
    // workphase changes. The tip entries above are filled in either case.
    this->GUI->GetSecondaryMonitor()->ShowBreathHoldGate("", false);
    this->GUI->GetSecondaryMonitor()->ShowTipToSlice("", vtkAcuvaneTipToSlice::Far);
    this->GUI->GetSecondaryMonitor()->RemoveOverlayRealTimeNeedleTip();
    this->RedViewNeedle->Remove();
  }
  return age;
}

void vtkAcuvaneTrackingPanel::ShowNeedle(vtkSCNXAcuvaneModuleNode* node, const double tool[3],
  const double tip[3], const std::string& gateText, bool inGate)
{
  // Goes first because following the tip may move the Red slice, and the needle below has to be
  // drawn against the slice where it ends up.
  this->ShowTipToSlice(node, tip);
  this->GUI->GetSecondaryMonitor()->ShowBreathHoldGate(gateText.c_str(), inGate);
  this->RedViewNeedle->SetGateText(gateText.c_str(), inGate);
  // Without a plan (none made yet, or reset) there is nothing to measure against.
  std::string text;
  // With no plan the text stays empty and the needle is drawn without distances. With one it
  // reads, for instance, "To target: 12.4 mm   Depth: 57.6 mm".
  if (node->GetActualPlanInsertionDepth() > 0.0)
  {
    double toTarget = 0.0, depth = 0.0;
    vtkAcuvaneNeedleTipGeometry::MeasureAgainstPlan(
      tip, node->GetPlanEntryPoint(), node->GetPlanTargetPoint(), toTarget, depth);
    text = "To target: " + Millimetres(toTarget) + "   Depth: " + Millimetres(depth);
  }
  this->GUI->GetSecondaryMonitor()->ShowRealTimeNeedle(tool, tip, text.c_str());
  vtkLumoraApplicationGUI* app = this->GUI->GetApplicationGUI();
  // Without an application GUI the view needle is handed a null slice GUI.
  this->RedViewNeedle->Show(app ? app->GetMainSliceGUI("Red") : nullptr, tool, tip);
}

void vtkAcuvaneTrackingPanel::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "TrackerTimerId: " << this->TrackerTimerId << "\n";
  os << indent << "PosesTaken: " << this->PosesTaken << "\n";
  os << indent << "TrackerClient:\n";
  this->TrackerClient->PrintSelf(os, indent.GetNextIndent());
}
