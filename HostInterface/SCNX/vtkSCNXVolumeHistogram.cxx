#include "vtkSCNXVolumeHistogram.h"

#include <vtkDataArray.h>
#include <vtkObjectFactory.h>
#include <vtkSMPThreadLocal.h>
#include <vtkSMPTools.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>
#include <vector>

vtkObjectFactoryNewMacro(vtkSCNXVolumeHistogram);

namespace
{
// The histogram runs on all cores (vtkSMPTools): each thread counts into its own bins, merged
// at the end. Counts are whole numbers, so the result does not depend on the split.
template <class T>
void Range(const T* v, vtkIdType n, int stride, double& lo, double& hi)
{
  // Integers are all finite and compared in their own type, so that a run of them vectorises;
  // other values as doubles, leaving out those that are not finite.
  using V = std::conditional_t<std::is_integral<T>::value, T, double>;
  struct Extremes
  {
    V Lo = std::numeric_limits<V>::max();
    V Hi = std::numeric_limits<V>::lowest();
  };
  vtkSMPThreadLocal<Extremes> local;
  vtkSMPTools::For(0, n, [&](vtkIdType begin, vtkIdType end) {
    Extremes& e = local.Local();
    V low = e.Lo, high = e.Hi;
    for (vtkIdType i = begin; i < end; ++i)
    {
      const V x = static_cast<V>(v[stride == 1 ? i : i * stride]);
      if (std::is_integral<V>::value || std::isfinite(static_cast<double>(x)))
      {
        low = std::min(low, x);
        high = std::max(high, x);
      }
    }
    e.Lo = low;
    e.Hi = high;
  });
  for (const Extremes& e : local)
  {
    if (e.Lo <= e.Hi)
    {
      lo = std::min(lo, static_cast<double>(e.Lo));
      hi = std::max(hi, static_cast<double>(e.Hi));
    }
  }
}

void Merge(vtkSMPThreadLocal<std::vector<double>>& local, std::vector<double>& bins)
{
  for (const std::vector<double>& part : local)
  {
    for (size_t b = 0; b < part.size(); ++b)
    {
      bins[b] += part[b];
    }
  }
}

template <class T>
void Fill(const T* v, vtkIdType n, int stride, double lo, double scale, std::vector<double>& bins)
{
  const int last = static_cast<int>(bins.size()) - 1;
  vtkSMPThreadLocal<std::vector<double>> local;
  vtkSMPTools::For(0, n, [&](vtkIdType begin, vtkIdType end) {
    std::vector<double>& counts = local.Local();
    counts.resize(bins.size());
    for (vtkIdType i = begin; i < end; ++i)
    {
      const double x = static_cast<double>(v[i * stride]);
      if (std::isfinite(x))
      {
        counts[std::min(last, static_cast<int>((x - lo) * scale))] += 1.0;
      }
    }
  });
  Merge(local, bins);
}

// 8- and 16-bit integers (most scanner images): one pass that counts each possible value;
// the range and the bins follow from those counts exactly as from the voxels.
template <class T>
constexpr bool CountsEachValue = std::is_integral<T>::value && sizeof(T) <= 2;

template <class T>
std::vector<double> CountValues(const T* v, vtkIdType n, int stride)
{
  constexpr size_t values = size_t(1) << (8 * sizeof(T));
  constexpr double first = static_cast<double>(std::numeric_limits<T>::min());
  vtkSMPThreadLocal<std::vector<double>> local;
  vtkSMPTools::For(0, n, [&](vtkIdType begin, vtkIdType end) {
    std::vector<double>& counts = local.Local();
    counts.resize(values);
    for (vtkIdType i = begin; i < end; ++i)
    {
      counts[static_cast<size_t>(static_cast<double>(v[i * stride]) - first)] += 1.0;
    }
  });
  std::vector<double> counts(values, 0.0);
  Merge(local, counts);
  return counts;
}

template <class T>
void CountedRange(const std::vector<double>& counts, double& lo, double& hi)
{
  const auto used = [](double c) { return c > 0.0; };
  const auto firstUsed = std::find_if(counts.begin(), counts.end(), used);
  if (firstUsed == counts.end())
  {
    return;
  }
  const auto lastUsed = std::find_if(counts.rbegin(), counts.rend(), used);
  const double first = static_cast<double>(std::numeric_limits<T>::min());
  lo = first + static_cast<double>(firstUsed - counts.begin());
  hi = first + static_cast<double>(counts.rend() - lastUsed - 1);
}

template <class T>
void CountedFill(const std::vector<double>& counts, double lo, double scale,
  std::vector<double>& bins)
{
  const int last = static_cast<int>(bins.size()) - 1;
  const double first = static_cast<double>(std::numeric_limits<T>::min());
  for (size_t value = 0; value < counts.size(); ++value)
  {
    if (counts[value] > 0.0)
    {
      const double x = first + static_cast<double>(value);
      bins[std::min(last, static_cast<int>((x - lo) * scale))] += counts[value];
    }
  }
}

// The two passes over the voxels, or over the counts of each value.
template <class T>
struct Voxels
{
  void Range(double& lo, double& hi)
  {
    if constexpr (CountsEachValue<T>)
    {
      this->Counts = CountValues(this->Values, this->Count, this->Stride);
      CountedRange<T>(this->Counts, lo, hi);
    }
    else
    {
      ::Range(this->Values, this->Count, this->Stride, lo, hi);
    }
  }
  void Fill(double lo, double scale, std::vector<double>& bins)
  {
    if constexpr (CountsEachValue<T>)
    {
      CountedFill<T>(this->Counts, lo, scale, bins);
    }
    else
    {
      ::Fill(this->Values, this->Count, this->Stride, lo, scale, bins);
    }
  }
  const T* Values;
  vtkIdType Count;
  int Stride;
  std::vector<double> Counts;
};

// Arrays without the standard layout, value by value through the array's interface.
struct ComponentZero
{
  void Range(double& lo, double& hi)
  {
    for (vtkIdType i = 0; i < this->Scalars->GetNumberOfTuples(); ++i)
    {
      const double x = this->Scalars->GetComponent(i, 0);
      if (std::isfinite(x))
      {
        lo = std::min(lo, x);
        hi = std::max(hi, x);
      }
    }
  }
  void Fill(double lo, double scale, std::vector<double>& bins)
  {
    const int last = static_cast<int>(bins.size()) - 1;
    for (vtkIdType i = 0; i < this->Scalars->GetNumberOfTuples(); ++i)
    {
      const double x = this->Scalars->GetComponent(i, 0);
      if (std::isfinite(x))
      {
        bins[std::min(last, static_cast<int>((x - lo) * scale))] += 1.0;
      }
    }
  }
  vtkDataArray* Scalars;
};

// The range of the finite values, then (when it is not a single value) their histogram. A
// sample's bins lie on the grid of the whole array's range (`exactRange`), as a whole count's do.
template <class Source>
void Histogram(Source&& source, double& lo, double& hi, std::vector<double>& bins,
  const double* exactRange = nullptr)
{
  source.Range(lo, hi);
  if (exactRange)
  {
    lo = exactRange[0];
    hi = exactRange[1];
  }
  if (hi > lo)
  {
    const double width = (hi - lo) / static_cast<double>(bins.size());
    source.Fill(lo, 1.0 / width, bins);
  }
}

// The histogram of every step-th voxel, on the grid of the whole array's range.
template <class T>
void SampledHistogram(const T* v, vtkIdType n, int stride, vtkIdType step, double& lo, double& hi,
  std::vector<double>& bins)
{
  if (step == 1)
  {
    Histogram(Voxels<T>{ v, n, stride, {} }, lo, hi, bins);
    return;
  }
  double range[2] = { lo, hi };
  Range(v, n, stride, range[0], range[1]);
  Histogram(
    Voxels<T>{ v, (n + step - 1) / step, static_cast<int>(stride * step), {} }, lo, hi, bins, range);
}

// Every step-th voxel leaves at most `samples` of `n`. The step is prime: a row length it
// divided would put the whole sample into a few columns.
vtkIdType SampleStep(vtkIdType n, vtkIdType samples)
{
  if (samples <= 0 || n <= samples)
  {
    return 1;
  }
  vtkIdType step = (n + samples - 1) / samples;
  const auto isPrime = [](vtkIdType k) {
    for (vtkIdType d = 2; d * d <= k; ++d)
    {
      if (k % d == 0)
      {
        return false;
      }
    }
    return k >= 2;
  };
  while (!isPrime(step))
  {
    ++step;
  }
  return step;
}

// Otsu's threshold: the first bin of the upper class that maximises the between-class
// variance.
int OtsuBin(const std::vector<double>& bins)
{
  double total = 0.0, sum = 0.0;
  for (size_t b = 0; b < bins.size(); ++b)
  {
    total += bins[b];
    sum += static_cast<double>(b) * bins[b];
  }
  double lowCount = 0.0, lowSum = 0.0, best = -1.0;
  int bestBin = 1;
  for (size_t b = 0; b + 1 < bins.size(); ++b)
  {
    lowCount += bins[b];
    lowSum += static_cast<double>(b) * bins[b];
    const double highCount = total - lowCount;
    if (lowCount == 0.0 || highCount == 0.0)
    {
      continue;
    }
    const double d = lowSum / lowCount - (sum - lowSum) / highCount;
    const double between = lowCount * highCount * d * d;
    if (between > best)
    {
      best = between;
      bestBin = static_cast<int>(b) + 1;
    }
  }
  return bestBin;
}
} // namespace

