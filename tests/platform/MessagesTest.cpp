#include "platform/win/Messages.h"
#include "platform/win/ModalLoop.h"
#include "tests/platform/RecordingWindow.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/InputInjector.h"

#include <QEventLoop>
#include <QTimer>

#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace messages_test {

namespace {

using platform::Rect;
using platform::TimerSpace;
using ::testing::ElementsAre;
using testsupport::RecordingWindow;

class MessagesTest : public testsupport::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ASSERT_TRUE(frame_.CreateChild(nullptr, Rect::FromSize(10, 10, 200, 150)));
    ASSERT_TRUE(child_.CreateChild(&frame_, Rect::FromSize(0, 0, 100, 100)));
    Pump();
    log_.clear();
  }
  std::vector<std::string> log_;
  RecordingWindow frame_{&log_, "frame"};
  RecordingWindow child_{&log_, "child"};
};

TEST_F(MessagesTest, PostedMessagesArriveFirstInFirstOutAfterTheCurrentOne) {
  child_.on_message = [&](std::uint32_t message) {
    if (message == 9789) frame_.Post(9803, 3);
  };
  child_.Post(9789, 1);
  frame_.Post(9789, 2);
  EXPECT_TRUE(log_.empty()) << "posting never calls the handler at once";
  Pump();
  EXPECT_THAT(log_, ElementsAre("child:msg 9789 1", "frame:msg 9789 2", "frame:msg 9803 3"));
}

TEST_F(MessagesTest, OtherThreadsMayPostInOrder) {
  const platform::WindowHandle handle = child_.Handle();
  std::thread worker([handle] {
    for (platform::WPARAM i = 0; i < 500; ++i) platform::PostMessage(handle, 3489, i);
  });
  worker.join();
  Pump();
  ASSERT_EQ(log_.size(), 500u);
  for (std::size_t i = 0; i < log_.size(); ++i) EXPECT_EQ(log_[i], "child:msg 3489 " + std::to_string(i));
}

TEST_F(MessagesTest, SendCallsTheHandlerAtOnceAndReturnsItsAnswer) {
  EXPECT_EQ(platform::SendMessage(&child_, 9804, 40, 2), 42);
  EXPECT_THAT(log_, ElementsAre("child:msg 9804 40"));
  EXPECT_EQ(platform::SendMessage(nullptr, 9804, 1, 1), 0);
}

TEST_F(MessagesTest, MessageToAWindowDestroyedBeforeItsTurnIsDropped) {
  const platform::WindowHandle handle = child_.Handle();
  child_.Post(9789, 1);
  frame_.Post(9789, 2);
  child_.Destroy();
  Pump();
  EXPECT_THAT(log_, ElementsAre("child:destroy", "frame:msg 9789 2"));
  EXPECT_FALSE(platform::PostMessage(handle, 9789));
  EXPECT_FALSE(child_.Post(9789));
  EXPECT_EQ(platform::Window::FromHandle(handle), nullptr);
}

TEST_F(MessagesTest, HandlesOfDestroyedWindowsAreNotReused) {
  const platform::WindowHandle old_handle = child_.Handle();
  child_.Destroy();
  RecordingWindow other(&log_, "other");
  ASSERT_TRUE(other.CreateChild(&frame_, Rect::FromSize(0, 0, 10, 10)));
  EXPECT_NE(other.Handle(), old_handle);
  EXPECT_FALSE(platform::PostMessage(old_handle, 9789));
}

TEST_F(MessagesTest, PostedThenInputThenPaintThenTimers) {
  child_.SetTimer(TimerSpace::Fixed, 99, 0);
  child_.Invalidate();
  testsupport::InjectClick(child_, {5, 6});
  child_.Post(9789, 7);
  const std::uint64_t paints = child_.PaintCount();
  Pump();
  ASSERT_GE(log_.size(), 4u);
  EXPECT_EQ(log_[0], "child:msg 9789 7");
  EXPECT_EQ(log_[1], "child:ldown@5,6");
  EXPECT_EQ(log_[2], "child:lup@5,6");
  EXPECT_EQ(log_[3], "child:fixedtimer 99");
  EXPECT_EQ(child_.paints_seen_at_last_message, paints) << "the message ran before the paint";
  EXPECT_GT(child_.PaintCount(), paints) << "the paint ran before the timer's turn ended the pump";
}

TEST_F(MessagesTest, PostedRequestRunsBeforeTheFirstPaintOfANewWindow) {
  RecordingWindow window(&log_, "new");
  platform::WindowParams params;
  params.kind = platform::WindowKind::Frame;
  params.rect = Rect::FromSize(30, 30, 80, 60);
  ASSERT_TRUE(window.Create(params));
  window.on_timer = [&](TimerSpace, int) { window.KillTimer(TimerSpace::Action, 5); };
  window.SetTimer(TimerSpace::Action, 5, 0);
  window.Show(true);
  window.Post(9789, 1);
  Pump();
  EXPECT_EQ(window.paints_seen_at_last_message, 0u);
  EXPECT_GE(window.PaintCount(), 1u);
  EXPECT_THAT(log_, ElementsAre("new:shown", "new:msg 9789 1", "new:actiontimer 5"));
}

