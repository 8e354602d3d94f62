// ITK first: X11-free, but keeps the include order the library relies on.
#include "AcuvaneFileChecks.h"
#include "AcuvaneTestSupport.h"
#include <itkImage.h>
#include <itkImageFileWriter.h>
#include <itkMetaDataObject.h>

#include "vtkAcuvanePhantomVolumes.h"
#include "vtkAcuvanePhantomImageWriter.h"
#include "vtkSCNXITKImageReader.h"
#include "vtkSCNXScalarVolumeNode.h"
#include "vtkSCNXScalarVolumeDisplayNode.h"
#include "vtkSCNXVolumeHistogram.h"
#include "vtkSCNXVolumeArchetypeStorageNode.h"
#include "vtkSCNXVolumeFileCheck.h"

#include <vtkCallbackCommand.h>
#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkShortArray.h>
#include <vtksys/Directory.hxx>
#include <vtksys/SystemTools.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// A 5 x 4 x 3 volume whose voxel (i, j, k) holds i + 10 j + 100 k, rotated by 90 degrees about
// the LPS z axis (i runs along +P, j along -L), spacing 0.5 x 1 x 2 mm, first voxel at LPS
// (1, 2, 3).
using SmallImage = itk::Image<short, 3>;
SmallImage::Pointer MakeSmallImage()
{
  auto image = SmallImage::New();
  SmallImage::RegionType region;
  region.SetSize({ { 5, 4, 3 } });
  image->SetRegions(region);
  SmallImage::SpacingType spacing;
  spacing[0] = 0.5;
  spacing[1] = 1.0;
  spacing[2] = 2.0;
  image->SetSpacing(spacing);
  SmallImage::PointType origin;
  origin[0] = 1.0;
  origin[1] = 2.0;
  origin[2] = 3.0;
  image->SetOrigin(origin);
  SmallImage::DirectionType d;
  d.Fill(0.0);
  d(1, 0) = 1.0;  // i -> +P
  d(0, 1) = -1.0; // j -> -L
  d(2, 2) = 1.0;
  image->SetDirection(d);
  image->Allocate();
  for (int k = 0; k < 3; ++k)
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 5; ++i)
        image->SetPixel({ { i, j, k } }, static_cast<short>(i + 10 * j + 100 * k));
  return image;
}

void WriteSmallImage(const std::string& fileName)
{
  // ITK's writer finds the file formats through the IO factories the reader registers.
  vtkSCNXITKImageReader::RegisterIOFactories();
  auto writer = itk::ImageFileWriter<SmallImage>::New();
  writer->SetInput(MakeSmallImage());
  writer->SetFileName(fileName);
  writer->Update();
}

// IJK-to-RAS of the small image: LPS = o + D diag(s) ijk, RAS = diag(-1, -1, 1) LPS.
// Column i: D e0 * 0.5 = (0, 0.5, 0) LPS -> (0, -0.5, 0) RAS; column j: (-1, 0, 0) LPS ->
// (1, 0, 0) RAS; column k: (0, 0, 2); origin (1, 2, 3) LPS -> (-1, -2, 3) RAS.
const double SmallIJKToRAS[16] = { 0, 1, 0, -1, -0.5, 0, 0, -2, 0, 0, 2, 3, 0, 0, 0, 1 };

void ExpectMatrixNear(vtkMatrix4x4* m, const double* expected, const char* what)
{
  for (int i = 0; i < 16; ++i)
  {
    EXPECT_NEAR(m->GetData()[i], expected[i], 1e-6)
      << what << ": element (" << i / 4 << ", " << i % 4 << ")";
  }
}

// The shared data folder; beside the source tree when the variable is not passed on.
// A DICOM series of 3 x 2 x 4 int16 voxels in `folder`, one file a slice in name order, slice
// `damaged` replaced by what `damage` makes of its bytes. Returns its name.
std::string WriteSeries(const std::string& folder, int damaged,
  const std::function<std::string(const std::string&)>& damage)
{
  vtksys::SystemTools::MakeDirectory(folder);
  vtkNew<vtkAcuvanePhantomImageWriter> writer;
  writer->SetDimensions(3, 2, 4);
  const std::vector<int16_t> voxels(3 * 2 * 4, 100);
  EXPECT_TRUE(writer->WriteDICOMSeries(voxels, folder)) << writer->GetErrorText();
  vtksys::Directory files;
  files.Load(folder);
  std::vector<std::string> names;
  for (unsigned long i = 0; i < files.GetNumberOfFiles(); ++i)
  {
    if (!vtksys::SystemTools::FileIsDirectory(folder + "/" + files.GetFile(i)))
    {
      names.push_back(folder + "/" + files.GetFile(i));
    }
  }
  std::sort(names.begin(), names.end());
  const std::string slice = names.at(damaged);
  AcuvaneWriteFile(slice, damage(AcuvaneReadFile(slice)));
  return slice;
}

// Damage for WriteSeries: the first `size` bytes kept.
std::function<std::string(const std::string&)> CutTo(size_t size)
{
  return [size](const std::string& bytes) { return bytes.substr(0, size); };
}

// Damage for WriteSeries: the value of the implicit VR element `tag` (group, element, little
// endian) replaced by `value`, padded with blanks to the length it had.
std::function<std::string(const std::string&)> SetValue(const std::string& tag, std::string value)
{
  return [tag, value](std::string bytes) {
    const size_t at = bytes.find(tag);
    const size_t length = static_cast<unsigned char>(bytes.at(at + 4)) |
      static_cast<unsigned char>(bytes.at(at + 5)) << 8;
    std::string padded = value;
    padded.resize(length, ' ');
    return bytes.replace(at + 8, length, padded);
  };
}

std::string Trimmed(std::string s)
{
  while (!s.empty() && s.back() == ' ')
  {
    s.pop_back();
  }
  return s;
}

std::string Tag(vtkSCNXVolumeNode* volume, const char* key)
{
  std::string value;
  itk::ExposeMetaData<std::string>(volume->GetMetaDataDictionary(), key, value);
  return value;
}

// The process's peak resident memory in kB (VmHWM), or -1 when /proc does not tell.
long PeakResidentKB()
{
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
  {
    if (line.rfind("VmHWM:", 0) == 0)
    {
      return std::atol(line.c_str() + 6);
    }
  }
  return -1;
}

short LargeVolumeVoxel(int i, int j, int k)
{
  return static_cast<short>((i + 3 * j + 7 * k) % 4096);
}
} // namespace

TEST(SCNXVolumeArchetypeStorageNode, Defaults)
{
  vtkNew<vtkSCNXVolumeArchetypeStorageNode> node;
  EXPECT_EQ(node->GetFileName(), nullptr);
  EXPECT_EQ(node->GetCenterImage(), 0);
  EXPECT_EQ(node->GetSingleFile(), 0);
  EXPECT_EQ(node->GetUseOrientationFromFile(), 1);
  EXPECT_STREQ(node->GetNodeTagName(), "VolumeArchetypeStorage");
}

