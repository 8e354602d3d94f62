/*
 * Measures how far a pose's translation has moved from a stored one, and splits elapsed time into
 * seconds inside and outside the threshold.
 */
#include "vtkAcuvaneBreathHoldGate.h"

#include <cmath>

// Takes only the translation column, so rotation plays no part; time already counted is kept.
void vtkAcuvaneBreathHoldGate::Set(const double m[16])
{
  this->Origin[0] = m[3];
  this->Origin[1] = m[7];
  this->Origin[2] = m[11];
  this->Gated = true;
}

void vtkAcuvaneBreathHoldGate::Clear()
{
  this->Gated = false;
  this->Reset();
}

bool vtkAcuvaneBreathHoldGate::Measure(const double m[16], double& displacement) const
{
  if (!this->Gated)
  {
    return false;
  }
  const double d[3] = { m[3] - this->Origin[0], m[7] - this->Origin[1], m[11] - this->Origin[2] };
  displacement = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  return true;
}

void vtkAcuvaneBreathHoldGate::Accumulate(double seconds, double from, double to)
{
  // The negated form also drops a NaN duration.
  if (!(seconds > 0.0))
  {
    return;
  }
  double in = 0.0;
  if (this->IsIn(from) && this->IsIn(to))
  {
    in = 1.0;
  }
  else if (this->IsIn(from) || this->IsIn(to))
  {
    // Where the line from `from` to `to` crosses the threshold, 0..1 along the interval.
    const double crossing = (this->Threshold - from) / (to - from);
    in = this->IsIn(from) ? crossing : 1.0 - crossing;
  }
  // With threshold 2, one second from 1 to 4 crosses at 1/3 and adds 1/3 s in and 2/3 s out; from
  // 4 to 1 the split is the same.
  this->InSeconds += in * seconds;
  this->OutSeconds += (1.0 - in) * seconds;
}

void vtkAcuvaneBreathHoldGate::Reset()
{
  this->InSeconds = this->OutSeconds = 0.0;
}

double vtkAcuvaneBreathHoldGate::GetInGateFraction() const
{
  const double total = this->InSeconds + this->OutSeconds;
  return total > 0.0 ? this->InSeconds / total : 0.0;
}
