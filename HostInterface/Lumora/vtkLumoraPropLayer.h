/// vtkLumoraPropLayer is part of a renderer's picture drawn by GL alone and kept in memory, for
/// a frame composer (vtkLumoraFrameComposer) that lays it over other pixels on the CPU: the
/// props it holds (or every prop but those), drawn while the renderer's other props are hidden,
/// read back as BGRA with alpha multiplied in, the lit span of each row found.
///
/// Contracts:
/// - It draws again only when its props (which, in which order, visible or not, their redraw
///   times and what those leave out: text, property and position times), the renderer's
///   background, its camera or the size changed since it drew. A composer with several layers
///   asks each whether it is stale before any draws, then stamps them all after (drawing one
///   hides the other's props, which touches them).
/// - A layer of given props that are all 3D props with bounds is read back only within the
///   view rectangle their bounds project to, widened by LineMarginPixels for wide lines; the
///   layer is transparent outside it.
/// - Where the renderer's background alpha is 0 the layer is transparent black outside its
///   props; a pixel laid over is then layer + under * (1 - layer alpha), what GL's blending
///   gives within one grey level.
#ifndef vtkLumoraPropLayer_h
#define vtkLumoraPropLayer_h

#include <vtkObject.h>

#include <cstdint>
#include <utility>
#include <vector>

class vtkLumoraRenderWindow;
class vtkProp;
class vtkRenderer;

class vtkLumoraPropLayer : public vtkObject
{
public:
  static vtkLumoraPropLayer* New();
  vtkTypeMacro(vtkLumoraPropLayer, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// The renderer and the props (not referenced); `only` true: the layer is those props,
  /// false: every prop of the renderer but those.
  void SetScene(vtkRenderer* renderer, const std::vector<vtkProp*>& props, bool only);

  static constexpr int LineMarginPixels = 8;

  /// Whether the layer must be drawn again for a frame of this size.
  bool IsStale(int width, int height);
  /// GL draws the layer; false when it cannot be read back.
  bool Draw(vtkLumoraRenderWindow* window, int width, int height);
  /// Takes the stamp of what the layer shows now, after every layer of the frame drew.
  void Stamp(int width, int height);

  /// Whether the last drawing had a transparent pixel (false: the frame keeps no alpha).
  bool IsTransparent() const { return this->Transparent; }
  /// Row `row` (top first) copied to `out` (4 bytes a pixel, alpha kept).
  void CopyRow(int row, unsigned char* out) const;
  /// Row `row` (top first) laid over `out` (blue, green, red, unused).
  void BlendRow(int row, unsigned char* out) const;

  /// How many times GL drew the layer (for tests and benchmarks).
  int GetNumberOfRenders() const { return this->Renders; }
  /// The layer's alpha at pixel (x, y), y from the bottom; 0 outside or before a drawing.
  int GetAlpha(int x, int y) const;

protected:
  vtkLumoraPropLayer();
  ~vtkLumoraPropLayer() override;

private:
  vtkLumoraPropLayer(const vtkLumoraPropLayer&) = delete;
  void operator=(const vtkLumoraPropLayer&) = delete;

  bool Holds(vtkProp* prop) const;
  /// The rectangle the props can light (x0, y0, x1, y1, y from the bottom); false when it is
  /// not known, and the whole frame is read.
  bool LitRectangle(int width, int height, int rect[4]);
  std::uint64_t StampOf(int width, int height);

  vtkRenderer* Renderer = nullptr;
  std::vector<vtkProp*> Props;
  bool Only = true;
  std::vector<unsigned char> Pixels; // BGRA, rows top first, alpha multiplied in
  /// Of each row (top first), the first lit pixel and one past the last (equal when none).
  std::vector<std::pair<int, int>> Spans;
  std::uint64_t DrawnStamp = 0;
  int Width = 0;
  int Height = 0;
  int Rect[4] = { 0, 0, -1, -1 }; // what was read of the last drawing, y from the bottom
  int Renders = 0;
  bool Transparent = false;
};

#endif
