// The tracking quality check's figures from poses worked out by hand: rate, missing frames,
// jitter, drift, the delay's percentiles, the verdict against the limits, and the record.
#include "vtkAcuvaneTrackingQA.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
// Ten frames a second from stamp 1000, frame i at 1000 + i / 10, but for those left out.
vtkAcuvaneTrackingQA HeldNeedle(int frames, const std::vector<int>& leftOut,
  double (*r)(int), double (*a)(double))
{
  vtkAcuvaneTrackingQA qa;
  for (int i = 0; i < frames; ++i)
  {
    // A left-out frame is skipped while i runs on, so the poses after it keep their own stamps and
    // the gap shows: without frame 10 the stamps go from 1000.9 to 1001.1.
    if (std::find(leftOut.begin(), leftOut.end(), i) != leftOut.end())
    {
      continue;
    }
    const double seconds = 0.1 * i;
    const double tip[3] = { r(i), a(seconds), -7.0 };
    qa.AddPose(1000.0 + seconds, tip);
  }
  return qa;
}

double Still(int) { return 5.0; }
// Even frames give 4.8 and odd ones 5.2, so the mean is 5 when as many even as odd frames are
// kept.
double Alternating(int i) { return i % 2 ? 5.2 : 4.8; }
double Fixed(double) { return 2.0; }
double OneMillimetrePerMinute(double seconds) { return 2.0 + seconds / 60.0; }
}

TEST(TrackingQA, RateAndMissingFramesFromTheStamps)
{
  // 31 frames over 3 s, frames 10, 20 and 21 missing: 28 poses.
  vtkAcuvaneTrackingQA qa = HeldNeedle(31, { 10, 20, 21 }, Still, Fixed);
  const double tip[3] = { 0, 0, 0 };
  // This pose has the first frame's stamp but another tip: were it counted, Poses would be 29 and
  // the SD below would not be 0.
  qa.AddPose(1000.0, tip); // a frame given twice is left out
  vtkAcuvaneTrackingQA::Result result;
  std::string error;
  ASSERT_TRUE(qa.Compute({}, result, error)) << error;
  EXPECT_EQ(result.Poses, 28u);
  EXPECT_NEAR(result.Rate, 27.0 / 3.0, 1e-9) << "poses less one over the stamps' span";
  // The step from frame 9 to 11 hides one frame, the step from 19 to 22 two.
  EXPECT_EQ(result.Missing, 3u);
  EXPECT_DOUBLE_EQ(result.FirstStamp, 1000.0);
  EXPECT_DOUBLE_EQ(result.LastStamp, 1003.0);
  EXPECT_NEAR(result.SD[0], 0.0, 1e-12);
  EXPECT_NEAR(result.Drift, 0.0, 1e-12);
}

TEST(TrackingQA, JitterAboutTheMeanAndDriftAlongTheFittedLine)
{
  vtkAcuvaneTrackingQA::Result result;
  std::string error;
  // R alternates 0.2 mm about 5 over 20 frames: RMS 0.2, sample SD 0.2 sqrt(20/19).
  ASSERT_TRUE(HeldNeedle(20, {}, Alternating, Fixed).Compute({}, result, error)) << error;
  EXPECT_NEAR(result.Mean[0], 5.0, 1e-12);
  // Each of the 20 deviations is 0.2, so their squares add up to 0.8; over 19 that is 0.0421,
  // whose root is 0.205. The RMS divides by 20 instead and gives 0.2.
  EXPECT_NEAR(result.SD[0], 0.2 * std::sqrt(20.0 / 19.0), 1e-12);
  EXPECT_NEAR(result.SD[1], 0.0, 1e-12);
  EXPECT_NEAR(result.RMS, 0.2, 1e-12);

  // A creeps 1 mm a minute, with frames missing: the fit still finds 1 mm/min.
  ASSERT_TRUE(HeldNeedle(600, { 5, 6, 300 }, Still, OneMillimetrePerMinute)
                .Compute({}, result, error)) << error;
  EXPECT_NEAR(result.Velocity[0], 0.0, 1e-9);
  // The stamps are in seconds and the slope is given per minute: 1/60 mm/s comes back as 1.
  EXPECT_NEAR(result.Velocity[1], 1.0, 1e-6);
  EXPECT_NEAR(result.Drift, 1.0, 1e-6);
  EXPECT_EQ(result.Missing, 3u);
}

TEST(TrackingQA, PercentilesBetweenTheNearestRanks)
{
  // The rank is Fraction * (n - 1) in the sorted values: 0.95 * 3 = 2.85 lies between 3 and 4 and
  // gives 3.85. The values come unsorted, so Percentile has to order them itself.
  const struct
  {
    std::vector<double> Values;
    double Fraction;
    double Expected;
  } cases[] = {
    { { 4, 1, 3, 2 }, 0.5, 2.5 },
    { { 4, 1, 3, 2 }, 0.95, 3.85 },
    { { 4, 1, 3, 2 }, 0.0, 1.0 },
    { { 4, 1, 3, 2 }, 1.0, 4.0 },
    { { 7 }, 0.95, 7.0 },
  };
  for (const auto& c : cases)
  {
    EXPECT_NEAR(vtkAcuvaneTrackingQA::Percentile(c.Values, c.Fraction), c.Expected, 1e-12)
      << c.Fraction;
  }
  EXPECT_TRUE(std::isnan(vtkAcuvaneTrackingQA::Percentile({}, 0.5)));
}

