/*
 * Checks three calculations on study measures against results worked out by hand: the summary of
 * one measure, the hits within a tolerance, and the differences between two groups matched by key.
 * The functions are static and share no state, so each test builds its input in place and may run
 * in any order. An empty field is a NaN, and each calculation is given one to show that it is left
 * out.
 */
#include "vtkAcuvaneStudyStatistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using Statistics = vtkAcuvaneStudyStatistics;
const double NaN = std::numeric_limits<double>::quiet_NaN();
}

// Each row worked out by hand; the quartile rule is linear interpolation between closest ranks.
TEST(AcuvaneStudyStatistics, DescribesAMeasure)
{
  // The standard deviation divides by n - 1: for 4, 2, 3 the squared deviations sum to 2, and 2 /
  // 2 gives 1. A single value has no such deviation, hence the NaN in the last row.
  const struct
  {
    std::vector<double> Values;
    int Count;
    double Mean, SD, Median, Q1, Q3, Minimum, Maximum;
  } rows[] = {
    { { 4, 2, 3 }, 3, 3, 1, 3, 2.5, 3.5, 2, 4 },
    { { 9, 5, 7 }, 3, 7, 2, 7, 6, 8, 5, 9 },
    // Four values tell the rule from Tukey's hinges (1.5, 3.5) and from (n + 1) p (1.25, 3.75).
    { { 1, 2, 3, 4 }, 4, 2.5, std::sqrt(5.0 / 3.0), 2.5, 1.75, 3.25, 1, 4 },
    // Empty fields stay out.
    { { NaN, 1, NaN, 3, std::numeric_limits<double>::infinity() }, 2, 2, std::sqrt(2.0), 2, 1.5,
      2.5, 1, 3 },
    { { 6 }, 1, 6, NaN, 6, 6, 6, 6, 6 },
  };
  for (const auto& row : rows)
  {
    const Statistics::Summary s = Statistics::Describe(row.Values);
    SCOPED_TRACE(::testing::Message() << "first value " << row.Values[0] << ", n " << row.Count);
    EXPECT_EQ(s.Count, row.Count);
    const double got[] = { s.Mean, s.StandardDeviation, s.Median, s.FirstQuartile,
      s.ThirdQuartile, s.Minimum, s.Maximum };
    const double expected[] = { row.Mean, row.SD, row.Median, row.Q1, row.Q3, row.Minimum,
      row.Maximum };
    for (int i = 0; i < 7; ++i)
    {
      // NaN compares unequal to everything, itself included, so EXPECT_NEAR could not pass on it.
      if (std::isnan(expected[i]))
      {
        EXPECT_TRUE(std::isnan(got[i])) << "statistic " << i << " is " << got[i];
      }
      else
      {
        EXPECT_NEAR(got[i], expected[i], 1e-12) << "statistic " << i;
      }
    }
  }
  const Statistics::Summary none = Statistics::Describe({ NaN });
  EXPECT_EQ(none.Count, 0);
  EXPECT_TRUE(std::isnan(none.Mean) && std::isnan(none.Median) && std::isnan(none.Maximum));
}

TEST(AcuvaneStudyStatistics, CountsHitsAtTheTolerance)
{
  // The tolerance itself is a hit: 2.0 and 2.7 count, 2.71 does not. The NaN is neither a hit nor
  // a trial, so the rate is out of 4, not 5.
  const Statistics::HitRate rate = Statistics::CountHits({ 2.0, 2.7, 2.71, NaN, 5.0 }, 2.7);
  EXPECT_EQ(rate.Hits, 2);
  EXPECT_EQ(rate.Count, 4);
  EXPECT_EQ(rate.GetText(), "hit 2/4 (50 %)");
  EXPECT_EQ(Statistics::CountHits({ 1, 1, 9 }, 2).GetText(), "hit 2/3 (67 %)");
  EXPECT_EQ(Statistics::CountHits({}, 2).GetText(), "hit 0/0");
}

TEST(AcuvaneStudyStatistics, PairsTwoGroupsByKey)
{
  const Statistics::KeyedValues freehand = { { "T2", 7 }, { "T1", 5 }, { "T3", 9 }, { "T4", 1 } };
  // T3 twice: their mean; T5 only here and T4 only there: no pair.
  const Statistics::KeyedValues overlay = { { "T1", 2 }, { "T3", 3 }, { "T3", 5 }, { "T2", 3 },
    { "T5", 1 }, { "T2", NaN } };
  // The pairs come back in key order, although the first group starts with T2. Differences are
  // first minus second: T3 gives 9 - (3 + 5) / 2 = 5.
  const std::vector<Statistics::Pair> pairs = Statistics::PairedDifferences(freehand, overlay);
  ASSERT_EQ(pairs.size(), 3u);
  const char* keys[] = { "T1", "T2", "T3" };
  const double differences[] = { 3, 4, 5 };
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_EQ(pairs[i].Key, keys[i]);
    EXPECT_DOUBLE_EQ(pairs[i].Difference, differences[i]) << keys[i];
    EXPECT_DOUBLE_EQ(pairs[i].First - pairs[i].Second, pairs[i].Difference);
  }
}
