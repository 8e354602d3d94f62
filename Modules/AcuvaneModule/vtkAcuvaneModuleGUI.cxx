/*
 * Runs the Acuvane module's panel: it builds the page and a four-step wizard, observes the widgets
 * and the Red view, and routes their events to the steps, the overlay monitor, the step timer and
 * the experiment file. The parameter node holds the shared state, and UseParameterNode hands it to
 * the parts that need it. Either the wizard or a workphase button can start a change of phase;
 * FollowWizardStep and ChangeWorkphase bring node and wizard together again. BuildGUI has to run
 * before AddGUIObservers, because it replaces the button set that is observed.
 */
#include "vtkAcuvaneModuleGUI.h"

#include "vtkAcuvaneAccuracyReportFiles.h"
#include "vtkAcuvaneCalibrateStep.h"
#include "vtkAcuvaneInsertStep.h"
#include "vtkAcuvaneModuleLogic.h"
#include "vtkAcuvanePlanStep.h"
#include "vtkAcuvaneProcedureRecord.h"
#include "vtkAcuvaneSecondaryMonitor.h"
#include "vtkAcuvaneSliceViewNeedle.h"
#include "vtkAcuvaneStudyFieldsPanel.h"
#include "vtkAcuvaneTrackingPanel.h"
#include "vtkAcuvaneValidateStep.h"
#include "vtkAtomicFileWriter.h"
#include "vtkFilePath.h"
#include "vtkKWFrame.h"
#include "vtkKWFrameWithLabel.h"
#include "vtkKWLabel.h"
#include "vtkKWLoadSaveButton.h"
#include "vtkKWLoadSaveDialog.h"
#include "vtkKWMenuButton.h"
#include "vtkKWPushButton.h"
#include "vtkKWPushButtonSet.h"
#include "vtkKWScaleWithEntry.h"
#include "vtkKWText.h"
#include "vtkKWTextWithScrollbars.h"
#include "vtkKWTkUtilities.h"
#include "vtkKWWizardWidget.h"
#include "vtkKWWizardWorkflow.h"
#include "vtkLumoraApplication.h"
#include "vtkLumoraApplicationGUI.h"
#include "vtkLumoraApplicationLogic.h"
#include "vtkLumoraModuleCollapsibleFrame.h"
#include "vtkLumoraModuleUIPanel.h"
#include "vtkLumoraNodeSelectorWidget.h"
#include "vtkLumoraRenderWidget.h"
#include "vtkLumoraSliceGUI.h"
#include "vtkLumoraSliceLogic.h"
#include "vtkLumoraSliceViewer.h"
#include "vtkObserverManager.h"
#include "vtkSCNXAcuvaneModuleNode.h"
#include "vtkSCNXFiducialListNode.h"
#include "vtkSCNXLinearTransformNode.h"
#include "vtkSCNXScalarVolumeDisplayNode.h"
#include "vtkSCNXScalarVolumeNode.h"
#include "vtkSCNXScene.h"
#include "vtkSCNXSelectionNode.h"
#include "vtkSCNXSliceNode.h"

#include <vtkActor2D.h>
#include <vtkCallbackCommand.h>
#include <vtkCornerAnnotation.h>
#include <vtkDICOMImageReader.h>
#include <vtkImageMapper.h>
#include <vtkImageReslice.h>
#include <vtkInteractorStyle.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtksys/SystemTools.hxx>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <sstream>

vtkObjectFactoryNewMacro(vtkAcuvaneModuleGUI);

namespace
{
// The groupings the Help menu's "Accuracy report..." offers after the folder, as the report
// command's options give them; 2.7 mm is the allowable error interventional radiologists give.
const struct
{
  // Shown to the operator and handed back as the answer, so the texts must differ from each other:
  // WriteAccuracyReportForOperator finds the row by comparing them.
  const char* Choice;
  // Study field names separated by commas, as in "Operator,Condition"; empty when the experiments
  // are not divided.
  const char* GroupBy;
  // In millimetres, NAN in the rows that set no limit for a hit. NAN compares unequal even to
  // itself, so a test for it needs std::isnan.
  double Tolerance;
  // The study field by which experiments are paired; only the 2.7 mm row names one.
  const char* PairBy;
} ReportGroupings[] = {
  { "All experiments together", "", NAN, "" },
  { "By Condition", "Condition", NAN, "" },
  { "By Condition, hits within 2.7 mm, paired by Target", "Condition", 2.7, "Target" },
  { "By Operator", "Operator", NAN, "" },
  { "By Operator and Condition", "Operator,Condition", NAN, "" },
  { "By Target", "Target", NAN, "" },
  { "By Outcome", "Outcome", NAN, "" },
};

// Reads the texts out of ReportGroupings in table order, so a row added there reaches both the
// question and the lookup of the answer, with no second list to keep in step.
std::vector<std::string> ReportChoices()
{
  std::vector<std::string> choices;
  for (const auto& grouping : ReportGroupings)
  {
    choices.emplace_back(grouping.Choice);
  }
  return choices;
}

// The Help menu's "Accuracy report...": the outcome in one operator message, the whole text and
// the figure for the host to show. The first line says why nothing was written; the last, where
// the files went.
vtkLumoraApplicationGUI::ModuleHelpResult WriteAccuracyReportForOperator(
  const std::string& folder, const std::string& choice)
{
  // A choice that matches no row leaves this at its defaults; no error is raised for it.
  vtkAcuvaneAccuracyReportFiles::Grouping grouping;
  for (const auto& offered : ReportGroupings)
  {
    if (choice == offered.Choice)
    {
      grouping.GroupBy = offered.GroupBy;
      grouping.Tolerance = offered.Tolerance;
      grouping.PairBy = offered.PairBy;
    }
  }
  vtkLumoraApplicationGUI::ModuleHelpResult result;
  const bool written = vtkAcuvaneAccuracyReportFiles::WriteReport(folder, grouping, result.Text);
  // Drops the line feeds at the end, so that the search for the last line below finds text and not
  // an empty remainder. For a text of nothing but line feeds, find_last_not_of gives npos, and
  // npos + 1 wraps to 0: the result is empty.
  const std::string trimmed = result.Text.substr(0, result.Text.find_last_not_of('\n') + 1);
  vtkLumoraApplication* messages = vtkLumoraApplication::GetInstance();
  if (written)
  {
    // The last line is what follows the last line feed. A text of one line has none; rfind then
    // gives npos, npos + 1 is 0, and the whole line is shown.
    messages->InformationMessage(trimmed.substr(trimmed.rfind('\n') + 1).c_str());
    const std::string options = vtkAcuvaneAccuracyReportFiles::FormatOptions(grouping);
    // The same report again from a shell: the command with the grouping chosen.
    result.Text += "The same from the command line: ./acuvane report FOLDER" +
      (options.empty() ? std::string() : " " + options) + "\n";
    // Set only after a report was written, so a failure hands the host a text but no figure to
    // open.
    result.PictureFile =
      (std::filesystem::path(folder) / vtkAcuvaneAccuracyReportFiles::FigureFileName).string();
  }
  else
  {
    // The first line is the reason. Without a line feed, find gives npos and substr takes the
    // whole text.
    messages->ErrorMessage(trimmed.substr(0, trimmed.find('\n')).c_str());
  }
  return result;
}

// Key of the module's page in the UI panel. AddPage and the GetPageWidget calls of the Build
// methods must use the same text, or the page is not found.
const char* const PageName = "AcuvaneModule";

// The procedure as the panel and the steps offer it, in the operator's order.
const char* const ProcedureHelp =
  "**Before the steps**\n"
  "Choose the \"Planning Volume:\" under \"Experiment\" (the image the overlay shows and the plan "
  "is made on); the \"Validation volume:\" (the scan with the needle in) now or before step 4. "
  "\"Timer\" times the current step, \"Reset Timer\" clears it. The buttons \"Calibrate\", "
  "\"Plan\", \"Insert\" and \"Validate\" jump to a step, \"< Back\" and \"Next >\" go "
  "through them; the wizard's \"Help\" explains the step shown. Help > Keys lists the keys.\n"
  "**1/4. Calibrate**\n"
  "Pick the monitor model under \"Overlay hardware\" (and the flips); type the table readings "
  "at the scanner and the overlay lasers and the patient's, each row with its \"Update\". "
  "Nudge the overlay onto the patient with a, z, q, w (move) and g, h (rotate) in the Red view.\n"
  "**2/4. Plan**\n"
  "Click the target, then the skin entry point, in the Red view (untick \"Select target point "
  "first\" for the other order); \"Reset plan\" clears them. The angle and depth are shown.\n"
  "**3/4. Insert**\n"
  "Insert the needle under the overlay, which shows the path on the slices between entry and "
  "target. With a tracker: \"Load registration\", the \"Tracker address:\", then \"Connect to "
  "tracker:\"; \"Log file\" and \"Start logging\" record the tip.\n"
  "**4/4. Validate**\n"
  "Press \"Validate\" (the validation volume is shown), click the actual entry point, then the "
  "needle tip. \"Evaluation\" gives the errors; \"Start over\" begins the next experiment.\n"
  "**Files**\n"
  "\"Save calibration\" and \"Load calibration\" (step 1), \"Save experiment\" and \"Load "
  "experiment\" (under \"Experiment\") write and read .xml files where the dialog says; each "
  "dialog opens in the folder used last. The tracking log (.dat) goes to the \"Log file\" chosen. "
  "Help > \"Accuracy report...\" asks for a folder of experiment files and a grouping (the "
  "study fields under \"Experiment\"), writes accuracy-report.csv, accuracy-summary.csv and "
  "accuracy-report.png into it and shows the figure.";
// A Tk list of pairs, each a label and its patterns, given as it stands to both the load and the
// save dialog.
const char* const ExperimentFileTypes = "{{XML File} {.xml}} {{All Files} {*.*}}";
// Indexed by workphase, as are StepHints, StepTimes and the steps in GetWorkphaseStep, so the
// order must agree in all of them. The texts also name the step for which the procedure record
// takes its pictures.
const char* const WorkphaseButtonTexts[] = { "Calibrate", "Plan", "Insert", "Validate" };
const double ButtonGrey = 0.85;
// Delay before the next call of TimerHandler, which schedules its own successor.
const unsigned long TimerTickMilliseconds = 1000;
// Some places write the 4 out, such as the loops that make the time labels and the workphase
// buttons, so a change here has to be carried there too.
const int NumberOfWorkphases = 4;
// What to do in each workphase, for the status line; short enough for a main window beside a
// one-monitor overlay window.
const char* const StepHints[] = {
  "Calibrate: choose the overlay hardware, nudge the overlay on with a z q w, then Next >",
  "Plan: click the target and the entry point in the Red view, then Next >",
  "Insert: scroll the Red view along the path and insert the needle under the overlay",
  "Validate: click where the needle entered, then its tip, in the Red view",
};

// The look shared by the file and workphase buttons.
void SetButtonLook(vtkKWPushButton* button)
{
  button->SetBackgroundColor(ButtonGrey, ButtonGrey, ButtonGrey);
  button->SetActiveBackgroundColor(1.0, 1.0, 1.0);
  button->SetBorderWidth(2);
  button->SetHighlightThickness(2);
}

// Empty for PPNA: a volume without a patient position shows no line.
std::string PatientPositionLine(int position)
{
  // In the order of the node's enumerators from HFP to FFS, because the index is the distance from
  // HFP. Reordering either side would show a wrong position.
  static const char* const names[] = { "HFP", "HFS", "HFDR", "HFDL", "FFDR", "FFDL", "FFP",
    "FFS" };
  if (position >= vtkSCNXAcuvaneModuleNode::HFP && position <= vtkSCNXAcuvaneModuleNode::FFS)
  {
    // The range test above keeps the index within the eight names: HFP itself gives 0 and "PP:
    // HFP", the enumerator after it gives 1 and "PP: HFS".
    return std::string("PP: ") + names[position - vtkSCNXAcuvaneModuleNode::HFP];
  }
  return std::string();
}

// Rounds to one decimal, 127.46 to "127.5". snprintf cuts a text that does not fit the 64 bytes
// instead of writing past them.
std::string FixedOneDecimal(double value)
{
  char text[64];
  std::snprintf(text, sizeof(text), "%.1f", value);
  return text;
}
}

