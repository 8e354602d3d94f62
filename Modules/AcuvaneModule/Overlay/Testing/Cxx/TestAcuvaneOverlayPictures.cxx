// Pictures of the overlay window, read back after a render: the phantom where the calibration
// puts it, the guidance by step and slice, the depth lines, and the mirrored texts.
#include "TestAcuvaneOverlayFixture.h"

#include "vtkAcuvaneOverlayAnnotations.h"
#include "vtkAcuvaneOverlayFrame.h"
#include "vtkAcuvaneOverlayGuidance.h"
#include "vtkLumoraRenderWindow.h"
#include "vtkTextActorFlippable.h"

#include <vtkActor.h>
#include <vtkActor2DCollection.h>
#include <vtkActorCollection.h>
#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkCoordinate.h>
#include <vtkDataArray.h>
#include <vtkPointData.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkTextProperty.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace AcuvaneOverlayTest;

namespace
{
// One-screen mode: 1024 x 768 pixels; hardware row 0 is 360 x 290 mm.
constexpr int W = 1024;
constexpr int H = 768;
constexpr double MMPerPixelX = 360.0 / W;
constexpr double MMPerPixelY = 290.0 / H;
constexpr double SliceS = -90.0; // the slice of target 0

// The depth lines and the needle path.
bool IsGreen(const AcuvaneRGB& c)
{
  return c.G > 200 && c.R < 90 && c.B < 90;
}

class OverlayPictures : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(this->Panel.LoadPhantom());
    this->Panel.SetAxialSlice(SliceS);
    this->Panel.Node->SetValidationVolumeNode(this->Panel.Volume);
    this->Flips(false, false);
    this->Monitor()->SetupImageData();
    ASSERT_TRUE(this->Monitor()->GetImageDataSet());
  }

  vtkAcuvaneSecondaryMonitor* Monitor() { return this->Panel.Monitor(); }

  void Flips(bool horizontal, bool vertical)
  {
    this->Panel.Node->SetSecondMonitorHorizontalFlip(horizontal);
    this->Panel.Node->SetSecondMonitorVerticalFlip(vertical);
  }

  // The needle coming in along a plan from the top right as drawn unflipped (where a text set
  // up and to the right of the tip would lie on it), `text` beside its tip.
  static constexpr double TrackedTip[3] = { 5, 55, SliceS };
  void ShowTrackedNeedle(bool horizontal, bool vertical, const char* text)
  {
    const double target[3] = { 30, 40, SliceS };
    const double entry[3] = { -20, 70, SliceS };
    const double tool[3] = { -45, 85, SliceS };
    this->Flips(horizontal, vertical);
    this->Panel.ShowPlan(entry, target, 2, SliceS);
    this->Monitor()->ShowRealTimeNeedle(tool, TrackedTip, text);
  }

  // Where a RAS point of the axial slice lands, worked out from the geometry alone: slice x =
  // -R, y = A; pixel = centre + flip * (slice mm - translation) / (mm per pixel); no rotation.
  void ExpectedPixel(const double ras[3], double pixel[2])
  {
    vtkSCNXAcuvaneModuleNode* node = this->Panel.Node;
    const double fx = node->GetSecondMonitorHorizontalFlip() ? -1 : 1;
    const double fy = node->GetSecondMonitorVerticalFlip() ? -1 : 1;
    const double* t = node->GetSecondMonitorTranslation();
    pixel[0] = W / 2.0 + fx * (-ras[0] - t[0]) / MMPerPixelX;
    pixel[1] = H / 2.0 + fy * (ras[1] - t[1]) / MMPerPixelY;
  }

  AcuvaneRGB At(const AcuvanePicture& picture, const double ras[3])
  {
    double p[2];
    this->ExpectedPixel(ras, p);
    return picture.At(static_cast<int>(p[0]), static_cast<int>(p[1]));
  }

  // Whether a green line crosses column x within a pixel of row y.
  static bool GreenNear(const AcuvanePicture& picture, int x, double y)
  {
    const int row = static_cast<int>(std::floor(y));
    return picture.Count(IsGreen, { x, row - 1, x, row + 1 }) > 0;
  }

  OverlayPanel Panel;
};

// Text pixels of a box, cut to their bounding box: orange or yellow drawn on the black air of
// the phantom's surroundings.
struct Glyph
{
  int X0 = 0, Y0 = 0, Width = 0, Height = 0;
  std::vector<bool> Bits;
  bool At(int x, int y) const { return Bits[y * Width + x]; }
};

bool IsText(const AcuvaneRGB& c)
{
  return c.R > 110 && c.B < 90;
}

Glyph CutGlyph(const AcuvanePicture& picture, int x0, int y0, int x1, int y1)
{
  const AcuvanePixelBox box = picture.Bounds(IsText, { x0, y0, x1 - 1, y1 - 1 });
  Glyph g;
  g.X0 = box.X0;
  g.Y0 = box.Y0;
  g.Width = box.Width();
  g.Height = box.Height();
  for (int y = box.Y0; y <= box.Y1; ++y)
    for (int x = box.X0; x <= box.X1; ++x)
      g.Bits.push_back(IsText(picture.At(x, y)));
  return g;
}

// Fraction of pixels where a and b (mirrored left to right when `mirrored`) disagree.
double Mismatch(const Glyph& a, const Glyph& b, bool mirrored)
{
  if (a.Width != b.Width || a.Height != b.Height || a.Bits.empty())
  {
    return 1.0;
  }
  int differ = 0;
  for (int y = 0; y < a.Height; ++y)
    for (int x = 0; x < a.Width; ++x)
      differ += a.At(x, y) != b.At(mirrored ? a.Width - 1 - x : x, y);
  return static_cast<double>(differ) / a.Bits.size();
}

TEST_F(OverlayPictures, PhantomLiesWhereTheCalibrationPutsItMirroredByEachFlip)
{
  // Vertebra (700 HU): white; soft tissue (40 HU): mid grey; air inside the volume: black.
  const double vertebra[3] = { 0, -28, SliceS };
  const double tissue[3] = { -50, 40, SliceS };
  const double air[3] = { -100, 85, SliceS };
  const struct
  {
    bool H, V;
  } flips[] = { { false, false }, { true, false }, { false, true }, { true, true } };
  this->Panel.Node->SetSecondMonitorTranslation(30, 10);
  for (const auto& f : flips)
  {
    SCOPED_TRACE(std::string("flips ") + (f.H ? "H" : "-") + (f.V ? "V" : "-"));
    this->Flips(f.H, f.V);
    this->Monitor()->UpdateImageDisplay();
    const AcuvanePicture image = this->Panel.Grab();
    EXPECT_GT(this->At(image, vertebra).Grey(), 200);
    const int grey = this->At(image, tissue).Grey();
    EXPECT_GT(grey, 100);
    EXPECT_LT(grey, 160);
    EXPECT_LT(this->At(image, air).Grey(), 20);

    // The same point under the other horizontal flip is elsewhere: the shift makes the picture
    // asymmetric, so a missing mirror cannot pass.
    double p[2];
    this->ExpectedPixel(vertebra, p);
    EXPECT_LT(image.At(W - 1 - static_cast<int>(p[0]), static_cast<int>(p[1])).Grey(), 180);
  }
}

