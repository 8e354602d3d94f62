/*
 * Runs the wizard page on which the needle is inserted under the overlay. ShowUserInterface builds
 * the page once, then places it and attaches the widget observers each time it is shown. Widget
 * events arrive in ProcessGUIEvents, which handles the configuration file, tip offset, needle
 * line, log and QA button itself and passes the rest to the tracking panel. ConfigFrame doubles as
 * the sign that the page exists, so methods that touch widgets test it first. Messages from the
 * log and QA panels come back through TellOperator, and the tracking panel's timer through
 * TrackerTimerEvent.
 */
#include "vtkAcuvaneInsertStep.h"

#include "vtkAcuvaneModuleGUI.h"
#include "vtkAcuvaneModuleLogic.h"
#include "vtkAcuvaneSecondaryMonitor.h"
#include "vtkAcuvaneTrackingLogPanel.h"
#include "vtkAcuvaneTrackingPanel.h"
#include "vtkAcuvaneTrackingQAPanel.h"
#include "vtkAcuvaneTrackerClient.h"
#include "vtkKWPushButton.h"
#include "vtkKWCheckButton.h"
#include "vtkKWCheckButtonWithLabel.h"
#include "vtkKWEntry.h"
#include "vtkKWEntrySet.h"
#include "vtkKWEntryWithLabel.h"
#include "vtkKWFrame.h"
#include "vtkKWFrameWithLabel.h"
#include "vtkKWLabel.h"
#include "vtkKWLoadSaveButton.h"
#include "vtkKWLoadSaveDialog.h"
#include "vtkKWWizardWidget.h"
#include "vtkLibraryMessageText.h"
#include "vtkLumoraApplication.h"
#include "vtkOperatorNumber.h"
#include "vtkSCNXAcuvaneModuleNode.h"

#include <vtkCallbackCommand.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkTimerLog.h>

#include <tcl.h>

#include <cstdio>
#include <cstring>

vtkObjectFactoryNewMacro(vtkAcuvaneInsertStep);

namespace
{
// Options for Tk's pack command, appended to the widget name in PlacePage. Widgets packed "-side
// left" share a row with what follows them, while "-side top" stacks them.
const char* const FramePlacement = "-side top -anchor nw -fill x -padx 0 -pady 2";
const char* const StatusPlacement = "-side left -anchor nw -fill x -padx 0 -pady 2";
const char* const FileButtonPlacement = "-side top -anchor nw -padx 2 -pady 2";
const char* const EntrySetPlacement = "-side top  -anchor nw -padx 2 -pady 2";

const char* const NotLoadedText = "Tracker config file not loaded yet";
const char* const ReadText = "Config file read correctly";
// Serves twice: as the status label's text after a failed read, and as the message to the operator
// when the logic gave no reason of its own.
const char* const NotReadText = "Config file could not be read";

// The logic reports why a file was refused through its error macro; the operator is told the
// reason without the macro's head.
void KeepRefusal(vtkObject*, unsigned long, void* clientData, void* callData)
{
  // An ErrorEvent carries its text as a char pointer in the call data. The client data is the
  // caller's string, which is overwritten each time, so after several errors the last one remains.
  if (callData)
  {
    *static_cast<std::string*>(clientData) =
      vtkLibraryMessageText(static_cast<const char*>(callData));
  }
}
}

