#include "vtkAcuvaneOverlayGuidance.h"

#include "vtkTextActorFlippable.h"

#include <vtkActor.h>
#include <vtkActor2DCollection.h>
#include <vtkActorCollection.h>
#include <vtkCylinderSource.h>
#include <vtkLineSource.h>
#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRegularPolygonSource.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkTextRenderer.h>
#include <vtkTextProperty.h>
#include <vtkTransform.h>
#include <vtkTransformPolyDataFilter.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <tuple>

vtkObjectFactoryNewMacro(vtkAcuvaneOverlayGuidance);

namespace
{
// Degrees per radian with pi rounded to single precision, as the plan's angles use.
constexpr double DegreesPerRadian = 57.29577791868205;
constexpr double DepthLineSpacingMM = 10.0;
// Ten metres of path: more lines than any body needs, few enough to draw at once.
constexpr unsigned int MaximumNumberOfDepthLines = 1000;

void ToOverlay(vtkMatrix4x4* rasToOverlay, const double ras[3], double pixel[2])
{
  const double in[4] = { ras[0], ras[1], ras[2], 1.0 };
  double out[4];
  rasToOverlay->MultiplyPoint(in, out);
  pixel[0] = out[0];
  pixel[1] = out[1];
}

// A plan point from a script or a file may lie anywhere; its pixel is cut to a range far beyond
// any screen yet well inside int and float, so that a line keeps its row and a label its side
// without an out-of-range conversion.
constexpr double DrawableLimit = 1.0e6;

void ClampToDrawable(double pixel[2])
{
  pixel[0] = std::min(std::max(pixel[0], -DrawableLimit), DrawableLimit);
  pixel[1] = std::min(std::max(pixel[1], -DrawableLimit), DrawableLimit);
}

bool IsFinite(const double p[3])
{
  return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}

// A depth mark across the path reaches this far to each side of it; its label stands the gap
// beyond. Two labels closer than the gap count as overlapping.
// World units towards the camera: above the path's radius (0.009), far inside the near plane.
constexpr double TrackedNeedleLift = 0.05;

constexpr double TickHalfLengthPixels = 12.0;
constexpr double LabelGapPixels = 3.0;

// A text's rectangle on the screen, in display pixels.
struct LabelBox
{
  double X0, Y0, X1, Y1;
  bool Overlaps(const LabelBox& o, double gap) const
  {
    return X0 < o.X1 + gap && o.X0 < X1 + gap && Y0 < o.Y1 + gap && o.Y0 < Y1 + gap;
  }
};

LabelBox BoxAt(const int at[2], const int justification[2], const double size[2])
{
  const double x0 = justification[0] == VTK_TEXT_LEFT ? at[0]
    : justification[0] == VTK_TEXT_RIGHT              ? at[0] - size[0]
                                                      : at[0] - size[0] / 2;
  const double y0 = justification[1] == VTK_TEXT_BOTTOM ? at[1]
    : justification[1] == VTK_TEXT_TOP                  ? at[1] - size[1]
                                                        : at[1] - size[1] / 2;
  return { x0, y0, x0 + size[0], y0 + size[1] };
}

// The unit normal of a screen direction on the side that reads as above the line through the
// mirror: up the screen, or down it when the vertical flip turns the picture over. Straight up
// without a direction.
void AboveLine(const double along[2], bool verticalFlip, double normal[2])
{
  const double length = std::hypot(along[0], along[1]);
  normal[0] = length > 0.0 ? -along[1] / length : 0.0;
  normal[1] = length > 0.0 ? along[0] / length : 1.0;
  if ((normal[1] < 0.0) != verticalFlip)
  {
    normal[0] = -normal[0];
    normal[1] = -normal[1];
  }
}

// A text anchored at a point `normal` away from a line is justified so that its rectangle
// extends away from the line: the anchor becomes the rectangle's corner (or edge middle)
// nearest the line, and every point of it lies on the normal's side. Flips only mirror the
// text inside that rectangle, so this holds under each of them.
void JustifyAway(const double normal[2], int justification[2])
{
  justification[0] = normal[0] > 0.0 ? VTK_TEXT_LEFT
    : normal[0] < 0.0                ? VTK_TEXT_RIGHT
                                     : VTK_TEXT_CENTERED;
  justification[1] = normal[1] > 0.0 ? VTK_TEXT_BOTTOM
    : normal[1] < 0.0                ? VTK_TEXT_TOP
                                     : VTK_TEXT_CENTERED;
}
}

