// ITK before VTK and anything that may pull in X11 headers.
#include <itkCommand.h>
#include <itkGDCMImageIO.h>
#include <itkGDCMImageIOFactory.h>
#include <itkGDCMSeriesFileNames.h>
#include <itkImage.h>
#include <itkImageFileReader.h>
#include <itkImageSeriesReader.h>
#include <itkMetaDataObject.h>
#include <itkMetaImageIOFactory.h>
#include <itkNiftiImageIOFactory.h>
#include <itkNrrdImageIOFactory.h>
#include <itkObjectFactoryBase.h>

#include <gdcmScanner.h>

#include "vtkSCNXITKImageReader.h"

#include "vtkFilePath.h"
#include "vtkSCNXDICOMCleanCopies.h"
#include "vtkSCNXDICOMImageAttributes.h"
#include "vtkSCNXDICOMSliceGeometry.h"
#include "vtkSCNXVolumeFileCheck.h"

#include <vtkAOSDataArrayTemplate.h>
#include <vtkCommand.h>
#include <vtkImageData.h>
#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkObjectFactory.h>
#include <vtkPointData.h>
#include <vtkSMPTools.h>
#include <vtkTypeTraits.h>
#include <vtksys/Directory.hxx>
#include <vtksys/SystemTools.hxx>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>

vtkObjectFactoryNewMacro(vtkSCNXITKImageReader);

struct vtkSCNXITKImageReader::Result
{
  vtkSmartPointer<vtkImageData> Image;
  vtkNew<vtkMatrix4x4> IJKToRAS;
  itk::MetaDataDictionary Dictionary;
  std::string Note;
};

