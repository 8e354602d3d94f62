/// vtkDICOMSecondaryCapture turns pictures (a window's frame, a summary page) into DICOM
/// secondary-capture images of a study that exists: ReadStudy takes the patient and study
/// attributes from a file of that study's series, Write makes one image of a picture with them.
/// The outbox sender (vtkDICOMSender) writes a record's pictures with it on its own thread.
///
/// Contracts:
/// - The study's Study Instance UID and its patient and study attributes (StudyAttributes) are
///   copied as the file holds them; the series and instance UIDs are new (NewUID).
/// - A file is read only once it passes the checks of every file opened from disk
///   (vtkInputFile, vtkSCNXVolumeFileCheck's DICOM image checks), and its large values stay on
///   disk; a folder is read through its first file, in name order, that has a Study Instance
///   UID.
/// - Pictures are 8-bit, grey (1 component) or colour (3, or 4 with the alpha left out), rows
///   top first as the screen shows them; colour becomes RGB, grey MONOCHROME2.
/// - Files are written explicit little endian through vtkAtomicFileWriter: a file is whole or
///   not there. A plain C++ class; no VTK, so that any thread may use it.
#ifndef vtkDICOMSecondaryCapture_h
#define vtkDICOMSecondaryCapture_h

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class vtkDICOMSecondaryCapture
{
public:
  /// A picture, rows top first, `Components` bytes a pixel.
  struct Picture
  {
    std::string Title;
    int Width = 0;
    int Height = 0;
    int Components = 3;
    std::vector<std::uint8_t> Pixels;
  };

  /// The identity of a new series of the study.
  struct Series
  {
    std::string SeriesUID;
    int SeriesNumber = 900;
    std::string Description;
  };

  /// The attributes copied from the study's file, by tag (group << 16 | element): the Study
  /// Instance UID, the patient's name, ID, birth date and sex, the study's date, time, ID,
  /// accession number, description and referring physician.
  static const std::vector<std::uint32_t>& StudyAttributes();

  /// Reads the study of `file` (a DICOM file, or a folder of them). False, with `error` saying
  /// why, when none can be read or it names no Study Instance UID.
  bool ReadStudy(const std::string& file, std::string& error);
  const std::string& GetStudyUID() const { return this->StudyUID; }
  /// The values read, by tag; "" for one the file lacks.
  const std::vector<std::pair<std::uint32_t, std::string>>& GetStudy() const { return this->Study; }

  /// A new UID: under `root` when given (a UID of at most 40 characters, DCMTK's generator
  /// adding this host, process, time and a counter), else "2.25." and a random 128-bit number,
  /// which needs no registered root. "" with `error` for a root that is no UID or too long.
  static std::string NewUID(const std::string& root, std::string& error);

  /// Writes `picture` as image `instanceNumber` of `series` into `file`, its SOP Instance UID
  /// `instanceUID`. False with `error` on a picture of another shape than above or a failed
  /// write.
  bool Write(const Picture& picture, const Series& series, int instanceNumber,
    const std::string& instanceUID, const std::string& file, std::string& error) const;

private:
  bool ReadStudyFile(const std::string& file, std::string& error);

  std::string StudyUID;
  std::vector<std::pair<std::uint32_t, std::string>> Study;
};

#endif