vtkAcuvaneOverlayGuidance::vtkAcuvaneOverlayGuidance()
{
  this->OverlayNeedleActor = vtkSmartPointer<vtkActor>::New();
  this->DepthLineActors = vtkSmartPointer<vtkActorCollection>::New();
  this->DepthLabelActors = vtkSmartPointer<vtkActor2DCollection>::New();
  this->NeedleSource = vtkSmartPointer<vtkCylinderSource>::New();
  this->NeedleSource->SetRadius(0.009);
  this->NeedleSource->SetResolution(20);
  this->NeedleTransform = vtkSmartPointer<vtkTransform>::New();
  this->BarSource = vtkSmartPointer<vtkCylinderSource>::New();
  this->BarSource->SetRadius(0.005);
  this->BarSource->SetResolution(10);
  vtkNew<vtkPolyDataMapper> barMapper;
  barMapper->SetInputConnection(this->BarSource->GetOutputPort());
  this->BarActor = vtkSmartPointer<vtkActor>::New();
  this->BarActor->SetMapper(barMapper);
  this->DepthMeasureText = vtkSmartPointer<vtkTextActorFlippable>::New();
  this->DepthMeasureText->SetTextScaleModeToNone();
  vtkTextProperty* text = this->DepthMeasureText->GetTextProperty();
  text->SetColor(1, 1, 0);
  text->SetFontSize(22);
  text->SetBold(1);
}

vtkAcuvaneOverlayGuidance::~vtkAcuvaneOverlayGuidance()
{
  this->DepthLineActors->RemoveAllItems();
  this->DepthLabelActors->RemoveAllItems();
}

vtkActor* vtkAcuvaneOverlayGuidance::GetOverlayNeedleActor()
{
  return this->OverlayNeedleActor;
}

vtkActorCollection* vtkAcuvaneOverlayGuidance::GetDepthLineActors()
{
  return this->DepthLineActors;
}

vtkActor2DCollection* vtkAcuvaneOverlayGuidance::GetDepthLabelActors()
{
  return this->DepthLabelActors;
}

vtkTextActorFlippable* vtkAcuvaneOverlayGuidance::GetDepthMeasureText()
{
  return this->DepthMeasureText;
}

// Parallel projection: x and y do not depend on the depth, so geometry goes on the focal plane,
// well inside the clipping range (display depth 0 would be the near plane itself).
void vtkAcuvaneOverlayGuidance::DisplayToWorld(double x, double y, double world[3])
{
  this->Renderer->SetDisplayPoint(x, y, 0.0);
  this->Renderer->DisplayToWorld();
  double w[4];
  this->Renderer->GetWorldPoint(w);
  const double h = w[3] != 0.0 ? w[3] : 1.0;
  world[0] = w[0] / h;
  world[1] = w[1] / h;
  world[2] = 0.0;
}

// Labels are kept from one build to the next: a label whose text and flips stay the same keeps
// its rendered text image, which a refresh after every key press would otherwise redo.
vtkTextActorFlippable* vtkAcuvaneOverlayGuidance::DepthLabel(unsigned int index)
{
  while (this->LabelPool.size() <= index)
  {
    auto label = vtkSmartPointer<vtkTextActorFlippable>::New();
    label->SetTextScaleModeToNone();
    vtkTextProperty* property = label->GetTextProperty();
    property->SetColor(0, 1, 0);
    property->SetFontSize(28);
    property->SetBold(1);
    this->LabelPool.push_back(label);
  }
  return this->LabelPool[index];
}

