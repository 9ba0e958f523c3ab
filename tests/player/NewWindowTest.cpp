// Pages in frames of their own, end to end: GoTo into a named window, message windows, Exit
// inside one, the modal feedback window, and new windows over the full-screen window.
#include <gtest/gtest.h>

#include "model/Action.h"
#include "platform/win/ModalLoop.h"
#include "platform/win/Window.h"
#include "player/ActionRecord.h"
#include "player/NewWndFrame.h"
#include "player/PlayerMessages.h"
#include "player/PreviewWnd.h"
#include "player/WndPage.h"
#include "tests/player/ShellTestSupport.h"
#include "tests/support/InputInjector.h"

namespace shelltest::new_window_test {
namespace {

using namespace titlewriter;

constexpr std::int32_t kMainPage = 11, kSmallPage = 12, kLargePage = 13, kNarrowPage = 14;
constexpr std::uint32_t kBluePixel = 0x0000FFFF;  // RGBA of COLORREF 0xFF0000
constexpr std::uint32_t kGreenPixel = 0x00FF00FF;

// The first page shows "clicked" when clicked and "Tick" every second from 500 ms on; two
// more pages of their own sizes and colours open in new windows.
Bytes NewWindowTitle(std::uint32_t options = 0) {
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 200, .options = options});
  w.Plate("TITL", TitleNode(1, u"Windows"));
  w.Plate("PAGE", Node(kMainPage, 1));
  w.Action({.base = Base(20, kMainPage), .main = {.type = kActionDisplayMessage, .text = u"clicked"}});
  w.Action({.base = Base(21, kMainPage),
            .trigger = kTriggerTimer,
            .main = {.type = kActionDisplayMessage, .text = u"Tick"},
            .delay = 500,
            .period = 1000});
  PlateFields small = Node(kSmallPage, 1);
  small.width = 300;
  small.height = 200;
  small.background = 0xFF0000;
  w.Plate("PAGE", small);
  PlateFields large = Node(kLargePage, 1);
  large.width = 400;
  large.height = 300;
  large.background = 0x00FF00;
  w.Plate("PAGE", large);
  PlateFields narrow = Node(kNarrowPage, 1);
  narrow.width = 60;
  narrow.height = 100;
  w.Plate("PAGE", narrow);
  return w.Build();
}

class NewWindowTest : public ShellTest {
 protected:
  void StartTitle(std::uint32_t options = 0) {
    ASSERT_TRUE(Start(AddTitle("windows.qzt", NewWindowTitle(options))));
    ASSERT_EQ(PageId(View()), kMainPage);
  }

  CPlate* Page(std::int32_t id) { return dynamic_cast<CPlate*>(app_->TitleData().FindObjectById(id)); }
  static std::int32_t PageId(CVeltryView& view) {
    CPlate* page = view.GetCurrentPage();
    return page ? page->GetId() : 0;
  }

  // A GoTo of the page into the named window, of the size of the page unless one is given.
  CActionItem GoToWindow(std::int32_t page, const std::u16string& name) {
    CActionItem item;
    item.action_type = kActionGoTo;
    item.target_kind = kGoToNode;
    item.target = Page(page);
    item.new_window = 1;
    item.window_name = name;
    return item;
  }
  void Run(const CActionItem& item) {
    ASSERT_TRUE(PostActionRequest(View(), ActionRecord(item), View().GetActivePageWnd()));
    Pump();
  }
  int Count(const std::u16string& text) const {
    int count = 0;
    for (const auto& box : ui_.message_boxes) count += box.text == text;
    return count;
  }
};

