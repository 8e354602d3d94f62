/// vtkDICOMStore keeps the images the DICOM receiver is sent: each one, as its bytes came over
/// the network (a data set in its transfer syntax), becomes
/// `<folder>/<study>/<series>/<instance>.dcm`, or is refused with the DIMSE status a sender
/// understands. The receiver's network thread calls Store; the fuzz target feeds it directly.
///
/// Contracts:
/// - Nothing in an image chooses a path: the study, series and instance folder names are its
///   Study, Series and SOP Instance UIDs, used only when each is a UID (IsUID); the SOP Class
///   and Instance UIDs must be those of the request that carried it.
/// - An image is written as it came, behind a meta header made from its request (explicit
///   little endian, the data set in the syntax it came in), through vtkAtomicFileWriter into
///   the folder ".receiving", checked there as every file opened from disk is (vtkInputFile,
///   vtkSCNXVolumeFileCheck's meta header and image checks) before DCMTK reads its attributes,
///   and only then renamed into its series folder. A refused image leaves nothing behind, and
///   an instance sent again replaces the earlier file whole.
/// - Refusals: over MaximumImageSize, or the disk's free space short of the image and
///   DiskReserve: OutOfResources (0xA700); over Quota once every study that may go is gone
///   (oldest received first; never the image's own study nor one of `keep`): OutOfResources;
///   a data set that does not parse, lacks a UID or fails the file checks: CannotUnderstand
///   (0xC000); SOP Class or Instance other than the request's: DataSetMismatch (0xA900); a
///   SOP class or transfer syntax not listed below: SOPClassNotSupported (0x0122),
///   CannotUnderstand.
/// - A plain C++ class. One thread stores at a time; the quota's count of used bytes is taken
///   from the folder on the first Store and kept up to date after.
#ifndef vtkDICOMStore_h
#define vtkDICOMStore_h

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class vtkDICOMStore
{
public:
  /// DIMSE statuses of a C-STORE response.
  enum ResponseStatus : std::uint16_t
  {
    Stored = 0x0000,
    OutOfResources = 0xA700,
    SOPClassNotSupported = 0x0122,
    DataSetMismatch = 0xA900,
    CannotUnderstand = 0xC000
  };

  /// What Store did with one image.
  struct Result
  {
    ResponseStatus DIMSEStatus = CannotUnderstand;
    /// Why it was refused, e.g. "the Series Instance UID "../x" is no UID"; "" when stored.
    std::string Error;
    std::string StudyUID;
    std::string SeriesUID;
    std::string InstanceUID;
    std::string Modality;
    std::string SeriesDescription;
    /// The file written, when stored.
    std::string File;
  };

  explicit vtkDICOMStore(const std::string& folder);

  /// `$XDG_DATA_HOME/lumora/incoming`, else `~/.local/share/lumora/incoming`.
  static std::string GetDefaultFolder();
  /// The folder `name` of the host's data: `$XDG_DATA_HOME/lumora/<name>`, else
  /// `~/.local/share/lumora/<name>`.
  static std::string GetDataFolder(const std::string& name);
  const std::string& GetFolder() const { return this->Folder; }

  ///@{
  /// Bytes one image may hold; default 512 MiB.
  void SetMaximumImageSize(std::uint64_t bytes) { this->MaximumImageSize = bytes; }
  std::uint64_t GetMaximumImageSize() const { return this->MaximumImageSize; }
  ///@}
  ///@{
  /// Bytes the whole store may hold; default 20 GiB.
  void SetQuota(std::uint64_t bytes) { this->Quota = bytes; }
  std::uint64_t GetQuota() const { return this->Quota; }
  ///@}
  ///@{
  /// Free bytes the disk must keep after an image is written; default 1 GiB.
  void SetDiskReserve(std::uint64_t bytes) { this->DiskReserve = bytes; }
  std::uint64_t GetDiskReserve() const { return this->DiskReserve; }
  ///@}

  ///@{
  /// What the store takes: CT, MR, enhanced CT and MR, and secondary-capture images; in the
  /// uncompressed transfer syntaxes, JPEG lossless, JPEG 2000 and RLE, as GDCM reads them.
  static const std::vector<std::string>& GetSOPClasses();
  static const std::vector<std::string>& GetTransferSyntaxes();
  ///@}

  /// A DICOM UID: 1 to 64 characters, digits in components parted by single dots, none empty
  /// and none of more than one digit starting with 0.
  static bool IsUID(const std::string& text);

  /// Stores one data set of `size` bytes encoded in `transferSyntaxUID`, sent as instance
  /// `sopInstanceUID` of class `sopClassUID`; the studies of `keep` are never pruned. See the
  /// class comment.
  Result Store(const void* data, std::uint64_t size, const std::string& transferSyntaxUID,
    const std::string& sopClassUID, const std::string& sopInstanceUID,
    const std::set<std::string>& keep = {});

  /// The bytes the store holds, as the quota counts them (walks the folder the first time).
  std::uint64_t GetUsedBytes();

  vtkDICOMStore(const vtkDICOMStore&) = delete;
  vtkDICOMStore& operator=(const vtkDICOMStore&) = delete;

private:
  /// Makes room for `bytes` more under the quota by removing the oldest studies not kept;
  /// false when that is not enough.
  bool MakeRoom(std::uint64_t bytes, const std::set<std::string>& keep);
  /// Writes the file's `bytes` into the staging folder, checks them and places the file:
  /// Stored, or why not in `error`.
  ResponseStatus Place(const std::string& bytes, const std::string& sopClassUID,
    const std::set<std::string>& keep, Result& result, std::string& error);
  /// The checks of the staged file, its attributes into `result`, and room under the quota.
  ResponseStatus Check(const std::string& staged, std::uint64_t bytes,
    const std::string& sopClassUID, const std::set<std::string>& keep, Result& result,
    std::string& error);

  std::string Folder;
  std::uint64_t MaximumImageSize = std::uint64_t(512) << 20;
  std::uint64_t Quota = std::uint64_t(20) << 30;
  std::uint64_t DiskReserve = std::uint64_t(1) << 30;
  std::uint64_t UsedBytes = 0;
  bool UsedBytesKnown = false;
};

#endif
