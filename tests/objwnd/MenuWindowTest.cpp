// Menus in the headless player on the virtual clock: popups open below entries laid side by
// side and to the right of stacked ones, close a second after the pointer has left and stay
// when it comes back in time; clicks run the entry's step, and only there.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "model/ActionItem.h"
#include "model/CWObject.h"
#include "objwnd/ObjectWindows.h"
#include "objwnd/WndMenu.h"
#include "objwnd/WndMenuPopup.h"
#include "platform/win/Bitmap.h"
#include "platform/win/DeviceContext.h"
#include "player/PageRender.h"
#include "player/WndPage.h"
#include "tests/objwnd/ObjwndTestSupport.h"
#include "tests/player/ShellTestSupport.h"
#include "tests/support/InputInjector.h"

namespace shelltest::menu_window_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace titlewriter;
using platform::Point;
using platform::Rect;

constexpr std::int32_t kPage = 11, kNextPage = 12, kBar = 60, kStacked = 61, kClear = 62;
constexpr std::int32_t kGreenPage = 0x00FF00;
constexpr std::int32_t kHot = 0x0000FF;  // COLORREF red
constexpr std::uint32_t kRedPixel = 0xFF0000FFu, kGreenPixel = 0x00FF00FFu;

ActionItemFields Message(std::u16string text) { return {.type = kActionDisplayMessage, .text = std::move(text)}; }

// Bar entries: File (Open, a separator, Recent (One)), Next, a separator, Help.
MenuFields BarMenu(std::uint32_t flags) {
  MenuFields menu;
  menu.bar.flags = flags;
  menu.bar.hot_background = kHot;
  menu.items = {{.text = u"File",
                 .sub_items = {{.text = u"Open", .item = Message(u"open")},
                               {.text = u"-", .flags = 1},
                               {.text = u"Recent", .sub_items = {{.text = u"One", .item = Message(u"one")}}}}},
                {.text = u"Next", .item = {.type = kActionGoTo, .target_kind = kGoToNextPage}},
                {.text = u"-", .flags = 1},
                {.text = u"Help", .item = Message(u"help")}};
  return menu;
}

Bytes MenuTitle() {
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 400});
  PlateFields root = TitleNode(1, u"Menus");
  root.background = kGreenPage;
  w.Plate("TITL", root);
  w.Plate("CHAP", Node(10, 1));
  w.Plate("PAGE", Node(kPage, 10, u"First"));
  w.Plate("PAGE", Node(kNextPage, 10, u"Second"));
  w.Content(kObjectMenu, w.ContentBody(Base(kBar, kPage), {.x = 20, .y = 20}, w.MenuOwn(BarMenu(0x11))));
  w.Content(kObjectMenu, w.ContentBody(Base(kStacked, kPage), {.x = 20, .y = 200}, w.MenuOwn(BarMenu(0x10))));
  MenuFields clear = BarMenu(0x11);
  clear.bar.background = -1;
  clear.bar.hot_background = -1;
  clear.popup.background = -1;
  w.Content(kObjectMenu, w.ContentBody(Base(kClear, kPage), {.x = 300, .y = 400}, w.MenuOwn(clear)));
  return w.Build();
}

class MenuWindowTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    RegisterObjectWindows();
    ASSERT_TRUE(Start(AddTitle("menus.qzt", MenuTitle())));
  }

  CWndPage& Page() { return *View().GetActivePageWnd(); }
  CWndMenu& Menu(std::int32_t id) {
    auto* window = dynamic_cast<CWndMenu*>(Page().FindObjectWnd(app_->TitleData().FindObjectById(id)));
    EXPECT_NE(window, nullptr);
    return *window;
  }
  static Point Inside(const Rect& r) { return {r.left + 3, (r.top + r.bottom) / 2}; }
  // Points at a bar entry; its popup, if any, opens. As with MoveInto, a window holding the
  // mouse may take the first move.
  CPopMenu* PointAt(CWndMenu& bar, int entry) {
    const Point at = Inside(bar.ItemRects()[std::size_t(entry)]);
    testsupport::InjectMouseMove(bar, at);
    testsupport::InjectMouseMove(bar, at);
    Pump();
    return bar.OpenPopup();
  }
  // Moves into the popup's entry: the first move reaches whoever holds the mouse and hands it
  // on, the second reaches the popup.
  void MoveInto(CPopMenu& popup, int entry) {
    const Point at = Inside(popup.ItemRects()[std::size_t(entry)]);
    testsupport::InjectMouseMove(popup, at);
    testsupport::InjectMouseMove(popup, at);
    Pump();
  }
  void ClickAt(platform::Window& window, Point at) {
    testsupport::InjectMouseDown(window, at);
    testsupport::InjectMouseUp(window, at);
    Pump();
  }
  std::vector<std::u16string> Messages() const {
    std::vector<std::u16string> texts;
    for (const auto& box : ui_.message_boxes) texts.push_back(box.text);
    return texts;
  }
};

