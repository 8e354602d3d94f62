/*
 * Builds the main window and ties its parts together: three slice views, a panel for the shown
 * module, and a status line with a cursor readout and load progress. One callback command observes
 * the application's messages, the logic, the module menu, the Cancel button, the DICOM receiver
 * and the views' mouse moves; Callback sorts these by event and caller. The constructor wires the
 * observers, and BuildGUI later creates the Tk widgets, so modules and arrangements set before
 * that are stored and take effect there. During a load the logic's events arrive inside
 * LoadVolume, where they pause view rendering and drive the progress bar.
 */
#include "vtkLumoraApplicationGUI.h"

#include <vtkMatrix4x4.h> // the volume node holds one by value

#include "vtkKWApplication.h"
#include "vtkLumoraDICOMReceiverGUI.h"
#include "vtkLumoraDICOMSenderGUI.h"
#include "vtkKWFrame.h"
#include "vtkKWLabel.h"
#include "vtkKWMenu.h"
#include "vtkKWMenuButton.h"
#include "vtkKWMenuButtonWithLabel.h"
#include "vtkKWPushButton.h"
#include "vtkKWScrolledFrame.h"
#include "vtkLumoraApplication.h"
#include "vtkLumoraApplicationLogic.h"
#include "vtkLumoraModuleGUI.h"
#include "vtkLumoraModuleUIPanel.h"
#include "vtkLumoraInteractorStyle.h"
#include "vtkLumoraRenderWidget.h"
#include "vtkLumoraSliceAnnotation.h"
#include "vtkLumoraSliceGUI.h"
#include "vtkLumoraSliceLogic.h"
#include "vtkLumoraSliceViewer.h"
#include "vtkLumoraWindowLevelPresets.h"
#include "vtkSCNXScalarVolumeNode.h"
#include "vtkSCNXSliceNode.h"

#include <vtkCallbackCommand.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkTimerLog.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

vtkObjectFactoryNewMacro(vtkLumoraApplicationGUI);

namespace
{
// These names are also the keys for the slice logics and for the lookups in PlaceSliceViews, which
// uses the views it finds without a null check. A name changed here must be changed there too.
const char* const ViewNames[] = { "Red", "Yellow", "Green" };
// What the application logic raises while it reads a volume.
const unsigned long ProgressEvents[] = { vtkCommand::StartEvent, vtkCommand::ProgressEvent,
  vtkCommand::EndEvent };
}

vtkLumoraApplicationGUI::vtkLumoraApplicationGUI()
  : MainFrame(vtkSmartPointer<vtkKWFrame>::New())
  , ModuleFrame(vtkSmartPointer<vtkKWFrame>::New())
  , ModuleChooser(vtkSmartPointer<vtkKWMenuButtonWithLabel>::New())
  , ModulePanelArea(vtkSmartPointer<vtkKWScrolledFrame>::New())
  , ViewFrame(vtkSmartPointer<vtkKWFrame>::New())
  , StatusFrame(vtkSmartPointer<vtkKWFrame>::New())
  , StatusLabel(vtkSmartPointer<vtkKWLabel>::New())
  , CursorLabel(vtkSmartPointer<vtkKWLabel>::New())
  , CancelLoadButton(vtkSmartPointer<vtkKWPushButton>::New())
  , Command(vtkSmartPointer<vtkCallbackCommand>::New())
  , DICOMReceiverGUI(vtkSmartPointer<vtkLumoraDICOMReceiverGUI>::New())
  , DICOMSenderGUI(vtkSmartPointer<vtkLumoraDICOMSenderGUI>::New())
{
  for (const char* name : ViewNames)
  {
    auto gui = vtkSmartPointer<vtkLumoraSliceGUI>::New();
    gui->SetName(name);
    // The axial view is the working view: it gets the most room.
    const int size = std::strcmp(name, "Red") == 0 ? 512 : 256;
    gui->GetSliceViewer()->GetRenderWidget()->SetRequestedSize(size, size);
    this->SliceGUIs.push_back(gui);
  }
  // The command holds a plain pointer to this object, which is why the destructor takes it off
  // everything it observes.
  this->Command->SetClientData(this);
  this->Command->SetCallback(&vtkLumoraApplicationGUI::Callback);
  for (auto& gui : this->SliceGUIs)
  {
    gui->GetInteractorStyle()->AddObserver(vtkCommand::MouseMoveEvent, this->Command);
  }
  vtkLumoraApplication* app = vtkLumoraApplication::GetInstance();
  // The application is a process-wide instance that can outlive this window, so the tags are kept
  // for the destructor. DetailMessageEvent is not observed, which keeps state dumps out of the
  // status line.
  this->ErrorTag = app->AddObserver(vtkLumoraApplication::ErrorMessageEvent, this->Command);
  this->InformationTag =
    app->AddObserver(vtkLumoraApplication::InformationMessageEvent, this->Command);
  this->WarningTag = app->AddObserver(vtkLumoraApplication::WarningMessageEvent, this->Command);
  this->ModuleChooser->GetWidget()->GetMenu()->AddObserver(
    vtkKWMenu::MenuItemInvokedEvent, this->Command);
  this->CancelLoadButton->AddObserver(vtkKWPushButton::InvokedEvent, this->Command);
  this->DICOMReceiverGUI->SetApplicationGUI(this);
  this->DICOMSenderGUI->SetApplicationGUI(this);
  this->DICOMReceiverGUI->AddObserver(
    vtkLumoraDICOMReceiverGUI::SeriesReceivedEvent, this->Command);
}

