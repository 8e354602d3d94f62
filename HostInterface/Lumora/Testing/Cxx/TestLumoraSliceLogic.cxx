#include "vtkLumoraSliceLogic.h"

#include "vtkSCNXScalarVolumeDisplayNode.h"
#include "vtkSCNXScalarVolumeNode.h"
#include "vtkSCNXScene.h"
#include "vtkSCNXSliceNode.h"

#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// A 5 x 4 x 3 volume whose voxel (i, j, k) holds 20 + i + 10 j + 50 k, spacing (2, 3, 4) mm,
// voxel (0, 0, 0) at RAS (10, 20, 30), shown with window 255 and level 127.5 so that a grey
// value equals the voxel value it came from; outside the volume is 0.
class LumoraSliceLogicTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    vtkNew<vtkImageData> image;
    image->SetDimensions(5, 4, 3);
    image->AllocateScalars(VTK_SHORT, 1);
    for (int k = 0; k < 3; ++k)
      for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 5; ++i)
          image->SetScalarComponentFromDouble(i, j, k, 0, Value(i, j, k));

    this->Display = vtkSmartPointer<vtkSCNXScalarVolumeDisplayNode>::New();
    this->Display->SetWindowLevel(255.0, 127.5);
    this->Display->SetInterpolate(0);
    this->Scene->AddNode(this->Display);
    this->Volume = vtkSmartPointer<vtkSCNXScalarVolumeNode>::New();
    this->Scene->AddNode(this->Volume);
    this->Volume->SetAndObserveDisplayNodeID(this->Display->GetID());
    this->Volume->SetAndObserveImageData(image);
    this->SetGeometry(nullptr);

    // 64 x 64 pixels of 1 mm: pixel (32, 32) is the slice centre.
    this->Logic->GetSliceNode()->SetDimensions(64, 64, 1);
    this->Logic->GetSliceNode()->SetFieldOfView(64.0, 64.0, 1.0);
    this->Logic->SetAndObserveBackgroundVolumeNode(this->Volume);
  }

  static double Value(int i, int j, int k) { return 20 + i + 10 * j + 50 * k; }

  // IJK to RAS: `rotation` (3 x 3, row by row) times the spacing, then the origin.
  void SetGeometry(const double* rotation)
  {
    const double identity[9] = { 1, 0, 0, 0, 1, 0, 0, 0, 1 };
    const double* r = rotation ? rotation : identity;
    const double spacing[3] = { 2, 3, 4 };
    const double origin[3] = { 10, 20, 30 };
    vtkNew<vtkMatrix4x4> ijkToRAS;
    for (int row = 0; row < 3; ++row)
    {
      for (int col = 0; col < 3; ++col)
      {
        ijkToRAS->SetElement(row, col, r[row * 3 + col] * spacing[col]);
      }
      ijkToRAS->SetElement(row, 3, origin[row]);
    }
    this->Volume->SetIJKToRASMatrix(ijkToRAS);
  }

  void VoxelRAS(double i, double j, double k, double ras[3])
  {
    vtkNew<vtkMatrix4x4> ijkToRAS;
    this->Volume->GetIJKToRASMatrix(ijkToRAS);
    const double ijk[4] = { i, j, k, 1 };
    double p[4];
    ijkToRAS->MultiplyPoint(ijk, p);
    ras[0] = p[0];
    ras[1] = p[1];
    ras[2] = p[2];
  }

  // Axial plane (x = -R, y = A) centred on `ras`.
  void CentreAxialOn(const double ras[3])
  {
    vtkSCNXSliceNode* slice = this->Logic->GetSliceNode();
    slice->SetOrientationToAxial();
    vtkNew<vtkMatrix4x4> m;
    m->DeepCopy(slice->GetSliceToRAS());
    for (int i = 0; i < 3; ++i)
    {
      m->SetElement(i, 3, ras[i]);
    }
    slice->SetSliceToRAS(m);
  }

  double Pixel(int x, int y)
  {
    return this->Logic->GetImageData()->GetScalarComponentAsDouble(x, y, 0, 0);
  }

  vtkNew<vtkSCNXScene> Scene;
  vtkNew<vtkLumoraSliceLogic> Logic;
  vtkSmartPointer<vtkSCNXScalarVolumeNode> Volume;
  vtkSmartPointer<vtkSCNXScalarVolumeDisplayNode> Display;
};
}

