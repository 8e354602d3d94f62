/*
 * Renders a chosen part of a renderer's props into a pixel buffer and serves rows of it until
 * something visible changes. SetScene picks the props, IsStale compares a hash of their state with
 * the one kept by Stamp, and Draw fills the buffer together with the rectangle read and the lit
 * span of each row. CopyRow, BlendRow and GetAlpha then work from that buffer without touching GL.
 * The row methods check no bounds, so they need a successful Draw first.
 */
#include "vtkLumoraPropLayer.h"

#include "vtkLumoraRenderWindow.h"

#include <vtkActor.h>
#include <vtkActor2D.h>
#include <vtkCamera.h>
#include <vtkCoordinate.h>
#include <vtkMath.h>
#include <vtkObjectFactory.h>
#include <vtkProp.h>
#include <vtkProp3D.h>
#include <vtkPropCollection.h>
#include <vtkProperty.h>
#include <vtkProperty2D.h>
#include <vtkRenderer.h>
#include <vtkTextActor.h>
#include <vtkTextProperty.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstring>

vtkObjectFactoryNewMacro(vtkLumoraPropLayer);

namespace
{
// FNV-1a over 64-bit words: a change of any word changes the stamp.
struct Hash
{
  // Takes the word lowest byte first; each step depends on the value so far, so the same words in
  // another order give another stamp.
  void Add(std::uint64_t word)
  {
    for (int byte = 0; byte < 8; ++byte)
    {
      this->Value = (this->Value ^ ((word >> (8 * byte)) & 0xff)) * 0x100000001b3ull;
    }
  }
  std::uint64_t Value = 0xcbf29ce484222325ull;
};

// The exact bit pattern, since a plain conversion to an integer would turn backgrounds of 0.2 and
// 0.7 both into 0.
std::uint64_t Bits(double value)
{
  std::uint64_t word;
  std::memcpy(&word, &value, sizeof(word));
  return word;
}
}

vtkLumoraPropLayer::vtkLumoraPropLayer() = default;
vtkLumoraPropLayer::~vtkLumoraPropLayer() = default;

void vtkLumoraPropLayer::SetScene(
  vtkRenderer* renderer, const std::vector<vtkProp*>& props, bool only)
{
  this->Renderer = renderer;
  this->Props = props;
  this->Only = only;
  // Forgets the last stamp so that the next IsStale asks for a drawing; the old pixels stay until
  // then.
  this->DrawnStamp = 0;
}

bool vtkLumoraPropLayer::Holds(vtkProp* prop) const
{
  const bool listed = std::find(this->Props.begin(), this->Props.end(), prop) != this->Props.end();
  // With Only set, a listed prop is held; with it clear, an unlisted one is.
  return listed == this->Only;
}

std::uint64_t vtkLumoraPropLayer::StampOf(int width, int height)
{
  Hash stamp;
  // Width fills the upper 32 bits and height the lower, so 640 x 480 and 480 x 640 differ.
  stamp.Add(static_cast<std::uint64_t>(width) << 32 | static_cast<std::uint32_t>(height));
  // Not the renderer's own time: adding a prop it holds already touches it.
  for (double value : { this->Renderer->GetBackground()[0], this->Renderer->GetBackground()[1],
         this->Renderer->GetBackground()[2], this->Renderer->GetBackgroundAlpha() })
  {
    stamp.Add(Bits(value));
  }
  stamp.Add(this->Renderer->GetActiveCamera()->GetMTime());
  vtkPropCollection* props = this->Renderer->GetViewProps();
  vtkCollectionSimpleIterator it;
  props->InitTraversal(it);
  while (vtkProp* prop = props->GetNextProp(it))
  {
    if (!this->Holds(prop))
    {
      continue;
    }
    // The address tells props apart, and adding them in traversal order makes a reordering count
    // as a change.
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
    // A text actor is also a 2D actor, so it passes through this branch as well as the text one.
    if (auto* actor = vtkActor2D::SafeDownCast(prop))
    {
      stamp.Add(actor->GetProperty()->GetMTime());
      stamp.Add(actor->GetPositionCoordinate()->GetMTime());
    }
  }
  return stamp.Value;
}

