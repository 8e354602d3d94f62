/*
 * Builds the wizard's title, client area, message line and button row, and keeps them matched to
 * the workflow it owns. The constructor makes the parts and connects the observers; CreateWidget
 * later gives the parts their Tk widgets, lays them out and calls Update. A press on Back, Next or
 * Finish reaches NavigationPressed, which asks the workflow to move. The workflow's state event
 * leads back through WorkflowChanged to Update, which rewrites texts, button states and an open
 * help window from the current step.
 */
#include "vtkKWWizardWidget.h"

#include "vtkKWFrame.h"
#include "vtkKWLabel.h"
#include "vtkKWPushButton.h"
#include "vtkKWText.h"
#include "vtkKWTextWindow.h"
#include "vtkKWTextWithScrollbars.h"
#include "vtkKWWizardStep.h"
#include "vtkKWWizardWorkflow.h"

#include <vtkObjectFactory.h>

vtkObjectFactoryNewMacro(vtkKWWizardWidget);

vtkKWWizardWidget::vtkKWWizardWidget()
  : WizardWorkflow(vtkSmartPointer<vtkKWWizardWorkflow>::New())
  , TitleFrame(vtkSmartPointer<vtkKWFrame>::New())
  , TitleLabel(vtkSmartPointer<vtkKWLabel>::New())
  , SubTitleLabel(vtkSmartPointer<vtkKWLabel>::New())
  , ClientArea(vtkSmartPointer<vtkKWFrame>::New())
  , MessageLabel(vtkSmartPointer<vtkKWLabel>::New())
  , ButtonFrame(vtkSmartPointer<vtkKWFrame>::New())
  , BackButton(vtkSmartPointer<vtkKWPushButton>::New())
  , NextButton(vtkSmartPointer<vtkKWPushButton>::New())
  , FinishButton(vtkSmartPointer<vtkKWPushButton>::New())
  , CancelButton(vtkSmartPointer<vtkKWPushButton>::New())
  , HelpButton(vtkSmartPointer<vtkKWPushButton>::New())
  , OKButton(vtkSmartPointer<vtkKWPushButton>::New())
  , HelpWindow(vtkSmartPointer<vtkKWTextWindow>::New())
{
  this->BackButton->SetText("< Back");
  this->NextButton->SetText("Next >");
  this->FinishButton->SetText("Finish");
  this->CancelButton->SetText("Cancel");
  this->HelpButton->SetText("Help");
  this->OKButton->SetText("OK");
  // These three share one handler, which tells them apart by the caller. Cancel and OK get no
  // observer here.
  for (vtkKWPushButton* button : { this->BackButton.GetPointer(), this->NextButton.GetPointer(),
         this->FinishButton.GetPointer() })
  {
    button->AddObserver(vtkKWPushButton::InvokedEvent, this,
      &vtkKWWizardWidget::NavigationPressed);
  }
  this->HelpButton->AddObserver(vtkKWPushButton::InvokedEvent, this,
    &vtkKWWizardWidget::HelpPressed);
  // Observing first: the texts are current when other observers of the workflow run.
  this->WizardWorkflow->AddObserver(vtkKWWizardWorkflow::CurrentStateChangedEvent, this,
    &vtkKWWizardWidget::WorkflowChanged);
}

// The workflow and the buttons are reference counted and can outlive this widget when others hold
// them, so the observers come off here. RemoveObservers goes by event and also takes off observers
// that others added for it.
vtkKWWizardWidget::~vtkKWWizardWidget()
{
  this->WizardWorkflow->RemoveObservers(vtkKWWizardWorkflow::CurrentStateChangedEvent);
  for (vtkKWPushButton* button : { this->BackButton.GetPointer(), this->NextButton.GetPointer(),
         this->FinishButton.GetPointer() })
  {
    button->RemoveObservers(vtkKWPushButton::InvokedEvent);
  }
  this->HelpButton->RemoveObservers(vtkKWPushButton::InvokedEvent);
}

vtkKWWizardWorkflow* vtkKWWizardWidget::GetWizardWorkflow()
{
  return this->WizardWorkflow;
}

vtkKWFrame* vtkKWWizardWidget::GetClientArea()
{
  return this->ClientArea;
}

vtkKWLabel* vtkKWWizardWidget::GetTitleLabel()
{
  return this->TitleLabel;
}

vtkKWLabel* vtkKWWizardWidget::GetSubTitleLabel()
{
  return this->SubTitleLabel;
}

