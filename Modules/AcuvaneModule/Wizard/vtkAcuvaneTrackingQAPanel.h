/// vtkAcuvaneTrackingQAPanel is the tracking quality check of the insert step's page: the
/// "Tracking QA" button and the line that tells its progress and result. A check records the
/// needle, held still, for some seconds (DefaultSeconds from the button; the step's script
/// command RunTrackingQA takes any), then shows and tells vtkAcuvaneTrackingQA's figures and
/// verdict and writes the QA record beside the tracking log (the log file's name without its
/// ".dat", then "-qa-YYYYMMDD-HHMMSS.txt"; with no log file chosen, none is written and the
/// result says so). The limits are the registry's (LimitKeys), each defaulting to
/// vtkAcuvaneTrackingQA::Limits.
///
/// The tracking panel feeds it: every pose taken (TakePose), the newest pose as it is handed to
/// the overlay (PoseShown, before the overlay draws), and a tick (Tick). The display delay of a
/// pose is the time from its stamp to the first overlay frame put on the window after it was
/// handed over (vtkLumoraRenderWindow::GetLastFrameShownTime, the moment the frame is on the
/// window), whether the overlay draws at once or on a later tick.
///
/// Contracts:
/// - The button is usable only while the tracker is connected (UpdateButton); Start refuses
///   otherwise with "Tracking QA needs a connected tracker", and while a check runs.
/// - A connection that ends stops a running check, which then reports nothing but the stop.
/// - Failures and refusals go to the reporter (the step's message line); results to the host's
///   information messages.
#ifndef vtkAcuvaneTrackingQAPanel_h
#define vtkAcuvaneTrackingQAPanel_h

#include "vtkKWObject.h"

#include "vtkAcuvaneTrackingQA.h" // for the owned check and its result

#include <vtkSmartPointer.h> // for the owned widgets

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

class vtkKWLabel;
class vtkKWPushButton;
class vtkKWWidget;
class vtkRenderWindow;

class vtkAcuvaneTrackingQAPanel : public vtkKWObject
{
public:
  static vtkAcuvaneTrackingQAPanel* New();
  vtkTypeMacro(vtkAcuvaneTrackingQAPanel, vtkKWObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  static constexpr double DefaultSeconds = 10.0;
  /// Registry keys of the limits, in the order of vtkAcuvaneTrackingQA::Limits' members.
  static const char* const LimitKeys[5];

  /// Where refusals and failures are told.
  void SetReporter(std::function<void(const std::string&)> reporter);

  /// Creates the button and the result line inside `parent`, once.
  void Create(vtkKWWidget* parent);
  bool IsCreated() const { return this->QAButton != nullptr; }

  /// Starts a check of `seconds` (0 < seconds <= 600). False, with the refusal reported, when
  /// not `connected`, while one runs, or for other seconds. `where` (tracker, tools; line by
  /// line) heads the record; `logFile` is the tracking log chosen (may be empty).
  bool Start(double seconds, bool connected, const std::string& where, const std::string& logFile);
  bool IsRunning() const { return this->Running; }
  /// A pose taken: its message's time stamp (seconds) and tip (RAS mm).
  void TakePose(double stamp, const double tipRAS[3]);
  /// The pose of `stamp` is about to be drawn on the overlay's `window`.
  void PoseShown(double stamp, vtkRenderWindow* window);
  /// After the overlay drew, and on every tick: takes the delay of a pose shown since.
  void CheckFrames(vtkRenderWindow* window);
  /// Every tick: finishes a check whose time is up; stops one when not `connected`.
  void Tick(bool connected, vtkRenderWindow* window);
  /// The button usable while `connected` and no check runs.
  void UpdateButton(bool connected);

  /// The last check's result; false before any finished.
  bool GetResult(vtkAcuvaneTrackingQA::Result& result) const;
  /// The record file the last check wrote; empty when none.
  const std::string& GetRecordFile() const { return this->RecordFile; }

  ///@{
  /// The widgets, for the step's page and for tests; null until created.
  vtkKWPushButton* GetQAButton();
  vtkKWLabel* GetQAResultLabel();
  ///@}

protected:
  vtkAcuvaneTrackingQAPanel() = default;
  ~vtkAcuvaneTrackingQAPanel() override = default;

private:
  vtkAcuvaneTrackingQAPanel(const vtkAcuvaneTrackingQAPanel&) = delete;
  void operator=(const vtkAcuvaneTrackingQAPanel&) = delete;

  void Finish();
  void Stop(const std::string& why);
  vtkAcuvaneTrackingQA::Limits ReadLimits();
  void SetResultText(const std::string& text);
  void Report(const std::string& message);

  vtkSmartPointer<vtkKWPushButton> QAButton;
  vtkSmartPointer<vtkKWLabel> QAResultLabel;

  vtkAcuvaneTrackingQA QA;
  bool Running = false;
  double Seconds = DefaultSeconds;
  std::chrono::steady_clock::time_point Started;
  int SecondsShown = -1;
  std::string Where;
  std::string LogFile;
  /// The pose handed to the overlay and not yet seen on a frame, and the frames shown then.
  bool Pending = false;
  double PendingStamp = 0.0;
  std::uint64_t PendingFrames = 0;

  bool HasResult = false;
  vtkAcuvaneTrackingQA::Result LastResult;
  std::string RecordFile;
  std::function<void(const std::string&)> Reporter;
};

#endif
