/*
 * Lets the operator plan a needle path with two clicks in the "Red" slice view. The first click
 * starts a line that follows the mouse; the second stores the pair, fills the page's entries and
 * draws the path in the view and on the secondary monitor's overlay. The module node holds the
 * points in RAS, and the page and drawings are derived from it again whenever needed.
 * NumberOfClicks and PlanningComplete carry the state between events: once a pair is complete,
 * further clicks are ignored until Reset. The page's widgets exist only after the first
 * ShowUserInterface, so methods that may run earlier test one of them first.
 */
#include "vtkAcuvanePlanStep.h"

#include "vtkAcuvaneModuleGUI.h"
#include "vtkAcuvaneModuleLogic.h"
#include "vtkAcuvaneSecondaryMonitor.h"
#include "vtkKWCheckButton.h"
#include "vtkKWCheckButtonWithLabel.h"
#include "vtkKWEntry.h"
#include "vtkKWEntrySet.h"
#include "vtkKWEntryWithLabel.h"
#include "vtkKWFrame.h"
#include "vtkKWLabel.h"
#include "vtkKWPushButton.h"
#include "vtkKWWizardWidget.h"
#include "vtkKWWizardWorkflow.h"
#include "vtkLumoraApplicationGUI.h"
#include "vtkLumoraInteractorStyle.h"
#include "vtkLumoraRenderWidget.h"
#include "vtkLumoraSliceGUI.h"
#include "vtkLumoraSliceViewer.h"
#include "vtkOperatorNumber.h"
#include "vtkSCNXAcuvaneModuleNode.h"
#include "vtkSCNXFiducialListNode.h"
#include "vtkSCNXSliceNode.h"

#include <vtkActor.h>
#include <vtkCallbackCommand.h>
#include <vtkCylinderSource.h>
#include <vtkLineSource.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkTransform.h>
#include <vtkTransformPolyDataFilter.h>

#include <cmath>
#include <string>

vtkObjectFactoryNewMacro(vtkAcuvanePlanStep);

namespace
{
// The page's placements, each a Tk pack command for one of our own widget names.
enum class Placement
{
  Frame,
  Button,
  CheckButton,
  Row,
  Entry
};

// Script takes a printf-style format and runs the result as Tcl, so the widget's Tk path goes in
// through %s. The runner only lends its interpreter; it need not be the widget's parent.
void Pack(vtkKWObject* runner, vtkKWWidget* widget, Placement placement)
{
  const char* name = widget->GetWidgetName();
  switch (placement)
  {
    case Placement::Frame:
      runner->Script("pack %s -side top -anchor nw -fill x -padx 0 -pady 2", name);
      break;
    case Placement::Button:
      runner->Script("pack %s -side top -padx 2 -pady 4", name);
      break;
    case Placement::CheckButton:
      runner->Script("pack %s -side left -anchor nw -padx 2 -pady 4", name);
      break;
    // Packing to the left sets a caption and its coordinate entries side by side, in the order of
    // the calls.
    case Placement::Row:
      runner->Script("pack %s -side left -anchor nw -padx 2 -pady 2", name);
      break;
    case Placement::Entry:
      runner->Script("pack %s -side top -anchor nw -padx 2 -pady 2", name);
      break;
  }
}

// Half the width of the path drawn in the "Red" view, in view pixels.
const double NeedleGuideRadiusPixels = 1.5;
// In front of the slice image, as the view's fiducials are.
const double MarkDepth = 1.0;

// Degrees per radian with pi rounded to single precision, as the node's insertion angle uses.
const double DegreesPerRadian = 57.29577791868205;

// Accepts null because Reset can run before the page has been built.
void Empty(vtkKWEntrySet* entries)
{
  if (!entries)
  {
    return;
  }
  for (int i = 0; i < entries->GetNumberOfWidgets(); ++i)
  {
    entries->GetNthWidget(i)->SetValue("");
  }
}
}

