// The OpenIGTLink stream reader: poses out of TRANSFORM and POSITION messages however the
// stream is cut, every kind of damaged message skipped, counted, and followed by the next, and
// a header claiming too much ending the stream.
#include "AcuvaneTrackerMessages.h"
#include "vtkAcuvaneTrackerMessageReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
using Reader = vtkAcuvaneTrackerMessageReader;

// Row-major 4x4: a quarter turn about z with the translation in elements 3, 7 and 11. Each value
// is exact in a 32-bit float, so the trip through the message loses nothing and the tests can
// compare with EXPECT_DOUBLE_EQ.
const double Pose[16] = { 0, -1, 0, 10.5, 1, 0, 0, -20.25, 0, 0, 1, 300, 0, 0, 0, 1 };

// Hands the bytes to Feed in slices of `piece`, the last one cut to what is left, and gathers the
// poses of all calls in one vector, since Feed appends.
std::vector<vtkAcuvaneTrackerPose> FeedInPieces(Reader& reader, const std::string& bytes,
  std::size_t piece)
{
  std::vector<vtkAcuvaneTrackerPose> poses;
  for (std::size_t at = 0; at < bytes.size(); at += piece)
  {
    const std::size_t n = std::min(piece, bytes.size() - at);
    reader.Feed(reinterpret_cast<const unsigned char*>(bytes.data() + at), n, poses);
  }
  return poses;
}

std::string Good()
{
  return AcuvaneTransformMessage("NeedleToTracker", Pose);
}
}

TEST(AcuvaneTrackerMessageReader, ATransformComesOutWholeHoweverTheStreamIsCut)
{
  const std::string stream =
    AcuvaneTransformMessage("NeedleToTracker", Pose, 1700000000u, 0x80000000u) +
    AcuvaneTransformMessage("ReferenceToTracker", Pose);
  // One byte at a time; 7, which does not divide the 58-byte header; exactly a header; exactly a
  // message (58 + 48 = 106); and both messages in one call.
  for (std::size_t piece : { std::size_t(1), std::size_t(7), std::size_t(58), std::size_t(106),
         stream.size() })
  {
    SCOPED_TRACE(piece);
    Reader reader;
    const auto poses = FeedInPieces(reader, stream, piece);
    ASSERT_EQ(poses.size(), 2u);
    EXPECT_EQ(poses[0].Name, "NeedleToTracker");
    EXPECT_EQ(poses[1].Name, "ReferenceToTracker");
    // The fraction 0x80000000 is 2^31 of 2^32, half a second, which a double holds exactly beside
    // the whole seconds.
    EXPECT_DOUBLE_EQ(poses[0].TimeStamp, 1700000000.5);
    for (int i = 0; i < 16; ++i)
    {
      EXPECT_DOUBLE_EQ(poses[0].Matrix[i], Pose[i]) << "element " << i;
    }
    EXPECT_EQ(reader.GetNumberOfDrops(), 0u);
    EXPECT_EQ(reader.GetNumberOfPoses(), 2u);
  }
}

TEST(AcuvaneTrackerMessageReader, PositionsGiveTheirRotationFromTheQuaternion)
{
  // 90 degrees about z: x goes to y.
  const float position[3] = { 1.0f, 2.0f, 3.0f };
  // The sine and cosine of half of 90 degrees are both sqrt(0.5), so z and w of the quaternion are
  // equal.
  const float quarter = static_cast<float>(std::sqrt(0.5));
  const float quaternion[4] = { 0.0f, 0.0f, quarter, quarter };
  const double turned[16] = { 0, -1, 0, 1, 1, 0, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1 };
  const double still[16] = { 1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1 };
  const struct
  {
    int Floats; // position, quaternion x, y, z (and w)
    const double* Expected;
  } cases[] = {
    { 7, turned },
    { 6, turned },
    { 3, still },
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.Floats);
    Reader reader;
    const auto poses =
      FeedInPieces(reader, AcuvanePositionMessage("Needle", position, quaternion, c.Floats), 5);
    ASSERT_EQ(poses.size(), 1u);
    for (int i = 0; i < 16; ++i)
    {
      // A tolerance is needed here because sqrt(0.5) was rounded to a float on its way.
      EXPECT_NEAR(poses[0].Matrix[i], c.Expected[i], 1e-6) << "element " << i;
    }
  }
}

