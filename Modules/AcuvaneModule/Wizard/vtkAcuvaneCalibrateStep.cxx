/*
 * Runs the wizard page on which an operator fits an image overlay to a scanner: table and patient
 * readings, monitor size and flips, nudges by key, and marked point pairs. The calibration itself
 * lives in the module node. PopulateControls copies node to widgets, and the handlers behind
 * ProcessGUIEvents and ProcessKeyboardEvents check the input, write it to the node and, where
 * needed, tell the secondary monitor to redraw. Both entry points share the ProcessingGUIEvent
 * flag, so widget changes made by a handler do not start another. The page has to be built before
 * it is filled, and files pass through a scratch node before they touch the real one.
 */
#include "vtkAcuvaneCalibrateStep.h"

#include "vtkAcuvaneModuleGUI.h"
#include "vtkAcuvanePointCalibrationPanel.h"
#include "vtkAcuvaneSecondaryMonitor.h"
#include "vtkAtomicFileWriter.h"
#include "vtkFilePath.h"
#include "vtkKWCheckButton.h"
#include "vtkKWCheckButtonWithLabel.h"
#include "vtkKWEntry.h"
#include "vtkKWEntrySet.h"
#include "vtkKWFrame.h"
#include "vtkKWFrameWithLabel.h"
#include "vtkKWLabel.h"
#include "vtkKWLoadSaveButton.h"
#include "vtkKWLoadSaveDialog.h"
#include "vtkKWMenu.h"
#include "vtkKWMenuButton.h"
#include "vtkKWMenuButtonWithLabel.h"
#include "vtkKWPushButton.h"
#include "vtkKWWizardWidget.h"
#include "vtkKWWizardWorkflow.h"
#include "vtkLumoraApplication.h"
#include "vtkLumoraApplicationGUI.h"
#include "vtkLumoraInteractorStyle.h"
#include "vtkLumoraSliceGUI.h"
#include "vtkLumoraSliceViewer.h"
#include "vtkOperatorNumber.h"
#include "vtkSCNXAcuvaneModuleNode.h"
#include "vtkSCNXSliceNode.h"

#include <vtkCallbackCommand.h>
#include <vtkInteractorStyle.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkTimerLog.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iomanip>
#include <locale>
#include <sstream>
#include <tuple>
#include <utility>
#include <vector>

vtkObjectFactoryNewMacro(vtkAcuvaneCalibrateStep);

namespace
{
// Grey is the resting colour of the buttons; LightRed marks an Update button whose entries hold
// something the node has not taken.
const double Grey[3] = { 0.85, 0.85, 0.85 };
const double LightRed[3] = { 1.0, 0.8, 0.8 };
const char* const CalibrationFileTypes = "{{XML File} {.xml}} {{All Files} {*.*}}";
// A printf format for Script: the one %s takes the Tk name of the frame to be stacked on the page.
const char* const FramePlacement = "pack %s -side top -anchor nw -fill x -padx 0 -pady 2";

// These captions serve twice, as label text and as the name of the value in ReportNotANumber,
// which strips the trailing colon and blanks.
const char* const TableAtScannerCaption = "Calibration at scanner laser (mm):";
const char* const TableAtOverlayCaption = "Calibration at overlay laser (mm):";
const char* const PatientAtScannerCaption = "Patient at scanner laser (mm):";
const char* const PhysicalSizeCaption = "Monitor physical size (mm):";
const char* const PixelResolutionCaption = "Monitor pixel resolution:   ";
// Shows or hides the scale check, in the Red view.
const char* const ScaleCheckKey = "s";

// One nudging key: which value it moves (translation x, y or the rotation), by how much, and
// what the operator sees it do.
struct NudgeKey
{
  // Compared with strcmp against the interactor's key symbol, so case counts: "A" does not match
  // "a".
  const char* Symbol;
  // Also the index into the three-element array in ProcessKeyboardEvents, so it has to stay within
  // 0 to 2.
  int Value; // 0 translation x, 1 translation y, 2 rotation
  // Signed and added as it stands; the help text prints its magnitude, because Effect already
  // names the direction.
  double Step;
  const char* Effect;
};
// Translation in mm of the slice plane, rotation in degrees (4/15 per press).
const NudgeKey NudgeKeys[] = {
  { "a", 1, -0.8, "move the overlay picture up" },
  { "z", 1, 0.8, "move the overlay picture down" },
  { "q", 0, -0.8, "move the overlay picture left" },
  { "w", 0, 0.8, "move the overlay picture right" },
  { "g", 2, 0.26666666666666666, "rotate the overlay picture one way" },
  { "h", 2, -0.26666666666666666, "rotate the overlay picture the other way" },
};

// Whether the entry differs from the node's value; text that is no number always differs.
bool Differs(vtkKWEntry* entry, double stored)
{
  // The comparison is exact, without tolerance: with 12.5 stored, "12.5" does not differ, while
  // "12.51" and "abc" do.
  double value = 0.0;
  return !vtkOperatorNumber(entry->GetValue(), value) || value != stored;
}

// The ten calibration values of the files, by their setters.
void CopyCalibration(vtkSCNXAcuvaneModuleNode* from, vtkSCNXAcuvaneModuleNode* to)
{
  // Used by ApplyCalibration to move a fully read scratch node into the live one. A calibration
  // value added to the node has to be added here too, or a loaded file will not bring it along.
  to->SetSecondMonitorRotation(from->GetSecondMonitorRotation());
  to->SetSecondMonitorRotationCenter(from->GetSecondMonitorRotationCenter());
  to->SetSecondMonitorTranslation(from->GetSecondMonitorTranslation());
  to->SetSecondMonitorHorizontalFlip(from->GetSecondMonitorHorizontalFlip());
  to->SetSecondMonitorVerticalFlip(from->GetSecondMonitorVerticalFlip());
  to->SetTableAtScanner(from->GetTableAtScanner());
  to->SetTableAtOverlay(from->GetTableAtOverlay());
  to->SetPatientAtScanner(from->GetPatientAtScanner());
  to->SetCurrentSliceOffset(from->GetCurrentSliceOffset());
  to->SetHardwareIndex(from->GetHardwareIndex());
  if (from->HasMonitorSize())
  {
    to->SetMonitorSize(from->GetMonitorPhysicalSizeMM(), from->GetMonitorPixelResolution());
  }
  else
  {
    // A source without an applied size must also remove the one in the target, or the old monitor
    // size would outlive the load and override the hardware row.
    to->ClearMonitorSize();
  }
  to->SetPointCalibration(from->GetPointCalibration());
}

// Guards the vector lookups by hardware index. With three rows, 0 to 2 pass while -1 and 3 fail;
// with an empty table nothing passes. The size is cast to int so that a negative index is not
// compared as a huge unsigned number.
bool IsHardwareRow(vtkSCNXAcuvaneModuleNode* node, int index)
{
  return index >= 0 && index < static_cast<int>(node->GetHardwareList().size());
}

void SetColor(vtkKWWidget* widget, const double color[3])
{
  widget->SetBackgroundColor(color[0], color[1], color[2]);
}

// The parent has to be set before Create, because the Tk name of a widget is built from its
// parent's name.
void Create(vtkKWWidget* widget, vtkKWWidget* parent)
{
  widget->SetParent(parent);
  widget->Create();
}

vtkKWLabel* MakeLabel(vtkKWLabel* label, vtkKWWidget* parent, const char* text)
{
  Create(label, parent);
  label->SetText(text);
  return label;
}

void MakeEntry(vtkKWEntry* entry, vtkKWWidget* parent, const char* balloon)
{
  Create(entry, parent);
  entry->SetWidth(6);
  entry->SetBalloonHelpString(balloon);
}

void MakeButton(vtkKWPushButton* button, vtkKWWidget* parent, const char* text)
{
  Create(button, parent);
  button->SetText(text);
  SetColor(button, Grey);
}

// Adds two entries with ids 0 and 1. SetPair and UpdateAutoScaleCallback reach them by position:
// for the size and for the resolution, 0 is the first component and 1 the second.
void MakePairOfEntries(vtkKWEntrySet* set, vtkKWWidget* parent)
{
  Create(set, parent);
  set->PackHorizontallyOn();
  for (int id = 0; id < 2; ++id)
  {
    set->AddWidget(id)->SetWidth(7);
  }
}

// Sets up a button that opens a file dialog; save is 0 for opening and 1 for saving. Both kinds
// read their starting folder from the same registry key, which the save branch of ProcessGUIEvents
// writes.
void MakeFileButton(vtkKWLoadSaveButton* button, vtkKWWidget* parent, const char* text, int save)
{
  MakeButton(button, parent, text);
  vtkKWLoadSaveDialog* dialog = button->GetLoadSaveDialog();
  dialog->SetSaveDialog(save);
  dialog->RetrieveLastPathFromRegistry("OpenPath");
  dialog->SetFileTypes(CalibrationFileTypes);
}

// One row of a readings grid: caption, entry and, when given, its Update button at the east
// side; the entry column takes the spare width.
void GridReading(
  vtkKWFrame* grid, int row, vtkKWLabel* label, vtkKWEntry* entry, vtkKWPushButton* button)
{
  grid->Script("grid %s -row %d -column 0 -sticky w -padx 2 -pady 2", label->GetWidgetName(), row);
  grid->Script("grid %s -row %d -column 1 -sticky w -padx 2 -pady 2", entry->GetWidgetName(), row);
  // A row without a button leaves column 2 empty, so its caption and entry still line up with the
  // rows that have one.
  if (button)
  {
    grid->Script(
      "grid %s -row %d -column 2 -sticky e -padx 2 -pady 2", button->GetWidgetName(), row);
  }
  // Tk shares spare width in proportion to these weights: of 50 extra pixels the columns get 10,
  // 30 and 10.
  const int weights[] = { 1, 3, 1 };
  for (int column = 0; column < 3; ++column)
  {
    grid->Script("grid columnconfigure %s %d -weight %d", grid->GetWidgetName(), column,
      weights[column]);
  }
}

// The pair's entries exist once the page is built.
void SetPair(vtkKWEntrySet* set, const double values[2])
{
  for (int i = 0; i < 2 && set->GetNthWidget(i); ++i)
  {
    set->GetNthWidget(i)->SetValueAsDouble(values[i]);
  }
}
}

