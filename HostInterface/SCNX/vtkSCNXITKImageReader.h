/// vtkSCNXITKImageReader reads one scalar volume with ITK: a file in any format ITK's registered
/// IO factories read (DICOM, NRRD, NIfTI, MetaImage), a DICOM directory, or any file of a DICOM
/// series, which then stands for its whole series. The archetype storage node uses it; it is not
/// a scene node.
///
/// Contracts:
/// - Output image data has origin 0 and spacing 1; the whole geometry is in the IJK-to-RAS
///   matrix, which maps a voxel index (i, j, k, 1) to RAS millimetres. ITK's LPS frame is
///   converted here.
/// - The voxels are read once: ITK's pixel buffer is handed to the vtkDataArray, not copied. For
///   a single file the reader allocates that buffer itself and brings its pages into memory on
///   every thread (vtkSMPTools), then ITK reads into it.
/// - The meta-data dictionary is that of the file read (for a DICOM series, of its first slice).
/// - A DICOM series is placed from every slice's Image Position and Orientation (Patient):
///   slices that do not make a box (a gantry tilt, uneven spacing, missing slices) are
///   resampled onto a regular grid, and slices that cannot be placed (an orientation that
///   changes, two at one position) fail the read; see vtkSCNXDICOMSliceGeometry.
/// - Read() raises vtkCommand::ProgressEvent (call data: a double in [0, 1]) while reading.
/// - A failed Read() leaves the previous outputs as they were and GetErrorText() says why; it
///   throws nothing.
/// - A directory with several DICOM series gives the largest unless SeriesUID names one of
///   ListDICOMSeries' UIDs.
/// - Setting AbortRead from a progress observer stops the read: Read() returns 0 and
///   GetAborted() is 1.
#ifndef vtkSCNXITKImageReader_h
#define vtkSCNXITKImageReader_h

#include <vtkNew.h>
#include <vtkObject.h>
#include <vtkSmartPointer.h>

#include <memory> // for std::unique_ptr
#include <string>
#include <vector>

class vtkImageData;
class vtkMatrix4x4;
namespace itk
{
class ImageIOBase;
class MetaDataDictionary;
}

class vtkSCNXITKImageReader : public vtkObject
{
public:
  static vtkSCNXITKImageReader* New();
  vtkTypeMacro(vtkSCNXITKImageReader, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  ///@{
  /// A file or a DICOM directory. No default.
  vtkSetStringMacro(FileName);
  vtkGetStringMacro(FileName);
  ///@}

  ///@{
  /// 1: read only the named file even when it belongs to a DICOM series. Default 0.
  vtkSetMacro(SingleFile, int);
  vtkGetMacro(SingleFile, int);
  ///@}

  ///@{
  /// 0: ignore the file's axis directions (take the voxel axes as L, P, S). Default 1.
  vtkSetMacro(UseOrientationFromFile, int);
  vtkGetMacro(UseOrientationFromFile, int);
  ///@}

  ///@{
  /// 1: place the centre of the volume at RAS (0, 0, 0) instead of the file's origin.
  /// Default 0.
  vtkSetMacro(CenterImage, int);
  vtkGetMacro(CenterImage, int);
  ///@}

  ///@{
  /// The DICOM series to read from a directory (a UID of ListDICOMSeries); empty (the default)
  /// reads the largest. Ignored for a file.
  vtkSetStdStringFromCharMacro(SeriesUID);
  vtkGetCharFromStdStringMacro(SeriesUID);
  ///@}

  ///@{
  /// Set to 1 while reading (from a progress observer) to stop the read; Read() clears it.
  vtkSetMacro(AbortRead, int);
  vtkGetMacro(AbortRead, int);
  ///@}
  /// 1 when the last Read() stopped because AbortRead was set.
  int GetAborted() { return this->Aborted ? 1 : 0; }

  /// One DICOM series of a directory, as an operator tells series apart.
  struct SeriesInfo
  {
    std::string UID;
    std::string Description;
    int SeriesNumber = 0;
    int NumberOfImages = 0;
    int Columns = 0;
    int Rows = 0;
    /// More than one for a series offered whole whose blocks (of another slice thickness,
    /// ...) are offered on their own too.
    int NumberOfBlocks = 1;
    /// The slice thicknesses (mm) found, each once; empty without the tag.
    std::vector<double> Thicknesses;
    /// The smallest and largest distance (mm) between neighbouring slices; 0 for one slice.
    double MinimumSpacing = 0.0;
    double MaximumSpacing = 0.0;
    /// Gantry/Detector Tilt (degrees), 0 without the tag.
    double Tilt = 0.0;
    /// The RAS axis ('R', 'A' or 'S') nearest the slices' normal and the first and last
    /// slice's coordinate on it (mm); Axis is 0 where the slices carry no positions.
    char Axis = 0;
    double FirstPosition = 0.0;
    double LastPosition = 0.0;
  };
  /// The DICOM series of a directory, largest first (reads the headers of every file); empty
  /// when there is none or the name is no directory. A series of several blocks (another
  /// slice thickness or size) is offered whole, when its slices have one size, and block by
  /// block.
  static std::vector<SeriesInfo> ListDICOMSeries(const char* directory);

  /// Non-zero when `fileName` is a directory holding a DICOM series or a file that one of the
  /// registered ITK readers accepts. Reads headers at most.
  static int CanReadFile(const char* fileName);

  /// Reads the volume. Returns 1 on success, 0 on failure (see GetErrorText).
  int Read();
  const char* GetErrorText() const { return this->ErrorText.c_str(); }

  /// The last volume read (null before the first success); origin 0, spacing 1.
  vtkImageData* GetOutput() { return this->Output; }
  /// Copies the last volume's voxel-index-to-RAS matrix into `ijkToRAS`.
  void GetIJKToRASMatrix(vtkMatrix4x4* ijkToRAS);
  const itk::MetaDataDictionary& GetMetaDataDictionary() const;
  /// The files of the last read, in slice order (one name for a single file).
  const std::vector<std::string>& GetFileNames() const { return this->FileNames; }
  /// What the last read did to place a DICOM series' slices where their tags say ("Gantry
  /// tilt 18.5 degrees corrected; ..."); "" when the slices made a box as they were.
  const std::string& GetNote() const { return this->Note; }

  /// Registers the GDCM, NRRD, NIfTI and MetaImage IO factories with ITK; runs once.
  static void RegisterIOFactories();

protected:
  vtkSCNXITKImageReader();
  ~vtkSCNXITKImageReader() override;

private:
  vtkSCNXITKImageReader(const vtkSCNXITKImageReader&) = delete;
  void operator=(const vtkSCNXITKImageReader&) = delete;

  struct Result;
  /// Reads `files` (for DICOM, their clean copies) with `io`; `names` are the operator's files.
  template <class TPixel>
  bool ReadAs(itk::ImageIOBase* io, const std::vector<std::string>& files,
    const std::vector<std::string>& names, bool series, Result& result);
  bool FindFiles(std::vector<std::string>& files, bool& series);
  void ReportProgress(double progress);
  /// Marks the read as cancelled; returns Read's failure value.
  int Abandon();

  char* FileName = nullptr;
  int SingleFile = 0;
  int UseOrientationFromFile = 1;
  int CenterImage = 0;
  std::string SeriesUID;
  int AbortRead = 0;
  bool Aborted = false;
  std::string ErrorText;
  vtkSmartPointer<vtkImageData> Output;
  vtkNew<vtkMatrix4x4> IJKToRAS;
  std::unique_ptr<itk::MetaDataDictionary> MetaDataDictionary;
  std::vector<std::string> FileNames;
  std::string Note;
};

#endif
