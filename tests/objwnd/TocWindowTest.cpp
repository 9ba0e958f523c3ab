// Tables of contents in the headless player: choosing an entry in each form goes to its node,
// page changes select the page or its nearest listed level without going anywhere, changes in
// another frame are ignored, expanding a branch selects nothing, entries are indented by depth.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/CWObject.h"
#include "model/ObjTOC.h"
#include "objwnd/ObjectWindows.h"
#include "objwnd/WndTOC.h"
#include "objwnd/WndTOCControl.h"
#include "platform/win/Bitmap.h"
#include "platform/win/DeviceContext.h"
#include "player/PageMessages.h"
#include "player/PageRender.h"
#include "player/WndPage.h"
#include "tests/objwnd/ObjwndTestSupport.h"
#include "tests/player/ShellTestSupport.h"
#include "tests/support/InputInjector.h"

namespace shelltest::toc_window_test {
namespace {

using namespace titlewriter;
using platform::Point;
using platform::Rect;

// Course: Chapter One (Welcome, Basics, Details (Deep page)), Chapter Two (Unlisted, Last).
constexpr std::int32_t kTitle = 1, kChapterOne = 10, kWelcome = 11, kBasics = 12, kDetails = 13, kDeep = 14;
constexpr std::int32_t kChapterTwo = 20, kUnlisted = 21, kLast = 22;
constexpr std::int32_t kList = 60, kTree = 61, kDropDown = 62, kChapters = 63;

Bytes TocTitle() {
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 400});
  w.Plate("TITL", TitleNode(kTitle, u"Course"));
  w.Plate("CHAP", Node(kChapterOne, kTitle, u"Chapter One"));
  w.Plate("PAGE", Node(kWelcome, kChapterOne, u"Welcome"));
  w.Plate("PAGE", Node(kBasics, kChapterOne, u"Basics"));
  w.Plate("SECT", Node(kDetails, kChapterOne, u"Details"));
  w.Plate("PAGE", Node(kDeep, kDetails, u"Deep page"));
  w.Plate("CHAP", Node(kChapterTwo, kTitle, u"Chapter Two"));
  PlateFields unlisted = Node(kUnlisted, kChapterTwo, u"Unlisted");
  unlisted.list_flag = 0;
  w.Plate("PAGE", unlisted);
  w.Plate("PAGE", Node(kLast, kChapterTwo, u"Last"));
  // On the title, so every page shows them.
  const auto toc = [&](std::int32_t id, ContentFields place, TocFields fields) {
    w.Content(kObjectToc, w.ContentBody(Base(id, kTitle), place, w.TocOwn(fields)));
  };
  toc(kList, {.x = 400, .y = 10, .width = 200, .height = 250}, {.display = kTocList});
  toc(kTree, {.x = 400, .y = 280, .width = 200, .height = 250}, {.display = kTocTree});
  toc(kDropDown, {.x = 20, .y = 10, .width = 200, .height = 25}, {.display = kTocDropDown});
  toc(kChapters, {.x = 20, .y = 300, .width = 200, .height = 100}, {.display = kTocList, .include_pages = 0});
  return w.Build();
}

class TocWindowTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    RegisterObjectWindows();
    ASSERT_TRUE(Start(AddTitle("toc.qzt", TocTitle())));
  }

  CWndPage& Page() { return *View().GetActivePageWnd(); }
  CPlate* Node(std::int32_t id) { return dynamic_cast<CPlate*>(app_->TitleData().FindObjectById(id)); }
  CWndTOC& Toc(std::int32_t id) {
    auto* window = dynamic_cast<CWndTOC*>(Page().FindObjectWnd(app_->TitleData().FindObjectById(id)));
    EXPECT_NE(window, nullptr);
    return *window;
  }
  CTOCControl& Control(std::int32_t id) { return *Toc(id).Control(); }
  // The id of the node the control has selected, 0 for none.
  std::int32_t Selected(std::int32_t id) {
    CTOCControl& control = Control(id);
    const int entry = control.GetSelection();
    return entry < 0 ? 0 : control.Entries()[std::size_t(entry)].node->GetId();
  }
  std::int32_t CurrentPage() { return View().GetCurrentPage() ? View().GetCurrentPage()->GetId() : 0; }
  void GoTo(std::int32_t id) {
    View().GoToPage(Node(id), false, false, true);
    Pump();
  }
  void Click(platform::Window& window, Point at) {
    testsupport::InjectClick(window, at);
    Pump();
  }
  static Point Inside(const Rect& r) { return {r.left + 60, (r.top + r.bottom) / 2}; }
};