TEST_F(NewWindowTest, GoToNamedWindowOpensItAndASecondOneReusesItWithoutResizing) {
  StartTitle();
  Run(GoToWindow(kSmallPage, u"Extra"));
  CNewWndFrame* frame = CNewWndFrame::Find(u"Extra");
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->Caption(), u"Extra");
  EXPECT_EQ(frame->ClassName(), CNewWndFrame::kClassName);
  EXPECT_TRUE(frame->IsVisible());
  ASSERT_NE(frame->GetView(), nullptr);
  CVeltryView& view = *frame->GetView();
  EXPECT_FALSE(view.IsMainView());
  EXPECT_EQ(app_->MainView(), &View()) << "the main view stays the main view";
  EXPECT_EQ(PageId(view), kSmallPage);
  EXPECT_EQ(PageId(View()), kMainPage) << "the main frame keeps its page";
  // The page's size plus the view's edge, centred in the 1024 x 738 work area.
  const platform::Rect placed = platform::Rect::FromSize(360, 267, 304, 204);
  EXPECT_EQ(frame->WindowRect(), placed);
  const platform::RgbaImage picture = testsupport::GrabWindow(*frame);
  EXPECT_EQ(picture.At(picture.width / 2, picture.height / 2), kBluePixel);

  Run(GoToWindow(kLargePage, u"Extra"));
  EXPECT_EQ(CNewWndFrame::Find(u"Extra"), frame) << "the open window of that name is reused";
  EXPECT_EQ(PageId(view), kLargePage);
  EXPECT_EQ(frame->WindowRect(), placed) << "a reused window keeps its size";
  EXPECT_EQ(testsupport::GrabWindow(*frame).At(150, 100), kGreenPixel);
}

TEST_F(NewWindowTest, NewWindowTakesTheSizeAndPlaceItsGoToAsksFor) {
  StartTitle();
  const struct {
    const char* why;
    std::int32_t width, height, left, top;
    platform::Rect expected;
  } cases[] = {
      {"page size, centred", -1, -1, -1, -1, platform::Rect::FromSize(360, 267, 304, 204)},
      {"placed at left and top", -1, -1, 100, 50, platform::Rect::FromSize(100, 50, 304, 204)},
      {"a top of -1 centres", -1, -1, 100, -1, platform::Rect::FromSize(360, 267, 304, 204)},
      {"its own size", 500, 400, 10, 20, platform::Rect::FromSize(10, 20, 504, 404)},
      // Taller than the work area less 50: cut, with room for a vertical scroll bar.
      {"cut to the work area", 300, 2000, -1, -1, platform::Rect::FromSize(351, 23, 321, 692)},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const std::u16string name = u"Window " + std::u16string(1, char16_t(u'A' + n++));
    CActionItem item = GoToWindow(kSmallPage, name);
    item.window_width = c.width;
    item.window_height = c.height;
    item.window_left = c.left;
    item.window_top = c.top;
    Run(item);
    CNewWndFrame* frame = CNewWndFrame::Find(name);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->WindowRect(), c.expected);
  }
}

// As the main frame, a new window may be made no larger than its page with the view's edge, nor
// narrower than the desktop's smallest width, 112; the limits follow the page shown in it.
TEST_F(NewWindowTest, TheLearnerMayMakeANewWindowNoLargerThanItsPageNorNarrowerThanTheDesktopAllows) {
  StartTitle();
  const struct {
    const char* why;
    std::int32_t page, width, height;
    platform::Size largest;
  } cases[] = {
      {"the page with the edges", kSmallPage, -1, -1, {304, 204}},
      // The reused window keeps its size, and its view shows the larger page in part.
      {"the next page shown in it, with room for its scroll bars", kLargePage, -1, -1, {404 + 17, 304 + 17}},
      {"the smallest width wins over a narrow page", kNarrowPage, -1, -1, {112, 104}},
      {"a size of its own changes nothing", kSmallPage, 500, 400, {304, 204}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    CActionItem item = GoToWindow(c.page, u"Extra");
    item.window_width = c.width;
    item.window_height = c.height;
    Run(item);
    CNewWndFrame* frame = CNewWndFrame::Find(u"Extra");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->MaxTrackSize(), c.largest);
    EXPECT_EQ(frame->MinTrackWidth(), 112);
  }
  EXPECT_EQ(Frame().MaxTrackSize(), (platform::Size{789, 604})) << "the main frame keeps its own";
}

// A size granted past the work area (another program's request, a window manager that keeps no
// limits) is fitted back within it, as for the main frame.
TEST_F(NewWindowTest, NewWindowGrantedMoreThanTheWorkAreaIsFittedBack) {
  StartTitle();
  Run(GoToWindow(kLargePage, u"Extra"));
  CNewWndFrame* frame = CNewWndFrame::Find(u"Extra");
  ASSERT_NE(frame, nullptr);
  const platform::Rect fitted = frame->WindowRect();
  frame->Move(platform::Rect::FromSize(fitted.left, fitted.top, 1270, 1000));
  Pump();
  const platform::Rect now = frame->WindowRect();
  EXPECT_EQ(now.Intersect(kWorkArea), now)
      << now.left << ", " << now.top << ", " << now.Width() << " x " << now.Height();
}

