/*
 * Gathers stamps, tips and delays while a check runs, then turns them into figures, a verdict and
 * two texts. AddPose and AddDelay collect; Compute reads the gathered vectors without changing
 * them, so it can be run again with other limits. It fills a Result, and Summary and Record format
 * that Result without going back to the samples. Stamps must rise and Tips must hold three numbers
 * per stamp: the divisions and the indexing in Compute rest on both.
 */
#include "vtkAcuvaneTrackingQA.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace
{
std::string Format(const char* format, double value)
{
  // The formats used here give short texts; snprintf cuts a longer one at 63 characters instead of
  // running over the buffer.
  char text[64];
  std::snprintf(text, sizeof(text), format, value);
  return text;
}
}

void vtkAcuvaneTrackingQA::Clear()
{
  this->Stamps.clear();
  this->Tips.clear();
  this->DelaySeconds.clear();
}

void vtkAcuvaneTrackingQA::AddPose(double stamp, const double tipRAS[3])
{
  // Keeping only later stamps makes the intervals positive, so neither the span nor the median
  // interval that Compute divides by becomes zero. Stamps 1.0, 1.1, 1.1, 1.2 are kept as three
  // poses.
  if (!this->Stamps.empty() && stamp <= this->Stamps.back())
  {
    return;
  }
  this->Stamps.push_back(stamp);
  // The tip of stamp i lies at Tips[3 * i] to Tips[3 * i + 2], so a stamp must not be stored
  // without its tip.
  this->Tips.insert(this->Tips.end(), tipRAS, tipRAS + 3);
}

void vtkAcuvaneTrackingQA::AddDelay(double seconds)
{
  this->DelaySeconds.push_back(seconds);
}

// Takes the values by copy because it sorts them; the caller's vector keeps its order of arrival.
double vtkAcuvaneTrackingQA::Percentile(std::vector<double> values, double fraction)
{
  if (values.empty())
  {
    return std::numeric_limits<double>::quiet_NaN();
  }
  std::sort(values.begin(), values.end());
  // Ranks run from 0 to size - 1: four values and a fraction of 0.5 give rank 1.5, halfway between
  // the second and third sorted values.
  const double rank = std::clamp(fraction, 0.0, 1.0) * static_cast<double>(values.size() - 1);
  const std::size_t below = static_cast<std::size_t>(std::floor(rank));
  // The top rank has no value above it; both indexes are then the last one and the interpolation
  // adds zero.
  const std::size_t above = std::min(below + 1, values.size() - 1);
  return values[below] + (rank - static_cast<double>(below)) * (values[above] - values[below]);
}

bool vtkAcuvaneTrackingQA::Compute(const Limits& limits, Result& result, std::string& error) const
{
  // Missing and Attention are added to below, so a Result used before must start empty. After a
  // failure the caller finds the default figures.
  result = Result();
  const std::size_t n = this->Stamps.size();
  if (n < 3)
  {
    error = "Tracking QA took " + std::to_string(n) + " poses; it needs at least 3";
    return false;
  }
  result.Poses = n;
  result.FirstStamp = this->Stamps.front();
  result.LastStamp = this->Stamps.back();
  const double span = result.LastStamp - result.FirstStamp;
  // n poses bound n - 1 intervals: 31 poses over one second are 30 Hz.
  result.Rate = static_cast<double>(n - 1) / span;

  std::vector<double> intervals;
  for (std::size_t i = 1; i < n; ++i)
  {
    intervals.push_back(this->Stamps[i] - this->Stamps[i - 1]);
  }
  // The median stays at the usual frame interval when a few long gaps would pull a mean upwards.
  const double typical = Percentile(intervals, 0.5);
  for (double interval : intervals)
  {
    if (interval > 1.5 * typical)
    {
      // With a median of 0.05 s, an interval of 0.15 s rounds to 3 and counts 2 missing frames.
      // Above 1.5 medians the rounding gives at least 2, so the unsigned subtraction cannot wrap.
      result.Missing += static_cast<std::size_t>(std::lround(interval / typical)) - 1;
    }
  }

  // Mean, spread and the least-squares slope of each axis against time (about the mean time,
  // so that the epoch's large stamps cost no precision).
  double meanTime = 0.0;
  for (double stamp : this->Stamps)
  {
    meanTime += (stamp - result.FirstStamp) / static_cast<double>(n);
  }
  double timeSquares = 0.0;
  for (double stamp : this->Stamps)
  {
    const double t = stamp - result.FirstStamp - meanTime;
    timeSquares += t * t;
  }
  double squaredDistance = 0.0;
  for (int axis = 0; axis < 3; ++axis)
  {
    double mean = 0.0;
    for (std::size_t i = 0; i < n; ++i)
    {
      mean += this->Tips[3 * i + axis] / static_cast<double>(n);
    }
    double squares = 0.0, products = 0.0;
    for (std::size_t i = 0; i < n; ++i)
    {
      const double d = this->Tips[3 * i + axis] - mean;
      squares += d * d;
      products += d * (this->Stamps[i] - result.FirstStamp - meanTime);
    }
    result.Mean[axis] = mean;
    result.SD[axis] = std::sqrt(squares / static_cast<double>(n - 1));
    squaredDistance += squares;
    // The slope is products over timeSquares in mm per second; 60 turns it into mm per minute.
    result.Velocity[axis] = 60.0 * products / timeSquares;
  }
  // Divides by n where SD divides by n - 1, so RMS is slightly less than the three SDs combined.
  result.RMS = std::sqrt(squaredDistance / static_cast<double>(n));
  result.Drift = std::sqrt(result.Velocity[0] * result.Velocity[0] +
    result.Velocity[1] * result.Velocity[1] + result.Velocity[2] * result.Velocity[2]);

  result.Delays = this->DelaySeconds.size();
  // Without delays Percentile returns NaN, which stays NaN when scaled to milliseconds.
  result.DelayMedian = 1000.0 * Percentile(this->DelaySeconds, 0.5);
  result.Delay95 = 1000.0 * Percentile(this->DelaySeconds, 0.95);

  // Counts the frames that should have come: 99 poses and 1 missing make 100, so 1 %, which still
  // passes a limit of 1.
  const double expected = static_cast<double>(n + result.Missing);
  const double missingPercent = 100.0 * static_cast<double>(result.Missing) / expected;
  // Collects the texts of failed limits. The comparisons are strict, so a figure equal to its
  // limit passes.
  auto attention = [&result](bool failed, const std::string& what) {
    if (failed)
    {
      result.Attention.push_back(what);
    }
  };
  attention(result.Rate < limits.MinimumRate,
    "rate " + Format("%.1f", result.Rate) + " Hz < " + Format("%g", limits.MinimumRate) + " Hz");
  attention(missingPercent > limits.MaximumMissing,
    "missing " + Format("%.1f", missingPercent) + " % > " + Format("%g", limits.MaximumMissing) +
      " %");
  static const char* const axes[3] = { "R", "A", "S" };
  for (int axis = 0; axis < 3; ++axis)
  {
    attention(result.SD[axis] > limits.MaximumJitter,
      std::string("SD ") + axes[axis] + " " + Format("%.2f", result.SD[axis]) + " mm > " +
        Format("%g", limits.MaximumJitter) + " mm");
  }
  attention(result.Drift > limits.MaximumDrift,
    "drift " + Format("%.2f", result.Drift) + " mm/min > " + Format("%g", limits.MaximumDrift) +
      " mm/min");
  attention(result.Delays > 0 && result.Delay95 > limits.MaximumDelay,
    "delay (95th percentile) " + Format("%.0f", result.Delay95) + " ms > " +
      Format("%g", limits.MaximumDelay) + " ms");
  // Has to follow the last attention call, as the verdict is nothing but an empty list.
  result.Pass = result.Attention.empty();
  error.clear();
  return true;
}

