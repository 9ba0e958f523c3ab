/*
 * Checks per-window timers against a virtual clock: Advance moves the fixture's clock and fires
 * each timer as its due time is reached, Pump runs one turn of the loop, and each RecordingWindow
 * appends its notices to one shared log as "name:event", so the log shows both which window fired
 * and in what order. Timers are keyed by window, timer space and id together. The clock tests
 * check the local date that a virtual clock and the real clock give. The last tests run under the
 * real clock, where timers must keep firing inside nested ModalLoops that a timer or message
 * handler ends.
 */
#include "platform/win/Clock.h"
#include "platform/win/ModalLoop.h"
#include "platform/win/VirtualClock.h"
#include "tests/platform/RecordingWindow.h"
#include "tests/support/HeadlessApp.h"

#include <chrono>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace timers_test {

namespace {

using platform::Rect;
using platform::TimerSpace;
using ::testing::ElementsAre;
using testsupport::RecordingWindow;

// Two hidden windows are enough, because timers need no shown window and the shared log separates
// them by name.
class TimersTest : public testsupport::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ASSERT_TRUE(window_.CreateChild(nullptr, Rect::FromSize(0, 0, 50, 50), false));
    ASSERT_TRUE(other_.CreateChild(nullptr, Rect::FromSize(0, 0, 50, 50), false));
  }
  // Declared before the windows, which hold its address: it is built first and destroyed last, so
  // notices written while the windows are destroyed still have a log to go to.
  std::vector<std::string> log_;
  RecordingWindow window_{&log_, "a"};
  RecordingWindow other_{&log_, "b"};
};

TEST_F(TimersTest, SameIdInTwoSpacesDoesNotInterfere) {
  // Same id 99 in both spaces: the action timer is due at 100 ms and the fixed one at 1000 ms, so
  // Advance(100) fires only the action timer, and 900 more reach the fixed one.
  window_.SetTimer(TimerSpace::Action, 99, 100);
  window_.SetTimer(TimerSpace::Fixed, 99, 1000);
  Advance(100);
  EXPECT_THAT(log_, ElementsAre("a:actiontimer 99"));
  EXPECT_TRUE(window_.KillTimer(TimerSpace::Action, 99));
  // The first kill finds the timer and returns true. The second finds nothing, which also shows
  // that the kill did not touch the fixed timer with the same id.
  EXPECT_FALSE(window_.KillTimer(TimerSpace::Action, 99));
  log_.clear();
  Advance(900);
  EXPECT_THAT(log_, ElementsAre("a:fixedtimer 99")) << "killing the action timer left the fixed one";
}

TEST_F(TimersTest, SameIdOnTwoWindowsDoesNotInterfere) {
  window_.SetTimer(TimerSpace::Action, 7, 50);
  other_.SetTimer(TimerSpace::Action, 7, 80);
  // The kill comes before time moves. In 100 ms, other_'s 80 ms timer fires once, since its next
  // firing would be at 160.
  EXPECT_TRUE(window_.KillTimer(TimerSpace::Action, 7));
  Advance(100);
  EXPECT_THAT(log_, ElementsAre("b:actiontimer 7"));
}

TEST_F(TimersTest, SettingAnIdAgainReplacesTheTimer) {
  // A negative id is accepted. Traced: set at 0 and set again at 60, so it is due at 160, not 100;
  // then set at 160 with 500, so it is due at 660, one millisecond past the 499.
  window_.SetTimer(TimerSpace::Action, -1, 100);
  Advance(60);
  window_.SetTimer(TimerSpace::Action, -1, 100);
  Advance(60);
  EXPECT_TRUE(log_.empty()) << "the period restarts from the new setting";
  Advance(40);
  EXPECT_THAT(log_, ElementsAre("a:actiontimer -1"));
  log_.clear();
  window_.SetTimer(TimerSpace::Action, -1, 500);
  Advance(499);
  EXPECT_TRUE(log_.empty()) << "the new period holds";
  Advance(1);
  EXPECT_THAT(log_, ElementsAre("a:actiontimer -1"));
}

TEST_F(TimersTest, TimersRepeatUntilKilled) {
  window_.SetTimer(TimerSpace::Fixed, 123, 500);
  // Fires at 500, 1000 and 1500 within 1600 ms, so three entries.
  Advance(1600);
  EXPECT_EQ(log_.size(), 3u);
  // The firing at 2000 is still logged before the handler kills its own timer, so one more entry
  // and none at 2500.
  window_.on_timer = [&](TimerSpace space, int id) { window_.KillTimer(space, id); };
  Advance(1000);
  EXPECT_EQ(log_.size(), 4u);
}