namespace
{
// A folder as far as a scan of it can tell: every entry's name, size and modification time.
std::string FolderSignature(const std::string& directory)
{
  std::ostringstream signature;
  vtksys::Directory entries;
  if (!entries.Load(directory))
  {
    return std::string();
  }
  for (unsigned long e = 0; e < entries.GetNumberOfFiles(); ++e)
  {
    const std::string name = directory + "/" + entries.GetFile(e);
    struct stat status;
    if (stat(name.c_str(), &status) == 0)
    {
      signature << entries.GetFile(e) << '\0' << status.st_size << '\0'
                << status.st_mtim.tv_sec << '.' << status.st_mtim.tv_nsec << '\n';
    }
  }
  return signature.str();
}

struct DICOMSeries
{
  std::string UID;
  std::vector<std::string> Files;
  // More than one for a series offered whole beside its blocks.
  int Blocks = 1;
};

// One slice's header as far as placing it goes. Its size and orientation decide whether
// slices stack; the rest tells the operator how a series is laid out.
struct SliceHeader
{
  std::string Size;
  double Cosines[6] = { 0, 0, 0, 0, 0, 0 };
  bool Oriented = false;
  double Position[3] = { 0, 0, 0 };
  bool Positioned = false;
  double Thickness = 0.0;
  bool Thick = false;
  double Tilt = 0.0;
  bool SameFrameAs(const SliceHeader& other) const
  {
    if (this->Size != other.Size || this->Oriented != other.Oriented)
    {
      return false;
    }
    for (int c = 0; this->Oriented && c < 6; ++c)
    {
      if (std::abs(this->Cosines[c] - other.Cosines[c]) > 1e-4)
      {
        return false;
      }
    }
    return true;
  }
};
using SliceHeaders = std::map<std::string, SliceHeader>;

// The headers of `files`, read with GDCM's scanner, which stops before the pixels.
SliceHeaders ReadSliceHeaders(const std::vector<std::string>& files)
{
  const gdcm::Tag rows(0x0028, 0x0010), columns(0x0028, 0x0011), orientation(0x0020, 0x0037),
    position(0x0020, 0x0032), thickness(0x0018, 0x0050), tilt(0x0018, 0x1120);
  gdcm::Scanner scanner;
  for (const gdcm::Tag& tag : { rows, columns, orientation, position, thickness, tilt })
  {
    scanner.AddTag(tag);
  }
  SliceHeaders headers;
  if (!scanner.Scan(files))
  {
    return headers;
  }
  for (const std::string& file : files)
  {
    auto value = [&](const gdcm::Tag& tag) {
      const char* text = scanner.GetValue(file.c_str(), tag);
      return std::string(text ? text : "");
    };
    SliceHeader& header = headers[file];
    header.Size = value(columns) + " x " + value(rows);
    using Attributes = vtkSCNXDICOMImageAttributes;
    header.Oriented = Attributes::ReadNumbers(value(orientation), header.Cosines, 6);
    header.Positioned = Attributes::ReadNumbers(value(position), header.Position, 3);
    header.Thick = Attributes::ReadNumbers(value(thickness), &header.Thickness, 1);
    if (!Attributes::ReadNumbers(value(tilt), &header.Tilt, 1))
    {
      header.Tilt = 0.0;
    }
  }
  return headers;
}

// A folder's DICOM series and the headers of their slices.
struct FolderScan
{
  std::vector<DICOMSeries> Series;
  SliceHeaders Headers;
};

// The DICOM series of a folder (UIDs and files in GDCM's order): each series whole, then its
// blocks when it has several. The host asks whether it can
// read a folder and then reads it: the folder is scanned once and the scan reused while the
// folder's signature stays the same (a file added, removed or rewritten scans it again).
FolderScan ScanDICOMFolder(const std::string& directory)
{
  static std::mutex guard;
  static std::string lastFolder, lastSignature;
  static FolderScan lastScan;
  const std::string signature = FolderSignature(directory);
  {
    std::lock_guard<std::mutex> lock(guard);
    if (!signature.empty() && directory == lastFolder && signature == lastSignature)
    {
      return lastScan;
    }
  }
  // GDCM scans the clean copies of the folder's DICOM files; the scan names the files.
  const vtkSCNXDICOMCleanCopies copies(
    vtkFilePath::RegularFilesIn(directory), vtkSCNXDICOMCleanCopies::Headers);
  FolderScan scan;
  if (copies.GetFolder().empty())
  {
    return scan;
  }
  // GDCM tells apart the blocks of a series (another slice thickness or size, ...) only when
  // asked for details; the whole series is offered too when its blocks can be stacked: slices
  // of one size and orientation.
  auto blocks = itk::GDCMSeriesFileNames::New();
  blocks->SetUseSeriesDetails(true);
  blocks->SetDirectory(copies.GetFolder());
  auto wholes = itk::GDCMSeriesFileNames::New();
  wholes->SetUseSeriesDetails(false);
  wholes->SetDirectory(copies.GetFolder());
  std::vector<std::string> folderFiles;
  for (const std::string& uid : blocks->GetSeriesUIDs())
  {
    const std::vector<std::string> files = blocks->GetFileNames(uid);
    folderFiles.insert(folderFiles.end(), files.begin(), files.end());
  }
  // Slices turned another way are a block of their own (GDCM keeps them in one series).
  for (const auto& header : ReadSliceHeaders(folderFiles))
  {
    scan.Headers[copies.FileOf(header.first)] = header.second;
  }
  SliceHeaders& frames = scan.Headers;
  std::vector<DICOMSeries> parts;
  for (const std::string& uid : blocks->GetSeriesUIDs())
  {
    std::vector<DICOMSeries> turned;
    std::vector<SliceHeader> turns;
    for (const std::string& file : copies.FilesOf(blocks->GetFileNames(uid)))
    {
      size_t t = 0;
      while (t < turns.size() && !turns[t].SameFrameAs(frames[file]))
      {
        ++t;
      }
      if (t == turns.size())
      {
        turns.push_back(frames[file]);
        turned.push_back({ uid + ".o" + std::to_string(t + 1), {} });
      }
      turned[t].Files.push_back(file);
    }
    if (turned.size() == 1)
    {
      turned[0].UID = uid;
    }
    parts.insert(parts.end(), turned.begin(), turned.end());
  }
  std::vector<bool> listed(parts.size(), false);
  for (const std::string& uid : wholes->GetSeriesUIDs())
  {
    const std::vector<std::string> files = copies.FilesOf(wholes->GetFileNames(uid));
    std::vector<size_t> within;
    for (size_t p = 0; p < parts.size(); ++p)
    {
      if (!listed[p] && !parts[p].Files.empty() &&
        std::find(files.begin(), files.end(), parts[p].Files.front()) != files.end())
      {
        within.push_back(p);
      }
    }
    const bool stacks = std::all_of(within.begin(), within.end(), [&](size_t p) {
      const SliceHeader& first = frames[parts[within.front()].Files.front()];
      return frames[parts[p].Files.front()].SameFrameAs(first);
    });
    if (within.size() > 1 && stacks)
    {
      scan.Series.push_back({ uid, files, static_cast<int>(within.size()) });
    }
    for (const size_t p : within)
    {
      scan.Series.push_back(parts[p]);
      listed[p] = true;
    }
  }
  for (size_t p = 0; p < parts.size(); ++p)
  {
    if (!listed[p])
    {
      scan.Series.push_back(parts[p]);
    }
  }
  std::lock_guard<std::mutex> lock(guard);
  lastFolder = directory;
  lastSignature = signature;
  lastScan = scan;
  return scan;
}

// The largest DICOM series in a directory (the first of equal ones); empty when there is none.
// With `member` set, the series that holds that file instead; with `wanted` set, the series of that UID.
// `all`, when given, gets the files of every series.
std::vector<std::string> DICOMSeriesIn(const std::string& directory, const char* member,
  std::vector<std::string>* all = nullptr, const std::string& wanted = std::string())
{
  std::vector<std::string> chosen;
  bool found = false;
  for (const DICOMSeries& series : ScanDICOMFolder(directory).Series)
  {
    const std::string& uid = series.UID;
    const std::vector<std::string>& files = series.Files;
    if (all)
    {
      all->insert(all->end(), files.begin(), files.end());
    }
    if (found)
    {
      continue;
    }
    if (!wanted.empty())
    {
      found = uid == wanted;
      chosen = found ? files : chosen;
    }
    else if (member)
    {
      found = std::any_of(files.begin(), files.end(),
        [member](const std::string& f) { return vtksys::SystemTools::SameFile(f, member); });
      if (found)
      {
        chosen = files;
      }
    }
    else if (files.size() > chosen.size())
    {
      chosen = files;
    }
  }
  return chosen;
}

// A damaged DICOM file GDCM would abort on: any in the directory `name`, or the file `name`.
std::string CheckMetaHeaders(const std::string& name, bool directory)
{
  if (directory)
  {
    return vtkSCNXVolumeFileCheck::CheckMetaHeaders(name);
  }
  return vtkSCNXVolumeFileCheck::CheckMetaHeaders(vtkFilePath::Folder(name), name.c_str());
}

std::string DICOMTag(const itk::MetaDataDictionary& dictionary, const char* key)
{
  std::string value;
  itk::ExposeMetaData<std::string>(dictionary, key, value);
  return value;
}

// How the slices of `files` are laid out, from their headers: thicknesses, distances between
// neighbours, tilt and the range of positions.
void DescribeStack(const std::vector<std::string>& files, const SliceHeaders& headers,
  vtkSCNXITKImageReader::SeriesInfo& info)
{
  std::vector<const SliceHeader*> slices;
  for (const std::string& file : files)
  {
    const auto found = headers.find(file);
    if (found == headers.end())
    {
      return;
    }
    slices.push_back(&found->second);
  }
  info.Tilt = slices[0]->Tilt;
  for (const SliceHeader* slice : slices)
  {
    const double t = slice->Thickness;
    if (slice->Thick && std::none_of(info.Thicknesses.begin(), info.Thicknesses.end(),
                          [t](double known) { return std::abs(known - t) < 0.01; }))
    {
      info.Thicknesses.push_back(t);
    }
  }
  const bool placed = std::all_of(slices.begin(), slices.end(),
    [](const SliceHeader* slice) { return slice->Oriented && slice->Positioned; });
  if (!placed)
  {
    return;
  }
  double normal[3];
  vtkMath::Cross(slices[0]->Cosines, slices[0]->Cosines + 3, normal);
  std::sort(slices.begin(), slices.end(), [&normal](const SliceHeader* a, const SliceHeader* b) {
    return vtkMath::Dot(a->Position, normal) < vtkMath::Dot(b->Position, normal);
  });
  for (size_t k = 0; k + 1 < slices.size(); ++k)
  {
    double step[3];
    vtkMath::Subtract(slices[k + 1]->Position, slices[k]->Position, step);
    const double apart = vtkMath::Norm(step);
    info.MinimumSpacing = k ? std::min(info.MinimumSpacing, apart) : apart;
    info.MaximumSpacing = k ? std::max(info.MaximumSpacing, apart) : apart;
  }
  // Positions along the patient axis nearest the slices' normal, in RAS (LPS's first two
  // axes negated).
  int axis = 0;
  for (int a = 1; a < 3; ++a)
  {
    axis = std::abs(normal[a]) > std::abs(normal[axis]) ? a : axis;
  }
  const double sign = axis < 2 ? -1.0 : 1.0;
  info.Axis = "RAS"[axis];
  info.FirstPosition = sign * slices.front()->Position[axis];
  info.LastPosition = sign * slices.back()->Position[axis];
}

// What is wrong with the volume's files for the header `io` has read, before any voxel is
// allocated; empty when nothing is.
std::string CheckBeforeReading(
  itk::ImageIOBase* io, const std::vector<std::string>& files, bool series)
{
  uint64_t size[3] = { 1, 1, 1 };
  for (unsigned int i = 0; i < std::min(io->GetNumberOfDimensions(), 3u); ++i)
  {
    size[i] = io->GetDimensions(i);
  }
  if (series)
  {
    size[2] = files.size();
  }
  std::string problem = vtkSCNXVolumeFileCheck::CheckSize(size, io->GetComponentSize());
  if (!problem.empty())
  {
    return problem;
  }
  // DICOM pixels were checked before GDCM read the first header.
  if (dynamic_cast<itk::GDCMImageIO*>(io))
  {
    return "";
  }
  return vtkSCNXVolumeFileCheck::CheckData(
    io->GetNameOfClass(), files[0], size[0] * size[1] * size[2] * io->GetComponentSize());
}

// The numbers of a multi-valued DICOM tag of `dictionary`.
bool DICOMNumbers(const itk::MetaDataDictionary& dictionary, const char* key, double* values,
  int count)
{
  return vtkSCNXDICOMImageAttributes::ReadNumbers(DICOMTag(dictionary, key), values, count);
}

// Puts the stacked slices of a series where their tags say: on the box ITK stacked them in,
// with the geometry of the tags, or resampled onto a regular grid over every slice (see
// vtkSCNXDICOMSliceGeometry). A series whose slices carry no positions keeps ITK's stack; a
// position that is no number fails the read.
// Returns false with `problem` set when the slices cannot be placed.
template <class TImage>
bool PlaceSlices(typename TImage::Pointer& image,
  const std::vector<const itk::MetaDataDictionary*>& dictionaries,
  const std::vector<std::string>& files, std::string& note, std::string& problem)
{
  const auto size = image->GetLargestPossibleRegion().GetSize();
  if (dictionaries.size() != files.size() || files.size() != size[2] || files.size() < 2)
  {
    return true;
  }
  vtkNew<vtkSCNXDICOMSliceGeometry> geometry;
  geometry->SetSliceSize(static_cast<int>(size[0]), static_cast<int>(size[1]));
  double tilt = 0.0;
  if (DICOMNumbers(*dictionaries[0], "0018|1120", &tilt, 1))
  {
    geometry->SetGantryTilt(tilt);
  }
  for (size_t k = 0; k < files.size(); ++k)
  {
    vtkSCNXDICOMSliceGeometry::Slice slice;
    slice.Name = vtkFilePath::Name(files[k]);
    double orientation[6], spacing[2];
    const std::string position = DICOMTag(*dictionaries[k], "0020|0032");
    const std::string cosines = DICOMTag(*dictionaries[k], "0020|0037");
    if (position.empty() || cosines.empty())
    {
      return true;
    }
    if (!vtkSCNXDICOMImageAttributes::ReadNumbers(position, slice.Position, 3) ||
      !vtkSCNXDICOMImageAttributes::ReadNumbers(cosines, orientation, 6))
    {
      problem = "slice " + slice.Name + " has no valid Image Position or Orientation (Patient)";
      return false;
    }
    std::copy(orientation, orientation + 3, slice.Row);
    std::copy(orientation + 3, orientation + 6, slice.Column);
    // Pixel Spacing is (between rows, between columns); the image's spacing where it has none.
    if (DICOMNumbers(*dictionaries[k], "0028|0030", spacing, 2))
    {
      slice.PixelSpacing[0] = spacing[1];
      slice.PixelSpacing[1] = spacing[0];
    }
    else
    {
      slice.PixelSpacing[0] = image->GetSpacing()[0];
      slice.PixelSpacing[1] = image->GetSpacing()[1];
    }
    geometry->AddSlice(slice);
  }

  const vtkSCNXDICOMSliceGeometry::Placement placement = geometry->Place();
  if (placement == vtkSCNXDICOMSliceGeometry::Refused)
  {
    problem = geometry->GetProblem();
    return false;
  }
  const vtkSCNXDICOMSliceGeometry::Grid& grid = geometry->GetGrid();
  typename TImage::Pointer placed = image;
  if (placement == vtkSCNXDICOMSliceGeometry::Resampled)
  {
    const uint64_t dimensions[3] = { static_cast<uint64_t>(grid.Dimensions[0]),
      static_cast<uint64_t>(grid.Dimensions[1]), static_cast<uint64_t>(grid.Dimensions[2]) };
    problem = vtkSCNXVolumeFileCheck::CheckSize(dimensions, sizeof(typename TImage::PixelType));
    if (!problem.empty())
    {
      problem = "the slices, placed where their tags say, need a grid too large: " + problem;
      return false;
    }
    placed = TImage::New();
    typename TImage::RegionType region;
    for (int a = 0; a < 3; ++a)
    {
      region.SetSize(a, static_cast<itk::SizeValueType>(grid.Dimensions[a]));
    }
    placed->SetRegions(region);
    placed->Allocate();
    geometry->Resample(image->GetBufferPointer(), placed->GetBufferPointer());
  }
  typename TImage::PointType origin;
  typename TImage::SpacingType spacing;
  typename TImage::DirectionType direction;
  for (int r = 0; r < 3; ++r)
  {
    origin[r] = grid.Origin[r];
    spacing[r] = grid.Spacing[r];
    for (int c = 0; c < 3; ++c)
    {
      direction(r, c) = grid.Axes[c][r];
    }
  }
  placed->SetOrigin(origin);
  placed->SetSpacing(spacing);
  placed->SetDirection(direction);
  image = placed;
  note = geometry->GetNote();
  return true;
}

// The IO for a file: GDCM's for DICOM (to read clean copies), else the first other registered
// one that reads it. GDCM is never asked about a file itself: it would parse it to tell.
itk::ImageIOBase::Pointer CreateIO(const std::string& fileName, bool dicom)
{
  if (dicom)
  {
    return itk::GDCMImageIO::New().GetPointer();
  }
  for (const auto& object : itk::ObjectFactoryBase::CreateAllInstance("itkImageIOBase"))
  {
    auto* io = dynamic_cast<itk::ImageIOBase*>(object.GetPointer());
    if (io && !dynamic_cast<itk::GDCMImageIO*>(io) && io->CanReadFile(fileName.c_str()))
    {
      return io;
    }
  }
  return nullptr;
}

// A file the element walk reads whole as DICOM: one GDCM reads, through its clean copy.
bool IsDICOMFile(const std::string& fileName)
{
  return vtkSCNXDICOMImageAttributes::Read(fileName).Known;
}

// Gives `image` its whole voxel buffer with every page already in memory, put there by all
// threads at once. The kernel zeroes a page when it is first touched: left to the file reader,
// which fills the buffer on one thread, that was a third of reading a large volume from the page
// cache. Asking the kernel for the pages (MADV_POPULATE_WRITE) spares a fault per page; a kernel
// without it has them touched instead. The reader fills this same buffer (it reuses one that is
// big enough), so the voxels are held once.
template <class TImage>
void AllocateTouchedBuffer(TImage* image)
{
  using PixelType = typename TImage::PixelType;
  const auto region = image->GetLargestPossibleRegion();
  const size_t count = region.GetNumberOfPixels();
  // With new[], as ITK allocates: the array that adopts it releases it with delete[].
  auto* buffer = new PixelType[count];
  char* bytes = reinterpret_cast<char*>(buffer);
  const size_t size = count * sizeof(PixelType);
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const size_t pages = (size + page - 1) / page;
  // Whole megabytes per task: fewer tasks than pages, yet enough to share among the threads.
  const size_t pagesPerTask = std::max<size_t>(1, (1 << 20) / page);
  vtkSMPTools::For(0, static_cast<vtkIdType>(pages), static_cast<vtkIdType>(pagesPerTask),
    [bytes, size, page](vtkIdType first, vtkIdType last) {
      const size_t begin = static_cast<size_t>(first) * page;
      const size_t end = std::min(size, static_cast<size_t>(last) * page);
      // The whole pages of this task's bytes; one it shares with the next task is left to the
      // reader's first touch.
      const uintptr_t from = (reinterpret_cast<uintptr_t>(bytes + begin) + page - 1) & ~(page - 1);
      const uintptr_t to = reinterpret_cast<uintptr_t>(bytes + end) & ~(page - 1);
      if (to <= from || madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE) != 0)
      {
        std::memset(bytes + begin, 0, end - begin);
      }
    });
  image->SetBufferedRegion(region);
  image->GetPixelContainer()->SetImportPointer(buffer, count, true);
}

