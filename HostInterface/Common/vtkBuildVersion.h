/// vtkBuildVersion says which build of the project is running: the release number, set in one
/// place (the top CMakeLists.txt's project()), and the git commit the build was made from. The
/// programs print it (--version), the About box shows it and the module's files and reports
/// record it, so a result can be traced to the software that made it.
#ifndef vtkBuildVersion_h
#define vtkBuildVersion_h

#include <string>

class vtkBuildVersion
{
public:
  /// The release number, "5.6".
  static std::string GetNumber();

  /// The abbreviated commit the build was made from; empty when it was not built from a git
  /// checkout.
  static std::string GetCommit();

  /// The number and, from a checkout, the commit: "5.6 (commit 1078f92abcde)", else "5.6".
  static std::string GetDescription();

  vtkBuildVersion() = delete;
};

#endif
