// ITK first: X11-free, but keeps the include order the library relies on.
#include "AcuvaneTestSupport.h"
#include <itkMetaDataObject.h>

#include "vtkAcuvanePhantomImageWriter.h"
#include "vtkSCNXDICOMSliceGeometry.h"
#include "vtkSCNXITKImageReader.h"
#include "vtkSCNXScalarVolumeNode.h"
#include "vtkSCNXVolumeArchetypeStorageNode.h"

#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>
#include <vtkTransform.h>
#include <vtksys/Directory.hxx>
#include <vtksys/SystemTools.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Splits a backslash-separated DICOM value into numbers: "0.9\0.7" gives { 0.9, 0.7 }. A key that
// is not in the dictionary leaves the text empty and so gives an empty vector, which the caller
// detects by its size.
std::vector<double> Numbers(vtkSCNXVolumeNode* volume, const char* key)
{
  std::string text;
  itk::ExposeMetaData<std::string>(volume->GetMetaDataDictionary(), key, text);
  std::istringstream values(text);
  std::vector<double> numbers;
  std::string value;
  while (std::getline(values, value, '\\'))
  {
    numbers.push_back(std::atof(value.c_str()));
  }
  return numbers;
}

// One file of a series, read on its own: its pixels (rescaled) and where its own tags put them.
struct FileSlice
{
  std::string Name;
  vtkSmartPointer<vtkImageData> Pixels;
  // Position is in LPS millimetres, Row and Column are the direction cosines along which i and j
  // grow. Spacing[0] is the step along Row and Spacing[1] the step along Column, the reverse of
  // the order in the DICOM tag.
  double Position[3], Row[3], Column[3], Spacing[2];
  // LPS of pixel (i, j): Image Position + i * column spacing * row direction + j * ...
  void PixelToLPS(double i, double j, double lps[3]) const
  {
    for (int r = 0; r < 3; ++r)
    {
      lps[r] = this->Position[r] + i * this->Spacing[0] * this->Row[r] +
        j * this->Spacing[1] * this->Column[r];
    }
  }
  // Inverse of PixelToLPS for a point on this slice, given that Row and Column are perpendicular
  // unit vectors. A point off the slice is projected along the normal, as the part of the offset
  // across the plane drops out of both dot products. The results are fractional and may lie
  // outside the image.
  void LPSToPixel(const double lps[3], double& i, double& j) const
  {
    double offset[3];
    for (int r = 0; r < 3; ++r)
    {
      offset[r] = lps[r] - this->Position[r];
    }
    i = (offset[0] * Row[0] + offset[1] * Row[1] + offset[2] * Row[2]) / this->Spacing[0];
    j = (offset[0] * Column[0] + offset[1] * Column[1] + offset[2] * Column[2]) / this->Spacing[1];
  }
  // Signed distance of the slice from the LPS origin along Row x Column. For an axial slice with
  // Row (1, 0, 0) and Column (0, 1, 0) the normal is (0, 0, 1) and the result is Position[2].
  double Normal() const
  {
    const double n[3] = { Row[1] * Column[2] - Row[2] * Column[1],
      Row[2] * Column[0] - Row[0] * Column[2], Row[0] * Column[1] - Row[1] * Column[0] };
    return n[0] * Position[0] + n[1] * Position[1] + n[2] * Position[2];
  }
};