// The widget objects exist from here on, but their Tk counterparts appear only when the page is
// built. IsCreated therefore tells whether the page has been built, while a pointer test would
// tell nothing.
vtkAcuvaneCalibrateStep::vtkAcuvaneCalibrateStep()
  : LoadResetFrame(vtkSmartPointer<vtkKWFrame>::New())
  , LoadCalibrationButton(vtkSmartPointer<vtkKWLoadSaveButton>::New())
  , SaveCalibrationButton(vtkSmartPointer<vtkKWLoadSaveButton>::New())
  , ResetCalibrationButton(vtkSmartPointer<vtkKWPushButton>::New())
  , TableCalibrationFrame(vtkSmartPointer<vtkKWFrameWithLabel>::New())
  , TableAtScannerLabel(vtkSmartPointer<vtkKWLabel>::New())
  , TableAtScannerEntry(vtkSmartPointer<vtkKWEntry>::New())
  , TableAtOverlayLabel(vtkSmartPointer<vtkKWLabel>::New())
  , TableAtOverlayEntry(vtkSmartPointer<vtkKWEntry>::New())
  , TableUpdateButton(vtkSmartPointer<vtkKWPushButton>::New())
  , PatientCalibrationFrame(vtkSmartPointer<vtkKWFrameWithLabel>::New())
  , PatientAtScannerLabel(vtkSmartPointer<vtkKWLabel>::New())
  , PatientAtScannerEntry(vtkSmartPointer<vtkKWEntry>::New())
  , PatientUpdateButton(vtkSmartPointer<vtkKWPushButton>::New())
  , OverlayHardwareFrame(vtkSmartPointer<vtkKWFrameWithLabel>::New())
  , HardwareMenuButton(vtkSmartPointer<vtkKWMenuButtonWithLabel>::New())
  , HardwareCalibrationFrame(vtkSmartPointer<vtkKWFrameWithLabel>::New())
  , FlipFrame(vtkSmartPointer<vtkKWFrame>::New())
  , VerticalFlipCheckButton(vtkSmartPointer<vtkKWCheckButtonWithLabel>::New())
  , HorizontalFlipCheckButton(vtkSmartPointer<vtkKWCheckButtonWithLabel>::New())
  , ScaleCheckButton(vtkSmartPointer<vtkKWCheckButtonWithLabel>::New())
  , PhysicalSizeFrame(vtkSmartPointer<vtkKWFrame>::New())
  , PhysicalSizeLabel(vtkSmartPointer<vtkKWLabel>::New())
  , PhysicalSizeEntrySet(vtkSmartPointer<vtkKWEntrySet>::New())
  , PixelResolutionFrame(vtkSmartPointer<vtkKWFrame>::New())
  , PixelResolutionLabel(vtkSmartPointer<vtkKWLabel>::New())
  , PixelResolutionEntrySet(vtkSmartPointer<vtkKWEntrySet>::New())
  , HardwareUpdateButton(vtkSmartPointer<vtkKWPushButton>::New())
  , NudgeRow(vtkSmartPointer<vtkKWFrame>::New())
  , NudgeLabel(vtkSmartPointer<vtkKWLabel>::New())
  , PointCalibrationPanel(vtkSmartPointer<vtkAcuvanePointCalibrationPanel>::New())
{
  this->SetName("1/4. Calibrate");
  this->SetDescription("Do image overlay system calibration");
  // The key list is appended from NudgeKeys, so the help follows the table. The temporary string
  // lives until the call has finished, which keeps its c_str() valid for that long.
  this->SetHelpText((std::string(
    "Choose the monitor behind the mirror under \"Overlay hardware\": its size and flips fill "
    "\"Hardware calibration\" (edit them and press its \"Update\" when they differ). Type the "
    "table's reading with the calibration object under the scanner laser and under the overlay "
    "laser, press \"Update\"; then the patient's reading at the scanner laser and its "
    "\"Update\": the overlay shows the table position of the slice.\n"
    "\"Point calibration\": check \"Mark pairs:\", click a feature of a calibration phantom "
    "in the Red view, move the crosshair on the overlay onto it as seen through the mirror "
    "(mouse or arrow keys) and click there or press Enter; with three pairs or more, \"Fit\" "
    "sets the rotation and shift and shows how well they fit. \"Scale check:\" (or s in the "
    "Red view) draws a 10 mm grid with 100 mm rulers on the overlay for a ruler held to the "
    "mirror.\n"
    "In the Red view, nudge the overlay until it lies on the patient (below). \"Save "
    "calibration\" writes it to a file (.xml) for the next session, \"Load calibration\" reads "
    "one back, \"Reset calibration\" zeroes the readings and the nudges.\n\n") +
    GetKeysHelp())
    .c_str());
  // This one command object is attached to the widgets by AddGUIObservers and is what
  // RemoveGUIObservers looks for when it detaches them.
  this->WizardGUICallbackCommand->SetCallback(&vtkAcuvaneStep::WizardGUICallback);
}

