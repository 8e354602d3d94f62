/*
 * Holds what the wizard steps share: the event route, the gate between steps and the page-building
 * helpers. A widget event reaches the static WizardGUICallback, which finds the step in the client
 * data and calls its virtual ProcessGUIEvents. Moves go through the panel: Validate asks it about
 * the following step, CanGoToSelf about this one. Without a panel, Validate gives the workflow no
 * input, while CanGoToSelf agrees.
 */
#include "vtkAcuvaneStep.h"

#include "vtkAcuvaneModuleGUI.h"
#include "vtkKWEntry.h"
#include "vtkKWEntrySet.h"
#include "vtkKWLoadSaveButton.h"
#include "vtkKWLoadSaveDialog.h"
#include "vtkKWPushButton.h"
#include "vtkKWWizardWidget.h"
#include "vtkKWWizardWorkflow.h"
#include "vtkLumoraRenderWidget.h"
#include "vtkLumoraSliceGUI.h"
#include "vtkLumoraSliceViewer.h"
#include "vtkSCNXSliceNode.h"

#include <vtkCallbackCommand.h>
#include <vtkMatrix4x4.h>
#include <vtkObjectFactory.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkTimerLog.h>

vtkObjectFactoryNewMacro(vtkAcuvaneStep);

vtkAcuvaneStep::vtkAcuvaneStep()
  : WizardGUICallbackCommand(vtkSmartPointer<vtkCallbackCommand>::New())
  , TimerLog(vtkSmartPointer<vtkTimerLog>::New())
{
  // The client data is a plain pointer that holds no reference, which is why the destructor has to
  // clear it.
  this->WizardGUICallbackCommand->SetClientData(this);
}

vtkAcuvaneStep::~vtkAcuvaneStep()
{
  // Going through the setter releases the reference the step holds on the panel.
  this->SetGUI(nullptr);
  // A widget that outlives the step must not call into it.
  this->WizardGUICallbackCommand->SetClientData(nullptr);
}

vtkAcuvaneModuleGUI* vtkAcuvaneStep::GetGUI()
{
  vtkDebugMacro(<< " returning GUI address " << this->GUI);
  return this->GUI;
}

// The generated setter registers the new panel and unregisters the old one, so the step keeps its
// panel alive until SetGUI(nullptr).
vtkSetObjectImplementationMacro(vtkAcuvaneStep, GUI, vtkAcuvaneModuleGUI);

void vtkAcuvaneStep::ProcessGUIEvents(vtkObject*, unsigned long, void*) {}

// Static because vtkCallbackCommand takes a plain function pointer. Null client data, the state
// the destructor leaves behind, makes the event a no-op.
void vtkAcuvaneStep::WizardGUICallback(vtkObject* caller, unsigned long event, void* clientData,
  void* callData)
{
  if (clientData)
  {
    static_cast<vtkAcuvaneStep*>(clientData)->ProcessGUIEvents(caller, event, callData);
  }
}

void vtkAcuvaneStep::HideUserInterface()
{
  this->Superclass::HideUserInterface();
  if (this->GUI && this->GUI->GetWizardWidget())
  {
    this->GUI->GetWizardWidget()->ClearPage();
  }
}

void vtkAcuvaneStep::Validate()
{
  this->Superclass::Validate();
  // Cleared before the early returns, so that a refused attempt does not keep the success of an
  // earlier one.
  this->ValidationAccepted = false;
  // Without a panel there is no workflow to answer; the workflow then returns to the step.
  vtkKWWizardWidget* wizard = this->GUI ? this->GUI->GetWizardWidget() : nullptr;
  if (!wizard)
  {
    return;
  }
  vtkKWWizardWorkflow* workflow = wizard->GetWizardWorkflow();
  // The next step's workphase may not be open yet (no validation volume): the wizard then stays
  // where the node is, and the panel has said why.
  vtkKWWizardStep* next = workflow->GetStepAfter(this);
  // The last step has no successor, so it succeeds without asking the panel.
  if (next && !this->GUI->AcceptWizardStep(next))
  {
    return;
  }
  // Set before the inputs are processed, so that code run by a transition already sees the answer.
  this->ValidationAccepted = true;
  // PushInput only queues the answer; ProcessInputs makes the workflow act on it.
  workflow->PushInput(vtkKWWizardStep::GetValidationSucceededInput());
  workflow->ProcessInputs();
}