TEST_F(TimersTest, ZeroPeriodFiresAtTheNextTurnWithoutTimeMoving) {
  // A zero period is due at once, but is only delivered when the loop takes its next turn.
  window_.SetTimer(TimerSpace::Fixed, 0, 0);
  EXPECT_TRUE(log_.empty());
  Pump();
  EXPECT_THAT(log_, ElementsAre("a:fixedtimer 0"));
  Pump();
  EXPECT_EQ(log_.size(), 1u) << "a repeat waits for the clock";
  // Ten milliseconds bring one more firing, not one per millisecond.
  Advance(10);
  EXPECT_EQ(log_.size(), 2u);
}

TEST_F(TimersTest, DueTimersFireInTimeOrderWithTheQueueDrainedBetween) {
  window_.on_timer = [&](TimerSpace, int id) {
    window_.KillTimer(TimerSpace::Action, id);
    other_.Post(9789, static_cast<platform::WPARAM>(id));
  };
  // Set out of order, 300 before 100 and 200, so the log shows that firing goes by due time and
  // not by the order of setting.
  window_.SetTimer(TimerSpace::Action, 3, 300);
  window_.SetTimer(TimerSpace::Action, 1, 100);
  window_.SetTimer(TimerSpace::Action, 2, 200);
  std::vector<std::int64_t> times;
  // Overrides the handler assigned above and also notes the clock, which shows that Advance stops
  // at each due time while the timer fires. Each message posted by the handler reaches other_
  // before the next timer.
  window_.on_timer = [&](TimerSpace, int id) {
    times.push_back(clock_.NowMs());
    window_.KillTimer(TimerSpace::Action, id);
    other_.Post(9789, static_cast<platform::WPARAM>(id));
  };
  Advance(1000);
  EXPECT_THAT(log_, ElementsAre("a:actiontimer 1", "b:msg 9789 1", "a:actiontimer 2", "b:msg 9789 2", "a:actiontimer 3",
                                "b:msg 9789 3"));
  EXPECT_THAT(times, ElementsAre(100, 200, 300));
  // After the last timer the clock still goes on to the full target.
  EXPECT_EQ(clock_.NowMs(), 1000);
}

TEST_F(TimersTest, TimersDieWithTheirWindow) {
  window_.SetTimer(TimerSpace::Fixed, 1, 10);
  // Destroy logs its notice and takes the window's timers with it, so nothing fires in the next
  // 100 ms.
  window_.Destroy();
  Advance(100);
  EXPECT_THAT(log_, ElementsAre("a:destroy"));
  // A timer set on a destroyed window is not kept, so the kill finds nothing.
  window_.SetTimer(TimerSpace::Fixed, 1, 10);
  EXPECT_FALSE(window_.KillTimer(TimerSpace::Fixed, 1));
}

TEST(VirtualClockTest, LocalTimeFollowsTheVirtualClock) {
  // The clock starts at the given local time. The last field is the weekday, with 0 here and 1 a
  // day later.
  platform::VirtualClock clock({2023, 12, 31, 23, 59, 30, 0, 0});
  EXPECT_EQ(clock.LocalNow(), (platform::LocalDateTime{2023, 12, 31, 23, 59, 30, 0, 0}));
  clock.SetNowMs(45'250);
  // 45 250 ms after 23:59:30 crosses midnight into the next year at 00:00:15.250, and the weekday
  // goes from 0 to 1.
  EXPECT_EQ(clock.LocalNow(), (platform::LocalDateTime{2024, 1, 1, 0, 0, 15, 250, 1}));
  clock.SetNowMs(60LL * 24 * 3600 * 1000);  // 60 days on: 2024 is a leap year
  // January's 31 days and February's 29 make 60, which lands on the leap day. 60 days are 8 weeks
  // and 4 days, so weekday 0 becomes 4.
  const platform::LocalDateTime later = clock.LocalNow();
  EXPECT_EQ(later.month, 2);
  EXPECT_EQ(later.day, 29);
  EXPECT_EQ(later.day_of_week, 4);
}

TEST(RealClockTest, IsMonotonicAndGivesAPlausibleDate) {
  // Outside the headless fixture, the process clock is the real one.
  platform::Clock& clock = platform::GetClock();
  ASSERT_FALSE(clock.IsVirtual());
  const std::int64_t first = clock.NowMs();
  EXPECT_GE(clock.NowMs(), first);
  const platform::LocalDateTime now = clock.LocalNow();
  EXPECT_GE(now.year, 2024);
  EXPECT_GE(now.month, 1);
  EXPECT_LE(now.month, 12);
  EXPECT_LE(now.day_of_week, 6);
}

// Under the real clock, timers come from the event loop; a nested loop keeps them running.
TEST(RealClockTimersTest, NestedLoopKeepsTimersRunning) {
  // No fixture here, so the real clock and event loop drive the timers.
  testsupport::EnsureHeadlessApplication();
  std::vector<std::string> log;
  RecordingWindow window(&log, "r");
  ASSERT_TRUE(window.CreateChild(nullptr, Rect::FromSize(0, 0, 20, 20), false));
  int ticks = 0;
  window.on_timer = [&](TimerSpace, int) {
    // The third tick ends the nested loop, and its 5 becomes the result of RunModalLoop.
    if (++ticks == 3) window.EndModalLoop(5);
  };
  window.SetTimer(TimerSpace::Fixed, 101, 1);
  window.Post(9789);
  EXPECT_EQ(window.RunModalLoop(), 5);
  EXPECT_EQ(ticks, 3);
  ASSERT_FALSE(log.empty());
  // The message posted before the loop comes first in the log, ahead of the first tick, even
  // though the timer's period is only 1 ms.
  EXPECT_EQ(log.front(), "r:msg 9789 0");
}

}  // namespace

