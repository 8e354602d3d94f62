/*
 * Measures elapsed time from one start reading and hands it out to workphases in slices, the
 * totals living in the caller's array. Tick does nothing until Start has run. Start takes a new
 * reading and zeroes both marks, so time spent stopped is credited to no workphase.
 */
#include "vtkAcuvaneStepTimer.h"

#include <vtkTimerLog.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <utility>

vtkAcuvaneStepTimer::vtkAcuvaneStepTimer()
  : Clock(&vtkTimerLog::GetUniversalTime)
{
}

void vtkAcuvaneStepTimer::SetClock(std::function<double()> clock)
{
  this->Clock = clock ? std::move(clock) : &vtkTimerLog::GetUniversalTime;
}

void vtkAcuvaneStepTimer::Start()
{
  this->Running = true;
  this->StartReading = this->Clock();
  this->LastCredited = 0.0;
  this->LastTick = 0.0;
}

void vtkAcuvaneStepTimer::Stop()
{
  this->Running = false;
}

bool vtkAcuvaneStepTimer::Tick(int phase, double times[NumberOfWorkphases])
{
  if (!this->Running)
  {
    return false;
  }
  const double elapsed = this->Clock() - this->StartReading;
  this->LastTick = elapsed;
  if (phase < 0 || phase >= NumberOfWorkphases)
  {
    return false;
  }
  // With ticks at 1 s in phase 0, 2 s in none and 3 s in phase 1, phase 0 gets 1 s and phase 1
  // gets 2 s.
  times[phase] += elapsed - this->LastCredited;
  this->LastCredited = elapsed;
  return true;
}

void vtkAcuvaneStepTimer::ResetStep(int phase, double times[NumberOfWorkphases])
{
  if (phase >= 0 && phase < NumberOfWorkphases)
  {
    times[phase] = 0.0;
  }
  this->LastCredited = this->LastTick;
}

std::string vtkAcuvaneStepTimer::Format(double seconds)
{
  // The limit comes before the cast because converting a double beyond int's range is undefined.
  const double time = seconds > 0.0 ? std::min(seconds, double(INT_MAX)) : 0.0;
  const int whole = static_cast<int>(time);
  char text[32];
  std::snprintf(text, sizeof(text), "%02d:%02d", whole / 60, whole % 60);
  return text;
}
