/*
 * Lets the operator mark on the Red slice view where the needle really went, and shows how far
 * that is from the plan. A left click is turned from view pixels into RAS and stored in the module
 * node: first the entry, then the tip, then points along the shaft. The node supplies the errors,
 * which PresentValidationErrors copies into the page, while OverlayValidationNeedleAxis draws the
 * line between the two main points. NumberOfClicks and ValidationComplete hold the place in that
 * sequence, and Reset returns both to the start. The rest builds the page, wires its buttons, and
 * saves or loads the validation record.
 */
#include "vtkAcuvaneValidateStep.h"

#include "vtkAcuvaneKeyValueFile.h"
#include "vtkAcuvaneModuleGUI.h"
#include "vtkAtomicFileWriter.h"
#include "vtkKWEntry.h"
#include "vtkKWEntrySet.h"
#include "vtkKWEntryWithLabel.h"
#include "vtkKWFrame.h"
#include "vtkKWFrameWithLabel.h"
#include "vtkKWLabel.h"
#include "vtkKWPushButton.h"
#include "vtkKWTkUtilities.h"
#include "vtkKWWizardWidget.h"
#include "vtkKWWizardWorkflow.h"
#include "vtkLumoraApplication.h"
#include "vtkLumoraApplicationGUI.h"
#include "vtkLumoraInteractorStyle.h"
#include "vtkLumoraRenderWidget.h"
#include "vtkLumoraSliceGUI.h"
#include "vtkLumoraSliceViewer.h"
#include "vtkSCNXAcuvaneModuleNode.h"
#include "vtkSCNXSliceNode.h"

#include <vtkActor.h>
#include <vtkCallbackCommand.h>
#include <vtkLineSource.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

vtkObjectFactoryNewMacro(vtkAcuvaneValidateStep);

namespace
{
// Tk pack commands in printf form: Pack puts the widget's name in place of the single %s, so each
// of these strings must keep exactly one.
const char* const FramePacking = "pack %s -side top -anchor nw -fill x -padx 0 -pady 2";
const char* const RowPacking = "pack %s -side left -anchor nw -padx 2 -pady 2";
const char* const EntryPacking = "pack %s -side top -anchor nw -padx 2 -pady 2";

// The axis is drawn just above the view image (z = 0), towards the camera.
const double AxisDepth = 1.0;

void Pack(vtkKWWidget* widget, const char* packing)
{
  widget->Script(packing, widget->GetWidgetName());
}

// The entry is created but not yet placed; it stays invisible until PackPage packs it.
vtkSmartPointer<vtkKWEntryWithLabel> MakeEntry(vtkKWWidget* parent, const char* label,
  bool readOnly)
{
  auto entry = vtkAcuvaneStep::CreateWidgetIn<vtkKWEntryWithLabel>(parent);
  entry->SetLabelText(label);
  entry->GetWidget()->SetReadOnly(readOnly ? 1 : 0);
  return entry;
}

void ShowDouble(vtkKWEntryWithLabel* entry, double value)
{
  entry->GetWidget()->SetValueAsDouble(value);
}

// Empty where the value has no meaning (NaN), never 0.
void ShowMeasure(vtkKWEntryWithLabel* entry, double value)
{
  // Infinities are blanked along with NaN.
  if (std::isfinite(value))
  {
    ShowDouble(entry, value);
  }
  else
  {
    entry->GetWidget()->SetValue("");
  }
}

// Whole minutes and the seconds left, of the time truncated to whole seconds.
std::string MinutesSeconds(double seconds)
{
  // 125.9 s becomes 125, shown as "02:05". There is no hours field, so 3725 s reads "62:05".
  const int t = static_cast<int>(seconds);
  char text[32];
  std::snprintf(text, sizeof(text), "%02d:%02d", t / 60, t % 60);
  return text;
}

bool UsesValidationVolume(vtkSCNXAcuvaneModuleNode* node)
{
  // The null test has to come first because strcmp needs a real string. The match is exact,
  // including case.
  return node->GetVolumeInUse() && std::strcmp(node->GetVolumeInUse(), "Validation") == 0;
}
}

