#include <itkMetaDataObject.h>

#include "AcuvanePicture.h"
#include "LumoraHostFixture.h"

#include "vtkAcuvanePhantomVolumes.h"
#include "vtkKWEntry.h"
#include "vtkKWScaleWithEntry.h"
#include "vtkKWText.h"
#include "vtkKWTextWindow.h"
#include "vtkKWTextWithScrollbars.h"
#include "vtkLumoraInteractorStyle.h"
#include "vtkLumoraMainMenu.h"
#include "vtkLumoraScreenshot.h"
#include "vtkLumoraSliceAnnotation.h"
#include "vtkLumoraSliceFiducialDisplay.h"
#include "vtkLumoraSliceLogic.h"
#include "vtkSCNXScalarVolumeDisplayNode.h"
#include "vtkSCNXFiducialListNode.h"
#include "vtkSCNXScalarVolumeNode.h"
#include "vtkSCNXScene.h"
#include "vtkSCNXSliceNode.h"

#include <vtkCallbackCommand.h>
#include <vtkCornerAnnotation.h>
#include <vtkTextActor.h>
#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>

namespace
{
// Keeps what the style raised: event ids, positions and key symbols.
struct StyleLog
{
  // The style's callback holds this object's address, so the log must stay in place while it
  // records. The call data is read according to the event: a C string for a key, two ints for a
  // press or a move. Both are copied at once, so the log does not depend on how long the sender
  // keeps them.
  explicit StyleLog(vtkObject* style)
  {
    this->Command->SetClientData(this);
    this->Command->SetCallback([](vtkObject*, unsigned long event, void* self, void* data) {
      auto* log = static_cast<StyleLog*>(self);
      log->Events.push_back(event);
      if (event == vtkCommand::KeyPressEvent)
      {
        log->Keys.emplace_back(static_cast<const char*>(data));
      }
      else
      {
        const int* position = static_cast<int*>(data);
        log->Positions.push_back({ position[0], position[1] });
      }
    });
    for (unsigned long event :
      { vtkCommand::LeftButtonPressEvent, vtkCommand::KeyPressEvent, vtkCommand::MouseMoveEvent })
    {
      style->AddObserver(event, this->Command);
    }
  }
  // Events gets an entry for each event, Positions only for presses and moves, Keys only for keys.
  // Positions[i] therefore belongs to Events[i] only while no key has been logged.
  std::vector<unsigned long> Events;
  std::vector<std::pair<int, int>> Positions;
  std::vector<std::string> Keys;
  vtkNew<vtkCallbackCommand> Command;
};
}

class LumoraSliceViewTest : public LumoraHostTest
{
protected:
  void SetUp() override
  {
    LumoraHostTest::SetUp();
    const std::string folder = this->WritePhantom();
    // A failed ASSERT leaves only this function, so a derived SetUp has to test for the failure
    // itself before it uses Volume.
    ASSERT_FALSE(folder.empty());
    this->Volume = this->Host->LoadVolume((folder + "/planning.nrrd").c_str());
    ASSERT_NE(this->Volume, nullptr);
    this->Settle();
  }

  // Puts the Red plane through the first target (the axial plane's offset is its S) and
  // returns where the slice node puts the target's centre: view pixel x, y and z (0 on the plane).
  std::array<double, 3> ShowTarget()
  {
    vtkLumoraSliceLogic* logic = this->Red()->GetLogic();
    double target[3];
    vtkAcuvanePhantomVolumes::GetTargetRAS(0, target);
    logic->SetSliceOffset(target[2]);
    this->Settle();
    vtkNew<vtkMatrix4x4> rasToXY;
    vtkMatrix4x4::Invert(logic->GetSliceNode()->GetXYToRAS(), rasToXY);
    const double ras[4] = { target[0], target[1], target[2], 1.0 };
    double xy[4];
    rasToXY->MultiplyPoint(ras, xy);
    return { xy[0], xy[1], xy[2] };
  }

  // The view pixel nearest to the target's centre.
  std::pair<int, int> ShowTargetPixel()
  {
    const std::array<double, 3> xy = this->ShowTarget();
    // Pixel centres lie at whole coordinates, so rounding picks the nearest one: 99.7 becomes 100,
    // where a plain cast would give 99.
    return { static_cast<int>(std::lround(xy[0])), static_cast<int>(std::lround(xy[1])) };
  }

  // Borrowed from the host, which loaded it; the fixture does not release it.
  vtkSCNXScalarVolumeNode* Volume = nullptr;
};

TEST_F(LumoraSliceViewTest, RedViewShowsThePhantomWhereTheSliceGeometryPutsIt)
{
  vtkLumoraSliceLogic* logic = this->Red()->GetLogic();
  const std::array<double, 3> xy = this->ShowTarget();
  EXPECT_NEAR(xy[2], 0.0, 1e-6);

  vtkNew<vtkImageData> shot;
  std::string error;
  ASSERT_TRUE(vtkLumoraScreenshot::GrabRenderWindow(
    this->Red()->GetSliceViewer()->GetRenderWidget()->GetRenderWindow(), shot, error))
    << error;
  int dims[3];
  shot->GetDimensions(dims);
  const int* view = logic->GetSliceNode()->GetDimensions();
  ASSERT_EQ(dims[0], view[0]);
  ASSERT_EQ(dims[1], view[1]);
  const int x = static_cast<int>(std::lround(xy[0]));
  const int y = static_cast<int>(std::lround(xy[1]));
  ASSERT_TRUE(x > 0 && y > 0 && x < dims[0] - 1 && y < dims[1] - 1) << x << " " << y;

  const AcuvanePicture picture(shot);
  const double background = picture.At(1, 1).Grey();
  const double targetGrey = picture.At(x, y).Grey();
  EXPECT_LT(background, 5.0);
  EXPECT_GT(targetGrey, background + 50.0) << "at " << x << ", " << y;
  // Soft tissue a little beside the target is body too: brighter than air, darker than it.
  const double radius = vtkAcuvanePhantomVolumes::GetTargetDiameter(0) / 2.0;
  const double mmPerPixel = logic->GetSliceNode()->GetFieldOfView()[0] / view[0];
  const int beside = x + static_cast<int>(std::ceil(2.0 * radius / mmPerPixel)) + 2;
  EXPECT_GT(picture.At(beside, y).Grey(), background + 10.0);
  EXPECT_LT(picture.At(beside, y).Grey(), targetGrey);
}

TEST_F(LumoraSliceViewTest, ClickThroughXArrivesAtTheStyleWithItsViewPosition)
{
  StyleLog log(this->Red()->GetInteractorStyle());
  this->PressButton(this->Red(), 1, 120, 45);
  // Exactly one event: a press must not be delivered twice or bring a move with it.
  ASSERT_EQ(log.Events.size(), 1u);
  EXPECT_EQ(log.Events[0], vtkCommand::LeftButtonPressEvent);
  EXPECT_EQ(log.Positions[0], std::make_pair(120, 45));

  // The scripted click takes the same road.
  Tcl_Interp* interp = this->Host->GetMainInterp();
  ASSERT_EQ(Tcl_Eval(interp, "lumora interact Red click 7 300"), TCL_OK);
  ASSERT_EQ(Tcl_Eval(interp, "lumora interact Red move 8 301"), TCL_OK);
  ASSERT_EQ(log.Events.size(), 3u);
  EXPECT_EQ(log.Positions[1], std::make_pair(7, 300));
  EXPECT_EQ(log.Events[2], vtkCommand::MouseMoveEvent);
  EXPECT_EQ(log.Positions[2], std::make_pair(8, 301));
  // A coordinate that is no number and a view that does not exist are Tcl errors; neither may turn
  // into a click.
  EXPECT_EQ(Tcl_Eval(interp, "lumora interact Red click x 1"), TCL_ERROR);
  EXPECT_EQ(Tcl_Eval(interp, "lumora interact Blue click 1 1"), TCL_ERROR);
}