TEST(SCNXVolumeArchetypeStorageNode, ReadsEachFormatWithItsGeometryInRAS)
{
  AcuvaneTempDir dir("acuvane-volume");
  for (const char* name :
    { "small.nrrd", "small.nii.gz", "small.nii", "small.mha", "small.mhd", "small one.mhd" })
  {
    SCOPED_TRACE(name);
    const std::string file = dir.Path + "/" + name;
    WriteSmallImage(file);

    vtkNew<vtkSCNXVolumeArchetypeStorageNode> storage;
    storage->SetFileName(file.c_str());
    EXPECT_NE(storage->CanReadFile(), 0);
    vtkNew<vtkSCNXScalarVolumeNode> volume;
    ASSERT_EQ(storage->ReadData(volume), 1);

    vtkImageData* image = volume->GetImageData();
    ASSERT_NE(image, nullptr);
    int dims[3];
    image->GetDimensions(dims);
    EXPECT_EQ(dims[0], 5);
    EXPECT_EQ(dims[1], 4);
    EXPECT_EQ(dims[2], 3);
    double origin[3], spacing[3];
    image->GetOrigin(origin);
    image->GetSpacing(spacing);
    for (int c = 0; c < 3; ++c)
    {
      EXPECT_EQ(origin[c], 0.0);
      EXPECT_EQ(spacing[c], 1.0);
    }
    EXPECT_EQ(image->GetScalarType(), VTK_SHORT);
    // Voxel order: i fastest.
    for (int k = 0; k < 3; ++k)
      for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 5; ++i)
          ASSERT_EQ(image->GetScalarComponentAsDouble(i, j, k, 0), i + 10 * j + 100 * k)
            << i << " " << j << " " << k;

    vtkNew<vtkMatrix4x4> m;
    volume->GetIJKToRASMatrix(m);
    ExpectMatrixNear(m, SmallIJKToRAS, "IJKToRAS");
    // Voxel (4, 3, 2) lies at LPS (1 - 3, 2 + 2, 3 + 4) = (-2, 4, 7), RAS (2, -4, 7).
    const double ijk[4] = { 4, 3, 2, 1 };
    double ras[4];
    m->MultiplyPoint(ijk, ras);
    EXPECT_NEAR(ras[0], 2.0, 1e-6);
    EXPECT_NEAR(ras[1], -4.0, 1e-6);
    EXPECT_NEAR(ras[2], 7.0, 1e-6);

    vtkNew<vtkMatrix4x4> rasToIJK, product;
    volume->GetRASToIJKMatrix(rasToIJK);
    vtkMatrix4x4::Multiply4x4(rasToIJK, m, product);
    const double identity[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
    ExpectMatrixNear(product, identity, "RASToIJK * IJKToRAS");

    vtkNew<vtkMatrix4x4> directions;
    volume->GetIJKToRASDirectionMatrix(directions);
    const double unit[16] = { 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
    ExpectMatrixNear(directions, unit, "direction matrix");
  }
}

TEST(SCNXVolumeArchetypeStorageNode, ReadsAMetaImageWhoseSlicesAreNumberedFiles)
{
  AcuvaneTempDir dir("acuvane-volume");
  // Slice k of 1 x 2 shorts holds k and 10 + k (little endian).
  for (int k = 1; k <= 3; ++k)
  {
    AcuvaneWriteFile(dir.Path + "/s0" + std::to_string(k) + ".raw",
      std::string{ static_cast<char>(k), 0, static_cast<char>(10 + k), 0 });
  }
  // Every number given, and all of them left out (1, 1 more each slice).
  for (const char* pattern : { "s%02d.raw 1 3 1", "s%02d.raw" })
  {
    SCOPED_TRACE(pattern);
    const std::string header = AcuvaneWriteFile(dir.Path + "/numbered.mhd",
      std::string("ObjectType = Image\nNDims = 3\nDimSize = 1 2 3\nElementType = MET_SHORT\n"
                  "BinaryDataByteOrderMSB = False\nElementDataFile = ") + pattern + "\n");
    vtkNew<vtkSCNXVolumeArchetypeStorageNode> storage;
    storage->SetFileName(header.c_str());
    vtkNew<vtkSCNXScalarVolumeNode> volume;
    AcuvaneErrorRecorder errors(storage);
    ASSERT_EQ(storage->ReadData(volume), 1) << errors.All();
    vtkImageData* image = volume->GetImageData();
    for (int k = 0; k < 3; ++k)
    {
      EXPECT_EQ(image->GetScalarComponentAsDouble(0, 0, k, 0), k + 1);
      EXPECT_EQ(image->GetScalarComponentAsDouble(0, 1, k, 0), k + 11);
    }
  }
}

TEST(SCNXVolumeArchetypeStorageNode, OptionsCentreTheImageAndIgnoreItsOrientation)
{
  AcuvaneTempDir dir("acuvane-volume");
  const std::string file = dir.Path + "/small.nrrd";
  WriteSmallImage(file);

  struct Case
  {
    int Center;
    int UseOrientation;
    double Expected[16];
  };
  const Case cases[] = {
    // Centred: the midpoint of voxels (0,0,0) and (4,3,2) is at RAS 0: the translation is
    // -(M * (2, 1.5, 1)) = -(1.5, -1, 2).
    { 1, 1, { 0, 1, 0, -1.5, -0.5, 0, 0, 1, 0, 0, 2, -2, 0, 0, 0, 1 } },
    // Orientation ignored: axes are L, P, S, so i runs along -R and j along -A.
    { 0, 0, { -0.5, 0, 0, -1, 0, -1, 0, -2, 0, 0, 2, 3, 0, 0, 0, 1 } },
  };
  for (const Case& c : cases)
  {
    vtkNew<vtkSCNXVolumeArchetypeStorageNode> storage;
    storage->SetFileName(file.c_str());
    storage->SetCenterImage(c.Center);
    storage->SetUseOrientationFromFile(c.UseOrientation);
    vtkNew<vtkSCNXScalarVolumeNode> volume;
    ASSERT_EQ(storage->ReadData(volume), 1);
    vtkNew<vtkMatrix4x4> m;
    volume->GetIJKToRASMatrix(m);
    ExpectMatrixNear(m, c.Expected, c.Center ? "centred" : "no orientation");
  }
}

TEST(SCNXVolumeArchetypeStorageNode, RaisesProgressWhileReading)
{
  AcuvaneTempDir dir("acuvane-volume");
  const std::string file = dir.Path + "/small.mha";
  WriteSmallImage(file);
  vtkNew<vtkSCNXVolumeArchetypeStorageNode> storage;
  storage->SetFileName(file.c_str());
  std::vector<double> progress;
  vtkNew<vtkCallbackCommand> observer;
  observer->SetClientData(&progress);
  observer->SetCallback([](vtkObject*, unsigned long, void* clientData, void* callData) {
    static_cast<std::vector<double>*>(clientData)->push_back(*static_cast<double*>(callData));
  });
  storage->AddObserver(vtkCommand::ProgressEvent, observer);
  vtkNew<vtkSCNXScalarVolumeNode> volume;
  ASSERT_EQ(storage->ReadData(volume), 1);
  ASSERT_GE(progress.size(), 2u);
  EXPECT_EQ(progress.front(), 0.0);
  EXPECT_EQ(progress.back(), 1.0);
  for (size_t i = 1; i < progress.size(); ++i)
  {
    EXPECT_GE(progress[i], progress[i - 1]);
  }
}

TEST(SCNXVolumeArchetypeStorageNode, ReadsALargeFileIntoOneBufferWithEveryVoxel)
{
  // 64 MB, written a slice at a time so that the test itself holds no second copy.
  const int size[3] = { 512, 512, 128 };
  AcuvaneTempDir dir("acuvane-volume");
  const std::string file = dir.Path + "/large.nrrd";
  {
    std::ofstream out(file, std::ios::binary);
    out << "NRRD0004\ntype: short\ndimension: 3\nsizes: " << size[0] << " " << size[1] << " "
        << size[2] << "\nspace: left-posterior-superior\n"
        << "space directions: (1,0,0) (0,1,0) (0,0,1)\nspace origin: (0,0,0)\n"
        << "endian: little\nencoding: raw\n\n";
    std::vector<short> slice(static_cast<size_t>(size[0]) * size[1]);
    for (int k = 0; k < size[2]; ++k)
    {
      for (int j = 0; j < size[1]; ++j)
      {
        for (int i = 0; i < size[0]; ++i)
        {
          slice[static_cast<size_t>(j) * size[0] + i] = LargeVolumeVoxel(i, j, k);
        }
      }
      out.write(reinterpret_cast<const char*>(slice.data()),
        static_cast<std::streamsize>(slice.size() * sizeof(short)));
    }
    ASSERT_TRUE(out.good());
  }
  const long volumeKB = static_cast<long>(size[0]) * size[1] * size[2] * sizeof(short) / 1024;
  const long before = PeakResidentKB();
  if (before < 0)
  {
    GTEST_SKIP() << "no /proc/self/status";
  }

  vtkNew<vtkSCNXVolumeArchetypeStorageNode> storage;
  storage->SetFileName(file.c_str());
  vtkNew<vtkSCNXScalarVolumeNode> volume;
  ASSERT_EQ(storage->ReadData(volume), 1);
  const long growth = PeakResidentKB() - before;
  EXPECT_LT(growth, volumeKB * 5 / 4) << "peak grew by " << growth << " kB for a volume of "
                                      << volumeKB << " kB: the voxels were held twice";

  vtkImageData* image = volume->GetImageData();
  ASSERT_NE(image, nullptr);
  int dims[3];
  image->GetDimensions(dims);
  ASSERT_EQ(std::vector<int>(dims, dims + 3), std::vector<int>(size, size + 3));
  const auto* voxels = static_cast<const short*>(image->GetScalarPointer());
  long wrong = 0;
  std::string first;
  for (int k = 0; k < size[2]; ++k)
  {
    for (int j = 0; j < size[1]; ++j)
    {
      for (int i = 0; i < size[0]; ++i)
      {
        const short value = *voxels++;
        if (value != LargeVolumeVoxel(i, j, k) && wrong++ == 0)
        {
          first = std::to_string(i) + " " + std::to_string(j) + " " + std::to_string(k) +
            ": " + std::to_string(value);
        }
      }
    }
  }
  EXPECT_EQ(wrong, 0) << "first wrong voxel " << first;
}

TEST(SCNXVolumeArchetypeStorageNode, BadFilesGiveAClearErrorAndLeaveTheVolumeUntouched)
{
  AcuvaneTempDir dir("acuvane-volume");
  const std::string good = dir.Path + "/good.nrrd";
  WriteSmallImage(good);
  const std::string goodBytes = AcuvaneReadFile(good);
  // A NRRD header that promises more voxels than the file holds.
  const std::string truncated = AcuvaneWriteFile(dir.Path + "/truncated.nrrd",
    goodBytes.substr(0, goodBytes.size() - 40));
  const std::string text = AcuvaneWriteFile(dir.Path + "/notes.nrrd", "this is not an image\n");
  const std::string empty = AcuvaneWriteFile(dir.Path + "/empty.dcm", "");
  const std::string junk =
    AcuvaneWriteFile(dir.Path + "/junk.mha", std::string("\x00\xff\x13\x7f", 4));
  // A file named "\": taking the backslash for a separator makes it its folder, a DICOM scan.
  const std::string backslash = AcuvaneWriteFile(dir.Path + "/\\", "");
  const std::string emptyDir = dir.Path + "/no dicom here";
  vtksys::SystemTools::MakeDirectory(emptyDir);
  const std::string cutHeader =
    AcuvaneWriteFile(dir.Path + "/cut-header.nrrd", goodBytes.substr(0, goodBytes.find("sizes") + 9));
  // A header claiming more voxels along one axis than an int holds, with no data behind it.
  const std::string wide = AcuvaneWriteFile(dir.Path + "/wide.nrrd",
    "NRRD0004\ntype: unsigned char\ndimension: 3\nsizes: 2200000000 1 1\nencoding: raw\n\n");
  const std::string huge = AcuvaneWriteFile(dir.Path + "/huge.nrrd",
    "NRRD0004\ntype: short\ndimension: 3\nsizes: 2000000000 2000000000 1\nendian: little\nencoding: raw\n\n");
  // Dimension counts ITK's readers trust: MetaImage's loops on a huge or negative one (the
  // first as fuzzing found it) or reads the next line for a missing one; NRRD's overruns a
  // fixed array on 10 or more.
  const std::string manyDims = AcuvaneWriteFile(dir.Path + "/many-dims.mha",
    "ObjectType = Image\nNDims = 11111111111111111111111111111111113\nDimSize = 100000 100000 "
    "100000\nElementType = MEUDOT_BLE\nElementDa\x8c\x9e\xb9\x96\x93\x9a\xdf\xcc LOCAL\n");
  // A line without a separator joins "ElementDataFile" to its key: ITK's reader then takes the
  // voxels for header (and looped for ever on a count the fuzzer put there).
  const std::string joined = AcuvaneWriteFile(dir.Path + "/joined-key.mha",
    "ObjectType = Image\nNDims = 3\nDimSize = 2 2 2\nElementType = MET_SHORT\n"
    "ElementByteOrderMSB False\nElementDataFile = LOCAL\n" + std::string(16, '\0'));
  // A key cut by a NUL is the key before it, as ITK's reader compares keys: here the data file
  // pattern with a zero step (SIGFPE).
  const std::string nulKey = AcuvaneWriteFile(dir.Path + "/nul-in-key.mha",
    "ObjectType: Image\nNDims: 3\nDimSize: 1 2 3\nElementType: MET_SHORT\nElementDataFile" +
      std::string(8, '\0') + ": s% 1 3 0\n");
  const auto shortsWithDims = [](const std::string& ndims) {
    return "ObjectType = Image\nNDims =" + ndims +
      "\nDimSize = 5 4 3\nElementType = MET_SHORT\nElementDataFile = LOCAL\n";
  };
  const std::string negativeDims =
    AcuvaneWriteFile(dir.Path + "/negative-dims.mha", shortsWithDims(" -5"));
  const std::string dimsNextLine =
    AcuvaneWriteFile(dir.Path + "/dims-next-line.mha", shortsWithDims("\n2147483648"));
  // Numbered data files ITK's reader divides by a zero step for (given or worked out), loops
  // on counting down, hands to sprintf as a format or into a fixed buffer, or leaks on
  // when they are missing.
  const auto numberedSlices = [&dir](const char* name, const std::string& pattern) {
    return AcuvaneWriteFile(dir.Path + "/" + name,
      "ObjectType = Image\nNDims = 3\nDimSize = 1 2 3\nElementType = MET_SHORT\n"
      "ElementDataFile = " + pattern + "\n");
  };
  const std::string zeroStep = numberedSlices("zero-step.mhd", "s%d.raw 1 3 0");
  const std::string zeroStepWorkedOut = numberedSlices("zero-step-worked-out.mhd", "s%d.raw 1 3");
  const std::string countsDown = numberedSlices("counts-down.mhd", "s%d.raw 3 1 -1");
  const std::string formats = numberedSlices("formats.mhd", "%s%s%s%s 1 3 1");
  const std::string wideNumber = numberedSlices("wide-number.mhd", "s%999d.raw 1 3 1");
  const std::string unnumbered = numberedSlices("unnumbered.mhd", "s%d.raw 1 3 1");
  const std::string nrrdDims = AcuvaneWriteFile(dir.Path + "/many-dims.nrrd",
    "NRRD0004\ntype: short\ndimension: 10\nsizes: 1 1 1 1 1 1 1 1 1 1\nendian: little\n"
    "encoding: raw\n\nxy");
  const std::string detached = AcuvaneWriteFile(dir.Path + "/detached.nhdr",
    "NRRD0004\ntype: short\ndimension: 3\nsizes: 5 4 3\nendian: little\nencoding: raw\n"
    "data file: gone.raw\n");
  // A MetaImage data file named with a space is one file; ITK's reader leaks when it is gone.
  const std::string spaced = AcuvaneWriteFile(dir.Path + "/spaced.mhd",
    "ObjectType = Image\nNDims = 3\nDimSize = 5 4 3\nElementType = MET_SHORT\n"
    "ElementDataFile = gone data.raw\n");
  // A MetaImage whose data file is 70 bytes short of its 5 x 4 x 3 shorts.
  const std::string meta = dir.Path + "/short.mhd";
  WriteSmallImage(meta);
  const std::string metaData = dir.Path + "/short.raw";
  AcuvaneWriteFile(metaData, AcuvaneReadFile(metaData).substr(0, 50));
  // DICOM series of 4 slices: one with its last pixels cut, one cut past its file meta header
  // so short that the series scanner passes over it.
  const std::string cutPixels = dir.Path + "/cut pixels";
  const std::string cutSlice = WriteSeries(
    cutPixels, 2, [](const std::string& bytes) { return bytes.substr(0, bytes.size() - 10); });
  const std::string cutShort = dir.Path + "/cut short";
  const std::string droppedSlice = WriteSeries(cutShort, 1, CutTo(700));
  // Attributes GDCM trusts: 32 bits allocated with 16 stored (it asserts), a Pixel Data that
  // claims 4 GiB (it allocates them).
  const std::string bits32 = dir.Path + "/bits 32";
  const std::string bits32Slice =
    WriteSeries(bits32, 1, SetValue(std::string("\x28\0\0\x01", 4), std::string("\x20\0", 2)));
  const std::string samples = dir.Path + "/2 samples";
  const std::string samplesSlice =
    WriteSeries(samples, 1, SetValue(std::string("\x28\0\x02\0", 4), std::string("\x02\0", 2)));
  const std::string claims = dir.Path + "/claims 4 GiB";
  const std::string claimsSlice = WriteSeries(claims, 2, [](std::string bytes) {
    return bytes.replace(bytes.find(std::string("\xe0\x7f\x10\0", 4)) + 4, 4, "\xf0\xff\xff\xff");
  });
  // Cut inside the header of the patient's name: the elements cannot be read one after the
  // other to the end (GDCM's own readings of such files allocated gigabytes).
  const std::string misread = dir.Path + "/misread";
  const std::string misreadSlice = WriteSeries(misread, 1, [](std::string bytes) {
    return bytes.substr(0, bytes.find(std::string("\x10\0\x10\0", 4)) + 5);
  });
  // A slice without Instance Number (its number moved to Acquisition Number) at the position of
  // another: GDCM, unable to order by position, orders by Instance Number and crashed.
  const std::string unordered = dir.Path + "/unordered";
  const std::string unorderedSlice = WriteSeries(unordered, 1, [](std::string bytes) {
    bytes = SetValue(std::string("\x20\0\x32\0", 4), "9\\9\\9")(bytes);
    return bytes.replace(bytes.find(std::string("\x20\0\x13\0", 4)), 4, "\x20\0\x12\0", 4);
  });
  const std::string samePlace = unordered + "/IM0003.dcm";
  AcuvaneWriteFile(
    samePlace, SetValue(std::string("\x20\0\x32\0", 4), "9\\9\\9")(AcuvaneReadFile(samePlace)));
  // Rows, an unsigned short, of three bytes: GDCM asserted turning it into text.
  const std::string oddRows = dir.Path + "/odd rows";
  const std::string oddRowsSlice = WriteSeries(oddRows, 1, [](std::string bytes) {
    const size_t at = bytes.find(std::string("\x28\0\x10\0", 4));
    return bytes.replace(at + 4, 4, std::string("\x03\0\0\0", 4)).insert(at + 10, 1, '\0');
  });
  // The patient's name (implicit VR) claiming 2 GiB, which GDCM would allocate.
  const std::string nameClaims = dir.Path + "/name claims 2 GiB";
  const std::string nameClaimsSlice = WriteSeries(nameClaims, 1, [](std::string bytes) {
    return bytes.replace(bytes.find(std::string("\x10\0\x10\0", 4)) + 4, 4, "\xf0\xff\xff\x7f");
  });
  // A meta header and elements of no tag the dictionary knows: GDCM, given what is left, read
  // past a meta header ending its file and asserted.
  const std::string nothingLeft = dir.Path + "/nothing left";
  const std::string nothingLeftSlice = WriteSeries(nothingLeft, 1, [](const std::string& bytes) {
    return CutTo(386)(bytes) + std::string(16, '\0');
  });
  // A slice whose rescale slope needs another voxel type than the first slice's: ITK converted
  // its values into the first one's type, out of range.
  const std::string rescaled = dir.Path + "/rescaled";
  const std::string rescaledSlice =
    WriteSeries(rescaled, 1, SetValue(std::string("\x28\0\x53\x10", 4), "10"));
  // Slices placed from their tags: a position that is no number, two slices at one position.
  const std::string nanPosition = dir.Path + "/nan position";
  WriteSeries(nanPosition, 1, SetValue(std::string("\x20\0\x32\0", 4), "nan\\0\\0"));
  const std::string duplicate = dir.Path + "/duplicate";
  vtksys::SystemTools::MakeDirectory(duplicate);
  const std::string firstSlice = WriteSeries(duplicate, 0, [](const std::string& b) { return b; });
  const std::string firstBytes = AcuvaneReadFile(firstSlice);
  const size_t positionAt = firstBytes.find(std::string("\x20\0\x32\0", 4));
  WriteSeries(duplicate, 1,
    SetValue(std::string("\x20\0\x32\0", 4),
      firstBytes.substr(positionAt + 8, static_cast<unsigned char>(firstBytes[positionAt + 4]))));
  // Headers in the other forms ITK reads: MetaImage's "Key: value" (a zero step), a key longer
  // than ITK's buffer, a numbered pattern whose numbers overflow, a NUL after a NRRD's "raw".
  const std::string colonForm = AcuvaneWriteFile(dir.Path + "/colon-form.mhd",
    "ObjectType: Image\nNDims: 3\nDimSize: 1 2 3\nElementType: MET_SHORT\n"
    "ElementDataFile: s%d.raw 1 3 0\n");
  const std::string longKey = AcuvaneWriteFile(dir.Path + "/long-key.mha",
    "ObjectType = Image\nNDims = 3\n" + std::string(300, 'K') +
      " = 1\nDimSize = 1 1 1\nElementType = MET_UCHAR\nElementDataFile = LOCAL\nx");
  const std::string overflowing = numberedSlices("overflowing.mhd", "s%d.raw -5 99999999999999999999 1");
  const std::string nulEncoding = AcuvaneWriteFile(dir.Path + "/nul-encoding.nrrd",
    std::string("NRRD0004\ntype: short\ndimension: 3\nsizes: 1000 1000 1000\nendian: little\n"
                "encoding: raw\0x\n\nxy", 88));
  // MetaImage slices listed one file a line, the second missing.
  AcuvaneWriteFile(dir.Path + "/list0.raw", std::string(4, '\0'));
  const std::string listed = AcuvaneWriteFile(dir.Path + "/listed.mhd",
    "ObjectType = Image\nNDims = 3\nDimSize = 2 2 2\nElementType = MET_UCHAR\n"
    "ElementDataFile = LIST\nlist0.raw\nlist1.raw\n");
  // A key after a vertical tab and a value cut by a NUL, as ITK's reader takes them: the data
  // file "gone" (ITK's reader leaked its stream failing to open it).
  const std::string tabbedKey = AcuvaneWriteFile(dir.Path + "/tabbed-key.mhd",
    "ObjectType = Image\nNDims = 3\nDimSize = 2 2 2\nElementType = MET_UCHAR\n"
    "\vElementDataFile = gone" + std::string(1, '\0') + "T.raw\n");
  // Compressed, the same list loaded as zeros.
  const std::string zippedList = AcuvaneWriteFile(dir.Path + "/zipped-list.mhd",
    "ObjectType = Image\nNDims = 3\nDimSize = 2 2 2\nElementType = MET_UCHAR\n"
    "CompressedData = True\nElementDataFile = LIST\nlist0.raw\nlist1.raw\n");
  // NIfTI with 50 bytes of its voxels, plain and compressed; a compressed MetaImage cut; gzip
  // NRRD data of 120 bytes whose header claims 2 GiB and 12 GiB.
  const std::string nifti = dir.Path + "/short.nii";
  WriteSmallImage(nifti);
  const std::string niftiBytes = AcuvaneReadFile(nifti);
  AcuvaneWriteFile(nifti, niftiBytes.substr(0, niftiBytes.size() - 70));
  const std::string niftiGz = dir.Path + "/short.nii.gz";
  const std::string zippedMeta = dir.Path + "/cut-zipped.mha";
  const std::string zippedNRRD = dir.Path + "/zipped.nrrd";
  for (const std::string& file : { niftiGz, zippedMeta, zippedNRRD })
  {
    vtkSCNXITKImageReader::RegisterIOFactories();
    auto writer = itk::ImageFileWriter<SmallImage>::New();
    writer->SetInput(MakeSmallImage());
    writer->SetFileName(file);
    writer->UseCompressionOn();
    writer->Update();
  }
  const std::string niftiGzBytes = AcuvaneReadFile(niftiGz);
  AcuvaneWriteFile(niftiGz, niftiGzBytes.substr(0, niftiGzBytes.size() - 30));
  const std::string zippedMetaBytes = AcuvaneReadFile(zippedMeta);
  AcuvaneWriteFile(zippedMeta, zippedMetaBytes.substr(0, zippedMetaBytes.size() - 30));
  std::string zipped = AcuvaneReadFile(zippedNRRD);
  zipped.replace(zipped.find("sizes: 5 4 3"), 12, "sizes: 1024 1024 1024");
  const std::string bomb2 = AcuvaneWriteFile(dir.Path + "/claims 2 GiB.nrrd", zipped);
  zipped.replace(zipped.find("sizes: 1024 1024 1024"), 21, "sizes: 2048 2048 1536");
  const std::string bomb12 = AcuvaneWriteFile(dir.Path + "/claims 12 GiB.nrrd", zipped);

  struct Case
  {
    std::string File;
    int Readable;        // expected CanReadFile
    std::string Says;    // in the error besides the file name
  };
  const Case cases[] = {
    { dir.Path + "/missing.nrrd", 0, "No such file or directory" },
    { text, 0, "no reader" },
    { empty, 0, "no reader" },
    { junk, 0, "no reader" },
    { backslash, 0, "no reader" },
    { emptyDir, 0, "holds no DICOM series" },
    { truncated, 1, "" },
    { cutHeader, 1, "" },
    { wide, 1, "the header gives 2200000000 x 1 x 1 voxels; each axis must have 1 to 2147483647" },
    { huge, 1, "of this machine's memory" },
    { manyDims, 1, "its header gives NDims '111111111111111111111111...'; a volume has 1 to 4 dimensions" },
    { negativeDims, 1, "its header gives NDims '-5'" },
    { dimsNextLine, 1, "its header gives NDims ''" },
    { nrrdDims, 1, "its header gives dimension '10'" },
    { zeroStep, 1, "its data file pattern 's%d.raw 1 3 0' does not number one file for each of its 3 slices" },
    { zeroStepWorkedOut, 1, "its data file pattern 's%d.raw 1 3' does not number" },
    { countsDown, 1, "its data file pattern 's%d.raw 3 1 -1' does not number" },
    { formats, 1, "its data file pattern '%s%s%s%s 1 3 1' does not number" },
    { wideNumber, 1, "its data file pattern 's%999d.raw 1 3 1' does not number" },
    { unnumbered, 1, "its data file '" + dir.Path + "/s1.raw' is missing" },
    { detached, 1, "its data file '" + dir.Path + "/gone.raw' is missing" },
    { spaced, 1, "its data file '" + dir.Path + "/gone data.raw' is missing" },
    { meta, 1, "its data file '" + metaData + "' holds 50 bytes of voxels where the header gives 120" },
    { cutPixels, 1, "slice '" + cutSlice + "' is cut short: it holds 2 bytes of pixel data of 12" },
    { cutPixels + "/IM0001.dcm", 1, "slice '" + cutSlice + "' is cut short" },
    { cutShort, 1, "slice '" + droppedSlice + "': element (0010,0020) claims 18 bytes; the file holds 16 more" },
    { bits32, 1, "slice '" + bits32Slice + "' has Bits Allocated 32 and Bits Stored 16" },
    { bits32Slice, 1, "slice '" + bits32Slice + "' has Bits Allocated 32" },
    { samples, 1, "slice '" + samplesSlice + "' has 2 samples per pixel" },
    { claims, 1, "slice '" + claimsSlice + "' claims 4294967280 bytes of pixel data; the file holds 12" },
    { nulKey, 1, "its data file pattern 's% 1 3 0' does not number" },
    { joined, 1, "its header's line 5 has no '=' or ':', which would join it to the lines after it" },
    { unordered, 1, "slice '" + unorderedSlice + "' has no Instance Number, and the slices of its series have no distinct Image Position (Patient) either" },
    { oddRows, 1, "slice '" + oddRowsSlice + "' is a damaged DICOM file" },
    { misread, 1, "slice '" + misreadSlice + "' is a damaged DICOM file" },
    { nameClaims, 1, "slice '" + nameClaimsSlice + "': element (0010,0010) claims 2147483632" },
    { nothingLeft, 1, "slice '" + nothingLeftSlice + "' cannot be read as DICOM" },
    { nothingLeftSlice, 1, "slice '" + nothingLeftSlice + "' cannot be read: it holds no image attributes" },
    { rescaled, 1, "slice '" + rescaledSlice + "' holds voxels of another type (int, from its rescale slope and intercept) than the series' first slice (short)" },
    { nanPosition, 1, "slice IM0002.dcm has no valid Image Position" },
    { duplicate, 1, "IM0002.dcm" },
    { colonForm, 1, "its data file pattern 's%d.raw 1 3 0' does not number" },
    { longKey, 1, "its header has a key of 301 bytes or more; keys are shorter than 255 bytes" },
    { overflowing, 1, "its data file pattern 's%d.raw -5 99999999999999999999 1' does not number" },
    { nulEncoding, 1, "bytes of voxels where the header gives 2000000000" },
    { listed, 1, "its data file '" + dir.Path + "/list1.raw' is missing" },
    { zippedList, 1, "its data files are a LIST of compressed files, which is not read" },
    { tabbedKey, 1, "its data file '" + dir.Path + "/gone' is missing" },
    { nifti, 1, "its data file '" + nifti + "' holds 50 bytes of voxels where the header gives 120" },
    { niftiGz, 1, "its data file '" + niftiGz + "' inflates to" },
    { zippedMeta, 1, "its data file '" + zippedMeta + "' inflates to" },
    { bomb2, 1, "inflates to 120 bytes of voxels where the header gives 2147483648" },
    // Refused for its memory where the machine has less than 12 GiB.
    { bomb12, 1, "" },
  };

  // The volume holds an earlier volume; a failed read must keep it.
  vtkNew<vtkSCNXScalarVolumeNode> volume;
  {
    vtkNew<vtkSCNXVolumeArchetypeStorageNode> storage;
    storage->SetFileName(good.c_str());
    ASSERT_EQ(storage->ReadData(volume), 1);
  }
  vtkImageData* before = volume->GetImageData();
  const vtkMTimeType mtime = volume->GetMTime();

  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.File);
    vtkNew<vtkSCNXVolumeArchetypeStorageNode> storage;
    storage->SetFileName(c.File.c_str());
    EXPECT_EQ(storage->CanReadFile() != 0, c.Readable != 0);
    AcuvaneErrorRecorder errors(storage);
    EXPECT_EQ(storage->ReadData(volume), 0);
    ASSERT_EQ(errors.Count(), 1) << errors.All();
    EXPECT_NE(errors.Last().find(c.File), std::string::npos) << errors.Last();
    EXPECT_NE(errors.Last().find(c.Says), std::string::npos) << errors.Last();
    EXPECT_EQ(volume->GetImageData(), before);
    EXPECT_EQ(volume->GetMTime(), mtime);
  }

  vtkNew<vtkSCNXVolumeArchetypeStorageNode> storage;
  storage->SetFileName(good.c_str());
  vtkNew<vtkSCNXScalarVolumeDisplayNode> notAVolume;
  AcuvaneErrorRecorder errors(storage);
  EXPECT_EQ(storage->ReadData(notAVolume), 0);
  EXPECT_EQ(errors.Count(), 1) << errors.All();
  EXPECT_EQ(storage->ReadData(nullptr), 0);
}