// The three panels are created here and not with the page, so their getters give an object even
// before the first ShowUserInterface. Their widgets come later, in BuildPage.
vtkAcuvaneInsertStep::vtkAcuvaneInsertStep()
  : TrackingQAPanel(vtkSmartPointer<vtkAcuvaneTrackingQAPanel>::New())
  , TrackingLogPanel(vtkSmartPointer<vtkAcuvaneTrackingLogPanel>::New())
  , TrackingPanel(vtkSmartPointer<vtkAcuvaneTrackingPanel>::New())
{
  this->SetName("3/5. Insert");
  this->SetDescription("Do the needle insertion");
  this->SetHelpText(
    "Insert the needle under the overlay: on the slices between entry and target it shows the "
    "path, depth marks every 10 mm and the table position; scroll the Red view through them.\n"
    "With a tracker: \"Load registration\" reads the tracker configuration (.cfg); fill in "
    "\"Tracker address:\", \"Needle tool:\" and \"Reference body:\" and tick \"Connect to "
    "tracker:\". The tip shows in \"Needle tip position:\", on the overlay and in the Red view; "
    "\"Display needle line:\" shows or hides the needle, \"Tool tip offset:\" sets "
    "the tip's place on the tool (mm). \"Log file\" chooses a file (.dat) and \"Start logging\" "
    "records the tip in it. \"Set gate\" takes the reference body's pose at the breath-hold of "
    "the planning scan; while inserting the overlay and the Red view tell whether the patient is "
    "IN or OUT of it; the overlay tells how far the tip is from the slice shown, and \"Follow the "
    "tip\" shows the slice through the tip. \"Tracking QA\" records the needle held still for "
    "10 s and reports "
    "the update rate, missing frames, jitter, drift and the delay to the overlay, Pass or "
    "Attention, written beside the log file.");
  this->WizardGUICallbackCommand->SetCallback(&vtkAcuvaneStep::WizardGUICallback);
  // The tracking panel is given the same log and QA panel objects that this step drives from its
  // buttons, so both sides work on one log and one QA run.
  this->TrackingPanel->SetLogPanel(this->TrackingLogPanel);
  this->TrackingPanel->SetQAPanel(this->TrackingQAPanel);
  this->TrackingQAPanel->SetReporter(
    [this](const std::string& message) { this->TellOperator(message); });
  // The callback is passed by name as text, so the compiler does not check it: renaming
  // TrackerTimerEvent means changing this string as well.
  this->TrackingPanel->SetTimerTarget(this, "TrackerTimerEvent");
  this->TrackingLogPanel->SetReporter(
    [this](const std::string& message) { this->TellOperator(message); });
}

vtkAcuvaneInsertStep::~vtkAcuvaneInsertStep()
{
  // Both reporters capture this step by raw pointer. They are cleared before anything else is torn
  // down, so that a message raised during destruction cannot call into a half-destroyed step.
  this->TrackingLogPanel->SetReporter(nullptr);
  this->TrackingQAPanel->SetReporter(nullptr);
  this->RemoveGUIObservers();
  // GetPointer() is needed because a braced list in a range-for must hold one single type, and a
  // smart pointer beside a raw one would not compile.
  for (vtkKWEntrySet* entries : { this->TrackingPanel->GetTipPositionEntries(),
         this->OffsetEntries.GetPointer() })
  {
    this->ReleaseReferencesForKWEntrySet(entries);
  }
}

// The order matters: the widgets must exist before they are packed or observed, and the initial
// values written in BuildPage are set before the observers are attached. Without a wizard whose
// client area is created, only the name and description are set.
void vtkAcuvaneInsertStep::ShowUserInterface()
{
  this->ShowUserInterfaceNamed("3/4. Insert");
  this->SetDescription("Do the needle insertion");
  vtkKWWizardWidget* wizard = this->GetGUI() ? this->GetGUI()->GetWizardWidget() : nullptr;
  if (!wizard || !wizard->GetClientArea()->IsCreated())
  {
    return;
  }
  this->BuildPage(wizard->GetClientArea());
  this->PlacePage();
  this->InstallCallbacks();
  this->AddGUIObservers();
  this->PopulateControls();
  this->TimerLog->StartTimer();
}

