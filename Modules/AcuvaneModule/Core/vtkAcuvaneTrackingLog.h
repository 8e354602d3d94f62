/// vtkAcuvaneTrackingLog writes the tracked poses of one logging session to a ".dat" file and
/// reads such files back (acuvane-tracker-sim --replay). A session is a version line
/// ("# tracking log version 2"), a header line naming the columns, the tracker configuration and
/// the plan, then one line per pose, blank-separated: the seconds since Start (millisecond
/// precision) and the tip in image RAS millimetres, as the first, tip-only logs had them, then
/// the message's time stamp (seconds, 0 when the tracker sent none) and the needle's and the
/// reference's poses in the tracker (NeedleToTracker, ReferenceToTracker: the top three rows,
/// row by row, "nan" for a reference not streamed), and the breath-hold gate's displacement (mm)
/// and state (1 in, 0 out; "nan nan" without a gate). The insert step's log panel starts it with
/// "Start logging" and stops it when logging is switched off or tracking ends.
///
/// Contracts:
/// - Replace: the old file is replaced atomically by one holding the header
///   (vtkAtomicFileWriter), so a failure leaves it as it was; Append: the header and the lines
///   follow what the file held. Either way the lines go into a regular file of that name
///   (vtkAtomicFileWriter::OpenToAppend): Append refuses a symbolic link rather than write into
///   the file it points to, and a FIFO or a device rather than wait on it.
/// - Lines are buffered and written out once a second (by the Write or FlushIfDue that finds
///   the last flush a second old) and when logging stops; Stop closes the file.
/// - The pose columns are written with nine significant digits: the float matrices of the
///   messages come back exactly.
/// - A plain C++ class: the log panel owns one.
#ifndef vtkAcuvaneTrackingLog_h
#define vtkAcuvaneTrackingLog_h

#include <chrono>
#include <istream>
#include <string>
#include <vector>

/// One line of the log.
struct vtkAcuvaneTrackingRecord
{
  double Seconds = 0.0; // since the session's Start
  double Tip[3] = { 0.0, 0.0, 0.0 }; // image RAS, mm
  double TimeStamp = 0.0; // the message's, seconds; 0: none sent
  double Needle[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 }; // NeedleToTracker
  bool Referenced = false;
  double Reference[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 }; // ReferenceToTracker
  bool Gated = false;          // a gate was set and the reference streamed
  double GateDisplacement = 0.0; // mm
  bool InGate = false;
  int Session = 0; // 0 for the file's first session, counting up
};

class vtkAcuvaneTrackingLog
{
public:
  enum Mode
  {
    Replace,
    Append
  };
  static constexpr int Version = 2;
  /// Longer lines are refused by Read.
  static constexpr std::size_t MaximumLineLength = 64 * 1024;

  vtkAcuvaneTrackingLog() = default;
  /// Stops: the buffered lines are written out.
  ~vtkAcuvaneTrackingLog() { this->Stop(); }
  vtkAcuvaneTrackingLog(const vtkAcuvaneTrackingLog&) = delete;
  vtkAcuvaneTrackingLog& operator=(const vtkAcuvaneTrackingLog&) = delete;

  /// Opens the file and writes the header; false with GetError() set when it cannot.
  bool Start(const std::string& fileName, Mode mode, const std::string& configurationFile,
    const double entry[3], const double target[3]);
  /// One pose, as given (its Seconds included; GetSecondsSinceStart for now). False (with
  /// GetError()) when the file cannot be written.
  bool Write(const vtkAcuvaneTrackingRecord& record);
  /// Writes the buffered lines out when the last flush is a second old; the log panel calls it on
  /// every tick. False (with GetError()) when they cannot be written.
  bool FlushIfDue();
  /// Flushes and closes; false when the last bytes could not be written.
  bool Stop();

  bool IsLogging() const { return this->Descriptor >= 0; }
  double GetSecondsSinceStart() const;
  /// Seconds from Start to `when` (0 for a moment before it).
  double GetSecondsSinceStart(std::chrono::steady_clock::time_point when) const;
  const std::string& GetError() const { return this->Error; }
  const std::string& GetFileName() const { return this->FileName; }

  /// The version and column header lines for a configuration and a plan (a line feed after
  /// each).
  static std::string Header(
    const std::string& configurationFile, const double entry[3], const double target[3]);
  /// The column names, in the order of a line.
  static const std::vector<std::string>& GetColumnNames();

  /// Reads every session of a log. False at the first fault with `error` set: "line N: ..." for
  /// a malformed line; a session without the pose columns (a tip-only log) is refused naming
  /// them. Within a session the seconds and the time stamps may not go back.
  static bool Read(
    std::istream& in, std::vector<vtkAcuvaneTrackingRecord>& records, std::string& error);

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
