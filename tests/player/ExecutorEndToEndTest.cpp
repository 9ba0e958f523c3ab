// The executor in the headless player: requests posted to the real view run against the real
// page window and object windows, on the virtual clock.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "model/Action.h"
#include "model/CWObject.h"
#include "model/TitleRandom.h"
#include "platform/system/Utf.h"
#include "player/ActionRecord.h"
#include "player/WndObject.h"
#include "player/WndPage.h"
#include "tests/player/ShellTestSupport.h"
#include "tests/support/LauncherRecorder.h"

namespace shelltest::executor_end_to_end_test {
namespace {

using ::testing::ElementsAre;
using namespace titlewriter;

constexpr std::int32_t kX = 500, kY = 501, kPercent = 502;
constexpr std::int32_t kImage = 60, kFading = 65, kGroup = 70, kDelayed = 73;

// Two chapters, a page with a reference list, and a test at the end. The first page holds an
// image whose hide action waits two seconds, and an action group.
Bytes NavigationTitle() {
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 200});
  w.Variables({{.id = kX, .name = u"x", .initial = u"40"},
               {.id = kY, .name = u"y", .initial = u"30"},
               {.id = kPercent, .name = u"percent", .initial = u"50"}});
  w.Plate("TITL", TitleNode(1, u"Navigation"));
  w.Plate("CHAP", Node(10, 1));
  w.Plate("PAGE", Node(11, 10));
  w.Content(kObjectImage,
            w.ContentBody(Base(kImage, 11), {.x = 10, .y = 10, .width = 100, .height = 60}, w.ImageOwn({})));
  w.Action({.base = Base(61, kImage),
            .trigger = kTriggerHide,
            .main = {.type = kActionDisplayMessage, .text = u"leaving"},
            .delay = 2000});
  w.Content(kObjectImage,
            w.ContentBody(Base(kFading, 11),
                          {.x = 300,
                           .y = 10,
                           .width = 50,
                           .height = 50,
                           .transition = {.in_effect = 1, .in_speed = 10, .out_effect = 1, .out_speed = 10}},
                          w.ImageOwn({})));
  w.Group("OGRP", Base(kGroup, 11));
  w.Action({.base = Base(71, kGroup), .main = {.type = kActionDisplayMessage, .text = u"one"}});
  w.Action({.base = Base(72, kGroup), .main = {.type = kActionDisplayMessage, .text = u"two"}});
  w.Action({.base = Base(kDelayed, kGroup), .main = {.type = kActionDisplayMessage, .text = u"late"}, .delay = 500});
  // A step whose condition fails (x is 40), with an else step whose own condition fails too.
  const ConditionListFields x_is_1{.flags = 1, .items = {{.variable = kX, .literal = u"1", .op = 1}}};
  w.Action({.base = Base(80, 11),
            .trigger = kTriggerClick,
            .main = {.type = kActionDisplayMessage, .text = u"main", .conditions = x_is_1},
            .else_item = {.type = kActionDisplayMessage, .text = u"else", .conditions = x_is_1},
            .flags = 1});
  w.Plate("PAGE", Node(12, 10));
  w.Plate("CHAP", Node(20, 1));
  w.Plate("PAGE", Node(21, 20));
  w.Plate("PAGE", Node(40, 1));
  w.Content(kObjectReferenceList, w.ContentBody(Base(41, 40)));
  w.Plate("TEST", Node(30, 1));
  w.Plate("PAGE", Node(31, 30));
  w.Plate("PAGE", Node(32, 30));
  return w.Build();
}

class ExecutorEndToEndTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(Start(AddTitle("course.qzt", NavigationTitle())));
    ASSERT_EQ(CurrentPage(), 11);
  }

  CBaseObject* Object(std::int32_t id) { return app_->TitleData().FindObjectById(id); }
  CPlate* Page(std::int32_t id) { return dynamic_cast<CPlate*>(Object(id)); }
  std::int32_t CurrentPage() {
    CPlate* page = View().GetCurrentPage();
    return page ? page->GetId() : 0;
  }
  CVariableRef Var(std::int32_t id) { return CVariableRef(app_->TitleData().FindVariableById(id)); }

  // Posts the item to the view for its page window, as a trigger does, and lets it run.
  void Run(const CActionItem& item) {
    ASSERT_TRUE(PostActionRequest(View(), ActionRecord(item), View().GetActivePageWnd()));
    Pump();
  }
  CActionItem GoTo(std::int32_t kind, std::int32_t target = 0) {
    CActionItem item;
    item.action_type = kActionGoTo;
    item.target_kind = kind;
    item.target = target ? Object(target) : nullptr;
    return item;
  }
  std::vector<std::u16string> Messages() const {
    std::vector<std::u16string> texts;
    for (const auto& box : ui_.message_boxes) texts.push_back(box.text);
    return texts;
  }
  // Shows the page, waiting out the first page's hide action.
  void ShowPage(std::int32_t id) {
    View().GoToPage(Page(id), true, true, false);
    Advance(2000);
    Pump();
    ASSERT_EQ(CurrentPage(), id);
  }
};