TEST(TrackingQA, PassOrAttentionAgainstEachLimit)
{
  vtkAcuvaneTrackingQA::Limits defaults;
  EXPECT_EQ(defaults.MinimumRate, 20.0);
  EXPECT_EQ(defaults.MaximumMissing, 1.0);
  EXPECT_EQ(defaults.MaximumJitter, 0.3);
  EXPECT_EQ(defaults.MaximumDrift, 1.0);
  EXPECT_EQ(defaults.MaximumDelay, 100.0);

  // 10 Hz, 3 of 31 frames missing (9.7 %), R's SD 0.2 sqrt(28/27) = 0.204, A's drift 1 mm/min
  // (the fit finds 1.04 with R's alternation, uneven where frames are missing); delays 10..50 ms.
  auto qa = [] {
    // Frames 10 and 20 are even and 21 is odd, which leaves 14 poses of each kind and a mean R of
    // 5. The gaps tilt R's fitted line by about -0.30 mm/min; with A's 1 the length is sqrt(1 +
    // 0.09) = 1.04.
    vtkAcuvaneTrackingQA made = HeldNeedle(31, { 10, 20, 21 }, Alternating, OneMillimetrePerMinute);
    for (double delay : { 0.01, 0.02, 0.03, 0.04, 0.05 })
    {
      // Delays go in as seconds and come out as milliseconds.
      made.AddDelay(delay);
    }
    return made;
  }();
  const struct
  {
    const char* Label;
    vtkAcuvaneTrackingQA::Limits Limits;
    std::vector<std::string> Attention;
  } cases[] = {
    { "all within", { 5.0, 10.0, 0.25, 1.5, 50.0 }, {} },
    { "the defaults", {},
      { "rate 9.0 Hz < 20 Hz", "missing 9.7 % > 1 %", "drift 1.04 mm/min > 1 mm/min" } },
    { "jittery", { 5.0, 10.0, 0.15, 1.5, 50.0 }, { "SD R 0.20 mm > 0.15 mm" } },
    { "slow", { 10.0, 10.0, 0.25, 1.5, 50.0 }, { "rate 9.0 Hz < 10 Hz" } },
    { "drifting", { 5.0, 10.0, 0.25, 0.5, 50.0 }, { "drift 1.04 mm/min > 0.5 mm/min" } },
    { "late", { 5.0, 10.0, 0.25, 1.5, 40.0 }, { "delay (95th percentile) 48 ms > 40 ms" } },
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.Label);
    vtkAcuvaneTrackingQA::Result result;
    std::string error;
    ASSERT_TRUE(qa.Compute(c.Limits, result, error)) << error;
    // The whole list is compared, so the order of the entries and their rounding count too.
    EXPECT_EQ(result.Attention, c.Attention);
    EXPECT_EQ(result.Pass, c.Attention.empty());
    EXPECT_NEAR(result.DelayMedian, 30.0, 1e-9);
    // The rank is 0.95 * 4 = 3.8, so 40 + 0.8 * 10 = 48 ms.
    EXPECT_NEAR(result.Delay95, 48.0, 1e-9);
  }
}

TEST(TrackingQA, TooFewPosesAndNoDelaysAreSaid)
{
  vtkAcuvaneTrackingQA::Result result;
  std::string error;
  EXPECT_FALSE(HeldNeedle(2, {}, Still, Fixed).Compute({}, result, error));
  EXPECT_EQ(error, "Tracking QA took 2 poses; it needs at least 3");

  ASSERT_TRUE(HeldNeedle(30, {}, Still, Fixed).Compute({}, result, error));
  // 29 steps over 2.9 s make 10 Hz, the one figure outside the default limits.
  EXPECT_EQ(result.Attention, std::vector<std::string>{ "rate 10.0 Hz < 20 Hz" })
    << "delays not measured count against nothing";
  EXPECT_EQ(result.Delays, 0u);
  // Record is given the limits apart from the result, so they have to be the ones Compute judged
  // by; otherwise the limits line would not fit the attention lines.
  const std::string record = vtkAcuvaneTrackingQA::Record(result, {}, "tracker: 127.0.0.1:1\n");
  const std::string expected =
    "# tracking QA version 1\n" // the format
    "tracker: 127.0.0.1:1\n"    // where, as given
    "poses: 30\n"
    "seconds: 2.900\n"
    "first time stamp: 1000.000000\n"
    "last time stamp: 1002.900000\n"
    "rate (Hz): 10.00\n"
    "missing frames: 0\n"
    "mean tip R A S (mm): 5.000 2.000 -7.000\n"
    "SD R A S (mm): 0.000 0.000 0.000\n"
    "RMS (mm): 0.000\n"
    "drift (mm/min): 0.000\n"
    "drift R A S (mm/min): 0.000 0.000 0.000\n"
    "delays measured: 0\n"
    "delay median (ms): none\n"
    "delay 95th percentile (ms): none\n"
    "limits: rate >= 20 Hz, missing <= 1 %, SD <= 0.3 mm, drift <= 1 mm/min, "
    "delay (95th percentile) <= 100 ms\n"
    "result: Attention\n"
    "attention: rate 10.0 Hz < 20 Hz\n";
  EXPECT_EQ(record, expected);
}
