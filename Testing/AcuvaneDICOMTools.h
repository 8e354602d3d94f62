// The reference DICOM network tools (storescu, echoscu, storescp, dcmdump of Debian's dcmtk) run
// as child processes for tests and benchmarks: found on PATH, so a test skips with their name
// when the package is missing, each run bounded in time (killed after it) and always reaped;
// a free loopback port to point them at, a wait for a port to listen, and an attribute's value
// as dcmdump shows it.
#ifndef AcuvaneDICOMTools_h
#define AcuvaneDICOMTools_h

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// The tool's path on PATH, or "" when there is none.
inline std::string AcuvaneDICOMTool(const std::string& name)
{
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/bin";
  size_t start = 0;
  while (start <= folders.size())
  {
    const size_t end = std::min(folders.find(':', start), folders.size());
    const std::string candidate = folders.substr(start, end - start) + "/" + name;
    if (end > start && ::access(candidate.c_str(), X_OK) == 0)
    {
      return candidate;
    }
    start = end + 1;
  }
  return std::string();
}

// In a GoogleTest case: the tool's path in `variable`, or the case skips saying what is missing.
#define ACUVANE_NEED_TOOL(variable, name)                                                       \
  const std::string variable = AcuvaneDICOMTool(name);                                         \
  if (variable.empty())                                                                        \
  {                                                                                            \
    GTEST_SKIP() << name " is missing (Debian package dcmtk)";                                 \
  }

// A loopback port nothing listens on now.
inline int AcuvaneFreeLoopbackPort()
{
  const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  socklen_t length = sizeof(address);
  ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(probe);
  return ntohs(address.sin_port);
}

// Waits until something listens on the loopback port, at most `seconds`; true when it does.
inline bool AcuvaneWaitForLoopbackPort(int port, double seconds)
{
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end)
  {
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool up = ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(probe);
    if (up)
    {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return false;
}

// A tool started with `arguments`, its output (stdout and stderr) in `outputFile` when given.
class AcuvaneDICOMToolProcess
{
public:
  AcuvaneDICOMToolProcess() = default;
  AcuvaneDICOMToolProcess(const AcuvaneDICOMToolProcess&) = delete;
  AcuvaneDICOMToolProcess& operator=(const AcuvaneDICOMToolProcess&) = delete;
  AcuvaneDICOMToolProcess(AcuvaneDICOMToolProcess&& other) noexcept
    : Pid(other.Pid)
  {
    other.Pid = -1;
  }
  ~AcuvaneDICOMToolProcess() { this->Kill(); }

  bool Start(const std::string& tool, const std::vector<std::string>& arguments,
    const std::string& outputFile = "/dev/null")
  {
    std::vector<std::string> words = { tool };
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
    {
      argv.push_back(&word[0]);
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(
      &actions, STDOUT_FILENO, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const int spawned = posix_spawn(&this->Pid, tool.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
    {
      this->Pid = -1;
    }
    return spawned == 0;
  }

  // The exit status, waiting at most `seconds`; -1 when it had to be killed or never started.
  int Wait(double seconds)
  {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (this->Pid > 0)
    {
      int status = 0;
      if (::waitpid(this->Pid, &status, WNOHANG) == this->Pid)
      {
        this->Pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      if (std::chrono::steady_clock::now() > end)
      {
        this->Kill();
        return -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return -1;
  }

  void Kill()
  {
    if (this->Pid > 0)
    {
      ::kill(this->Pid, SIGKILL);
      ::waitpid(this->Pid, nullptr, 0);
      this->Pid = -1;
    }
  }

private:
  pid_t Pid = -1;
};

// Runs the tool to its end, at most `seconds`: its exit status, -1 when killed.
inline int AcuvaneRunDICOMTool(const std::string& tool, const std::vector<std::string>& arguments,
  double seconds, const std::string& outputFile = "/dev/null")
{
  AcuvaneDICOMToolProcess process;
  return process.Start(tool, arguments, outputFile) ? process.Wait(seconds) : -1;
}

// The value dcmdump prints for `tag` ("0020,000d") of `file`, UIDs as numbers: what stands in
// its brackets; a text in parentheses saying what went wrong otherwise. `scratch` is a file for
// the tool's output.
inline std::string AcuvaneDICOMDumpedValue(const std::string& dcmdump, const std::string& file,
  const std::string& tag, const std::string& scratch)
{
  if (AcuvaneRunDICOMTool(dcmdump, { "-Un", "+P", tag, file }, 30, scratch) != 0)
  {
    return "(dcmdump failed on " + file + ")";
  }
  std::ifstream in(scratch);
  std::string line;
  std::getline(in, line);
  const size_t open = line.find('[');
  const size_t close = line.find(']', open);
  return open == std::string::npos || close == std::string::npos
    ? "(no value: " + line + ")"
    : line.substr(open + 1, close - open - 1);
}

#endif
