// The watchdog ends a program whose main thread cannot: a desktop connection that never comes,
// a termination signal the main loop does not answer. Each case runs in a child process, with
// limits of a tenth of a second, and a main thread that "hangs" by sleeping, as it does while
// it waits for a display's answer.
#include "platform/win/Watchdog.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace watchdog_test {
namespace {

using namespace std::chrono_literals;

constexpr int kLimitMs = 100;
// Where nothing may end the program, a longer limit: a loaded machine may pause the main thread
// between two statements for longer than a tenth of a second.
constexpr int kStandDownLimitMs = 500;

void Hang() { std::this_thread::sleep_for(20s); }

double ProcessorMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Keeps the main thread working, as Qt's start does between the display's answers, until it
// has had `ms` of processor time.
void Work(double ms) {
  const double until = ProcessorMs() + ms;
  while (ProcessorMs() < until) {
  }
}

// Keeps the main thread working for `duration` on the wall clock, however little of it the
// processor gives.
void WorkFor(std::chrono::milliseconds duration) {
  const auto until = std::chrono::steady_clock::now() + duration;
  while (std::chrono::steady_clock::now() < until) {
  }
}

// A process of its own stops this one `after` from now, for `stopped`, then lets it go on:
// as a suspended session, a debugger or a learner's Ctrl+Z and fg do.
void StopLater(std::chrono::milliseconds after, std::chrono::milliseconds stopped) {
  const pid_t self = getpid();
  if (fork() != 0) return;
  const timespec wait{0, long(after.count()) * 1000000};
  const timespec pause{long(stopped.count() / 1000), long(stopped.count() % 1000) * 1000000};
  // A process that has ended meanwhile (its id may go to another) is left alone.
  nanosleep(&wait, nullptr);
  if (getppid() == self) kill(self, SIGSTOP);
  nanosleep(&pause, nullptr);
  if (getppid() == self) kill(self, SIGCONT);
  _exit(0);
}

pid_t g_busy_program = 0;

// Puts this process (its threads to come too) at idle priority on one processor, beside a
// program that keeps that processor busy until EndBusyProgram.
void IdleBesideBusyProgram() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  sched_getaffinity(0, sizeof allowed, &allowed);
  int processor = 0;
  while (processor < CPU_SETSIZE - 1 && !CPU_ISSET(processor, &allowed)) ++processor;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(processor, &one);
  sched_setaffinity(0, sizeof one, &one);
  g_busy_program = fork();
  if (g_busy_program == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    for (;;) {
    }
  }
  const sched_param idle{};
  sched_setscheduler(0, SCHED_IDLE, &idle);
}

void EndBusyProgram() {
  if (g_busy_program > 0) kill(g_busy_program, SIGKILL);
}

class WatchdogTest : public testing::Test {
 protected:
  // The test binary has threads of its own; the child starts afresh.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(WatchdogTest, ADesktopThatNeverConnectsEndsTheProgramWithTheLine) {
  EXPECT_EXIT(
      {
        platform::Watchdog::Start("player: the display does not answer", kLimitMs, kLimitMs);
        Hang();
      },
      testing::ExitedWithCode(1), "player: the display does not answer");
}

// A start held up, by a stop or by other programs, is not a silent desktop: the program goes on
// once its desktop answers, however long the clock ran meanwhile.
struct HeldUpCase {
  const char* why;
  void (*before_start)();
  void (*start)();  // what the main thread does between the watchdog's start and the connection
  void (*after_connection)() = [] {};
};

