/*
 * Pairs features clicked in the "Red" view with the spots where an operator sees them on the
 * overlay, and turns those pairs into a rotation and translation stored in the module node. A pair
 * is built in two halves: MarkRedViewPoint keeps the slice point and sets Pending, then mouse
 * looks from PointerTick or keys from ProcessKey move the crosshair until PlaceCrosshair hands
 * both halves to the calibration object. Pending is the state the rest hangs on: it gates the
 * keys, the crosshair and the timer, and it decides what ShowMarks and ShowStatus show. Fit takes
 * the overlay's geometry first, and writes to the node only when the calibration accepts the
 * pairs. The result label is filled from the node's record, not from the calibration object.
 */
#include "vtkAcuvanePointCalibrationPanel.h"

#include "vtkAcuvaneModuleGUI.h"
#include "vtkAcuvaneOverlayCalibration.h"
#include "vtkAcuvaneOverlayPointer.h"
#include "vtkAcuvanePointCalibration.h"
#include "vtkAcuvaneSecondaryMonitor.h"
#include "vtkAcuvaneStep.h"
#include "vtkKWCheckButton.h"
#include "vtkKWCheckButtonWithLabel.h"
#include "vtkKWFrame.h"
#include "vtkKWFrameWithLabel.h"
#include "vtkKWLabel.h"
#include "vtkKWPushButton.h"
#include "vtkKWWizardWidget.h"
#include "vtkSCNXAcuvaneModuleNode.h"

#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkTransform.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include <tcl.h> // the pointer timer

vtkObjectFactoryNewMacro(vtkAcuvanePointCalibrationPanel);

namespace
{
const double Grey[3] = { 0.85, 0.85, 0.85 };

vtkSmartPointer<vtkKWPushButton> MakeButton(vtkKWWidget* parent, const char* text)
{
  auto button = vtkAcuvaneStep::CreateWidgetIn<vtkKWPushButton>(parent);
  button->SetText(text);
  button->SetBackgroundColor(Grey[0], Grey[1], Grey[2]);
  return button;
}
}

// The calibration exists before any widget does, so pairs can be added, counted and removed
// without Create having run.
vtkAcuvanePointCalibrationPanel::vtkAcuvanePointCalibrationPanel()
  : Calibration(vtkSmartPointer<vtkAcuvanePointCalibration>::New())
{
}

vtkAcuvanePointCalibrationPanel::~vtkAcuvanePointCalibrationPanel()
{
  // The pending timer holds a raw pointer to this panel; left running, it would call into a
  // destroyed object.
  this->CancelTick();
}

void vtkAcuvanePointCalibrationPanel::Create(vtkKWWidget* parent)
{
  // Frame doubles as the "already built" flag, here and in ObservedWidgets and ProcessGUIEvents.
  if (this->Frame)
  {
    return;
  }
  this->SetApplication(parent->GetApplication());
  this->Frame = vtkAcuvaneStep::CreateWidgetIn<vtkKWFrameWithLabel>(parent);
  this->Frame->SetLabelText("Point calibration");
  vtkKWWidget* inside = this->Frame->GetFrame();
  this->MarkCheckButton = vtkAcuvaneStep::CreateWidgetIn<vtkKWCheckButtonWithLabel>(inside);
  this->MarkCheckButton->SetLabelText("Mark pairs:");
  this->MarkCheckButton->SetBalloonHelpString(
    "Click a feature in the Red view, then move the crosshair onto it on the overlay (mouse or "
    "arrow keys) and click there or press Enter.");
  this->FitButton = MakeButton(inside, "Fit");
  this->RemoveLastButton = MakeButton(inside, "Remove last pair");
  this->ClearButton = MakeButton(inside, "Clear pairs");
  this->StatusLabel = vtkAcuvaneStep::CreateWidgetIn<vtkKWLabel>(inside);
  this->ResultLabel = vtkAcuvaneStep::CreateWidgetIn<vtkKWLabel>(inside);
  for (vtkKWLabel* label : { this->StatusLabel.GetPointer(), this->ResultLabel.GetPointer() })
  {
    label->Script("%s configure -justify left -wraplength 420", label->GetWidgetName());
  }
  inside->Script("grid %s %s %s %s -sticky w -padx 2 -pady 2",
    this->MarkCheckButton->GetWidgetName(), this->FitButton->GetWidgetName(),
    this->RemoveLastButton->GetWidgetName(), this->ClearButton->GetWidgetName());
  // Both labels span the four columns of the button row; grid without a -row option puts each on
  // the next free row, status above result.
  for (vtkKWLabel* label : { this->StatusLabel.GetPointer(), this->ResultLabel.GetPointer() })
  {
    inside->Script("grid %s -columnspan 4 -sticky w -padx 2", label->GetWidgetName());
  }
  this->ShowStatus();
  this->UpdateResults();
}