std::string vtkAcuvaneTrackingQA::Summary(const Result& result)
{
  std::string text = std::string(result.Pass ? "Pass" : "Attention") + ": " +
    Format("%.1f Hz", result.Rate) + ", " + std::to_string(result.Missing) + " missing, SD " +
    Format("%.2f", result.SD[0]) + "/" + Format("%.2f", result.SD[1]) + "/" +
    Format("%.2f mm", result.SD[2]) + ", RMS " + Format("%.2f mm", result.RMS) + ", drift " +
    Format("%.2f mm/min", result.Drift) + ", delay " +
    (result.Delays > 0 ? Format("%.0f", result.DelayMedian) + " ms (95 %: " +
          Format("%.0f ms)", result.Delay95)
                       : std::string("not measured"));
  for (const std::string& what : result.Attention)
  {
    text += "; " + what;
  }
  return text;
}

// `where` is put in as it stands: unless empty it must end in a line feed, or its last line runs
// into "poses".
std::string vtkAcuvaneTrackingQA::Record(
  const Result& result, const Limits& limits, const std::string& where)
{
  std::string text = "# tracking QA version 1\n" + where;
  auto line = [&text](const std::string& key, const std::string& value) {
    text += key + ": " + value + "\n";
  };
  line("poses", std::to_string(result.Poses));
  line("seconds", Format("%.3f", result.LastStamp - result.FirstStamp));
  line("first time stamp", Format("%.6f", result.FirstStamp));
  line("last time stamp", Format("%.6f", result.LastStamp));
  line("rate (Hz)", Format("%.2f", result.Rate));
  line("missing frames", std::to_string(result.Missing));
  line("mean tip R A S (mm)", Format("%.3f", result.Mean[0]) + " " +
      Format("%.3f", result.Mean[1]) + " " + Format("%.3f", result.Mean[2]));
  line("SD R A S (mm)", Format("%.3f", result.SD[0]) + " " + Format("%.3f", result.SD[1]) + " " +
      Format("%.3f", result.SD[2]));
  line("RMS (mm)", Format("%.3f", result.RMS));
  line("drift (mm/min)", Format("%.3f", result.Drift));
  line("drift R A S (mm/min)", Format("%.3f", result.Velocity[0]) + " " +
      Format("%.3f", result.Velocity[1]) + " " + Format("%.3f", result.Velocity[2]));
  line("delays measured", std::to_string(result.Delays));
  line("delay median (ms)", result.Delays ? Format("%.1f", result.DelayMedian) : "none");
  line("delay 95th percentile (ms)", result.Delays ? Format("%.1f", result.Delay95) : "none");
  line("limits", "rate >= " + Format("%g", limits.MinimumRate) + " Hz, missing <= " +
      Format("%g", limits.MaximumMissing) + " %, SD <= " + Format("%g", limits.MaximumJitter) +
      " mm, drift <= " + Format("%g", limits.MaximumDrift) +
      " mm/min, delay (95th percentile) <= " + Format("%g", limits.MaximumDelay) + " ms");
  line("result", result.Pass ? "Pass" : "Attention");
  // Writes one line per failed limit under the same key, so a reader has to accept "attention"
  // more than once.
  for (const std::string& what : result.Attention)
  {
    line("attention", what);
  }
  return text;
}