// Measured once per DPI and number of digits: a build follows every calibration key press.
void vtkAcuvaneOverlayGuidance::DepthLabelSize(const char* text, double size[2])
{
  vtkRenderWindow* window = this->Renderer->GetRenderWindow();
  const int dpi = window ? window->GetDPI() : 72;
  const std::size_t length = std::strlen(text);
  if (dpi != this->DepthLabelSizeDPI || length != this->DepthLabelSizeLength)
  {
    int box[4] = { 0, 0, 0, 0 };
    vtkTextRenderer* renderer = vtkTextRenderer::GetInstance();
    if (renderer && renderer->GetBoundingBox(this->DepthLabel(0)->GetTextProperty(), text, box, dpi))
    {
      this->DepthLabelSizePixels[0] = box[1] - box[0] + 1;
      this->DepthLabelSizePixels[1] = box[3] - box[2] + 1;
      this->DepthLabelSizeDPI = dpi;
      this->DepthLabelSizeLength = length;
    }
  }
  size[0] = this->DepthLabelSizePixels[0];
  size[1] = this->DepthLabelSizePixels[1];
}

// Exact comparison: any change, however small, moves some pixel of the guidance; a point that is
// not a number never equals itself and so always builds (which draws nothing for it).
bool vtkAcuvaneOverlayGuidance::BuildInputs::operator==(const BuildInputs& o) const
{
  auto fields = [](const BuildInputs& b) {
    return std::tie(b.RASToOverlayXY, b.Entry, b.Target, b.Depth, b.NeedleGuide, b.HorizontalFlip,
      b.VerticalFlip, b.Screen, b.RightEdgeX, b.View, b.DPI);
  };
  return fields(*this) == fields(o);
}

vtkAcuvaneOverlayGuidance::BuildInputs vtkAcuvaneOverlayGuidance::InputsFor(
  vtkMatrix4x4* rasToOverlay, const double entry[3], const double target[3], double depth,
  bool needleGuide, bool horizontalFlip, bool verticalFlip, const int screen[2], double rightEdgeX)
{
  BuildInputs inputs{};
  // Only pixel x and y are drawn from: the slice offset, which moves the third row alone,
  // leaves the guidance as it is.
  for (int i = 0; i < 8; ++i)
  {
    inputs.RASToOverlayXY[i] = rasToOverlay->GetElement(i / 4, i % 4);
  }
  std::copy(entry, entry + 3, inputs.Entry.begin());
  std::copy(target, target + 3, inputs.Target.begin());
  inputs.Depth = depth;
  inputs.NeedleGuide = needleGuide;
  inputs.HorizontalFlip = horizontalFlip;
  inputs.VerticalFlip = verticalFlip;
  inputs.Screen = { screen[0], screen[1] };
  inputs.RightEdgeX = rightEdgeX;
  if (this->Renderer)
  {
    // Three points fix the parallel view's whole mapping of display to world x and y.
    double origin[3], right[3], up[3];
    this->DisplayToWorld(0.0, 0.0, origin);
    this->DisplayToWorld(1.0, 0.0, right);
    this->DisplayToWorld(0.0, 1.0, up);
    inputs.View = { origin[0], origin[1], right[0], right[1], up[0], up[1] };
    vtkRenderWindow* window = this->Renderer->GetRenderWindow();
    inputs.DPI = window ? window->GetDPI() : 0;
  }
  return inputs;
}

bool vtkAcuvaneOverlayGuidance::IsBuiltFor(const BuildInputs& inputs) const
{
  return this->Built && this->LastBuild == inputs;
}

void vtkAcuvaneOverlayGuidance::SetBuiltFor(const BuildInputs& inputs)
{
  this->LastBuild = inputs;
  this->Built = true;
}

