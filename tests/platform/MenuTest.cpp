// Menus: items, separators and popups, the choice answered by the installed handler, and a
// frame's system menu sending its command.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/win/Menu.h"
#include "tests/platform/RecordingWindow.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/InputInjector.h"

namespace menu_test {

namespace {

using platform::Menu;
using ::testing::Contains;

// The fixture builds a two-level menu. `menu_` holds Close (0xF060) at position 0 and the
// Bookmarks popup at position 1. `popup_` holds 2000, 2001, a separator at position 2, and 2002 at
// position 3.
class MenuTest : public testsupport::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    popup_.AppendItem(2000, u"Add Bookmark");
    popup_.AppendItem(2001, u"Edit Bookmarks...");
    popup_.AppendSeparator();
    popup_.AppendItem(2002, u"First");
    menu_.AppendItem(0xF060, u"Close");
    menu_.AppendPopup(popup_, u"Bookmarks");
  }
  void TearDown() override {
    // The handler is reset so that a lambda capturing a finished test's locals is not left
    // installed.
    platform::SetPopupMenuHandler(nullptr);
    HeadlessTest::TearDown();
  }
  Menu popup_;
  Menu menu_;
};

TEST_F(MenuTest, ItemsAreFoundInPopupsAndRemovedByPosition) {
  // `Find` on `menu_` reaches items inside its popups.
  ASSERT_NE(menu_.Find(2002), nullptr);
  EXPECT_EQ(menu_.Find(2002)->text, u"First");
  EXPECT_EQ(menu_.Find(0), nullptr) << "separators and popups have no command";
  EXPECT_TRUE(popup_.At(2).separator);
  EXPECT_EQ(menu_.At(1).popup, &popup_);
  // The popup has four entries (0–3), so position 4 is refused. Removing position 3 removes
  // "First" from `menu_`'s view as well, because the popup is held by pointer.
  EXPECT_FALSE(popup_.RemoveAt(4));
  EXPECT_TRUE(popup_.RemoveAt(3));
  EXPECT_EQ(menu_.Find(2002), nullptr);
  popup_.RemoveAll();
  EXPECT_EQ(popup_.Count(), 0);
}

TEST_F(MenuTest, DisabledItemsCannotBeChosen) {
  testsupport::RecordingWindow owner;
  ASSERT_TRUE(owner.CreateChild(nullptr, platform::Rect::FromSize(0, 0, 200, 100)));
  std::uint32_t answer = 2001;
  // The handler stands in for the user's choice. `TrackPopupMenu` returns that choice only when it
  // names an enabled item, including items inside popups, and otherwise returns 0.
  platform::SetPopupMenuHandler([&](const Menu&, platform::Window&) { return answer; });
  EXPECT_EQ(platform::TrackPopupMenu(menu_, owner, {0, 0}), 2001u);
  popup_.EnableItem(2001, false);
  EXPECT_FALSE(menu_.Find(2001)->enabled);
  EXPECT_EQ(platform::TrackPopupMenu(menu_, owner, {0, 0}), 0u);
  answer = 4242;
  EXPECT_EQ(platform::TrackPopupMenu(menu_, owner, {0, 0}), 0u) << "not an item of the menu";
}

TEST_F(MenuTest, SystemMenuSendsTheChosenCommandToItsFrame) {
  testsupport::RecordingWindow frame;
  ASSERT_TRUE(frame.CreateChild(nullptr, platform::Rect::FromSize(0, 0, 200, 100)));
  // Without an attached menu, nothing is shown.
  EXPECT_FALSE(platform::ShowSystemMenu(frame)) << "no system menu attached";
  platform::AttachSystemMenu(frame, menu_);
  const Menu* shown = nullptr;
  platform::SetPopupMenuHandler([&](const Menu& menu, platform::Window&) {
    shown = &menu;
    return 2002u;
  });
  EXPECT_TRUE(platform::ShowSystemMenu(frame));
  EXPECT_EQ(shown, &menu_);
  // The chosen command reaches the frame as WM_SYSCOMMAND with the item's id, 2002, as its
  // parameter.
  EXPECT_THAT(frame.Log(), Contains("w:msg " + std::to_string(platform::WM_SYSCOMMAND) + " 2002"));
  platform::SetPopupMenuHandler([](const Menu&, platform::Window&) { return 0u; });
  // A handler answer of 0 means the menu was dismissed, so nothing is sent and the call returns
  // false.
  EXPECT_FALSE(platform::ShowSystemMenu(frame)) << "dismissed";
  platform::DetachSystemMenu(frame);
  EXPECT_FALSE(platform::ShowSystemMenu(frame));
}

