// Runs a command on a display that takes connections and never answers: a frozen session, a
// forward whose far side is gone. The kernel completes each connection; nothing reads or writes.
//
//   silent_display x|wayland COMMAND [ARGUMENT...]
//
// x: a TCP listener on 127.0.0.1 at an X display's port, named in DISPLAY; wayland: a Unix
// socket in a folder of its own, named in WAYLAND_DISPLAY. The other variable is removed. Exits
// with the command's exit code (128 + the signal's number where a signal ended it).
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The X display's name, e.g. "127.0.0.1:123"; empty when no port was free.
std::string ListenAsX() {
  for (int number = 100; number < 400; ++number) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(6000 + number));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(fd, 8) == 0)
      return "127.0.0.1:" + std::to_string(number);
    ::close(fd);
  }
  return {};
}

// The socket's path; empty when it could not be made.
std::string ListenAsWayland(std::string& folder) {
  const char* tmpdir = std::getenv("TMPDIR");
  folder = std::string(tmpdir && *tmpdir == '/' ? tmpdir : "/tmp") + "/silent-wayland-XXXXXX";
  if (!::mkdtemp(folder.data())) return {};
  const std::string path = folder + "/wayland-0";
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return {};
  std::strcpy(address.sun_path, path.c_str());
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0) return {};
  return path;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string kind = argc > 2 ? argv[1] : "";
  if (kind != "x" && kind != "wayland") {
    std::fprintf(stderr, "usage: silent_display x|wayland COMMAND [ARGUMENT...]\n");
    return 2;
  }
  std::string folder;
  const std::string name = kind == "x" ? ListenAsX() : ListenAsWayland(folder);
  if (name.empty()) {
    std::fprintf(stderr, "silent_display: no %s display could be made: %s\n", kind.c_str(), std::strerror(errno));
    return 2;
  }
  ::setenv(kind == "x" ? "DISPLAY" : "WAYLAND_DISPLAY", name.c_str(), 1);
  ::unsetenv(kind == "x" ? "WAYLAND_DISPLAY" : "DISPLAY");
  const pid_t child = ::fork();
  if (child == 0) {
    ::execvp(argv[2], argv + 2);
    std::perror("silent_display: exec");
    ::_exit(127);
  }
  int status = 0;
  while (child > 0 && ::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!folder.empty()) {
    ::unlink(name.c_str());
    ::rmdir(folder.c_str());
  }
  if (child < 0) return 2;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
