// Byte streams from a tracking server taken apart by the tracker client's message reader. The
// first byte chooses how the stream is cut into receives; the reader must give the same poses
// and the same drop counts however it is cut, every pose finite, plausible and rigid in its last
// row, every name at most 20 bytes without a NUL, and no more messages than the stream has
// headers for.
#include "FuzzCheck.h"

#include "vtkAcuvaneTrackerMessageReader.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
struct Result
{
  std::vector<vtkAcuvaneTrackerPose> Poses;
  vtkAcuvaneTrackerMessageReader::DropCounts Drops{};
  std::uint64_t RefusedBodySize = 0;
};

Result Read(const uint8_t* data, size_t size, size_t piece)
{
  vtkAcuvaneTrackerMessageReader reader;
  Result result;
  for (size_t at = 0; at < size; at += piece)
  {
    const size_t n = size - at < piece ? size - at : piece;
    FUZZ_NO_THROW(reader.Feed(data + at, n, result.Poses));
  }
  reader.End();
  result.Drops = reader.GetDropCounts();
  result.RefusedBodySize = reader.GetRefusedBodySize();
  FUZZ_CHECK(reader.GetNumberOfPoses() == result.Poses.size());
  return result;
}

bool Same(const vtkAcuvaneTrackerPose& a, const vtkAcuvaneTrackerPose& b)
{
  for (int i = 0; i < 16; ++i)
  {
    if (a.Matrix[i] != b.Matrix[i])
    {
      return false;
    }
  }
  return a.Name == b.Name && a.TimeStamp == b.TimeStamp;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size == 0)
  {
    return 0;
  }
  const size_t piece = 1 + data[0] % 64;
  ++data;
  --size;
  const Result whole = Read(data, size, size ? size : 1);
  const Result cut = Read(data, size, piece);

  FUZZ_CHECK(whole.Drops == cut.Drops);
  FUZZ_CHECK(whole.RefusedBodySize == cut.RefusedBodySize);
  FUZZ_CHECK(whole.Poses.size() == cut.Poses.size());
  std::uint64_t messages = whole.Poses.size();
  for (size_t n = 0; n < whole.Poses.size(); ++n)
  {
    const vtkAcuvaneTrackerPose& pose = whole.Poses[n];
    FUZZ_CHECK(Same(pose, cut.Poses[n]));
    FUZZ_CHECK(pose.Name.size() <= 20 && pose.Name.find('\0') == std::string::npos);
    for (double value : pose.Matrix)
    {
      FUZZ_CHECK(std::isfinite(value));
    }
    FUZZ_CHECK(vtkAcuvaneTrackerMessageReader::IsPlausible(pose.Matrix));
    FUZZ_CHECK(pose.Matrix[12] == 0 && pose.Matrix[13] == 0 && pose.Matrix[14] == 0 &&
      pose.Matrix[15] == 1);
  }
  for (std::uint64_t count : whole.Drops)
  {
    messages += count;
  }
  // Every message, whole or dropped, began with a header of 58 bytes; a truncated one may be
  // the last, begun with a single byte.
  FUZZ_CHECK(messages <= size / 58 + 1);
  return 0;
}