// The Red view inverts its greys under a negative window through VTK's window/level, the
// overlay through its own table: both must show the same grey at the same RAS point, for either
// sign of the window. Bone, soft tissue and air of the phantom, and black outside the volume.
TEST_F(OverlayPictures, ANegativeWindowInvertsTheGreysAsInTheRedView)
{
  this->Panel.UseInvertibleDisplay();
  const double vertebra[3] = { 0, -28, SliceS };
  const double tissue[3] = { -50, 40, SliceS };
  const double air[3] = { -100, 85, SliceS };
  const double outside[3] = { -120, 0, SliceS };
  const double* points[] = { vertebra, tissue, air, outside };
  // The Red view: 1 mm pixels, 256 of them each way around (R, A) = (0, 0).
  vtkLumoraSliceLogic* red = this->Panel.AppLogic->GetSliceLogic("Red");
  red->GetSliceNode()->SetDimensions(256, 256, 1);
  red->GetSliceNode()->SetFieldOfView(256.0, 256.0, 1.0);
  red->SetAndObserveBackgroundVolumeNode(this->Panel.Volume);
  vtkNew<vtkMatrix4x4> rasToXY;
  vtkMatrix4x4::Invert(red->GetSliceNode()->GetXYToRAS(), rasToXY);
  this->Monitor()->ShowCalibrationControls(false);
  std::vector<int> positive;
  for (const double window : { 400.0, -400.0 })
  {
    SCOPED_TRACE("window " + std::to_string(window));
    this->Panel.Volume->GetScalarVolumeDisplayNode()->SetWindowLevel(window, 40.0);
    this->Monitor()->UpdateImageDisplay();
    const AcuvanePicture overlay = this->Panel.Grab();
    vtkImageData* view = red->GetImageData();
    std::vector<int> shown;
    for (const double* p : points)
    {
      const double ras[4] = { p[0], p[1], p[2], 1.0 };
      double xy[4];
      rasToXY->MultiplyPoint(ras, xy);
      const int grey = this->At(overlay, p).Grey();
      const double inView = view->GetScalarComponentAsDouble(
        static_cast<int>(std::lround(xy[0])), static_cast<int>(std::lround(xy[1])), 0, 0);
      EXPECT_NEAR(grey, inView, 3) << "R " << p[0] << ", A " << p[1];
      shown.push_back(grey);
    }
    EXPECT_EQ(shown[3], 0) << "outside the volume is see-through under any window";
    if (window > 0)
    {
      positive = shown;
      continue;
    }
    for (int n = 0; n < 3; ++n)
    {
      EXPECT_NEAR(shown[n], 255 - positive[n], 2) << "point " << n << " is not inverted";
    }
    EXPECT_LT(shown[0], 20) << "bone black";
    EXPECT_GT(shown[2], 235) << "air white";
  }
}

// The phantom spans R -102..102 and A -84..120 mm; the overlay shows R and A to +-180 and
// +-145 mm. With window 400 and level 40 the reslice's background would come out mid grey if
// it went through the window as a voxel of value 0 does.
TEST_F(OverlayPictures, OutsideTheVolumeIsBlackInsideIsTheImage)
{
  const double outside[3] = { -150, 0, SliceS };
  const double tissue[3] = { -50, 40, SliceS };
  this->Monitor()->ShowCalibrationControls(false);
  {
    SCOPED_TRACE("phantom, int16");
    this->Monitor()->UpdateImageDisplay();
    const AcuvanePicture image = this->Panel.Grab();
    EXPECT_EQ(this->At(image, outside), AcuvaneRGB({ 0, 0, 0 }));
    EXPECT_GT(this->At(image, tissue).Grey(), 100);
  }
  {
    // An unsigned volume whose window reaches below its type's range: 0 is not black there.
    SCOPED_TRACE("unsigned char volume of 100");
    vtkNew<vtkImageData> bytes;
    bytes->SetDimensions(100, 100, 3);
    bytes->AllocateScalars(VTK_UNSIGNED_CHAR, 1);
    bytes->GetPointData()->GetScalars()->Fill(100);
    this->Panel.Volume->SetAndObserveImageData(bytes);
    vtkNew<vtkMatrix4x4> ijkToRAS; // R -50..49, A -50..49, S SliceS - 1..SliceS + 1
    ijkToRAS->SetElement(0, 3, -50);
    ijkToRAS->SetElement(1, 3, -50);
    ijkToRAS->SetElement(2, 3, SliceS - 1);
    this->Panel.Volume->SetIJKToRASMatrix(ijkToRAS);
    this->Monitor()->SetupImageData();
    this->Monitor()->UpdateImageDisplay();
    const AcuvanePicture image = this->Panel.Grab();
    EXPECT_EQ(this->At(image, outside), AcuvaneRGB({ 0, 0, 0 }));
    const double inside[3] = { 10, 10, SliceS };
    // (100 - (40 - 200)) / 400 of full scale.
    EXPECT_NEAR(this->At(image, inside).Grey(), 165, 2);
  }
}

