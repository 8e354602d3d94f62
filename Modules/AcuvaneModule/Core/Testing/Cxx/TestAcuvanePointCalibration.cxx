// The point calibration's fit on pairs made from a known calibration: the overlay pixel of each
// feature is where the known rotation and translation draw its slice-plane point.
#include "vtkAcuvanePointCalibration.h"

#include <vtkNew.h>

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <vector>

namespace
{
// A 1024 x 768 overlay of 0.3 mm pixels (wider than tall: 0.3 x 0.28).
void SetGeometry(vtkAcuvanePointCalibration* fit, bool hFlip, bool vFlip)
{
  fit->SetPixelSize(0.3, 0.28);
  fit->SetScreenCentre(512, 384);
  fit->SetHorizontalFlip(hFlip);
  fit->SetVerticalFlip(vFlip);
}

// Features spread over about 120 x 90 mm of the slice plane.
const std::vector<std::array<double, 2>> Features = {
  { -60, -40 }, { 55, -45 }, { 50, 45 }, { -45, 40 }, { 0, 0 }, { 20, -15 }, { -25, 10 },
  { 30, 30 }, { 0, -45 }, { -60, 0 }, { 60, 0 }, { 0, 45 },
};

// Adds the first count features as pairs, so count may be 12 at most: the index is not checked.
// The pixel comes from the fit's own SliceToOverlay, so SetGeometry must run before this. Noise,
// in mm, goes on the marked slice point alone; the pixel stays exact.
void AddPairs(vtkAcuvanePointCalibration* fit, double rotation, const double translation[2],
  int count, double noise = 0.0, unsigned seed = 0)
{
  std::mt19937 random(seed);
  // A normal distribution needs a standard deviation above zero, so 1.0 takes its place when there
  // is no noise; nothing is drawn from it then.
  std::normal_distribution<double> gauss(0.0, noise > 0 ? noise : 1.0);
  for (int i = 0; i < count; ++i)
  {
    double pixel[2];
    fit->SliceToOverlay(rotation, translation, Features[i].data(), pixel);
    double marked[2] = { Features[i][0], Features[i][1] };
    if (noise > 0)
    {
      marked[0] += gauss(random);
      marked[1] += gauss(random);
    }
    fit->AddPair(pixel, marked);
  }
}
}

TEST(AcuvanePointCalibration, ExactPairsAreRecoveredUnderEveryFlip)
{
  const double translation[2] = { 4.0, -2.5 };
  // The two low bits of flips are the two settings: 0 is no flip, 1 horizontal, 2 vertical, 3
  // both.
  for (int flips = 0; flips < 4; ++flips)
  {
    vtkNew<vtkAcuvanePointCalibration> fit;
    SetGeometry(fit, flips & 1, flips & 2);
    AddPairs(fit, 3.0, translation, 4);
    ASSERT_TRUE(fit->Fit()) << fit->GetRefusal();
    const vtkAcuvanePointCalibration::Result& result = fit->GetResult();
    EXPECT_NEAR(result.Rotation, 3.0, 1e-6) << "flips " << flips;
    EXPECT_NEAR(result.Translation[0], 4.0, 1e-6) << "flips " << flips;
    EXPECT_NEAR(result.Translation[1], -2.5, 1e-6) << "flips " << flips;
    EXPECT_NEAR(result.Scale, 1.0, 1e-9);
    EXPECT_LT(result.ResidualRMS, 1e-6);
    // One error per pair. With four pairs, leaving one out still leaves three, the fewest that Fit
    // accepts, and no three of these corners lie on one line.
    ASSERT_EQ(result.LeaveOneOutErrors.size(), 4u);
    for (double error : result.LeaveOneOutErrors)
    {
      EXPECT_LT(error, 1e-6);
    }
    EXPECT_EQ(vtkAcuvanePointCalibration::ScaleMessage(result.Scale), "");
  }
}

