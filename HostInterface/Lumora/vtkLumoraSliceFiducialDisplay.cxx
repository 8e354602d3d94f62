/*
 * Keeps the props of a slice view in step with the fiducial lists of the logic's scene. An
 * observed event, unless the scene is still loading, goes through Callback to Update, which renews
 * the observers, drops every prop and builds them again list by list; Callback then raises
 * ModifiedEvent. The lists share one record of covered boxes, Taken, so a later list's labels also
 * keep clear of what an earlier list drew.
 */
#include "vtkLumoraSliceFiducialDisplay.h"

#include "vtkLumoraSliceLogic.h"
#include "vtkSCNXFiducialListNode.h"
#include "vtkSCNXScene.h"
#include "vtkSCNXSliceNode.h"

#include <vtkActor.h>
#include <vtkCallbackCommand.h>
#include <vtkCoordinate.h>
#include <vtkGlyphSource2D.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>
#include <vtkTextActor.h>
#include <vtkTextProperty.h>

#include <vtkRenderWindow.h>
#include <vtkTextRenderer.h>

#include <algorithm>
#include <array>
#include <cmath>

vtkObjectFactoryNewMacro(vtkLumoraSliceFiducialDisplay);

namespace
{
// Above the view image (z = 0), towards the camera.
const double MarkDepth = 1.0;

// The 2D shape that stands for a fiducial list's glyph type. Always an outline: a filled mark
// would hide what it marks (a target's lesion).
void SetShape(vtkGlyphSource2D* source, int glyphType)
{
  using List = vtkSCNXFiducialListNode;
  source->SetFilled(false);
  switch (glyphType)
  {
    case List::StarBurst2D:
      source->SetGlyphTypeToDiamond();
      source->CrossOn();
      break;
    case List::Sphere3D:
      source->SetGlyphTypeToCircle();
      break;
    case List::Diamond3D:
      source->SetGlyphTypeToDiamond();
      break;
    default:
      // The other shapes have the same numbers as VTK's 2D glyphs.
      source->SetGlyphType(glyphType);
  }
}

using Box = std::array<double, 4>; // x0, y0, x1, y1 in view pixels

bool Overlap(const Box& a, const Box& b)
{
  // Boxes that only touch do not overlap: x from 0 to 10 and x from 10 to 20 fail the second test,
  // 10 < 10.
  return a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3];
}
}

vtkLumoraSliceFiducialDisplay::vtkLumoraSliceFiducialDisplay()
  : Command(vtkSmartPointer<vtkCallbackCommand>::New())
{
  this->Command->SetClientData(this);
  this->Command->SetCallback(&vtkLumoraSliceFiducialDisplay::Callback);
}

vtkLumoraSliceFiducialDisplay::~vtkLumoraSliceFiducialDisplay()
{
  // Cleared first, so that an event still arriving finds no object to update. RemoveProps is
  // needed as well, because SetSliceLogic returns at once when the weakly held logic is already
  // gone, and the props would stay in the renderer.
  this->Command->SetClientData(nullptr);
  this->SetSliceLogic(nullptr);
  this->RemoveProps();
}

void vtkLumoraSliceFiducialDisplay::SetSliceLogic(vtkLumoraSliceLogic* logic)
{
  if (logic == this->SliceLogic)
  {
    return;
  }
  if (this->SliceLogic)
  {
    this->SliceLogic->RemoveObserver(this->Command);
  }
  this->SliceLogic = logic;
  if (logic)
  {
    logic->AddObserver(vtkCommand::ModifiedEvent, this->Command);
  }
  this->Update();
  this->Modified();
}

vtkLumoraSliceLogic* vtkLumoraSliceFiducialDisplay::GetSliceLogic()
{
  return this->SliceLogic;
}

void vtkLumoraSliceFiducialDisplay::SetRenderer(vtkRenderer* renderer)
{
  if (renderer == this->Renderer)
  {
    return;
  }
  // Must run before the pointer changes: RemoveProps takes the props out of whatever Renderer
  // points to.
  this->RemoveProps();
  this->Renderer = renderer;
  this->Update();
  this->Modified();
}

vtkRenderer* vtkLumoraSliceFiducialDisplay::GetRenderer()
{
  return this->Renderer;
}

void vtkLumoraSliceFiducialDisplay::Callback(
  vtkObject* caller, unsigned long event, void* clientData, void*)
{
  auto* self = static_cast<vtkLumoraSliceFiducialDisplay*>(clientData);
  // Once for a scene read, on its SceneLoadedEvent.
  if (self && caller == self->Scene && event != vtkSCNXScene::SceneLoadedEvent &&
    self->Scene->IsLoadingScene())
  {
    return;
  }
  if (self)
  {
    // The props are rebuilt before the event goes out, so a listener that renders on it draws the
    // new ones. InvokeEvent, unlike Modified, leaves this object's modified time alone.
    self->Update();
    self->InvokeEvent(vtkCommand::ModifiedEvent);
  }
}

