/// vtkSCNXVolumeFileCheck holds the checks vtkSCNXITKImageReader makes of a volume's files
/// before ITK allocates and reads its voxels: ITK takes a header's sizes as they come and, for
/// some formats, gives a buffer it could not fill as if it were read.
///
/// Contracts:
/// - Each check returns an empty string when it finds nothing wrong, else why the volume
///   cannot be read, naming the file at fault.
/// - The data checks read headers and file sizes; compressed voxels are inflated as far as the
///   header's claim and thrown away. Data they cannot locate (numbered files, text encodings,
///   encapsulated DICOM) is left to ITK.
#ifndef vtkSCNXVolumeFileCheck_h
#define vtkSCNXVolumeFileCheck_h

#include <cstdint> // for uint64_t
#include <string>
#include <vector>

class vtkSCNXVolumeFileCheck
{
public:
  /// The header `header`, read by the ITK IO class `ioClass` ("NrrdImageIO" or "MetaImageIO";
  /// others pass), gives 1 to 4 dimensions ("dimension", "NDims"). ITK's readers take the count
  /// as it comes: a huge one makes the MetaImage reader loop for ever, more than 9 overruns a
  /// fixed array in the NRRD one. Volumes here have 2 or 3; 4 keeps a volume written with one
  /// time point readable.
  static std::string CheckDimensions(const std::string& ioClass, const std::string& header);

  /// The keys of a MetaImage header `header` (ioClass "MetaImageIO"; others pass), in either
  /// form ITK reads ("Key = value", "Key: value"), are shorter than 255 bytes: ITK's reader
  /// copies a key into a fixed buffer.
  static std::string CheckKeys(const std::string& ioClass, const std::string& header);

  /// A MetaImage header `header` whose data file is a numbered pattern ("slice%03d.raw 1 40 1":
  /// format, first, last, step) numbers one file for each slice of its last axis, counting up,
  /// with one integer conversion, and each of those files is there. ITK's reader puts the
  /// format to sprintf as it comes, divides by the step, loops for ever on a step that never
  /// reaches the last number, and leaks on a missing file.
  static std::string CheckFilePattern(const std::string& ioClass, const std::string& header);

  /// This machine's physical memory in bytes: no volume file read here may be larger.
  static uint64_t PhysicalMemory();

  /// `file` is a regular file (or a folder) of at most PhysicalMemory() bytes that can be read
  /// (vtkInputFile): a FIFO would block ITK and GDCM, a device feed them without end.
  static std::string CheckFile(const std::string& file);

  /// CheckFile over every entry of `directory`: GDCM's scan opens each one.
  static std::string CheckFolderEntries(const std::string& directory);

  /// `size` voxels of `voxelBytes` bytes each: every axis within VTK's int extents, all of them
  /// within this machine's memory.
  static std::string CheckSize(const uint64_t size[3], uint64_t voxelBytes);

  /// The data the header `header` points to, read by the ITK IO class `ioClass`
  /// ("NrrdImageIO", "MetaImageIO" or "NiftiImageIO"; others pass): each data file is there and
  /// they hold `bytes` bytes of voxels past the header's offset, or, compressed (gzip NRRD,
  /// compressed MetaImage, ".nii.gz"), inflate to that many. ITK's readers fill what they miss
  /// with zeros, and allocate a compressed file's claim whatever it inflates to.
  static std::string CheckData(
    const std::string& ioClass, const std::string& header, uint64_t bytes);

  /// The bytes the zlib or gzip stream of `file` from byte `offset` inflates to, counted up to
  /// `limit` at most (nothing past it is inflated); its first bytes, up to `limit`, into
  /// `start` when given.
  static uint64_t InflatedSize(
    const std::string& file, uint64_t offset, uint64_t limit, std::string* start = nullptr);

  /// No DICOM file of `directory` (only the file `only`, when given) is cut or malformed inside
  /// its file meta header: the 128 bytes of preamble, "DICM" and the group 0002 elements that
  /// follow, each with a valid value representation.
  /// GDCM aborts the process on such a file, so this runs before any file of the folder is
  /// handed to it; without `only`, CheckFolderEntries runs first. A file shorter than that counts as DICOM when its bytes are the first ones
  /// of the folder's other DICOM files.
  static std::string CheckMetaHeaders(const std::string& directory, const char* only = nullptr);

  /// Every DICOM file of `files` has a bit depth GDCM decodes, holds all the pixel data its
  /// Rows, Columns, Samples per Pixel, Bits Allocated and Number of Frames give, and claims no
  /// more of it than it holds: GDCM allocates the claim and asserts on other depths, so this
  /// runs before GDCM reads any of them.
  static std::string CheckDICOMImages(const std::vector<std::string>& files);
  /// CheckFolderEntries, then CheckDICOMImages and CheckSeriesOrder over every file of
  /// `directory`, before GDCM scans it for series.
  static std::string CheckDICOMFolder(const std::string& directory);
  /// The DICOM files of each series among `files` can be put in order: by distinct positions
  /// along their normal, or else by every slice's Instance Number (GDCM crashes ordering by
  /// Instance Numbers a slice lacks). Reads headers only.
  static std::string CheckSeriesOrder(const std::vector<std::string>& files);

  /// No file of `directory` holds a DICOM object of the same kind as the series `inSeries`
  /// lists (CT images, ...) but is in none of them: the series scanner passes over damaged
  /// slices without a word.
  static std::string CheckUnreadSlices(
    const std::string& directory, const std::vector<std::string>& inSeries);
};

#endif
