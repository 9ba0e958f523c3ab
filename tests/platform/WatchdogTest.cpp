// The watchdog ends a program whose main thread cannot: a desktop connection that never comes,
// a termination signal the main loop does not answer. Each case runs in a child process, with
// limits of a tenth of a second, and a main thread that "hangs" by sleeping.
#include "platform/win/Watchdog.h"

#include <gtest/gtest.h>
#include <signal.h>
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
