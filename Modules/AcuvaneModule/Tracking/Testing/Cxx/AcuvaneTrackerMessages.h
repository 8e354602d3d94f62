// OpenIGTLink messages for the tracking tests and the fuzz target's seeds: well-formed
// transforms packed by the library itself, positions, and the damaged kinds a receiver must survive, built byte by
// byte (58-byte header: version, type, device name, time stamp, body size, CRC of the body; all
// big-endian).
#ifndef AcuvaneTrackerMessages_h
#define AcuvaneTrackerMessages_h

#include <igtlTransformMessage.h>
#include <igtl_util.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

inline std::string AcuvaneTransformMessage(
  const std::string& name, const double m[16], unsigned int seconds = 0, unsigned int fraction = 0)
{
  igtl::Matrix4x4 matrix;
  for (int i = 0; i < 16; ++i)
  {
    matrix[i / 4][i % 4] = static_cast<float>(m[i]);
  }
  auto message = igtl::TransformMessage::New();
  message->SetDeviceName(name.c_str());
  message->SetMatrix(matrix);
  message->SetTimeStamp(seconds, fraction);
  message->Pack();
  return std::string(static_cast<const char*>(message->GetPackPointer()), message->GetPackSize());
}

inline void AcuvanePutBigEndian(std::string& bytes, std::size_t at, std::uint64_t value, int size)
{
  for (int i = size - 1; i >= 0; --i, value >>= 8)
  {
    bytes[at + i] = static_cast<char>(value & 0xff);
  }
}

// A header as a server would write it, for any body; `claimedSize` may lie about the body.
inline std::string AcuvaneMessage(int version, const std::string& type, const std::string& name,
  const std::string& body, std::uint64_t claimedSize, bool goodCRC = true)
{
  std::string bytes(58, '\0');
  AcuvanePutBigEndian(bytes, 0, static_cast<std::uint64_t>(version), 2);
  bytes.replace(2, std::min<std::size_t>(type.size(), 12), type.substr(0, 12));
  bytes.replace(14, std::min<std::size_t>(name.size(), 20), name.substr(0, 20));
  AcuvanePutBigEndian(bytes, 42, claimedSize, 8);
  std::string copy = body;
  std::uint64_t crc =
    crc64(reinterpret_cast<unsigned char*>(&copy[0]), copy.size(), 0) ^ (goodCRC ? 0u : 1u);
  AcuvanePutBigEndian(bytes, 50, crc, 8);
  return bytes + body;
}

// A POSITION message of `floats` values: the position, then the quaternion (x, y, z, w) or its
// first three. Built here: the library's own packing of the position-only form (1.11) writes
// past its buffer.
inline std::string AcuvanePositionMessage(
  const std::string& name, const float position[3], const float quaternion[4], int floats)
{
  std::string body(4 * floats, '\0');
  for (int i = 0; i < floats; ++i)
  {
    const float value = i < 3 ? position[i] : quaternion[i - 3];
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    AcuvanePutBigEndian(body, 4 * i, bits, 4);
  }
  return AcuvaneMessage(1, "POSITION", name, body, body.size());
}

#endif