// The axis actor exists from the start, without a mapper, so the view can be asked whether it
// holds the actor before any axis was drawn.
vtkAcuvaneValidateStep::vtkAcuvaneValidateStep()
  : ValidationAxisActor(vtkSmartPointer<vtkActor>::New())
{
  this->SetName("4/5. Validate");
  this->SetDescription("Mark actual entry point and target hit");
  this->SetHelpText(
    "Choose the \"Validation volume:\" under \"Experiment\" and press \"Validate\" to show it. "
    "In the Red view, click where the needle entered, then where its tip is: \"Evaluation\" "
    "gives the errors of the entry and target points, of the depth and of the in-plane angle, "
    "the tip's lateral distance from the planned line, its error along the planned path "
    "(negative: short) and the 3D angle between the paths; further clicks along the needle's "
    "shaft give its bend. \"Time performance\" the time on each step. \"Reset validation\" "
    "clears the clicks. "
    "\"Save experiment\" writes the whole experiment to a file (.xml); \"Start over\" (after a "
    "confirmation) goes back to Calibrate for the next experiment.");
  this->WizardGUICallbackCommand->SetCallback(&vtkAcuvaneStep::WizardGUICallback);
}

vtkAcuvaneValidateStep::~vtkAcuvaneValidateStep()
{
  // The buttons hold the callback command; detaching it here keeps a button that is still
  // referenced elsewhere from calling into a destroyed step.
  this->RemoveGUIObservers();
}

vtkSCNXAcuvaneModuleNode* vtkAcuvaneValidateStep::GetNode()
{
  // Null while the step has no GUI, which is why the callers test the node before using it.
  vtkAcuvaneModuleGUI* gui = this->GetGUI();
  return gui ? gui->GetSCNXNode() : nullptr;
}

vtkLumoraSliceGUI* vtkAcuvaneValidateStep::GetRedSliceGUI()
{
  // Each link of the chain may be missing, and then the result is null. The callers treat that as
  // having no view to draw in or listen to.
  vtkAcuvaneModuleGUI* gui = this->GetGUI();
  vtkLumoraApplicationGUI* appGUI = gui ? gui->GetApplicationGUI() : nullptr;
  return appGUI ? appGUI->GetMainSliceGUI("Red") : nullptr;
}

// ---------------------------------------------------------------------------------------------
// The page

void vtkAcuvaneValidateStep::ShowUserInterface()
{
  this->ShowUserInterfaceNamed("4/4. Validate");
  vtkKWWizardWidget* wizard = this->GetGUI() ? this->GetGUI()->GetWizardWidget() : nullptr;
  if (!wizard || !wizard->IsCreated())
  {
    return;
  }
  // The widgets are built on the first showing and reused afterwards, with ResetFrame as the mark
  // that they exist. Packing, callbacks and values are renewed on every showing, and they come
  // after creation because they use those widgets.
  if (!this->ResetFrame)
  {
    this->CreatePage(wizard->GetClientArea());
  }
  this->PackPage();
  this->InstallCallbacks();
  this->PopulateControls();
  wizard->SetMessageText("Please note that the order of the clicks on image is important: the "
                         "entry, the tip, then any points along the shaft.");
}