// Builds the reference that the folder read is compared with: each file goes through its own
// storage node in single-file mode, so its place comes from its own tags and not from its
// neighbours. A file that cannot be used is reported as a failure and left out, so the result can
// be shorter than the folder.
std::vector<FileSlice> ReadFilesOneByOne(const std::string& folder)
{
  std::vector<FileSlice> slices;
  vtksys::Directory entries;
  entries.Load(folder);
  for (unsigned long e = 0; e < entries.GetNumberOfFiles(); ++e)
  {
    const std::string name = entries.GetFile(e);
    const std::string path = folder + "/" + name;
    // The directory test also drops the "." and ".." entries; the two names are files that may sit
    // beside the slices without being images.
    if (vtksys::SystemTools::FileIsDirectory(path) || name == "LICENSE" || name == "DIRFILE")
    {
      continue;
    }
    vtkNew<vtkSCNXVolumeArchetypeStorageNode> storage;
    storage->SetFileName(path.c_str());
    storage->SetSingleFile(1);
    vtkNew<vtkSCNXScalarVolumeNode> volume;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has to
    // return one. A failed read therefore runs on into the check below, which skips the file.
    EXPECT_EQ(storage->ReadData(volume), 1) << path;
    const std::vector<double> position = Numbers(volume, "0020|0032");
    const std::vector<double> orientation = Numbers(volume, "0020|0037");
    const std::vector<double> spacing = Numbers(volume, "0028|0030");
    if (!volume->GetImageData() || position.size() != 3 || orientation.size() != 6 ||
      spacing.size() != 2)
    {
      ADD_FAILURE() << path << ": no pixels or no position, orientation and spacing";
      continue;
    }
    FileSlice slice;
    slice.Name = name;
    slice.Pixels = volume->GetImageData();
    std::copy(position.begin(), position.end(), slice.Position);
    std::copy(orientation.begin(), orientation.begin() + 3, slice.Row);
    std::copy(orientation.begin() + 3, orientation.end(), slice.Column);
    // Pixel Spacing gives the distance between rows first, which is the step along j, then the
    // distance between columns, the step along i. "0.9\0.7" therefore becomes Spacing { 0.7, 0.9
    // }.
    slice.Spacing[0] = spacing[1];
    slice.Spacing[1] = spacing[0];
    slices.push_back(slice);
  }
  // The directory listing promises no spatial order. CompareWithFiles takes files[k - 1] and
  // files[k + 1] as the neighbours of files[k], so the slices must be sorted along their normal.
  // The distances are comparable only while all slices share one orientation.
  std::sort(slices.begin(), slices.end(),
    [](const FileSlice& a, const FileSlice& b) { return a.Normal() < b.Normal(); });
  return slices;
}

// Every `every`th pixel of every file, mapped to RAS by the file's own tags, against the volume read
// from the whole folder at the nearest voxel. On a box the voxel is the pixel itself; resampled,
// it is interpolated from the pixels within three of the point's place on the slice and on its
// neighbours, so it lies within their range. Returns the number of pixels that disagree.
int CompareWithFiles(const std::vector<FileSlice>& files, vtkSCNXScalarVolumeNode* volume,
  bool resampled, int every = 32)
{
  vtkNew<vtkMatrix4x4> rasToIJK;
  volume->GetRASToIJKMatrix(rasToIJK);
  vtkImageData* image = volume->GetImageData();
  int dims[3];
  image->GetDimensions(dims);
  int wrong = 0;
  for (size_t k = 0; k < files.size(); ++k)
  {
    const FileSlice& file = files[k];
    // The size of this file also bounds the pixels looked up in its neighbours below, so the files
    // must all have the same dimensions.
    const int* size = file.Pixels->GetDimensions();
    for (int j = 0; j < size[1]; j += every)
    {
      for (int i = 0; i < size[0]; i += every)
      {
        double lps[3];
        file.PixelToLPS(i, j, lps);
        // LPS and RAS differ in the sign of the first two axes, while S is the same in both.
        const double ras[4] = { -lps[0], -lps[1], lps[2], 1.0 };
        double ijk[4];
        rasToIJK->MultiplyPoint(ras, ijk);
        int voxel[3];
        bool inside = true;
        for (int a = 0; a < 3; ++a)
        {
          // Rounding goes to the nearest voxel, so an index of -0.4 still counts as voxel 0, while
          // -0.6 becomes -1 and is outside.
          voxel[a] = static_cast<int>(std::lround(ijk[a]));
          inside = inside && voxel[a] >= 0 && voxel[a] < dims[a];
        }
        const double expected = file.Pixels->GetScalarComponentAsDouble(i, j, 0, 0);
        // NAN marks a pixel that falls outside the volume. It fails both range comparisons below,
        // so the pixel is counted as wrong without a branch of its own.
        const double got =
          inside ? image->GetScalarComponentAsDouble(voxel[0], voxel[1], voxel[2], 0) : NAN;
        // Without resampling the loop below does not run and the range stays this one value, so
        // the voxel must match its pixel to within 0.5.
        double low = expected, high = expected;
        // Visits slices k - 1, k and k + 1 as far as they exist. The test for k == 0 is needed
        // because k is unsigned and k - 1 would wrap round to a huge index.
        for (size_t m = k == 0 ? 0 : k - 1; resampled && m <= k + 1 && m < files.size(); ++m)
        {
          double fi, fj;
          files[m].LPSToPixel(lps, fi, fj);
          // The window is seven rows by seven columns about the truncated position: fj = 10.6
          // gives rows 7 to 13. At the border the test inside drops what lies off the image.
          for (int y = static_cast<int>(fj) - 3; y <= static_cast<int>(fj) + 3; ++y)
          {
            for (int x = static_cast<int>(fi) - 3; x <= static_cast<int>(fi) + 3; ++x)
            {
              if (x >= 0 && y >= 0 && x < size[0] && y < size[1])
              {
                const double v = files[m].Pixels->GetScalarComponentAsDouble(x, y, 0, 0);
                low = std::min(low, v);
                high = std::max(high, v);
              }
            }
          }
        }
        // Written as a negated "inside the range" so that NAN ends up here; testing got < low ||
        // got > high would let it pass. The margin of 0.5 leaves room for rounding to whole
        // values.
        if (!(got >= low - 0.5 && got <= high + 0.5))
        {
          // Every mismatch is counted, but only the first five are printed, so a misplaced volume
          // does not flood the log.
          if (++wrong <= 5)
          {
            ADD_FAILURE() << file.Name << " pixel (" << i << ", " << j << ") at RAS (" << ras[0]
                          << ", " << ras[1] << ", " << ras[2] << "): file " << expected
                          << ", volume " << got << " (allowed " << low << " to " << high << ")";
          }
        }
      }
    }
  }
  return wrong;
}

