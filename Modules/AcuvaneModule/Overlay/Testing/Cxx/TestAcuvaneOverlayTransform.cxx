// The calibration transform of the overlay: overlay pixel -> Red slice plane -> RAS -> voxel.
#include "TestAcuvaneOverlayFixture.h"

#include <vtkTransform.h>

#include <cmath>

using namespace AcuvaneOverlayTest;

namespace
{
// Row 0 of the hardware table is 360 x 290 mm: on a 720 x 580 overlay one pixel is 0.5 mm.
constexpr int W = 720;
constexpr int H = 580;

// A panel whose overlay measured a 720 x 580 secondary monitor of 1000 x 1000 mm, so that a
// scale taken from MonitorPhysicalSizeMM instead of the hardware row shows at once.
class OverlayTransform : public ::testing::Test
{
protected:
  OverlayTransform()
    : Services(MakeServices(true, W, H, 1000, 1000))
    , Panel(Services)
  {
    // Slice plane = RAS, so the overlay-to-RAS transform reads in slice-plane millimetres.
    vtkNew<vtkMatrix4x4> identity;
    this->Panel.RedSliceNode()->SetSliceToRAS(identity);
  }

  void Map(vtkTransform* (vtkAcuvaneSecondaryMonitor::*build)(), double i, double j, double out[3])
  {
    vtkSmartPointer<vtkTransform> t =
      vtkSmartPointer<vtkTransform>::Take((this->Panel.Monitor()->*build)());
    const double p[3] = { i, j, 0.0 };
    t->TransformPoint(p, out);
  }

  void ToSlicePlane(double i, double j, double out[3])
  {
    this->Map(&vtkAcuvaneSecondaryMonitor::BuildOverlayToRASTransform, i, j, out);
  }

  vtkSmartPointer<vtkScriptedDisplayServices> Services;
  OverlayPanel Panel;
};

TEST_F(OverlayTransform, TableOfCalibrations)
{
  struct Case
  {
    const char* Name;
    bool HorizontalFlip, VerticalFlip;
    double Rotation, Tx, Ty;
    double I, J;
    double Expected[2]; // slice plane, mm
  };
  const Case cases[] = {
    { "screen centre", false, false, 0, 0, 0, 360, 290, { 0, 0 } },
    { "one pixel right", false, false, 0, 0, 0, 361, 290, { 0.5, 0 } },
    { "one pixel up", false, false, 0, 0, 0, 360, 291, { 0, 0.5 } },
    { "horizontal flip", true, false, 0, 0, 0, 361, 290, { -0.5, 0 } },
    { "vertical flip", false, true, 0, 0, 0, 360, 291, { 0, -0.5 } },
    { "both flips", true, true, 0, 0, 0, 361, 291, { -0.5, -0.5 } },
    { "rotation 90", false, false, 90, 0, 0, 361, 290, { 0, 0.5 } },
    { "rotation about the centre", false, false, 90, 0, 0, 360, 290, { 0, 0 } },
    { "translation after rotation", false, false, 90, 10, 0, 361, 290, { 10, 0.5 } },
    { "translation alone", false, false, 0, -3, 7, 360, 290, { -3, 7 } },
    { "corner", false, false, 0, 0, 0, 0, 0, { -180, -145 } },
  };
  vtkSCNXAcuvaneModuleNode* node = this->Panel.Node;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.Name);
    node->SetSecondMonitorHorizontalFlip(c.HorizontalFlip);
    node->SetSecondMonitorVerticalFlip(c.VerticalFlip);
    node->SetSecondMonitorRotation(c.Rotation);
    node->SetSecondMonitorTranslation(c.Tx, c.Ty);
    double p[3];
    this->ToSlicePlane(c.I, c.J, p);
    EXPECT_NEAR(p[0], c.Expected[0], 1e-9);
    EXPECT_NEAR(p[1], c.Expected[1], 1e-9);
    EXPECT_NEAR(p[2], 0.0, 1e-9);
  }
}

