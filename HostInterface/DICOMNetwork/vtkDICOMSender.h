/// vtkDICOMSender sends the procedure's record to a DICOM destination (a PACS) by C-STORE,
/// through an Outbox folder: a record's pictures become secondary-capture images of the
/// planning scan's study (vtkDICOMSecondaryCapture) saved in the Outbox, each sent image leaves
/// it, and an image that could not be sent stays there to be sent again (Retry). All of it
/// runs on a thread of the sender's own, one job after the other; the GUI thread submits jobs
/// and takes their outcomes (TakeOutcomes) on a timer of its own.
///
/// Contracts:
/// - A job is sent to the destination as it was set when the job was submitted (AETitle, Host,
///   Port, CallingAETitle, Timeout); changing them affects later jobs only.
/// - Every image of a job gets one outcome: sent, or not sent and why (the destination down,
///   the association rejected, the image refused with its DIMSE status, or a file that cannot
///   be read); an image not sent stays in the Outbox. An image that cannot be written is told
///   and was never in the Outbox.
/// - Outbox files are `<SOP Instance UID>.dcm`, written whole (vtkAtomicFileWriter); a file that
///   is gone when its job comes (sent by an earlier one) is left out without an outcome.
/// - The thread touches nothing but its sockets, the Outbox folder and the state it hands over
///   under a mutex: no Tk, no rendering, no VTK error reporting. Destruction waits for the job
///   in progress, at most its network timeouts.
#ifndef vtkDICOMSender_h
#define vtkDICOMSender_h

#include "vtkDICOMSecondaryCapture.h" // for its Picture

#include <vtkObject.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class vtkDICOMSender : public vtkObject
{
public:
  static vtkDICOMSender* New();
  vtkTypeMacro(vtkDICOMSender, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  ///@{
  /// The destination's AE title (called); default "PACS".
  vtkSetStdStringFromCharMacro(AETitle);
  vtkGetCharFromStdStringMacro(AETitle);
  ///@}
  ///@{
  /// The destination's host name or IPv4 address; default "127.0.0.1".
  vtkSetStdStringFromCharMacro(Host);
  vtkGetCharFromStdStringMacro(Host);
  ///@}
  ///@{
  /// The destination's port; default 104.
  vtkSetClampMacro(Port, int, 1, 65535);
  vtkGetMacro(Port, int);
  ///@}
  ///@{
  /// Our own AE title, which the destination must know; default "ACUVANE".
  vtkSetStdStringFromCharMacro(CallingAETitle);
  vtkGetCharFromStdStringMacro(CallingAETitle);
  ///@}
  ///@{
  /// Seconds to connect, and to wait for each answer; default 10.
  vtkSetClampMacro(Timeout, int, 1, 600);
  vtkGetMacro(Timeout, int);
  ///@}
  ///@{
  /// The root of the UIDs made for the record's series and images; default "" (UUID-derived
  /// UIDs, see vtkDICOMSecondaryCapture::NewUID).
  vtkSetStdStringFromCharMacro(UIDRoot);
  vtkGetCharFromStdStringMacro(UIDRoot);
  ///@}
  ///@{
  /// The Outbox; default GetDefaultOutboxFolder(). Set it before the first job.
  vtkSetStdStringFromCharMacro(OutboxFolder);
  vtkGetCharFromStdStringMacro(OutboxFolder);
  ///@}
  /// `$XDG_DATA_HOME/lumora/outbox`, else `~/.local/share/lumora/outbox`.
  static std::string GetDefaultOutboxFolder();

  /// A procedure's record: pictures for a new series of the study that `StudyFile` (a file or
  /// folder of the planning series) belongs to.
  struct Record
  {
    std::string StudyFile;
    std::string SeriesDescription = "Acuvane record";
    std::vector<vtkDICOMSecondaryCapture::Picture> Pictures;
  };
  /// Writes the record's images into the Outbox and sends them, on the sender's thread.
  void SendRecord(Record record);
  /// Sends the Outbox files named (every one there now when none), on the sender's thread.
  void Retry(const std::vector<std::string>& files = {});

  /// What became of one image.
  struct Outcome
  {
    std::string File;
    std::string Title;
    bool Sent = false;
    /// A sentence for the operator: "Sent 'Summary' to PACS at 10.0.0.5:104", or why not.
    std::string Message;
  };
  /// For the GUI thread: the outcomes since the last call, oldest first.
  std::vector<Outcome> TakeOutcomes();
  /// True while a job waits or runs.
  bool IsBusy();
  /// Waits until no job waits or runs, at most `seconds`; true when idle (tests, quitting).
  bool WaitIdle(double seconds);

  /// An image in the Outbox, oldest first.
  struct OutboxEntry
  {
    std::string File;
    std::string Title;
  };
  std::vector<OutboxEntry> ListOutbox();

  /// An AE title: 1 to 16 characters of the default repertoire, not all blank, no backslash.
  static bool IsAETitle(const std::string& title);
  /// A host name or IPv4 address: letters, digits, dots and hyphens only.
  static bool IsHostName(const std::string& host);

protected:
  vtkDICOMSender();
  ~vtkDICOMSender() override;

private:
  vtkDICOMSender(const vtkDICOMSender&) = delete;
  void operator=(const vtkDICOMSender&) = delete;

  struct Destination
  {
    std::string AETitle;
    std::string Host;
    int Port = 104;
    std::string CallingAETitle;
    int Timeout = 10;
  };
  struct Job
  {
    Destination To;
    std::string UIDRoot;
    std::string Outbox;
    std::unique_ptr<Record> Written;
    std::vector<std::string> Files;
  };
  void Submit(std::unique_ptr<Job> job);
  void Run();
  /// The record's images into the Outbox: the files written.
  std::vector<std::string> Write(const Job& job);
  void Send(const Job& job, const std::vector<std::string>& files);
  void Tell(const Outcome& outcome);

  std::string AETitle = "PACS";
  std::string Host = "127.0.0.1";
  int Port = 104;
  std::string CallingAETitle = "ACUVANE";
  int Timeout = 10;
  std::string UIDRoot;
  std::string OutboxFolder;

  std::thread Thread;
  std::mutex Mutex; // guards what follows
  std::condition_variable Wake;
  std::deque<std::unique_ptr<Job>> Jobs;
  bool Running = false;
  bool Stopping = false;
  std::vector<Outcome> Outcomes;
};

#endif
