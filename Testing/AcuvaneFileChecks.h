/// Checks for tests of saves: what a folder holds, and a limit on the size of files this process
/// writes, which makes a write fail as on a full disk (EFBIG), also when the tests run as root,
/// for whom permission bits stop nothing.
#ifndef AcuvaneFileChecks_h
#define AcuvaneFileChecks_h

#include <algorithm>
#include <csignal>
#include <dirent.h>
#include <string>
#include <sys/resource.h>
#include <vector>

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