// The panels' widgets are created between the step's own, in the order of the page.
void vtkAcuvaneInsertStep::BuildPage(vtkKWFrame* clientArea)
{
  if (this->ConfigFrame)
  {
    return;
  }
  auto frame = [clientArea](const char* label) {
    auto made = CreateWidgetIn<vtkKWFrameWithLabel>(clientArea);
    made->SetLabelText(label);
    return made;
  };
  auto label = [](vtkKWWidget* parent, const char* text) {
    auto made = CreateWidgetIn<vtkKWLabel>(parent);
    made->SetText(text);
    return made;
  };

  this->ConfigFrame = frame("");
  this->ConfigStatusLabel = label(this->ConfigFrame->GetFrame(), NotLoadedText);
  this->ConfigButton = CreateFileButton(this->ConfigFrame->GetFrame(), "Load registration",
    "Load tracker config file", false, "{{CFG File} {.cfg}} {{All Files} {*.*}}");

  this->TrackerFrame = frame("");
  this->TrackingPanel->CreateConnectButton(this->TrackerFrame->GetFrame());
  this->NeedleLineCheckButton =
    CreateWidgetIn<vtkKWCheckButtonWithLabel>(this->TrackerFrame->GetFrame());
  this->NeedleLineCheckButton->SetLabelText("Display needle line:");
  // Selected before AddGUIObservers runs on the first show, so this initial state does not pass
  // through ProcessGUIEvents.
  this->NeedleLineCheckButton->GetWidget()->SetSelectedState(1);
  this->TrackingPanel->CreateConnectionEntries(this->TrackerFrame->GetFrame());
  this->TrackingQAPanel->Create(this->TrackerFrame->GetFrame());
  this->TrackingPanel->CreateInsertionButtons(this->TrackerFrame->GetFrame());

  this->NeedleFrame = frame("Needle tool info");
  this->TipRow = CreateWidgetIn<vtkKWFrame>(this->NeedleFrame->GetFrame());
  this->TipCaption = label(this->TipRow, "Needle tip position: ");
  this->TrackingPanel->CreateTipEntries(this->TipRow);
  this->OffsetRow = CreateWidgetIn<vtkKWFrame>(this->NeedleFrame->GetFrame());
  this->OffsetCaption = label(this->OffsetRow, "Tool tip offset: ");
  this->OffsetEntries = CreateCoordinateEntries(this->OffsetRow);
  for (int axis = 0; axis < 3; ++axis)
  {
    this->OffsetEntry(axis)->SetValueAsDouble(0.0);
  }

  this->LoggingFrame = frame("Logging..");
  this->TrackingLogPanel->Create(this->LoggingFrame->GetFrame());
}

// Packs the widgets in table order. Order counts among widgets of one parent: the caption "Needle
// tip position: " is packed to the left first, so the entries land beside it, and moving a line
// within the table moves the widget on the page. A parent may be packed before or after its
// children.
void vtkAcuvaneInsertStep::PlacePage()
{
  vtkAcuvaneTrackingPanel* tracking = this->TrackingPanel;
  vtkAcuvaneTrackingLogPanel* logging = this->TrackingLogPanel;
  const struct
  {
    vtkKWWidget* Widget;
    const char* Placement;
  } placements[] = {
    { this->ConfigFrame, FramePlacement },
    { this->ConfigStatusLabel, StatusPlacement },
    { this->ConfigButton, FileButtonPlacement },
    { this->TrackerFrame, FramePlacement },
    { tracking->GetConnectCheckButton(), "-side left -anchor nw -padx 2 -pady 2" },
    { this->NeedleLineCheckButton, "-side top -anchor nw -padx 2 -pady 2" },
    { tracking->GetTrackerAddressEntry(), "-side top -anchor nw -padx 2 -pady 2" },
    { tracking->GetNeedleToolEntry(), "-side top -anchor nw -padx 2 -pady 2" },
    { tracking->GetReferenceToolEntry(), "-side top -anchor nw -padx 2 -pady 2" },
    { tracking->GetTrackerStatusLabel(), FramePlacement },
    { this->TrackingQAPanel->GetQAButton(), "-side top -anchor nw -padx 2 -pady 2" },
    { this->TrackingQAPanel->GetQAResultLabel(), FramePlacement },
    { tracking->GetSetGateButton(), "-side top -anchor nw -padx 2 -pady 2" },
    { tracking->GetFollowTipButton(), "-side top -anchor nw -padx 2 -pady 2" },
    { this->NeedleFrame, FramePlacement },
    { this->TipRow, FramePlacement },
    { this->TipCaption, "-side left -anchor nw -padx 2 -pady 2" },
    { tracking->GetTipPositionEntries(), EntrySetPlacement },
    { this->OffsetRow, FramePlacement },
    { this->OffsetCaption, "-side left -anchor nw -padx 0 -pady 2" },
    { this->OffsetEntries, EntrySetPlacement },
    { this->LoggingFrame, FramePlacement },
    { logging->GetLoggingStatusLabel(), StatusPlacement },
    { logging->GetLogFileButton(), FileButtonPlacement },
    { logging->GetStartLoggingButton(), "-side top -anchor ne -padx 2 -pady 2" },
  };
  for (const auto& placement : placements)
  {
    this->Script("pack %s %s", placement.Widget->GetWidgetName(), placement.Placement);
  }
}