namespace {

// The loop runs inside a turn (from a posted message's handler), where Qt must still deliver
// the turns and the timer of the nested loop.
TEST(RealClockTimersTest, LoopInsideAHandlerKeepsMessagesAndTimersRunning) {
  testsupport::EnsureHeadlessApplication();
  std::vector<std::string> log;
  RecordingWindow window(&log, "r");
  ASSERT_TRUE(window.CreateChild(nullptr, Rect::FromSize(0, 0, 20, 20), false));
  int result = 0;
  window.on_message = [&](std::uint32_t message) {
    if (message != 9789) return;
    // Set and posted from inside a message handler, so the nested loop must deliver them while the
    // outer turn is still under way.
    window.SetTimer(TimerSpace::Action, 99, 1);
    window.Post(9803);
    result = window.RunModalLoop();
  };
  window.on_timer = [&](TimerSpace, int) {
    window.KillTimer(TimerSpace::Action, 99);
    window.EndModalLoop(4);
  };
  window.Post(9789);
  platform::ModalLoop outer;
  // The old handler is copied into the new one before it is replaced, so that calling it does not
  // call the new lambda again. The outer loop ends only after the nested loop has returned inside
  // that handler.
  window.on_message = [&, inner = window.on_message](std::uint32_t message) {
    inner(message);
    if (message == 9789) outer.End(0);
  };
  outer.Run();
  EXPECT_EQ(result, 4);
  // The order shows the nested loop delivering the message it posted and then its timer.
  EXPECT_THAT(log, ElementsAre("r:msg 9789 0", "r:msg 9803 0", "r:actiontimer 99"));
}

// A timer whose handler takes longer than its period is due again as soon as it returns: the
// loop must still get its turn between firings, or nothing outside the timers (input, Qt's
// painting, the end of the loop) happens while the timer goes on.
TEST(RealClockTimersTest, TimerSlowerThanItsPeriodLeavesTheLoopItsTurn) {
  testsupport::EnsureHeadlessApplication();
  std::vector<std::string> log;
  RecordingWindow window(&log, "r");
  ASSERT_TRUE(window.CreateChild(nullptr, Rect::FromSize(0, 0, 20, 20), false));
  constexpr int kSlowTicks = 100;  // about 3 s of slow handlers
  platform::ModalLoop loop;
  int ticks = 0;
  window.on_timer = [&](TimerSpace, int) {
    // Ends the loop at the second tick. Ending only counts once the loop gets a turn between two
    // firings.
    if (++ticks == 2) loop.End(0);
    // After kSlowTicks ticks the handler returns at once, so even a loop starved by the timer
    // finishes, and the tick count shows how long the starving lasted.
    if (ticks > kSlowTicks) return;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(30);
    while (std::chrono::steady_clock::now() < until) {
    }
  };
  window.SetTimer(TimerSpace::Fixed, 101, 10);
  loop.Run();
  // Killed after the loop, so the timer does not keep firing on the process's real clock in later
  // tests.
  window.KillTimer(TimerSpace::Fixed, 101);
  EXPECT_LT(ticks, 10) << "the loop ended only when the handler became quick";
}

}  // namespace

}  // namespace timers_test