TEST(AcuvanePointCalibration, NoisyPairsStayCloseOnAverage)
{
  const double translation[2] = { 4.0, -2.5 };
  double rotationError = 0.0, translationError = 0.0;
  const int seeds = 100;
  for (int seed = 0; seed < seeds; ++seed)
  {
    vtkNew<vtkAcuvanePointCalibration> fit;
    SetGeometry(fit, true, false);
    // Eight pairs, each marked coordinate off by a normal error of 0.3 mm. The seed is the loop's
    // number, so a failure repeats on the next run.
    AddPairs(fit, 3.0, translation, 8, 0.3, seed);
    ASSERT_TRUE(fit->Fit()) << fit->GetRefusal();
    const vtkAcuvanePointCalibration::Result& result = fit->GetResult();
    // Each run adds its hundredth part, so the sum after the loop is already the mean. The bounds
    // hold for that mean, not for a single run, which may lie further off.
    rotationError += std::fabs(result.Rotation - 3.0) / seeds;
    translationError +=
      std::hypot(result.Translation[0] - 4.0, result.Translation[1] + 2.5) / seeds;
  }
  EXPECT_LT(rotationError, 0.3) << "mean rotation error, degrees";
  EXPECT_LT(translationError, 0.3) << "mean translation error, mm";
}

TEST(AcuvanePointCalibration, AnOutlierHasTheLargestResidualAndLeaveOneOutError)
{
  // Twelve features, one of the inner ones moved by 5 mm in the Red view, whichever way: it
  // stands out, and the others' leave-one-out errors stay within 1 mm. (An outlier at an outer
  // corner turns the fit with its lever: the others' errors then reach about 1.3 mm.)
  const double translation[2] = { 4.0, -2.5 };
  // These are the features at (0, 0), (20, -15) and (-25, 10), well inside the corners.
  for (int outlier : { 4, 5, 6 })
  {
    for (double direction : { 0.0, 60.0, 135.0, 270.0 })
    {
      vtkNew<vtkAcuvanePointCalibration> fit;
      SetGeometry(fit, true, false);
      for (int i = 0; i < 12; ++i)
      {
        double pixel[2];
        // The pixel belongs to the unmoved feature, also for the outlier; only its marked point is
        // moved below. A direction of 60 degrees moves it by (2.5, 4.33).
        fit->SliceToOverlay(3.0, translation, Features[i].data(), pixel);
        double marked[2] = { Features[i][0], Features[i][1] };
        if (i == outlier)
        {
          marked[0] += 5.0 * std::cos(direction * M_PI / 180.0);
          marked[1] += 5.0 * std::sin(direction * M_PI / 180.0);
        }
        fit->AddPair(pixel, marked);
      }
      ASSERT_TRUE(fit->Fit()) << fit->GetRefusal();
      const vtkAcuvanePointCalibration::Result& result = fit->GetResult();
      EXPECT_EQ(result.WorstPair, outlier) << "direction " << direction;
      // The other eleven pairs are exact, so a fit without the outlier misses it by nearly its
      // full 5 mm. Its residual in the fit of all twelve is smaller, because there it pulls the
      // fit towards itself.
      EXPECT_GT(result.LeaveOneOutErrors[outlier], 4.0)
        << "outlier " << outlier << ", direction " << direction;
      for (int i = 0; i < 12; ++i)
      {
        if (i != outlier)
        {
          // A fit that leaves out a good pair still holds the outlier, so this error is not zero:
          // one point in eleven moved by 5 mm shifts their mean by 5/11, about 0.45 mm, before any
          // turn is added.
          EXPECT_LT(result.LeaveOneOutErrors[i], 1.0)
            << "pair " << i << ", outlier " << outlier << ", direction " << direction;
        }
      }
    }
  }
}