template <class TPixel>
vtkSmartPointer<vtkDataArray> AdoptBuffer(typename itk::Image<TPixel, 3>::Pointer image)
{
  // The vtkDataArray takes over ITK's buffer, so the volume is held once. ITK allocated it
  // with new[], which is what VTK_DATA_ARRAY_DELETE releases it with.
  auto* container = image->GetPixelContainer();
  const vtkIdType size = static_cast<vtkIdType>(container->Size());
  TPixel* buffer = container->GetImportPointer();
  vtkSmartPointer<vtkDataArray> base =
    vtkSmartPointer<vtkDataArray>::Take(vtkDataArray::CreateDataArray(vtkTypeTraits<TPixel>::VTKTypeID()));
  auto* array = vtkAOSDataArrayTemplate<TPixel>::FastDownCast(base);
  if (!array)
  {
    return nullptr;
  }
  container->SetContainerManageMemory(false);
  array->SetNumberOfComponents(1);
  array->SetArray(buffer, size, 0, vtkAbstractArray::VTK_DATA_ARRAY_DELETE);
  array->SetName("ImageScalars");
  return base;
}
} // namespace

vtkSCNXITKImageReader::vtkSCNXITKImageReader()
  : MetaDataDictionary(new itk::MetaDataDictionary)
{
  RegisterIOFactories();
}

