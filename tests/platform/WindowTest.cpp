/*
 * Checks the Window layer on the headless application. The fixture builds a top-level frame of 300
 * × 200 at (100, 50), holding three children created in the order a, b, c: a and b overlap on a 50
 * × 50 square and c stands apart. It then pumps the loop and clears the log, so each test begins
 * with a quiet tree. RecordingWindow writes each notice into the shared log as "name:event", so a
 * test can check which notices come, their order and their coordinates. The tests go through
 * z-order, hit testing, geometry, showing, capture, focus, injected input, destruction,
 * reparenting, lookup and invalidation, then painting through a DeviceContext into the grabbed
 * picture and the desktop's back buffer.
 */
#include "platform/win/DeviceContext.h"
#include "platform/win/Dispatcher.h"
#include "platform/win/Input.h"
#include "platform/win/Window.h"
#include "platform/win/WindowPicture.h"
#include "tests/platform/RecordingWindow.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/InputInjector.h"

#include <QBackingStore>
#include <QImage>
#include <QResizeEvent>
#include <QWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace window_test {

namespace {

using platform::Point;
using platform::Rect;
using platform::Window;
using ::testing::ElementsAre;
using testsupport::RecordingWindow;

class WindowTest : public testsupport::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ASSERT_TRUE(frame_.CreateChild(nullptr, Rect::FromSize(100, 50, 300, 200)));
    ASSERT_TRUE(a_.CreateChild(&frame_, Rect::FromSize(0, 0, 100, 100)));
    ASSERT_TRUE(b_.CreateChild(&frame_, Rect::FromSize(50, 50, 100, 100)));
    ASSERT_TRUE(c_.CreateChild(&frame_, Rect::FromSize(200, 0, 50, 50)));
    // The pump delivers the notices that creation queued, and clearing the log then drops them.
    Pump();
    log_.clear();
  }
  // Every window must be a RecordingWindow for the cast to hold. The frame's children here are a,
  // b and c only.
  static std::vector<std::string> Names(const std::vector<Window*>& windows) {
    std::vector<std::string> names;
    for (Window* window : windows) names.push_back(static_cast<RecordingWindow*>(window)->Name());
    return names;
  }
  // Declared first, so it is built before and destroyed after the windows that log into it.
  std::vector<std::string> log_;
  RecordingWindow frame_{&log_, "frame"};
  RecordingWindow a_{&log_, "a"};
  RecordingWindow b_{&log_, "b"};
  RecordingWindow c_{&log_, "c"};
};

TEST_F(WindowTest, NewChildrenGoOnTopAndZOrderCanChange) {
  // Children are listed topmost first. Each new child goes on top, so c, created last, leads.
  EXPECT_THAT(Names(frame_.Children()), ElementsAre("c", "b", "a"));
  a_.BringToTop();
  EXPECT_THAT(Names(frame_.Children()), ElementsAre("a", "c", "b"));
  a_.SendToBottom();
  EXPECT_THAT(Names(frame_.Children()), ElementsAre("c", "b", "a"));
  // Starting from c, b, a, c goes just below a, which is at the bottom, so the order becomes b, a,
  // c.
  c_.PlaceBelow(a_);
  EXPECT_THAT(Names(frame_.Children()), ElementsAre("b", "a", "c"));
}

TEST_F(WindowTest, ChildAndWindowFromPointFollowZOrderVisibilityAndEnabledState) {
  // (60, 60) lies inside a (0 to 100) and inside b (50 to 150). (160, 160) lies past b's edge at
  // 150, so no child holds it.
  EXPECT_EQ(frame_.ChildFromPoint({60, 60}), &b_) << "b lies above a where they overlap";
  a_.BringToTop();
  EXPECT_EQ(frame_.ChildFromPoint({60, 60}), &a_);
  EXPECT_EQ(frame_.ChildFromPoint({160, 160}), nullptr);
  a_.Show(false);
  EXPECT_EQ(frame_.ChildFromPoint({60, 60}), &b_) << "hidden windows are not hit";

  const Point origin = frame_.ClientToScreen({0, 0});
  // WindowFromPoint takes screen coordinates, so the frame's screen origin is added. Where no
  // child lies, the frame itself is found.
  EXPECT_EQ(platform::WindowFromPoint({origin.x + 60, origin.y + 60}), &b_);
  EXPECT_EQ(platform::WindowFromPoint({origin.x + 160, origin.y + 160}), &frame_);
  b_.Enable(false);
  // a is still hidden, so with b disabled the point falls through to the frame, not to a.
  EXPECT_EQ(platform::WindowFromPoint({origin.x + 60, origin.y + 60}), &frame_);
  // Five pixels above and to the left of the frame, no window is found.
  EXPECT_EQ(platform::WindowFromPoint({origin.x - 5, origin.y - 5}), nullptr);
}