vtkAcuvaneCalibrateStep::~vtkAcuvaneCalibrateStep()
{
  // Done in the destructor body, while the widget pointers are still held, because ObservedWidgets
  // dereferences them.
  this->RemoveGUIObservers();
}

vtkSCNXAcuvaneModuleNode* vtkAcuvaneCalibrateStep::GetNode()
{
  // Null both before a GUI is set and while the GUI has no node yet, so callers have to test the
  // result.
  return this->GetGUI() ? this->GetGUI()->GetSCNXNode() : nullptr;
}

// Builds or shows the page again, then fills it, then attaches the observers; on a later visit the
// widgets are reused.
void vtkAcuvaneCalibrateStep::ShowUserInterface()
{
  this->ShowUserInterfaceNamed("1/4. Calibrate");
  vtkAcuvaneModuleGUI* gui = this->GetGUI();
  if (!gui)
  {
    return;
  }
  this->ShowMessage("");
  this->ShowHardwareCalibration();
  this->ShowLoadResetControls();
  // Comes after the build, because it compares and refills the entries of the hardware menu.
  this->UpdateGUI();
  // Repeating this on a later visit does not double the callbacks, since AddGUIObservers detaches
  // first.
  this->AddGUIObservers();
  // The nudging keys are typed into the "Red" view.
  vtkLumoraApplicationGUI* app = gui->GetApplicationGUI();
  if (vtkLumoraSliceGUI* red = app ? app->GetMainSliceGUI("Red") : nullptr)
  {
    red->GetSliceViewer()->SetFocus();
  }
}

void vtkAcuvaneCalibrateStep::Validate()
{
  this->Superclass::Validate();
}

void vtkAcuvaneCalibrateStep::HideUserInterface()
{
  // Pairs are marked on this page only: its crosshair and marks leave the overlay with it.
  this->PointCalibrationPanel->SetMarking(false);
  this->Superclass::HideUserInterface();
}

// The Build methods return at once when their frame exists, so a later visit only packs the frames
// again. The order in the loop is the order from top to bottom on the page.
void vtkAcuvaneCalibrateStep::ShowHardwareCalibration()
{
  this->BuildTableCalibration();
  this->BuildPatientCalibration();
  this->BuildOverlayHardware();
  this->BuildHardwareCalibration();
  this->PointCalibrationPanel->Create(this->GetGUI()->GetWizardWidget()->GetClientArea());
  this->PointCalibrationPanel->SetGUI(this->GetGUI());
  // The casts give the braced list a single element type; without them the mixed widget classes
  // could not form one list to loop over.
  for (vtkKWWidget* frame : { static_cast<vtkKWWidget*>(this->TableCalibrationFrame),
         static_cast<vtkKWWidget*>(this->PatientCalibrationFrame),
         static_cast<vtkKWWidget*>(this->OverlayHardwareFrame),
         static_cast<vtkKWWidget*>(this->HardwareCalibrationFrame),
         static_cast<vtkKWWidget*>(this->PointCalibrationPanel->GetFrame()) })
  {
    frame->Script(FramePlacement, frame->GetWidgetName());
  }
  // Before the first Enter there is no node yet: nothing to show, nothing to report.
  if (this->GetNode())
  {
    this->PopulateControls();
  }
}

void vtkAcuvaneCalibrateStep::BuildTableCalibration()
{
  vtkKWFrameWithLabel* frame = this->TableCalibrationFrame;
  // A widget may be created only once, and this method runs at each showing of the page. The other
  // Build methods have the same guard.
  if (frame->IsCreated())
  {
    return;
  }
  Create(frame, this->GetGUI()->GetWizardWidget()->GetClientArea());
  frame->SetLabelText("Table calibration");
  vtkKWFrame* inside = frame->GetFrame();
  MakeLabel(this->TableAtScannerLabel, inside, TableAtScannerCaption);
  MakeEntry(this->TableAtScannerEntry, inside,
    "Value displayed on the scanner, when calibration object is under the scanner laser.");
  MakeLabel(this->TableAtOverlayLabel, inside, TableAtOverlayCaption);
  MakeEntry(this->TableAtOverlayEntry, inside,
    "Value displayed on the scanner, when calibration object is under the overlay laser.");
  MakeButton(this->TableUpdateButton, inside, "Update");
  // The first row gets no button: the Update in the second row applies both table readings
  // together.
  GridReading(inside, 0, this->TableAtScannerLabel, this->TableAtScannerEntry, nullptr);
  GridReading(
    inside, 1, this->TableAtOverlayLabel, this->TableAtOverlayEntry, this->TableUpdateButton);
}

// The patient's reading has its own Update button, so it can be applied without touching the table
// readings.
void vtkAcuvaneCalibrateStep::BuildPatientCalibration()
{
  vtkKWFrameWithLabel* frame = this->PatientCalibrationFrame;
  if (frame->IsCreated())
  {
    return;
  }
  Create(frame, this->GetGUI()->GetWizardWidget()->GetClientArea());
  frame->SetLabelText("Patient calibration");
  vtkKWFrame* inside = frame->GetFrame();
  MakeLabel(this->PatientAtScannerLabel, inside, PatientAtScannerCaption);
  MakeEntry(this->PatientAtScannerEntry, inside,
    "Value displayed on the scanner, when patient point set as zero image position, is under "
    "the scanner laser.");
  MakeButton(this->PatientUpdateButton, inside, "Update");
  GridReading(
    inside, 0, this->PatientAtScannerLabel, this->PatientAtScannerEntry, this->PatientUpdateButton);
}

void vtkAcuvaneCalibrateStep::BuildOverlayHardware()
{
  vtkKWFrameWithLabel* frame = this->OverlayHardwareFrame;
  if (frame->IsCreated())
  {
    return;
  }
  Create(frame, this->GetGUI()->GetWizardWidget()->GetClientArea());
  frame->SetLabelText("Overlay hardware");
  Create(this->HardwareMenuButton, frame->GetFrame());
  this->HardwareMenuButton->GetWidget()->SetWidth(22);
  frame->Script("pack %s -side left -anchor nw -padx 2 -pady 2",
    this->HardwareMenuButton->GetWidgetName());
}