TEST_F(LumoraSliceViewTest, WheelAndUpDownMoveTheSliceByOneVoxel)
{
  vtkLumoraSliceLogic* logic = this->Red()->GetLogic();
  double spacing[3];
  vtkAcuvanePhantomVolumes::GetSpacing(spacing);
  const double start = logic->GetSliceOffset();

  this->PressButton(this->Red(), 4, 100, 100);
  EXPECT_NEAR(logic->GetSliceOffset(), start + spacing[2], 1e-9);
  this->PressButton(this->Red(), 5, 100, 100);
  this->PressButton(this->Red(), 5, 100, 100);
  EXPECT_NEAR(logic->GetSliceOffset(), start - spacing[2], 1e-9);

  StyleLog log(this->Red()->GetInteractorStyle());
  Tcl_Interp* interp = this->Host->GetMainInterp();
  ASSERT_EQ(Tcl_Eval(interp, "lumora interact Red key Up"), TCL_OK);
  ASSERT_EQ(Tcl_Eval(interp, "lumora interact Red key Up"), TCL_OK);
  EXPECT_NEAR(logic->GetSliceOffset(), start + spacing[2], 1e-9);
  ASSERT_EQ(Tcl_Eval(interp, "lumora interact Red key q"), TCL_OK);
  EXPECT_EQ(log.Keys, (std::vector<std::string>{ "Up", "Up", "q" }));
  // "q" is only a key: the host keeps running and the slice stays.
  EXPECT_NEAR(logic->GetSliceOffset(), start + spacing[2], 1e-9);

  ASSERT_EQ(Tcl_Eval(interp, "lumora slice Red offset 12.25"), TCL_OK);
  EXPECT_DOUBLE_EQ(logic->GetSliceOffset(), 12.25);
  EXPECT_EQ(Tcl_Eval(interp, "lumora slice Red offset {1 [exit]}"), TCL_ERROR);
}

TEST_F(LumoraSliceViewTest, ArrangeShowsOneViewAndFitsIt)
{
  ASSERT_TRUE(this->GUI()->ArrangeSliceViews(vtkLumoraApplicationGUI::OneViewFitted, "Red"));
  this->Settle();
  EXPECT_EQ(this->GUI()->GetSliceViewArrangement(), vtkLumoraApplicationGUI::OneViewFitted);
  EXPECT_FALSE(this->GUI()->ArrangeSliceViews(5, "Blue"));
  EXPECT_FALSE(this->GUI()->ArrangeSliceViews(42, "Red"));
  EXPECT_EQ(this->GUI()->GetSliceViewArrangement(), vtkLumoraApplicationGUI::OneViewFitted);
  // Fitted: the whole volume is in the view and touches two opposite edges.
  vtkSCNXSliceNode* node = this->Red()->GetSliceNode();
  int dims[3];
  vtkAcuvanePhantomVolumes::GetDimensions(dims);
  double spacing[3];
  vtkAcuvanePhantomVolumes::GetSpacing(spacing);
  const double width = dims[0] * spacing[0];
  const double* fov = node->GetFieldOfView();
  EXPECT_GE(fov[0] + 1e-6, width);
  EXPECT_GE(fov[1] + 1e-6, dims[1] * spacing[1]);
  EXPECT_TRUE(std::fabs(fov[0] - width) < 1e-6 || std::fabs(fov[1] - dims[1] * spacing[1]) < 1e-6);
}

namespace
{
// A rectangle of view pixels, (0, 0) at the bottom-left; empty while high < low.
struct PixelBox
{
  // The reversed limits make the first Add set both ends. An empty box keeps these huge values, so
  // a comparison with a real box fails instead of passing by accident.
  double Low[2] = { std::numeric_limits<double>::max(), std::numeric_limits<double>::max() };
  double High[2] = { std::numeric_limits<double>::lowest(),
    std::numeric_limits<double>::lowest() };
  void Add(double x, double y)
  {
    this->Low[0] = std::min(this->Low[0], x);
    this->Low[1] = std::min(this->Low[1], y);
    this->High[0] = std::max(this->High[0], x);
    this->High[1] = std::max(this->High[1], y);
  }
  // The distance between the two ends, not a count of pixels: a box holding pixel indices 3 to 7
  // has size 4, although it covers five pixels.
  double Size(int a) const { return this->High[a] - this->Low[a]; }
  double Centre(int a) const { return (this->Low[a] + this->High[a]) / 2.0; }
};

// Lets a failed expectation print its box in the message.
std::ostream& operator<<(std::ostream& os, const PixelBox& box)
{
  return os << "x " << box.Low[0] << ".." << box.High[0] << ", y " << box.Low[1] << ".."
            << box.High[1];
}

// The IJK box (first and last voxel index per axis) of the voxels above `hu`.
void VoxelsAbove(double hu, int low[3], int high[3])
{
  int dims[3];
  vtkAcuvanePhantomVolumes::GetDimensions(dims);
  const std::vector<int16_t> voxels = vtkAcuvanePhantomVolumes::MakeVolume(false);
  std::fill(low, low + 3, std::numeric_limits<int>::max());
  std::fill(high, high + 3, -1);
  size_t n = 0;
  for (int k = 0; k < dims[2]; ++k)
  {
    for (int j = 0; j < dims[1]; ++j)
    {
      for (int i = 0; i < dims[0]; ++i, ++n)
      {
        if (voxels[n] > hu)
        {
          const int ijk[3] = { i, j, k };
          for (int a = 0; a < 3; ++a)
          {
            low[a] = std::min(low[a], ijk[a]);
            high[a] = std::max(high[a], ijk[a]);
          }
        }
      }
    }
  }
}

// Where the faces of an IJK box of voxels fall in a view, in view pixels.
PixelBox ProjectVoxelBox(const int low[3], const int high[3], vtkSCNXSliceNode* node)
{
  vtkNew<vtkMatrix4x4> ijkToRAS;
  vtkAcuvanePhantomVolumes::GetIJKToRASMatrix(ijkToRAS);
  vtkNew<vtkMatrix4x4> rasToXY;
  vtkMatrix4x4::Invert(node->GetXYToRAS(), rasToXY);
  double ijkToXY[16];
  vtkMatrix4x4::Multiply4x4(rasToXY->GetData(), ijkToRAS->GetData(), ijkToXY);
  PixelBox box;
  for (int corner = 0; corner < 8; ++corner)
  {
    const double ijk[4] = { (corner & 1) ? high[0] + 0.5 : low[0] - 0.5,
      (corner & 2) ? high[1] + 0.5 : low[1] - 0.5, (corner & 4) ? high[2] + 0.5 : low[2] - 0.5,
      1.0 };
    double xy[4];
    vtkMatrix4x4::MultiplyPoint(ijkToXY, ijk, xy);
    box.Add(xy[0], xy[1]);
  }
  return box;
}
}

