#include "vtkLumoraSliceViewer.h"

#include "vtkKWScaleWithEntry.h"
#include "vtkLumoraRenderWidget.h"
#include "vtkLumoraRenderWindow.h"
#include "vtkLumoraSliceViewFrame.h"

#include <vtkCallbackCommand.h>
#include <vtkCamera.h>
#include <vtkImageActor.h>
#include <vtkImageMapper3D.h>
#include <vtkImageProperty.h>
#include <vtkObjectFactory.h>
#include <vtkRenderer.h>

vtkObjectFactoryNewMacro(vtkLumoraSliceViewer);

vtkLumoraSliceViewer::vtkLumoraSliceViewer()
  : RenderWidget(vtkSmartPointer<vtkLumoraRenderWidget>::New())
  , ImageActor(vtkSmartPointer<vtkImageActor>::New())
  , SliceSlider(vtkSmartPointer<vtkKWScaleWithEntry>::New())
  , ResizeCommand(vtkSmartPointer<vtkCallbackCommand>::New())
  , Frame(vtkSmartPointer<vtkLumoraSliceViewFrame>::New())
{
  // The view image is already window/levelled to 0..255: show it as it is, no smoothing.
  this->ImageActor->InterpolateOff();
  // Without a border the actor stops at the outer pixels' centres and the view's last row and
  // column stay black.
  this->ImageActor->GetMapper()->BorderOn();
  this->ImageActor->GetProperty()->SetColorWindow(255.0);
  this->ImageActor->GetProperty()->SetColorLevel(127.5);
  this->ImageActor->VisibilityOff();
  this->RenderWidget->GetRenderer()->AddViewProp(this->ImageActor);

  this->ResizeCommand->SetClientData(this);
  this->ResizeCommand->SetCallback(&vtkLumoraSliceViewer::Resized);
  this->RenderWidget->AddObserver(vtkCommand::WindowResizeEvent, this->ResizeCommand);

  this->Frame->SetRenderer(this->RenderWidget->GetRenderer());
  if (auto* window = vtkLumoraRenderWindow::SafeDownCast(this->RenderWidget->GetRenderWindow()))
  {
    window->SetFrameComposer(this->Frame);
  }
}

vtkLumoraSliceViewer::~vtkLumoraSliceViewer()
{
  this->RenderWidget->RemoveObserver(this->ResizeCommand);
  if (auto* window = vtkLumoraRenderWindow::SafeDownCast(this->RenderWidget->GetRenderWindow()))
  {
    window->SetFrameComposer(nullptr);
  }
}

void vtkLumoraSliceViewer::AddMovingProp(vtkProp* prop)
{
  this->Frame->AddMovingProp(prop);
}

void vtkLumoraSliceViewer::RemoveMovingProp(vtkProp* prop)
{
  this->Frame->RemoveMovingProp(prop);
}

vtkLumoraSliceViewFrame* vtkLumoraSliceViewer::GetFrame()
{
  return this->Frame;
}

vtkLumoraRenderWidget* vtkLumoraSliceViewer::GetRenderWidget()
{
  return this->RenderWidget;
}

vtkImageActor* vtkLumoraSliceViewer::GetImageActor()
{
  return this->ImageActor;
}

vtkKWScaleWithEntry* vtkLumoraSliceViewer::GetSliceSlider()
{
  return this->SliceSlider;
}

void vtkLumoraSliceViewer::CreateWidget()
{
  if (!this->CreateTkWidget("frame", { "-background", "black" }))
  {
    return;
  }
  // Packed first so that a shrinking view keeps its slider and gives up picture rows.
  this->SliceSlider->SetParent(this);
  this->SliceSlider->Create();
  this->Script("pack %s -side bottom -fill x", this->SliceSlider->GetWidgetName());
  this->RenderWidget->SetParent(this);
  this->RenderWidget->Create();
  this->Script("pack %s -side top -fill both -expand y", this->RenderWidget->GetWidgetName());
  // The requested size may be set after this viewer is made, and no resize event follows when
  // Tk gives the window just that size: the camera starts from the window's actual size.
  int size[2];
  this->RenderWidget->GetViewSize(size);
  this->ResetCamera(size[0], size[1]);
}

void vtkLumoraSliceViewer::SetImageDataConnection(vtkAlgorithmOutput* port)
{
  this->ImageActor->GetMapper()->SetInputConnection(port);
  this->ImageActor->SetVisibility(port ? 1 : 0);
  this->RequestRender();
}

void vtkLumoraSliceViewer::ResetCamera(int width, int height)
{
  // The image actor draws pixel i over [i - 0.5, i + 0.5]; centring the camera half a pixel
  // below the middle puts that square exactly on view pixel i.
  vtkCamera* camera = this->RenderWidget->GetRenderer()->GetActiveCamera();
  const double cx = width / 2.0 - 0.5;
  const double cy = height / 2.0 - 0.5;
  camera->ParallelProjectionOn();
  camera->SetFocalPoint(cx, cy, 0.0);
  camera->SetPosition(cx, cy, 1000.0);
  camera->SetViewUp(0.0, 1.0, 0.0);
  camera->SetParallelScale(height / 2.0);
  camera->SetClippingRange(1.0, 2000.0);
}

void vtkLumoraSliceViewer::Resized(vtkObject*, unsigned long, void* clientData, void* callData)
{
  auto* self = static_cast<vtkLumoraSliceViewer*>(clientData);
  const int* size = static_cast<int*>(callData);
  self->ResetCamera(size[0], size[1]);
  // Observers of the viewer (the slice GUI) follow with the slice node's dimensions.
  self->InvokeEvent(vtkCommand::WindowResizeEvent, callData);
}

void vtkLumoraSliceViewer::RequestRender()
{
  this->RenderWidget->RequestRender();
}

void vtkLumoraSliceViewer::Render()
{
  this->RenderWidget->Render();
}

void vtkLumoraSliceViewer::SetFocus()
{
  this->RenderWidget->SetFocus();
}

void vtkLumoraSliceViewer::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "RenderWidget: " << this->RenderWidget.GetPointer() << "\n";
}
