// Reading a scene of 10,000 and of 100,000 nodes (the most a scene file may hold) from text:
// volumes with their storage and display nodes, each volume referring to both. Reading time
// must grow linearly with the scene: the 100,000-node read takes about 10 times the 10,000-node
// one. One thread: the
// reader runs on the caller's thread only.
#include "vtkSCNXScene.h"

#include <vtkSmartPointer.h>

#include <benchmark/benchmark.h>

#include <string>

namespace
{
// `nodes` nodes in threes, as short as the host's reader takes them (defaults left out), so
// that the most a scene holds stays within the largest scene file it reads.
std::string SceneText(int nodes)
{
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SCNX version=\"1\">\n";
  for (int i = 0; i < nodes; ++i)
  {
    const std::string n = std::to_string(i / 3);
    switch (i % 3)
    {
      case 0:
        text += "<VolumeArchetypeStorage id=\"s" + n + "\" fileName=\"/data/ct" + n + ".nrrd\"/>\n";
        break;
      case 1:
        text += "<VolumeDisplay id=\"d" + n + "\" colorNodeRef=\"grey\"/>\n";
        break;
      default:
        text += "<Volume id=\"v" + n + "\" name=\"CT " + n + "\" storageNodeRef=\"s" + n +
          "\" displayNodeRef=\"d" + n + "\"/>\n";
    }
  }
  return text + "</SCNX>\n";
}

void BM_SceneRead(benchmark::State& state)
{
  const int nodes = static_cast<int>(state.range(0));
  const std::string text = SceneText(nodes);
  for (auto _ : state)
  {
    // Made and destroyed outside the timing: only the read counts.
    state.PauseTiming();
    auto scene = vtkSmartPointer<vtkSCNXScene>::New();
    state.ResumeTiming();
    if (scene->ReadFromString(text.c_str()) != 1 || scene->GetNumberOfNodes() != nodes)
    {
      state.SkipWithError("the scene could not be read");
      break;
    }
    state.PauseTiming();
    scene = nullptr;
    state.ResumeTiming();
  }
  state.counters["Nodes"] = nodes;
  state.counters["TextMB"] = text.size() / (1024.0 * 1024.0);
  state.SetItemsProcessed(state.iterations() * nodes);
}
} // namespace

// Several passes even of the large scene: a single one would time the first touch of fresh
// memory more than the read.
BENCHMARK(BM_SceneRead)->Arg(10000)->Arg(100000)->Threads(1)->MinTime(3.0)->Unit(benchmark::kMillisecond);