// A FIFO as the volume, or in its folder, used to hang ITK and GDCM; /dev/zero fed them.
TEST(SCNXVolumeArchetypeStorageNode, InputsThatAreNoFilesAreRefusedWithoutWaiting)
{
  AcuvaneTempDir dir("acuvane-volume");
  const std::string series = dir.Path + "/series";
  WriteSeries(series, 0, [](const std::string& bytes) { return bytes; });
  const std::string fifo = series + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string fifoSays = "'" + fifo + "' cannot be read: it is a FIFO, not a file";
  const std::string besideNRRD = dir.Path + "/nrrd";
  vtksys::SystemTools::MakeDirectory(besideNRRD);
  WriteSmallImage(besideNRRD + "/small.nrrd");
  ASSERT_EQ(mkfifo((besideNRRD + "/fifo").c_str(), 0600), 0);

  struct Case
  {
    std::string Label;
    std::string File;
    int SingleFile;
    int Readable;     // expected CanReadFile: an intact file is, its folder holds the FIFO
    std::string Says; // empty: it reads
  };
  std::vector<Case> cases = {
    { "a DICOM folder holding a FIFO", series, 0, 0, fifoSays },
    { "a slice of it, read with its series", series + "/IM0001.dcm", 0, 1, fifoSays },
    { "a slice of it, read alone", series + "/IM0001.dcm", 1, 1, "" },
    { "a NRRD beside a FIFO", besideNRRD + "/small.nrrd", 0, 1, "" },
  };
  for (const AcuvaneNonFile& c :
    AcuvaneNonFiles(dir.Path, vtkSCNXVolumeFileCheck::PhysicalMemory()))
  {
    // A folder is a DICOM folder here.
    if (c.Label != "a folder")
    {
      cases.push_back({ c.Label, c.Path, 0, 0, "'" + c.Path + "' cannot be read: " + c.Says });
    }
  }
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.Label);
    AcuvaneWatchdog watchdog("reading a volume from " + c.Label, 60);
    vtkNew<vtkSCNXVolumeArchetypeStorageNode> storage;
    storage->SetFileName(c.File.c_str());
    storage->SetSingleFile(c.SingleFile);
    EXPECT_EQ(storage->CanReadFile(), c.Readable);
    AcuvaneErrorRecorder errors(storage);
    vtkNew<vtkSCNXScalarVolumeNode> volume;
    EXPECT_EQ(storage->ReadData(volume), c.Says.empty() ? 1 : 0) << errors.All();
    if (!c.Says.empty())
    {
      ASSERT_EQ(errors.Count(), 1) << errors.All();
      EXPECT_NE(errors.Last().find(c.Says), std::string::npos) << errors.Last();
      EXPECT_EQ(volume->GetImageData(), nullptr);
    }
  }
  AcuvaneWatchdog watchdog("listing the series of a folder holding a FIFO", 60);
  EXPECT_TRUE(vtkSCNXITKImageReader::ListDICOMSeries(series.c_str()).empty());
}