// Each view's picture, read back from its render window, against where the slice geometry puts
// the phantom. The views cut the body (an elliptic cylinder along S, centred in the volume)
// through the volume's middle, where its cross-sections are widest, so the body's voxel box is
// what each view must show.
class LumoraSliceLayoutTest : public LumoraSliceViewTest
{
protected:
  void SetUp() override
  {
    LumoraSliceViewTest::SetUp();
    if (this->HasFatalFailure())
    {
      return;
    }
    // Soft tissue against fat: the body inside its fat layer, a sharp edge in every view.
    const double hu =
      (vtkAcuvanePhantomVolumes::Fat + vtkAcuvanePhantomVolumes::SoftTissue) / 2.0;
    VoxelsAbove(hu, this->BodyLow, this->BodyHigh);
    int dims[3];
    vtkAcuvanePhantomVolumes::GetDimensions(dims);
    for (int a = 0; a < 3; ++a)
    {
      this->VolumeHigh[a] = dims[a] - 1;
    }
    vtkSCNXScalarVolumeDisplayNode* display = this->Volume->GetScalarVolumeDisplayNode();
    ASSERT_NE(display, nullptr);
    const double black = display->GetLevel() - display->GetWindow() / 2.0;
    const auto grey = [&](double value) {
      return std::clamp((value - black) / display->GetWindow() * 255.0, 0.0, 255.0);
    };
    const double fat = grey(vtkAcuvanePhantomVolumes::Fat);
    const double soft = grey(vtkAcuvanePhantomVolumes::SoftTissue);
    ASSERT_GT(soft - fat, 10.0) << "fat and soft tissue look alike";
    this->BodyGrey = (fat + soft) / 2.0;
  }

  vtkLumoraSliceGUI* View(const char* name) { return this->GUI()->GetMainSliceGUI(name); }

  // The box of the body's pixels in the view's picture; checks that the picture is the size of
  // the view as Tk laid it out and as the slice node says.
  PixelBox PictureBody(vtkLumoraSliceGUI* view)
  {
    vtkLumoraRenderWidget* widget = view->GetSliceViewer()->GetRenderWidget();
    vtkNew<vtkImageData> shot;
    std::string error;
    PixelBox box;
    // The annotation's texts are as bright as the body: the body alone is measured.
    vtkProp* texts[] = { widget->GetCornerAnnotation(),
      view->GetSliceAnnotation()->GetSlicePositionActor(),
      view->GetSliceAnnotation()->GetWindowLevelActor() };
    // The texts are hidden just for the grab and switched on again right after it, so later checks
    // see the view as usual.
    for (vtkProp* text : texts)
    {
      text->VisibilityOff();
    }
    // An EXPECT, because an ASSERT cannot be used in a function that returns a value. It also lets
    // the loop below restore the texts after a failed grab.
    EXPECT_TRUE(vtkLumoraScreenshot::GrabRenderWindow(widget->GetRenderWindow(), shot, error))
      << error;
    for (vtkProp* text : texts)
    {
      text->VisibilityOn();
    }
    int dims[3];
    shot->GetDimensions(dims);
    const int* node = view->GetSliceNode()->GetDimensions();
    const int tkWidth = std::atoi(this->App()->Script("winfo width %s", widget->GetWidgetName()));
    const int tkHeight =
      std::atoi(this->App()->Script("winfo height %s", widget->GetWidgetName()));
    // Picture, slice node and Tk widget must agree on the size; otherwise the geometry would be
    // compared with a picture of another scale.
    EXPECT_EQ(dims[0], node[0]) << view->GetName();
    EXPECT_EQ(dims[1], node[1]) << view->GetName();
    EXPECT_EQ(tkWidth, node[0]) << view->GetName();
    EXPECT_EQ(tkHeight, node[1]) << view->GetName();
    const AcuvanePixelBox body = AcuvanePicture(shot).Bounds(
      [this](const AcuvaneRGB& c) { return c.Grey() > this->BodyGrey; });
    // With no bright pixel the box stays empty, and its extreme limits fail the caller's checks.
    if (!body.IsEmpty())
    {
      box.Add(body.X0, body.Y0);
      box.Add(body.X1, body.Y1);
    }
    return box;
  }

  // The picture shows the body where the geometry puts it, in the middle of the view; returns
  // the body's box in the picture.
  PixelBox ExpectBodyCentred(const char* name)
  {
    vtkLumoraSliceGUI* view = this->View(name);
    vtkSCNXSliceNode* node = view->GetSliceNode();
    // The box measured in the picture is set against the box computed from the slice geometry
    // alone, so an error in drawing cannot hide in both.
    const PixelBox shown = this->PictureBody(view);
    const PixelBox expected = ProjectVoxelBox(this->BodyLow, this->BodyHigh, node);
    const int* dims = node->GetDimensions();
    // Pixel i covers [i - 0.5, i + 0.5]. The body's own edge is interpolated, so it may move
    // by 2 pixels; where the body goes past the view's edge, the picture must reach it exactly.
    for (int a = 0; a < 2; ++a)
    {
      // Turns edges into the pixels just inside them: a low edge at 9.5 gives pixel 10, a high
      // edge at 20.5 gives pixel 20.
      const double low = expected.Low[a] + 0.5;
      const double high = expected.High[a] - 0.5;
      const double last = dims[a] - 1;
      // If the body starts before the view's edge, the expected pixel is clamped to 0 and the
      // tolerance falls to zero. Otherwise two pixels are allowed.
      EXPECT_NEAR(shown.Low[a], std::max(low, 0.0), low < 0.0 ? 0.0 : 2.0)
        << name << " shows " << shown << ", expected " << expected;
      EXPECT_NEAR(shown.High[a], std::min(high, last), high > last ? 0.0 : 2.0)
        << name << " shows " << shown << ", expected " << expected;
      // The middle of the pixel indices, so a view 512 wide has its centre at 255.5. This catches
      // a picture that agrees with the geometry while the geometry itself is off centre.
      EXPECT_NEAR(shown.Centre(a), (dims[a] - 1) / 2.0, 2.0)
        << name << " shows " << shown << " in " << dims[0] << " x " << dims[1];
    }
    return shown;
  }

  // Fitted: the whole volume is in the view and spans its width or its height.
  void ExpectFitted(const char* name)
  {
    vtkSCNXSliceNode* node = this->View(name)->GetSliceNode();
    const int zero[3] = { 0, 0, 0 };
    const PixelBox volume = ProjectVoxelBox(zero, this->VolumeHigh, node);
    const int* dims = node->GetDimensions();
    // These sizes run from face to face, so they are compared with the full pixel count and not
    // with the last index. The small margin absorbs rounding.
    EXPECT_LE(volume.Size(0), dims[0] + 1e-6) << name;
    EXPECT_LE(volume.Size(1), dims[1] + 1e-6) << name;
    EXPECT_TRUE(std::fabs(volume.Size(0) - dims[0]) < 1e-6 ||
      std::fabs(volume.Size(1) - dims[1]) < 1e-6)
      << name << ": the volume covers " << volume << " of " << dims[0] << " x " << dims[1];
  }