TEST(AcuvanePointCalibration, TooFewDistinctOrCollinearPairsAreRefusedKeepingTheResult)
{
  const double translation[2] = { 4.0, -2.5 };
  vtkNew<vtkAcuvanePointCalibration> fit;
  SetGeometry(fit, false, false);
  AddPairs(fit, 3.0, translation, 4);
  ASSERT_TRUE(fit->Fit());

  struct Case
  {
    const char* Name;
    std::vector<std::array<double, 2>> Slice; // marked in the Red view; overlay from the fit
    const char* Reason;
  };
  const Case cases[] = {
    { "none", {}, "at least 3 distinct pairs; 0 marked" },
    { "two", { { 0, 0 }, { 50, 0 } }, "at least 3 distinct pairs; 2 marked" },
    { "one marked twice", { { 0, 0 }, { 50, 0 }, { 50.2, 0.1 } },
      "at least 3 distinct pairs; 2 marked" },
    { "on one line", { { 0, 0 }, { 50, 10 }, { 100, 20 }, { -40, -8 } }, "on one line" },
    { "nearly on one line", { { 0, 0 }, { 50, 1 }, { 100, 0 } }, "on one line" },
  };
  for (const Case& c : cases)
  {
    vtkNew<vtkAcuvanePointCalibration> refused;
    SetGeometry(refused, false, false);
    AddPairs(refused, 3.0, translation, 4);
    // This good fit leaves a rotation of 3 degrees behind; clearing the pairs must not clear it.
    ASSERT_TRUE(refused->Fit());
    refused->RemoveAllPairs();
    for (const auto& point : c.Slice)
    {
      double pixel[2];
      // Drawn with 10 degrees, not 3, so that a refused fit which stored its result after all
      // would show in the last check.
      refused->SliceToOverlay(10.0, translation, point.data(), pixel);
      refused->AddPair(pixel, point.data());
    }
    EXPECT_FALSE(refused->Fit()) << c.Name;
    EXPECT_NE(refused->GetRefusal().find(c.Reason), std::string::npos)
      << c.Name << ": " << refused->GetRefusal();
    EXPECT_NEAR(refused->GetResult().Rotation, 3.0, 1e-6) << c.Name << ": result kept";
  }
}

TEST(AcuvanePointCalibration, TheScaleOfThePairsIsReportedBeyondOnePercent)
{
  const double translation[2] = { 0.0, 0.0 };
  struct Case
  {
    double TrueScale; // the monitor's real size over the size the fit is given
    const char* Message;
  };
  // 1.024 reads as 2.4 % larger and 0.97 as 3.0 % smaller; 1.009 is off by 0.9 %, under the one
  // percent limit, so its message is empty.
  const Case cases[] = {
    { 1.024, "The points say the monitor is 2.4 % larger than its hardware size" },
    { 0.97, "The points say the monitor is 3.0 % smaller than its hardware size" },
    { 1.009, "" },
  };
  for (const Case& c : cases)
  {
    vtkNew<vtkAcuvanePointCalibration> fit;
    SetGeometry(fit, true, true);
    for (int i = 0; i < 5; ++i)
    {
      double pixel[2];
      fit->SliceToOverlay(0.0, translation, Features[i].data(), pixel);
      // The pixel is drawn at the nominal size and the point is seen stretched about the origin.
      // With no rotation or translation, the scale is the one thing that differs between the two
      // sides.
      const double seen[2] = { Features[i][0] * c.TrueScale, Features[i][1] * c.TrueScale };
      fit->AddPair(pixel, seen);
    }
    ASSERT_TRUE(fit->Fit());
    EXPECT_NEAR(fit->GetResult().Scale, c.TrueScale, 1e-9);
    EXPECT_EQ(vtkAcuvanePointCalibration::ScaleMessage(fit->GetResult().Scale), c.Message);
  }
}

TEST(AcuvanePointCalibration, PrintsItsState)
{
  vtkNew<vtkAcuvanePointCalibration> fit;
  std::ostringstream out;
  fit->Print(out);
  // No setter has been called, so this is the default pixel size; nor has Fit run, so there is no
  // refusal yet.
  EXPECT_NE(out.str().find("PixelSize: (1, 1)"), std::string::npos) << out.str();
  EXPECT_EQ(fit->GetNumberOfPairs(), 0);
  EXPECT_TRUE(fit->GetRefusal().empty());
}
