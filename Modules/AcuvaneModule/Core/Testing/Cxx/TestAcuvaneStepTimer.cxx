#include "vtkAcuvaneStepTimer.h"

#include <gtest/gtest.h>

#include <limits>

// A run of ticks on a clock the test sets: each row is the clock's reading, the workphase
// current at the tick (or a reset of it), and the four times after it.
TEST(AcuvaneStepTimer, TicksCreditTheTimeSinceTheLastCreditedTickToTheCurrentWorkphase)
{
  double now = 100.0;
  vtkAcuvaneStepTimer timer;
  timer.SetClock([&now]() { return now; });
  double times[4] = { 0, 0, 0, 0 };
  EXPECT_FALSE(timer.Tick(0, times)) << "a stopped timer credits nothing";
  timer.Start();
  struct Row
  {
    double Clock;
    int Phase;
    bool Reset;
    double Times[4];
  };
  const Row rows[] = {
    { 101, 0, false, { 1, 0, 0, 0 } },
    { 103, 0, false, { 3, 0, 0, 0 } },
    { 104, 1, false, { 3, 1, 0, 0 } },
    // No workphase: the time waits for the next tick that finds one.
    { 105, -1, false, { 3, 1, 0, 0 } },
    { 106, 4, false, { 3, 1, 0, 0 } },
    { 107, 2, false, { 3, 1, 3, 0 } },
    // A reset clears the step and credits only what follows the last tick.
    { 107.5, 2, true, { 3, 1, 0, 0 } },
    { 109, 2, false, { 3, 1, 2, 0 } },
    { 110, 3, false, { 3, 1, 2, 1 } },
  };
  for (const Row& row : rows)
  {
    now = row.Clock;
    if (row.Reset)
    {
      timer.ResetStep(row.Phase, times);
    }
    else
    {
      EXPECT_EQ(timer.Tick(row.Phase, times), row.Phase >= 0 && row.Phase < 4) << row.Clock;
    }
    for (int i = 0; i < 4; ++i)
    {
      EXPECT_DOUBLE_EQ(times[i], row.Times[i]) << "at " << row.Clock << ", workphase " << i;
    }
  }
  timer.Stop();
  now = 200.0;
  EXPECT_FALSE(timer.Tick(3, times));
  EXPECT_DOUBLE_EQ(times[3], 1.0);
  timer.Start();
  now = 202.0;
  EXPECT_TRUE(timer.Tick(3, times));
  EXPECT_DOUBLE_EQ(times[3], 3.0) << "a new start counts from its own reading";
}

TEST(AcuvaneStepTimer, FormatShowsMinutesAndSecondsOfAnyTime)
{
  const struct
  {
    double Seconds;
    const char* Text;
  } cases[] = { { 0, "00:00" }, { 59.9, "00:59" }, { 61, "01:01" }, { 3600, "60:00" },
    { -5, "00:00" }, { std::numeric_limits<double>::quiet_NaN(), "00:00" },
    { 1e30, "35791394:07" } };
  for (const auto& c : cases)
  {
    EXPECT_EQ(vtkAcuvaneStepTimer::Format(c.Seconds), c.Text) << c.Seconds;
  }
}