vtkAcuvanePlanStep::vtkAcuvanePlanStep()
  : MouseLineActor(vtkSmartPointer<vtkActor>::New())
{
  // This name holds until the step is first shown; ShowUserInterface then renames it to "2/4.
  // Plan".
  this->SetName("2/5. Plan");
  this->SetDescription("Plan the needle insertion");
  this->SetHelpText(
    "Scroll the Red view to the target's slice; click the target, then the skin entry point "
    "(untick \"Select target point first\" to click the entry first). \"Entry point:\" and "
    "\"Target point:\" show them, with the insertion angle and depth; the path is drawn in the "
    "Red view and on the overlay. \"Reset plan\" clears both points; \"Next >\" goes on to the "
    "insertion.");
  // AddGUIObservers hands this one command to the reset button and to the angle and depth entries,
  // so their events come back through the same callback.
  this->WizardGUICallbackCommand->SetCallback(&vtkAcuvaneStep::WizardGUICallback);
  // The line has no end points until a first click has been made; ProcessMouseMoveEvent makes it
  // visible.
  this->MouseLineActor->SetVisibility(false);
  this->MouseLineActor->GetProperty()->SetColor(1.0, 0.0, 1.0);
}

vtkAcuvanePlanStep::~vtkAcuvanePlanStep()
{
  // Observers are taken off while the widgets still exist. This also works for a step that was
  // never shown, as RemoveGUIObservers returns early without a page.
  this->RemoveGUIObservers();
  this->ReleaseReferencesForKWEntrySet(this->EntryCoordinates);
  this->ReleaseReferencesForKWEntrySet(this->TargetCoordinates);
}

vtkActor* vtkAcuvanePlanStep::GetMouseLineActor()
{
  return this->MouseLineActor;
}

// Null until a path has first been drawn. After RemoveOverlayNeedleGuide it still returns the last
// actor, so a non-null result does not mean that the path is on screen.
vtkActor* vtkAcuvanePlanStep::GetNeedleGuideActor()
{
  return this->NeedleGuideActor;
}

// Null when the panel, the application GUI or the view is missing; callers test the result before
// they touch the view.
vtkLumoraSliceGUI* vtkAcuvanePlanStep::GetRedSliceGUI()
{
  vtkAcuvaneModuleGUI* gui = this->GetGUI();
  vtkLumoraApplicationGUI* app = gui ? gui->GetApplicationGUI() : nullptr;
  return app ? app->GetMainSliceGUI("Red") : nullptr;
}

// Returns the node only while a planning volume exists and the volume in use is "Planning". The
// name is tested for null before the comparison because a std::string must not be built from a
// null pointer.
vtkSCNXAcuvaneModuleNode* vtkAcuvanePlanStep::GetPlanningNode()
{
  vtkSCNXAcuvaneModuleNode* node = this->GetGUI() ? this->GetGUI()->GetSCNXNode() : nullptr;
  if (!node || !node->GetPlanningVolumeNode() || !node->GetVolumeInUse() ||
    std::string(node->GetVolumeInUse()) != "Planning")
  {
    return nullptr;
  }
  return node;
}

bool vtkAcuvanePlanStep::DoubleEqual(double a, double b)
{
  return vtkAcuvaneModuleLogic::DoubleEqual(a, b);
}

