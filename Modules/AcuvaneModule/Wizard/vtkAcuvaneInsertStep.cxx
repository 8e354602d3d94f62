#include "vtkAcuvaneInsertStep.h"

#include "vtkAcuvaneModuleGUI.h"
#include "vtkAcuvaneModuleLogic.h"
#include "vtkAcuvaneNeedleTipGeometry.h"
#include "vtkAcuvaneSecondaryMonitor.h"
#include "vtkAcuvaneSliceViewNeedle.h"
#include "vtkAcuvaneTrackerClient.h"
#include "vtkKWApplication.h"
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
#include "vtkKWTkUtilities.h"
#include "vtkKWWizardWidget.h"
#include "vtkLumoraApplication.h"
#include "vtkLumoraApplicationGUI.h"
#include "vtkSCNXAcuvaneModuleNode.h"

#include <vtkCallbackCommand.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkTimerLog.h>
#include <vtksys/SystemTools.hxx>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

vtkObjectFactoryNewMacro(vtkAcuvaneInsertStep);

namespace
{
const char* const FramePlacement = "-side top -anchor nw -fill x -padx 0 -pady 2";
const char* const StatusPlacement = "-side left -anchor nw -fill x -padx 0 -pady 2";
const char* const FileButtonPlacement = "-side top -anchor nw -padx 2 -pady 2";
const char* const EntrySetPlacement = "-side top  -anchor nw -padx 2 -pady 2";

const char* const NotLoadedText = "Tracker config file not loaded yet";
const char* const ReadText = "Config file read correctly";
const char* const NotReadText = "Config file could not be read";
const char* const NoLogFileText = "No log file chosen to be written to..";
const char* const NotConnectedText = "Not connected";

// Registry keys of the tracker entries, and what they hold before the operator changes them.
const struct
{
  const char* Key;
  const char* Default;
} TrackerAddressSetting = { "TrackerAddress", "localhost:18944" },
  NeedleToolSetting = { "TrackerNeedleTool", "NeedleToTracker" },
  ReferenceToolSetting = { "TrackerReferenceTool", "ReferenceToTracker" };

std::string Trimmed(const std::string& text)
{
  const std::string::size_type first = text.find_first_not_of(" \t");
  if (first == std::string::npos)
  {
    return std::string();
  }
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// HOST:PORT, the port after the last colon (a host may be an IPv6 address in brackets).
bool ParseAddress(const std::string& address, std::string& host, int& port)
{
  const std::string::size_type colon = address.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == address.size() ||
    address.size() - colon > 6)
  {
    return false;
  }
  const std::string digits = address.substr(colon + 1);
  if (digits.find_first_not_of("0123456789") != std::string::npos)
  {
    return false;
  }
  port = std::atoi(digits.c_str());
  host = address.substr(0, colon);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']')
  {
    host = host.substr(1, host.size() - 2);
  }
  return port >= 1 && port <= 65535;
}

std::string Millimetres(double value)
{
  char text[32];
  std::snprintf(text, sizeof(text), "%.1f mm", value);
  return text;
}

// The whole text is one finite number (blanks around it allowed).
bool ReadNumber(const char* text, double& value)
{
  char* end = nullptr;
  value = std::strtod(text, &end);
  if (end == text)
  {
    return false;
  }
  while (*end == ' ' || *end == '\t')
  {
    ++end;
  }
  return *end == '\0' && std::isfinite(value);
}

void MakeEntries(vtkKWEntrySet* entries, vtkKWWidget* parent)
{
  entries->SetParent(parent);
  entries->PackHorizontallyOn();
  for (int axis = 0; axis < 3; ++axis)
  {
    entries->AddWidget(axis)->SetWidth(7);
  }
  entries->Create();
}

// The logic reports why a file was refused through its error macro, whose text begins with
// "ERROR: In <file>, line <n>\n<class> (<address>): "; the operator is told what follows.
void KeepRefusal(vtkObject*, unsigned long, void* clientData, void* callData)
{
  if (!callData)
  {
    return;
  }
  std::string text = static_cast<const char*>(callData);
  const std::string::size_type start = text.find("): ");
  text = start == std::string::npos ? text : text.substr(start + 3);
  *static_cast<std::string*>(clientData) = text.substr(0, text.find_last_not_of('\n') + 1);
}
}