vtkAcuvaneTrackingPanel* vtkAcuvaneInsertStep::GetTrackingPanel()
{
  return this->TrackingPanel;
}

vtkAcuvaneTrackingLogPanel* vtkAcuvaneInsertStep::GetTrackingLogPanel()
{
  return this->TrackingLogPanel;
}

vtkAcuvaneTrackingQAPanel* vtkAcuvaneInsertStep::GetTrackingQAPanel()
{
  return this->TrackingQAPanel;
}

// This getter and the other widget getters of the step return null until BuildPage has run.
vtkKWLabel* vtkAcuvaneInsertStep::GetConfigStatusLabel()
{
  return this->ConfigStatusLabel;
}

vtkKWLoadSaveButton* vtkAcuvaneInsertStep::GetConfigButton()
{
  return this->ConfigButton;
}

vtkKWCheckButtonWithLabel* vtkAcuvaneInsertStep::GetNeedleLineCheckButton()
{
  return this->NeedleLineCheckButton;
}

vtkKWEntrySet* vtkAcuvaneInsertStep::GetOffsetEntries()
{
  return this->OffsetEntries;
}

// Takes axis 0 to 2 and needs the built page, since OffsetEntries is null before that. The callers
// in this class are reached only after a ConfigFrame test, or make one themselves.
vtkKWEntry* vtkAcuvaneInsertStep::OffsetEntry(int axis)
{
  return this->OffsetEntries->GetWidget(axis);
}

void vtkAcuvaneInsertStep::AddGUIObservers()
{
  // VTK adds a further observer on each AddObserver call, even for the same command. Removing the
  // old ones first keeps a page shown twice from handling one click twice.
  this->RemoveGUIObservers();
  if (!this->ConfigFrame)
  {
    return;
  }
  vtkCommand* command = this->WizardGUICallbackCommand;
  vtkAcuvaneTrackingLogPanel* logging = this->TrackingLogPanel;
  // The observed object is the dialog inside the button, and for labelled check buttons the inner
  // widget. ProcessGUIEvents compares its caller with these same inner objects, so both places
  // must change together.
  this->ConfigButton->GetLoadSaveDialog()->AddObserver(
    vtkKWLoadSaveDialog::DialogClosedEvent, command);
  logging->GetLogFileButton()->GetLoadSaveDialog()->AddObserver(
    vtkKWLoadSaveDialog::DialogClosedEvent, command);
  for (vtkKWCheckButton* check :
    { this->NeedleLineCheckButton->GetWidget(), logging->GetStartLoggingButton() })
  {
    check->AddObserver(vtkKWCheckButton::SelectedStateChangedEvent, command);
  }
  for (int axis = 0; axis < 3; ++axis)
  {
    this->OffsetEntry(axis)->AddObserver(vtkKWEntry::EntryValueChangedEvent, command);
  }
  this->TrackingQAPanel->GetQAButton()->AddObserver(vtkKWPushButton::InvokedEvent, command);
  this->TrackingPanel->AddGUIObservers(command);
}