TEST_F(OverlayTransform, ScaleComesFromTheHardwareRowNotThePhysicalSize)
{
  vtkAcuvaneSecondaryMonitor* monitor = this->Panel.Monitor();
  vtkSCNXAcuvaneModuleNode* node = this->Panel.Node;
  node->SetSecondMonitorHorizontalFlip(false);
  EXPECT_DOUBLE_EQ(monitor->GetMonitorPhysicalSizeMM()[0], 1000.0);
  double p[3];
  this->ToSlicePlane(361, 291, p);
  EXPECT_NEAR(p[0], 0.5, 1e-12);
  EXPECT_NEAR(p[1], 0.5, 1e-12);

  monitor->SetPhysicalSize(10.0, 10.0);
  this->ToSlicePlane(361, 291, p);
  EXPECT_NEAR(p[0], 0.5, 1e-12) << "MonitorPhysicalSizeMM must not scale the image";

  // "Dell desktop": 531 x 299 mm.
  node->SetHardwareIndex(3);
  this->ToSlicePlane(361, 291, p);
  EXPECT_NEAR(p[0], 531.0 / W, 1e-12);
  EXPECT_NEAR(p[1], 299.0 / H, 1e-12);

  // LoadCalibration takes the selected row's size over as the physical size.
  monitor->LoadCalibration();
  EXPECT_DOUBLE_EQ(monitor->GetMonitorPhysicalSizeMM()[0], 531.0);
  EXPECT_DOUBLE_EQ(monitor->GetMonitorPhysicalSizeMM()[1], 299.0);

  // A row outside the table falls back to the monitor's own size instead of reading past it,
  // also when that size is one no row has, so that taking the first or the last row shows.
  node->SetHardwareIndex(17);
  this->ToSlicePlane(361, 291, p);
  EXPECT_NEAR(p[0], 531.0 / W, 1e-12);
  monitor->SetPhysicalSize(250.0, 200.0);
  for (int outside : { 17, 4, -1 })
  {
    SCOPED_TRACE(outside);
    node->SetHardwareIndex(outside);
    this->ToSlicePlane(361, 291, p);
    EXPECT_NEAR(p[0], 250.0 / W, 1e-12);
    EXPECT_NEAR(p[1], 200.0 / H, 1e-12);
  }
}

TEST_F(OverlayTransform, PixelResolutionDoesNotChangeTheGrid)
{
  vtkAcuvaneSecondaryMonitor* monitor = this->Panel.Monitor();
  monitor->SetPixelResolution(1600, 1200);
  EXPECT_EQ(monitor->GetScreenDimensions()[0], W);
  EXPECT_EQ(monitor->GetScreenDimensions()[1], H);
  double p[3];
  this->Panel.Node->SetSecondMonitorHorizontalFlip(false);
  this->ToSlicePlane(361, 290, p);
  EXPECT_NEAR(p[0], 0.5, 1e-12);
}

// Pixel -> IJK is V * S * calibration: checked against the volume's own RAS -> IJK, with an
// oblique slice and a calibration that uses every term.
TEST_F(OverlayTransform, OverlayToIJKAndRoundTripThroughRAS)
{
  ASSERT_TRUE(this->Panel.LoadPhantom());
  vtkAcuvaneSecondaryMonitor* monitor = this->Panel.Monitor();
  vtkSCNXAcuvaneModuleNode* node = this->Panel.Node;
  vtkNew<vtkTransform> slice;
  slice->Translate(12, -7, -90);
  slice->RotateX(20);
  slice->RotateZ(-35);
  this->Panel.RedSliceNode()->SetSliceToRAS(slice->GetMatrix());
  node->SetSecondMonitorHorizontalFlip(true);
  node->SetSecondMonitorVerticalFlip(true);
  node->SetSecondMonitorRotation(17.5);
  node->SetSecondMonitorTranslation(4.8, -2.4);
  monitor->SetupImageData();
  ASSERT_TRUE(monitor->GetImageDataSet());

  vtkNew<vtkMatrix4x4> rasToIJK;
  this->Panel.Volume->GetRASToIJKMatrix(rasToIJK);
  vtkSmartPointer<vtkTransform> toRAS =
    vtkSmartPointer<vtkTransform>::Take(monitor->BuildOverlayToRASTransform());
  vtkSmartPointer<vtkTransform> toIJK =
    vtkSmartPointer<vtkTransform>::Take(monitor->BuildOverlayToIJKTransform());
  vtkNew<vtkMatrix4x4> rasToOverlay;
  vtkMatrix4x4::Invert(toRAS->GetMatrix(), rasToOverlay);

  const double pixels[][2] = { { 0, 0 }, { 360, 290 }, { 719, 579 }, { 123.25, 456.5 } };
  for (const auto& px : pixels)
  {
    SCOPED_TRACE(px[0]);
    const double p[3] = { px[0], px[1], 0 };
    double ras[3], ijk[3];
    toRAS->TransformPoint(p, ras);
    toIJK->TransformPoint(p, ijk);
    const double ras4[4] = { ras[0], ras[1], ras[2], 1 };
    double expected[4];
    rasToIJK->MultiplyPoint(ras4, expected);
    for (int c = 0; c < 3; ++c)
    {
      EXPECT_NEAR(ijk[c], expected[c], 1e-9);
    }
  }

  // RAS points (a plan's) go to pixels with the inverse and come back within 1e-9 mm.
  const double points[][3] = { { 30, 40, -90 }, { 55, 60.5, -90 }, { -80.25, 3.5, -70 } };
  for (const auto& ras : points)
  {
    const double in[4] = { ras[0], ras[1], ras[2], 1 };
    double pixel[4];
    rasToOverlay->MultiplyPoint(in, pixel);
    double back[4];
    toRAS->GetMatrix()->MultiplyPoint(pixel, back);
    for (int c = 0; c < 3; ++c)
    {
      EXPECT_NEAR(back[c], ras[c], 1e-9);
    }
  }
}
}