vtkAcuvaneInsertStep::vtkAcuvaneInsertStep()
{
  this->SetName("3/5. Insert");
  this->SetDescription("Do the needle insertion");
  this->WizardGUICallbackCommand->SetCallback(&vtkAcuvaneStep::WizardGUICallback);
  this->TrackerClient = vtkSmartPointer<vtkAcuvaneTrackerClient>::New();
  this->RedViewNeedle = vtkSmartPointer<vtkAcuvaneSliceViewNeedle>::New();
}

vtkAcuvaneInsertStep::~vtkAcuvaneInsertStep()
{
  this->CancelTick();
  this->TrackerClient->Disconnect();
  this->Log.Stop();
  this->RemoveGUIObservers();
  for (vtkKWEntrySet* entries : { this->TipPositionEntries.GetPointer(),
         this->OffsetEntries.GetPointer() })
  {
    this->ReleaseReferencesForKWEntrySet(entries);
  }
}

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

void vtkAcuvaneInsertStep::BuildPage(vtkKWFrame* clientArea)
{
  if (this->ConfigFrame)
  {
    return;
  }
  auto frame = [clientArea](vtkSmartPointer<vtkKWFrameWithLabel>& member, const char* label) {
    member = vtkSmartPointer<vtkKWFrameWithLabel>::New();
    member->SetParent(clientArea);
    member->Create();
    member->SetLabelText(label);
  };
  auto label = [](vtkSmartPointer<vtkKWLabel>& member, vtkKWWidget* parent, const char* text) {
    member = vtkSmartPointer<vtkKWLabel>::New();
    member->SetParent(parent);
    member->Create();
    member->SetText(text);
  };
  auto fileButton = [](vtkSmartPointer<vtkKWLoadSaveButton>& member, vtkKWWidget* parent,
                      const char* text, const char* balloon, int save, const char* types) {
    member = vtkSmartPointer<vtkKWLoadSaveButton>::New();
    member->SetParent(parent);
    member->Create();
    member->SetText(text);
    member->SetBalloonHelpString(balloon);
    vtkKWLoadSaveDialog* dialog = member->GetLoadSaveDialog();
    dialog->SetSaveDialog(save);
    dialog->RetrieveLastPathFromRegistry("OpenPath");
    dialog->SetFileTypes(types);
  };
  auto checkButton = [](vtkSmartPointer<vtkKWCheckButtonWithLabel>& member,
                       vtkKWWidget* parent, const char* text, int selected) {
    member = vtkSmartPointer<vtkKWCheckButtonWithLabel>::New();
    member->SetParent(parent);
    member->Create();
    member->SetLabelText(text);
    member->GetWidget()->SetSelectedState(selected);
  };
  auto row = [](vtkSmartPointer<vtkKWFrame>& member, vtkKWWidget* parent) {
    member = vtkSmartPointer<vtkKWFrame>::New();
    member->SetParent(parent);
    member->Create();
  };

  frame(this->ConfigFrame, "");
  label(this->ConfigStatusLabel, this->ConfigFrame->GetFrame(), NotLoadedText);
  fileButton(this->ConfigButton, this->ConfigFrame->GetFrame(), "Load registration",
    "Load tracker config file", 0, "{{CFG File} {.cfg}} {{All Files} {*.*}}");

  vtkKWApplication* app = this->GetApplication();
  auto setting = [app](const auto& entry) {
    const std::string value = app ? app->GetRegistryValue(entry.Key) : std::string();
    return app && app->HasRegistryValue(entry.Key) ? value : std::string(entry.Default);
  };
  auto entry = [](vtkSmartPointer<vtkKWEntryWithLabel>& member, vtkKWWidget* parent,
                 const char* text, const std::string& value, int width) {
    member = vtkSmartPointer<vtkKWEntryWithLabel>::New();
    member->SetParent(parent);
    member->Create();
    member->SetLabelText(text);
    member->GetWidget()->SetWidth(width);
    member->GetWidget()->SetValue(value.c_str());
  };

  frame(this->TrackerFrame, "");
  checkButton(this->ConnectCheckButton, this->TrackerFrame->GetFrame(), "Connect to tracker:", 0);
  checkButton(
    this->NeedleLineCheckButton, this->TrackerFrame->GetFrame(), "Display needle line:", 1);
  entry(this->TrackerAddressEntry, this->TrackerFrame->GetFrame(), "Tracker address:",
    setting(TrackerAddressSetting), 24);
  entry(this->NeedleToolEntry, this->TrackerFrame->GetFrame(), "Needle tool:",
    setting(NeedleToolSetting), 20);
  entry(this->ReferenceToolEntry, this->TrackerFrame->GetFrame(), "Reference body:",
    setting(ReferenceToolSetting), 20);
  label(this->TrackerStatusLabel, this->TrackerFrame->GetFrame(), NotConnectedText);

  frame(this->NeedleFrame, "Needle tool info");
  row(this->TipRow, this->NeedleFrame->GetFrame());
  label(this->TipCaption, this->TipRow, "Needle tip position: ");
  this->TipPositionEntries = vtkSmartPointer<vtkKWEntrySet>::New();
  MakeEntries(this->TipPositionEntries, this->TipRow);
  row(this->OffsetRow, this->NeedleFrame->GetFrame());
  label(this->OffsetCaption, this->OffsetRow, "Tool tip offset: ");
  this->OffsetEntries = vtkSmartPointer<vtkKWEntrySet>::New();
  MakeEntries(this->OffsetEntries, this->OffsetRow);
  for (int axis = 0; axis < 3; ++axis)
  {
    this->OffsetEntry(axis)->SetValueAsDouble(0.0);
  }

  frame(this->LoggingFrame, "Logging..");
  label(this->LoggingStatusLabel, this->LoggingFrame->GetFrame(), NoLogFileText);
  fileButton(this->LogFileButton, this->LoggingFrame->GetFrame(), "Log file",
    "Load log file to write to", 1, "{{dat File} {.dat}} {{All Files} {*.*}}");
  this->StartLoggingButton = vtkSmartPointer<vtkKWCheckButton>::New();
  this->StartLoggingButton->SetParent(this->LoggingFrame->GetFrame());
  this->StartLoggingButton->Create();
  this->StartLoggingButton->SetText("Start logging");
  // Usable once a tracker is connected and a file chosen (UpdateLoggingButton).
  this->StartLoggingButton->SetEnabled(0);
}