  double MillimetresPerPixel(const char* name)
  {
    vtkSCNXSliceNode* node = this->View(name)->GetSliceNode();
    // Gets smaller as the view is zoomed in: showing half the field of view on the same pixels
    // halves it.
    return node->GetFieldOfView()[0] / node->GetDimensions()[0];
  }

  // First and last voxel index on each axis, both inside the box.
  int BodyLow[3];
  int BodyHigh[3];
  int VolumeHigh[3];
  // A pixel brighter than this counts as body.
  double BodyGrey = 0.0;
};

TEST_F(LumoraSliceLayoutTest, EachOfTheThreeViewsShowsTheBodyFittedAndCentred)
{
  for (const char* name : { "Red", "Yellow", "Green" })
  {
    this->ExpectFitted(name);
    this->ExpectBodyCentred(name);
  }
}

TEST_F(LumoraSliceLayoutTest, ResizingTheWindowRefitsAndRecentresEveryView)
{
  // Red zoomed in twice: a resize keeps the zoom against the fitted view.
  vtkLumoraSliceLogic* red = this->View("Red")->GetLogic();
  // Yellow and Green stay fitted, so one resize tests both kinds of view.
  red->ZoomBy(2.0);
  this->Settle();
  for (const char* geometry : { "1100x700", "1600x1000" })
  {
    SCOPED_TRACE(geometry);
    // Remembered to prove that the window really changed; with an unchanged layout the other
    // checks would pass without testing anything.
    const int redWidth = this->View("Red")->GetSliceNode()->GetDimensions()[0];
    // Tk only requests the new size here. The views have it once the events have been handled,
    // which is why Settle follows before anything is measured.
    this->App()->Script("wm geometry . %s", geometry);
    this->Settle();
    EXPECT_NE(this->View("Red")->GetSliceNode()->GetDimensions()[0], redWidth);
    for (const char* name : { "Yellow", "Green" })
    {
      this->ExpectFitted(name);
      this->ExpectBodyCentred(name);
    }
    const double zoomedScale = this->MillimetresPerPixel("Red");
    this->ExpectBodyCentred("Red");
    // Undoes the zoom of 2, so the view must now be exactly fitted at its new size. That shows the
    // resize kept the zoom factor and not the old scale in millimetres.
    red->ZoomBy(0.5);
    this->Settle();
    this->ExpectFitted("Red");
    // Fitted shows twice as many millimetres per pixel as zoomed: 0.4 becomes 0.8.
    EXPECT_NEAR(this->MillimetresPerPixel("Red"), 2.0 * zoomedScale, 1e-9);
    // Zooms in again, so the next window size also starts from a zoomed view.
    red->ZoomBy(2.0);
    this->Settle();
  }
}

TEST_F(LumoraSliceLayoutTest, CtrlWheelZoomsMiddleDragPansAndRResets)
{
  vtkLumoraSliceGUI* red = this->View("Red");
  // Taken before any interaction; the reset at the end must return to this scale.
  const double fitted = this->MillimetresPerPixel("Red");
  const PixelBox before = this->ExpectBodyCentred("Red");
  // Ctrl + wheel forward: one notch zooms in by 1.2.
  this->PressButton(red, 4, 50, 50, ControlMask);
  // Zooming in by 1.2 divides the scale: 0.6 mm per pixel becomes 0.5. The pointer is at 50, 50,
  // yet the body must stay centred, so the zoom works about the middle of the view.
  EXPECT_NEAR(this->MillimetresPerPixel("Red"), fitted / 1.2, 1e-9);
  const PixelBox zoomed = this->ExpectBodyCentred("Red");
  // The body grows by 1.2 until it fills the view. Its size is then capped at the last pixel
  // index, which is the view's width less one. The tolerance covers the interpolated edges on both
  // sides.
  EXPECT_NEAR(zoomed.Size(0), std::min(1.2 * before.Size(0),
    red->GetSliceNode()->GetDimensions()[0] - 1.0), 3.0);

  // The image follows the pointer of a middle drag.
  const int from[2] = { 200, 200 };
  const int to[2] = { 240, 170 };
  // The lambda runs at once, before the drag, so the box comes from the old geometry. It is then
  // moved by the drag: 240 - 200 = 40 to the right and 170 - 200 = -30, which is downwards.
  const PixelBox expected = [&] {
    PixelBox box = ProjectVoxelBox(this->BodyLow, this->BodyHigh, red->GetSliceNode());
    for (int a = 0; a < 2; ++a)
    {
      box.Low[a] += to[a] - from[a];
      box.High[a] += to[a] - from[a];
    }
    return box;
  }();
  this->DragButton(red, 2, from, to);
  // Compares geometry with geometry, not pixels, so the pan can be checked to a millionth of a
  // pixel.
  const PixelBox panned = ProjectVoxelBox(this->BodyLow, this->BodyHigh, red->GetSliceNode());
  for (int a = 0; a < 2; ++a)
  {
    EXPECT_NEAR(panned.Low[a], expected.Low[a], 1e-6) << panned << " " << expected;
    EXPECT_NEAR(panned.High[a], expected.High[a], 1e-6) << panned << " " << expected;
  }

  // One key must undo both the zoom and the pan, so the scale, the fit and the centring are all
  // checked after it.
  ASSERT_EQ(Tcl_Eval(this->Host->GetMainInterp(), "lumora interact Red key r"), TCL_OK);
  this->Settle();
  EXPECT_NEAR(this->MillimetresPerPixel("Red"), fitted, 1e-9);
  this->ExpectFitted("Red");
  this->ExpectBodyCentred("Red");
}

TEST_F(LumoraSliceLayoutTest, EveryArrangementShowsItsViewsCentredAndFitsWhenAsked)
{
  struct Step
  {
    int Code;
    const char* Name;
  };
  // The order matters: one view is entered from three, changed to another view directly, and left
  // for three again. A state left over from one arrangement would show in the next.
  const Step steps[] = { { 5, "Yellow" }, { 6, "Yellow" }, { 1, "" }, { 6, "Green" },
    { 5, "Red" }, { 6, "Red" }, { 1, "" } };
  for (const Step& step : steps)
  {
    SCOPED_TRACE(std::to_string(step.Code) + " " + step.Name);
    ASSERT_TRUE(this->GUI()->ArrangeSliceViews(step.Code, step.Name));
    this->Settle();
    // This step carries an empty name, so it must not reach the checks below, which look a view up
    // by name.
    if (step.Code == vtkLumoraApplicationGUI::ThreeViews)
    {
      for (const char* name : { "Red", "Yellow", "Green" })
      {
        // Only the centring is required here; coming back to three views need not refit them.
        this->ExpectBodyCentred(name);
      }
      continue;
    }
    const int* dims = this->View(step.Name)->GetSliceNode()->GetDimensions();
    // Alone, the view has the whole view area: 772 pixels wide, where no view of the three
    // is wider than 512.
    EXPECT_GT(dims[0], 600) << step.Name;
    // The other single view arrangement is checked for centring but not for fit.
    if (step.Code == vtkLumoraApplicationGUI::OneViewFitted)
    {
      this->ExpectFitted(step.Name);
    }
    this->ExpectBodyCentred(step.Name);
  }
}