// The view shows the patient's right (+R) on the left of the overlay, so an entry at smaller R
// than the target is drawn right of it, until a horizontal flip mirrors the picture.
TEST_F(OverlayPictures, DepthLinesAreGreenAtTheirRowsAndRunToTheEntrysSideAsDrawn)
{
  const struct
  {
    const char* Name;
    double Entry[3], Target[3];
    bool HorizontalFlip, VerticalFlip;
    int Column; // near the edge the lines run to
  } cases[] = {
    { "entry drawn right", { -30, 10, SliceS }, { 0, 50, SliceS }, false, false, W - 5 },
    { "entry drawn left", { 0, 50, SliceS }, { -30, 10, SliceS }, false, false, 5 },
    { "entry drawn right, mirrored", { -30, 10, SliceS }, { 0, 50, SliceS }, true, false, 5 },
    { "entry drawn left, mirrored", { 0, 50, SliceS }, { -30, 10, SliceS }, true, false, W - 5 },
    { "entry drawn right, upside down", { -30, 10, SliceS }, { 0, 50, SliceS }, false, true,
      W - 5 },
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.Name);
    this->Flips(c.HorizontalFlip, c.VerticalFlip);
    this->Panel.ShowPlan(c.Entry, c.Target, 2, SliceS);
    const AcuvanePicture image = this->Panel.Grab();
    vtkAcuvaneOverlayGuidance* guidance = this->Monitor()->GetGuidance();
    // 50 mm, steeper than 45 degrees on the screen: five depth lines and the target line;
    // 10 mm of this path are 21 pixels down the screen, so every other label is left out.
    EXPECT_EQ(guidance->GetNumberOfDepthLines(), 6u);
    EXPECT_EQ(guidance->GetDepthLabelActors()->GetNumberOfItems(), 3);

    const double dx = c.Target[0] - c.Entry[0];
    const double dy = c.Target[1] - c.Entry[1];
    const double length = std::hypot(dx, dy);
    for (int i = 1; i <= 6; ++i)
    {
      SCOPED_TRACE(i);
      const double d = i <= 5 ? 10.0 * i : length;
      const double q[3] = { c.Entry[0] + d * dx / length, c.Entry[1] + d * dy / length, SliceS };
      double p[2];
      this->ExpectedPixel(q, p);
      EXPECT_TRUE(GreenNear(image, c.Column, p[1])) << "row " << p[1];
      // Half way between two lines there is none.
      EXPECT_FALSE(GreenNear(image, c.Column, p[1] + 0.5 * 10.0 * dy / length / MMPerPixelY));
    }
  }
}

TEST_F(OverlayPictures, GuidanceOnlyInTheInsertStepAndOnSlicesBetweenEntryAndTarget)
{
  const double entry[3] = { -30, 10, 10 };
  const double target[3] = { 0, 50, 0 };
  const double q[3] = { entry[0] + 10 * 0.6, entry[1] + 10 * 0.8, 0 };
  double first[2];
  this->ExpectedPixel(q, first);
  const struct
  {
    int Step;
    double Offset;
    bool Visible;
  } cases[] = { { 1, 5, false }, { 2, 5, true }, { 2, -0.5, true }, { 2, 10.5, true },
    { 2, -0.6, false }, { 2, 10.6, false }, { 3, 5, false }, { 0, 5, false } };
  for (const auto& c : cases)
  {
    SCOPED_TRACE("step " + std::to_string(c.Step) + " offset " + std::to_string(c.Offset));
    ASSERT_EQ(this->Panel.Node->SwitchStep(c.Step), 1);
    this->Panel.ShowPlan(entry, target, c.Step, c.Offset);
    const AcuvanePicture image = this->Panel.Grab();
    EXPECT_EQ(GreenNear(image, W - 5, first[1]), c.Visible); // the entry is drawn right
    vtkAcuvaneOverlayGuidance* guidance = this->Monitor()->GetGuidance();
    EXPECT_EQ(guidance->GetOverlayNeedleActor()->GetVisibility() != 0, c.Visible);
    EXPECT_EQ(guidance->GetDepthMeasureText()->GetVisibility() != 0, c.Visible);
    EXPECT_EQ(
      this->Monitor()->GetAnnotations()->GetTablePositionText()->GetVisibility() != 0, c.Step == 2);
  }
}

TEST_F(OverlayPictures, NeedlePathIsDrawnAboveTheImage)
{
  const double entry[3] = { -60, 50, SliceS };
  const double target[3] = { -30, 30, SliceS };
  const double middle[3] = { -45, 40, SliceS };
  this->Panel.ShowPlan(entry, target, 1, SliceS);
  const int tissue = this->At(this->Panel.Grab(), middle).Grey();
  EXPECT_LT(tissue, 160);
  this->Panel.ShowPlan(entry, target, 2, SliceS);
  EXPECT_GT(this->At(this->Panel.Grab(), middle).Grey(), tissue + 40);
}

TEST_F(OverlayPictures, FlippedRKeepsItsBoxAndIsMirrored)
{
  this->Monitor()->ShowCalibrationControls(false);
  this->Monitor()->UpdateImageDisplay(); // the patient's right on the left: "R" top-left
  const Glyph plain = CutGlyph(this->Panel.Grab(), 20, H - 70, 110, H);
  ASSERT_GT(plain.Width, 8);

  this->Flips(true, false);
  this->Monitor()->UpdateImageDisplay(); // the mirror swaps the sides: "R" top-right
  vtkTextActorFlippable* r = this->Monitor()->GetAnnotations()->GetRightLabelText();
  EXPECT_TRUE(r->GetFlippedAroundY());
  const Glyph mirrored = CutGlyph(this->Panel.Grab(), W - 70, H - 70, W, H);
  EXPECT_EQ(mirrored.Width, plain.Width);
  EXPECT_EQ(mirrored.Height, plain.Height);
  // The same box relative to the label's own position (within the pixel rasterising may shift).
  EXPECT_NEAR(mirrored.X0 - (W - 50), plain.X0 - 40, 1);
  EXPECT_NEAR(mirrored.Y0, plain.Y0, 1);
  EXPECT_LT(Mismatch(plain, mirrored, true), 0.05);
  EXPECT_GT(Mismatch(plain, mirrored, false), 0.10) << "an R is not its own mirror image";
}

