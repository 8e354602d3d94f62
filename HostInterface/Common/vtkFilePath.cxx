/*
 * Works on names as plain strings, except where the file system has to be asked, through stat or
 * opendir. Nothing is kept between calls, so the functions can be used in any order. A failed stat
 * or opendir is not reported: it counts as "not a folder" or "no file".
 */
#include "vtkFilePath.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cctype>

std::string vtkFilePath::Name(const std::string& path)
{
  std::string trimmed = path;
  // Stops at one character, so "//" is cut to "/", which the size test below then returns whole;
  // the substring after its slash would be empty.
  while (trimmed.size() > 1 && trimmed.back() == '/')
  {
    trimmed.pop_back();
  }
  const std::string::size_type slash = trimmed.rfind('/');
  return slash == std::string::npos || trimmed.size() == 1 ? trimmed : trimmed.substr(slash + 1);
}

std::string vtkFilePath::Folder(const std::string& path)
{
  const std::string::size_type slash = path.rfind('/');
  if (slash == std::string::npos)
  {
    return ".";
  }
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool vtkFilePath::IsFolder(const std::string& path)
{
  struct stat status;
  return !path.empty() && stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::vector<std::string> vtkFilePath::RegularFilesIn(const std::string& folder)
{
  std::vector<std::string> files;
  DIR* entries = opendir(folder.c_str());
  if (!entries)
  {
    return files;
  }
  while (const dirent* entry = readdir(entries))
  {
    const std::string name = folder + "/" + entry->d_name;
    struct stat status;
    if (stat(name.c_str(), &status) == 0 && S_ISREG(status.st_mode))
    {
      files.push_back(name);
    }
  }
  closedir(entries);
  return files;
}

std::string vtkFilePath::WithExtension(const std::string& path, const std::string& extension)
{
  if (path.size() >= extension.size())
  {
    // The size test above keeps this subtraction from wrapping: "run1.XML" with ".xml" gives 8 - 4
    // = 4, the dot.
    const std::string::size_type start = path.size() - extension.size();
    bool ends = true;
    for (std::string::size_type i = 0; ends && i < extension.size(); ++i)
    {
      ends = std::tolower(static_cast<unsigned char>(path[start + i])) ==
        std::tolower(static_cast<unsigned char>(extension[i]));
    }
    if (ends)
    {
      return path;
    }
  }
  return path + extension;
}