// Only creates and labels the widgets; their order and placement on the page come from PackPage.
// The other methods test a single widget, such as EntryCoordinates or EntryErrorEntry, to learn
// whether the page exists, so all of them have to be created together here.
void vtkAcuvaneValidateStep::CreatePage(vtkKWWidget* parent)
{
  this->ResetFrame = vtkAcuvaneStep::CreateWidgetIn<vtkKWFrame>(parent);
  this->ResetButton = vtkAcuvaneStep::CreateWidgetIn<vtkKWPushButton>(this->ResetFrame);
  this->ResetButton->SetText("Reset validation");

  this->EntryFrame = vtkAcuvaneStep::CreateWidgetIn<vtkKWFrame>(parent);
  this->EntryCaption = vtkAcuvaneStep::CreateWidgetIn<vtkKWLabel>(this->EntryFrame);
  this->EntryCaption->SetText("Entry point:   ");
  this->EntryCoordinates = vtkAcuvaneStep::CreateCoordinateEntries(this->EntryFrame);

  this->TargetFrame = vtkAcuvaneStep::CreateWidgetIn<vtkKWFrame>(parent);
  this->TargetCaption = vtkAcuvaneStep::CreateWidgetIn<vtkKWLabel>(this->TargetFrame);
  this->TargetCaption->SetText("Target point: ");
  this->TargetCoordinates = vtkAcuvaneStep::CreateCoordinateEntries(this->TargetFrame);

  this->DepthEntry = MakeEntry(parent, "Insertion depth (in mm):", false);

  this->EvaluationFrame = vtkAcuvaneStep::CreateWidgetIn<vtkKWFrameWithLabel>(parent);
  this->EvaluationFrame->SetLabelText("Evaluation");
  // The entries must be children of the inner frame, not of the labelled frame itself, to appear
  // inside its border.
  vtkKWFrame* evaluation = this->EvaluationFrame->GetFrame();
  this->EntryErrorEntry = MakeEntry(evaluation, "Error in entry point (mm):", true);
  this->TargetErrorEntry = MakeEntry(evaluation, "Error in target point (mm):", true);
  this->DepthErrorEntry = MakeEntry(evaluation, "Error in insertion depth (mm):", true);
  this->AngleErrorEntry = MakeEntry(evaluation, "Error in-plane angle(degrees):", true);
  this->LateralErrorEntry = MakeEntry(evaluation, "Lateral error (mm):", true);
  this->AlongPathErrorEntry = MakeEntry(evaluation, "Error along the path (mm):", true);
  this->AngleError3DEntry = MakeEntry(evaluation, "3D angle error (degrees):", true);
  this->BendEntry = MakeEntry(evaluation, "Needle bend (mm, shaft clicks):", true);

  this->TimeFrame = vtkAcuvaneStep::CreateWidgetIn<vtkKWFrameWithLabel>(parent);
  this->TimeFrame->SetLabelText("Time performance");
  vtkKWFrame* times = this->TimeFrame->GetFrame();
  this->CalibrationTimeEntry =
    MakeEntry(times, "Time spent on calibration (minutes, seconds):", true);
  this->PlanningTimeEntry = MakeEntry(times, "Time spent on planning (minutes, seconds):", true);
  this->InsertionTimeEntry =
    MakeEntry(times, "Time spent on insertion (minutes, seconds):", true);

  // Beside the reset, where the page begins: the page scrolls, and the record is its last act.
  this->SendButton = vtkAcuvaneStep::CreateWidgetIn<vtkKWPushButton>(this->ResetFrame);
  this->SendButton->SetText("Send to PACS");
  this->SendButton->SetBalloonHelpString(
    "Send the pictures of each step and a summary into the planning scan's study");
}

// Tk stacks widgets packed to the top in the order of the calls, so the order here is the order on
// the page: buttons, coordinates, depth, evaluation, times. Moving a call moves its row.
void vtkAcuvaneValidateStep::PackPage()
{
  Pack(this->ResetFrame, FramePacking);
  Pack(this->ResetButton, "pack %s -side left -expand 1 -padx 2 -pady 4");
  Pack(this->SendButton, "pack %s -side left -expand 1 -padx 2 -pady 4");
  this->SetDescription("Mark actual entry point and target hit");
  // The two frames are stacked as rows here; their captions and coordinate entries are then packed
  // side by side within them, each in its own parent.
  for (vtkKWFrame* row : { this->EntryFrame.GetPointer(), this->TargetFrame.GetPointer() })
  {
    Pack(row, FramePacking);
  }
  // The casts give captions and entry sets one common pointer type, which the braced list needs.
  for (vtkKWWidget* part : { static_cast<vtkKWWidget*>(this->EntryCaption),
         static_cast<vtkKWWidget*>(this->EntryCoordinates),
         static_cast<vtkKWWidget*>(this->TargetCaption),
         static_cast<vtkKWWidget*>(this->TargetCoordinates) })
  {
    Pack(part, RowPacking);
  }
  Pack(this->DepthEntry, EntryPacking);
  Pack(this->EvaluationFrame, FramePacking);
  for (vtkKWEntryWithLabel* entry : { this->EntryErrorEntry.GetPointer(),
         this->TargetErrorEntry.GetPointer(), this->DepthErrorEntry.GetPointer(),
         this->AngleErrorEntry.GetPointer(), this->LateralErrorEntry.GetPointer(),
         this->AlongPathErrorEntry.GetPointer(), this->AngleError3DEntry.GetPointer(),
         this->BendEntry.GetPointer() })
  {
    Pack(entry, EntryPacking);
  }
  Pack(this->TimeFrame, FramePacking);
  for (vtkKWEntryWithLabel* entry : { this->CalibrationTimeEntry.GetPointer(),
         this->PlanningTimeEntry.GetPointer(), this->InsertionTimeEntry.GetPointer() })
  {
    Pack(entry, EntryPacking);
  }
}

