// acuvane-tracker-sim: an OpenIGTLink tracking server on a loopback port that streams a needle
// moving along a plan, for demonstrations and tests. See --help.
#include "vtkAcuvaneTrackerConfigurationFile.h"
#include "vtkAcuvaneTrackerSimulator.h"
#include "vtkOperatorNumber.h"
#include "vtkSCNXAcuvaneModuleNode.h"

#include <vtkNew.h>
#include <vtkObject.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace
{
// The defaults named here are text only; the values in force come from Settings, so a change to
// one needs the same change in the other.
const char* const Usage =
  "usage: acuvane-tracker-sim [OPTIONS]\n"
  "Streams a tracked needle moving from the plan's entry to its target and back, and a\n"
  "reference body (or replays a tracking log), as OpenIGTLink TRANSFORM messages to every\n"
  "client, each on its own, on\n"
  "127.0.0.1; a client that stops reading is dropped once a send has waited a second.\n"
  "Prints \"listening on 127.0.0.1:PORT\" once it accepts connections.\n"
  "\n"
  "  --port P               port to listen on (default 18944; 0: any free port)\n"
  "  --experiment FILE      take the plan's entry and target from an experiment file\n"
  "  --entry R A S          the plan's entry point, RAS mm\n"
  "  --target R A S         the plan's target point, RAS mm\n"
  "  --config FILE          tracker configuration (.cfg) the poses are made for: registration\n"
  "                         matrices and tool-tip offset (default: identity, no offset)\n"
  "  --rate HZ              poses of each tool per second (default 30)\n"
  "  --noise MM             standard deviation of the tip on each axis (default 0)\n"
  "  --seed N               seed of the noise (default 1)\n"
  "  --period S             seconds from entry to target and back (default 10)\n"
  "  --hold F               keep the tip at fraction F (0..1) of the way to the target\n"
  "  --reference-motion MM  the reference body and the needle sway together by MM along x\n"
  "  --no-reference         send no reference body\n"
  "  --needle-name NAME     device name of the needle (default NeedleToTracker)\n"
  "  --reference-name NAME  device name of the reference (default ReferenceToTracker)\n"
  "  --delay MS             send each pose MS milliseconds after its time stamp (default 0)\n"
  "  --drop FRACTION        leave out that fraction (0..1) of the frames at random (seeded);\n"
  "                         prints \"dropped frame N, time stamp T\" for each, and\n"
  "                         \"dropped K of M frames\" when a client's stream ends\n"
  "  --replay LOG           stream the poses of a tracking log (.dat, version 2) with the\n"
  "                         intervals of their time stamps instead of a plan\n"
  "  --speed S              replay S times as fast (default 1)\n"
  "  --loop                 replay from the start again at the end (default: end the stream)\n"
  "  --help                 this text\n";

// For faults in the command line: returns the exit status 2, so main can return the call directly.
// Failures to replay or to listen print one line without the usage and end with 1.
int Refuse(const std::string& message)
{
  std::cerr << "acuvane-tracker-sim: " << message << "\n" << Usage;
  return 2;
}

// Entry and target are copied only once the whole file has loaded, so a failed read leaves the
// settings as they were.
bool ReadPlanFromExperiment(
  const std::string& file, vtkAcuvaneTrackerSimulator::Settings& settings, std::string& error)
{
  vtkNew<vtkSCNXAcuvaneModuleNode> node;
  std::ifstream in(file);
  if (!in || !node->LoadExperiment(in))
  {
    error = "cannot read the plan from " + file;
    return false;
  }
  node->GetPlanEntryPoint(settings.Entry);
  node->GetPlanTargetPoint(settings.Target);
  return true;
}

// A log the host wrote, every session of it; refused whole at its first fault.
bool ReadReplay(const std::string& file, vtkAcuvaneTrackerSimulator::Settings& settings,
  std::string& error)
{
  struct stat status;
  std::ifstream in;
  // Checked before opening, because opening a FIFO that has no writer would block and a directory
  // can open without error on some platforms. stat follows symbolic links, so a link to a regular
  // file is accepted.
  if (::stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
  {
    error = "cannot replay " + file + ": not a regular file";
    return false;
  }
  in.open(file);
  if (!in)
  {
    error = "cannot replay " + file + ": " + std::strerror(errno);
    return false;
  }
  std::string why;
  if (!vtkAcuvaneTrackingLog::Read(in, settings.Replay, why))
  {
    error = "cannot replay " + file + ": " + why;
    return false;
  }
  // A log of header lines alone reads without a fault. main asks for no plan when a log is given,
  // so going on would leave nothing to stream.
  if (settings.Replay.empty())
  {
    error = "cannot replay " + file + ": it holds no poses";
    return false;
  }
  return true;
}

// Changes the geometry only after a complete read. Of several problems the first is reported;
// there are none to report when the file did not open, and the message then ends with its name.
bool ReadConfiguration(const std::string& file, vtkAcuvaneNeedleTipGeometry& geometry,
  std::string& error)
{
  std::ifstream in(file);
  vtkAcuvaneTrackerConfigurationFile configuration;
  std::vector<std::string> problems;
  if (!in || !configuration.Read(in, problems))
  {
    error = "cannot read the tracker configuration " + file +
      (problems.empty() ? std::string() : ": " + problems.front());
    return false;
  }
  geometry.SetToolTipOffset(configuration.ToolTipOffset);
  geometry.SetRegistration(
    configuration.TrackerToPhantomMatrix.data(), configuration.PhantomToImageMatrix.data());
  return true;
}
}

// Reads all options first, then the log or the plan, then the tracker configuration, and only then
// opens the port, so bad input is refused before a client can connect.
int main(int argc, char* argv[])
{
  // Silences VTK's own warnings and errors, so that what a caller reads are the messages written
  // here.
  vtkObject::GlobalWarningDisplayOff();
  // Whoever started it may stop reading what it prints; the streams go on.
  std::signal(SIGPIPE, SIG_IGN);
  vtkAcuvaneTrackerSimulator::Settings settings;
  std::string experiment, config, replay;
  bool entryGiven = false, targetGiven = false;
  for (int i = 1; i < argc; ++i)
  {
    const std::string option = argv[i];
    // Takes the next count arguments as numbers and moves i past each one it accepts. For "--entry
    // 0 0 5 --rate 50" i ends on the 5 and the loop's own step reaches --rate; with "--entry 0 0
    // --rate" the third number fails and the option is refused.
    auto numbers = [&](int count, double* out) {
      for (int k = 0; k < count; ++k)
      {
        if (i + 1 >= argc || !vtkOperatorNumber(argv[i + 1], out[k]))
        {
          return false;
        }
        ++i;
      }
      return true;
    };
    // Takes the next argument as it stands, even one that begins with dashes: "--needle-name
    // --loop" names the needle "--loop".
    auto word = [&](std::string& out) {
      if (i + 1 >= argc)
      {
        return false;
      }
      out = argv[++i];
      return true;
    };
    double value = 0.0;
    bool ok = true;
    if (option == "--help" || option == "-h")
    {
      std::cout << Usage;
      return 0;
    }
    else if (option == "--port")
    {
      // The comparison with floor refuses fractions such as 80.5.
      ok = numbers(1, &value) && value >= 0 && value <= 65535 && value == std::floor(value);
      settings.Port = static_cast<int>(value);
    }
    else if (option == "--entry")
    {
      // The flag is set from the same result as ok, so after the loop it means that all three
      // coordinates were read.
      ok = entryGiven = numbers(3, settings.Entry);
    }
    else if (option == "--target")
    {
      ok = targetGiven = numbers(3, settings.Target);
    }
    else if (option == "--experiment")
    {
      ok = word(experiment);
    }
    else if (option == "--config")
    {
      ok = word(config);
    }
    else if (option == "--rate")
    {
      ok = numbers(1, &settings.Rate) && settings.Rate > 0 && settings.Rate <= 10000;
    }
    else if (option == "--noise")
    {
      ok = numbers(1, &settings.Noise) && settings.Noise >= 0;
    }
    else if (option == "--seed")
    {
      // The upper bound is the largest 32-bit unsigned value; a fraction is cut off, so 1.9 seeds
      // as 1.
      ok = numbers(1, &value) && value >= 0 && value <= 4294967295.0;
      settings.Seed = static_cast<std::uint32_t>(value);
    }
    else if (option == "--period")
    {
      ok = numbers(1, &settings.Period) && settings.Period > 0;
    }
    else if (option == "--hold")
    {
      ok = numbers(1, &settings.HoldAt) && settings.HoldAt >= 0 && settings.HoldAt <= 1;
    }
    else if (option == "--reference-motion")
    {
      ok = numbers(1, &settings.ReferenceMotion) && settings.ReferenceMotion >= 0;
    }
    else if (option == "--no-reference")
    {
      settings.SendReference = false;
    }
    else if (option == "--needle-name")
    {
      ok = word(settings.NeedleName);
    }
    else if (option == "--reference-name")
    {
      ok = word(settings.ReferenceName);
    }
    else if (option == "--delay")
    {
      ok = numbers(1, &settings.Delay) && settings.Delay >= 0 && settings.Delay <= 60000;
      // The range is checked in milliseconds and the value kept in seconds: 250 becomes 0.25, and
      // the limit of 60000 is one minute.
      settings.Delay /= 1000.0;
    }
    else if (option == "--drop")
    {
      // 1 is excluded, since leaving out every frame would send nothing.
      ok = numbers(1, &settings.Drop) && settings.Drop >= 0 && settings.Drop < 1;
    }
    else if (option == "--replay")
    {
      ok = word(replay);
    }
    else if (option == "--speed")
    {
      ok = numbers(1, &settings.Speed) && settings.Speed > 0 && settings.Speed <= 1000;
    }
    else if (option == "--loop")
    {
      settings.Loop = true;
    }
    else
    {
      return Refuse("unknown option " + option);
    }
    if (!ok)
    {
      return Refuse("bad value for " + option);
    }
  }
  std::string error;
  // A log takes precedence over a plan, and an experiment file over --entry and --target, whose
  // values it overwrites. Without either file both points are needed; one alone is refused.
  if (!replay.empty())
  {
    if (!ReadReplay(replay, settings, error))
    {
      std::cerr << "acuvane-tracker-sim: " << error << "\n";
      return 1;
    }
  }
  else if (!experiment.empty() && !ReadPlanFromExperiment(experiment, settings, error))
  {
    return Refuse(error);
  }
  else if (experiment.empty() && !(entryGiven && targetGiven))
  {
    return Refuse(
      "give the plan: --experiment FILE, or --entry R A S and --target R A S, or --replay LOG");
  }

  // The configuration is written into the simulator's own geometry, so the simulator must exist
  // first; doing it before Listen means that no client is served poses made for the default
  // registration.
  vtkAcuvaneTrackerSimulator simulator(settings);
  if (!config.empty() && !ReadConfiguration(config, simulator.GetGeometry(), error))
  {
    return Refuse(error);
  }
  if (!simulator.Listen(error))
  {
    std::cerr << "acuvane-tracker-sim: " << error << "\n";
    return 1;
  }
  // Printed after Listen, because with port 0 the number is known only then. endl flushes, so a
  // program waiting on a pipe gets the line before Serve takes over.
  std::cout << "listening on 127.0.0.1:" << simulator.GetPort() << std::endl;
  simulator.Serve();
  return 0;
}
