// Where the tip is against the shown slice: the signed distance, the side named, the text and
// the three looks, bounds inclusive.
#include "vtkAcuvaneTipToSlice.h"

#include <gtest/gtest.h>

#include <string>

// An axial slice at S = -90 with 1 mm spacing, the tip above and below it: the table.
TEST(TipToSlice, OffsetsFromAnAxialSliceGiveTheTextAndTheLook)
{
  const double point[3] = { 10, 20, -90 }, up[3] = { 0, 0, 1 };
  const struct
  {
    double Offset;
    const char* Text;
    vtkAcuvaneTipToSlice::Look Look;
  } cases[] = {
    { -6.0, "Tip 6.0 mm I of slice", vtkAcuvaneTipToSlice::Far },
    { -5.01, "Tip 5.0 mm I of slice", vtkAcuvaneTipToSlice::Far },
    { -0.5, "Tip 0.5 mm I of slice", vtkAcuvaneTipToSlice::In }, // half the spacing: in
    { 0.0, "Tip 0.0 mm S of slice", vtkAcuvaneTipToSlice::In },
    { 0.5, "Tip 0.5 mm S of slice", vtkAcuvaneTipToSlice::In },
    { 0.51, "Tip 0.5 mm S of slice", vtkAcuvaneTipToSlice::Near },
    { 5.0, "Tip 5.0 mm S of slice", vtkAcuvaneTipToSlice::Near }, // 5 mm: near
    { 5.01, "Tip 5.0 mm S of slice", vtkAcuvaneTipToSlice::Far },
    { 6.0, "Tip 6.0 mm S of slice", vtkAcuvaneTipToSlice::Far },
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.Offset);
    // Sideways within the plane changes nothing.
    const double tip[3] = { 35, -4, -90 + c.Offset };
    vtkAcuvaneTipToSlice::Result result;
    ASSERT_TRUE(vtkAcuvaneTipToSlice::Measure(tip, point, up, 1.0, result));
    EXPECT_NEAR(result.Distance, c.Offset, 0.05);
    EXPECT_EQ(result.Text, c.Text);
    EXPECT_STREQ(vtkAcuvaneTipToSlice::GetLookName(result.Shown),
      vtkAcuvaneTipToSlice::GetLookName(c.Look));
  }
}

TEST(TipToSlice, TheSideIsNamedAlongTheNormalWhicheverWayItPoints)
{
  const double point[3] = { 0, 0, 0 };
  const struct
  {
    double Normal[3];
    double Tip[3];
    const char* Text;
  } cases[] = {
    { { 0, 0, -2 }, { 0, 0, 3 }, "Tip 3.0 mm S of slice" }, // a normal of any length
    { { 1, 0, 0 }, { -2, 0, 0 }, "Tip 2.0 mm L of slice" },  // sagittal
    { { 0, -1, 0 }, { 0, -1.3, 0 }, "Tip 1.3 mm P of slice" }, // coronal, normal posterior
    { { 0.6, 0, 0.8 }, { 0, 0, 10 }, "Tip 8.0 mm S of slice" }, // oblique: nearest axis
  };
  for (const auto& c : cases)
  {
    vtkAcuvaneTipToSlice::Result result;
    ASSERT_TRUE(vtkAcuvaneTipToSlice::Measure(c.Tip, point, c.Normal, 2.0, result));
    EXPECT_EQ(result.Text, c.Text);
  }
  vtkAcuvaneTipToSlice::Result result;
  const double none[3] = { 0, 0, 0 };
  EXPECT_FALSE(vtkAcuvaneTipToSlice::Measure(point, point, none, 1.0, result));
  const double up[3] = { 0, 0, 1 };
  EXPECT_FALSE(vtkAcuvaneTipToSlice::Measure(point, point, up, 0.0, result));
}
