/*
 * Tests the shared ExecutorQueue through QueueView, a frame window that passes each request to
 * ExecutorQueue::Shared().Run together with its own step. That step logs "name:text" and then
 * calls an optional hook. Posted requests arrive as kMsgActionRequest messages, and the view
 * exchanges the message's wparam for the held record through TakeHeld; calls to Take skip the
 * message and go to the queue directly. The tests check five things: a busy view queues new
 * requests and runs them after the current step in posting order; each waiting request runs in the
 * view it was given to; requests for destroyed views or page windows are dropped; a long backlog
 * drains without nesting; and a throwing step leaves the view free. TearDown clears the shared
 * queue because it outlives each test.
 */
#include "player/ExecutorQueue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/UiServices.h"
#include "platform/win/Window.h"
#include "tests/support/HeadlessApp.h"

namespace executor_queue_test {

namespace {

using ::testing::ElementsAre;

// A view that hands message 9789 to the shared queue; each request's text is logged with the
// view's name, and a few texts make the step do more (a message box, a nested request).
class QueueView : public platform::Window {
 public:
  // The window is created in the constructor so Handle() is valid before any request is posted or
  // taken.
  QueueView(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {
    platform::WindowParams params;
    params.kind = platform::WindowKind::Frame;
    params.rect = platform::Rect::FromSize(0, 0, 50, 50);
    Create(params);
  }
  ~QueueView() override {
    // DropView runs before Destroy so the queue forgets this handle's waiting and held records
    // while the handle still names this view; the destroyed-views test expects those records gone
    // after reset.
    ExecutorQueue::Shared().DropView(Handle());
    Destroy();
  }

  // Take hands over the public step member, so a test can replace step before calling Take, as the
  // backlog test does.
  void Take(ActionRecord record) { ExecutorQueue::Shared().Run(*this, std::move(record), step); }

  ExecutorQueue::Step step = [this](platform::Window& view, platform::Window*, ActionRecord& record) {
    // The step logs under the view the queue runs it in, taken from the argument, while on_step
    // comes from the captured object; the second test relies on the name coming from the argument.
    auto& self = static_cast<QueueView&>(view);
    const std::u16string& text = record.main_item->text;
    self.log_.push_back(self.name_ + ":" + std::string(text.begin(), text.end()));
    // The hook runs after the log line, so anything the hook logs follows its own request's
    // "name:text" entry.
    if (on_step) on_step(record);
  };
  std::function<void(ActionRecord&)> on_step;

 protected:
  platform::LRESULT OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) override {
    if (message != kMsgActionRequest) return Window::OnMessage(message, wparam, lparam);
    // TakeHeld yields nothing for a wparam whose record is no longer held, for example after its
    // view was dropped, and the message then does nothing.
    if (std::optional<ActionRecord> record = ExecutorQueue::Shared().TakeHeld(wparam)) Take(std::move(*record));
    return 0;
  }

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

// The item is a DisplayMessage only to carry text; this test's step never shows it, it only logs
// the text.
ActionRecord Request(const char16_t* text) {
  CActionItem item;
  item.action_type = kActionDisplayMessage;
  item.text = text;
  return ActionRecord(item);
}

class ExecutorQueueTest : public testsupport::HeadlessTest {
 protected:
  void TearDown() override {
    // Clear runs before the base TearDown because ExecutorQueue::Shared() is one instance for the
    // whole run, and records left by a failing test would otherwise reach the next test.
    ExecutorQueue::Shared().Clear();
    HeadlessTest::TearDown();
  }
  std::vector<std::string> log_;
};

TEST_F(ExecutorQueueTest, RequestsPostedDuringAMessageBoxRunAfterItInOrder) {
  QueueView view("a", log_);
  // With dispatch while a box is open, the two posts arrive during the box while the view is still
  // busy in "box", so they must wait; the expected log places them after "box closed".
  ui_.SetDispatchWhileOpen(true);
  view.on_step = [&](ActionRecord& record) {
    if (record.main_item->text != u"box") return;
    PostActionRequest(view, Request(u"first"), nullptr);
    PostActionRequest(view, Request(u"second"), nullptr);
    platform::ShowMessage(u"box", platform::MB_OK);
    log_.push_back("box closed");
  };
  PostActionRequest(view, Request(u"box"), nullptr);
  Pump();
  EXPECT_THAT(log_, ElementsAre("a:box", "box closed", "a:first", "a:second"));
  EXPECT_EQ(ExecutorQueue::Shared().WaitingCount(), 0u);
  EXPECT_EQ(ExecutorQueue::Shared().HeldCount(), 0u);
}

TEST_F(ExecutorQueueTest, AQueuedRequestRunsInItsOwnViewNotInTheOneThatFinished) {
  QueueView a("a", log_);
  QueueView b("b", log_);
  ui_.SetDispatchWhileOpen(true);
  a.on_step = [&](ActionRecord& record) {
    if (record.main_item->text != u"box") return;
    PostActionRequest(a, Request(u"queued for a"), nullptr);
    PostActionRequest(b, Request(u"b meanwhile"), nullptr);
    platform::ShowMessage(u"box", platform::MB_OK);
  };
  PostActionRequest(a, Request(u"box"), nullptr);
  Pump();
  // b's request runs during a's box (b is idle); its end must not run a's waiting request in b.
  EXPECT_THAT(log_, ElementsAre("a:box", "b:b meanwhile", "a:queued for a"));
}

TEST_F(ExecutorQueueTest, RequestsOfDestroyedViewsAndPageWindowsAreDropped) {
  QueueView a("a", log_);
  auto gone_view = std::make_unique<QueueView>("gone", log_);
  auto page_window = std::make_unique<QueueView>("page", log_);
  a.on_step = [&](ActionRecord& record) {
    if (record.main_item->text != u"start") return;
    gone_view->Take(Request(u"view gone"));  // gone_view is idle: runs now
    ActionRecord for_page = Request(u"page gone");
    for_page.page_window = page_window->Handle();
    a.Take(std::move(for_page));  // a is busy: waits
    a.Take(Request(u"kept"));
    PostActionRequest(*gone_view, Request(u"posted to gone view"), nullptr);
    // Both windows are destroyed while "page gone" waits in a and "posted to gone view" is held,
    // so neither appears in the log.
    gone_view.reset();
    page_window.reset();
  };
  a.Take(Request(u"start"));
  Pump();
  EXPECT_THAT(log_, ElementsAre("a:start", "gone:view gone", "a:kept"));
  EXPECT_EQ(ExecutorQueue::Shared().HeldCount(), 0u) << "the posted record went with its view";
}

TEST_F(ExecutorQueueTest, ABacklogOfTenThousandDrainsInOrderWithoutNesting) {
  QueueView view("a", log_);
  int depth = 0;
  int deepest = 0;
  std::vector<int> order;
  view.step = [&](platform::Window&, platform::Window*, ActionRecord& record) {
    ++depth;
    deepest = std::max(deepest, depth);
    const int number = record.main_item->x_number;
    order.push_back(number);
    if (number == 0) {
      for (int i = 1; i <= 10000; ++i) {
        ActionRecord next = Request(u"n");
        next.main_item->x_number = i;
        // Each Take made here, while the step is still running, only queues its request;
        // WaitingCount reaches 10000 before this step returns.
        view.Take(std::move(next));
      }
      EXPECT_EQ(ExecutorQueue::Shared().WaitingCount(), 10000u);
    }
    --depth;
  };
  view.Take(Request(u"n"));
  // A depth of 1 means the queue ran the 10000 waiting requests one after another after the step
  // returned, so a large backlog cannot overflow the stack.
  EXPECT_EQ(deepest, 1) << "each waiting request runs from the loop, not from inside the last";
  ASSERT_EQ(order.size(), 10001u);
  for (int i = 0; i <= 10000; ++i) ASSERT_EQ(order[std::size_t(i)], i);
  EXPECT_FALSE(ExecutorQueue::Shared().IsBusy(view.Handle()));
}

TEST_F(ExecutorQueueTest, ASentRequestRunsAtOnceUnlessTheViewIsBusy) {
  QueueView view("a", log_);
  view.on_step = [&](ActionRecord& record) {
    if (record.main_item->text != u"outer") return;
    EXPECT_TRUE(SendActionRequest(view, Request(u"sent while busy"), nullptr));
    log_.push_back("outer ends");
  };
  EXPECT_TRUE(SendActionRequest(view, Request(u"sent"), nullptr));
  EXPECT_TRUE(SendActionRequest(view, Request(u"outer"), nullptr));
  // The nested send returns true at once, but because the view is busy its step runs only after
  // "outer ends".
  EXPECT_THAT(log_, ElementsAre("a:sent", "a:outer", "outer ends", "a:sent while busy"));
  platform::Window never_created;
  // A Window that was never created has no handle, so both calls return false and nothing stays
  // held.
  EXPECT_FALSE(SendActionRequest(never_created, Request(u"lost"), nullptr));
  EXPECT_FALSE(PostActionRequest(never_created, Request(u"lost"), nullptr));
  EXPECT_EQ(ExecutorQueue::Shared().HeldCount(), 0u);
}

TEST_F(ExecutorQueueTest, AStepThatThrowsLeavesTheViewFree) {
  QueueView view("a", log_);
  view.on_step = [](ActionRecord& record) {
    if (record.main_item->text == u"throw") throw std::runtime_error("step failed");
  };
  EXPECT_THROW(view.Take(Request(u"throw")), std::runtime_error);
  // After the exception the view is no longer busy, so "after" runs at once inside Take instead of
  // waiting.
  view.Take(Request(u"after"));
  EXPECT_THAT(log_, ElementsAre("a:throw", "a:after"));
}

}  // namespace

}  // namespace executor_queue_test
