/*
 * Turns a slice-to-overlay matrix, a screen size and two flips into line geometry for four 2D
 * actors, plus the place of one text label. The setters only store state and mark the object
 * modified; nothing on the screen follows until Update runs. Update gathers all it draws from into
 * one list of numbers, stops if the list equals the last one, and otherwise rebuilds the pattern
 * (when shown) and the marks. Both builders collect lines in Segments, mapped to pixels by Map
 * where they start in millimetres, and hand them to an actor.
 */
#include "vtkAcuvaneOverlayCalibration.h"

#include "vtkTextActorFlippable.h"

#include <vtkActor2D.h>
#include <vtkCellArray.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper2D.h>
#include <vtkProperty2D.h>
#include <vtkRenderer.h>
#include <vtkTextProperty.h>

#include <algorithm>
#include <cmath>

vtkObjectFactoryNewMacro(vtkAcuvaneOverlayCalibration);

namespace
{
using Point = std::array<double, 2>;

constexpr double GridSpacing = 10.0; // mm
constexpr int HeavyEvery = 5;        // lines
constexpr double RulerLength = 100.0; // mm
// Half the side of a pair's marks and the crosshair's arm, in overlay pixels.
constexpr double MarkHalfSide = 6.0;
constexpr double CrosshairArm = 40.0;

// Line segments in overlay pixels, drawn by a 2D actor in display coordinates.
class Segments
{
public:
  // Each segment gets two points of its own, so segments that meet share none and can be added in
  // any order.
  void Add(const Point& a, const Point& b)
  {
    // A pixel's centre is half a display unit into it.
    const vtkIdType ids[2] = { this->Points->InsertNextPoint(a[0] + 0.5, a[1] + 0.5, 0.0),
      this->Points->InsertNextPoint(b[0] + 0.5, b[1] + 0.5, 0.0) };
    this->Lines->InsertNextCell(2, ids);
  }
  // Replaces what the actor drew before; with no segments added it leaves the actor empty. The
  // actor's mapper must be a vtkPolyDataMapper2D, as MakeActor sets it.
  void Into(vtkActor2D* actor)
  {
    vtkNew<vtkPolyData> lines;
    lines->SetPoints(this->Points);
    lines->SetLines(this->Lines);
    vtkPolyDataMapper2D::SafeDownCast(actor->GetMapper())->SetInputData(lines);
  }

private:
  vtkNew<vtkPoints> Points;
  vtkNew<vtkCellArray> Lines;
};

// Applies the matrix to a point with z = 0, so the third column is not read, and there is no
// division by w: the mapping must be affine. With 4 pixels per mm and a shift of 100, x = 10 gives
// 140.
Point Map(vtkMatrix4x4* m, const Point& p)
{
  return { m->GetElement(0, 0) * p[0] + m->GetElement(0, 1) * p[1] + m->GetElement(0, 3),
    m->GetElement(1, 0) * p[0] + m->GetElement(1, 1) * p[1] + m->GetElement(1, 3) };
}

vtkSmartPointer<vtkActor2D> MakeActor(double r, double g, double b, float width)
{
  auto actor = vtkSmartPointer<vtkActor2D>::New();
  vtkNew<vtkPolyDataMapper2D> mapper;
  actor->SetMapper(mapper);
  actor->GetProperty()->SetColor(r, g, b);
  actor->GetProperty()->SetLineWidth(width);
  return actor;
}
}

