// Images as the DICOM receiver's network brings them, fed to its store, with the request that
// carries them: the first byte picks the transfer syntax among those taken, the second the SOP
// class, then the request's SOP Instance UID up to a NUL, then the data set. Each is stored
// twice, once for that request and once for a fixed one.
// A stored image lies in the store under folders named by UIDs only; a refused one leaves
// nothing; the store's count of bytes is what its folder holds.
#include "FuzzCheck.h"

#include "vtkDICOMStore.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/oflog/oflog.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace
{
std::string Folder;

std::uintmax_t FilesUnder(const std::string& folder, std::uintmax_t& bytes)
{
  std::uintmax_t files = 0;
  bytes = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
  {
    if (entry.is_regular_file())
    {
      ++files;
      bytes += entry.file_size();
    }
  }
  return files;
}

void Store(vtkDICOMStore& store, const uint8_t* data, size_t size, const std::string& syntax,
  const std::string& sopClass, const std::string& instance)
{
  std::uintmax_t before = 0;
  const std::uintmax_t filesBefore = FilesUnder(Folder, before);
  vtkDICOMStore::Result result;
  FUZZ_NO_THROW(result = store.Store(data, size, syntax, sopClass, instance));
  std::uintmax_t after = 0;
  const std::uintmax_t filesAfter = FilesUnder(Folder, after);
  FUZZ_CHECK(store.GetUsedBytes() == after);
  if (result.DIMSEStatus != vtkDICOMStore::Stored)
  {
    FUZZ_CHECK(!result.Error.empty() && result.File.empty());
    FUZZ_CHECK(filesAfter == filesBefore && after == before);
    return;
  }
  FUZZ_CHECK(vtkDICOMStore::IsUID(result.StudyUID) && vtkDICOMStore::IsUID(result.SeriesUID) &&
    vtkDICOMStore::IsUID(result.InstanceUID));
  FUZZ_CHECK(result.File ==
    Folder + "/" + result.StudyUID + "/" + result.SeriesUID + "/" + result.InstanceUID + ".dcm");
  FUZZ_CHECK(fs::is_regular_file(result.File));
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  OFLog::configure(OFLogger::FATAL_LOG_LEVEL);
  char pattern[] = "/tmp/acuvane-fuzz-store-XXXXXX";
  FUZZ_CHECK(mkdtemp(pattern) != nullptr);
  Folder = pattern;
  std::atexit([] { fs::remove_all(Folder); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 2)
  {
    return 0;
  }
  const auto& syntaxes = vtkDICOMStore::GetTransferSyntaxes();
  const auto& classes = vtkDICOMStore::GetSOPClasses();
  const std::string syntax = syntaxes[data[0] % syntaxes.size()];
  const std::string sopClass = classes[data[1] % classes.size()];
  size_t at = 2;
  std::string instance;
  while (at < size && data[at] != 0 && instance.size() < 80)
  {
    instance += static_cast<char>(data[at++]);
  }
  at += at < size ? 1 : 0;
  // Each input meets an empty store.
  for (const auto& entry : fs::directory_iterator(Folder))
  {
    fs::remove_all(entry.path());
  }
  vtkDICOMStore store(Folder);
  store.SetDiskReserve(0);
  store.SetMaximumImageSize(1 << 20);
  Store(store, data + at, size - at, syntax, sopClass, instance);
  Store(store, data + at, size - at, syntax, "1.2.840.10008.5.1.4.1.1.2", "1.2.3");
  return 0;
}