void vtkAcuvaneInsertStep::PlacePage()
{
  const struct
  {
    vtkKWWidget* Widget;
    const char* Placement;
  } placements[] = {
    { this->ConfigFrame, FramePlacement },
    { this->ConfigStatusLabel, StatusPlacement },
    { this->ConfigButton, FileButtonPlacement },
    { this->TrackerFrame, FramePlacement },
    { this->ConnectCheckButton, "-side left -anchor nw -padx 2 -pady 2" },
    { this->NeedleLineCheckButton, "-side top -anchor nw -padx 2 -pady 2" },
    { this->TrackerAddressEntry, "-side top -anchor nw -padx 2 -pady 2" },
    { this->NeedleToolEntry, "-side top -anchor nw -padx 2 -pady 2" },
    { this->ReferenceToolEntry, "-side top -anchor nw -padx 2 -pady 2" },
    { this->TrackerStatusLabel, FramePlacement },
    { this->NeedleFrame, FramePlacement },
    { this->TipRow, FramePlacement },
    { this->TipCaption, "-side left -anchor nw -padx 2 -pady 2" },
    { this->TipPositionEntries, EntrySetPlacement },
    { this->OffsetRow, FramePlacement },
    { this->OffsetCaption, "-side left -anchor nw -padx 0 -pady 2" },
    { this->OffsetEntries, EntrySetPlacement },
    { this->LoggingFrame, FramePlacement },
    { this->LoggingStatusLabel, StatusPlacement },
    { this->LogFileButton, FileButtonPlacement },
    { this->StartLoggingButton, "-side top -anchor ne -padx 2 -pady 2" },
  };
  for (const auto& placement : placements)
  {
    this->Script("pack %s %s", placement.Widget->GetWidgetName(), placement.Placement);
  }
}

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

vtkKWCheckButtonWithLabel* vtkAcuvaneInsertStep::GetConnectCheckButton()
{
  return this->ConnectCheckButton;
}

vtkKWLabel* vtkAcuvaneInsertStep::GetTrackerStatusLabel()
{
  return this->TrackerStatusLabel;
}

vtkKWEntryWithLabel* vtkAcuvaneInsertStep::GetTrackerAddressEntry()
{
  return this->TrackerAddressEntry;
}

