/// vtkLumoraPhantomFolder is the user's copy of the embedded phantom, which a newly installed
/// host offers to try it without data of one's own: the folder is $XDG_DATA_HOME/lumora/phantom
/// (else ~/.local/share/lumora/phantom), written on first use by the acuvane-phantom program
/// beside the running lumora.
///
/// Contracts:
/// - A folder that exists is complete: the generator writes into a new folder beside it, which
///   is renamed into place only once the generator succeeded; an existing one is never rewritten.
/// - The generator is started with its arguments as separate words, without a shell.
#ifndef vtkLumoraPhantomFolder_h
#define vtkLumoraPhantomFolder_h

#include <string>

class vtkLumoraPhantomFolder
{
public:
  /// The folder, from the environment as the user has it now.
  static std::string GetFolder();

  /// The folder, written first when there is none; empty with `error` set on failure.
  static std::string Ensure(std::string& error);

  ///@{
  /// What the host opens of it: the planning CT as the scanner wrote it, and the validation
  /// volume (the needle inserted).
  static std::string GetPlanningVolume(const std::string& folder);
  static std::string GetValidationVolume(const std::string& folder);
  ///@}
};

#endif
