/*
 * Fills a private temporary folder with one clean copy per readable file, and keeps maps in both
 * directions so callers can pass copies on and turn results back into the original names. The
 * constructor does all the copying; the lookups afterwards only read the maps, and the destructor
 * deletes the folder. A failure to make the folder is kept in Problem, while a file that could not
 * be copied gets its own entry in Problems. Before the first copy into a given temporary
 * directory, the process also clears folders left there by ended processes.
 */
#include "vtkSCNXDICOMCleanCopies.h"

#include "vtkFilePath.h"
#include "vtkSCNXDICOMImageAttributes.h"

#include <vtksys/SystemTools.hxx>

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

namespace
{
const char Prefix[] = "lumora-dicom-";

// Folders of copies whose process ended without removing them (GDCM aborted it, it was
// killed): the next process that copies removes those of this user, once a temporary folder.
void RemoveLeftFolders(const std::string& temporary)
{
  static std::mutex guard;
  static std::set<std::string> swept;
  std::lock_guard<std::mutex> lock(guard);
  // The lock is held through the whole sweep, so a second thread waits for it to finish and then
  // returns here.
  if (!swept.insert(temporary).second)
  {
    return;
  }
  DIR* entries = opendir(temporary.c_str());
  if (!entries)
  {
    return;
  }
  while (const dirent* entry = readdir(entries))
  {
    const std::string name = entry->d_name;
    if (name.compare(0, sizeof(Prefix) - 1, Prefix) != 0)
    {
      continue;
    }
    char* end = nullptr;
    // For "lumora-dicom-4211-a1B2c3" this gives 4211 and leaves `end` at the following '-'.
    const long pid = std::strtol(name.c_str() + sizeof(Prefix) - 1, &end, 10);
    const std::string folder = temporary + "/" + name;
    struct stat status;
    // Signal 0 sends nothing and only tests for the process. ESRCH means it is gone; a live
    // process of another user gives EPERM, so its folder stays. Zero and negative numbers would
    // address process groups, hence pid > 0.
    const bool ended = pid > 0 && *end == '-' && kill(static_cast<pid_t>(pid), 0) != 0 &&
      errno == ESRCH;
    // lstat does not follow links, so a symbolic link bearing such a name is not taken for a
    // folder.
    if (ended && lstat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
      status.st_uid == getuid())
    {
      vtksys::SystemTools::RemoveADirectory(folder);
    }
  }
  closedir(entries);
}
}

vtkSCNXDICOMCleanCopies::vtkSCNXDICOMCleanCopies(
  const std::vector<std::string>& files, Contents contents)
{
  const char* given = std::getenv("TMPDIR");
  const std::string temporary = given && *given ? given : "/tmp";
  RemoveLeftFolders(temporary);
  // Named by this process, so that a later one can tell a folder left by a crash.
  std::string pattern = temporary + "/" + Prefix + std::to_string(getpid()) + "-XXXXXX";
  // mkdtemp makes it readable by this user only.
  if (!mkdtemp(&pattern[0]))
  {
    this->Problem = std::string("cannot make a temporary folder for the DICOM files: ") +
      std::strerror(errno);
    // Folder and the maps stay empty, so lookups find nothing and the destructor removes nothing.
    return;
  }
  this->Folder = pattern;
  this->FilesFolder = files.empty() ? std::string() : vtkFilePath::Folder(files[0]);
  for (const std::string& file : files)
  {
    const std::string copy = this->Folder + "/" + vtkFilePath::Name(file);
    // Files lists only copies that succeeded, so a name is taken by the first file copied under
    // it, not by one that failed.
    const std::string problem = this->Files.count(copy)
      ? "another file of its name is copied"
      : vtkSCNXDICOMImageAttributes::WriteCleanCopy(file, copy, contents == Whole);
    if (problem.empty())
    {
      this->Copies[file] = copy;
      this->Files[copy] = file;
    }
    else
    {
      this->Problems[file] = problem;
    }
  }
}

vtkSCNXDICOMCleanCopies::~vtkSCNXDICOMCleanCopies()
{
  if (!this->Folder.empty())
  {
    vtksys::SystemTools::RemoveADirectory(this->Folder);
  }
}

std::string vtkSCNXDICOMCleanCopies::CopyOf(const std::string& file) const
{
  const auto found = this->Copies.find(file);
  return found == this->Copies.end() ? std::string() : found->second;
}

std::string vtkSCNXDICOMCleanCopies::ProblemOf(const std::string& file) const
{
  const auto found = this->Problems.find(file);
  return found == this->Problems.end() ? std::string() : found->second;
}

std::vector<std::string> vtkSCNXDICOMCleanCopies::CopiesOf(
  const std::vector<std::string>& files) const
{
  std::vector<std::string> copies;
  for (const std::string& file : files)
  {
    // Files without a copy are skipped, so positions in the result need not match those in
    // `files`; FilesOf keeps one entry per input.
    const std::string copy = this->CopyOf(file);
    if (!copy.empty())
    {
      copies.push_back(copy);
    }
  }
  return copies;
}

std::string vtkSCNXDICOMCleanCopies::FileOf(const std::string& copy) const
{
  const auto found = this->Files.find(copy);
  return found == this->Files.end() ? copy : found->second;
}

std::vector<std::string> vtkSCNXDICOMCleanCopies::FilesOf(
  const std::vector<std::string>& copies) const
{
  std::vector<std::string> files;
  for (const std::string& copy : copies)
  {
    files.push_back(this->FileOf(copy));
  }
  return files;
}

std::string vtkSCNXDICOMCleanCopies::Named(std::string text) const
{
  if (this->Folder.empty())
  {
    return text;
  }
  // In reverse order a name comes before any name it begins ("IM10" before "IM1").
  for (auto copy = this->Files.rbegin(); copy != this->Files.rend(); ++copy)
  {
    // The search resumes after the inserted name, so replaced text is not searched again for the
    // same copy.
    for (size_t at = text.find(copy->first); at != std::string::npos;
         at = text.find(copy->first, at + copy->second.size()))
    {
      text.replace(at, copy->first.size(), copy->second);
    }
  }
  // What remains are mentions of the folder itself or of names in it that have no copy.
  for (size_t at = text.find(this->Folder); at != std::string::npos;
       at = text.find(this->Folder, at + 1))
  {
    text.replace(at, this->Folder.size(), this->FilesFolder);
  }
  return text;
}
