// Bookmarks: the system menu's Bookmarks popup, adding, going to, editing in the dialog, and
// the profile entries that keep them between runs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "model/Action.h"
#include "model/ActionItem.h"
#include "model/Plate.h"
#include "platform/system/Profile.h"
#include "platform/system/Utf.h"
#include "platform/win/Controls.h"
#include "platform/win/Menu.h"
#include "platform/win/ModalLoop.h"
#include "player/Bookmarks.h"
#include "player/PlayerMessages.h"
#include "tests/player/ShellTestSupport.h"
#include "tests/support/InputInjector.h"

namespace shelltest::bookmarks_test {
namespace {

using ::testing::ElementsAre;

// The title's name is part of the profile section name, so it carries a slash, a backslash,
// brackets and non-ASCII text.
constexpr char16_t kTitleName[] = u"Course/A\\B [x] \u00e9";
// Page names that the profile's own syntax must not bend: separators, brackets, non-ASCII.
constexpr char16_t kSlashPage[] = u"Part 1/2 \\ [draft]";
// An 8-bit title's names are Windows-1252; wider text comes in through renaming.
constexpr char16_t kUnicodePage[] = u"\u00dcbung caf\u00e9 \u00bd";

// Builds a title with a root plate, id 1, holding five pages with ids 2 to 6, named as in names.
// options go into the globals record, and any actions are written after the pages.
Bytes BookmarkTitle(std::uint32_t options = 0, const std::vector<titlewriter::ActionFields>& actions = {}) {
  titlewriter::TitleWriter writer("QZT", 10);
  writer.Glbl({.next_id = 100, .options = options});
  titlewriter::PlateFields root;
  root.base = {.id = 1, .name = kTitleName};
  root.width = 400;
  root.height = 300;
  writer.Plate("TITL", root);
  const std::u16string names[] = {u"Intro", kSlashPage, kUnicodePage, u"Fourth", u"Fifth"};
  for (int i = 0; i < 5; ++i) {
    titlewriter::PlateFields page;
    page.base = {.id = 2 + i, .parent = 1, .name = names[i]};
    writer.Plate("PAGE", page);
  }
  for (const titlewriter::ActionFields& action : actions) writer.Action(action);
  return writer.Build();
}

// Separators show as "-".
std::vector<std::u16string> MenuTexts(const platform::Menu& menu) {
  std::vector<std::u16string> texts;
  for (int i = 0; i < menu.Count(); ++i) texts.push_back(menu.At(i).separator ? u"-" : menu.At(i).text);
  return texts;
}

class BookmarksTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    for (const char* file : {"course.qzt", "other.qzt"}) {
      platform::DeleteProfileSection(CBookmarks::SectionName(platform::Utf8ToWide(file), kTitleName));
    }
  }
  // The idle handler is cleared so that a Script step left over cannot run in a later test's modal
  // loops.
  void TearDown() override {
    platform::SetModalIdleHandler(nullptr);
    ShellTest::TearDown();
  }

  bool StartCourse(const std::string& file = "course.qzt", std::uint32_t options = 0) {
    return Start(AddTitle(file, BookmarkTitle(options)));
  }
  CBookmarks& Marks() { return *Frame().GetBookmarks(); }
  // The section is keyed by the full path of the file in folder_ and by the title name. That is
  // why the same title in another file has its own list.
  std::u16string Section(const char* file = "course.qzt") {
    return CBookmarks::SectionName(platform::Utf8ToWide(std::string(folder_ + "/" + file)), kTitleName);
  }
  void GoTo(std::int32_t id) {
    View().GoToPage(dynamic_cast<CPlate*>(app_->TitleData().FindObjectById(id)), true, false, true);
    Pump();
  }
  // The command reaches the frame as a WM_SYSCOMMAND, as a choice from the system menu would.
  void Command(std::uint32_t command) {
    Frame().Send(platform::WM_SYSCOMMAND, command);
    Pump();
  }
  std::vector<std::u16string> Names() {
    std::vector<std::u16string> names;
    for (const auto& mark : Marks().List()) names.push_back(mark->GetName());
    return names;
  }
  // Each page gets one bookmark, in the order the pages are given.
  void AddAt(std::initializer_list<std::int32_t> pages) {
    for (std::int32_t id : pages) {
      GoTo(id);
      Command(kCmdAddBookmark);
    }
  }

