// A 300-image CT series sent by storescu to the host's DICOM receiver until the volume is shown
// in the views, beside the same series sent to storescp (the reference tools' receiver, writing
// to disk) and that folder then opened in the host: the same network, the same images, the same
// load. The receiver's run also reports the GUI thread's longest stall while the images arrive
// (the longest turn of Tk's loop, goal under 50 ms). The series is made once from a real
// scanner slice (../shared/data/real-ct-phantom), 512 x 512, 1.25 mm apart. BenchThreads
// threads for VTK and ITK; storescu and storescp are single-threaded.
#include "AcuvaneDICOMTools.h"
#include "BenchSupport.h"

#include "vtkKWApplication.h"
#include "vtkLumoraApplicationGUI.h"
#include "vtkLumoraDICOMReceiverGUI.h"
#include "vtkLumoraHost.h"
#include "vtkSCNXScalarVolumeNode.h"

#include <vtkCallbackCommand.h>
#include <vtkImageData.h>
#include <vtkNew.h>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcmetinf.h>
#include <dcmtk/dcmdata/dcuid.h>

#include <benchmark/benchmark.h>

#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

namespace
{
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
const int Images = 300;

// The series, written once per data folder; empty when the real slice is missing.
std::string SeriesFolder()
{
  const std::string folder = BenchDataFolder() + "/bench-dicom-300";
  if (fs::exists(folder + "/IM0300.dcm"))
  {
    return folder;
  }
  const std::string slice = ACUVANE_SHARED_DATA_VALUE "/real-ct-phantom/I10";
  DcmFileFormat image;
  if (image.loadFile(slice.c_str()).bad())
  {
    return std::string();
  }
  fs::create_directories(folder);
  DcmDataset* dataset = image.getDataset();
  char study[100], series[100], instance[100];
  dcmGenerateUniqueIdentifier(study, SITE_STUDY_UID_ROOT);
  dcmGenerateUniqueIdentifier(series, SITE_SERIES_UID_ROOT);
  dataset->putAndInsertString(DCM_StudyInstanceUID, study);
  dataset->putAndInsertString(DCM_SeriesInstanceUID, series);
  dataset->putAndInsertString(DCM_SeriesDescription, "Abdomen 1.25 mm");
  dataset->putAndInsertString(DCM_SliceThickness, "1.25");
  for (int k = 0; k < Images; ++k)
  {
    dcmGenerateUniqueIdentifier(instance, SITE_INSTANCE_UID_ROOT);
    dataset->putAndInsertString(DCM_SOPInstanceUID, instance);
    image.getMetaInfo()->putAndInsertString(DCM_MediaStorageSOPInstanceUID, instance);
    dataset->putAndInsertString(DCM_InstanceNumber, std::to_string(k + 1).c_str());
    const std::string position = "-115\\-115\\" + std::to_string(-200 + 1.25 * k);
    dataset->putAndInsertString(DCM_ImagePositionPatient, position.c_str());
    dataset->putAndInsertString(DCM_SliceLocation, std::to_string(-200 + 1.25 * k).c_str());
    char name[32];
    std::snprintf(name, sizeof(name), "/IM%04d.dcm", k + 1);
    if (image.saveFile((folder + name).c_str()).bad())
    {
      return std::string();
    }
  }
  return folder;
}

// The whole host, once per process, its store in the benchmark's data folder.
vtkLumoraHost* Host()
{
  static vtkSmartPointer<vtkLumoraHost> host;
  if (!host)
  {
    setenv("XDG_DATA_HOME", (BenchDataFolder() + "/bench-dicom-data").c_str(), 1);
    host = vtkSmartPointer<vtkLumoraHost>::New();
    if (!host->Initialize())
    {
      host = nullptr;
    }
  }
  return host;
}

double Seconds(Clock::time_point since)
{
  return std::chrono::duration<double>(Clock::now() - since).count();
}

bool Ready(benchmark::State& state, std::string& folder, std::string& storescu)
{
  folder = SeriesFolder();
  storescu = AcuvaneDICOMTool("storescu");
  if (folder.empty() || storescu.empty() || !Host())
  {
    state.SkipWithError(folder.empty() ? "no real-ct-phantom in ../shared/data"
        : storescu.empty()             ? "storescu is missing (Debian package dcmtk)"
                                       : "the host cannot start (no display?)");
    return false;
  }
  return true;
}

void BM_ReceivedSeriesToShownVolume(benchmark::State& state)
{
  UseBenchThreads(state);
  std::string folder, storescu;
  if (!Ready(state, folder, storescu))
  {
    return;
  }
  vtkLumoraHost* host = Host();
  vtkLumoraDICOMReceiverGUI* receiver = host->GetApplicationGUI()->GetDICOMReceiverGUI();
  double longestStall = 0;
  // The same series arrives again each time, replacing its line: arrivals are counted.
  int arrived = 0;
  vtkNew<vtkCallbackCommand> count;
  count->SetClientData(&arrived);
  count->SetCallback(
    [](vtkObject*, unsigned long, void* counter, void*) { ++*static_cast<int*>(counter); });
  receiver->AddObserver(vtkLumoraDICOMReceiverGUI::SeriesReceivedEvent, count);
  for (auto _ : state)
  {
    state.PauseTiming();
    fs::remove_all(receiver->GetReceiver()->GetStore().GetFolder());
    vtkLumoraDICOMReceiverGUI::Settings settings;
    settings.Enabled = true;
    settings.Port = AcuvaneFreeLoopbackPort();
    settings.CallingAETitles = "SCANNER";
    // The series arrives when storescu ends its association, never by a pause.
    receiver->GetReceiver()->Stop();
    receiver->GetReceiver()->SetQuietTime(3600);
    receiver->SetSettings(settings);
    const int before = arrived;
    state.ResumeTiming();

    AcuvaneDICOMToolProcess sending;
    sending.Start(storescu, { "-aet", "SCANNER", "-aec", "ACUVANE", "127.0.0.1",
                              std::to_string(settings.Port), "+sd", folder });
    auto turn = Clock::now();
    const auto start = turn;
    while (arrived == before && Seconds(start) < 300)
    {
      host->GetApplication()->Script("update");
      longestStall = std::max(longestStall, Seconds(turn));
      turn = Clock::now();
    }
    if (arrived == before || sending.Wait(60) != 0)
    {
      state.SkipWithError("the series did not arrive");
      break;
    }
    vtkSCNXScalarVolumeNode* volume = receiver->LoadReceived(0);
    host->GetApplication()->Script("update");
    if (!volume || !volume->GetImageData() || volume->GetImageData()->GetDimensions()[2] != Images)
    {
      state.SkipWithError("the received series did not load whole");
      break;
    }
  }
  receiver->RemoveObserver(count);
  state.counters["GUIStallMs"] = longestStall * 1000;
  state.counters["Images"] = Images;
}
BENCHMARK(BM_ReceivedSeriesToShownVolume)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_StorescpToDiskThenOpen(benchmark::State& state)
{
  UseBenchThreads(state);
  std::string folder, storescu;
  const std::string storescp = AcuvaneDICOMTool("storescp");
  if (!Ready(state, folder, storescu))
  {
    return;
  }
  if (storescp.empty())
  {
    state.SkipWithError("storescp is missing (Debian package dcmtk)");
    return;
  }
  vtkLumoraHost* host = Host();
  const std::string written = BenchDataFolder() + "/bench-dicom-storescp";
  for (auto _ : state)
  {
    state.PauseTiming();
    fs::remove_all(written);
    fs::create_directories(written);
    const std::string port = std::to_string(AcuvaneFreeLoopbackPort());
    AcuvaneDICOMToolProcess receiving;
    receiving.Start(storescp, { "-aet", "ACUVANE", "--output-directory", written, port });
    // storescp listens once it has started; storescu would otherwise find no one.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    state.ResumeTiming();

    if (AcuvaneRunDICOMTool(storescu, { "-aet", "SCANNER", "-aec", "ACUVANE", "127.0.0.1", port,
                                        "+sd", folder },
          300) != 0)
    {
      state.SkipWithError("storescu could not send to storescp");
      return;
    }
    vtkSCNXScalarVolumeNode* volume = host->GetApplicationGUI()->LoadVolume(written.c_str());
    host->GetApplication()->Script("update");
    if (!volume || !volume->GetImageData() || volume->GetImageData()->GetDimensions()[2] != Images)
    {
      state.SkipWithError("the folder storescp wrote did not load whole");
      return;
    }
    state.PauseTiming();
    receiving.Kill();
    state.ResumeTiming();
  }
  state.counters["Images"] = Images;
}
BENCHMARK(BM_StorescpToDiskThenOpen)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
}
