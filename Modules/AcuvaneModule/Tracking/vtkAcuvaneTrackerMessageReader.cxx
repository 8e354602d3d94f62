/*
 * Turns an OpenIGTLink byte stream, cut at any point, into poses. Feed is a state machine over
 * Next: it gathers a header in Buffer, TakeHeader decides whether the body is read, skipped or
 * ends the stream, and TakeBody checks and decodes it and appends the pose to the caller's vector.
 * Type, Current, BodySize and BodyCRC carry the header's content over to the body, which may come
 * in a later call. A rejected message adds one to its kind in Drops. End belongs after the last
 * Feed, to count a message left incomplete.
 */
#include "vtkAcuvaneTrackerMessageReader.h"

#include <igtl_header.h>
#include <igtl_position.h>
#include <igtl_transform.h>
#include <igtl_util.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Three, six and seven 32-bit floats: the position alone, with x, y, z of the quaternion, and with
// w as well.
constexpr std::uint64_t PositionOnlySize = 12;
constexpr std::uint64_t PositionQuaternion3Size = 24;
constexpr std::uint64_t PositionFullSize = 28;

// Any type but TRANSFORM is measured as a POSITION, so the caller must have ruled out other types
// first.
bool IsKnownBodySize(const std::string& type, std::uint64_t size)
{
  if (type == "TRANSFORM")
  {
    return size == IGTL_TRANSFORM_SIZE;
  }
  return size == PositionOnlySize || size == PositionQuaternion3Size || size == PositionFullSize;
}

// Upper 32 bits whole seconds, lower 32 bits the fraction of a second.
double Seconds(igtl_uint64 stamp)
{
  // A lower half of 0x80000000 gives 2147483648 / 4294967296 = 0.5.
  return static_cast<double>(stamp >> 32) +
    static_cast<double>(stamp & 0xffffffffu) / 4294967296.0;
}

// The fields of a header are padded with zeros but have no terminator when full, so the search is
// bounded by the field's size.
std::string FixedText(const char* text, std::size_t size)
{
  return std::string(text, std::find(text, text + size, '\0'));
}
}

const char* vtkAcuvaneTrackerMessageReader::GetDropName(int drop)
{
  // Indexed by the drop kind, so the order must follow the enumerators.
  static const char* const names[NumberOfDrops] = { "oversized body", "unsupported version",
    "unknown type", "malformed body", "CRC mismatch", "implausible pose", "truncated" };
  return drop >= 0 && drop < NumberOfDrops ? names[drop] : "";
}

std::uint64_t vtkAcuvaneTrackerMessageReader::GetNumberOfDrops() const
{
  std::uint64_t total = 0;
  for (std::uint64_t count : this->Drops)
  {
    total += count;
  }
  return total;
}

void vtkAcuvaneTrackerMessageReader::Feed(
  const unsigned char* data, std::size_t size, std::vector<vtkAcuvaneTrackerPose>& poses)
{
  while (size > 0 && this->Next != Expecting::Nothing)
  {
    if (this->Next == Expecting::Skip)
    {
      // The minimum is taken in 64 bits before narrowing, so a large SkipLeft is not cut short.
      const std::size_t n =
        static_cast<std::size_t>(std::min<std::uint64_t>(this->SkipLeft, size));
      this->SkipLeft -= n;
      data += n;
      size -= n;
      if (this->SkipLeft == 0)
      {
        this->Next = Expecting::Header;
      }
      continue;
    }
    // The cast loses nothing: TakeHeader lets only the few known body sizes through to this state.
    // None of them is zero, so a body needs at least one more byte and the loop gets to TakeBody.
    const std::size_t wanted = this->Next == Expecting::Header
      ? IGTL_HEADER_SIZE
      : static_cast<std::size_t>(this->BodySize);
    const std::size_t n = std::min(wanted - this->Buffer.size(), size);
    this->Buffer.insert(this->Buffer.end(), data, data + n);
    data += n;
    size -= n;
    if (this->Buffer.size() < wanted)
    {
      // The part gathered so far stays in Buffer for the next call.
      break;
    }
    if (this->Next == Expecting::Header)
    {
      this->TakeHeader();
    }
    else
    {
      this->TakeBody(poses);
    }
  }
}