struct RealSeries
{
  const char* Folder;
  // Picks the comparison in CompareWithFiles: true allows the range of the surrounding pixels,
  // false demands the pixel's own value.
  bool Resampled;
  // The whole text expected as the read note, empty where the slices are used as they lie.
  const char* Note;
};
}

TEST(SCNXDICOMSliceGeometry, RealSeriesHoldEveryPixelWhereItsTagsSay)
{
  const RealSeries cases[] = {
    { "real-ct-tilted-head", true,
      "Gantry tilt 18.5 degrees corrected; uneven spacing 4.22 / 7.38 mm resampled to 4.22 mm" },
    { "real-ct-phantom", false, "" },
  };
  for (const RealSeries& c : cases)
  {
    SCOPED_TRACE(c.Folder);
    const std::string folder = AcuvaneSharedData(c.Folder);
    // An empty path means that the series is not there. GTEST_SKIP returns from the test body, so
    // the cases after this one are not run either.
    if (folder.empty())
    {
      GTEST_SKIP() << "the real scanner series " << c.Folder
                   << " is not in ../shared/data: nothing of it was checked";
    }
    const std::vector<FileSlice> files = ReadFilesOneByOne(folder);
    // Guards the comparison below: a file that ReadFilesOneByOne left out would otherwise just not
    // be compared.
    ASSERT_EQ(files.size(), 28u);
    vtkNew<vtkSCNXVolumeArchetypeStorageNode> storage;
    storage->SetFileName(folder.c_str());
    vtkNew<vtkSCNXScalarVolumeNode> volume;
    ASSERT_EQ(storage->ReadData(volume), 1);
    EXPECT_EQ(std::string(storage->GetReadNote()), c.Note);
    // The read note must also reach the volume as its description. A description that was not set
    // is null, which std::string cannot take, hence the fallback to "".
    EXPECT_EQ(std::string(volume->GetDescription() ? volume->GetDescription() : ""), c.Note);
    EXPECT_EQ(CompareWithFiles(files, volume, c.Resampled), 0);
  }
}