void vtkAcuvaneCalibrateStep::BuildHardwareCalibration()
{
  vtkKWFrameWithLabel* frame = this->HardwareCalibrationFrame;
  if (frame->IsCreated())
  {
    return;
  }
  Create(frame, this->GetGUI()->GetWizardWidget()->GetClientArea());
  frame->SetLabelText("Hardware calibration");
  vtkKWFrame* inside = frame->GetFrame();

  // The row beside Update is free: the nudge takes it, so the page grows no taller.
  Create(this->NudgeRow, inside);
  inside->Script("pack %s -side top -fill x", this->NudgeRow->GetWidgetName());
  // Created without text; PopulateControls writes the current shift and rotation into it.
  Create(this->NudgeLabel, this->NudgeRow);
  MakeButton(this->HardwareUpdateButton, this->NudgeRow, "Update");
  // Packed before the label, because Tk's packer hands out room in packing order: in a narrow page
  // the label is cut short and the button keeps its place.
  inside->Script("pack %s -side right -anchor ne -padx 2 -pady 2",
    this->HardwareUpdateButton->GetWidgetName());
  inside->Script("pack %s -side left -anchor w -padx 2", this->NudgeLabel->GetWidgetName());

  Create(this->FlipFrame, inside);
  inside->Script("pack %s -side top -anchor nw -fill x -padx 2 -pady 2",
    this->FlipFrame->GetWidgetName());
  // The scale check shares only the layout with the two flips. ProcessGUIEvents treats it apart,
  // since it does not need a volume in use and is not stored in the node.
  const std::pair<vtkKWCheckButtonWithLabel*, const char*> flips[] = {
    { this->VerticalFlipCheckButton, "Vertical Flip:" },
    { this->HorizontalFlipCheckButton, "Horizontal Flip:" },
    { this->ScaleCheckButton, "Scale check:" },
  };
  for (const auto& flip : flips)
  {
    Create(flip.first, this->FlipFrame);
    flip.first->SetLabelText(flip.second);
    inside->Script("pack %s -side left -anchor nw -padx 2 -pady 2", flip.first->GetWidgetName());
  }

  // Each tuple holds the frame, label, pair of entries and caption of one row, so the size and
  // resolution rows come out laid out alike.
  const std::tuple<vtkKWFrame*, vtkKWLabel*, vtkKWEntrySet*, const char*> rows[] = {
    { this->PhysicalSizeFrame, this->PhysicalSizeLabel, this->PhysicalSizeEntrySet,
      PhysicalSizeCaption },
    { this->PixelResolutionFrame, this->PixelResolutionLabel, this->PixelResolutionEntrySet,
      PixelResolutionCaption },
  };
  for (const auto& row : rows)
  {
    vtkKWFrame* rowFrame = std::get<0>(row);
    Create(rowFrame, inside);
    inside->Script(
      "pack %s -side top -anchor nw -fill x -padx 2 -pady 2", rowFrame->GetWidgetName());
    vtkKWLabel* label = MakeLabel(std::get<1>(row), rowFrame, std::get<3>(row));
    MakePairOfEntries(std::get<2>(row), rowFrame);
    inside->Script("pack %s %s -side left -anchor nw -padx 2 -pady 2", label->GetWidgetName(),
      std::get<2>(row)->GetWidgetName());
  }
}

void vtkAcuvaneCalibrateStep::ShowLoadResetControls()
{
  vtkKWFrame* frame = this->LoadResetFrame;
  if (!frame->IsCreated())
  {
    Create(frame, this->GetGUI()->GetWizardWidget()->GetClientArea());
    MakeFileButton(this->LoadCalibrationButton, frame, "Load calibration", 0);
    MakeFileButton(this->SaveCalibrationButton, frame, "Save calibration", 1);
    MakeButton(this->ResetCalibrationButton, frame, "Reset calibration");
  }
  // Packing stands outside the creation test, so it is repeated at each showing while the buttons
  // are made only once.
  frame->Script(FramePlacement, frame->GetWidgetName());
  frame->Script("pack %s %s -side left -anchor nw -padx 2 -pady 2",
    this->LoadCalibrationButton->GetWidgetName(), this->SaveCalibrationButton->GetWidgetName());
  frame->Script("pack %s -side right -anchor ne -padx 2 -pady 2",
    this->ResetCalibrationButton->GetWidgetName());
}

void vtkAcuvaneCalibrateStep::UpdateGUI()
{
  vtkSCNXAcuvaneModuleNode* node = this->GetNode();
  if (!node)
  {
    return;
  }
  // Refilled only when the table changed: the menu may be running the pick that got us here.
  vtkKWMenu* menu = this->HardwareMenuButton->GetWidget()->GetMenu();
  const std::vector<OverlayHardware> hardware = node->GetHardwareList();
  // The counts are compared first, then the names in order up to the first mismatch. A menu of A,
  // B against a table of A, C fails at index 1 and is refilled. Equal counts also keep
  // GetItemLabel within the menu.
  bool same = menu->GetNumberOfItems() == static_cast<int>(hardware.size());
  for (std::size_t i = 0; same && i < hardware.size(); ++i)
  {
    same = hardware[i].Name == menu->GetItemLabel(static_cast<int>(i));
  }
  if (!same)
  {
    menu->DeleteAllItems();
    for (const OverlayHardware& row : hardware)
    {
      // Items are added in table order, so the index of a menu item is the hardware index that
      // HardwareSelected expects.
      menu->AddRadioButton(row.Name.c_str());
    }
  }
  this->PopulateControls();
}

// Copies the node's calibration and the monitor's state into the widgets. Text that was typed but
// not yet applied is overwritten, so a handler has to store what it wants to keep before calling
// this.
void vtkAcuvaneCalibrateStep::PopulateControls()
{
  vtkAcuvaneModuleGUI* gui = this->GetGUI();
  if (!gui)
  {
    return;
  }
  vtkSCNXAcuvaneModuleNode* node = gui->GetSCNXNode();
  vtkAcuvaneSecondaryMonitor* overlay = gui->GetSecondaryMonitor();
  if (!node || !overlay)
  {
    vtkLumoraApplication::GetInstance()->ErrorMessage(
      "Acuvane SCNX Node or SecondaryMonitor not created.");
    return;
  }
  this->TableAtScannerEntry->SetValueAsDouble(node->GetTableAtScanner());
  this->TableAtOverlayEntry->SetValueAsDouble(node->GetTableAtOverlay());
  this->PatientAtScannerEntry->SetValueAsDouble(node->GetPatientAtScanner());
  // The entries have just been filled from the node, so nothing is waiting to be applied.
  SetColor(this->TableUpdateButton, Grey);
  SetColor(this->PatientUpdateButton, Grey);

  // A row from an experiment file or a script may lie outside the table.
  const int index = node->GetHardwareIndex();
  const std::vector<OverlayHardware> hardware = node->GetHardwareList();
  vtkKWMenuButton* menuButton = this->HardwareMenuButton->GetWidget();
  // The order matters here: the row's size is written first and an applied size then replaces it.
  // With a row of 400 x 300 and an applied size of 398 x 299 the entries end at 398 x 299.
  if (IsHardwareRow(node, index))
  {
    menuButton->SetValue(hardware[index].Name.c_str());
    const double size[2] = { hardware[index].SizeX, hardware[index].SizeY };
    SetPair(this->PhysicalSizeEntrySet, size);
  }
  else
  {
    // No row means no size from the table: unless an applied size is set below, the size entries
    // keep what they showed.
    menuButton->SetValue("");
  }
  // An applied size is the one in use: the entries show it until a row is chosen again.
  if (node->HasMonitorSize())
  {
    SetPair(this->PhysicalSizeEntrySet, node->GetMonitorPhysicalSizeMM());
  }
  this->HorizontalFlipCheckButton->GetWidget()->SetSelectedState(
    node->GetSecondMonitorHorizontalFlip());
  this->VerticalFlipCheckButton->GetWidget()->SetSelectedState(
    node->GetSecondMonitorVerticalFlip());
  // This state is read from the monitor, since the scale check is a display aid and not a
  // calibration value.
  this->ScaleCheckButton->GetWidget()->SetSelectedState(overlay->GetScaleCheckShown());
  SetPair(this->PixelResolutionEntrySet,
    node->HasMonitorSize() ? node->GetMonitorPixelResolution()
                           : overlay->GetMonitorPixelResolution());
  // From zero, one press of "w" and one of "g" give "x 0.8 mm, y 0.0 mm, rotation 0.27", followed
  // by the degree sign. The text is cut at the buffer size, so it cannot run past it.
  if (this->NudgeLabel->IsCreated())
  {
    double shift[2];
    node->GetSecondMonitorTranslation(shift);
    char text[128];
    std::snprintf(text, sizeof(text), "Nudge: x %.1f mm, y %.1f mm, rotation %.2f\u00b0",
      shift[0], shift[1], node->GetSecondMonitorRotation());
    this->NudgeLabel->SetText(text);
  }
  this->PointCalibrationPanel->UpdateResults();

  // The message line is the wizard's: another step's message stays while that step is shown.
  vtkKWWizardWidget* wizard = gui->GetWizardWidget();
  if (wizard && wizard->GetWizardWorkflow()->GetCurrentStep() == this)
  {
    this->ShowMessage("");
  }
  this->TimerLog->StartTimer();
}

