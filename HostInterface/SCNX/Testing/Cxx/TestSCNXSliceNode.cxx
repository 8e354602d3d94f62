/*
 * Checks how a slice node ties its view pixels to RAS millimetres. The tests set a view size, a
 * field of view and a slice plane, then send pixels through XYToRAS, or points back through
 * RASToXY, and compare with positions worked out by hand. SliceToRAS holds the plane's axes and
 * centre, and XYToRAS follows from it together with the dimensions and field of view, so several
 * tests change one of these inputs and probe the result without calling UpdateMatrices. The rest
 * cover refused input, change events and a scene file round trip.
 */
#include "AcuvaneTestSupport.h"
#include "vtkSCNXScene.h"
#include "vtkSCNXSliceNode.h"

#include <vtkMatrix4x4.h>

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace
{
// View pixel (x, y) through XYToRAS.
void PixelToRAS(vtkSCNXSliceNode* node, double x, double y, double ras[3])
{
  // The last 1 makes the matrix's translation count; z = 0 keeps the point in the slice plane.
  const double xy[4] = { x, y, 0.0, 1.0 };
  double out[4];
  node->GetXYToRAS()->MultiplyPoint(xy, out);
  for (int i = 0; i < 3; ++i)
  {
    ras[i] = out[i];
  }
}

// A failure is reported at these lines rather than at the caller's, so the message carries the
// pixel to tell the calls apart.
void ExpectRAS(vtkSCNXSliceNode* node, double x, double y, double r, double a, double s)
{
  double ras[3];
  PixelToRAS(node, x, y, ras);
  EXPECT_NEAR(ras[0], r, 1e-9) << "pixel " << x << "," << y;
  EXPECT_NEAR(ras[1], a, 1e-9) << "pixel " << x << "," << y;
  EXPECT_NEAR(ras[2], s, 1e-9) << "pixel " << x << "," << y;
}

}

TEST(SCNXSliceNode, Defaults)
{
  vtkNew<vtkSCNXSliceNode> node;
  EXPECT_STREQ(node->GetOrientationString(), "Axial");
  EXPECT_EQ(node->GetDimensions()[0], 256);
  EXPECT_EQ(node->GetDimensions()[2], 1);
  EXPECT_DOUBLE_EQ(node->GetFieldOfView()[0], 250.0);
  EXPECT_EQ(node->GetLayoutName(), nullptr);
  EXPECT_DOUBLE_EQ(node->GetSliceToRAS()->GetElement(0, 0), -1.0);
  EXPECT_DOUBLE_EQ(node->GetSliceOffset(), 0.0);
  // The view's centre is the RAS origin.
  ExpectRAS(node, 128, 128, 0, 0, 0);
}

TEST(SCNXSliceNode, XYToRASIncludesTheOffset)
{
  vtkNew<vtkSCNXSliceNode> node;
  node->SetDimensions(200, 100, 1);
  node->SetFieldOfView(400, 200, 1); // 2 mm per pixel
  node->SetSliceOffset(30);
  EXPECT_DOUBLE_EQ(node->GetSliceOffset(), 30.0);
  // Axial: x = -R, y = A, normal = S; pixel (0, 0) is the view's bottom-left corner.
  ExpectRAS(node, 0, 0, 200, -100, 30);
  // Half of 200 x 100 is the centre; one pixel further right is 2 mm towards -R, hence R = -2 at x
  // = 101.
  ExpectRAS(node, 100, 50, 0, 0, 30);
  ExpectRAS(node, 200, 100, -200, 100, 30);
  ExpectRAS(node, 101, 50, -2, 0, 30);
}

