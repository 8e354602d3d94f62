/*
 * Keeps the overlay's text actors placed, coloured and mirrored for a given window size.
 * UpdateCornerPositions stores the label places, which both the label placement and the fitting of
 * the calibration keys read, so it has to run for the current size before AddToRenderer and
 * UpdateOrientationLabels. AddToRenderer hands the actors to the renderer once, and the update
 * methods then change those same actors in place. The bottom texts get their content first and
 * their corner afterwards, because the choice of corner depends on their measured width.
 */
#include "vtkAcuvaneOverlayAnnotations.h"

#include "vtkSCNXAcuvaneModuleNode.h"
#include "vtkTextActorFlippable.h"

#include <vtkMatrix4x4.h>
#include <vtkObjectFactory.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkStdString.h>
#include <vtkTextRenderer.h>
#include <vtkTextProperty.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

vtkObjectFactoryNewMacro(vtkAcuvaneOverlayAnnotations);

namespace
{
const char* const CalibrationKeys =
  "Up:[A]  Down:[Z]  Left:[Q]  Right:[W]   Rotatations:[G][H]";

// Flipping marks the actor modified even without a change, which re-renders its text image.
void SetFlips(vtkTextActorFlippable* text, bool aroundX, bool aroundY)
{
  if (text->GetFlippedAroundX() != aroundX)
  {
    text->FlipAroundX(aroundX);
  }
  if (text->GetFlippedAroundY() != aroundY)
  {
    text->FlipAroundY(aroundY);
  }
}

// The smallest size the calibration keys are shrunk to on a narrow overlay.
constexpr int MinimumKeysFontSize = 14;
// Clear space between the calibration keys and a corner label.
constexpr int LabelGap = 20;

// The width in pixels of `text` drawn with `property` at `dpi`; 0 when it cannot be measured.
int TextWidth(vtkTextProperty* property, const char* text, int dpi)
{
  int box[4] = { 0, 0, 0, 0 };
  vtkTextRenderer* renderer = vtkTextRenderer::GetInstance();
  if (!renderer || !renderer->GetBoundingBox(property, vtkStdString(text), box, dpi))
  {
    return 0;
  }
  // The box holds inclusive pixel bounds, so 0 to 99 is 100 pixels wide.
  return box[1] - box[0] + 1;
}

void Style(vtkTextActorFlippable* text, double r, double g, double b, int fontSize)
{
  // Without scaling, the font size set here is the one drawn, which the widths measured by
  // TextWidth rely on.
  text->SetTextScaleModeToNone();
  vtkTextProperty* property = text->GetTextProperty();
  property->SetColor(r, g, b);
  property->SetFontSize(fontSize);
  property->SetBold(1);
}
}

vtkAcuvaneOverlayAnnotations::vtkAcuvaneOverlayAnnotations()
{
  this->CalibrationControlsText = vtkSmartPointer<vtkTextActorFlippable>::New();
  this->TablePositionText = vtkSmartPointer<vtkTextActorFlippable>::New();
  Style(this->TablePositionText, 1, 1, 0, 28);
  this->BreathHoldGateText = vtkSmartPointer<vtkTextActorFlippable>::New();
  Style(this->BreathHoldGateText, 0, 1, 0, 28);
  this->BreathHoldGateText->SetVisibility(false);
  this->TipToSliceText = vtkSmartPointer<vtkTextActorFlippable>::New();
  Style(this->TipToSliceText, 0, 1, 0, 28);
  this->TipToSliceText->SetVisibility(false);
  this->LeftLabelText = vtkSmartPointer<vtkTextActorFlippable>::New();
  this->LeftLabelText->SetInput("L");
  Style(this->LeftLabelText, 1, 0.5, 0, 30);
  this->RightLabelText = vtkSmartPointer<vtkTextActorFlippable>::New();
  this->RightLabelText->SetInput("R");
  Style(this->RightLabelText, 1, 0.5, 0, 30);
  // A starting size, so that the label places hold usable values until the real dimensions are
  // passed in.
  const int screen[2] = { 1024, 768 };
  this->UpdateCornerPositions(screen);
}

vtkAcuvaneOverlayAnnotations::~vtkAcuvaneOverlayAnnotations() = default;

vtkTextActorFlippable* vtkAcuvaneOverlayAnnotations::GetLeftLabelText()
{
  return this->LeftLabelText;
}

vtkTextActorFlippable* vtkAcuvaneOverlayAnnotations::GetRightLabelText()
{
  return this->RightLabelText;
}