namespace
{
// Pure magenta: no grey of the view image comes near it.
const double Magenta[3] = { 1.0, 0.0, 1.0 };
// A grey has equal red, green and blue, so it cannot pass both the high and the low limits. The
// limits leave room for edges blended with the image.
bool IsMagenta(const AcuvaneRGB& c)
{
  return c.R > 200 && c.G < 60 && c.B > 200;
}
}

// A scene read is drawn once its last node is in, not node by node.
TEST_F(LumoraSliceViewTest, FiducialsOfAnImportedSceneAreShown)
{
  vtkLumoraSliceLogic* logic = this->Red()->GetLogic();
  double target[3];
  vtkAcuvanePhantomVolumes::GetTargetRAS(0, target);
  logic->SetSliceOffset(target[2]);
  const std::string xyz = std::to_string(target[0]) + " " + std::to_string(target[1]) + " " +
    std::to_string(target[2]);
  ASSERT_EQ(this->Host->GetSCNXScene()->ImportFromString(
              ("<SCNX version=\"1\"><FiducialList fiducial0xyz=\"" + xyz + "\"/></SCNX>").c_str()),
    1);
  this->Settle();
  EXPECT_EQ(this->Red()->GetFiducialDisplay()->GetNumberOfShownFiducials(), 1);
}

TEST_F(LumoraSliceViewTest, RedViewDrawsTheFiducialsNearItsPlaneWithTheirLabels)
{
  vtkLumoraSliceLogic* logic = this->Red()->GetLogic();
  double target[3];
  vtkAcuvanePhantomVolumes::GetTargetRAS(0, target);
  logic->SetSliceOffset(target[2]);
  const double spacing = logic->GetSliceSpacing();

  vtkNew<vtkSCNXFiducialListNode> plan;
  plan->SetColor(Magenta[0], Magenta[1], Magenta[2]);
  plan->SetSelectedColor(0.0, 1.0, 0.0);
  plan->SetGlyphType(vtkSCNXFiducialListNode::Diamond3D);
  plan->SetSymbolScale(10);
  plan->SetTextScale(10);
  const int mark = plan->AddFiducialWithXYZ(target[0], target[1], target[2], 0);
  plan->SetNthFiducialLabelText(mark, "Target");
  // An entry three slices above: not on this plane.
  const int entry = plan->AddFiducialWithXYZ(target[0] + 30, target[1], target[2] + 3 * spacing, 0);
  plan->SetNthFiducialLabelText(entry, "Entry");
  this->Host->GetSCNXScene()->AddNode(plan);

  auto grab = [&]() {
    this->Settle();
    vtkNew<vtkImageData> shot;
    std::string error;
    EXPECT_TRUE(vtkLumoraScreenshot::GrabRenderWindow(
      this->Red()->GetSliceViewer()->GetRenderWidget()->GetRenderWindow(), shot, error))
      << error;
    return AcuvanePicture(shot);
  };
  // Where the slice node puts a RAS point, in view pixels.
  auto pixelOf = [&](const double ras[3]) {
    vtkNew<vtkMatrix4x4> rasToXY;
    vtkMatrix4x4::Invert(logic->GetSliceNode()->GetXYToRAS(), rasToXY);
    const double point[4] = { ras[0], ras[1], ras[2], 1.0 };
    double xy[4];
    rasToXY->MultiplyPoint(point, xy);
    return std::make_pair(static_cast<int>(std::lround(xy[0])), static_cast<int>(std::lround(xy[1])));
  };
  const auto [x, y] = pixelOf(target);
  const double entryRAS[3] = { target[0] + 30, target[1], target[2] };
  const auto [ex, ey] = pixelOf(entryRAS);
  const double mmPerPixel =
    logic->GetSliceNode()->GetFieldOfView()[0] / logic->GetSliceNode()->GetDimensions()[0];
  const int glyphHalf = static_cast<int>(std::ceil(5.0 / mmPerPixel));
  // The label's box: right of the glyph, one text height around the point's row.
  const int textPixels = static_cast<int>(std::ceil(10.0 / mmPerPixel)) + 2;
  const AcuvanePixelBox labelBox{ x + glyphHalf + 1, y - textPixels, x + glyphHalf + 8 * textPixels,
    y + textPixels };

  // The mark is an outline: its left and right corners are drawn (a label may cover one), the
  // lesion it marks still shows.
  auto markedAt = [&](const AcuvanePicture& picture, int px, int py) {
    auto corner = [&](int cx) { return picture.Count(IsMagenta, { cx - 2, py - 2, cx + 2, py + 2 }) > 0; };
    return corner(px - glyphHalf) && corner(px + glyphHalf);
  };
  this->Host->GetSCNXScene()->RemoveNode(plan);
  const AcuvaneRGB lesion = grab().At(x, y);
  this->Host->GetSCNXScene()->AddNode(plan);
  AcuvanePicture shown = grab();
  EXPECT_TRUE(markedAt(shown, x, y)) << "at " << x << ", " << y;
  EXPECT_EQ(shown.At(x, y), lesion) << "the lesion under the mark";
  EXPECT_GT(shown.Count(IsMagenta, labelBox), 10) << "the label Target";
  EXPECT_FALSE(markedAt(shown, ex, ey)) << "the entry is off this plane";
  EXPECT_EQ(this->Red()->GetFiducialDisplay()->GetNumberOfShownFiducials(), 1);

  // What changes the list, its points or the slice changes the view.
  struct Case
  {
    const char* What;
    std::function<void()> Change;
    bool AtTarget;
    bool AtEntry;
  };
  const Case cases[] = {
    { "all hidden", [&] { plan->SetAllFiducialsVisibility(0); }, false, false },
    { "shown again", [&] { plan->SetAllFiducialsVisibility(1); }, true, false },
    { "slice moved under half a spacing",
      [&] { logic->SetSliceOffset(target[2] + 0.4 * spacing); }, true, false },
    { "slice moved a whole spacing", [&] { logic->SetSliceOffset(target[2] + spacing); }, false,
      false },
    { "slice on the entry", [&] { logic->SetSliceOffset(target[2] + 3 * spacing); }, false,
      true },
    { "entry moved to the target's plane",
      [&] {
        logic->SetSliceOffset(target[2]);
        plan->SetNthFiducialXYZ(entry, entryRAS[0], entryRAS[1], entryRAS[2]);
      },
      true, true },
    { "list removed", [&] { this->Host->GetSCNXScene()->RemoveNode(plan); }, false, false },
  };
  for (const Case& c : cases)
  {
    c.Change();
    AcuvanePicture picture = grab();
    EXPECT_EQ(markedAt(picture, x, y), c.AtTarget) << c.What;
    EXPECT_EQ(markedAt(picture, ex, ey), c.AtEntry) << c.What;
    if (c.AtTarget && c.AtEntry)
    {
      // 30 mm apart on one row: the target's label no longer runs into the entry, nothing is
      // drawn between the two marks.
      EXPECT_EQ(picture.Count(IsMagenta,
                  { std::min(x, ex) + glyphHalf + 3, y - 3, std::max(x, ex) - glyphHalf - 3, y + 3 }),
        0)
        << c.What;
    }
  }

  // A selected fiducial has the selected colour; the opacity lets the image through.
  this->Host->GetSCNXScene()->AddNode(plan);
  plan->SetNthFiducialSelected(mark, 1);
  plan->SetOpacity(0.5);
  AcuvanePicture selected = grab();
  EXPECT_GT(selected.Count([](const AcuvaneRGB& c) { return c.G > 100 && c.G < 230 && c.R < 160; },
              { x - glyphHalf - 2, y - 2, x - glyphHalf + 2, y + 2 }),
    0);
  EXPECT_EQ(selected.Count(IsMagenta, { x - glyphHalf - 2, y - 2, x - glyphHalf + 2, y + 2 }), 0);
}