vtkKWFrameWithLabel* vtkAcuvanePointCalibrationPanel::GetFrame()
{
  return this->Frame;
}

vtkAcuvanePointCalibration* vtkAcuvanePointCalibrationPanel::GetCalibration()
{
  return this->Calibration;
}

void vtkAcuvanePointCalibrationPanel::SetGUI(vtkAcuvaneModuleGUI* gui)
{
  // The flags are cleared directly instead of through SetMarking, which would redraw the overlay
  // through the GUI pointer that is about to be dropped.
  if (!gui)
  {
    // The panel is going: nothing is drawn any more, only the timer stopped.
    this->Marking = false;
    this->Pending = false;
    this->CancelTick();
  }
  this->GUI = gui;
}

// One list serves both adding and removing observers, so the two cannot drift apart. For the check
// button it names the inner widget, not the labelled one around it, and ProcessGUIEvents has to
// compare its caller with that same inner widget.
std::vector<std::pair<vtkObject*, unsigned long>> vtkAcuvanePointCalibrationPanel::ObservedWidgets()
{
  if (!this->Frame)
  {
    return {};
  }
  return { { this->MarkCheckButton->GetWidget(), vtkKWCheckButton::SelectedStateChangedEvent },
    { this->FitButton, vtkKWPushButton::InvokedEvent },
    { this->RemoveLastButton, vtkKWPushButton::InvokedEvent },
    { this->ClearButton, vtkKWPushButton::InvokedEvent } };
}

void vtkAcuvanePointCalibrationPanel::AddGUIObservers(vtkCommand* command)
{
  for (const auto& widget : this->ObservedWidgets())
  {
    widget.first->AddObserver(widget.second, command);
  }
}

void vtkAcuvanePointCalibrationPanel::RemoveGUIObservers(vtkCommand* command)
{
  for (const auto& widget : this->ObservedWidgets())
  {
    widget.first->RemoveObservers(widget.second, command);
  }
}

bool vtkAcuvanePointCalibrationPanel::ProcessGUIEvents(vtkObject* caller, unsigned long event)
{
  if (!this->Frame)
  {
    return false;
  }
  if (caller == this->MarkCheckButton->GetWidget() &&
    event == vtkKWCheckButton::SelectedStateChangedEvent)
  {
    // The state is read from the button rather than toggled, so Marking follows what the operator
    // sees even if the two had differed.
    this->SetMarking(this->MarkCheckButton->GetWidget()->GetSelectedState() != 0);
    return true;
  }
  if (event != vtkKWPushButton::InvokedEvent)
  {
    return false;
  }
  if (caller == this->FitButton)
  {
    this->Fit();
    return true;
  }
  if (caller == this->RemoveLastButton)
  {
    this->RemoveLastPair();
    return true;
  }
  if (caller == this->ClearButton)
  {
    this->ClearPairs();
    return true;
  }
  return false;
}