// Mirrors AddGUIObservers: a widget observed there needs its removal here. RemoveObserver with a
// command drops that command's observers for whatever event, so no tags are kept.
void vtkAcuvaneInsertStep::RemoveGUIObservers()
{
  if (!this->ConfigFrame)
  {
    return;
  }
  vtkCommand* command = this->WizardGUICallbackCommand;
  vtkAcuvaneTrackingLogPanel* logging = this->TrackingLogPanel;
  this->ConfigButton->GetLoadSaveDialog()->RemoveObserver(command);
  logging->GetLogFileButton()->GetLoadSaveDialog()->RemoveObserver(command);
  for (vtkKWCheckButton* check :
    { this->NeedleLineCheckButton->GetWidget(), logging->GetStartLoggingButton() })
  {
    check->RemoveObserver(command);
  }
  for (int axis = 0; axis < 3; ++axis)
  {
    this->OffsetEntry(axis)->RemoveObserver(command);
  }
  this->TrackingQAPanel->GetQAButton()->RemoveObserver(command);
  this->TrackingPanel->RemoveGUIObservers(command);
}

// Acts only while the node has a planning volume and its volume in use is exactly "Planning";
// otherwise the event is dropped. The ConfigFrame test in the same condition makes the widget
// accesses below possible.
void vtkAcuvaneInsertStep::ProcessGUIEvents(vtkObject* caller, unsigned long event, void*)
{
  vtkSCNXAcuvaneModuleNode* node = this->GetGUI() ? this->GetGUI()->GetSCNXNode() : nullptr;
  if (!node || !node->GetPlanningVolumeNode() || !node->GetVolumeInUse() ||
    std::strcmp(node->GetVolumeInUse(), "Planning") != 0 || this->ProcessingGUIEvent ||
    !this->ConfigFrame)
  {
    return;
  }
  // While this is set, an event raised by the handler's own work is dropped at the test above, for
  // instance one caused by ToolTipOffsetChanged writing the entries back.
  this->ProcessingGUIEvent = true;
  vtkKWLoadSaveDialog* configDialog = this->ConfigButton->GetLoadSaveDialog();
  vtkKWLoadSaveDialog* logDialog =
    this->TrackingLogPanel->GetLogFileButton()->GetLoadSaveDialog();
  vtkKWCheckButton* startLogging = this->TrackingLogPanel->GetStartLoggingButton();
  const bool offsetEntry = caller == this->OffsetEntry(0) || caller == this->OffsetEntry(1) ||
    caller == this->OffsetEntry(2);
  // A dialog closed with an empty file name fails this test and the one for the log dialog, so it
  // falls through to the tracking panel's handler and loads nothing here.
  if (caller == configDialog && event == vtkKWLoadSaveDialog::DialogClosedEvent &&
    *configDialog->GetFileName())
  {
    // The name is stored first because LoadConfigButtonCallback takes no argument and reads
    // ConfigFileName.
    this->SetConfigFileName(configDialog->GetFileName());
    configDialog->SaveLastPathToRegistry("OpenPath");
    this->LoadConfigButtonCallback();
  }
  else if (offsetEntry && event == vtkKWEntry::EntryValueChangedEvent)
  {
    this->ToolTipOffsetChanged();
  }
  else if (caller == this->NeedleLineCheckButton->GetWidget() &&
    event == vtkKWCheckButton::SelectedStateChangedEvent)
  {
    // One check box drives two displays: the needle line on the overlay through the secondary
    // monitor, and the needle handled by the tracking panel. Both get the same state.
    const bool visible = this->NeedleLineCheckButton->GetWidget()->GetSelectedState() != 0;
    this->GetGUI()->GetSecondaryMonitor()->SetRealTimeNeedleLineActorVisibility(visible);
    this->TrackingPanel->SetNeedleVisibility(visible);
  }
  else if (caller == logDialog && event == vtkKWLoadSaveDialog::DialogClosedEvent &&
    *logDialog->GetFileName())
  {
    this->TrackingLogPanel->SetLogFileName(logDialog->GetFileName());
    logDialog->SaveLastPathToRegistry("OpenPath");
    this->LogFileSaveButtonCallback();
  }
  else if (caller == startLogging && event == vtkKWCheckButton::SelectedStateChangedEvent)
  {
    this->LogFileCheckButtonCallback(startLogging->GetSelectedState() != 0);
  }
  else if (caller == this->TrackingQAPanel->GetQAButton() &&
    event == vtkKWPushButton::InvokedEvent)
  {
    this->RunTrackingQA(vtkAcuvaneTrackingQAPanel::DefaultSeconds);
  }
  else
  {
    this->TrackingPanel->ProcessGUIEvents(caller, event);
  }
  // Every branch above ends here. A return added inside a branch would leave the flag set, and the
  // step would ignore widget events from then on.
  this->ProcessingGUIEvent = false;
}