void vtkAcuvaneOverlayGuidance::BuildNeedleGuide(
  vtkMatrix4x4* rasToOverlay, const double entry[3], const double target[3])
{
  this->Built = false;
  if (!this->Renderer || !IsFinite(entry) || !IsFinite(target))
  {
    return;
  }
  double eD[2], tD[2], eW[3], tW[3];
  ToOverlay(rasToOverlay, entry, eD);
  ToOverlay(rasToOverlay, target, tD);
  if (eD[0] == tD[0] && eD[1] == tD[1])
  {
    // No direction on the screen: a path drawn at some guessed angle would mislead.
    this->RemoveNeedleGuide();
    return;
  }
  this->DisplayToWorld(eD[0], eD[1], eW);
  this->DisplayToWorld(tD[0], tD[1], tW);
  this->NeedleGuideLength = std::hypot(eW[0] - tW[0], eW[1] - tW[1]);

  this->NeedleSource->SetHeight(2.0 * this->NeedleGuideLength);

  // The cylinder lies along y, centred on the origin. Rotating it by 90 - angle turns it onto
  // the screen line through entry and target; the translation then centres it on the entry, so
  // it runs from the target through the entry and as far again beyond.
  const double angle = -std::atan((eD[1] - tD[1]) / (eD[0] - tD[0])) * DegreesPerRadian;
  this->NeedleTransform->Identity();
  this->NeedleTransform->Translate(eW[0], eW[1], 0.0);
  this->NeedleTransform->RotateZ(90.0 - angle);

  if (!this->OverlayNeedleActor->GetMapper())
  {
    vtkNew<vtkTransformPolyDataFilter> filter;
    filter->SetInputConnection(this->NeedleSource->GetOutputPort());
    filter->SetTransform(this->NeedleTransform);
    vtkNew<vtkPolyDataMapper> mapper;
    mapper->SetInputConnection(filter->GetOutputPort());
    this->OverlayNeedleActor->SetMapper(mapper);
  }
  this->Renderer->AddActor(this->OverlayNeedleActor);
}

bool vtkAcuvaneOverlayGuidance::RemoveNeedleGuide()
{
  this->Built = false;
  if (!this->Renderer || !this->Renderer->HasViewProp(this->OverlayNeedleActor))
  {
    return false;
  }
  this->Renderer->RemoveActor(this->OverlayNeedleActor);
  return true;
}

// Line actors are kept from one build to the next, like the labels: a refresh then updates two
// points instead of setting up a new mapper for every line.
void vtkAcuvaneOverlayGuidance::AddLine(const double fromDisplay[2], const double toDisplay[2])
{
  const std::size_t index = static_cast<std::size_t>(this->DepthLineActors->GetNumberOfItems());
  if (this->LinePool.size() <= index)
  {
    Line line;
    line.Source = vtkSmartPointer<vtkLineSource>::New();
    vtkNew<vtkPolyDataMapper> mapper;
    mapper->SetInputConnection(line.Source->GetOutputPort());
    line.Actor = vtkSmartPointer<vtkActor>::New();
    line.Actor->SetMapper(mapper);
    line.Actor->GetProperty()->SetColor(0, 1, 0);
    // Unlit, so the line is the green it is meant to be.
    line.Actor->GetProperty()->LightingOff();
    this->LinePool.push_back(line);
  }
  const Line& line = this->LinePool[index];
  double from[3], to[3];
  this->DisplayToWorld(fromDisplay[0], fromDisplay[1], from);
  this->DisplayToWorld(toDisplay[0], toDisplay[1], to);
  line.Source->SetPoint1(from);
  line.Source->SetPoint2(to);
  line.Actor->SetVisibility(true);
  this->DepthLineActors->AddItem(line.Actor);
  this->Renderer->AddActor(line.Actor);
}

void vtkAcuvaneOverlayGuidance::AddTick(const double atDisplay[2], const double normal[2])
{
  const double from[2] = { atDisplay[0] - normal[0] * TickHalfLengthPixels,
    atDisplay[1] - normal[1] * TickHalfLengthPixels };
  const double to[2] = { atDisplay[0] + normal[0] * TickHalfLengthPixels,
    atDisplay[1] + normal[1] * TickHalfLengthPixels };
  this->AddLine(from, to);
}