void vtkAcuvanePointCalibrationPanel::SetMarking(bool marking)
{
  this->Marking = marking;
  // Switching off drops only the half-made pair; finished pairs stay in the calibration and
  // reappear on the overlay when marking is switched on again.
  if (!marking)
  {
    this->Pending = false;
    this->CancelTick();
  }
  // The button is written only when it disagrees: a call that came from the button leaves it
  // alone, while a call from code brings it into line.
  if (this->MarkCheckButton &&
    (this->MarkCheckButton->GetWidget()->GetSelectedState() != 0) != marking)
  {
    this->MarkCheckButton->GetWidget()->SetSelectedState(marking);
  }
  this->ShowMarks();
  this->ShowStatus();
}

bool vtkAcuvanePointCalibrationPanel::MarkRedViewPoint(const double slice[2])
{
  vtkAcuvaneSecondaryMonitor* overlay = this->GUI ? this->GUI->GetSecondaryMonitor() : nullptr;
  if (!this->Marking || !overlay)
  {
    return false;
  }
  // A further click in the "Red" view while the crosshair is out replaces the waiting point and
  // starts the crosshair anew; no pair is added for the earlier click.
  this->PendingPoint = { slice[0], slice[1] };
  this->Pending = true;

  // The crosshair starts where the calibration draws the feature now.
  vtkSmartPointer<vtkTransform> toSlice =
    vtkSmartPointer<vtkTransform>::Take(overlay->BuildOverlayToSlicePlaneTransform());
  vtkNew<vtkMatrix4x4> sliceToOverlay;
  // The overlay supplies the mapping from overlay to slice plane, so it is inverted to find the
  // pixel for a slice point. The point is given z = 0 because it lies in the slice plane, and w =
  // 1 so that the translation applies.
  vtkMatrix4x4::Invert(toSlice->GetMatrix(), sliceToOverlay);
  const double onPlane[4] = { slice[0], slice[1], 0.0, 1.0 };
  double pixel[4];
  sliceToOverlay->MultiplyPoint(onPlane, pixel);
  // The button's present state is the starting point for detecting a press: one already held down
  // now does not count as a click on the overlay at the first look.
  this->LeftWasDown = vtkAcuvaneOverlayPointer::Query(overlay->GetRenderWindow()).LeftDown;
  // -1 means "no position seen yet"; PointerTick then only records the first position it finds.
  this->LastPointer = { { -1, -1 } };
  // Pending has to be set by now, since MoveCrosshair does nothing without it. Only the first two
  // of the four values are read.
  this->MoveCrosshair(pixel);
  this->ShowStatus();
  this->ScheduleTick();
  return true;
}

bool vtkAcuvanePointCalibrationPanel::ProcessKey(const char* keySym)
{
  if (!this->Pending || !keySym)
  {
    return false;
  }
  // Overlay pixels count upwards from the bottom, so "Up" adds 1 to the second coordinate and
  // "Down" subtracts 1.
  const struct
  {
    const char* Symbol;
    double Step[2];
  } arrows[] = { { "Left", { -1, 0 } }, { "Right", { 1, 0 } }, { "Up", { 0, 1 } },
    { "Down", { 0, -1 } } };
  for (const auto& arrow : arrows)
  {
    if (std::strcmp(keySym, arrow.Symbol) == 0)
    {
      const double moved[2] = { this->Crosshair[0] + arrow.Step[0],
        this->Crosshair[1] + arrow.Step[1] };
      // At the screen's edge the crosshair stays put, yet the key still counts as taken.
      this->MoveCrosshair(moved);
      return true;
    }
  }
  if (std::strcmp(keySym, "Return") == 0 || std::strcmp(keySym, "KP_Enter") == 0)
  {
    this->PlaceCrosshair();
    return true;
  }
  return false;
}

void vtkAcuvanePointCalibrationPanel::MoveCrosshair(const double pixel[2])
{
  vtkAcuvaneSecondaryMonitor* overlay = this->GUI ? this->GUI->GetSecondaryMonitor() : nullptr;
  if (!this->Pending || !overlay)
  {
    return;
  }
  const int* screen = overlay->GetScreenDimensions();
  for (int a = 0; a < 2; ++a)
  {
    // Valid pixels run from 0 to size - 1: on a screen 1920 wide, 2000 becomes 1919 and -5 becomes
    // 0. The stored position is a double, so a start computed from the calibration keeps its
    // fraction and arrow steps preserve it.
    this->Crosshair[a] = std::min(std::max(pixel[a], 0.0), screen[a] - 1.0);
  }
  this->ShowMarks();
}