TEST_F(LumoraSliceViewTest, RightDragSetsWindowAndLevelAndTheGreysFollow)
{
  vtkSCNXScalarVolumeDisplayNode* display = this->Volume->GetScalarVolumeDisplayNode();
  display->SetWindowLevel(400.0, 40.0);
  vtkLumoraSliceLogic* logic = this->Red()->GetLogic();
  // A soft tissue pixel between the target and the body's edge.
  const auto [targetX, y] = this->ShowTargetPixel();
  const int x = targetX + 40;
  double at[3];
  double value = 0.0;
  ASSERT_TRUE(logic->GetBackgroundValueAtXY(x, y, at, value));
  ASSERT_NEAR(value, vtkAcuvanePhantomVolumes::SoftTissue, 20.0);

  const double step = this->Red()->GetInteractorStyle()->GetWindowLevelStep();
  double range[2];
  this->Volume->GetImageData()->GetScalarRange(range);
  EXPECT_DOUBLE_EQ(step, (range[1] - range[0]) / 1024.0);
  StyleLog log(this->Red()->GetInteractorStyle());
  struct Drag
  {
    int From[2];
    int To[2];
  } const drags[] = { { { 100, 100 }, { 150, 80 } }, { { 300, 300 }, { 280, 330 } } };
  for (const Drag& drag : drags)
  {
    const double window = display->GetWindow();
    const double level = display->GetLevel();
    this->DragButton(this->Red(), 3, drag.From, drag.To);
    // Right: wider window; up: higher level.
    const double expectedWindow = window + (drag.To[0] - drag.From[0]) * step;
    const double expectedLevel = level + (drag.To[1] - drag.From[1]) * step;
    EXPECT_NEAR(display->GetWindow(), expectedWindow, 1e-9);
    EXPECT_NEAR(display->GetLevel(), expectedLevel, 1e-9);
    EXPECT_FALSE(display->GetAutoWindowLevel());

    vtkNew<vtkImageData> shot;
    std::string error;
    ASSERT_TRUE(vtkLumoraScreenshot::GrabRenderWindow(
      this->Red()->GetSliceViewer()->GetRenderWidget()->GetRenderWindow(), shot, error))
      << error;
    const double grey = std::clamp(
      (value - (expectedLevel - expectedWindow / 2.0)) / expectedWindow * 255.0, 0.0, 255.0);
    EXPECT_NEAR(AcuvanePicture(shot).At(x, y).Grey(), grey, 2.0) << "at " << x << ", " << y;
    const std::string corner =
      this->Red()->GetSliceAnnotation()->GetWindowLevelActor()->GetInput();
    EXPECT_EQ(corner, "W " + std::to_string(std::lround(expectedWindow)) + "  L " +
        std::to_string(std::lround(expectedLevel)));
  }
  // The right button is the view's own: the module hears no click, only the pointer moving.
  EXPECT_EQ(std::count(log.Events.begin(), log.Events.end(), vtkCommand::LeftButtonPressEvent), 0);
  EXPECT_EQ(std::count(log.Events.begin(), log.Events.end(), vtkCommand::MouseMoveEvent), 2);

  // Scripts drag the same way.
  const double window = display->GetWindow();
  const double level = display->GetLevel();
  Tcl_Interp* interp = this->Host->GetMainInterp();
  ASSERT_EQ(Tcl_Eval(interp, "lumora interact Red drag right 10 10 30 5"), TCL_OK);
  EXPECT_NEAR(display->GetWindow(), window + 20 * step, 1e-9);
  EXPECT_NEAR(display->GetLevel(), level - 5 * step, 1e-9);
  EXPECT_EQ(Tcl_Eval(interp, "lumora interact Red drag left 10 10 30 5"), TCL_ERROR);
  EXPECT_EQ(Tcl_Eval(interp, "lumora interact Red drag right 10 10 30"), TCL_ERROR);
  EXPECT_EQ(Tcl_Eval(interp, "lumora interact Red drag right 10 x 30 5"), TCL_ERROR);
}

TEST_F(LumoraSliceViewTest, PresetsFromTheViewsKeysAndTheMainWindow)
{
  vtkSCNXScalarVolumeDisplayNode* display = this->Volume->GetScalarVolumeDisplayNode();
  const double autoLevels[2] = { display->GetWindow(), display->GetLevel() };
  Tcl_Interp* interp = this->Host->GetMainInterp();
  struct Case
  {
    const char* Key;    // typed in the Red view, or
    const char* Preset; // applied through the main window
    double Window;
    double Level;
  } const cases[] = {
    { "1", nullptr, 400, 40 },
    { "2", nullptr, 1500, -600 },
    { nullptr, "bone", 2000, 400 },
    { "4", nullptr, 80, 40 },
    { nullptr, "Auto", autoLevels[0], autoLevels[1] },
    { "3", nullptr, 2000, 400 },
    { "5", nullptr, autoLevels[0], autoLevels[1] },
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.Key ? c.Key : c.Preset);
    if (c.Key)
    {
      ASSERT_EQ(Tcl_Eval(interp, (std::string("lumora interact Red key ") + c.Key).c_str()),
        TCL_OK);
    }
    else
    {
      EXPECT_TRUE(this->GUI()->ApplyWindowLevelPreset(c.Preset));
    }
    EXPECT_DOUBLE_EQ(display->GetWindow(), c.Window);
    EXPECT_DOUBLE_EQ(display->GetLevel(), c.Level);
    EXPECT_FALSE(display->GetAutoWindowLevel());
  }
  EXPECT_FALSE(this->GUI()->ApplyWindowLevelPreset("Liver"));
  EXPECT_FALSE(this->GUI()->ApplyWindowLevelPreset(nullptr));
  EXPECT_DOUBLE_EQ(display->GetWindow(), autoLevels[0]);

  // The keys follow the volume's presets: on an MR "1" is Auto and "2" the file's first pair.
  itk::MetaDataDictionary mr;
  itk::EncapsulateMetaData<std::string>(mr, "0008|0060", "MR");
  itk::EncapsulateMetaData<std::string>(mr, "0028|1050", "300");
  itk::EncapsulateMetaData<std::string>(mr, "0028|1051", "800");
  this->Volume->SetMetaDataDictionary(mr);
  for (const Case& c : { Case{ "2", nullptr, 800, 300 }, Case{ "3", nullptr, 800, 300 },
         Case{ "1", nullptr, autoLevels[0], autoLevels[1] } })
  {
    SCOPED_TRACE(c.Key);
    ASSERT_EQ(Tcl_Eval(interp, (std::string("lumora interact Red key ") + c.Key).c_str()),
      TCL_OK);
    EXPECT_DOUBLE_EQ(display->GetWindow(), c.Window);
    EXPECT_DOUBLE_EQ(display->GetLevel(), c.Level);
  }
}