TEST_F(ExecutorEndToEndTest, GoToEveryKindFromTheCurrentPage) {
  // The first page's hide action holds every change away from it for two seconds.
  const struct {
    std::int32_t from;
    std::int32_t kind;
    std::int32_t target;
    std::int32_t expected;
  } cases[] = {
      {12, kGoToNextPage, 0, 21},  // a chapter's last page leads to the next chapter's first
      {21, kGoToPreviousPage, 0, 12},
      {12, kGoToNextChapter, 0, 21},
      {21, kGoToPreviousChapter, 0, 11},
      {11, kGoToPreviousChapter, 0, 0},  // no chapter before the first: nothing changes
      {12, kGoToNode, 20, 21},           // a chapter: its first page
      {21, kGoToFirstPage, 0, 11},
      {21, kGoToCurrentPage, 0, 21},
      {32, kGoToNextPage, 0, 11},  // nothing after the last test page: the title's first page
      {21, kGoToReferenceList, 0, 40},
      {40, kGoToReferenceList, 0, 40},  // the current page itself holds the list
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " from " << c.from);
    ShowPage(c.from);
    Run(GoTo(c.kind, c.target));
    Advance(2000);
    EXPECT_EQ(CurrentPage(), c.expected ? c.expected : c.from);
  }
  EXPECT_TRUE(ui_.beeps.empty());
}

TEST_F(ExecutorEndToEndTest, BackGoesThroughTheHistoryAndBeepsWhenItIsEmpty) {
  Run(GoTo(kGoToNode, 12));
  Advance(2000);
  Run(GoTo(kGoToNode, 21));
  ASSERT_EQ(CurrentPage(), 21);
  Run(GoTo(kGoToBack));
  EXPECT_EQ(CurrentPage(), 12);
  Run(GoTo(kGoToBack));
  Advance(2000);
  EXPECT_EQ(CurrentPage(), 11);
  EXPECT_TRUE(ui_.beeps.empty());
  // Start-up put nothing in the history: the empty history beeps and stays.
  Run(GoTo(kGoToBack));
  Advance(2000);
  EXPECT_THAT(ui_.beeps, ElementsAre(platform::BEEP_WARNING));
  const std::int32_t last = CurrentPage();
  Run(GoTo(kGoToBack));
  EXPECT_EQ(CurrentPage(), last);
  EXPECT_EQ(ui_.beeps.size(), 2u);
}

// Before the first page is shown the page window holds the title node: Back must not lead
// there, to a blank page where the chapter's keys and Next and Previous do nothing.
TEST_F(ExecutorEndToEndTest, BackOnTheFirstPageStaysThere) {
  ASSERT_EQ(CurrentPage(), 11);
  Run(GoTo(kGoToBack));
  Advance(2000);
  EXPECT_EQ(CurrentPage(), 11);
  EXPECT_THAT(ui_.beeps, ElementsAre(platform::BEEP_WARNING));
}

TEST_F(ExecutorEndToEndTest, ANamedNewWindowOpensNothingYetAndLeavesThePage) {
  CActionItem item = GoTo(kGoToNode, 21);
  item.new_window = 1;
  item.window_name = u"glossary";
  Run(item);
  Advance(2000);
  EXPECT_EQ(CurrentPage(), 11);
  EXPECT_TRUE(ui_.message_boxes.empty());
}

