#include "vtkAcuvaneOverlayFrame.h"

#include "vtkAcuvaneOverlayImage.h"
#include "vtkLumoraRenderWindow.h"

#include <vtkActor.h>
#include <vtkActor2D.h>
#include <vtkCamera.h>
#include <vtkCoordinate.h>
#include <vtkImageData.h>
#include <vtkObjectFactory.h>
#include <vtkProp.h>
#include <vtkPropCollection.h>
#include <vtkProperty.h>
#include <vtkProperty2D.h>
#include <vtkRenderer.h>
#include <vtkSMPTools.h>
#include <vtkTextActor.h>
#include <vtkTextProperty.h>

#include <cstring>

vtkObjectFactoryNewMacro(vtkAcuvaneOverlayFrame);

namespace
{
// FNV-1a over 64-bit words: a change of any word changes the stamp.
struct Stamp
{
  void Add(std::uint64_t word)
  {
    for (int byte = 0; byte < 8; ++byte)
    {
      this->Value = (this->Value ^ ((word >> (8 * byte)) & 0xff)) * 0x100000001b3ull;
    }
  }
  std::uint64_t Value = 0xcbf29ce484222325ull;
};
}

vtkAcuvaneOverlayFrame::vtkAcuvaneOverlayFrame() = default;
vtkAcuvaneOverlayFrame::~vtkAcuvaneOverlayFrame() = default;

void vtkAcuvaneOverlayFrame::SetScene(vtkAcuvaneOverlayImage* slice, vtkRenderer* renderer)
{
  this->Slice = slice;
  this->Renderer = renderer;
  this->DrawnStamp = 0;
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
  return viewport[0] == 0.0 && viewport[1] == 0.0 && viewport[2] == 1.0 && viewport[3] == 1.0 &&
    image && image->GetScalarType() == VTK_UNSIGNED_CHAR &&
    image->GetNumberOfScalarComponents() == 4 && dims[0] == width && dims[1] == height &&
    dims[2] == 1 && image->GetScalarPointer();
}

std::uint64_t vtkAcuvaneOverlayFrame::LayerStamp(int width, int height)
{
  Stamp stamp;
  stamp.Add(static_cast<std::uint64_t>(width) << 32 | static_cast<std::uint32_t>(height));
  // Not the renderer's own time: adding a prop it holds already touches it.
  auto bits = [](double value) {
    std::uint64_t word;
    std::memcpy(&word, &value, sizeof(word));
    return word;
  };
  for (double value : { this->Renderer->GetBackground()[0], this->Renderer->GetBackground()[1],
         this->Renderer->GetBackground()[2], this->Renderer->GetBackgroundAlpha() })
  {
    stamp.Add(bits(value));
  }
  stamp.Add(this->Renderer->GetActiveCamera()->GetMTime());
  vtkPropCollection* props = this->Renderer->GetViewProps();
  vtkCollectionSimpleIterator it;
  props->InitTraversal(it);
  while (vtkProp* prop = props->GetNextProp(it))
  {
    if (prop == this->Slice)
    {
      continue;
    }
    stamp.Add(reinterpret_cast<std::uintptr_t>(prop));
    stamp.Add(prop->GetVisibility());
    stamp.Add(prop->GetRedrawMTime());
    // What a prop's own time leaves out of its picture.
    if (auto* text = vtkTextActor::SafeDownCast(prop))
    {
      stamp.Add(text->GetTextProperty()->GetMTime());
    }
    if (auto* actor = vtkActor::SafeDownCast(prop))
    {
      stamp.Add(actor->GetProperty()->GetMTime());
    }
    if (auto* actor = vtkActor2D::SafeDownCast(prop))
    {
      stamp.Add(actor->GetProperty()->GetMTime());
      stamp.Add(actor->GetPositionCoordinate()->GetMTime());
    }
  }
  return stamp.Value;
}

bool vtkAcuvaneOverlayFrame::DrawLayer(vtkLumoraRenderWindow* window, int width, int height)
{
  this->Layer.resize(4 * static_cast<size_t>(width) * height);
  // Hidden, the slice leaves GL's frame transparent wherever nothing else is drawn.
  this->Slice->SetVisibility(false);
  const bool drawn = window->RenderLayer(this->Layer.data());
  this->Slice->SetVisibility(true);
  if (!drawn)
  {
    return false;
  }
  ++this->LayerRenders;
  this->LayerWidth = width;
  this->LayerHeight = height;
  this->Spans.assign(height, { 0, 0 });
  bool transparent = false;
  for (int row = 0; row < height; ++row)
  {
    const auto* pixel = reinterpret_cast<const std::uint32_t*>(this->Layer.data()) +
      static_cast<size_t>(row) * width;
    int first = 0, last = width;
    while (first < width && pixel[first] == 0)
    {
      ++first;
    }
    while (last > first && pixel[last - 1] == 0)
    {
      --last;
    }
    transparent = transparent || first > 0 || last < width ||
      (first < width && this->Layer[4 * (static_cast<size_t>(row) * width + first) + 3] < 255);
    this->Spans[row] = { first, last };
  }
  // A frame that keeps no alpha cannot be laid over the slice: GL draws from now on.
  this->LayerOpaque = !transparent;
  return transparent;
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
  if (this->LayerStamp(width, height) != this->DrawnStamp || this->LayerWidth != width ||
    this->LayerHeight != height)
  {
    if (!this->DrawLayer(window, width, height))
    {
      return false;
    }
    // Taken after the drawing: drawing itself may touch the camera's clipping range.
    this->DrawnStamp = this->LayerStamp(width, height);
  }
  const auto* slice = static_cast<const unsigned char*>(this->Slice->GetImage()->GetScalarPointer());
  const unsigned char* layer = this->Layer.data();
  const std::pair<int, int>* spans = this->Spans.data();
  vtkSMPTools::For(0, height, [=](vtkIdType begin, vtkIdType end) {
    for (vtkIdType row = begin; row < end; ++row)
    {
      unsigned char* out = pixels + row * stride;
      std::memcpy(out, slice + 4 * static_cast<size_t>(width) * (height - 1 - row), 4 * width);
      const unsigned char* over = layer + 4 * static_cast<size_t>(row) * width;
      for (int x = spans[row].first; x < spans[row].second; ++x)
      {
        const unsigned char* l = over + 4 * x;
        const int keep = 255 - l[3];
        if (keep == 255 && (l[0] | l[1] | l[2]) == 0)
        {
          continue;
        }
        unsigned char* o = out + 4 * x;
        for (int c = 0; c < 3; ++c)
        {
          o[c] = static_cast<unsigned char>(std::min(255, l[c] + (o[c] * keep + 127) / 255));
        }
      }
    }
  });
  return true;
}

int vtkAcuvaneOverlayFrame::GetLayerAlpha(int x, int y) const
{
  if (x < 0 || y < 0 || x >= this->LayerWidth || y >= this->LayerHeight)
  {
    return 0;
  }
  const size_t row = static_cast<size_t>(this->LayerHeight - 1 - y);
  return this->Layer[4 * (row * this->LayerWidth + x) + 3];
}

void vtkAcuvaneOverlayFrame::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "LayerRenders: " << this->LayerRenders << "\n";
  os << indent << "LayerOpaque: " << this->LayerOpaque << "\n";
}