void vtkAcuvaneValidateStep::InstallCallbacks()
{
  vtkKWWizardWidget* wizard = this->GetGUI() ? this->GetGUI()->GetWizardWidget() : nullptr;
  // The OK button belongs to the wizard rather than to this page, so its text and command are set
  // again each time the page is shown.
  if (vtkKWPushButton* ok = wizard ? wizard->GetOKButton() : nullptr)
  {
    ok->SetText("Start over");
    // The method is named as text and looked up when the button is pressed, so renaming
    // StartOverNewExperiment means changing this string as well; the compiler will not notice.
    ok->SetCommand(this, "StartOverNewExperiment");
    ok->SetBalloonHelpString("Do another experiment");
  }
  this->AddGUIObservers();
}

void vtkAcuvaneValidateStep::AddGUIObservers()
{
  // Removing first keeps one observer on each button however often the page is shown. Without it,
  // a second showing would make one press run its action twice.
  this->RemoveGUIObservers();
  for (vtkKWPushButton* button : { this->ResetButton.GetPointer(), this->SendButton.GetPointer() })
  {
    if (button)
    {
      button->AddObserver(vtkKWPushButton::InvokedEvent, this->WizardGUICallbackCommand);
    }
  }
}

void vtkAcuvaneValidateStep::RemoveGUIObservers()
{
  // Null buttons are skipped, so this also works before the page was ever created, as when the
  // destructor calls it.
  for (vtkKWPushButton* button : { this->ResetButton.GetPointer(), this->SendButton.GetPointer() })
  {
    if (button)
    {
      button->RemoveObserver(this->WizardGUICallbackCommand);
    }
  }
}

int vtkAcuvaneValidateStep::SendToPACS()
{
  // Passes on the module GUI's answer, or 0 when there is no GUI to send through.
  return this->GetGUI() ? this->GetGUI()->SendToPACS() : 0;
}

void vtkAcuvaneValidateStep::ProcessGUIEvents(vtkObject* caller, unsigned long event, void*)
{
  // Handled ahead of the node tests below, so sending does not depend on which volume is in use.
  if (caller == this->SendButton && event == vtkKWPushButton::InvokedEvent)
  {
    this->SendToPACS();
    return;
  }
  vtkSCNXAcuvaneModuleNode* node = this->GetNode();
  // A reset is taken only with a planning volume present and the validation volume in use;
  // otherwise the press is ignored without a message. ProcessingGUIEvent turns away events that
  // arrive while an earlier one is still being handled.
  if (!node || !node->GetPlanningVolumeNode() || !UsesValidationVolume(node) ||
    this->ProcessingGUIEvent)
  {
    return;
  }
  this->ProcessingGUIEvent = true;
  if (caller == this->ResetButton && event == vtkKWPushButton::InvokedEvent)
  {
    this->Reset();
  }
  this->ProcessingGUIEvent = false;
}

void vtkAcuvaneValidateStep::PopulateControls()
{
  // Copies the node's two points into the coordinate entries. The node is the source of truth, so
  // this is called whenever its points may have changed: on showing the page, after the entry and
  // tip clicks, and after loading a file.
  vtkSCNXAcuvaneModuleNode* node = this->GetNode();
  if (!node || !this->EntryCoordinates)
  {
    return;
  }
  vtkAcuvaneStep::ShowCoordinates(this->EntryCoordinates, node->GetValidateEntryPoint());
  vtkAcuvaneStep::ShowCoordinates(this->TargetCoordinates, node->GetValidateTargetPoint());
}

void vtkAcuvaneValidateStep::ResetControls()
{
  if (!this->EntryCoordinates)
  {
    return;
  }
  // Blanks the entries instead of showing the zeros that Reset puts into the node, so an unmarked
  // point does not look like one at the origin.
  for (vtkKWEntrySet* set : { this->EntryCoordinates.GetPointer(),
         this->TargetCoordinates.GetPointer() })
  {
    for (int id = 0; id < 3; ++id)
    {
      set->GetWidget(id)->SetValue("");
    }
  }
  this->DepthEntry->GetWidget()->SetValue("");
  // Its shaft points are gone with the reset.
  this->BendEntry->GetWidget()->SetValue("");
}