// Detaches from all that may go on living after this object, so that no later event calls back
// with a dangling client pointer. The slice GUIs also let go of their logics.
vtkLumoraApplicationGUI::~vtkLumoraApplicationGUI()
{
  vtkLumoraApplication* app = vtkLumoraApplication::GetInstance();
  app->RemoveObserver(this->ErrorTag);
  app->RemoveObserver(this->InformationTag);
  app->RemoveObserver(this->WarningTag);
  this->ModuleChooser->GetWidget()->GetMenu()->RemoveObserver(this->Command);
  this->CancelLoadButton->RemoveObserver(this->Command);
  this->DICOMReceiverGUI->RemoveObserver(this->Command);
  if (this->ApplicationLogic)
  {
    this->ApplicationLogic->RemoveObserver(this->Command);
  }
  for (auto& gui : this->SliceGUIs)
  {
    gui->GetInteractorStyle()->RemoveObserver(this->Command);
    gui->SetLogic(nullptr);
  }
}

// Moves the observers from the old logic to the new one and gives each view the slice logic of its
// own name. Null detaches the views. Setting the same logic again returns early, since a second
// round would register the observers twice and handle each progress event twice.
void vtkLumoraApplicationGUI::SetApplicationLogic(vtkLumoraApplicationLogic* logic)
{
  if (logic == this->ApplicationLogic)
  {
    return;
  }
  if (this->ApplicationLogic)
  {
    this->ApplicationLogic->RemoveObserver(this->Command);
  }
  this->ApplicationLogic = logic;
  if (logic)
  {
    for (unsigned long event : ProgressEvents)
    {
      logic->AddObserver(event, this->Command);
    }
  }
  for (auto& gui : this->SliceGUIs)
  {
    gui->SetLogic(logic ? logic->GetSliceLogic(gui->GetName()) : nullptr);
  }
  this->Modified();
}

vtkLumoraApplicationLogic* vtkLumoraApplicationGUI::GetApplicationLogic()
{
  return this->ApplicationLogic;
}

