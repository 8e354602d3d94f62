#include "XvfbServer.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
constexpr int StartTimeoutMilliseconds = 30000;
}

XvfbServer::XvfbServer(const std::string& screen, const std::vector<std::string>& extraArguments)
{
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0)
  {
    this->Error = std::string("pipe: ") + std::strerror(errno);
    return;
  }
  // Only the write end may reach Xvfb; it reports the display number through it. Without
  // -noreset the server resets whenever its last client leaves, and a connection opened during
  // the reset is refused: each query of the services opens a connection of its own.
  fcntl(pipeEnds[1], F_SETFD, 0);
  const std::string fd = std::to_string(pipeEnds[1]);
  std::vector<std::string> arguments = { "Xvfb", "-displayfd", fd, "-screen", "0", screen,
    "-nolisten", "tcp", "-noreset" };
  arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
  std::vector<char*> argv;
  for (std::string& argument : arguments)
  {
    argv.push_back(argument.data());
  }
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const int spawned = posix_spawnp(&this->Pid, "Xvfb", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);
  if (spawned != 0)
  {
    this->Pid = -1;
    close(pipeEnds[0]);
    this->Error = std::string("cannot start Xvfb: ") + std::strerror(spawned);
    return;
  }

  // Xvfb writes the display number and a newline once it accepts connections.
  std::string number;
  bool complete = false;
  while (!complete)
  {
    pollfd waiting = { pipeEnds[0], POLLIN, 0 };
    if (poll(&waiting, 1, StartTimeoutMilliseconds) <= 0)
    {
      this->Error = "Xvfb did not report a display in time";
      break;
    }
    char c = 0;
    const ssize_t got = read(pipeEnds[0], &c, 1);
    if (got <= 0)
    {
      this->Error = "Xvfb exited before reporting a display";
      break;
    }
    if (c == '\n')
    {
      complete = !number.empty();
    }
    else
    {
      number += c;
    }
  }
  close(pipeEnds[0]);
  if (complete)
  {
    this->DisplayName = ":" + number;
  }
  else
  {
    this->Stop();
  }
}

XvfbServer::~XvfbServer()
{
  this->Stop();
}

void XvfbServer::Stop()
{
  if (this->Pid > 0)
  {
    kill(this->Pid, SIGTERM);
    waitpid(this->Pid, nullptr, 0);
    this->Pid = -1;
  }
  this->DisplayName.clear();
}