void vtkAcuvanePlanStep::ShowUserInterface()
{
  // The base shows the kit's part, renames the step, refreshes the wizard and disables Cancel.
  this->ShowUserInterfaceNamed("2/4. Plan");
  vtkAcuvaneModuleGUI* gui = this->GetGUI();
  if (!gui)
  {
    return;
  }
  // ResetFrame is the first widget CreatePage makes and stands for the whole page: once it is set,
  // later calls only place the existing widgets again and the operator's choice of click order is
  // kept.
  if (!this->ResetFrame)
  {
    this->CreatePage();
  }
  // Pack appends what it did not hold before: a page shown again without being hidden would
  // otherwise take the reset frame below the rest. Every part is let go and packed in order.
  for (vtkKWWidget* part : { static_cast<vtkKWWidget*>(this->ResetFrame),
         static_cast<vtkKWWidget*>(this->OrderFrame), static_cast<vtkKWWidget*>(this->EntryFrame),
         static_cast<vtkKWWidget*>(this->TargetFrame), static_cast<vtkKWWidget*>(this->AngleEntry),
         static_cast<vtkKWWidget*>(this->DepthEntry), static_cast<vtkKWWidget*>(this->TiltFrame) })
  {
    // Only the widgets lying directly in the client area need this. Those inside a frame keep
    // their place there when they are packed again.
    gui->Script("pack forget %s", part->GetWidgetName());
  }
  Pack(gui, this->ResetFrame, Placement::Frame);
  Pack(gui, this->ResetButton, Placement::Button);
  this->SetDescription("Plan the needle insertion");
  Pack(gui, this->OrderFrame, Placement::Frame);
  Pack(gui, this->OrderCheckButton, Placement::CheckButton);
  Pack(gui, this->EntryFrame, Placement::Frame);
  Pack(gui, this->EntryCaption, Placement::Row);
  Pack(gui, this->EntryCoordinates, Placement::Row);
  Pack(gui, this->TargetFrame, Placement::Frame);
  Pack(gui, this->TargetCaption, Placement::Row);
  Pack(gui, this->TargetCoordinates, Placement::Row);
  Pack(gui, this->AngleEntry, Placement::Entry);
  Pack(gui, this->DepthEntry, Placement::Entry);
  Pack(gui, this->TiltFrame, Placement::Frame);
  Pack(gui, this->TiltEntry, Placement::Entry);
  Pack(gui, this->MessageLabel, Placement::Frame);

  this->InstallCallbacks();
  // The entries are filled from the node on every showing, so a plan that was loaded or changed
  // while the page was hidden appears here.
  this->PopulateControlsOnLoadPlanning();
  this->ShowMessage("Please note that the order of the clicks on image is important.");
}

// Keeps a copy of the text so that HideUserInterface can recognise it later. The panel must be
// set; the callers here have checked that before.
void vtkAcuvanePlanStep::ShowMessage(const std::string& text)
{
  this->Message = text;
  this->GetGUI()->GetWizardWidget()->SetMessageText(text.c_str());
}

void vtkAcuvanePlanStep::HideUserInterface()
{
  this->Superclass::HideUserInterface();
  vtkKWWizardWidget* wizard = this->GetGUI() ? this->GetGUI()->GetWizardWidget() : nullptr;
  // The plan's hints mean nothing in the next step; a message another step wrote stays.
  if (wizard && !this->Message.empty() && this->Message == wizard->GetMessageText())
  {
    wizard->SetMessageText("");
  }
  // Forgetting the text keeps a later hide from clearing an equal message that another step wrote
  // in the meantime.
  this->Message.clear();
}

// Needs a panel, and is called once, from ShowUserInterface. Creation order does not set the
// layout; the pack calls there do.
void vtkAcuvanePlanStep::CreatePage()
{
  vtkKWWidget* parent = this->GetGUI()->GetWizardWidget()->GetClientArea();

  this->ResetFrame = CreateWidgetIn<vtkKWFrame>(parent);
  this->ResetButton = CreateWidgetIn<vtkKWPushButton>(this->ResetFrame);
  this->ResetButton->SetText("Reset plan");

  this->OrderFrame = CreateWidgetIn<vtkKWFrame>(parent);
  this->OrderCheckButton = CreateWidgetIn<vtkKWCheckButtonWithLabel>(this->OrderFrame);
  this->OrderCheckButton->SetLabelText("Select target point first");
  // The default only sets the box's first state. From then on the click and mouse-move handlers
  // read the order from the box itself.
  this->OrderCheckButton->GetWidget()->SetSelectedState(this->TargetFirstDefault ? 1 : 0);

  this->EntryFrame = CreateWidgetIn<vtkKWFrame>(parent);
  this->EntryCaption = CreateWidgetIn<vtkKWLabel>(this->EntryFrame);
  this->EntryCaption->SetText("Entry point:   ");
  this->EntryCoordinates = CreateCoordinateEntries(this->EntryFrame);

  this->TargetFrame = CreateWidgetIn<vtkKWFrame>(parent);
  this->TargetCaption = CreateWidgetIn<vtkKWLabel>(this->TargetFrame);
  this->TargetCaption->SetText("Target point: ");
  this->TargetCoordinates = CreateCoordinateEntries(this->TargetFrame);

  this->AngleEntry = CreateWidgetIn<vtkKWEntryWithLabel>(parent);
  this->AngleEntry->SetLabelText("Insertion angle (in degrees):");
  this->DepthEntry = CreateWidgetIn<vtkKWEntryWithLabel>(parent);
  this->DepthEntry->SetLabelText("Insertion depth (in mm):   ");

  this->TiltFrame = CreateWidgetIn<vtkKWFrame>(parent);
  this->TiltEntry = CreateWidgetIn<vtkKWEntryWithLabel>(this->TiltFrame);
  this->TiltEntry->SetLabelText("System tilt angle (in degrees):   ");
  this->MessageLabel = CreateWidgetIn<vtkKWLabel>(this->TiltFrame);
  this->MessageLabel->SetText("");
}