// Makes the widget objects without creating them in Tk, which waits for BuildGUI and its page.
// Having the objects from the start lets SetSCNXNode and ProcessGUIEvents use them without a null
// test before the page is built.
vtkAcuvaneModuleGUI::vtkAcuvaneModuleGUI()
  : PlanningVolumeSelector(vtkSmartPointer<vtkLumoraNodeSelectorWidget>::New())
  , ValidationVolumeSelector(vtkSmartPointer<vtkLumoraNodeSelectorWidget>::New())
  , ParameterNodeSelector(vtkSmartPointer<vtkLumoraNodeSelectorWidget>::New())
  , LoadExperimentButton(vtkSmartPointer<vtkKWLoadSaveButton>::New())
  , SaveExperimentButton(vtkSmartPointer<vtkKWLoadSaveButton>::New())
  , CalibrateTimeLabel(vtkSmartPointer<vtkKWLabel>::New())
  , PlanTimeLabel(vtkSmartPointer<vtkKWLabel>::New())
  , InsertTimeLabel(vtkSmartPointer<vtkKWLabel>::New())
  , ValidateTimeLabel(vtkSmartPointer<vtkKWLabel>::New())
  , TimerButton(vtkSmartPointer<vtkKWPushButton>::New())
  , ResetTimerButton(vtkSmartPointer<vtkKWPushButton>::New())
  , WizardWidget(vtkSmartPointer<vtkKWWizardWidget>::New())
  , StudyFields(vtkSmartPointer<vtkAcuvaneStudyFieldsPanel>::New())
{
  this->SecondaryMonitor = vtkSmartPointer<vtkAcuvaneSecondaryMonitor>::New();
  this->SecondaryMonitor->SetGUI(this);
  this->SecondaryMonitor->Initialize();
  // The panel shares the monitor's window: FollowWizardStep and SendToPACS hand it to the
  // procedure record for its pictures. The destructor lets go of it again.
  this->SetOverlayRenderWindow(this->SecondaryMonitor->GetRenderWindow());

  this->WizardFrame = vtkSmartPointer<vtkLumoraModuleCollapsibleFrame>::New();
  // BuildGUIForWorkphases replaces these four steps with the ones it adds to the wizard and gives
  // them the panel. Until then they only keep the calls of the reset and the event routing from
  // meeting a null pointer.
  this->CalibrateStep = vtkSmartPointer<vtkAcuvaneCalibrateStep>::New();
  this->PlanStep = vtkSmartPointer<vtkAcuvanePlanStep>::New();
  this->InsertStep = vtkSmartPointer<vtkAcuvaneInsertStep>::New();
  this->ValidateStep = vtkSmartPointer<vtkAcuvaneValidateStep>::New();
  this->ProcedureRecord = vtkSmartPointer<vtkAcuvaneProcedureRecord>::New();
  this->LevelScale = vtkSmartPointer<vtkKWScaleWithEntry>::New();
  this->WindowScale = vtkSmartPointer<vtkKWScaleWithEntry>::New();

  this->WorkphaseButtonFrame = vtkSmartPointer<vtkKWFrame>::New();
  this->WorkphaseButtonSet = vtkSmartPointer<vtkKWPushButtonSet>::New();

  this->HelpFrame = vtkSmartPointer<vtkLumoraModuleCollapsibleFrame>::New();
  this->ExperimentFrame = vtkSmartPointer<vtkKWFrameWithLabel>::New();
  this->SelectorFrame = vtkSmartPointer<vtkKWFrame>::New();
  this->WindowLevelFrame = vtkSmartPointer<vtkKWFrameWithLabel>::New();
  this->FileFrame = vtkSmartPointer<vtkKWFrame>::New();
  this->TimerFrame = vtkSmartPointer<vtkKWFrame>::New();
}

// Cuts off the sources of callbacks first, the pending tick and the observers, and only then
// releases the monitor, the logic and the node that the handlers work on. In the other order a
// late event could reach a half-dismantled panel.
vtkAcuvaneModuleGUI::~vtkAcuvaneModuleGUI()
{
  this->StopTimer();
  this->RemoveGUIObservers();
  if (this->ObservedSliceNode)
  {
    // This observer was added in Enter, not in AddGUIObservers, so RemoveGUIObservers does not
    // cover it. The slice node comes from the Red view and can outlive the panel.
    this->ObservedSliceNode->RemoveObservers(
      vtkCommand::ModifiedEvent, this->GetGUICallbackCommand());
  }
  this->SetOverlayRenderWindow(nullptr);
  this->SecondaryMonitor->SetGUI(nullptr);
  this->SetLogic(nullptr);
  // Read before SetObject clears the member; afterwards it is only compared with null, never
  // followed, as the node may be gone by then.
  vtkSCNXAcuvaneModuleNode* node = this->SCNXNode;
  this->GetSCNXObserverManager()->SetObject(&this->SCNXNode, nullptr);
  this->GetSCNXObserverManager()->SetObject(&this->PlanningDisplayNode, nullptr);
  if (node)
  {
    this->Modified();
  }
}

vtkAcuvaneModuleLogic* vtkAcuvaneModuleGUI::GetLogic()
{
  vtkDebugMacro(<< " returning Logic address " << this->Logic);
  return this->Logic;
}

// Defines SetLogic: it takes a reference to the new logic, releases the old one and calls
// Modified, all only when the pointer really changes.
vtkSetObjectImplementationMacro(vtkAcuvaneModuleGUI, Logic, vtkAcuvaneModuleLogic);

vtkSCNXAcuvaneModuleNode* vtkAcuvaneModuleGUI::GetSCNXNode()
{
  vtkDebugMacro(<< " returning SCNXNode address " << this->SCNXNode);
  return this->SCNXNode;
}

// Sets the node for the panel, the study fields and the experiment file only, and does nothing
// when it is the same node. UseParameterNode is the full wiring, which also tells the logic and
// the overlay and observes the node. Enter makes a node of its own only while none is set.
void vtkAcuvaneModuleGUI::SetSCNXNode(vtkSCNXAcuvaneModuleNode* node)
{
  vtkDebugMacro(<< " setting SCNXNode to " << node);
  if (this->SCNXNode == node)
  {
    return;
  }
  // One owner of the reference: Enter observes the node through the same manager slot.
  this->GetSCNXObserverManager()->SetObject(&this->SCNXNode, node);
  this->StudyFields->SetNode(this->SCNXNode);
  this->ExperimentFile.SetNode(node);
  // From here on the node as it now stands counts as saved, so that GetUnsavedWork does not report
  // a node that was merely chosen.
  this->ExperimentFile.MarkSaved();
  this->Modified();
}

// A logic of another class becomes null in the cast, so Logic can be null even after this call;
// the methods that use it test it first.
void vtkAcuvaneModuleGUI::SetModuleLogic(vtkLumoraLogic* logic)
{
  this->Superclass::SetModuleLogic(logic);
  this->SetLogic(vtkAcuvaneModuleLogic::SafeDownCast(logic));
}

vtkAcuvaneSecondaryMonitor* vtkAcuvaneModuleGUI::GetSecondaryMonitor()
{
  return this->SecondaryMonitor;
}

vtkKWWizardWidget* vtkAcuvaneModuleGUI::GetWizardWidget()
{
  return this->WizardWidget;
}

// Null counts as an empty path. Nothing is checked here: RenderSecondaryMonitor looks whether the
// path exists when it needs the image, and accepts a file or a folder.
void vtkAcuvaneModuleGUI::SetTestImagePath(const char* path)
{
  const std::string value = path ? path : "";
  if (value != this->TestImagePath)
  {
    this->TestImagePath = value;
    this->Modified();
  }
}

// ---------------------------------------------------------------------------------------------
// Building the page

void vtkAcuvaneModuleGUI::BuildGUI()
{
  // Set only at the very end, so a call that failed for want of a page can be repeated, while a
  // second call after success changes nothing.
  if (this->Built)
  {
    return;
  }
  // A scene file that holds the parameter node can then bring it back.
  if (vtkSCNXScene* scene = this->GetSCNXScene())
  {
    // This instance only makes the class known to the scene; it is not the panel's parameter node,
    // which Enter creates.
    vtkNew<vtkSCNXAcuvaneModuleNode> node;
    scene->RegisterNodeClass(node);
  }
  this->GetUIPanel()->AddPage(PageName, PageName, nullptr);
  if (!this->GetUIPanel()->GetPageWidget(PageName))
  {
    vtkErrorMacro("BuildGUI: the module page cannot be made (no application)");
    return;
  }
  // The frames are packed from the top, so the order of these calls is the order on the page:
  // help, experiment with the timer row, then the workphase buttons and the wizard.
  this->BuildGUIForHelpFrame();
  this->BuildGUIForExperimentFrame();
  this->BuildGUIForWorkphases();
  if (vtkLumoraApplicationGUI* appGUI = this->GetApplicationGUI())
  {
    // The choices make the host put a second question after the folder; its answer arrives as the
    // choice argument of WriteAccuracyReportForOperator.
    appGUI->AddModuleHelpEntry(this, "Accuracy report...", &WriteAccuracyReportForOperator,
      ReportChoices(), "How should the report group the experiments?");
  }
  this->Built = true;
}

// The calibrate step handles the keys and so also keeps their description; asking it here avoids a
// second text that could fall behind.
std::string vtkAcuvaneModuleGUI::GetKeysHelp()
{
  return vtkAcuvaneCalibrateStep::GetKeysHelp();
}

// Does nothing without a page or once the frame is created, so a repeated call cannot pack a
// second help text.
void vtkAcuvaneModuleGUI::BuildGUIForHelpFrame()
{
  vtkKWFrame* page = this->GetUIPanel()->GetPageWidget(PageName);
  if (!page || this->HelpFrame->IsCreated())
  {
    return;
  }
  const std::string help = std::string("**Acuvane Module** ") + "\n" + "**Revision " +
    std::to_string(6313) + "**" + "\n" +
    "Use this module to perform image overlay guided percutaneous " + "interventions." +
    "\n\n" + ProcedureHelp;

  this->HelpFrame->SetParent(page);
  this->HelpFrame->Create();
  this->HelpFrame->SetLabelText("Help");
  this->Script("pack %s -side top -anchor nw -fill x -padx 2 -pady 2",
    this->HelpFrame->GetWidgetName());

  vtkKWTextWithScrollbars* helpText = this->GetHelpText();
  helpText->SetParent(this->HelpFrame->GetFrame());
  helpText->Create();
  // Quick formatting turns the pairs of asterisks in the text into bold type. It has to be on
  // before SetText, or the asterisks would be shown as they are.
  helpText->GetWidget()->SetQuickFormatting(1);
  helpText->GetWidget()->SetReadOnly(1);
  helpText->GetWidget()->SetHeight(4);
  helpText->GetWidget()->SetText(help.c_str());
  helpText->SetBalloonHelpString("");
  this->Script("pack %s -side top -fill x -expand y -anchor w -padx 2 -pady 4",
    helpText->GetWidgetName());
}