TEST_F(TocWindowTest, EveryFormListsTheTreeAndSelectsTheCurrentPage) {
  std::vector<std::int32_t> listed;
  for (const TocEntry& entry : Control(kList).Entries()) listed.push_back(entry.node->GetId());
  // The unlisted page is left out.
  EXPECT_THAT(listed, ::testing::ElementsAre(kChapterOne, kWelcome, kBasics, kDetails, kDeep, kChapterTwo, kLast));
  std::vector<std::int32_t> chapters;
  for (const TocEntry& entry : Control(kChapters).Entries()) chapters.push_back(entry.node->GetId());
  EXPECT_THAT(chapters, ::testing::ElementsAre(kChapterOne, kDetails, kChapterTwo));
  // The tree nests by the title's levels.
  const CTOCControl& tree = Control(kTree);
  const int deep = tree.FindItem(Node(kDeep));
  ASSERT_GE(deep, 0);
  EXPECT_EQ(tree.Entries()[std::size_t(tree.Entries()[std::size_t(deep)].parent)].node->GetId(), kDetails);
  EXPECT_EQ(tree.Entries()[std::size_t(deep)].text, u"Deep page");
  for (std::int32_t id : {kList, kTree, kDropDown}) EXPECT_EQ(Selected(id), kWelcome) << id;
  // Without its pages the table shows the page's chapter.
  EXPECT_EQ(Selected(kChapters), kChapterOne);
  // The drop-down box is one entry high.
  const CWndTOC& drop = Toc(kDropDown);
  EXPECT_EQ(drop.ClientRect().Height(), drop.ItemHeight() + 5);
}

TEST_F(TocWindowTest, ChoosingAnEntryGoesToItsNodeInEveryForm) {
  // List: a click on an entry.
  Click(Control(kList), Inside(Control(kList).EntryRect(Control(kList).FindItem(Node(kBasics)))));
  EXPECT_EQ(CurrentPage(), kBasics);
  // Tree: a click on an entry's text.
  CTOCControl& tree = Control(kTree);
  Click(tree, Inside(tree.EntryRect(tree.FindItem(Node(kWelcome)))));
  EXPECT_EQ(CurrentPage(), kWelcome);
  // Drop-down: open, point, release on the entry.
  CTOCControl& drop = Control(kDropDown);
  Click(drop, {10, 5});
  CTOCDropList* list = drop.DroppedList();
  ASSERT_NE(list, nullptr);
  const Rect last = list->EntryRect(drop.FindItem(Node(kLast)));
  ASSERT_FALSE(last.IsEmpty());
  testsupport::InjectMouseMove(*list, Inside(last));
  Click(*list, Inside(last));
  // The new page has windows of its own: the control is looked up again.
  EXPECT_EQ(CurrentPage(), kLast);
  EXPECT_EQ(Control(kDropDown).DroppedList(), nullptr);
  EXPECT_EQ(Selected(kDropDown), kLast);
  // A chapter goes to its first page.
  Click(Control(kChapters), Inside(Control(kChapters).EntryRect(0)));
  EXPECT_EQ(CurrentPage(), kWelcome);
}

TEST_F(TocWindowTest, APageChangeSelectsThePageOrItsNearestListedLevelWithoutGoingThere) {
  struct Case {
    std::int32_t page;
    std::int32_t list, tree, chapters;
  };
  for (const Case& c : {Case{kDeep, kDeep, kDeep, kDetails}, Case{kUnlisted, kChapterTwo, kChapterTwo, kChapterTwo},
                        Case{kBasics, kBasics, kBasics, kChapterOne}}) {
    SCOPED_TRACE(c.page);
    GoTo(c.page);
    EXPECT_EQ(CurrentPage(), c.page);
    EXPECT_EQ(Selected(kList), c.list);
    EXPECT_EQ(Selected(kDropDown), c.list);
    EXPECT_EQ(Selected(kTree), c.tree);
    EXPECT_EQ(Selected(kChapters), c.chapters);
  }
}