void vtkAcuvanePlanStep::InstallCallbacks()
{
  this->AddGUIObservers();
}

void vtkAcuvanePlanStep::AddGUIObservers()
{
  // The step can be shown many times. Without this removal each showing would add another
  // observer, and one press of the button would be handled several times.
  this->RemoveGUIObservers();
  if (this->ResetButton)
  {
    this->ResetButton->AddObserver(vtkKWPushButton::InvokedEvent, this->WizardGUICallbackCommand);
    for (vtkKWEntryWithLabel* entry : { this->DepthEntry.GetPointer(), this->AngleEntry.GetPointer() })
    {
      entry->GetWidget()->AddObserver(
        vtkKWEntry::EntryValueChangedEvent, this->WizardGUICallbackCommand);
    }
  }
  if (vtkLumoraSliceGUI* red = this->GetRedSliceGUI())
  {
    // A renderer holds a prop only once however often it is added, so showing the page again does
    // not add a second line. The actor is still hidden at this point.
    red->GetSliceViewer()->GetRenderWidget()->GetRenderer()->AddActor(this->MouseLineActor);
  }
}

void vtkAcuvanePlanStep::RemoveGUIObservers()
{
  // The button, the angle entry and the depth entry are created together, so testing the button
  // covers the entries used below.
  if (!this->ResetButton)
  {
    return;
  }
  this->ResetButton->RemoveObservers(vtkKWPushButton::InvokedEvent, this->WizardGUICallbackCommand);
  for (vtkKWEntryWithLabel* entry : { this->DepthEntry.GetPointer(), this->AngleEntry.GetPointer() })
  {
    entry->GetWidget()->RemoveObservers(
      vtkKWEntry::EntryValueChangedEvent, this->WizardGUICallbackCommand);
  }
}

void vtkAcuvanePlanStep::ProcessGUIEvents(vtkObject* caller, unsigned long event, void*)
{
  // Without a planning volume in use the page's events do nothing, the reset button included. The
  // flag drops events that arrive while one is being handled, for instance if writing an entry
  // raises another change.
  if (!this->GetPlanningNode() || this->ProcessingGUIEvent)
  {
    return;
  }
  this->ProcessingGUIEvent = true;
  if (caller == this->ResetButton && event == vtkKWPushButton::InvokedEvent)
  {
    this->Reset();
  }
  else if (event == vtkKWEntry::EntryValueChangedEvent &&
    (caller == this->AngleEntry->GetWidget() || caller == this->DepthEntry->GetWidget()))
  {
    // The same handler serves both entries; the caption only names the one that was edited in the
    // message.
    this->KeepPlanValue(vtkKWEntry::SafeDownCast(caller),
      caller == this->AngleEntry->GetWidget() ? "Insertion angle" : "Insertion depth");
  }
  this->ProcessingGUIEvent = false;
}

// Angle and depth follow from the two points; a typed value would show a plan that is not the
// node's, so the entry gets the plan's value back and the operator learns why.
void vtkAcuvanePlanStep::KeepPlanValue(vtkKWEntry* entry, const char* caption)
{
  // The text has to be copied before PopulateControlsOnLoadPlanning overwrites the entry, since
  // the message quotes it. Typing "abc" as the depth gives: Insertion depth: "abc" is not a
  // number; the plan's value is kept. Typing 45 restores the plan's value too, but with the other
  // message.
  const std::string typed = entry->GetValue();
  double number = 0.0;
  const bool isNumber = vtkOperatorNumber(typed.c_str(), number);
  this->PopulateControlsOnLoadPlanning();
  const std::string message = isNumber
    ? std::string(caption) + " follows from the target and entry points clicked on the image."
    : std::string(caption) + ": \"" + typed + "\" is not a number; the plan's value is kept.";
  this->ShowMessage(message);
}

