// Tracker message to overlay pixels, timed from outside as the operator sees it: a private
// Xvfb with two RandR monitors (1920 x 1080 primary, the overlay's W x H at its right), the real
// host (lumora with the module, the test volume as planning volume, the insert step connected
// to this benchmark's OpenIGTLink server on a loopback port), one TRANSFORM message of the
// needle per iteration, its tip 20 mm from the last one, and the time from the send until the
// overlay monitor's pixels change, read back through X (XPixelWatcher). The host takes a pose
// when it arrives, no sooner than vtkAcuvaneTrackingPanel::MinimumTickInterval after the last
// one (the poses here are farther apart); it stands beside KeyToPixels/Host, the same path from
// a key press. 100 messages; each waits until the previous picture has been still for 50 ms.
// Counters: MedianMs, P90Ms, MaxMs, MinMs of the send-to-pixels times.
#include "AcuvaneLoopbackListener.h"
#include "AcuvaneTrackerMessages.h"
#include "BenchProcess.h"
#include "BenchSupport.h"
#include "XPixelWatcher.h"


#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace
{
constexpr int Messages = 100;
constexpr double StillMs = 50.0;
constexpr double ChangeTimeoutMs = 5000.0;
constexpr int ReadyTimeoutMs = 300000;
constexpr int AcceptTimeoutMs = 10000;
constexpr int PrimaryWidth = BenchOverlayScreen::PrimaryWidth;

// The needle at (x, 0, 0): the test volume is centred on RAS (0, 0, 0), and the host's node
// starts with identity registrations and no tip offset, so the tip lands near the overlay's
// middle.
std::string NeedleAt(double x)
{
  const double pose[16] = { 1, 0, 0, x, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
  return AcuvaneTransformMessage("NeedleToTracker", pose);
}

void BM_TrackerToPixels(benchmark::State& state, int w, int h)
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

  const std::string volume = BenchVolumeFile(BenchSlice::Axial);
  AcuvaneLoopbackListener tracker;
  if (volume.empty() || tracker.Port <= 0)
  {
    state.SkipWithError("the test volume or the tracking server cannot be made");
    return;
  }
  const std::string bin = BenchProgramFolder();
  BenchTestedProgram program({ bin + "/lumora", "--modules", bin + "/../modules", "--script",
                               bin + "/TrackerToPixelsHost.tcl", volume,
                               std::to_string(tracker.Port) },
    server.GetDisplayName(), cores.Tested);
  XPixelWatcher watcher;
  if (!program.WaitUntilReady(nullptr, 0, ReadyTimeoutMs) || !tracker.Accept(AcceptTimeoutMs) ||
    !watcher.Open(server.GetDisplayName(), error))
  {
    state.SkipWithError(error.empty() ? "the host did not connect" : error.c_str());
    return;
  }
  watcher.Watch(PrimaryWidth, 0, w, h);
  // The first pose adds the tip to the overlay; the timing starts from a picture with it.
  tracker.Send(NeedleAt(-10.0));
  watcher.TakeReference();
  watcher.WaitUntilStill(4 * StillMs);

  BenchSamples samples;
  int message = 0;
  for (auto _ : state)
  {
    const auto sent = std::chrono::steady_clock::now();
    const bool ok = tracker.Send(NeedleAt(++message % 2 ? 10.0 : -10.0));
    const double ms = watcher.WaitForChange(sent, ChangeTimeoutMs);
    if (!ok || ms < 0.0)
    {
      const std::string failure =
        "message " + std::to_string(message) + " did not change the overlay";
      state.SkipWithError(failure.c_str());
      break;
    }
    state.SetIterationTime(ms / 1000.0);
    samples.Add(ms);
    watcher.WaitUntilStill(StillMs);
  }
  samples.Report(state, "");
}

const bool Registered = [] {
  const int sizes[][2] = { { 1024, 768 }, { 1920, 1080 } };
  for (const auto& size : sizes)
  {
    benchmark::RegisterBenchmark(("TrackerToPixels/Host/Axial/" + std::to_string(size[0]) + "x" +
                                   std::to_string(size[1]))
                                   .c_str(),
      BM_TrackerToPixels, size[0], size[1])
      ->Iterations(Messages)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  }
  return true;
}();
}