TEST(SCNXVolumeArchetypeStorageNode, RefusesASeriesWithASliceDamagedInItsFileMetaHeader)
{
  // GDCM's series scan asserts on these. Cut in the preamble, just past "DICM", in the group
  // length's group and near its end (the phantom's meta header ends at byte 386); the group
  // length element given a value representation that does not exist (as fuzzing found it).
  struct Damage
  {
    std::string Name;
    std::function<std::string(const std::string&)> Make;
    std::string Says;
  };
  const Damage damages[] = {
    { "cut to 50 bytes", CutTo(50), "its header is cut short" },
    { "cut to 140 bytes", CutTo(140), "its header is cut short" },
    { "cut to 200 bytes", CutTo(200), "its header is cut short" },
    { "cut to 300 bytes", CutTo(300), "its header is cut short" },
    { "unknown VR",
      [](std::string bytes) { return bytes.replace(136, 2, "U\xb6"); }, "its header is malformed" },
  };
  for (const Damage& damage : damages)
  {
    AcuvaneTempDir dir("acuvane-volume");
    const std::string slice = WriteSeries(dir.Path, 1, damage.Make);
    const std::string says = "'" + slice + "' is a damaged DICOM file: " + damage.Says;
    struct Case
    {
      std::string File;
      int SingleFile;
      int Readable; // expected CanReadFile: an intact file is, its folder holds the damage
    };
    // The folder, an intact file of the series, the damaged file itself, alone.
    const Case cases[] = { { dir.Path, 0, 0 }, { dir.Path + "/IM0001.dcm", 0, 1 },
      { slice, 1, 0 } };
    for (const Case& c : cases)
    {
      SCOPED_TRACE(c.File + " " + damage.Name);
      vtkNew<vtkSCNXVolumeArchetypeStorageNode> storage;
      storage->SetFileName(c.File.c_str());
      storage->SetSingleFile(c.SingleFile);
      EXPECT_EQ(storage->CanReadFile(), c.Readable);
      AcuvaneErrorRecorder errors(storage);
      vtkNew<vtkSCNXScalarVolumeNode> volume;
      EXPECT_EQ(storage->ReadData(volume), 0);
      ASSERT_EQ(errors.Count(), 1) << errors.All();
      EXPECT_NE(errors.Last().find(says), std::string::npos) << errors.Last();
    }
  }
}

