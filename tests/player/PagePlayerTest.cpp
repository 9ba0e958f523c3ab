// The page engine in the whole player: the real view, executor and start-up, on the virtual
// clock.
#include <gtest/gtest.h>

#include "model/Action.h"
#include "player/WndObject.h"
#include "player/WndPage.h"
#include "tests/player/ShellTestSupport.h"
#include "tests/support/InputInjector.h"

namespace shelltest {
namespace {

using namespace titlewriter;

ActionFields Act(std::int32_t id, std::int32_t parent, std::int32_t trigger, ActionItemFields item) {
  return ActionFields{.base = {.id = id, .parent = parent}, .trigger = trigger, .main = item};
}

class PagePlayerTest : public ShellTest {
 protected:
  std::u16string PageName() { return View().GetCurrentPage() ? View().GetCurrentPage()->GetName() : u""; }
  CWndPage& Page() { return *View().GetActivePageWnd(); }
};

// Clicking the page goes to the next one, but the hide action of an object (2 s delay) runs
// first and the page changes only then; Back returns.
TEST_F(PagePlayerTest, GoToWaitsForTheDelayedHideActionThenBackReturns) {
  TitleWriter writer;
  writer.Glbl({.next_id = 100});
  writer.Plate("TITL", TitleNode(1));
  writer.Plate("PAGE", Node(2, 1, u"First"));
  writer.Content(5, writer.ContentBody({.id = 20, .parent = 2}, {.x = 400, .y = 10, .width = 50, .height = 20},
                                       writer.ButtonOwn({})));
  ActionFields hide = Act(21, 20, kTriggerHide, {.type = kActionDisplayMessage, .text = u"Bye"});
  hide.delay = 2000;
  writer.Action(hide);
  writer.Action(Act(22, 2, kTriggerClick, {.type = kActionGoTo, .target_kind = kGoToNode, .target = 3}));
  writer.Plate("PAGE", Node(3, 1, u"Second"));
  writer.Action(Act(30, 3, kTriggerClick, {.type = kActionGoTo, .target_kind = kGoToBack}));
  ASSERT_TRUE(Start(AddTitle("leave.qzt", writer.Build())));
  ASSERT_EQ(PageName(), u"First");

  testsupport::InjectClick(Page(), {5, 5});
  Pump();
  Advance(1990);
  EXPECT_EQ(PageName(), u"First");
  EXPECT_TRUE(ui_.message_boxes.empty());
  Advance(10);
  Pump();
  ASSERT_EQ(ui_.message_boxes.size(), 1u);
  EXPECT_EQ(ui_.message_boxes[0].text, u"Bye");
  EXPECT_EQ(PageName(), u"Second");

  testsupport::InjectClick(Page(), {5, 5});
  Pump();
  EXPECT_EQ(PageName(), u"First");
}

TEST_F(PagePlayerTest, TimerActionFirstAfterDelayAndPeriodThenEveryPeriod) {
  TitleWriter writer;
  writer.Glbl({.next_id = 100});
  writer.Plate("TITL", TitleNode(1));
  writer.Plate("PAGE", Node(2, 1, u"Ticking"));
  ActionFields tick = Act(20, 2, kTriggerTimer, {.type = kActionDisplayMessage, .text = u"Tick"});
  tick.delay = 500;
  tick.period = 1000;
  writer.Action(tick);
  ASSERT_TRUE(Start(AddTitle("timer.qzt", writer.Build())));
  Advance(1499);
  EXPECT_TRUE(ui_.message_boxes.empty());
  Advance(1);
  EXPECT_EQ(ui_.message_boxes.size(), 1u);
  Advance(999);
  EXPECT_EQ(ui_.message_boxes.size(), 1u);
  Advance(1);
  EXPECT_EQ(ui_.message_boxes.size(), 2u);
  Advance(1000);
  EXPECT_EQ(ui_.message_boxes.size(), 3u);
}

}  // namespace
}  // namespace shelltest