bool vtkAcuvaneOverlayGuidance::BuildDepthLines(vtkMatrix4x4* rasToOverlay,
  const double entry[3], const double target[3], double depth, bool horizontalFlip,
  bool verticalFlip, const int screen[2], double rightEdgeX)
{
  this->Built = false;
  if (!this->Renderer)
  {
    return false;
  }
  if (this->DepthLinesShown)
  {
    this->RemoveDepthLines();
  }
  this->DepthLineActors->RemoveAllItems();
  this->DepthLinesShown = false;
  this->DepthLabelActors->RemoveAllItems();
  if (!(depth > 0.0) || !std::isfinite(depth) || !IsFinite(entry) || !IsFinite(target))
  {
    // No path: a length left from an earlier plan would be wrong.
    this->DepthMeasureText->SetInput("");
    return false;
  }

  const double dx = target[0] - entry[0];
  const double dy = target[1] - entry[1];
  const double inPlaneLength = std::hypot(dx, dy);
  unsigned int n = static_cast<unsigned int>(
    std::min(depth / DepthLineSpacingMM, static_cast<double>(MaximumNumberOfDepthLines)));
  // A path along the slice normal has no in-plane direction to mark depths along.
  if (inPlaneLength == 0.0)
  {
    n = 0;
  }
  this->NumberOfDepthLines = n;

  const double a = std::atan(dy / dx);
  const double c = std::cos(a);
  const double s = std::sin(a);
  // atan folds the direction into (-90, 90) degrees; the sign of dx unfolds it, so the depth
  // points run from the entry towards the target whichever way the path points.
  const double sign = dx >= 0.0 ? 1.0 : -1.0;
  // The lines run to the edge on the entry's side of the path as drawn, after the view's
  // orientation and the flips: away from the body, never across it past the target. A path
  // drawn straight up or down takes the left edge.
  double eD[2], tD[2];
  ToOverlay(rasToOverlay, entry, eD);
  ToOverlay(rasToOverlay, target, tD);
  const bool towardsLeft = eD[0] <= tD[0];
  const double edgeX = towardsLeft ? 0.0 : rightEdgeX;
  const double labelX = towardsLeft ? 30.0 : edgeX - 120.0;

  // A path steeper than 45 degrees on the screen keeps its depth lines apart running
  // horizontally to the edge; a flatter one would pile them onto a few rows, so its marks are
  // short ticks across the path, labelled beside the path. The mapping is linear: one step of
  // 10 mm is the same screen vector all along the path.
  double step[2] = { 0.0, 0.0 };
  if (n > 0)
  {
    const double q[3] = { entry[0] + sign * DepthLineSpacingMM * c,
      entry[1] + sign * DepthLineSpacingMM * s, entry[2] };
    double qD[2];
    ToOverlay(rasToOverlay, q, qD);
    step[0] = qD[0] - eD[0];
    step[1] = qD[1] - eD[1];
  }
  const double stepLength = std::hypot(step[0], step[1]);
  const bool across = std::fabs(step[1]) < std::fabs(step[0]) && stepLength > 0.0;
  double normal[2];
  AboveLine(step, verticalFlip, normal);

  // Every mark is drawn; a label that would overlap the one before it is left out, so that
  // those shown stay readable. Labels lie along a line, so the previous one is the only one
  // the next can meet. The widest label (the deepest) bounds them all.
  char deepest[32];
  std::snprintf(deepest, sizeof(deepest), "%d mm", static_cast<int>(DepthLineSpacingMM * n));
  double labelSize[2];
  this->DepthLabelSize(deepest, labelSize);
  unsigned int labels = 0;
  LabelBox previousBox{};
  for (unsigned int i = 1; i <= n; ++i)
  {
    const double d = DepthLineSpacingMM * i;
    const double q[3] = { entry[0] + sign * d * c, entry[1] + sign * d * s, entry[2] };
    double qD[2];
    ToOverlay(rasToOverlay, q, qD);
    ClampToDrawable(qD);
    double anchor[2];
    int justification[2];
    if (across)
    {
      this->AddTick(qD, normal);
      anchor[0] = qD[0] + normal[0] * (TickHalfLengthPixels + LabelGapPixels);
      anchor[1] = qD[1] + normal[1] * (TickHalfLengthPixels + LabelGapPixels);
      JustifyAway(normal, justification);
    }
    else
    {
      const double edge[2] = { edgeX, qD[1] };
      this->AddLine(qD, edge);
      // Upside down, the label hangs below its line as it would read through the mirror.
      anchor[0] = labelX;
      anchor[1] = qD[1] + 2;
      justification[0] = VTK_TEXT_LEFT;
      justification[1] = verticalFlip ? VTK_TEXT_TOP : VTK_TEXT_BOTTOM;
    }
    const int at[2] = { static_cast<int>(anchor[0]), static_cast<int>(anchor[1]) };
    const LabelBox box = BoxAt(at, justification, labelSize);
    if (labels > 0 && box.Overlaps(previousBox, LabelGapPixels))
    {
      continue;
    }
    previousBox = box;
    vtkTextActorFlippable* label = this->DepthLabel(labels++);
    char text[32];
    std::snprintf(text, sizeof(text), "%d mm", static_cast<int>(d));
    label->SetInput(text);
    if (label->GetFlippedAroundY() != horizontalFlip)
    {
      label->FlipAroundY(horizontalFlip);
    }
    if (label->GetFlippedAroundX() != verticalFlip)
    {
      label->FlipAroundX(verticalFlip);
    }
    vtkTextProperty* property = label->GetTextProperty();
    property->SetJustification(justification[0]);
    property->SetVerticalJustification(justification[1]);
    label->SetDisplayPosition(at[0], at[1]);
    label->SetVisibility(true);
    this->DepthLabelActors->AddItem(label);
    this->Renderer->AddActor2D(label);
  }

  this->NumberOfDepthLines = n + 1;
  ClampToDrawable(tD);
  if (across)
  {
    this->AddTick(tD, normal);
  }
  else
  {
    const double targetEdge[2] = { edgeX, tD[1] };
    this->AddLine(tD, targetEdge);
  }

  const int barX = towardsLeft ? screen[0] - 100 : 100;
  const int barY = screen[1] / 2;
  this->BarSource->SetHeight(this->NeedleGuideLength);
  double barWorld[3];
  this->DisplayToWorld(barX, barY, barWorld);
  this->BarActor->SetPosition(barWorld);
  this->BarActor->SetVisibility(true);
  this->DepthLineActors->AddItem(this->BarActor);
  this->Renderer->AddActor(this->BarActor);

  char length[64];
  std::snprintf(length, sizeof(length), "%.1f mm", inPlaneLength);
  this->DepthMeasureText->SetInput(length);
  // Beside the bar on the screen's side: next to a bar near the right edge the text would run
  // off the screen, so there it ends at the bar instead of starting there.
  const bool barOnTheRight = barX > screen[0] / 2;
  vtkTextProperty* lengthText = this->DepthMeasureText->GetTextProperty();
  if (barOnTheRight)
  {
    lengthText->SetJustificationToRight();
  }
  else
  {
    lengthText->SetJustificationToLeft();
  }
  this->DepthMeasureText->SetDisplayPosition(barOnTheRight ? barX - 10 : barX + 10, barY + 80);

  this->DepthLinesShown = true;
  return true;
}

