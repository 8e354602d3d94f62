/// The fuzz target's private folder in the temporary folder, made once per process. A keeper
/// process removes it when the target ends, however it ends: libFuzzer leaves by _Exit on a
/// timeout, an interrupt or a crash (no atexit handler runs), and a run may be killed.
#ifndef FuzzTemporaryFolder_h
#define FuzzTemporaryFolder_h

#include "FuzzCheck.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace FuzzTemporaryFolderDetail
{
// Forks the keeper: it waits until the pipe's write end, held only by this process (close on
// exec), closes with it, then runs rm. Everything it does after the fork is async-signal-safe,
// as a fork of a process with threads (libFuzzer's, the sanitizers') requires.
inline void StartKeeper(const std::string& folder)
{
  static std::string path = folder;
  static char rm[] = "/bin/rm", dashes[] = "-rf", end[] = "--";
  static char* argv[] = { rm, dashes, end, &path[0], nullptr };
  int ends[2];
  FUZZ_CHECK(pipe2(ends, O_CLOEXEC) == 0);
  const pid_t keeper = fork();
  FUZZ_CHECK(keeper >= 0);
  if (keeper == 0)
  {
    for (int fd = 0; fd < 1024; ++fd)
    {
      if (fd != ends[0])
      {
        close(fd);
      }
    }
    // Out of the run's process group: a Ctrl-C of the run must leave it to remove the folder.
    setsid();
    char byte;
    while (read(ends[0], &byte, 1) != 0)
    {
    }
    execv(rm, argv);
    _exit(1);
  }
  close(ends[0]);
}
}

/// The folder's name; the folder exists, readable by this user only.
inline const std::string& FuzzTemporaryFolder()
{
  static const std::string folder = [] {
    char name[] = "/tmp/acuvane-fuzz-XXXXXX";
    FUZZ_CHECK(mkdtemp(name) != nullptr);
    FuzzTemporaryFolderDetail::StartKeeper(name);
    return std::string(name);
  }();
  return folder;
}

#endif