TEST_F(MenuWindowTest, APopupOpensBelowASideBySideEntryAndRightOfAStackedOne) {
  struct Case {
    std::int32_t menu;
    bool below;
  };
  for (const Case& c : {Case{kBar, true}, Case{kStacked, false}}) {
    SCOPED_TRACE(c.menu);
    CWndMenu& bar = Menu(c.menu);
    CPopMenu* popup = PointAt(bar, 0);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(bar.HotItem(), 0);
    const Rect entry = bar.ItemRects()[0];
    const Point corner = c.below ? Point{entry.left, entry.bottom} : Point{entry.right, entry.top};
    const Rect placed = popup->WindowRect();
    EXPECT_EQ((Point{placed.left, placed.top}), bar.ClientToScreen(corner));
    EXPECT_TRUE(popup->IsVisible());
    // Another entry closes that popup; one without sub-entries opens none.
    EXPECT_EQ(PointAt(bar, 1), nullptr);
    EXPECT_EQ(bar.HotItem(), 1);
    testsupport::InjectMouseMove(bar, {-50, -50});
    Pump();
    EXPECT_EQ(bar.HotItem(), -1);
  }
}

TEST_F(MenuWindowTest, APopupClosesOneSecondAfterThePointerLeftTheBar) {
  CWndMenu& bar = Menu(kBar);
  ASSERT_NE(PointAt(bar, 0), nullptr);
  testsupport::InjectMouseMove(bar, {-200, 300});
  Pump();
  EXPECT_TRUE(bar.IsCloseTimerRunning());
  Advance(999);
  EXPECT_NE(bar.OpenPopup(), nullptr);
  Advance(1);
  EXPECT_EQ(bar.OpenPopup(), nullptr);
  EXPECT_EQ(bar.HotItem(), -1);
}

TEST_F(MenuWindowTest, APopupStaysWhenThePointerComesBackWithinTheSecond) {
  CWndMenu& bar = Menu(kBar);
  CPopMenu* popup = PointAt(bar, 0);
  ASSERT_NE(popup, nullptr);
  testsupport::InjectMouseMove(bar, {-200, 300});
  Pump();
  Advance(600);
  EXPECT_EQ(PointAt(bar, 0), popup);
  EXPECT_FALSE(bar.IsCloseTimerRunning());
  Advance(5000);
  EXPECT_EQ(bar.OpenPopup(), popup);
  // Back inside the popup, away again, and back within the second: it stays.
  MoveInto(*popup, 0);
  EXPECT_EQ(popup->HotItem(), 0);
  testsupport::InjectMouseMove(*popup, {-300, 300});
  Pump();
  EXPECT_TRUE(popup->IsSelfCloseTimerRunning());
  Advance(900);
  MoveInto(*popup, 0);
  Advance(5000);
  EXPECT_EQ(bar.OpenPopup(), popup);
}

TEST_F(MenuWindowTest, APopupLeftForASecondClosesItselfAndTheBarForgetsItsEntry) {
  CWndMenu& bar = Menu(kBar);
  CPopMenu* popup = PointAt(bar, 0);
  ASSERT_NE(popup, nullptr);
  MoveInto(*popup, 2);  // Recent opens its own popup
  CPopMenu* child = popup->ChildPopup();
  ASSERT_NE(child, nullptr);
  const Rect entry = popup->ItemRects()[2];
  EXPECT_EQ((Point{child->WindowRect().left, child->WindowRect().top}),
            popup->ClientToScreen({entry.right, entry.top}));
  MoveInto(*child, 0);
  testsupport::InjectMouseMove(*child, {-300, 300});
  Pump();
  Advance(999);
  EXPECT_NE(bar.OpenPopup(), nullptr);
  Advance(1);
  // The child tells its opener, which tells the bar: the whole cascade goes.
  EXPECT_EQ(bar.OpenPopup(), nullptr);
  EXPECT_EQ(bar.HotItem(), -1);
}

TEST_F(MenuWindowTest, ClickingAPopupEntryRunsItsStepAndClosesTheCascade) {
  CWndMenu& bar = Menu(kBar);
  CPopMenu* popup = PointAt(bar, 0);
  ASSERT_NE(popup, nullptr);
  MoveInto(*popup, 2);
  CPopMenu* child = popup->ChildPopup();
  ASSERT_NE(child, nullptr);
  MoveInto(*child, 0);
  ClickAt(*child, Inside(child->ItemRects()[0]));
  EXPECT_THAT(Messages(), ElementsAre(u"one"));
  EXPECT_EQ(bar.OpenPopup(), nullptr);
  EXPECT_EQ(bar.HotItem(), -1);
}