TEST_F(NewWindowTest, MessageWindowIsAlwaysANewFrame) {
  StartTitle();
  CActionItem message;
  message.action_type = kActionDisplayMessage;
  message.target_kind = kGoToMessageWindow;
  message.target = Page(kSmallPage);
  message.window_name = u"Note";
  Run(message);
  CNewWndFrame* first = CNewWndFrame::Find(u"Note");
  ASSERT_NE(first, nullptr);
  Run(message);
  EXPECT_TRUE(ui_.message_boxes.empty()) << "the page shows in a window, not in a message box";
  first->Post(platform::WM_CLOSE);
  Pump();
  CNewWndFrame* second = CNewWndFrame::Find(u"Note");
  ASSERT_NE(second, nullptr) << "the second message opened a window of its own";
  EXPECT_NE(second, first);
  EXPECT_EQ(PageId(*second->GetView()), kSmallPage);
}

TEST_F(NewWindowTest, ExitInsideANewWindowClosesOnlyThatWindow) {
  StartTitle();
  Run(GoToWindow(kSmallPage, u"Extra"));
  CNewWndFrame* frame = CNewWndFrame::Find(u"Extra");
  ASSERT_NE(frame, nullptr);
  CVeltryView& view = *frame->GetView();
  CActionItem exit;
  exit.action_type = kActionExit;
  ASSERT_TRUE(PostActionRequest(view, ActionRecord(exit), view.GetActivePageWnd()));
  Pump();
  EXPECT_TRUE(frame->IsClosed());
  EXPECT_EQ(CNewWndFrame::Find(u"Extra"), nullptr);
  EXPECT_TRUE(Frame().IsCreated());
  EXPECT_EQ(PageId(View()), kMainPage);
  // A window of the same name opens anew, and the closed one goes.
  Run(GoToWindow(kSmallPage, u"Extra"));
  ASSERT_NE(CNewWndFrame::Find(u"Extra"), nullptr);
  EXPECT_FALSE(CNewWndFrame::Find(u"Extra")->IsClosed());
}

TEST_F(NewWindowTest, OpeningAnotherTitleClosesTheNewWindows) {
  AddTitle("other.qzt", BuildTitle({.name = u"Other"}));
  for (const bool from_new_window : {false, true}) {
    SCOPED_TRACE(from_new_window ? "asked from the new window" : "asked from the main frame");
    StartTitle();
    Run(GoToWindow(kSmallPage, u"Extra"));
    CNewWndFrame* frame = CNewWndFrame::Find(u"Extra");
    ASSERT_NE(frame, nullptr);
    CActionItem open;
    open.action_type = kActionGoTo;
    open.target_kind = kGoToTitleFile;
    open.text = u"other.qzt";
    CVeltryView& view = from_new_window ? *frame->GetView() : View();
    ASSERT_TRUE(PostActionRequest(view, ActionRecord(open), view.GetActivePageWnd()));
    Pump();
    EXPECT_EQ(Frame().Caption(), u"Other");
    EXPECT_TRUE(frame->IsClosed()) << "no window keeps a page of the closed title";
    EXPECT_EQ(CNewWndFrame::Find(u"Extra"), nullptr);
    app_->ExitInstance();
  }
}