void vtkLumoraSliceFiducialDisplay::StopObserving()
{
  if (this->Scene)
  {
    this->Scene->RemoveObserver(this->Command);
  }
  for (auto& list : this->Lists)
  {
    if (list)
    {
      list->RemoveObserver(this->Command);
    }
  }
  this->Scene = nullptr;
  this->Lists.clear();
}

void vtkLumoraSliceFiducialDisplay::ObserveNodes()
{
  vtkSCNXScene* scene = this->SliceLogic ? this->SliceLogic->GetSCNXScene() : nullptr;
  std::vector<vtkWeakPointer<vtkSCNXFiducialListNode>> lists;
  if (scene)
  {
    for (vtkSCNXNode* node : scene->GetNodesByClass("vtkSCNXFiducialListNode"))
    {
      lists.emplace_back(vtkSCNXFiducialListNode::SafeDownCast(node));
    }
  }
  // With the same scene and lists, as after a plain slice change, the observers stay. A deleted
  // list leaves a null weak pointer in Lists, which matches no live node, so a new node at the old
  // address is not mistaken for one already observed.
  if (scene == this->Scene && lists == this->Lists)
  {
    return;
  }
  // Comes before the assignments, since it finds the old observers through the old Scene and
  // Lists.
  this->StopObserving();
  this->Scene = scene;
  this->Lists = lists;
  if (scene)
  {
    scene->AddObserver(vtkSCNXScene::NodeAddedEvent, this->Command);
    scene->AddObserver(vtkSCNXScene::NodeRemovedEvent, this->Command);
    scene->AddObserver(vtkSCNXScene::SceneLoadedEvent, this->Command);
  }
  for (auto& list : this->Lists)
  {
    list->AddObserver(vtkCommand::ModifiedEvent, this->Command);
  }
}

void vtkLumoraSliceFiducialDisplay::RemoveProps()
{
  for (auto& prop : this->Props)
  {
    if (this->Renderer)
    {
      this->Renderer->RemoveViewProp(prop);
    }
  }
  this->Props.clear();
  // Emptied with the props; otherwise the next labels would dodge marks that are no longer drawn.
  this->Taken.clear();
  this->NumberOfShownFiducials = 0;
}

void vtkLumoraSliceFiducialDisplay::Update()
{
  if (!this->SliceLogic)
  {
    this->StopObserving();
  }
  else
  {
    this->ObserveNodes();
  }
  // Without a logic, StopObserving has emptied Lists by now, so AddList can use SliceLogic
  // untested. The old props go even if nothing new is drawn.
  this->RemoveProps();
  if (!this->Renderer)
  {
    return;
  }
  for (auto& list : this->Lists)
  {
    if (list)
    {
      this->AddList(list);
    }
  }
  for (auto& prop : this->Props)
  {
    this->Renderer->AddViewProp(prop);
  }
}

