/*
 * Reduces lists of measured values to summaries, hit counts and paired differences, without
 * keeping state. Each public entry point except Quantile drops non-finite values itself, so
 * callers can pass raw columns with gaps. Describe sorts its own copy and hands it to Quantile,
 * which relies on that order and does not check it.
 */
#include "vtkAcuvaneStudyStatistics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>

namespace
{
const double NoValue = std::numeric_limits<double>::quiet_NaN();

// Mean of each key's finite values.
std::map<std::string, double> MeanPerKey(const vtkAcuvaneStudyStatistics::KeyedValues& values)
{
  std::map<std::string, std::pair<double, int>> sums;
  for (const auto& value : values)
  {
    if (std::isfinite(value.second))
    {
      // The entry is created only once a finite value turns up. A key with nothing but gaps
      // therefore has no mean, divides by no zero count, and later finds no partner.
      auto& sum = sums[value.first];
      sum.first += value.second;
      ++sum.second;
    }
  }
  std::map<std::string, double> means;
  for (const auto& sum : sums)
  {
    means[sum.first] = sum.second.first / sum.second.second;
  }
  return means;
}
}

vtkAcuvaneStudyStatistics::Summary vtkAcuvaneStudyStatistics::Describe(
  const std::vector<double>& values)
{
  std::vector<double> sorted;
  std::copy_if(values.begin(), values.end(), std::back_inserter(sorted),
    [](double value) { return std::isfinite(value); });
  std::sort(sorted.begin(), sorted.end());
  Summary summary;
  summary.Count = static_cast<int>(sorted.size());
  // All fields start as NaN, so an empty list returns them as they are, and a single value leaves
  // just the standard deviation NaN.
  summary.Mean = summary.StandardDeviation = summary.Median = summary.FirstQuartile =
    summary.ThirdQuartile = summary.Minimum = summary.Maximum = NoValue;
  if (sorted.empty())
  {
    return summary;
  }
  double sum = 0.0;
  for (const double value : sorted)
  {
    sum += value;
  }
  summary.Mean = sum / summary.Count;
  if (summary.Count > 1)
  {
    double squares = 0.0;
    for (const double value : sorted)
    {
      squares += (value - summary.Mean) * (value - summary.Mean);
    }
    summary.StandardDeviation = std::sqrt(squares / (summary.Count - 1));
  }
  summary.Minimum = sorted.front();
  summary.Maximum = sorted.back();
  summary.Median = Quantile(sorted, 0.5);
  summary.FirstQuartile = Quantile(sorted, 0.25);
  summary.ThirdQuartile = Quantile(sorted, 0.75);
  return summary;
}

double vtkAcuvaneStudyStatistics::Quantile(const std::vector<double>& sorted, double p)
{
  if (sorted.empty())
  {
    return NoValue;
  }
  const double rank = (sorted.size() - 1) * p;
  const size_t below = static_cast<size_t>(std::floor(rank));
  // At p = 1 the rank is the last index and has no neighbour above to interpolate with; the same
  // goes for a single value at any p.
  if (below + 1 >= sorted.size())
  {
    return sorted.back();
  }
  // For 10, 20, 40 and p = 0.25 the rank is 0.5, so the result is halfway from 10 to 20, which is
  // 15.
  return sorted[below] + (rank - below) * (sorted[below + 1] - sorted[below]);
}

std::string vtkAcuvaneStudyStatistics::HitRate::GetText() const
{
  std::string text = "hit " + std::to_string(this->Hits) + "/" + std::to_string(this->Count);
  if (this->Count > 0)
  {
    char percent[32];
    std::snprintf(percent, sizeof(percent), " (%.0f %%)", 100.0 * this->Hits / this->Count);
    text += percent;
  }
  return text;
}

vtkAcuvaneStudyStatistics::HitRate vtkAcuvaneStudyStatistics::CountHits(
  const std::vector<double>& errors, double tolerance)
{
  HitRate rate;
  for (const double error : errors)
  {
    if (std::isfinite(error))
    {
      ++rate.Count;
      // A NaN tolerance makes this comparison false: Count still grows, Hits stays 0.
      rate.Hits += error <= tolerance ? 1 : 0;
    }
  }
  return rate;
}

std::vector<vtkAcuvaneStudyStatistics::Pair> vtkAcuvaneStudyStatistics::PairedDifferences(
  const KeyedValues& first, const KeyedValues& second)
{
  const std::map<std::string, double> a = MeanPerKey(first);
  const std::map<std::string, double> b = MeanPerKey(second);
  std::vector<Pair> pairs;
  // Walking the first map in key order gives the pairs their order; keys found only in the second
  // group are never visited and so drop out.
  for (const auto& value : a)
  {
    const auto other = b.find(value.first);
    if (other != b.end())
    {
      pairs.push_back({ value.first, value.second, other->second, value.second - other->second });
    }
  }
  return pairs;
}