void vtkAcuvaneCalibrateStep::PopulateControlsOnLoadCalibration()
{
  if (!this->GetGUI())
  {
    return;
  }
  if (!this->GetNode())
  {
    vtkLumoraApplication::GetInstance()->ErrorMessage("Acuvane SCNX Node not created.");
    return;
  }
  this->PopulateControls();
}

// Writes the wizard's message line and remembers the text in Message. The text must not be null,
// as its first character is read; an empty string asks for the line to be cleared.
void vtkAcuvaneCalibrateStep::ShowMessage(const char* text)
{
  vtkKWWizardWidget* wizard = this->GetGUI() ? this->GetGUI()->GetWizardWidget() : nullptr;
  if (!wizard)
  {
    return;
  }
  // Clearing takes effect only while the line still shows what this step wrote last. If another
  // step has put its own text there since, that text stays.
  if (*text || this->Message == wizard->GetMessageText())
  {
    wizard->SetMessageText(text);
  }
  this->Message = text;
  wizard->Update();
}

void vtkAcuvaneCalibrateStep::ReportNotANumber(
  const char* caption, vtkKWEntry* entry, const char* what)
{
  std::string name = caption;
  // The blanks and the colon may end the caption in any mix: "Monitor pixel resolution:   " loses
  // three blanks, then the colon. For "abc" the message then reads: Monitor pixel resolution:
  // "abc" is not a positive number; the value was not changed.
  while (!name.empty() && (name.back() == ' ' || name.back() == ':'))
  {
    name.pop_back();
  }
  const char* text = entry->GetValue();
  const std::string message =
    name + ": \"" + (text ? text : "") + "\" is not " + what + "; the value was not changed.";
  this->ShowMessage(message.c_str());
}

// Sorts the events of the page's widgets by caller. The panel is asked first and ends the matter
// by returning true; then come readings, hardware, reset, files and check buttons.
void vtkAcuvaneCalibrateStep::ProcessGUIEvents(vtkObject* caller, unsigned long event, void*)
{
  // Handlers set entries and check buttons, and that can raise the very events observed here.
  // Nested calls stop at this test, so each way out after the flag is set has to clear it again.
  if (this->ProcessingGUIEvent)
  {
    return;
  }
  this->ProcessingGUIEvent = true;
  vtkSCNXAcuvaneModuleNode* node = this->GetNode();
  if (node && this->PointCalibrationPanel->ProcessGUIEvents(caller, event))
  {
    this->ProcessingGUIEvent = false;
    return;
  }
  if (node)
  {
    // Testing the caller alone is enough for the readings, because ObservedWidgets attaches a
    // single event to each of these widgets. Both entries are compared whichever was edited, since
    // one button applies them both.
    if (caller == this->TableAtScannerEntry || caller == this->TableAtOverlayEntry)
    {
      if (Differs(this->TableAtOverlayEntry, node->GetTableAtOverlay()) ||
        Differs(this->TableAtScannerEntry, node->GetTableAtScanner()))
      {
        SetColor(this->TableUpdateButton, LightRed);
      }
    }
    if (caller == this->TableUpdateButton)
    {
      this->UpdateTableReadings();
    }
    if (caller == this->PatientAtScannerEntry &&
      Differs(this->PatientAtScannerEntry, node->GetPatientAtScanner()))
    {
      SetColor(this->PatientUpdateButton, LightRed);
    }
    if (caller == this->PatientUpdateButton)
    {
      this->UpdatePatientReading();
    }
  }
  // This block and the next stand outside the node test because the methods they call check the
  // node themselves.
  if (caller == this->HardwareMenuButton->GetWidget()->GetMenu() &&
    event == vtkKWMenu::MenuItemInvokedEvent)
  {
    this->HardwareSelected(this->HardwareMenuButton->GetWidget()->GetMenu()->GetIndexOfSelectedItem());
  }
  if (caller == this->HardwareUpdateButton && event == vtkKWPushButton::InvokedEvent)
  {
    this->UpdateAutoScaleCallback();
  }
  // The handlers above may have changed the panel's node.
  node = this->GetNode();
  if (node)
  {
    vtkKWLoadSaveDialog* loadDialog = this->LoadCalibrationButton->GetLoadSaveDialog();
    vtkKWLoadSaveDialog* saveDialog = this->SaveCalibrationButton->GetLoadSaveDialog();
    if (caller == this->ResetCalibrationButton && event == vtkKWPushButton::InvokedEvent)
    {
      this->Reset();
    }
    if (caller == loadDialog && event == vtkKWLoadSaveDialog::DialogClosedEvent)
    {
      const std::string chosen = loadDialog->GetFileName();
      // An empty name, as after a cancelled dialog, leaves the calibration and the remembered file
      // name alone.
      if (!chosen.empty())
      {
        this->CalibrationFileName = chosen;
        this->LoadCalibrationButtonCallback();
      }
      // The button takes the picked file's name as its text, so the caption is put back whether or
      // not a file was chosen.
      this->LoadCalibrationButton->SetText("Load calibration");
    }
    if (caller == saveDialog && event == vtkKWLoadSaveDialog::DialogClosedEvent)
    {
      const std::string chosen = saveDialog->GetFileName();
      if (!chosen.empty())
      {
        // The name is given the .xml extension before it is kept, while the folder remembered for
        // the next dialog is taken from the name as chosen.
        this->CalibrationFileName = vtkFilePath::WithExtension(chosen, ".xml");
        saveDialog->GenerateLastPath(chosen.c_str());
        saveDialog->SaveLastPathToRegistry("OpenPath");
        this->SaveCalibrationButtonCallback();
      }
      this->SaveCalibrationButton->SetText("Save calibration");
    }
    // Pairs each flip button with its handler, so one loop serves both. A further flip would also
    // need its own node value in the restoring branch at the end of that loop.
    const std::pair<vtkKWCheckButton*, void (vtkAcuvaneCalibrateStep::*)(bool)> flips[] = {
      { this->VerticalFlipCheckButton->GetWidget(),
        &vtkAcuvaneCalibrateStep::VerticalFlipCallback },
      { this->HorizontalFlipCheckButton->GetWidget(),
        &vtkAcuvaneCalibrateStep::HorizontalFlipCallback },
    };
    if (caller == this->ScaleCheckButton->GetWidget() &&
      event == vtkKWCheckButton::SelectedStateChangedEvent)
    {
      this->ScaleCheckCallback(this->ScaleCheckButton->GetWidget()->GetSelectedState() != 0);
    }
    const char* inUse = node->GetVolumeInUse();
    // The null test on the name has to come before strcmp. Flips are taken only with a planning
    // volume present and "Planning" as the volume in use, the condition that TakesViewEvents also
    // asks for.
    const bool planning =
      node->GetPlanningVolumeNode() && inUse && std::strcmp(inUse, "Planning") == 0;
    for (const auto& flip : flips)
    {
      if (caller != flip.first || event != vtkKWCheckButton::SelectedStateChangedEvent)
      {
        continue;
      }
      // Any event raised by setting the button back in the refusing branch is dropped, because
      // ProcessingGUIEvent is still set.
      if (planning)
      {
        (this->*flip.second)(flip.first->GetSelectedState() != 0);
      }
      else
      {
        // Without a volume in use the flip is not taken: the button shows the node again.
        flip.first->SetSelectedState(flip.first == this->VerticalFlipCheckButton->GetWidget()
            ? node->GetSecondMonitorVerticalFlip()
            : node->GetSecondMonitorHorizontalFlip());
      }
    }
  }
  this->ProcessingGUIEvent = false;
}