// Fills the Experiment frame with the volume selectors, the study fields and the file buttons, and
// puts the timer row beneath it. A second call ends after the selectors, which then take the
// current scene and refresh their menus without being packed again.
void vtkAcuvaneModuleGUI::BuildGUIForExperimentFrame()
{
  vtkKWFrame* page = this->GetUIPanel()->GetPageWidget(PageName);
  if (!page)
  {
    return;
  }
  vtkSCNXScene* scene = this->GetSCNXScene();
  // Frames are made once; a later call only configures the selectors again.
  const bool placed = this->ExperimentFrame->IsCreated();
  if (!placed)
  {
    this->ExperimentFrame->SetParent(page);
    this->ExperimentFrame->Create();
    this->ExperimentFrame->SetLabelText("Experiment");
    this->Script("pack %s -side top -fill x -expand y -anchor w -padx 2 -pady 2",
      this->ExperimentFrame->GetWidgetName());

    this->SelectorFrame->SetParent(this->ExperimentFrame->GetFrame());
    this->SelectorFrame->Create();
    this->Script("pack %s -side top -anchor nw -fill x -padx 0 -pady 2",
      this->SelectorFrame->GetWidgetName());
  }

  // Built and configured, never placed: the node is made from Enter, not by the user.
  vtkLumoraNodeSelectorWidget* parameters = this->ParameterNodeSelector;
  parameters->SetParent(this->SelectorFrame);
  parameters->Create();
  parameters->SetNodeClass("vtkSCNXAcuvaneModuleNode", nullptr, nullptr, "AV Parameters");
  parameters->NewNodeEnabledOn();
  parameters->NoneEnabledOn();
  parameters->ShowHiddenOn();
  parameters->SetSCNXScene(scene);
  parameters->UpdateMenu();
  parameters->SetLabelText("ACUVANE Parameters");
  parameters->SetBalloonHelpString("select a AV node from the current scnx scene.");

  struct VolumeSelector
  {
    vtkLumoraNodeSelectorWidget* Selector;
    const char* Label;
    const char* Balloon;
  };
  const VolumeSelector volumeSelectors[] = {
    { this->PlanningVolumeSelector, "Planning Volume:",
      "Select image for needle insertion planning." },
    { this->ValidationVolumeSelector, "Validation volume:",
      "Select image for validation of needle position." },
  };
  for (const VolumeSelector& entry : volumeSelectors)
  {
    entry.Selector->SetParent(this->SelectorFrame);
    entry.Selector->Create();
    entry.Selector->SetNodeClass("vtkSCNXScalarVolumeNode", nullptr, nullptr, nullptr);
    // "None" may be chosen, but it does not clear anything: PlanningVolumeChanged and
    // ValidationVolumeChanged return on an empty selection, and the node keeps the volume it had.
    entry.Selector->NoneEnabledOn();
    entry.Selector->SetSCNXScene(scene);
    entry.Selector->UpdateMenu();
    entry.Selector->SetLabelText(entry.Label);
    entry.Selector->SetBalloonHelpString(entry.Balloon);
    if (!placed)
    {
      this->Script("pack %s -side top -anchor w -fill x -padx 2 -pady 4",
        entry.Selector->GetWidgetName());
    }
  }
  if (placed)
  {
    return;
  }

  // Built but not placed: the scales follow the volumes and still act on their displays.
  this->WindowLevelFrame->SetParent(this->ExperimentFrame->GetFrame());
  this->WindowLevelFrame->Create();
  this->WindowLevelFrame->SetLabelText("Window/Level");
  struct Scale
  {
    vtkKWScaleWithEntry* Widget;
    double Maximum;
    const char* Label;
  };
  const Scale scales[] = { { this->WindowScale, 8192.0, "Window" },
    { this->LevelScale, 2048.0, "Level" } };
  for (const Scale& scale : scales)
  {
    if (scale.Widget->IsCreated())
    {
      continue;
    }
    scale.Widget->SetParent(this->WindowLevelFrame->GetFrame());
    scale.Widget->Create();
    // Both ranges begin at 0, so the scales offer no negative level; they move in steps of 10.
    scale.Widget->SetRange(0.0, scale.Maximum);
    scale.Widget->SetResolution(10.0);
    scale.Widget->SetLength(150);
    scale.Widget->SetLabelText(scale.Label);
  }

  this->StudyFields->Create(this->ExperimentFrame->GetFrame());
  // Given again although SetSCNXNode and UseParameterNode do so too: a node set before the entries
  // existed has to appear in them now. It may still be null here.
  this->StudyFields->SetNode(this->SCNXNode);

  this->FileFrame->SetParent(this->ExperimentFrame->GetFrame());
  this->FileFrame->Create();
  this->Script("pack %s -side top -anchor nw -fill x -padx 0 -pady 2",
    this->FileFrame->GetWidgetName());
  struct FileButton
  {
    vtkKWLoadSaveButton* Button;
    const char* Text;
    const char* Balloon;
    // Passed to SetSaveDialog: 1 asks for a file to write, 0 for one to open.
    int Save;
    const char* Placement;
  };
  const FileButton fileButtons[] = {
    { this->LoadExperimentButton, "Load experiment", "Click to load a previous experiment file",
      0, "-side left -anchor nw -padx 2 -pady 2" },
    { this->SaveExperimentButton, "Save experiment", "Click to save experiment in a file", 1,
      "-side top -anchor ne -padx 2 -pady 2" },
  };
  for (const FileButton& entry : fileButtons)
  {
    if (!entry.Button->IsCreated())
    {
      entry.Button->SetParent(this->FileFrame);
      entry.Button->Create();
      entry.Button->SetText(entry.Text);
      entry.Button->SetBalloonHelpString(entry.Balloon);
      SetButtonLook(entry.Button);
      vtkKWLoadSaveDialog* dialog = entry.Button->GetLoadSaveDialog();
      dialog->SetSaveDialog(entry.Save);
      // Both dialogs open in the folder kept under this registry key, the one that
      // SaveExperimentDialogClosed writes. A different key in one place would separate them.
      dialog->RetrieveLastPathFromRegistry("OpenPath");
      dialog->SetFileTypes(ExperimentFileTypes);
    }
    this->Script("pack %s %s", entry.Button->GetWidgetName(), entry.Placement);
  }

  // The timer row sits on the page itself, under the Experiment frame.
  this->TimerFrame->SetParent(page);
  this->TimerFrame->Create();
  this->Script("pack %s -side top -anchor nw -fill x -padx 0 -pady 2",
    this->TimerFrame->GetWidgetName());
  if (!this->CalibrateTimeLabel->IsCreated())
  {
    // Columns 0 to 3 show the times in workphase order, the order of StepTimes; the two buttons
    // follow in columns 4 and 5.
    vtkKWLabel* labels[] = { this->CalibrateTimeLabel, this->PlanTimeLabel,
      this->InsertTimeLabel, this->ValidateTimeLabel };
    for (int column = 0; column < 4; ++column)
    {
      labels[column]->SetParent(this->TimerFrame);
      labels[column]->Create();
      labels[column]->SetWidth(8);
      labels[column]->SetText("00:00");
      this->Script("grid %s -row 0 -column %d -sticky w -padx 2 -pady 2",
        labels[column]->GetWidgetName(), column);
    }
    struct TimerRowButton
    {
      vtkKWPushButton* Button;
      int Width;
      const char* Text;
      int Column;
    };
    const TimerRowButton buttons[] = { { this->TimerButton, 8, "Timer", 4 },
      { this->ResetTimerButton, 12, "Reset Timer", 5 } };
    for (const TimerRowButton& entry : buttons)
    {
      entry.Button->SetParent(this->TimerFrame);
      entry.Button->Create();
      entry.Button->SetWidth(entry.Width);
      entry.Button->SetText(entry.Text);
      entry.Button->SetBackgroundColor(ButtonGrey, ButtonGrey, ButtonGrey);
      this->Script("grid %s -row 0 -column %d -sticky e -padx 2 -pady 2",
        entry.Button->GetWidgetName(), entry.Column);
    }
    // Tk shares out spare width by weight. The weights add up to 24, so of 48 spare pixels a time
    // label's column gets 2 and a button's column 20: the labels stay together on the left.
    const int weights[] = { 1, 1, 1, 1, 10, 10 };
    for (int column = 0; column < 6; ++column)
    {
      this->Script("grid columnconfigure %s %d -weight %d", this->TimerFrame->GetWidgetName(),
        column, weights[column]);
    }
  }
}

// Puts the row of workphase buttons and the wizard with its steps on the page. The steps and the
// button set are made anew here, so pointers to them fetched earlier are out of date, and
// observers belong on them only afterwards.
void vtkAcuvaneModuleGUI::BuildGUIForWorkphases()
{
  vtkKWFrame* page = this->GetUIPanel()->GetPageWidget(PageName);
  // Replacing the frames of a built page would destroy the Tk widgets of the wizard inside.
  if (!page || this->WorkphaseButtonFrame->IsCreated())
  {
    return;
  }
  this->WorkphaseButtonFrame->SetParent(page);
  this->WorkphaseButtonFrame->Create();
  this->Script("pack %s -side top -fill x -expand y -anchor w -padx 4 -pady 2",
    this->WorkphaseButtonFrame->GetWidgetName());

  this->WorkphaseButtonSet = vtkSmartPointer<vtkKWPushButtonSet>::New();
  this->WorkphaseButtonSet->SetParent(this->WorkphaseButtonFrame);
  this->WorkphaseButtonSet->Create();
  this->WorkphaseButtonSet->PackHorizontallyOn();
  // Up to five in one row, so the four buttons stay side by side.
  this->WorkphaseButtonSet->SetMaximumNumberOfWidgetsInPackingDirection(5);
  this->WorkphaseButtonSet->SetWidgetsPadX(1);
  this->WorkphaseButtonSet->SetWidgetsPadY(1);
  this->Script("pack %s -side left -anchor w -fill x -padx 1 -pady 1",
    this->WorkphaseButtonSet->GetWidgetName());
  for (int id = 0; id < 4; ++id)
  {
    // The id is the workphase: ProcessGUIEvents finds the index of the button pressed and gives it
    // to ChangeWorkphase unchanged.
    vtkKWPushButton* button = this->WorkphaseButtonSet->AddWidget(id);
    button->SetText(WorkphaseButtonTexts[id]);
    SetButtonLook(button);
    button->SetReliefToGroove();
  }
  // The sunken button marks the current workphase.
  this->WorkphaseButtonSet->GetWidget(0)->SetReliefToSunken();

  this->WizardFrame = vtkSmartPointer<vtkLumoraModuleCollapsibleFrame>::New();
  this->WizardFrame->SetParent(page);
  this->WizardFrame->Create();
  this->WizardFrame->SetLabelText("Wizard");
  this->Script("pack %s -side top -anchor nw -fill x -padx 2 -pady 2",
    this->WizardFrame->GetWidgetName());

  this->WizardWidget->SetParent(this->WizardFrame->GetFrame());
  this->WizardWidget->Create();
  this->WizardWidget->SetClientAreaMinimumHeight(320);
  this->Script("pack %s -side top -anchor nw -fill both -expand y",
    this->WizardWidget->GetWidgetName());

  vtkKWWizardWorkflow* workflow = this->WizardWidget->GetWizardWorkflow();
  this->CalibrateStep = vtkSmartPointer<vtkAcuvaneCalibrateStep>::New();
  // Each step gets its panel before it joins the workflow, so that its page, once shown, can reach
  // the node through it.
  this->CalibrateStep->SetGUI(this);
  workflow->AddStep(this->CalibrateStep);
  this->PlanStep = vtkSmartPointer<vtkAcuvanePlanStep>::New();
  this->PlanStep->SetGUI(this);
  // AddNextStep links a step to the one added before it with the Next and Back transitions, so the
  // order of these calls is the order in which the wizard, and MoveWizardTo with it, walks.
  workflow->AddNextStep(this->PlanStep);
  this->InsertStep = vtkSmartPointer<vtkAcuvaneInsertStep>::New();
  this->InsertStep->SetGUI(this);
  workflow->AddNextStep(this->InsertStep);
  this->ValidateStep = vtkSmartPointer<vtkAcuvaneValidateStep>::New();
  this->ValidateStep->SetGUI(this);
  workflow->AddNextStep(this->ValidateStep);

  workflow->SetFinishStep(this->ValidateStep);
  workflow->SetInitialStep(this->CalibrateStep);
  workflow->SetFinishStep(this->ValidateStep);
  if (vtkKWWizardStep* current = workflow->GetCurrentStep())
  {
    current->ShowUserInterface();
  }
}

