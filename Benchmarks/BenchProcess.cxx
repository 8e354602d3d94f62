/*
 * Splits the CPUs between this process and a program under test, runs that program as a child with
 * its standard output on a pipe, and sets up the X screen it draws on. A caller hands the split's
 * tested set and the screen's display name to the child's constructor, then waits for its ready
 * line. Destructors undo the affinity and end the child.
 */
#include "BenchProcess.h"

#include "BenchSupport.h"

#include <vtksys/SystemTools.hxx>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

BenchCoreSplit::BenchCoreSplit()
{
  sched_getaffinity(0, sizeof(this->Before), &this->Before);
  CPU_ZERO(&this->Tested);
  CPU_ZERO(&this->Watcher);
  int taken = 0;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
  {
    if (CPU_ISSET(cpu, &this->Before))
    {
      // Only CPUs this process may use are counted: with 8 allowed and BenchThreads at 4, the
      // first four are tested and the other four watch.
      CPU_SET(cpu, taken++ < BenchThreads ? &this->Tested : &this->Watcher);
    }
  }
  this->Separate = CPU_COUNT(&this->Watcher) > 0;
  sched_setaffinity(0, sizeof(cpu_set_t), this->Separate ? &this->Watcher : &this->Before);
}

BenchCoreSplit::~BenchCoreSplit()
{
  sched_setaffinity(0, sizeof(this->Before), &this->Before);
}

BenchTestedProgram::BenchTestedProgram(
  const std::vector<std::string>& arguments, const std::string& display, const cpu_set_t& cpus)
{
  int out[2];
  if (pipe(out) != 0)
  {
    return;
  }
  this->Pid = fork();
  if (this->Pid == 0)
  {
    sched_setaffinity(0, sizeof(cpu_set_t), &cpus);
    const std::string threads = std::to_string(BenchThreads);
    setenv("DISPLAY", display.c_str(), 1);
    setenv("LP_NUM_THREADS", threads.c_str(), 1);
    setenv("VTK_SMP_MAX_THREADS", threads.c_str(), 1);
    setenv("ITK_GLOBAL_DEFAULT_NUMBER_OF_THREADS", threads.c_str(), 1);
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
    {
      argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only if execv fails; _exit skips the exit handlers and stdio buffers copied from the
    // parent.
    _exit(127);
  }
  // Without this the pipe would never report end of file when the child exits.
  close(out[1]);
  this->Output = out[0];
}

BenchTestedProgram::~BenchTestedProgram()
{
  // A failed fork leaves -1, which kill would take as every process it may signal.
  if (this->Pid > 0)
  {
    kill(this->Pid, SIGTERM);
    waitpid(this->Pid, nullptr, 0);
  }
  if (this->Output >= 0)
  {
    close(this->Output);
  }
}

bool BenchTestedProgram::WaitUntilReady(int* numbers, int count, int timeoutMs)
{
  std::string line;
  while (this->Pid > 0 && this->Output >= 0)
  {
    pollfd waiting = { this->Output, POLLIN, 0 };
    char c = 0;
    // The timeout restarts at each byte; reading singly leaves output after the ready line in the
    // pipe.
    if (poll(&waiting, 1, timeoutMs) <= 0 || read(this->Output, &c, 1) != 1)
    {
      return false;
    }
    if (c != '\n')
    {
      line += c;
      continue;
    }
    std::istringstream words(line);
    std::string ready;
    bool complete = static_cast<bool>(words >> ready) && ready == "ready";
    for (int i = 0; complete && i < count; ++i)
    {
      complete = static_cast<bool>(words >> numbers[i]);
    }
    if (complete)
    {
      return true;
    }
    line.clear();
  }
  return false;
}

std::string BenchProgramFolder()
{
  return vtksys::SystemTools::GetFilenamePath(vtksys::SystemTools::GetRealPath("/proc/self/exe"));
}

// A 3840 x 2160 overlay gives a 5760x2160x24 screen.
BenchOverlayScreen::BenchOverlayScreen(int overlayWidth, int overlayHeight)
  : Server(std::to_string(PrimaryWidth + overlayWidth) + "x" +
      std::to_string(std::max(PrimaryHeight, overlayHeight)) + "x24")
{
  if (!this->Server.IsRunning())
  {
    this->Error = this->Server.GetError();
  }
  else if (this->Monitors.Open(this->Server.GetDisplayName(), this->Error))
  {
    this->Monitors.SetMonitor("PRIMARY", 0, 0, PrimaryWidth, PrimaryHeight, 520, 290, true);
    this->Monitors.SetMonitor(
      "OVERLAY", PrimaryWidth, 0, overlayWidth, overlayHeight, 600, 340, false);
  }
}