vtkAcuvaneOverlayCalibration::vtkAcuvaneOverlayCalibration()
  : GridActor(MakeActor(0.0, 0.8, 0.0, 1.0f))
  , HeavyGridActor(MakeActor(0.0, 1.0, 0.0, 3.0f))
  , RulerActor(MakeActor(1.0, 1.0, 0.0, 1.0f))
  // Magenta: no other colour of the overlay (the labels are orange, the guidance green and
  // yellow).
  , MarksActor(MakeActor(1.0, 0.0, 1.0, 2.0f))
  , RulerText(vtkSmartPointer<vtkTextActorFlippable>::New())
{
  this->RulerText->SetInput("100 mm");
  this->RulerText->SetTextScaleModeToNone();
  this->RulerText->GetTextProperty()->SetColor(1.0, 1.0, 0.0);
  this->RulerText->GetTextProperty()->SetFontSize(18);
  // All start hidden, as no geometry exists before the first Update. The casts give the list one
  // element type, since the text actor's pointer has another.
  for (vtkProp* prop : { static_cast<vtkProp*>(this->GridActor),
         static_cast<vtkProp*>(this->HeavyGridActor), static_cast<vtkProp*>(this->RulerActor),
         static_cast<vtkProp*>(this->RulerText), static_cast<vtkProp*>(this->MarksActor) })
  {
    prop->SetVisibility(false);
  }
}

vtkAcuvaneOverlayCalibration::~vtkAcuvaneOverlayCalibration() = default;

void vtkAcuvaneOverlayCalibration::AddToRenderer(vtkRenderer* renderer)
{
  for (vtkProp* prop : { static_cast<vtkProp*>(this->GridActor),
         static_cast<vtkProp*>(this->HeavyGridActor), static_cast<vtkProp*>(this->RulerActor),
         static_cast<vtkProp*>(this->RulerText), static_cast<vtkProp*>(this->MarksActor) })
  {
    // The marks come last in the list, so that they are drawn over the grid and the rulers.
    renderer->AddViewProp(prop);
  }
}

void vtkAcuvaneOverlayCalibration::SetScaleCheckVisibility(bool shown)
{
  if (shown != this->ScaleCheckShown)
  {
    this->ScaleCheckShown = shown;
    this->Modified();
  }
}

void vtkAcuvaneOverlayCalibration::ShowCrosshair(const double pixel[2])
{
  this->CrosshairShown = true;
  this->Crosshair = { pixel[0], pixel[1] };
  this->Modified();
}

void vtkAcuvaneOverlayCalibration::HideCrosshair()
{
  if (this->CrosshairShown)
  {
    // The position stays stored; only the flag decides whether BuildMarks draws it.
    this->CrosshairShown = false;
    this->Modified();
  }
}

void vtkAcuvaneOverlayCalibration::SetPairs(
  const std::vector<Point>& overlayPixels, const std::vector<Point>& slicePoints)
{
  // The lists are matched by index. If their lengths differ, the loops that read them stop at the
  // shorter one.
  this->PairPixels = overlayPixels;
  this->PairPoints = slicePoints;
  this->Modified();
}

void vtkAcuvaneOverlayCalibration::Update(
  vtkMatrix4x4* sliceToOverlay, const int screen[2], bool horizontalFlip, bool verticalFlip)
{
  // Most refreshes change nothing drawn here: the actors then stay untouched, so that a frame
  // composer sees nothing of this layer changed.
  std::vector<double> inputs(sliceToOverlay->GetData(), sliceToOverlay->GetData() + 16);
  // The list holds 16 matrix values and 8 others, then 4 for each pair: two pairs give 32. Adding
  // or removing a pair therefore changes its length and forces a rebuild. Whatever new input the
  // builders come to read must be added here, or its changes would not be drawn.
  inputs.insert(inputs.end(), { double(screen[0]), double(screen[1]), double(horizontalFlip),
    double(verticalFlip), double(this->ScaleCheckShown), double(this->CrosshairShown),
    this->Crosshair[0], this->Crosshair[1] });
  for (std::size_t i = 0; i < this->PairPixels.size() && i < this->PairPoints.size(); ++i)
  {
    inputs.insert(inputs.end(), { this->PairPixels[i][0], this->PairPixels[i][1],
      this->PairPoints[i][0], this->PairPoints[i][1] });
  }
  // The first call always builds: BuiltFor is still empty, while the new list has at least 24
  // values.
  if (inputs == this->BuiltFor)
  {
    return;
  }
  this->BuiltFor = inputs;

  for (vtkProp* prop : { static_cast<vtkProp*>(this->GridActor),
         static_cast<vtkProp*>(this->HeavyGridActor), static_cast<vtkProp*>(this->RulerActor),
         static_cast<vtkProp*>(this->RulerText) })
  {
    // The marks actor is left out here because BuildMarks sets its visibility.
    prop->SetVisibility(this->ScaleCheckShown);
  }
  if (this->ScaleCheckShown)
  {
    // While hidden, the pattern keeps its old geometry. That is harmless to the picture, as the
    // flag is among the compared inputs and showing it again builds it afresh.
    this->BuildPattern(sliceToOverlay, screen);
    if (this->RulerText->GetFlippedAroundY() != horizontalFlip)
    {
      this->RulerText->FlipAroundY(horizontalFlip);
    }
    if (this->RulerText->GetFlippedAroundX() != verticalFlip)
    {
      this->RulerText->FlipAroundX(verticalFlip);
    }
  }
  this->BuildMarks(sliceToOverlay);
}

