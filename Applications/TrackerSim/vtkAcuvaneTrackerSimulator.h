/// vtkAcuvaneTrackerSimulator is the tracking server of acuvane-tracker-sim: it listens on a
/// loopback port and streams, to every client on a thread of its own, the pose of a needle
/// moving along a plan (from the entry to the target and back) and the pose of a reference
/// body, as OpenIGTLink TRANSFORM messages, at a chosen rate and with chosen noise. A client
/// that takes nothing for SendTimeoutSeconds once the connection's buffers are full is dropped,
/// so that it holds up nobody, itself included.
///
/// The needle poses are made with vtkAcuvaneNeedleTipGeometry run backwards, from the tip
/// position in image RAS through the tracker configuration's registration and tool-tip offset,
/// so that a client running the chain forwards finds the tip on the plan. With ReferenceMotion
/// the reference body and the needle move together in the tracker's frame (the patient moving
/// on the table): the tip relative to the reference stays on the plan.
///
/// Or it replays a tracking log (Settings.Replay): the logged needle and reference poses with
/// the intervals of their time stamps, divided by Speed, once or over and over (Loop).
///
/// Contracts:
/// - A message's time stamp is the moment its pose was taken (the frame's due time on the system
///   clock); it is sent Delay seconds later. With Drop, each frame is left out with that
///   probability (its own seeded generator, so the noise stays as without it); every frame left
///   out is printed on the standard output, "dropped frame N, time stamp T", and when a
///   client's stream ends, "dropped K of M frames".
#ifndef vtkAcuvaneTrackerSimulator_h
#define vtkAcuvaneTrackerSimulator_h

#include "vtkAcuvaneNeedleTipGeometry.h"
#include "vtkAcuvaneTrackingLog.h" // for the replayed records

#include <atomic>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

class vtkAcuvaneTrackerSimulator
{
public:
  struct Settings
  {
    int Port = 18944; // 0: any free port
    double Entry[3] = { 0.0, 0.0, 0.0 };
    double Target[3] = { 0.0, 0.0, 0.0 };
    double Rate = 30.0;       // messages of each tool per second
    double Noise = 0.0;       // standard deviation of the tip, mm, on each axis
    std::uint32_t Seed = 1;   // of the noise
    double Period = 10.0;     // seconds from the entry to the target and back
    double HoldAt = -1.0;     // in [0, 1]: the tip stays that far along the path; else it moves
    double ReferenceMotion = 0.0; // mm, amplitude of the reference body's sway along x
    bool SendReference = true;
    std::string NeedleName = "NeedleToTracker";
    std::string ReferenceName = "ReferenceToTracker";
    double Delay = 0.0; // seconds from a pose's time stamp to its sending
    double Drop = 0.0;  // in [0, 1): the fraction of frames left out
    std::vector<vtkAcuvaneTrackingRecord> Replay; // when not empty, streamed instead of the plan
    double Speed = 1.0; // of the replay
    bool Loop = false;  // replay from the start again at the end
  };

  explicit vtkAcuvaneTrackerSimulator(const Settings& settings);
  ~vtkAcuvaneTrackerSimulator();
  vtkAcuvaneTrackerSimulator(const vtkAcuvaneTrackerSimulator&) = delete;
  vtkAcuvaneTrackerSimulator& operator=(const vtkAcuvaneTrackerSimulator&) = delete;

  /// The registration and offset the poses are made for (the tracker configuration file).
  vtkAcuvaneNeedleTipGeometry& GetGeometry() { return this->Geometry; }

  /// Binds 127.0.0.1 and listens; false with `error` set when it cannot.
  bool Listen(std::string& error);
  /// The port listened on (the one chosen when Settings.Port was 0).
  int GetPort() const { return this->BoundPort; }
  /// Accepts and serves clients until the listening socket fails; the clients still streaming
  /// are then cut off.
  void Serve();
  static constexpr int SendTimeoutSeconds = 1;

  /// The tip (RAS) `seconds` after the start, before noise.
  void TipAt(double seconds, double tip[3]) const;
  /// The reference body's pose in the tracker `seconds` after the start, row by row.
  void ReferenceAt(double seconds, double referenceToTracker[16]) const;

  /// One frame to send: its due time in seconds since the stream started and its poses.
  struct Frame
  {
    double Due = 0.0;
    double Needle[16];
    bool Referenced = false;
    double Reference[16];
  };

private:
  /// The frame `index` of the plan's motion, noise drawn from `noise`; false when the needle
  /// pose cannot be made.
  bool PlannedFrame(long index, std::mt19937& random, Frame& frame) const;
  /// The frame `index` of the replay; false after its end (without Loop).
  bool ReplayedFrame(long index, Frame& frame) const;
  /// Streams to one client until it goes or stops reading.
  void Stream(int client);
  /// Joins the threads of clients that went and closes their sockets.
  void ReapClients(bool all);

  struct Client
  {
    int Socket = -1; // shut down by its thread, closed by ReapClients once that is joined
    std::thread Thread;
    std::atomic<bool> Done{ false };
  };
  std::vector<std::unique_ptr<Client>> Clients;

  Settings Options;
  /// The replay's due times at speed 1, from 0; then the time from its last pose to its first
  /// again.
  std::vector<double> ReplayTimes;
  double ReplayPeriod = 0.0;
  vtkAcuvaneNeedleTipGeometry Geometry;
  int Listener = -1;
  int BoundPort = 0;
};

#endif