TEST(SCNXSliceNode, RASToXYIsWhereTheViewShowsAPoint)
{
  vtkNew<vtkSCNXSliceNode> node;
  node->SetDimensions(200, 100, 1);
  node->SetFieldOfView(400, 200, 1); // 2 mm per pixel
  node->SetSliceOffset(30);
  // Worked out from the axial frame above: x = -R / 2 + 100, y = A / 2 + 50, z = S - 30.
  const struct
  {
    double RAS[3];
    // The third value is the distance from the slice in mm, not scaled by the 2 mm pixels.
    double XY[3];
  } cases[] = {
    { { 200, -100, 30 }, { 0, 0, 0 } },
    { { 0, 0, 30 }, { 100, 50, 0 } },
    { { -3, 1, 30 }, { 101.5, 50.5, 0 } }, // between pixels: not rounded
    { { 0, 0, 35 }, { 100, 50, 5 } },      // 5 mm above the shown slice
  };
  for (const auto& c : cases)
  {
    double xy[3];
    // Fatal on failure, as xy is not initialised and would be read below.
    ASSERT_TRUE(node->RASToXY(c.RAS, xy));
    for (int i = 0; i < 3; ++i)
    {
      EXPECT_NEAR(xy[i], c.XY[i], 1e-9) << "RAS " << c.RAS[0] << "," << c.RAS[1] << "," << c.RAS[2];
    }
  }
  // Zoomed in twice and moved: the same point goes where the new XYToRAS puts it.
  node->SetFieldOfView(200, 100, 1);
  // Written straight into the matrix, with no setter called on the node. At 1 mm per pixel, R = 0
  // lies 10 mm to the +R side of the centre at -10; x runs along -R, so the pixel is 100 - 10 =
  // 90.
  node->GetSliceToRAS()->SetElement(0, 3, -10.0);
  double xy[3];
  const double point[3] = { 0, 0, 30 };
  ASSERT_TRUE(node->RASToXY(point, xy));
  EXPECT_NEAR(xy[0], 90, 1e-9);
  EXPECT_NEAR(xy[1], 50, 1e-9);

  // The sevens show that a refused point leaves the caller's output alone.
  double kept[3] = { 7, 7, 7 };
  const double notANumber[3] = { std::nan(""), 0, 0 };
  EXPECT_FALSE(node->RASToXY(notANumber, kept));
  EXPECT_EQ(kept[0], 7);
}

TEST(SCNXSliceNode, NamedOrientationsSetAxesAndKeepTheCentre)
{
  struct Case
  {
    const char* Name;
    double PixelZero[3]; // RAS of pixel (0, 0) on a 100 x 100 view of 100 mm, centre (5, 6, 7)
  };
  const Case cases[] = {
    { "Axial", { 55, -44, 7 } },
    { "Sagittal", { 5, 56, -43 } },
    { "Coronal", { 55, 6, -43 } },
  };
  for (const Case& c : cases)
  {
    vtkNew<vtkSCNXSliceNode> node;
    node->SetDimensions(100, 100, 1);
    node->SetFieldOfView(100, 100, 1);
    // The centre is set before the orientation, so the test fails if SetOrientation resets the
    // translation along with the axes. For Sagittal, x runs along -A and y along S: pixel (0, 0)
    // is 50 mm back on both, at A = 6 + 50 = 56 and S = 7 - 50 = -43.
    node->GetSliceToRAS()->SetElement(0, 3, 5);
    node->GetSliceToRAS()->SetElement(1, 3, 6);
    node->GetSliceToRAS()->SetElement(2, 3, 7);
    ASSERT_EQ(node->SetOrientation(c.Name), 1);
    EXPECT_STREQ(node->GetOrientationString(), c.Name);
    ExpectRAS(node, 0, 0, c.PixelZero[0], c.PixelZero[1], c.PixelZero[2]);
    ExpectRAS(node, 50, 50, 5, 6, 7);
  }
}

TEST(SCNXSliceNode, ReformatRenamesOnlyAndUnknownNamesAreRefused)
{
  vtkNew<vtkSCNXSliceNode> node;
  // Starts from axes other than the default axial ones, so that a reset to the default would show.
  node->SetOrientationToSagittal();
  double before[16];
  vtkMatrix4x4::DeepCopy(before, node->GetSliceToRAS());
  node->SetOrientationToReformat();
  EXPECT_STREQ(node->GetOrientationString(), "Reformat");
  for (int i = 0; i < 16; ++i)
  {
    EXPECT_EQ(node->GetSliceToRAS()->GetData()[i], before[i]);
  }
  AcuvaneErrorRecorder errors(node);
  // Names are case-sensitive: "axial" is refused although "Axial" is valid.
  EXPECT_EQ(node->SetOrientation("axial"), 0);
  EXPECT_EQ(node->SetOrientation(nullptr), 0);
  EXPECT_EQ(errors.Count(), 2) << errors.All();
  EXPECT_STREQ(node->GetOrientationString(), "Reformat");
}

