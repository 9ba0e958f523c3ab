#include "platform/win/Watchdog.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// What the thread is told through its pipe: a signal's number (below 128), or one of these.
constexpr unsigned char kConnected = 200;
constexpr unsigned char kLoopReturned = 201;
constexpr unsigned char kStop = 202;

int g_pipe[2] = {-1, -1};
// Never destroyed: a program that leaves through exit() while it runs must not end in
// std::terminate.
std::thread* g_thread = nullptr;
std::string g_silent_line;
std::atomic<int> g_writes{0};
// Set once the watchdog ends the program: no write starts after it.
std::atomic<bool> g_ending{false};

void Tell(unsigned char what) {
  if (g_pipe[1] < 0) return;
  const int saved = errno;
  [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &what, 1);
  errno = saved;
}

void Say(const std::string& line) {
  const std::string text = line + "\n";
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
}

// Ends the program once the writes in progress are done, or after kWriteWaitMs without them.
[[noreturn]] void EndNow(int code) {
  g_ending = true;
  const Clock::time_point give_up = Clock::now() + std::chrono::milliseconds(kWriteWaitMs);
  while (g_writes.load() > 0 && Clock::now() < give_up) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::_Exit(code);
}

void Watch(int connect_limit_ms, int answer_limit_ms) {
  std::optional<Clock::time_point> deadline = Clock::now() + std::chrono::milliseconds(connect_limit_ms);
  bool connected = false;
  bool loop_returned = false;
  int signal_number = 0;
  for (;;) {
    int wait_ms = -1;
    if (deadline) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now()).count();
      wait_ms = left > 0 ? static_cast<int>(left) : 0;
    }
    pollfd ready{g_pipe[0], POLLIN, 0};
    const int polled = ::poll(&ready, 1, wait_ms);
    if (polled < 0 && errno == EINTR) continue;
    unsigned char what = 0;
    if (polled > 0 && ::read(g_pipe[0], &what, 1) == 1) {
      if (what == kStop) return;
      if (what == kConnected) {
        connected = true;
        deadline.reset();
      } else if (what == kLoopReturned) {
        loop_returned = true;
        deadline.reset();
      } else if (signal_number == 0 && !loop_returned) {
        signal_number = what;
        deadline = Clock::now() + std::chrono::milliseconds(answer_limit_ms);
      }
      continue;
    }
    if (!deadline || Clock::now() < *deadline) continue;
    if (!connected) {
      Say(g_silent_line);
      std::_Exit(1);
    }
    const char* name = sigabbrev_np(signal_number);
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", answer_limit_ms / 1000.0);
    Say(std::string(program_invocation_short_name) + ": still busy " + seconds + " s after SIG" + (name ? name : "?") +
        ", ended without its clean-up; what was saved before is kept");
    EndNow(128 + signal_number);
  }
}

}  // namespace

void Watchdog::Start(const std::string& silent_desktop_line, int connect_limit_ms, int answer_limit_ms) {
  if (g_thread || ::pipe2(g_pipe, O_CLOEXEC) != 0) return;
  g_silent_line = silent_desktop_line;
  // The thread takes no signal: they go to the main thread, whose handler tells it.
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  ::pthread_sigmask(SIG_BLOCK, &all, &before);
  g_thread = new std::thread(Watch, connect_limit_ms, answer_limit_ms);
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void Watchdog::DesktopConnected() { Tell(kConnected); }

void Watchdog::SignalCame(int signal) {
  if (signal > 0 && signal < 128) Tell(static_cast<unsigned char>(signal));
}

void Watchdog::LoopReturned() { Tell(kLoopReturned); }

void Watchdog::Stop() {
  if (!g_thread) return;
  Tell(kStop);
  g_thread->join();
  delete g_thread;
  g_thread = nullptr;
  ::close(g_pipe[0]);
  ::close(g_pipe[1]);
  g_pipe[0] = g_pipe[1] = -1;
}

WriteHold::WriteHold() {
  ++g_writes;
  if (!g_ending) return;
  // The watchdog is ending the program: rather than start a write it might cut, wait for it.
  --g_writes;
  for (;;) ::pause();
}

WriteHold::~WriteHold() { --g_writes; }

}  // namespace platform