TEST(AcuvaneTrackerMessageReader, DamagedMessagesAreSkippedAndCountedAndTheNextIsRead)
{
  // A valid body, used again below so that a case such as the wrong version or CRC has just that
  // one thing wrong with it.
  const std::string transformBody = Good().substr(58);
  // Built through a whole message and cut out again, so the NaN is in the byte order of the
  // stream.
  std::string nanBody;
  {
    double broken[16];
    std::copy(Pose, Pose + 16, broken);
    broken[3] = std::numeric_limits<double>::quiet_NaN();
    nanBody = AcuvaneTransformMessage("NeedleToTracker", broken).substr(58);
  }
  // Poses no tracker measures: 10 m and a little from its origin, or rotated by a matrix
  // that turns a tool-tip offset of 150 mm into a tip 4.5e40 mm away.
  double far[16], stretched[16];
  std::copy(Pose, Pose + 16, far);
  // Each axis alone is well below 10 m; only the length over all three, 5773.6 * sqrt(3), goes
  // beyond it. A check axis by axis would miss this pose.
  far[3] = far[7] = far[11] = 5773.6; // 10000.1 mm
  std::copy(Pose, Pose + 16, stretched);
  // Still below the largest float (about 3.4e38), so it arrives finite and has to be caught as
  // Implausible, not as MalformedBody.
  stretched[2] = 3e38;
  const float farPosition[3] = { 0.0f, 0.0f, -10000.5f };
  const float noTurn[4] = { 0.0f, 0.0f, 0.0f, 1.0f };
  const struct
  {
    const char* What;
    std::string Bytes;
    int Drop;
  } cases[] = {
    { "version 2", AcuvaneMessage(2, "TRANSFORM", "N", transformBody, 48),
      Reader::UnsupportedVersion },
    { "unknown type", AcuvaneMessage(1, "STRING", "N", "0123456789", 10), Reader::UnknownType },
    { "empty unknown", AcuvaneMessage(1, "GET_STATUS", "N", "", 0), Reader::UnknownType },
    { "transform of 40 bytes", AcuvaneMessage(1, "TRANSFORM", "N", transformBody.substr(0, 40), 40),
      Reader::MalformedBody },
    { "position of 20 bytes", AcuvaneMessage(1, "POSITION", "N", std::string(20, '\0'), 20),
      Reader::MalformedBody },
    { "not a number", AcuvaneMessage(1, "TRANSFORM", "N", nanBody, 48), Reader::MalformedBody },
    { "zero quaternion", AcuvaneMessage(1, "POSITION", "N", std::string(28, '\0'), 28),
      Reader::MalformedBody },
    { "CRC mismatch", AcuvaneMessage(1, "TRANSFORM", "N", transformBody, 48, false),
      Reader::BadCRC },
    { "transform 10 m away", AcuvaneTransformMessage("N", far), Reader::Implausible },
    { "position 10 m away", AcuvanePositionMessage("N", farPosition, noTurn, 7),
      Reader::Implausible },
    { "rotation element 3e38", AcuvaneTransformMessage("N", stretched), Reader::Implausible },
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.What);
    Reader reader;
    // The pieces are larger than both messages together, so the damaged and the good one arrive in
    // a single Feed, which has to carry on after the drop.
    const auto poses = FeedInPieces(reader, c.Bytes + Good(), 4096);
    ASSERT_EQ(poses.size(), 1u) << "the message after it";
    EXPECT_EQ(poses[0].Name, "NeedleToTracker");
    for (int drop = 0; drop < Reader::NumberOfDrops; ++drop)
    {
      // Looks at all the counters, so a message counted under a second kind fails as well as one
      // counted under the wrong kind.
      EXPECT_EQ(reader.GetDropCounts()[drop], drop == c.Drop ? 1u : 0u)
        << Reader::GetDropName(drop);
    }
    // End would add a Truncated if the skipped message had left bytes in the buffer or a body
    // still expected.
    reader.End();
    EXPECT_EQ(reader.GetNumberOfDrops(), 1u) << "nothing left over";
  }
}