  // The open dialog and its controls.
  static platform::Window* Dialog(const std::u16string& caption) { return platform::FindTopLevelWindow(u"", caption); }
  // Returns null for a null dialog, so callers can pass the result of Dialog straight in.
  static platform::Window* Child(platform::Window* dialog, int id) {
    if (!dialog) return nullptr;
    for (platform::Window* child : dialog->Children()) {
      if (child->ControlId() == id) return child;
    }
    return nullptr;
  }
  static void Click(platform::Window* dialog, int id) {
    platform::Window* control = Child(dialog, id);
    ASSERT_NE(control, nullptr) << id;
    testsupport::InjectClick(*control, {8, 8});
  }
  // Control 1000 of the Edit Bookmarks dialog is its list.
  static platform::ListBoxControl* List() {
    return dynamic_cast<platform::ListBoxControl*>(Child(Dialog(u"Edit Bookmarks..."), 1000));
  }
  // Selects a row of the dialog's list as the learner does: a click on the first row, then
  // the arrow keys.
  static void Select(int row) {
    // The click at (20, 6) falls on row 0, and each down arrow moves one row, so rows count from
    // 0.
    platform::ListBoxControl* list = List();
    ASSERT_NE(list, nullptr);
    testsupport::InjectClick(*list, {20, 6});
    for (int i = 0; i < row; ++i) testsupport::InjectKeyPress(platform::VK_DOWN);
  }
  static bool Enabled(int id) {
    platform::Window* control = Child(Dialog(u"Edit Bookmarks..."), id);
    return control && control->IsEnabled();
  }

  // Runs the steps one per idle turn of the dialogs' loops.
  void Script(std::vector<std::function<void()>> steps) {
    // The queue is shared with the handler so it outlives Script. Each idle turn runs one step and
    // returns true, and an empty queue returns false. Script must come before the Command that
    // opens the dialog, because the dialog's modal loop runs the steps until it closes.
    auto queue = std::make_shared<std::deque<std::function<void()>>>(steps.begin(), steps.end());
    platform::SetModalIdleHandler([queue] {
      if (queue->empty()) return false;
      auto step = std::move(queue->front());
      queue->pop_front();
      step();
      return true;
    });
  }
};

TEST_F(BookmarksTest, PopupGrowsWithTheFirstBookmarkAndTheSystemMenuCarriesIt) {
  ASSERT_TRUE(StartCourse());
  // Before any bookmark the popup holds only Add Bookmark, and the system menu ends with the
  // Bookmarks popup.
  EXPECT_THAT(MenuTexts(Marks().Popup()), ElementsAre(u"Add Bookmark"));
  EXPECT_THAT(MenuTexts(Marks().SystemMenu()), ElementsAre(u"Close", u"About Marivel...", u"-", u"Bookmarks"));
  EXPECT_FALSE(Marks().Popup().Find(kCmdAddBookmark) == nullptr);

  AddAt({3});
  // The first bookmark brings in Edit Bookmarks..., a separator, and one item per bookmark named
  // after its page.
  EXPECT_THAT(MenuTexts(Marks().Popup()), ElementsAre(u"Add Bookmark", u"Edit Bookmarks...", u"-", kSlashPage));
  EXPECT_EQ(Marks().SystemMenu().Count(), 4) << "the system menu is extended once";
  // The profile keeps a count in TotalNum and, for bookmark n, the keys Bookmarkn-Name and
  // Bookmarkn-Page, here page 3.
  EXPECT_EQ(platform::GetProfileInt(Section(), u"TotalNum", 0), 1);
  EXPECT_EQ(platform::GetProfileString(Section(), u"Bookmark0-Name"), kSlashPage);
  EXPECT_EQ(platform::GetProfileString(Section(), u"Bookmark0-Page"), u"3");
}

TEST_F(BookmarksTest, ChosenFromTheSystemMenuGoesToThePage) {
  ASSERT_TRUE(StartCourse());
  AddAt({4});
  GoTo(2);
  // The handler acts for the learner: it returns the id of the last item in the last entry's
  // popup, the bookmark for page 4. The previous handler is put back afterwards.
  const auto previous = platform::SetPopupMenuHandler([](const platform::Menu& menu, platform::Window&) {
    // The learner opens the Bookmarks popup and picks its last item.
    const platform::Menu* popup = menu.At(menu.Count() - 1).popup;
    return popup ? popup->At(popup->Count() - 1).id : 0u;
  });
  EXPECT_TRUE(platform::ShowSystemMenu(Frame()));
  Pump();
  platform::SetPopupMenuHandler(previous);
  EXPECT_EQ(View().GetCurrentPage()->GetId(), 4);
}

