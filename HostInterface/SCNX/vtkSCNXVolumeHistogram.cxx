#include "vtkSCNXVolumeHistogram.h"

#include <vtkDataArray.h>
#include <vtkObjectFactory.h>

#include <algorithm>
#include <cmath>
#include <limits>

vtkObjectFactoryNewMacro(vtkSCNXVolumeHistogram);

namespace
{
template <class T>
void Range(const T* v, vtkIdType n, int stride, double& lo, double& hi)
{
  for (vtkIdType i = 0; i < n; ++i)
  {
    const double x = static_cast<double>(v[i * stride]);
    if (std::isfinite(x))
    {
      lo = std::min(lo, x);
      hi = std::max(hi, x);
    }
  }
}

template <class T>
void Fill(const T* v, vtkIdType n, int stride, double lo, double scale, std::vector<double>& bins)
{
  const int last = static_cast<int>(bins.size()) - 1;
  for (vtkIdType i = 0; i < n; ++i)
  {
    const double x = static_cast<double>(v[i * stride]);
    if (std::isfinite(x))
    {
      bins[std::min(last, static_cast<int>((x - lo) * scale))] += 1.0;
    }
  }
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
  void* data = scalars->HasStandardMemoryLayout() ? scalars->GetVoidPointer(0) : nullptr;
  if (data)
  {
    switch (scalars->GetDataType())
    {
      vtkTemplateMacro(Range(static_cast<const VTK_TT*>(data), n, stride, lo, hi));
      default:
        data = nullptr;
    }
  }
  if (!data)
  {
    for (vtkIdType i = 0; i < n; ++i)
    {
      const double x = scalars->GetComponent(i, 0);
      if (std::isfinite(x))
      {
        lo = std::min(lo, x);
        hi = std::max(hi, x);
      }
    }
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

  std::vector<double> bins(this->NumberOfBins, 0.0);
  const double width = (hi - lo) / this->NumberOfBins;
  const double scale = 1.0 / width;
  if (data)
  {
    switch (scalars->GetDataType())
    {
      vtkTemplateMacro(Fill(static_cast<const VTK_TT*>(data), n, stride, lo, scale, bins));
    }
  }
  else
  {
    const int last = this->NumberOfBins - 1;
    for (vtkIdType i = 0; i < n; ++i)
    {
      const double x = scalars->GetComponent(i, 0);
      if (std::isfinite(x))
      {
        bins[std::min(last, static_cast<int>((x - lo) * scale))] += 1.0;
      }
    }
  }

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
