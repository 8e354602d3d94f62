/// vtkAcuvaneStudyStatistics is the arithmetic of a study's summary: the descriptive statistics
/// of one measure over a group of experiments, the hit rate at a tolerance, and the differences
/// of two groups paired by a key (the target). Pure functions; the accuracy report calls them.
///
/// Contracts:
/// - Values that are not finite (NaN: an empty field) are left out of everything, counts too.
/// - The standard deviation is that of a sample (n - 1); NaN below two values.
/// - Quartiles and the median interpolate linearly between the closest ranks: the p-quantile of
///   the sorted x[0..n-1] is at rank h = (n - 1) p, x[floor h] + (h - floor h)(x[floor h + 1] -
///   x[floor h]). So 2, 3, 4 has quartiles 2.5 and 3.5, and 1, 2, 3, 4 has 1.75 and 3.25.
/// - A hit is an error at or below the tolerance.
/// - Paired differences are first minus second, per key found in both, in byte order of the
///   keys; a key with several values in one group takes their mean.
#ifndef vtkAcuvaneStudyStatistics_h
#define vtkAcuvaneStudyStatistics_h

#include <string>
#include <utility>
#include <vector>

class vtkAcuvaneStudyStatistics
{
public:
  struct Summary
  {
    int Count = 0;
    /// NaN without values.
    double Mean;
    double StandardDeviation;
    double Median;
    double FirstQuartile;
    double ThirdQuartile;
    double Minimum;
    double Maximum;
  };
  static Summary Describe(const std::vector<double>& values);
  /// The p-quantile (0 <= p <= 1) of values sorted ascending and all finite; NaN when empty.
  static double Quantile(const std::vector<double>& sorted, double p);

  struct HitRate
  {
    int Hits = 0;
    int Count = 0;
    /// "hit 2/4 (50 %)"; "hit 0/0" without values.
    std::string GetText() const;
  };
  static HitRate CountHits(const std::vector<double>& errors, double tolerance);

  using KeyedValues = std::vector<std::pair<std::string, double>>;
  struct Pair
  {
    std::string Key;
    double First;
    double Second;
    double Difference;
  };
  static std::vector<Pair> PairedDifferences(const KeyedValues& first, const KeyedValues& second);

private:
  vtkAcuvaneStudyStatistics() = delete;
};

#endif
