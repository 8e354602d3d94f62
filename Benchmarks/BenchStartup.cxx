// Start-up: from starting `lumora --load FILE` (a 512 x 512 x 1000 int16 NRRD) until the
// volume is drawn in the slice views (the script's "ready" after the pending drawing), beside
// acuvane-bare-startup, which reads the same file with ITK alone and maps an empty window. Both
// run on the first BenchThreads CPUs of this process (BenchProcess.h) on a private Xvfb, five
// starts each; the file is read from the page cache (a first start warms it). Counters: Median,
// P90, Max, Min of the start-to-ready times in ms.
#include "BenchProcess.h"
#include "BenchSupport.h"
#include "XvfbServer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace
{
constexpr int Starts = 5;
constexpr int Slices = 1000;
constexpr int ReadyTimeoutMs = 300000;

std::string StartupVolumeFile()
{
  static const std::string file = [] {
    const std::string name = BenchDataFolder() + "/bench-512x512x1000-int16.nrrd";
    return WriteBenchVolumeNRRD(name, BenchSlice::Axial, Slices) ? name : std::string();
  }();
  return file;
}

void BM_Startup(benchmark::State& state, bool host)
{
  UseBenchThreads(state);
  BenchCoreSplit cores;
  XvfbServer server("1920x1080x24");
  const std::string volume = StartupVolumeFile();
  if (!server.IsRunning() || volume.empty())
  {
    state.SkipWithError(volume.empty() ? "the volume cannot be written" : server.GetError().c_str());
    return;
  }
  const std::string bin = BenchProgramFolder();
  const std::vector<std::string> arguments = host
    ? std::vector<std::string>{ bin + "/lumora", "--modules", bin + "/../modules", "--load",
        volume, "--script", bin + "/StartupHost.tcl" }
    : std::vector<std::string>{ bin + "/acuvane-bare-startup", volume };
  {
    // Warms the page cache and the shader cache alike for both.
    BenchTestedProgram first(arguments, server.GetDisplayName(), cores.Tested);
    first.WaitUntilReady(nullptr, 0, ReadyTimeoutMs);
  }
  BenchSamples samples;
  for (auto _ : state)
  {
    const auto started = std::chrono::steady_clock::now();
    BenchTestedProgram program(arguments, server.GetDisplayName(), cores.Tested);
    if (!program.WaitUntilReady(nullptr, 0, ReadyTimeoutMs))
    {
      state.SkipWithError("the program did not get ready");
      break;
    }
    const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
        .count();
    state.SetIterationTime(ms / 1000.0);
    samples.Add(ms);
  }
  samples.Report(state, "");
}

BENCHMARK_CAPTURE(BM_Startup, Host, true)->Iterations(Starts)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Startup, BareITKReadAndWindow, false)
  ->Iterations(Starts)
  ->UseManualTime()
  ->Unit(benchmark::kMillisecond);
}