vtkSCNXITKImageReader::~vtkSCNXITKImageReader()
{
  this->SetFileName(nullptr);
}

void vtkSCNXITKImageReader::RegisterIOFactories()
{
  static std::once_flag once;
  std::call_once(once, [] {
    itk::GDCMImageIOFactory::RegisterOneFactory();
    itk::NrrdImageIOFactory::RegisterOneFactory();
    itk::NiftiImageIOFactory::RegisterOneFactory();
    itk::MetaImageIOFactory::RegisterOneFactory();
  });
}

int vtkSCNXITKImageReader::CanReadFile(const char* fileName)
{
  RegisterIOFactories();
  if (!fileName || !*fileName || !vtkSCNXVolumeFileCheck::CheckFile(fileName).empty())
  {
    return 0;
  }
  try
  {
    const bool directory = vtkFilePath::IsFolder(fileName);
    if (!CheckMetaHeaders(fileName, directory).empty())
    {
      return 0;
    }
    // GDCM would read the pixels to tell; reading the volume says what is wrong with them.
    if (directory && !vtkSCNXVolumeFileCheck::CheckDICOMFolder(fileName).empty())
    {
      return 1;
    }
    if (directory)
    {
      return DICOMSeriesIn(fileName, nullptr).empty() ? 0 : 1;
    }
    if (!vtkSCNXVolumeFileCheck::CheckDICOMImages({ fileName }).empty() || IsDICOMFile(fileName))
    {
      return 1;
    }
    return CreateIO(fileName, false) ? 1 : 0;
  }
  catch (const std::exception&)
  {
    return 0;
  }
}