vtkTextActorFlippable* vtkAcuvaneOverlayAnnotations::GetCalibrationControlsText()
{
  return this->CalibrationControlsText;
}

vtkTextActorFlippable* vtkAcuvaneOverlayAnnotations::GetBreathHoldGateText()
{
  return this->BreathHoldGateText;
}

vtkTextActorFlippable* vtkAcuvaneOverlayAnnotations::GetTipToSliceText()
{
  return this->TipToSliceText;
}

vtkTextActorFlippable* vtkAcuvaneOverlayAnnotations::GetTablePositionText()
{
  return this->TablePositionText;
}

// Only stores the places; a label moves when UpdateOrientationLabels next runs. For 1024 x 768
// they are (40, 718), (974, 718), (502, 673) and (502, 20), in the order of LabelPlace, which
// indexes this table.
void vtkAcuvaneOverlayAnnotations::UpdateCornerPositions(const int screen[2])
{
  const double w = screen[0];
  const double h = screen[1];
  const double positions[NumberOfLabelPlaces][2] = { { 40, h - 50 }, { w - 50, h - 50 },
    { std::floor(w / 2) - 10, h - 95 }, { std::floor(w / 2) - 10, 20 } };
  std::copy(&positions[0][0], &positions[0][0] + 2 * NumberOfLabelPlaces,
    &this->LabelCornerPositions[0][0]);
}

// The pointer leads into this object's own table, so its values change with the next
// UpdateCornerPositions and it must not outlive the object.
const double* vtkAcuvaneOverlayAnnotations::GetLabelCornerPosition(int entry)
{
  return entry >= 0 && entry < NumberOfLabelPlaces ? this->LabelCornerPositions[entry] : nullptr;
}

void vtkAcuvaneOverlayAnnotations::AddToRenderer(
  vtkRenderer* renderer, const int screen[2], bool horizontalFlip, bool verticalFlip)
{
  const int w = screen[0];
  const int h = screen[1];
  // Starting places only: UpdateOrientationLabels moves both letters to where the image puts the
  // patient's sides.
  this->LeftLabelText->SetDisplayPosition(w - 50, h - 50);
  this->RightLabelText->SetDisplayPosition(50, h - 50);
  renderer->AddActor2D(this->LeftLabelText);
  renderer->AddActor2D(this->RightLabelText);

  this->CalibrationControlsText->SetInput(CalibrationKeys);
  // Puts the font back to 28 before the fitting, so a shrink made for an earlier, narrower window
  // does not persist.
  Style(this->CalibrationControlsText, 1, 1, 0, 28);
  this->PlaceCalibrationKeys(renderer, screen);
  if (horizontalFlip)
  {
    this->CalibrationControlsText->FlipAroundY(true);
  }
  if (verticalFlip)
  {
    this->CalibrationControlsText->FlipAroundX(true);
  }
  renderer->AddActor2D(this->CalibrationControlsText);
  renderer->AddActor2D(this->TablePositionText);
  renderer->AddActor2D(this->BreathHoldGateText);
  renderer->AddActor2D(this->TipToSliceText);
}

// The keys share the top row with the corner labels. Where they would reach a label (a
// narrow overlay) they are centred between the two and made smaller until they fit.
void vtkAcuvaneOverlayAnnotations::PlaceCalibrationKeys(vtkRenderer* renderer, const int screen[2])
{
  vtkRenderWindow* window = renderer->GetRenderWindow();
  // The window's resolution counts only if the renderer is already in a window; otherwise 72 is
  // assumed.
  const int dpi = window ? window->GetDPI() : 72;
  // Takes the wider letter, since either one may stand in the left corner.
  const int labelWidth =
    std::max(TextWidth(this->LeftLabelText->GetTextProperty(), "L", dpi),
      TextWidth(this->RightLabelText->GetTextProperty(), "R", dpi));
  const int roomLeft = static_cast<int>(this->LabelCornerPositions[TopLeft][0]) + labelWidth +
    LabelGap;
  const int roomRight = static_cast<int>(this->LabelCornerPositions[TopRight][0]) - LabelGap;

  vtkTextProperty* property = this->CalibrationControlsText->GetTextProperty();
  int width = TextWidth(property, CalibrationKeys, dpi);
  // The usual place. At 1024 wide x is 142; with 22-pixel letters the room runs from 40 + 22 + 20
  // = 82 to 974 - 20 = 954, so keys up to 812 wide stay there at full size.
  int x = screen[0] / 2 - 370;
  if (x < roomLeft || x + width > roomRight)
  {
    // Measured again after each point, because text width need not follow the font size exactly.
    // The loop ends at the smallest size even if the keys are still too wide.
    while (width > roomRight - roomLeft && property->GetFontSize() > MinimumKeysFontSize)
    {
      property->SetFontSize(property->GetFontSize() - 1);
      width = TextWidth(property, CalibrationKeys, dpi);
    }
    // At 640 wide with 22-pixel letters the room is 82 to 570, so keys 460 wide start at 82 + 28 /
    // 2 = 96. Keys wider than the room give a negative remainder and overhang it about equally on
    // both sides.
    x = roomLeft + (roomRight - roomLeft - width) / 2;
  }
  this->CalibrationControlsText->SetDisplayPosition(x, screen[1] - 50);
}

