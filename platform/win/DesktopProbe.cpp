#include "platform/win/DesktopProbe.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <chrono>

namespace platform {

namespace {

// Runs `ask` in a child process and waits at most `limit_ms` for its answer; a child still
// waiting then is killed. The child is forked while the program has no other thread yet (the
// callers ask before anything starts one), and it leaves with _exit.
template <typename Ask>
bool AnswersWithin(int limit_ms, Ask ask) {
  int pipe_ends[2];
  if (::pipe2(pipe_ends, O_CLOEXEC) != 0) return false;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe_ends[0]);
    const char answer = ask() ? 1 : 0;
    [[maybe_unused]] const ssize_t written = ::write(pipe_ends[1], &answer, 1);
    ::_exit(0);
  }
  ::close(pipe_ends[1]);
  char answer = 0;
  bool answered = false;
  if (child > 0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
    for (;;) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd wait{pipe_ends[0], POLLIN, 0};
      const int ready = ::poll(&wait, 1, left.count() > 0 ? static_cast<int>(left.count()) : 0);
      if (ready < 0 && errno == EINTR) continue;
      if (ready > 0) answered = ::read(pipe_ends[0], &answer, 1) == 1 && answer == 1;
      break;
    }
    ::kill(child, SIGKILL);
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  ::close(pipe_ends[0]);
  return answered;
}

}  // namespace

bool XDisplayAnswers(int limit_ms) {
  return AnswersWithin(limit_ms, [] {
    // The X library's own connection, as Qt's X platform makes it.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
  });
}

bool WaylandDisplayAnswers(int limit_ms) {
  return AnswersWithin(limit_ms, [] {
    // The client library is opened by name, as Qt's Wayland platform links it; where it is
    // missing no Wayland window can be opened anyway.
    void* library = ::dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library) return false;
    using Connect = void* (*)(const char*);
    using Roundtrip = int (*)(void*);
    using Disconnect = void (*)(void*);
    const auto connect = reinterpret_cast<Connect>(::dlsym(library, "wl_display_connect"));
    const auto roundtrip = reinterpret_cast<Roundtrip>(::dlsym(library, "wl_display_roundtrip"));
    const auto disconnect = reinterpret_cast<Disconnect>(::dlsym(library, "wl_display_disconnect"));
    if (!connect || !roundtrip || !disconnect) return false;
    void* display = connect(nullptr);
    if (!display) return false;
    const bool answers = roundtrip(display) >= 0;
    disconnect(display);
    return answers;
  });
}

}  // namespace platform
