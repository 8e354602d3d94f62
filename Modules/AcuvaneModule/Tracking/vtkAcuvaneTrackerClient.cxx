/*
 * Runs one network thread per connection, which receives bytes, has a message reader turn them
 * into poses and files these by device name under Mutex, where the getters copy them out. Connect
 * resets that state and starts Run, which goes through OpenSocket and then Receive. Two event
 * descriptors link the threads: StopEvent is polled beside the socket so that Disconnect can end a
 * wait, and WakeEvent tells the owner of news. Connect and Disconnect handle Thread, Host and Port
 * without the lock, so they belong on one thread.
 */
#include "vtkAcuvaneTrackerClient.h"

#include <vtkObjectFactory.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

vtkObjectFactoryNewMacro(vtkAcuvaneTrackerClient);

namespace
{
// Counted anew for each address a host name resolves to, so a host with three silent addresses can
// take 15 seconds to fail.
constexpr double ConnectTimeoutSeconds = 5.0;
constexpr std::size_t ReceiveChunk = 64 * 1024;

double SecondsSince(std::chrono::steady_clock::time_point start)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Rounds up, so that 0.2 ms left gives a wait of 1 ms and not a run of zero-length polls until the
// deadline. The floor of 0 matters because poll takes a negative timeout as waiting without end.
int MillisecondsLeft(std::chrono::steady_clock::time_point start, double seconds)
{
  return std::max(0, static_cast<int>(std::ceil(1000.0 * (seconds - SecondsSince(start)))));
}

// Reading an eventfd sets its counter back to zero, which makes it unreadable. The descriptors are
// non-blocking, so the read returns at once when there is nothing to take.
void Drain(int event)
{
  eventfd_t value = 0;
  ::eventfd_read(event, &value);
}
}