// RAS: +R points to the patient's right, so a marker at R < 0 lies at the patient's left. The
// marker volume is black but for a white block there; the Red view turns as the logic turns it
// for each patient position, and the mirror flips turn image and labels alike. "L" must sit
// on the side of the overlay where the block is drawn, "R" opposite.
TEST_F(OverlayPictures, LeftLabelIsOnTheSideWhereThePatientsLeftIsDrawn)
{
  vtkNew<vtkImageData> marker;
  marker->SetDimensions(100, 100, 5);
  marker->AllocateScalars(VTK_SHORT, 1);
  marker->GetPointData()->GetScalars()->Fill(-1000);
  for (int k = 0; k < 5; ++k)
    for (int j = 45; j < 55; ++j) // A -10..8
      for (int i = 15; i < 25; ++i) // R -70..-52
        *static_cast<short*>(marker->GetScalarPointer(i, j, k)) = 1000;
  this->Panel.Volume->SetAndObserveImageData(marker);
  vtkNew<vtkMatrix4x4> ijkToRAS; // 2 mm voxels, R and A -100..98, S -94..-86
  for (int a = 0; a < 3; ++a)
  {
    ijkToRAS->SetElement(a, a, 2.0);
    ijkToRAS->SetElement(a, 3, a < 2 ? -100.0 : -94.0);
  }
  this->Panel.Volume->SetIJKToRASMatrix(ijkToRAS);
  // No Patient Position, as a NRRD volume has none: the first case, before any position is
  // stored in the node.
  this->Panel.Volume->SetMetaDataDictionary(itk::MetaDataDictionary());
  this->Panel.Logic->SetAndObserveAcuvaneModuleNode(this->Panel.Node);
  this->Monitor()->SetupImageData();
  this->Monitor()->ShowCalibrationControls(false);

  vtkAcuvaneOverlayAnnotations* annotations = this->Monitor()->GetAnnotations();
  auto place = [](vtkTextActorFlippable* label) {
    const double* p = label->GetPositionCoordinate()->GetValue();
    return std::vector<double>{ p[0], p[1] };
  };
  auto isWhite = [](const AcuvaneRGB& c) { return c.R > 240 && c.G > 240 && c.B > 240; };
  auto isOrange = [](const AcuvaneRGB& c) { return c.R > 200 && c.G > 60 && c.G < 190 && c.B < 60; };
  const char* positions[] = { nullptr, "HFS", "HFP", "FFS", "HFDR", "FFDL" };
  const struct
  {
    bool H, V;
  } flips[] = { { false, false }, { true, false }, { false, true }, { true, true } };
  for (const char* position : positions)
  {
    if (position)
    {
      this->Panel.SetPatientPosition(position);
    }
    this->Panel.Logic->AdjustSliceView();
    for (const auto& f : flips)
    {
      SCOPED_TRACE(std::string(position ? position : "no position") + " flips " +
        (f.H ? "H" : "-") + (f.V ? "V" : "-"));
      this->Flips(f.H, f.V);
      this->Monitor()->UpdateImageDisplay();
      const AcuvanePicture image = this->Panel.Grab();
      const AcuvanePixelBox block = image.Bounds(isWhite);
      ASSERT_FALSE(block.IsEmpty());
      const double bx = (block.X0 + block.X1) / 2.0 - W / 2.0;
      const double by = (block.Y0 + block.Y1) / 2.0 - H / 2.0;
      const std::vector<double> l = place(annotations->GetLeftLabelText());
      const std::vector<double> r = place(annotations->GetRightLabelText());
      EXPECT_NE(l, r);
      // The label's own offset from the middle: its centre is about 10 pixels right of its
      // position.
      const double lx = l[0] + 10 - W / 2.0, ly = l[1] + 10 - H / 2.0;
      const double rx = r[0] + 10 - W / 2.0, ry = r[1] + 10 - H / 2.0;
      if (std::abs(bx) > std::abs(by))
      {
        EXPECT_GT(lx * bx, 0) << "L at " << l[0] << ", block at " << bx;
        EXPECT_LT(rx * bx, 0);
        EXPECT_EQ(l[1], H - 50);
        EXPECT_EQ(r[1], H - 50);
      }
      else
      {
        EXPECT_GT(ly * by, 0) << "L at " << l[1] << ", block at " << by;
        EXPECT_LT(ry * by, 0);
        EXPECT_NEAR(lx, 0, 1);
        EXPECT_NEAR(rx, 0, 1);
      }
      // Drawn there, in orange, on the black of the volume.
      for (const std::vector<double>& at : { l, r })
      {
        const int x = static_cast<int>(at[0]), y = static_cast<int>(at[1]);
        EXPECT_GT(image.Count(isOrange, { x - 5, y - 5, x + 30, y + 30 }), 20)
          << "at " << x << ", " << y;
      }
    }
  }

  // A sagittal view runs across the left-right axis: neither side is on the overlay.
  vtkNew<vtkMatrix4x4> sagittal; // slice x = A, y = S, normal R
  sagittal->Zero();
  sagittal->SetElement(1, 0, 1.0);
  sagittal->SetElement(2, 1, 1.0);
  sagittal->SetElement(0, 2, 1.0);
  sagittal->SetElement(3, 3, 1.0);
  this->Panel.RedSliceNode()->SetSliceToRAS(sagittal);
  this->Monitor()->UpdateImageDisplay();
  EXPECT_FALSE(annotations->GetLeftLabelText()->GetVisibility());
  EXPECT_FALSE(annotations->GetRightLabelText()->GetVisibility());
  this->Panel.Logic->AdjustSliceView();
  this->Monitor()->UpdateImageDisplay();
  EXPECT_TRUE(annotations->GetLeftLabelText()->GetVisibility());
}

TEST_F(OverlayPictures, DepthLineCountsLabelsAndBarForPlanLengths)
{
  const struct
  {
    const char* Name;
    double Target[3];
    unsigned int Lines; // depth lines plus target line; 0: nothing drawn
    std::vector<std::string> Labels;
    const char* Length;
    double LabelX, BarX; // lines to the right edge when the target is drawn left of the entry
  } cases[] = {
    // Across the screen the marks are ticks on the path, 28 pixels apart: a label's width
    // leaves room for one label, centred above the first tick.
    { "35 mm", { 35, 0, 0 }, 4, { "10 mm" }, "35.0 mm", std::floor(W / 2.0 - 10 / MMPerPixelX),
      100 },
    // 10 mm up the screen are 26.5 pixels, a little less than a label's 27.
    { "40 mm in one plane", { 0, 40, 0 }, 5, { "10 mm", "30 mm" }, "40.0 mm", 30, W - 100 },
    { "under 10 mm", { 6, 0, 0 }, 1, {}, "6.0 mm", W - 120, 100 },
    { "no depth", { 0, 0, 0 }, 0, {}, "", 0, 0 },
  };
  vtkAcuvaneOverlayGuidance* guidance = this->Monitor()->GetGuidance();
  const double entry[3] = { 0, 0, 0 };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.Name);
    this->Panel.ShowPlan(entry, c.Target, 2, 0);
    const int drawn = guidance->GetDepthLineActors()->GetNumberOfItems();
    if (c.Lines == 0)
    {
      EXPECT_EQ(drawn, 0);
      EXPECT_FALSE(guidance->GetDepthLinesShown());
      EXPECT_STREQ(guidance->GetDepthMeasureText()->GetInput(), "");
      continue;
    }
    EXPECT_EQ(guidance->GetNumberOfDepthLines(), c.Lines);
    EXPECT_EQ(drawn, static_cast<int>(c.Lines) + 1) << "lines, target line and bar";
    ASSERT_EQ(guidance->GetDepthLabelActors()->GetNumberOfItems(),
      static_cast<int>(c.Labels.size()));
    vtkCollectionSimpleIterator it;
    guidance->GetDepthLabelActors()->InitTraversal(it);
    for (const std::string& expected : c.Labels)
    {
      auto* label = vtkTextActorFlippable::SafeDownCast(
        guidance->GetDepthLabelActors()->GetNextActor2D(it));
      ASSERT_NE(label, nullptr);
      EXPECT_EQ(std::string(label->GetInput()), expected);
      EXPECT_EQ(label->GetPositionCoordinate()->GetValue()[0], c.LabelX);
      EXPECT_EQ(label->GetTextProperty()->GetFontSize(), 28);
    }
    EXPECT_STREQ(guidance->GetDepthMeasureText()->GetInput(), c.Length);
    // Beside the bar, on the screen: it ends at a bar near the right edge, starts at one near
    // the left edge.
    vtkTextActorFlippable* length = guidance->GetDepthMeasureText();
    const double* textAt = length->GetPositionCoordinate()->GetValue();
    EXPECT_EQ(textAt[0], c.BarX > W / 2 ? c.BarX - 10 : c.BarX + 10);
    EXPECT_EQ(textAt[1], H / 2 + 80);
    this->Monitor()->GetRenderWindow()->Render();
    // The box is measured from the text's anchor.
    double box[4];
    length->GetBoundingBox(this->Monitor()->GetRenderer(), box);
    EXPECT_GE(textAt[0] + box[0], 0.0) << "the length text starts on the screen";
    EXPECT_LE(textAt[0] + box[1], W) << "the length text ends on the screen";
  }
}