// Listens to the logic's ErrorEvent just for the duration of the read, to catch the reason for a
// refusal. On success the offset entries are refilled from the node and this step's earlier
// message is taken back; on failure the entries stay as they were.
void vtkAcuvaneInsertStep::LoadConfigButtonCallback()
{
  vtkAcuvaneModuleLogic* logic = this->GetGUI() ? this->GetGUI()->GetLogic() : nullptr;
  if (!logic || !this->ConfigFrame)
  {
    return;
  }
  std::string refusal;
  vtkNew<vtkCallbackCommand> keepRefusal;
  keepRefusal->SetCallback(&KeepRefusal);
  keepRefusal->SetClientData(&refusal);
  const unsigned long tag = logic->AddObserver(vtkCommand::ErrorEvent, keepRefusal);
  const bool read = logic->ReadConfigFile(this->ConfigFileName.c_str());
  // The observer points at the local string refusal, so it has to go before this method returns by
  // either path.
  logic->RemoveObserver(tag);

  if (!read)
  {
    this->ConfigStatusLabel->SetText(NotReadText);
    this->TellOperator(refusal.empty() ? NotReadText : refusal);
    return;
  }
  this->ConfigStatusLabel->SetText(ReadText);
  this->ShowToolTipOffset();
  this->ClearMessage();
}

// Relies on ProcessGUIEvents having checked the GUI and the node. The three entries are parsed
// into a local array and reach the node together or not at all. With 0, 0, 5 in the node and "1",
// "x", "5" typed, the loop stops at the second entry, the 1 is discarded, and the entries show 0,
// 0, 5 again.
void vtkAcuvaneInsertStep::ToolTipOffsetChanged()
{
  vtkSCNXAcuvaneModuleNode* node = this->GetGUI()->GetSCNXNode();
  double offset[3];
  for (int axis = 0; axis < 3; ++axis)
  {
    // Copied into a string because ShowToolTipOffset overwrites the entry before the message
    // quotes what was typed.
    const std::string text = this->OffsetEntry(axis)->GetValue();
    if (!vtkOperatorNumber(text.c_str(), offset[axis]))
    {
      // Taken as 0 it would move the tip along the needle without the operator knowing.
      this->ShowToolTipOffset();
      this->TellOperator(std::string("Tool tip offset: \"") + text +
        "\" is not a number; the offset is unchanged");
      return;
    }
  }
  node->SetToolTipOffset(offset);
  this->ClearMessage();
}

void vtkAcuvaneInsertStep::ShowToolTipOffset()
{
  vtkSCNXAcuvaneModuleNode* node = this->GetGUI()->GetSCNXNode();
  if (!node)
  {
    return;
  }
  for (int axis = 0; axis < 3; ++axis)
  {
    this->OffsetEntry(axis)->SetValueAsDouble(node->GetToolTipOffset()[axis]);
  }
}