vtkSCNXVolumeHistogram::vtkSCNXVolumeHistogram() = default;
vtkSCNXVolumeHistogram::~vtkSCNXVolumeHistogram() = default;

int vtkSCNXVolumeHistogram::Compute(vtkDataArray* scalars)
{
  if (!scalars)
  {
    return 0;
  }
  const vtkIdType n = scalars->GetNumberOfTuples();
  const int stride = scalars->GetNumberOfComponents();
  double lo = std::numeric_limits<double>::max(), hi = std::numeric_limits<double>::lowest();
  std::vector<double> bins(this->NumberOfBins, 0.0);
  void* data = scalars->HasStandardMemoryLayout() ? scalars->GetVoidPointer(0) : nullptr;
  const vtkIdType step = data ? SampleStep(n, this->MaximumNumberOfSamples) : 1;
  switch (data ? scalars->GetDataType() : VTK_VOID)
  {
    vtkTemplateMacro(
      SampledHistogram(static_cast<const VTK_TT*>(data), n, stride, step, lo, hi, bins));
    default:
      Histogram(ComponentZero{ scalars }, lo, hi, bins);
  }
  if (lo > hi)
  {
    lo = hi = 0.0;
  }
  this->Minimum = lo;
  this->Maximum = hi;
  this->BackgroundThreshold = lo;
  if (hi - lo <= 0.0)
  {
    this->Window = 1.0;
    this->Level = lo;
    this->Modified();
    return 1;
  }
  const double width = (hi - lo) / this->NumberOfBins;

  const int threshold = OtsuBin(bins);
  double object = 0.0;
  for (int b = threshold; b < this->NumberOfBins; ++b)
  {
    object += bins[b];
  }
  int first = threshold, last = this->NumberOfBins - 1;
  double seen = 0.0;
  for (int b = threshold; b < this->NumberOfBins; ++b)
  {
    seen += bins[b];
    if (seen >= 0.01 * object)
    {
      first = b;
      break;
    }
  }
  seen = 0.0;
  for (int b = threshold; b < this->NumberOfBins; ++b)
  {
    seen += bins[b];
    if (seen >= 0.99 * object)
    {
      last = b;
      break;
    }
  }
  const double low = lo + first * width;
  const double high = lo + (last + 1) * width;
  this->BackgroundThreshold = lo + threshold * width;
  this->Window = std::max(high - low, 1e-6);
  this->Level = (high + low) / 2.0;
  this->Modified();
  return 1;
}

void vtkSCNXVolumeHistogram::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "NumberOfBins: " << this->NumberOfBins << "\n";
  os << indent << "Minimum: " << this->Minimum << "\n";
  os << indent << "Maximum: " << this->Maximum << "\n";
  os << indent << "BackgroundThreshold: " << this->BackgroundThreshold << "\n";
  os << indent << "Window: " << this->Window << "\n";
  os << indent << "Level: " << this->Level << "\n";
}