bool vtkSCNXITKImageReader::FindFiles(std::vector<std::string>& files, bool& series)
{
  const std::string name = this->FileName ? this->FileName : "";
  series = false;
  if (name.empty())
  {
    this->ErrorText = "no file name given";
    return false;
  }
  this->ErrorText = vtkSCNXVolumeFileCheck::CheckFile(name);
  if (!this->ErrorText.empty())
  {
    return false;
  }
  // Before GDCM sees any file, even to tell whether it is DICOM.
  const bool isDirectory = vtkFilePath::IsFolder(name);
  this->ErrorText = CheckMetaHeaders(name, isDirectory);
  if (!this->ErrorText.empty())
  {
    return false;
  }
  std::vector<std::string> inSomeSeries;
  std::string directory;
  if (isDirectory)
  {
    directory = name;
    this->ErrorText = vtkSCNXVolumeFileCheck::CheckDICOMFolder(name);
    if (!this->ErrorText.empty())
    {
      return false;
    }
    files = DICOMSeriesIn(name, nullptr, &inSomeSeries, this->SeriesUID);
    if (files.empty())
    {
      // The scan found nothing where it had no folder for its copies.
      const vtkSCNXDICOMCleanCopies none({});
      this->ErrorText = !none.GetProblem().empty() ? none.GetProblem()
        : this->SeriesUID.empty()                 ? "the directory holds no DICOM series"
                                                  : "the directory holds no such DICOM series";
      return false;
    }
    series = true;
  }
  else
  {
    files.assign(1, name);
    this->ErrorText = vtkSCNXVolumeFileCheck::CheckDICOMImages(files);
    if (!this->ErrorText.empty())
    {
      return false;
    }
    if (!this->SingleFile && IsDICOMFile(name))
    {
      directory = vtkFilePath::Folder(name);
      // One damaged slice refuses the series, as a slice with its pixels cut does.
      this->ErrorText = vtkSCNXVolumeFileCheck::CheckMetaHeaders(directory);
      if (this->ErrorText.empty())
      {
        this->ErrorText = vtkSCNXVolumeFileCheck::CheckDICOMFolder(directory);
      }
      if (!this->ErrorText.empty())
      {
        return false;
      }
      const std::vector<std::string> others =
        DICOMSeriesIn(directory, name.c_str(), &inSomeSeries);
      if (!others.empty())
      {
        files = others;
        series = true;
      }
    }
  }
  // A slice the series scanner could not read would be left out without a word.
  this->ErrorText =
    series ? vtkSCNXVolumeFileCheck::CheckUnreadSlices(directory, inSomeSeries) : "";
  return this->ErrorText.empty();
}

