/// vtkSCNXVolumeFileCheck holds the checks vtkSCNXITKImageReader makes of a volume's files
/// before ITK allocates and reads its voxels: ITK takes a header's sizes as they come and, for
/// some formats, gives a buffer it could not fill as if it were read.
///
/// Contracts:
/// - Each check returns an empty string when it finds nothing wrong, else why the volume
///   cannot be read, naming the file at fault.
/// - The data checks read headers and file sizes, never the voxels. Data they cannot locate
///   without decoding it (compressed, in several files, encapsulated DICOM) is left to ITK.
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

  /// A MetaImage header `header` whose data file is a numbered pattern ("slice%03d.raw 1 40 1":
  /// format, first, last, step) numbers one file for each slice of its last axis, counting up,
  /// with one integer conversion, and each of those files is there. ITK's reader puts the
  /// format to sprintf as it comes, divides by the step, loops for ever on a step that never
  /// reaches the last number, and leaks on a missing file.
  static std::string CheckFilePattern(const std::string& ioClass, const std::string& header);

  /// `size` voxels of `voxelBytes` bytes each: every axis within VTK's int extents, all of them
  /// within this machine's memory.
  static std::string CheckSize(const uint64_t size[3], uint64_t voxelBytes);

  /// The raw data the header `header` points to, read by the ITK IO class `ioClass`
  /// ("NrrdImageIO" or "MetaImageIO"; others pass): its data file is there and holds `bytes`
  /// bytes past the header's offset.
  static std::string CheckData(
    const std::string& ioClass, const std::string& header, uint64_t bytes);

  /// No DICOM file of `directory` (only the file `only`, when given) is cut or malformed inside
  /// its file meta header: the 128 bytes of preamble, "DICM" and the group 0002 elements that
  /// follow, each with a valid value representation.
  /// GDCM aborts the process on such a file, so this runs before any file of the folder is
  /// handed to it. A file shorter than that counts as DICOM when its bytes are the first ones
  /// of the folder's other DICOM files.
  static std::string CheckMetaHeaders(const std::string& directory, const char* only = nullptr);

  /// Every file of a DICOM series holds all of its `pixelBytes` bytes of pixel data.
  static std::string CheckSlices(const std::vector<std::string>& files, uint64_t pixelBytes);

  /// No file of `directory` holds a DICOM object of the same kind as the series `inSeries`
  /// lists (CT images, ...) but is in none of them: the series scanner passes over damaged
  /// slices without a word.
  static std::string CheckUnreadSlices(
    const std::string& directory, const std::vector<std::string>& inSeries);
};

#endif
