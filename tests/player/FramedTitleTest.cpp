// Titles laid out in frames, end to end: where each layout puts its panes, which page each
// pane shows, the split bars, zoom, centring in a larger view and the active pane.
#include <gtest/gtest.h>

#include <string>

#include "model/ActionItem.h"
#include "player/ActionRecord.h"
#include "player/NewWndFrame.h"
#include "player/PaneContainer.h"
#include "player/PaneSplitter.h"
#include "player/PlayerMessages.h"
#include "player/WndPage.h"
#include "player/WndTitle.h"
#include "tests/player/ShellTestSupport.h"
#include "tests/support/FramedTitle.h"
#include "tests/support/InputInjector.h"

namespace shelltest::framed_title_test {
namespace {

using namespace titlewriter;

// Renders a rectangle as "left,top - right,bottom" so a failed comparison prints readable
// coordinates.
std::string Describe(const platform::Rect& rect) {
  return std::to_string(rect.left) + "," + std::to_string(rect.top) + " - " + std::to_string(rect.right) + "," +
         std::to_string(rect.bottom);
}

// RGBA of a COLORREF.
std::uint32_t Rgba(std::int32_t colour) {
  const std::uint32_t c = std::uint32_t(colour);
  // COLORREF 0x00302010 (red 0x10, green 0x20, blue 0x30) becomes 0x102030FF: red to the top byte,
  // then green, blue and an opaque alpha, the form RgbaImage::At returns.
  return (c & 0xFF) << 24 | ((c >> 8) & 0xFF) << 16 | ((c >> 16) & 0xFF) << 8 | 0xFF;
}

class FramedTitleTest : public ShellTest {
 protected:
  void StartFramed(const FramedTitleSpec& spec) {
    // The spec is kept so cases can compare pane pixels with each frame's colour.
    spec_ = spec;
    ASSERT_TRUE(Start(AddTitle("framed.qzt", BuildFramedTitle(spec))));
  }

  // This is null when the view's page host is not a CWndTitle, as in a new window's view.
  CWndTitle* Layout() { return dynamic_cast<CWndTitle*>(View().GetPageHost()); }

  // The pane of the frame with that index, or -1.
  int PaneOf(std::size_t frame) {
    CWndTitle* layout = Layout();
    // Panes are matched by frame id because a pane's index need not equal its frame's index; a
    // frame with no cell gives -1.
    for (int pane = 0; layout && pane < layout->PaneCount(); ++pane) {
      if (layout->PaneFrame(pane)->GetId() == FrameId(frame)) return pane;
    }
    return -1;
  }

  // The pane's page window's rectangle in the layout's client area.
  platform::Rect PaneRect(int pane) {
    CWndPage* page = Layout()->PanePage(pane);
    const platform::Point origin = Layout()->ClientToScreen({});
    const platform::Point corner = page->ClientToScreen({});
    const platform::Rect client = page->ClientRect();
    // Both points are screen positions of client origins, so their difference is the pane's offset
    // inside the layout; the size is the page window's client size.
    return platform::Rect::FromSize(corner.x - origin.x, corner.y - origin.y, client.Width(), client.Height());
  }

