// acuvane-tracker-sim with several clients on the loopback interface: one that connects and
// never reads must hold up neither the others nor the simulator, and is dropped; logs it
// refuses to replay. Replays through the host: TestAcuvaneTrackedNeedleInHost.
#include "AcuvaneTestSupport.h"
#include "AcuvaneTrackerSimProcess.h"
#include "vtkAcuvaneTrackerClient.h"

#include <gtest/gtest.h>

#include <vtkNew.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

namespace
{
// Connected to the simulator with a small receive buffer, which fills at once when nobody reads.
int ConnectWithoutReading(int port)
{
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  int small = 4096;
  ::setsockopt(s, SOL_SOCKET, SO_RCVBUF, &small, sizeof(small));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  return ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 ? s : -1;
}

bool WaitForPoses(vtkAcuvaneTrackerClient* client, std::uint64_t count)
{
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (client->GetNumberOfPoses() < count)
  {
    if (std::chrono::steady_clock::now() > end)
    {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Reads what the socket holds until the simulator's end of it: true at the end of the stream,
// false when it is still streaming after `seconds`.
bool ReadToTheEnd(int socket, double seconds)
{
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  char buffer[65536];
  while (std::chrono::steady_clock::now() < end)
  {
    pollfd waiting{ socket, POLLIN, 0 };
    if (::poll(&waiting, 1, 50) <= 0)
    {
      continue;
    }
    const ssize_t received = ::recv(socket, buffer, sizeof(buffer), 0);
    if (received == 0 || (received < 0 && errno == ECONNRESET))
    {
      return true;
    }
  }
  return false;
}
}

TEST(TrackerSimulator, AClientThatNeverReadsHoldsUpNobodyAndIsDropped)
{
  AcuvaneTrackerSimProcess simulator;
  std::string error;
  ASSERT_TRUE(simulator.Start(
    { "--entry", "0", "0", "0", "--target", "10", "0", "0", "--rate", "200" }, error))
    << error;
  const int stuck = ConnectWithoutReading(simulator.GetPort());
  ASSERT_GE(stuck, 0);

  vtkNew<vtkAcuvaneTrackerClient> first, second;
  ASSERT_TRUE(first->Connect("127.0.0.1", simulator.GetPort()));
  EXPECT_TRUE(WaitForPoses(first, 20)) << "a client behind the one that does not read";
  // Its buffers full after a second of the stream, the stuck client is dropped a second
  // later; reading then, it finds the end of the stream behind what they held.
  std::this_thread::sleep_for(std::chrono::seconds(4));
  EXPECT_TRUE(ReadToTheEnd(stuck, 5.0)) << "the simulator still streams to it";
  ::close(stuck);

  ASSERT_TRUE(second->Connect("127.0.0.1", simulator.GetPort()));
  EXPECT_TRUE(WaitForPoses(second, 20)) << "a client beside one streamed to";
  const std::uint64_t before = first->GetNumberOfPoses();
  EXPECT_TRUE(WaitForPoses(first, before + 20)) << "the first one is still served";
}

TEST(TrackerSimulator, ALogItCannotReplayIsRefusedWithWhereAndWhy)
{
  AcuvaneTempDir folder("tracker-sim");
  const std::string pose = "1 0 0 0 0 1 0 0 0 0 1 0";
  const std::string header = "# tracking log version 2\n"
                             "# seconds R(mm) A(mm) S(mm) stamp(s) n11 n12 n13 n14 n21 n22 n23 "
                             "n24 n31 n32 n33 n34 r11 r12 r13 r14 r21 r22 r23 r24 r31 r32 r33 "
                             "r34 gate(mm) in-gate; tracker configuration: none\n";
  const struct
  {
    const char* Label;
    std::string Text;
    const char* Said; // after "acuvane-tracker-sim: cannot replay FILE: "
  } cases[] = {
    { "a tip-only log", "# seconds R(mm) A(mm) S(mm); tracker configuration: none\n0.1 1 2 3\n",
      "line 1: a tip-only log without the columns stamp(s), n11, n12, n13, n14, n21, n22, n23, "
      "n24, n31, n32, n33, n34, r11, r12, r13, r14, r21, r22, r23, r24, r31, r32, r33, r34, "
      "gate(mm), in-gate\n" },
    { "a malformed line",
      header + "0.1 1 2 3 100 " + pose + " " + pose + " nan nan\n0.2 1 2 3 100.1 " + pose + "\n",
      "line 4: expected 31 numbers, found 17\n" },
    { "no poses", header, "it holds no poses\n" },
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.Label);
    const std::string log = folder.Path + "/log.dat";
    AcuvaneWriteFile(log, c.Text);
    std::string said;
    EXPECT_EQ(AcuvaneTrackerSimProcess::RunToEnd({ "--port", "0", "--replay", log }, said), 1);
    EXPECT_EQ(said, "acuvane-tracker-sim: cannot replay " + log + ": " + c.Said);
  }
  std::string said;
  EXPECT_EQ(AcuvaneTrackerSimProcess::RunToEnd({ "--replay", folder.Path }, said), 1);
  EXPECT_EQ(said, "acuvane-tracker-sim: cannot replay " + folder.Path + ": not a regular file\n");
}