void vtkAcuvanePointCalibrationPanel::PlaceCrosshair()
{
  if (!this->Pending)
  {
    return;
  }
  // Pending is cleared before the redraw so that ShowMarks hides the crosshair and ShowStatus asks
  // for the next feature, with the new pair already counted.
  this->Pending = false;
  this->CancelTick();
  // The overlay pixel goes first and the slice point second; both are plain pairs of doubles, so
  // swapping them would compile without complaint.
  this->Calibration->AddPair(this->Crosshair.data(), this->PendingPoint.data());
  this->ShowMarks();
  this->ShowStatus();
}

// Each timer run is a single look, and the next is scheduled only at the end. Returning early,
// because nothing is pending or the overlay is gone, therefore ends the polling.
void vtkAcuvanePointCalibrationPanel::PointerTick()
{
  vtkAcuvaneSecondaryMonitor* overlay = this->GUI ? this->GUI->GetSecondaryMonitor() : nullptr;
  if (!this->Pending || !overlay)
  {
    return;
  }
  const vtkAcuvaneOverlayPointer::State pointer =
    vtkAcuvaneOverlayPointer::Query(overlay->GetRenderWindow());
  // Only a pointer that moves takes the crosshair: one resting on the overlay leaves the
  // arrow keys their say.
  if (pointer.Inside &&
    (pointer.Pixel[0] != this->LastPointer[0] || pointer.Pixel[1] != this->LastPointer[1]))
  {
    // The first position seen inside is a reference, not a movement. With the pointer first found
    // at (400, 300) the crosshair stays where the calibration put it; a later look at (403, 300)
    // moves it there.
    const bool first = this->LastPointer[0] < 0;
    this->LastPointer = { { pointer.Pixel[0], pointer.Pixel[1] } };
    if (!first)
    {
      const double pixel[2] = { static_cast<double>(pointer.Pixel[0]),
        static_cast<double>(pointer.Pixel[1]) };
      this->MoveCrosshair(pixel);
    }
  }
  // Only the change from up to down counts. The button state is remembered outside the overlay
  // too, so a button pressed elsewhere and dragged in places nothing.
  const bool pressed = pointer.Inside && pointer.LeftDown && !this->LeftWasDown;
  this->LeftWasDown = pointer.LeftDown;
  if (pressed)
  {
    // A click places the crosshair under the pointer, even if the pointer had been resting while
    // the arrow keys moved the crosshair elsewhere.
    const double pixel[2] = { static_cast<double>(pointer.Pixel[0]),
      static_cast<double>(pointer.Pixel[1]) };
    this->MoveCrosshair(pixel);
    this->PlaceCrosshair();
    return;
  }
  this->ScheduleTick();
}

void vtkAcuvanePointCalibrationPanel::RemoveLastPair()
{
  // A half-made pair counts as the last one: the first press takes back the waiting point and
  // leaves the finished pairs alone, and the next press removes a finished pair.
  if (this->Pending)
  {
    this->Pending = false;
    this->CancelTick();
  }
  else
  {
    this->Calibration->RemovePair(this->Calibration->GetNumberOfPairs() - 1);
  }
  this->ShowMarks();
  this->ShowStatus();
}

// Marking stays on, so new pairs can be started at once. The node's calibration and the result
// text are left as they are.
void vtkAcuvanePointCalibrationPanel::ClearPairs()
{
  this->Pending = false;
  this->CancelTick();
  this->Calibration->RemoveAllPairs();
  this->ShowMarks();
  this->ShowStatus();
}