// Reads both entries before it stores either, so the two readings change together or not at all:
// with "12.5" at the overlay and "abc" at the scanner the node keeps both old values. The caller
// must have checked that there is a node.
void vtkAcuvaneCalibrateStep::UpdateTableReadings()
{
  vtkSCNXAcuvaneModuleNode* node = this->GetNode();
  double atOverlay = 0.0;
  double atScanner = 0.0;
  if (!vtkOperatorNumber(this->TableAtOverlayEntry->GetValue(), atOverlay))
  {
    this->ReportNotANumber(TableAtOverlayCaption, this->TableAtOverlayEntry, "a number");
    // The typed text stays in the entry for correction, and the red button shows that it has not
    // been applied.
    SetColor(this->TableUpdateButton, LightRed);
    return;
  }
  if (!vtkOperatorNumber(this->TableAtScannerEntry->GetValue(), atScanner))
  {
    this->ReportNotANumber(TableAtScannerCaption, this->TableAtScannerEntry, "a number");
    SetColor(this->TableUpdateButton, LightRed);
    return;
  }
  node->SetTableAtOverlay(atOverlay);
  node->SetTableAtScanner(atScanner);
  SetColor(this->TableUpdateButton, Grey);
  this->ShowMessage("");
}

// Relies on the caller's node test. On bad text the stored reading stays, the message names the
// entry and the button turns red.
void vtkAcuvaneCalibrateStep::UpdatePatientReading()
{
  double atScanner = 0.0;
  if (!vtkOperatorNumber(this->PatientAtScannerEntry->GetValue(), atScanner))
  {
    this->ReportNotANumber(PatientAtScannerCaption, this->PatientAtScannerEntry, "a number");
    SetColor(this->PatientUpdateButton, LightRed);
    return;
  }
  this->GetNode()->SetPatientAtScanner(atScanner);
  SetColor(this->PatientUpdateButton, Grey);
  this->ShowMessage("");
}

std::string vtkAcuvaneCalibrateStep::GetKeysHelp()
{
  std::ostringstream help;
  // The classic locale keeps a point as decimal sign, whatever locale the program runs in.
  help.imbue(std::locale::classic());
  // Without a fixed format the precision counts significant digits: 0.8 prints as 0.8, and 4/15 as
  // 0.27.
  help << std::setprecision(2) << "**Calibrate step, in the Red view**\n";
  for (const NudgeKey& key : NudgeKeys)
  {
    help << key.Symbol << ": " << key.Effect << " by " << std::fabs(key.Step)
         << (key.Value == 2 ? " degrees" : " mm") << "\n";
  }
  help << ScaleCheckKey
       << ": show or hide the scale check on the overlay (a 10 mm grid, 100 mm rulers)\n";
  return help.str();
}

// Turns a key press into a nudge. The current shift and rotation are copied into an array, the
// matching NudgeKeys row changes one element, and the whole array is written back.
void vtkAcuvaneCalibrateStep::ProcessKeyboardEvents(
  vtkObject* caller, unsigned long event, void*)
{
  vtkSCNXAcuvaneModuleNode* node = this->GetNode();
  if (!node || !node->GetPlanningVolumeNode() || !node->GetVolumeInUse() ||
    std::strcmp(node->GetVolumeInUse(), "Planning") != 0)
  {
    return;
  }
  vtkKWWizardWidget* wizard = this->GetGUI()->GetWizardWidget();
  // The flag is tested along with the current step, so a key arriving while a widget event is
  // being handled is ignored.
  if (!wizard || wizard->GetWizardWorkflow()->GetCurrentStep() != this || this->ProcessingGUIEvent)
  {
    return;
  }
  this->ProcessingGUIEvent = true;
  double values[3] = { 0.0, 0.0, node->GetSecondMonitorRotation() };
  // Fills the first two elements only; the third keeps the rotation put there by the initializer.
  node->GetSecondMonitorTranslation(values);
  auto* style = vtkInteractorStyle::SafeDownCast(caller);
  vtkRenderWindowInteractor* interactor = style ? style->GetInteractor() : nullptr;
  // Stays null when the caller is no interactor style or has no interactor; then no key matches
  // and the values go back unchanged.
  const char* symbol = interactor ? interactor->GetKeySym() : nullptr;
  if (event == vtkCommand::KeyPressEvent && symbol && std::strcmp(symbol, ScaleCheckKey) == 0)
  {
    // The toggle key is in no NudgeKeys row, so the loop below finds nothing and the calibration
    // stays as it was.
    this->ScaleCheckCallback(!this->GetGUI()->GetSecondaryMonitor()->GetScaleCheckShown());
  }
  if (event == vtkCommand::KeyPressEvent && symbol)
  {
    for (const NudgeKey& key : NudgeKeys)
    {
      if (std::strcmp(symbol, key.Symbol) == 0)
      {
        // Steps add up: three presses of "w" from x = 0 give 2.4 mm, and "q" takes 0.8 mm off
        // again.
        values[key.Value] += key.Step;
        break;
      }
    }
  }
  // Compared before the setters run, as afterwards old and new would be equal. A key that nudges
  // nothing thus does not mark the calibration as changed by hand.
  const double* before = node->GetSecondMonitorTranslation();
  if (values[0] != before[0] || values[1] != before[1] ||
    values[2] != node->GetSecondMonitorRotation())
  {
    node->MarkCalibrationChangedByHand();
  }
  node->SetSecondMonitorTranslation(values[0], values[1]);
  node->SetSecondMonitorRotation(values[2]);
  this->PointCalibrationPanel->UpdateResults();
  this->ProcessingGUIEvent = false;
}

// Gate for clicks and panel keys in the slice view: there has to be a planning volume in use, and
// this step has to be the one shown by the wizard.
bool vtkAcuvaneCalibrateStep::TakesViewEvents()
{
  vtkSCNXAcuvaneModuleNode* node = this->GetNode();
  if (!node || !node->GetPlanningVolumeNode() || !node->GetVolumeInUse() ||
    std::strcmp(node->GetVolumeInUse(), "Planning") != 0)
  {
    return false;
  }
  vtkKWWizardWidget* wizard = this->GetGUI()->GetWizardWidget();
  return wizard && wizard->GetWizardWorkflow()->GetCurrentStep() == this;
}

void vtkAcuvaneCalibrateStep::SetGUI(vtkAcuvaneModuleGUI* gui)
{
  this->PointCalibrationPanel->SetGUI(gui);
  this->Superclass::SetGUI(gui);
}