TEST_F(BookmarksTest, SurviveARestartWithTheirNamesAndPages) {
  ASSERT_TRUE(StartCourse());
  AddAt({3, 4, 6});
  ASSERT_THAT(Names(), ElementsAre(kSlashPage, kUnicodePage, u"Fifth"));

  // A restart opens at page 2, the first page, and reads the three bookmarks back from the
  // profile.
  ASSERT_TRUE(StartCourse());  // a second run over the same profile
  EXPECT_EQ(View().GetCurrentPage()->GetId(), 2);
  EXPECT_THAT(Names(), ElementsAre(kSlashPage, kUnicodePage, u"Fifth"));
  EXPECT_THAT(MenuTexts(Marks().Popup()),
              ElementsAre(u"Add Bookmark", u"Edit Bookmarks...", u"-", kSlashPage, kUnicodePage, u"Fifth"));
  // kCmdFirstBookmark + n goes to bookmark n, counted from 0.
  Command(kCmdFirstBookmark + 1);
  EXPECT_EQ(View().GetCurrentPage()->GetId(), 4);
  Command(kCmdFirstBookmark);
  EXPECT_EQ(View().GetCurrentPage()->GetId(), 3);
}

TEST_F(BookmarksTest, TitlesOfTheSameNameInOtherFilesKeepTheirOwn) {
  ASSERT_TRUE(StartCourse("course.qzt"));
  AddAt({3});
  ASSERT_TRUE(StartCourse("other.qzt"));
  EXPECT_TRUE(Marks().List().empty());
  EXPECT_THAT(MenuTexts(Marks().Popup()), ElementsAre(u"Add Bookmark"));
}

TEST_F(BookmarksTest, PagesThatAreGoneAreDroppedAndABookmarkWithoutPagesGoesNowhere) {
  ASSERT_TRUE(StartCourse());  // a first run names the profile
  // Page entries are ids separated by colons. 999 and x name no page and are dropped, leaving 4
  // and 5. Bookmark1 has no name and only page 998, which does not exist.
  platform::WriteProfileInt(Section(), u"TotalNum", 2);
  platform::WriteProfileString(Section(), u"Bookmark0-Name", u"Mixed");
  platform::WriteProfileString(Section(), u"Bookmark0-Page", u"999:4:x:5");
  platform::WriteProfileString(Section(), u"Bookmark1-Page", u"998");
  ASSERT_TRUE(StartCourse());
  ASSERT_EQ(Marks().List().size(), 2u);
  EXPECT_THAT(Marks().List()[0]->GetPageIds(), ElementsAre(4, 5));
  EXPECT_EQ(Marks().List()[1]->GetName(), u"Bookmark") << "the default name";
  EXPECT_TRUE(Marks().List()[1]->GetPageIds().empty());
  // A bookmark without pages leaves the view on page 2.
  Command(kCmdFirstBookmark + 1);
  EXPECT_EQ(View().GetCurrentPage()->GetId(), 2);
  // Going to the first bookmark visits page 4, then page 5, and ends on 5.
  Command(kCmdFirstBookmark);
  EXPECT_EQ(View().GetCurrentPage()->GetId(), 5) << "the pages in order, the last one stays";
}

TEST_F(BookmarksTest, AFullMenuTakesNoMoreBookmarks) {
  ASSERT_TRUE(StartCourse());
  // 199 bookmarks fill the popup, so the last item's id is kCmdLastBookmark.
  platform::WriteProfileInt(Section(), u"TotalNum", 199);
  for (int n = 0; n < 199; ++n) {
    platform::WriteProfileString(Section(), u"Bookmark" + platform::Utf8ToWide(std::to_string(n)) + u"-Page", u"2");
  }
  ASSERT_TRUE(StartCourse());
  ASSERT_EQ(Marks().List().size(), 199u);
  EXPECT_EQ(Marks().Popup().At(Marks().Popup().Count() - 1).id, std::uint32_t(kCmdLastBookmark));
  ui_.beeps.clear();
  // Adding one more beeps once and changes neither the list nor the count in the profile.
  AddAt({3});
  EXPECT_EQ(Marks().List().size(), 199u);
  EXPECT_EQ(ui_.beeps.size(), 1u);
  EXPECT_EQ(platform::GetProfileInt(Section(), u"TotalNum", 0), 199);
}

TEST_F(BookmarksTest, TitleWithoutBookmarksShowsOnlyTheAboutEntry) {
  // kGlobalsNoBookmarks drops the separator and the Bookmarks entry from the system menu.
  ASSERT_TRUE(StartCourse("course.qzt", kGlobalsNoBookmarks));
  EXPECT_THAT(MenuTexts(Marks().SystemMenu()), ElementsAre(u"Close", u"About Marivel..."));
}