TEST_F(MessagesTest, NestedLoopKeepsDispatchingMessagesAndTimers) {
  int ticks = 0;
  child_.on_timer = [&](TimerSpace, int) {
    if (++ticks == 3) {
      child_.KillTimer(TimerSpace::Fixed, 1);
      frame_.EndModalLoop(7);
    }
  };
  int result = 0;
  frame_.on_message = [&](std::uint32_t message) {
    if (message != 9789) return;
    child_.SetTimer(TimerSpace::Fixed, 1, 100);
    child_.Post(9803, 0);
    result = frame_.RunModalLoop();
    log_.push_back("loop ended");
  };
  frame_.Post(9789);
  Pump();
  EXPECT_EQ(result, 7);
  EXPECT_THAT(log_, ElementsAre("frame:msg 9789 0", "child:msg 9803 0", "child:fixedtimer 1", "child:fixedtimer 1",
                                "child:fixedtimer 1", "loop ended"));
  EXPECT_EQ(clock_.NowMs(), 300);
}

// A nested loop that nothing can end under the virtual clock neither hangs nor ends quietly
// for its caller to open the next one: the run stops at once and says why.
TEST_F(MessagesTest, NestedLoopWithNothingLeftStopsTheRunAtOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(frame_.RunModalLoop(), "modal loop: nothing can end it");
}

// Ends its owner's modal loop when clicked.
class LoopEnder : public RecordingWindow {
 public:
  using RecordingWindow::RecordingWindow;
  platform::Window* loop_owner = nullptr;

 protected:
  void OnLButtonUp(const platform::MouseEvent& e) override {
    RecordingWindow::OnLButtonUp(e);
    loop_owner->EndModalLoop(3);
  }
};

TEST_F(MessagesTest, ModalIdleHandlerDrivesALoop) {
  LoopEnder ender(&log_, "ender");
  ASSERT_TRUE(ender.CreateChild(&frame_, Rect::FromSize(100, 0, 50, 50)));
  ender.loop_owner = &frame_;
  log_.clear();
  int calls = 0;
  platform::SetModalIdleHandler([&] {
    ++calls;
    testsupport::InjectClick(ender, {1, 2});
    return true;
  });
  EXPECT_EQ(frame_.RunModalLoop(), 3);
  EXPECT_EQ(calls, 1);
  EXPECT_THAT(log_, ElementsAre("ender:ldown@1,2", "ender:lup@1,2"));
}

// With its input from the desktop (the live player with time held still), a loop under the
// virtual clock waits for an event from outside the program: neither its timers nor the idle
// handler move it on, and the clock stays where it is.
TEST_F(MessagesTest, WithInputFromTheDesktopALoopWaitsForItWhileTimeStaysStill) {
  platform::SetInputFromDesktop(true);
  int idle_calls = 0;
  platform::SetModalIdleHandler([&] {
    ++idle_calls;
    return false;
  });
  child_.SetTimer(TimerSpace::Fixed, 1, 100);
  child_.Post(9803);
  // The learner's answer, some real time later.
  QTimer::singleShot(20, [&] { frame_.EndModalLoop(6); });
  const int result = frame_.RunModalLoop();
  platform::SetModalIdleHandler({});
  platform::SetInputFromDesktop(false);
  EXPECT_EQ(result, 6);
  EXPECT_EQ(clock_.NowMs(), 0);
  EXPECT_EQ(idle_calls, 0);
  EXPECT_THAT(log_, ElementsAre("child:msg 9803 0"));
}

TEST_F(MessagesTest, DestroyingTheLoopOwnerEndsItsLoop) {
  child_.on_message = [&](std::uint32_t) { frame_.Destroy(); };
  int result = 0;
  frame_.on_message = [&](std::uint32_t message) {
    if (message != 9789) return;
    child_.Post(9803);
    result = frame_.RunModalLoop();
  };
  frame_.Post(9789);
  Pump();
  EXPECT_EQ(result, -1);
  EXPECT_FALSE(frame_.IsCreated());
  EXPECT_FALSE(child_.IsCreated());
}

// On the real clock and Qt's own loop, which sleeps until something wakes it: a modal loop
// opened from a timer's turn (a message box over a due page timer) still fires the timers that
// fall due while it is open, and what is posted once it has closed runs without any other
// event coming. The limit only keeps a broken run from hanging.
TEST_F(MessagesTest, OnTheRealClockTimersAndPostsAroundAModalLoopNeedNoFurtherEvent) {
  platform::Clock* virtual_clock = platform::SetClock(nullptr);
  bool limit_reached = false;
  bool posted_ran = false;
  QEventLoop main_loop;
  child_.on_timer = [&](TimerSpace space, int id) {
    child_.KillTimer(space, id);
    if (id != 1) return;
    child_.SetTimer(TimerSpace::Fixed, 2, 30);
    // The learner's answer, some real time later.
    QTimer::singleShot(100, &main_loop, [&] { frame_.EndModalLoop(1); });
    frame_.RunModalLoop();
    child_.Post(9803);
  };
  child_.on_message = [&](std::uint32_t message) {
    if (message != 9803) return;
    posted_ran = !limit_reached;
    main_loop.quit();
  };
  QTimer::singleShot(10000, &main_loop, [&] {
    limit_reached = true;
    main_loop.quit();
  });
  child_.SetTimer(TimerSpace::Fixed, 1, 20);
  main_loop.exec();
  platform::SetClock(virtual_clock);
  EXPECT_TRUE(posted_ran);
  EXPECT_THAT(log_, ElementsAre("child:fixedtimer 1", "child:fixedtimer 2", "child:msg 9803 0"));
}

}  // namespace

}  // namespace messages_test