bool vtkAcuvaneOverlayGuidance::RemoveDepthLines()
{
  this->Built = false;
  if (!this->DepthLinesShown)
  {
    return false;
  }
  if (this->Renderer)
  {
    vtkCollectionSimpleIterator it;
    this->DepthLineActors->InitTraversal(it);
    while (vtkActor* actor = this->DepthLineActors->GetNextActor(it))
    {
      if (this->Renderer->HasViewProp(actor))
      {
        this->Renderer->RemoveActor(actor);
      }
    }
  }
  this->DepthLineActors->RemoveAllItems();
  this->DepthLinesShown = false;
  this->RemoveTextActors();
  return true;
}

void vtkAcuvaneOverlayGuidance::RemoveTextActors()
{
  this->Built = false;
  if (this->Renderer)
  {
    vtkCollectionSimpleIterator it;
    this->DepthLabelActors->InitTraversal(it);
    while (vtkActor2D* label = this->DepthLabelActors->GetNextActor2D(it))
    {
      this->Renderer->RemoveActor2D(label);
    }
  }
  this->DepthLabelActors->RemoveAllItems();
}

void vtkAcuvaneOverlayGuidance::ShowNeedleGuide(bool show)
{
  this->OverlayNeedleActor->SetVisibility(show);
}

void vtkAcuvaneOverlayGuidance::ShowDepthLines(bool show)
{
  vtkCollectionSimpleIterator it;
  this->DepthLineActors->InitTraversal(it);
  while (vtkActor* actor = this->DepthLineActors->GetNextActor(it))
  {
    actor->SetVisibility(show);
  }
  this->DepthLabelActors->InitTraversal(it);
  while (vtkActor2D* label = this->DepthLabelActors->GetNextActor2D(it))
  {
    label->SetVisibility(show);
  }
}

