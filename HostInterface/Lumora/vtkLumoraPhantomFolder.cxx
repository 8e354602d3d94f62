/*
 * Locates the phantom folder from the environment and builds it when it is missing. Ensure asks
 * GetFolder for the place, lets Generate run a separate program into a scratch folder and renames
 * the result. Once the scratch folder exists, a failed step removes it again. The two volume
 * getters append a fixed path and check nothing on disk.
 */
#include "vtkLumoraPhantomFolder.h"

#include "vtkFilePath.h"

#include <vtksys/SystemTools.hxx>

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace
{
// Runs the generator into `folder`; false with `error` set when it cannot run or fails.
bool Generate(const std::string& folder, std::string& error)
{
  // /proc/self/exe names the running program itself, so neither the working directory nor PATH
  // affects which generator starts.
  const std::string generator =
    vtkFilePath::Folder(vtksys::SystemTools::GetRealPath("/proc/self/exe")) + "/acuvane-phantom";
  char* argv[] = { const_cast<char*>(generator.c_str()), const_cast<char*>(folder.c_str()),
    nullptr };
  pid_t child = 0;
  // posix_spawn returns its error number, which is why the message is made from `started` and not
  // from errno.
  const int started = posix_spawn(&child, generator.c_str(), nullptr, nullptr, argv, environ);
  if (started != 0)
  {
    error = "cannot start " + generator + ": " + std::strerror(started);
    return false;
  }
  int status = 0;
  // A signal may interrupt the wait; going on then would read the initial status 0 as success
  // while the child still writes.
  while (waitpid(child, &status, 0) < 0 && errno == EINTR)
  {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
  {
    error = generator + " failed";
    return false;
  }
  return true;
}
}

std::string vtkLumoraPhantomFolder::GetFolder()
{
  const char* data = std::getenv("XDG_DATA_HOME");
  std::string folder;
  // A variable set to an empty string counts as unset.
  if (data && *data)
  {
    folder = data;
  }
  else
  {
    const char* home = std::getenv("HOME");
    folder = std::string(home ? home : "") + "/.local/share";
  }
  return folder + "/lumora/phantom";
}

std::string vtkLumoraPhantomFolder::Ensure(std::string& error)
{
  const std::string folder = GetFolder();
  if (vtkFilePath::IsFolder(folder))
  {
    return folder;
  }
  const std::string parent = vtkFilePath::Folder(folder);
  if (!vtksys::SystemTools::MakeDirectory(parent))
  {
    error = "cannot make the folder " + parent;
    return std::string();
  }
  // The scratch folder shares its parent with the final one because rename cannot cross file
  // systems. mkdtemp overwrites the six X in this string.
  std::string scratch = folder + ".new-XXXXXX";
  if (!mkdtemp(&scratch[0]))
  {
    error = "cannot make a folder in " + parent + ": " + std::strerror(errno);
    return std::string();
  }
  if (!Generate(scratch, error))
  {
    vtksys::SystemTools::RemoveADirectory(scratch);
    return std::string();
  }
  if (std::rename(scratch.c_str(), folder.c_str()) != 0)
  {
    // Kept before the removal below, which may change errno.
    const int why = errno;
    vtksys::SystemTools::RemoveADirectory(scratch);
    // Another lumora may have put its copy in place meanwhile: that one is as good.
    if (!vtkFilePath::IsFolder(folder))
    {
      error = "cannot rename " + scratch + " to " + folder + ": " + std::strerror(why);
      return std::string();
    }
  }
  return folder;
}

std::string vtkLumoraPhantomFolder::GetPlanningVolume(const std::string& folder)
{
  return folder + "/planning/dicom";
}

std::string vtkLumoraPhantomFolder::GetValidationVolume(const std::string& folder)
{
  return folder + "/validation.nrrd";
}
