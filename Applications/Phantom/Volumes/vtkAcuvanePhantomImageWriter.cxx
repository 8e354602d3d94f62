/*
 * Turns a flat voxel array into an ITK image in the LPS frame and writes it as one NRRD file or as
 * a DICOM series with one file per slice. Dimensions and the IJK-to-RAS matrix have to be set
 * before either write, since both check the voxel count against the dimensions and then build the
 * image from them. ITK reports trouble by exceptions; the write calls catch these and turn them
 * into a false return with the reason in ErrorText. A successful write leaves ErrorText as it was,
 * so it has meaning only after a false return.
 */
#include "vtkAcuvanePhantomImageWriter.h"

// ITK before anything that may pull in X11 headers.
#include <itkGDCMImageIO.h>
#include <itkImage.h>
#include <itkImageFileWriter.h>
#include <itkImageSeriesWriter.h>
#include <itkMetaDataObject.h>
#include <itkNrrdImageIO.h>

#include <vtkMatrix4x4.h>
#include <vtkObjectFactory.h>

#include <cmath>
#include <cstdio>
#include <sstream>

vtkObjectFactoryNewMacro(vtkAcuvanePhantomImageWriter);

namespace
{
using VolumeType = itk::Image<int16_t, 3>;
using SliceType = itk::Image<int16_t, 2>;

// Fixed UIDs under the 2.25 (UUID-derived) root, so that every run writes the same bytes.
const char* const UIDRoot = "2.25.238716734957310624315629618743152987";
const char* const CTImageStorage = "1.2.840.10008.5.1.4.1.1.2";

// The kind keeps the UIDs of study, series, frame of reference and slice apart. The root has 41
// characters, so the last slice of series 1, ending in .4.1.133, reaches 49 of the 64 that DICOM
// allows.
std::string UID(const char* kind, int series, int instance)
{
  std::ostringstream s;
  s << UIDRoot << "." << kind << "." << series << "." << instance;
  return s.str();
}

std::string DS(double v)
{
  // Decimal strings: at most 16 characters; the phantom's values need few digits.
  char text[32];
  // Tiny values are replaced by plain zero because negating a zero matrix element gives -0.0,
  // which would print as "-0". Six significant digits keep even a negative number with an exponent
  // within 16 characters, but 123.45678 is written as 123.457.
  std::snprintf(text, sizeof(text), "%.6g", std::fabs(v) < 1e-9 ? 0.0 : v);
  return text;
}

// The ITK image of the voxels, in ITK's LPS frame. RAS = diag(-1, -1, 1) * LPS, so the
// IJK-to-LPS matrix is IJK-to-RAS with its first two rows negated; its columns then split into
// the unit directions and the spacing.
VolumeType::Pointer MakeImage(const std::vector<int16_t>& voxels, const int dims[3],
  vtkMatrix4x4* ijkToRAS)
{
  VolumeType::Pointer image = VolumeType::New();
  VolumeType::RegionType region;
  VolumeType::SpacingType spacing;
  VolumeType::PointType origin;
  VolumeType::DirectionType direction;
  for (int c = 0; c < 3; ++c)
  {
    region.SetSize(c, dims[c]);
    double length = 0.0;
    for (int r = 0; r < 3; ++r)
    {
      length += ijkToRAS->GetElement(r, c) * ijkToRAS->GetElement(r, c);
    }
    // The length of column c is the voxel spacing along that axis: (-0.8, 0, 0) gives 0.8, and the
    // direction below becomes -1 * -0.8 / 0.8 = 1. The column must not be zero, as this length is
    // the divisor.
    spacing[c] = std::sqrt(length);
    for (int r = 0; r < 3; ++r)
    {
      const double lps = (r < 2 ? -1.0 : 1.0);
      direction(r, c) = lps * ijkToRAS->GetElement(r, c) / spacing[c];
    }
    // The first voxel moves from RAS (102, 120, -189) to LPS (-102, -120, -189).
    origin[c] = (c < 2 ? -1.0 : 1.0) * ijkToRAS->GetElement(c, 3);
  }
  image->SetRegions(region);
  image->SetSpacing(spacing);
  image->SetOrigin(origin);
  image->SetDirection(direction);
  // Needs the regions set above, which determine the buffer's size.
  image->Allocate();
  // Copies as many values as the vector holds, so it relies on the callers' CheckSize. Both sides
  // store i fastest, so no reordering is needed.
  std::copy(voxels.begin(), voxels.end(), image->GetBufferPointer());
  return image;
}

void Put(itk::MetaDataDictionary& d, const char* key, const std::string& value)
{
  itk::EncapsulateMetaData<std::string>(d, key, value);
}
} // namespace

