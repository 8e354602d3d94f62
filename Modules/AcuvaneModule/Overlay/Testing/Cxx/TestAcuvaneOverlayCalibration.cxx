// The calibration marks of the overlay read back from the screen through X: the scale check's
// grid lies every 10 mm at the node's pixel size, within a pixel over the whole screen, under
// every flip and shift.
#include "TestAcuvaneOverlayFixture.h"

#include "vtkAcuvaneOverlayCalibration.h"
#include "vtkAcuvanePhantomVolumes.h"
#include "vtkAcuvanePointCalibration.h"

#include <vtkActor2D.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper2D.h>
#include <vtkTransform.h>

#include <cmath>
#include <sstream>
#include <vector>

#include <X11/Xlib.h> // last: it defines names VTK and ITK use
#include <X11/Xutil.h>

using namespace AcuvaneOverlayTest;

namespace
{
// The overlay window as the X server shows it: RGB, first row at the bottom, as VTK counts.
vtkSmartPointer<vtkImageData> ReadThroughX(vtkRenderWindow* window)
{
  auto* display = static_cast<Display*>(window->GetGenericDisplayId());
  const auto id = reinterpret_cast<Window>(window->GetGenericWindowId());
  const int* size = window->GetSize();
  XSync(display, False);
  XImage* screen = XGetImage(display, id, 0, 0, size[0], size[1], AllPlanes, ZPixmap);
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(size[0], size[1], 1);
  image->AllocateScalars(VTK_UNSIGNED_CHAR, 3);
  if (!screen)
  {
    return image;
  }
  const auto channel = [](unsigned long pixel, unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1))
    {
      mask >>= 1;
      ++shift;
    }
    return static_cast<unsigned char>((pixel >> shift) & mask);
  };
  for (int y = 0; y < size[1]; ++y)
  {
    for (int x = 0; x < size[0]; ++x)
    {
      const unsigned long pixel = XGetPixel(screen, x, y);
      auto* rgb = static_cast<unsigned char*>(image->GetScalarPointer(x, size[1] - 1 - y, 0));
      rgb[0] = channel(pixel, screen->red_mask);
      rgb[1] = channel(pixel, screen->green_mask);
      rgb[2] = channel(pixel, screen->blue_mask);
    }
  }
  XDestroyImage(screen);
  return image;
}

bool IsGridGreen(const AcuvaneRGB& c)
{
  return c.G > 150 && c.R < 80 && c.B < 80;
}

// The centres of the runs of grid pixels along one row (axis 0) or column (axis 1).
std::vector<double> LineCentres(const AcuvanePicture& picture, int axis, int at)
{
  std::vector<double> centres;
  const int length = axis == 0 ? picture.GetWidth() : picture.GetHeight();
  int start = -1;
  for (int i = 0; i <= length; ++i)
  {
    const bool green = i < length &&
      IsGridGreen(axis == 0 ? picture.At(i, at) : picture.At(at, i));
    if (green && start < 0)
    {
      start = i;
    }
    if (!green && start >= 0)
    {
      centres.push_back(0.5 * (start + i - 1));
      start = -1;
    }
  }
  return centres;
}
}