TEST(SCNXSliceNode, EditingSliceToRASInPlaceUpdatesXYToRAS)
{
  vtkNew<vtkSCNXSliceNode> node;
  AcuvaneEventCounter modified(node);
  // A tilted plane given as a whole matrix, as the host's alignment does.
  vtkNew<vtkMatrix4x4> tilted;
  const double c = std::cos(0.3), s = std::sin(0.3);
  // The y and z axes are turned by 0.3 rad about R; the third column (0, -s, c) is the plane's
  // normal.
  const double elements[16] = { -1, 0, 0, 10, 0, c, -s, 20, 0, s, c, 30, 0, 0, 0, 1 };
  tilted->DeepCopy(elements);
  node->SetSliceToRAS(tilted);
  EXPECT_GE(modified.Count, 1);
  ExpectRAS(node, 128, 128, 10, 20, 30);
  // One pixel up moves along the plane's y axis.
  double up[3];
  PixelToRAS(node, 128, 129, up);
  EXPECT_NEAR(up[1] - 20, c * 250.0 / 256.0, 1e-9);
  EXPECT_NEAR(up[2] - 30, s * 250.0 / 256.0, 1e-9);
  // The offset is the centre projected on the normal: -0.2955 * 20 + 0.9553 * 30, about 22.75.
  EXPECT_NEAR(node->GetSliceOffset(), -s * 20 + c * 30, 1e-9);

  node->SetSliceOffset(0);
  // Going to offset 0 moves the centre 22.75 mm back along the normal only, to about (10, 26.72,
  // 8.27); R stays, as the normal has no R part.
  ExpectRAS(node, 128, 128, 10, 20 - (-s) * (-s * 20 + c * 30), 30 - c * (-s * 20 + c * 30));
}

TEST(SCNXSliceNode, UpdateMatricesRaisesModified)
{
  vtkNew<vtkSCNXSliceNode> node;
  AcuvaneEventCounter modified(node);
  // Nothing has changed beforehand, yet exactly one event is expected.
  node->UpdateMatrices();
  EXPECT_EQ(modified.Count, 1);
}

TEST(SCNXSliceNode, RejectsViewSizesThatCannotMapPixels)
{
  vtkNew<vtkSCNXSliceNode> node;
  AcuvaneErrorRecorder errors(node);
  node->SetDimensions(0, 10, 1);
  node->SetDimensions(10, -1, 1);
  node->SetFieldOfView(0, 10, 1);
  node->SetFieldOfView(10, -5, 1);
  // NaN needs its own case: it compares false with everything, so a plain "<= 0" test would let it
  // through.
  node->SetFieldOfView(std::nan(""), 10, 1);
  EXPECT_EQ(errors.Count(), 5) << errors.All();
  // Still 256, not the 10 of the second call: one bad component refuses the whole size.
  EXPECT_EQ(node->GetDimensions()[0], 256);
  EXPECT_DOUBLE_EQ(node->GetFieldOfView()[0], 250.0);
}

TEST(SCNXSliceNode, SceneFileRoundTripKeepsTheGeometry)
{
  vtkNew<vtkSCNXScene> scene;
  vtkNew<vtkSCNXSliceNode> node;
  node->SetLayoutName("Red");
  node->SetDimensions(640, 480, 1);
  node->SetFieldOfView(321.5, 241.125, 1);
  node->SetOrientationToCoronal();
  // More digits than a stream's default precision of 6 writes, so the exact comparisons below fail
  // if the file rounds them.
  node->SetSliceOffset(-12.345678901234);
  // Renamed last: "Reformat" implies no axes, so the coronal ones can only come back from the
  // stored matrix.
  node->SetOrientationToReformat();
  scene->AddNode(node);
  std::ostringstream out;
  ASSERT_EQ(scene->WriteToStream(out), 1);

  vtkNew<vtkSCNXScene> read;
  ASSERT_EQ(read->ReadFromString(out.str().c_str()), 1) << out.str();
  auto* back = vtkSCNXSliceNode::SafeDownCast(read->GetNthNode(0));
  ASSERT_NE(back, nullptr);
  EXPECT_STREQ(back->GetLayoutName(), "Red");
  EXPECT_STREQ(back->GetOrientationString(), "Reformat");
  EXPECT_EQ(back->GetDimensions()[0], 640);
  EXPECT_EQ(back->GetDimensions()[1], 480);
  EXPECT_EQ(back->GetFieldOfView()[1], 241.125);
  for (int i = 0; i < 16; ++i)
  {
    EXPECT_EQ(back->GetSliceToRAS()->GetData()[i], node->GetSliceToRAS()->GetData()[i]);
    EXPECT_EQ(back->GetXYToRAS()->GetData()[i], node->GetXYToRAS()->GetData()[i]);
  }
}