TEST_F(WindowTest, GeometryIsInClientCoordinatesAndMovesNotifyAtOnce) {
  // WindowRect is in the parent's client coordinates. ClientRect always starts at 0, 0.
  EXPECT_EQ(b_.WindowRect(), Rect::FromSize(50, 50, 100, 100));
  EXPECT_EQ(b_.ClientRect(), Rect::FromSize(0, 0, 100, 100));
  EXPECT_EQ(frame_.WindowRect(), Rect::FromSize(100, 50, 300, 200));
  const Point frame_origin = frame_.ClientToScreen({0, 0});
  // b's screen point is the frame's origin plus b's offset of 50 and the point (1, 2), giving 51
  // and 52.
  EXPECT_EQ(b_.ClientToScreen({1, 2}), (Point{frame_origin.x + 51, frame_origin.y + 52}));
  EXPECT_EQ(b_.ScreenToClient(b_.ClientToScreen({7, 9})), (Point{7, 9}));
  b_.Move(Rect::FromSize(10, 20, 30, 40));
  // Move sends its notices at once, with no pump, in the order move then size.
  EXPECT_THAT(log_, ElementsAre("b:move 10,20", "b:size 30x40"));
  log_.clear();
  // The position is unchanged, so no notice is sent.
  b_.SetPosition({10, 20});
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(b_.WindowRect(), Rect::FromSize(10, 20, 30, 40));
}

// A frame the program resizes past the largest size it told the desktop, then back towards it:
// the window goes straight to the size asked. A limit put in place before the window has that
// size would resize it first, and the desktop would tell that in-between size after the one
// asked, so the program would fit the frame to a size it no longer has.
TEST_F(WindowTest, AFrameMovedWithinItsLimitsGoesStraightToTheSizeAsked) {
  Window frame;
  platform::WindowParams params;
  params.kind = platform::WindowKind::Frame;
  params.style = platform::WS_FRAME_DEFAULT;
  params.rect = Rect::FromSize(20, 30, 789, 604);
  ASSERT_TRUE(frame.Create(params));
  frame.Show(true);
  // The frame is moved past the limit set next: 1270 is wider than the 806 the limit allows.
  frame.Move(Rect::FromSize(20, 30, 1270, 1000));
  frame.SetMaxTrackSize(platform::Size{806, 1004});
  Pump();
  // Records the size of every resize event the widget gets. Returning false lets each event still
  // reach the widget.
  struct SizesSeen : QObject {
    QWidget* widget = nullptr;
    std::vector<std::string> sizes;
    bool eventFilter(QObject* object, QEvent* event) override {
      if (object == widget && event->type() == QEvent::Resize) {
        const QSize size = static_cast<QResizeEvent*>(event)->size();
        sizes.push_back(std::to_string(size.width()) + "x" + std::to_string(size.height()));
      }
      return false;
    }
  } seen;
  seen.widget = platform::detail::WindowAccess::Widget(frame);
  ASSERT_NE(seen.widget, nullptr);
  seen.widget->installEventFilter(&seen);
  for (const Rect& asked :
       {Rect::FromSize(26, 20, 1253, 980), Rect::FromSize(26, 20, 700, 500), Rect::FromSize(10, 10, 1100, 1010)}) {
    seen.sizes.clear();
    frame.Move(asked);
    EXPECT_THAT(seen.sizes, ElementsAre(std::to_string(asked.Width()) + "x" + std::to_string(asked.Height())));
    EXPECT_EQ(frame.WindowRect(), asked);
  }
  seen.widget->removeEventFilter(&seen);
  frame.Destroy();
}

TEST_F(WindowTest, ShowAndHideNotifyAndHiddenParentsHideChildren) {
  a_.Show(false);
  // Hiding a window that is already hidden sends no second notice.
  a_.Show(false);
  a_.Show(true);
  EXPECT_THAT(log_, ElementsAre("a:hidden", "a:shown"));
  frame_.Show(false);
  // IsVisible is the window's own flag, and IsShown also needs every ancestor shown.
  EXPECT_TRUE(a_.IsVisible());
  EXPECT_FALSE(a_.IsShown());
}

