// The tracking tests' and benchmarks' own OpenIGTLink server: a socket listening on a free port
// of the loopback interface, closed with the object. Accept takes the first client, waiting at
// most a timeout; Serve runs `talk` with it on a thread, closes it afterwards, and the
// destructor waits for that thread. AcuvaneUnusedLoopbackPort is a port nobody listens on.
#ifndef AcuvaneLoopbackListener_h
#define AcuvaneLoopbackListener_h

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <thread>

class AcuvaneLoopbackListener
{
public:
  // Port stays 0 when no port could be had.
  AcuvaneLoopbackListener()
  {
    this->Socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (this->Socket >= 0 &&
      ::bind(this->Socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
      ::listen(this->Socket, 1) == 0 &&
      ::getsockname(this->Socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    {
      this->Port = ntohs(address.sin_port);
    }
  }
  ~AcuvaneLoopbackListener()
  {
    if (this->Thread.joinable())
    {
      this->Thread.join();
    }
    for (int s : { this->Client, this->Socket })
    {
      if (s >= 0)
      {
        ::close(s);
      }
    }
  }
  AcuvaneLoopbackListener(const AcuvaneLoopbackListener&) = delete;
  AcuvaneLoopbackListener& operator=(const AcuvaneLoopbackListener&) = delete;

  bool Accept(int timeoutMs = 10000)
  {
    pollfd waiting{ this->Socket, POLLIN, 0 };
    if (::poll(&waiting, 1, timeoutMs) <= 0)
    {
      return false;
    }
    this->Client = ::accept4(this->Socket, nullptr, nullptr, SOCK_CLOEXEC);
    return this->Client >= 0;
  }

  // All of `bytes` to the accepted client.
  bool Send(const std::string& bytes)
  {
    return ::send(this->Client, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
      static_cast<ssize_t>(bytes.size());
  }

  void Serve(std::function<void(int)> talk)
  {
    this->Thread = std::thread([this, talk] {
      if (this->Accept())
      {
        talk(this->Client);
        ::close(this->Client);
        this->Client = -1;
      }
    });
  }

  int Port = 0;

private:
  int Socket = -1;
  int Client = -1;
  std::thread Thread;
};

// A loopback port taken and let go again: nobody listens there.
inline int AcuvaneUnusedLoopbackPort()
{
  return AcuvaneLoopbackListener().Port;
}

#endif
