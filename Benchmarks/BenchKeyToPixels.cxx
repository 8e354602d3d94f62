// Key press to overlay pixels, timed from outside as the operator sees it: a private Xvfb with
// two RandR monitors (1920 x 1080 primary, the overlay's W x H at its right), the real host
// (lumora with the module and its panel, the test volume cut obliquely as planning volume, the
// wizard in its calibrate step), XTest key presses ("w" and "q", 0.8 mm right and left) into
// the Red view, and the time until the overlay monitor's pixels change, read back through X
// (XPixelWatcher). Beside it, in the same run, the same for acuvane-floor-overlay, the least
// any program does on this machine (the overlay's reslice straight into X shared memory, one
// put, no GL: the floor), and acuvane-bare-overlay, the least a program does with VTK's stock
// pipeline on that path. 100 presses each; each waits until the previous picture has been
// still for 50 ms. Per size the floor runs first; the others report their median over the
// floor's (OverFloor).
//
// Cores: the program under test runs on the first BenchThreads CPUs of this process's
// affinity, with VTK, ITK and llvmpipe on BenchThreads threads; Xvfb and the watcher run on the
// remaining CPUs (counter SeparateWatcherCPUs; 0 when there are none and all share).
// Counters: MedianMs, P90Ms, MaxMs, MinMs of the press-to-pixels times; OverFloor.
#include "BenchProcess.h"
#include "BenchSupport.h"
#include "XPixelWatcher.h"


#include <benchmark/benchmark.h>


#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <utility>
#include <string>
#include <vector>

namespace
{
constexpr int Presses = 100;
constexpr double StillMs = 50.0;
constexpr double ChangeTimeoutMs = 5000.0;
constexpr int ReadyTimeoutMs = 300000;
constexpr int PrimaryWidth = BenchOverlayScreen::PrimaryWidth;
constexpr int PrimaryHeight = BenchOverlayScreen::PrimaryHeight;

enum class Program
{
  Floor,
  Host,
  Stock
};

// The floor's median press-to-pixels time of each overlay width, once measured.
std::map<int, double>& FloorMedians()
{
  static std::map<int, double> medians;
  return medians;
}

void BM_KeyToPixels(benchmark::State& state, int w, int h, Program tested)
{
  UseBenchThreads(state);
  BenchCoreSplit cores;
  state.counters["SeparateWatcherCPUs"] = cores.Separate ? CPU_COUNT(&cores.Watcher) : 0;
  BenchOverlayScreen server(w, h);
  std::string error = server.GetError();
  if (!error.empty())
  {
    state.SkipWithError(error.c_str());
    return;
  }

  const std::string bin = BenchProgramFolder();
  std::vector<std::string> arguments;
  if (tested == Program::Host)
  {
    const std::string volume = BenchVolumeFile(BenchSlice::Oblique);
    if (volume.empty())
    {
      state.SkipWithError("the test volume cannot be written");
      return;
    }
    arguments = { bin + "/lumora", "--modules", bin + "/../modules", "--script",
      bin + "/KeyToPixelsHost.tcl", volume };
  }
  else
  {
    arguments = { bin + (tested == Program::Floor ? "/acuvane-floor-overlay" : "/acuvane-bare-overlay"),
      std::to_string(w), std::to_string(h) };
  }
  BenchTestedProgram program(arguments, server.GetDisplayName(), cores.Tested);
  int view[4];
  XPixelWatcher watcher;
  if (!program.WaitUntilReady(view, 4, ReadyTimeoutMs) || !watcher.Open(server.GetDisplayName(), error))
  {
    state.SkipWithError(error.empty() ? "the program under test did not get ready" : error.c_str());
    return;
  }
  watcher.Watch(PrimaryWidth, 0, w, h);
  // Into the view, on the primary monitor (the host's main window may reach under the
  // overlay): the view's interactor takes the keyboard when the pointer enters.
  const int right = std::min(view[0] + view[2], PrimaryWidth);
  const int bottom = std::min(view[1] + view[3], PrimaryHeight);
  watcher.MovePointer((view[0] + right) / 2, (view[1] + bottom) / 2);
  watcher.TakeReference();
  watcher.WaitUntilStill(StillMs);

  BenchSamples samples;
  int press = 0;
  for (auto _ : state)
  {
    bool sent = false;
    const auto pressed = watcher.PressKey(press++ % 2 ? "q" : "w", sent);
    const double ms = watcher.WaitForChange(pressed, ChangeTimeoutMs);
    if (!sent || ms < 0.0)
    {
      const std::string failure = "press " + std::to_string(press) + " into the view at (" +
        std::to_string(view[0]) + ", " + std::to_string(view[1]) + ") " +
        std::to_string(view[2]) + " x " + std::to_string(view[3]) +
        " did not change the overlay";
      state.SkipWithError(failure.c_str());
      break;
    }
    state.SetIterationTime(ms / 1000.0);
    samples.Add(ms);
    // Still again before the next press: the whole reaction to this one is over.
    watcher.WaitUntilStill(StillMs);
  }
  samples.Report(state, "");
  if (tested == Program::Floor)
  {
    FloorMedians()[w] = samples.Median();
  }
  else if (FloorMedians().count(w) && FloorMedians()[w] > 0.0)
  {
    state.counters["OverFloor"] = samples.Median() / FloorMedians()[w];
  }
}

const bool Registered = [] {
  const int sizes[][2] = { { 1024, 768 }, { 1920, 1080 }, { 3840, 2160 } };
  for (const auto& size : sizes)
  {
    const std::string grid = "Oblique/" + std::to_string(size[0]) + "x" + std::to_string(size[1]);
    const std::pair<Program, const char*> programs[] = { { Program::Floor, "Floor" },
      { Program::Host, "Host" }, { Program::Stock, "Bare" } };
    for (const auto& program : programs)
    {
      benchmark::RegisterBenchmark(
        ("KeyToPixels/" + std::string(program.second) + "/" + grid).c_str(), BM_KeyToPixels,
        size[0], size[1], program.first)
        ->Iterations(Presses)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    }
  }
  return true;
}();
}