TEST(SCNXVolumeArchetypeStorageNode, ReadsRealScannerDICOMFromAFolderWithANonImageFile)
{
  const std::string folder = AcuvaneSharedData("real-ct-phantom");
  if (folder.empty())
  {
    GTEST_SKIP() << "the real CT is not in ../shared/data: nothing was checked";
  }
  // The folder itself, and one of its files standing for the whole series.
  for (const std::string& name : { folder, folder + "/I100" })
  {
    SCOPED_TRACE(name);
    vtkNew<vtkSCNXVolumeArchetypeStorageNode> storage;
    storage->SetFileName(name.c_str());
    EXPECT_NE(storage->CanReadFile(), 0);
    vtkNew<vtkSCNXScalarVolumeNode> volume;
    ASSERT_EQ(storage->ReadData(volume), 1);
    int dims[3];
    volume->GetImageData()->GetDimensions(dims);
    EXPECT_EQ(dims[0], 512);
    EXPECT_EQ(dims[1], 512);
    EXPECT_EQ(dims[2], 28);
    double spacing[3];
    volume->GetSpacing(spacing);
    EXPECT_NEAR(spacing[0], 0.45, 0.01);
    EXPECT_NEAR(spacing[1], 0.45, 0.01);
    EXPECT_NEAR(spacing[2], 5.0, 0.01);
    EXPECT_EQ(Trimmed(Tag(volume, "0018|5100")), "HFS");
    EXPECT_EQ(Trimmed(Tag(volume, "0008|0060")), "CT");
    // Rescaled to Hounsfield units: air around the phantom is near -1000.
    double range[2];
    volume->GetImageData()->GetPointData()->GetScalars()->GetRange(range);
    EXPECT_LT(range[0], -900.0);
    EXPECT_GT(range[1], 0.0);
  }

  vtkNew<vtkSCNXVolumeArchetypeStorageNode> single;
  single->SetFileName((folder + "/I100").c_str());
  single->SetSingleFile(1);
  vtkNew<vtkSCNXScalarVolumeNode> slice;
  ASSERT_EQ(single->ReadData(slice), 1);
  EXPECT_EQ(slice->GetImageData()->GetDimensions()[2], 1);
}

