#include "vtkAcuvaneTrackerSimulator.h"

#include <igtlTransformMessage.h>
#include <igtl_header.h>
#include <igtl_transform.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <iostream>
#include <mutex>
#include <random>
#include <thread>

namespace
{
// The reference body sits below the tracker's origin and sways with this period.
constexpr double ReferenceSwayPeriod = 3.0;
constexpr double ReferenceDepth = -100.0;
// A needle and a reference TRANSFORM message.
constexpr double BytesPerFrame = 2 * (IGTL_HEADER_SIZE + IGTL_TRANSFORM_SIZE);
// The clients' threads print their drops line by line.
std::mutex OutputMutex;

// Takes a row-major matrix, so m[3], m[7] and m[11] are the translation. Pack comes last because
// it serialises the name, matrix and time stamp set before it.
igtl::TransformMessage::Pointer Message(
  const std::string& name, const double m[16], double seconds)
{
  igtl::Matrix4x4 matrix;
  for (int row = 0; row < 4; ++row)
  {
    for (int column = 0; column < 4; ++column)
    {
      matrix[row][column] = static_cast<float>(m[4 * row + column]);
    }
  }
  auto message = igtl::TransformMessage::New();
  message->SetDeviceName(name.c_str());
  message->SetMatrix(matrix);
  // The time stamp is whole seconds plus a 32-bit binary fraction: 12.5 s becomes 12 and
  // 2147483647.
  const double whole = std::floor(seconds);
  message->SetTimeStamp(static_cast<unsigned int>(whole),
    static_cast<unsigned int>((seconds - whole) * 4294967295.0));
  message->Pack();
  return message;
}

// send may take only part of the buffer, so this repeats from the first unsent byte until nothing
// is left.
bool SendAll(int socket, const void* data, int size)
{
  const char* bytes = static_cast<const char*>(data);
  while (size > 0)
  {
    // MSG_NOSIGNAL turns a write to a departed client into an error return; otherwise SIGPIPE
    // would by default end the whole server.
    const ssize_t sent = ::send(socket, bytes, size, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR)
    {
      continue;
    }
    if (sent <= 0)
    {
      return false;
    }
    bytes += sent;
    size -= static_cast<int>(sent);
  }
  return true;
}
}

vtkAcuvaneTrackerSimulator::vtkAcuvaneTrackerSimulator(const Settings& settings)
  : Options(settings)
{
  // The replay keeps the intervals of the tracker's time stamps (of the host's clock where it
  // sent none); the first pose of a later session follows the last of the one before after the
  // interval before it, not after the pause between the sessions, as does the first pose again
  // after the last in a loop.
  const std::vector<vtkAcuvaneTrackingRecord>& records = this->Options.Replay;
  double interval = 1.0 / this->Options.Rate;
  for (std::size_t i = 0; i < records.size(); ++i)
  {
    if (i > 0)
    {
      const vtkAcuvaneTrackingRecord& before = records[i - 1];
      const bool stamped = records[i].TimeStamp > 0.0 && before.TimeStamp > 0.0;
      if (records[i].Session == before.Session)
      {
        interval = stamped ? records[i].TimeStamp - before.TimeStamp
                           : records[i].Seconds - before.Seconds;
      }
    }
    this->ReplayTimes.push_back(i == 0 ? 0.0 : this->ReplayTimes.back() + interval);
  }
  if (!records.empty())
  {
    this->ReplayPeriod = this->ReplayTimes.back() + interval;
    const double seconds = std::max(this->ReplayPeriod, 1e-3);
    this->Options.Rate = std::max(1.0, static_cast<double>(records.size()) / seconds);
  }
}

vtkAcuvaneTrackerSimulator::~vtkAcuvaneTrackerSimulator()
{
  if (this->Listener >= 0)
  {
    ::close(this->Listener);
  }
}