// 10 mm along a path 53 degrees from the screen's x axis is 21 pixels down the screen, less
// than a label's height: every other label is left out, no two overlap, and every line stays.
TEST_F(OverlayPictures, DepthLabelsThatWouldOverlapAreLeftOutAndEveryLineStays)
{
  const double entry[3] = { 0, 0, SliceS };
  const double target[3] = { -30, -40, SliceS };
  for (bool upsideDown : { false, true })
  {
    SCOPED_TRACE(upsideDown ? "upside down" : "upright");
    this->Flips(false, upsideDown);
    this->Panel.ShowPlan(entry, target, 2, SliceS);
    const AcuvanePicture image = this->Panel.Grab();
    vtkAcuvaneOverlayGuidance* guidance = this->Monitor()->GetGuidance();
    EXPECT_EQ(guidance->GetNumberOfDepthLines(), 6u);
    EXPECT_EQ(guidance->GetDepthLineActors()->GetNumberOfItems(), 7) << "lines, target, bar";

    std::vector<std::string> texts;
    std::vector<AcuvanePixelBox> boxes;
    vtkCollectionSimpleIterator it;
    guidance->GetDepthLabelActors()->InitTraversal(it);
    while (auto* label = vtkTextActorFlippable::SafeDownCast(
             guidance->GetDepthLabelActors()->GetNextActor2D(it)))
    {
      texts.push_back(label->GetInput());
      double box[4]; // about the label's position
      label->GetBoundingBox(this->Monitor()->GetRenderer(), box);
      const double* at = label->GetPositionCoordinate()->GetValue();
      boxes.push_back({ static_cast<int>(at[0] + box[0]), static_cast<int>(at[1] + box[2]),
        static_cast<int>(at[0] + box[1]), static_cast<int>(at[1] + box[3]) });
    }
    EXPECT_EQ(texts, std::vector<std::string>({ "10 mm", "30 mm", "50 mm" }));
    for (std::size_t a = 0; a + 1 < boxes.size(); ++a)
    {
      EXPECT_TRUE(boxes[a].Y1 < boxes[a + 1].Y0 || boxes[a + 1].Y1 < boxes[a].Y0)
        << boxes[a] << " and " << boxes[a + 1];
      // The text is drawn inside its box, in green.
      EXPECT_GT(image.Count(IsGreen, boxes[a]), 50) << boxes[a];
    }
    // Every line reaches the edge on the entry's side (the entry is drawn left of the target).
    const double dx = target[0] - entry[0], dy = target[1] - entry[1];
    const double length = std::hypot(dx, dy);
    for (int i = 1; i <= 5; ++i)
    {
      const double q[3] = { entry[0] + 10 * i * dx / length, entry[1] + 10 * i * dy / length,
        SliceS };
      double p[2];
      this->ExpectedPixel(q, p);
      EXPECT_TRUE(GreenNear(image, 5, p[1])) << "line " << i << " at row " << p[1];
    }
  }
}

// A text's rectangle on the overlay, from its anchor and the box the actor reports about it.
AcuvanePixelBox TextBox(vtkTextActorFlippable* text, vtkRenderer* renderer)
{
  double b[4];
  text->GetBoundingBox(renderer, b);
  const double* at = text->GetPositionCoordinate()->GetValue();
  return { static_cast<int>(at[0] + b[0]), static_cast<int>(at[1] + b[2]),
    static_cast<int>(at[0] + b[1]), static_cast<int>(at[1] + b[3]) };
}

bool Apart(const AcuvanePixelBox& a, const AcuvanePixelBox& b)
{
  return a.X1 < b.X0 || b.X1 < a.X0 || a.Y1 < b.Y0 || b.Y1 < a.Y0;
}

// The planned path and the length bar are white; the phantom's soft tissue around the lesion
// is mid grey.
bool IsPathWhite(const AcuvaneRGB& c)
{
  return c.R > 235 && c.G > 235 && c.B > 235;
}