TEST(SCNXVolumeArchetypeStorageNode, OptionsTravelThroughSceneAttributes)
{
  vtkNew<vtkSCNXVolumeArchetypeStorageNode> storage;
  storage->SetFileName("/data/a \"b\" & <c>.nrrd");
  storage->SetCenterImage(1);
  storage->SetSingleFile(1);
  storage->SetUseOrientationFromFile(0);
  std::ostringstream xml;
  storage->WriteXML(xml, 0);
  EXPECT_NE(xml.str().find(" fileName=\"/data/a &quot;b&quot; &amp; &lt;c&gt;.nrrd\" "),
    std::string::npos) << xml.str();

  const char* atts[] = { "fileName", "/data/x.nrrd", "centerImage", "1", "singleFile", "1",
    "useOrientationFromFile", "0", nullptr };
  vtkNew<vtkSCNXVolumeArchetypeStorageNode> read;
  read->ReadXMLAttributes(atts);
  EXPECT_STREQ(read->GetFileName(), "/data/x.nrrd");
  EXPECT_EQ(read->GetCenterImage(), 1);
  EXPECT_EQ(read->GetSingleFile(), 1);
  EXPECT_EQ(read->GetUseOrientationFromFile(), 0);

  vtkNew<vtkSCNXVolumeArchetypeStorageNode> copy;
  copy->Copy(read);
  EXPECT_STREQ(copy->GetFileName(), "/data/x.nrrd");
  EXPECT_EQ(copy->GetUseOrientationFromFile(), 0);
}

