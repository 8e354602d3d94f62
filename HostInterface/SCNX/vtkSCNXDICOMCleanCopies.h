/// vtkSCNXDICOMCleanCopies holds, in a private temporary folder, the clean copies GDCM reads
/// instead of an operator's DICOM files (vtkSCNXDICOMImageAttributes::WriteCleanCopy): GDCM
/// never parses bytes the element walk did not read whole. The reader makes one for each scan
/// of a folder and each read of a series or file, and drops it when done.
///
/// Contracts:
/// - A file the walk does not read whole, or that does not begin as DICOM, has no copy.
/// - A copy keeps its file's name (GDCM's ordering may fall back on it); the folder and the
///   copies go with the object. Folders a process left when it ended without removing them (a
///   crash, a kill) are removed by the next process that makes copies.
/// - Messages GDCM or ITK raise about a copy name it: Named() puts the operator's file back.
#ifndef vtkSCNXDICOMCleanCopies_h
#define vtkSCNXDICOMCleanCopies_h

#include <map>
#include <string>
#include <vector>

class vtkSCNXDICOMCleanCopies
{
public:
  /// What a copy holds: the whole data set, or its headers (a Pixel Data of no bytes) for
  /// GDCM's scans, which stop before the pixels.
  enum Contents
  {
    Whole,
    Headers
  };
  /// Copies those of `files` (all in one folder) the walk reads whole.
  explicit vtkSCNXDICOMCleanCopies(const std::vector<std::string>& files, Contents contents = Whole);
  ~vtkSCNXDICOMCleanCopies();
  vtkSCNXDICOMCleanCopies(const vtkSCNXDICOMCleanCopies&) = delete;
  void operator=(const vtkSCNXDICOMCleanCopies&) = delete;

  /// The copies' folder; empty when it could not be made (see GetProblem).
  const std::string& GetFolder() const { return this->Folder; }
  /// Why no copy at all could be made ("cannot make a temporary folder: ..."); "" else.
  const std::string& GetProblem() const { return this->Problem; }
  /// The copy of `file`; "" when it has none.
  std::string CopyOf(const std::string& file) const;
  /// Why `file` has no copy ("it holds no image attributes", ...); "" when it has one.
  std::string ProblemOf(const std::string& file) const;
  /// The copies of `files`, in their order, those without a copy left out.
  std::vector<std::string> CopiesOf(const std::vector<std::string>& files) const;
  /// The file a copy stands for; `copy` itself when it is none.
  std::string FileOf(const std::string& copy) const;
  std::vector<std::string> FilesOf(const std::vector<std::string>& copies) const;
  /// `text` with the name of every copy replaced by its file's.
  std::string Named(std::string text) const;

private:
  std::string Folder;
  std::string Problem;
  std::string FilesFolder;
  std::map<std::string, std::string> Copies;
  std::map<std::string, std::string> Files;
  std::map<std::string, std::string> Problems;
};

#endif