// Puts the text on the wizard's message line and hands it to the application's error messages. The
// text is also kept in Message, by which ClearMessage later recognises it. Needs a GUI to be set.
void vtkAcuvaneInsertStep::TellOperator(const std::string& message)
{
  this->Message = message;
  this->GetGUI()->GetWizardWidget()->SetMessageText(message.c_str());
  vtkLumoraApplication::GetInstance()->ErrorMessage(message.c_str());
}

void vtkAcuvaneInsertStep::ClearMessage()
{
  vtkKWWizardWidget* wizard = this->GetGUI()->GetWizardWidget();
  // Empties the line only if it still shows this step's last message; a text that something else
  // has written since stays.
  if (!this->Message.empty() && this->Message == wizard->GetMessageText())
  {
    wizard->SetMessageText("");
  }
  this->Message.clear();
}

// The base class runs first, since ValidationAccepted is read after it. Once accepted, the depth
// lines and the live needle tip are removed from the overlay.
void vtkAcuvaneInsertStep::Validate()
{
  this->Superclass::Validate();
  // Still inserting (the validation was refused): the guidance stays.
  if (!this->GetGUI() || !this->ValidationAccepted)
  {
    return;
  }
  vtkAcuvaneSecondaryMonitor* overlay = this->GetGUI()->GetSecondaryMonitor();
  overlay->RemoveDepthPerceptionLines();
  overlay->RemoveOverlayRealTimeNeedleTip();
}

// Clears the gate even without a GUI or node; the node's fraction is written only when there is
// one. The tool tip offset, the configuration file name and the log are left alone.
void vtkAcuvaneInsertStep::Reset()
{
  // The gate was the last patient's breath-hold.
  this->TrackingPanel->GetBreathHoldGate().Clear();
  if (vtkSCNXAcuvaneModuleNode* node = this->GetGUI() ? this->GetGUI()->GetSCNXNode() : nullptr)
  {
    node->SetBreathHoldInGateFraction(-1.0);
  }
}

// TellOperator finds the wizard through GetGUI(), which changes with the base call. Swapping the
// two calls would send the panel's parting messages to the new GUI, or to none when gui is null.
void vtkAcuvaneInsertStep::SetGUI(vtkAcuvaneModuleGUI* gui)
{
  // First, so that the tip leaves the overlay and the log's last failure reaches the wizard.
  this->TrackingPanel->SetGUI(gui);
  this->Superclass::SetGUI(gui);
}

void vtkAcuvaneInsertStep::TrackerTimerEvent()
{
  this->TrackingPanel->Tick();
}

void vtkAcuvaneInsertStep::LogFileSaveButtonCallback()
{
  if (!this->ConfigFrame || !this->GetGUI())
  {
    return;
  }
  this->TrackingLogPanel->TakeLogFile(this->TrackingPanel->IsConnected());
}

void vtkAcuvaneInsertStep::LogFileCheckButtonCallback(bool state)
{
  if (!this->ConfigFrame || !this->GetGUI())
  {
    return;
  }
  // Stopping needs no node, so it comes before the node is fetched. Starting does need one, for
  // the plan's entry and target points that are handed to the log.
  if (!state)
  {
    this->TrackingLogPanel->StopLogging();
    return;
  }
  vtkSCNXAcuvaneModuleNode* node = this->GetGUI()->GetSCNXNode();
  if (node)
  {
    this->TrackingLogPanel->StartLogging(this->TrackingPanel->IsConnected(),
      this->ConfigFileName, node->GetPlanEntryPoint(), node->GetPlanTargetPoint());
  }
}