TEST_F(MenuWindowTest, OnlyAReleaseOnTheHotEntryWithoutSubEntriesRunsAnything) {
  CWndMenu& bar = Menu(kBar);
  // An entry with sub-entries.
  PointAt(bar, 0);
  ClickAt(bar, Inside(bar.ItemRects()[0]));
  // A separator is never highlighted.
  PointAt(bar, 2);
  EXPECT_EQ(bar.HotItem(), 0);
  ClickAt(bar, Inside(bar.ItemRects()[2]));
  // Pressed on Help, released on File.
  PointAt(bar, 3);
  testsupport::InjectMouseDown(bar, Inside(bar.ItemRects()[3]));
  testsupport::InjectMouseUp(bar, Inside(bar.ItemRects()[0]));
  Pump();
  // A separator in a popup.
  CPopMenu* popup = PointAt(bar, 0);
  ASSERT_NE(popup, nullptr);
  MoveInto(*popup, 1);
  EXPECT_EQ(popup->HotItem(), -1);
  ClickAt(*popup, Inside(popup->ItemRects()[1]));
  EXPECT_THAT(Messages(), IsEmpty());
  // And a real click on a bar entry.
  PointAt(bar, 3);
  ClickAt(bar, Inside(bar.ItemRects()[3]));
  EXPECT_THAT(Messages(), ElementsAre(u"help"));
}

TEST_F(MenuWindowTest, ABarEntryGoesToTheNextPage) {
  CWndMenu& bar = Menu(kBar);
  PointAt(bar, 1);
  ClickAt(bar, Inside(bar.ItemRects()[1]));
  ASSERT_NE(View().GetCurrentPage(), nullptr);
  EXPECT_EQ(View().GetCurrentPage()->GetId(), kNextPage);
}

TEST_F(MenuWindowTest, TheHotEntryTakesItsColourAndAClearMenuShowsThePage) {
  CWndMenu& bar = Menu(kBar);
  const Rect help = bar.ItemRects()[3];
  const Point corner{help.left + 2, help.top + 2};
  EXPECT_EQ(testsupport::GrabWindow(bar).At(corner.x, corner.y), 0xEFEBDEFFu);
  PointAt(bar, 3);
  EXPECT_EQ(testsupport::GrabWindow(bar).At(corner.x, corner.y), kRedPixel);

  // Without colours the page shows through the bar and through its highlighted entry.
  CWndMenu& clear = Menu(kClear);
  EXPECT_EQ(testsupport::GrabWindow(clear).At(corner.x, corner.y), kGreenPixel);
  const platform::RgbaImage page = testsupport::GrabWindow(Page());
  EXPECT_EQ(page.At(300 + corner.x, 400 + corner.y), kGreenPixel);
  PointAt(clear, 3);
  EXPECT_EQ(clear.HotItem(), 3);
  EXPECT_EQ(testsupport::GrabWindow(clear).At(corner.x, corner.y), kGreenPixel);
  // A popup without a colour shows the page where it lies over it.
  CPopMenu* popup = PointAt(clear, 0);
  ASSERT_NE(popup, nullptr);
  const Rect open = popup->ItemRects()[0];
  EXPECT_EQ(testsupport::GrabWindow(*popup).At(open.left + 4, open.top + 3), kGreenPixel);
}

// A menu on the second page, stored at the authoring tool's default size rather than its bar's.
Bytes SecondPageMenuTitle() {
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 400});
  PlateFields root = TitleNode(1, u"Menus");
  root.background = kGreenPage;
  w.Plate("TITL", root);
  w.Plate("PAGE", Node(kPage, 1));
  w.Plate("PAGE", Node(kNextPage, 1));
  w.Content(kObjectMenu, w.ContentBody(Base(kBar, kNextPage), {.x = 20, .y = 20, .width = 100, .height = 50},
                                       w.MenuOwn(BarMenu(0x11))));
  return w.Build();
}

// Printing draws a page whose menu never had a window as the page shows it later: the bar at
// the size its entries need.
TEST_F(MenuWindowTest, APageRenderingGivesAMenuWithoutAWindowItsBarsSize) {
  ASSERT_TRUE(Start(AddTitle("second.qzt", SecondPageMenuTitle())));
  auto* second = dynamic_cast<CPlate*>(app_->TitleData().FindObjectById(kNextPage));
  ASSERT_NE(second, nullptr);
  const auto render = [&](CWndPage* window) {
    auto bitmap = std::make_unique<platform::Bitmap>(400, 120);
    platform::DeviceContext dc(*bitmap);
    RenderPageToBitmap(dc, window, *second, -1, -1, 0, 0, false);
    return bitmap;
  };
  const auto printed = render(nullptr);
  Page().SetPage(second, true, true);
  Pump();
  EXPECT_GT(Menu(kBar).WindowRect().Width(), 100);
  const auto shown = render(&Page());
  for (int y = 0; y < 120; ++y) {
    for (int x = 0; x < 400; ++x) ASSERT_EQ(printed->PixelColor(x, y), shown->PixelColor(x, y)) << x << "," << y;
  }
}

}  // namespace
}  // namespace shelltest::menu_window_test