void vtkAcuvaneOverlayAnnotations::UpdateTablePosition(
  bool insertStep, double tablePosition, bool horizontalFlip, const int screen[2])
{
  if (!insertStep)
  {
    this->TablePositionText->SetVisibility(false);
    return;
  }
  this->TablePositionText->SetDisplayPosition(
    static_cast<int>(screen[0] * 0.5 - 150), screen[1] - 50);
  char text[96];
  // One decimal is kept, so 12.34 reads "12.3 mm"; snprintf cuts off a text longer than the buffer
  // instead of writing past it.
  std::snprintf(text, sizeof(text), "Table position: %.1f mm", tablePosition);
  this->TablePositionText->SetInput(text);
  this->TablePositionText->SetVisibility(true);
  SetFlips(this->TablePositionText, this->TablePositionText->GetFlippedAroundX(), horizontalFlip);
}

// RAS: +x points to the patient's right, so the patient's left is the direction -x, and the
// first column of RAS -> overlay, negated, is where it points on the overlay. That matrix holds
// the Red view's orientation (chosen by the patient position, identity for a volume without
// one), the calibration and the mirror flips, so the letters sit beside the patient's sides as
// the image under them shows them, whatever turned or mirrored it.
void vtkAcuvaneOverlayAnnotations::UpdateOrientationLabels(
  vtkMatrix4x4* rasToOverlay, bool horizontalFlip, bool verticalFlip)
{
  vtkTextActorFlippable* mirrored[3] = { this->LeftLabelText, this->RightLabelText,
    this->CalibrationControlsText };
  for (vtkTextActorFlippable* text : mirrored)
  {
    // Done before the early return below, so the calibration keys follow the flips even when the
    // letters are hidden.
    SetFlips(text, verticalFlip, horizontalFlip);
  }

  const double left[2] = { -rasToOverlay->GetElement(0, 0), -rasToOverlay->GetElement(1, 0) };
  // A slice across the left-right axis shows neither side (what remains is rounding).
  double scale = 0.0;
  for (int column = 0; column < 3; ++column)
  {
    scale = std::max(scale, std::hypot(rasToOverlay->GetElement(0, column),
                              rasToOverlay->GetElement(1, column)));
  }
  const bool inPlane = std::hypot(left[0], left[1]) > 1e-9 * scale;
  this->LeftLabelText->SetVisibility(inPlane);
  this->RightLabelText->SetVisibility(inPlane);
  if (!inPlane)
  {
    return;
  }
  LabelPlace leftPlace, rightPlace;
  // The larger component decides the axis, and a tie counts as horizontal. If element (0, 0) is -2
  // and (1, 0) is 0.5, left is (2, -0.5), so "L" goes top right and "R" top left.
  if (std::abs(left[0]) >= std::abs(left[1]))
  {
    leftPlace = left[0] > 0 ? TopRight : TopLeft;
    rightPlace = left[0] > 0 ? TopLeft : TopRight;
  }
  else
  {
    // Display y grows upwards, so a positive y component means the patient's left points to the
    // top edge.
    leftPlace = left[1] > 0 ? TopMiddle : BottomMiddle;
    rightPlace = left[1] > 0 ? BottomMiddle : TopMiddle;
  }
  this->PlaceLabel(this->LeftLabelText, leftPlace);
  this->PlaceLabel(this->RightLabelText, rightPlace);
}

// The place must be one of the four real entries, as the table is indexed without a check.
void vtkAcuvaneOverlayAnnotations::PlaceLabel(vtkTextActorFlippable* label, LabelPlace place)
{
  const double* at = this->LabelCornerPositions[place];
  label->SetDisplayPosition(static_cast<int>(at[0]), static_cast<int>(at[1]));
}