namespace
{
// A series of 4 x 3 pixels a slice, slice k (from 0) of this part filled with 10 * (k + first),
// written slice by slice into `folder` as "<prefix>IM000<k>.dcm". The parts of one series share
// its number and so its UID; `ijkToRAS` places them.
void WriteSeriesPart(const std::string& folder, const std::string& prefix, int slices, int first,
  vtkMatrix4x4* ijkToRAS)
{
  // Each part is first written to a folder of its own, such as "series.A", because the writer uses
  // the same file names for each part. The prefix is added on moving the files, so the parts do
  // not overwrite one another.
  const std::string own = folder + "." + prefix;
  vtksys::SystemTools::MakeDirectory(own);
  vtksys::SystemTools::MakeDirectory(folder);
  vtkNew<vtkAcuvanePhantomImageWriter> writer;
  writer->SetDimensions(4, 3, slices);
  writer->SetSeriesNumber(5);
  writer->SetIJKToRASMatrix(ijkToRAS);
  std::vector<int16_t> voxels;
  for (int k = 0; k < slices; ++k)
  {
    // Appends one slice of 12 equal voxels. With first = 4 and two slices the part holds 40 and
    // 50, which lets a part carry on the values of the one before it.
    voxels.insert(voxels.end(), 4 * 3, static_cast<int16_t>(10 * (k + first)));
  }
  // ASSERT leaves only this helper, not the test that called it; the failure is still recorded.
  ASSERT_TRUE(writer->WriteDICOMSeries(voxels, own)) << writer->GetErrorText();
  vtksys::Directory files;
  files.Load(own);
  for (unsigned long f = 0; f < files.GetNumberOfFiles(); ++f)
  {
    const std::string name = files.GetFile(f);
    if (name != "." && name != "..")
    {
      std::rename((own + "/" + name).c_str(), (folder + "/" + prefix + name).c_str());
    }
  }
  vtksys::SystemTools::RemoveADirectory(own);
}

// Axial slices 2 mm apart from S `s`, turned `degrees` about the S axis.
vtkSmartPointer<vtkMatrix4x4> Axial(double s, double degrees = 0.0)
{
  auto m = vtkSmartPointer<vtkMatrix4x4>::New();
  const double a = degrees * 3.14159265358979 / 180.0;
  const double rows[3][4] = { { std::cos(a), -std::sin(a), 0, 0 },
    { std::sin(a), std::cos(a), 0, 0 }, { 0, 0, 2, s } };
  for (int r = 0; r < 3; ++r)
  {
    for (int c = 0; c < 4; ++c)
    {
      m->SetElement(r, c, rows[r][c]);
    }
  }
  return m;
}
}

TEST(SCNXDICOMSliceGeometry, SeriesThatAreNoBoxAreResampledOrRefusedNamingTheSlices)
{
  struct Case
  {
    const char* What;
    std::function<void(const std::string&)> Write;
    int Read;
    // For a series that is read, the complete read note; for a refused one, a piece of the
    // reported error.
    const char* Says;
    int Slices;
    // Slice k of the volume read holds 10 * k, interpolated across what is missing.
    bool Ramp;
  };
  const Case cases[] = {
    { "a box",
      [](const std::string& f) { WriteSeriesPart(f, "A", 6, 0, Axial(0)); }, 1, "", 6, true },
    { "a missing slice",
      [](const std::string& f) {
        // Part A lies at S 0, 2, 4 with values 0, 10, 20 and part B at S 8, 10 with 40, 50. The
        // gap at S 6 is filled with the mean of 20 and 40, so the six slices form the full ramp.
        // File numbers start at 1, which makes AIM0003.dcm the last slice of A.
        WriteSeriesPart(f, "A", 3, 0, Axial(0));
        WriteSeriesPart(f, "B", 2, 4, Axial(8));
      },
      1, "Missing slices between AIM0003.dcm and BIM0001.dcm (4.00 mm apart) interpolated", 6,
      true },
    { "a duplicate position",
      [](const std::string& f) {
        // The last slice of A and the first of B both lie at S 4 and both hold 20. Equal pixels do
        // not help: the shared position alone gets the series refused.
        WriteSeriesPart(f, "A", 3, 0, Axial(0));
        WriteSeriesPart(f, "B", 3, 2, Axial(4));
      },
      0, "slices AIM0003.dcm and BIM0001.dcm lie at the same position", 0, false },
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.What);
    AcuvaneTempDir dir("acuvane-slices");
    const std::string folder = dir.Path + "/series";
    c.Write(folder);
    vtkNew<vtkSCNXVolumeArchetypeStorageNode> storage;
    storage->SetFileName(folder.c_str());
    vtkNew<vtkSCNXScalarVolumeNode> volume;
    // Has to watch the storage node before ReadData, or the error of a refused series would be
    // missed.
    AcuvaneErrorRecorder errors(storage);
    ASSERT_EQ(storage->ReadData(volume), c.Read);
    if (!c.Read)
    {
      // A refusal must name the slices and leave the volume without an image; the geometry checks
      // further down need one and are skipped.
      EXPECT_NE(errors.All().find(c.Says), std::string::npos) << errors.All();
      EXPECT_EQ(volume->GetImageData(), nullptr);
      continue;
    }
    EXPECT_EQ(std::string(storage->GetReadNote()), c.Says);
    vtkImageData* image = volume->GetImageData();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetDimensions()[0], 4);
    EXPECT_EQ(image->GetDimensions()[1], 3);
    ASSERT_EQ(image->GetDimensions()[2], c.Slices);
    double origin[3], spacing[3];
    volume->GetOrigin(origin);
    volume->GetSpacing(spacing);
    EXPECT_NEAR(origin[2], 0.0, 1e-6);
    // The spacing stays 2 mm even where the input has a 4 mm gap, because the missing slice was
    // filled in.
    EXPECT_NEAR(spacing[2], 2.0, 1e-6);
    for (int k = 0; c.Ramp && k < c.Slices; ++k)
    {
      EXPECT_EQ(image->GetScalarComponentAsDouble(1, 1, k, 0), 10 * k) << "slice " << k;
    }
  }
}