// A 60 mm path from the lesion at every angle on the screen, under every flip: a mark at each
// 10 mm and at the target, at least two labels, none over another or over the path. Flat
// paths would pile their horizontal lines onto a few rows (only "10 mm" was left readable).
TEST_F(OverlayPictures, DepthMarksAndLabelsStayApartOnPathsAtAnyAngle)
{
  const double target[3] = { 30, 40, SliceS };
  const struct
  {
    bool H, V;
  } flips[] = { { false, false }, { true, false }, { false, true }, { true, true } };
  for (double degrees : { 0.0, 30.0, 45.0, 60.0, 90.0 })
  {
    const double a = degrees * M_PI / 180.0;
    const double entry[3] = { target[0] + 60 * std::cos(a), target[1] + 60 * std::sin(a), SliceS };
    for (const auto& f : flips)
    {
      SCOPED_TRACE(std::to_string(static_cast<int>(degrees)) + " degrees, flips " +
        (f.H ? "H" : "-") + (f.V ? "V" : "-"));
      this->Flips(f.H, f.V);
      this->Panel.ShowPlan(entry, target, 2, SliceS);
      const AcuvanePicture image = this->Panel.Grab();
      vtkAcuvaneOverlayGuidance* guidance = this->Monitor()->GetGuidance();
      ASSERT_EQ(guidance->GetNumberOfDepthLines(), 7u);

      for (int i = 1; i <= 7; ++i)
      {
        const double d = i <= 6 ? 10.0 * i : 60.0;
        const double q[3] = { entry[0] + d * (target[0] - entry[0]) / 60,
          entry[1] + d * (target[1] - entry[1]) / 60, SliceS };
        double p[2];
        this->ExpectedPixel(q, p);
        const int x = static_cast<int>(p[0]), y = static_cast<int>(p[1]);
        EXPECT_GT(image.Count(IsGreen, { x - 13, y - 13, x + 13, y + 13 }), 5)
          << "mark " << i << " at " << x << ", " << y;
      }

      std::vector<AcuvanePixelBox> boxes;
      vtkCollectionSimpleIterator it;
      guidance->GetDepthLabelActors()->InitTraversal(it);
      while (auto* label = vtkTextActorFlippable::SafeDownCast(
               guidance->GetDepthLabelActors()->GetNextActor2D(it)))
      {
        const AcuvanePixelBox box = TextBox(label, this->Monitor()->GetRenderer());
        EXPECT_GT(image.Count(IsGreen, box), 50) << label->GetInput() << " drawn in " << box;
        EXPECT_EQ(image.Count(IsPathWhite, box), 0) << label->GetInput() << " over the path";
        for (const AcuvanePixelBox& other : boxes)
        {
          EXPECT_TRUE(Apart(box, other)) << label->GetInput() << " " << box << ", " << other;
        }
        boxes.push_back(box);
      }
      EXPECT_GE(boxes.size(), 2u);
    }
  }
}

// The tracked needle comes in along the plan: its tip is drawn over the planned path, and its
// text beside the needle, clear of the path, under every flip.
TEST_F(OverlayPictures, TrackedTipAndItsTextStayInFrontOfThePlannedPath)
{
  auto isRed = [](const AcuvaneRGB& c) { return c.R > 200 && c.G < 80 && c.B < 80; };
  const struct
  {
    bool H, V;
  } flips[] = { { false, false }, { true, false }, { false, true }, { true, true } };
  for (const auto& f : flips)
  {
    SCOPED_TRACE(std::string("flips ") + (f.H ? "H" : "-") + (f.V ? "V" : "-"));
    this->ShowTrackedNeedle(f.H, f.V, "Tip: 5.0 55.0 -90.0");
    const AcuvanePicture image = this->Panel.Grab();
    double p[2];
    this->ExpectedPixel(TrackedTip, p);
    const int x = static_cast<int>(p[0]), y = static_cast<int>(p[1]);
    EXPECT_TRUE(isRed(image.At(x, y))) << "the tip's centre at " << x << ", " << y;
    const AcuvanePixelBox box =
      TextBox(this->Monitor()->GetRealTimeNeedleTipText(), this->Monitor()->GetRenderer());
    EXPECT_GT(image.Count([](const AcuvaneRGB& c) { return c.R > 200 && c.G > 200 && c.B < 80; },
                box), 50) << "the text drawn in " << box;
    EXPECT_EQ(image.Count(IsPathWhite, box), 0) << "the path through the text " << box;
  }
}

// A tracker streams the same pose, or a jitter of it, many times a second: a pose that moves
// neither end of the needle by a tenth of an overlay pixel draws nothing; one that does, or a
// new text, draws once.
TEST_F(OverlayPictures, ANeedleMovingLessThanATenthOfAPixelDrawsNothing)
{
  const double tip[3] = { 5, 55, SliceS };
  const double tool[3] = { -45, 85, SliceS };
  this->Monitor()->ShowRealTimeNeedle(tool, tip, "To target");
  int renders = 0;
  vtkNew<vtkCallbackCommand> counter;
  counter->SetClientData(&renders);
  counter->SetCallback([](vtkObject*, unsigned long, void* data, void*) { ++*static_cast<int*>(data); });
  this->Monitor()->GetRenderWindow()->AddObserver(vtkCommand::EndEvent, counter);
  // The overlay's pixels per millimetre along R, from the transform that draws the image.
  double at[2], beside[2];
  this->ExpectedPixel(tip, at);
  const double oneMM[3] = { tip[0] + 1.0, tip[1], tip[2] };
  this->ExpectedPixel(oneMM, beside);
  const double pixelsPerMM = std::hypot(beside[0] - at[0], beside[1] - at[1]);
  const struct
  {
    double PixelsAlongR;
    const char* Text;
    int Renders;
  } poses[] = {
    { 0.0, "To target", 0 },  // the same pose
    { 0.05, "To target", 0 }, // jitter
    { 0.09, "To target", 0 }, // still within a tenth of the drawn place
    { 0.5, "To target", 1 },  // moved
    { 0.5, "Depth", 1 },      // another text
  };
  for (const auto& pose : poses)
  {
    SCOPED_TRACE(std::to_string(pose.PixelsAlongR) + " px, " + pose.Text);
    const double shift = pose.PixelsAlongR / pixelsPerMM;
    const double movedTip[3] = { tip[0] + shift, tip[1], tip[2] };
    const double movedTool[3] = { tool[0] + shift, tool[1], tool[2] };
    renders = 0;
    this->Monitor()->ShowRealTimeNeedle(movedTool, movedTip, pose.Text);
    EXPECT_EQ(renders, pose.Renders);
  }
  this->Monitor()->GetRenderWindow()->RemoveObserver(counter);
}