vtkAcuvanePhantomImageWriter::vtkAcuvanePhantomImageWriter() = default;

vtkAcuvanePhantomImageWriter::~vtkAcuvanePhantomImageWriter()
{
  // Frees the copy of the string that the setter macro allocated.
  this->SetSeriesDescription(nullptr);
}

void vtkAcuvanePhantomImageWriter::SetIJKToRASMatrix(vtkMatrix4x4* ijkToRAS)
{
  this->IJKToRAS->DeepCopy(ijkToRAS);
  // DeepCopy touches only the matrix's own modification time, so the writer's has to be raised
  // here.
  this->Modified();
}

// Guards the buffer copy in MakeImage. The product is formed in size_t, for the phantom 256 * 256
// * 133 = 8716288. A zero product is refused even for an empty vector, so a writer whose
// dimensions were never set fails here.
bool vtkAcuvanePhantomImageWriter::CheckSize(const std::vector<int16_t>& voxels)
{
  const size_t expected =
    static_cast<size_t>(this->Dimensions[0]) * this->Dimensions[1] * this->Dimensions[2];
  if (expected == 0 || voxels.size() != expected)
  {
    std::ostringstream s;
    s << "voxel count " << voxels.size() << " does not match the dimensions";
    this->ErrorText = s.str();
    return false;
  }
  return true;
}

bool vtkAcuvanePhantomImageWriter::WriteNRRD(const std::vector<int16_t>& voxels,
  const std::string& fileName)
{
  if (!this->CheckSize(voxels))
  {
    return false;
  }
  try
  {
    auto writer = itk::ImageFileWriter<VolumeType>::New();
    // Names the format explicitly instead of leaving ITK to choose it from the file name.
    writer->SetImageIO(itk::NrrdImageIO::New());
    writer->SetInput(MakeImage(voxels, this->Dimensions, this->IJKToRAS));
    writer->SetFileName(fileName);
    // The file is written here, not by the setters, so this is where a bad path raises the
    // exception.
    writer->Update();
  }
  catch (const itk::ExceptionObject& e)
  {
    this->ErrorText = fileName + ": " + e.GetDescription();
    return false;
  }
  return true;
}