// The two parts share a series UID and their positions run on evenly, S 0, 2, 4 and then 6, 8.
// Only the turn of 30 degrees about S separates them, and it must be enough to list them as two
// entries.
TEST(SCNXDICOMSliceGeometry, SlicesTurnedAnotherWayAreABlockOfTheirOwn)
{
  AcuvaneTempDir dir("acuvane-slices");
  const std::string folder = dir.Path + "/series";
  WriteSeriesPart(folder, "A", 3, 0, Axial(0));
  WriteSeriesPart(folder, "B", 2, 3, Axial(6, 30));
  const auto series = vtkSCNXITKImageReader::ListDICOMSeries(folder.c_str());
  ASSERT_EQ(series.size(), 2u);
  EXPECT_EQ(series[0].NumberOfImages, 3);
  EXPECT_EQ(series[1].NumberOfImages, 2);
  EXPECT_EQ(series[0].NumberOfBlocks, 1);
  for (size_t n = 0; n < 2; ++n)
  {
    vtkNew<vtkSCNXVolumeArchetypeStorageNode> storage;
    storage->SetFileName(folder.c_str());
    // The UID taken from the listing selects one block, so the read must return that block's
    // slices alone, 3 or 2, and no note.
    storage->SetSeriesUID(series[n].UID.c_str());
    vtkNew<vtkSCNXScalarVolumeNode> volume;
    ASSERT_EQ(storage->ReadData(volume), 1) << n;
    EXPECT_EQ(volume->GetImageData()->GetDimensions()[2], series[n].NumberOfImages) << n;
    EXPECT_EQ(std::string(storage->GetReadNote()), "") << n;
  }
}

TEST(SCNXDICOMSliceGeometry, SlicesThatCannotBePlacedAreRefusedByName)
{
  using Slice = vtkSCNXDICOMSliceGeometry::Slice;
  // Sets only the name and the S position. Orientation and spacing keep the defaults of Slice, so
  // two such slices agree in everything but their place.
  auto axial = [](const char* name, double s) {
    Slice slice;
    slice.Name = name;
    slice.Position[2] = s;
    return slice;
  };
  // Turned by 0.5 radians within its plane. Row and Column are changed together and stay
  // perpendicular unit vectors, so the slice is valid in itself and is refused only for differing
  // from a.dcm.
  Slice turned = axial("c.dcm", 4);
  turned.Row[0] = turned.Column[1] = std::cos(0.5);
  turned.Row[1] = std::sin(0.5);
  turned.Column[0] = -std::sin(0.5);
  Slice lost = axial("c.dcm", 4);
  lost.Position[1] = NAN;
  Slice wider = axial("c.dcm", 4);
  wider.PixelSpacing[0] = 0.5;
  struct Case
  {
    Slice Third;
    const char* Problem;
  };
  // The last case is 0.005 mm away from b.dcm at S 2: positions this close count as the same
  // although the numbers differ.
  const Case cases[] = {
    { turned, "the slice orientation changes within the series: c.dcm is not oriented as a.dcm" },
    { lost, "slice c.dcm has no valid Image Position or Orientation (Patient)" },
    { wider, "the pixel spacing changes within the series: c.dcm differs from a.dcm" },
    { axial("c.dcm", 2.005), "slices b.dcm and c.dcm lie at the same position" },
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.Problem);
    vtkNew<vtkSCNXDICOMSliceGeometry> geometry;
    geometry->SetSliceSize(4, 3);
    // The first two slices agree and lie at S 0 and 2, so the third one alone decides which
    // problem is reported.
    geometry->AddSlice(axial("a.dcm", 0));
    geometry->AddSlice(axial("b.dcm", 2));
    geometry->AddSlice(c.Third);
    EXPECT_EQ(geometry->Place(), vtkSCNXDICOMSliceGeometry::Refused);
    EXPECT_EQ(geometry->GetProblem(), c.Problem);
  }
}

