/*
 * Draws the text laid over the projected image: the patient's L and R marks, the calibration key
 * help and the table position. The constructor creates the text actors, AddToRenderer hands them
 * to a renderer, and the Update methods then move, flip and show them as the state changes. The
 * label corners are shared state: UpdateCornerPositions fills them from the screen size and
 * UpdateOrientationLabels reads them, so a new screen size has to be given to the former first.
 * Positions are display pixels counted from the bottom left.
 */
#include "vtkAcuvaneOverlayAnnotations.h"

#include "vtkSCNXAcuvaneModuleNode.h"
#include "vtkTextActorFlippable.h"

#include <vtkObjectFactory.h>
#include <vtkRenderer.h>
#include <vtkTextProperty.h>

#include <cstdio>

vtkObjectFactoryNewMacro(vtkAcuvaneOverlayAnnotations);

namespace
{
const char* const CalibrationKeys =
  "Up:[A]  Down:[Z]  Left:[Q]  Right:[W]   Rotatations:[G][H]";

// Flipping marks the actor modified even without a change, which re-renders its text image.
void SetFlips(vtkTextActorFlippable* text, bool aroundX, bool aroundY)
{
  // Compares before each call so that repeated updates with unchanged flips cost no new text
  // image.
  if (text->GetFlippedAroundX() != aroundX)
  {
    text->FlipAroundX(aroundX);
  }
  if (text->GetFlippedAroundY() != aroundY)
  {
    text->FlipAroundY(aroundY);
  }
}

void Style(vtkTextActorFlippable* text, double r, double g, double b, int fontSize)
{
  // With scaling off, the font size given here holds whatever the size of the viewport.
  text->SetTextScaleModeToNone();
  vtkTextProperty* property = text->GetTextProperty();
  property->SetColor(r, g, b);
  property->SetFontSize(fontSize);
  property->SetBold(1);
}

// The first word of a field is the patient's side, the second the screen edge: LeftRight true puts
// the "L" at the right edge, RightTop true puts the "R" at the top.
struct LabelSides
{
  bool LeftRight, LeftTop, RightRight, RightTop;
};

// Where the patient's left and right appear on the overlay before the mirror flips, by patient
// position; unknown positions put neither label at the top.
LabelSides SidesFor(int patientPosition)
{
  using Node = vtkSCNXAcuvaneModuleNode;
  switch (patientPosition)
  {
    // For HFP the "L" is top right and the "R" top left; HFS below is the reverse. In the
    // decubitus cases both labels are at the right, one above the other.
    case Node::HFP:
      return { true, true, false, true };
    case Node::HFS:
      return { false, true, true, true };
    case Node::HFDR:
    case Node::FFDR:
      return { true, true, true, false };
    case Node::HFDL:
    case Node::FFDL:
      return { true, false, true, true };
    case Node::FFP:
      return { false, true, true, true };
    case Node::FFS:
      return { true, true, false, true };
    default:
      return { false, false, false, false };
  }
}
}

