/*
 * Draws a needle as a line and a tip circle in one slice view at a time, with a gate text in the
 * corner. Show projects the two RAS ends to view pixels, moves the props to the given view if
 * needed and updates the sources that feed the actors. It also keeps the RAS ends, from which
 * FollowView projects again once the view's geometry has changed. Membership of the tip actor in
 * the renderer, not its visibility flag, is what counts as shown there. Remove works on the
 * remembered view, so it has to run before another view is stored.
 */
#include "vtkAcuvaneSliceViewNeedle.h"

#include "vtkLumoraRenderWidget.h"
#include "vtkLumoraSliceGUI.h"
#include "vtkLumoraSliceViewer.h"
#include "vtkSCNXSliceNode.h"

#include <vtkActor.h>
#include <vtkCoordinate.h>
#include <vtkGlyphSource2D.h>
#include <vtkLineSource.h>
#include <vtkMath.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>
#include <vtkTextActor.h>
#include <vtkTextProperty.h>

#include <algorithm>
#include <cmath>

vtkObjectFactoryNewMacro(vtkAcuvaneSliceViewNeedle);

namespace
{
// In front of the slice image, as the view's fiducials are.
constexpr double MarkDepth = 1.0;
// World units are view pixels here, so the circle stays 14 pixels across at any zoom.
constexpr double TipCirclePixels = 14.0;

vtkRenderer* RendererOf(vtkLumoraSliceGUI* view)
{
  // A weak pointer whose view was deleted arrives as null and gives a null renderer. Past that
  // check, the viewer and its render widget must exist.
  return view ? view->GetSliceViewer()->GetRenderWidget()->GetRenderer() : nullptr;
}

}

vtkAcuvaneSliceViewNeedle::vtkAcuvaneSliceViewNeedle()
{
  this->LineSource = vtkSmartPointer<vtkLineSource>::New();
  vtkNew<vtkPolyDataMapper> lineMapper;
  // The pipeline stays connected, so later calls move the line by setting the source's points
  // alone.
  lineMapper->SetInputConnection(this->LineSource->GetOutputPort());
  this->LineActor = vtkSmartPointer<vtkActor>::New();
  this->LineActor->SetMapper(lineMapper);
  this->LineActor->GetProperty()->SetColor(0.0, 0.8, 1.0);
  this->LineActor->GetProperty()->SetLineWidth(2.0f);

  this->TipSource = vtkSmartPointer<vtkGlyphSource2D>::New();
  this->TipSource->SetGlyphTypeToCircle();
  this->TipSource->SetScale(TipCirclePixels);
  vtkNew<vtkPolyDataMapper> tipMapper;
  tipMapper->SetInputConnection(this->TipSource->GetOutputPort());
  // The glyph source puts its own colour scalars on its output; with scalars on, the mapper would
  // use them in place of the actor's red.
  tipMapper->ScalarVisibilityOff();
  this->TipActor = vtkSmartPointer<vtkActor>::New();
  this->TipActor->SetMapper(tipMapper);
  this->TipActor->GetProperty()->SetColor(1.0, 0.0, 0.0);
  this->TipActor->GetProperty()->SetLineWidth(2.0f);
  // Bottom right: the view's own texts hold the other corners.
  this->GateText = vtkSmartPointer<vtkTextActor>::New();
  this->GateText->GetPositionCoordinate()->SetCoordinateSystemToNormalizedViewport();
  // A fraction of the viewport, so the text keeps its corner when the view is resized: in a view
  // 500 pixels wide it ends at x = 490 and, right-justified, grows to the left.
  this->GateText->GetPositionCoordinate()->SetValue(0.98, 0.02);
  this->GateText->GetTextProperty()->SetJustificationToRight();
  this->GateText->GetTextProperty()->SetFontSize(16);
  this->GateText->GetTextProperty()->SetBold(1);
  this->GateText->SetVisibility(false);
}

vtkAcuvaneSliceViewNeedle::~vtkAcuvaneSliceViewNeedle()
{
  // The renderer holds references to the props and would go on drawing them after this object is
  // gone.
  this->Remove();
}

vtkActor* vtkAcuvaneSliceViewNeedle::GetLineActor()
{
  return this->LineActor;
}

vtkActor* vtkAcuvaneSliceViewNeedle::GetTipActor()
{
  return this->TipActor;
}