TEST_F(WindowTest, HiddenChildrenStayHiddenWhenTheirFrameAppears) {
  RecordingWindow top(&log_, "top");
  RecordingWindow hidden(&log_, "hidden");
  RecordingWindow shown(&log_, "shown");
  ASSERT_TRUE(top.CreateChild(nullptr, Rect::FromSize(0, 0, 80, 80), false));
  ASSERT_TRUE(hidden.CreateChild(&top, Rect::FromSize(0, 0, 10, 10), false));
  ASSERT_TRUE(shown.CreateChild(&top, Rect::FromSize(0, 0, 10, 10), true));
  top.Show(true);
  // hidden was created with visibility false and stays hidden when its top-level window is shown,
  // while its shown sibling appears.
  EXPECT_FALSE(platform::detail::WindowAccess::Widget(hidden)->isVisible());
  EXPECT_TRUE(platform::detail::WindowAccess::Widget(shown)->isVisible());
  hidden.Destroy();
  // The same object is created again, this time visible.
  ASSERT_TRUE(hidden.CreateChild(&top, Rect::FromSize(0, 0, 10, 10), true));
  EXPECT_TRUE(hidden.IsShown()) << "a window created again starts afresh";
}

TEST_F(WindowTest, TopLevelWindowsAreCreatedHidden) {
  RecordingWindow top(&log_, "top");
  platform::WindowParams params;
  params.kind = platform::WindowKind::Frame;
  params.rect = Rect::FromSize(0, 0, 50, 50);
  // The request to be visible is not honoured at creation: a frame waits for Show.
  params.visible = true;
  ASSERT_TRUE(top.Create(params));
  EXPECT_FALSE(top.IsVisible());
}

TEST_F(WindowTest, ChildWithoutParentIsRefused) {
  RecordingWindow orphan;
  platform::WindowParams params;
  params.kind = platform::WindowKind::Child;
  // A child kind with no parent is refused, and the object stays uncreated.
  EXPECT_FALSE(orphan.Create(params));
  EXPECT_FALSE(orphan.IsCreated());
}

TEST_F(WindowTest, CaptureTakesEveryMouseEventAndLosingItIsNoticed) {
  a_.SetCapture();
  EXPECT_EQ(Window::Capture(), &a_);
  // The move is aimed at c, at (10, 10). c lies at x 200 in the frame and a at 0, so a receives it
  // at 210, 10.
  testsupport::InjectMouseMove(c_, {10, 10});
  Pump();
  EXPECT_THAT(log_, ElementsAre("a:move@210,10")) << "the capture gets the move in its own coordinates";
  log_.clear();
  b_.SetCapture();
  // The old holder is told that the capture went to another window.
  EXPECT_THAT(log_, ElementsAre("a:capturelost to"));
  log_.clear();
  Window::ReleaseCapture();
  // After a release, the notice names no new holder.
  EXPECT_THAT(log_, ElementsAre("b:capturelost"));
  EXPECT_EQ(Window::Capture(), nullptr);
  log_.clear();
  testsupport::InjectMouseMove(c_, {10, 10});
  Pump();
  EXPECT_THAT(log_, ElementsAre("c:move@10,10"));
}

TEST_F(WindowTest, HidingOrDestroyingTheCaptureReleasesIt) {
  a_.SetCapture();
  a_.Show(false);
  EXPECT_EQ(Window::Capture(), nullptr);
  // When the capture holder is hidden, the capture is lost before the hidden notice is sent.
  EXPECT_THAT(log_, ElementsAre("a:capturelost", "a:hidden"));
  log_.clear();
  b_.SetCapture();
  b_.Destroy();
  // When the holder is destroyed, the destroy notice comes first and the capture loss after it.
  EXPECT_THAT(log_, ElementsAre("b:destroy", "b:capturelost"));
  EXPECT_EQ(Window::Capture(), nullptr);
}

