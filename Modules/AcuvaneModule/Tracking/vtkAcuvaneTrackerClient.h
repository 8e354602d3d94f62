/// vtkAcuvaneTrackerClient connects to an OpenIGTLink server (a tracking server, a navigation
/// system, acuvane-tracker-sim) and keeps the latest pose of every tool it streams. Connect
/// starts a network thread that connects, receives and takes the stream apart
/// (vtkAcuvaneTrackerMessageReader); the GUI thread asks for the state and the latest poses
/// whenever it likes, typically on a Tk timer. Disconnect (or destruction) stops the thread.
///
/// Contracts:
/// - The network thread touches nothing but this object's socket and the state it hands over
///   under a mutex: no Tk, no rendering, no VTK error reporting. Every getter is for the GUI
///   thread and returns copies.
/// - Poses are kept by device name, the latest PosesKept of each with the time each
///   arrived (steady clock) and a sequence number that grows with every pose of that name. The
///   tracked tools (SetTrackedTools) always have room; of other names the first MaximumTools
///   are kept, the poses of the rest are counted (GetNumberOfUntrackedPoses) and dropped.
/// - Failing to connect ends in Failed with the reason; a connection closed by the server, a
///   receive error or SilenceTimeout seconds without a byte ends in Lost; a message claiming a
///   body beyond the reader's limit ends in Refused, with the reason "Tracker sent a message of
///   N bytes: disconnected". The thread is then finished and the poses are kept until the next
///   Connect.
/// - Other messages the reader drops are counted (GetDropCounts); they never end the
///   connection.
/// - GetWakeDescriptor is readable from a pose of a tracked tool or a change of state on until
///   the GUI thread calls ClearWake (before it asks for the poses, so that none is missed): the
///   GUI thread waits on it instead of waking to look. The network thread itself sleeps until
///   bytes come, the silence timeout runs out or Disconnect wakes it.
#ifndef vtkAcuvaneTrackerClient_h
#define vtkAcuvaneTrackerClient_h

#include "vtkAcuvaneTrackerMessageReader.h"

#include <vtkObject.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <set>
#include <thread>
#include <vector>

class vtkAcuvaneTrackerClient : public vtkObject
{
public:
  static vtkAcuvaneTrackerClient* New();
  vtkTypeMacro(vtkAcuvaneTrackerClient, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  enum State
  {
    NotConnected,
    Connecting,
    Connected,
    Lost,
    Failed,
    Refused
  };

  /// Stops any earlier connection, forgets its poses and counts, and connects to host:port on
  /// the network thread. False, with nothing started, for an empty host or a port outside
  /// 1..65535.
  bool Connect(const std::string& host, int port);
  /// Stops the network thread and closes the connection; NotConnected afterwards.
  void Disconnect();

  State GetState();
  /// Why the connection failed, was lost or refused, e.g. "Connection refused".
  std::string GetFailureReason();
  const std::string& GetHost() const { return this->Host; }
  int GetPort() const { return this->Port; }

  struct ToolPose
  {
    vtkAcuvaneTrackerPose Pose;
    std::chrono::steady_clock::time_point Received;
    std::uint64_t Sequence = 0;
  };
  /// The latest pose of the named tool; false when none came since Connect.
  bool GetLatestPose(const std::string& name, ToolPose& pose);
  /// Every kept pose of `tool` newer than `sequence`, oldest first, each with the pose of
  /// `reference` of the same time stamp (Referenced false without a pose of `reference`). A pose
  /// stamped later than every reference pose ends the list: its reference may be on its way.
  /// Where the reference of its frame never came, the latest is taken. What came beyond
  /// PosesKept since the last call is lost.
  struct PosePair
  {
    ToolPose Tool;
    ToolPose Reference;
    bool Referenced = false;
  };
  void GetPairsSince(const std::string& tool, const std::string& reference,
    std::uint64_t sequence, std::vector<PosePair>& pairs);
  /// Poses kept per tool: a few frames of a tracker sending its tools one by one for pairing,
  /// and every pose of a second or more (at up to 128 Hz) for a GUI thread held up that long,
  /// which takes them all (GetPairsSince).
  static constexpr std::size_t PosesKept = 128;
  /// Names kept besides the tracked tools: more than any tracker streams.
  static constexpr std::size_t MaximumTools = 64;
  /// The names whose poses are always kept (the needle and the reference); empty names are
  /// left out. Holds from now on, also while connected, until the next call.
  void SetTrackedTools(const std::vector<std::string>& names);
  /// Poses of other names that found the table full, since Connect.
  std::uint64_t GetNumberOfUntrackedPoses();
  vtkAcuvaneTrackerMessageReader::DropCounts GetDropCounts();
  std::uint64_t GetNumberOfPoses();

  /// A descriptor (owned, open as long as the object lives) readable while something new is
  /// waiting: a pose of a tracked tool or another state.
  int GetWakeDescriptor() const { return this->WakeEvent; }
  /// Makes the wake descriptor unreadable until the next pose of a tracked tool or state.
  void ClearWake();

  ///@{
  /// Seconds without a byte from the server after which the connection counts as lost;
  /// default 5. Takes effect at the next Connect.
  void SetSilenceTimeout(double seconds) { this->SilenceTimeout = seconds; }
  double GetSilenceTimeout() const { return this->SilenceTimeout; }
  ///@}

protected:
  vtkAcuvaneTrackerClient();
  ~vtkAcuvaneTrackerClient() override;

private:
  vtkAcuvaneTrackerClient(const vtkAcuvaneTrackerClient&) = delete;
  void operator=(const vtkAcuvaneTrackerClient&) = delete;

  /// The network thread's whole life.
  void Run(std::string host, int port, double silenceTimeout);
  /// Connects the socket; -1 with `reason` set on failure or when told to stop.
  int OpenSocket(const std::string& host, int port, std::string& reason);
  void Receive(int socket, double silenceTimeout);
  void Finish(State state, const std::string& reason = std::string());
  /// Makes the wake descriptor readable unless it is already (network thread).
  void Wake();
  /// Waits until `socket` has `events`, Disconnect is called or timeoutMs pass: 1, 0 when
  /// stopped or timed out, -1 on an error of poll.
  int WaitForSocket(int socket, short events, int timeoutMs);

  std::string Host;
  int Port = 0;
  double SilenceTimeout = 5.0;
  std::thread Thread;
  std::atomic<bool> StopRequested{ false };
  int StopEvent = -1; // readable once Disconnect asks the thread to stop
  int WakeEvent = -1;
  std::atomic<bool> WakePending{ false };

  std::mutex Mutex; // guards everything below
  State CurrentState = NotConnected;
  std::string FailureReason;
  /// Newest last, at most PosesKept.
  std::map<std::string, std::deque<ToolPose>> Latest;
  std::set<std::string> TrackedTools;
  std::size_t OtherTools = 0; // names in Latest that are not tracked
  std::uint64_t UntrackedPoses = 0;
  vtkAcuvaneTrackerMessageReader::DropCounts Drops{};
  std::uint64_t NumberOfPoses = 0;
};

#endif