void vtkAcuvaneTrackerMessageReader::TakeHeader()
{
  igtl_header header;
  std::memcpy(&header, this->Buffer.data(), IGTL_HEADER_SIZE);
  this->Buffer.clear();
  igtl_header_convert_byte_order(&header);
  this->Type = FixedText(header.name, IGTL_HEADER_TYPE_SIZE);
  this->Current.Name = FixedText(header.device_name, IGTL_HEADER_NAME_SIZE);
  this->Current.TimeStamp = Seconds(header.timestamp);
  this->BodySize = header.body_size;
  this->BodyCRC = header.crc;

  // Checked before version and type, so the limit holds for messages that would only be skipped
  // too.
  if (this->BodySize > MaximumBodySize)
  {
    ++this->Drops[OversizedBody];
    this->RefusedBodySize = this->BodySize;
    this->Next = Expecting::Nothing;
    return;
  }
  // The first fault found names the drop: a message of another version is not looked at for its
  // type or size.
  int drop = -1;
  if (header.version != IGTL_HEADER_VERSION)
  {
    drop = UnsupportedVersion;
  }
  else if (this->Type != "TRANSFORM" && this->Type != "POSITION")
  {
    drop = UnknownType;
  }
  else if (!IsKnownBodySize(this->Type, this->BodySize))
  {
    drop = MalformedBody;
  }
  if (drop < 0)
  {
    this->Next = Expecting::Body;
    return;
  }
  // The body is passed over: the next header follows it, so the stream stays in step.
  ++this->Drops[drop];
  this->SkipLeft = this->BodySize;
  // A message without a body, such as a bare GET_STATUS, is followed directly by the next header.
  this->Next = this->SkipLeft > 0 ? Expecting::Skip : Expecting::Header;
}

void vtkAcuvaneTrackerMessageReader::TakeBody(std::vector<vtkAcuvaneTrackerPose>& poses)
{
  // Set first, so that each return below leaves the reader waiting for a header.
  this->Next = Expecting::Header;
  // Computed over the bytes as they came; the conversion to host byte order is done later, on
  // copies.
  if (crc64(this->Buffer.data(), this->Buffer.size(), 0) != this->BodyCRC)
  {
    ++this->Drops[BadCRC];
    this->Buffer.clear();
    return;
  }
  const bool read = this->Type == "TRANSFORM" ? this->ReadTransform(this->Current)
                                              : this->ReadPosition(this->Current);
  this->Buffer.clear();
  if (!read || !std::all_of(this->Current.Matrix, this->Current.Matrix + 16,
                 [](double v) { return std::isfinite(v); }))
  {
    ++this->Drops[MalformedBody];
    return;
  }
  if (!IsPlausible(this->Current.Matrix))
  {
    ++this->Drops[Implausible];
    return;
  }
  poses.push_back(this->Current);
  ++this->Poses;
}

bool vtkAcuvaneTrackerMessageReader::IsPlausible(const double m[16])
{
  for (int row = 0; row < 3; ++row)
  {
    for (int column = 0; column < 3; ++column)
    {
      // Written as a negated <=, so that a NaN is rejected too.
      if (!(std::fabs(m[4 * row + column]) <= MaximumRotationElement))
      {
        return false;
      }
    }
  }
  // The length of the translation, not each axis: 5773.6 on all three gives about 10000.2. The
  // squares are of doubles that came from floats, so they cannot overflow.
  return std::sqrt(m[3] * m[3] + m[7] * m[7] + m[11] * m[11]) <= MaximumDistance;
}

