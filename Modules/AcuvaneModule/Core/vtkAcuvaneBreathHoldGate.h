/// vtkAcuvaneBreathHoldGate tells whether the patient is at the breath-hold of the planning
/// scan: "Set gate" stores the reference body's pose taken then (Set), and every later pose of
/// the reference is measured against it (Measure): its displacement, and IN the gate while that
/// is at most the threshold. It also adds up the time spent in and out of the gate
/// (Accumulate), for the fraction of the insertion spent in it. The tracking panel owns one.
///
/// Contracts:
/// - Poses are ReferenceToTracker, row by row; the displacement is the distance in millimetres
///   between the reference's origin now and at the gate, in the tracker's frame.
/// - IN holds at the threshold itself (inclusive).
/// - Accumulate(seconds, from, to) counts an interval of `seconds` over which the displacement
///   went from `from` to `to`: the part below the threshold, the displacement taken as linear in
///   between, counts as in the gate. A frame's state alone would count whole frames, off by
///   up to one on each crossing. Reset forgets the time, not the gate; Clear forgets both.
/// - A plain C++ class: GUI-free.
#ifndef vtkAcuvaneBreathHoldGate_h
#define vtkAcuvaneBreathHoldGate_h

class vtkAcuvaneBreathHoldGate
{
public:
  /// The registry's default, mm.
  static constexpr double DefaultThreshold = 2.0;

  void Set(const double referenceToTracker[16]);
  void Clear();
  bool IsSet() const { return this->Gated; }

  ///@{
  /// Millimetres; DefaultThreshold by default.
  void SetThreshold(double millimetres) { this->Threshold = millimetres; }
  double GetThreshold() const { return this->Threshold; }
  ///@}

  /// The displacement of `referenceToTracker` from the gate's pose; false without a gate.
  bool Measure(const double referenceToTracker[16], double& displacement) const;
  bool IsIn(double displacement) const { return displacement <= this->Threshold; }

  void Accumulate(double seconds, double from, double to);
  void Reset();
  /// Time in the gate over all time counted, 0..1; 0 before any.
  double GetInGateFraction() const;
  double GetSecondsCounted() const { return this->InSeconds + this->OutSeconds; }

private:
  bool Gated = false;
  double Origin[3] = { 0.0, 0.0, 0.0 };
  double Threshold = DefaultThreshold;
  double InSeconds = 0.0;
  double OutSeconds = 0.0;
};

#endif