bool vtkAcuvaneTrackerSimulator::Listen(std::string& error)
{
  this->Listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Lets a restarted simulator bind the same port while connections of the previous run are still
  // in TIME_WAIT.
  int yes = 1;
  ::setsockopt(this->Listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(this->Options.Port));
  socklen_t length = sizeof(address);
  if (this->Listener < 0 ||
    ::bind(this->Listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) < 0 ||
    ::listen(this->Listener, 4) < 0 ||
    ::getsockname(this->Listener, reinterpret_cast<sockaddr*>(&address), &length) < 0)
  {
    error = "cannot listen on 127.0.0.1:" + std::to_string(this->Options.Port) + ": " +
      std::strerror(errno);
    return false;
  }
  // getsockname has overwritten `address` with the actual binding, which is how a requested port 0
  // becomes a real number here.
  this->BoundPort = ntohs(address.sin_port);
  return true;
}

void vtkAcuvaneTrackerSimulator::Serve()
{
  for (;;)
  {
    const int socket = ::accept4(this->Listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (socket < 0)
    {
      if (errno == EINTR || errno == ECONNABORTED)
      {
        continue;
      }
      break;
    }
    this->ReapClients(false);
    // The buffers hold about a second of the stream (the system doubles what is asked), not
    // the megabytes they grow to on their own, and a send blocked for a second more fails:
    // a client that stops reading is dropped within seconds.
    const int buffer = static_cast<int>(this->Options.Rate * BytesPerFrame / 2);
    ::setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof(buffer));
    timeval timeout{ SendTimeoutSeconds, 0 };
    ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
    auto client = std::make_unique<Client>();
    client->Socket = socket;
    Client* served = client.get();
    client->Thread = std::thread([this, served] {
      this->Stream(served->Socket);
      // The client sees the end now; its descriptor stays until the thread is joined, so
      // that its number cannot be reused meanwhile.
      ::shutdown(served->Socket, SHUT_RDWR);
      served->Done = true;
    });
    this->Clients.push_back(std::move(client));
  }
  for (const auto& client : this->Clients)
  {
    ::shutdown(client->Socket, SHUT_RDWR);
  }
  this->ReapClients(true);
}

void vtkAcuvaneTrackerSimulator::ReapClients(bool all)
{
  for (auto client = this->Clients.begin(); client != this->Clients.end();)
  {
    if (all || (*client)->Done)
    {
      (*client)->Thread.join();
      ::close((*client)->Socket);
      client = this->Clients.erase(client);
    }
    else
    {
      ++client;
    }
  }
}

void vtkAcuvaneTrackerSimulator::TipAt(double seconds, double tip[3]) const
{
  double along = this->Options.HoldAt;
  if (along < 0.0 || along > 1.0)
  {
    // Entry to target in the first half of the period, back in the second.
    const double phase = this->Options.Period > 0.0
      ? std::fmod(seconds, this->Options.Period) / this->Options.Period
      : 0.0;
    // With a period of 10 s, 2.5 s gives phase 0.25 and along 0.5; 5 s gives 1, the target; 7.5 s
    // gives 0.5 again, on the way back.
    along = phase < 0.5 ? 2.0 * phase : 2.0 - 2.0 * phase;
  }
  for (int i = 0; i < 3; ++i)
  {
    tip[i] = this->Options.Entry[i] + along * (this->Options.Target[i] - this->Options.Entry[i]);
  }
}

void vtkAcuvaneTrackerSimulator::ReferenceAt(double seconds, double m[16]) const
{
  for (int i = 0; i < 16; ++i)
  {
    // Elements 0, 5, 10 and 15 are the diagonal, so this starts from the identity.
    m[i] = i % 5 == 0 ? 1.0 : 0.0;
  }
  const double sway = 2.0 * M_PI * seconds / ReferenceSwayPeriod;
  m[3] = this->Options.ReferenceMotion * std::sin(sway);
  m[11] = ReferenceDepth;
  // A slight turn with the sway, so that a client ignoring the rotation is seen to.
  const double angle = this->Options.ReferenceMotion > 0.0 ? 0.05 * std::sin(sway) : 0.0;
  // Rotation about z. At 0.75 s, a quarter of the sway period, x is at its full amplitude and the
  // angle at its largest, 0.05 rad.
  m[0] = m[5] = std::cos(angle);
  m[1] = -std::sin(angle);
  m[4] = std::sin(angle);
}