bool vtkLumoraPropLayer::IsStale(int width, int height)
{
  // The null test must come first, as StampOf uses the renderer unchecked. The size is compared
  // apart from the stamp because Width and Height change only when a drawing succeeds, while Stamp
  // accepts whatever size it is given.
  return !this->Renderer || this->StampOf(width, height) != this->DrawnStamp ||
    this->Width != width || this->Height != height;
}

void vtkLumoraPropLayer::Stamp(int width, int height)
{
  // Taken after the drawing: drawing itself may touch the camera's clipping range.
  this->DrawnStamp = this->StampOf(width, height);
}

bool vtkLumoraPropLayer::LitRectangle(int width, int height, int rect[4])
{
  // A layer defined by what it leaves out gets no bound, and the whole frame is read.
  if (!this->Only)
  {
    return false;
  }
  // Starts inside out, so the first corner sets both ends; if no prop is visible, low stays above
  // high, which marks the empty case below.
  double low[2] = { std::numeric_limits<double>::max(), std::numeric_limits<double>::max() };
  double high[2] = { -low[0], -low[1] };
  vtkPropCollection* props = this->Renderer->GetViewProps();
  vtkCollectionSimpleIterator it;
  props->InitTraversal(it);
  while (vtkProp* prop = props->GetNextProp(it))
  {
    if (!this->Holds(prop) || !prop->GetVisibility())
    {
      continue;
    }
    auto* prop3D = vtkProp3D::SafeDownCast(prop);
    const double* bounds = prop3D ? prop3D->GetBounds() : nullptr;
    if (!bounds || !vtkMath::AreBoundsInitialized(bounds))
    {
      return false;
    }
    // The bits of `corner` choose the low or high bound of x, y and z: corner 5 (binary 101) takes
    // bounds[1], bounds[2] and bounds[5].
    for (int corner = 0; corner < 8; ++corner)
    {
      this->Renderer->SetWorldPoint(
        bounds[corner & 1], bounds[2 + (corner >> 1 & 1)], bounds[4 + (corner >> 2)], 1.0);
      this->Renderer->WorldToDisplay();
      const double* display = this->Renderer->GetDisplayPoint();
      for (int axis = 0; axis < 2; ++axis)
      {
        // A corner without a finite position on the display gives no usable limit, so the caller
        // falls back to the full frame.
        if (!std::isfinite(display[axis]))
        {
          return false;
        }
        low[axis] = std::min(low[axis], display[axis]);
        high[axis] = std::max(high[axis], display[axis]);
      }
    }
  }
  const int size[2] = { width, height };
  // Rounds outwards, adds the margin and clips to the frame: in a view 800 wide, x from 100.4 to
  // 200.2 becomes 92 to 209. Both ends are inclusive, so 0 to -1 holds no pixel.
  for (int axis = 0; axis < 2; ++axis)
  {
    // Nothing shown: an empty rectangle.
    rect[axis] = low[axis] > high[axis] ? 0
      : static_cast<int>(std::max(0.0, std::floor(low[axis]) - LineMarginPixels));
    rect[2 + axis] = low[axis] > high[axis] ? -1
      : static_cast<int>(std::min(size[axis] - 1.0, std::ceil(high[axis]) + LineMarginPixels));
  }
  return true;
}

