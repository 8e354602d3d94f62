#include "vtkAcuvaneNeedlePath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Path = vtkAcuvaneNeedlePath;
}

// The plan runs from (0,0,0) to (0,0,100); each row is one achieved path, worked out by hand.
TEST(AcuvaneNeedlePath, SplitsTheErrorAsStudiesReportIt)
{
  const double planEntry[3] = { 0, 0, 0 };
  const double planTarget[3] = { 0, 0, 100 };
  const struct
  {
    double Entry[3];
    double Tip[3];
    double TargetError;
    double Lateral;
    double Along;
    double Angle;
  } rows[] = {
    { { 0, 0, 0 }, { 3, 4, 100 }, 5, 5, 0, 2.862 },
    { { 0, 0, 0 }, { 0, 0, 90 }, 10, 0, -10, 0 },
    { { 0, 0, 0 }, { 0, 3, 104 }, 5, 3, 4, 1.652 },
    { { 0, 0, 0 }, { 0, 10, 99.4987 }, 10.0126, 10, -0.5013, 5.739 },
  };
  for (const auto& row : rows)
  {
    const double targetError = std::sqrt(std::pow(row.Tip[0] - planTarget[0], 2) +
      std::pow(row.Tip[1] - planTarget[1], 2) + std::pow(row.Tip[2] - planTarget[2], 2));
    SCOPED_TRACE(::testing::Message() << "tip " << row.Tip[0] << " " << row.Tip[1] << " "
                                      << row.Tip[2]);
    EXPECT_NEAR(targetError, row.TargetError, 5e-4);
    EXPECT_NEAR(Path::LateralError(planEntry, planTarget, row.Tip), row.Lateral, 5e-4);
    EXPECT_NEAR(Path::AlongPathError(planEntry, planTarget, row.Tip), row.Along, 5e-4);
    EXPECT_NEAR(Path::AngleBetween(planEntry, planTarget, row.Entry, row.Tip), row.Angle, 5e-4);
  }
}

// The same split on a plan that is not along an axis nor starts at the origin: a tip 2 mm past
// the target, 3 mm to the side.
TEST(AcuvaneNeedlePath, SplitsAnObliquePlan)
{
  const double entry[3] = { 10, 20, 30 };
  const double target[3] = { 10 + 60, 20 + 80, 30 };    // direction (0.6, 0.8, 0), 100 mm
  const double tip[3] = { 70 + 1.2, 100 + 1.6, 30 + 3 }; // 2 mm on, 3 mm up
  EXPECT_NEAR(Path::LateralError(entry, target, tip), 3.0, 1e-9);
  EXPECT_NEAR(Path::AlongPathError(entry, target, tip), 2.0, 1e-9);
  EXPECT_NEAR(Path::AngleBetween(entry, target, entry, tip), std::atan2(3.0, 102.0) * 180 / M_PI,
    1e-9);
  // Pointing back the other way is 180 degrees, not 0.
  EXPECT_NEAR(Path::AngleBetween(entry, target, target, entry), 180.0, 1e-9);
}

TEST(AcuvaneNeedlePath, ADegeneratePlanOrValidationHasNoValue)
{
  const double point[3] = { 1, 2, 3 };
  const double other[3] = { 1, 2, 50 };
  EXPECT_TRUE(std::isnan(Path::LateralError(point, point, other)));
  EXPECT_TRUE(std::isnan(Path::AlongPathError(point, point, other)));
  EXPECT_TRUE(std::isnan(Path::AngleBetween(point, point, point, other)));
  EXPECT_TRUE(std::isnan(Path::AngleBetween(point, other, other, other)));
  EXPECT_TRUE(std::isnan(Path::Bend(other, other, { { 0, 0, 0 } })));
}

TEST(AcuvaneNeedlePath, BendIsTheShaftsLargestDistanceFromTheEntryToTipLine)
{
  // An arc with a 100 mm chord and a 5 mm sagitta: radius (50^2 + 5^2) / (2 * 5) = 252.5 mm.
  const double radius = 252.5;
  const double half = std::asin(50.0 / radius);
  std::vector<Path::Point> arc;
  for (int i = 0; i < 5; ++i)
  {
    const double angle = -half + i * half / 2.0;
    arc.push_back({ radius * std::sin(angle), 7.0, radius * std::cos(angle) - (radius - 5.0) });
  }
  // The first and last points are the entry and the tip.
  EXPECT_NEAR(Path::Bend(arc.front().data(), arc.back().data(), arc), 5.0, 0.05);
  const double entry[3] = { 0, 0, 0 };
  const double tip[3] = { 0, 0, 100 };
  EXPECT_EQ(Path::Bend(entry, tip, { { 0, 0, 20 }, { 0, 0, 70 }, { 0, 0, 130 } }), 0.0);
  EXPECT_NEAR(Path::Bend(entry, tip, { { 0, 0, 20 }, { 0, -4, 70 }, { 1, 0, 30 } }), 4.0, 1e-12);
  EXPECT_TRUE(std::isnan(Path::Bend(entry, tip, {})));
}
