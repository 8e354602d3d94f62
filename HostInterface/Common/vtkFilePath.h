/// vtkFilePath splits and tests the file names operators give, with '/' as the only separator:
/// on Linux a backslash is part of a name ("a\b.nrrd" is one file), which vtksys's file-name
/// functions would split or drop.
#ifndef vtkFilePath_h
#define vtkFilePath_h

#include <string>
#include <vector>

class vtkFilePath
{
public:
  /// The last part of `path`, trailing slashes ignored: "/data/ct/" and "/data/ct" give "ct",
  /// "/" gives "/".
  static std::string Name(const std::string& path);

  /// The folder that holds `path`: "." for a bare name, "/" for a name at the root.
  static std::string Folder(const std::string& path);

  /// Whether `path` names a folder (following links), as the system sees the name.
  static bool IsFolder(const std::string& path);

  /// The regular files of `folder` (links followed), as `folder` + "/" + name, in the order
  /// the folder lists them; a FIFO, device or folder in it is not among them.
  static std::vector<std::string> RegularFilesIn(const std::string& folder);

  /// `path` with `extension` (".xml") added unless it already ends in it, in any case:
  /// "run1" and "run1.XML" give "run1.xml" and "run1.XML".
  static std::string WithExtension(const std::string& path, const std::string& extension);

  vtkFilePath() = delete;
};

#endif