TEST(AcuvaneOverlayCalibration, TheGridIsTenMillimetresApartOverTheScreenUnderEveryFlip)
{
  OverlayPanel panel;
  ASSERT_TRUE(panel.LoadPhantom());
  vtkAcuvaneSecondaryMonitor* overlay = panel.Monitor();
  overlay->SetupImageData();
  const int w = overlay->GetScreenDimensions()[0];
  const int h = overlay->GetScreenDimensions()[1];
  // An applied size of the overlay's screen: 0.29785 x 0.296875 mm pixels.
  const double size[2] = { 305.0, 228.0 };
  const double pixels[2] = { 1024.0, 768.0 };
  ASSERT_TRUE(panel.Node->SetMonitorSize(size, pixels));
  const double pixel[2] = { size[0] / pixels[0], size[1] / pixels[1] };
  const double shift[2] = { 3.3, -1.7 };
  panel.Node->SetSecondMonitorTranslation(shift[0], shift[1]);
  overlay->ShowScaleCheck(true);

  for (int flips = 0; flips < 4; ++flips)
  {
    const double f[2] = { flips & 1 ? -1.0 : 1.0, flips & 2 ? -1.0 : 1.0 };
    panel.Node->SetSecondMonitorHorizontalFlip(flips & 1);
    panel.Node->SetSecondMonitorVerticalFlip(flips & 2);
    overlay->UpdateImageDisplay();
    const AcuvanePicture picture(ReadThroughX(overlay->GetRenderWindow()));
    ASSERT_EQ(picture.GetWidth(), w);

    // Where a line of the slice plane at `mm` along `axis` must be: the screen centre, then
    // the calibration's pixels, mirrored where flipped, shifted by the translation.
    const auto expected = [&](int axis, double mm) {
      return 0.5 * (axis == 0 ? w : h) + f[axis] * (mm - shift[axis]) / pixel[axis];
    };
    for (int axis = 0; axis < 2; ++axis)
    {
      SCOPED_TRACE(std::string(axis == 0 ? "vertical lines" : "horizontal lines") +
        ", flips " + std::to_string(flips));
      // Across the grid at -35 mm of the other axis: between two lines, clear of the rulers.
      const int across = static_cast<int>(std::lround(expected(1 - axis, -35.0)));
      const std::vector<double> found = LineCentres(picture, axis, across);
      std::vector<double> wanted;
      const int extent = axis == 0 ? w : h;
      for (int k = -100; k <= 100; ++k)
      {
        const double at = expected(axis, 10.0 * k);
        if (at > 2 && at < extent - 3)
        {
          wanted.push_back(at);
        }
      }
      std::sort(wanted.begin(), wanted.end());
      ASSERT_EQ(found.size(), wanted.size()) << "lines found across row/column " << across;
      for (std::size_t i = 0; i < found.size(); ++i)
      {
        EXPECT_LE(std::fabs(found[i] - wanted[i]), 1.0)
          << "line " << i << " at " << found[i] << ", wanted " << wanted[i];
      }
    }
  }

  overlay->ShowScaleCheck(false);
  const AcuvanePicture hidden(ReadThroughX(overlay->GetRenderWindow()));
  EXPECT_TRUE(LineCentres(hidden, 0, h / 3).empty()) << "the grid is gone when hidden";
}