// Needs an application with a running interpreter, otherwise it reports an error and a later call
// may try again. Once built, further calls return silently. Each parent is created before its
// children, because a Tk widget's path begins with its parent's.
void vtkLumoraApplicationGUI::BuildGUI()
{
  vtkKWApplication* app = this->GetApplication();
  if (this->Built || !app || !app->GetMainInterp())
  {
    if (!this->Built)
    {
      vtkErrorMacro("BuildGUI: no application with an interpreter");
    }
    return;
  }
  // Set before the widgets are made, since PlaceSliceViews, called further down, does nothing
  // while this is false.
  this->Built = true;
  app->Script("wm title . Lumora");
  // Big enough to work in, and leaving room for the desktop's own panels.
  const int screen[2] = { atoi(app->Script("winfo screenwidth .")),
    atoi(app->Script("winfo screenheight ."))};
  // Nine tenths of the screen: 1920 x 1080 gives 1728 x 972. The multiplication comes first
  // because 9 / 10 in integers would be 0.
  app->Script("wm geometry . %dx%d", screen[0] * 9 / 10, screen[1] * 9 / 10);

  this->MainFrame->SetApplication(app);
  this->MainFrame->Create();
  app->Script("pack %s -side top -fill both -expand y", this->MainFrame->GetWidgetName());

  this->StatusFrame->SetParent(this->MainFrame);
  this->StatusFrame->Create();
  this->StatusFrame->SetReliefToSunken();
  this->StatusFrame->SetBorderWidth(1);
  // Packed before the module frame and the views: pack hands out space in order, so the status
  // line gets the full width at the bottom and is the last to be squeezed.
  app->Script("pack %s -side bottom -fill x", this->StatusFrame->GetWidgetName());
  this->StatusLabel->SetParent(this->StatusFrame);
  this->StatusLabel->Create();
  this->StatusLabel->SetConfigurationOption("-anchor", "w");
  // A long message must not widen the main window: the label asks for no width of its own and
  // shows what fits.
  this->StatusLabel->SetWidth(1);
  app->Script("pack %s -side left -fill x -expand y -padx 4", this->StatusLabel->GetWidgetName());
  this->CursorLabel->SetParent(this->StatusFrame);
  this->CursorLabel->Create();
  app->Script("pack %s -side right -padx 4", this->CursorLabel->GetWidgetName());
  // A plain Tk widget without a wrapper object, addressed by this path from then on. It is created
  // here but not packed; SetProgress shows and hides it.
  this->ProgressBarName = std::string(this->StatusFrame->GetWidgetName()) + ".progress";
  app->Script("ttk::progressbar %s -maximum 1.0 -length 200 -mode determinate",
    this->ProgressBarName.c_str());
  // Also created without being packed: ShowProgressBar packs it for the length of a slow load.
  this->CancelLoadButton->SetParent(this->StatusFrame);
  this->CancelLoadButton->Create();
  this->CancelLoadButton->SetText("Cancel");

  this->ModuleFrame->SetParent(this->MainFrame);
  this->ModuleFrame->Create();
  app->Script("pack %s -side left -fill y -anchor n", this->ModuleFrame->GetWidgetName());
  this->ModuleChooser->SetParent(this->ModuleFrame);
  this->ModuleChooser->Create();
  this->ModuleChooser->SetLabelText("Module:");
  this->ModuleChooser->GetWidget()->SetWidth(24);
  app->Script("pack %s -side top -fill x -padx 2 -pady 2", this->ModuleChooser->GetWidgetName());
  // A module page taller than the screen scrolls, so that its last buttons can be reached on
  // a small screen; the room left is for the chooser, the status line and the window frame.
  const int screenHeight = atoi(app->Script("winfo screenheight ."));
  // A screen 1080 high allows 920. The lower bound of 200 keeps the panel usable on a very low
  // screen, where the subtraction would leave little or nothing.
  this->ModulePanelArea->SetMaximumHeight(std::max(200, screenHeight - 160));
  this->ModulePanelArea->SetParent(this->ModuleFrame);
  this->ModulePanelArea->Create();
  this->ModulePanelArea->GetFrame()->SetConfigurationOption("-width", "360");
  app->Script("pack %s -side top -fill both -expand y", this->ModulePanelArea->GetWidgetName());

  this->ViewFrame->SetParent(this->MainFrame);
  this->ViewFrame->Create();
  this->ViewFrame->SetConfigurationOption("-background", "black");
  app->Script("pack %s -side left -fill both -expand y", this->ViewFrame->GetWidgetName());
  for (auto& gui : this->SliceGUIs)
  {
    gui->SetApplication(app);
    gui->BuildGUI(this->ViewFrame);
  }
  this->PlaceSliceViews();
  // The view area keeps the size the three views ask for: left to grid, it would shrink to one
  // view's requested size when that view is shown alone, and the window with it.
  const char* frame = this->ViewFrame->GetWidgetName();
  // Lets Tk finish the pending layout first; the requested sizes asked for next would otherwise
  // not yet include the views just placed.
  app->Script("update idletasks");
  // The answers are copied into strings, so that both can be used in the configure command after
  // further scripts have run.
  const std::string width = app->Script("winfo reqwidth %s", frame);
  const std::string height = app->Script("winfo reqheight %s", frame);
  app->Script("%s configure -width %s -height %s", frame, width.c_str(), height.c_str());
  // Comes after the size is set: from here on the frame no longer follows its contents.
  app->Script("grid propagate %s 0", frame);
  this->UpdateModuleChooser();
  // Off unless the registry says otherwise.
  this->DICOMReceiverGUI->SetApplication(app);
  this->DICOMSenderGUI->SetApplication(app);
  // Comes last, when both DICOM windows have their application and the rest of the main window
  // stands.
  this->DICOMReceiverGUI->ApplySettings();
}

