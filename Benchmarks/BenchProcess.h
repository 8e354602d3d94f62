// Programs under test in a benchmark of their own: a child process on the first BenchThreads
// CPUs of this process's affinity (the others stay with this process and the X server it
// starts), with the display and the thread counts of VTK, ITK and llvmpipe set, whose lines on
// standard output are read until one says "ready". Only that child is ever signalled.
#ifndef BenchProcess_h
#define BenchProcess_h

#include "RandRMonitorFixture.h"
#include "XvfbServer.h"

#include <sched.h>
#include <sys/types.h>

#include <string>
#include <vector>

/// The first BenchThreads CPUs for the program under test, the others for Xvfb and the watcher
/// (this process moves to them while the split lives).
struct BenchCoreSplit
{
  BenchCoreSplit();
  ~BenchCoreSplit();
  BenchCoreSplit(const BenchCoreSplit&) = delete;
  BenchCoreSplit& operator=(const BenchCoreSplit&) = delete;
  cpu_set_t Before, Tested, Watcher;
  bool Separate = false;
};

class BenchTestedProgram
{
public:
  BenchTestedProgram(
    const std::vector<std::string>& arguments, const std::string& display, const cpu_set_t& cpus);
  ~BenchTestedProgram();
  BenchTestedProgram(const BenchTestedProgram&) = delete;
  BenchTestedProgram& operator=(const BenchTestedProgram&) = delete;

  /// The numbers after "ready" on the first line that starts with it (as many as `count`);
  /// false when the program ends or says nothing within timeoutMs.
  bool WaitUntilReady(int* numbers, int count, int timeoutMs);
  /// The child's process id; -1 when it could not be started.
  pid_t GetPid() const { return this->Pid; }

private:
  pid_t Pid = -1;
  int Output = -1;
};

/// A private Xvfb with two RandR monitors: a 1920 x 1080 primary at the origin and the
/// overlay's width x height at its right, as long as the object lives.
class BenchOverlayScreen
{
public:
  static constexpr int PrimaryWidth = 1920;
  static constexpr int PrimaryHeight = 1080;

  BenchOverlayScreen(int overlayWidth, int overlayHeight);
  BenchOverlayScreen(const BenchOverlayScreen&) = delete;
  BenchOverlayScreen& operator=(const BenchOverlayScreen&) = delete;

  /// Empty when the screen and its monitors are up, else why not.
  const std::string& GetError() const { return this->Error; }
  std::string GetDisplayName() { return this->Server.GetDisplayName(); }

private:
  XvfbServer Server;
  RandRMonitorFixture Monitors;
  std::string Error;
};

/// The folder of this program (where lumora and the other programs are).
std::string BenchProgramFolder();

#endif