TEST_F(WindowTest, FocusMovesWithNoticesToBothWindowsAndKeysFollowIt) {
  a_.SetFocus();
  // The first focus comes from no window, so the notice names none.
  EXPECT_THAT(log_, ElementsAre("a:setfocus"));
  log_.clear();
  b_.SetFocus();
  EXPECT_THAT(log_, ElementsAre("a:killfocus to", "b:setfocus from"));
  EXPECT_TRUE(b_.HasFocus());
  EXPECT_EQ(Window::Focus(), &b_);
  log_.clear();
  testsupport::InjectKeyPress('A', platform::MOD_SHIFT);
  Pump();
  // Shift with 'A' gives key code 65 and the character 65, the capital letter. Every notice goes
  // to b, which holds the focus.
  EXPECT_THAT(log_, ElementsAre("b:keydown 65 shift", "b:char 65", "b:keyup 65"));
  b_.Destroy();
  // Destroying the focus holder leaves no window with the focus.
  EXPECT_EQ(Window::Focus(), nullptr);
}

TEST_F(WindowTest, MouseEventsOfEveryKind) {
  testsupport::InjectDoubleClick(a_, {3, 4}, testsupport::Button::Left, platform::MOD_CONTROL);
  testsupport::InjectClick(a_, {5, 6}, testsupport::Button::Right);
  testsupport::InjectWheel(a_, {5, 6}, -240);
  Pump();
  // The second press of the double click comes as ldbl in place of a second ldown. Only the first
  // entry shows the Ctrl modifier.
  EXPECT_THAT(log_, ElementsAre("a:ldown@3,4 ctrl", "a:lup@3,4", "a:ldbl@3,4", "a:lup@3,4", "a:rdown@5,6", "a:rup@5,6",
                                "a:wheel -240"));
}

TEST_F(WindowTest, DisabledWindowsGetNoInput) {
  a_.Enable(false);
  EXPECT_FALSE(a_.IsEnabled());
  testsupport::InjectClick(a_, {3, 4});
  Pump();
  EXPECT_TRUE(log_.empty());

  // Nor do the windows inside a disabled frame (a modal window has disabled it), though
  // each is enabled itself.
  a_.Enable(true);
  b_.SetFocus();
  log_.clear();
  frame_.Enable(false);
  EXPECT_TRUE(b_.IsEnabled());
  testsupport::InjectClick(b_, {3, 4});
  // The key is aimed at b, which holds the focus. The disabled frame must still keep it from b.
  testsupport::InjectKeyPress('A', 0, &b_);
  Pump();
  EXPECT_TRUE(std::none_of(log_.begin(), log_.end(), [](const std::string& entry) { return entry.starts_with("b:"); }))
      << ::testing::PrintToString(log_);
  frame_.Enable(true);
  testsupport::InjectClick(b_, {3, 4});
  Pump();
  EXPECT_TRUE(std::any_of(log_.begin(), log_.end(), [](const std::string& entry) { return entry.starts_with("b:"); }))
      << ::testing::PrintToString(log_);
}

TEST_F(WindowTest, KeysCarryVirtualKeyCodesAndModifiers) {
  a_.SetFocus();
  log_.clear();
  struct Case {
    int key;
    unsigned modifiers;
    std::string expected;
  };
  // Alt adds "sys" to the notice. The code 101 for VK_NUMPAD0 + 5 puts VK_NUMPAD0 at 96.
  const Case cases[] = {
      {platform::VK_F1, 0, "a:keydown 112"},
      {platform::VK_LEFT, platform::MOD_ALT, "a:keydown 37 alt sys"},
      {platform::VK_DELETE, platform::MOD_CONTROL | platform::MOD_SHIFT, "a:keydown 46 ctrl shift"},
      {platform::VK_NUMPAD0 + 5, 0, "a:keydown 101"},
      {platform::VK_ESCAPE, 0, "a:keydown 27"},
      {platform::VK_TAB, platform::MOD_SHIFT, "a:keydown 9 shift"},
  };
  for (const Case& c : cases) {
    log_.clear();
    testsupport::InjectKeyDown(c.key, c.modifiers);
    Pump();
    ASSERT_FALSE(log_.empty()) << c.expected;
    EXPECT_EQ(log_.front(), c.expected);
    // CurrentModifiers reports the modifiers held while the key is down.
    EXPECT_EQ(platform::CurrentModifiers(), c.modifiers) << c.expected;
    // The key is released with no modifiers, so each case starts clean, and the last check finds
    // 0.
    testsupport::InjectKeyUp(c.key, 0);
    Pump();
  }
  EXPECT_EQ(platform::CurrentModifiers(), 0u);
}

