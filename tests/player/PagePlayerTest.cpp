// The page engine in the whole player: the real view, executor and start-up, on the virtual
// clock.
#include <gtest/gtest.h>

#include "model/Action.h"
#include "model/Plate.h"
#include "model/TitleData.h"
#include "player/WndObject.h"
#include "player/WndPage.h"
#include "tests/player/ShellTestSupport.h"
#include "tests/support/InputInjector.h"

namespace shelltest::page_player_test {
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
  EXPECT_EQ(PageName(), u"Second");
  ASSERT_EQ(ui_.message_boxes.size(), 1u);
  EXPECT_EQ(ui_.message_boxes[0].text, u"Bye");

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

constexpr std::int32_t kVisits = 50;

// Pages 2, 3 and 4; each counts its visits as it is shown, and its show actions go on to the
// page given for it (0: none). A click anywhere says so.
Bytes ShowChangesTitle(std::int32_t from_2, std::int32_t from_3, std::int32_t from_4) {
  TitleWriter writer;
  writer.Glbl({.next_id = 100});
  writer.Variables({{.id = kVisits, .name = u"visits", .initial = u"0"}});
  writer.Plate("TITL", TitleNode(1));
  writer.Action(Act(10, 1, kTriggerClick, {.type = kActionDisplayMessage, .text = u"clicked"}));
  const std::int32_t goes_to[] = {from_2, from_3, from_4};
  for (std::int32_t page = 2; page <= 4; ++page) {
    writer.Plate("PAGE", Node(page, 1, u"P" + std::u16string(1, char16_t(u'0' + page))));
    writer.Action(Act(20 + page, page, kTriggerShow,
                      {.type = kActionModifyVariable, .text = u"1", .variable = kVisits, .variable_operation = 1}));
    if (const std::int32_t target = goes_to[page - 2])
      writer.Action(
          Act(30 + page, page, kTriggerShow, {.type = kActionGoTo, .target_kind = kGoToNode, .target = target}));
  }
  return writer.Build();
}

// Two pages whose show actions go to each other would change pages for ever, without a paint,
// input or a close in between. The first time round runs at once; each later round waits for
// the event loop, a short while later.
TEST_F(PagePlayerTest, PagesWhoseShowActionsGoToEachOtherGoRoundOnTheEventLoop) {
  ASSERT_TRUE(Start(AddTitle("round.qzt", ShowChangesTitle(3, 2, 0))));
  const auto visits = [&] { return app_->TitleData().FindVariableById(kVisits)->GetValue(); };
  EXPECT_EQ(PageName(), u"P2");  // P2, P3, then P2 again, where the round stops
  EXPECT_EQ(visits(), u"3");
  testsupport::InjectClick(Page(), {5, 5});
  Pump();
  ASSERT_EQ(ui_.message_boxes.size(), 1u);
  EXPECT_EQ(ui_.message_boxes[0].text, u"clicked");
  Advance(CWndPage::kShowChangeRoundMs);
  EXPECT_EQ(PageName(), u"P3");  // P3, P2, P3
  EXPECT_EQ(visits(), u"6");
  Advance(CWndPage::kShowChangeRoundMs);
  EXPECT_EQ(PageName(), u"P2");
  EXPECT_EQ(visits(), u"9");
}

// Show actions that lead on from page to page without coming back run straight through, also
// when the learner comes back to the first of them.
TEST_F(PagePlayerTest, ShowActionsThatLeadOnWithoutComingBackRunAtOnce) {
  ASSERT_TRUE(Start(AddTitle("chain.qzt", ShowChangesTitle(3, 4, 0))));
  const auto visits = [&] { return app_->TitleData().FindVariableById(kVisits)->GetValue(); };
  EXPECT_EQ(PageName(), u"P4");
  EXPECT_EQ(visits(), u"3");
  View().GoToPage(dynamic_cast<CPlate*>(app_->TitleData().FindObjectById(2)), false, false, true);
  Pump();
  EXPECT_EQ(PageName(), u"P4");
  EXPECT_EQ(visits(), u"6");
}

}  // namespace
}  // namespace shelltest::page_player_test