void vtkAcuvaneCalibrateStep::ProcessImageClickEvents(
  vtkObject* caller, unsigned long event, void*)
{
  if (event != vtkCommand::LeftButtonPressEvent || !this->TakesViewEvents())
  {
    return;
  }
  vtkLumoraApplicationGUI* app = this->GetGUI()->GetApplicationGUI();
  vtkLumoraSliceGUI* red = app ? app->GetMainSliceGUI("Red") : nullptr;
  // Only the Red view's own style passes. A caller of another class casts to null, and the style
  // of another view is a different object, so clicks there place no mark.
  if (!red || !red->GetSliceNode() ||
    vtkLumoraInteractorStyle::SafeDownCast(caller) != red->GetInteractorStyle())
  {
    return;
  }
  double ras[4];
  EventRAS(red, ras);
  // The point in the Red slice plane, where the calibration maps overlay pixels.
  vtkNew<vtkMatrix4x4> rasToSlice;
  // The slice node gives slice to RAS, so the inverse is needed. With an unrotated slice shifted
  // by 50 along its normal, the RAS point (10, 20, 50) becomes (10, 20, 0) in the slice plane.
  vtkMatrix4x4::Invert(red->GetSliceNode()->GetSliceToRAS(), rasToSlice);
  double slice[4];
  rasToSlice->MultiplyPoint(ras, slice);
  this->PointCalibrationPanel->MarkRedViewPoint(slice);
}

// Offers a key to the point panel and returns true when the panel used it. The step is tested
// first, so the panel gets no keys from here while another page is shown.
bool vtkAcuvaneCalibrateStep::TakeKey(vtkObject* caller)
{
  auto* style = vtkInteractorStyle::SafeDownCast(caller);
  vtkRenderWindowInteractor* interactor = style ? style->GetInteractor() : nullptr;
  return interactor && this->TakesViewEvents() &&
    this->PointCalibrationPanel->ProcessKey(interactor->GetKeySym());
}

vtkAcuvanePointCalibrationPanel* vtkAcuvaneCalibrateStep::GetPointCalibrationPanel()
{
  return this->PointCalibrationPanel;
}

// Makes a table row the hardware in use: its flips and size replace those in the node, including a
// size the operator had applied. An index outside the table is ignored.
void vtkAcuvaneCalibrateStep::HardwareSelected(int index)
{
  vtkSCNXAcuvaneModuleNode* node = this->GetNode();
  if (!node || !IsHardwareRow(node, index))
  {
    return;
  }
  // A copy of the row, so its values hold while the node is changed below.
  const OverlayHardware row = node->GetHardwareList()[index];
  // Groups the setters into one change of the node. The returned value has to go back to
  // EndModify, so that a group already open around this one is left as it was.
  const int previous = node->StartModify();
  node->SetHardwareIndex(index);
  node->SetSecondMonitorHorizontalFlip(row.FlipHorizontal);
  node->SetSecondMonitorVerticalFlip(row.FlipVertical);
  // The row's size is the scale again; the entries show it.
  node->ClearMonitorSize();
  node->MarkCalibrationChangedByHand();
  node->EndModify(previous);
  vtkAcuvaneSecondaryMonitor* overlay = this->GetGUI()->GetSecondaryMonitor();
  // The node holds no applied size now, so the monitor is given the row's size directly before it
  // redraws.
  overlay->SetMonitorPhysicalSizeMM(row.SizeX, row.SizeY);
  overlay->UpdateImageDisplay();
  this->PopulateControls();
}

void vtkAcuvaneCalibrateStep::VerticalFlipCallback(bool value)
{
  vtkSCNXAcuvaneModuleNode* node = this->GetNode();
  if (node)
  {
    // Compared before the setter, so that setting the same flip again does not count as a change
    // by hand. The redraw happens either way.
    if (value != node->GetSecondMonitorVerticalFlip())
    {
      node->MarkCalibrationChangedByHand();
    }
    node->SetSecondMonitorVerticalFlip(value);
    this->GetGUI()->GetSecondaryMonitor()->UpdateImageDisplay();
  }
}

void vtkAcuvaneCalibrateStep::HorizontalFlipCallback(bool value)
{
  vtkSCNXAcuvaneModuleNode* node = this->GetNode();
  if (node)
  {
    if (value != node->GetSecondMonitorHorizontalFlip())
    {
      node->MarkCalibrationChangedByHand();
    }
    node->SetSecondMonitorHorizontalFlip(value);
    this->GetGUI()->GetSecondaryMonitor()->UpdateImageDisplay();
  }
}

// Reached from the check button and from the key. Setting the button afterwards keeps it in step
// with the monitor when the key was used; both routes hold ProcessingGUIEvent, so this does not
// come back as a new event.
void vtkAcuvaneCalibrateStep::ScaleCheckCallback(bool show)
{
  if (!this->GetNode())
  {
    return;
  }
  this->GetGUI()->GetSecondaryMonitor()->ShowScaleCheck(show);
  if (this->ScaleCheckButton->IsCreated())
  {
    this->ScaleCheckButton->GetWidget()->SetSelectedState(show);
  }
}

// Applies the typed monitor size and resolution. All four entries are checked before the node or
// the monitor is touched, so one bad entry leaves the whole calibration as it was.
void vtkAcuvaneCalibrateStep::UpdateAutoScaleCallback()
{
  vtkSCNXAcuvaneModuleNode* node = this->GetNode();
  // The entries do not exist until the page is built, and the loop below uses them without a null
  // test.
  if (!node || !node->GetPlanningVolumeNode() || !this->PhysicalSizeEntrySet->IsCreated())
  {
    return;
  }
  // A size or resolution of 0 would make the overlay's scale singular.
  const std::pair<vtkKWEntrySet*, const char*> sets[] = {
    { this->PhysicalSizeEntrySet, PhysicalSizeCaption },
    { this->PixelResolutionEntrySet, PixelResolutionCaption },
  };
  // Row 0 holds the physical size and row 1 the pixel resolution, in the order of the sets above.
  double values[2][2];
  for (int s = 0; s < 2; ++s)
  {
    for (int i = 0; i < 2; ++i)
    {
      vtkKWEntry* entry = sets[s].first->GetNthWidget(i);
      // The parse comes first, so the comparison with zero only sees a value that was read. With
      // 400, 300, 1280 and 0 typed, the second resolution entry is reported and nothing is stored.
      if (!vtkOperatorNumber(entry->GetValue(), values[s][i]) || values[s][i] <= 0.0)
      {
        this->ReportNotANumber(sets[s].second, entry, "a positive number");
        return;
      }
    }
  }
  // The typed size is the overlay's scale from now on, until a hardware row is chosen again.
  const int previous = node->StartModify();
  // With no size applied yet, this counts as a change at once; otherwise all four numbers have to
  // match for the values to count as unchanged.
  if (!node->HasMonitorSize() || !std::equal(values[0], values[0] + 2,
                                   node->GetMonitorPhysicalSizeMM()) ||
    !std::equal(values[1], values[1] + 2, node->GetMonitorPixelResolution()))
  {
    node->MarkCalibrationChangedByHand();
  }
  node->SetMonitorSize(values[0], values[1]);
  node->EndModify(previous);
  vtkAcuvaneSecondaryMonitor* overlay = this->GetGUI()->GetSecondaryMonitor();
  overlay->SetMonitorPhysicalSizeMM(values[0]);
  overlay->SetMonitorPixelResolution(values[1]);
  // Runs after both size and resolution have been handed over and before the redraw, so the
  // corners are not worked out from one new and one old value.
  overlay->UpdateCornerPositions();
  overlay->UpdateImageDisplay();
  this->ShowMessage("");
}