TEST_F(NewWindowTest, FeedbackWindowIsModalWhileTimersKeepRunning) {
  StartTitle();
  CWndPage* main_page = View().GetActivePageWnd();
  ASSERT_NE(main_page, nullptr);
  const std::int64_t start = clock_.NowMs();
  int idle_calls = 0;
  bool disabled_while_open = false;
  CNewWndFrame* feedback = nullptr;
  const platform::ModalIdleHandler previous = platform::SetModalIdleHandler([&] {
    ++idle_calls;
    feedback = CNewWndFrame::Find(u"Feedback");
    if (!feedback) return false;
    if (idle_calls == 1) {
      disabled_while_open = !Frame().IsEnabled();
      // The learner clicks the page of the main frame: nothing happens.
      testsupport::InjectClick(*main_page, {10, 10});
      return true;
    }
    // Let the page's timer tick three times, then close the window as its close command does.
    if (Count(u"Tick") < 3) return false;
    feedback->Post(platform::WM_CLOSE);
    return true;
  });
  EXPECT_TRUE(ShowFeedbackWindow(*Page(kSmallPage)));
  platform::SetModalIdleHandler(previous);

  EXPECT_TRUE(disabled_while_open) << "the main frame is disabled while the feedback window is open";
  EXPECT_EQ(Count(u"clicked"), 0) << "the main frame ignored the click";
  EXPECT_EQ(Count(u"Tick"), 3) << "the page's timer kept running";
  EXPECT_GE(clock_.NowMs() - start, 2500);
  ASSERT_NE(feedback, nullptr);
  EXPECT_TRUE(feedback->IsClosed());
  EXPECT_TRUE(Frame().IsEnabled());
  testsupport::InjectClick(*main_page, {10, 10});
  Pump();
  EXPECT_EQ(Count(u"clicked"), 1) << "after it closed the main frame takes input again";
}

TEST_F(NewWindowTest, OnlyOneFeedbackWindowAtATime) {
  StartTitle();
  bool second_refused = false;
  const platform::ModalIdleHandler previous = platform::SetModalIdleHandler([&] {
    CNewWndFrame* open = CNewWndFrame::Find(u"Feedback");
    if (!open) return false;
    second_refused = !ShowFeedbackWindow(*Page(kLargePage));
    open->Post(platform::WM_CLOSE);
    return true;
  });
  EXPECT_TRUE(ShowFeedbackWindow(*Page(kSmallPage)));
  platform::SetModalIdleHandler(previous);
  EXPECT_TRUE(second_refused);
  EXPECT_EQ(CNewWndFrame::Find(u"Feedback"), nullptr);
}

// The feedback window is owned by the main frame (or the full-screen window): an Exit on its
// page closes the feedback window, never the frame that owns it.
TEST_F(NewWindowTest, ExitInTheFeedbackWindowClosesOnlyThatWindow) {
  for (const bool full_screen : {false, true}) {
    SCOPED_TRACE(full_screen ? "full screen" : "in the main frame");
    StartTitle(full_screen ? 0x01 : 0x00);
    CNewWndFrame* feedback = nullptr;
    int idle_calls = 0;
    const platform::ModalIdleHandler previous = platform::SetModalIdleHandler([&] {
      feedback = CNewWndFrame::Find(u"Feedback");
      if (!feedback) return false;
      if (++idle_calls == 1) {
        CVeltryView& view = *feedback->GetView();
        CActionItem exit;
        exit.action_type = kActionExit;
        EXPECT_TRUE(PostActionRequest(view, ActionRecord(exit), view.GetActivePageWnd()));
        return true;
      }
      // Should the Exit not close it, the test closes it, so that it ends.
      if (idle_calls > 200) feedback->Post(platform::WM_CLOSE);
      return idle_calls <= 200;
    });
    EXPECT_TRUE(ShowFeedbackWindow(*Page(kSmallPage)));
    platform::SetModalIdleHandler(previous);
    Pump();
    ASSERT_NE(feedback, nullptr);
    EXPECT_LE(idle_calls, 200) << "the Exit did not close the feedback window";
    EXPECT_TRUE(Frame().IsCreated()) << "the Exit closed the main frame";
    EXPECT_EQ(CNewWndFrame::Find(u"Feedback"), nullptr);
    if (!Frame().IsCreated()) return;
    EXPECT_EQ(PageId(View()), kMainPage);
    app_->ExitInstance();
  }
}

TEST_F(NewWindowTest, InFullScreenNewWindowsStayOnTopAndTheSystemMenuCloseEndsTheProgram) {
  StartTitle(0x01);
  CPreviewWnd* preview = Frame().GetPreviewWnd();
  ASSERT_NE(preview, nullptr);
  Run(GoToWindow(kSmallPage, u"Extra"));
  CNewWndFrame* frame = CNewWndFrame::Find(u"Extra");
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->IsTopMostWindow());
  EXPECT_FALSE(preview->IsTopMostWindow());

  preview->Send(platform::WM_SYSCOMMAND, kCmdSysClose);
  Pump();
  EXPECT_FALSE(Frame().IsCreated()) << "closing the full-screen window closes the main frame";
}

}  // namespace
}  // namespace shelltest::new_window_test