TEST_F(WindowTest, DestroyingAParentDestroysItsChildrenAfterIt) {
  RecordingWindow grandchild(&log_, "g");
  ASSERT_TRUE(grandchild.CreateChild(&a_, Rect::FromSize(0, 0, 10, 10)));
  log_.clear();
  a_.Destroy();
  // The parent's destroy notice comes before its child's. The destroyed child also leaves the
  // frame's list.
  EXPECT_THAT(log_, ElementsAre("a:destroy", "g:destroy"));
  EXPECT_FALSE(grandchild.IsCreated());
  EXPECT_THAT(Names(frame_.Children()), ElementsAre("c", "b"));
}

TEST_F(WindowTest, CloseMessageDestroysByDefault) {
  // With no handler of its own, the posted close destroys the frame and its children once the loop
  // delivers it.
  frame_.Post(platform::WM_CLOSE);
  Pump();
  EXPECT_FALSE(frame_.IsCreated());
  EXPECT_FALSE(a_.IsCreated());
}

TEST_F(WindowTest, ReparentingKeepsPositionAndVisibility) {
  c_.SetParent(&a_);
  EXPECT_EQ(c_.Parent(), &a_);
  // c keeps the same rectangle numbers, which are now taken within a's client area.
  EXPECT_EQ(c_.WindowRect(), Rect::FromSize(200, 0, 50, 50));
  EXPECT_TRUE(c_.IsVisible());
  EXPECT_THAT(Names(frame_.Children()), ElementsAre("b", "a"));
  EXPECT_THAT(Names(a_.Children()), ElementsAre("c"));
  EXPECT_TRUE(c_.IsDescendantOf(&frame_));
  // c is now a's child, so moving a under c is refused, and a keeps the frame as parent.
  a_.SetParent(&c_);
  EXPECT_EQ(a_.Parent(), &frame_) << "a window cannot move under its own descendant";
}

TEST_F(WindowTest, FindTopLevelWindowByClassAndCaption) {
  RecordingWindow top(&log_, "top");
  platform::WindowParams params;
  params.kind = platform::WindowKind::Frame;
  params.class_name = u"MarivelMainFrame";
  params.caption = u"Caption \u00e9";
  params.rect = Rect::FromSize(0, 0, 50, 50);
  ASSERT_TRUE(top.Create(params));
  EXPECT_EQ(platform::FindTopLevelWindow(u"MarivelMainFrame", u"Caption \u00e9"), &top);
  // An empty caption matches any caption.
  EXPECT_EQ(platform::FindTopLevelWindow(u"MarivelMainFrame", u""), &top);
  EXPECT_EQ(platform::FindTopLevelWindow(u"MarivelMainFrame", u"Other"), nullptr);
  // The frame, created with no parent, is top-level and found by RecordingWindow's class name,
  // while its children are passed over.
  EXPECT_EQ(platform::FindTopLevelWindow(u"Recording", u""), &frame_) << "child windows are not top-level";
  top.SetCaption(u"Other");
  EXPECT_EQ(top.Caption(), u"Other");
  // An empty class matches any class, and the caption set just before is the one matched.
  EXPECT_EQ(platform::FindTopLevelWindow(u"", u"Other"), &top);
}

TEST_F(WindowTest, ActivatingAFrameKeepsTheFocusOfTheWindowInsideThatHadIt) {
  b_.SetFocus();
  frame_.Activate();
  EXPECT_TRUE(b_.HasFocus());
  RecordingWindow other(&log_, "other");
  ASSERT_TRUE(other.CreateChild(nullptr, Rect::FromSize(0, 0, 50, 50)));
  other.SetFocus();
  // b held the focus inside the frame, so activation kept it there. After the focus has moved to
  // another frame, activating this one gives the focus to the frame itself.
  frame_.Activate();  // the focus lay in another frame: this one takes it
  EXPECT_TRUE(frame_.HasFocus());
}

