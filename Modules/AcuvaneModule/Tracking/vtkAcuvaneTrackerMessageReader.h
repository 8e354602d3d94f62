/// vtkAcuvaneTrackerMessageReader takes an OpenIGTLink byte stream apart into tool poses. The
/// tracker client feeds it what each receive gives, in any pieces; TRANSFORM and POSITION
/// messages whose CRC matches come out as poses, everything else is skipped and counted.
///
/// Contracts:
/// - A pose's Matrix is the tool's frame in the sender's frame (for a tracking server: tool to
///   tracker), row by row, translation in millimetres. Name is the message's device name, up to
///   its first NUL (at most 20 bytes).
/// - Skipped, each under its own count: a header version other than 1, a type other than
///   TRANSFORM and POSITION, a known type with a body of the wrong size or a non-finite value,
///   a CRC that does not match, a pose that no tracker measures (IsPlausible), and, at End, a
///   message left incomplete. Nothing is allocated beyond one header and one known body,
///   whatever the stream claims.
/// - A header claiming a body beyond MaximumBodySize ends the stream: it counts as an
///   oversized body, GetRefusedBodySize() tells its claim, and Feed takes nothing more. Passing
///   over such a body would let one header swallow the rest of the connection.
/// - A plain C++ class, not a vtkObject: the client's network thread owns one per connection and
///   nothing in it reports through VTK.
#ifndef vtkAcuvaneTrackerMessageReader_h
#define vtkAcuvaneTrackerMessageReader_h

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct vtkAcuvaneTrackerPose
{
  std::string Name;
  double Matrix[16];
  /// The sender's time stamp in seconds; 0 when it sent none.
  double TimeStamp = 0.0;
};

class vtkAcuvaneTrackerMessageReader
{
public:
  /// Far above any tracking message, below anything a receiver should hold.
  static constexpr std::uint64_t MaximumBodySize = 16u << 20;
  /// Millimetres from the sender's origin beyond which a pose's position is not believed.
  static constexpr double MaximumDistance = 10000.0;
  /// A rotation's elements are cosines; this leaves room for a sender's rounding.
  static constexpr double MaximumRotationElement = 1.01;

  enum Drop
  {
    OversizedBody,
    UnsupportedVersion,
    UnknownType,
    MalformedBody,
    BadCRC,
    Implausible,
    Truncated,
    NumberOfDrops
  };
  using DropCounts = std::array<std::uint64_t, NumberOfDrops>;
  /// "oversized body", "unsupported version", ... as the operator reads them.
  static const char* GetDropName(int drop);

  /// Takes the next bytes of the stream; the poses completed by them are appended to `poses`.
  void Feed(const unsigned char* data, std::size_t size, std::vector<vtkAcuvaneTrackerPose>& poses);
  /// The stream has ended: a message begun and not finished counts as truncated.
  void End();

  /// The body size claimed by the header that ended the stream; 0 while none did.
  std::uint64_t GetRefusedBodySize() const { return this->RefusedBodySize; }
  /// A pose (row by row) whose rotation elements are at most MaximumRotationElement and whose
  /// position is within MaximumDistance of the origin.
  static bool IsPlausible(const double matrix[16]);

  const DropCounts& GetDropCounts() const { return this->Drops; }
  std::uint64_t GetNumberOfDrops() const;
  std::uint64_t GetNumberOfPoses() const { return this->Poses; }

private:
  void TakeHeader();
  void TakeBody(std::vector<vtkAcuvaneTrackerPose>& poses);
  bool ReadTransform(vtkAcuvaneTrackerPose& pose);
  bool ReadPosition(vtkAcuvaneTrackerPose& pose);

  enum class Expecting
  {
    Header,
    Body,
    Skip,
    Nothing
  };
  Expecting Next = Expecting::Header;
  std::vector<unsigned char> Buffer;
  std::uint64_t BodySize = 0;
  std::uint64_t SkipLeft = 0;
  std::uint64_t RefusedBodySize = 0;
  std::uint64_t BodyCRC = 0;
  std::string Type;
  vtkAcuvaneTrackerPose Current;
  DropCounts Drops{};
  std::uint64_t Poses = 0;
};

#endif
