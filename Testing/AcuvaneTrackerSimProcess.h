// acuvane-tracker-sim run as a child process for tests and benchmarks: started on a free
// loopback port (--port 0, the port read from its "listening on" line), killed at will (the
// tracker that dies mid-stream) and always reaped. What it prints after that line is kept
// (ReadOutput); RunToEnd runs it to its exit instead, for its refusals.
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
    std::vector<std::string> words = { "--port", "0" };
    words.insert(words.end(), arguments.begin(), arguments.end());
    int out = -1;
    this->Pid = Spawn(words, false, out);
    if (this->Pid < 0)
    {
      error = "cannot start the simulator";
      return false;
    }
    std::string line;
    char c = 0;
    pollfd waiting{ out, POLLIN, 0 };
    while (line.find('\n') == std::string::npos && ::poll(&waiting, 1, 5000) > 0 &&
      ::read(out, &c, 1) == 1)
    {
      line += c;
    }
    this->Output = out;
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

  // Runs it with `arguments` until it exits (killed after `seconds`); its exit status, what it
  // printed on both outputs in `output`.
  static int RunToEnd(const std::vector<std::string>& arguments, std::string& output,
    double seconds = 10.0)
  {
    int out = -1;
    const pid_t pid = Spawn(arguments, true, out);
    if (pid < 0)
    {
      return -1;
    }
    output = Drain(out, seconds);
    ::close(out);
    ::kill(pid, SIGKILL); // nothing if it ended
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // What it printed since the last call, waiting up to `seconds` for more.
  std::string ReadOutput(double seconds = 0.0)
  {
    return this->Output < 0 ? std::string() : Drain(this->Output, seconds);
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
    if (this->Output >= 0)
    {
      ::close(this->Output);
    }
    this->Output = -1;
  }

private:
  // The program with `arguments`, its standard output (and error, with `bothOutputs`) into the
  // pipe returned in `out`; its pid, or -1.
  static pid_t Spawn(std::vector<std::string> words, bool bothOutputs, int& out)
  {
    const char* binary = std::getenv("ACUVANE_BINARY_DIR");
    const std::string program = std::string(binary ? binary : ".") + "/bin/acuvane-tracker-sim";
    words.insert(words.begin(), program);
    std::vector<char*> argv;
    for (std::string& word : words)
    {
      argv.push_back(&word[0]);
    }
    argv.push_back(nullptr);
    int pipe[2];
    if (::pipe(pipe) != 0)
    {
      return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
    if (bothOutputs)
    {
      posix_spawn_file_actions_adddup2(&actions, pipe[1], STDERR_FILENO);
    }
    posix_spawn_file_actions_addclose(&actions, pipe[0]);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[1]);
    if (spawned != 0)
    {
      ::close(pipe[0]);
      return -1;
    }
    out = pipe[0];
    return pid;
  }

  // Reads `fd` until its end or until nothing more comes within `seconds`.
  static std::string Drain(int fd, double seconds)
  {
    std::string text;
    char buffer[4096];
    pollfd waiting{ fd, POLLIN, 0 };
    const int wait = static_cast<int>(seconds * 1000);
    while (::poll(&waiting, 1, wait) > 0)
    {
      const ssize_t got = ::read(fd, buffer, sizeof(buffer));
      if (got <= 0)
      {
        break;
      }
      text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
  }

  int Output = -1;
  pid_t Pid = -1;
  int Port = 0;
};

#endif