namespace
{
// How far apart two windows put any voxel value, in grey levels of 0 to 255: the grey of a value
// is 255 (v - (level - window / 2)) / window, clamped; the difference of two such lines is
// largest at one of the four window edges.
double GreyLevelsApart(double window1, double level1, double window2, double level2)
{
  const auto grey = [](double v, double window, double level) {
    return std::min(255.0, std::max(0.0, 255.0 * (v - (level - window / 2)) / window));
  };
  double apart = 0.0;
  for (double v : { level1 - window1 / 2, level1 + window1 / 2, level2 - window2 / 2,
         level2 + window2 / 2 })
  {
    apart = std::max(apart, std::fabs(grey(v, window1, level1) - grey(v, window2, level2)));
  }
  return apart;
}

vtkSmartPointer<vtkDataArray> ReadScalars(const std::string& name)
{
  vtkNew<vtkSCNXVolumeArchetypeStorageNode> storage;
  storage->SetFileName(name.c_str());
  vtkNew<vtkSCNXScalarVolumeNode> volume;
  if (storage->ReadData(volume) != 1)
  {
    return nullptr;
  }
  return volume->GetImageData()->GetPointData()->GetScalars();
}
}

// GDCM reads clean copies of the DICOM files in a private temporary folder, never the files: a
// private element GDCM misreads (a UL of 6 bytes, of which it reads 4, taking the rest for the
// next element) is left out of what it reads, and the copies are gone after every read,
// listing, failed read or refused folder; copies a crashed process left are removed.
TEST(vtkSCNXVolumeArchetypeStorageNode, GDCMReadsCleanCopiesRemovedAfterTheRead)
{
  AcuvaneTempDir temporary("acuvane-tmpdir");
  const char* before = std::getenv("TMPDIR");
  const std::string restore = before ? before : "";
  setenv("TMPDIR", temporary.Path.c_str(), 1);
  // Copies a process left when it ended (GDCM aborted it), and a look-alike of another kind.
  const pid_t ended = fork();
  if (ended == 0)
  {
    _exit(0);
  }
  waitpid(ended, nullptr, 0);
  const std::string leftBehind =
    temporary.Path + "/lumora-dicom-" + std::to_string(ended) + "-a1b2c3";
  vtksys::SystemTools::MakeDirectory(leftBehind);
  AcuvaneWriteFile(leftBehind + "/IM0001.dcm", "a patient's slice");
  AcuvaneWriteFile(temporary.Path + "/lumora-dicom-notes", "kept");
  AcuvaneTempDir dir("acuvane-volume");
  const std::string good = dir.Path + "/good";
  WriteSeries(good, 0, [](const std::string& bytes) { return bytes; });
  const std::string cut = dir.Path + "/cut";
  WriteSeries(cut, 2, CutTo(700));
  const std::string untouched = AcuvaneSharedData("real-ct-tilted-head") + "/01.dcm";
  const std::string misread = dir.Path + "/misread.dcm";
  std::string bytes = AcuvaneReadFile(untouched);
  const size_t name = bytes.find(std::string("\x10\0\x10\0PN", 6));
  if (name != std::string::npos)
  {
    AcuvaneWriteFile(misread, bytes.insert(name, std::string("\x09\0\x10\0UL\x06\0\0\0\0\0\x09\0"
      "\x09\0\x11\0OB\0\0\x04\0\0\0abcd", 30)));
  }
  struct Case
  {
    std::string Name;
    int SingleFile;
    int Read;
  };
  std::vector<Case> cases = { { good, 0, 1 }, { good + "/IM0002.dcm", 1, 1 }, { cut, 0, 0 },
    { good + "/missing.dcm", 0, 0 } };
  if (name != std::string::npos)
  {
    cases.push_back({ misread, 1, 1 });
  }
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.Name);
    vtkNew<vtkSCNXVolumeArchetypeStorageNode> storage;
    storage->SetFileName(c.Name.c_str());
    storage->SetSingleFile(c.SingleFile);
    storage->CanReadFile();
    vtkSCNXITKImageReader::ListDICOMSeries(vtksys::SystemTools::GetFilenamePath(c.Name).c_str());
    vtkNew<vtkSCNXScalarVolumeNode> volume;
    EXPECT_EQ(storage->ReadData(volume), c.Read);
    vtksys::Directory left;
    left.Load(temporary.Path); // ".", ".." and the look-alike
    EXPECT_EQ(left.GetNumberOfFiles(), 3u) << "a copy was left in " << temporary.Path;
  }
  // No temporary folder to copy into: said so, for a folder and for a file.
  setenv("TMPDIR", (temporary.Path + "/missing").c_str(), 1);
  for (const std::string& file : { good, good + "/IM0002.dcm" })
  {
    SCOPED_TRACE(file);
    vtkNew<vtkSCNXVolumeArchetypeStorageNode> storage;
    storage->SetFileName(file.c_str());
    AcuvaneErrorRecorder errors(storage);
    vtkNew<vtkSCNXScalarVolumeNode> volume;
    EXPECT_EQ(storage->ReadData(volume), 0);
    EXPECT_NE(errors.Last().find("cannot make a temporary folder for the DICOM files"),
      std::string::npos) << errors.All();
  }
  if (restore.empty())
  {
    unsetenv("TMPDIR");
  }
  else
  {
    setenv("TMPDIR", restore.c_str(), 1);
  }
  if (name == std::string::npos)
  {
    GTEST_SKIP() << "the real CT is not in ../shared/data: the misread element was not checked";
  }
  const auto readAlone = [](const std::string& file) -> vtkSmartPointer<vtkDataArray> {
    vtkNew<vtkSCNXVolumeArchetypeStorageNode> storage;
    storage->SetFileName(file.c_str());
    storage->SetSingleFile(1);
    vtkNew<vtkSCNXScalarVolumeNode> volume;
    if (storage->ReadData(volume) != 1)
    {
      return nullptr;
    }
    return volume->GetImageData()->GetPointData()->GetScalars();
  };
  const vtkSmartPointer<vtkDataArray> expected = readAlone(untouched);
  const vtkSmartPointer<vtkDataArray> found = readAlone(misread);
  ASSERT_TRUE(expected && found);
  ASSERT_EQ(found->GetNumberOfValues(), expected->GetNumberOfValues());
  vtkIdType differ = 0;
  for (vtkIdType v = 0; v < expected->GetNumberOfValues(); ++v)
  {
    differ += found->GetVariantValue(v) != expected->GetVariantValue(v) ? 1 : 0;
  }
  EXPECT_EQ(differ, 0);
}