void vtkLumoraSliceFiducialDisplay::AddList(vtkSCNXFiducialListNode* list)
{
  vtkSCNXSliceNode* slice = this->SliceLogic->GetSliceNode();
  // XY's third axis is the plane's normal scaled by the slice node's depth per pixel: divide
  // by its length to get millimetres from the plane.
  vtkMatrix4x4* xyToRAS = slice->GetXYToRAS();
  const double normalLength = std::sqrt(std::pow(xyToRAS->GetElement(0, 2), 2) +
    std::pow(xyToRAS->GetElement(1, 2), 2) + std::pow(xyToRAS->GetElement(2, 2), 2));
  const double tolerance = 0.5 * this->SliceLogic->GetSliceSpacing();
  const double mmPerPixel = slice->GetFieldOfView()[0] / slice->GetDimensions()[0];
  // Written as a negation so that NaN, as from 0/0, is refused along with zero; the sizes below
  // divide by this value.
  if (!(mmPerPixel > 0.0))
  {
    return;
  }
  // A field of view of 250 mm over 500 pixels gives 0.5 mm per pixel: a 5 mm symbol is 10 pixels
  // wide. A 3 mm text would be 6 pixels and is raised to the smallest font size, 8.
  const double glyphPixels = list->GetSymbolScale() / mmPerPixel;
  const int fontPixels =
    static_cast<int>(std::lround(std::clamp(list->GetTextScale() / mmPerPixel, 8.0, 72.0)));

  // Marks first, so that every label can keep clear of every mark.
  struct Shown
  {
    // Color and Text are borrowed pointers, so the list must not change until the label loop has
    // ended.
    double XY[2];
    const double* Color;
    const char* Text;
  };
  std::vector<Shown> shown;
  for (int n = 0; n < list->GetNumberOfFiducials(); ++n)
  {
    float point[3];
    list->GetNthFiducialXYZ(n, point);
    const double ras[3] = { point[0], point[1], point[2] };
    double xy[3];
    // With a spacing of 2.5 mm the tolerance is 1.25 mm. At a normal length of 0.5 a point with
    // xy[2] = 2 lies 1 mm away and is drawn; one with xy[2] = 3 lies 1.5 mm away and is skipped. A
    // point exactly at the tolerance is drawn.
    if (!list->GetNthFiducialVisibility(n) || !slice->RASToXY(ras, xy) ||
      std::fabs(xy[2]) * normalLength > tolerance)
    {
      continue;
    }
    const double* color =
      list->GetNthFiducialSelected(n) ? list->GetSelectedColor() : list->GetColor();

    vtkNew<vtkGlyphSource2D> glyph;
    SetShape(glyph, list->GetGlyphType());
    glyph->SetCenter(xy[0], xy[1], MarkDepth);
    glyph->SetScale(glyphPixels);
    vtkNew<vtkPolyDataMapper> mapper;
    mapper->SetInputConnection(glyph->GetOutputPort());
    mapper->ScalarVisibilityOff();
    vtkNew<vtkActor> mark;
    mark->SetMapper(mapper);
    mark->GetProperty()->SetColor(color[0], color[1], color[2]);
    mark->GetProperty()->SetOpacity(list->GetOpacity());
    mark->GetProperty()->SetLineWidth(2.0f);
    this->Props.emplace_back(mark);
    // One pixel of margin on each side: a 10 pixel glyph at (100, 100) covers 94 to 106 both ways.
    const double half = glyphPixels / 2.0 + 1.0;
    this->Taken.push_back({ xy[0] - half, xy[1] - half, xy[0] + half, xy[1] + half });
    shown.push_back({ { xy[0], xy[1] }, color, list->GetNthFiducialLabelText(n) });
    ++this->NumberOfShownFiducials;
  }

  // The text is measured at the window's resolution, so that the boxes match the size it is drawn
  // at.
  vtkRenderWindow* window = this->Renderer->GetRenderWindow();
  const int dpi = window ? window->GetDPI() : 72;
  for (const Shown& fiducial : shown)
  {
    if (!fiducial.Text || !*fiducial.Text)
    {
      continue;
    }
    vtkNew<vtkTextActor> label;
    label->SetInput(fiducial.Text);
    label->GetPositionCoordinate()->SetCoordinateSystemToWorld();
    vtkTextProperty* style = label->GetTextProperty();
    style->SetFontSize(fontPixels);
    style->SetColor(fiducial.Color[0], fiducial.Color[1], fiducial.Color[2]);
    style->SetOpacity(list->GetOpacity());
    int extent[4] = { 0, 0, 0, 0 };
    vtkTextRenderer* text = vtkTextRenderer::GetInstance();
    if (text)
    {
      text->GetBoundingBox(style, fiducial.Text, extent, dpi);
    }
    // The bounds include both end pixels, so 0 to 39 is 40 wide. Without a text renderer the
    // extent stays zero and the label counts as one pixel.
    const double w = extent[1] - extent[0] + 1, h = extent[3] - extent[2] + 1;
    // Right of the mark, as labels are read; where that meets another mark or label (a short
    // path's "Target" running into "Entry"), left of it, then above, then below.
    const double x = fiducial.XY[0], y = fiducial.XY[1];
    // Two pixels more than the mark's own box reaches, so a label is not blocked by its own mark.
    // For a 10 pixel glyph at (100, 100) the gap is 8, and a label 40 by 12 first tries x 108 to
    // 148, y 94 to 106.
    const double gap = glyphPixels / 2.0 + 3.0;
    const Box places[] = { { x + gap, y - h / 2, x + gap + w, y + h / 2 },
      { x - gap - w, y - h / 2, x - gap, y + h / 2 },
      { x - w / 2, y + gap, x + w / 2, y + gap + h },
      { x - w / 2, y - gap - h, x + w / 2, y - gap } };
    const Box* place = std::find_if(std::begin(places), std::end(places), [this](const Box& b) {
      return std::none_of(
        this->Taken.begin(), this->Taken.end(), [&b](const Box& t) { return Overlap(b, t); });
    });
    // With all four places taken, the label goes to the right and overlaps rather than being left
    // out.
    if (place == std::end(places))
    {
      place = places;
    }
    // The position is the box's left edge at half its height, which the centred vertical
    // justification below relies on.
    label->SetPosition((*place)[0], ((*place)[1] + (*place)[3]) / 2);
    style->SetVerticalJustificationToCentered();
    this->Taken.push_back(*place);
    this->Props.emplace_back(label);
  }
}

void vtkLumoraSliceFiducialDisplay::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "SliceLogic: " << this->SliceLogic.GetPointer() << "\n";
  os << indent << "NumberOfShownFiducials: " << this->NumberOfShownFiducials << "\n";
}