TEST_F(WatchdogTest, AStartHeldUpIsNotASilentDesktop) {
  const HeldUpCase cases[] = {
      {"stopped for 4 limits while it works", [] { StopLater(20ms, 4 * std::chrono::milliseconds(kStandDownLimitMs)); },
       [] { Work(100); }},
      {"stopped for 4 limits while it waits for an answer",
       [] { StopLater(20ms, 4 * std::chrono::milliseconds(kStandDownLimitMs)); },
       [] { std::this_thread::sleep_for(100ms); }},
      {"working for 3 limits, as on a loaded machine", [] {},
       [] { WorkFor(3 * std::chrono::milliseconds(kStandDownLimitMs)); }},
      {"at idle priority beside a busy program", IdleBesideBusyProgram, [] { Work(10); }, EndBusyProgram},
  };
  for (const HeldUpCase& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EXIT(
        {
          c.before_start();
          platform::Watchdog::Start("silent", kStandDownLimitMs, kStandDownLimitMs);
          c.start();
          platform::Watchdog::DesktopConnected();
          c.after_connection();
          std::this_thread::sleep_for(std::chrono::milliseconds(3 * kStandDownLimitMs));
          platform::Watchdog::Stop();
          std::exit(0);
        },
        testing::ExitedWithCode(0), "");
  }
}

// Nor does a stop or a while of work keep a desktop that never answers from being given up.
TEST_F(WatchdogTest, ADesktopSilentAfterAHoldUpEndsTheProgramWithTheLine) {
  const HeldUpCase cases[] = {
      {"stopped, then waiting", [] { StopLater(20ms, 4 * std::chrono::milliseconds(kLimitMs)); }, [] {}},
      {"working for 3 limits, then waiting", [] {}, [] { WorkFor(3 * std::chrono::milliseconds(kLimitMs)); }},
  };
  for (const HeldUpCase& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EXIT(
        {
          c.before_start();
          platform::Watchdog::Start("player: the display does not answer", kLimitMs, kLimitMs);
          c.start();
          Hang();
        },
        testing::ExitedWithCode(1), "player: the display does not answer");
  }
}

// What the main thread does after the watchdog has started; the program ends with 0 unless
// the watchdog ends it first.
struct AnsweredCase {
  const char* why;
  bool connected;
  int signal;         // 0: none comes
  bool loop_returns;  // the main loop answers the signal within the limit
};

TEST_F(WatchdogTest, StandsDownOnceTheMainThreadAnswers) {
  const AnsweredCase cases[] = {
      {"the desktop connected in time", true, 0, false},
      {"the main loop returned after the signal", true, SIGTERM, true},
  };
  for (const AnsweredCase& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EXIT(
        {
          platform::Watchdog::Start("silent", kStandDownLimitMs, kStandDownLimitMs);
          if (c.connected) platform::Watchdog::DesktopConnected();
          if (c.signal) platform::Watchdog::SignalCame(c.signal);
          if (c.loop_returns) platform::Watchdog::LoopReturned();
          std::this_thread::sleep_for(std::chrono::milliseconds(3 * kStandDownLimitMs));
          platform::Watchdog::Stop();
          std::exit(0);
        },
        testing::ExitedWithCode(0), "");
  }
}

TEST_F(WatchdogTest, AnUnansweredSignalEndsTheProgramAsTheSignalAsks) {
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(signal);
    EXPECT_EXIT(
        {
          platform::Watchdog::Start("silent", kLimitMs, kLimitMs);
          platform::Watchdog::DesktopConnected();
          platform::Watchdog::SignalCame(signal);
          Hang();
        },
        testing::ExitedWithCode(128 + signal), std::string("still busy 0.1 s after SIG") + sigabbrev_np(signal));
  }
}

// A write under way when the limit passes is finished first: its line comes before the end.
TEST_F(WatchdogTest, AWriteUnderWayEndsBeforeTheProgram) {
  EXPECT_EXIT(
      {
        platform::Watchdog::Start("silent", kLimitMs, kLimitMs);
        platform::Watchdog::DesktopConnected();
        {
          const platform::WriteHold writing;
          platform::Watchdog::SignalCame(SIGTERM);
          std::this_thread::sleep_for(std::chrono::milliseconds(5 * kLimitMs));
          std::fputs("the write is whole\n", stderr);
          std::fflush(stderr);
        }
        Hang();
      },
      testing::ExitedWithCode(128 + SIGTERM), "the write is whole");
}

}  // namespace
}  // namespace watchdog_test