vtkAcuvaneOverlayAnnotations::vtkAcuvaneOverlayAnnotations()
{
  this->CalibrationControlsText = vtkSmartPointer<vtkTextActorFlippable>::New();
  this->TablePositionText = vtkSmartPointer<vtkTextActorFlippable>::New();
  Style(this->TablePositionText, 1, 1, 0, 28);
  this->LeftLabelText = vtkSmartPointer<vtkTextActorFlippable>::New();
  this->LeftLabelText->SetInput("L");
  Style(this->LeftLabelText, 1, 0.5, 0, 30);
  this->RightLabelText = vtkSmartPointer<vtkTextActorFlippable>::New();
  this->RightLabelText->SetInput("R");
  Style(this->RightLabelText, 1, 0.5, 0, 30);
  // Gives the corners usable values until the real screen size is passed in.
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

vtkTextActorFlippable* vtkAcuvaneOverlayAnnotations::GetTablePositionText()
{
  return this->TablePositionText;
}

void vtkAcuvaneOverlayAnnotations::UpdateCornerPositions(const int screen[2])
{
  // A 1024 by 768 screen gives top left (40, 718), top right (974, 718) and bottom right (974,
  // 50). PlaceLabel relies on this order of entries.
  this->LabelCornerPositions[0][0] = 40;
  this->LabelCornerPositions[0][1] = screen[1] - 50;
  this->LabelCornerPositions[1][0] = screen[0] - 50;
  this->LabelCornerPositions[1][1] = screen[1] - 50;
  this->LabelCornerPositions[2][0] = screen[0] - 50;
  this->LabelCornerPositions[2][1] = 50;
}

const double* vtkAcuvaneOverlayAnnotations::GetLabelCornerPosition(int entry)
{
  // The pointer leads into this object's own array, so its values change with the next
  // UpdateCornerPositions; an entry outside 0 to 2 gives null.
  return entry >= 0 && entry < 3 ? this->LabelCornerPositions[entry] : nullptr;
}

void vtkAcuvaneOverlayAnnotations::AddToRenderer(
  vtkRenderer* renderer, const int screen[2], bool horizontalFlip, bool verticalFlip)
{
  const int w = screen[0];
  const int h = screen[1];
  // Starting places only, worked out from the screen argument and not from the stored corners;
  // UpdateOrientationLabels moves both labels according to the patient position.
  this->LeftLabelText->SetDisplayPosition(w - 50, h - 50);
  this->RightLabelText->SetDisplayPosition(50, h - 50);
  renderer->AddActor2D(this->LeftLabelText);
  renderer->AddActor2D(this->RightLabelText);

  this->CalibrationControlsText->SetInput(CalibrationKeys);
  Style(this->CalibrationControlsText, 1, 1, 0, 28);
  this->CalibrationControlsText->SetDisplayPosition(w / 2 - 370, h - 50);
  // These flips are only switched on here: a false argument leaves the actor as it was.
  // UpdateOrientationLabels sets them both ways.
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
}

void vtkAcuvaneOverlayAnnotations::UpdateTablePosition(
  bool insertStep, double tablePosition, bool horizontalFlip, const int screen[2])
{
  // The table position is shown during the insert step only; otherwise the text is hidden and
  // keeps its last content.
  if (!insertStep)
  {
    this->TablePositionText->SetVisibility(false);
    return;
  }
  this->TablePositionText->SetDisplayPosition(
    static_cast<int>(screen[0] * 0.5 - 150), screen[1] - 50);
  char text[96];
  // Rounds to one decimal, so 12.34 reads "12.3 mm"; snprintf cuts off a number too long for the
  // buffer.
  std::snprintf(text, sizeof(text), "Table position: %.1f mm", tablePosition);
  this->TablePositionText->SetInput(text);
  this->TablePositionText->SetVisibility(true);
  // Passing back the current flip around X leaves it alone, so only the horizontal mirror acts on
  // this text.
  SetFlips(this->TablePositionText, this->TablePositionText->GetFlippedAroundX(), horizontalFlip);
}

void vtkAcuvaneOverlayAnnotations::UpdateOrientationLabels(
  int patientPosition, bool horizontalFlip, bool verticalFlip)
{
  LabelSides sides = SidesFor(patientPosition);
  vtkTextActorFlippable* mirrored[3] = { this->LeftLabelText, this->RightLabelText,
    this->CalibrationControlsText };
  // The mirror swaps the sides it flips, and the texts are mirrored with it.
  if (horizontalFlip)
  {
    // Under HFP a horizontal flip moves the "L" from top right to top left and the "R" the other
    // way.
    sides.LeftRight = !sides.LeftRight;
    sides.RightRight = !sides.RightRight;
  }
  if (verticalFlip)
  {
    sides.LeftTop = !sides.LeftTop;
    sides.RightTop = !sides.RightTop;
  }
  for (vtkTextActorFlippable* text : mirrored)
  {
    // A vertical mirror is a turn around the X axis and a horizontal one around Y, hence the order
    // of the arguments. The key help is flipped in place; only the two labels move.
    SetFlips(text, verticalFlip, horizontalFlip);
  }
  this->PlaceLabel(this->LeftLabelText, sides.LeftRight, sides.LeftTop);
  this->PlaceLabel(this->RightLabelText, sides.RightRight, sides.RightTop);
}

// A label that is neither top nor right keeps the top-right corner; one that is right but not
// top goes to the bottom-right corner.
void vtkAcuvaneOverlayAnnotations::PlaceLabel(vtkTextActorFlippable* label, bool right, bool top)
{
  // Starts from the top-right corner, which serves both for top and right and for neither. Under
  // HFP with a vertical flip the "R" is neither and lands here, while the "L" goes to the bottom
  // right.
  const double* corner = this->LabelCornerPositions[1];
  if (top && !right)
  {
    corner = this->LabelCornerPositions[0];
  }
  else if (!top && right)
  {
    corner = this->LabelCornerPositions[2];
  }
  label->SetDisplayPosition(static_cast<int>(corner[0]), static_cast<int>(corner[1]));
}

void vtkAcuvaneOverlayAnnotations::ShowCalibrationControls(bool show)
{
  // Only the visibility changes: the actor stays in its renderer and goes on receiving flips while
  // hidden.
  this->CalibrationControlsText->SetVisibility(show);
}

void vtkAcuvaneOverlayAnnotations::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  for (int i = 0; i < 3; ++i)
  {
    os << indent << "LabelCornerPositions[" << i << "]: (" << this->LabelCornerPositions[i][0]
       << ", " << this->LabelCornerPositions[i][1] << ")\n";
  }
}