// A link to a title that cannot be opened shows the data message once, and the learner stays on
// the page: a file that is missing, a folder, a file that cannot be read.
TEST_F(ExecutorEndToEndTest, AnotherTitleFileOpensOrShowsTheDataMessage) {
  std::filesystem::create_directories(folder_ + "/folder.qzt");
  const std::string locked = AddTitle("locked.qzt", BuildTitle({.name = u"Locked"}));
  std::filesystem::permissions(locked, std::filesystem::perms::none);
  // The superuser reads any file, but not one of /sys that is only written.
  const bool superuser = ::geteuid() == 0;
  const std::string unreadable = superuser ? "/sys/bus/platform/uevent" : locked;
  const int fd = ::open(unreadable.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) ::close(fd);
  ASSERT_TRUE(fd < 0 && std::filesystem::file_size(unreadable) > 0) << unreadable << " is no unreadable title";
  const struct {
    const char* why;
    std::u16string link;
  } cases[] = {
      {"missing", u"missing.qzt"},
      {"a folder", u"folder.qzt"},
      {"unreadable", superuser ? u"\\sys\\bus\\platform\\uevent" : u"locked.qzt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    ui_.message_boxes.clear();
    CActionItem item = GoTo(kGoToTitleFile);
    item.text = c.link;
    Run(item);
    EXPECT_EQ(ui_.MessageIds(), std::vector<std::uint32_t>{32017});
    EXPECT_EQ(CurrentPage(), 11);
    EXPECT_EQ(Frame().Caption(), u"Navigation");
  }

  AddTitle("second.qzt", BuildTitle({.name = u"Second"}));
  CActionItem item = GoTo(kGoToTitleFile);
  item.text = u"second.qzt";
  Run(item);
  EXPECT_EQ(Frame().Caption(), u"Second");
  EXPECT_EQ(CurrentPage(), 2);
}

TEST_F(ExecutorEndToEndTest, ExitWaitsForTheHideActionsAndClosesOnce) {
  const int saves = state_.saves;
  CActionItem exit;
  exit.action_type = kActionExit;
  Run(exit);
  Run(exit);  // a second Exit while the first waits changes nothing
  Advance(1999);
  EXPECT_TRUE(Frame().IsCreated());
  EXPECT_TRUE(ui_.message_boxes.empty());
  Advance(1);
  Pump();
  EXPECT_FALSE(Frame().IsCreated());
  EXPECT_THAT(Messages(), ElementsAre(u"leaving"));
  EXPECT_EQ(state_.saves, saves + 1) << "the frame closed once";
}

TEST_F(ExecutorEndToEndTest, ActionGroupMembersRunInOrderAndTheDelayedOneLater) {
  CActionItem group;
  group.action_type = kActionRunGroup;
  group.target = Object(kGroup);
  Run(group);
  EXPECT_THAT(Messages(), ElementsAre(u"one", u"two"));
  Advance(300);
  Run(group);  // the delayed member's timer starts again
  Advance(300);
  EXPECT_THAT(Messages(), ElementsAre(u"one", u"two", u"one", u"two"));
  Advance(200);
  Advance(1000);
  EXPECT_THAT(Messages(), ElementsAre(u"one", u"two", u"one", u"two", u"late"));
}

TEST_F(ExecutorEndToEndTest, RequestsPostedDuringAMessageBoxRunAfterItInOrder) {
  ui_.SetDispatchWhileOpen(true);
  CActionItem box;
  box.action_type = kActionDisplayMessage;
  box.text = u"box";
  ASSERT_TRUE(PostActionRequest(View(), ActionRecord(box), View().GetActivePageWnd()));
  box.text = u"first";
  ASSERT_TRUE(PostActionRequest(View(), ActionRecord(box), View().GetActivePageWnd()));
  box.text = u"second";
  ASSERT_TRUE(PostActionRequest(View(), ActionRecord(box), View().GetActivePageWnd()));
  Pump();
  EXPECT_THAT(Messages(), ElementsAre(u"box", u"first", u"second"));
}

TEST_F(ExecutorEndToEndTest, TheElseItemRunsWhenTheMainConditionsFail) {
  auto* action = dynamic_cast<CAction*>(Object(80));
  ASSERT_NE(action, nullptr);
  ASSERT_TRUE(PostActionRequest(View(), MakeActionRecord(*action, true), View().GetActivePageWnd()));
  Pump();
  app_->TitleData().FindVariableById(kX)->SetValue(u"1");
  ASSERT_TRUE(PostActionRequest(View(), MakeActionRecord(*action, true), View().GetActivePageWnd()));
  Pump();
  EXPECT_THAT(Messages(), ElementsAre(u"else", u"main"));
}

TEST_F(ExecutorEndToEndTest, ModifyVariableWithRandAndTheBrowserThroughTheView) {
  testsupport::LauncherRecorder launcher;
  CActionItem draw;
  draw.action_type = kActionModifyVariable;
  draw.variable = Var(kPercent);
  draw.text = u"RAND(10,12)";
  SeedTitleRandom(5);
  Run(draw);
  const std::u16string value = app_->TitleData().FindVariableById(kPercent)->GetValue();
  EXPECT_TRUE(value == u"10" || value == u"11" || value == u"12") << platform::WideToUtf8(value);

  CActionItem web = GoTo(kGoToWebAddress);
  web.text = u"https://example.org/a b?q=\"x\";y";
  Run(web);
  EXPECT_EQ(launcher.starts,
            (std::vector<std::vector<std::string>>{{"xdg-open", "https://example.org/a b?q=\"x\";y"}}));
}

// Hiding and showing an object with a transition goes through the executor twice: the Hide
// step asks the window, which asks for its transition (0x1002 or 0x1001) to be run.
TEST_F(ExecutorEndToEndTest, HideAndShowRunTheObjectsTransitions) {
  CWndObject* window = View().FindObjectWindow(Object(kFading));
  ASSERT_NE(window, nullptr);
  Advance(1000);  // its show transition on entering the page
  ASSERT_TRUE(window->IsVisible());
  CActionItem hide;
  hide.action_type = kActionHide;
  hide.target = Object(kFading);
  Run(hide);
  EXPECT_TRUE(window->IsVisible()) << "the transition has begun";
  Advance(1000);
  EXPECT_FALSE(window->IsVisible());
  CActionItem show = hide;
  show.action_type = kActionShow;
  Run(show);
  Advance(1000);
  EXPECT_TRUE(window->IsVisible());
}

TEST_F(ExecutorEndToEndTest, MoveToAndSizeToFromVariables) {
  CWndObject* window = View().FindObjectWindow(Object(kImage));
  ASSERT_NE(window, nullptr);
  CActionItem move;
  move.action_type = kActionMoveTo;
  move.target = Object(kImage);
  move.variable = Var(kX);
  move.second_variable = Var(kY);
  Run(move);
  EXPECT_EQ(window->GetPageRect(), platform::Rect::FromSize(40, 30, 100, 60));

  CActionItem size;
  size.action_type = kActionSizeTo;
  size.target = Object(kImage);
  size.flags = kActionFlagSizePercent;
  size.variable = Var(kPercent);
  Run(size);
  EXPECT_EQ(window->GetPageRect(), platform::Rect::FromSize(40, 30, 50, 30));
  auto* model = dynamic_cast<CCWObject*>(Object(kImage));
  EXPECT_TRUE(model->moved);
  EXPECT_TRUE(model->sized);
  EXPECT_EQ(model->runtime_size, (ObjectPoint{50, 30}));

  // Speeds up to 10 animate through the page window, 11 pixels every 10 ms at speed 10.
  move.variable = {};
  move.second_variable = {};
  move.x_number = 40 + 110;
  move.y_number = 30;
  move.speed = 10;
  Run(move);
  EXPECT_EQ(window->GetPageRect().left, 40);
  Advance(100);
  Pump();
  EXPECT_EQ(window->GetPageRect().left, 150);
}

// Two assignable units in a row; the second unit's page holds a reference list.
Bytes UnitsTitle() {
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 200});
  w.Plate("TITL", TitleNode(1, u"Units"));
  w.Unit({.plate = Node(2, 1, u"First unit")});
  w.Plate("PAGE", Node(3, 2));
  w.Unit({.plate = Node(4, 1, u"Second unit"), .number = 2});
  w.Plate("PAGE", Node(5, 4));
  w.Content(kObjectReferenceList, w.ContentBody(Base(6, 5)));
  return w.Build();
}

using ExecutorUnitsTest = ShellTest;

TEST_F(ExecutorUnitsTest, TheReferenceListWalkGoesOnIntoTheFollowingUnits) {
  ASSERT_TRUE(Start(AddTitle("units.qzt", UnitsTitle())));
  ASSERT_EQ(View().GetCurrentPage()->GetId(), 3);
  CActionItem item;
  item.action_type = kActionGoTo;
  item.target_kind = kGoToReferenceList;
  ASSERT_TRUE(PostActionRequest(View(), ActionRecord(item), View().GetActivePageWnd()));
  Pump();
  EXPECT_EQ(View().GetCurrentPage()->GetId(), 5);
}

}  // namespace
}  // namespace shelltest::executor_end_to_end_test
