#include "platform/win/Watchdog.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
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

// The main thread, as the watchdog looks at it.
struct MainThread {
  pid_t id = 0;
  clockid_t processor_clock{};
  bool has_clock = false;
};

// The main thread's processor time in nanoseconds; -1 when it cannot be read.
long long ProcessorTime(const MainThread& main) {
  timespec now{};
  if (!main.has_clock || ::clock_gettime(main.processor_clock, &now) != 0) return -1;
  return now.tv_sec * 1000000000LL + now.tv_nsec;
}

// Whether the main thread is asleep, waiting for something other than the disk: not running,
// not queued for a processor, not stopped. True where the kernel does not say.
bool Asleep(const MainThread& main) {
  const std::string path = "/proc/self/task/" + std::to_string(main.id) + "/stat";
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return true;
  char text[512];
  const ssize_t got = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (got <= 0) return true;
  text[got] = 0;
  // "id (name) state ...": the name may hold anything, the state follows its last bracket.
  const char* bracket = std::strrchr(text, ')');
  return !bracket || bracket[1] != ' ' || bracket[2] == 'S';
}

// The desktop's silence, counted only while the main thread waits on it. A start held up is
// not the desktop's fault: while the process is stopped (SIGSTOP, a suspended session, a
// debugger) or the main thread is queued for a processor behind other programs, works, or
// waits for the disk, the clock runs but the desktop is not waiting to be heard. So the
// watchdog looks at the main thread every tenth of the limit: a look that finds it asleep
// with no processor time since the last one adds the time between the two, one that finds it
// otherwise starts the count again (the desktop's answers wake it). A look that comes late
// adds no more than two looks' time: the watchdog, too, was stopped or kept from a processor.
class Silence {
 public:
  Silence(const MainThread& main, int limit_ms)
      : main_(main),
        limit_(std::chrono::milliseconds(limit_ms)),
        look_(std::chrono::milliseconds(std::clamp(limit_ms / 10, 1, 100))),
        last_look_(Clock::now()),
        processor_time_(ProcessorTime(main)) {}

  // Milliseconds until the next look.
  int NextLookMs() const {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(last_look_ + look_ - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
  }

  // Looks at the main thread when it is time to; true once the desktop has been silent for the
  // limit.
  bool Look() {
    const Clock::time_point now = Clock::now();
    if (now < last_look_ + look_) return false;
    const Clock::duration since = std::min<Clock::duration>(now - last_look_, 2 * look_);
    last_look_ = now;
    const long long processor_time = ProcessorTime(main_);
    const bool waited = processor_time == processor_time_ && Asleep(main_);
    processor_time_ = processor_time;
    silent_ = waited ? silent_ + since : Clock::duration::zero();
    return silent_ >= limit_;
  }

 private:
  MainThread main_;
  Clock::duration limit_;
  Clock::duration look_;
  Clock::time_point last_look_;
  long long processor_time_;
  Clock::duration silent_ = Clock::duration::zero();
};

// Ends the program once the writes in progress are done, or after kWriteWaitMs without them.
[[noreturn]] void EndNow(int code) {
  g_ending = true;
  const Clock::time_point give_up = Clock::now() + std::chrono::milliseconds(kWriteWaitMs);
  while (g_writes.load() > 0 && Clock::now() < give_up) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::_Exit(code);
}

void Watch(const MainThread& main, int connect_limit_ms, int answer_limit_ms) {
  Silence silence(main, connect_limit_ms);
  // The limit of a termination signal's answer.
  std::optional<Clock::time_point> deadline;
  bool connected = false;
  bool loop_returned = false;
  int signal_number = 0;
  for (;;) {
    int wait_ms = connected ? -1 : silence.NextLookMs();
    if (deadline) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now()).count();
      const int answer_ms = left > 0 ? static_cast<int>(left) : 0;
      wait_ms = wait_ms < 0 ? answer_ms : std::min(wait_ms, answer_ms);
    }
    pollfd ready{g_pipe[0], POLLIN, 0};
    const int polled = ::poll(&ready, 1, wait_ms);
    if (polled < 0 && errno == EINTR) continue;
    unsigned char what = 0;
    if (polled > 0 && ::read(g_pipe[0], &what, 1) == 1) {
      if (what == kStop) return;
      if (what == kConnected) {
        connected = true;
      } else if (what == kLoopReturned) {
        loop_returned = true;
        deadline.reset();
      } else if (signal_number == 0 && !loop_returned) {
        signal_number = what;
        deadline = Clock::now() + std::chrono::milliseconds(answer_limit_ms);
      }
      continue;
    }
    if (!connected && silence.Look()) {
      Say(g_silent_line);
      std::_Exit(1);
    }
    if (!deadline || Clock::now() < *deadline) continue;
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
  MainThread main;
  main.id = ::gettid();
  main.has_clock = ::pthread_getcpuclockid(::pthread_self(), &main.processor_clock) == 0;
  // The thread takes no signal: they go to the main thread, whose handler tells it.
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  ::pthread_sigmask(SIG_BLOCK, &all, &before);
  g_thread = new std::thread(Watch, main, connect_limit_ms, answer_limit_ms);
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