// Gives null for an unknown or null name.
vtkLumoraSliceGUI* vtkLumoraApplicationGUI::GetMainSliceGUI(const char* name)
{
  for (auto& gui : this->SliceGUIs)
  {
    if (name && std::strcmp(gui->GetName(), name) == 0)
    {
      return gui;
    }
  }
  return nullptr;
}

vtkLumoraSliceGUI* vtkLumoraApplicationGUI::GetNthSliceGUI(int n)
{
  return n >= 0 && n < this->GetNumberOfSliceGUIs() ? this->SliceGUIs[n].GetPointer() : nullptr;
}

// Checks the code and the name before it changes anything, so a refused call leaves the present
// arrangement as it was. ThreeViews ignores the name. Before BuildGUI the choice is only stored,
// and is laid out when the window is built.
int vtkLumoraApplicationGUI::ArrangeSliceViews(int code, const char* name)
{
  if (code == ThreeViews)
  {
    this->Arrangement = code;
    this->SingleViewName.clear();
    this->PlaceSliceViews();
    return 1;
  }
  if (code != OneView && code != OneViewFitted)
  {
    vtkErrorMacro("ArrangeSliceViews: unknown arrangement " << code);
    return 0;
  }
  vtkLumoraSliceGUI* gui = this->GetMainSliceGUI(name);
  if (!gui)
  {
    vtkErrorMacro("ArrangeSliceViews: no slice view named " << (name ? name : "(null)"));
    return 0;
  }
  this->Arrangement = code;
  this->SingleViewName = name;
  this->PlaceSliceViews();
  // Runs after PlaceSliceViews, because the fit depends on the size the view gets in the new
  // layout.
  if (code == OneViewFitted && gui->GetLogic())
  {
    if (this->GetApplication())
    {
      // The view takes its new size once Tk has laid it out; fit to that size.
      this->GetApplication()->Script("update idletasks");
    }
    gui->GetLogic()->FitSliceToBackground();
  }
  gui->RequestRender();
  return 1;
}

void vtkLumoraApplicationGUI::PlaceSliceViews()
{
  if (!this->Built)
  {
    return;
  }
  const char* frame = this->ViewFrame->GetWidgetName();
  // Takes all views out of the grid first; a view from the former arrangement would otherwise stay
  // beside or beneath the new one.
  for (auto& gui : this->SliceGUIs)
  {
    this->Script("grid forget %s", gui->GetSliceViewer()->GetWidgetName());
  }
  if (this->Arrangement == ThreeViews)
  {
    this->Script("grid %s -row 0 -column 0 -rowspan 2 -sticky nsew -padx 1 -pady 1",
      this->GetMainSliceGUI("Red")->GetSliceViewer()->GetWidgetName());
    this->Script("grid %s -row 0 -column 1 -sticky nsew -padx 1 -pady 1",
      this->GetMainSliceGUI("Yellow")->GetSliceViewer()->GetWidgetName());
    this->Script("grid %s -row 1 -column 1 -sticky nsew -padx 1 -pady 1",
      this->GetMainSliceGUI("Green")->GetSliceViewer()->GetWidgetName());
    // Spare width is shared two to one: of 300 extra pixels the Red view's column gets 200 and the
    // other 100.
    this->Script("grid columnconfigure %s 0 -weight 2", frame);
    this->Script("grid columnconfigure %s 1 -weight 1", frame);
  }
  else
  {
    this->Script("grid %s -row 0 -column 0 -rowspan 2 -columnspan 2 -sticky nsew",
      this->GetMainSliceGUI(this->SingleViewName.c_str())->GetSliceViewer()->GetWidgetName());
  }
  // Equal weights split spare height between Yellow and Green. Red, or a view shown alone, spans
  // both rows and gets all of it.
  this->Script("grid rowconfigure %s 0 -weight 1", frame);
  this->Script("grid rowconfigure %s 1 -weight 1", frame);
}