TEST_F(LumoraSliceViewTest, ScrollingStopsAtTheFirstAndLastSlice)
{
  vtkLumoraSliceLogic* logic = this->Red()->GetLogic();
  int dims[3];
  vtkAcuvanePhantomVolumes::GetDimensions(dims);
  vtkNew<vtkMatrix4x4> ijkToRAS;
  vtkAcuvanePhantomVolumes::GetIJKToRASMatrix(ijkToRAS);
  // The axial offset is S: the first and last slices' S.
  const double first = ijkToRAS->GetElement(2, 3);
  const double last = first + (dims[2] - 1) * ijkToRAS->GetElement(2, 2);
  const double spacing = logic->GetSliceSpacing();
  Tcl_Interp* interp = this->Host->GetMainInterp();

  logic->SetSliceOffset(last - spacing);
  for (int notch = 0; notch < 3; ++notch)
  {
    this->PressButton(this->Red(), 4, 100, 100);
  }
  EXPECT_NEAR(logic->GetSliceOffset(), std::max(first, last), 1e-9);
  ASSERT_EQ(Tcl_Eval(interp, "lumora interact Red key Next"), TCL_OK);
  EXPECT_NEAR(logic->GetSliceOffset(), std::max(first, last) - 10 * spacing, 1e-9);
  ASSERT_EQ(Tcl_Eval(interp, "lumora interact Red key Prior"), TCL_OK);
  ASSERT_EQ(Tcl_Eval(interp, "lumora interact Red key Up"), TCL_OK);
  EXPECT_NEAR(logic->GetSliceOffset(), std::max(first, last), 1e-9);
  for (int page = 0; page < dims[2] / 10 + 2; ++page)
  {
    ASSERT_EQ(Tcl_Eval(interp, "lumora interact Red key Next"), TCL_OK);
  }
  EXPECT_NEAR(logic->GetSliceOffset(), std::min(first, last), 1e-9);
  this->PressButton(this->Red(), 5, 100, 100);
  EXPECT_NEAR(logic->GetSliceOffset(), std::min(first, last), 1e-9);

  // The slider under the view spans the same slices and puts the plane on the nearest one.
  vtkKWScaleWithEntry* slider = this->Red()->GetSliceViewer()->GetSliceSlider();
  EXPECT_NEAR(slider->GetRange()[0], std::min(first, last), 1e-9);
  EXPECT_NEAR(slider->GetRange()[1], std::max(first, last), 1e-9);
  EXPECT_NEAR(slider->GetValue(), std::min(first, last), 0.005);
  ASSERT_TRUE(slider->GetEntry()->CommitValue(
    std::to_string(std::min(first, last) + 2.4 * spacing).c_str()));
  EXPECT_NEAR(logic->GetSliceOffset(), std::min(first, last) + 2 * spacing, 1e-9);
}

// A module may put the plane beyond the volume (a landmark away from it). The slider under the
// view and the view's position text then tell the same offset, and "r" brings the plane back
// to the middle slice; inside the volume "r" leaves the slice alone.
TEST_F(LumoraSliceViewTest, APlaneBeyondTheVolumeShowsInTheSliderAndRBringsItBack)
{
  vtkLumoraSliceLogic* logic = this->Red()->GetLogic();
  int dims[3];
  vtkAcuvanePhantomVolumes::GetDimensions(dims);
  vtkNew<vtkMatrix4x4> ijkToRAS;
  vtkAcuvanePhantomVolumes::GetIJKToRASMatrix(ijkToRAS);
  const double first = ijkToRAS->GetElement(2, 3);
  const double last = first + (dims[2] - 1) * ijkToRAS->GetElement(2, 2);
  const double lowest = std::min(first, last);
  const double spacing = std::fabs(ijkToRAS->GetElement(2, 2));
  // Slice n / 2 of n, counted from the lowest S: the phantom's middle slice, "slice 67/133".
  const double middle = lowest + (dims[2] / 2) * spacing;
  vtkKWScaleWithEntry* slider = this->Red()->GetSliceViewer()->GetSliceSlider();
  vtkTextActor* position = this->Red()->GetSliceAnnotation()->GetSlicePositionActor();

  struct Case
  {
    const char* Name;
    double Offset;
    double AfterR;
  } const cases[] = {
    { "above the volume", std::max(first, last) + 50.0, middle },
    { "below the volume", lowest - 700.25, middle },
    { "on a slice of it", lowest + 3 * spacing, lowest + 3 * spacing },
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.Name);
    logic->SetSliceOffset(c.Offset);
    this->Settle();
    const std::string text = position->GetInput();
    double shown = 0.0;
    ASSERT_EQ(std::sscanf(text.c_str(), "S %lf mm", &shown), 1) << text;
    EXPECT_NEAR(shown, c.Offset, 0.05) << text;
    EXPECT_NEAR(std::atof(slider->GetEntry()->GetValue()), c.Offset, 0.005)
      << "the slider's entry, beside " << text;
    EXPECT_NEAR(slider->GetValue(), c.Offset, 0.005);

    ASSERT_EQ(Tcl_Eval(this->Host->GetMainInterp(), "lumora interact Red key r"), TCL_OK);
    this->Settle();
    EXPECT_NEAR(logic->GetSliceOffset(), c.AfterR, 1e-9);
    EXPECT_NEAR(std::atof(slider->GetEntry()->GetValue()), c.AfterR, 0.005);
  }
  EXPECT_NE(std::string(position->GetInput()).find("slice 4/133"), std::string::npos)
    << position->GetInput();
}

TEST_F(LumoraSliceViewTest, OrientationLettersAndSlicePositionFollowTheAnatomy)
{
  struct Case
  {
    const char* View;
    const char* Left;
    const char* Right;
    const char* Top;
    const char* Bottom;
    const char* Normal;
  } const cases[] = {
    // Axial, head first supine: the patient's right on the view's left, anterior up.
    { "Red", "R", "L", "A", "P", "S" },
    // Sagittal: anterior on the left, head up.
    { "Yellow", "A", "P", "S", "I", "R" },
    { "Green", "R", "L", "S", "I", "A" },
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.View);
    vtkLumoraSliceGUI* view = this->GUI()->GetMainSliceGUI(c.View);
    vtkCornerAnnotation* annotation =
      view->GetSliceViewer()->GetRenderWidget()->GetCornerAnnotation();
    EXPECT_STREQ(annotation->GetText(vtkCornerAnnotation::LeftEdge), c.Left);
    EXPECT_STREQ(annotation->GetText(vtkCornerAnnotation::RightEdge), c.Right);
    EXPECT_STREQ(annotation->GetText(vtkCornerAnnotation::UpperEdge), c.Top);
    EXPECT_STREQ(annotation->GetText(vtkCornerAnnotation::LowerEdge), c.Bottom);
    // The text is read right after this without Settle, so the annotation has to follow the offset
    // immediately.
    view->GetLogic()->SetSliceOffset(12.25);
    const std::string position = view->GetSliceAnnotation()->GetSlicePositionActor()->GetInput();
    // Searching backwards from position 0 tests whether the text starts this way; what follows is
    // left open. The value 12.25 is exact in binary, and printing it to one decimal rounds the tie
    // to the even digit, 12.2.
    EXPECT_EQ(position.rfind(std::string(c.Normal) + " 12.2 mm", 0), 0u) << position;
  }
  // A view turned upside down about its normal says so at once.
  vtkMatrix4x4* sliceToRAS = this->Red()->GetSliceNode()->GetSliceToRAS();
  // Columns 0 and 1 are the view's horizontal and vertical axes. Negating both is a half turn
  // about the normal; the normal and the origin stay as they are.
  for (int r = 0; r < 3; ++r)
  {
    for (int c = 0; c < 2; ++c)
    {
      // The matrix is changed in place with no further call on the node, so the letters must
      // follow the matrix itself.
      sliceToRAS->SetElement(r, c, -sliceToRAS->GetElement(r, c));
    }
  }
  vtkCornerAnnotation* red = this->Red()->GetSliceViewer()->GetRenderWidget()->GetCornerAnnotation();
  // The half turn swaps opposite edges: R on the left becomes L, and A at the top becomes P.
  EXPECT_STREQ(red->GetText(vtkCornerAnnotation::LeftEdge), "L");
  EXPECT_STREQ(red->GetText(vtkCornerAnnotation::UpperEdge), "P");
}