bool vtkLumoraPropLayer::Draw(vtkLumoraRenderWindow* window, int width, int height)
{
  if (!this->Renderer)
  {
    return false;
  }
  this->Pixels.resize(4 * static_cast<size_t>(width) * height);
  // The others hidden while GL draws, shown again after.
  std::vector<vtkProp*> hidden;
  vtkPropCollection* props = this->Renderer->GetViewProps();
  vtkCollectionSimpleIterator it;
  props->InitTraversal(it);
  while (vtkProp* prop = props->GetNextProp(it))
  {
    // Only props visible now are noted, so that one already hidden by its owner is not switched on
    // afterwards.
    if (!this->Holds(prop) && prop->GetVisibility())
    {
      prop->SetVisibility(false);
      hidden.push_back(prop);
    }
  }
  // LitRectangle writes `rect` only when it returns true; otherwise this full frame stands for the
  // span search below.
  int rect[4] = { 0, 0, width - 1, height - 1 };
  const bool bounded = this->LitRectangle(width, height, rect);
  const bool drawn = window->RenderLayer(this->Pixels.data(), bounded ? rect : nullptr);
  // Shown again before the result is looked at, so a failed drawing does not leave props hidden.
  for (vtkProp* prop : hidden)
  {
    prop->SetVisibility(true);
  }
  if (!drawn)
  {
    return false;
  }
  ++this->Renders;
  this->Width = width;
  this->Height = height;
  std::copy(rect, rect + 4, this->Rect);
  // Rows outside the rectangle keep this empty span, and BlendRow passes over them.
  this->Spans.assign(height, { 0, 0 });
  // Only what was read: no pixel of it transparent is a frame without alpha.
  bool transparent = rect[2] < rect[0] || rect[3] < rect[1];
  for (int y = rect[1]; y <= rect[3] && rect[0] <= rect[2]; ++y)
  {
    // The rectangle counts y from the bottom, the buffer from the top: in a frame 480 high, y 0 is
    // row 479.
    const int row = height - 1 - y;
    const auto* pixel = reinterpret_cast<const std::uint32_t*>(this->Pixels.data()) +
      static_cast<size_t>(row) * width;
    // Trims from both ends while all four bytes of a pixel are zero. With 0 to 99 read and 10 to
    // 59 lit, the span becomes 10 to 60, its end exclusive.
    int first = rect[0], last = rect[2] + 1;
    while (first < last && pixel[first] == 0)
    {
      ++first;
    }
    while (last > first && pixel[last - 1] == 0)
    {
      --last;
    }
    transparent = transparent || first > rect[0] || last <= rect[2] ||
      (first < last && this->Pixels[4 * (static_cast<size_t>(row) * width + first) + 3] < 255);
    this->Spans[row] = { first, last };
  }
  this->Transparent = transparent;
  return true;
}

void vtkLumoraPropLayer::CopyRow(int row, unsigned char* out) const
{
  // `out` must have room for a row of the width last drawn.
  std::memcpy(out, this->Pixels.data() + 4 * static_cast<size_t>(row) * this->Width,
    4 * static_cast<size_t>(this->Width));
}

void vtkLumoraPropLayer::BlendRow(int row, unsigned char* out) const
{
  const unsigned char* over = this->Pixels.data() + 4 * static_cast<size_t>(row) * this->Width;
  for (int x = this->Spans[row].first; x < this->Spans[row].second; ++x)
  {
    const unsigned char* l = over + 4 * x;
    // The share of the pixel below that stays. The layer's colour already carries its alpha and is
    // added unscaled: 100 with alpha 128 over 200 gives keep 127, then 100 + (200 * 127 + 127) /
    // 255 = 200. Adding 127 rounds to nearest, and min stops a sum above 255 from wrapping.
    const int keep = 255 - l[3];
    // Such a pixel would leave `out` as it is. One with alpha 0 but some colour is not skipped and
    // adds its light.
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

int vtkLumoraPropLayer::GetAlpha(int x, int y) const
{
  // Before the first drawing the rectangle is empty, so this test also keeps the read below off an
  // empty buffer.
  if (x < this->Rect[0] || y < this->Rect[1] || x > this->Rect[2] || y > this->Rect[3])
  {
    return 0;
  }
  const size_t row = static_cast<size_t>(this->Height - 1 - y);
  return this->Pixels[4 * (row * this->Width + x) + 3];
}

void vtkLumoraPropLayer::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Only: " << this->Only << "\n";
  os << indent << "Props: " << this->Props.size() << "\n";
  os << indent << "Renders: " << this->Renders << "\n";
  os << indent << "Transparent: " << this->Transparent << "\n";
}