void vtkAcuvaneSliceViewNeedle::Show(
  vtkLumoraSliceGUI* view, const double toolRAS[3], const double tipRAS[3])
{
  if (!view || !view->GetSliceNode())
  {
    return;
  }
  // The view's world frame is its view pixels (vtkLumoraSliceViewer).
  double toolWorld[3], tipWorld[3];
  // Both ends are projected before any member changes, so a failed projection leaves the earlier
  // needle and its stored points as they were.
  if (!view->GetSliceNode()->RASToXY(toolRAS, toolWorld) ||
    !view->GetSliceNode()->RASToXY(tipRAS, tipWorld))
  {
    return;
  }
  toolWorld[2] = tipWorld[2] = MarkDepth;
  if (view != this->View)
  {
    // Must come before View is reassigned, since Remove takes the props out of the view stored
    // there.
    this->Remove();
    this->View = view;
  }
  // Stored ahead of the early return below, so FollowView starts from the latest pose even when
  // that pose was not drawn.
  std::copy(toolRAS, toolRAS + 3, this->ToolRAS);
  std::copy(tipRAS, tipRAS + 3, this->TipRAS);
  vtkRenderer* renderer = RendererOf(view);
  // A pose that moves neither end by a tenth of a pixel (the world's unit) leaves the view as
  // drawn.
  auto near = [](const double* a, const double* b) {
    return std::sqrt(vtkMath::Distance2BetweenPoints(a, b)) < MinimumMovePixels;
  };
  // Compares with the ends last drawn, not the last pose received, so slow drift adds up: with
  // steps of 0.06 pixel the first is skipped and the second, 0.12 from the drawn point, is drawn.
  if (renderer->HasViewProp(this->LineActor) && renderer->HasViewProp(this->TipActor) &&
    near(this->LineSource->GetPoint1(), toolWorld) && near(this->LineSource->GetPoint2(), tipWorld))
  {
    return;
  }
  this->LineSource->SetPoint1(toolWorld);
  this->LineSource->SetPoint2(tipWorld);
  this->TipSource->SetCenter(tipWorld);
  // Changes together with the drawn circle; a skipped pose leaves it alone.
  this->TipPixel[0] = tipWorld[0];
  this->TipPixel[1] = tipWorld[1];
  for (vtkActor* actor : { this->LineActor.GetPointer(), this->TipActor.GetPointer() })
  {
    if (!renderer->HasViewProp(actor))
    {
      renderer->AddActor(actor);
    }
  }
  if (!renderer->HasViewProp(this->GateText))
  {
    renderer->AddActor2D(this->GateText);
  }
  view->RequestRender();
}

void vtkAcuvaneSliceViewNeedle::FollowView()
{
  vtkRenderer* renderer = RendererOf(this->View);
  if (renderer && renderer->HasViewProp(this->TipActor))
  {
    // Show copies its arguments into ToolRAS and TipRAS. Passing the members themselves would make
    // source and destination of std::copy the same range, which it does not allow.
    const double tool[3] = { this->ToolRAS[0], this->ToolRAS[1], this->ToolRAS[2] };
    const double tip[3] = { this->TipRAS[0], this->TipRAS[1], this->TipRAS[2] };
    this->Show(this->View, tool, tip);
  }
}

// Leaves View and the RAS points set. FollowView still does nothing afterwards, because the tip
// actor is no longer in the renderer.
void vtkAcuvaneSliceViewNeedle::Remove()
{
  vtkRenderer* renderer = RendererOf(this->View);
  if (!renderer)
  {
    return;
  }
  bool removed = false;
  for (vtkProp* prop : { static_cast<vtkProp*>(this->LineActor),
         static_cast<vtkProp*>(this->TipActor), static_cast<vtkProp*>(this->GateText) })
  {
    if (renderer->HasViewProp(prop))
    {
      renderer->RemoveViewProp(prop);
      removed = true;
    }
  }
  // A repeated call finds no props and so asks for no render.
  if (removed)
  {
    this->View->RequestRender();
  }
}

void vtkAcuvaneSliceViewNeedle::SetGateText(const char* text, bool in)
{
  // Null and the empty string both hide the text.
  const bool shown = text && *text;
  this->GateText->SetInput(shown ? text : "");
  this->GateText->SetVisibility(shown);
  // In gives (0, 1, 0), green; out gives (1, 0.5, 0), orange. No render is requested here.
  this->GateText->GetTextProperty()->SetColor(in ? 0.0 : 1.0, in ? 1.0 : 0.5, 0.0);
}

vtkTextActor* vtkAcuvaneSliceViewNeedle::GetGateTextActor()
{
  return this->GateText;
}

// The flags live on the actors, so they can be set before the first Show and last through Remove.
// The gate text keeps its own visibility.
void vtkAcuvaneSliceViewNeedle::SetVisibility(bool visible)
{
  this->LineActor->SetVisibility(visible);
  this->TipActor->SetVisibility(visible);
  if (this->View)
  {
    this->View->RequestRender();
  }
}

void vtkAcuvaneSliceViewNeedle::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "TipPixel: (" << this->TipPixel[0] << ", " << this->TipPixel[1] << ")\n";
}