// The automatic window of a large volume comes from a sample of its voxels: an operator sees no
// difference from the whole count (at most one grey level anywhere in the window), with the
// default sample and with one that is as small a part of the volume as the default is of a
// 512 x 512 x 1000 scan, also on a volume whose bright columns repeat at a power of two along
// the rows (a step of that period would see nothing but them).
TEST(SCNXVolumeHistogram, ASampleGivesTheWholeCountsWindowWithinOneGreyLevel)
{
  AcuvaneTempDir data("acuvane-histogram");
  vtkNew<vtkAcuvanePhantomVolumes> phantom;
  phantom->SetOutputDirectory(data.Path.c_str());
  ASSERT_EQ(phantom->Write(), 1);
  std::vector<std::pair<std::string, vtkSmartPointer<vtkDataArray>>> volumes = {
    { "phantom", ReadScalars(data.Path + "/planning.nrrd") } };
  const std::string realCT = AcuvaneSharedData("real-ct-phantom");
  if (!realCT.empty())
  {
    volumes.emplace_back("real CT", ReadScalars(realCT));
  }
  // 512-voxel rows of soft tissue over air, with metal in every 64th column.
  vtkNew<vtkShortArray> columns;
  const vtkIdType rows = 4096;
  columns->SetNumberOfValues(512 * rows);
  for (vtkIdType i = 0; i < 512 * rows; ++i)
  {
    const vtkIdType x = i % 512;
    const short tissue = static_cast<short>(i / 512 < rows / 3 ? -1000 : 20 + (i * 7919) % 61);
    columns->SetValue(i, x % 64 == 0 ? short(3000) : tissue);
  }
  volumes.emplace_back("columns", columns.GetPointer());

  for (const auto& volume : volumes)
  {
    SCOPED_TRACE(volume.first);
    ASSERT_NE(volume.second, nullptr);
    vtkNew<vtkSCNXVolumeHistogram> whole;
    whole->SetMaximumNumberOfSamples(0);
    ASSERT_EQ(whole->Compute(volume.second), 1);
    const vtkIdType n = volume.second->GetNumberOfTuples();
    for (const vtkIdType samples : { vtkIdType(0) /* the default */, n / 64 })
    {
      SCOPED_TRACE(samples);
      vtkNew<vtkSCNXVolumeHistogram> sampled;
      if (samples > 0)
      {
        sampled->SetMaximumNumberOfSamples(samples);
      }
      ASSERT_EQ(sampled->Compute(volume.second), 1);
      EXPECT_EQ(sampled->GetMinimum(), whole->GetMinimum());
      EXPECT_EQ(sampled->GetMaximum(), whole->GetMaximum());
      EXPECT_LE(GreyLevelsApart(sampled->GetWindow(), sampled->GetLevel(), whole->GetWindow(),
                  whole->GetLevel()),
        1.0)
        << "window " << sampled->GetWindow() << " level " << sampled->GetLevel() << ", whole "
        << whole->GetWindow() << " " << whole->GetLevel();
    }
  }
}