TEST_F(LumoraSliceLogicTest, OutputHasTheViewSizeAndEightBitGrey)
{
  vtkImageData* out = this->Logic->GetImageData();
  int dims[3];
  out->GetDimensions(dims);
  EXPECT_EQ(dims[0], 64);
  EXPECT_EQ(dims[1], 64);
  EXPECT_EQ(dims[2], 1);
  EXPECT_EQ(out->GetScalarType(), VTK_UNSIGNED_CHAR);
  EXPECT_EQ(out->GetNumberOfScalarComponents(), 1);

  this->Logic->GetSliceNode()->SetDimensions(40, 30, 1);
  this->Logic->GetImageData()->GetDimensions(dims);
  EXPECT_EQ(dims[0], 40);
  EXPECT_EQ(dims[1], 30);
}

TEST_F(LumoraSliceLogicTest, ViewPixelsSampleTheVoxelsUnderThem)
{
  double ras[3];
  this->VoxelRAS(2, 1, 1, ras);
  this->CentreAxialOn(ras);
  // 1 mm pixels: a voxel further along i (+2 mm R) is 2 pixels left, along j (+3 mm A) 3 up.
  struct Case
  {
    int X, Y;
    double Expected;
  };
  const Case cases[] = { { 32, 32, Value(2, 1, 1) }, { 30, 32, Value(3, 1, 1) },
    { 34, 32, Value(1, 1, 1) }, { 32, 35, Value(2, 2, 1) }, { 28, 38, Value(4, 3, 1) } };
  for (const Case& c : cases)
  {
    EXPECT_NEAR(this->Pixel(c.X, c.Y), c.Expected, 1.0) << "pixel " << c.X << ", " << c.Y;
  }
  // 6 mm below the centre is A = 17, before the volume's first face at 18.5: black.
  EXPECT_EQ(this->Pixel(32, 26), 0.0);
}

TEST_F(LumoraSliceLogicTest, SliceOffsetMovesAlongTheNormal)
{
  double ras[3];
  this->VoxelRAS(2, 1, 1, ras);
  this->CentreAxialOn(ras);
  EXPECT_DOUBLE_EQ(this->Logic->GetSliceOffset(), 34.0);
  this->Logic->SetSliceOffset(38.0);
  EXPECT_DOUBLE_EQ(this->Logic->GetSliceOffset(), 38.0);
  EXPECT_NEAR(this->Pixel(32, 32), Value(2, 1, 2), 1.0);
  this->Logic->SetSliceOffset(100.0);
  EXPECT_EQ(this->Pixel(32, 32), 0.0);
}

TEST_F(LumoraSliceLogicTest, FollowsAnObliqueVolume)
{
  // i runs along A and j along -R: voxel steps of +1 in i move 2 pixels up, +1 in j 3 right.
  const double rotation[9] = { 0, -1, 0, 1, 0, 0, 0, 0, 1 };
  this->SetGeometry(rotation);
  double ras[3];
  this->VoxelRAS(2, 1, 1, ras);
  this->CentreAxialOn(ras);
  EXPECT_NEAR(this->Pixel(32, 32), Value(2, 1, 1), 1.0);
  EXPECT_NEAR(this->Pixel(32, 34), Value(3, 1, 1), 1.0);
  EXPECT_NEAR(this->Pixel(35, 32), Value(2, 2, 1), 1.0);
  EXPECT_NEAR(this->Pixel(29, 30), Value(1, 0, 1), 1.0);
}

