/*
 * Joins the parts of one slice view and keeps them on one slice logic. Events from the viewer, the
 * slider, the logic and the fiducial display meet in Callback: a resize changes the slice node's
 * size, a slider move sets the logic's offset, and a change of the logic updates the annotation
 * and slider and asks for a render. SetLogic and BuildGUI both fit the node to the view and show
 * the logic's state, so a logic set before the widgets exist appears once they do.
 */
#include "vtkLumoraSliceGUI.h"

#include "vtkKWEntry.h"
#include "vtkKWScaleWithEntry.h"
#include "vtkLumoraInteractorStyle.h"
#include "vtkLumoraRenderWidget.h"
#include "vtkLumoraSliceAnnotation.h"
#include "vtkLumoraSliceFiducialDisplay.h"
#include "vtkLumoraSliceLogic.h"
#include "vtkLumoraSliceViewer.h"
#include "vtkSCNXSliceNode.h"

#include <vtkCallbackCommand.h>
#include <vtkObjectFactory.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkTextActor.h>

#include <algorithm>
#include <cmath>

vtkObjectFactoryNewMacro(vtkLumoraSliceGUI);

vtkLumoraSliceGUI::vtkLumoraSliceGUI()
  : SliceViewer(vtkSmartPointer<vtkLumoraSliceViewer>::New())
  , InteractorStyle(vtkSmartPointer<vtkLumoraInteractorStyle>::New())
  , FiducialDisplay(vtkSmartPointer<vtkLumoraSliceFiducialDisplay>::New())
  , SliceAnnotation(vtkSmartPointer<vtkLumoraSliceAnnotation>::New())
  , Command(vtkSmartPointer<vtkCallbackCommand>::New())
{
  this->Command->SetClientData(this);
  this->Command->SetCallback(&vtkLumoraSliceGUI::Callback);
  this->SliceViewer->AddObserver(vtkCommand::WindowResizeEvent, this->Command);
  vtkLumoraRenderWidget* widget = this->SliceViewer->GetRenderWidget();
  this->FiducialDisplay->SetRenderer(widget->GetRenderer());
  this->SliceAnnotation->SetCornerAnnotation(widget->GetCornerAnnotation());
  widget->GetRenderer()->AddViewProp(this->SliceAnnotation->GetSlicePositionActor());
  widget->GetRenderer()->AddViewProp(this->SliceAnnotation->GetWindowLevelActor());
  this->FiducialDisplay->AddObserver(vtkCommand::ModifiedEvent, this->Command);
  this->SliceViewer->GetSliceSlider()->AddObserver(
    vtkKWScaleWithEntry::ScaleValueChangedEvent, this->Command);
  this->SliceViewer->GetRenderWidget()->GetRenderWindowInteractor()->SetInteractorStyle(
    this->InteractorStyle);
}

vtkLumoraSliceGUI::~vtkLumoraSliceGUI()
{
  // The logic is let go while the style, display and viewer still exist. The observers are then
  // removed because Command carries a bare pointer to this object, and the observed parts may be
  // held elsewhere for longer.
  this->SetLogic(nullptr);
  this->SliceViewer->RemoveObserver(this->Command);
  this->FiducialDisplay->RemoveObserver(this->Command);
  this->SliceViewer->GetSliceSlider()->RemoveObserver(this->Command);
}

vtkLumoraSliceViewer* vtkLumoraSliceGUI::GetSliceViewer()
{
  return this->SliceViewer;
}

vtkLumoraInteractorStyle* vtkLumoraSliceGUI::GetInteractorStyle()
{
  return this->InteractorStyle;
}

vtkLumoraSliceFiducialDisplay* vtkLumoraSliceGUI::GetFiducialDisplay()
{
  return this->FiducialDisplay;
}

vtkLumoraSliceAnnotation* vtkLumoraSliceGUI::GetSliceAnnotation()
{
  return this->SliceAnnotation;
}

void vtkLumoraSliceGUI::SetName(const char* name)
{
  const std::string value = name ? name : "";
  if (value != this->Name)
  {
    this->Name = value;
    this->Modified();
  }
}

void vtkLumoraSliceGUI::SetLogic(vtkLumoraSliceLogic* logic)
{
  if (logic == this->Logic)
  {
    return;
  }
  if (this->Logic)
  {
    this->Logic->RemoveObserver(this->Command);
  }
  this->Logic = logic;
  this->InteractorStyle->SetSliceLogic(logic);
  // The display starts observing the logic before this object does, so at equal priority its marks
  // are rebuilt before ShowLogicState runs for the same event.
  this->FiducialDisplay->SetSliceLogic(logic);
  if (logic)
  {
    logic->AddObserver(vtkCommand::ModifiedEvent, this->Command);
    int size[2];
    this->SliceViewer->GetRenderWidget()->GetViewSize(size);
    // Done before the output is connected below, so that the viewer is not first given an image of
    // the old size.
    this->FollowViewSize(size);
  }
  this->SliceViewer->SetImageDataConnection(logic ? logic->GetOutputPort() : nullptr);
  this->ShowLogicState();
  this->Modified();
}

vtkLumoraSliceLogic* vtkLumoraSliceGUI::GetLogic()
{
  return this->Logic;
}

vtkSCNXSliceNode* vtkLumoraSliceGUI::GetSliceNode()
{
  return this->Logic ? this->Logic->GetSliceNode() : nullptr;
}