  FramedTitleSpec spec_;
};

TEST_F(FramedTitleTest, EveryLayoutPlacesItsPanesAndShowsEachFramesPage) {
  using R = platform::Rect;
  const struct {
    std::int32_t layout;
    bool borders;
    std::vector<R> panes;  // by frame, in StandardFramedTitle's order
  } cases[] = {
      {1, false, {{0, 0, 250, 600}, {250, 0, 800, 600}}},
      {7, false, {{0, 0, 250, 600}, {250, 0, 800, 600}}},
      {9, false, {{0, 0, 250, 600}, {250, 0, 800, 600}}},
      {3, false, {{0, 0, 800, 150}, {0, 150, 800, 600}}},
      {5, false, {{0, 0, 800, 150}, {0, 150, 800, 600}}},
      {6, false, {{0, 0, 800, 150}, {0, 150, 800, 600}}},
      {4, false, {{0, 0, 300, 200}, {300, 0, 800, 200}, {0, 200, 300, 600}, {300, 200, 800, 600}}},
      {2, false, {{0, 0, 800, 100}, {0, 100, 200, 600}, {200, 100, 800, 600}}},
      {8, false, {{0, 0, 250, 600}, {250, 0, 800, 120}, {250, 120, 800, 600}}},
      // Borders: 7-pixel split bars between the panes, nested ones included.
      {1, true, {{0, 0, 250, 600}, {257, 0, 800, 600}}},
      {3, true, {{0, 0, 800, 150}, {0, 157, 800, 600}}},
      {4, true, {{0, 0, 300, 200}, {307, 0, 800, 200}, {0, 207, 300, 600}, {307, 207, 800, 600}}},
      {2, true, {{0, 0, 800, 100}, {0, 107, 200, 600}, {207, 107, 800, 600}}},
      {8, true, {{0, 0, 250, 600}, {257, 0, 800, 120}, {257, 127, 800, 600}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "layout " << c.layout << (c.borders ? " with borders" : ""));
    // Each case starts a new title and ends with ExitInstance, so the next Start begins without
    // the previous layout.
    StartFramed(StandardFramedTitle(c.layout, c.borders));
    CWndTitle* layout = Layout();
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->PaneCount(), int(c.panes.size()));
    EXPECT_EQ(layout->WindowRect().Width(), 800);
    EXPECT_EQ(layout->WindowRect().Height(), 600);
    // Only layouts 2 and 8 are expected to nest a second splitter in a container.
    EXPECT_EQ(layout->GetContainer() != nullptr, c.layout == 2 || c.layout == 8);
    const platform::RgbaImage picture = testsupport::GrabWindow(*layout);
    for (std::size_t frame = 0; frame < c.panes.size(); ++frame) {
      SCOPED_TRACE(::testing::Message() << "frame " << frame);
      const int pane = PaneOf(frame);
      ASSERT_GE(pane, 0);
      EXPECT_EQ(Describe(PaneRect(pane)), Describe(c.panes[frame]));
      CPlate* shown = layout->PanePage(pane)->GetCurrentPage();
      ASSERT_NE(shown, nullptr);
      EXPECT_EQ(shown->GetId(), FramePageId(frame));
      const R& r = c.panes[frame];
      // The pixel at each pane's centre must be its frame's colour, which checks that each pane
      // draws its own page where the table says.
      EXPECT_EQ(picture.At((r.left + r.right) / 2, (r.top + r.bottom) / 2), Rgba(spec_.frames[frame].colour));
    }
    app_->ExitInstance();
  }
}

TEST_F(FramedTitleTest, FrameWithoutAPlaceInTheLayoutGetsNoPane) {
  FramedTitleSpec spec = StandardFramedTitle(4);
  spec.frames[1].flags = 4;  // top, neither left nor right
  StartFramed(spec);
  ASSERT_NE(Layout(), nullptr);
  // Four frames minus the one with no cell leaves three panes.
  EXPECT_EQ(Layout()->PaneCount(), 3);
  EXPECT_EQ(PaneOf(1), -1) << "a frame flagged only top has no cell in a four-frame layout";
  // Its page cannot be shown in the main view: nothing happens.
  CPlate* page = dynamic_cast<CPlate*>(app_->TitleData().FindObjectById(FramePageId(1)));
  EXPECT_EQ(View().GoToPage(page, true, false, true), nullptr);
}

TEST_F(FramedTitleTest, ZoomScalesTheLayoutAndItsSplitBars) {
  StartFramed(StandardFramedTitle(1, true));
  // The frames are made again at 150 %.
  View().GoToPage(nullptr, false, false, false);
  View().SetZoom(150);
  View().Send(kMsgShowCurrentPage);
  Pump();
  CWndTitle* layout = Layout();
  ASSERT_NE(layout, nullptr);
  // At 150 % the 800x600 page becomes 1200x900 and the 7-pixel bar becomes 10 (7 × 1.5 = 10.5,
  // truncated); the left pane grows from 250 to 375, so the right one starts at 375 + 10 = 385.
  EXPECT_EQ(layout->GetPageWidth(), 1200);
  EXPECT_EQ(layout->GetPageHeight(), 900);
  EXPECT_EQ(layout->GetSplitBar(), 10);
  EXPECT_EQ(Describe(PaneRect(PaneOf(0))), Describe({0, 0, 375, 900}));
  EXPECT_EQ(Describe(PaneRect(PaneOf(1))), Describe({385, 0, 1200, 900}));
}

TEST_F(FramedTitleTest, LayoutIsCentredInALargerViewAndSplitBarsCannotBeDragged) {
  StartFramed(StandardFramedTitle(1, true));
  CWndTitle* layout = Layout();
  ASSERT_NE(layout, nullptr);
  View().Move(platform::Rect::FromSize(2, 2, 1000, 700));
  Pump();
  // The view's client is 1000x700, so the 800x600 layout is centred with (1000 − 800) / 2 = 100 on
  // the left and (700 − 600) / 2 = 50 on top.
  EXPECT_EQ(Describe(layout->WindowRect()), Describe(platform::Rect::FromSize(100, 50, 800, 600)));
  const platform::RgbaImage picture = testsupport::GrabWindow(View());
  EXPECT_EQ(picture.At(50, 50), 0x808080FFu) << "the view's surround is grey";

  const platform::Rect before = PaneRect(PaneOf(1));
  // x = 253 lies inside the split bar from 250 to 257; dragging it to 400 must leave both panes
  // unchanged.
  testsupport::InjectMouseDown(*layout, {253, 300});
  testsupport::InjectMouseMove(*layout, {400, 300});
  testsupport::InjectMouseUp(*layout, {400, 300});
  Pump();
  EXPECT_EQ(Describe(PaneRect(PaneOf(1))), Describe(before));
  EXPECT_EQ(Describe(PaneRect(PaneOf(0))), Describe({0, 0, 250, 600}));
}

TEST_F(FramedTitleTest, ActivePaneFollowsTheFocusAndPageChanges) {
  StartFramed(StandardFramedTitle(8));
  CWndTitle* layout = Layout();
  ASSERT_NE(layout, nullptr);
  const struct {
    std::size_t frame;
    int row, column;  // in the splitter that holds the pane
  } cases[] = {{2, 1, 0}, {0, 0, 0}, {1, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "frame " << c.frame);
    CWndPage* page = layout->PanePage(PaneOf(c.frame));
    // A click inside each page window makes its pane active. Row and column are read from the
    // splitter that holds the pane, so frame 0 in the outer splitter and frame 1 in the nested one
    // both report 0,0.
    testsupport::InjectClick(*page, {5, 5});
    Pump();
    int row = -1, column = -1;
    EXPECT_EQ(layout->GetActivePane(&row, &column), page);
    EXPECT_EQ(row, c.row);
    EXPECT_EQ(column, c.column);
    EXPECT_EQ(View().GetActivePageWnd(), page);
    EXPECT_EQ(View().GetCurrentPage()->GetId(), FramePageId(c.frame));
  }
  // The nested splitter answers for its own panes only.
  EXPECT_EQ(layout->GetContainer()->GetSplitter()->GetActivePane(), layout->PanePage(PaneOf(1)));
  layout->SetActivePane(0, 0);
  // Making the outer splitter's pane 0,0 active leaves the nested splitter with no active pane.
  EXPECT_EQ(layout->GetContainer()->GetSplitter()->GetActivePane(), nullptr);

  // Going to a frame's page makes its pane the active one.
  CPlate* page = dynamic_cast<CPlate*>(app_->TitleData().FindObjectById(FramePageId(2)));
  // GoToPage returns the page window of the pane that shows the frame's page.
  EXPECT_EQ(View().GoToPage(page, true, false, true), layout->PanePage(PaneOf(2)));
  EXPECT_EQ(View().GetActivePageWnd(), layout->PanePage(PaneOf(2)));
}

TEST_F(FramedTitleTest, NewWindowShowsAFramesPageInOnePageWindow) {
  StartFramed(StandardFramedTitle(4));
  CActionItem item;
  item.action_type = kActionGoTo;
  item.target_kind = kGoToNode;
  item.target = app_->TitleData().FindObjectById(FramePageId(3));
  item.new_window = 1;
  item.window_name = u"Frame page";
  ASSERT_TRUE(PostActionRequest(View(), ActionRecord(item), View().GetActivePageWnd()));
  Pump();
  CNewWndFrame* frame = CNewWndFrame::Find(u"Frame page");
  ASSERT_NE(frame, nullptr);
  auto* page = dynamic_cast<CWndPage*>(frame->GetView()->GetPageHost());
  ASSERT_NE(page, nullptr) << "a new window's view never lays out frames";
  EXPECT_EQ(page->GetCurrentPage()->GetId(), FramePageId(3));
  // 500 matches frame 3's pane width in layout 4 without borders, from x 300 to 800.
  EXPECT_EQ(page->GetPageWidth(), 500);
  EXPECT_NE(Layout(), nullptr) << "the main view keeps its layout";
}

}  // namespace
}  // namespace shelltest::framed_title_test