void vtkAcuvaneValidateStep::PresentValidationErrors()
{
  // Fills the evaluation and time entries from the node and computes nothing itself. It runs after
  // the tip click and again after each accepted shaft point.
  vtkSCNXAcuvaneModuleNode* node = this->GetNode();
  if (!node || !this->EntryErrorEntry)
  {
    return;
  }
  ShowDouble(this->EntryErrorEntry, node->GetEntryPointError());
  ShowDouble(this->TargetErrorEntry, node->GetTargetPointError());
  // Only where both paths exist: no plan, nothing to compare with.
  if (node->GetActualPlanInsertionDepth() > 0.0 && node->GetValidationDepth() > 0.0)
  {
    ShowDouble(this->DepthErrorEntry, node->GetInsertionDepthError());
    ShowDouble(this->AngleErrorEntry, node->GetInPlaneAngleError());
  }
  else
  {
    // Cleared rather than left alone, so that figures from an earlier state do not remain beside
    // the new ones.
    this->DepthErrorEntry->GetWidget()->SetValue("");
    this->AngleErrorEntry->GetWidget()->SetValue("");
  }
  // These measures may be undefined, so they go through ShowMeasure, which leaves the entry empty
  // instead of printing a number that means nothing.
  ShowMeasure(this->LateralErrorEntry, node->GetLateralError());
  ShowMeasure(this->AlongPathErrorEntry, node->GetAlongPathError());
  ShowMeasure(this->AngleError3DEntry, node->GetAngleError3D());
  ShowMeasure(this->BendEntry, node->GetNeedleBend());
  this->CalibrationTimeEntry->GetWidget()->SetValue(
    MinutesSeconds(node->GetTimeOnCalibrateStep()).c_str());
  this->PlanningTimeEntry->GetWidget()->SetValue(
    MinutesSeconds(node->GetTimeOnPlanStep()).c_str());
  this->InsertionTimeEntry->GetWidget()->SetValue(
    MinutesSeconds(node->GetTimeOnInsertStep()).c_str());
}

// ---------------------------------------------------------------------------------------------
// Clicks and the axis

void vtkAcuvaneValidateStep::ProcessImageClickEvents(vtkObject* caller, unsigned long event,
  void*)
{
  vtkAcuvaneModuleGUI* gui = this->GetGUI();
  vtkKWWizardWidget* wizard = gui ? gui->GetWizardWidget() : nullptr;
  // Clicks may arrive while another wizard step is current; only the current step may take them,
  // or a click meant for that step would move the validation points.
  if (!wizard || wizard->GetWizardWorkflow()->GetCurrentStep() != this)
  {
    return;
  }
  vtkSCNXAcuvaneModuleNode* node = gui->GetSCNXNode();
  if (!node || !node->GetValidationVolumeNode() || !UsesValidationVolume(node))
  {
    return;
  }
  vtkLumoraSliceGUI* red = this->GetRedSliceGUI();
  auto* style = vtkLumoraInteractorStyle::SafeDownCast(caller);
  // The caller must be the Red view's own interactor style, since the pixel is converted with the
  // Red slice node's matrix; a click in another view would land at the wrong place.
  if (!red || !style || style != red->GetInteractorStyle() || !style->GetInteractor() ||
    event != vtkCommand::LeftButtonPressEvent)
  {
    return;
  }

  const int* position = style->GetInteractor()->GetEventPosition();
  // The pixel as a homogeneous point: z is 0 for the slice plane and w is 1 so that the matrix's
  // translation applies. A click at (120, 80) becomes (120, 80, 0, 1).
  const double xy[4] = { static_cast<double>(position[0]), static_cast<double>(position[1]),
    0.0, 1.0 };
  double ras[4];
  red->GetSliceNode()->GetXYToRAS()->MultiplyPoint(xy, ras);
  // With entry and tip set, every further click is a shaft point, and neither of the two can be
  // moved until Reset. A refused point changes nothing but the wizard's message, while an accepted
  // one refreshes the figures, the bend among them.
  if (this->ValidationComplete)
  {
    if (!node->AddValidateShaftPoint(ras))
    {
      wizard->SetMessageText("No more shaft points: \"Reset validation\" starts again.");
      return;
    }
    this->PresentValidationErrors();
    return;
  }

  // The first click raises the count from 0 to 1 and sets the entry. The second raises it to 2,
  // sets the tip and puts it back to 0, after which ValidationComplete sends clicks to the shaft
  // branch above.
  ++this->NumberOfClicks;
  if (this->NumberOfClicks == 1)
  {
    node->SetValidateEntryPoint(ras);
  }
  else
  {
    node->SetValidateTargetPoint(ras);
    this->NumberOfClicks = 0;
    // Comes after both points are stored, because the axis is drawn from the node's points and not
    // from the click.
    this->OverlayValidationNeedleAxis();
    ShowDouble(this->DepthEntry, node->GetValidationDepth());
    // The panel's step timer alone credits the time on this step, as it does the others.
    this->PresentValidationErrors();
    this->ValidationComplete = true;
  }
  this->PopulateControls();
}