TEST_F(WindowTest, PopupsDoNotTakeTheFocusWhenActivated) {
  RecordingWindow popup(&log_, "popup");
  platform::WindowParams params;
  params.kind = platform::WindowKind::Popup;
  // For a popup, the parent is its owner, as Parent() then reports.
  params.parent = &frame_;
  params.rect = Rect::FromSize(0, 0, 40, 40);
  ASSERT_TRUE(popup.Create(params));
  a_.SetFocus();
  popup.Show(true);
  popup.Activate();
  // Showing and activating the popup leave the focus where it was.
  EXPECT_EQ(Window::Focus(), &a_);
  EXPECT_EQ(popup.Parent(), &frame_);
  EXPECT_THAT(Names(frame_.Children()), ElementsAre("c", "b", "a")) << "owned popups are not children";
}

TEST_F(WindowTest, TopMostFramesStayAboveOthersInWindowFromPoint) {
  RecordingWindow low(&log_, "low");
  RecordingWindow high(&log_, "high");
  ASSERT_TRUE(high.CreateChild(nullptr, Rect::FromSize(500, 500, 50, 50)));
  // high is made top-most before low is created at the same place.
  high.SetTopMost(true);
  ASSERT_TRUE(low.CreateChild(nullptr, Rect::FromSize(500, 500, 50, 50)));
  // Even brought to the top, low stays beneath the top-most frame when the point is hit-tested.
  low.BringToTop();
  EXPECT_EQ(platform::WindowFromPoint(high.ClientToScreen({5, 5})), &high);
}

TEST_F(WindowTest, InvalidationPaintsOnceAtTheNextTurn) {
  const std::uint64_t before = a_.PaintCount();
  // Two invalidations before a turn are merged into one paint, and nothing is painted until the
  // loop turns.
  a_.Invalidate();
  a_.Invalidate();
  EXPECT_EQ(a_.PaintCount(), before);
  Pump();
  EXPECT_EQ(a_.PaintCount(), before + 1);
  // Nothing is invalid after the pump, so Update paints nothing.
  a_.Update();
  EXPECT_EQ(a_.PaintCount(), before + 1) << "Update paints only what is invalid";
}

TEST_F(WindowTest, GrabGivesTheClientAreaAsRgba) {
  const platform::RgbaImage picture = testsupport::GrabWindow(b_);
  EXPECT_EQ(picture.width, 100);
  EXPECT_EQ(picture.height, 100);
  // Four bytes per pixel. At packs a pixel with alpha in its lowest byte, as the red 0xFF0000FF
  // later shows.
  ASSERT_EQ(picture.pixels.size(), 100u * 100u * 4u);
  EXPECT_EQ(picture.At(0, 0) & 0xFF, 0xFFu) << "opaque";
}

// No picture is wider or higher than the largest bitmap: a window beyond it (a damaged page's
// size) gives none, rather than gigabytes of one.
TEST_F(WindowTest, GrabOfAWindowLargerThanAnyPictureIsEmpty) {
  RecordingWindow wide;
  // One past the largest side, while still a child of the smaller a.
  ASSERT_TRUE(wide.CreateChild(&a_, Rect::FromSize(0, 0, platform::kMaxBitmapSide + 1, 10)));
  EXPECT_EQ(testsupport::GrabWindow(wide).width, 0);
  EXPECT_TRUE(testsupport::GrabWindow(wide).pixels.empty());
  // Exactly at the largest side, the grab is made.
  wide.Move(Rect::FromSize(0, 0, platform::kMaxBitmapSide, 10));
  EXPECT_EQ(testsupport::GrabWindow(wide).width, platform::kMaxBitmapSide);
}

TEST_F(WindowTest, CursorsAndScreen) {
  a_.SetCursor(platform::CursorShape::Hand);
  EXPECT_EQ(a_.GetCursor().Shape(), platform::CursorShape::Hand);
  const platform::Cursor missing = platform::Cursor::FromResource("cursors/none.cur");
  EXPECT_FALSE(missing.IsValid());
  // An invalid cursor is taken without error, in place of a shape.
  a_.SetCursor(missing);  // falls back to the arrow without failing
  EXPECT_TRUE(platform::Cursor(platform::CursorShape::Arrow).IsValid());
  {
    platform::WaitCursor outer;
    platform::WaitCursor inner;
    // WaitCursors nest, and each one counts while it is alive.
    EXPECT_EQ(platform::WaitCursor::Depth(), 2);
  }
  EXPECT_EQ(platform::WaitCursor::Depth(), 0);
  const Rect work = platform::ScreenWorkArea();
  EXPECT_FALSE(work.IsEmpty());
  // The work area is not empty and lies inside the screen.
  EXPECT_EQ(work.Intersect(platform::ScreenRect()), work);
}

}  // namespace