vtkKWEntryWithLabel* vtkAcuvaneInsertStep::GetNeedleToolEntry()
{
  return this->NeedleToolEntry;
}

vtkKWEntryWithLabel* vtkAcuvaneInsertStep::GetReferenceToolEntry()
{
  return this->ReferenceToolEntry;
}

vtkKWEntrySet* vtkAcuvaneInsertStep::GetTipPositionEntries()
{
  return this->TipPositionEntries;
}

vtkKWLabel* vtkAcuvaneInsertStep::GetLoggingStatusLabel()
{
  return this->LoggingStatusLabel;
}

vtkKWCheckButton* vtkAcuvaneInsertStep::GetStartLoggingButton()
{
  return this->StartLoggingButton;
}

vtkAcuvaneTrackerClient* vtkAcuvaneInsertStep::GetTrackerClient()
{
  return this->TrackerClient;
}

vtkAcuvaneSliceViewNeedle* vtkAcuvaneInsertStep::GetRedViewNeedle()
{
  return this->RedViewNeedle;
}


vtkKWEntry* vtkAcuvaneInsertStep::OffsetEntry(int axis)
{
  return this->OffsetEntries->GetWidget(axis);
}

void vtkAcuvaneInsertStep::AddGUIObservers()
{
  this->RemoveGUIObservers();
  if (!this->ConfigFrame)
  {
    return;
  }
  vtkCommand* command = this->WizardGUICallbackCommand;
  this->ConfigButton->GetLoadSaveDialog()->AddObserver(
    vtkKWLoadSaveDialog::DialogClosedEvent, command);
  this->LogFileButton->GetLoadSaveDialog()->AddObserver(
    vtkKWLoadSaveDialog::DialogClosedEvent, command);
  for (vtkKWCheckButton* check : { this->ConnectCheckButton->GetWidget(),
         this->NeedleLineCheckButton->GetWidget(), this->StartLoggingButton.GetPointer() })
  {
    check->AddObserver(vtkKWCheckButton::SelectedStateChangedEvent, command);
  }
  for (int axis = 0; axis < 3; ++axis)
  {
    this->OffsetEntry(axis)->AddObserver(vtkKWEntry::EntryValueChangedEvent, command);
  }
  for (vtkKWEntryWithLabel* entry : { this->TrackerAddressEntry.GetPointer(),
         this->NeedleToolEntry.GetPointer(), this->ReferenceToolEntry.GetPointer() })
  {
    entry->GetWidget()->AddObserver(vtkKWEntry::EntryValueChangedEvent, command);
  }
}

void vtkAcuvaneInsertStep::RemoveGUIObservers()
{
  if (!this->ConfigFrame)
  {
    return;
  }
  vtkCommand* command = this->WizardGUICallbackCommand;
  this->ConfigButton->GetLoadSaveDialog()->RemoveObserver(command);
  this->LogFileButton->GetLoadSaveDialog()->RemoveObserver(command);
  for (vtkKWCheckButton* check : { this->ConnectCheckButton->GetWidget(),
         this->NeedleLineCheckButton->GetWidget(), this->StartLoggingButton.GetPointer() })
  {
    check->RemoveObserver(command);
  }
  for (int axis = 0; axis < 3; ++axis)
  {
    this->OffsetEntry(axis)->RemoveObserver(command);
  }
  for (vtkKWEntryWithLabel* entry : { this->TrackerAddressEntry.GetPointer(),
         this->NeedleToolEntry.GetPointer(), this->ReferenceToolEntry.GetPointer() })
  {
    entry->GetWidget()->RemoveObserver(command);
  }
}

