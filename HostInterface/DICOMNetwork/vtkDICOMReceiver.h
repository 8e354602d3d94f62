/// vtkDICOMReceiver is the host's DICOM storage service: scanners push their images to it
/// (C-STORE) and check it is there (C-ECHO). Start listens on a network thread, which receives
/// the images of one association after the other into a vtkDICOMStore; the GUI thread takes the
/// series that have arrived (TakeArrivals) and what was refused (TakeNotices) on a timer of its
/// own. Stop (or destruction) ends the thread.
///
/// Contracts:
/// - The network threads touch nothing but its sockets, the store and the state it hands over
///   under a mutex: no Tk, no rendering, no VTK error reporting. The settings are read by Start;
///   changing them takes effect on the next Start.
/// - It listens on Address:Port only (loopback by default). An association is accepted only
///   when it calls AETitle and its calling AE title is one of AcceptedCallingAETitles (none
///   when empty); else it is rejected permanently with the reason "called" or "calling AE title
///   not recognized", and a notice says who tried.
/// - Presentation contexts are accepted for verification and the store's SOP classes in its
///   transfer syntaxes (vtkDICOMStore::GetSOPClasses, GetTransferSyntaxes), each in the first
///   of them its sender proposes, so that compressed images come as they are; others are
///   refused at negotiation ("abstract syntax not supported"), so a sender never sends such an
///   image.
/// - An image is held in memory as it comes, at most the store's MaximumImageSize of it: a
///   larger one is read to its end, thrown away and answered OutOfResources. Every image gets
///   the store's DIMSE status. A connection cut or silent for DataTimeout mid-image loses that
///   image only; what was stored before stays.
/// - A series arrives (GetArrivals) when the association that brought it ends, or when
///   QuietTime seconds pass without an image while it stays open; NumberOfImages counts the
///   files its folder then holds.
#ifndef vtkDICOMReceiver_h
#define vtkDICOMReceiver_h

#include "vtkDICOMStore.h"

#include <vtkObject.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

class vtkDICOMReceiver : public vtkObject
{
public:
  static vtkDICOMReceiver* New();
  vtkTypeMacro(vtkDICOMReceiver, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  ///@{
  /// The receiver's own AE title; default "ACUVANE".
  vtkSetStdStringFromCharMacro(AETitle);
  vtkGetCharFromStdStringMacro(AETitle);
  ///@}
  ///@{
  /// The TCP port; default 11112. 0 takes a free one (GetListeningPort tells which).
  vtkSetClampMacro(Port, int, 0, 65535);
  vtkGetMacro(Port, int);
  ///@}
  ///@{
  /// The IPv4 address listened on; default "127.0.0.1", this machine only.
  vtkSetStdStringFromCharMacro(Address);
  vtkGetCharFromStdStringMacro(Address);
  ///@}
  ///@{
  /// The calling AE titles whose associations are accepted; default none.
  void SetAcceptedCallingAETitles(const std::vector<std::string>& titles);
  const std::vector<std::string>& GetAcceptedCallingAETitles() { return this->CallingAETitles; }
  ///@}
  ///@{
  /// Seconds without an image after which the series of an open association count as
  /// arrived; default 10.
  vtkSetClampMacro(QuietTime, double, 0.1, 3600.0);
  vtkGetMacro(QuietTime, double);
  ///@}
  ///@{
  /// Seconds a peer may stay silent while negotiating or sending an image, or, once associated,
  /// between messages; default 30. The connection is then dropped.
  vtkSetClampMacro(DataTimeout, int, 1, 3600);
  vtkGetMacro(DataTimeout, int);
  ///@}

  /// The store images go to (owned); its folder and limits are set before Start.
  vtkDICOMStore& GetStore() { return *this->Store; }
  /// Makes a new store at `folder`, with the limits of the one before; not while running.
  void SetStoreFolder(const std::string& folder);

  /// Listens and starts the network thread. False, with nothing started and `error` saying
  /// why ("127.0.0.1:11112: Address already in use"), for a bad setting or a port it cannot
  /// listen on. A running receiver is stopped first.
  bool Start(std::string& error);
  /// Ends the association in progress (aborted), stops listening and joins the thread.
  void Stop();
  bool IsRunning() const { return this->Thread.joinable(); }
  /// The port listened on while running, else 0.
  int GetListeningPort() const { return this->ListeningPort; }

  /// A series that arrived.
  struct Arrival
  {
    std::string CallingAETitle;
    std::string Modality;
    std::string SeriesDescription;
    std::string StudyUID;
    std::string SeriesUID;
    /// Its folder in the store.
    std::string Folder;
    int NumberOfImages = 0;
  };
  ///@{
  /// For the GUI thread: what happened since the last call, oldest first. Notices are
  /// sentences for the operator: a rejected association, a refused image and why.
  std::vector<Arrival> TakeArrivals();
  std::vector<std::string> TakeNotices();
  ///@}

  /// The studies the host has open, which the quota never prunes (GUI thread).
  void SetStudiesInUse(const std::set<std::string>& studies);

  /// Counts since construction, for tests and the operator.
  struct Counts
  {
    std::uint64_t Associations = 0;
    std::uint64_t RejectedAssociations = 0;
    std::uint64_t Echoes = 0;
    std::uint64_t StoredImages = 0;
    std::uint64_t RefusedImages = 0;
  };
  Counts GetCounts();

protected:
  vtkDICOMReceiver();
  ~vtkDICOMReceiver() override;

private:
  vtkDICOMReceiver(const vtkDICOMReceiver&) = delete;
  void operator=(const vtkDICOMReceiver&) = delete;

  class Association;
  friend class Association;

  void Run();
  void Notice(const std::string& text);
  /// Hands the series of `pending` to the GUI thread and forgets them.
  void Publish(std::map<std::string, Arrival>& pending);
  std::set<std::string> GetStudiesInUse();

  std::string AETitle = "ACUVANE";
  int Port = 11112;
  std::string Address = "127.0.0.1";
  std::vector<std::string> CallingAETitles;
  double QuietTime = 10.0;
  int DataTimeout = 30;
  std::unique_ptr<vtkDICOMStore> Store;

  std::thread Thread;
  std::atomic<bool> Stopping{ false };
  /// Associations served at once; a connection beyond them is closed at once.
  static constexpr int MaximumAssociations = 16;
  /// Serialises DCMTK's negotiation, which takes its connection from a global.
  std::mutex NegotiationMutex;
  /// One store write at a time.
  std::mutex StoreMutex;
  int ListeningSocket = -1;
  int ListeningPort = 0;

  std::mutex Mutex; // guards what follows
  /// The connections being served, shut down by Stop to end any wait on them.
  std::set<int> Connections;
  std::vector<Arrival> Arrivals;
  std::vector<std::string> Notices;
  std::set<std::string> StudiesInUse;
  Counts Count;
};

#endif