template <class TPixel>
bool vtkSCNXITKImageReader::ReadAs(itk::ImageIOBase* io, const std::vector<std::string>& files,
  const std::vector<std::string>& names, bool series, Result& result)
{
  using ImageType = itk::Image<TPixel, 3>;
  auto progress = itk::CStyleCommand::New();
  progress->SetClientData(this);
  progress->SetCallback([](itk::Object* caller, const itk::EventObject&, void* clientData) {
    auto* self = static_cast<vtkSCNXITKImageReader*>(clientData);
    auto* process = static_cast<itk::ProcessObject*>(caller);
    self->ReportProgress(process->GetProgress());
    // ITK throws ProcessAborted at its next progress step.
    process->SetAbortGenerateData(self->AbortRead != 0);
  });

  typename ImageType::Pointer image;
  if (series)
  {
    auto reader = itk::ImageSeriesReader<ImageType>::New();
    reader->SetImageIO(itk::GDCMImageIO::New());
    reader->SetFileNames(files);
    reader->AddObserver(itk::ProgressEvent(), progress);
    // Uneven spacing is placed below from every slice's tags, not averaged with a warning.
    reader->SetSpacingWarningRelThreshold(std::numeric_limits<double>::max());
    reader->Update();
    image = reader->GetOutput();
    // The first slice's tags stand for the series (patient position, modality, ...).
    const auto* dictionaries = reader->GetMetaDataDictionaryArray();
    result.Dictionary = (dictionaries && !dictionaries->empty() && (*dictionaries)[0])
      ? *(*dictionaries)[0]
      : image->GetMetaDataDictionary();
    std::vector<const itk::MetaDataDictionary*> slices;
    for (size_t k = 0; dictionaries && k < dictionaries->size(); ++k)
    {
      slices.push_back((*dictionaries)[k]);
    }
    if (!PlaceSlices<ImageType>(image, slices, names, result.Note, this->ErrorText))
    {
      return false;
    }
  }
  else
  {
    auto reader = itk::ImageFileReader<ImageType>::New();
    reader->SetImageIO(io);
    reader->SetFileName(files[0]);
    reader->AddObserver(itk::ProgressEvent(), progress);
    reader->UpdateOutputInformation();
    AllocateTouchedBuffer(reader->GetOutput());
    reader->Update();
    image = reader->GetOutput();
    result.Dictionary = image->GetMetaDataDictionary();
  }

  const auto& size = image->GetLargestPossibleRegion().GetSize();
  const auto& spacing = image->GetSpacing();
  const auto& origin = image->GetOrigin();
  typename ImageType::DirectionType direction = image->GetDirection();
  if (!this->UseOrientationFromFile)
  {
    direction.SetIdentity();
  }

  // ITK maps an index to LPS as origin + D * diag(spacing) * ijk; RAS negates the first two
  // axes of LPS, so IJK-to-RAS is diag(-1, -1, 1) applied to that affine map.
  const double lpsToRAS[3] = { -1.0, -1.0, 1.0 };
  vtkMatrix4x4* m = result.IJKToRAS;
  m->Identity();
  for (int r = 0; r < 3; ++r)
  {
    for (int c = 0; c < 3; ++c)
    {
      m->SetElement(r, c, lpsToRAS[r] * direction(r, c) * spacing[c]);
    }
    m->SetElement(r, 3, lpsToRAS[r] * origin[r]);
  }
  if (this->CenterImage)
  {
    // Put the midpoint between the first and last voxel centres at RAS (0, 0, 0).
    for (int r = 0; r < 3; ++r)
    {
      double t = 0.0;
      for (int c = 0; c < 3; ++c)
      {
        t -= m->GetElement(r, c) * (static_cast<double>(size[c]) - 1.0) / 2.0;
      }
      m->SetElement(r, 3, t);
    }
  }

  vtkSmartPointer<vtkDataArray> scalars = AdoptBuffer<TPixel>(image);
  if (!scalars)
  {
    this->ErrorText = "unsupported voxel type";
    return false;
  }
  result.Image = vtkSmartPointer<vtkImageData>::New();
  result.Image->SetDimensions(
    static_cast<int>(size[0]), static_cast<int>(size[1]), static_cast<int>(size[2]));
  result.Image->SetOrigin(0.0, 0.0, 0.0);
  result.Image->SetSpacing(1.0, 1.0, 1.0);
  result.Image->GetPointData()->SetScalars(scalars);
  return true;
}