void vtkAcuvaneValidateStep::OverlayValidationNeedleAxis()
{
  // Draws or moves the line between the stored entry and target points. It may be called
  // repeatedly: the one actor gets a new mapper each time and is added to the renderer only once.
  vtkSCNXAcuvaneModuleNode* node = this->GetNode();
  vtkLumoraSliceGUI* red = this->GetRedSliceGUI();
  if (!node || !red || !red->GetSliceNode())
  {
    return;
  }
  // The viewer's world coordinates are its view pixels, the slice node's XY frame: RASToXY
  // takes each actual point to the place the view shows it, to the fraction of a pixel.
  double world[2][3];
  const double* points[2] = { node->GetValidateEntryPoint(), node->GetValidateTargetPoint() };
  for (int i = 0; i < 2; ++i)
  {
    // If either end cannot be converted, the method returns before the actor is touched, so the
    // view keeps what it showed before.
    if (!red->GetSliceNode()->RASToXY(points[i], world[i]))
    {
      return;
    }
    // Replaces the depth that RASToXY gave, so that the line lies in front of the image even when
    // a point is off the displayed slice. The drawn line is therefore a projection onto the view.
    world[i][2] = AxisDepth;
  }
  // The line source and mapper are local, yet they outlive this call: the actor keeps a reference
  // to the mapper, and the mapper's input connection keeps the source.
  vtkNew<vtkLineSource> line;
  line->SetPoint1(world[0]);
  line->SetPoint2(world[1]);
  line->SetResolution(100);
  vtkNew<vtkPolyDataMapper> mapper;
  mapper->SetInputConnection(line->GetOutputPort());
  this->ValidationAxisActor->SetMapper(mapper);
  this->ValidationAxisActor->GetProperty()->SetColor(1.0, 0.0, 1.0);
  this->ValidationAxisActor->GetProperty()->SetLineWidth(2.0);

  vtkRenderer* renderer = red->GetSliceViewer()->GetRenderWidget()->GetRenderer();
  // Adding only when absent also lets RedViewChanged and RemoveValidationNeedleAxis use the
  // actor's presence in the renderer as the sign that an axis is shown.
  if (!renderer->HasViewProp(this->ValidationAxisActor))
  {
    renderer->AddActor(this->ValidationAxisActor);
  }
  red->GetSliceViewer()->RequestRender();
}

// The line is stored in view pixels, so it no longer matches the anatomy once the relation between
// pixels and RAS changes; it is then recomputed from the node's points. An axis that is not on
// display is not drawn here, so a view change after a reset does not bring one back.
void vtkAcuvaneValidateStep::RedViewChanged()
{
  vtkLumoraSliceGUI* red = this->GetRedSliceGUI();
  if (red && red->GetSliceNode() &&
    red->GetSliceViewer()->GetRenderWidget()->GetRenderer()->HasViewProp(
      this->ValidationAxisActor))
  {
    this->OverlayValidationNeedleAxis();
  }
}

void vtkAcuvaneValidateStep::RemoveValidationNeedleAxis()
{
  vtkLumoraSliceGUI* red = this->GetRedSliceGUI();
  vtkRenderer* renderer = red ? red->GetSliceViewer()->GetRenderWidget()->GetRenderer() : nullptr;
  // Harmless when there is no axis or no Red view; a render is requested only if something was
  // really removed.
  if (renderer && renderer->HasViewProp(this->ValidationAxisActor))
  {
    renderer->RemoveActor(this->ValidationAxisActor);
    red->GetSliceViewer()->RequestRender();
  }
}

// ---------------------------------------------------------------------------------------------
// Reset, start over, the record

