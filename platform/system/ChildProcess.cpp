#include "platform/system/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string_view>

#include "platform/ServiceSlot.h"
#include "platform/win/Clock.h"
#include "platform/win/ModalLoop.h"

namespace platform {

namespace {

// Whether the child `pid` has ended; its exit status in `status` then.
bool Ended(pid_t pid, int& status) {
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done < 0 && errno == EINTR) continue;
    return done == pid || (done < 0 && errno == ECHILD);
  }
}

// A descriptor that turns readable when `pid` ends; -1 where the kernel has none.
int ProcessDescriptor(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

// Whether a TerminationEndsWaits lives.
int g_ending_waits = 0;
// The signal that ended a wait, written by the handler below.
volatile sig_atomic_t g_wait_ended_by = 0;
// Where the handler writes the signal, for the wait to wake on.
int g_wait_signal_pipe[2] = {-1, -1};

void OnSignalDuringWait(int signal) {
  const int saved = errno;
  g_wait_ended_by = signal;
  const unsigned char number = static_cast<unsigned char>(signal);
  [[maybe_unused]] const ssize_t written = ::write(g_wait_signal_pipe[1], &number, 1);
  errno = saved;
}

// For one wait, while a TerminationEndsWaits lives: the termination signals that are at their
// default are caught, and turn Descriptor() readable. Made before the program is started, so
// no signal between its start and the wait ends this program with the program's work unseen.
// A wait within another (started from its event loop) watches the outer one's.
class SignalsDuringWait {
 public:
  SignalsDuringWait() {
    if (g_ending_waits == 0 || g_wait_signal_pipe[0] >= 0 || ::pipe2(g_wait_signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
      return;
    }
    owner_ = true;
    struct sigaction action {};
    action.sa_handler = &OnSignalDuringWait;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
      struct sigaction before {};
      if (::sigaction(kSignals[i], nullptr, &before) != 0 || before.sa_handler != SIG_DFL) continue;
      caught_[i] = ::sigaction(kSignals[i], &action, nullptr) == 0;
    }
  }
  ~SignalsDuringWait() {
    if (!owner_) return;
    struct sigaction at_default {};
    at_default.sa_handler = SIG_DFL;
    sigemptyset(&at_default.sa_mask);
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
      if (caught_[i]) ::sigaction(kSignals[i], &at_default, nullptr);
    }
    ::close(g_wait_signal_pipe[0]);
    ::close(g_wait_signal_pipe[1]);
    g_wait_signal_pipe[0] = g_wait_signal_pipe[1] = -1;
  }
  SignalsDuringWait(const SignalsDuringWait&) = delete;
  SignalsDuringWait& operator=(const SignalsDuringWait&) = delete;

  bool Active() const { return g_wait_signal_pipe[0] >= 0; }
  int Descriptor() const { return g_wait_signal_pipe[0]; }
  static bool Came() { return g_wait_ended_by != 0; }

 private:
  static constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
  bool owner_ = false;
  bool caught_[std::size(kSignals)] = {};
};

// The program is started with posix_spawn rather than QProcess: a wait that the program's end
// breaks off (Application::Ending) leaves the program running, where QProcess would kill it,
// and a mail program that has the whole message, or the helper that sends the results, goes on
// with its work.
class SpawnProcessRunner : public ProcessRunner {
 public:
  ProcessOutcome RunAndWait(const std::vector<std::string>& argv, const std::string& working_folder) override {
    ProcessOutcome outcome;
    if (argv.empty() || argv.front().empty()) {
      outcome.error = "No program to start";
      return outcome;
    }
    std::vector<char*> arguments;
    for (const std::string& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (!working_folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, working_folder.c_str());
    const SignalsDuringWait termination;
    pid_t pid = -1;
    const bool by_name = argv.front().find('/') == std::string::npos;
    const int failure = by_name ? ::posix_spawnp(&pid, arguments[0], &actions, nullptr, arguments.data(), environ)
                                : ::posix_spawn(&pid, arguments[0], &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failure != 0) {
      outcome.error = argv.front() + ": " + std::strerror(failure);
      return outcome;
    }
    outcome.started = true;

    int status = 0;
    bool ended = false;
    if (QCoreApplication::instance() && !GetClock().IsVirtual()) {
      ModalLoop loop;
      const int descriptor = ProcessDescriptor(pid);
      std::unique_ptr<QSocketNotifier> notifier;
      std::unique_ptr<QSocketNotifier> signal_notifier;
      std::unique_ptr<QTimer> poll;
      if (termination.Active()) {
        signal_notifier = std::make_unique<QSocketNotifier>(termination.Descriptor(), QSocketNotifier::Read);
        QObject::connect(signal_notifier.get(), &QSocketNotifier::activated, [&loop] { loop.End(0); });
      }
      if (descriptor >= 0) {
        notifier = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, [&loop] { loop.End(0); });
      } else {
        poll = std::make_unique<QTimer>();
        QObject::connect(poll.get(), &QTimer::timeout, [&] {
          if (Ended(pid, status)) loop.End(0);
        });
        poll->start(100);
      }
      loop.Run();
      notifier.reset();
      signal_notifier.reset();
      poll.reset();
      if (descriptor >= 0) ::close(descriptor);
      ended = Ended(pid, status);
    } else if (termination.Active()) {
      DispatchPending();
      // Until the program ends or a signal comes, whichever is first.
      const int descriptor = ProcessDescriptor(pid);
      while (!(ended = Ended(pid, status)) && !SignalsDuringWait::Came()) {
        pollfd watched[] = {{descriptor, POLLIN, 0}, {termination.Descriptor(), POLLIN, 0}};
        ::poll(watched, std::size(watched), descriptor >= 0 ? -1 : 100);
      }
      if (descriptor >= 0) ::close(descriptor);
    } else {
      DispatchPending();
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      ended = true;
    }
    if (!ended) {
      // The program is ending: the wait is given up, the program goes on.
      outcome.still_running = true;
      return outcome;
    }
    if (WIFSIGNALED(status)) {
      outcome.error = argv.front() + " ended on signal " + std::to_string(WTERMSIG(status));
      return outcome;
    }
    outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
  }
};

SpawnProcessRunner real_runner;
ServiceSlot<ProcessRunner> installed{real_runner};

}  // namespace

TerminationEndsWaits::TerminationEndsWaits() {
  if (g_ending_waits++ == 0) g_wait_ended_by = 0;
}

TerminationEndsWaits::~TerminationEndsWaits() { --g_ending_waits; }

int TerminationEndsWaits::SignalCame() { return g_wait_ended_by; }

ProcessRunner& GetProcessRunner() { return *installed.Get(); }

ProcessRunner* SetProcessRunner(ProcessRunner* runner) { return installed.Install(runner); }

std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (!path || name.empty() || name.find('/') != std::string::npos) return {};
  std::string_view rest = path;
  while (true) {
    const std::size_t colon = rest.find(':');
    std::string folder(rest.substr(0, colon));
    if (folder.empty()) folder.assign(1, '.');
    const std::string candidate = folder + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    if (colon == std::string_view::npos) return {};
    rest.remove_prefix(colon + 1);
  }
}

}  // namespace platform