TEST_F(BookmarksTest, DeletingTheThirdOfFiveRenumbersTheProfileEntries) {
  ASSERT_TRUE(StartCourse());
  AddAt({2, 3, 4, 5, 6});
  // Row 2 is the bookmark of kUnicodePage. Button 1006 removes it, and OK keeps the change.
  Script({[] { Select(2); }, [] { Click(Dialog(u"Edit Bookmarks..."), 1006); },
          [] { Click(Dialog(u"Edit Bookmarks..."), platform::IDOK); }});
  Command(kCmdEditBookmarks);
  EXPECT_THAT(Names(), ElementsAre(u"Intro", kSlashPage, u"Fourth", u"Fifth"));
  // The later entries move down one number: Fourth becomes Bookmark2, Fifth's page 6 moves to
  // Bookmark3, and the Bookmark4 keys are gone.
  EXPECT_EQ(platform::GetProfileInt(Section(), u"TotalNum", 0), 4);
  EXPECT_EQ(platform::GetProfileString(Section(), u"Bookmark2-Name"), u"Fourth");
  EXPECT_EQ(platform::GetProfileString(Section(), u"Bookmark3-Page"), u"6");
  EXPECT_EQ(platform::GetProfileString(Section(), u"Bookmark4-Page", u"none"), u"none");
  EXPECT_EQ(platform::GetProfileString(Section(), u"Bookmark4-Name", u"none"), u"none");
  // The three fixed popup items plus the four bookmarks that remain.
  EXPECT_EQ(Marks().Popup().Count(), 3 + 4);
}

TEST_F(BookmarksTest, EditDialogMovesRenamesAndCancelKeepsTheList) {
  ASSERT_TRUE(StartCourse());
  AddAt({2, 3, 4});
  // Values read inside the steps are kept in these locals and checked once the dialog has closed
  // and Command has returned.
  bool ok_at_start = true, move_up_at_top = true;
  std::size_t beeps_before = 0;
  // The steps select Intro, check that OK and Move Up (1003) start disabled, click Move Up anyway,
  // move Intro to row 1 with 1004, and open Rename with 1005.
  Script({[&] { Select(0); },
          [&] {
            ok_at_start = Enabled(platform::IDOK);
            move_up_at_top = Enabled(1003);
            beeps_before = ui_.beeps.size();
            Click(Dialog(u"Edit Bookmarks..."), 1003);  // disabled: nothing happens
          },
          [&] { Click(Dialog(u"Edit Bookmarks..."), 1004); },  // Intro goes down
          [&] { Click(Dialog(u"Edit Bookmarks..."), 1005); },  // rename it
          [&] {
            // The edit control 1009 of the Rename dialog starts with the bookmark's current name.
            auto* edit = dynamic_cast<platform::EditControl*>(Child(Dialog(u"Rename Bookmark"), 1009));
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->GetText(), u"Intro");
            edit->SetText(u"");
            Click(Dialog(u"Rename Bookmark"), platform::IDOK);  // empty: beeps, the old name back
          },
          [&] {
            // After the empty name the dialog stays open, with the old name back and selected.
            auto* edit = dynamic_cast<platform::EditControl*>(Child(Dialog(u"Rename Bookmark"), 1009));
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->GetText(), u"Intro");
            EXPECT_TRUE(edit->HasSelection());
            edit->SetText(u"Start [here] / \u00e9");
            Click(Dialog(u"Rename Bookmark"), platform::IDOK);
          },
          [&] {
            // A change has now been made, so OK is enabled, and the renamed row 1 stays selected.
            EXPECT_TRUE(Enabled(platform::IDOK));
            EXPECT_EQ(List()->GetText(1), u"Start [here] / \u00e9");
            EXPECT_EQ(List()->GetCurSel(), 1);
            Click(Dialog(u"Edit Bookmarks..."), platform::IDCANCEL);
          }});
  Command(kCmdEditBookmarks);
  EXPECT_FALSE(ok_at_start) << "OK waits for a change";
  EXPECT_FALSE(move_up_at_top);
  EXPECT_THAT(ui_.beeps, ElementsAre(platform::BEEP_WARNING)) << "only the empty name beeps";
  EXPECT_EQ(beeps_before, 0u);
  EXPECT_THAT(Names(), ElementsAre(u"Intro", kSlashPage, kUnicodePage)) << "Cancel changes nothing";

  // A second round makes the same move and rename, using text that includes a character outside
  // the Basic Multilingual Plane, and closes with OK.
  Script({[] { Select(0); }, [] { Click(Dialog(u"Edit Bookmarks..."), 1004); },
          [] { Click(Dialog(u"Edit Bookmarks..."), 1005); },
          [] {
            dynamic_cast<platform::EditControl*>(Child(Dialog(u"Rename Bookmark"), 1009))
                ->SetText(u"\u65e5\u672c \U0001F600 [1]");
            Click(Dialog(u"Rename Bookmark"), platform::IDOK);
          },
          [] { Click(Dialog(u"Edit Bookmarks..."), platform::IDOK); }});
  Command(kCmdEditBookmarks);
  EXPECT_THAT(Names(), ElementsAre(kSlashPage, u"\u65e5\u672c \U0001F600 [1]", kUnicodePage));
  EXPECT_THAT(Marks().List()[1]->GetPageIds(), ElementsAre(2)) << "the renamed bookmark keeps its page";

  // A restart reads the new order and the new name back from the profile.
  ASSERT_TRUE(StartCourse());
  EXPECT_THAT(Names(), ElementsAre(kSlashPage, u"\u65e5\u672c \U0001F600 [1]", kUnicodePage));
}