void vtkAcuvaneInsertStep::ProcessGUIEvents(vtkObject* caller, unsigned long event, void*)
{
  vtkSCNXAcuvaneModuleNode* node = this->GetGUI() ? this->GetGUI()->GetSCNXNode() : nullptr;
  if (!node || !node->GetPlanningVolumeNode() || !node->GetVolumeInUse() ||
    std::strcmp(node->GetVolumeInUse(), "Planning") != 0 || this->ProcessingGUIEvent ||
    !this->ConfigFrame)
  {
    return;
  }
  this->ProcessingGUIEvent = true;
  vtkKWLoadSaveDialog* configDialog = this->ConfigButton->GetLoadSaveDialog();
  vtkKWLoadSaveDialog* logDialog = this->LogFileButton->GetLoadSaveDialog();
  const bool offsetEntry = caller == this->OffsetEntry(0) || caller == this->OffsetEntry(1) ||
    caller == this->OffsetEntry(2);
  if (caller == configDialog && event == vtkKWLoadSaveDialog::DialogClosedEvent &&
    *configDialog->GetFileName())
  {
    this->SetConfigFileName(configDialog->GetFileName());
    configDialog->SaveLastPathToRegistry("OpenPath");
    this->LoadConfigButtonCallback();
  }
  else if (offsetEntry && event == vtkKWEntry::EntryValueChangedEvent)
  {
    this->ToolTipOffsetChanged();
  }
  else if (caller == this->ConnectCheckButton->GetWidget() &&
    event == vtkKWCheckButton::SelectedStateChangedEvent)
  {
    this->ConnectTrackerCallback(this->ConnectCheckButton->GetWidget()->GetSelectedState() != 0);
  }
  else if (caller == this->NeedleLineCheckButton->GetWidget() &&
    event == vtkKWCheckButton::SelectedStateChangedEvent)
  {
    const bool visible = this->NeedleLineCheckButton->GetWidget()->GetSelectedState() != 0;
    this->GetGUI()->GetSecondaryMonitor()->SetRealTimeNeedleLineActorVisibility(visible);
    this->RedViewNeedle->SetVisibility(visible);
  }
  else if (caller == logDialog && event == vtkKWLoadSaveDialog::DialogClosedEvent &&
    *logDialog->GetFileName())
  {
    this->LogFileName = logDialog->GetFileName();
    logDialog->SaveLastPathToRegistry("OpenPath");
    this->LogFileSaveButtonCallback();
  }
  else if (caller == this->StartLoggingButton &&
    event == vtkKWCheckButton::SelectedStateChangedEvent)
  {
    this->LogFileCheckButtonCallback(this->StartLoggingButton->GetSelectedState() != 0);
  }
  else if (caller == this->TrackerAddressEntry->GetWidget())
  {
    this->RememberEntry(this->TrackerAddressEntry, TrackerAddressSetting.Key);
  }
  else if (caller == this->NeedleToolEntry->GetWidget())
  {
    this->RememberEntry(this->NeedleToolEntry, NeedleToolSetting.Key);
  }
  else if (caller == this->ReferenceToolEntry->GetWidget())
  {
    this->RememberEntry(this->ReferenceToolEntry, ReferenceToolSetting.Key);
  }
  this->ProcessingGUIEvent = false;
}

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