void vtkAcuvaneOverlayAnnotations::SetBreathHoldGate(const char* text, bool in)
{
  // Null and empty text are treated alike; the actor then gets an empty string and is hidden.
  // PlaceBottomTexts has to run after a change of text, since a new width can move the box.
  const bool shown = text && *text;
  this->BreathHoldGateText->SetInput(shown ? text : "");
  this->BreathHoldGateText->SetVisibility(shown);
  this->BreathHoldGateText->GetTextProperty()->SetColor(in ? 0.0 : 1.0, in ? 1.0 : 0.5, 0.0);
}

void vtkAcuvaneOverlayAnnotations::SetTipToSlice(const char* text, int look)
{
  const bool shown = text && *text;
  this->TipToSliceText->SetInput(shown ? text : "");
  this->TipToSliceText->SetVisibility(shown);
  // In, near, far (vtkAcuvaneTipToSlice::Look).
  static const double colours[3][3] = { { 0, 1, 0 }, { 1, 1, 0 }, { 1, 0.3, 0 } };
  // A value outside 0 to 2 takes the last colour, so an unknown state looks like the farthest one.
  const double* colour = colours[look >= 0 && look < 3 ? look : 2];
  this->TipToSliceText->GetTextProperty()->SetColor(colour[0], colour[1], colour[2]);
}

// Call after the two setters: it measures their current text and skips hidden ones. With both
// hidden, positions and flips stay as they were until a later call finds one shown.
void vtkAcuvaneOverlayAnnotations::PlaceBottomTexts(const double entryPixel[2],
  const double targetPixel[2], bool horizontalFlip, bool verticalFlip, const int screen[2])
{
  vtkTextActorFlippable* texts[2] = { this->BreathHoldGateText, this->TipToSliceText };
  int width = 0;
  for (vtkTextActorFlippable* text : texts)
  {
    if (text->GetVisibility())
    {
      // The 10 extra pixels also make the width of a visible text nonzero when it cannot be
      // measured, so zero below means that neither is shown.
      width = std::max(width, TextWidth(text->GetTextProperty(), text->GetInput(), 72) + 10);
    }
  }
  if (width == 0)
  {
    return;
  }
  // The two rows' box in either bottom corner, and the one whose nearest point lies farther
  // from the path.
  const int margin = 20, row = 45;
  // Boxes are xmin, ymin, xmax, ymax. A width of 200 on a 1024-pixel screen gives x from 20 to 220
  // on the left and 804 to 1004 on the right, both with y from 20 to 110.
  const double left[4] = { static_cast<double>(margin), static_cast<double>(margin),
    static_cast<double>(margin + width), static_cast<double>(margin + 2 * row) };
  const double right[4] = { static_cast<double>(screen[0] - margin - width), left[1],
    static_cast<double>(screen[0] - margin), left[3] };
  auto clearance = [entryPixel, targetPixel](const double box[4]) {
    // The distance of the path's segment from the box, sampled along it.
    double nearest = 1e300;
    for (int i = 0; i <= 64; ++i)
    {
      const double t = i / 64.0;
      const double x = entryPixel[0] + t * (targetPixel[0] - entryPixel[0]);
      const double y = entryPixel[1] + t * (targetPixel[1] - entryPixel[1]);
      // Zero while x lies within the box's span, otherwise the gap to its nearer side. A sample
      // inside the box therefore has distance 0.
      const double dx = std::max({ box[0] - x, 0.0, x - box[2] });
      const double dy = std::max({ box[1] - y, 0.0, y - box[3] });
      nearest = std::min(nearest, std::sqrt(dx * dx + dy * dy));
    }
    return nearest;
  };
  // A tie goes to the left. With the boxes above, a path from (100, 60) to (500, 400) starts
  // inside the left one, clearance 0, and stays about 420 pixels from the right one, so the texts
  // go right.
  const double* box = clearance(left) >= clearance(right) ? left : right;
  for (int i = 0; i < 2; ++i)
  {
    // The rows are fixed: the gate's text at y = 20 and the tip's at 65, even when only one of
    // them is visible, so neither jumps as the other comes and goes.
    texts[i]->SetDisplayPosition(static_cast<int>(box[0]), static_cast<int>(box[1]) + i * row);
    SetFlips(texts[i], verticalFlip, horizontalFlip);
  }
}

void vtkAcuvaneOverlayAnnotations::ShowCalibrationControls(bool show)
{
  this->CalibrationControlsText->SetVisibility(show);
}

void vtkAcuvaneOverlayAnnotations::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  for (int i = 0; i < NumberOfLabelPlaces; ++i)
  {
    os << indent << "LabelCornerPositions[" << i << "]: (" << this->LabelCornerPositions[i][0]
       << ", " << this->LabelCornerPositions[i][1] << ")\n";
  }
}