// The keys that show the window menu where a window manager keeps Alt+Space (F10, Shift+F10,
// the Menu key) go first to the page's key actions: a page that acts on the key keeps it.
TEST_F(BookmarksTest, WindowMenuKeysShowTheMenuUnlessThePageActsOnThem) {
  constexpr std::int32_t kF10Code = 169;  // F1 to F12 are 160 to 171
  const auto go_to = [](std::int32_t id, std::int32_t page, std::int32_t trigger, std::int32_t target) {
    titlewriter::ActionFields action;
    action.base = {.id = id, .parent = page};
    action.trigger = trigger;
    action.main = {.type = kActionGoTo, .target_kind = kGoToNode, .target = target};
    return action;
  };
  // Page 2's action fires on plain F10 only.
  titlewriter::ActionFields f10 = go_to(50, 2, kTriggerKey, 4);  // page 2: F10 goes to page 4
  f10.key = kF10Code;
  // Page 3: any key goes to page 5.
  ASSERT_TRUE(Start(AddTitle("course.qzt", BookmarkTitle(0, {f10, go_to(51, 3, kTriggerAnyKey, 5)}))));
  struct Case {
    const char* what;
    std::int32_t page;
    int key;
    unsigned modifiers;
    bool menu;
    std::int32_t page_after;
  };
  // Each row gives the page, the key and modifiers pressed, whether the window menu shows, and the
  // page afterwards. Shift+F10 and the Menu key pass an action for plain F10, and an any-key
  // action takes F10 but not the Menu key.
  const Case cases[] = {
      {"F10 acted on", 2, platform::VK_F10, 0, false, 4},
      {"Shift+F10 beside an F10 action", 2, platform::VK_F10, platform::MOD_SHIFT, true, 2},
      {"Menu key", 2, platform::VK_APPS, 0, true, 2},
      {"F10 taken by any key", 3, platform::VK_F10, 0, false, 5},
      {"Menu key beside any key", 3, platform::VK_APPS, 0, true, 3},
      {"F10 on a page without key actions", 4, platform::VK_F10, 0, true, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // GoTo puts each case on its own page, since the first case leaves the view on page 4.
    GoTo(c.page);
    int shown = 0;
    // The handler counts the menus shown and picks Add Bookmark, item 0 of the Bookmarks popup, so
    // each menu shown adds exactly one bookmark.
    const auto previous = platform::SetPopupMenuHandler([&](const platform::Menu& menu, platform::Window&) {
      ++shown;
      // The learner picks Add Bookmark from the Bookmarks popup.
      const platform::Menu* popup = menu.At(menu.Count() - 1).popup;
      return popup ? popup->At(0).id : 0u;
    });
    const std::size_t marks = Marks().List().size();
    testsupport::InjectKeyPress(c.key, c.modifiers);
    Pump();
    platform::SetPopupMenuHandler(previous);
    EXPECT_EQ(shown, c.menu ? 1 : 0);
    EXPECT_EQ(Marks().List().size(), marks + (c.menu ? 1 : 0)) << "Add Bookmark chosen from the menu";
    EXPECT_EQ(View().GetCurrentPage()->GetId(), c.page_after);
  }
}

}  // namespace
}  // namespace shelltest::bookmarks_test