// Ignores null and a module that is already listed. Modules may be added before BuildGUI, which
// fills the chooser itself.
void vtkLumoraApplicationGUI::AddModuleGUI(vtkLumoraModuleGUI* gui)
{
  if (!gui || std::find(this->ModuleGUIs.begin(), this->ModuleGUIs.end(), gui) !=
      this->ModuleGUIs.end())
  {
    return;
  }
  this->ModuleGUIs.push_back(gui);
  // The panel is created where the main window shows modules, but only packed when shown.
  if (!gui->GetUIPanel()->IsCreated())
  {
    // Only possible before the panel is created, since a Tk widget's parent is fixed by its path.
    gui->GetUIPanel()->SetParent(this->ModulePanelArea->GetFrame());
  }
  this->UpdateModuleChooser();
}

void vtkLumoraApplicationGUI::RemoveModuleGUI(vtkLumoraModuleGUI* gui)
{
  // A shown module is told to leave first, and ShownModule is cleared before the chooser is
  // rebuilt, so that the chooser ends up with an empty value and not the removed name.
  if (gui && gui == this->ShownModule)
  {
    gui->Exit();
    this->ShownModule = nullptr;
  }
  this->ModuleGUIs.erase(std::remove(this->ModuleGUIs.begin(), this->ModuleGUIs.end(), gui),
    this->ModuleGUIs.end());
  this->UpdateModuleChooser();
  // The count is compared afterwards, so that listeners are told only if this module really had
  // help entries. The entries must go with the module, because they carry its pointer and its
  // action.
  const size_t entries = this->ModuleHelpEntries.size();
  const auto ofThisModule = [gui](const ModuleHelpEntry& entry) { return entry.Module == gui; };
  this->ModuleHelpEntries.erase(std::remove_if(this->ModuleHelpEntries.begin(),
                                  this->ModuleHelpEntries.end(), ofThisModule),
    this->ModuleHelpEntries.end());
  if (this->ModuleHelpEntries.size() != entries)
  {
    this->InvokeEvent(ModuleHelpEntriesChangedEvent);
  }
}

void vtkLumoraApplicationGUI::AddModuleHelpEntry(vtkLumoraModuleGUI* module, const char* label,
  FolderAction action, const std::vector<std::string>& choices, const char* choiceMessage)
{
  if (!module || !label || !*label || !action)
  {
    vtkErrorMacro("AddModuleHelpEntry: a module, a label and an action are needed");
    return;
  }
  ModuleHelpEntry entry{ label, module, std::move(action), choices,
    choiceMessage ? choiceMessage : "" };
  // Module and label together identify an entry. Adding the same pair again replaces the entry
  // where it stands, so the order is kept and no duplicate appears; the same label from another
  // module is a separate entry.
  auto same = std::find_if(this->ModuleHelpEntries.begin(), this->ModuleHelpEntries.end(),
    [&entry](const ModuleHelpEntry& other) {
      return other.Module == entry.Module && other.Label == entry.Label;
    });
  if (same != this->ModuleHelpEntries.end())
  {
    *same = std::move(entry);
  }
  else
  {
    this->ModuleHelpEntries.push_back(std::move(entry));
  }
  this->InvokeEvent(ModuleHelpEntriesChangedEvent);
}

// Switches the panel in a fixed order: the old module exits and is unpacked, the new one becomes
// the shown one, is packed and named in the chooser, and enters last. An unknown name leaves the
// present module in place and returns 0. Asking for the module already shown returns 1 without
// another Exit and Enter.
int vtkLumoraApplicationGUI::ShowModule(const char* name)
{
  vtkLumoraModuleGUI* next = nullptr;
  // The search runs to the end, so of two modules with the same name the one added last is shown.
  for (auto& gui : this->ModuleGUIs)
  {
    if (gui && name && std::strcmp(gui->GetModuleName(), name) == 0)
    {
      next = gui;
    }
  }
  if (!next)
  {
    vtkErrorMacro("ShowModule: no module named " << (name ? name : "(null)"));
    return 0;
  }
  if (next == this->ShownModule)
  {
    return 1;
  }
  if (vtkLumoraModuleGUI* previous = this->ShownModule)
  {
    previous->Exit();
    previous->GetUIPanel()->Unpack();
  }
  // Set before Enter is called, so that a module asking for the shown module while it enters finds
  // itself.
  this->ShownModule = next;
  // A panel not yet created has no widget to pack; the module is entered all the same.
  if (next->GetUIPanel()->IsCreated())
  {
    this->Script("pack %s -side top -fill both -expand y", next->GetUIPanel()->GetWidgetName());
  }
  this->ModuleChooser->GetWidget()->SetValue(name);
  next->Enter();
  return 1;
}