TEST_F(LumoraSliceLogicTest, FollowsWindowLevelAndInterpolation)
{
  // A tenth of the way from voxel (2, 1, 1) to its neighbour along j (10 more) and a quarter of
  // the way along k (50 more): the nearest voxel is (2, 1, 1) itself, the linear value 14 above
  // it, well beyond the tolerance.
  double ras[3];
  this->VoxelRAS(2, 1.1, 1.25, ras);
  this->CentreAxialOn(ras);
  EXPECT_NEAR(this->Pixel(32, 32), Value(2, 1, 1), 1.0);
  this->Display->SetInterpolate(1);
  const double linear = Value(2, 1, 1) + 0.1 * 10 + 0.25 * 50;
  EXPECT_NEAR(this->Pixel(32, 32), linear, 1.0);

  // Window 100 from 50 to 150: 83.5 maps to (83.5 - 50) * 255 / 100.
  this->Display->SetWindowLevel(100.0, 100.0);
  EXPECT_NEAR(this->Pixel(32, 32), (linear - 50.0) * 2.55, 1.0);
  this->Display->SetWindowLevel(10.0, 300.0);
  EXPECT_EQ(this->Pixel(32, 32), 0.0);
  this->Display->SetWindowLevel(10.0, 0.0);
  EXPECT_EQ(this->Pixel(32, 32), 255.0);
}

TEST_F(LumoraSliceLogicTest, WithoutVolumeTheViewIsBlack)
{
  this->Logic->SetAndObserveBackgroundVolumeNode(nullptr);
  EXPECT_EQ(this->Logic->GetBackgroundVolumeNode(), nullptr);
  double range[2];
  this->Logic->GetImageData()->GetScalarRange(range);
  EXPECT_EQ(range[0], 0.0);
  EXPECT_EQ(range[1], 0.0);
}

TEST_F(LumoraSliceLogicTest, FitsTheViewToTheVolume)
{
  double ras[3];
  this->VoxelRAS(0, 0, 1, ras);
  this->CentreAxialOn(ras);
  vtkSCNXSliceNode* slice = this->Logic->GetSliceNode();
  slice->SetDimensions(100, 50, 1);
  this->Display->SetInterpolate(1);
  this->Logic->FitSliceToBackground();
  // The volume spans R 9..19 (10 mm) and A 18.5..30.5 (12 mm); 12 mm over 50 pixels wins.
  const double* fov = slice->GetFieldOfView();
  EXPECT_NEAR(fov[0], 24.0, 1e-9);
  EXPECT_NEAR(fov[1], 12.0, 1e-9);
  vtkMatrix4x4* m = slice->GetSliceToRAS();
  EXPECT_NEAR(m->GetElement(0, 3), 14.0, 1e-9);
  EXPECT_NEAR(m->GetElement(1, 3), 24.5, 1e-9);
  EXPECT_NEAR(this->Logic->GetSliceOffset(), 34.0, 1e-9);
  EXPECT_NEAR(this->Pixel(50, 25), 0.5 * (Value(2, 1, 1) + Value(2, 2, 1)), 1.0);
}

TEST(LumoraSliceLogic, NameIsTheSliceNodeLayoutName)
{
  vtkNew<vtkLumoraSliceLogic> logic;
  EXPECT_STREQ(logic->GetName(), "");
  ASSERT_NE(logic->GetSliceNode(), nullptr);
  logic->SetName("Yellow");
  EXPECT_STREQ(logic->GetSliceNode()->GetLayoutName(), "Yellow");

  vtkNew<vtkSCNXSliceNode> other;
  logic->SetAndObserveSliceNode(other);
  EXPECT_EQ(logic->GetSliceNode(), other.GetPointer());
  EXPECT_STREQ(other->GetLayoutName(), "Yellow");
  logic->SetAndObserveSliceNode(nullptr);
  EXPECT_EQ(logic->GetSliceNode(), other.GetPointer());
}