TEST_F(TocWindowTest, APageChangeInAnotherFrameChangesNothing) {
  CWndTOC& list = Toc(kList);
  list.Send(kMsgPageChanged, reinterpret_cast<platform::WPARAM>(Node(kLast)),
            reinterpret_cast<platform::LPARAM>(Node(kChapterTwo)));
  EXPECT_EQ(Selected(kList), kWelcome);
  // The same change in the frame it follows (none in a title without frames) moves it.
  list.Send(kMsgPageChanged, reinterpret_cast<platform::WPARAM>(Node(kLast)), 0);
  EXPECT_EQ(Selected(kList), kLast);
  Pump();
  EXPECT_EQ(CurrentPage(), kWelcome);
}

TEST_F(TocWindowTest, ExpandingABranchWithNothingSelectedSelectsNothingAndGoesNowhere) {
  CTOCControl& tree = Control(kTree);
  tree.SetSelection(-1);
  Pump();
  const int chapter = tree.FindItem(Node(kChapterTwo));
  ASSERT_FALSE(tree.Entries()[std::size_t(chapter)].expanded);
  const Rect button = tree.ButtonRect(chapter);
  ASSERT_FALSE(button.IsEmpty());
  testsupport::InjectClick(tree, {(button.left + button.right) / 2, (button.top + button.bottom) / 2});
  testsupport::PumpUntilIdle();
  EXPECT_TRUE(tree.Entries()[std::size_t(chapter)].expanded);
  EXPECT_EQ(tree.GetSelection(), -1);
  EXPECT_FALSE(Toc(kTree).IsSelectionSuppressed());
  EXPECT_EQ(CurrentPage(), kWelcome);
  // Collapsing the branch that holds the selection moves the selection up without going there.
  const int first = tree.FindItem(Node(kChapterOne));
  tree.SetSelection(tree.FindItem(Node(kBasics)));
  const Rect up = tree.ButtonRect(first);
  Click(tree, {(up.left + up.right) / 2, (up.top + up.bottom) / 2});
  EXPECT_EQ(Selected(kTree), kChapterOne);
  EXPECT_EQ(CurrentPage(), kWelcome);
}

TEST_F(TocWindowTest, ListEntriesAreIndentedByDepthAndTheirIcon) {
  // The page sheet's left edge lies 3 pixels into the icon; the icon at 4 + 20 x depth.
  struct Case {
    std::int32_t node;
    int icon_left;
  };
  CTOCControl& list = Control(kList);
  const platform::RgbaImage picture = testsupport::GrabWindow(list);
  constexpr std::uint32_t kEdge = 0x404040FFu;
  for (const Case& c : {Case{kWelcome, 24}, Case{kDeep, 44}}) {
    SCOPED_TRACE(c.node);
    const Rect row = list.EntryRect(list.FindItem(Node(c.node)));
    ASSERT_FALSE(row.IsEmpty());
    const int y = row.top + 2 + 8;
    EXPECT_EQ(picture.At(row.left + c.icon_left + 3, y), kEdge);
    EXPECT_NE(picture.At(row.left + c.icon_left + 2, y), kEdge);
  }
}

TEST_F(TocWindowTest, APageRenderedWithoutWindowsDrawsTheTableFromItsModel) {
  platform::Bitmap bitmap(785, 600);
  platform::DeviceContext dc(bitmap);
  RenderPageToBitmap(dc, nullptr, *Node(kLast), -1, -1, 0, 0, true);
  platform::Bitmap live(785, 600);
  platform::DeviceContext live_dc(live);
  RenderPageToBitmap(live_dc, &Page(), *Node(kWelcome), -1, -1, 0, 0, true);
  // The list's first entry, Chapter One, shows its book inside the border at the indent of 4.
  constexpr platform::COLORREF kBook = platform::RGB(40, 90, 200);
  for (const platform::Bitmap* picture : {&bitmap, &live}) {
    EXPECT_EQ(picture->PixelColor(400 + 1 + 4 + 6, 10 + 1 + 2 + 8), kBook);
  }
}

// A drop-down stored taller than one entry, on a page not yet shown.
Bytes TallDropDownTitle() {
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 400});
  w.Plate("TITL", TitleNode(kTitle, u"Course"));
  w.Plate("PAGE", Node(kWelcome, kTitle, u"Welcome"));
  w.Plate("PAGE", Node(kBasics, kTitle, u"Basics"));
  w.Content(kObjectToc, w.ContentBody(Base(kDropDown, kBasics), {.x = 20, .y = 10, .width = 200, .height = 120},
                                      w.TocOwn({.display = kTocDropDown, .background = 0x00FFFF})));
  return w.Build();
}