int vtkAcuvaneInsertStep::RunTrackingQA(double seconds)
{
  if (!this->ConfigFrame || !this->GetGUI())
  {
    return 0;
  }
  vtkAcuvaneTrackingPanel* tracking = this->TrackingPanel;
  vtkAcuvaneTrackerClient* client = tracking->GetTrackerClient();
  // Describes the setup for the QA record. Host and port come from the client, not from the
  // address entry, while the two tool names are read from their entries at the moment of starting.
  const std::string where = "tracker: " + client->GetHost() + ":" +
    std::to_string(client->GetPort()) + "\nneedle tool: " +
    tracking->GetNeedleToolEntry()->GetWidget()->GetValue() + "\nreference body: " +
    tracking->GetReferenceToolEntry()->GetWidget()->GetValue() + "\n";
  return this->TrackingQAPanel->Start(
           seconds, tracking->IsConnected(), where, this->TrackingLogPanel->GetLogFileName())
    ? 1
    : 0;
}

int vtkAcuvaneInsertStep::SetBreathHoldGate()
{
  // The && chain is evaluated before the ?:, so SetGate is called only with a page and a GUI, and
  // the result is 1 only if it succeeds.
  return this->ConfigFrame && this->GetGUI() && this->TrackingPanel->SetGate() ? 1 : 0;
}

int vtkAcuvaneInsertStep::IsTrackingQARunning()
{
  return this->TrackingQAPanel->IsRunning() ? 1 : 0;
}

// Returns one line of names and values for scripts, or an empty string when the QA panel has no
// result. The pointer refers to the member TrackingQAResult and holds until the next call, so a
// caller that needs the text longer must copy it.
const char* vtkAcuvaneInsertStep::GetTrackingQAResult()
{
  vtkAcuvaneTrackingQA::Result result;
  this->TrackingQAResult.clear();
  if (!this->TrackingQAPanel->GetResult(result))
  {
    return this->TrackingQAResult.c_str();
  }
  char text[1024];
  // With no delays measured, the median and 95 fields read -1.00, so a script can tell this from a
  // delay of 0. The record name is appended separately and is therefore not bound by the buffer's
  // size.
  std::snprintf(text, sizeof(text),
    "result %s rate %.4f missing %zu sdR %.4f sdA %.4f sdS %.4f rms %.4f drift %.4f delays %zu "
    "delayMedian %.2f delay95 %.2f first %.6f last %.6f record ",
    result.Pass ? "Pass" : "Attention", result.Rate, result.Missing, result.SD[0], result.SD[1],
    result.SD[2], result.RMS, result.Drift, result.Delays,
    result.Delays ? result.DelayMedian : -1.0, result.Delays ? result.Delay95 : -1.0,
    result.FirstStamp, result.LastStamp);
  // The file name as one list element, whatever it holds.
  Tcl_Obj* name = Tcl_NewStringObj(this->TrackingQAPanel->GetRecordFile().c_str(), -1);
  // Tcl quotes the element where needed: a name such as "my logs/qa.txt" becomes {my logs/qa.txt},
  // and an empty name becomes {}. The list holds the reference to the name object, so releasing
  // the list releases both.
  Tcl_Obj* list = Tcl_NewListObj(1, &name);
  Tcl_IncrRefCount(list);
  // Tcl_GetString returns memory owned by the list, so it is copied into the member before the
  // reference is dropped.
  this->TrackingQAResult = std::string(text) + Tcl_GetString(list);
  Tcl_DecrRefCount(list);
  return this->TrackingQAResult.c_str();
}

void vtkAcuvaneInsertStep::CollectRevisions(ostream& os)
{
  this->Superclass::CollectRevisions(os);
  os << "vtkAcuvaneInsertStep $Revision: 1.1 $\n";
}

void vtkAcuvaneInsertStep::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "ConfigFileName: " << this->ConfigFileName << "\n";
  os << indent << "TrackingPanel:\n";
  this->TrackingPanel->PrintSelf(os, indent.GetNextIndent());
  os << indent << "TrackingLogPanel:\n";
  this->TrackingLogPanel->PrintSelf(os, indent.GetNextIndent());
}