vtkLumoraModuleGUI* vtkLumoraApplicationGUI::GetShownModuleGUI()
{
  return this->ShownModule;
}

vtkLumoraDICOMReceiverGUI* vtkLumoraApplicationGUI::GetDICOMReceiverGUI()
{
  return this->DICOMReceiverGUI;
}

vtkLumoraDICOMSenderGUI* vtkLumoraApplicationGUI::GetDICOMSenderGUI()
{
  return this->DICOMSenderGUI;
}

int vtkLumoraApplicationGUI::SendRecord(
  const char* studyFile, const std::vector<RecordPicture>& pictures, const std::string& summary)
{
  return this->DICOMSenderGUI->SendRecord(studyFile ? studyFile : "", pictures, summary);
}

vtkKWFrame* vtkLumoraApplicationGUI::GetModulePanelFrame()
{
  return this->ModulePanelArea->GetFrame();
}

vtkKWScrolledFrame* vtkLumoraApplicationGUI::GetModulePanelArea()
{
  return this->ModulePanelArea;
}

// Rebuilds the whole menu from the list of modules. Before the menu exists it does nothing, and
// BuildGUI calls it again for the modules added by then.
void vtkLumoraApplicationGUI::UpdateModuleChooser()
{
  vtkKWMenu* menu = this->ModuleChooser->GetWidget()->GetMenu();
  if (!menu->IsCreated())
  {
    return;
  }
  menu->DeleteAllItems();
  for (auto& gui : this->ModuleGUIs)
  {
    if (gui)
    {
      menu->AddRadioButton(gui->GetModuleName());
    }
  }
  // Emptying the menu must not lose the choice, so the shown module's name is written back, or
  // nothing if none is shown.
  this->ModuleChooser->GetWidget()->SetValue(
    this->ShownModule ? this->ShownModule->GetModuleName() : "");
}

vtkSCNXScalarVolumeNode* vtkLumoraApplicationGUI::LoadVolume(
  const char* fileName, const char* seriesUID)
{
  if (!this->ApplicationLogic)
  {
    vtkErrorMacro("LoadVolume: no application logic");
    return nullptr;
  }
  // The logic reports and raises the progress the bar shows; the views are the GUI's.
  vtkSCNXScalarVolumeNode* volume = this->ApplicationLogic->LoadVolume(fileName, seriesUID);
  // The slices move only after a successful load; a failed one leaves the views where they were
  // and returns null.
  if (volume)
  {
    this->CentreSlices(volume);
  }
  return volume;
}

// Moves each slice plane through the middle of the volume. The volume must not be null and must
// have image data, as it has after a successful load.
void vtkLumoraApplicationGUI::CentreSlices(vtkSCNXScalarVolumeNode* volume)
{
  int dims[3];
  volume->GetImageData()->GetDimensions(dims);
  vtkNew<vtkMatrix4x4> ijkToRAS;
  volume->GetIJKToRASMatrix(ijkToRAS);
  // Index of the middle in voxels: 256 columns give 127.5, halfway between columns 127 and 128,
  // and a single slice gives 0. The final 1 makes it a point, so that the matrix's translation
  // counts.
  const double middle[4] = { (dims[0] - 1) / 2.0, (dims[1] - 1) / 2.0, (dims[2] - 1) / 2.0, 1.0 };
  double centre[4];
  ijkToRAS->MultiplyPoint(middle, centre);
  for (auto& gui : this->SliceGUIs)
  {
    vtkLumoraSliceLogic* logic = gui->GetLogic();
    if (!logic)
    {
      continue;
    }
    // The offset is the plane centre's distance from the origin along the plane's normal.
    vtkMatrix4x4* sliceToRAS = logic->GetSliceNode()->GetSliceToRAS();
    // Dot product of the centre with the normal, which is column 2 of SliceToRAS: a centre of (10,
    // -20, 35) and a normal of (0, 0, 1) give an offset of 35.
    double offset = 0.0;
    for (int r = 0; r < 3; ++r)
    {
      offset += centre[r] * sliceToRAS->GetElement(r, 2);
    }
    logic->SetSliceOffset(offset);
  }
}

