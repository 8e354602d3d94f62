// acuvane-tracker-sim run as a child process for tests and benchmarks: started on a free
// loopback port (--port 0, the port read from its "listening on" line), killed at will (the
// tracker that dies mid-stream) and always reaped.
#ifndef AcuvaneTrackerSimProcess_h
#define AcuvaneTrackerSimProcess_h

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

class AcuvaneTrackerSimProcess
{
public:
  AcuvaneTrackerSimProcess() = default;
  AcuvaneTrackerSimProcess(const AcuvaneTrackerSimProcess&) = delete;
  AcuvaneTrackerSimProcess& operator=(const AcuvaneTrackerSimProcess&) = delete;
  ~AcuvaneTrackerSimProcess() { this->Kill(); }

  // Starts the simulator with `arguments` (the plan, rate, ...) on a free port; false with
  // `error` set when it does not start listening within five seconds.
  bool Start(const std::vector<std::string>& arguments, std::string& error)
  {
    this->Kill();
    const char* binary = std::getenv("ACUVANE_BINARY_DIR");
    const std::string program = std::string(binary ? binary : ".") + "/bin/acuvane-tracker-sim";
    std::vector<std::string> words = { program, "--port", "0" };
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
    {
      argv.push_back(&word[0]);
    }
    argv.push_back(nullptr);
    int out[2];
    if (::pipe(out) != 0)
    {
      error = "no pipe";
      return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const int spawned =
      posix_spawn(&this->Pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0)
    {
      ::close(out[0]);
      this->Pid = -1;
      error = "cannot start " + program;
      return false;
    }
    std::string line;
    char c = 0;
    pollfd waiting{ out[0], POLLIN, 0 };
    while (line.find('\n') == std::string::npos && ::poll(&waiting, 1, 5000) > 0 &&
      ::read(out[0], &c, 1) == 1)
    {
      line += c;
    }
    ::close(out[0]);
    const std::string::size_type colon = line.rfind(':');
    this->Port = colon == std::string::npos ? 0 : std::atoi(line.c_str() + colon + 1);
    if (line.rfind("listening on 127.0.0.1:", 0) != 0 || this->Port <= 0)
    {
      error = "the simulator said \"" + line + "\"";
      this->Kill();
      return false;
    }
    return true;
  }

  int GetPort() const { return this->Port; }
  std::string GetAddress() const { return "127.0.0.1:" + std::to_string(this->Port); }

  // The tracker dies: no goodbye on the connection.
  void Kill()
  {
    if (this->Pid > 0)
    {
      ::kill(this->Pid, SIGKILL);
      ::waitpid(this->Pid, nullptr, 0);
    }
    this->Pid = -1;
  }

private:
  pid_t Pid = -1;
  int Port = 0;
};

#endif