TEST_F(MenuTest, AltSpaceInsideTheFrameOpensItsSystemMenuInsteadOfReachingTheWindow) {
  std::vector<std::string> log;
  testsupport::RecordingWindow frame(&log, "frame");
  testsupport::RecordingWindow child(&log, "child");
  ASSERT_TRUE(frame.CreateChild(nullptr, platform::Rect::FromSize(0, 0, 200, 100)));
  ASSERT_TRUE(child.CreateChild(&frame, platform::Rect::FromSize(0, 0, 100, 50)));
  child.SetFocus();
  int shown = 0;
  platform::SetPopupMenuHandler([&](const Menu&, platform::Window&) {
    ++shown;
    return 0u;
  });
  // Alt+Space is pressed in the child, not in the frame. The log uses key code 32 for Space.
  testsupport::InjectKeyPress(platform::VK_SPACE, platform::MOD_ALT, &child);
  Pump();
  EXPECT_EQ(shown, 0) << "no system menu attached: the key is the window's";
  EXPECT_THAT(log, Contains(::testing::StartsWith("child:keydown 32")));
  platform::AttachSystemMenu(frame, menu_);
  log.clear();
  testsupport::InjectKeyPress(platform::VK_SPACE, platform::MOD_ALT, &child);
  Pump();
  EXPECT_EQ(shown, 1);
  // With a system menu attached to the frame, the child sees no key event at all for Alt+Space.
  EXPECT_THAT(log, ::testing::Not(Contains(::testing::StartsWith("child:key"))));
  testsupport::InjectKeyPress(platform::VK_SPACE, 0, &child);
  Pump();
  EXPECT_EQ(shown, 1) << "Space alone is the window's";
  EXPECT_THAT(log, Contains(::testing::StartsWith("child:keydown 32")));
  platform::DetachSystemMenu(frame);
}

// Window managers keep Alt+Space; F10, Shift+F10 and the Menu key reach the program and show
// the menu too, unless the program takes the key (a title's key action); Alt+Space stays the
// menu's.
TEST_F(MenuTest, KeysThatWindowManagersLeaveShowTheSystemMenuUnlessTheProgramTakesThem) {
  struct Case {
    const char* what;
    int key;
    unsigned modifiers;
    // `taken_key` is 0 when the program takes nothing.
    int taken_key;  // the program takes this key with `modifiers` (0: none)
    bool menu;
  };
  // Only unmodified or Shift-modified F10 and the Menu key open the menu; Ctrl, Alt and F9 do not.
  // Alt+Space shows the menu even when the program would take it.
  const Case cases[] = {
      {"F10", platform::VK_F10, 0, 0, true},
      {"Shift+F10", platform::VK_F10, platform::MOD_SHIFT, 0, true},
      {"Menu key", platform::VK_APPS, 0, 0, true},
      {"Ctrl+F10", platform::VK_F10, platform::MOD_CONTROL, 0, false},
      {"Alt+F10", platform::VK_F10, platform::MOD_ALT, 0, false},
      {"F9", platform::VK_F10 - 1, 0, 0, false},
      {"F10 taken", platform::VK_F10, 0, platform::VK_F10, false},
      {"Shift+F10 taken", platform::VK_F10, platform::MOD_SHIFT, platform::VK_F10, false},
      {"Menu key taken", platform::VK_APPS, 0, platform::VK_APPS, false},
      {"Alt+Space taken", platform::VK_SPACE, platform::MOD_ALT, platform::VK_SPACE, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> log;
    testsupport::RecordingWindow frame(&log, "frame");
    testsupport::RecordingWindow child(&log, "child");
    ASSERT_TRUE(frame.CreateChild(nullptr, platform::Rect::FromSize(0, 0, 200, 100)));
    ASSERT_TRUE(child.CreateChild(&frame, platform::Rect::FromSize(0, 0, 100, 50)));
    child.SetFocus();
    std::vector<std::pair<int, unsigned>> asked;
    // The program's hook takes the key only when both the key and its modifiers match the case,
    // and it records every key it is asked about.
    platform::AttachSystemMenu(frame, menu_, [&](const platform::KeyEvent& key) {
      asked.emplace_back(key.key, key.modifiers);
      return key.key == c.taken_key && key.modifiers == c.modifiers;
    });
    int shown = 0;
    platform::SetPopupMenuHandler([&](const Menu&, platform::Window&) {
      ++shown;
      return 0u;
    });
    testsupport::InjectKeyPress(c.key, c.modifiers, &child);
    Pump();
    EXPECT_EQ(shown, c.menu ? 1 : 0);
    const std::string down = "child:keydown " + std::to_string(c.key);
    // The entry must be exactly "child:keydown N" or start with it followed by a space, so key 121
    // cannot match a longer number such as 1210.
    const bool reached = std::any_of(log.begin(), log.end(), [&down](const std::string& entry) {
      return entry == down || entry.rfind(down + " ", 0) == 0;
    });
    EXPECT_EQ(reached, !c.menu) << "the key goes either to the menu or to the window";
    // The hook is checked only for taken keys other than Space, because Alt+Space shows the menu
    // even when the hook would take it.
    if (c.taken_key && c.key != platform::VK_SPACE) {
      EXPECT_THAT(asked, Contains(std::make_pair(c.key, c.modifiers))) << "the program is asked with the modifiers";
    }
    // `menu_` is shared by every case, so it is detached from each case's frame before the next
    // case attaches it again.
    platform::DetachSystemMenu(frame);
  }
}

}  // namespace

}  // namespace menu_test
