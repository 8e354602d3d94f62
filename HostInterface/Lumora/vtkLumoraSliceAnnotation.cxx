#include "vtkLumoraSliceAnnotation.h"

#include "vtkLumoraSliceLogic.h"
#include "vtkSCNXScalarVolumeDisplayNode.h"
#include "vtkSCNXScalarVolumeNode.h"
#include "vtkSCNXSliceNode.h"

#include <vtkCoordinate.h>
#include <vtkCornerAnnotation.h>
#include <vtkMath.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkTextActor.h>
#include <vtkTextProperty.h>

#include <algorithm>
#include <cmath>
#include <sstream>

vtkObjectFactoryNewMacro(vtkLumoraSliceAnnotation);

namespace
{
// A direction names an axis when it leans along it by more than 22.5 degrees off the plane
// normal to that axis: sin(22.5 deg).
const double LeaningAlong = 0.3827;
const char PositiveLetters[] = { 'R', 'A', 'S' };
const char NegativeLetters[] = { 'L', 'P', 'I' };

std::string Number(double value, int decimals)
{
  std::ostringstream text;
  text.setf(std::ios::fixed);
  text.precision(decimals);
  // No "-0.0" for a value that rounds to zero.
  text << (std::fabs(value) < 0.5 * std::pow(10.0, -decimals) ? 0.0 : value);
  return text.str();
}

const int TextSize = 14;
const double CornerMargin = 0.01;
// Pixels from the top edge's letters down to the slice position: the letters' line and a gap.
const double LineBelowTheEdge = 1.6 * TextSize;

// A text actor renders its text again whenever it is set, even to the same text.
void SetInput(vtkTextActor* actor, const std::string& text)
{
  const char* shown = actor->GetInput();
  if (!shown || text != shown)
  {
    actor->SetInput(text.c_str());
  }
}

std::string SlicePosition(vtkLumoraSliceLogic* logic)
{
  vtkMatrix4x4* sliceToRAS = logic->GetSliceNode()->GetSliceToRAS();
  const double normal[3] = { sliceToRAS->GetElement(0, 2), sliceToRAS->GetElement(1, 2),
    sliceToRAS->GetElement(2, 2) };
  const double offset = logic->GetSliceOffset();
  std::string text = vtkLumoraSliceAnnotation::DirectionLetters(normal) + " " +
    Number(offset, 1) + " mm";
  double range[2];
  const double spacing = logic->GetSliceSpacing();
  if (logic->IsSliceOffsetInVolume(offset) && logic->GetSliceOffsetRange(range))
  {
    const long count = std::lround((range[1] - range[0]) / spacing) + 1;
    const long index = std::lround((offset - range[0]) / spacing) + 1;
    text += "  slice " + std::to_string(index) + "/" + std::to_string(count);
  }
  return text;
}
}

std::string vtkLumoraSliceAnnotation::DirectionLetters(const double direction[3])
{
  double unit[3] = { direction[0], direction[1], direction[2] };
  if (vtkMath::Normalize(unit) == 0.0)
  {
    return "";
  }
  int order[3] = { 0, 1, 2 };
  std::sort(order, order + 3,
    [&unit](int a, int b) { return std::fabs(unit[a]) > std::fabs(unit[b]); });
  std::string letters;
  for (int axis : order)
  {
    if (std::fabs(unit[axis]) > LeaningAlong)
    {
      letters += unit[axis] > 0.0 ? PositiveLetters[axis] : NegativeLetters[axis];
    }
  }
  return letters;
}

std::string vtkLumoraSliceAnnotation::CursorReadout(
  vtkLumoraSliceLogic* logic, const int position[2])
{
  double ras[3];
  double value = 0.0;
  const bool inside = logic->GetBackgroundValueAtXY(position[0], position[1], ras, value) != 0;
  std::string text = "RAS " + Number(ras[0], 1) + ", " + Number(ras[1], 1) + ", " +
    Number(ras[2], 1) + " mm";
  if (inside)
  {
    std::ostringstream shown;
    shown.precision(6);
    shown << value;
    text += "  value " + shown.str();
  }
  return text;
}