void vtkAcuvanePlanStep::Validate()
{
  // The wizard's own handling comes first; the depth lines are drawn afterwards from the finished
  // plan.
  this->Superclass::Validate();
  vtkAcuvaneModuleGUI* gui = this->GetGUI();
  vtkSCNXAcuvaneModuleNode* node = gui ? gui->GetSCNXNode() : nullptr;
  // Depth lines are drawn through the planning volume's slice; an experiment can be loaded
  // before any volume is chosen.
  if (node && node->GetPlanningVolumeNode())
  {
    gui->GetSecondaryMonitor()->SetDepthPerceptionLines();
  }
}

// Turns a left click in the "Red" view into the entry or the target point. It acts only while this
// step is the wizard's current one, and a pair runs from NumberOfClicks 0 through 1 and back to 0.
void vtkAcuvanePlanStep::ProcessImageClickEvents(vtkObject* caller, unsigned long event, void*)
{
  vtkAcuvaneModuleGUI* gui = this->GetGUI();
  vtkKWWizardWidget* wizard = gui ? gui->GetWizardWidget() : nullptr;
  if (!wizard || wizard->GetWizardWorkflow()->GetCurrentStep() != this)
  {
    return;
  }
  vtkSCNXAcuvaneModuleNode* node = this->GetPlanningNode();
  vtkLumoraSliceGUI* red = this->GetRedSliceGUI();
  // A complete plan blocks further clicks, so a stray click cannot move a point; Reset opens the
  // plan again. The interactor style tells the "Red" view from the other slice views, whose clicks
  // are ignored.
  if (!node || this->PlanningComplete || !this->OrderCheckButton || !red || !red->GetSliceNode() ||
    vtkLumoraInteractorStyle::SafeDownCast(caller) != red->GetInteractorStyle() ||
    event != vtkCommand::LeftButtonPressEvent)
  {
    return;
  }

  double ras[4];
  EventRAS(red, ras);
  ++this->NumberOfClicks;

  const bool targetFirst = this->OrderCheckButton->GetWidget()->GetSelectedState() != 0;
  // With the target first, click 1 gives true != true, so it sets the target, and click 2 gives
  // false != true, so it sets the entry. With the box unticked, click 1 gives true != false and
  // sets the entry, and click 2 sets the target.
  const bool setsEntry = (this->NumberOfClicks == 1) != targetFirst;
  // The fiducials mark and label the points in the view. They take float coordinates while the
  // node is handed the doubles, so the plan's figures come from the node and not from the marks.
  vtkSCNXFiducialListNode* fiducials = node->GetPlanSCNXFiducialListNode();
  const int index = fiducials->AddFiducialWithXYZ(static_cast<float>(ras[0]),
    static_cast<float>(ras[1]), static_cast<float>(ras[2]), 0);
  if (setsEntry)
  {
    ShowCoordinates(this->EntryCoordinates, ras);
    node->SetPlanEntryPoint(ras);
    fiducials->SetNthFiducialLabelText(index, "Entry");
  }
  else
  {
    ShowCoordinates(this->TargetCoordinates, ras);
    node->SetPlanTargetPoint(ras);
    fiducials->SetNthFiducialLabelText(index, "Target");
  }

  if (this->NumberOfClicks == 1)
  {
    // The order cannot change while a pair is half done.
    this->OrderCheckButton->SetEnabled(0);
  }
  else if (this->NumberOfClicks == 2)
  {
    // Both points are in the node by now, so angle and depth can be read and both drawings made.
    // After the first click one end would still be missing.
    this->PopulateControlsOnLoadPlanning();
    this->OverlayNeedleGuide();
    gui->GetSecondaryMonitor()->OverlayNeedleGuide();
    // The count returns to 0 for the next pair, while PlanningComplete holds that pair off until
    // Reset.
    this->NumberOfClicks = 0;
    this->PlanningComplete = true;
    this->OrderCheckButton->SetEnabled(1);
  }
  // After the second click the count is 0 again, so the line to the mouse gives way to the drawn
  // path. After the first click its visibility is left to the next mouse move.
  if (this->NumberOfClicks != 1)
  {
    this->MouseLineActor->SetVisibility(false);
  }
}

