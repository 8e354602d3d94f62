/// vtkAcuvaneTrackingQA holds what one tracking quality check measured of a needle held still
/// (each pose's time stamp and tip, and the delays from time stamps to the overlay frames that
/// showed them) and works out the figures: the update rate, the frames missing from the stamps,
/// the tip's jitter (SD per axis) and RMS about its mean, its drift (a line fitted over time)
/// and the delay's median and 95th percentile, then Pass or Attention against limits. The
/// tracking panel fills it while a check runs; Record writes the QA record.
///
/// Contracts:
/// - Time stamps are seconds on the tracker's clock, given in the order they came; a stamp not
///   later than the one before (a frame given twice) is left out. A frame is missing where the
///   interval between two stamps holds more than one and a half of the median interval: the
///   interval rounded to a whole number of medians, less one.
/// - Tips are image RAS millimetres; SD is the sample standard deviation (n - 1); RMS is the
///   root of the mean squared distance from the mean tip; drift is the length of the fitted
///   velocity (least squares, each axis against time), in mm/min.
/// - Delays are seconds; with none the delay figures are NaN and count for neither verdict.
/// - A plain C++ class, no VTK object: GUI-free.
#ifndef vtkAcuvaneTrackingQA_h
#define vtkAcuvaneTrackingQA_h

#include <cstddef>
#include <string>
#include <vector>

class vtkAcuvaneTrackingQA
{
public:
  /// What passes; the defaults the README states, each overridable in the registry.
  struct Limits
  {
    double MinimumRate = 20.0;   // Hz
    double MaximumMissing = 1.0; // percent of the frames the stamps span
    double MaximumJitter = 0.3;  // mm, SD on each axis
    double MaximumDrift = 1.0;   // mm/min
    double MaximumDelay = 100.0; // ms, 95th percentile
  };

  struct Result
  {
    std::size_t Poses = 0;
    double FirstStamp = 0.0;
    double LastStamp = 0.0;
    double Rate = 0.0; // Hz
    std::size_t Missing = 0;
    double Mean[3] = { 0.0, 0.0, 0.0 };
    double SD[3] = { 0.0, 0.0, 0.0 };
    double RMS = 0.0;
    double Velocity[3] = { 0.0, 0.0, 0.0 }; // mm/min, fitted
    double Drift = 0.0;                     // mm/min
    std::size_t Delays = 0;
    double DelayMedian = 0.0; // ms
    double Delay95 = 0.0;     // ms
    bool Pass = false;
    /// What failed its limit, as the operator reads it ("rate 12.0 Hz < 20 Hz"); empty on Pass.
    std::vector<std::string> Attention;
  };

  void Clear();
  void AddPose(double stamp, const double tipRAS[3]);
  void AddDelay(double seconds);
  std::size_t GetNumberOfPoses() const { return this->Stamps.size(); }

  /// The figures and the verdict; false (with `error`) for fewer than three poses.
  bool Compute(const Limits& limits, Result& result, std::string& error) const;

  /// The `fraction` (0..1) percentile of `values`, linearly between the two nearest ranks; NaN
  /// for none.
  static double Percentile(std::vector<double> values, double fraction);

  /// The QA record: a version line, then "key: value" lines of where, the figures, the limits
  /// and the verdict. `where` names the tracker, the tools and the moment, line by line.
  static std::string Record(const Result& result, const Limits& limits, const std::string& where);
  /// One line for the page and the operator's messages: "Pass: 30.0 Hz, 0 missing, ...".
  static std::string Summary(const Result& result);

private:
  std::vector<double> Stamps;
  std::vector<double> Tips; // three per stamp
  std::vector<double> DelaySeconds;
};

#endif
