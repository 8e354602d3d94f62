#include "vtkAcuvaneInsertStep.h"

#include "vtkAcuvaneModuleGUI.h"
#include "vtkAcuvaneModuleLogic.h"
#include "vtkAcuvaneSecondaryMonitor.h"
#include "vtkKWCheckButton.h"
#include "vtkKWCheckButtonWithLabel.h"
#include "vtkKWEntry.h"
#include "vtkKWEntrySet.h"
#include "vtkKWFrame.h"
#include "vtkKWFrameWithLabel.h"
#include "vtkKWLabel.h"
#include "vtkKWLoadSaveButton.h"
#include "vtkKWLoadSaveDialog.h"
#include "vtkKWWizardWidget.h"
#include "vtkLumoraApplication.h"
#include "vtkSCNXAcuvaneModuleNode.h"

#include <vtkCallbackCommand.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkTimerLog.h>

#include <cmath>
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
}

vtkAcuvaneInsertStep::~vtkAcuvaneInsertStep()
{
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

  frame(this->TrackerFrame, "");
  checkButton(this->ConnectCheckButton, this->TrackerFrame->GetFrame(), "Connect to tracker:", 0);
  // Nothing connects yet: a ticked box would tell the operator the needle is tracked.
  this->ConnectCheckButton->SetEnabled(0);
  checkButton(
    this->NeedleLineCheckButton, this->TrackerFrame->GetFrame(), "Display needle line:", 1);
  label(this->TrackerStatusLabel, this->TrackerFrame->GetFrame(), "");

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
  label(this->LoggingStatusLabel, this->LoggingFrame->GetFrame(),
    "No log file chosen to be written to..");
  fileButton(this->LogFileButton, this->LoggingFrame->GetFrame(), "Log file",
    "Load log file to write to", 1, "{{dat File} {.dat}} {{All Files} {*.*}}");
  this->StartLoggingButton = vtkSmartPointer<vtkKWCheckButton>::New();
  this->StartLoggingButton->SetParent(this->LoggingFrame->GetFrame());
  this->StartLoggingButton->Create();
  this->StartLoggingButton->SetText("Start logging");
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
  this->NeedleLineCheckButton->GetWidget()->AddObserver(
    vtkKWCheckButton::SelectedStateChangedEvent, command);
  for (int axis = 0; axis < 3; ++axis)
  {
    this->OffsetEntry(axis)->AddObserver(vtkKWEntry::EntryValueChangedEvent, command);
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
  this->NeedleLineCheckButton->GetWidget()->RemoveObserver(command);
  for (int axis = 0; axis < 3; ++axis)
  {
    this->OffsetEntry(axis)->RemoveObserver(command);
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
  else if (caller == this->NeedleLineCheckButton->GetWidget() &&
    event == vtkKWCheckButton::SelectedStateChangedEvent)
  {
    this->GetGUI()->GetSecondaryMonitor()->SetRealTimeNeedleLineActorVisibility(
      this->NeedleLineCheckButton->GetWidget()->GetSelectedState() != 0);
  }
  else if (caller == logDialog && event == vtkKWLoadSaveDialog::DialogClosedEvent &&
    *logDialog->GetFileName())
  {
    this->LogFileName = logDialog->GetFileName();
    logDialog->SaveLastPathToRegistry("OpenPath");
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
}
