/// Checks for tests of saves: what a file holds, what a folder holds, a file as a previous save
/// left it, and a limit on the size of files this process writes, which makes a write fail as
/// on a full disk (EFBIG), also when the tests run as root, for whom permission bits stop
/// nothing.
#ifndef AcuvaneFileChecks_h
#define AcuvaneFileChecks_h

#include <algorithm>
#include <csignal>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <vector>

/// Every byte of the file; empty when it cannot be read.
inline std::string AcuvaneFileContents(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

/// Replaces the file's contents with `bytes`, as a previous save would have left them.
inline void AcuvaneStoreFile(const std::string& path, const std::string& bytes)
{
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

/// The names in a folder, hidden ones included, without "." and "..", sorted.
inline std::vector<std::string> AcuvaneFolderEntries(const std::string& folder)
{
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder.c_str()))
  {
    while (const dirent* entry = readdir(dir))
    {
      const std::string name = entry->d_name;
      if (name != "." && name != "..")
      {
        names.push_back(name);
      }
    }
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

/// While it lives, a write past `bytes` in any file fails with EFBIG instead of raising SIGXFSZ.
struct AcuvaneFileSizeLimit
{
  explicit AcuvaneFileSizeLimit(rlim_t bytes)
  {
    getrlimit(RLIMIT_FSIZE, &this->Previous);
    this->PreviousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = this->Previous;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~AcuvaneFileSizeLimit()
  {
    setrlimit(RLIMIT_FSIZE, &this->Previous);
    std::signal(SIGXFSZ, this->PreviousHandler);
  }
  AcuvaneFileSizeLimit(const AcuvaneFileSizeLimit&) = delete;
  AcuvaneFileSizeLimit& operator=(const AcuvaneFileSizeLimit&) = delete;
  rlimit Previous;
  void (*PreviousHandler)(int);
};

#endif