// Zeroes the three readings, the shift and the rotation. The rotation centre, flips, hardware row,
// monitor size and point calibration are not touched.
void vtkAcuvaneCalibrateStep::Reset()
{
  vtkSCNXAcuvaneModuleNode* node = this->GetNode();
  if (!node)
  {
    return;
  }
  const int previous = node->StartModify();
  node->SetTableAtOverlay(0.0);
  node->SetTableAtScanner(0.0);
  node->SetPatientAtScanner(0.0);
  node->SetSecondMonitorTranslation(0.0, 0.0);
  node->SetSecondMonitorRotation(0.0);
  // Marked without comparing, so a reset counts as a change by hand even when the values were zero
  // already.
  node->MarkCalibrationChangedByHand();
  node->EndModify(previous);
  this->PopulateControls();
  if (node->GetPlanningVolumeNode())
  {
    this->GetGUI()->GetSecondaryMonitor()->UpdateImageDisplay();
  }
}

void vtkAcuvaneCalibrateStep::SaveCalibration(ostream& os)
{
  if (vtkSCNXAcuvaneModuleNode* node = this->GetNode())
  {
    node->SaveClibration(os);
  }
}

// Puts a calibration that was read successfully into use. Both callers test the node beforehand,
// as it is dereferenced here without a check.
bool vtkAcuvaneCalibrateStep::ApplyCalibration(vtkSCNXAcuvaneModuleNode* scratch)
{
  vtkSCNXAcuvaneModuleNode* node = this->GetNode();
  // Tested before anything is copied: a file naming a row outside this hardware table is refused
  // whole, and the calibration in use stays.
  if (!IsHardwareRow(node, scratch->GetHardwareIndex()))
  {
    return false;
  }
  const int previous = node->StartModify();
  CopyCalibration(scratch, node);
  node->EndModify(previous);
  // The monitor follows once the node is complete, and the widgets are filled last so that they
  // show the state of both.
  this->GetGUI()->GetSecondaryMonitor()->LoadCalibration();
  this->PopulateControlsOnLoadCalibration();
  return true;
}

void vtkAcuvaneCalibrateStep::LoadCalibration(istream& is)
{
  if (!this->GetNode())
  {
    return;
  }
  // Reading goes into a scratch node, so a stream that breaks off halfway cannot leave the live
  // node with a mix of old and new values.
  vtkNew<vtkSCNXAcuvaneModuleNode> scratch;
  if (!scratch->LoadCalibration(is) || !this->ApplyCalibration(scratch))
  {
    vtkLumoraApplication::GetInstance()->ErrorMessage("Could not read calibration from file.");
  }
}

void vtkAcuvaneCalibrateStep::LoadCalibrationButtonCallback()
{
  if (!this->GetNode())
  {
    return;
  }
  vtkNew<vtkSCNXAcuvaneModuleNode> scratch;
  // The file is applied only after it was read in full. A failed read and a refused hardware row
  // give the same message.
  if (!scratch->LoadCalibrationFile(this->CalibrationFileName.c_str()) ||
    !this->ApplyCalibration(scratch))
  {
    vtkLumoraApplication::GetInstance()->ErrorMessage("Could not read calibration from file.");
  }
  // Redraws after a failed load too; the node then still holds its previous calibration.
  this->GetGUI()->GetSecondaryMonitor()->UpdateImageDisplay();
}

void vtkAcuvaneCalibrateStep::SaveCalibrationButtonCallback()
{
  // Without a node the file is never opened, so an existing one keeps its contents.
  if (!this->GetNode() || this->CalibrationFileName.empty())
  {
    return;
  }
  std::string error;
  // The callback returns the state of the stream after writing, so a write that fails partway is
  // reported as not saved.
  const bool saved = vtkAtomicFileWriter::Save(
    this->CalibrationFileName,
    [this](std::ostream& os) {
      this->SaveCalibration(os);
      return static_cast<bool>(os);
    },
    error);
  if (!saved)
  {
    // The detailed reason goes to the VTK error output, while the operator's message names the
    // file.
    vtkErrorMacro(<< error);
    vtkLumoraApplication::GetInstance()->ErrorMessage(
      ("Could not write calibration file: " + this->CalibrationFileName).c_str());
    return;
  }
  vtkLumoraApplication::GetInstance()->InformationMessage(
    ("Calibration saved to " + this->CalibrationFileName).c_str());
}

void vtkAcuvaneCalibrateStep::InstallCallbacks()
{
  this->AddGUIObservers();
}

// The one list that attaching and detaching share, so that both cover the same widgets. A control
// left out of it gets no handling in ProcessGUIEvents. The point panel attaches its own widgets,
// and the pointers here are borrowed.
std::vector<std::pair<vtkObject*, unsigned long>> vtkAcuvaneCalibrateStep::ObservedWidgets()
{
  return {
    { this->TableAtOverlayEntry, vtkKWEntry::EntryValueChangedEvent },
    { this->TableAtScannerEntry, vtkKWEntry::EntryValueChangedEvent },
    { this->TableUpdateButton, vtkKWPushButton::InvokedEvent },
    { this->PatientUpdateButton, vtkKWPushButton::InvokedEvent },
    { this->PatientAtScannerEntry, vtkKWEntry::EntryValueChangedEvent },
    { this->HardwareMenuButton->GetWidget()->GetMenu(), vtkKWMenu::MenuItemInvokedEvent },
    { this->LoadCalibrationButton->GetLoadSaveDialog(), vtkKWLoadSaveDialog::DialogClosedEvent },
    { this->ResetCalibrationButton, vtkKWPushButton::InvokedEvent },
    { this->VerticalFlipCheckButton->GetWidget(), vtkKWCheckButton::SelectedStateChangedEvent },
    { this->HorizontalFlipCheckButton->GetWidget(), vtkKWCheckButton::SelectedStateChangedEvent },
    { this->ScaleCheckButton->GetWidget(), vtkKWCheckButton::SelectedStateChangedEvent },
    { this->HardwareUpdateButton, vtkKWPushButton::InvokedEvent },
    { this->SaveCalibrationButton->GetLoadSaveDialog(), vtkKWLoadSaveDialog::DialogClosedEvent },
  };
}

void vtkAcuvaneCalibrateStep::AddGUIObservers()
{
  // VTK would call the command once per registration, so attaching twice without this would handle
  // one click twice.
  this->RemoveGUIObservers();
  for (const auto& widget : this->ObservedWidgets())
  {
    widget.first->AddObserver(widget.second, this->WizardGUICallbackCommand);
  }
  this->PointCalibrationPanel->AddGUIObservers(this->WizardGUICallbackCommand);
}

void vtkAcuvaneCalibrateStep::RemoveGUIObservers()
{
  for (const auto& widget : this->ObservedWidgets())
  {
    // Removes only the registrations made with this step's command; other observers of the same
    // widget stay. With nothing attached it does nothing, so it can run before the first attach.
    widget.first->RemoveObservers(widget.second, this->WizardGUICallbackCommand);
  }
  this->PointCalibrationPanel->RemoveGUIObservers(this->WizardGUICallbackCommand);
}

void vtkAcuvaneCalibrateStep::CollectRevisions(ostream& os)
{
  this->Superclass::CollectRevisions(os);
  os << "vtkAcuvaneCalibrateStep $Revision: 1.0 $\n";
}

void vtkAcuvaneCalibrateStep::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "CalibrationFileName: " << this->CalibrationFileName << "\n";
  os << indent << "ProcessingGUIEvent: " << this->ProcessingGUIEvent << "\n";
}
