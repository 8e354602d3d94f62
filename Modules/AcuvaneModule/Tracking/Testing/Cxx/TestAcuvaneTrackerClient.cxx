// The tracker client against small servers of the test's own on the loopback interface: one that
// sends given bytes and hangs up, one that sends nothing, one that claims too much, none at all.
#include "AcuvaneLoopbackListener.h"
#include "AcuvaneTrackerMessages.h"
#include "vtkAcuvaneTrackerClient.h"

#include <gtest/gtest.h>

#include <vtkNew.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace
{
// Runs vtkAcuvaneTrackerClient over real loopback sockets and checks its states, poses, drop
// counts, pairing and wake descriptor. Where a server is needed, a listener runs the test's script
// on its own thread while the test connects and waits for a state, since Connect returns before
// the outcome is known. A script that returns hangs up, which the client reports as Lost; by then
// it has handled what was sent, and its poses can still be read. Scripts that wait or loop need a
// flag, a deadline or a closed socket to end them, because the listener's destructor joins its
// thread.
const double Identity[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };

// Runs on the listener's thread. MSG_NOSIGNAL makes a send to a closed connection return an error
// instead of raising SIGPIPE, which would end the whole test program. The fatal assertion leaves
// just this function, not the calling script.
void Send(int socket, const std::string& bytes)
{
  ASSERT_EQ(::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL),
    static_cast<ssize_t>(bytes.size()));
}