// The frame composed on the CPU is GL's frame: the same slice, plan, depth marks and labels,
// texts and tracked needle, under every flip, within one grey level wherever no text's edge
// is (a text's partly covered pixels may round apart by more, blended once by GL, once over
// the layer).
TEST_F(OverlayPictures, TheFrameComposedOnTheCPUIsGLsFrame)
{
  auto* window = vtkLumoraRenderWindow::SafeDownCast(this->Monitor()->GetRenderWindow());
  ASSERT_NE(window, nullptr);
  const struct
  {
    bool H, V;
  } flips[] = { { false, false }, { true, false }, { false, true }, { true, true } };
  for (const auto& f : flips)
  {
    SCOPED_TRACE(std::string("flips ") + (f.H ? "H" : "-") + (f.V ? "V" : "-"));
    this->ShowTrackedNeedle(f.H, f.V, "To target: 25.0 mm");
    this->Monitor()->SetComposeOnCPU(false);
    const AcuvanePicture gl = this->Panel.Grab();
    EXPECT_FALSE(window->GetLastFrameComposed());
    this->Monitor()->SetComposeOnCPU(true);
    const AcuvanePicture cpu = this->Panel.Grab();
    ASSERT_TRUE(window->GetLastFrameComposed());
    vtkAcuvaneOverlayFrame* frame = this->Monitor()->GetFrame();
    auto nearTextEdge = [frame](int x, int y) {
      for (int dy = -1; dy <= 1; ++dy)
      {
        for (int dx = -1; dx <= 1; ++dx)
        {
          const int alpha = frame->GetLayerAlpha(x + dx, y + dy);
          if (alpha > 0 && alpha < 255)
          {
            return true;
          }
        }
      }
      return false;
    };
    int apart = 0, edges = 0, lit = 0, layer = 0;
    for (int y = 0; y < H; ++y)
    {
      for (int x = 0; x < W; ++x)
      {
        const AcuvaneRGB a = gl.At(x, y), b = cpu.At(x, y);
        const int d = std::max(
          { std::abs(a.R - b.R), std::abs(a.G - b.G), std::abs(a.B - b.B) });
        lit += a.IsLit();
        layer += frame->GetLayerAlpha(x, y) > 0;
        if (d > 1)
        {
          ++(nearTextEdge(x, y) ? edges : apart);
          if (apart == 1 && !nearTextEdge(x, y))
          {
            ADD_FAILURE() << "first pixel apart at " << x << ", " << y << ": GL " << a.R << " "
                          << a.G << " " << a.B << ", CPU " << b.R << " " << b.G << " " << b.B;
          }
        }
      }
    }
    EXPECT_EQ(apart, 0) << edges << " apart at text edges";
    EXPECT_GT(lit, W * H / 8) << "too little slice to compare";
    EXPECT_GT(layer, 1000) << "too little guidance to compare";
  }
}

// An entry a million kilometres away (from a script or a file): its depth points' pixels lie
// far outside int's range. They are drawn off the screen on the side the entry is, and the
// target line where the target is.
TEST_F(OverlayPictures, FarAwayPlanPointsAreDrawnOffTheScreenOnTheirSide)
{
  const double entry[3] = { 0, 1e12, SliceS };
  const double target[3] = { 0, 0, SliceS };
  for (bool upsideDown : { false, true })
  {
    SCOPED_TRACE(upsideDown ? "upside down" : "upright");
    this->Flips(false, upsideDown);
    this->Panel.ShowPlan(entry, target, 2, SliceS);
    const AcuvanePicture image = this->Panel.Grab();
    vtkActor2DCollection* labels = this->Monitor()->GetGuidance()->GetDepthLabelActors();
    ASSERT_EQ(labels->GetNumberOfItems(), 1) << "all depth points on one row, off the screen";
    const double y = labels->GetLastActor2D()->GetPositionCoordinate()->GetValue()[1];
    if (upsideDown)
    {
      EXPECT_LT(y, 0);
    }
    else
    {
      EXPECT_GT(y, H);
    }
    double p[2];
    this->ExpectedPixel(target, p);
    EXPECT_TRUE(GreenNear(image, 5, p[1])) << "target line at row " << p[1];
  }
}

// The calibration keys share the top row with "L" and "R". On an overlay of 1024 pixels they
// stand where they always did; on a narrow one they are made to fit between the labels.
TEST(OverlayTexts, CalibrationKeysStayClearOfTheCornerLabels)
{
  const struct
  {
    int Width, Height;
    bool Moved;
  } cases[] = { { 1024, 768, false }, { 800, 600, true }, { 640, 480, true } };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(std::to_string(c.Width) + " pixels wide");
    auto services = MakeServices(true, c.Width, c.Height, 300, 225);
    OverlayPanel panel(services);
    ASSERT_TRUE(panel.LoadPhantom());
    vtkAcuvaneSecondaryMonitor* m = panel.Monitor();
    m->SetupImageData();
    m->UpdateImageDisplay();
    const AcuvanePicture image = panel.Grab();

    vtkAcuvaneOverlayAnnotations* annotations = m->GetAnnotations();
    auto box = [&](vtkTextActorFlippable* text) {
      double b[4];
      text->GetBoundingBox(m->GetRenderer(), b);
      const double* at = text->GetPositionCoordinate()->GetValue();
      return AcuvanePixelBox{ static_cast<int>(at[0] + b[0]), static_cast<int>(at[1] + b[2]),
        static_cast<int>(at[0] + b[1]), static_cast<int>(at[1] + b[3]) };
    };
    vtkTextActorFlippable* keys = annotations->GetCalibrationControlsText();
    const AcuvanePixelBox keysBox = box(keys);
    EXPECT_GE(keysBox.X0, 0);
    EXPECT_LT(keysBox.X1, c.Width);
    EXPECT_EQ(keys->GetTextProperty()->GetFontSize() < 28, c.Moved);
    if (!c.Moved)
    {
      EXPECT_EQ(keys->GetPositionCoordinate()->GetValue()[0], c.Width / 2 - 370);
    }
    auto isYellow = [](const AcuvaneRGB& p) { return p.R > 200 && p.G > 200 && p.B < 60; };
    auto isOrange = [](const AcuvaneRGB& p) { return p.R > 200 && p.G > 60 && p.G < 190 && p.B < 60; };
    EXPECT_GT(image.Count(isYellow, keysBox), 200) << "the keys are drawn";
    for (vtkTextActorFlippable* label :
      { annotations->GetLeftLabelText(), annotations->GetRightLabelText() })
    {
      const AcuvanePixelBox labelBox = box(label);
      EXPECT_TRUE(labelBox.X1 < keysBox.X0 || keysBox.X1 < labelBox.X0)
        << label->GetInput() << " " << labelBox << ", keys " << keysBox;
      EXPECT_GT(image.Count(isOrange, labelBox), 20) << label->GetInput();
      EXPECT_EQ(image.Count(isYellow, labelBox), 0) << label->GetInput();
    }
  }
}

