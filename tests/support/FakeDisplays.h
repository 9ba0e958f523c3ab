#pragma once
// Displays that take a connection and then answer a Wayland client's first round trip, or
// never answer anything: a frozen session, a forward whose far side is gone.

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

namespace testsupport {

// A Unix socket that takes connections; it answers a Wayland client's first round trip (the
// display's sync request, with its callback's done event) or stays silent.
class FakeWaylandDisplay {
 public:
  FakeWaylandDisplay(const std::filesystem::path& path, bool answers) : answers_(answers) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(fd_, 4), 0);
    thread_ = std::thread([this] { Serve(); });
  }
  ~FakeWaylandDisplay() {
    ::shutdown(fd_, SHUT_RDWR);
    thread_.join();
    ::close(fd_);
  }

 private:
  void Serve() {
    const int client = ::accept(fd_, nullptr, nullptr);
    if (client < 0) return;
    // Every request the client sends: the object id, then the size and the opcode.
    std::uint32_t words[3];
    while (answers_ && ::recv(client, words, 8, MSG_WAITALL) == 8) {
      const std::uint32_t size = words[1] >> 16, opcode = words[1] & 0xFFFF;
      std::uint32_t arguments[16] = {};
      if (size < 8 || size > 8 + sizeof arguments || ::recv(client, arguments, size - 8, MSG_WAITALL) != size - 8)
        break;
      if (words[0] == 1 && opcode == 0) {  // wl_display.sync: its callback is done
        const std::uint32_t done[3] = {arguments[0], (12u << 16) | 0u, 1};
        [[maybe_unused]] const ssize_t sent = ::send(client, done, sizeof done, MSG_NOSIGNAL);
      }
    }
    // Silent: hold the connection until the client lets it go.
    char byte;
    while (::recv(client, &byte, 1, 0) > 0) {
    }
    ::close(client);
  }

  int fd_ = -1;
  bool answers_;
  std::thread thread_;
};

// A TCP listener on 127.0.0.1 at an X display's port: the kernel takes the connection, and
// nothing ever answers. The display's name, e.g. "127.0.0.1:123".
class SilentXDisplay {
 public:
  SilentXDisplay() {
    for (int number = 100; number < 400 && name_.empty(); ++number) {
      fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_port = htons(static_cast<std::uint16_t>(6000 + number));
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(fd_, 4) == 0) {
        name_ = "127.0.0.1:" + std::to_string(number);
      } else {
        ::close(fd_);
        fd_ = -1;
      }
    }
  }
  ~SilentXDisplay() {
    if (fd_ >= 0) ::close(fd_);
  }
  const std::string& Name() const { return name_; }

 private:
  int fd_ = -1;
  std::string name_;
};

}  // namespace testsupport