int vtkSCNXITKImageReader::Read()
{
  this->ErrorText.clear();
  this->AbortRead = 0;
  this->Aborted = false;
  std::vector<std::string> files;
  bool series = false;
  Result result;
  // GDCM reads clean copies of the DICOM files, never the files themselves.
  std::unique_ptr<vtkSCNXDICOMCleanCopies> copies;
  try
  {
    if (!this->FindFiles(files, series))
    {
      return 0;
    }
    const bool dicom = series || IsDICOMFile(files[0]);
    std::vector<std::string> given = files;
    if (dicom)
    {
      copies.reset(new vtkSCNXDICOMCleanCopies(files));
      given = copies->CopiesOf(files);
      this->ErrorText = copies->GetProblem();
      for (size_t k = 0; k < files.size() && this->ErrorText.empty(); ++k)
      {
        if (copies->CopyOf(files[k]).empty())
        {
          this->ErrorText = "slice '" + files[k] + "' cannot be read: " + copies->ProblemOf(files[k]);
        }
      }
      if (!this->ErrorText.empty())
      {
        return 0;
      }
    }
    itk::ImageIOBase::Pointer io = CreateIO(given[0], dicom);
    if (!io)
    {
      this->ErrorText = "no reader for this kind of file";
      return 0;
    }
    io->SetFileName(given[0]);
    // Counts and file patterns ITK would loop or overrun on, then a missing data file: ITK's
    // own report of it gives no reason.
    const char* ioClass = io->GetNameOfClass();
    this->ErrorText = vtkSCNXVolumeFileCheck::CheckDimensions(ioClass, files[0]);
    if (this->ErrorText.empty())
    {
      this->ErrorText = vtkSCNXVolumeFileCheck::CheckKeys(ioClass, files[0]);
    }
    if (this->ErrorText.empty())
    {
      this->ErrorText = vtkSCNXVolumeFileCheck::CheckFilePattern(ioClass, files[0]);
    }
    if (this->ErrorText.empty())
    {
      this->ErrorText = vtkSCNXVolumeFileCheck::CheckData(ioClass, files[0], 0);
    }
    if (!this->ErrorText.empty())
    {
      return 0;
    }
    io->ReadImageInformation();
    // ITK converts every slice to the first one's voxel type: a slice whose rescaled values
    // need another type would be converted out of its range.
    for (size_t k = 1; series && k < given.size(); ++k)
    {
      auto slice = itk::GDCMImageIO::New();
      slice->SetFileName(given[k]);
      slice->ReadImageInformation();
      if (slice->GetComponentType() != io->GetComponentType())
      {
        this->ErrorText = "slice '" + files[k] + "' holds voxels of another type (" +
          itk::ImageIOBase::GetComponentTypeAsString(slice->GetComponentType()) +
          ", from its rescale slope and intercept) than the series' first slice (" +
          itk::ImageIOBase::GetComponentTypeAsString(io->GetComponentType()) + ")";
        return 0;
      }
    }
    if (io->GetNumberOfComponents() != 1)
    {
      std::ostringstream s;
      s << "the file has " << io->GetNumberOfComponents()
        << " components per voxel; only scalar volumes are read";
      this->ErrorText = s.str();
      return 0;
    }

    const std::string problem = CheckBeforeReading(io, files, series);
    if (!problem.empty())
    {
      this->ErrorText = problem;
      return 0;
    }

    this->ReportProgress(0.0);
    if (this->AbortRead)
    {
      return this->Abandon();
    }
    bool read = false;
    using C = itk::IOComponentEnum;
    switch (io->GetComponentType())
    {
      case C::UCHAR: read = this->ReadAs<unsigned char>(io, given, files, series, result); break;
      case C::CHAR: read = this->ReadAs<signed char>(io, given, files, series, result); break;
      case C::USHORT: read = this->ReadAs<unsigned short>(io, given, files, series, result); break;
      case C::SHORT: read = this->ReadAs<short>(io, given, files, series, result); break;
      case C::UINT: read = this->ReadAs<unsigned int>(io, given, files, series, result); break;
      case C::INT: read = this->ReadAs<int>(io, given, files, series, result); break;
      case C::ULONG: read = this->ReadAs<unsigned long>(io, given, files, series, result); break;
      case C::LONG: read = this->ReadAs<long>(io, given, files, series, result); break;
      case C::ULONGLONG: read = this->ReadAs<unsigned long long>(io, given, files, series, result); break;
      case C::LONGLONG: read = this->ReadAs<long long>(io, given, files, series, result); break;
      case C::FLOAT: read = this->ReadAs<float>(io, given, files, series, result); break;
      case C::DOUBLE: read = this->ReadAs<double>(io, given, files, series, result); break;
      default:
        this->ErrorText = "unsupported voxel type";
        return 0;
    }
    if (!read)
    {
      return 0;
    }
    // A file read in one step reports no progress in between: a late abort still counts.
    if (this->AbortRead)
    {
      return this->Abandon();
    }
  }
  catch (const itk::ProcessAborted&)
  {
    return this->Abandon();
  }
  catch (const itk::ExceptionObject& e)
  {
    this->ErrorText = copies ? copies->Named(e.GetDescription()) : e.GetDescription();
    return 0;
  }
  catch (const std::exception& e)
  {
    this->ErrorText = copies ? copies->Named(e.what()) : e.what();
    return 0;
  }

  this->Output = result.Image;
  this->IJKToRAS->DeepCopy(result.IJKToRAS);
  *this->MetaDataDictionary = result.Dictionary;
  this->FileNames = files;
  this->Note = result.Note;
  this->ReportProgress(1.0);
  this->Modified();
  return 1;
}

