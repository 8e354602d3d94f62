// Tracking logs read for replay (acuvane-tracker-sim --replay). A refused log gives no records
// and says where ("line N: ..."); an accepted one gives finite poses whose time goes forward
// within each session, and reads the same again.
#include "FuzzCheck.h"

#include "vtkAcuvaneTrackingLog.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace
{
bool Finite(const double* values, int count)
{
  for (int i = 0; i < count; ++i)
  {
    if (!std::isfinite(values[i]))
    {
      return false;
    }
  }
  return true;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::istringstream in(text);
  std::vector<vtkAcuvaneTrackingRecord> records;
  std::string error;
  bool accepted = false;
  FUZZ_NO_THROW(accepted = vtkAcuvaneTrackingLog::Read(in, records, error));
  if (!accepted)
  {
    FUZZ_CHECK(records.empty());
    FUZZ_CHECK(error.rfind("line ", 0) == 0);
    return 0;
  }
  FUZZ_CHECK(error.empty());
  for (std::size_t i = 0; i < records.size(); ++i)
  {
    const vtkAcuvaneTrackingRecord& r = records[i];
    FUZZ_CHECK(std::isfinite(r.Seconds) && std::isfinite(r.TimeStamp) && Finite(r.Tip, 3));
    FUZZ_CHECK(Finite(r.Needle, 16) && (!r.Referenced || Finite(r.Reference, 16)));
    FUZZ_CHECK(!r.Gated || std::isfinite(r.GateDisplacement));
    if (i > 0 && records[i - 1].Session == r.Session)
    {
      FUZZ_CHECK(r.Seconds >= records[i - 1].Seconds && r.TimeStamp >= records[i - 1].TimeStamp);
    }
  }
  std::istringstream again(text);
  std::vector<vtkAcuvaneTrackingRecord> second;
  FUZZ_CHECK(vtkAcuvaneTrackingLog::Read(again, second, error));
  FUZZ_CHECK(second.size() == records.size());
  return 0;
}