vtkKWPushButton* vtkKWWizardWidget::GetBackButton()
{
  return this->BackButton;
}

vtkKWPushButton* vtkKWWizardWidget::GetNextButton()
{
  return this->NextButton;
}

vtkKWPushButton* vtkKWWizardWidget::GetFinishButton()
{
  return this->FinishButton;
}

vtkKWPushButton* vtkKWWizardWidget::GetCancelButton()
{
  return this->CancelButton;
}

vtkKWPushButton* vtkKWWizardWidget::GetHelpButton()
{
  return this->HelpButton;
}

vtkKWPushButton* vtkKWWizardWidget::GetOKButton()
{
  return this->OKButton;
}

vtkKWTextWindow* vtkKWWizardWidget::GetHelpWindow()
{
  return this->HelpWindow;
}

void vtkKWWizardWidget::CreatePart(vtkKWWidget* part, vtkKWWidget* parent)
{
  // The parent comes first because Create needs an application, which a part without its own gets
  // from its parent. The parent must already be created, since the part's Tk widget is made under
  // it; frames are therefore created before their contents.
  part->SetParent(parent);
  part->Create();
}

void vtkKWWizardWidget::CreateWidget()
{
  if (!this->CreateTkWidget("frame"))
  {
    return;
  }
  // The workflow and the help window are not given a parent here, so the application is handed to
  // them directly. One that was set earlier is kept.
  if (!this->WizardWorkflow->GetApplication())
  {
    this->WizardWorkflow->SetApplication(this->GetApplication());
  }
  const char* me = this->GetWidgetName();
  if (!this->HelpWindow->GetApplication())
  {
    this->HelpWindow->SetApplication(this->GetApplication());
  }

  this->CreatePart(this->TitleFrame, this);
  this->TitleFrame->SetBackgroundColor(1.0, 1.0, 1.0);
  this->CreatePart(this->TitleLabel, this->TitleFrame);
  this->TitleLabel->SetBackgroundColor(1.0, 1.0, 1.0);
  this->TitleLabel->SetConfigurationOption("-font", "KWBoldFont");
  this->CreatePart(this->SubTitleLabel, this->TitleFrame);
  this->SubTitleLabel->SetBackgroundColor(1.0, 1.0, 1.0);
  this->Script("pack %s -side top -anchor w -padx 6 -pady 2", this->TitleLabel->GetWidgetName());
  this->Script("pack %s -side top -anchor w -padx 16 -pady 2",
    this->SubTitleLabel->GetWidgetName());

  this->CreatePart(this->ClientArea, this);
  this->CreatePart(this->MessageLabel, this);
  // A plain number is in pixels for Tk, so a long message wraps into more lines instead of
  // widening the wizard.
  this->MessageLabel->SetConfigurationOption("-wraplength", "480");

  this->CreatePart(this->ButtonFrame, this);
  for (vtkKWPushButton* button : { this->BackButton.GetPointer(), this->NextButton.GetPointer(),
         this->FinishButton.GetPointer() })
  {
    this->CreatePart(button, this->ButtonFrame);
    this->Script("pack %s -side left -padx 2 -pady 4", button->GetWidgetName());
  }
  // Packing from the right puts the first button outermost, so this list runs backwards on the
  // screen: the row ends in Cancel, Help, OK.
  for (vtkKWPushButton* button : { this->OKButton.GetPointer(), this->HelpButton.GetPointer(),
         this->CancelButton.GetPointer() })
  {
    this->CreatePart(button, this->ButtonFrame);
    this->Script("pack %s -side right -padx 2 -pady 4", button->GetWidgetName());
  }

  this->Script("grid %s -row 0 -column 0 -sticky news", this->TitleFrame->GetWidgetName());
  this->Script("grid %s -row 1 -column 0 -sticky news -padx 2 -pady 2",
    this->ClientArea->GetWidgetName());
  this->Script("grid %s -row 2 -column 0 -sticky ew -padx 4 -pady 2",
    this->MessageLabel->GetWidgetName());
  this->Script("grid %s -row 3 -column 0 -sticky ew", this->ButtonFrame->GetWidgetName());
  this->Script("grid columnconfigure %s 0 -weight 1", me);
  // Row 1 is the only row with a weight, so the client area takes all extra height while title,
  // message and buttons keep their own.
  this->Script("grid rowconfigure %s 1 -weight 1 -minsize %d", me,
    this->ClientAreaMinimumHeight);
  // The workflow may already have a current step by now; if it has none, this empties the titles
  // and disables the navigation and Help buttons.
  this->Update();
}