int vtkSCNXITKImageReader::Abandon()
{
  this->Aborted = true;
  this->ErrorText = "cancelled";
  return 0;
}

std::vector<vtkSCNXITKImageReader::SeriesInfo> vtkSCNXITKImageReader::ListDICOMSeries(
  const char* directory)
{
  RegisterIOFactories();
  std::vector<SeriesInfo> series;
  if (!directory || !vtksys::SystemTools::FileIsDirectory(directory))
  {
    return series;
  }
  try
  {
    // GDCM's scan allocates what a slice's pixel data claims: a folder reading would refuse
    // offers nothing.
    if (!vtkSCNXVolumeFileCheck::CheckDICOMFolder(directory).empty())
    {
      return series;
    }
    const FolderScan scan = ScanDICOMFolder(directory);
    for (const DICOMSeries& scanned : scan.Series)
    {
      const std::string& uid = scanned.UID;
      const std::vector<std::string>& files = scanned.Files;
      if (files.empty())
      {
        continue;
      }
      SeriesInfo info;
      info.UID = uid;
      info.NumberOfImages = static_cast<int>(files.size());
      info.NumberOfBlocks = scanned.Blocks;
      DescribeStack(files, scan.Headers, info);
      try
      {
        const vtkSCNXDICOMCleanCopies first({ files[0] });
        auto io = itk::GDCMImageIO::New();
        io->SetFileName(first.CopyOf(files[0]));
        io->ReadImageInformation();
        const itk::MetaDataDictionary& tags = io->GetMetaDataDictionary();
        info.Description = DICOMTag(tags, "0008|103e");
        info.Description.erase(info.Description.find_last_not_of(' ') + 1);
        info.SeriesNumber = std::atoi(DICOMTag(tags, "0020|0011").c_str());
        info.Columns = static_cast<int>(io->GetDimensions(0));
        info.Rows = static_cast<int>(io->GetDimensions(1));
      }
      catch (const std::exception&)
      {
        // Still offered: reading it tells the operator what is wrong with it.
      }
      series.push_back(info);
    }
  }
  catch (const std::exception&)
  {
    // The folder cannot be scanned: no series to offer.
  }
  std::stable_sort(series.begin(), series.end(), [](const SeriesInfo& a, const SeriesInfo& b) {
    return a.NumberOfImages > b.NumberOfImages;
  });
  return series;
}

void vtkSCNXITKImageReader::ReportProgress(double progress)
{
  this->InvokeEvent(vtkCommand::ProgressEvent, &progress);
}

void vtkSCNXITKImageReader::GetIJKToRASMatrix(vtkMatrix4x4* ijkToRAS)
{
  ijkToRAS->DeepCopy(this->IJKToRAS);
}

const itk::MetaDataDictionary& vtkSCNXITKImageReader::GetMetaDataDictionary() const
{
  return *this->MetaDataDictionary;
}

void vtkSCNXITKImageReader::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "FileName: " << (this->FileName ? this->FileName : "(none)") << "\n";
  os << indent << "SingleFile: " << this->SingleFile << "\n";
  os << indent << "UseOrientationFromFile: " << this->UseOrientationFromFile << "\n";
  os << indent << "CenterImage: " << this->CenterImage << "\n";
  os << indent << "Files read: " << this->FileNames.size() << "\n";
}