TEST_F(LumoraSliceViewTest, StatusLineShowsThePositionAndValueUnderThePointer)
{
  vtkLumoraSliceLogic* logic = this->Red()->GetLogic();
  const auto [x, y] = this->ShowTargetPixel();
  double target[3];
  vtkAcuvanePhantomVolumes::GetTargetRAS(0, target);
  this->MovePointer(this->Red(), x, y);

  // The pixel's own RAS position, which is within half a pixel of the target's centre.
  const double pixel[4] = { double(x), double(y), 0.0, 1.0 };
  double at[4];
  logic->GetSliceNode()->GetXYToRAS()->MultiplyPoint(pixel, at);
  const double mmPerPixel =
    logic->GetSliceNode()->GetFieldOfView()[0] / logic->GetSliceNode()->GetDimensions()[0];
  for (int a = 0; a < 3; ++a)
  {
    EXPECT_NEAR(at[a], target[a], mmPerPixel);
  }
  // The voxel nearest to that position, as the phantom writes it.
  vtkNew<vtkMatrix4x4> rasToIJK;
  vtkAcuvanePhantomVolumes::GetIJKToRASMatrix(rasToIJK);
  rasToIJK->Invert();
  double ijk[4];
  rasToIJK->MultiplyPoint(at, ijk);
  int dims[3];
  vtkAcuvanePhantomVolumes::GetDimensions(dims);
  const long voxel = std::lround(ijk[0]) + dims[0] * (std::lround(ijk[1]) + dims[1] * std::lround(ijk[2]));
  const int known = vtkAcuvanePhantomVolumes::MakeVolume(false)[voxel];
  EXPECT_NEAR(known, vtkAcuvanePhantomVolumes::Target, 20);
  char expected[128];
  std::snprintf(expected, sizeof(expected), "RAS %.1f, %.1f, %.1f mm  value %d", at[0], at[1],
    at[2], known);
  EXPECT_STREQ(this->GUI()->GetCursorText(), expected);

  // Outside the volume: the position alone.
  this->MovePointer(this->Red(), 0, 0);
  const std::string outside = this->GUI()->GetCursorText();
  EXPECT_EQ(outside.rfind("RAS ", 0), 0u) << outside;
  EXPECT_EQ(outside.find("value"), std::string::npos) << outside;
}

// Every key the style answers (it changes the slice, the window and level, the zoom or the
// pan) has its binding, and every binding is a line of Help > Keys.
TEST_F(LumoraSliceViewTest, HelpKeysListsEveryKeyTheViewsAnswer)
{
  std::string error;
  ASSERT_TRUE(this->Host->GetMainMenu()->Choose({ "Help", "Keys" }, error)) << error;
  vtkKWTextWindow* window = this->Host->GetMainMenu()->GetHelpWindow();
  const std::string help = std::string("\n") + window->GetTextWidget()->GetWidget()->GetText();
  window->Withdraw();
  const auto& bindings = vtkLumoraInteractorStyle::GetBindings();
  for (const vtkLumoraInteractorStyle::Binding& binding : bindings)
  {
    EXPECT_NE(help.find(std::string("\n") + binding.Input + ": " + binding.Effect + "\n"),
      std::string::npos)
      << binding.Input << " in\n" << help;
  }
  for (const char* mouse : { "Left click", "Mouse wheel", "Right drag", "Middle drag",
         "Ctrl + wheel" })
  {
    EXPECT_NE(help.find(std::string("\n") + mouse + ": "), std::string::npos) << mouse;
  }

  std::vector<std::string> symbols = { "space", "Return", "Escape", "Tab", "BackSpace",
    "Delete", "Insert", "Home", "End", "Prior", "Next", "Up", "Down", "Left", "Right", "plus",
    "minus", "equal", "comma", "period", "slash", "bracketleft", "bracketright" };
  for (char c = 'a'; c <= 'z'; ++c)
  {
    symbols.emplace_back(1, c);
    symbols.emplace_back(1, static_cast<char>(c - 'a' + 'A'));
  }
  for (char c = '0'; c <= '9'; ++c)
  {
    symbols.emplace_back(1, c);
  }
  for (int f = 1; f <= 12; ++f)
  {
    symbols.push_back("F" + std::to_string(f));
  }

  vtkLumoraSliceLogic* logic = this->Red()->GetLogic();
  vtkSCNXSliceNode* node = logic->GetSliceNode();
  vtkSCNXScalarVolumeDisplayNode* display = this->Volume->GetScalarVolumeDisplayNode();
  double range[2];
  ASSERT_TRUE(logic->GetSliceOffsetRange(range));
  const auto state = [&] {
    std::vector<double> values = { logic->GetSliceOffset(), display->GetWindow(),
      display->GetLevel(), node->GetFieldOfView()[0], node->GetFieldOfView()[1] };
    for (int row = 0; row < 3; ++row)
    {
      values.push_back(node->GetSliceToRAS()->GetElement(row, 3));
    }
    return values;
  };
  int answered = 0;
  for (const std::string& symbol : symbols)
  {
    // Away from every reset state: off the middle slice, zoomed, panned, odd window and level.
    logic->SetSliceOffset(range[0] + 0.3 * (range[1] - range[0]));
    logic->ZoomBy(1.5);
    logic->PanBy(7.0, -5.0);
    display->SetAutoWindowLevel(0);
    display->SetWindowLevel(123.0, 45.0);
    const std::vector<double> before = state();
    ASSERT_EQ(Tcl_Eval(this->Host->GetMainInterp(),
                (std::string("lumora interact Red key ") + symbol).c_str()),
      TCL_OK);
    if (state() == before)
    {
      continue;
    }
    ++answered;
    const auto found = std::find_if(bindings.begin(), bindings.end(), [&](const auto& b) {
      return std::find(b.KeySymbols.begin(), b.KeySymbols.end(), symbol) != b.KeySymbols.end();
    });
    EXPECT_NE(found, bindings.end()) << symbol << " changes the view but has no binding";
  }
  // Up, Down, Prior, Next, r and the CT's five presets and its own.
  EXPECT_GE(answered, 10);
}