void vtkAcuvaneInsertStep::ToolTipOffsetChanged()
{
  vtkSCNXAcuvaneModuleNode* node = this->GetGUI()->GetSCNXNode();
  double offset[3];
  for (int axis = 0; axis < 3; ++axis)
  {
    const std::string text = this->OffsetEntry(axis)->GetValue();
    if (!ReadNumber(text.c_str(), offset[axis]))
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

void vtkAcuvaneInsertStep::TellOperator(const std::string& message)
{
  this->Message = message;
  this->GetGUI()->GetWizardWidget()->SetMessageText(message.c_str());
  vtkLumoraApplication::GetInstance()->ErrorMessage(message.c_str());
}

void vtkAcuvaneInsertStep::ClearMessage()
{
  vtkKWWizardWidget* wizard = this->GetGUI()->GetWizardWidget();
  if (!this->Message.empty() && this->Message == wizard->GetMessageText())
  {
    wizard->SetMessageText("");
  }
  this->Message.clear();
}

void vtkAcuvaneInsertStep::Validate()
{
  this->Superclass::Validate();
  if (!this->GetGUI())
  {
    return;
  }
  vtkAcuvaneSecondaryMonitor* overlay = this->GetGUI()->GetSecondaryMonitor();
  overlay->RemoveDepthPerceptionLines();
  overlay->RemoveOverlayRealTimeNeedleTip();
}

void vtkAcuvaneInsertStep::Reset() {}

void vtkAcuvaneInsertStep::SetGUI(vtkAcuvaneModuleGUI* gui)
{
  if (!gui && this->GetGUI())
  {
    this->StopLogging();
    this->CancelTick();
    this->TrackerClient->Disconnect();
    this->ResetControls();
  }
  this->Superclass::SetGUI(gui);
}

void vtkAcuvaneInsertStep::RememberEntry(vtkKWEntryWithLabel* entry, const char* key)
{
  vtkKWApplication* app = this->GetApplication();
  const std::string value = Trimmed(entry->GetWidget()->GetValue());
  if (app && (!app->HasRegistryValue(key) || app->GetRegistryValue(key) != value))
  {
    app->SetRegistryValue(key, value.c_str());
  }
}

void vtkAcuvaneInsertStep::ScheduleTick()
{
  this->CancelTick();
  this->TrackerTimerId = vtkKWTkUtilities::CreateTimerHandler(
    this->GetApplication(), TrackerTimerInterval, this, "TrackerTimerEvent");
}

void vtkAcuvaneInsertStep::CancelTick()
{
  if (!this->TrackerTimerId.empty())
  {
    vtkKWTkUtilities::CancelTimerHandler(this->GetApplication(), this->TrackerTimerId.c_str());
    this->TrackerTimerId.clear();
  }
}

void vtkAcuvaneInsertStep::SetTrackerStatus(const std::string& status)
{
  if (this->TrackerStatusLabel && status != this->TrackerStatusLabel->GetText())
  {
    this->TrackerStatusLabel->SetText(status.c_str());
  }
}

void vtkAcuvaneInsertStep::ResetControls()
{
  if (this->TipPositionEntries)
  {
    for (int axis = 0; axis < 3; ++axis)
    {
      this->TipPositionEntries->GetWidget(axis)->SetValue("");
    }
  }
  if (this->GetGUI())
  {
    this->GetGUI()->GetSecondaryMonitor()->RemoveOverlayRealTimeNeedleTip();
  }
  this->RedViewNeedle->Remove();
}

void vtkAcuvaneInsertStep::ConnectTrackerCallback(bool connect)
{
  if (!this->ConfigFrame || !this->GetGUI())
  {
    return;
  }
  this->StopLogging();
  this->CancelTick();
  this->ReportDrops();
  this->TrackerClient->Disconnect();
  this->ResetControls();
  this->SetTrackerStatus(NotConnectedText);
  this->UpdateLoggingButton();
  if (!connect)
  {
    return;
  }
  const std::string address = Trimmed(this->TrackerAddressEntry->GetWidget()->GetValue());
  std::string host;
  int port = 0;
  if (!ParseAddress(address, host, port))
  {
    this->EndConnection("Cannot connect to " + address + ": the address is not HOST:PORT");
    return;
  }
  this->RememberEntry(this->TrackerAddressEntry, TrackerAddressSetting.Key);
  this->TrackerClient->Connect(host, port);
  this->ConnectedAt = std::chrono::steady_clock::now();
  this->LastNeedleSequence = 0;
  this->PosesTaken = 0;
  this->SetTrackerStatus("Connecting to " + host + ":" + std::to_string(port));
  this->ScheduleTick();
}

void vtkAcuvaneInsertStep::ReportDrops()
{
  if (this->TrackerClient->GetState() == vtkAcuvaneTrackerClient::NotConnected)
  {
    return; // reported when it ended
  }
  const auto drops = this->TrackerClient->GetDropCounts();
  std::string counts;
  for (int drop = 0; drop < vtkAcuvaneTrackerMessageReader::NumberOfDrops; ++drop)
  {
    if (drops[drop] > 0)
    {
      counts += (counts.empty() ? "" : ", ") + std::to_string(drops[drop]) + " " +
        vtkAcuvaneTrackerMessageReader::GetDropName(drop);
    }
  }
  if (!counts.empty())
  {
    const std::string message = "Tracker at " + this->TrackerClient->GetHost() + ":" +
      std::to_string(this->TrackerClient->GetPort()) + ": messages dropped: " + counts;
    vtkLumoraApplication::GetInstance()->InformationMessage(message.c_str());
  }
}

void vtkAcuvaneInsertStep::EndConnection(const std::string& status)
{
  this->ConnectTrackerCallback(false);
  // The box follows without a second disconnect.
  const bool processing = this->ProcessingGUIEvent;
  this->ProcessingGUIEvent = true;
  this->ConnectCheckButton->GetWidget()->SetSelectedState(0);
  this->ProcessingGUIEvent = processing;
  this->SetTrackerStatus(status);
  vtkLumoraApplication::GetInstance()->ErrorMessage(status.c_str());
}

void vtkAcuvaneInsertStep::TrackerTimerEvent()
{
  this->TrackerTimerId.clear();
  if (!this->GetGUI() || !this->ConfigFrame)
  {
    return;
  }
  const std::string where =
    this->TrackerClient->GetHost() + ":" + std::to_string(this->TrackerClient->GetPort());
  switch (this->TrackerClient->GetState())
  {
    case vtkAcuvaneTrackerClient::NotConnected:
      return;
    case vtkAcuvaneTrackerClient::Failed:
      this->EndConnection(
        "Cannot connect to " + where + ": " + this->TrackerClient->GetFailureReason());
      return;
    case vtkAcuvaneTrackerClient::Lost:
      this->EndConnection("Connection lost");
      return;
    case vtkAcuvaneTrackerClient::Connecting:
      this->ScheduleTick();
      return;
    case vtkAcuvaneTrackerClient::Connected:
      break;
  }
  const double unseen = this->TakeLatestPose();
  const int seconds = static_cast<int>(std::floor(unseen));
  this->SetTrackerStatus(unseen >= NeedleSeenSeconds
      ? "Needle tool not seen for " + std::to_string(seconds) + " s"
      : "Connected to " + where);
  this->UpdateLoggingButton();
  if (this->Log.IsLogging() && !this->Log.FlushIfDue())
  {
    this->TellOperator(this->Log.GetError());
    this->StopLogging();
  }
  this->ScheduleTick();
}

// Returns the seconds since the needle was last seen (since connecting when never).
double vtkAcuvaneInsertStep::TakeLatestPose()
{
  const auto now = std::chrono::steady_clock::now();
  vtkAcuvaneTrackerClient::ToolPose needle, reference;
  bool referenced = false;
  const std::string referenceName = Trimmed(this->ReferenceToolEntry->GetWidget()->GetValue());
  if (!this->TrackerClient->GetLatestPair(Trimmed(this->NeedleToolEntry->GetWidget()->GetValue()),
        referenceName, needle, reference, referenced))
  {
    return std::chrono::duration<double>(now - this->ConnectedAt).count();
  }
  referenced = referenced && !referenceName.empty();
  const double age = std::chrono::duration<double>(now - needle.Received).count();
  vtkSCNXAcuvaneModuleNode* node = this->GetGUI()->GetSCNXNode();
  // The pair may be a frame behind the latest needle pose; the tip moves only forward.
  if (needle.Sequence <= this->LastNeedleSequence || !node ||
    !node->GetTrackerToPhantomMatrix() || !node->GetPhantomToImageRASMatrix())
  {
    return age;
  }
  this->LastNeedleSequence = needle.Sequence;

  vtkAcuvaneNeedleTipGeometry geometry;
  geometry.SetToolTipOffset(node->GetToolTipOffset());
  geometry.SetRegistration(&node->GetTrackerToPhantomMatrix()->Element[0][0],
    &node->GetPhantomToImageRASMatrix()->Element[0][0]);
  double tip[3], tool[3];
  if (!geometry.ComputeTip(
        needle.Pose.Matrix, referenced ? reference.Pose.Matrix : nullptr, tip, tool))
  {
    return age;
  }
  ++this->PosesTaken;
  ShowCoordinates(this->TipPositionEntries, tip);
  double toTarget = 0.0, depth = 0.0;
  vtkAcuvaneNeedleTipGeometry::MeasureAgainstPlan(
    tip, node->GetPlanEntryPoint(), node->GetPlanTargetPoint(), toTarget, depth);
  const std::string text =
    "To target: " + Millimetres(toTarget) + "   Depth: " + Millimetres(depth);
  this->GetGUI()->GetSecondaryMonitor()->ShowRealTimeNeedle(tool, tip, text.c_str());
  vtkLumoraApplicationGUI* app = this->GetGUI()->GetApplicationGUI();
  this->RedViewNeedle->Show(app ? app->GetMainSliceGUI("Red") : nullptr, tool, tip);
  if (this->Log.IsLogging())
  {
    this->WriteTrackingRecordToFile(this->Log.GetSecondsSinceStart(), tip);
  }
  return age;
}

void vtkAcuvaneInsertStep::UpdateLoggingButton()
{
  if (!this->StartLoggingButton)
  {
    return;
  }
  const bool usable = !this->LogFileName.empty() &&
    this->TrackerClient->GetState() == vtkAcuvaneTrackerClient::Connected;
  if (!usable)
  {
    this->StopLogging();
  }
  if (this->StartLoggingButton->GetEnabled() != (usable ? 1 : 0))
  {
    this->StartLoggingButton->SetEnabled(usable ? 1 : 0);
  }
}

void vtkAcuvaneInsertStep::LogFileSaveButtonCallback()
{
  if (!this->ConfigFrame || !this->GetGUI() || this->LogFileName.empty())
  {
    return;
  }
  this->StopLogging();
  if (vtksys::SystemTools::FileIsDirectory(this->LogFileName))
  {
    this->TellOperator("Cannot log to " + this->LogFileName + ": it is a folder");
    this->LogFileName.clear();
  }
  else if (vtksys::SystemTools::FileExists(this->LogFileName))
  {
    // Nothing is replaced yet: that happens when logging starts, and choosing the file again
    // asks again.
    const std::string question = this->LogFileName +
      " exists.\nAppend the new positions to it? (No: replace it when logging starts)";
    this->LogMode = vtkKWTkUtilities::AskYesNo(this->GetApplication(), "Log file", question.c_str())
      ? vtkAcuvaneTrackingLog::Append
      : vtkAcuvaneTrackingLog::Replace;
  }
  else
  {
    this->LogMode = vtkAcuvaneTrackingLog::Replace;
  }
  this->ShowLogFile();
  this->UpdateLoggingButton();
}

void vtkAcuvaneInsertStep::ShowLogFile()
{
  const std::string text = this->LogFileName.empty()
    ? std::string(NoLogFileText)
    : "Log file: " + this->LogFileName +
      (this->LogMode == vtkAcuvaneTrackingLog::Append ? " (append)" : "");
  this->LoggingStatusLabel->SetText(text.c_str());
}

void vtkAcuvaneInsertStep::LogFileCheckButtonCallback(bool state)
{
  if (!this->ConfigFrame || !this->GetGUI())
  {
    return;
  }
  if (!state)
  {
    this->StopLogging();
    return;
  }
  vtkSCNXAcuvaneModuleNode* node = this->GetGUI()->GetSCNXNode();
  if (this->Log.IsLogging() || !node || this->LogFileName.empty() ||
    this->TrackerClient->GetState() != vtkAcuvaneTrackerClient::Connected)
  {
    return;
  }
  if (!this->Log.Start(this->LogFileName, this->LogMode, this->ConfigFileName,
        node->GetPlanEntryPoint(), node->GetPlanTargetPoint()))
  {
    this->TellOperator(this->Log.GetError());
    this->StopLogging();
    this->ShowLogFile();
    return;
  }
  // A later session on the same file adds to this one.
  this->LogMode = vtkAcuvaneTrackingLog::Append;
  this->LoggingStatusLabel->SetText(("Logging to " + this->LogFileName).c_str());
}

void vtkAcuvaneInsertStep::WriteTrackingRecordToFile(double seconds, const double* tipRAS)
{
  if (!tipRAS || !this->Log.IsLogging())
  {
    return;
  }
  if (!this->Log.Write(seconds, tipRAS))
  {
    this->TellOperator(this->Log.GetError());
    this->StopLogging();
  }
}

void vtkAcuvaneInsertStep::StopLogging()
{
  const bool wasLogging = this->Log.IsLogging();
  if (wasLogging && !this->Log.Stop())
  {
    this->TellOperator(this->Log.GetError());
  }
  if (!this->StartLoggingButton)
  {
    return;
  }
  if (this->StartLoggingButton->GetSelectedState())
  {
    const bool processing = this->ProcessingGUIEvent;
    this->ProcessingGUIEvent = true;
    this->StartLoggingButton->SetSelectedState(0);
    this->ProcessingGUIEvent = processing;
  }
  if (wasLogging)
  {
    this->ShowLogFile();
  }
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
  os << indent << "LogFileName: " << this->LogFileName << "\n";
  os << indent << "TrackerTimerId: " << this->TrackerTimerId << "\n";
  os << indent << "PosesTaken: " << this->PosesTaken << "\n";
  os << indent << "Logging: " << this->Log.IsLogging() << "\n";
  os << indent << "TrackerClient:\n";
  this->TrackerClient->PrintSelf(os, indent.GetNextIndent());
}