void vtkAcuvaneModuleGUI::TearDownGUI()
{
  // A later tick would reach steps that no longer have their panel.
  this->StopTimer();
  for (vtkKWLoadSaveButton* button : { this->LoadExperimentButton.GetPointer(),
         this->SaveExperimentButton.GetPointer() })
  {
    if (!button)
    {
      continue;
    }
    // The widget object lives on until the panel is destroyed; giving up the parent releases its
    // hold on the page, which may go first.
    button->SetParent(nullptr);
    if (button->IsCreated())
    {
      button->GetLoadSaveDialog()->SetParent(nullptr);
    }
  }
  if (this->WizardFrame)
  {
    this->WizardFrame->SetParent(nullptr);
  }
  if (this->WizardWidget)
  {
    this->WizardWidget->SetParent(nullptr);
  }
  // The steps are of four different classes, and a braced list in a range-based for needs one
  // type; hence the casts to the common base. Once a step's panel is null it must no longer be
  // asked for anything that goes through the panel.
  for (vtkAcuvaneStep* step : { static_cast<vtkAcuvaneStep*>(this->CalibrateStep),
         static_cast<vtkAcuvaneStep*>(this->PlanStep),
         static_cast<vtkAcuvaneStep*>(this->InsertStep),
         static_cast<vtkAcuvaneStep*>(this->ValidateStep) })
  {
    if (step)
    {
      step->SetGUI(nullptr);
    }
  }
  for (vtkLumoraNodeSelectorWidget* selector : { this->PlanningVolumeSelector.GetPointer(),
         this->ParameterNodeSelector.GetPointer() })
  {
    if (!selector)
    {
      continue;
    }
    if (selector->IsCreated())
    {
      selector->GetLabel()->SetParent(nullptr);
      selector->GetWidget()->SetParent(nullptr);
    }
    selector->SetParent(nullptr);
  }
  for (vtkKWScaleWithEntry* scale : { this->LevelScale.GetPointer(),
         this->WindowScale.GetPointer() })
  {
    if (scale)
    {
      scale->SetParent(nullptr);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Entering and observing

void vtkAcuvaneModuleGUI::Enter()
{
  // The view layout is renewed on each visit, but the rest happens only while there is no node:
  // one is made and handed round, its transform and fiducial list join the scene, and the Red
  // slice node is observed.
  if (vtkLumoraApplicationGUI* appGUI = this->GetApplicationGUI())
  {
    appGUI->ArrangeSliceViews(vtkLumoraApplicationGUI::OneView, "Red");
  }
  if (this->GetSCNXNode())
  {
    return;
  }

  this->ParameterNodeSelector->SetSelectedNew("vtkSCNXAcuvaneModuleNode");
  // The node is made through the selector and not with New, so that the scene holds it and
  // GetSelected returns it just below.
  this->ParameterNodeSelector->ProcessNewNodeCommand("vtkSCNXAcuvaneModuleNode", "AV");
  vtkSCNXAcuvaneModuleNode* node =
    vtkSCNXAcuvaneModuleNode::SafeDownCast(this->ParameterNodeSelector->GetSelected());
  if (!node)
  {
    // Wiring a null node would leave the steps and the overlay without their data; the next
    // Enter tries again.
    vtkErrorMacro("Enter: no parameter node could be created");
    return;
  }

  this->UseParameterNode(node);

  if (vtkSCNXScene* scene = this->GetSCNXScene())
  {
    // The undo state is saved before each of the two additions, so they can be undone one at a
    // time.
    scene->SaveStateForUndo();
    scene->AddNode(node->GetCalibrationSCNXTransformNode());
    scene->SaveStateForUndo();
    scene->AddNode(node->GetPlanSCNXFiducialListNode());
  }

  vtkLumoraSliceLogic* red = this->GetRedSliceLogic();
  if (red && red->GetSliceNode())
  {
    // Kept so that the destructor removes the observer from the very node it was added to. The
    // event makes the panel follow the slice offset and redraw the marks in the view.
    this->ObservedSliceNode = red->GetSliceNode();
    this->ObservedSliceNode->AddObserver(
      vtkCommand::ModifiedEvent, this->GetGUICallbackCommand(), 0.0f);
  }
}

// Hands a node, or null after "None", to everything that works with it. The panel's ModifiedEvent
// goes out once the logic and the panel have the new node but before the overlay, the study fields
// and the experiment file get it, so an observer must not expect those to have changed yet.
void vtkAcuvaneModuleGUI::UseParameterNode(vtkSCNXAcuvaneModuleNode* node)
{
  if (this->Logic)
  {
    this->Logic->SetAndObserveAcuvaneModuleNode(node);
  }
  vtkSCNXAcuvaneModuleNode* old = this->SCNXNode;
  // Unlike SetObject in SetSCNXNode, this also observes the node, and its changes then arrive in
  // ProcessSCNXEvents.
  this->GetSCNXObserverManager()->SetAndObserveObject(&this->SCNXNode, node);
  if (this->SCNXNode != old)
  {
    this->InvokeEvent(vtkCommand::ModifiedEvent);
  }
  this->SecondaryMonitor->SetAVNode(node);
  this->StudyFields->SetNode(node);
  this->ExperimentFile.SetNode(node);
  this->ExperimentFile.MarkSaved();
}

void vtkAcuvaneModuleGUI::AddGUIObservers()
{
  // Removing first keeps one observer for each event. A second call would otherwise make every
  // handler run twice, and a doubled ToggleTimer would start the timer and stop it again.
  this->RemoveGUIObservers();
  vtkCallbackCommand* command = this->GetGUICallbackCommand();
  for (vtkLumoraNodeSelectorWidget* selector : { this->ParameterNodeSelector.GetPointer(),
         this->PlanningVolumeSelector.GetPointer(),
         this->ValidationVolumeSelector.GetPointer() })
  {
    selector->AddObserver(vtkLumoraNodeSelectorWidget::NodeSelectedEvent, command, 0.0f);
  }
  this->TimerButton->AddObserver(vtkKWPushButton::InvokedEvent, command, 0.0f);
  this->ResetTimerButton->AddObserver(vtkKWPushButton::InvokedEvent, command, 0.0f);
  if (vtkLumoraApplicationGUI* appGUI = this->GetApplicationGUI())
  {
    appGUI->AddObserver(vtkLumoraApplicationGUI::SeriesReceivedEvent, command, 0.0f);
  }
  // Null without the host's GUI or an interactor in the view. Clicks, keys and mouse moves then
  // reach no step until this method is called again.
  if (vtkInteractorStyle* style = this->GetRedInteractorStyle())
  {
    for (unsigned long event : { vtkCommand::LeftButtonPressEvent, vtkCommand::KeyPressEvent,
           vtkCommand::MouseMoveEvent })
    {
      style->AddObserver(event, command, 0.0f);
    }
  }
  for (int i = 0; i < this->WorkphaseButtonSet->GetNumberOfWidgets(); ++i)
  {
    if (vtkKWPushButton* button = this->WorkphaseButtonSet->GetWidget(i))
    {
      button->AddObserver(vtkKWPushButton::InvokedEvent, command, 0.0f);
    }
  }
  // This is how the panel learns of Next and Back, which the wizard handles by itself;
  // FollowWizardStep answers it.
  this->WizardWidget->GetWizardWorkflow()->AddObserver(
    vtkKWStateMachine::CurrentStateChangedEvent, command, 0.0f);
  for (vtkKWLoadSaveButton* button : { this->LoadExperimentButton.GetPointer(),
         this->SaveExperimentButton.GetPointer() })
  {
    if (button)
    {
      // The dialog is observed rather than the button, because the file name is known only when
      // the dialog closes.
      button->GetLoadSaveDialog()->AddObserver(
        vtkKWLoadSaveDialog::DialogClosedEvent, command, 0.0f);
    }
  }
  this->LevelScale->AddObserver(vtkKWScaleWithEntry::ScaleValueChangedEvent, command, 0.0f);
  this->WindowScale->AddObserver(vtkKWScaleWithEntry::ScaleValueChangedEvent, command, 0.0f);
}

// Undoes AddGUIObservers source by source, so a source added there needs its counterpart here. It
// also runs when nothing is observed, at the first AddGUIObservers, and the slice node observed in
// Enter is left to the destructor.
void vtkAcuvaneModuleGUI::RemoveGUIObservers()
{
  vtkCallbackCommand* command = this->GetGUICallbackCommand();
  for (vtkLumoraNodeSelectorWidget* selector : { this->ParameterNodeSelector.GetPointer(),
         this->PlanningVolumeSelector.GetPointer(),
         this->ValidationVolumeSelector.GetPointer() })
  {
    if (selector)
    {
      selector->RemoveObservers(vtkLumoraNodeSelectorWidget::NodeSelectedEvent, command);
    }
  }
  if (vtkLumoraApplicationGUI* appGUI = this->GetApplicationGUI())
  {
    appGUI->RemoveObservers(vtkLumoraApplicationGUI::SeriesReceivedEvent, command);
  }
  for (vtkKWPushButton* button : { this->TimerButton.GetPointer(),
         this->ResetTimerButton.GetPointer() })
  {
    if (button)
    {
      button->RemoveObservers(vtkKWPushButton::InvokedEvent, command);
    }
  }
  if (vtkInteractorStyle* style = this->GetRedInteractorStyle())
  {
    // Without an event given, this removes the command from all of the style's events at once, so
    // the three need not be listed again.
    style->RemoveObserver(command);
  }
  if (this->WorkphaseButtonSet)
  {
    for (int i = 0; i < this->WorkphaseButtonSet->GetNumberOfWidgets(); ++i)
    {
      if (vtkKWPushButton* button = this->WorkphaseButtonSet->GetWidget(i))
      {
        button->RemoveObservers(vtkKWPushButton::InvokedEvent, command);
      }
    }
  }
  if (this->WizardWidget)
  {
    this->WizardWidget->GetWizardWorkflow()->RemoveObserver(command);
  }
  for (vtkKWLoadSaveButton* button : { this->LoadExperimentButton.GetPointer(),
         this->SaveExperimentButton.GetPointer() })
  {
    if (button)
    {
      button->GetLoadSaveDialog()->RemoveObservers(
        vtkKWLoadSaveDialog::DialogClosedEvent, command);
    }
  }
  for (vtkKWScaleWithEntry* scale : { this->LevelScale.GetPointer(),
         this->WindowScale.GetPointer() })
  {
    if (scale)
    {
      scale->RemoveObservers(vtkKWScaleWithEntry::ScaleValueChangedEvent, command);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Event routing

void vtkAcuvaneModuleGUI::ProcessGUIEvents(vtkObject* caller, unsigned long event,
  void* callData)
{
  // The one entry for everything observed with the GUI command; caller and event together choose
  // the branch. A received series, a new parameter node and the keys return early. Other events
  // run on through the remaining tests, and with a node set they end by refreshing the patient
  // position line.
  const char* eventName = vtkCommand::GetStringFromEventId(event);
  const std::string name = eventName ? eventName : "";
  const bool selected = event == vtkLumoraNodeSelectorWidget::NodeSelectedEvent ||
    event == vtkLumoraNodeSelectorWidget::NewNodeEvent;

  if (event == vtkLumoraApplicationGUI::SeriesReceivedEvent && callData)
  {
    this->OfferReceivedSeries(static_cast<const char*>(callData));
    return;
  }
  if (caller == this->ParameterNodeSelector && selected)
  {
    // "None" too: the logic and the overlay must not go on with the node the panel let go of.
    this->UseParameterNode(
      vtkSCNXAcuvaneModuleNode::SafeDownCast(this->ParameterNodeSelector->GetSelected()));
    this->UpdateGUI();
    return;
  }
  if (caller == this->PlanningVolumeSelector && selected)
  {
    this->PlanningVolumeChanged();
  }
  if (caller == this->ValidationVolumeSelector && selected)
  {
    this->ValidationVolumeChanged();
  }
  if (caller == this->TimerButton && event == vtkKWPushButton::InvokedEvent)
  {
    this->ToggleTimer();
  }
  if (caller == this->ResetTimerButton && event == vtkKWPushButton::InvokedEvent)
  {
    this->ResetCurrentStepTime();
  }
  if (event == vtkKWPushButton::InvokedEvent && this->WorkphaseButtonSet)
  {
    for (int i = 0; i < this->WorkphaseButtonSet->GetNumberOfWidgets(); ++i)
    {
      if (caller == this->WorkphaseButtonSet->GetWidget(i))
      {
        // Read the result from the node, not from the index: the change may be refused, and
        // UpdateWorkphaseButtons then marks the phase that really holds.
        this->ChangeWorkphase(i);
        this->UpdateWorkphaseButtons();
      }
    }
  }
  if (name == "LeftButtonPressEvent")
  {
    // The steps get each click whatever the phase and decide for themselves whether it concerns
    // them; the validate step, for one, ignores clicks while it is not the wizard's current step.
    this->CalibrateStep->ProcessImageClickEvents(caller, event, callData);
    this->PlanStep->ProcessImageClickEvents(caller, event, callData);
    this->ValidateStep->ProcessImageClickEvents(caller, event, callData);
  }
  // TakeKey is asked before the ordinary key handling: a key it takes must not move the overlay as
  // well.
  if (name == "KeyPressEvent" && this->CalibrateStep->TakeKey(caller))
  {
    // The point calibration's crosshair moves on the arrows: the view must not move its slice.
    this->GetGUICallbackCommand()->SetAbortFlag(1);
    return;
  }
  if (name == "KeyPressEvent")
  {
    this->CalibrateStep->ProcessKeyboardEvents(caller, event, callData);
    // The keys shift and turn the overlay, so it is drawn again after each one, whether or not the
    // step had a use for it.
    this->SecondaryMonitor->UpdateImageDisplay();
    return;
  }
  vtkSCNXAcuvaneModuleNode* node = this->SCNXNode;
  // Moves count for the plan only while the wizard stands on that step and the planning volume is
  // in use. The null test comes first because strcmp must not be given a null pointer.
  if (node && name == "MouseMoveEvent" &&
    this->WizardWidget->GetWizardWorkflow()->GetCurrentStep() == this->PlanStep &&
    node->GetVolumeInUse() && std::strcmp(node->GetVolumeInUse(), "Planning") == 0)
  {
    this->PlanStep->ProcessMouseMoveEvent(caller, event, callData);
  }
  if (node && name == "MouseMoveEvent")
  {
    // Guarded by the node test because UpdateWindowLevelLines uses the node without checking it.
    this->UpdateWindowLevelLines();
  }
  vtkLumoraSliceLogic* red = this->GetRedSliceLogic();
  // The slice node sends the same event for offset, zoom, pan and size, so each follower below has
  // to find out for itself what changed.
  if (red && caller == red->GetSliceNode() && event == vtkCommand::ModifiedEvent)
  {
    this->FollowSliceOffset();
    // Marks drawn in the view's pixels go where the view now shows their points.
    this->PlanStep->RedViewChanged();
    this->ValidateStep->RedViewChanged();
    this->InsertStep->GetTrackingPanel()->GetRedViewNeedle()->FollowView();
  }
  if (caller == this->WizardWidget->GetWizardWorkflow() &&
    event == vtkKWStateMachine::CurrentStateChangedEvent)
  {
    this->FollowWizardStep();
  }
  if (caller == this->LoadExperimentButton->GetLoadSaveDialog() &&
    event == vtkKWLoadSaveDialog::DialogClosedEvent)
  {
    this->LoadExperimentDialogClosed();
  }
  if (caller == this->SaveExperimentButton->GetLoadSaveDialog() &&
    event == vtkKWLoadSaveDialog::DialogClosedEvent)
  {
    this->SaveExperimentDialogClosed();
  }
  if (caller == this->LevelScale && event == vtkKWScaleWithEntry::ScaleValueChangedEvent)
  {
    this->ApplyScaleToDisplay(this->LevelScale);
  }
  if (caller == this->WindowScale && event == vtkKWScaleWithEntry::ScaleValueChangedEvent)
  {
    this->ApplyScaleToDisplay(this->WindowScale);
  }
  // The node may have been replaced or dropped by a handler above.
  if (this->SCNXNode)
  {
    this->UpdatePatientPositionLine();
  }
}

void vtkAcuvaneModuleGUI::ProcessSCNXEvents(vtkObject* caller, unsigned long event, void*)
{
  // WritingStepTimes breaks a circle: UpdateGUI calls UpdateTimerDisplay, whose setters modify the
  // node, and each such change would come back here and call UpdateGUI again.
  if (vtkSCNXAcuvaneModuleNode::SafeDownCast(caller) && caller == this->SCNXNode &&
    !this->WritingStepTimes)
  {
    this->UpdateGUI();
  }
  vtkSCNXScalarVolumeNode* planning = this->SCNXNode ? this->SCNXNode->GetPlanningVolumeNode()
                                                     : nullptr;
  // Only the planning volume's display redraws the overlay from here; it is the display node that
  // PlanningVolumeChanged observes. A change made in the view reaches the overlay this way,
  // without passing through the panel's scales.
  if (vtkSCNXScalarVolumeDisplayNode::SafeDownCast(caller) && planning &&
    caller == planning->GetScalarVolumeDisplayNode() && event == vtkCommand::ModifiedEvent)
  {
    this->SecondaryMonitor->UpdateImageDisplay();
  }
}

void vtkAcuvaneModuleGUI::UpdateGUI()
{
  vtkSCNXAcuvaneModuleNode* node = this->SCNXNode;
  if (!node)
  {
    return;
  }
  // The node leads here: its times go into StepTimes before UpdateTimerDisplay writes StepTimes
  // back to the node. The other way round, the times of an experiment just loaded would be
  // overwritten with the panel's old ones.
  this->StepTimes[0] = node->GetTimeOnCalibrateStep();
  this->StepTimes[1] = node->GetTimeOnPlanStep();
  this->StepTimes[2] = node->GetTimeOnInsertStep();
  this->StepTimes[3] = node->GetTimeOnValidateStep();
  this->UpdateTimerDisplay();
  this->CalibrateStep->UpdateGUI();
}

void vtkAcuvaneModuleGUI::UpdateTimerDisplay()
{
  vtkSCNXAcuvaneModuleNode* node = this->SCNXNode;
  if (!node)
  {
    return;
  }
  // The flag must cover all four setters. After the first one the node still holds the old value
  // of the other three, and an UpdateGUI run at that moment would copy those back over StepTimes
  // before they were written.
  this->WritingStepTimes = true;
  node->SetTimeOnCalibrateStep(this->StepTimes[0]);
  node->SetTimeOnPlanStep(this->StepTimes[1]);
  node->SetTimeOnInsertStep(this->StepTimes[2]);
  node->SetTimeOnValidateStep(this->StepTimes[3]);
  this->WritingStepTimes = false;
  vtkKWLabel* labels[] = { this->CalibrateTimeLabel, this->PlanTimeLabel, this->InsertTimeLabel,
    this->ValidateTimeLabel };
  for (int i = 0; i < NumberOfWorkphases; ++i)
  {
    labels[i]->SetText(vtkAcuvaneStepTimer::Format(this->StepTimes[i]).c_str());
  }
}

void vtkAcuvaneModuleGUI::FollowSliceOffset()
{
  vtkLumoraSliceLogic* red = this->GetRedSliceLogic();
  if (!red)
  {
    return;
  }
  const double offset = red->GetSliceOffset();
  // The slice node's event also comes for zoom and pan. With the offset unchanged within
  // DoubleEqual's tolerance, the node is left alone and the overlay is not computed again.
  if (vtkAcuvaneModuleLogic::DoubleEqual(offset, this->SliceOffset))
  {
    return;
  }
  this->SliceOffset = offset;
  if (this->SCNXNode)
  {
    this->SCNXNode->SetCurrentSliceOffset(offset);
  }
  this->SecondaryMonitor->UpdateImageDataOnSliceOffset(offset);
}

void vtkAcuvaneModuleGUI::ReplaceCornerLines(int corner, char marker, const std::string& lines)
{
  vtkCornerAnnotation* annotation = this->GetRedCornerAnnotation();
  if (!annotation)
  {
    return;
  }
  const char* current = annotation->GetText(corner);
  std::string kept = current ? current : "";
  // Everything from the first marker on is taken away, so the marker's letter must not occur in
  // the other text of that corner. With 'W' and "Red\nW: 80.0\nL: 40.0" it is found at 4, the text
  // is cut from 3, the line feed, and "Red" remains.
  const std::size_t at = kept.find(marker);
  if (at != std::string::npos)
  {
    // The marker starts the lines written last time, after their line feed.
    kept.erase(at == 0 ? 0 : at - 1);
  }
  // Empty lines only remove the old ones. Otherwise a line feed goes in front even when nothing
  // was kept: the marker then stands at 1, and the next call erases from 0.
  annotation->SetText(corner, (lines.empty() ? kept : kept + "\n" + lines).c_str());
  // Not null here, since the annotation was found through the same slice GUI.
  this->GetRedSliceGUI()->RequestRender();
}

void vtkAcuvaneModuleGUI::UpdateWindowLevelLines()
{
  // The caller has made sure of the node. The active volume or its display node may still be
  // missing, and the lines written last then stay as they are.
  vtkSCNXScalarVolumeNode* volume = this->SCNXNode->GetActiveVolumeNode();
  vtkSCNXScalarVolumeDisplayNode* display = volume ? volume->GetScalarVolumeDisplayNode() : nullptr;
  if (!display)
  {
    return;
  }
  // Corner 1 is the lower right in vtkCornerAnnotation, while the patient position uses corner 2,
  // the upper left, so the two never edit the same text. A window of 400 and a level of 40 give
  // "W: 400.0" above "L: 40.0".
  this->ReplaceCornerLines(1, 'W',
    "W: " + FixedOneDecimal(display->GetWindow()) + "\nL: " +
      FixedOneDecimal(display->GetLevel()));
}

void vtkAcuvaneModuleGUI::UpdatePatientPositionLine()
{
  // The position of the volume the Red view shows, which is not always the planning volume.
  vtkLumoraSliceLogic* red = this->GetRedSliceLogic();
  vtkSCNXVolumeNode* shown = red ? red->GetBackgroundVolumeNode() : nullptr;
  // For an unknown position the line is empty, which removes the one written for the volume shown
  // before.
  this->ReplaceCornerLines(
    2, 'P', PatientPositionLine(vtkSCNXAcuvaneModuleNode::ReadPatientPosition(shown)));
}

void vtkAcuvaneModuleGUI::ApplyScaleToDisplay(vtkKWScaleWithEntry* scale)
{
  vtkSCNXScalarVolumeNode* volume =
    this->SCNXNode ? this->SCNXNode->GetActiveVolumeNode() : nullptr;
  vtkSCNXScalarVolumeDisplayNode* display = volume ? volume->GetScalarVolumeDisplayNode() : nullptr;
  if (!display)
  {
    return;
  }
  // Automatic window and level go off first; left on, they could replace the value the operator
  // has just set.
  display->SetAutoWindowLevel(0);
  if (scale == this->LevelScale)
  {
    display->SetLevel(scale->GetValue());
  }
  else
  {
    // Any scale other than LevelScale is taken for the window, so a third scale would need a test
    // of its own.
    display->SetWindow(scale->GetValue());
  }
  display->Modified();
  this->SecondaryMonitor->UpdateImageDisplay();
}

// ---------------------------------------------------------------------------------------------
// Volume roles and workphases

void vtkAcuvaneModuleGUI::OfferReceivedSeries(const char* folder)
{
  // Asks whether a series that has just arrived should be used. The current phase decides as what:
  // the validation volume while validating, the planning volume while calibrating or planning.
  // During the insertion nothing is asked.
  vtkSCNXAcuvaneModuleNode* node = this->SCNXNode;
  if (!node || !this->Logic || !folder)
  {
    return;
  }
  using Node = vtkSCNXAcuvaneModuleNode;
  const int phase = node->GetCurrentStep();
  const bool validation = phase == Node::WORKPHASE_VALIDATION;
  // While the needle goes in, the status line's word is enough.
  if (!validation && phase > Node::WORKPHASE_PLANNING)
  {
    return;
  }
  // A copy: the question runs Tk's loop, in which the host's next arrival may come.
  const std::string series = folder;
  if (!vtkKWTkUtilities::AskYesNo(this->GetApplication(), "New series",
        validation ? "Use the new series as the validation volume?"
                   : "Use the new series as the planning volume?"))
  {
    return;
  }
  vtkSCNXScalarVolumeNode* volume = this->Logic->AddVolumeToScene(
    vtkLumoraApplication::GetInstance(), series.c_str(),
    validation ? Node::VOL_VALIDATION : Node::VOL_CALIBRATE_PLAN);
  // The node is not touched here: once the selector reports its new choice, PlanningVolumeChanged
  // or ValidationVolumeChanged takes it over, as for a choice by hand. If no volume could be made,
  // the selection stays.
  if (volume)
  {
    (validation ? this->ValidationVolumeSelector : this->PlanningVolumeSelector)->PickNode(volume);
  }
}

void vtkAcuvaneModuleGUI::PlanningVolumeChanged()
{
  vtkSCNXAcuvaneModuleNode* node = this->SCNXNode;
  auto* volume = vtkSCNXScalarVolumeNode::SafeDownCast(this->PlanningVolumeSelector->GetSelected());
  // Choosing the volume already in use must do nothing, because all that follows clears the steps:
  // a repeated selection would cost the operator the plan.
  if (!node || !volume || volume == node->GetPlanningVolumeNode())
  {
    return;
  }
  // Lets a change of window or level reach the overlay through ProcessSCNXEvents. The slot holds
  // one display node, so the previous volume's is no longer observed.
  this->GetSCNXObserverManager()->SetAndObserveObject(
    &this->PlanningDisplayNode, volume->GetScalarVolumeDisplayNode());
  node->SetVolumeInUse("Planning");
  node->SetPlanningVolumeNode(volume);

  // Walking back lets each step on the way leave in its usual manner, and leaving can add
  // something (the plan its depth lines). The reset therefore has to come after it.
  this->RewindWizard();
  this->ResetAndStartNewExperiment();
  this->ShowVolumeWindowLevel(volume);
  this->ShowVolumeInSliceViews(volume);
  if (this->Logic)
  {
    // Has to come before the offset is chosen below, since it moves the view to the middle slice
    // and would undo that choice.
    this->Logic->AdjustSliceView();
  }
  this->CalibrateStep->UpdateGUI();
  this->SecondaryMonitor->SetupImageData();

  // The procedure opens on the landmark plane (offset 0); a volume in the scanner's table
  // coordinates may lie far from it and would open on an empty slice.
  vtkLumoraSliceLogic* red = this->GetRedSliceLogic();
  double offset = 0.0;
  // The middle is asked for only when offset 0 lies outside, and GetMiddleSliceOffset then
  // overwrites offset. A volume from 200 to 400 mm does not contain 0 and opens near 300, with a
  // message; one from -100 to 100 opens at 0, without.
  const bool missesLandmark =
    red && !red->IsSliceOffsetInVolume(offset) && red->GetMiddleSliceOffset(offset);
  node->SetCurrentSliceOffset(offset);
  // The overlay was set up afresh and has drawn nothing yet: it is told the offset once, here,
  // also when the Red view already stood there (AdjustSliceView goes to the middle slice).
  this->SliceOffset = node->GetCurrentSliceOffset();
  if (red)
  {
    // SliceOffset already has this value, so the event raised by the move ends at the comparison
    // in FollowSliceOffset, and the overlay is updated only by the call below.
    red->SetSliceOffset(node->GetCurrentSliceOffset());
  }
  this->SecondaryMonitor->UpdateImageDataOnSliceOffset(node->GetCurrentSliceOffset());
  // A new experiment begins on the new volume: its choice alone is nothing to lose.
  this->ExperimentFile.MarkSaved();
  if (missesLandmark)
  {
    vtkLumoraApplication::GetInstance()->InformationMessage(
      "The landmark is outside this volume: showing its middle slice");
  }
}

void vtkAcuvaneModuleGUI::ValidationVolumeChanged()
{
  vtkSCNXAcuvaneModuleNode* node = this->SCNXNode;
  auto* volume =
    vtkSCNXScalarVolumeNode::SafeDownCast(this->ValidationVolumeSelector->GetSelected());
  if (!node || !volume)
  {
    return;
  }
  // Unlike a new planning volume, this resets nothing: the plan must remain, because the
  // validation errors are measured against it.
  node->SetValidationVolumeNode(volume);
  // The views change only while validating, and then keep their slice.
  this->ClearRefusal();
  this->ShowWorkphaseVolume();
}

void vtkAcuvaneModuleGUI::ShowVolumeWindowLevel(vtkSCNXScalarVolumeNode* volume)
{
  if (vtkSCNXScalarVolumeDisplayNode* display = volume->GetScalarVolumeDisplayNode())
  {
    this->LevelScale->SetValue(display->GetLevel());
    this->WindowScale->SetValue(display->GetWindow());
  }
}

void vtkAcuvaneModuleGUI::ShowWorkphaseVolume()
{
  // Brings the Red view and the overlay to the volume that belongs to the node's phase. It can be
  // called again without harm to what the operator has set: a view that already shows the volume
  // keeps its slice, window and level.
  vtkSCNXScalarVolumeNode* volume = this->SCNXNode ? this->SCNXNode->GetWorkphaseVolumeNode()
                                                   : nullptr;
  if (!volume)
  {
    return;
  }
  vtkLumoraSliceLogic* red = this->GetRedSliceLogic();
  if (red && red->GetBackgroundVolumeNode() != volume)
  {
    this->ShowVolumeInSliceViews(volume);
    if (this->Logic)
    {
      this->Logic->OrientSliceView();
    }
    this->ShowVolumeWindowLevel(volume);
  }
  // Told in any case, also when the Red view needed no change or does not exist, since the overlay
  // keeps track of its own volume.
  this->SecondaryMonitor->ShowWorkphaseVolume();
}

void vtkAcuvaneModuleGUI::ShowVolumeInSliceViews(vtkSCNXScalarVolumeNode* volume)
{
  vtkLumoraApplicationLogic* appLogic = this->GetApplicationLogic();
  if (!appLogic || !volume)
  {
    return;
  }
  // The selection node only names the active volume; the views change when the selection is
  // propagated, so the order matters.
  appLogic->GetSelectionNode()->SetActiveVolumeID(volume->GetID());
  appLogic->PropagateVolumeSelection(1);
}

void vtkAcuvaneModuleGUI::ResetAndStartNewExperiment()
{
  // Clears what belongs to a single experiment, in the steps, in the node and in the record. The
  // volumes stay and so do the step times, which have their own reset button.
  this->CalibrateStep->Reset();
  this->PlanStep->Reset();
  this->InsertStep->Reset();
  this->ValidateStep->Reset();
  // Who and under which condition carry over to the next experiment; the rest is its own.
  if (vtkSCNXAcuvaneModuleNode* node = this->SCNXNode)
  {
    node->SetTarget(nullptr);
    // No count is negative, so -1 cannot be mistaken for an experiment with 0 passes or 0 control
    // scans.
    node->SetPasses(-1);
    node->SetControlScans(-1);
    node->SetOutcome(nullptr);
    node->SetNote(nullptr);
  }
  // The node was changed behind the entries' back, so they are read from it again.
  this->StudyFields->UpdateFromNode();
  // Pictures of the last experiment must not be sent together with those of the next.
  this->ProcedureRecord->Clear();
}

vtkAcuvaneProcedureRecord* vtkAcuvaneModuleGUI::GetProcedureRecord()
{
  return this->ProcedureRecord;
}

int vtkAcuvaneModuleGUI::SendToPACS()
{
  vtkKWWizardStep* current = this->WizardWidget->GetWizardWorkflow()->GetCurrentStep();
  // Pictures are otherwise taken only when Next is pressed, and the last step is not left that
  // way. The step now shown is therefore recorded before sending, so its page is part of what goes
  // out. The result is the one Send returns.
  const int phase = current ? this->GetStepWorkphase(current) : -1;
  if (phase >= 0)
  {
    this->ProcedureRecord->TakePictures(
      WorkphaseButtonTexts[phase], this->GetApplicationGUI(), this->GetOverlayRenderWindow());
  }
  return this->ProcedureRecord->Send(this->GetApplicationGUI(), this->SCNXNode);
}

// Switches the node first, then walks the wizard there, and returns 1 only if the node ends in the
// wanted phase. Suppose Validate (3) is chosen from Calibrate (0) and the walk is refused at once:
// reached is 0, the node is switched back to 0 and the result is 0. Without that correction the
// overlay would show one phase and the wizard another.
int vtkAcuvaneModuleGUI::ChangeWorkphase(int phase)
{
  vtkSCNXAcuvaneModuleNode* node = this->SCNXNode;
  if (!node)
  {
    return 0;
  }
  // The wizard has not moved yet, so a refusal by the node leaves nothing to take back there.
  if (!node->SwitchStep(phase))
  {
    std::cerr << "ChangeWorkphase: Cannot transition!" << std::endl;
    this->TellRefusal(phase);
    return 0;
  }
  this->MoveWizardTo(this->GetWorkphaseStep(phase));
  // A step on the way may refuse (Validate chosen before any planning volume): the node stays
  // with the step the wizard shows.
  const int reached =
    this->GetStepWorkphase(this->WizardWidget->GetWizardWorkflow()->GetCurrentStep());
  // reached is -1 when the wizard has no current step; the node then keeps the phase it was given.
  if (reached >= 0 && reached != node->GetCurrentStep())
  {
    node->SwitchStep(reached);
  }
  else if (reached == phase)
  {
    this->ClearRefusal();
  }

  // Asks the node again instead of trusting phase, because the correction above may have changed
  // it.
  this->SecondaryMonitor->ShowCalibrationControls(
    node->GetCurrentStep() == vtkSCNXAcuvaneModuleNode::WORKPHASE_CALIBRATION);
  this->SecondaryMonitor->UpdateImageDisplay();
  this->ShowWorkphaseVolume();
  return node->GetCurrentStep() == phase ? 1 : 0;
}

// Uses CanSwitchStep, which asks without switching, so a refusal can be told before the wizard
// moves. Without a node, or for a step that is none of the four, there is nothing to judge by and
// the answer is yes.
bool vtkAcuvaneModuleGUI::AcceptWizardStep(vtkKWWizardStep* step)
{
  const int phase = this->GetStepWorkphase(step);
  if (!this->SCNXNode || phase < 0 || this->SCNXNode->CanSwitchStep(phase))
  {
    return true;
  }
  this->TellRefusal(phase);
  return false;
}

void vtkAcuvaneModuleGUI::TellRefusal(int phase)
{
  // Kept as well as shown, so that ClearRefusal can later tell this text from another on the
  // wizard's message line. Every phase but validation asks for the planning volume.
  this->Refusal = phase == vtkSCNXAcuvaneModuleNode::WORKPHASE_VALIDATION
    ? "Choose the validation volume first"
    : "Choose the planning volume first";
  this->WizardWidget->SetMessageText(this->Refusal.c_str());
  vtkLumoraApplication::GetInstance()->ErrorMessage(this->Refusal.c_str());
}

void vtkAcuvaneModuleGUI::ClearRefusal()
{
  // Takes the text away only if it is still the refusal. A step may have written a message of its
  // own there in the meantime, and that one has to stay.
  if (!this->Refusal.empty() && this->Refusal == this->WizardWidget->GetMessageText())
  {
    this->WizardWidget->SetMessageText("");
  }
  this->Refusal.clear();
}

void vtkAcuvaneModuleGUI::UpdateWorkphaseButtons()
{
  if (!this->SCNXNode || !this->WorkphaseButtonSet)
  {
    return;
  }
  // The node decides which button is sunken; its phase is what holds after a refused or corrected
  // change.
  const int current = this->SCNXNode->GetCurrentStep();
  for (int i = 0; i < this->WorkphaseButtonSet->GetNumberOfWidgets(); ++i)
  {
    if (vtkKWPushButton* button = this->WorkphaseButtonSet->GetWidget(i))
    {
      button->SetRelief(i == current ? vtkKWWidget::ReliefSunken : vtkKWWidget::ReliefGroove);
    }
  }
}

void vtkAcuvaneModuleGUI::FollowWizardStep()
{
  // Called on each change of the workflow's state to bring the node, the overlay and the buttons
  // after the wizard. The walk started by ChangeWorkphase passes through here as well, once the
  // workflow is observed, so a node already in the right phase must be no trouble.
  vtkKWWizardWorkflow* workflow = this->WizardWidget->GetWizardWorkflow();
  vtkKWWizardStep* current = workflow->GetCurrentStep();
  // The workflow also reports entering a step's validation state: the step has not changed yet,
  // and the node must not lose the phase it came from. Next was pressed: the record keeps the
  // step as the operator leaves it.
  if (current && workflow->GetCurrentState() == current->GetValidationState())
  {
    const int leaving = this->GetStepWorkphase(current);
    if (leaving >= 0)
    {
      this->ProcedureRecord->TakePictures(
        WorkphaseButtonTexts[leaving], this->GetApplicationGUI(), this->GetOverlayRenderWindow());
    }
    return;
  }
  if (!current)
  {
    return;
  }
  const int phase = this->GetStepWorkphase(current);
  // If the node refuses, it keeps its phase, and the overlay and the views stay with it although
  // the wizard has moved. MoveWizardTo and ChangeWorkphase deal with the two standing apart.
  if (phase >= 0 && this->SCNXNode && this->SCNXNode->SwitchStep(phase))
  {
    // What the overlay shows depends on the phase, as for the workphase buttons: the keys
    // only while calibrating, the path as soon as the insertion starts.
    this->SecondaryMonitor->ShowCalibrationControls(
      phase == vtkSCNXAcuvaneModuleNode::WORKPHASE_CALIBRATION);
    this->SecondaryMonitor->UpdateImageDisplay();
    this->ShowWorkphaseVolume();
  }
  // Next passes through the validation state of the step being left, which still belongs to that
  // step. After a successful Next this gives the old step; after a refused one it gives the
  // current step again. At the start there may be none.
  vtkKWWizardStep* left = workflow->GetStepFromState(workflow->GetPreviousState());
  // A step's messages mean nothing in the next one, which writes its own when it is shown.
  // Back from a refused Next the step is the same, and the refusal stays on the line.
  if (left && left != current)
  {
    left->HideUserInterface();
    this->Refusal.clear();
    this->WizardWidget->SetMessageText("");
    // The status line says what to do here; it also replaces an error of the step left.
    if (phase >= 0)
    {
      vtkLumoraApplication::GetInstance()->InformationMessage(StepHints[phase]);
    }
  }
  this->UpdateWorkphaseButtons();
}

vtkKWWizardStep* vtkAcuvaneModuleGUI::GetWorkphaseStep(int phase)
{
  vtkKWWizardStep* steps[] = { this->CalibrateStep, this->PlanStep, this->InsertStep,
    this->ValidateStep };
  // Out of range gives null. MoveWizardTo takes that as having no goal and merely shows the
  // current page again.
  return phase >= 0 && phase < NumberOfWorkphases ? steps[phase] : nullptr;
}

int vtkAcuvaneModuleGUI::GetStepWorkphase(vtkKWWizardStep* step)
{
  for (int phase = 0; phase < NumberOfWorkphases; ++phase)
  {
    // Testing step first keeps a null argument from matching a step pointer that is itself null;
    // null gives -1, like a step that is none of the four.
    if (step && step == this->GetWorkphaseStep(phase))
    {
      return phase;
    }
  }
  return -1;
}

void vtkAcuvaneModuleGUI::MoveWizardTo(vtkKWWizardStep* target)
{
  // The wizard may stand on a step the node refused (Next to Validate without a validation
  // volume), so it moves by where it stands. Next and Back let every step on the way leave as
  // it does (the plan adds its depth lines); a refused move ends the walk.
  vtkKWWizardWorkflow* workflow = this->WizardWidget->GetWizardWorkflow();
  const int goal = this->GetStepWorkphase(target);
  // The longest way, from 0 to 3, takes three moves and a fourth pass that finds the goal reached.
  // The bound also ends the loop if a move reports success but leaves the wizard where it was.
  for (int moves = 0; goal >= 0 && moves < NumberOfWorkphases; ++moves)
  {
    vtkKWWizardStep* current = workflow->GetCurrentStep();
    const int at = this->GetStepWorkphase(current);
    if (at < 0 || at == goal)
    {
      break;
    }
    // The page is taken down before the attempt. Whether the move succeeds or is refused, the page
    // of the step then current is shown after the loop, so the wizard is never left empty.
    current->HideUserInterface();
    if (!(at < goal ? workflow->AttemptToGoToNextStep() : workflow->AttemptToGoToPreviousStep()))
    {
      break;
    }
  }
  if (vtkKWWizardStep* current = workflow->GetCurrentStep())
  {
    current->ShowUserInterface();
  }
}

void vtkAcuvaneModuleGUI::RewindWizard()
{
  this->MoveWizardTo(this->CalibrateStep);
}

// ---------------------------------------------------------------------------------------------
// Step timer

void vtkAcuvaneModuleGUI::SetTimerClock(std::function<double()> clock)
{
  // Only the time that StepTimer reads comes from this function; the ticks that call TimerHandler
  // keep Tk's pace.
  this->StepTimer.SetClock(std::move(clock));
}

void vtkAcuvaneModuleGUI::ToggleTimer()
{
  if (this->StepTimer.IsRunning())
  {
    // The pending tick finds the timer stopped and ends the chain.
    this->StepTimer.Stop();
    return;
  }
  this->StepTimer.Start();
  // A tick still pending from before a quick stop carries the new run on: one chain of ticks,
  // one id to cancel.
  if (this->PendingTick.empty())
  {
    // Tk calls the method by its name, so TimerHandler has to stay known to Tcl under it. An empty
    // PendingTick means that no tick is scheduled, and the id is what StopTimer needs to cancel
    // one.
    this->PendingTick = vtkKWTkUtilities::CreateTimerHandler(
      this->GetApplication(), TimerTickMilliseconds, this, "TimerHandler");
  }
}

void vtkAcuvaneModuleGUI::TimerHandler()
{
  // A script may call this while a tick is pending: the chain stays one.
  vtkKWTkUtilities::CancelTimerHandler(this->GetApplication(), this->PendingTick.c_str());
  // Cleared before the test below: if the chain ends here, ToggleTimer must find the id empty, or
  // it would wait for a tick that never comes.
  this->PendingTick.clear();
  if (!this->StepTimer.IsRunning())
  {
    return;
  }
  // Scheduled before the work and also without a node, so the chain goes on whatever this tick
  // finds and resumes counting when a node is there.
  this->PendingTick = vtkKWTkUtilities::CreateTimerHandler(
    this->GetApplication(), TimerTickMilliseconds, this, "TimerHandler");
  vtkSCNXAcuvaneModuleNode* node = this->SCNXNode;
  // The time goes to the phase the node is in at this tick. When Tick returns false, node and
  // labels are left alone, which spares the node's observers needless events.
  if (node && this->StepTimer.Tick(node->GetCurrentStep(), this->StepTimes))
  {
    this->UpdateTimerDisplay();
  }
}

void vtkAcuvaneModuleGUI::ResetCurrentStepTime()
{
  vtkSCNXAcuvaneModuleNode* node = this->SCNXNode;
  if (!node)
  {
    return;
  }
  // The reset is made in StepTimes, the panel's copy; UpdateTimerDisplay then carries it to the
  // node and the labels. Changing only the node would last no longer than the next display update.
  this->StepTimer.ResetStep(node->GetCurrentStep(), this->StepTimes);
  this->UpdateTimerDisplay();
}

void vtkAcuvaneModuleGUI::StopTimer()
{
  // Stopping through the button lets the pending tick run out; here it is cancelled at once,
  // because it names this object and the callers, TearDownGUI and the destructor, are taking the
  // panel apart.
  this->StepTimer.Stop();
  vtkKWTkUtilities::CancelTimerHandler(this->GetApplication(), this->PendingTick.c_str());
  this->PendingTick.clear();
}

// ---------------------------------------------------------------------------------------------
// Experiment files

void vtkAcuvaneModuleGUI::SaveExperiment(ostream& os)
{
  // Writes nothing without a node. This form knows no file name and does not mark the experiment
  // as saved.
  if (this->SCNXNode)
  {
    this->SCNXNode->SaveExperiment(os);
  }
}

// An empty text means that there is nothing to lose; otherwise the text is a whole sentence that
// can be shown to the operator.
std::string vtkAcuvaneModuleGUI::GetUnsavedWork()
{
  return this->ExperimentFile.HasUnsavedChanges() ? "The experiment has unsaved changes." : "";
}

void vtkAcuvaneModuleGUI::SaveExperimentButtonCallback(const char* fileName)
{
  if (!this->SCNXNode || !fileName || !*fileName)
  {
    return;
  }
  std::string error;
  if (!this->ExperimentFile.Save(fileName, error))
  {
    // The full reason goes to the error output; the operator gets a short message with the file's
    // name.
    vtkErrorMacro(<< error);
    vtkLumoraApplication::GetInstance()->ErrorMessage(
      (std::string("Could not write experiment file: ") + fileName).c_str());
    return;
  }
  vtkLumoraApplication::GetInstance()->InformationMessage(
    (std::string("Experiment saved to ") + fileName).c_str());
}

void vtkAcuvaneModuleGUI::LoadExperimentButtonCallback(const char* fileName)
{
  if (!this->SCNXNode)
  {
    return;
  }
  // The steps are reset only once the whole file is known to read: a file that does not would
  // otherwise cost the plan, the validation and the calibration.
  if (!this->ExperimentFile.Load(fileName, [this]() { this->ResetAndStartNewExperiment(); }))
  {
    // fileName may be null at this point, and adding a null pointer to a std::string is undefined,
    // hence the test.
    vtkLumoraApplication::GetInstance()->ErrorMessage(
      (std::string("Could not read experiment from file: ") + (fileName ? fileName : ""))
        .c_str());
    return;
  }
  this->ShowLoadedExperiment();
}

void vtkAcuvaneModuleGUI::LoadExperiment(istream& is)
{
  vtkSCNXAcuvaneModuleNode* node = this->SCNXNode;
  if (!node)
  {
    return;
  }
  // The stream takes the same course as a file: the reset is handed over as a callback, and the
  // display is brought up to date only after success. Only the message differs, as there is no
  // file name.
  if (!this->ExperimentFile.Load(is, [this]() { this->ResetAndStartNewExperiment(); }))
  {
    vtkLumoraApplication::GetInstance()->ErrorMessage("Could not read the experiment");
    return;
  }
  this->ShowLoadedExperiment();
}

void vtkAcuvaneModuleGUI::ShowLoadedExperiment()
{
  vtkSCNXAcuvaneModuleNode* node = this->SCNXNode;
  // The file's values went straight into the node's members.
  node->Modified();
  // What has just been read is what the file holds, so it counts as saved; otherwise
  // GetUnsavedWork would report an experiment nobody has changed since.
  this->ExperimentFile.MarkSaved();
  this->UpdateGUI();
  this->StudyFields->UpdateFromNode();
  this->SecondaryMonitor->LoadCalibration();
  this->ShowWorkphaseVolume();
  // Still loaded: the operator may mean to compare, but the plan's points belong to its series.
  const std::string otherSeries = node->GetOtherSeriesWarning();
  if (!otherSeries.empty())
  {
    vtkLumoraApplication::GetInstance()->WarningMessage(otherSeries.c_str());
  }
}

void vtkAcuvaneModuleGUI::LoadExperimentDialogClosed()
{
  // The dialog reports its closing after Cancel as well; an empty name then loads nothing.
  const std::string chosen = this->LoadExperimentButton->GetLoadSaveDialog()->GetFileName();
  if (!chosen.empty())
  {
    this->LoadExperimentButtonCallback(chosen.c_str());
  }
  // A vtkKWLoadSaveButton shows the chosen file's name as its text, so the caption is put back
  // after each use.
  this->LoadExperimentButton->SetText("Load experiment");
}

void vtkAcuvaneModuleGUI::SaveExperimentDialogClosed()
{
  vtkKWLoadSaveDialog* dialog = this->SaveExperimentButton->GetLoadSaveDialog();
  const std::string chosen = dialog->GetFileName();
  if (!chosen.empty())
  {
    // The folder is stored before the file is written, so it is remembered even when the saving
    // fails. Both dialogs start from this key.
    dialog->GenerateLastPath(chosen.c_str());
    dialog->SaveLastPathToRegistry("OpenPath");
    this->SaveExperimentButtonCallback(vtkFilePath::WithExtension(chosen, ".xml").c_str());
  }
  this->SaveExperimentButton->SetText("Save experiment");
}

// ---------------------------------------------------------------------------------------------
// The host's "Red" view

vtkLumoraSliceGUI* vtkAcuvaneModuleGUI::GetRedSliceGUI()
{
  vtkLumoraApplicationGUI* appGUI = this->GetApplicationGUI();
  // Null as long as the panel has no application GUI. The accessors for the logic, the interactor
  // style and the corner annotation start from here and pass the null on, so their callers have to
  // test for it.
  return appGUI ? appGUI->GetMainSliceGUI("Red") : nullptr;
}

vtkLumoraSliceLogic* vtkAcuvaneModuleGUI::GetRedSliceLogic()
{
  vtkLumoraSliceGUI* red = this->GetRedSliceGUI();
  return red ? red->GetLogic() : nullptr;
}

vtkInteractorStyle* vtkAcuvaneModuleGUI::GetRedInteractorStyle()
{
  vtkLumoraSliceGUI* red = this->GetRedSliceGUI();
  vtkRenderWindowInteractor* interactor =
    red ? red->GetSliceViewer()->GetRenderWidget()->GetRenderWindowInteractor() : nullptr;
  // An interactor holds its style as a vtkInteractorObserver, the base class, hence the cast; an
  // observer of another kind gives null.
  return interactor ? vtkInteractorStyle::SafeDownCast(interactor->GetInteractorStyle())
                    : nullptr;
}

vtkCornerAnnotation* vtkAcuvaneModuleGUI::GetRedCornerAnnotation()
{
  vtkLumoraSliceGUI* red = this->GetRedSliceGUI();
  return red ? red->GetSliceViewer()->GetRenderWidget()->GetCornerAnnotation() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Diagnostic

void vtkAcuvaneModuleGUI::RenderSecondaryMonitor()
{
  // Shows the image at TestImagePath in a window of its own on the second monitor, bypassing the
  // overlay's pipeline, so the monitor can be checked without a node or a volume. It stops with an
  // error if the monitor is not active or the image does not exist.
  if (!this->SecondaryMonitor->IsSecondaryMonitorActive())
  {
    vtkErrorMacro("No secondary monitor detected");
    return;
  }
  if (this->TestImagePath.empty() ||
    !vtksys::SystemTools::FileExists(this->TestImagePath.c_str()))
  {
    vtkErrorMacro("RenderSecondaryMonitor: no test image at \"" << this->TestImagePath << "\"");
    return;
  }
  const int* position = this->SecondaryMonitor->GetVirtualScreenCoord();
  const int* size = this->SecondaryMonitor->GetScreenDimensions();

  vtkNew<vtkDICOMImageReader> reader;
  if (vtkFilePath::IsFolder(this->TestImagePath))
  {
    // Given a folder, the reader stacks its files into one volume, of which the reslice below
    // shows a single slice.
    reader->SetDirectoryName(this->TestImagePath.c_str());
  }
  else
  {
    reader->SetFileName(this->TestImagePath.c_str());
  }
  reader->Update();

  vtkNew<vtkImageReslice> reslice;
  reslice->SetInputConnection(reader->GetOutputPort());
  reslice->SetOutputDimensionality(2);
  // Extents include both ends, hence the -1: a monitor of 1024 by 768 gives 0 to 1023 and 0 to
  // 767, one output pixel for each pixel of the monitor.
  reslice->SetOutputExtent(0, size[0] - 1, 0, size[1] - 1, 0, 0);
  reslice->SetInterpolationModeToLinear();
  reslice->Update();

  vtkNew<vtkImageMapper> mapper;
  // The mapper spreads level minus half the window to level plus half the window over black to
  // white. With 255 and 127.5 that is 0 to 255; values beyond are shown as plain black or white.
  mapper->SetColorWindow(255.0);
  mapper->SetColorLevel(127.5);
  mapper->SetInputConnection(reslice->GetOutputPort());
  vtkNew<vtkActor2D> actor;
  actor->SetMapper(mapper);
  vtkNew<vtkRenderer> renderer;
  renderer->AddActor2D(actor);

  // An X11 window without borders on the overlay monitor; kept open until the next diagnostic.
  this->DiagnosticWindow = vtkSmartPointer<vtkRenderWindow>::New();
  this->DiagnosticWindow->AddRenderer(renderer);
  // Borders, position and size are settled before Render, which opens the window, so that it
  // appears in its place and without a frame.
  this->DiagnosticWindow->SetBorders(0);
  this->DiagnosticWindow->SetMultiSamples(0);
  this->DiagnosticWindow->SetPosition(position[0], position[1]);
  this->DiagnosticWindow->SetSize(size[0], size[1]);
  this->DiagnosticWindow->Render();
  // Attached before the first frame, the interactor opens a display connection of its own that
  // is never closed, and the window's GL context stays behind it.
  vtkNew<vtkRenderWindowInteractor> interactor;
  interactor->SetRenderWindow(this->DiagnosticWindow);
}

void vtkAcuvaneModuleGUI::CollectRevisions(ostream& os)
{
  this->Superclass::CollectRevisions(os);
  os << "vtkAcuvaneModuleGUI $Revision: 1.0 $\n";
}

void vtkAcuvaneModuleGUI::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Logic: " << this->Logic << "\n";
  os << indent << "SCNXNode: " << this->SCNXNode << "\n";
  os << indent << "SecondaryMonitor: " << this->SecondaryMonitor.GetPointer() << "\n";
  os << indent << "Built: " << (this->Built ? "yes" : "no") << "\n";
  os << indent << "SliceOffset: " << this->SliceOffset << "\n";
  os << indent << "TimerRunning: " << (this->StepTimer.IsRunning() ? "yes" : "no") << "\n";
  os << indent << "PendingTick: " << (this->PendingTick.empty() ? "(none)" : this->PendingTick)
     << "\n";
}
