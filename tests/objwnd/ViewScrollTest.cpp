// A page larger than the view scrolls: the view shows scroll bars for it, the wheel over any
// object window scrolls the view, and a larger page shown in a frame fitted to a smaller one
// scrolls in both directions.
#include <gtest/gtest.h>

#include "model/CWObject.h"
#include "objwnd/ObjectWindows.h"
#include "player/VeltryView.h"
#include "player/WndObject.h"
#include "player/WndPage.h"
#include "tests/player/ShellTestSupport.h"
#include "tests/support/InputInjector.h"

namespace shelltest::view_scroll_test {
namespace {

using namespace titlewriter;

constexpr std::int32_t kText = 40;

// Pages of the given sizes, in order; the first has a text block at (20, 20).
Bytes PagesTitle(std::vector<platform::Size> sizes) {
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 200});
  w.Plate("TITL", TitleNode(1, u"Scrolling"));
  std::int32_t id = 11;
  for (const platform::Size size : sizes) {
    PlateFields page = Node(id, 1);
    page.width = size.cx;
    page.height = size.cy;
    page.background = 0xFFFFFF;
    w.Plate("PAGE", page);
    if (id == 11) {
      w.Content(kObjectText, w.ContentBody(Base(kText, 11), {.x = 20, .y = 20, .width = 300, .height = 100},
                                           w.TextOwn({.text = "Words to scroll", .fill = 0xFFFFFF})));
    }
    ++id;
  }
  return w.Build();
}

class ViewScrollTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    RegisterObjectWindows();
  }

  CWndObject& TextWindow() {
    CWndObject* window = View().GetActivePageWnd()->FindObjectWnd(app_->TitleData().FindObjectById(kText));
    EXPECT_NE(window, nullptr);
    return *window;
  }

  // The page window's top-left corner in the view.
  platform::Point PageOrigin() {
    const platform::Rect rect = View().GetActivePageWnd()->WindowRect();
    return {rect.left, rect.top};
  }
};

TEST_F(ViewScrollTest, ATallPageScrollsByWheelOverItsObjectsAndByTheBar) {
  // 785 x 1200 on a work area of 1024 x 738: the frame is cut to 688 high.
  ASSERT_TRUE(Start(AddTitle("tall.qzt", PagesTitle({{785, 1200}}))));
  CVeltryView& view = View();
  EXPECT_TRUE(view.HasVerticalScrollBar());
  EXPECT_FALSE(view.HasHorizontalScrollBar());
  EXPECT_EQ(view.ViewClientSize().cx, 785);
  EXPECT_LT(view.ViewClientSize().cy, 1200);

  // The wheel over a text block that does not scroll itself reaches the view.
  testsupport::InjectWheel(TextWindow(), {10, 10}, -120);
  Pump();
  EXPECT_EQ(view.GetScrollPosition(), (platform::Point{0, 12}));
  EXPECT_EQ(PageOrigin(), (platform::Point{0, -12}));
  // And over the page itself.
  testsupport::InjectWheel(*view.GetActivePageWnd(), {400, 400}, 120);
  Pump();
  EXPECT_EQ(view.GetScrollPosition(), (platform::Point{0, 0}));

  // A click on the bar below its thumb pages down.
  const platform::Rect client = view.ClientRect();
  platform::Window* bar = view.ChildFromPoint({client.right - 5, client.bottom - 30});
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(bar, view.GetActivePageWnd());
  testsupport::InjectClick(*bar, {5, bar->ClientRect().bottom - 30});
  Pump();
  EXPECT_GT(view.GetScrollPosition().y, 0);
  EXPECT_EQ(PageOrigin().y, -view.GetScrollPosition().y);
}

TEST_F(ViewScrollTest, ALargerPageInAFrameFittedToASmallerOneScrollsBothWays) {
  ASSERT_TRUE(Start(AddTitle("growing.qzt", PagesTitle({{500, 400}, {785, 600}}))));
  CVeltryView& view = View();
  EXPECT_EQ(view.ViewClientSize(), (platform::Size{500, 400}));
  EXPECT_FALSE(view.HasVerticalScrollBar());
  EXPECT_FALSE(view.HasHorizontalScrollBar());

  view.GoToPage(dynamic_cast<CPlate*>(app_->TitleData().FindObjectById(12)), false, false, true);
  Pump();
  EXPECT_TRUE(view.HasVerticalScrollBar());
  EXPECT_TRUE(view.HasHorizontalScrollBar());
  const platform::Size client = view.ViewClientSize();
  EXPECT_LT(client.cx, 500);
  EXPECT_LT(client.cy, 400);
  view.ScrollToPosition({10000, 10000});
  EXPECT_EQ(view.GetScrollPosition(), (platform::Point{785 - client.cx, 600 - client.cy}));
  EXPECT_EQ(PageOrigin(), (platform::Point{client.cx - 785, client.cy - 600}));
}

}  // namespace
}  // namespace shelltest::view_scroll_test