// Draws a line from the first clicked point to the mouse while a pair is half done. At other times
// it only hides the line.
void vtkAcuvanePlanStep::ProcessMouseMoveEvent(vtkObject*, unsigned long, void*)
{
  vtkLumoraSliceGUI* red = this->GetRedSliceGUI();
  vtkSCNXAcuvaneModuleNode* node = this->GetGUI() ? this->GetGUI()->GetSCNXNode() : nullptr;
  if (this->NumberOfClicks != 1 || !this->OrderCheckButton || !red || !red->GetSliceNode() ||
    !node)
  {
    this->MouseLineActor->SetVisibility(false);
    return;
  }
  this->MouseLineActor->SetVisibility(true);
  const int* position =
    red->GetSliceViewer()->GetRenderWidget()->GetRenderWindowInteractor()->GetEventPosition();

  const bool targetFirst = this->OrderCheckButton->GetWidget()->GetSelectedState() != 0;
  // The first point is read back from the node and converted to pixels on each move, so the line
  // stays attached to it even if the view has been scrolled or zoomed between the clicks.
  const double* first = targetFirst ? node->GetPlanTargetPoint() : node->GetPlanEntryPoint();
  // The Red renderer's world frame is its view pixels (vtkLumoraSliceViewer).
  double firstWorld[3];
  if (!red->GetSliceNode()->RASToXY(first, firstWorld))
  {
    return;
  }
  firstWorld[2] = MarkDepth;
  const double mouseWorld[3] = { static_cast<double>(position[0]),
    static_cast<double>(position[1]), MarkDepth };

  // A new source and mapper are built for each move. VTK's reference counting keeps them alive
  // after this method returns, because the actor holds the mapper and the mapper its input;
  // SetMapper lets go of the previous pair.
  vtkNew<vtkLineSource> line;
  line->SetPoint1(firstWorld);
  line->SetPoint2(mouseWorld);
  vtkNew<vtkPolyDataMapper> mapper;
  mapper->SetInputConnection(line->GetOutputPort());
  this->MouseLineActor->SetMapper(mapper);
  red->GetSliceViewer()->RequestRender();
}

// Draws the planned path in the "Red" view from the node's two RAS points. A path already shown is
// replaced, so the method may be called again at any time.
void vtkAcuvanePlanStep::OverlayNeedleGuide()
{
  vtkLumoraSliceGUI* red = this->GetRedSliceGUI();
  vtkSCNXAcuvaneModuleNode* node = this->GetGUI() ? this->GetGUI()->GetSCNXNode() : nullptr;
  if (!red || !red->GetSliceNode() || !node)
  {
    return;
  }
  // RAS -> view pixel, where the view shows the plan's fiducials; the Red renderer's world
  // frame is its view pixels (vtkLumoraSliceViewer).
  if (!red->GetSliceNode()->RASToXY(node->GetPlanEntryPoint(), this->EntryPointWorld) ||
    !red->GetSliceNode()->RASToXY(node->GetPlanTargetPoint(), this->TargetPointWorld))
  {
    return;
  }
  this->EntryPointWorld[2] = this->TargetPointWorld[2] = MarkDepth;

  const double* e = this->EntryPointWorld;
  const double* t = this->TargetPointWorld;
  // This length is in view pixels and serves only the drawing; the insertion depth comes from the
  // node.
  const double length = std::hypot(t[0] - e[0], t[1] - e[1]);
  // The old actor must leave the renderer before NeedleGuideActor is overwritten below. Otherwise
  // it would stay on screen with no pointer left to remove it by.
  this->RemoveOverlayNeedleGuide();
  // Written as a negation so that a NaN length also ends here. Two points on different slices can
  // fall on one pixel too, so an empty drawing does not prove that the points are equal.
  if (!(length > 0.0))
  {
    // No direction to draw: both points on one pixel.
    return;
  }

  // The cylinder stands on y, centred on the origin: it is turned onto the entry-target line
  // about its centre, then moved to the entry, so it runs from the target through the entry and
  // as far again beyond. Equal y gives +-90 degrees (a horizontal path).
  vtkNew<vtkCylinderSource> cylinder;
  // Half of the height lies on each side of the entry, so twice the length makes one end reach the
  // target exactly.
  cylinder->SetHeight(2.0 * length);
  // The Red renderer's world unit is one view pixel: a hair-thin cylinder would cover no pixel.
  cylinder->SetRadius(NeedleGuideRadiusPixels);
  cylinder->SetResolution(10);
  // With the entry at (100, 200) and the target at (160, 120), length is 100 and the height 200.
  // The quotient is -60 / 80 = -0.75, so theta is about +36.87 degrees, which turns the y axis to
  // (-0.6, 0.8). The ends then lie at (160, 120), the target, and at (40, 280), as far beyond the
  // entry.
  const double theta = -std::atan((e[0] - t[0]) / (e[1] - t[1])) * DegreesPerRadian;
  vtkNew<vtkTransform> transform;
  // vtkTransform premultiplies by default, so the call made last acts first: the cylinder is
  // turned about its own centre and then moved. In the other order the move itself would be turned
  // about the view's origin and the path would miss the entry.
  transform->Translate(e[0], e[1], 0.0);
  transform->RotateZ(theta);
  vtkNew<vtkTransformPolyDataFilter> filter;
  filter->SetInputConnection(cylinder->GetOutputPort());
  filter->SetTransform(transform);
  vtkNew<vtkPolyDataMapper> mapper;
  mapper->SetInputConnection(filter->GetOutputPort());
  this->NeedleGuideActor = vtkSmartPointer<vtkActor>::New();
  this->NeedleGuideActor->SetMapper(mapper);
  // Mostly transparent, so that the anatomy under the path can still be seen.
  this->NeedleGuideActor->GetProperty()->SetOpacity(0.3);
  red->GetSliceViewer()->GetRenderWidget()->GetRenderer()->AddActor(this->NeedleGuideActor);
  red->GetSliceViewer()->RequestRender();
}

