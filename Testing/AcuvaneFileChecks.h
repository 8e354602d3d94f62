/// Checks for tests of saves: what a folder holds, and a limit on the size of files this process
/// writes, which makes a write fail as on a full disk (EFBIG), also when the tests run as root,
/// for whom permission bits stop nothing. For tests of reads: the inputs that are no regular
/// file, and a watchdog that fails a read that would block for ever.
#ifndef AcuvaneFileChecks_h
#define AcuvaneFileChecks_h

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <mutex>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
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

/// What every reader of outside input must refuse without reading: made in `folder`, the bound
/// being the reader's largest file. `Says` is the reason the refusal gives.
struct AcuvaneNonFile
{
  std::string Label;
  std::string Path;
  std::string Says;
};
inline std::vector<AcuvaneNonFile> AcuvaneNonFiles(const std::string& folder, uintmax_t bound)
{
  const std::string fifo = folder + "/fifo";
  mkfifo(fifo.c_str(), 0600);
  const std::string directory = folder + "/folder";
  mkdir(directory.c_str(), 0700);
  // Sparse: a file past any bound costs nothing.
  const std::string large = folder + "/large";
  if (FILE* file = std::fopen(large.c_str(), "w"))
  {
    std::fclose(file);
  }
  truncate(large.c_str(), static_cast<off_t>(bound + 1));
  return {
    { "a FIFO without a writer", fifo, "it is a FIFO, not a file" },
    { "/dev/zero, without end", "/dev/zero", "it is a device, not a file" },
    { "a device", "/dev/null", "it is a device, not a file" },
    { "a folder", directory, "Is a directory" },
    { "a file over the bound", large,
      "it is larger than " + std::to_string(bound / (1024 * 1024)) +
        " MiB, far more than any file of this kind" },
  };
}

/// While it lives, a call that blocks for ever ends the test program (status 1, saying what
/// hung) after `seconds`, instead of holding ctest until its own timeout.
class AcuvaneWatchdog
{
public:
  AcuvaneWatchdog(std::string what, int seconds)
    : What(std::move(what))
    , Thread([this, seconds] {
      std::unique_lock<std::mutex> lock(this->Mutex);
      if (!this->Done.wait_for(lock, std::chrono::seconds(seconds), [this] { return this->Over; }))
      {
        std::fprintf(stderr, "Watchdog: %s did not return within %d s\n", this->What.c_str(),
          seconds);
        std::_Exit(1);
      }
    })
  {
  }
  ~AcuvaneWatchdog()
  {
    {
      std::lock_guard<std::mutex> lock(this->Mutex);
      this->Over = true;
    }
    this->Done.notify_one();
    this->Thread.join();
  }
  AcuvaneWatchdog(const AcuvaneWatchdog&) = delete;
  AcuvaneWatchdog& operator=(const AcuvaneWatchdog&) = delete;

private:
  std::string What;
  std::mutex Mutex;
  std::condition_variable Done;
  bool Over = false;
  std::thread Thread;
};

#endif