void vtkAcuvanePointCalibrationPanel::TakeGeometry()
{
  // Neither the panel, the overlay nor the node is checked here; Fit does that before calling.
  vtkAcuvaneSecondaryMonitor* overlay = this->GUI->GetSecondaryMonitor();
  vtkSCNXAcuvaneModuleNode* node = this->GUI->GetSCNXNode();
  double pixelSize[2];
  overlay->GetPixelSize(pixelSize);
  this->Calibration->SetPixelSize(pixelSize);
  const int* screen = overlay->GetScreenDimensions();
  // The centre is in overlay pixels: a 1920 by 1080 screen gives (960, 540).
  this->Calibration->SetScreenCentre(0.5 * screen[0], 0.5 * screen[1]);
  this->Calibration->SetHorizontalFlip(node->GetSecondMonitorHorizontalFlip());
  this->Calibration->SetVerticalFlip(node->GetSecondMonitorVerticalFlip());
}

bool vtkAcuvanePointCalibrationPanel::Fit()
{
  vtkSCNXAcuvaneModuleNode* node = this->GUI ? this->GUI->GetSCNXNode() : nullptr;
  if (!node || !this->GUI->GetSecondaryMonitor())
  {
    return false;
  }
  // Taken afresh for each fit, so a flip or pixel size changed since the pairs were marked is
  // taken into account.
  this->TakeGeometry();
  if (!this->Calibration->Fit())
  {
    this->Say(this->Calibration->GetRefusal());
    return false;
  }
  const vtkAcuvanePointCalibration::Result& result = this->Calibration->GetResult();
  vtkSCNXAcuvaneModuleNode::PointCalibrationRecord record;
  record.ResidualRMS = result.ResidualRMS;
  // The result counts pairs from 0 and the record from 1, as the operator does: index 2 is stored
  // as pair 3. The residual lookup below still needs the index from 0.
  record.WorstPair = result.WorstPair + 1;
  record.WorstResidual = result.Residuals[result.WorstPair];
  record.LeaveOneOutErrors = result.LeaveOneOutErrors;
  record.Scale = result.Scale;
  // The setters are bracketed so that the node treats rotation, translation and record as one
  // modification; EndModify must get back the value StartModify returned.
  const int previous = node->StartModify();
  node->SetSecondMonitorRotation(result.Rotation);
  node->SetSecondMonitorTranslation(result.Translation[0], result.Translation[1]);
  node->SetPointCalibration(record);
  node->EndModify(previous);
  // An empty text wipes the refusal an earlier attempt may have left on the message line.
  this->Say("");
  // This reads the record back from the node, so it has to follow SetPointCalibration.
  this->UpdateResults();
  this->ShowMarks();
  return true;
}

void vtkAcuvanePointCalibrationPanel::UpdateResults()
{
  if (!this->ResultLabel)
  {
    return;
  }
  vtkSCNXAcuvaneModuleNode* node = this->GUI ? this->GUI->GetSCNXNode() : nullptr;
  if (!node || !node->HasPointCalibration())
  {
    this->ResultLabel->SetText("Residual: not measured");
    return;
  }
  const vtkSCNXAcuvaneModuleNode::PointCalibrationRecord& record = node->GetPointCalibration();
  // The buffer holds one piece at a time and is reused for each error below; the full text grows
  // in the string, so the number of pairs is not limited by the buffer.
  char line[160];
  std::snprintf(line, sizeof(line), "RMS residual %.2f mm, worst pair %d (%.2f mm)",
    record.ResidualRMS, record.WorstPair, record.WorstResidual);
  std::string text = line;
  if (record.ChangedByHand)
  {
    text += " (changed by hand since)";
  }
  text += "\nLeave-one-out error (mm):";
  for (std::size_t i = 0; i < record.LeaveOneOutErrors.size(); ++i)
  {
    // Errors are numbered from 1 to match the worst pair's number above, for example " 1: 0.42 2:
    // 0.57".
    std::snprintf(line, sizeof(line), " %zu: %.2f", i + 1, record.LeaveOneOutErrors[i]);
    text += line;
  }
  const std::string scale = vtkAcuvanePointCalibration::ScaleMessage(record.Scale);
  if (!scale.empty())
  {
    text += "\n" + scale;
  }
  this->ResultLabel->SetText(text.c_str());
}

