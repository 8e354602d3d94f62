#include "vtkAcuvaneModuleGUI.h"

#include "vtkAcuvaneAccuracyReport.h"
#include "vtkAcuvaneCalibrateStep.h"
#include "vtkAcuvaneInsertStep.h"
#include "vtkAcuvaneModuleLogic.h"
#include "vtkAcuvanePlanStep.h"
#include "vtkAcuvaneSecondaryMonitor.h"
#include "vtkAcuvaneValidateStep.h"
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
#include "vtkKWWizardWidget.h"
#include "vtkKWWizardWorkflow.h"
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

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

vtkObjectFactoryNewMacro(vtkAcuvaneModuleGUI);

namespace
{
const char* const PageName = "AcuvaneModule";
const char* const ExperimentFileTypes = "{{XML File} {.xml}} {{All Files} {*.*}}";
const char* const WorkphaseButtonTexts[] = { "Calibrate", "Plan", "Insert", "Validate" };
const double ButtonGrey = 0.85;

// The look shared by the file and workphase buttons.
void SetButtonLook(vtkKWPushButton* button)
{
  button->SetBackgroundColor(ButtonGrey, ButtonGrey, ButtonGrey);
  button->SetActiveBackgroundColor(1.0, 1.0, 1.0);
  button->SetBorderWidth(2);
  button->SetHighlightThickness(2);
}

std::string PatientPositionLine(int position)
{
  static const char* const names[] = { "HFP", "HFS", "HFDR", "HFDL", "FFDR", "FFDL", "FFP",
    "FFS" };
  if (position >= vtkSCNXAcuvaneModuleNode::HFP && position <= vtkSCNXAcuvaneModuleNode::FFS)
  {
    return std::string("PP: ") + names[position - vtkSCNXAcuvaneModuleNode::HFP];
  }
  return "PP: Unknown";
}

std::string FixedOneDecimal(double value)
{
  char text[64];
  std::snprintf(text, sizeof(text), "%.1f", value);
  return text;
}
}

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
{
  this->SecondaryMonitor = vtkSmartPointer<vtkAcuvaneSecondaryMonitor>::New();
  this->SecondaryMonitor->SetGUI(this);
  this->SecondaryMonitor->Initialize();
  this->SetOverlayRenderWindow(this->SecondaryMonitor->GetRenderWindow());

  this->WizardFrame = vtkSmartPointer<vtkLumoraModuleCollapsibleFrame>::New();
  this->CalibrateStep = vtkSmartPointer<vtkAcuvaneCalibrateStep>::New();
  this->PlanStep = vtkSmartPointer<vtkAcuvanePlanStep>::New();
  this->InsertStep = vtkSmartPointer<vtkAcuvaneInsertStep>::New();
  this->ValidateStep = vtkSmartPointer<vtkAcuvaneValidateStep>::New();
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

vtkAcuvaneModuleGUI::~vtkAcuvaneModuleGUI()
{
  this->RemoveGUIObservers();
  if (this->ObservedSliceNode)
  {
    this->ObservedSliceNode->RemoveObservers(
      vtkCommand::ModifiedEvent, this->GetGUICallbackCommand());
  }
  this->SetOverlayRenderWindow(nullptr);
  this->SecondaryMonitor->SetGUI(nullptr);
  this->SetLogic(nullptr);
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

vtkSetObjectImplementationMacro(vtkAcuvaneModuleGUI, Logic, vtkAcuvaneModuleLogic);

vtkSCNXAcuvaneModuleNode* vtkAcuvaneModuleGUI::GetSCNXNode()
{
  vtkDebugMacro(<< " returning SCNXNode address " << this->SCNXNode);
  return this->SCNXNode;
}

void vtkAcuvaneModuleGUI::SetSCNXNode(vtkSCNXAcuvaneModuleNode* node)
{
  vtkDebugMacro(<< " setting SCNXNode to " << node);
  if (this->SCNXNode == node)
  {
    return;
  }
  // One owner of the reference: Enter observes the node through the same manager slot.
  this->GetSCNXObserverManager()->SetObject(&this->SCNXNode, node);
  this->Modified();
}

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
  if (this->Built)
  {
    return;
  }
  // A scene file that holds the parameter node can then bring it back.
  if (vtkSCNXScene* scene = this->GetSCNXScene())
  {
    vtkNew<vtkSCNXAcuvaneModuleNode> node;
    scene->RegisterNodeClass(node);
  }
  this->GetUIPanel()->AddPage(PageName, PageName, nullptr);
  if (!this->GetUIPanel()->GetPageWidget(PageName))
  {
    vtkErrorMacro("BuildGUI: the module page cannot be made (no application)");
    return;
  }
  this->BuildGUIForHelpFrame();
  this->BuildGUIForExperimentFrame();
  this->BuildGUIForWorkphases();
  if (vtkLumoraApplicationGUI* appGUI = this->GetApplicationGUI())
  {
    appGUI->AddModuleHelpEntry(
      this, "Accuracy report...", &vtkAcuvaneAccuracyReport::WriteReportForOperator);
  }
  this->Built = true;
}

void vtkAcuvaneModuleGUI::BuildGUIForHelpFrame()
{
  vtkKWFrame* page = this->GetUIPanel()->GetPageWidget(PageName);
  if (!page || this->HelpFrame->IsCreated())
  {
    return;
  }
  const std::string help = std::string("**Acuvane Module** ") + "\n" + "**Revision " +
    std::to_string(6313) + "**" + "\n" +
    "Use this module to perform image overlay guided percutaneous " + "interventions.";

  this->HelpFrame->SetParent(page);
  this->HelpFrame->Create();
  this->HelpFrame->SetLabelText("Help");
  this->Script("pack %s -side top -anchor nw -fill x -padx 2 -pady 2",
    this->HelpFrame->GetWidgetName());

  vtkKWTextWithScrollbars* helpText = this->GetHelpText();
  helpText->SetParent(this->HelpFrame->GetFrame());
  helpText->Create();
  helpText->GetWidget()->SetQuickFormatting(1);
  helpText->GetWidget()->SetReadOnly(1);
  helpText->GetWidget()->SetHeight(4);
  helpText->GetWidget()->SetText(help.c_str());
  helpText->SetBalloonHelpString("");
  this->Script("pack %s -side top -fill x -expand y -anchor w -padx 2 -pady 4",
    helpText->GetWidgetName());
}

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
    scale.Widget->SetRange(0.0, scale.Maximum);
    scale.Widget->SetResolution(10.0);
    scale.Widget->SetLength(150);
    scale.Widget->SetLabelText(scale.Label);
  }

  this->FileFrame->SetParent(this->ExperimentFrame->GetFrame());
  this->FileFrame->Create();
  this->Script("pack %s -side top -anchor nw -fill x -padx 0 -pady 2",
    this->FileFrame->GetWidgetName());
  struct FileButton
  {
    vtkKWLoadSaveButton* Button;
    const char* Text;
    const char* Balloon;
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
    const int weights[] = { 1, 1, 1, 1, 10, 10 };
    for (int column = 0; column < 6; ++column)
    {
      this->Script("grid columnconfigure %s %d -weight %d", this->TimerFrame->GetWidgetName(),
        column, weights[column]);
    }
  }
}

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
  this->WorkphaseButtonSet->SetMaximumNumberOfWidgetsInPackingDirection(5);
  this->WorkphaseButtonSet->SetWidgetsPadX(1);
  this->WorkphaseButtonSet->SetWidgetsPadY(1);
  this->Script("pack %s -side left -anchor w -fill x -padx 1 -pady 1",
    this->WorkphaseButtonSet->GetWidgetName());
  for (int id = 0; id < 4; ++id)
  {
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
  this->CalibrateStep->SetGUI(this);
  workflow->AddStep(this->CalibrateStep);
  this->PlanStep = vtkSmartPointer<vtkAcuvanePlanStep>::New();
  this->PlanStep->SetGUI(this);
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
  for (vtkKWLoadSaveButton* button : { this->LoadExperimentButton.GetPointer(),
         this->SaveExperimentButton.GetPointer() })
  {
    if (!button)
    {
      continue;
    }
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
  if (vtkLumoraApplicationGUI* appGUI = this->GetApplicationGUI())
  {
    appGUI->ArrangeSliceViews(vtkLumoraApplicationGUI::OneView, "Red");
  }
  if (this->GetSCNXNode())
  {
    return;
  }

  this->ParameterNodeSelector->SetSelectedNew("vtkSCNXAcuvaneModuleNode");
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

  if (this->Logic)
  {
    this->Logic->SetAndObserveAcuvaneModuleNode(node);
  }
  vtkSCNXAcuvaneModuleNode* old = this->SCNXNode;
  this->GetSCNXObserverManager()->SetAndObserveObject(&this->SCNXNode, node);
  if (this->SCNXNode != old)
  {
    this->InvokeEvent(vtkCommand::ModifiedEvent);
  }

  if (vtkSCNXScene* scene = this->GetSCNXScene())
  {
    scene->SaveStateForUndo();
    scene->AddNode(node->GetCalibrationSCNXTransformNode());
    scene->SaveStateForUndo();
    scene->AddNode(node->GetPlanSCNXFiducialListNode());
  }

  vtkLumoraSliceLogic* red = this->GetRedSliceLogic();
  if (red && red->GetSliceNode())
  {
    this->ObservedSliceNode = red->GetSliceNode();
    this->ObservedSliceNode->AddObserver(
      vtkCommand::ModifiedEvent, this->GetGUICallbackCommand(), 0.0f);
  }
  this->SecondaryMonitor->SetAVNode(node);
}

void vtkAcuvaneModuleGUI::AddGUIObservers()
{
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
  this->WizardWidget->GetWizardWorkflow()->AddObserver(
    vtkKWStateMachine::CurrentStateChangedEvent, command, 0.0f);
  for (vtkKWLoadSaveButton* button : { this->LoadExperimentButton.GetPointer(),
         this->SaveExperimentButton.GetPointer() })
  {
    if (button)
    {
      button->GetLoadSaveDialog()->AddObserver(
        vtkKWLoadSaveDialog::DialogClosedEvent, command, 0.0f);
    }
  }
  this->LevelScale->AddObserver(vtkKWScaleWithEntry::ScaleValueChangedEvent, command, 0.0f);
  this->WindowScale->AddObserver(vtkKWScaleWithEntry::ScaleValueChangedEvent, command, 0.0f);
}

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
  const char* eventName = vtkCommand::GetStringFromEventId(event);
  const std::string name = eventName ? eventName : "";
  const bool selected = event == vtkLumoraNodeSelectorWidget::NodeSelectedEvent ||
    event == vtkLumoraNodeSelectorWidget::NewNodeEvent;

  if (caller == this->ParameterNodeSelector && selected)
  {
    this->SetSCNXNode(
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
  if (event == vtkKWPushButton::InvokedEvent && this->WorkphaseButtonSet)
  {
    for (int i = 0; i < this->WorkphaseButtonSet->GetNumberOfWidgets(); ++i)
    {
      if (caller == this->WorkphaseButtonSet->GetWidget(i))
      {
        this->ChangeWorkphase(i);
        this->UpdateWorkphaseButtons();
      }
    }
  }
  if (name == "LeftButtonPressEvent")
  {
    this->PlanStep->ProcessImageClickEvents(caller, event, callData);
    this->ValidateStep->ProcessImageClickEvents(caller, event, callData);
  }
  if (name == "KeyPressEvent")
  {
    this->CalibrateStep->ProcessKeyboardEvents(caller, event, callData);
    this->SecondaryMonitor->UpdateImageDisplay();
    return;
  }
  vtkSCNXAcuvaneModuleNode* node = this->SCNXNode;
  if (node && name == "MouseMoveEvent" &&
    this->WizardWidget->GetWizardWorkflow()->GetCurrentStep() == this->PlanStep &&
    node->GetVolumeInUse() && std::strcmp(node->GetVolumeInUse(), "Planning") == 0)
  {
    this->PlanStep->ProcessMouseMoveEvent(caller, event, callData);
  }
  if (node && name == "MouseMoveEvent")
  {
    this->UpdateWindowLevelLines();
  }
  vtkLumoraSliceLogic* red = this->GetRedSliceLogic();
  if (red && caller == red->GetSliceNode() && event == vtkCommand::ModifiedEvent)
  {
    this->FollowSliceOffset();
  }
  if (caller == this->WizardWidget->GetWizardWorkflow() &&
    event == vtkKWStateMachine::CurrentStateChangedEvent)
  {
    this->FollowWizardStep();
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
  node = this->SCNXNode;
  if (node && node->GetPatientPosition() != vtkSCNXAcuvaneModuleNode::PPNA)
  {
    this->UpdatePatientPositionLine();
  }
}

void vtkAcuvaneModuleGUI::ProcessSCNXEvents(vtkObject* caller, unsigned long event, void*)
{
  if (vtkSCNXAcuvaneModuleNode::SafeDownCast(caller) && caller == this->SCNXNode)
  {
    this->UpdateGUI();
  }
  vtkSCNXScalarVolumeNode* planning = this->SCNXNode ? this->SCNXNode->GetPlanningVolumeNode()
                                                     : nullptr;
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
  node->SetTimeOnCalibrateStep(this->StepTimes[0]);
  node->SetTimeOnPlanStep(this->StepTimes[1]);
  node->SetTimeOnInsertStep(this->StepTimes[2]);
  node->SetTimeOnValidateStep(this->StepTimes[3]);
  vtkKWLabel* labels[] = { this->CalibrateTimeLabel, this->PlanTimeLabel, this->InsertTimeLabel,
    this->ValidateTimeLabel };
  for (int i = 0; i < 4; ++i)
  {
    const long long seconds = static_cast<long long>(this->StepTimes[i]);
    char text[48];
    std::snprintf(text, sizeof(text), "%02lld:%02lld", seconds / 60, seconds % 60);
    labels[i]->SetText(text);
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
  const std::size_t at = kept.find(marker);
  if (at != std::string::npos)
  {
    // The marker starts the lines written last time, after their line feed.
    kept.erase(at == 0 ? 0 : at - 1);
  }
  annotation->SetText(corner, (kept + "\n" + lines).c_str());
  this->GetRedSliceGUI()->RequestRender();
}

void vtkAcuvaneModuleGUI::UpdateWindowLevelLines()
{
  vtkSCNXScalarVolumeNode* volume = this->SCNXNode->GetActiveVolumeNode();
  vtkSCNXScalarVolumeDisplayNode* display = volume ? volume->GetScalarVolumeDisplayNode() : nullptr;
  if (!display)
  {
    return;
  }
  this->ReplaceCornerLines(1, 'W',
    "W: " + FixedOneDecimal(display->GetWindow()) + "\nL: " +
      FixedOneDecimal(display->GetLevel()));
}

void vtkAcuvaneModuleGUI::UpdatePatientPositionLine()
{
  this->ReplaceCornerLines(2, 'P', PatientPositionLine(this->SCNXNode->GetPatientPosition()));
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
  display->SetAutoWindowLevel(0);
  if (scale == this->LevelScale)
  {
    display->SetLevel(scale->GetValue());
  }
  else
  {
    display->SetWindow(scale->GetValue());
  }
  display->Modified();
  this->SecondaryMonitor->UpdateImageDisplay();
}

// ---------------------------------------------------------------------------------------------
// Volume roles and workphases

void vtkAcuvaneModuleGUI::PlanningVolumeChanged()
{
  vtkSCNXAcuvaneModuleNode* node = this->SCNXNode;
  auto* volume = vtkSCNXScalarVolumeNode::SafeDownCast(this->PlanningVolumeSelector->GetSelected());
  if (!node || !volume || volume == node->GetPlanningVolumeNode())
  {
    return;
  }
  this->GetSCNXObserverManager()->SetAndObserveObject(
    &this->PlanningDisplayNode, volume->GetScalarVolumeDisplayNode());
  node->SetVolumeInUse("Planning");
  node->SetPlanningVolumeNode(volume);

  // Back to the first step; a refused move would otherwise loop for ever.
  vtkKWWizardWorkflow* workflow = this->WizardWidget->GetWizardWorkflow();
  while (workflow->GetCurrentState() != workflow->GetInitialState() &&
    workflow->AttemptToGoToPreviousStep())
  {
  }
  if (vtkKWWizardStep* current = workflow->GetCurrentStep())
  {
    current->ShowUserInterface();
  }
  this->ResetAndStartNewExperiment();
  this->ShowVolumeWindowLevel(volume);
  this->ShowVolumeInSliceViews(volume);
  if (this->Logic)
  {
    this->Logic->AdjustSliceView();
  }
  this->CalibrateStep->UpdateGUI();
  this->SecondaryMonitor->SetupImageData();
  node->SetCurrentSliceOffset(0.0);
  if (vtkLumoraSliceLogic* red = this->GetRedSliceLogic())
  {
    red->SetSliceOffset(node->GetCurrentSliceOffset());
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
  node->SetValidationVolumeNode(volume);
  this->ShowVolumeWindowLevel(volume);
  if (this->Logic)
  {
    this->Logic->AdjustSliceView();
  }
}

void vtkAcuvaneModuleGUI::ShowVolumeWindowLevel(vtkSCNXScalarVolumeNode* volume)
{
  if (vtkSCNXScalarVolumeDisplayNode* display = volume->GetScalarVolumeDisplayNode())
  {
    this->LevelScale->SetValue(display->GetLevel());
    this->WindowScale->SetValue(display->GetWindow());
  }
}

void vtkAcuvaneModuleGUI::ShowVolumeInSliceViews(vtkSCNXScalarVolumeNode* volume)
{
  vtkLumoraApplicationLogic* appLogic = this->GetApplicationLogic();
  if (!appLogic || !volume)
  {
    return;
  }
  appLogic->GetSelectionNode()->SetActiveVolumeID(volume->GetID());
  appLogic->PropagateVolumeSelection(1);
}

void vtkAcuvaneModuleGUI::ResetAndStartNewExperiment()
{
  this->CalibrateStep->Reset();
  this->PlanStep->Reset();
  this->InsertStep->Reset();
  this->ValidateStep->Reset();
}

int vtkAcuvaneModuleGUI::ChangeWorkphase(int phase)
{
  vtkSCNXAcuvaneModuleNode* node = this->SCNXNode;
  if (!node)
  {
    return 0;
  }
  if (!node->SwitchStep(phase))
  {
    std::cerr << "ChangeWorkphase: Cannot transition!" << std::endl;
    return 0;
  }
  const int current = node->GetCurrentStep();
  const int previous = node->GetPreviousStep();
  const int moves = current - previous;

  vtkKWWizardWorkflow* workflow = this->WizardWidget->GetWizardWorkflow();
  for (int i = 0; i < std::abs(moves); ++i)
  {
    if (auto* step = vtkAcuvaneStep::SafeDownCast(workflow->GetCurrentStep()))
    {
      step->HideUserInterface();
    }
    if (moves > 0)
    {
      workflow->AttemptToGoToNextStep();
    }
    else
    {
      workflow->AttemptToGoToPreviousStep();
    }
  }
  if (auto* step = vtkAcuvaneStep::SafeDownCast(workflow->GetCurrentStep()))
  {
    step->ShowUserInterface();
  }

  this->SecondaryMonitor->ShowCalibrationControls(
    phase == vtkSCNXAcuvaneModuleNode::WORKPHASE_CALIBRATION);
  this->SecondaryMonitor->UpdateImageDisplay();

  const int validation = vtkSCNXAcuvaneModuleNode::WORKPHASE_VALIDATION;
  if (phase == validation && previous != validation)
  {
    this->ShowVolumeInSliceViews(node->GetValidationVolumeNode());
  }
  else if (previous == validation)
  {
    this->ShowVolumeInSliceViews(node->GetPlanningVolumeNode());
  }
  return 1;
}

void vtkAcuvaneModuleGUI::UpdateWorkphaseButtons()
{
  if (!this->SCNXNode || !this->WorkphaseButtonSet)
  {
    return;
  }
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
  vtkKWWizardWorkflow* workflow = this->WizardWidget->GetWizardWorkflow();
  vtkKWWizardStep* current = workflow->GetCurrentStep();
  // The workflow also reports entering a step's validation state: the step has not changed yet,
  // and the node must not lose the phase it came from.
  if (!current || workflow->GetCurrentState() == current->GetValidationState())
  {
    return;
  }
  const vtkKWWizardStep* steps[] = { this->CalibrateStep, this->PlanStep, this->InsertStep,
    this->ValidateStep };
  for (int i = 0; i < 4; ++i)
  {
    if (current == steps[i])
    {
      if (this->SCNXNode && this->SCNXNode->SwitchStep(i))
      {
        // What the overlay shows depends on the phase, as for the workphase buttons: the keys
        // only while calibrating, the path as soon as the insertion starts.
        this->SecondaryMonitor->ShowCalibrationControls(
          i == vtkSCNXAcuvaneModuleNode::WORKPHASE_CALIBRATION);
        this->SecondaryMonitor->UpdateImageDisplay();
      }
      break;
    }
  }
  vtkKWWizardStep* left = workflow->GetStepFromState(workflow->GetPreviousState());
  if (left && left != current)
  {
    left->HideUserInterface();
  }
  this->UpdateWorkphaseButtons();
}

// ---------------------------------------------------------------------------------------------
// The host's "Red" view

vtkLumoraSliceGUI* vtkAcuvaneModuleGUI::GetRedSliceGUI()
{
  vtkLumoraApplicationGUI* appGUI = this->GetApplicationGUI();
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
  reslice->SetOutputExtent(0, size[0] - 1, 0, size[1] - 1, 0, 0);
  reslice->SetInterpolationModeToLinear();
  reslice->Update();

  vtkNew<vtkImageMapper> mapper;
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
  this->DiagnosticWindow->SetBorders(0);
  this->DiagnosticWindow->SetMultiSamples(0);
  this->DiagnosticWindow->SetPosition(position[0], position[1]);
  this->DiagnosticWindow->SetSize(size[0], size[1]);
  vtkNew<vtkRenderWindowInteractor> interactor;
  interactor->SetRenderWindow(this->DiagnosticWindow);
  this->DiagnosticWindow->Render();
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
}
