/// vtkKWRegistry is the file of persistent settings: one line `key=value` per entry, the value
/// with backslash, line feed and carriage return escaped as `\\`, `\n` and `\r`. The application
/// keeps one (vtkKWApplication::SetRegistryValue and its siblings).
///
/// The file is read on every lookup and rewritten on every change, so a new registry object sees
/// what an earlier one stored; a change is saved through vtkAtomicFileWriter, so a failure leaves
/// the old file as it was, and a link at the file is replaced, never written through. Lines
/// without `=` or with an empty key are ignored. Keys are non-empty and hold no `=` or line
/// break; a key that appears twice is set and deleted everywhere, and read from its first line.
///
/// The file is read as every input is (vtkInputFile): one that is there but no regular file
/// (a FIFO, a device, a folder) or larger than MaximumFileSize is reported on each lookup,
/// reads as empty, and is never replaced.
#ifndef vtkKWRegistry_h
#define vtkKWRegistry_h

#include <vtkObject.h>

#include <cstddef> // for size_t
#include <string>
#include <utility>
#include <vector>

class vtkKWRegistry : public vtkObject
{
public:
  static vtkKWRegistry* New();
  vtkTypeMacro(vtkKWRegistry, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  ///@{
  /// The file. Null (the default) stands for GetDefaultFileName(), looked up on every call so
  /// that it follows the environment.
  vtkSetStringMacro(FileName);
  vtkGetStringMacro(FileName);
  ///@}

  /// Far beyond the few settings a registry holds.
  static constexpr size_t MaximumFileSize = 1 << 20;

  /// `$XDG_CONFIG_HOME/lumora/registry`, else `~/.config/lumora/registry`.
  static std::string GetDefaultFileName();

  /// Stores the value (null is empty), creating the file's folder when needed. Returns 1 when
  /// the file was written, 0 otherwise (reported).
  int SetValue(const char* key, const char* value);
  /// The value, or an empty string for a missing or invalid key.
  std::string GetValue(const char* key);
  int HasValue(const char* key);
  /// Returns 1 when the key was there and the file was written, else 0.
  int DeleteValue(const char* key);

protected:
  vtkKWRegistry();
  ~vtkKWRegistry() override;

private:
  vtkKWRegistry(const vtkKWRegistry&) = delete;
  void operator=(const vtkKWRegistry&) = delete;

  using Entries = std::vector<std::pair<std::string, std::string>>;
  std::string GetFile();
  /// False, reported, when the file is there but refused.
  bool Read(Entries& entries);
  int Write(const Entries& entries);

  char* FileName = nullptr;
};

#endif
