// A title read from its file whose pages run their actions as they are shown: the page's show
// trigger posts each action to the real view, the executor runs them in order against the
// title's variables and the page's windows, and timers run action groups on the virtual clock.
#include <gtest/gtest.h>

#include <string>

#include "model/TitleData.h"
#include "model/Variable.h"
#include "platform/win/Clock.h"
#include "player/WndObject.h"
#include "player/WndPage.h"
#include "tests/player/ShellTestSupport.h"
#include "tests/support/ActionsTitle.h"

namespace shelltest::actions_title_test {
namespace {

using namespace actionstitle;

class ActionsTitleTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(Start(AddTitle("actions.qzt", BuildActionsTitle())));
  }

  CTitleData& Title() { return app_->TitleData(); }
  std::u16string Value(std::int32_t id) { return Title().FindVariableById(id)->GetValue(); }
  CWndObject& Window(std::int32_t id) {
    CWndObject* window = View().FindObjectWindow(Title().FindObjectById(id));
    EXPECT_NE(window, nullptr) << id;
    return *window;
  }
  void Show(std::int32_t page) {
    View().GoToPage(dynamic_cast<CPlate*>(Title().FindObjectById(page)), false, false, true);
    Pump();
    ASSERT_EQ(View().GetCurrentPage()->GetId(), page);
  }
};

TEST_F(ActionsTitleTest, ShowActionsWorkOutTheVariablesInOrder) {
  ASSERT_EQ(View().GetCurrentPage()->GetId(), kVariablesPage);
  const std::int64_t now = platform::GetClock().WallSeconds();
  const struct {
    std::int32_t variable;
    std::u16string expected;
  } cases[] = {
      {kSum, u"5"},
      {kReal, u"2.5"},
      {kQuotient, u"0.33"},
      {kAppended, u"3x"},
      {kRemoved, u"c"},
      {kCondition, u"holds"},
      {kTomorrow, FormatDateText(now + 86400)},
      {kLater, FormatTimeText(now + 90 * 60)},
  };
  for (const auto& c : cases) EXPECT_EQ(Value(c.variable), c.expected) << c.variable;
  const std::u16string roll = Value(kRoll);
  ASSERT_EQ(roll.size(), 1u);
  EXPECT_GE(roll[0], u'1');
  EXPECT_LE(roll[0], u'6');
}

TEST_F(ActionsTitleTest, ShowActionsShowHideMoveAndSizeThePagesWindows) {
  Show(kObjectsPage);
  EXPECT_TRUE(Window(kShown).IsVisible());
  EXPECT_FALSE(Window(kHidden).IsVisible());
  EXPECT_FALSE(Window(kToggled).IsVisible());
  EXPECT_EQ(Window(kMoved).GetPageRect(), platform::Rect::FromSize(300, 300, 160, 60));
  EXPECT_EQ(Window(kSized).GetPageRect(), platform::Rect::FromSize(20, 220, 160, 60));
  // The group's corner goes to the place; its members keep their places relative to it.
  EXPECT_EQ(Window(kGroupLeft).GetPageRect(), platform::Rect::FromSize(420, 420, 120, 50));
  EXPECT_EQ(Window(kGroupRight).GetPageRect(), platform::Rect::FromSize(560, 450, 120, 50));
}

TEST_F(ActionsTitleTest, ATimerActionRunsTheGroupEverySecondAndItsDelayedMemberAfterEachRun) {
  Show(kTimersPage);
  const std::int64_t start = platform::GetClock().WallSeconds();
  for (int step = 0; step < 35; ++step) {
    Advance(100);
    Pump();
  }
  EXPECT_EQ(Value(kTicks), u"3");
  // The elapsed time counts from the opening of the title, on the same clock.
  EXPECT_EQ(Value(-266), FormatElapsedTime(platform::GetClock().WallSeconds() - start));
}

}  // namespace
}  // namespace shelltest::actions_title_test