namespace {

// A window that fills its client area through the device context it is given.
class FilledWindow : public platform::Window {
 public:
  // Paints with whatever colour is current. SetColour does not invalidate, so the caller must, as
  // the last test does.
  explicit FilledWindow(platform::COLORREF colour) : colour_(colour) {}
  void OnPaint(platform::DeviceContext& dc) override { dc.FillRect(ClientRect(), colour_); }
  void SetColour(platform::COLORREF colour) { colour_ = colour; }

 private:
  platform::COLORREF colour_;
};

TEST_F(WindowTest, PaintsDrawThroughTheDeviceContextAndShowInTheWindowsPicture) {
  FilledWindow red(platform::RGB(255, 0, 0));
  platform::WindowParams params;
  params.kind = platform::WindowKind::Child;
  params.parent = &frame_;
  params.rect = Rect::FromSize(10, 20, 40, 30);
  params.visible = true;
  // Created visible within the frame at (10, 20), 40 × 30 in size, so it covers x 10 to 49 and y
  // 20 to 49 in the frame.
  ASSERT_TRUE(red.Create(params));
  frame_.Show(true);
  Pump();
  const platform::RgbaImage picture = testsupport::GrabWindow(frame_);
  ASSERT_GE(picture.width, 60);
  // (15, 25) and (49, 49) lie inside the red child, and (51, 51) lies just outside it.
  EXPECT_EQ(picture.At(15, 25), 0xFF0000FFu);
  EXPECT_EQ(picture.At(49, 49), 0xFF0000FFu);
  EXPECT_NE(picture.At(51, 51), 0xFF0000FFu);
}

// What the desktop shows of a window: its top-level window's back buffer, as last painted,
// not a fresh rendering.
QRgb ShownPixel(const platform::Window& window, Point client) {
  // Reads the top-level window's back buffer, with the client point mapped into the top-level
  // window's coordinates and alpha masked off.
  const QWidget* widget = platform::detail::WindowAccess::Widget(window);
  QBackingStore* store = widget ? widget->window()->backingStore() : nullptr;
  // The back buffer is read only when it is a QImage. When it is not, or there is no widget or
  // store, the result is 0.
  const auto* shown = store ? dynamic_cast<const QImage*>(store->paintDevice()) : nullptr;
  if (!shown) return 0;
  const QPoint at = widget->mapTo(widget->window(), QPoint(client.x, client.y));
  return shown->pixel(at) & 0xFFFFFF;
}

// A child painted again makes its parent paint the part beneath it first; the parent's own
// invalidation of its whole area must still be painted, not taken as done by that part.
TEST_F(WindowTest, AWholeInvalidationIsPaintedAfterAChildsPaintCoveredPartOfIt) {
  // The block lies inside the page near its lower right, covering 150 to 190 by 100 to 140.
  FilledWindow page(platform::RGB(255, 0, 0));
  FilledWindow block(platform::RGB(0, 0, 255));
  platform::WindowParams params;
  params.kind = platform::WindowKind::Child;
  params.parent = &frame_;
  params.rect = Rect::FromSize(0, 0, 200, 150);
  params.visible = true;
  ASSERT_TRUE(page.Create(params));
  params.parent = &page;
  params.rect = Rect::FromSize(150, 100, 40, 40);
  ASSERT_TRUE(block.Create(params));
  Pump();
  // A point far from the block shows the page's first colour once the first paint is done.
  ASSERT_EQ(ShownPixel(page, {10, 10}), 0xFF0000u);

  // A page change: the block shows again first, then the whole page.
  page.SetColour(platform::RGB(0, 255, 0));
  // The block is invalidated before the page, so the page's partial paint beneath the block comes
  // before its whole invalidation.
  block.Invalidate();
  page.Invalidate();
  Pump();
  EXPECT_EQ(ShownPixel(page, {10, 10}), 0x00FF00u);
  // (145, 95) lies just above and to the left of the block, inside the page's whole area but
  // outside the part beneath the block.
  EXPECT_EQ(ShownPixel(page, {145, 95}), 0x00FF00u);
  // Inside the block, its blue still shows over the page.
  EXPECT_EQ(ShownPixel(block, {5, 5}), 0x0000FFu);
}

}  // namespace

}  // namespace window_test