// The path is drawn in view pixels, which no longer match the anatomy once the view is scrolled,
// zoomed or resized. It is therefore worked out again from the node's RAS points.
void vtkAcuvanePlanStep::RedViewChanged()
{
  vtkLumoraSliceGUI* red = this->GetRedSliceGUI();
  // The actor pointer outlives a removal, so the renderer is asked whether the path is really
  // shown. Without that test a change of the view would bring back a path that Reset had taken
  // away.
  if (red && this->NeedleGuideActor &&
    red->GetSliceViewer()->GetRenderWidget()->GetRenderer()->HasViewProp(this->NeedleGuideActor))
  {
    this->OverlayNeedleGuide();
  }
}

// Takes the path out of the view but keeps the actor pointer. The view is rendered again only if
// something was removed, so repeated calls cost little.
void vtkAcuvanePlanStep::RemoveOverlayNeedleGuide()
{
  vtkLumoraSliceGUI* red = this->GetRedSliceGUI();
  if (!red || !this->NeedleGuideActor)
  {
    return;
  }
  vtkRenderer* renderer = red->GetSliceViewer()->GetRenderWidget()->GetRenderer();
  if (renderer->HasViewProp(this->NeedleGuideActor))
  {
    renderer->RemoveActor(this->NeedleGuideActor);
    red->GetSliceViewer()->RequestRender();
  }
}

// Makes the page show what the node holds. It serves the showing of the page, the end of a click
// pair and the undoing of a typed angle or depth; it does nothing before the page is built.
void vtkAcuvanePlanStep::PopulateControlsOnLoadPlanning()
{
  vtkSCNXAcuvaneModuleNode* node = this->GetGUI() ? this->GetGUI()->GetSCNXNode() : nullptr;
  if (!node || !this->EntryCoordinates)
  {
    return;
  }
  ShowCoordinates(this->EntryCoordinates, node->GetPlanEntryPoint());
  ShowCoordinates(this->TargetCoordinates, node->GetPlanTargetPoint());
  const double depth = node->GetActualPlanInsertionDepth();
  // Without a positive depth there is no path whose angle could be given, so both entries are left
  // blank instead of showing a 0 that looks like a planned value.
  if (depth > 0.0)
  {
    this->AngleEntry->GetWidget()->SetValueAsDouble(node->GetActualPlanInsertionAngle());
    this->DepthEntry->GetWidget()->SetValueAsDouble(depth);
  }
  else
  {
    this->AngleEntry->GetWidget()->SetValue("");
    this->DepthEntry->GetWidget()->SetValue("");
  }
}