vtkAcuvaneTrackerClient::vtkAcuvaneTrackerClient()
  : StopEvent(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
  , WakeEvent(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
}

vtkAcuvaneTrackerClient::~vtkAcuvaneTrackerClient()
{
  // Joins the thread first, since it polls one of these descriptors and writes to the other until
  // it ends.
  this->Disconnect();
  for (int event : { this->StopEvent, this->WakeEvent })
  {
    if (event >= 0)
    {
      ::close(event);
    }
  }
}

void vtkAcuvaneTrackerClient::Wake()
{
  // exchange returns the earlier value, so only the call that turns the flag from false to true
  // writes to the descriptor.
  if (!this->WakePending.exchange(true))
  {
    ::eventfd_write(this->WakeEvent, 1);
  }
}

void vtkAcuvaneTrackerClient::ClearWake()
{
  this->WakePending = false;
  Drain(this->WakeEvent);
}

int vtkAcuvaneTrackerClient::WaitForSocket(int socket, short events, int timeoutMs)
{
  pollfd waiting[2] = { { socket, events, 0 }, { this->StopEvent, POLLIN, 0 } };
  const int ready = ::poll(waiting, 2, timeoutMs);
  if (ready < 0)
  {
    // An interrupted poll is reported like a timeout; the callers work out the time left again and
    // wait on.
    return errno == EINTR ? 0 : -1;
  }
  // A stop request wins over a ready socket. Errors and hang-ups count as ready, so the caller's
  // next recv or getsockopt fetches the actual error.
  return !this->StopRequested && (waiting[0].revents & (events | POLLERR | POLLHUP)) ? 1 : 0;
}

bool vtkAcuvaneTrackerClient::Connect(const std::string& host, int port)
{
  // Comes before the check of the arguments, so a refused call also ends a running connection. It
  // also joins the old thread, without which the assignment to Thread below would terminate the
  // program.
  this->Disconnect();
  if (host.empty() || port < 1 || port > 65535)
  {
    return false;
  }
  this->Host = host;
  this->Port = port;
  {
    std::lock_guard<std::mutex> lock(this->Mutex);
    this->CurrentState = Connecting;
    this->FailureReason.clear();
    this->Latest.clear();
    // Goes back to zero together with Latest, whose untracked names it counts. TrackedTools stays
    // as it was set.
    this->OtherTools = 0;
    this->UntrackedPoses = 0;
    this->Drops = {};
    this->NumberOfPoses = 0;
  }
  // Disconnect above has left the flag set and the event readable. Both must be reset before the
  // thread starts, or it would stop at once.
  this->StopRequested = false;
  Drain(this->StopEvent);
  // The thread gets its own copies of the settings, so changing them later does not race with it.
  this->Thread = std::thread(&vtkAcuvaneTrackerClient::Run, this, host, port, this->SilenceTimeout);
  return true;
}

void vtkAcuvaneTrackerClient::Disconnect()
{
  // The flag is set before the event is written, so a thread woken by the event finds it set.
  this->StopRequested = true;
  ::eventfd_write(this->StopEvent, 1);
  // False before the first Connect. A thread that ended by itself, after a loss for example, is
  // still joinable and is collected here.
  if (this->Thread.joinable())
  {
    this->Thread.join();
  }
  // Taken only after the join: the thread needs this mutex to finish, so holding it while joining
  // would deadlock.
  std::lock_guard<std::mutex> lock(this->Mutex);
  this->CurrentState = NotConnected;
}

vtkAcuvaneTrackerClient::State vtkAcuvaneTrackerClient::GetState()
{
  std::lock_guard<std::mutex> lock(this->Mutex);
  return this->CurrentState;
}

std::string vtkAcuvaneTrackerClient::GetFailureReason()
{
  std::lock_guard<std::mutex> lock(this->Mutex);
  return this->FailureReason;
}

bool vtkAcuvaneTrackerClient::GetLatestPose(const std::string& name, ToolPose& pose)
{
  std::lock_guard<std::mutex> lock(this->Mutex);
  const auto found = this->Latest.find(name);
  if (found == this->Latest.end())
  {
    return false;
  }
  // Receive adds a name and its first pose under one lock, so a deque found here has at least one
  // element.
  pose = found->second.back();
  return true;
}

void vtkAcuvaneTrackerClient::GetPairsSince(const std::string& tool,
  const std::string& reference, std::uint64_t sequence, std::vector<PosePair>& pairs)
{
  pairs.clear();
  std::lock_guard<std::mutex> lock(this->Mutex);
  const auto tools = this->Latest.find(tool);
  // end() stands for having no reference, whether the name is empty or no such pose has come.
  const auto references = reference.empty() ? this->Latest.end() : this->Latest.find(reference);
  if (tools == this->Latest.end())
  {
    return;
  }
  // Only a tracker that stamps the tools of a frame alike is waited for.
  bool stampedAlike = false;
  // One shared nonzero stamp among the kept poses is enough. A stamp of 0 counts as no stamp and
  // matches nothing.
  for (const ToolPose& pose : tools->second)
  {
    for (const ToolPose& other :
      references != this->Latest.end() ? references->second : std::deque<ToolPose>())
    {
      stampedAlike = stampedAlike ||
        (pose.Pose.TimeStamp != 0.0 && pose.Pose.TimeStamp == other.Pose.TimeStamp);
    }
  }
  for (const ToolPose& pose : tools->second)
  {
    if (pose.Sequence <= sequence)
    {
      continue;
    }
    PosePair pair;
    pair.Tool = pose;
    if (references != this->Latest.end())
    {
      pair.Referenced = true;
      // The fallback if no stamp matches. With references stamped 2 and 4, a tool pose stamped 3
      // is paired with 4, as 3 is not later than the newest reference.
      pair.Reference = references->second.back();
      bool same = false;
      for (const ToolPose& candidate : references->second)
      {
        if (pose.Pose.TimeStamp != 0.0 && candidate.Pose.TimeStamp == pose.Pose.TimeStamp)
        {
          pair.Reference = candidate;
          same = true;
        }
      }
      // The reference of this frame may still be on its way: this pose and those after it
      // wait for the next call.
      if (!same && stampedAlike && pose.Pose.TimeStamp > pair.Reference.Pose.TimeStamp)
      {
        // Tool stamps 1, 2, 3 with references 1, 2 give two pairs, and pose 3 comes with a later
        // call. Going on to pose 4 instead would lose pose 3 for a caller that remembers only the
        // last sequence number.
        return;
      }
    }
    pairs.push_back(pair);
  }
}

void vtkAcuvaneTrackerClient::SetTrackedTools(const std::vector<std::string>& names)
{
  std::lock_guard<std::mutex> lock(this->Mutex);
  this->TrackedTools.clear();
  for (const std::string& name : names)
  {
    if (!name.empty())
    {
      this->TrackedTools.insert(name);
    }
  }
  // Counted afresh, as names may have changed sides. Nothing is removed from Latest, so with 64
  // other names and 2 tools no longer tracked this becomes 66, above MaximumTools; Receive then
  // takes no new names.
  this->OtherTools = 0;
  for (const auto& tool : this->Latest)
  {
    this->OtherTools += this->TrackedTools.count(tool.first) ? 0 : 1;
  }
}

std::uint64_t vtkAcuvaneTrackerClient::GetNumberOfUntrackedPoses()
{
  std::lock_guard<std::mutex> lock(this->Mutex);
  return this->UntrackedPoses;
}

vtkAcuvaneTrackerMessageReader::DropCounts vtkAcuvaneTrackerClient::GetDropCounts()
{
  std::lock_guard<std::mutex> lock(this->Mutex);
  return this->Drops;
}

std::uint64_t vtkAcuvaneTrackerClient::GetNumberOfPoses()
{
  std::lock_guard<std::mutex> lock(this->Mutex);
  return this->NumberOfPoses;
}

void vtkAcuvaneTrackerClient::Finish(State state, const std::string& reason)
{
  {
    std::lock_guard<std::mutex> lock(this->Mutex);
    this->CurrentState = state;
    this->FailureReason = reason;
  }
  // Outside the lock, and after the state is in place, so the woken thread finds the new state and
  // does not wait for the mutex.
  this->Wake();
}

void vtkAcuvaneTrackerClient::Run(std::string host, int port, double silenceTimeout)
{
  std::string reason;
  const int socket = this->OpenSocket(host, port, reason);
  if (socket < 0)
  {
    // OpenSocket also returns -1 when told to stop, which is not a failure to connect.
    this->Finish(this->StopRequested ? NotConnected : Failed, reason);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(this->Mutex);
    this->CurrentState = Connected;
  }
  this->Wake();
  this->Receive(socket, silenceTimeout);
  ::close(socket);
}

// Non-blocking connect, so that a host that never answers and a Disconnect meanwhile are both
// noticed within a poll period.
int vtkAcuvaneTrackerClient::OpenSocket(const std::string& host, int port, std::string& reason)
{
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* addresses = nullptr;
  const int lookup = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &addresses);
  if (lookup != 0)
  {
    reason = ::gai_strerror(lookup);
    return -1;
  }
  int result = -1;
  // Stays the reason if the loop makes no pass; otherwise the last address that failed sets it.
  reason = "no address";
  for (addrinfo* address = addresses; address && result < 0 && !this->StopRequested;
       address = address->ai_next)
  {
    const int s = ::socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC,
      address->ai_protocol);
    if (s < 0)
    {
      reason = std::strerror(errno);
      continue;
    }
    ::fcntl(s, F_SETFL, ::fcntl(s, F_GETFL) | O_NONBLOCK);
    int error = 0;
    if (::connect(s, address->ai_addr, address->ai_addrlen) < 0)
    {
      error = errno;
      if (error == EINPROGRESS)
      {
        // Assumed until the socket reports otherwise, so leaving the loop by timeout counts as a
        // failure. When the socket becomes writable, SO_ERROR replaces it, with 0 for success.
        error = ETIMEDOUT;
        const auto start = std::chrono::steady_clock::now();
        while (!this->StopRequested && SecondsSince(start) < ConnectTimeoutSeconds)
        {
          if (this->WaitForSocket(s, POLLOUT, MillisecondsLeft(start, ConnectTimeoutSeconds)) > 0)
          {
            socklen_t length = sizeof(error);
            ::getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &length);
            break;
          }
        }
      }
    }
    if (error == 0 && !this->StopRequested)
    {
      result = s;
    }
    else
    {
      reason = std::strerror(error);
      ::close(s);
    }
  }
  ::freeaddrinfo(addresses);
  return result;
}