TEST_F(OverlayPictures, VerticalFlipHangsDepthLabelsUpsideDownBelowTheirLines)
{
  this->Flips(true, true);
  const double entry[3] = { 0, 0, 0 };
  const double target[3] = { 0, 30, 0 }; // labels at 10 and 30 mm; 20 would overlap both
  this->Panel.ShowPlan(entry, target, 2, 0);
  vtkAcuvaneOverlayGuidance* guidance = this->Monitor()->GetGuidance();
  vtkCollectionSimpleIterator it;
  guidance->GetDepthLabelActors()->InitTraversal(it);
  int labels = 0;
  while (auto* label =
           vtkTextActorFlippable::SafeDownCast(guidance->GetDepthLabelActors()->GetNextActor2D(it)))
  {
    ++labels;
    EXPECT_TRUE(label->GetFlippedAroundX());
    EXPECT_TRUE(label->GetFlippedAroundY());
    EXPECT_EQ(label->GetTextProperty()->GetVerticalJustification(), VTK_TEXT_TOP);
  }
  EXPECT_EQ(labels, 2);
  // The length and table texts are mirrored left to right only.
  EXPECT_TRUE(guidance->GetDepthMeasureText()->GetFlippedAroundY());
  EXPECT_FALSE(guidance->GetDepthMeasureText()->GetFlippedAroundX());
  vtkTextActorFlippable* table = this->Monitor()->GetAnnotations()->GetTablePositionText();
  EXPECT_TRUE(table->GetFlippedAroundY());
  EXPECT_FALSE(table->GetFlippedAroundX());
  EXPECT_TRUE(this->Monitor()->GetAnnotations()->GetCalibrationControlsText()->GetFlippedAroundX());
}
}

// The breath-hold gate's and the tip's texts under every flip, with the path toward either
// bottom corner: in the corner away from the path, over neither the path nor a depth label nor
// each other, mirrored as the mirror needs (so that they read the right way round through it).
TEST_F(OverlayPictures, BottomTextsStayClearOfThePathAndAreMirrored)
{
  const double target[3] = { 30, 40, SliceS };
  const struct
  {
    bool H, V;
  } flips[] = { { false, false }, { true, false }, { false, true }, { true, true } };
  auto upsideDown = [](const Glyph& a, const Glyph& b) {
    if (a.Width != b.Width || a.Height != b.Height || a.Bits.empty())
    {
      return 1.0;
    }
    int differ = 0;
    for (int y = 0; y < a.Height; ++y)
      for (int x = 0; x < a.Width; ++x)
        differ += a.At(x, y) != b.At(x, a.Height - 1 - y);
    return static_cast<double>(differ) / a.Bits.size();
  };
  for (double degrees : { 200.0, 250.0, 290.0, 340.0 })
  {
    const double a = degrees * M_PI / 180.0;
    const double entry[3] = { target[0] + 120 * std::cos(a), target[1] + 120 * std::sin(a),
      SliceS };
    Glyph plain;
    for (const auto& f : flips)
    {
      SCOPED_TRACE(std::to_string(static_cast<int>(degrees)) + " degrees, flips " +
        (f.H ? "H" : "-") + (f.V ? "V" : "-"));
      this->Flips(f.H, f.V);
      this->Panel.ShowPlan(entry, target, 2, SliceS);
      this->Monitor()->ShowBreathHoldGate("Gate OUT 6.3 mm", false);
      this->Monitor()->ShowTipToSlice("Tip 3.0 mm S of slice", 1);
      const AcuvanePicture image = this->Panel.Grab();
      vtkTextActorFlippable* gate = this->Monitor()->GetAnnotations()->GetBreathHoldGateText();
      vtkTextActorFlippable* tip = this->Monitor()->GetAnnotations()->GetTipToSliceText();
      ASSERT_TRUE(tip->GetVisibility());
      EXPECT_EQ(tip->GetFlippedAroundY(), f.H);
      EXPECT_EQ(tip->GetFlippedAroundX(), f.V);
      const AcuvanePixelBox tipBox = TextBox(tip, this->Monitor()->GetRenderer());
      EXPECT_GT(image.Count(IsText, tipBox), 50) << "the tip's text drawn in " << tipBox;
      EXPECT_EQ(image.Count(IsPathWhite, tipBox), 0) << "the path through " << tipBox;
      ASSERT_TRUE(gate->GetVisibility());
      EXPECT_EQ(gate->GetFlippedAroundY(), f.H);
      EXPECT_EQ(gate->GetFlippedAroundX(), f.V);
      const AcuvanePixelBox box = TextBox(gate, this->Monitor()->GetRenderer());
      EXPECT_LT(box.Y1, H / 4) << "along the bottom: " << box;
      EXPECT_GT(image.Count(IsText, box), 50) << "drawn in " << box;
      EXPECT_EQ(image.Count(IsPathWhite, box), 0) << "the path through " << box;
      EXPECT_TRUE(Apart(box, tipBox)) << box << ", " << tipBox;
      vtkAcuvaneOverlayGuidance* guidance = this->Monitor()->GetGuidance();
      vtkCollectionSimpleIterator it;
      guidance->GetDepthLabelActors()->InitTraversal(it);
      while (auto* label = vtkTextActorFlippable::SafeDownCast(
               guidance->GetDepthLabelActors()->GetNextActor2D(it)))
      {
        const AcuvanePixelBox other = TextBox(label, this->Monitor()->GetRenderer());
        EXPECT_TRUE(Apart(box, other)) << label->GetInput() << " " << box << ", " << other;
        EXPECT_TRUE(Apart(tipBox, other)) << label->GetInput() << " " << tipBox << ", " << other;
      }
      const Glyph glyph = CutGlyph(image, box.X0 - 2, box.Y0 - 2, box.X1 + 3, box.Y1 + 3);
      if (!f.H && !f.V)
      {
        plain = glyph;
        ASSERT_GT(plain.Width, 100);
      }
      else if (f.H && !f.V)
      {
        EXPECT_LT(Mismatch(plain, glyph, true), 0.05) << "mirrored left to right";
        EXPECT_GT(Mismatch(plain, glyph, false), 0.10);
      }
      else if (!f.H && f.V)
      {
        EXPECT_LT(upsideDown(plain, glyph), 0.05) << "mirrored upside down";
      }
    }
  }
  this->Monitor()->ShowBreathHoldGate("", false);
  this->Monitor()->ShowTipToSlice("", 0);
  EXPECT_FALSE(this->Monitor()->GetAnnotations()->GetBreathHoldGateText()->GetVisibility());
  EXPECT_FALSE(this->Monitor()->GetAnnotations()->GetTipToSliceText()->GetVisibility());
}