TEST(SCNXDICOMSliceGeometry, SlicesOutOfOrderAreResampledInTheOrderOfTheirPositions)
{
  vtkNew<vtkSCNXDICOMSliceGeometry> geometry;
  geometry->SetSliceSize(2, 1);
  // Buffer order: S 4, S 0, S 2.
  for (const double s : { 4.0, 0.0, 2.0 })
  {
    vtkSCNXDICOMSliceGeometry::Slice slice;
    slice.Name = std::to_string(static_cast<int>(s));
    slice.Position[2] = s;
    geometry->AddSlice(slice);
  }
  // The slices are evenly spaced, yet their order in the buffer alone makes this a resampled
  // series. Place() comes first, since the note, the grid and Resample() are used on its result.
  ASSERT_EQ(geometry->Place(), vtkSCNXDICOMSliceGeometry::Resampled);
  EXPECT_EQ(geometry->GetNote(), "Slices put in the order of their positions");
  const auto& grid = geometry->GetGrid();
  EXPECT_EQ(grid.Dimensions[0], 2);
  EXPECT_EQ(grid.Dimensions[1], 1);
  ASSERT_EQ(grid.Dimensions[2], 3);
  EXPECT_NEAR(grid.Spacing[2], 2.0, 1e-9);
  EXPECT_NEAR(grid.Origin[2], 0.0, 1e-9);
  // Two pixels a slice in the order the slices were added, with values of ten times S plus the
  // pixel index. The output must start with the slice at S 0, which is the second pair here.
  const short input[6] = { 40, 41, 0, 1, 20, 21 };
  short output[6];
  geometry->Resample(input, output);
  const short expected[6] = { 0, 1, 20, 21, 40, 41 };
  EXPECT_TRUE(std::equal(output, output + 6, expected))
    << output[0] << " " << output[1] << " " << output[2] << " " << output[3] << " " << output[4]
    << " " << output[5];
}

TEST(SCNXDICOMSliceGeometry, AnObliquePhantomSeriesStaysTheBoxItWasWritten)
{
  // Turned about two axes, 0.7 x 0.9 mm pixels, 2.5 mm apart: every voxel a value of its own.
  vtkNew<vtkMatrix4x4> ijkToRAS;
  vtkNew<vtkTransform> turn;
  // vtkTransform premultiplies by default, so the call made last acts first on a point: scale,
  // turn about X, turn about Z, then shift. The scale thus acts along the voxel axes and sets the
  // spacing.
  turn->Translate(-40, 25, -310);
  turn->RotateZ(20);
  turn->RotateX(-15);
  turn->Scale(0.7, 0.9, 2.5);
  ijkToRAS->DeepCopy(turn->GetMatrix());
  const int dims[3] = { 9, 7, 5 };
  std::vector<int16_t> voxels;
  for (int v = 0; v < dims[0] * dims[1] * dims[2]; ++v)
  {
    // 37 and 1000 have no common factor and there are only 315 voxels, so no value repeats. They
    // lie between -500 and 499: v = 27 gives 499, v = 28 gives -464.
    voxels.push_back(static_cast<int16_t>(v * 37 % 1000 - 500));
  }
  AcuvaneTempDir dir("acuvane-slices");
  vtkNew<vtkAcuvanePhantomImageWriter> writer;
  writer->SetDimensions(dims[0], dims[1], dims[2]);
  writer->SetIJKToRASMatrix(ijkToRAS);
  ASSERT_TRUE(writer->WriteDICOMSeries(voxels, dir.Path)) << writer->GetErrorText();

  vtkNew<vtkSCNXVolumeArchetypeStorageNode> storage;
  storage->SetFileName(dir.Path.c_str());
  vtkNew<vtkSCNXScalarVolumeNode> volume;
  ASSERT_EQ(storage->ReadData(volume), 1);
  EXPECT_EQ(std::string(storage->GetReadNote()), "");
  // Compares every pixel and allows no range. As the values are all different, a flipped axis or
  // swapped slices would show up as mismatches.
  EXPECT_EQ(CompareWithFiles(ReadFilesOneByOne(dir.Path), volume, false, 1), 0);
  vtkNew<vtkMatrix4x4> read;
  volume->GetIJKToRASMatrix(read);
  // Covers the upper three rows of the matrix, e / 4 being the row and e % 4 the column: e = 7 is
  // row 1, column 3, the shift along A. The last row is not compared.
  for (int e = 0; e < 12; ++e)
  {
    EXPECT_NEAR(read->GetElement(e / 4, e % 4), ijkToRAS->GetElement(e / 4, e % 4), 1e-4) << e;
  }
}