vtkLumoraSliceAnnotation::vtkLumoraSliceAnnotation()
  : SlicePositionActor(vtkSmartPointer<vtkTextActor>::New())
  , WindowLevelActor(vtkSmartPointer<vtkTextActor>::New())
{
  // The corner annotation's own font size and look, in its corners' places.
  for (vtkTextActor* actor : { this->SlicePositionActor.GetPointer(),
         this->WindowLevelActor.GetPointer() })
  {
    actor->SetTextScaleModeToNone();
    actor->GetTextProperty()->SetFontSize(TextSize);
    actor->GetTextProperty()->ShadowOn();
    actor->GetPositionCoordinate()->SetCoordinateSystemToNormalizedViewport();
  }
  // Upper right, as a module may write its own lines into the corner annotation's upper left;
  // a line below the top edge's direction letters, which a narrow view's text would run into.
  this->SlicePositionActor->GetTextProperty()->SetVerticalJustificationToTop();
  this->SlicePositionActor->GetTextProperty()->SetJustificationToRight();
  vtkNew<vtkCoordinate> topRight;
  topRight->SetCoordinateSystemToNormalizedViewport();
  topRight->SetValue(1.0 - CornerMargin, 1.0 - CornerMargin);
  vtkCoordinate* position = this->SlicePositionActor->GetPositionCoordinate();
  position->SetCoordinateSystemToDisplay();
  position->SetReferenceCoordinate(topRight);
  position->SetValue(0.0, -LineBelowTheEdge);
  this->WindowLevelActor->GetTextProperty()->SetVerticalJustificationToBottom();
  this->WindowLevelActor->SetPosition(CornerMargin, CornerMargin);
}

vtkLumoraSliceAnnotation::~vtkLumoraSliceAnnotation() = default;

void vtkLumoraSliceAnnotation::SetCornerAnnotation(vtkCornerAnnotation* annotation)
{
  if (annotation != this->CornerAnnotation)
  {
    this->CornerAnnotation = annotation;
    this->Modified();
  }
}

vtkTextActor* vtkLumoraSliceAnnotation::GetSlicePositionActor()
{
  return this->SlicePositionActor;
}

vtkTextActor* vtkLumoraSliceAnnotation::GetWindowLevelActor()
{
  return this->WindowLevelActor;
}

void vtkLumoraSliceAnnotation::Update(vtkLumoraSliceLogic* logic)
{
  if (!logic)
  {
    if (this->CornerAnnotation)
    {
      this->CornerAnnotation->ClearAllTexts();
    }
    SetInput(this->SlicePositionActor, "");
    SetInput(this->WindowLevelActor, "");
    return;
  }
  if (this->CornerAnnotation)
  {
    // The view's x axis points right, its y axis up (SliceToRAS columns 0 and 1). The corner
    // annotation keeps a text that does not change as it is.
    vtkMatrix4x4* sliceToRAS = logic->GetSliceNode()->GetSliceToRAS();
    double x[3];
    double y[3];
    for (int r = 0; r < 3; ++r)
    {
      x[r] = sliceToRAS->GetElement(r, 0);
      y[r] = sliceToRAS->GetElement(r, 1);
    }
    const double minusX[3] = { -x[0], -x[1], -x[2] };
    const double minusY[3] = { -y[0], -y[1], -y[2] };
    this->CornerAnnotation->SetText(vtkCornerAnnotation::RightEdge, DirectionLetters(x).c_str());
    this->CornerAnnotation->SetText(
      vtkCornerAnnotation::LeftEdge, DirectionLetters(minusX).c_str());
    this->CornerAnnotation->SetText(vtkCornerAnnotation::UpperEdge, DirectionLetters(y).c_str());
    this->CornerAnnotation->SetText(
      vtkCornerAnnotation::LowerEdge, DirectionLetters(minusY).c_str());
  }
  SetInput(this->SlicePositionActor, SlicePosition(logic));

  auto* volume = vtkSCNXScalarVolumeNode::SafeDownCast(logic->GetBackgroundVolumeNode());
  vtkSCNXScalarVolumeDisplayNode* display =
    volume ? volume->GetScalarVolumeDisplayNode() : nullptr;
  SetInput(this->WindowLevelActor, display ? "W " + Number(display->GetWindow(), 0) + "  L " +
      Number(display->GetLevel(), 0)
                                           : "");
}

void vtkLumoraSliceAnnotation::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}