// A negative fraction hides the bar, and values above 1 are shown as 1. A null caption leaves the
// status text as it is.
void vtkLumoraApplicationGUI::SetProgress(double fraction, const char* caption)
{
  if (!this->Built)
  {
    return;
  }
  if (fraction < 0.0)
  {
    this->Script("pack forget %s", this->ProgressBarName.c_str());
  }
  else
  {
    this->Script("%s configure -value %g", this->ProgressBarName.c_str(),
      std::min(1.0, fraction));
    this->Script("pack %s -side right -padx 4", this->ProgressBarName.c_str());
    if (caption)
    {
      this->StatusLabel->SetText(caption);
    }
  }
  // Only redraw: handling input in the middle of a read could start another one.
  this->Script("update idletasks");
}

// Follows one load through its start, progress and end events. Start and end belong together: the
// start suspends rendering in the views and the end resumes it.
void vtkLumoraApplicationGUI::ShowLoadProgress(unsigned long event, void* callData)
{
  if (event == vtkCommand::StartEvent)
  {
    const char* name = static_cast<const char*>(callData);
    this->ProgressCaption = std::string("Loading ") + (name ? name : "");
    this->LoadStartTime = vtkTimerLog::GetUniversalTime();
    // The progress bar's updates would draw the views: each draw costs as much as a slice of
    // the read and shows nothing the operator needs until the volume is in.
    this->SuspendSliceViewRendering();
  }
  else if (event == vtkCommand::ProgressEvent && callData)
  {
    // The bar waits until the load has lasted ProgressDelay, so a quick load neither flashes a bar
    // nor takes the keyboard. Until then no pending input is handled at all.
    if (!this->ProgressShown &&
      vtkTimerLog::GetUniversalTime() - this->LoadStartTime >= this->ProgressDelay)
    {
      this->ShowProgressBar(true);
    }
    if (this->ProgressShown)
    {
      // SetProgress only redraws. Input is handled by the full update after it, when
      // ShowProgressBar has already set the grab on Cancel.
      this->SetProgress(*static_cast<double*>(callData), this->ProgressCaption.c_str());
      // Handles the press of Cancel, the only window that takes input now.
      this->Script("update");
    }
  }
  else if (event == vtkCommand::EndEvent)
  {
    // Also right for a load that ended before the delay: ShowProgressBar finds nothing to change
    // and returns. The views draw again only after the grab and the bar are gone.
    this->ShowProgressBar(false);
    this->SetProgress(-1.0, nullptr);
    this->ResumeSliceViewRendering();
  }
}

void vtkLumoraApplicationGUI::SuspendSliceViewRendering()
{
  for (auto& gui : this->SliceGUIs)
  {
    gui->GetSliceViewer()->GetRenderWidget()->SuspendRendering();
  }
}

void vtkLumoraApplicationGUI::ResumeSliceViewRendering()
{
  for (auto& gui : this->SliceGUIs)
  {
    gui->GetSliceViewer()->GetRenderWidget()->ResumeRendering();
  }
}

// Applies the preset to the background volume of each view and returns 1 if at least one took it.
// Views usually share a volume, which then simply gets the same values again.
int vtkLumoraApplicationGUI::ApplyWindowLevelPreset(const char* name)
{
  int applied = 0;
  for (auto& gui : this->SliceGUIs)
  {
    vtkLumoraSliceLogic* logic = gui->GetLogic();
    auto* volume = logic
      ? vtkSCNXScalarVolumeNode::SafeDownCast(logic->GetBackgroundVolumeNode())
      : nullptr;
    applied |= vtkLumoraWindowLevelPresets::Apply(name, volume);
  }
  return applied;
}

// Before the window is built, or for a view without a logic, the last readout stays.
void vtkLumoraApplicationGUI::ShowCursor(vtkLumoraSliceGUI* view, const int position[2])
{
  if (this->Built && view->GetLogic())
  {
    this->CursorLabel->SetText(
      vtkLumoraSliceAnnotation::CursorReadout(view->GetLogic(), position).c_str());
  }
}

const char* vtkLumoraApplicationGUI::GetCursorText()
{
  return this->CursorLabel->GetText();
}