void vtkAcuvanePointCalibrationPanel::ShowMarks()
{
  vtkAcuvaneSecondaryMonitor* overlay = this->GUI ? this->GUI->GetSecondaryMonitor() : nullptr;
  if (!overlay)
  {
    return;
  }
  vtkAcuvaneOverlayCalibration* marks = overlay->GetCalibrationMarks();
  if (this->Pending)
  {
    marks->ShowCrosshair(this->Crosshair.data());
  }
  else
  {
    marks->HideCrosshair();
  }
  std::vector<std::array<double, 2>> pixels, points;
  // When marking is off the loop runs over an empty list, so SetPairs receives nothing and the
  // overlay's pair marks go, while the calibration keeps its pairs.
  for (const auto& pair : this->Marking ? this->Calibration->GetPairs()
                                        : std::vector<vtkAcuvanePointCalibration::Pair>())
  {
    pixels.push_back(pair.OverlayPixel);
    points.push_back(pair.SlicePoint);
  }
  marks->SetPairs(pixels, points);
  overlay->UpdateImageDisplay();
}

void vtkAcuvanePointCalibrationPanel::ShowStatus()
{
  if (!this->StatusLabel)
  {
    return;
  }
  char text[200];
  const int pairs = this->Calibration->GetNumberOfPairs();
  // Pending is tested before Marking because both are true while the crosshair is out. With two
  // pairs finished, the text then speaks of pair 3.
  if (this->Pending)
  {
    std::snprintf(text, sizeof(text),
      "Pair %d: move the crosshair onto the feature on the overlay (mouse or arrow keys); "
      "click there or press Enter.",
      pairs + 1);
  }
  else if (this->Marking)
  {
    std::snprintf(text, sizeof(text), "Pairs marked: %d. Click a feature in the Red view.", pairs);
  }
  else
  {
    std::snprintf(text, sizeof(text), "Pairs marked: %d.", pairs);
  }
  this->StatusLabel->SetText(text);
}

std::string vtkAcuvanePointCalibrationPanel::GetStatusText()
{
  // The label's text is checked for null as well, since a std::string must not be built from a
  // null pointer.
  return this->StatusLabel && this->StatusLabel->GetText() ? this->StatusLabel->GetText() : "";
}

std::string vtkAcuvanePointCalibrationPanel::GetResultText()
{
  return this->ResultLabel && this->ResultLabel->GetText() ? this->ResultLabel->GetText() : "";
}

void vtkAcuvanePointCalibrationPanel::Say(const std::string& text)
{
  vtkKWWizardWidget* wizard = this->GUI ? this->GUI->GetWizardWidget() : nullptr;
  if (wizard)
  {
    wizard->SetMessageText(text.c_str());
    wizard->Update();
  }
}

// A timer of the interpreter's own event loop, without a script command: the panel is no
// script object, and the destructor cancels it.
void vtkAcuvanePointCalibrationPanel::ScheduleTick()
{
  // Dropping the earlier timer first keeps at most one pending; otherwise its token would be
  // overwritten and it could no longer be cancelled.
  this->CancelTick();
  this->TimerToken = Tcl_CreateTimerHandler(
    static_cast<int>(PointerInterval),
    [](ClientData panel) {
      auto* self = static_cast<vtkAcuvanePointCalibrationPanel*>(panel);
      // A Tcl timer fires once, so its token is spent by now. It is cleared before PointerTick,
      // which may store a new token that clearing afterwards would lose.
      self->TimerToken = nullptr;
      self->PointerTick();
    },
    this);
}

void vtkAcuvanePointCalibrationPanel::CancelTick()
{
  if (this->TimerToken)
  {
    Tcl_DeleteTimerHandler(static_cast<Tcl_TimerToken>(this->TimerToken));
    this->TimerToken = nullptr;
  }
}

void vtkAcuvanePointCalibrationPanel::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Marking: " << this->Marking << "\n";
  os << indent << "Pending: " << this->Pending << "\n";
  os << indent << "Pairs: " << this->Calibration->GetNumberOfPairs() << "\n";
}