void vtkAcuvaneOverlayGuidance::ShowGuidance(bool show, bool horizontalFlip)
{
  this->ShowNeedleGuide(show);
  this->ShowDepthLines(show);
  this->DepthMeasureText->SetVisibility(show);
  if (show && this->DepthMeasureText->GetFlippedAroundY() != horizontalFlip)
  {
    this->DepthMeasureText->FlipAroundY(horizontalFlip);
  }
}

void vtkAcuvaneOverlayGuidance::SetRealTimeNeedleActors(
  vtkActor* line, vtkActor* tip, vtkTextActorFlippable* text)
{
  this->RealTimeLine = line;
  this->RealTimeTip = tip;
  this->RealTimeText = text;
}

// The tracked needle moves with every pose: its two sources are kept and only their points
// change, so that a frame costs one render. A tracker's jitter below a tenth of a pixel changes
// nothing that can be seen: those ends keep their points, and with nothing modified the caller
// draws nothing.
vtkAcuvaneOverlayGuidance::NeedleBuild vtkAcuvaneOverlayGuidance::BuildRealTimeNeedle(
  vtkMatrix4x4* rasToOverlay, const double tool[3], const double tip[3], const char* text,
  bool horizontalFlip, bool verticalFlip)
{
  if (!this->Renderer || !this->RealTimeLine || !IsFinite(tool) || !IsFinite(tip))
  {
    return NeedleNotBuilt;
  }
  const bool first = !this->RealTimeLineSource;
  if (!this->RealTimeLineSource)
  {
    this->RealTimeLineSource = vtkSmartPointer<vtkLineSource>::New();
    vtkNew<vtkPolyDataMapper> lineMapper;
    lineMapper->SetInputConnection(this->RealTimeLineSource->GetOutputPort());
    this->RealTimeLine->SetMapper(lineMapper);
    this->RealTimeLine->GetProperty()->SetColor(0.0, 0.8, 1.0);
    this->RealTimeLine->GetProperty()->SetLineWidth(3.0f);

    this->RealTimeTipSource = vtkSmartPointer<vtkRegularPolygonSource>::New();
    this->RealTimeTipSource->SetNumberOfSides(24);
    vtkNew<vtkPolyDataMapper> tipMapper;
    tipMapper->SetInputConnection(this->RealTimeTipSource->GetOutputPort());
    this->RealTimeTip->SetMapper(tipMapper);
    this->RealTimeTip->GetProperty()->SetColor(1.0, 0.0, 0.0);
    // In front of the planned path's cylinder, which stands out of the focal plane by its
    // radius: the tracked needle is what the operator follows.
    this->RealTimeLine->SetPosition(0.0, 0.0, TrackedNeedleLift);
    this->RealTimeTip->SetPosition(0.0, 0.0, TrackedNeedleLift);

    this->RealTimeText->SetTextScaleModeToNone();
    vtkTextProperty* style = this->RealTimeText->GetTextProperty();
    style->SetColor(1, 1, 0);
    style->SetFontSize(22);
    style->SetBold(1);
  }
  double toolD[2], tipD[2], toolW[3], tipW[3], besideW[3];
  ToOverlay(rasToOverlay, tool, toolD);
  ToOverlay(rasToOverlay, tip, tipD);
  ClampToDrawable(toolD);
  ClampToDrawable(tipD);
  this->DisplayToWorld(toolD[0], toolD[1], toolW);
  this->DisplayToWorld(tipD[0], tipD[1], tipW);
  this->DisplayToWorld(tipD[0] + TipRadiusPixels, tipD[1], besideW);
  const double radius = std::fabs(besideW[0] - tipW[0]);
  const double still = MinimumNeedleMovePixels * radius / TipRadiusPixels;
  auto moved = [still](const double* was, const double* now) {
    return std::sqrt(vtkMath::Distance2BetweenPoints(was, now)) >= still;
  };
  const vtkMTimeType before = std::max({ this->RealTimeLineSource->GetMTime(),
    this->RealTimeTipSource->GetMTime(), this->RealTimeText->GetMTime(),
    this->RealTimeText->GetTextProperty()->GetMTime() });
  // The text's place follows the ends as drawn.
  if (first || moved(this->RealTimeLineSource->GetPoint1(), toolW))
  {
    this->RealTimeLineSource->SetPoint1(toolW);
    std::copy_n(toolD, 2, this->DrawnNeedlePixels[0]);
  }
  if (first || moved(this->RealTimeLineSource->GetPoint2(), tipW))
  {
    this->RealTimeLineSource->SetPoint2(tipW);
    this->RealTimeTipSource->SetCenter(tipW);
    std::copy_n(tipD, 2, this->DrawnNeedlePixels[1]);
  }
  std::copy_n(this->DrawnNeedlePixels[0], 2, toolD);
  std::copy_n(this->DrawnNeedlePixels[1], 2, tipD);
  if (std::fabs(this->RealTimeTipSource->GetRadius() - radius) >= still)
  {
    this->RealTimeTipSource->SetRadius(radius);
  }

  // The text stands beside the tip, off the needle's line on the side above it (as the mirror
  // shows it), so that neither the needle nor the planned path along it runs through the text.
  this->RealTimeText->SetInput(text ? text : "");
  const double along[2] = { tipD[0] - toolD[0], tipD[1] - toolD[1] };
  double normal[2];
  AboveLine(along, verticalFlip, normal);
  int justification[2];
  JustifyAway(normal, justification);
  vtkTextProperty* style = this->RealTimeText->GetTextProperty();
  style->SetJustification(justification[0]);
  style->SetVerticalJustification(justification[1]);
  const double gap = 2 * TipRadiusPixels;
  this->RealTimeText->SetDisplayPosition(static_cast<int>(tipD[0] + normal[0] * gap),
    static_cast<int>(tipD[1] + normal[1] * gap));
  if (this->RealTimeText->GetFlippedAroundY() != horizontalFlip)
  {
    this->RealTimeText->FlipAroundY(horizontalFlip);
  }
  if (this->RealTimeText->GetFlippedAroundX() != verticalFlip)
  {
    this->RealTimeText->FlipAroundX(verticalFlip);
  }
  const vtkMTimeType after = std::max({ this->RealTimeLineSource->GetMTime(),
    this->RealTimeTipSource->GetMTime(), this->RealTimeText->GetMTime(),
    this->RealTimeText->GetTextProperty()->GetMTime() });
  return first || after > before ? NeedleChanged : NeedleUnchanged;
}

void vtkAcuvaneOverlayGuidance::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "NeedleGuideLength: " << this->NeedleGuideLength << "\n";
  os << indent << "NumberOfDepthLines: " << this->NumberOfDepthLines << "\n";
  os << indent << "DepthLinesShown: " << this->DepthLinesShown << "\n";
  os << indent << "DepthLineActors: " << this->DepthLineActors->GetNumberOfItems() << "\n";
  os << indent << "DepthLabelActors: " << this->DepthLabelActors->GetNumberOfItems() << "\n";
}
