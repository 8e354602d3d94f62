// Volume headers read through the archetype storage node: the input is written to a temporary
// folder once as a NRRD file and once as a MetaImage file, and each is read into a volume node
// that holds an earlier volume. Detached data files the header names are usually missing. A
// failed read leaves the node's volume as it was; a successful one gives a volume whose voxel
// count is that of its dimensions.
#include "FuzzCheck.h"
#include "FuzzTemporaryFolder.h"

#include "vtkSCNXScalarVolumeNode.h"
#include "vtkSCNXVolumeArchetypeStorageNode.h"

#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkObject.h>
#include <vtkPointData.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include <sys/stat.h>

namespace
{
std::string Folder;

void ReadAs(const char* name, const uint8_t* data, size_t size)
{
  const std::string file = Folder + "/" + name;
  std::ofstream(file.c_str(), std::ios::binary | std::ios::trunc)
    .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  vtkNew<vtkSCNXScalarVolumeNode> volume;
  vtkNew<vtkImageData> earlier;
  earlier->SetDimensions(2, 2, 2);
  earlier->AllocateScalars(VTK_SHORT, 1);
  volume->SetAndObserveImageData(earlier);

  vtkNew<vtkSCNXVolumeArchetypeStorageNode> storage;
  storage->SetFileName(file.c_str());
  int read = 0;
  FUZZ_NO_THROW(read = storage->ReadData(volume));
  vtkImageData* image = volume->GetImageData();
  if (!read)
  {
    FUZZ_CHECK(image == earlier.GetPointer());
    return;
  }
  FUZZ_CHECK(image != nullptr && image->GetPointData()->GetScalars() != nullptr);
  int dims[3];
  image->GetDimensions(dims);
  FUZZ_CHECK(dims[0] >= 1 && dims[1] >= 1 && dims[2] >= 1);
  FUZZ_CHECK(image->GetPointData()->GetScalars()->GetNumberOfTuples() ==
    static_cast<vtkIdType>(dims[0]) * dims[1] * dims[2]);
}
}

// ITK's NRRD library leaks its error text and zlib state on gzip data cut short (26 KB a file),
// and MetaIO's inflater its buffers on compressed data it cannot inflate (20 bytes): theirs to
// mend, and not what this target looks for.
extern "C" const char* __lsan_default_suppressions()
{
  return "leak:libITKNrrdIO\nleak:MET_UncompressStream\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  // Bad input is reported through VTK's error macro on every run; the checks read the results.
  vtkObject::GlobalWarningDisplayOff();
  // The reader's clean copies of DICOM files go beside the volume's folder: gone when the
  // target ends, however it ends.
  Folder = FuzzTemporaryFolder() + "/volume";
  FUZZ_CHECK(mkdir(Folder.c_str(), 0700) == 0);
  setenv("TMPDIR", FuzzTemporaryFolder().c_str(), 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  ReadAs("volume.nrrd", data, size);
  ReadAs("volume.mha", data, size);
  return 0;
}
