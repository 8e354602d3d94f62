/// vtkAtomicFileWriter saves one file so that the file is either the old one, byte for byte, or
/// the complete new one: every file the project saves goes through it. Open() creates a unique
/// temporary file in the target's folder, exclusively (no existing name, no symlink is ever
/// followed); the caller writes into GetStream(); Commit() writes the text to the temporary,
/// flushes it to the disk and renames it over the target. Destroying a writer that was not
/// committed removes its temporary. Save() and SaveBytes() do all three for one call.
/// OpenToAppend() is the one way a file is added to instead (the tracking log), under the same
/// rules about links.
///
/// Contracts:
/// - What the caller writes is kept in memory until Commit(), so the stream fails only for the
///   caller's own reasons; every failure of the file system shows in the error text, which
///   names what failed and why (strerror).
/// - The new file gets the permission bits of the file it replaces, or 0666 less the umask
///   when there was none. The temporary is 0600 until then.
/// - A target that is a symbolic link is replaced by the new file; the link's target is never
///   written (see Open()).
/// - The temporary is ".<name>.XXXXXX.acuvane-save" (XXXXXX random). A save killed before its
///   rename leaves it behind: Open() removes such regular files of the same user in the folder
///   once they are a day old.
/// - A plain C++ class, not a vtkObject: it lives on the stack of one save.
#ifndef vtkAtomicFileWriter_h
#define vtkAtomicFileWriter_h

#include <cstddef>
#include <functional>
#include <sstream>
#include <string>

class vtkAtomicFileWriter
{
public:
  explicit vtkAtomicFileWriter(const std::string& fileName);
  /// Removes the temporary file unless Commit() succeeded.
  ~vtkAtomicFileWriter();
  vtkAtomicFileWriter(const vtkAtomicFileWriter&) = delete;
  vtkAtomicFileWriter& operator=(const vtkAtomicFileWriter&) = delete;

  /// Creates the temporary file; false, with GetError() set, when it cannot be made or the
  /// target is a folder. Call once, before writing.
  bool Open();
  /// Where the caller writes the file's contents.
  std::ostream& GetStream() { return this->Contents; }
  /// Writes what was streamed, syncs it and renames it over the target. False, with GetError()
  /// set and the temporary removed, when any step fails or the stream was left failed (after
  /// a failed Open(), with its error); the target is then unchanged.
  bool Commit();

  /// The last failure, for example "cannot write /a/b.png: No space left on device".
  const std::string& GetError() const { return this->Error; }

  /// Writes the contents of one file, as a node's SaveCalibration(ostream&) does: false when
  /// it returns false or leaves the stream failed.
  using StreamWriter = std::function<bool(std::ostream&)>;
  ///@{
  /// Open(), write, Commit() in one call; false with `error` set on failure.
  static bool Save(const std::string& fileName, const StreamWriter& write, std::string& error);
  static bool SaveBytes(
    const std::string& fileName, const void* data, std::size_t size, std::string& error);
  ///@}

  ///@{
  /// Opens a file to write at its end, creating it (0666 less the umask) when there is none:
  /// the descriptor, which the caller closes, or -1 with `error` set. A symbolic link is
  /// refused, never followed, and so is anything but a regular file, without waiting for a
  /// FIFO's reader. Append() writes all of `size` bytes to such a descriptor.
  static int OpenToAppend(const std::string& fileName, std::string& error);
  static bool Append(int descriptor, const std::string& fileName, const void* data,
    std::size_t size, std::string& error);
  ///@}

private:
  /// "cannot <action> <file>: <strerror>"; removes the temporary, returns false.
  bool FailedTo(const char* action, int errorNumber);
  bool Fail(const std::string& message);
  void RemoveTemporary();

  std::string FileName;
  std::string TemporaryName;
  int Descriptor = -1;
  /// Permission bits of the file replaced, or -1 for a new file.
  int TargetMode = -1;
  std::ostringstream Contents;
  std::string Error;
};

#endif