bool vtkAcuvaneTrackerSimulator::PlannedFrame(long index, std::mt19937& random, Frame& frame) const
{
  std::normal_distribution<double> noise(0.0, 1.0);
  frame.Due = static_cast<double>(index) / this->Options.Rate;
  double tip[3];
  this->TipAt(frame.Due, tip);
  for (double& coordinate : tip)
  {
    coordinate += this->Options.Noise > 0.0 ? this->Options.Noise * noise(random) : 0.0;
  }
  this->ReferenceAt(frame.Due, frame.Reference);
  frame.Referenced = this->Options.SendReference;
  // A plan without a direction still gives the needle one.
  const double direction[3] = { this->Options.Target[0] - this->Options.Entry[0],
    this->Options.Target[1] - this->Options.Entry[1],
    this->Options.Target[2] - this->Options.Entry[2] };
  const double down[3] = { 0.0, 0.0, -1.0 };
  const bool planned = direction[0] != 0.0 || direction[1] != 0.0 || direction[2] != 0.0;
  return this->Geometry.ComputeNeedleToTracker(tip, planned ? direction : down,
    frame.Referenced ? frame.Reference : nullptr, frame.Needle);
}

bool vtkAcuvaneTrackerSimulator::ReplayedFrame(long index, Frame& frame) const
{
  const std::vector<vtkAcuvaneTrackingRecord>& records = this->Options.Replay;
  const long count = static_cast<long>(records.size());
  const long round = index / count;
  if (round > 0 && !this->Options.Loop)
  {
    return false;
  }
  const vtkAcuvaneTrackingRecord& record = records[index % count];
  frame.Due = (static_cast<double>(round) * this->ReplayPeriod + this->ReplayTimes[index % count]) /
    this->Options.Speed;
  std::copy(record.Needle, record.Needle + 16, frame.Needle);
  frame.Referenced = record.Referenced && this->Options.SendReference;
  std::copy(record.Reference, record.Reference + 16, frame.Reference);
  return true;
}

void vtkAcuvaneTrackerSimulator::Stream(int client)
{
  std::mt19937 random(this->Options.Seed);
  // Drawn apart from the noise, so that the poses sent are those sent without drops.
  std::mt19937 dropping(this->Options.Seed ^ 0x5eedd409u);
  std::uniform_real_distribution<double> chance(0.0, 1.0);
  long dropped = 0, frames = 0;
  const auto start = std::chrono::steady_clock::now();
  const double startStamp =
    std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  auto tell = [](const std::string& line) {
    std::lock_guard<std::mutex> lock(OutputMutex);
    std::cout << line << std::endl;
  };
  for (long index = 0;; ++index)
  {
    Frame frame;
    const bool made = this->Options.Replay.empty() ? this->PlannedFrame(index, random, frame)
                                                   : this->ReplayedFrame(index, frame);
    if (!made)
    {
      break;
    }
    ++frames;
    const double stamp = startStamp + frame.Due;
    std::this_thread::sleep_until(start +
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(frame.Due + this->Options.Delay)));
    if (this->Options.Drop > 0.0 && chance(dropping) < this->Options.Drop)
    {
      ++dropped;
      char line[96];
      std::snprintf(line, sizeof(line), "dropped frame %ld, time stamp %.6f", index, stamp);
      tell(line);
      continue;
    }
    auto message = Message(this->Options.NeedleName, frame.Needle, stamp);
    if (!SendAll(client, message->GetPackPointer(), message->GetPackSize()))
    {
      break;
    }
    if (frame.Referenced)
    {
      message = Message(this->Options.ReferenceName, frame.Reference, stamp);
      if (!SendAll(client, message->GetPackPointer(), message->GetPackSize()))
      {
        break;
      }
    }
  }
  if (this->Options.Drop > 0.0)
  {
    tell("dropped " + std::to_string(dropped) + " of " + std::to_string(frames) + " frames");
  }
}
