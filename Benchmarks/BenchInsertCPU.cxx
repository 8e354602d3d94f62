// What the insert step costs while the simulated tracker streams: a private Xvfb with two RandR
// monitors (1920 x 1080 primary, the overlay's W x H at its right), acuvane-tracker-sim at
// 30 poses a second (the needle held halfway along the plan, or moving along it at 10 mm/s),
// the real host in its insert step connected to it, and nothing else happening. Each
// iteration watches the host for WindowSeconds: the CPU it used (all its threads, user and
// system, from /proc) and how often its threads were woken (voluntary and involuntary context
// switches of every thread, from /proc). The host runs on the first BenchThreads CPUs, with VTK,
// ITK and llvmpipe on BenchThreads threads; the simulator and Xvfb on the others.
// Counters: CorePercent (median of the windows, percent of one core), CorePercentMin/Max,
// WakeupsPerSecond (median), WakeupsPerSecondMin/Max.
#include "AcuvaneTrackerSimProcess.h"
#include "BenchProcess.h"
#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr int Windows = 5;
constexpr double WindowSeconds = 3.0;
constexpr double SettleSeconds = 2.0;
constexpr int ReadyTimeoutMs = 300000;

// CPU seconds (user + system) of the whole process.
double ProcessCPUSeconds(pid_t pid)
{
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The command name may hold spaces: the fields are counted from after its closing bracket.
  const std::string::size_type close = text.rfind(')');
  if (close == std::string::npos)
  {
    return 0.0;
  }
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  unsigned long long user = 0, system = 0;
  // Fields 3 .. 13 (state .. cmajflt), then utime (14) and stime (15).
  for (int i = 3; i <= 13; ++i)
  {
    fields >> field;
  }
  fields >> user >> system;
  return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Context switches of every thread the process has now.
unsigned long long ProcessSwitches(pid_t pid)
{
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  unsigned long long total = 0;
  DIR* folder = opendir(tasks.c_str());
  if (!folder)
  {
    return 0;
  }
  while (dirent* entry = readdir(folder))
  {
    if (entry->d_name[0] == '.')
    {
      continue;
    }
    std::ifstream status(tasks + "/" + entry->d_name + "/status");
    for (std::string line; std::getline(status, line);)
    {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
        line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
      {
        total += std::strtoull(line.substr(line.find(':') + 1).c_str(), nullptr, 10);
      }
    }
  }
  closedir(folder);
  return total;
}

void BM_InsertCPU(benchmark::State& state, int w, int h, bool moving)
{
  UseBenchThreads(state);
  BenchCoreSplit cores;
  BenchOverlayScreen server(w, h);
  std::string error = server.GetError();
  if (!error.empty())
  {
    state.SkipWithError(error.c_str());
    return;
  }
  const std::string volume = BenchVolumeFile(BenchSlice::Axial);
  const std::string bin = BenchProgramFolder();
  setenv("ACUVANE_BINARY_DIR", (bin + "/..").c_str(), 1);
  // The plan of InsertCPUHost.tcl: 50 mm, there and back in 10 s is 10 mm/s.
  std::vector<std::string> path = { "--entry", "-25", "0", "0", "--target", "25", "0", "0",
    "--rate", "30", "--no-reference" };
  if (moving)
  {
    path.insert(path.end(), { "--period", "10" });
  }
  else
  {
    path.insert(path.end(), { "--hold", "0.5" });
  }
  AcuvaneTrackerSimProcess simulator;
  if (volume.empty() || !simulator.Start(path, error))
  {
    state.SkipWithError(error.empty() ? "the test volume cannot be written" : error.c_str());
    return;
  }
  BenchTestedProgram program({ bin + "/lumora", "--modules", bin + "/../modules", "--script",
                               bin + "/InsertCPUHost.tcl", volume, simulator.GetAddress() },
    server.GetDisplayName(), cores.Tested);
  if (!program.WaitUntilReady(nullptr, 0, ReadyTimeoutMs))
  {
    state.SkipWithError("the host did not get ready");
    return;
  }
  std::this_thread::sleep_for(std::chrono::duration<double>(SettleSeconds));

  BenchSamples percent, wakeups;
  for (auto _ : state)
  {
    const double cpu0 = ProcessCPUSeconds(program.GetPid());
    const unsigned long long switches0 = ProcessSwitches(program.GetPid());
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(WindowSeconds));
    const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = ProcessCPUSeconds(program.GetPid()) - cpu0;
    const double switches =
      static_cast<double>(ProcessSwitches(program.GetPid()) - switches0);
    state.SetIterationTime(seconds);
    percent.Add(100.0 * cpu / seconds);
    wakeups.Add(switches / seconds);
  }
  state.counters["CorePercent"] = percent.Median();
  state.counters["CorePercentMin"] = percent.Quantile(0.0);
  state.counters["CorePercentMax"] = percent.Max();
  state.counters["WakeupsPerSecond"] = wakeups.Median();
  state.counters["WakeupsPerSecondMin"] = wakeups.Quantile(0.0);
  state.counters["WakeupsPerSecondMax"] = wakeups.Max();
}

const bool Registered = [] {
  const int sizes[][2] = { { 1024, 768 }, { 1920, 1080 } };
  for (const auto& size : sizes)
  {
    const std::string grid = std::to_string(size[0]) + "x" + std::to_string(size[1]);
    for (bool moving : { false, true })
    {
      benchmark::RegisterBenchmark(
        ((moving ? "InsertCPU/MovingNeedle/" : "InsertCPU/StillNeedle/") + grid).c_str(),
        BM_InsertCPU, size[0], size[1], moving)
        ->Iterations(Windows)
        ->UseManualTime()
        ->Unit(benchmark::kSecond);
    }
  }
  return true;
}();
}
