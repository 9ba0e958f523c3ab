/*
 * Tests how a page gathers its actions from the title, chapter and page levels, and which trigger
 * mask it gets. It also checks which key, modifier and trigger combinations fire an action, and
 * that page history keeps only the most recent pages. The fixture builds one title with three
 * pages that differ only in inheritance and exclusion, reads it, and requires that no UI message
 * was raised while reading. The firing and history tests need no fixture.
 */
#include "player/PageActions.h"
#include "player/PageHistory.h"

#include <gtest/gtest.h>

#include "model/Action.h"
#include "model/TitleData.h"
#include "tests/support/TitleWriter.h"
#include "tests/support/UiRecorder.h"

namespace page_actions_test {

using namespace titlewriter;

namespace {

// Turns actions into their ids so whole lists can be compared in order.
std::vector<std::int32_t> Ids(const std::vector<CAction*>& actions) {
  std::vector<std::int32_t> ids;
  for (const CAction* action : actions) ids.push_back(action->GetId());
  return ids;
}

// Every action gets the same main item type; only its id, parent and trigger vary between tests.
ActionFields Act(std::int32_t id, std::int32_t parent, std::int32_t trigger) {
  return ActionFields{.base = {.id = id, .parent = parent}, .trigger = trigger, .main = {.type = 18}};
}

// Title 1 > chapter 2 > page 3 and page 4 (which stops inheritance). The title has a show
// action; the chapter a click action and an image 20 with a hide action; the page a key
// action, an image 30 with a hide effect and an exclusion of the chapter's image.
class PageActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TitleWriter writer;
    writer.Plate("TITL", TitleNode(1));
    writer.Action(Act(100, 1, kTriggerShow));
    writer.Plate("CHAP", Node(2, 1));
    writer.Action(Act(101, 2, kTriggerClick));
    writer.Content(1, writer.ContentBody({.id = 20, .parent = 2}, {}, writer.ImageOwn({})));
    writer.Action(Act(102, 20, kTriggerHide));
    writer.Action(Act(103, 20, kTriggerClick));  // an object's own click: not the page's
    PlateFields page = Node(3, 2);
    writer.Plate("PAGE", page);
    writer.Action(Act(104, 3, kTriggerKey));
    writer.Action(Act(105, 3, kTriggerTimer));
    writer.Content(1,
                   writer.ContentBody({.id = 30, .parent = 3}, {.transition = {.out_effect = 7}}, writer.ImageOwn({})));
    PlateFields alone = Node(4, 2);
    // Page 4 sets frame to 1. The stopped-inheritance test shows this keeps only the page's own
    // actions.
    alone.frame = 1;
    writer.Plate("PAGE", alone);
    writer.Action(Act(106, 4, kTriggerRightClick));
    PlateFields excluding = Node(5, 2);
    // Page 5 excludes the chapter's image 20, together with the actions attached to it.
    excluding.excluded = {20};
    writer.Plate("PAGE", excluding);
    const Bytes bytes = writer.Build();
    testsupport::ScopedUiRecorder ui;
    // The recorder captures any message the reader would show, so an empty list means the title
    // was read without warnings.
    ASSERT_TRUE(title_.ReadTitleData(u"", &bytes));
    ASSERT_TRUE(ui.MessageIds().empty());
  }
  // Assumes the id names a plate; any other id would dereference a null pointer.
  CPlate& Page(std::int32_t id) { return *dynamic_cast<CPlate*>(title_.FindObjectById(id)); }

  CTitleData title_;
};

TEST_F(PageActionsTest, HighestLevelFirstWithHideActionsAndMask) {
  PageActionSet set;
  CollectPageActions(Page(3), set);
  // The order runs from the highest level down: title 100, chapter 101, the hide action 102 of the
  // chapter's image, then page 104 and 105. The object's own click 103 is left out. The mask has
  // one bit per trigger found, plus kPageMaskLeave.
  EXPECT_EQ(Ids(set.actions), (std::vector<std::int32_t>{100, 101, 102, 104, 105}));
  EXPECT_EQ(set.trigger_mask, (1u << kTriggerShow) | (1u << kTriggerClick) | (1u << kTriggerKey) |
                                  (1u << kTriggerTimer) | kPageMaskLeave);
}

TEST_F(PageActionsTest, StoppedInheritanceKeepsOnlyTheOwnLevel) {
  PageActionSet set;
  CollectPageActions(Page(4), set);
  EXPECT_EQ(Ids(set.actions), (std::vector<std::int32_t>{106}));
  EXPECT_EQ(set.trigger_mask, 1u << kTriggerRightClick);
}

TEST_F(PageActionsTest, ExcludedObjectTakesItsHideActionAlong) {
  PageActionSet set;
  CollectPageActions(Page(5), set);
  EXPECT_EQ(Ids(set.actions), (std::vector<std::int32_t>{100, 101}));
  // The mask still says that hide actions were found; leaving then fires nothing.
  EXPECT_TRUE(set.trigger_mask & kPageMaskLeave);
}

TEST(PageActionFiring, TriggersKeysAndModifiers) {
  CTitleData title;
  CAction key(title, nullptr);
  key.trigger = kTriggerKey;
  key.key_code = 'A';
  // Ctrl and Shift together make the mask 6 in the cases below: 2 lacks one of the bits and 7 has
  // one bit too many.
  key.modifiers = kModifierCtrl | kModifierShift;
  CAction any(title, nullptr);
  any.trigger = kTriggerAnyKey;
  CAction click(title, nullptr);
  click.trigger = kTriggerClick;
  struct Case {
    const CAction* action;
    std::int32_t trigger, key, modifiers;
    bool fires;
    const char* why;
  } cases[] = {
      {&key, kTriggerKey, 'A', 6, true, "its key with its modifiers"},
      {&key, kTriggerKey, 'A', 2, false, "a modifier missing"},
      {&key, kTriggerKey, 'A', 7, false, "a modifier too many"},
      {&key, kTriggerKey, 'B', 6, false, "another key"},
      {&any, kTriggerKey, 185, 0, true, "any key fires for every key"},
      {&any, kTriggerKey, 'B', 1, true, "any key ignores modifiers"},
      {&any, kTriggerAnyKey, 0, 0, true, "its own trigger"},
      {&click, kTriggerClick, 0, 0, true, "a click"},
      {&click, kTriggerKey, 'A', 6, false, "a click action is no key action"},
  };
  for (const Case& c : cases) {
    // The why text names each failing case.
    EXPECT_EQ(ActionFiresFor(*c.action, c.trigger, c.key, c.modifiers), c.fires) << c.why;
  }
}

TEST(PageHistory, KeepsTheTwentyMostRecent) {
  CTitleData title;
  std::vector<std::unique_ptr<CPlate>> pages;
  CPageHistory history;
  // 21 pages are pushed into a history that holds 20, so the first page pushed is dropped.
  for (int i = 0; i < 21; ++i) {
    pages.push_back(std::make_unique<CPlate>(title, nullptr, tags::PAGE));
    history.Push(pages.back().get());
  }
  history.Push(nullptr);  // nothing shown yet: nothing to return to
  ASSERT_EQ(history.Size(), 20u);
  EXPECT_EQ(history.At(0), pages[20].get());
  EXPECT_EQ(history.At(19), pages[1].get());  // the first one pushed is gone
  // Pop returns the newest page first and returns nullptr once the history is empty.
  for (int i = 20; i >= 1; --i) EXPECT_EQ(history.Pop(), pages[std::size_t(i)].get());
  EXPECT_EQ(history.Pop(), nullptr);
}

}  // namespace

}  // namespace page_actions_test