// Printing a page whose drop-down never had a window draws it one entry high, as the page shows
// it, not over what lies below its stored box.
TEST_F(TocWindowTest, APageRenderedWithoutWindowsDrawsADropDownOneEntryHigh) {
  ASSERT_TRUE(Start(AddTitle("tall.qzt", TallDropDownTitle())));
  platform::Bitmap printed(300, 200);
  platform::DeviceContext dc(printed);
  RenderPageToBitmap(dc, nullptr, *Node(kBasics), -1, -1, 0, 0, true);
  GoTo(kBasics);
  const Rect shown = Toc(kDropDown).WindowRect();
  ASSERT_LT(shown.Height(), 60);
  EXPECT_EQ(printed.PixelColor(25, shown.bottom - 3), platform::RGB(255, 255, 0));
  EXPECT_EQ(printed.PixelColor(25, shown.bottom + 5), platform::RGB(255, 255, 255));
}

// A page taller than the view with a drop-down and a list of twenty pages each.
Bytes TallPageWithLongTablesTitle() {
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 400});
  w.Plate("TITL", TitleNode(kTitle, u"Course"));
  for (std::int32_t n = 0; n < 20; ++n) {
    PlateFields page = Node(100 + n, kTitle, u"Page " + std::u16string(1, char16_t(u'A' + n)));
    page.width = 785;
    page.height = 1200;
    w.Plate("PAGE", page);
  }
  w.Content(kObjectToc, w.ContentBody(Base(kDropDown, 100), {.x = 20, .y = 10, .width = 200, .height = 25},
                                      w.TocOwn({.display = kTocDropDown})));
  w.Content(kObjectToc, w.ContentBody(Base(kList, 100), {.x = 400, .y = 10, .width = 200, .height = 120},
                                      w.TocOwn({.display = kTocList})));
  return w.Build();
}

// One notch of the wheel moves what the learner points at by a few rows: over the closed
// drop-down the page scrolls, over its open list the list does, and a list box scrolls itself.
TEST_F(TocWindowTest, TheWheelScrollsThePageOverAClosedDropDownAndTheListOverAnOpenOne) {
  ASSERT_TRUE(Start(AddTitle("long.qzt", TallPageWithLongTablesTitle())));
  CVeltryView& view = View();
  ASSERT_TRUE(view.HasVerticalScrollBar());
  CTOCControl& drop = Control(kDropDown);
  testsupport::InjectWheel(drop, {10, 5}, -120);
  Pump();
  EXPECT_EQ(view.GetScrollPosition().y, 12) << "the page scrolls under a closed drop-down";
  EXPECT_EQ(drop.GetSelection(), 0) << "the wheel chooses nothing";
  testsupport::InjectWheel(drop, {10, 5}, 120);
  Pump();
  ASSERT_EQ(view.GetScrollPosition().y, 0);

  Click(drop, {10, 5});
  CTOCDropList* list = drop.DroppedList();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->EntryRect(0).top, 1);
  testsupport::InjectWheel(*list, {20, 20}, -120);
  Pump();
  EXPECT_TRUE(list->EntryRect(2).IsEmpty());
  EXPECT_EQ(list->EntryRect(3).top, 1) << "one notch moves the open list three rows";
  EXPECT_EQ(view.GetScrollPosition().y, 0) << "the page stays while the list is open";
  testsupport::InjectWheel(*list, {20, 20}, 120);
  Pump();
  EXPECT_EQ(list->EntryRect(0).top, 1);
  ASSERT_EQ(drop.DroppedList(), list) << "the list stays open";
  Click(Page(), {700, 500});
  ASSERT_EQ(drop.DroppedList(), nullptr);

  CTOCControl& box = Control(kList);
  testsupport::InjectWheel(box, {20, 20}, -120);
  Pump();
  EXPECT_EQ(box.TopRow(), 3) << "one notch moves a list box three rows";
  testsupport::InjectWheel(box, {20, 20}, -240);
  Pump();
  EXPECT_EQ(box.TopRow(), 9);
  // A wheel of finer steps scrolls as far for the same turn.
  for (int step = 0; step < 3; ++step) testsupport::InjectWheel(box, {20, 20}, -40);
  Pump();
  EXPECT_EQ(box.TopRow(), 12);
}

}  // namespace
}  // namespace shelltest::toc_window_test