// The grid covers the screen: its extent is the slice-plane box of the screen's corners, taken
// through the inverse of the mapping that draws it.
void vtkAcuvaneOverlayCalibration::BuildPattern(vtkMatrix4x4* sliceToOverlay, const int screen[2])
{
  vtkNew<vtkMatrix4x4> overlayToSlice;
  vtkMatrix4x4::Invert(sliceToOverlay, overlayToSlice);
  double low[2] = { 1e300, 1e300 }, high[2] = { -1e300, -1e300 };
  for (const Point& corner : { Point{ 0.0, 0.0 }, Point{ screen[0] - 1.0, 0.0 },
         Point{ 0.0, screen[1] - 1.0 }, Point{ screen[0] - 1.0, screen[1] - 1.0 } })
  {
    // All four corners are needed: under a turned or mirrored mapping any of them may hold the
    // lowest or highest x or y.
    const Point p = Map(overlayToSlice, corner);
    for (int a = 0; a < 2; ++a)
    {
      low[a] = std::min(low[a], p[a]);
      high[a] = std::max(high[a], p[a]);
    }
  }
  Segments thin, heavy;
  for (int axis = 0; axis < 2; ++axis)
  {
    // Lines closer than two pixels show only grey, and a size typed wrong would ask for
    // millions of them (and overflow the line numbers): such an axis gets no grid, the rulers
    // still show.
    const double apart = GridSpacing *
      std::hypot(sliceToOverlay->GetElement(0, axis), sliceToOverlay->GetElement(1, axis));
    if (!(apart >= 2.0) || !std::isfinite(low[axis]) || !std::isfinite(high[axis]))
    {
      continue;
    }
    // Rounding inwards keeps the lines inside the box: from -23 to 47 mm, k runs from -2 to 4,
    // which draws -20 to 40 mm.
    const int first = static_cast<int>(std::ceil(low[axis] / GridSpacing));
    const int last = static_cast<int>(std::floor(high[axis] / GridSpacing));
    const int other = 1 - axis;
    // Counting from the origin rather than from the screen's edge keeps the heavy lines at
    // multiples of 50 mm, negative ones included, wherever the image is shifted.
    for (int k = first; k <= last; ++k)
    {
      Point a{}, b{};
      a[axis] = b[axis] = k * GridSpacing;
      a[other] = low[other];
      b[other] = high[other];
      (k % HeavyEvery == 0 ? heavy : thin).Add(Map(sliceToOverlay, a), Map(sliceToOverlay, b));
    }
  }
  // Done even when both axes were skipped, so that an earlier grid does not stay on the screen.
  thin.Into(this->GridActor);
  heavy.Into(this->HeavyGridActor);

  // Rulers from the origin along +x and +y: a tick every millimetre, longer every 5 and 10, on
  // the side away from the other ruler.
  Segments ruler;
  for (int axis = 0; axis < 2; ++axis)
  {
    const int other = 1 - axis;
    Point start{}, end{};
    end[axis] = RulerLength;
    ruler.Add(Map(sliceToOverlay, start), Map(sliceToOverlay, end));
    for (int mm = 0; mm <= static_cast<int>(RulerLength); ++mm)
    {
      // In slice millimetres, so ticks scale with the image: 20 gets 5 mm, 15 gets 3 mm and 7 gets
      // 1.5 mm.
      const double length = mm % 10 == 0 ? 5.0 : (mm % 5 == 0 ? 3.0 : 1.5);
      Point a{}, b{};
      a[axis] = b[axis] = mm;
      b[other] = -length;
      ruler.Add(Map(sliceToOverlay, a), Map(sliceToOverlay, b));
    }
  }
  ruler.Into(this->RulerActor);
  // Just past the end of the x ruler, and on the +y side, where that ruler has no ticks.
  const Point label = Map(sliceToOverlay, Point{ RulerLength + 3.0, 3.0 });
  this->RulerText->SetDisplayPosition(static_cast<int>(label[0]), static_cast<int>(label[1]));
}