// The body holds the rotation's three columns, then the translation (12 floats).
bool vtkAcuvaneTrackerMessageReader::ReadTransform(vtkAcuvaneTrackerPose& pose)
{
  igtl_float32 values[12];
  std::memcpy(values, this->Buffer.data(), sizeof(values));
  igtl_transform_convert_byte_order(values);
  double* m = pose.Matrix;
  for (int row = 0; row < 3; ++row)
  {
    for (int column = 0; column < 4; ++column)
    {
      // Turns columns into rows: m[1] comes from values[3], the first element of the second
      // column, and the translation m[3], m[7], m[11] from values[9] to values[11].
      m[4 * row + column] = values[3 * column + row];
    }
  }
  m[12] = m[13] = m[14] = 0.0;
  m[15] = 1.0;
  return true;
}

// Position, then the rotation as a unit quaternion (x, y, z, w); a body of three floats has no
// rotation, one of six leaves out w (taken non-negative).
bool vtkAcuvaneTrackerMessageReader::ReadPosition(vtkAcuvaneTrackerPose& pose)
{
  igtl_position position;
  // A shorter body fills only the front of the structure. With three floats the quaternion's x, y,
  // z stay 0, and w = 1 below makes it the identity.
  std::memset(&position, 0, sizeof(position));
  std::memcpy(&position, this->Buffer.data(), this->Buffer.size());
  if (this->Buffer.size() == PositionOnlySize)
  {
    igtl_position_convert_byte_order_position_only(&position);
    position.quaternion[3] = 1.0f;
  }
  else if (this->Buffer.size() == PositionQuaternion3Size)
  {
    igtl_position_convert_byte_order_quaternion3(&position);
    const double x = position.quaternion[0], y = position.quaternion[1],
                 z = position.quaternion[2];
    // What is left of the unit length for w: z = 0.7071 alone leaves 0.5, so w is 0.7071 again.
    const double ww = 1.0 - (x * x + y * y + z * z);
    // Rounding may push the sum slightly over 1, which is let through and taken as w = 0 below. A
    // clearly longer vector or a NaN is refused.
    if (!(ww >= -1e-6))
    {
      return false;
    }
    position.quaternion[3] = static_cast<igtl_float32>(std::sqrt(std::max(0.0, ww)));
  }
  else
  {
    igtl_position_convert_byte_order(&position);
  }
  double x = position.quaternion[0], y = position.quaternion[1], z = position.quaternion[2],
         w = position.quaternion[3];
  const double norm = std::sqrt(x * x + y * y + z * z + w * w);
  // A quaternion of almost no length has no direction to normalise, and dividing by it would give
  // meaningless values.
  if (!(norm > 1e-6) || !std::isfinite(norm))
  {
    return false;
  }
  x /= norm;
  y /= norm;
  z /= norm;
  w /= norm;
  double* m = pose.Matrix;
  // For z = w = 0.7071 this gives m[0] = 0, m[1] = -1 and m[4] = 1, the quarter turn about z.
  m[0] = 1 - 2 * (y * y + z * z);
  m[1] = 2 * (x * y - z * w);
  m[2] = 2 * (x * z + y * w);
  m[4] = 2 * (x * y + z * w);
  m[5] = 1 - 2 * (x * x + z * z);
  m[6] = 2 * (y * z - x * w);
  m[8] = 2 * (x * z - y * w);
  m[9] = 2 * (y * z + x * w);
  m[10] = 1 - 2 * (x * x + y * y);
  m[3] = position.position[0];
  m[7] = position.position[1];
  m[11] = position.position[2];
  m[12] = m[13] = m[14] = 0.0;
  m[15] = 1.0;
  return true;
}

// Counts at most one truncated message, also when a header came whole but no byte of its body did.
// The counts stay, and the reader can start on a new header afterwards.
void vtkAcuvaneTrackerMessageReader::End()
{
  // A message being skipped was counted when its header came.
  if (!this->Buffer.empty() || this->Next == Expecting::Body)
  {
    ++this->Drops[Truncated];
  }
  this->Buffer.clear();
  // A refused stream stays ended; End does not open it again.
  this->Next = this->Next == Expecting::Nothing ? Expecting::Nothing : Expecting::Header;
  this->SkipLeft = 0;
}