int vtkAcuvaneStep::CanGoToSelf()
{
  this->Superclass::CanGoToSelf();
  // The conditional binds last: this reads as (no panel, or panel accepts) ? 1 : 0.
  return !this->GUI || this->GUI->AcceptWizardStep(this) ? 1 : 0;
}

void vtkAcuvaneStep::ReleaseReferencesForKWEntrySet(vtkKWEntrySet* entrySet)
{
  if (!entrySet || !entrySet->IsCreated())
  {
    return;
  }
  // Goes by position rather than by id, so entries are reached whatever ids they were added with.
  for (int i = 0; i < entrySet->GetNumberOfWidgets(); ++i)
  {
    entrySet->GetNthWidget(i)->SetParent(nullptr);
  }
}

vtkSmartPointer<vtkKWEntrySet> vtkAcuvaneStep::CreateCoordinateEntries(vtkKWWidget* parent)
{
  auto entries = CreateWidgetIn<vtkKWEntrySet>(parent);
  entries->PackHorizontallyOn();
  // The ids given here are the ones ShowCoordinates looks up, so the two loops must stay in step.
  for (int axis = 0; axis < 3; ++axis)
  {
    entries->AddWidget(axis)->SetWidth(7);
  }
  return entries;
}

// Expects a set holding ids 0 to 2, as CreateCoordinateEntries makes it; a missing entry is not
// checked for.
void vtkAcuvaneStep::ShowCoordinates(vtkKWEntrySet* entries, const double ras[3])
{
  for (int axis = 0; axis < 3; ++axis)
  {
    entries->GetWidget(axis)->SetValueAsDouble(ras[axis]);
  }
}

void vtkAcuvaneStep::EventRAS(vtkLumoraSliceGUI* view, double ras[4])
{
  // View pixel (x, y) on the shown slice: XYToRAS already carries the slice offset.
  const int* position =
    view->GetSliceViewer()->GetRenderWidget()->GetRenderWindowInteractor()->GetEventPosition();
  // The fourth component is 1 so that the matrix's translation applies; with 0 the slice's
  // position would drop out. The product has four components, so `ras` needs room for four
  // doubles, of which the first three are the point.
  const double xy[4] = { static_cast<double>(position[0]), static_cast<double>(position[1]), 0.0,
    1.0 };
  view->GetSliceNode()->GetXYToRAS()->MultiplyPoint(xy, ras);
}

vtkSmartPointer<vtkKWLoadSaveButton> vtkAcuvaneStep::CreateFileButton(vtkKWWidget* parent,
  const char* text, const char* balloonHelp, bool save, const char* fileTypes)
{
  auto button = CreateWidgetIn<vtkKWLoadSaveButton>(parent);
  button->SetText(text);
  button->SetBalloonHelpString(balloonHelp);
  vtkKWLoadSaveDialog* dialog = button->GetLoadSaveDialog();
  dialog->SetSaveDialog(save ? 1 : 0);
  dialog->RetrieveLastPathFromRegistry("OpenPath");
  dialog->SetFileTypes(fileTypes);
  return button;
}

void vtkAcuvaneStep::ShowUserInterfaceNamed(const char* shownName)
{
  this->Superclass::ShowUserInterface();
  // The name is set before the wizard's Update, so that the refresh works with the new one.
  this->SetName(shownName);
  vtkKWWizardWidget* wizard = this->GUI ? this->GUI->GetWizardWidget() : nullptr;
  if (wizard)
  {
    wizard->Update();
    wizard->GetCancelButton()->SetEnabled(0);
  }
}

void vtkAcuvaneStep::CollectRevisions(ostream& os)
{
  this->Superclass::CollectRevisions(os);
  os << "vtkAcuvaneStep $Revision: 1.0 $\n";
}

void vtkAcuvaneStep::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}
