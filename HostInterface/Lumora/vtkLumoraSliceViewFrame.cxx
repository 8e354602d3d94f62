/*
 * Puts a view's frame together from two stored layers, so that a layer is drawn again only when it
 * is stale. Renderer and moving props are handed to both layers whenever either changes.
 * ComposeFrame repeats the CanCompose test, redraws what is stale, stamps both layers and then
 * merges them row by row on several threads. Returning false hands the frame back to GL.
 */
#include "vtkLumoraSliceViewFrame.h"

#include "vtkLumoraPropLayer.h"
#include "vtkLumoraRenderWindow.h"

#include <vtkObjectFactory.h>
#include <vtkProp.h>
#include <vtkRenderer.h>
#include <vtkRendererCollection.h>
#include <vtkSMPTools.h>

#include <algorithm>

vtkObjectFactoryNewMacro(vtkLumoraSliceViewFrame);

vtkLumoraSliceViewFrame::vtkLumoraSliceViewFrame()
  : Base(vtkSmartPointer<vtkLumoraPropLayer>::New())
  , MovingLayer(vtkSmartPointer<vtkLumoraPropLayer>::New())
{
}

vtkLumoraSliceViewFrame::~vtkLumoraSliceViewFrame() = default;

void vtkLumoraSliceViewFrame::UpdateLayers()
{
  // Both layers get the same list; the flag makes one draw everything but those props and the
  // other only them.
  this->Base->SetScene(this->Renderer, this->Moving, false);
  this->MovingLayer->SetScene(this->Renderer, this->Moving, true);
}

void vtkLumoraSliceViewFrame::SetRenderer(vtkRenderer* renderer)
{
  this->Renderer = renderer;
  this->UpdateLayers();
}

void vtkLumoraSliceViewFrame::AddMovingProp(vtkProp* prop)
{
  // Null and repeated props are ignored, so one removal is enough however often a prop was added.
  if (prop && std::find(this->Moving.begin(), this->Moving.end(), prop) == this->Moving.end())
  {
    this->Moving.push_back(prop);
    this->UpdateLayers();
  }
}

void vtkLumoraSliceViewFrame::RemoveMovingProp(vtkProp* prop)
{
  auto found = std::find(this->Moving.begin(), this->Moving.end(), prop);
  if (found != this->Moving.end())
  {
    this->Moving.erase(found);
    this->UpdateLayers();
  }
}

bool vtkLumoraSliceViewFrame::CanCompose(int, int)
{
  // MovingOpaque is final: once set, this test keeps ComposeFrame from reaching the line that
  // could clear it.
  if (this->MovingOpaque || !this->Renderer || !this->Renderer->GetDraw())
  {
    return false;
  }
  const double* viewport = this->Renderer->GetViewport();
  if (viewport[0] != 0.0 || viewport[1] != 0.0 || viewport[2] != 1.0 || viewport[3] != 1.0)
  {
    return false;
  }
  // The renderer's first: a prop it no longer holds is not touched.
  return std::any_of(this->Moving.begin(), this->Moving.end(), [this](vtkProp* prop) {
    return this->Renderer->HasViewProp(prop) && prop->GetVisibility();
  });
}

bool vtkLumoraSliceViewFrame::ComposeFrame(
  vtkLumoraRenderWindow* window, unsigned char* pixels, int stride, int width, int height)
{
  // The check for a sole renderer is made here because CanCompose is not given the window.
  if (!this->CanCompose(width, height) || window->GetRenderers()->GetNumberOfItems() != 1 ||
    window->GetRenderers()->GetFirstRenderer() != this->Renderer)
  {
    return false;
  }
  // Both asked before either draws: drawing one hides the other's props.
  const bool baseStale = this->Base->IsStale(width, height);
  const bool movingStale = this->MovingLayer->IsStale(width, height);
  if (baseStale && !this->Base->Draw(window, width, height))
  {
    return false;
  }
  if (movingStale)
  {
    if (!this->MovingLayer->Draw(window, width, height))
    {
      return false;
    }
    // A frame that keeps no alpha cannot be laid over the rest: GL draws from now on.
    this->MovingOpaque = !this->MovingLayer->IsTransparent();
    if (this->MovingOpaque)
    {
      return false;
    }
  }
  // Stamped only after the last draw, and both of them even if one was not redrawn, because
  // drawing a layer hides the other's props.
  this->Base->Stamp(width, height);
  this->MovingLayer->Stamp(width, height);
  const vtkLumoraPropLayer* base = this->Base;
  const vtkLumoraPropLayer* moving = this->MovingLayer;
  // Each row is written by one thread, with the base copied before the moving layer is blended
  // over it. The stride is in bytes: at 2048, row 3 starts at byte 6144.
  vtkSMPTools::For(0, height, [=](vtkIdType begin, vtkIdType end) {
    for (vtkIdType row = begin; row < end; ++row)
    {
      unsigned char* out = pixels + row * stride;
      base->CopyRow(static_cast<int>(row), out);
      moving->BlendRow(static_cast<int>(row), out);
    }
  });
  return true;
}

int vtkLumoraSliceViewFrame::GetNumberOfBaseRenders() const
{
  return this->Base->GetNumberOfRenders();
}

int vtkLumoraSliceViewFrame::GetNumberOfMovingRenders() const
{
  return this->MovingLayer->GetNumberOfRenders();
}

int vtkLumoraSliceViewFrame::GetMovingAlpha(int x, int y) const
{
  return this->MovingLayer->GetAlpha(x, y);
}

void vtkLumoraSliceViewFrame::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "MovingProps: " << this->Moving.size() << "\n";
  os << indent << "BaseRenders: " << this->Base->GetNumberOfRenders() << "\n";
  os << indent << "MovingRenders: " << this->MovingLayer->GetNumberOfRenders() << "\n";
  os << indent << "MovingOpaque: " << this->MovingOpaque << "\n";
}
