/// vtkAcuvaneStepTimer is the step timer's arithmetic: while it runs, each tick credits the
/// time since the previous credited tick to the workphase current at that tick.
///
/// Contracts:
/// - Times are seconds of the clock (vtkTimerLog::GetUniversalTime unless set); only the
///   differences of its readings count.
/// - A tick in no workphase (outside 0 to 3) credits nothing and keeps the time for the next
///   tick that finds one. ResetStep clears a workphase's time; the next tick then credits only
///   the time since the last tick (since the start before the first).
/// - Format shows a time as "mm:ss"; a negative, huge or not-a-number time (from a file or a
///   script) shows as its nearest shown value, 00:00 for not a number.
#ifndef vtkAcuvaneStepTimer_h
#define vtkAcuvaneStepTimer_h

#include <functional>
#include <string>

class vtkAcuvaneStepTimer
{
public:
  static constexpr int NumberOfWorkphases = 4;

  vtkAcuvaneStepTimer();

  /// Null restores the default clock.
  void SetClock(std::function<double()> clock);

  void Start();
  void Stop();
  bool IsRunning() const { return this->Running; }

  /// One tick in workphase `phase`: true when a time of `times` changed.
  bool Tick(int phase, double times[NumberOfWorkphases]);
  void ResetStep(int phase, double times[NumberOfWorkphases]);

  static std::string Format(double seconds);

private:
  std::function<double()> Clock;
  bool Running = false;
  /// The clock's reading at Start.
  double StartReading = 0.0;
  /// Seconds from the start to the last tick that credited a workphase.
  double LastCredited = 0.0;
  /// Seconds from the start to the last tick (0 before the first), which ResetStep takes.
  double LastTick = 0.0;
};

#endif