// Shows or hides Cancel and, with it, takes or returns the input grab and the keyboard focus. A
// call that changes nothing returns early; a second show would otherwise save Cancel itself as the
// window to go back to.
void vtkLumoraApplicationGUI::ShowProgressBar(bool show)
{
  if (!this->Built || show == this->ProgressShown)
  {
    return;
  }
  this->ProgressShown = show;
  const char* button = this->CancelLoadButton->GetWidgetName();
  if (show)
  {
    this->Script("pack %s -side right -padx 4", button);
    // Anything else the operator did now could start another read or change the scene under it.
    this->Script("grab set %s", button);
    // The window that has the keyboard whenever the main window has it.
    this->EvalWords({ "focus", "-lastfor", "." }, &this->FocusBeforeProgress);
    // Comes after the former focus has been saved, since this line changes it.
    this->Script("focus %s", button);
  }
  else
  {
    this->Script("grab release %s", button);
    this->Script("pack forget %s", button);
    std::string exists;
    const std::string& before = this->FocusBeforeProgress;
    // The window that had the focus may have been destroyed during the load, and focusing a
    // missing window is a Tcl error. If none was saved or it is gone, the main window gets the
    // focus.
    if (!before.empty())
    {
      this->EvalWords({ "winfo", "exists", before }, &exists);
    }
    this->EvalWords({ "focus", exists == "1" ? before : std::string(".") });
  }
}

vtkKWPushButton* vtkLumoraApplicationGUI::GetCancelLoadButton()
{
  return this->CancelLoadButton;
}

const char* vtkLumoraApplicationGUI::GetStatusText()
{
  return this->StatusLabel->GetText();
}

// Receives every event this object observes. Events that name their own purpose are tested first,
// the others are told apart by their caller, and each branch but the last returns, so one event is
// handled once.
void vtkLumoraApplicationGUI::Callback(vtkObject* caller, unsigned long event,
  void* clientData, void* callData)
{
  auto* self = static_cast<vtkLumoraApplicationGUI*>(clientData);
  if (event == vtkLumoraDICOMReceiverGUI::SeriesReceivedEvent && callData)
  {
    self->NewestReceivedSeries = static_cast<vtkDICOMReceiver::Arrival*>(callData)->Folder;
    // Listeners get this copy and not the member, so the text they hold stays put if another
    // series arrives while they handle this one.
    const std::string folder = self->NewestReceivedSeries;
    self->InvokeEvent(SeriesReceivedEvent, const_cast<char*>(folder.c_str()));
    return;
  }
  if (event == vtkKWMenu::MenuItemInvokedEvent && callData)
  {
    const char* label =
      self->ModuleChooser->GetWidget()->GetMenu()->GetItemLabel(*static_cast<int*>(callData));
    if (label)
    {
      // Copied before the switch, because a module may change the module list while it enters,
      // which rebuilds the menu the label came from.
      const std::string name = label;
      self->ShowModule(name.c_str());
    }
    return;
  }
  if (event == vtkCommand::MouseMoveEvent && callData)
  {
    // The style that raised the event tells which view the mouse is over; the call data is the
    // position in it.
    for (auto& gui : self->SliceGUIs)
    {
      if (caller == gui->GetInteractorStyle())
      {
        self->ShowCursor(gui, static_cast<int*>(callData));
      }
    }
    return;
  }
  // During a load this runs inside LoadVolume, from the update that handles the button press, so
  // it can only ask the logic to stop; the read is still under way when it returns.
  if (caller == self->CancelLoadButton)
  {
    if (self->ApplicationLogic)
    {
      self->ApplicationLogic->CancelLoad();
    }
    return;
  }
  if (caller == self->ApplicationLogic)
  {
    self->ShowLoadProgress(event, callData);
    return;
  }
  if (caller == vtkLumoraApplication::GetInstance() && callData)
  {
    // One line in the status area; the whole text is in the message log and on stderr.
    std::string text = static_cast<const char*>(callData);
    // "Cannot read\ndetails" shows as "Cannot read". Without a line break, find gives npos and
    // substr keeps the whole text.
    text = text.substr(0, text.find('\n'));
    // Only three message events are observed, so what is neither information nor error here is a
    // warning.
    if (event != vtkLumoraApplication::InformationMessageEvent)
    {
      text = std::string(event == vtkLumoraApplication::ErrorMessageEvent ? "Error: "
                                                                          : "Warning: ") +
        text;
    }
    self->StatusLabel->SetText(text.c_str());
  }
}

void vtkLumoraApplicationGUI::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Built: " << this->Built << "\n";
  os << indent << "Arrangement: " << this->Arrangement << " " << this->SingleViewName << "\n";
  os << indent << "Modules: " << this->ModuleGUIs.size() << "\n";
}
