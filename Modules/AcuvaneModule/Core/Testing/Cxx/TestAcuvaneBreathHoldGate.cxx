// The breath-hold gate: the reference's displacement from its pose at the gate, IN up to the
// threshold inclusive, and the fraction of time in the gate over a breathing sway.
#include "vtkAcuvaneBreathHoldGate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
// The reference body turned a little and moved to (x, y, z).
void Pose(double x, double y, double z, double m[16])
{
  const double c = std::cos(0.05), s = std::sin(0.05);
  const double pose[16] = { c, -s, 0, x, s, c, 0, y, 0, 0, 1, z, 0, 0, 0, 1 };
  std::copy(pose, pose + 16, m);
}
}

TEST(BreathHoldGate, DisplacementFromTheGateAndInUpToTheThreshold)
{
  vtkAcuvaneBreathHoldGate gate;
  EXPECT_FALSE(gate.IsSet());
  EXPECT_EQ(gate.GetThreshold(), 2.0);
  double m[16], displacement = -1.0;
  Pose(0, 0, -100, m);
  EXPECT_FALSE(gate.Measure(m, displacement)) << "no gate yet";
  gate.Set(m);
  const struct
  {
    double X, Y, Z;
    double Displacement;
    bool In;
  } cases[] = {
    { 0, 0, -100, 0.0, true },
    { 1.2, 1.6, -100, 2.0, true }, // at the threshold: in
    { 0, 0, -102.001, 2.001, false },
    { -3, 0, -96, 5.0, false },
  };
  for (const auto& c : cases)
  {
    Pose(c.X, c.Y, c.Z, m);
    ASSERT_TRUE(gate.Measure(m, displacement));
    EXPECT_NEAR(displacement, c.Displacement, 1e-12) << c.X << " " << c.Y << " " << c.Z;
    EXPECT_EQ(gate.IsIn(displacement), c.In) << displacement;
  }
  gate.SetThreshold(5.0);
  EXPECT_TRUE(gate.IsIn(5.0));
  // Half of an interval from 4 to 6 mm is in a 5 mm gate, three quarters of one from 5.5 to 3.5.
  gate.Accumulate(2.0, 4.0, 6.0);
  EXPECT_NEAR(gate.GetInGateFraction(), 0.5, 1e-12);
  gate.Accumulate(2.0, 5.5, 3.5);
  EXPECT_NEAR(gate.GetInGateFraction(), (1.0 + 1.5) / 4.0, 1e-12);
  gate.Clear();
  EXPECT_FALSE(gate.IsSet());
}

// A 10 mm sine sway, the gate where it is 0, a 2 mm threshold: in the gate while
// |sin| <= 0.2, (2 / pi) asin(0.2) = 12.8 % of the time, sampled at 30 Hz over ten 3 s periods
// in step with the sway (as the simulator's are), where whole frames would count 11.1 %.
TEST(BreathHoldGate, InGateFractionOfASineSway)
{
  vtkAcuvaneBreathHoldGate gate;
  double m[16];
  Pose(0, 0, -100, m);
  gate.Set(m);
  const double rate = 30.0, period = 3.0;
  double previous = 0.0;
  for (int frame = 0; frame <= static_cast<int>(10 * period * rate); ++frame)
  {
    const double t = frame / rate;
    Pose(10.0 * std::sin(2.0 * M_PI * t / period), 0, -100, m);
    double displacement = 0.0;
    ASSERT_TRUE(gate.Measure(m, displacement));
    if (frame > 0)
    {
      gate.Accumulate(1.0 / rate, previous, displacement);
    }
    previous = displacement;
  }
  EXPECT_NEAR(gate.GetSecondsCounted(), 30.0, 1e-9);
  EXPECT_NEAR(gate.GetInGateFraction(), 2.0 / M_PI * std::asin(0.2), 0.002);
  gate.Reset();
  EXPECT_EQ(gate.GetInGateFraction(), 0.0);
  EXPECT_TRUE(gate.IsSet()) << "the time is forgotten, not the gate";
}