void vtkAcuvaneTrackerClient::Receive(int socket, double silenceTimeout)
{
  vtkAcuvaneTrackerMessageReader reader;
  std::vector<unsigned char> chunk(ReceiveChunk);
  std::vector<vtkAcuvaneTrackerPose> poses;
  auto lastByte = std::chrono::steady_clock::now();
  while (!this->StopRequested)
  {
    const int ready = this->WaitForSocket(socket, POLLIN, MillisecondsLeft(lastByte, silenceTimeout));
    if (ready < 0)
    {
      this->Finish(Lost, std::strerror(errno));
      return;
    }
    if (ready <= 0)
    {
      // A result of 0 can also mean an interrupted poll, so the clock decides whether the server
      // has really been silent too long.
      if (!this->StopRequested && SecondsSince(lastByte) >= silenceTimeout)
      {
        this->Finish(Lost, "the server stopped sending");
        return;
      }
      continue;
    }
    const ssize_t received = ::recv(socket, chunk.data(), chunk.size(), 0);
    if (received < 0 && (errno == EAGAIN || errno == EINTR))
    {
      continue;
    }
    if (received <= 0)
    {
      // Counts a message cut off by the close as truncated, so the counts are copied only after
      // it.
      reader.End();
      {
        std::lock_guard<std::mutex> lock(this->Mutex);
        this->Drops = reader.GetDropCounts();
        this->CurrentState = Lost;
        this->FailureReason = received == 0 ? "closed by the server" : std::strerror(errno);
      }
      this->Wake();
      return;
    }
    // Any bytes restart the silence timeout, also those of messages the reader drops.
    lastByte = std::chrono::steady_clock::now();
    poses.clear();
    reader.Feed(chunk.data(), static_cast<std::size_t>(received), poses);

    // The parsing above ran without the lock; only filing the results holds it.
    std::unique_lock<std::mutex> lock(this->Mutex);
    bool tracked = false;
    for (const vtkAcuvaneTrackerPose& pose : poses)
    {
      tracked = tracked || this->TrackedTools.count(pose.Name) > 0;
      // Only a new, untracked name needs a free place. A name already in Latest goes on being
      // updated when the table is full.
      if (!this->Latest.count(pose.Name) && !this->TrackedTools.count(pose.Name))
      {
        if (this->OtherTools >= MaximumTools)
        {
          ++this->UntrackedPoses;
          continue;
        }
        ++this->OtherTools;
      }
      std::deque<ToolPose>& kept = this->Latest[pose.Name];
      ToolPose latest;
      latest.Pose = pose;
      latest.Received = lastByte;
      // Numbers start at 1, so asking GetPairsSince for what is newer than 0 gives all kept poses.
      // Counting on from the newest keeps the numbers rising when old poses are removed.
      latest.Sequence = kept.empty() ? 1 : kept.back().Sequence + 1;
      kept.push_back(latest);
      if (kept.size() > PosesKept)
      {
        kept.pop_front();
      }
    }
    this->Drops = reader.GetDropCounts();
    this->NumberOfPoses = reader.GetNumberOfPoses();
    // Poses that came before the refused message in the same chunk have been filed by now and stay
    // available.
    if (reader.GetRefusedBodySize() > 0)
    {
      this->CurrentState = Refused;
      this->FailureReason = "Tracker sent a message of " +
        std::to_string(reader.GetRefusedBodySize()) + " bytes: disconnected";
      lock.unlock();
      this->Wake();
      return;
    }
    lock.unlock();
    if (tracked)
    {
      this->Wake();
    }
  }
}

void vtkAcuvaneTrackerClient::PrintSelf(ostream& os, vtkIndent indent)
{
  // Prints only members the network thread does not touch, so no lock is needed.
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Host: " << this->Host << "\n";
  os << indent << "Port: " << this->Port << "\n";
  os << indent << "SilenceTimeout: " << this->SilenceTimeout << "\n";
}