TEST(AcuvaneTrackerMessageReader, PosesJustWithinTheBoundsAreKept)
{
  // With elements 0 and 5 changed the matrix is no longer a rotation. It is still kept: the reader
  // bounds the size of each element and the distance, and does not test for orthogonality.
  double edge[16];
  std::copy(Pose, Pose + 16, edge);
  edge[3] = 9990.0; // 9994.5 mm from the origin
  edge[0] = -1.0; // rounding past -1 and 1 as a sender's float rotation may
  edge[5] = 1.0000001;
  Reader reader;
  const auto poses = FeedInPieces(reader, AcuvaneTransformMessage("N", edge), 64);
  ASSERT_EQ(poses.size(), 1u);
  EXPECT_DOUBLE_EQ(poses[0].Matrix[3], 9990.0);
  EXPECT_EQ(reader.GetNumberOfDrops(), 0u);
}

// Passed over, such a body would swallow every message after it.
TEST(AcuvaneTrackerMessageReader, AHeaderClaimingABodyBeyondTheLimitEndsTheStream)
{
  // The first claim is one byte over the limit and its body is really sent; the second is the
  // largest 64-bit number, with only 100 bytes behind it. Both must be refused from the header
  // alone.
  const struct
  {
    std::uint64_t Claim;
    std::size_t Sent; // of the body, before the next message
  } cases[] = {
    { Reader::MaximumBodySize + 1, Reader::MaximumBodySize + 1 },
    { ~std::uint64_t(0), 100 },
  };
  for (const auto& c : cases)
  {
    const std::uint64_t claim = c.Claim;
    // The good message at the end must not come out: after the refusal the reader takes no more
    // bytes.
    const std::string stream = Good() +
      AcuvaneMessage(1, "TRANSFORM", "N", std::string(c.Sent, 'x'), claim) + Good();
    for (std::size_t piece : { std::size_t(7), std::size_t(4096) })
    {
      SCOPED_TRACE(std::to_string(claim) + " in pieces of " + std::to_string(piece));
      Reader reader;
      const auto poses = FeedInPieces(reader, stream, piece);
      EXPECT_EQ(poses.size(), 1u) << "the message before it only";
      EXPECT_EQ(reader.GetRefusedBodySize(), claim);
      // End must not count the refused message a second time as truncated.
      reader.End();
      EXPECT_EQ(reader.GetDropCounts()[Reader::OversizedBody], 1u);
      EXPECT_EQ(reader.GetNumberOfDrops(), 1u) << "nothing more counted";
    }
  }
  // A refused size of 0 is how callers tell that nothing was refused.
  Reader fine;
  FeedInPieces(fine, Good(), 7);
  EXPECT_EQ(fine.GetRefusedBodySize(), 0u);
}

TEST(AcuvaneTrackerMessageReader, AMessageCutOffByTheEndOfTheStreamIsTruncated)
{
  const std::string good = Good();
  // Cuts after one byte, one byte short of a header, right after a header, and one byte short of a
  // message. At 58 the reader's buffer is empty, and only the body it still expects shows that
  // something is missing.
  for (std::size_t kept : { std::size_t(1), std::size_t(57), std::size_t(58), good.size() - 1 })
  {
    SCOPED_TRACE(kept);
    Reader reader;
    EXPECT_TRUE(FeedInPieces(reader, good + good.substr(0, kept), 9).size() == 1);
    reader.End();
    EXPECT_EQ(reader.GetDropCounts()[Reader::Truncated], 1u);
    EXPECT_STREQ(Reader::GetDropName(Reader::Truncated), "truncated");
  }
  // The counterpart: a stream that ends on a message boundary counts no drop.
  Reader whole;
  FeedInPieces(whole, good, 3);
  whole.End();
  EXPECT_EQ(whole.GetNumberOfDrops(), 0u);
}

TEST(AcuvaneTrackerMessageReader, ADeviceNameFillingItsFieldEndsThere)
{
  // Twenty characters leave no room for a terminating zero, so the reader has to stop at the
  // field's size and not run on into the time stamp.
  const std::string twenty = "ABCDEFGHIJKLMNOPQRST";
  const std::string body = Good().substr(58);
  Reader reader;
  const auto poses = FeedInPieces(reader, AcuvaneMessage(1, "TRANSFORM", twenty, body, 48), 64);
  ASSERT_EQ(poses.size(), 1u);
  EXPECT_EQ(poses[0].Name, twenty);
}
