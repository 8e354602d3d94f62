/*
 * Drives a running host with a phantom volume loaded and checks the Red slice view from end to
 * end. Input enters as button presses sent to the view or as "lumora" Tcl commands, passes through
 * the interactor style and shows up as a slice offset, a logged event or pixels in a screenshot.
 * Expected values come from the phantom generator's own geometry and from the slice node, not from
 * fixed numbers. SetUp loads the volume before each test, and Settle is called after changes whose
 * drawn or laid-out result is then read.
 */
#include "LumoraHostFixture.h"

#include "vtkAcuvanePhantomGenerator.h"
#include "vtkLumoraInteractorStyle.h"
#include "vtkLumoraScreenshot.h"
#include "vtkLumoraSliceLogic.h"
#include "vtkSCNXScalarVolumeNode.h"
#include "vtkSCNXSliceNode.h"

#include <vtkCallbackCommand.h>
#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>

#include <cmath>

namespace
{
// Keeps what the style raised: event ids, positions and key symbols.
struct StyleLog
{
  // The callback finds the log through the address stored here, so the object must stay in place
  // once built.
  explicit StyleLog(vtkObject* style)
  {
    this->Command->SetClientData(this);
    this->Command->SetCallback([](vtkObject*, unsigned long event, void* self, void* data) {
      auto* log = static_cast<StyleLog*>(self);
      log->Events.push_back(event);
      // The type of the call data depends on the event: a C string for a key, two ints for the
      // mouse events. A key adds nothing to Positions, so Events and Positions share indices only
      // while no key has been logged.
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
  std::vector<unsigned long> Events;
  std::vector<std::pair<int, int>> Positions;
  std::vector<std::string> Keys;
  vtkNew<vtkCallbackCommand> Command;
};

// Reads the first component only, which is enough for a grey picture even if the image has
// several.
double Grey(vtkImageData* image, int x, int y)
{
  return image->GetScalarComponentAsDouble(x, y, 0, 0);
}
}

class LumoraSliceViewTest : public LumoraHostTest
{
protected:
  // The base SetUp goes first, as TempDir and Host are used right after it. The phantom is written
  // to disk and loaded from there like any other file; when an ASSERT fails here, the test body is
  // not run.
  void SetUp() override
  {
    LumoraHostTest::SetUp();
    vtkNew<vtkAcuvanePhantomGenerator> phantom;
    const std::string folder = this->TempDir + "/phantom";
    phantom->SetOutputDirectory(folder.c_str());
    ASSERT_TRUE(phantom->Write());
    this->Volume = this->Host->LoadVolume((folder + "/planning.nrrd").c_str());
    ASSERT_NE(this->Volume, nullptr);
    this->Settle();
  }
  vtkSCNXScalarVolumeNode* Volume = nullptr;
};

TEST_F(LumoraSliceViewTest, RedViewShowsThePhantomWhereTheSliceGeometryPutsIt)
{
  double target[3];
  vtkAcuvanePhantomGenerator::GetTargetRAS(0, target);
  vtkLumoraSliceLogic* logic = this->Red()->GetLogic();
  // The axial plane's normal is S: its offset is the S coordinate of the plane.
  logic->SetSliceOffset(target[2]);
  this->Settle();

  // Where the slice node says the target is, in view pixels.
  vtkNew<vtkMatrix4x4> rasToXY;
  // XYToRAS leads from view pixels to RAS, so its inverse gives the pixel of a known point. The
  // fourth coordinate of 1 makes the translation count.
  vtkMatrix4x4::Invert(logic->GetSliceNode()->GetXYToRAS(), rasToXY);
  const double ras[4] = { target[0], target[1], target[2], 1.0 };
  double xy[4];
  rasToXY->MultiplyPoint(ras, xy);
  // A depth of 0 means that the target's centre lies in the slice plane; otherwise the pixel read
  // below would show another depth.
  EXPECT_NEAR(xy[2], 0.0, 1e-6);

  vtkNew<vtkImageData> shot;
  std::string error;
  ASSERT_TRUE(vtkLumoraScreenshot::GrabRenderWindow(
    this->Red()->GetSliceViewer()->GetRenderWidget()->GetRenderWindow(), shot, error))
    << error;
  int dims[3];
  shot->GetDimensions(dims);
  const int* view = logic->GetSliceNode()->GetDimensions();
  // Picture and view must match pixel for pixel, or the position from the slice node would point
  // at the wrong place in the screenshot.
  ASSERT_EQ(dims[0], view[0]);
  ASSERT_EQ(dims[1], view[1]);
  const int x = static_cast<int>(std::lround(xy[0]));
  const int y = static_cast<int>(std::lround(xy[1]));
  ASSERT_TRUE(x > 0 && y > 0 && x < dims[0] - 1 && y < dims[1] - 1) << x << " " << y;

  // Pixel (1, 1) is next to the corner, where only air is expected.
  const double background = Grey(shot, 1, 1);
  const double targetGrey = Grey(shot, x, y);
  EXPECT_LT(background, 5.0);
  EXPECT_GT(targetGrey, background + 50.0) << "at " << x << ", " << y;
  // Soft tissue a little beside the target is body too: brighter than air, darker than it.
  const double radius = vtkAcuvanePhantomGenerator::GetTargetDiameter(0) / 2.0;
  const double mmPerPixel = logic->GetSliceNode()->GetFieldOfView()[0] / view[0];
  // Steps a whole diameter to the side and two pixels more. With a radius of 5 mm at 0.5 mm per
  // pixel, for instance, that is 20 + 2 = 22 pixels, or 11 mm from the centre and 6 mm past the
  // rim.
  const int beside = x + static_cast<int>(std::ceil(2.0 * radius / mmPerPixel)) + 2;
  EXPECT_GT(Grey(shot, beside, y), background + 10.0);
  EXPECT_LT(Grey(shot, beside, y), targetGrey);
}

TEST_F(LumoraSliceViewTest, ClickThroughXArrivesAtTheStyleWithItsViewPosition)
{
  StyleLog log(this->Red()->GetInteractorStyle());
  // Button 1 is the left one in X. The position must arrive exactly as given, so any change of the
  // y direction on the way has to cancel out.
  this->PressButton(this->Red(), 1, 120, 45);
  ASSERT_EQ(log.Events.size(), 1u);
  EXPECT_EQ(log.Events[0], vtkCommand::LeftButtonPressEvent);
  EXPECT_EQ(log.Positions[0], std::make_pair(120, 45));

  // The scripted click takes the same road.
  Tcl_Interp* interp = this->Host->GetMainInterp();
  ASSERT_EQ(Tcl_Eval(interp, "lumora interact Red click 7 300"), TCL_OK);
  ASSERT_EQ(Tcl_Eval(interp, "lumora interact Red move 8 301"), TCL_OK);
  // Each command adds one logged event, so 1 + 2 = 3; a click does not bring a mouse move with it.
  ASSERT_EQ(log.Events.size(), 3u);
  EXPECT_EQ(log.Positions[1], std::make_pair(7, 300));
  EXPECT_EQ(log.Events[2], vtkCommand::MouseMoveEvent);
  EXPECT_EQ(log.Positions[2], std::make_pair(8, 301));
  // A coordinate that is no number and a view that does not exist are Tcl errors.
  EXPECT_EQ(Tcl_Eval(interp, "lumora interact Red click x 1"), TCL_ERROR);
  EXPECT_EQ(Tcl_Eval(interp, "lumora interact Blue click 1 1"), TCL_ERROR);
}

TEST_F(LumoraSliceViewTest, WheelAndUpDownMoveTheSliceByOneVoxel)
{
  vtkLumoraSliceLogic* logic = this->Red()->GetLogic();
  double spacing[3];
  vtkAcuvanePhantomGenerator::GetSpacing(spacing);
  const double start = logic->GetSliceOffset();

  // X reports the wheel as buttons: 4 is up, 5 is down. One step up and two down end one voxel
  // below the start, and the step is spacing[2] because the Red view's normal runs along S.
  this->PressButton(this->Red(), 4, 100, 100);
  EXPECT_NEAR(logic->GetSliceOffset(), start + spacing[2], 1e-9);
  this->PressButton(this->Red(), 5, 100, 100);
  this->PressButton(this->Red(), 5, 100, 100);
  EXPECT_NEAR(logic->GetSliceOffset(), start - spacing[2], 1e-9);

  StyleLog log(this->Red()->GetInteractorStyle());
  Tcl_Interp* interp = this->Host->GetMainInterp();
  ASSERT_EQ(Tcl_Eval(interp, "lumora interact Red key Up"), TCL_OK);
  ASSERT_EQ(Tcl_Eval(interp, "lumora interact Red key Up"), TCL_OK);
  // From one voxel below the start, two Up keys lead to one above it. The style moves the slice
  // even with a listener attached to its key event.
  EXPECT_NEAR(logic->GetSliceOffset(), start + spacing[2], 1e-9);
  ASSERT_EQ(Tcl_Eval(interp, "lumora interact Red key q"), TCL_OK);
  EXPECT_EQ(log.Keys, (std::vector<std::string>{ "Up", "Up", "q" }));
  // "q" is only a key: the host keeps running and the slice stays.
  EXPECT_NEAR(logic->GetSliceOffset(), start + spacing[2], 1e-9);

  ASSERT_EQ(Tcl_Eval(interp, "lumora slice Red offset 12.25"), TCL_OK);
  EXPECT_DOUBLE_EQ(logic->GetSliceOffset(), 12.25);
  // The braces keep Tcl from substituting, so the command receives the text "1 [exit]" itself. It
  // must refuse it as a number; evaluating it would run exit and end the test process.
  EXPECT_EQ(Tcl_Eval(interp, "lumora slice Red offset {1 [exit]}"), TCL_ERROR);
}

TEST_F(LumoraSliceViewTest, ArrangeShowsOneViewAndFitsIt)
{
  ASSERT_TRUE(this->GUI()->ArrangeSliceViews(vtkLumoraApplicationGUI::OneViewFitted, "Red"));
  this->Settle();
  EXPECT_EQ(this->GUI()->GetSliceViewArrangement(), vtkLumoraApplicationGUI::OneViewFitted);
  // A refused call returns false and leaves the arrangement as it was. Red is a known view, so in
  // the second call it is the 42 that is refused.
  EXPECT_FALSE(this->GUI()->ArrangeSliceViews(5, "Blue"));
  EXPECT_FALSE(this->GUI()->ArrangeSliceViews(42, "Red"));
  EXPECT_EQ(this->GUI()->GetSliceViewArrangement(), vtkLumoraApplicationGUI::OneViewFitted);
  // Fitted: the whole volume is in the view and touches two opposite edges.
  vtkSCNXSliceNode* node = this->Red()->GetSliceNode();
  int dims[3];
  vtkAcuvanePhantomGenerator::GetDimensions(dims);
  double spacing[3];
  vtkAcuvanePhantomGenerator::GetSpacing(spacing);
  const double width = dims[0] * spacing[0];
  const double* fov = node->GetFieldOfView();
  // The field of view must cover the volume both ways and equal it in at least one. A volume of
  // 200 x 100 mm in a square view, for example, gives 200 x 200 mm: the width touches, the height
  // has room. The 1e-6 absorbs rounding.
  EXPECT_GE(fov[0] + 1e-6, width);
  EXPECT_GE(fov[1] + 1e-6, dims[1] * spacing[1]);
  EXPECT_TRUE(std::fabs(fov[0] - width) < 1e-6 || std::fabs(fov[1] - dims[1] * spacing[1]) < 1e-6);
}