// The phantom's beads marked where a calibration the overlay does not know yet would draw them:
// after the fit the overlay draws each bead within half a pixel of its mark, read back from the
// screen of two monitors (the overlay borderless on its own).
TEST(AcuvaneOverlayCalibration, AfterAPointFitEachBeadIsDrawnWhereItWasMarked)
{
  OverlayPanel panel(MakeServices(true, 1024, 768, 305, 228));
  ASSERT_TRUE(panel.LoadPhantom());
  vtkAcuvaneSecondaryMonitor* overlay = panel.Monitor();
  overlay->SetVirtualScreenCoord(0, 0); // on the test's screen
  panel.SetAxialSlice(-45.0);           // the beads' slice
  panel.Node->SetHardwareIndex(1);      // 305 x 228 mm, mirrored left to right
  panel.Node->SetSecondMonitorHorizontalFlip(true);
  overlay->SetupImageData();
  ASSERT_EQ(overlay->GetNumberOfMonitors(), 2);

  // Where the mirror shows the beads: the calibration of this mounting, 2 degrees and (3, -2) mm.
  panel.Node->SetSecondMonitorRotation(2.0);
  panel.Node->SetSecondMonitorTranslation(3.0, -2.0);
  vtkSmartPointer<vtkTransform> toRAS =
    vtkSmartPointer<vtkTransform>::Take(overlay->BuildOverlayToRASTransform());
  toRAS->Inverse();
  std::vector<std::array<double, 2>> marked, beads;
  for (int b = 0; b < vtkAcuvanePhantomVolumes::NumberOfBeads; ++b)
  {
    double ras[3], pixel[3];
    vtkAcuvanePhantomVolumes::GetBeadRAS(b, ras);
    toRAS->TransformPoint(ras, pixel);
    marked.push_back({ pixel[0], pixel[1] });
    beads.push_back({ -ras[0], ras[1] }); // the axial slice plane: x = -R, y = A
  }
  panel.Node->SetSecondMonitorRotation(0.0);
  panel.Node->SetSecondMonitorTranslation(0.0, 0.0);

  vtkNew<vtkAcuvanePointCalibration> fit;
  double pixelSize[2];
  overlay->GetPixelSize(pixelSize);
  fit->SetPixelSize(pixelSize);
  fit->SetScreenCentre(512, 384);
  fit->SetHorizontalFlip(true);
  for (std::size_t b = 0; b < marked.size(); ++b)
  {
    fit->AddPair(marked[b].data(), beads[b].data());
  }
  ASSERT_TRUE(fit->Fit()) << fit->GetRefusal();
  panel.Node->SetSecondMonitorRotation(fit->GetResult().Rotation);
  panel.Node->SetSecondMonitorTranslation(
    fit->GetResult().Translation[0], fit->GetResult().Translation[1]);
  overlay->UpdateImageDisplay();

  const AcuvanePicture picture(ReadThroughX(overlay->GetRenderWindow()));
  for (std::size_t b = 0; b < marked.size(); ++b)
  {
    // The bead's brightness above the tissue around it, weighted about the mark.
    double sum = 0.0, x = 0.0, y = 0.0;
    const int cx = static_cast<int>(std::lround(marked[b][0]));
    const int cy = static_cast<int>(std::lround(marked[b][1]));
    for (int j = cy - 15; j <= cy + 15; ++j)
    {
      for (int i = cx - 15; i <= cx + 15; ++i)
      {
        const double weight = std::max(0, picture.At(i, j).Grey() - 160);
        sum += weight;
        x += weight * i;
        y += weight * j;
      }
    }
    ASSERT_GT(sum, 0.0) << "bead " << b << " is not near its mark";
    EXPECT_NEAR(x / sum, marked[b][0], 0.5) << "bead " << b;
    EXPECT_NEAR(y / sum, marked[b][1], 0.5) << "bead " << b;
  }
}

// A monitor size typed wrong (or a script's) may put millions of millimetres on the screen: the
// grid then draws nothing rather than lines closer than two pixels, and stays quick.
TEST(AcuvaneOverlayCalibration, AGridTooFineToSeeIsLeftOut)
{
  const auto gridLines = [](double pixelsPerMM) {
    vtkNew<vtkAcuvaneOverlayCalibration> pattern;
    pattern->SetScaleCheckVisibility(true);
    vtkNew<vtkMatrix4x4> sliceToOverlay;
    sliceToOverlay->SetElement(0, 0, pixelsPerMM);
    sliceToOverlay->SetElement(1, 1, pixelsPerMM);
    sliceToOverlay->SetElement(0, 3, 512);
    sliceToOverlay->SetElement(1, 3, 384);
    const int screen[2] = { 1024, 768 };
    pattern->Update(sliceToOverlay, screen, false, false);
    vtkIdType lines = 0;
    for (vtkActor2D* actor : { pattern->GetGridActor(), pattern->GetHeavyGridActor() })
    {
      lines += vtkPolyDataMapper2D::SafeDownCast(actor->GetMapper())->GetInput()->GetNumberOfLines();
    }
    return lines;
  };
  // 3.5 mm over 1024 pixels would be 290 px/mm; 0x7fffffff mm, 5e-7.
  EXPECT_GT(gridLines(3.0), 0) << "the usual grid";
  EXPECT_EQ(gridLines(1024.0 / 0x7fffffff), 0);
  EXPECT_EQ(gridLines(0.15), 0) << "lines 1.5 px apart";
  EXPECT_GT(gridLines(0.25), 0) << "lines 2.5 px apart";
}