void vtkAcuvaneOverlayCalibration::BuildMarks(vtkMatrix4x4* sliceToOverlay)
{
  Segments marks;
  const auto square = [&marks](const Point& c) {
    const double s = MarkHalfSide;
    const Point corners[4] = { { c[0] - s, c[1] - s }, { c[0] + s, c[1] - s },
      { c[0] + s, c[1] + s }, { c[0] - s, c[1] + s } };
    for (int i = 0; i < 4; ++i)
    {
      // The remainder closes the square: the fourth side runs from corner 3 back to corner 0.
      marks.Add(corners[i], corners[(i + 1) % 4]);
    }
  };
  for (std::size_t i = 0; i < this->PairPixels.size() && i < this->PairPoints.size(); ++i)
  {
    const Point& marked = this->PairPixels[i];
    // The marked pixel is used as it is, while the slice point goes through the current mapping.
    // The line joining them thus shows how far the calibration misses this pair, and shrinks to
    // nothing when it fits.
    const Point drawn = Map(sliceToOverlay, this->PairPoints[i]);
    square(marked);
    marks.Add({ drawn[0] - MarkHalfSide, drawn[1] - MarkHalfSide },
      { drawn[0] + MarkHalfSide, drawn[1] + MarkHalfSide });
    marks.Add({ drawn[0] - MarkHalfSide, drawn[1] + MarkHalfSide },
      { drawn[0] + MarkHalfSide, drawn[1] - MarkHalfSide });
    marks.Add(marked, drawn);
  }
  if (this->CrosshairShown)
  {
    const Point& c = this->Crosshair;
    // Open at the centre, so that the feature under it stays in sight.
    for (int sign : { -1, 1 })
    {
      // For a centre at x = 500 the arms cover 460 to 496 and 504 to 540.
      marks.Add({ c[0] + sign * 4.0, c[1] }, { c[0] + sign * CrosshairArm, c[1] });
      marks.Add({ c[0], c[1] + sign * 4.0 }, { c[0], c[1] + sign * CrosshairArm });
    }
  }
  marks.Into(this->MarksActor);
  this->MarksActor->SetVisibility(this->CrosshairShown || !this->PairPixels.empty());
}

vtkActor2D* vtkAcuvaneOverlayCalibration::GetGridActor()
{
  return this->GridActor;
}

vtkActor2D* vtkAcuvaneOverlayCalibration::GetHeavyGridActor()
{
  return this->HeavyGridActor;
}

vtkActor2D* vtkAcuvaneOverlayCalibration::GetRulerActor()
{
  return this->RulerActor;
}

vtkActor2D* vtkAcuvaneOverlayCalibration::GetMarksActor()
{
  return this->MarksActor;
}

vtkTextActorFlippable* vtkAcuvaneOverlayCalibration::GetRulerText()
{
  return this->RulerText;
}

void vtkAcuvaneOverlayCalibration::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "ScaleCheckShown: " << this->ScaleCheckShown << "\n";
  os << indent << "CrosshairShown: " << this->CrosshairShown << "\n";
  os << indent << "Pairs: " << this->PairPixels.size() << "\n";
}