void vtkKWWizardWidget::ClearPage()
{
  if (this->ClientArea->IsCreated())
  {
    // The loop asks Tk for the children, so it needs no list of what the steps placed. Forgetting
    // a widget that a manager does not hold does nothing, so both managers can be tried on each
    // child.
    this->Script("foreach kwChild [winfo children %s] { pack forget $kwChild; grid forget "
                 "$kwChild }",
      this->ClientArea->GetWidgetName());
  }
}

void vtkKWWizardWidget::SetClientAreaMinimumHeight(int height)
{
  // Negative heights become 0. Before creation the value is only stored, and CreateWidget applies
  // it.
  this->ClientAreaMinimumHeight = height < 0 ? 0 : height;
  if (this->IsCreated())
  {
    // Only the minimum size is passed, so the row keeps the weight given at creation.
    this->Script("grid rowconfigure %s 1 -minsize %d", this->GetWidgetName(),
      this->ClientAreaMinimumHeight);
  }
  this->Modified();
}

void vtkKWWizardWidget::SetMessageText(const char* text)
{
  // Update does not touch this text, so a message stays across a change of step until it is set
  // again.
  this->MessageLabel->SetText(text);
}

const char* vtkKWWizardWidget::GetMessageText()
{
  return this->MessageLabel->GetText();
}

void vtkKWWizardWidget::Update()
{
  vtkKWWizardWorkflow* workflow = this->WizardWorkflow;
  vtkKWWizardStep* step = workflow->GetCurrentStep();
  this->TitleLabel->SetText(step ? step->GetName() : "");
  this->SubTitleLabel->SetText(step ? step->GetDescription() : "");
  // With no current step all four buttons go off. On a step that has one after it, none before it
  // and a different finish step, Back is off while Next and Finish are on.
  this->BackButton->SetEnabled(step && workflow->GetStepBefore(step));
  this->NextButton->SetEnabled(step && workflow->GetStepAfter(step));
  this->FinishButton->SetEnabled(step && workflow->GetFinishStep() &&
    workflow->GetFinishStep() != step);
  this->HelpButton->SetEnabled(step && *step->GetHelpText());
  // Checked first so that a change of step refreshes an open help window but never opens a closed
  // one.
  if (this->HelpWindow->IsDisplayed())
  {
    this->ShowHelpOf(step);
  }
}

void vtkKWWizardWidget::HelpPressed(vtkObject*, unsigned long, void*)
{
  this->ShowHelpOf(this->WizardWorkflow->GetCurrentStep());
}

void vtkKWWizardWidget::ShowHelpOf(vtkKWWizardStep* step)
{
  // Withdrawing here keeps the help of an earlier step from staying on screen beside a step that
  // has none.
  if (!step || !*step->GetHelpText())
  {
    this->HelpWindow->Withdraw();
    return;
  }
  this->HelpWindow->SetTitle(step->GetName());
  this->HelpWindow->GetTextWidget()->GetWidget()->SetText(step->GetHelpText());
  this->HelpWindow->Display();
}

void vtkKWWizardWidget::WorkflowChanged(vtkObject*, unsigned long, void*)
{
  this->Update();
}

void vtkKWWizardWidget::NavigationPressed(vtkObject* caller, unsigned long, void*)
{
  // Moving through the workflow can run step hooks, and one of them may drop the last outside
  // reference to this wizard. The extra reference keeps it alive for the Update call below.
  vtkSmartPointer<vtkKWWizardWidget> hold = this;
  if (caller == this->BackButton)
  {
    this->WizardWorkflow->AttemptToGoToPreviousStep();
  }
  else if (caller == this->NextButton)
  {
    this->WizardWorkflow->AttemptToGoToNextStep();
  }
  else if (caller == this->FinishButton)
  {
    this->WizardWorkflow->AttemptToGoToFinishStep();
  }
  // An attempt may end without a state event, yet a hook may have changed the step's texts
  // meanwhile, so the display is refreshed in any case.
  this->Update();
}

void vtkKWWizardWidget::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "ClientAreaMinimumHeight: " << this->ClientAreaMinimumHeight << "\n";
  os << indent << "MessageText: " << this->MessageLabel->GetText() << "\n";
}