void vtkAcuvaneValidateStep::Reset()
{
  vtkSCNXAcuvaneModuleNode* node = this->GetNode();
  if (!node)
  {
    return;
  }
  // Zeros stand for points not yet marked. Node, view, click state and entries are all cleared in
  // this method, because leaving one behind would mix an old needle path with new clicks.
  node->SetValidateEntryPoint(0.0, 0.0, 0.0);
  node->SetValidateTargetPoint(0.0, 0.0, 0.0);
  node->RemoveAllValidateShaftPoints();
  this->RemoveValidationNeedleAxis();
  // With the flag down and the count at 0, the next click in the Red view is taken as the entry
  // point again.
  this->ValidationComplete = false;
  this->NumberOfClicks = 0;
  // Also lowers the guard that ProcessGUIEvents raised around this call; that method lowers it
  // again on return, so the second time has no effect.
  this->ProcessingGUIEvent = false;
  this->ResetControls();
}

void vtkAcuvaneValidateStep::StartOverNewExperiment()
{
  // Run by the wizard's OK button. Answering no returns before anything was changed; answering yes
  // first rewinds the wizard and then clears the experiment.
  vtkAcuvaneModuleGUI* gui = this->GetGUI();
  // The steps' values cannot be brought back once reset: the operator confirms first.
  if (!gui ||
    !vtkKWTkUtilities::AskYesNo(this->GetApplication(), "Start over",
      "Start a new experiment? The calibration readings and shifts, the plan and the validation "
      "are cleared; the step times stay."))
  {
    return;
  }
  gui->RewindWizard();
  gui->ResetAndStartNewExperiment();
}

void vtkAcuvaneValidateStep::SaveValidation(ostream& out)
{
  // Without a node nothing is written and nobody is told, so callers that need to know the outcome
  // should use the variant that takes a file name.
  if (vtkSCNXAcuvaneModuleNode* node = this->GetNode())
  {
    vtkAcuvaneKeyValueFile::WriteValidationRecord(out, node);
  }
}

void vtkAcuvaneValidateStep::LoadValidation(istream& in)
{
  // Fills the node only; the page's entries are not refreshed here, unlike in the variant that
  // takes a file name.
  if (vtkSCNXAcuvaneModuleNode* node = this->GetNode())
  {
    vtkAcuvaneKeyValueFile::ReadValidationRecord(in, node);
  }
}

bool vtkAcuvaneValidateStep::SaveValidation(const char* fileName)
{
  // Checked before anything is opened: a save without a node must not touch the file.
  vtkSCNXAcuvaneModuleNode* node = this->GetNode();
  // A missing or empty name is refused without a message; only a failed write brings up the error
  // dialog below.
  if (!node || !fileName || !*fileName)
  {
    return false;
  }
  std::string error;
  const bool saved = vtkAtomicFileWriter::Save(
    fileName,
    [node](std::ostream& out) {
      vtkAcuvaneKeyValueFile::WriteValidationRecord(out, node);
      // Hands the stream's state back to the writer, so a write that failed partway counts as a
      // failed save.
      return static_cast<bool>(out);
    },
    error);
  if (!saved)
  {
    vtkLumoraApplication::GetInstance()->ErrorMessage(
      ("Could not save the validation: " + error).c_str());
  }
  return saved;
}

bool vtkAcuvaneValidateStep::LoadValidation(const char* fileName)
{
  vtkSCNXAcuvaneModuleNode* node = this->GetNode();
  // The node test comes first, so the file is not read when there is nowhere to put its values.
  if (!node || !vtkAcuvaneKeyValueFile::ReadValidationRecord(fileName, node))
  {
    return false;
  }
  // Shows the loaded points at once; if the page was not created yet, this does nothing and the
  // points appear when it is first shown.
  this->PopulateControls();
  return true;
}

void vtkAcuvaneValidateStep::CollectRevisions(ostream& os)
{
  this->Superclass::CollectRevisions(os);
  os << "vtkAcuvaneValidateStep $Revision: 1.0 $\n";
}

void vtkAcuvaneValidateStep::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "ValidationComplete: " << this->ValidationComplete << "\n";
  // Reads 0 or 1 between clicks, never 2, as the tip click sets it back; ValidationComplete tells
  // whether that 0 means not started or finished.
  os << indent << "NumberOfClicks: " << this->NumberOfClicks << "\n";
}
