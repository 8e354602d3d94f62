/// vtkAcuvaneTrackingLog writes the tracked tip positions of one logging session to a ".dat"
/// file: a header line naming the columns, the tracker configuration and the plan, then one line
/// per pose, "SECONDS R A S" (seconds since Start with millisecond precision, the tip in image
/// RAS millimetres), separated by blanks. The insert step's log panel starts it with "Start
/// logging" and stops it when logging is switched off or tracking ends.
///
/// Contracts:
/// - Replace: the old file is replaced atomically by one holding the header
///   (vtkAtomicFileWriter), so a failure leaves it as it was; Append: the header and the lines
///   follow what the file held. Either way the lines go into a regular file of that name
///   (vtkAtomicFileWriter::OpenToAppend): Append refuses a symbolic link rather than write into
///   the file it points to, and a FIFO or a device rather than wait on it.
/// - Lines are buffered and written out once a second (by the Write or FlushIfDue that finds
///   the last flush a second old) and when logging stops; Stop closes the file.
/// - A plain C++ class: the log panel owns one.
#ifndef vtkAcuvaneTrackingLog_h
#define vtkAcuvaneTrackingLog_h

#include <chrono>
#include <string>

class vtkAcuvaneTrackingLog
{
public:
  enum Mode
  {
    Replace,
    Append
  };

  vtkAcuvaneTrackingLog() = default;
  /// Stops: the buffered lines are written out.
  ~vtkAcuvaneTrackingLog() { this->Stop(); }
  vtkAcuvaneTrackingLog(const vtkAcuvaneTrackingLog&) = delete;
  vtkAcuvaneTrackingLog& operator=(const vtkAcuvaneTrackingLog&) = delete;

  /// Opens the file and writes the header; false with GetError() set when it cannot.
  bool Start(const std::string& fileName, Mode mode, const std::string& configurationFile,
    const double entry[3], const double target[3]);
  /// One pose, timed now. False (with GetError()) when the file cannot be written.
  bool Write(const double tipRAS[3]);
  /// The same with the time given, in seconds since Start.
  bool Write(double seconds, const double tipRAS[3]);
  /// Writes the buffered lines out when the last flush is a second old; the log panel calls it on
  /// every tick. False (with GetError()) when they cannot be written.
  bool FlushIfDue();
  /// Flushes and closes; false when the last bytes could not be written.
  bool Stop();

  bool IsLogging() const { return this->Descriptor >= 0; }
  double GetSecondsSinceStart() const;
  const std::string& GetError() const { return this->Error; }
  const std::string& GetFileName() const { return this->FileName; }

  /// The header line for a configuration and a plan (no line feed).
  static std::string Header(
    const std::string& configurationFile, const double entry[3], const double target[3]);

private:
  /// Writes the pending lines; false, with the log stopped, when they cannot be.
  bool Flush();
  void Close();

  int Descriptor = -1;
  std::string Pending;
  std::string FileName;
  std::string Error;
  std::chrono::steady_clock::time_point Started;
  std::chrono::steady_clock::time_point LastFlush;
};

#endif