void vtkLumoraSliceGUI::BuildGUI(vtkKWWidget* parent)
{
  this->SliceViewer->SetParent(parent);
  this->SliceViewer->Create();
  this->SliceViewer->GetSliceSlider()->GetEntry()->SetWidth(7);
  // Repeated here because ShowLogicState leaves the slider alone until it has been created.
  this->ShowLogicState();
  int size[2];
  this->SliceViewer->GetRenderWidget()->GetViewSize(size);
  this->FollowViewSize(size);
}

void vtkLumoraSliceGUI::RequestRender()
{
  this->SliceViewer->RequestRender();
}

void vtkLumoraSliceGUI::FollowViewSize(const int size[2])
{
  vtkSCNXSliceNode* node = this->GetSliceNode();
  if (!node || size[0] < 1 || size[1] < 1)
  {
    return;
  }
  const int* dims = node->GetDimensions();
  // An unchanged size leaves the node untouched and skips the refit.
  if (dims[0] == size[0] && dims[1] == size[1])
  {
    return;
  }
  const double* fov = node->GetFieldOfView();
  // A resize shows more or less of the slice at the same scale: 250 mm over 500 pixels is 0.5 mm
  // per pixel, so a width of 600 pixels becomes 300 mm. The scale is worked out before the setters
  // change the node, and the refit comes last to see the new size.
  const double mmPerPixel[2] = { fov[0] / dims[0], fov[1] / dims[1] };
  node->SetFieldOfView(mmPerPixel[0] * size[0], mmPerPixel[1] * size[1], fov[2]);
  node->SetDimensions(size[0], size[1], dims[2]);
  this->Logic->RefitSliceToBackground();
}

void vtkLumoraSliceGUI::ShowLogicState()
{
  // Ahead of the return below, so that the texts are cleared without a logic and written even
  // without a slider.
  this->SliceAnnotation->Update(this->Logic);
  vtkKWScaleWithEntry* slider = this->SliceViewer->GetSliceSlider();
  double range[2] = { 0.0, 0.0 };
  if (!this->Logic || !slider->IsCreated())
  {
    return;
  }
  const bool hasVolume = this->Logic->GetSliceOffsetRange(range) != 0;
  // Rounded to the slider's step: 12.3456 becomes 12.35.
  const double offset = std::round(this->Logic->GetSliceOffset() * 100.0) / 100.0;
  if (hasVolume)
  {
    // The slider holds its value within its range: a plane a module put beyond the volume would
    // show as the nearest end slice, so the range reaches out to the plane.
    range[0] = std::min(range[0], offset);
    range[1] = std::max(range[1], offset);
  }
  if (range[0] != this->SliderRange[0] || range[1] != this->SliderRange[1])
  {
    this->SliderRange[0] = range[0];
    this->SliderRange[1] = range[1];
    // The slider moves in hundredths of a millimetre; SliderMoved snaps to a slice.
    slider->SetResolution(0.01);
    slider->SetRange(range[0], range[1]);
    vtkMatrix4x4* sliceToRAS = this->Logic->GetSliceNode()->GetSliceToRAS();
    const double normal[3] = { sliceToRAS->GetElement(0, 2), sliceToRAS->GetElement(1, 2),
      sliceToRAS->GetElement(2, 2) };
    slider->SetLabelText((vtkLumoraSliceAnnotation::DirectionLetters(normal) + " (mm)").c_str());
  }
  // Without a volume the slider is disabled and keeps its last value.
  slider->SetEnabled(hasVolume ? 1 : 0);
  if (hasVolume)
  {
    slider->SetValue(offset);
  }
}

void vtkLumoraSliceGUI::SliderMoved(double offset)
{
  double range[2];
  if (!this->Logic || !this->Logic->GetSliceOffsetRange(range))
  {
    return;
  }
  const double spacing = this->Logic->GetSliceSpacing();
  // Slices are counted from the logic's own range start, not from the slider's widened one. With a
  // start of -10 and a spacing of 2.5, an offset of 1.3 is 4.52 steps, rounded to 5, which gives
  // 2.5.
  this->Logic->SetSliceOffset(range[0] + std::round((offset - range[0]) / spacing) * spacing);
}

void vtkLumoraSliceGUI::Callback(vtkObject* caller, unsigned long event, void* clientData,
  void* callData)
{
  auto* self = static_cast<vtkLumoraSliceGUI*>(clientData);
  if (event == vtkCommand::WindowResizeEvent && caller == self->SliceViewer)
  {
    self->FollowViewSize(static_cast<int*>(callData));
  }
  else if (event == vtkKWScaleWithEntry::ScaleValueChangedEvent && callData)
  {
    self->SliderMoved(*static_cast<double*>(callData));
  }
  else if (event == vtkCommand::ModifiedEvent && caller == self->Logic)
  {
    // Texts and slider are brought up to date before the render is asked for.
    self->ShowLogicState();
    self->RequestRender();
  }
  else if (event == vtkCommand::ModifiedEvent && caller == self->FiducialDisplay)
  {
    // New marks alone leave the slider and annotation as they are.
    self->RequestRender();
  }
}

void vtkLumoraSliceGUI::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Name: " << this->Name << "\n";
  os << indent << "Logic: " << this->Logic.GetPointer() << "\n";
}