// Does not create the directory; vtkAcuvanePhantomVolumes::Write makes it beforehand.
bool vtkAcuvanePhantomImageWriter::WriteDICOMSeries(const std::vector<int16_t>& voxels,
  const std::string& directory)
{
  if (!this->CheckSize(voxels))
  {
    return false;
  }
  VolumeType::Pointer image = MakeImage(voxels, this->Dimensions, this->IJKToRAS);
  const VolumeType::DirectionType& dir = image->GetDirection();
  const VolumeType::SpacingType& spacing = image->GetSpacing();

  // Tags shared by every slice; dates and UIDs are fixed for reproducible files.
  itk::MetaDataDictionary common;
  Put(common, "0008|0008", "ORIGINAL\\PRIMARY\\AXIAL");
  Put(common, "0008|0016", CTImageStorage);
  Put(common, "0008|0020", "20240115");
  Put(common, "0008|0021", "20240115");
  Put(common, "0008|0023", "20240115");
  Put(common, "0008|0030", "093000");
  Put(common, "0008|0031", "093000");
  Put(common, "0008|0033", "093000");
  Put(common, "0008|0050", "ACV0001");
  Put(common, "0008|0060", "CT");
  Put(common, "0008|0070", "Acuvane");
  // The description may be null, from which a std::string must not be built.
  Put(common, "0008|103e", this->SeriesDescription ? this->SeriesDescription : "");
  Put(common, "0010|0010", "PHANTOM^TORSO");
  Put(common, "0010|0020", "ACUVANE-PHANTOM-1");
  Put(common, "0010|0030", "20000101");
  Put(common, "0010|0040", "O");
  Put(common, "0018|0050", DS(spacing[2]));
  Put(common, "0018|0060", "120");
  Put(common, "0018|5100", "HFS");
  // Study and frame of reference take 0 instead of the series number, so the planning and
  // validation series belong to one study and share one coordinate system; the series UID on the
  // next line differs.
  Put(common, "0020|000d", UID("1", 0, 0));
  Put(common, "0020|000e", UID("2", this->SeriesNumber, 0));
  Put(common, "0020|0010", "1");
  Put(common, "0020|0011", std::to_string(this->SeriesNumber));
  Put(common, "0020|0052", UID("3", 0, 0));
  Put(common, "0020|1040", "");
  std::ostringstream orientation;
  // Direction cosines of i, then of j, which are the first two columns of the direction matrix;
  // the phantom gives 1\0\0\0\1\0.
  orientation << DS(dir(0, 0)) << "\\" << DS(dir(1, 0)) << "\\" << DS(dir(2, 0)) << "\\"
              << DS(dir(0, 1)) << "\\" << DS(dir(1, 1)) << "\\" << DS(dir(2, 1));
  Put(common, "0020|0037", orientation.str());
  Put(common, "0028|0004", "MONOCHROME2");
  // DICOM puts the distance between rows first, which is the spacing along j, and then the
  // distance between columns, along i.
  Put(common, "0028|0030", DS(spacing[1]) + "\\" + DS(spacing[0]));
  Put(common, "0028|1050", "40");
  Put(common, "0028|1051", "400");
  // Intercept 0 and slope 1: the stored values are the Hounsfield units themselves.
  Put(common, "0028|1052", "0");
  Put(common, "0028|1053", "1");
  Put(common, "0028|1054", "HU");

  itk::ImageSeriesWriter<VolumeType, SliceType>::DictionaryArrayType dictionaries;
  // Sized once and never resized, because the array handed to the writer holds pointers to these
  // elements; both must live until Update has returned.
  std::vector<itk::MetaDataDictionary> storage(this->Dimensions[2], common);
  std::vector<std::string> fileNames;
  for (int k = 0; k < this->Dimensions[2]; ++k)
  {
    itk::MetaDataDictionary& d = storage[k];
    VolumeType::IndexType index = { { 0, 0, k } };
    VolumeType::PointType position;
    // Gives the centre of the slice's first voxel in LPS; k = 66 yields (-102, -120, -90), from
    // -189 + 66 * 1.5.
    image->TransformIndexToPhysicalPoint(index, position);
    Put(d, "0008|0018", UID("4", this->SeriesNumber, k + 1));
    Put(d, "0020|0013", std::to_string(k + 1));
    Put(d, "0020|0032", DS(position[0]) + "\\" + DS(position[1]) + "\\" + DS(position[2]));
    Put(d, "0020|1041", DS(position[2]));
    dictionaries.push_back(&d);
    char name[32];
    // Numbers start at 1 like the instance numbers, and the zero padding makes name order equal
    // slice order: k = 0 gives /IM0001.dcm and k = 132 gives /IM0133.dcm.
    std::snprintf(name, sizeof(name), "/IM%04d.dcm", k + 1);
    fileNames.push_back(directory + name);
  }

  try
  {
    auto io = itk::GDCMImageIO::New();
    // Without this GDCMImageIO would generate its own UIDs, and the files would differ from run to
    // run.
    io->KeepOriginalUIDOn();
    auto writer = itk::ImageSeriesWriter<VolumeType, SliceType>::New();
    writer->SetImageIO(io);
    writer->SetInput(image);
    writer->SetFileNames(fileNames);
    // File names and dictionaries are matched to slices by position, so both lists need one entry
    // per slice in order of k.
    writer->SetMetaDataDictionaryArray(&dictionaries);
    writer->Update();
  }
  catch (const itk::ExceptionObject& e)
  {
    this->ErrorText = directory + ": " + e.GetDescription();
    return false;
  }
  return true;
}

void vtkAcuvanePhantomImageWriter::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Dimensions: " << this->Dimensions[0] << " " << this->Dimensions[1] << " "
     << this->Dimensions[2] << "\n";
  os << indent << "SeriesNumber: " << this->SeriesNumber << "\n";
  os << indent << "SeriesDescription: "
     << (this->SeriesDescription ? this->SeriesDescription : "(none)") << "\n";
}