// Clears the plan in the node, on both drawings and on the page. It can run before the page was
// ever shown, which is why the widgets are tested below.
void vtkAcuvanePlanStep::Reset()
{
  vtkAcuvaneModuleGUI* gui = this->GetGUI();
  if (!gui)
  {
    return;
  }
  // The drawings are removed before the node is looked up, so they disappear even when there is no
  // node.
  gui->GetSecondaryMonitor()->RemoveOverlayNeedleGuide();
  gui->GetSecondaryMonitor()->RemoveDepthPerceptionLines();
  this->RemoveOverlayNeedleGuide();

  vtkSCNXAcuvaneModuleNode* node = gui->GetSCNXNode();
  if (!node)
  {
    return;
  }
  const double origin[3] = { 0.0, 0.0, 0.0 };
  // Both points go to the origin, which leaves no distance between them. The const_cast is there
  // because the setters take a non-const pointer.
  node->SetPlanEntryPoint(const_cast<double*>(origin));
  node->SetPlanTargetPoint(const_cast<double*>(origin));

  // A tilted plan turned the "Red" view; put back the orientation saved before, if one was.
  vtkLumoraSliceGUI* red = this->GetRedSliceGUI();
  // This test has to come before the tilt angle is set to 0 below; after that the saved
  // orientation would never be restored. A plan without tilt leaves the view as the operator has
  // it.
  if (!DoubleEqual(node->GetTiltAngle(), 0.0) && node->HasSavedSliceToRAS() && red &&
    red->GetSliceNode())
  {
    red->GetSliceNode()->GetSliceToRAS()->DeepCopy(node->GetSliceToRAS());
    // The slice matrix was overwritten in place through its pointer, so the node must be told to
    // bring the matrices that depend on it up to date.
    red->GetSliceNode()->UpdateMatrices();
    gui->GetApplicationGUI()->ArrangeSliceViews(6, "Red");
  }
  node->SetTiltAngle(0.0);
  node->GetPlanSCNXFiducialListNode()->RemoveAllFiducials();

  for (int i = 0; i < 3; ++i)
  {
    this->EntryPointWorld[i] = 0.0;
    this->TargetPointWorld[i] = 0.0;
  }
  // From here on ProcessImageClickEvents accepts clicks again, and the next one counts as the
  // first of a new pair.
  this->PlanningComplete = false;
  this->NumberOfClicks = 0;
  this->ProcessingGUIEvent = false;
  this->MouseLineActor->SetVisibility(false);
  if (this->OrderCheckButton)
  {
    // A reset between the two clicks ends the pair: the order may be chosen again.
    this->OrderCheckButton->SetEnabled(1);
  }
  this->ResetControls();
}

// Blanks the page's widgets only; the node is left alone, so Reset clears the plan itself
// beforehand. MessageLabel is the page's own label, and the wizard's message line keeps its text.
void vtkAcuvanePlanStep::ResetControls()
{
  Empty(this->EntryCoordinates);
  Empty(this->TargetCoordinates);
  for (vtkKWEntryWithLabel* entry :
    { this->AngleEntry.GetPointer(), this->DepthEntry.GetPointer(), this->TiltEntry.GetPointer() })
  {
    if (entry)
    {
      entry->GetWidget()->SetValue("");
    }
  }
  if (this->MessageLabel)
  {
    this->MessageLabel->SetText("");
  }
}

void vtkAcuvanePlanStep::CollectRevisions(ostream& os)
{
  this->Superclass::CollectRevisions(os);
  os << "vtkAcuvanePlanStep $Revision: 1.1 $\n";
}

void vtkAcuvanePlanStep::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "NumberOfClicks: " << this->NumberOfClicks << "\n";
  os << indent << "PlanningComplete: " << this->PlanningComplete << "\n";
  // The two positions are "Red" view pixels from the last time the path was worked out, not RAS
  // millimetres. Reset sets them back to zero.
  os << indent << "EntryPointWorld: (" << this->EntryPointWorld[0] << ", "
     << this->EntryPointWorld[1] << ", " << this->EntryPointWorld[2] << ")\n";
  os << indent << "TargetPointWorld: (" << this->TargetPointWorld[0] << ", "
     << this->TargetPointWorld[1] << ", " << this->TargetPointWorld[2] << ")\n";
}
