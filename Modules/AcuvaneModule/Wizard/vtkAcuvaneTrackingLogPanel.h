/// vtkAcuvaneTrackingLogPanel is the logging part of the insert step's page: the status, "Log
/// file" and "Start logging", and the vtkAcuvaneTrackingLog they drive. "Log file" chooses the
/// file (for an existing one a yes-or-no question, vtkKWTkUtilities::AskYesNo: append to it, or
/// replace it when logging starts); "Start logging" writes every pose the tracking panel takes.
/// After one session the same file is appended to.
///
/// The step creates it into its "Logging.." frame, places its widgets, observes them and hands
/// their events to its script commands LogFileSaveButtonCallback and LogFileCheckButtonCallback,
/// which call TakeLogFile and StartLogging or StopLogging here.
///
/// Contracts:
/// - "Start logging" is usable while the tracker is connected with a file chosen
///   (UpdateLoggingButton, on every tick); otherwise logging stops.
/// - A file that cannot be opened, written or closed stops logging; the reason goes to the
///   reporter (the step's message line).
#ifndef vtkAcuvaneTrackingLogPanel_h
#define vtkAcuvaneTrackingLogPanel_h

#include "vtkKWObject.h"

#include "vtkAcuvaneTrackingLog.h" // for the owned log

#include <vtkSmartPointer.h> // for the owned widgets

#include <functional>
#include <string>

class vtkKWCheckButton;
class vtkKWLabel;
class vtkKWLoadSaveButton;
class vtkKWWidget;

class vtkAcuvaneTrackingLogPanel : public vtkKWObject
{
public:
  static vtkAcuvaneTrackingLogPanel* New();
  vtkTypeMacro(vtkAcuvaneTrackingLogPanel, vtkKWObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// Where failures are told; nothing is told without one.
  void SetReporter(std::function<void(const std::string&)> reporter);

  /// Creates the status, "Log file" and "Start logging" inside `parent`, once, with the
  /// application of `parent`.
  void Create(vtkKWWidget* parent);
  bool IsCreated() const { return this->StartLoggingButton != nullptr; }

  ///@{
  /// The file chosen with "Log file"; empty by default.
  void SetLogFileName(const std::string& fileName) { this->LogFileName = fileName; }
  const char* GetLogFileName() const { return this->LogFileName.c_str(); }
  ///@}

  /// Takes the chosen file (asking whether to append to an existing one); a folder is refused.
  /// Stops a running session first. `connected`: whether the tracker is.
  void TakeLogFile(bool connected);
  /// Starts a session on the chosen file, its header naming the tracker configuration and the
  /// plan (RAS mm); nothing while logging, without a file or when not `connected`.
  void StartLogging(bool connected, const std::string& configurationFile, const double entry[3],
    const double target[3]);
  /// Ends the session (writing out what is buffered) and unchecks "Start logging".
  void StopLogging();
  /// "Start logging" usable, or not and logging stopped.
  void UpdateLoggingButton(bool connected);
  /// One log line for a pose (the tip, the message's time stamp and poses) that arrived at
  /// `received`, timed from there since logging started (the record's Seconds are not used);
  /// nothing when not logging.
  void WriteTrackingRecord(
    const vtkAcuvaneTrackingRecord& record, std::chrono::steady_clock::time_point received);
  /// Writes out the buffered lines when they are due (every tick).
  void FlushIfDue();
  bool IsLogging() const { return this->Log.IsLogging(); }

  ///@{
  /// The widgets, for the step's page and for tests; null until created.
  vtkKWLabel* GetLoggingStatusLabel();
  vtkKWLoadSaveButton* GetLogFileButton();
  vtkKWCheckButton* GetStartLoggingButton();
  ///@}

protected:
  vtkAcuvaneTrackingLogPanel() = default;
  ~vtkAcuvaneTrackingLogPanel() override;

private:
  vtkAcuvaneTrackingLogPanel(const vtkAcuvaneTrackingLogPanel&) = delete;
  void operator=(const vtkAcuvaneTrackingLogPanel&) = delete;

  /// The status: the chosen file and whether it is appended to.
  void ShowLogFile();
  void Report(const std::string& message);

  vtkSmartPointer<vtkKWLabel> LoggingStatusLabel;
  vtkSmartPointer<vtkKWLoadSaveButton> LogFileButton;
  vtkSmartPointer<vtkKWCheckButton> StartLoggingButton;

  std::string LogFileName;
  vtkAcuvaneTrackingLog::Mode LogMode = vtkAcuvaneTrackingLog::Replace;
  vtkAcuvaneTrackingLog Log;
  std::function<void(const std::string&)> Reporter;
};

#endif