// Looks at the state every 5 ms until it matches or the time is up. A state that comes and goes
// between two looks is missed, so wait for one that lasts.
bool WaitForState(vtkAcuvaneTrackerClient* client, vtkAcuvaneTrackerClient::State state,
  double seconds = 5.0)
{
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (client->GetState() != state)
  {
    if (std::chrono::steady_clock::now() > end)
    {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}
}

TEST(AcuvaneTrackerClient, KeepsTheLatestPoseOfEachToolAndCountsWhatItDrops)
{
  AcuvaneLoopbackListener server;
  double moved[16];
  std::copy(Identity, Identity + 16, moved);
  moved[3] = 42.0;
  // Dropping the 58-byte header leaves the 48 bytes of matrix that the hand-made TRANSFORM
  // messages below claim as their body.
  const std::string body = AcuvaneTransformMessage("N", Identity).substr(58);
  server.Serve([&](int socket) {
    // Six messages in one stream: three good poses and three to drop. The bad checksum and the
    // unknown type stand between good ones, so the client must pass over exactly their bodies to
    // stay in step. The last is cut to 70 of its 106 bytes, 12 bytes into its body.
    Send(socket, AcuvaneTransformMessage("Needle", Identity) +
        AcuvaneMessage(1, "TRANSFORM", "Needle", body, 48, false) +
        AcuvaneMessage(1, "STATUS", "Needle", "x", 1) + AcuvaneTransformMessage("Needle", moved) +
        AcuvaneTransformMessage("Reference", Identity) +
        AcuvaneMessage(1, "TRANSFORM", "Needle", body, 48).substr(0, 70));
  });
  vtkNew<vtkAcuvaneTrackerClient> client;
  ASSERT_TRUE(client->Connect("127.0.0.1", server.Port));
  // The server hangs up after the cut message.
  ASSERT_TRUE(WaitForState(client, vtkAcuvaneTrackerClient::Lost));
  vtkAcuvaneTrackerClient::ToolPose needle, reference, missing;
  ASSERT_TRUE(client->GetLatestPose("Needle", needle));
  EXPECT_DOUBLE_EQ(needle.Pose.Matrix[3], 42.0) << "the latest";
  // Sequences count accepted poses for each tool separately, from 1: the Needle with the bad
  // checksum takes no number, and Reference starts at 1 although two poses came before it.
  EXPECT_EQ(needle.Sequence, 2u);
  ASSERT_TRUE(client->GetLatestPose("Reference", reference));
  EXPECT_EQ(reference.Sequence, 1u);
  EXPECT_FALSE(client->GetLatestPose("Pointer", missing));
  EXPECT_EQ(client->GetNumberOfPoses(), 3u);
  const auto drops = client->GetDropCounts();
  EXPECT_EQ(drops[vtkAcuvaneTrackerMessageReader::BadCRC], 1u);
  EXPECT_EQ(drops[vtkAcuvaneTrackerMessageReader::UnknownType], 1u);
  EXPECT_EQ(drops[vtkAcuvaneTrackerMessageReader::Truncated], 1u);
  client->Disconnect();
  EXPECT_EQ(client->GetState(), vtkAcuvaneTrackerClient::NotConnected);
}

// The needle and the reference keep their room, however many names come before them.
TEST(AcuvaneTrackerClient, AServerInventingNamesCannotGrowTheToolTable)
{
  AcuvaneLoopbackListener server;
  server.Serve([&](int socket) {
    std::string stream;
    for (int n = 0; n < 200; ++n)
    {
      stream += AcuvaneTransformMessage("Tool" + std::to_string(n), Identity);
    }
    // These arrive when the table is already full of invented names. Needle and Reference must
    // still get in, while the repeated Tool64 is turned away a second time.
    Send(socket, stream + AcuvaneTransformMessage("Needle", Identity) +
        AcuvaneTransformMessage("Reference", Identity) + AcuvaneTransformMessage("Tool64", Identity));
  });
  vtkNew<vtkAcuvaneTrackerClient> client;
  // The followed names are given before connecting, so their places are kept from the first
  // message on.
  client->SetTrackedTools({ "Needle", "", "Reference" });
  ASSERT_TRUE(client->Connect("127.0.0.1", server.Port));
  ASSERT_TRUE(WaitForState(client, vtkAcuvaneTrackerClient::Lost));
  vtkAcuvaneTrackerClient::ToolPose pose;
  // The table takes 64 names that nobody follows, Tool0 to Tool63, so Tool64 is the first one left
  // out.
  EXPECT_TRUE(client->GetLatestPose("Tool63", pose));
  EXPECT_FALSE(client->GetLatestPose("Tool64", pose));
  EXPECT_TRUE(client->GetLatestPose("Needle", pose));
  EXPECT_TRUE(client->GetLatestPose("Reference", pose));
  // 200 - 64 = 136 names turned away, and one more for the repeated Tool64, makes 137. The total
  // below still counts those poses: 200 + 2 + 1 = 203.
  EXPECT_EQ(client->GetNumberOfUntrackedPoses(), 200u - 64u + 1u);
  EXPECT_EQ(client->GetNumberOfPoses(), 203u);
}

// Passing over the body it claims would swallow the connection with the needle still in it.
TEST(AcuvaneTrackerClient, AMessageClaimingTooLargeABodyEndsTheConnection)
{
  AcuvaneLoopbackListener server;
  std::atomic<bool> stop{ false };
  const std::string good = AcuvaneTransformMessage("Needle", Identity);
  server.Serve([&](int socket) {
    // All 64 bits set claim a body of 18446744073709551615 bytes, the number expected in the
    // failure reason.
    std::string stream =
      good + AcuvaneMessage(1, "TRANSFORM", "Needle", "", ~std::uint64_t(0));
    // Good poses keep coming after the oversized claim, so the client must end the connection by
    // its own decision and not because the server hung up or fell silent.
    while (!stop && ::send(socket, stream.data(), stream.size(), MSG_NOSIGNAL) > 0)
    {
      stream = good;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  vtkNew<vtkAcuvaneTrackerClient> client;
  ASSERT_TRUE(client->Connect("127.0.0.1", server.Port));
  const bool refused = WaitForState(client, vtkAcuvaneTrackerClient::Refused);
  // Stop is set before the assertion, which would leave the test at once while the script might
  // still be sending.
  stop = true;
  ASSERT_TRUE(refused) << "state " << client->GetState();
  EXPECT_EQ(client->GetFailureReason(),
    "Tracker sent a message of 18446744073709551615 bytes: disconnected");
  // The pose ahead of the oversized header counts; the good ones sent after it must not.
  EXPECT_EQ(client->GetNumberOfPoses(), 1u);
  EXPECT_EQ(client->GetDropCounts()[vtkAcuvaneTrackerMessageReader::OversizedBody], 1u);
}

TEST(AcuvaneTrackerClient, ASilentServerIsLost)
{
  AcuvaneLoopbackListener server;
  std::atomic<bool> release{ false };
  // Holds the connection open without sending a byte, so the silence timeout is what ends it.
  server.Serve([&](int) {
    while (!release)
    {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  vtkNew<vtkAcuvaneTrackerClient> client;
  client->SetSilenceTimeout(0.3);
  ASSERT_TRUE(client->Connect("127.0.0.1", server.Port));
  ASSERT_TRUE(WaitForState(client, vtkAcuvaneTrackerClient::Connected));
  // The 2 seconds leave ample room over the 0.3 second timeout; the reason checked next tells this
  // loss from a server hanging up.
  ASSERT_TRUE(WaitForState(client, vtkAcuvaneTrackerClient::Lost, 2.0));
  EXPECT_EQ(client->GetFailureReason(), "the server stopped sending");
  // Lets the script return, which the listener's destructor waits for.
  release = true;
}

TEST(AcuvaneTrackerClient, ARefusedConnectionFailsWithTheReasonAndBadAddressesStartNothing)
{
  const int port = AcuvaneUnusedLoopbackPort();
  vtkNew<vtkAcuvaneTrackerClient> client;
  // True means just that the attempt has started; the refusal arrives later, as the state Failed.
  ASSERT_TRUE(client->Connect("127.0.0.1", port));
  ASSERT_TRUE(WaitForState(client, vtkAcuvaneTrackerClient::Failed));
  EXPECT_EQ(client->GetFailureReason(), "Connection refused");

  // Values just outside the valid ports 1 to 65535. The first round also shows that a rejected
  // call does not leave the earlier Failed state standing.
  for (int bad : { 0, -1, 65536 })
  {
    EXPECT_FALSE(client->Connect("127.0.0.1", bad)) << bad;
    EXPECT_EQ(client->GetState(), vtkAcuvaneTrackerClient::NotConnected);
  }
  EXPECT_FALSE(client->Connect("", 18944));
}

TEST(AcuvaneTrackerClient, DisconnectEndsAStreamingConnectionAndTheServerSeesIt)
{
  AcuvaneLoopbackListener server;
  std::atomic<bool> hungUp{ false };
  const std::string message = AcuvaneTransformMessage("Needle", Identity);
  server.Serve([&](int socket) {
    // Sends until the client's closed socket makes send fail, so hungUp turns true just when the
    // server has noticed.
    while (::send(socket, message.data(), message.size(), MSG_NOSIGNAL) > 0)
    {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    hungUp = true;
  });
  vtkNew<vtkAcuvaneTrackerClient> client;
  ASSERT_TRUE(client->Connect("127.0.0.1", server.Port));
  ASSERT_TRUE(WaitForState(client, vtkAcuvaneTrackerClient::Connected));
  client->Disconnect();
  // The client's own state changes before Disconnect returns, so nothing is waited for here; the
  // server learns of it later, through a failed send.
  EXPECT_EQ(client->GetState(), vtkAcuvaneTrackerClient::NotConnected);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!hungUp && std::chrono::steady_clock::now() < end)
  {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(hungUp) << "the socket is closed";
}

TEST(AcuvaneTrackerClient, AToolIsPairedWithItsReferenceOfTheSameFrame)
{
  AcuvaneLoopbackListener server, later;
  double at[4][16];
  for (int n = 0; n < 4; ++n)
  {
    std::copy(Identity, Identity + 16, at[n]);
    // The x translation carries the frame number, so a pose read back tells which frame it came
    // from.
    at[n][3] = n;
  }
  auto serve = [&](AcuvaneLoopbackListener& to, bool third) {
    // third is captured by value because the script runs on the listener's thread and may outlive
    // this call, whose parameter would then be gone.
    to.Serve([&, third](int socket) {
      // Frame 1 whole, frame 2 with its reference still on the way (or, with a third frame,
      // never sent); "Other" stamps nothing alike.
      std::string stream = AcuvaneTransformMessage("Needle", at[1], 1) +
        AcuvaneTransformMessage("Reference", at[1], 1) +
        AcuvaneTransformMessage("Needle", at[2], 2) + AcuvaneTransformMessage("Other", at[0], 7);
      if (third)
      {
        stream += AcuvaneTransformMessage("Needle", at[3], 3) +
          AcuvaneTransformMessage("Reference", at[3], 3);
      }
      Send(socket, stream);
    });
  };
  serve(server, false);
  vtkNew<vtkAcuvaneTrackerClient> client;
  ASSERT_TRUE(client->Connect("127.0.0.1", server.Port));
  ASSERT_TRUE(WaitForState(client, vtkAcuvaneTrackerClient::Lost));
  std::vector<vtkAcuvaneTrackerClient::PosePair> pairs;
  // Sequence 0 asks for everything from the start. Needle 2 is held back because Reference has so
  // far matched the tool's stamps and its newest stamp is still 1.
  client->GetPairsSince("Needle", "Reference", 0, pairs);
  ASSERT_EQ(pairs.size(), 1u) << "frame 2 waits for its reference";
  EXPECT_TRUE(pairs[0].Referenced);
  EXPECT_EQ(pairs[0].Tool.Sequence, 1u);
  EXPECT_DOUBLE_EQ(pairs[0].Reference.Pose.Matrix[3], 1.0) << "the reference of its frame";
  // The call replaces what the vector held, so the pair from the call before is gone.
  client->GetPairsSince("Needle", "Reference", 1, pairs);
  EXPECT_TRUE(pairs.empty()) << "nothing newer than sequence 1 is ready";

  // Other's stamp of 7 matches neither Needle stamp, 1 nor 2, so both poses come out at once with
  // Other's latest pose.
  client->GetPairsSince("Needle", "Other", 0, pairs);
  ASSERT_EQ(pairs.size(), 2u) << "a reference stamped unlike the tool is not waited for";
  EXPECT_DOUBLE_EQ(pairs[1].Tool.Pose.Matrix[3], 2.0);
  EXPECT_DOUBLE_EQ(pairs[1].Reference.Pose.Matrix[3], 0.0) << "its latest";

  // With a reference that never arrived, the tool's poses are still delivered, marked as not
  // referenced; a tool that never arrived gives no pairs.
  client->GetPairsSince("Needle", "Missing", 0, pairs);
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_FALSE(pairs[0].Referenced);
  client->GetPairsSince("Missing", "Needle", 0, pairs);
  EXPECT_TRUE(pairs.empty());

  // Frame 2's reference never comes; once a later one has, frame 2 takes that.
  serve(later, true);
  // Connecting again starts afresh: the three pairs below are this connection's alone, with
  // nothing left over from the first.
  ASSERT_TRUE(client->Connect("127.0.0.1", later.Port));
  ASSERT_TRUE(WaitForState(client, vtkAcuvaneTrackerClient::Lost));
  client->GetPairsSince("Needle", "Reference", 0, pairs);
  ASSERT_EQ(pairs.size(), 3u);
  // Needle 2 takes the reference stamped 3, since a later stamp shows that its own is no longer to
  // be expected.
  EXPECT_DOUBLE_EQ(pairs[1].Reference.Pose.Matrix[3], 3.0);
  EXPECT_DOUBLE_EQ(pairs[2].Reference.Pose.Matrix[3], 3.0);
}

// The GUI thread sleeps on the wake descriptor: it must become readable for every pose of a
// tracked tool and every change of state, stay unreadable once cleared while nothing comes,
// and ignore the poses of tools nobody follows.
TEST(TrackerClient, TheWakeDescriptorSignalsTrackedPosesAndStatesOnly)
{
  AcuvaneLoopbackListener server;
  // Lets the test release each message in turn, so that a wake can be put down to one cause.
  std::atomic<int> step{ 0 };
  server.Serve([&](int socket) {
    // The deadline lets the script end even if a failed assertion leaves the test before step
    // reaches 3.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    auto waitFor = [&](int wanted) {
      while (step < wanted && std::chrono::steady_clock::now() < end)
      {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    };
    waitFor(1);
    Send(socket, AcuvaneTransformMessage("Pointer", Identity));
    waitFor(2);
    Send(socket, AcuvaneTransformMessage("Needle", Identity));
    // Keeps the connection open after the needle's pose, so that the hang-up comes as a separate
    // event.
    waitFor(3);
  });
  // Polling does not consume the signal, so repeated checks are harmless; with 0 ms it reports the
  // present condition without waiting.
  auto readable = [](int fd, int ms) {
    pollfd waiting{ fd, POLLIN, 0 };
    return ::poll(&waiting, 1, ms) == 1;
  };
  vtkNew<vtkAcuvaneTrackerClient> client;
  client->SetTrackedTools({ "Needle" });
  const int wake = client->GetWakeDescriptor();
  ASSERT_GE(wake, 0);
  ASSERT_TRUE(client->Connect("127.0.0.1", server.Port));
  EXPECT_TRUE(readable(wake, 5000)) << "connected";
  ASSERT_EQ(client->GetState(), vtkAcuvaneTrackerClient::Connected);
  // Clears the signal of the connection itself, which would otherwise hide whether the next event
  // raised one.
  client->ClearWake();
  EXPECT_FALSE(readable(wake, 100)) << "nothing new";
  step = 1;
  // Waits the full 200 ms, because a check made at once could pass before the Pointer's pose had
  // even arrived.
  EXPECT_FALSE(readable(wake, 200)) << "a tool nobody follows";
  step = 2;
  EXPECT_TRUE(readable(wake, 5000)) << "the needle's pose";
  EXPECT_TRUE(readable(wake, 0)) << "until cleared";
  client->ClearWake();
  EXPECT_FALSE(readable(wake, 0));
  step = 3;
  EXPECT_TRUE(readable(wake, 5000)) << "the server hanging up";
  EXPECT_TRUE(WaitForState(client, vtkAcuvaneTrackerClient::Lost));
}
