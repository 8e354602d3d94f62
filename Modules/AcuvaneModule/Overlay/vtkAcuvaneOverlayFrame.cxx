/*
 * Writes a whole frame into a pixel buffer by copying the slice picture row by row and blending
 * the prop layer over it. ComposeFrame checks CanCompose first, redraws the layer only if it is
 * stale, then fills the rows in parallel. A false return means that no pixel was written. SetScene
 * has to come first, as CanCompose refuses without a slice and a renderer.
 */
#include "vtkAcuvaneOverlayFrame.h"

#include "vtkAcuvaneOverlayImage.h"
#include "vtkLumoraPropLayer.h"
#include "vtkLumoraRenderWindow.h"

#include <vtkImageData.h>
#include <vtkObjectFactory.h>
#include <vtkRenderer.h>
#include <vtkSMPTools.h>

#include <cstring>

vtkObjectFactoryNewMacro(vtkAcuvaneOverlayFrame);

vtkAcuvaneOverlayFrame::vtkAcuvaneOverlayFrame()
  : Layer(vtkSmartPointer<vtkLumoraPropLayer>::New())
{
}

vtkAcuvaneOverlayFrame::~vtkAcuvaneOverlayFrame() = default;

void vtkAcuvaneOverlayFrame::SetScene(vtkAcuvaneOverlayImage* slice, vtkRenderer* renderer)
{
  this->Slice = slice;
  this->Renderer = renderer;
  // The slice is passed as the prop to leave out, since ComposeFrame copies it separately.
  this->Layer->SetScene(renderer, { slice }, false);
}

bool vtkAcuvaneOverlayFrame::CanCompose(int width, int height)
{
  if (this->LayerOpaque || !this->Slice || !this->Renderer || !this->Slice->GetVisibility() ||
    !this->Renderer->GetDraw())
  {
    return false;
  }
  const double* viewport = this->Renderer->GetViewport();
  vtkImageData* image = this->Slice->GetImage();
  const int* dims = image ? image->GetDimensions() : nullptr;
  // The image test must stay ahead of the dims tests: dims is null without an image.
  return viewport[0] == 0.0 && viewport[1] == 0.0 && viewport[2] == 1.0 && viewport[3] == 1.0 &&
    image && image->GetScalarType() == VTK_UNSIGNED_CHAR &&
    image->GetNumberOfScalarComponents() == 4 && dims[0] == width && dims[1] == height &&
    dims[2] == 1 && image->GetScalarPointer();
}

// Rows top first; slice rows bottom first. The slice is grey, so its RGBA bytes are the
// window's BGRX bytes.
bool vtkAcuvaneOverlayFrame::ComposeFrame(
  vtkLumoraRenderWindow* window, unsigned char* pixels, int stride, int width, int height)
{
  if (!this->CanCompose(width, height))
  {
    return false;
  }
  if (this->Layer->IsStale(width, height))
  {
    if (!this->Layer->Draw(window, width, height))
    {
      // Without a Stamp the failed layer is not recorded as current.
      return false;
    }
    // A frame that keeps no alpha cannot be laid over the slice: GL draws from now on.
    this->LayerOpaque = !this->Layer->IsTransparent();
    if (this->LayerOpaque)
    {
      return false;
    }
    // Only a layer that was drawn and proved transparent is stamped for this size.
    this->Layer->Stamp(width, height);
  }
  const auto* slice = static_cast<const unsigned char*>(this->Slice->GetImage()->GetScalarPointer());
  const vtkLumoraPropLayer* layer = this->Layer;
  // Each row is written by one thread alone, and the slice is only read, so no locking is needed
  // here.
  vtkSMPTools::For(0, height, [=](vtkIdType begin, vtkIdType end) {
    for (vtkIdType row = begin; row < end; ++row)
    {
      unsigned char* out = pixels + row * stride;
      // Turns the picture over: with a height of 600, output row 0 takes slice row 599. The copy
      // must precede BlendRow, which works on the slice pixels already in the row.
      std::memcpy(out, slice + 4 * static_cast<size_t>(width) * (height - 1 - row), 4 * width);
      layer->BlendRow(static_cast<int>(row), out);
    }
  });
  return true;
}

int vtkAcuvaneOverlayFrame::GetNumberOfLayerRenders() const
{
  return this->Layer->GetNumberOfRenders();
}

int vtkAcuvaneOverlayFrame::GetLayerAlpha(int x, int y) const
{
  return this->Layer->GetAlpha(x, y);
}

void vtkAcuvaneOverlayFrame::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "LayerRenders: " << this->Layer->GetNumberOfRenders() << "\n";
  os << indent << "LayerOpaque: " << this->LayerOpaque << "\n";
}
