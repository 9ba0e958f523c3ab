// The object window base on the virtual clock, over objects of titles made by the title
// writer, on a small page window that runs show and hide transitions and animations the way
// the page window does: one step of each every 10 ms.
#include "player/WndObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "model/Action.h"
#include "model/CWObject.h"
#include "model/Plate.h"
#include "model/TitleData.h"
#include "platform/win/Input.h"
#include "player/WndObjectPage.h"
#include "player/WndPlaceholder.h"
#include "tests/player/TestObjectPage.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/InputInjector.h"
#include "tests/support/TitleWriter.h"

namespace wnd_object_test {

using namespace titlewriter;
using platform::Rect;
using platform::TimerSpace;

namespace {

constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;

// An object window that draws itself in one colour (red unless told) and notes the status of
// every WM_SHOWWINDOW.
class TestObjectWnd : public CWndObject {
 public:
  void Draw(platform::DeviceContext& dc, int x, int y, bool force) override {
    if (CanDrawInto(force)) dc.FillRect(Rect::FromSize(x, y, GetPageRect().Width(), GetPageRect().Height()), colour);
  }
  std::vector<std::int64_t> statuses;
  platform::COLORREF colour = 0x0000FF;

 protected:
  void PaintContent(platform::DeviceContext& dc) override { dc.FillRect(ClientRect(), colour); }
  platform::LRESULT OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) override {
    if (message == platform::WM_SHOWWINDOW && lparam != 0) statuses.push_back(lparam);
    return CWndObject::OnMessage(message, wparam, lparam);
  }
};

class TestPage : public testsupport::TestObjectPage {
 public:
  using TestObjectPage::TestObjectPage;
  TestObjectWnd& Add(CCWObject& model) { return AddWindow<TestObjectWnd>(model); }
};

struct ObjectSpec {
  std::int32_t id;
  std::int32_t kind = kObjectImage;
  ContentFields content;
  std::int32_t parent = 3;
};

struct ActionSpec {
  std::int32_t id;
  std::int32_t owner;
  std::int32_t trigger;
  std::int32_t delay = 0;
  std::int32_t type = kActionDisplayMessage;
};

class WndObjectTest : public testsupport::HeadlessTest {
 protected:
  // Title 100 > page 3 (785 x 600), holding the objects and their actions.
  void Load(const std::vector<ObjectSpec>& objects, const std::vector<ActionSpec>& actions) {
    page_.reset();
    title_ = std::make_unique<CTitleData>();
    TitleWriter writer;
    writer.Plate("TITL", TitleNode(100));
    writer.Plate("PAGE", Node(3, 100));
    for (const ObjectSpec& o : objects) {
      Record own = writer.NewRecord();
      if (o.kind == kObjectImage) own = writer.ImageOwn({});
      if (o.kind == kObjectButton) own = writer.ButtonOwn({});
      if (o.kind == kObjectTestTimer) own = writer.TestTimerOwn({});
      writer.Content(std::uint32_t(o.kind), writer.ContentBody(Base(o.id, o.parent), o.content, own));
    }
    for (const ActionSpec& a : actions) {
      writer.Action(
          ActionFields{.base = Base(a.id, a.owner), .trigger = a.trigger, .main = {.type = a.type}, .delay = a.delay});
    }
    const Bytes bytes = writer.Build();
    ASSERT_TRUE(title_->ReadTitleData(u"", &bytes));
    ASSERT_TRUE(ui_.MessageIds().empty());
    page_ = std::make_unique<TestPage>(dynamic_cast<CPlate*>(title_->FindObjectById(3)));
  }
  CCWObject& Model(std::int32_t id) { return *dynamic_cast<CCWObject*>(title_->FindObjectById(id)); }
  TestObjectWnd& Window(std::int32_t id) { return page_->Add(Model(id)); }

  void TearDown() override {
    page_.reset();
    HeadlessTest::TearDown();
  }

  std::unique_ptr<CTitleData> title_;
  std::unique_ptr<TestPage> page_;
};

ContentFields At(int x, int y, int w, int h, TransitionFields transition = {}, int visible = 1) {
  return ContentFields{.x = x, .y = y, .width = w, .height = h, .visible = visible, .transition = transition};
}

TEST_F(WndObjectTest, CreationTakesTriggersPlaceAndVisibilityFromTheModel) {
  Load({{.id = 10, .content = At(100, 80, 60, 40, {.in_effect = 7})},
        {.id = 20, .content = At(5, 6, 7, 8, {.out_effect = 6}, 0)}},
       {{11, 10, kTriggerMouseEnter},
        {12, 10, kTriggerClick},
        {13, 10, kTriggerShow},
        {14, 10, kTriggerRightClick},
        {15, 10, kTriggerTimer},
        {21, 20, kTriggerDoubleClick}});
  TestObjectWnd& first = Window(10);
  EXPECT_EQ(first.GetTriggerMask(), 0x1u | 0x4u | 0x20u | 0x200u);
  EXPECT_EQ(first.WindowRect(), (Rect{100, 80, 160, 120}));
  EXPECT_FALSE(first.IsVisible());  // created hidden
  EXPECT_TRUE(first.IsVisibleFlag());
  EXPECT_EQ(first.GetObjectId(), 10);
  EXPECT_EQ(first.GetContainerWnd(), page_.get());
  EXPECT_EQ(first.Send(9816), kObjectImage);

  TestObjectWnd& second = Window(20);
  EXPECT_EQ(second.GetTriggerMask(), 0x8u | 0x100u);
  EXPECT_FALSE(second.IsVisibleFlag());

  // Run-time changes of the stored geometry do not outlive the window.
  Model(10).SetLeft(300);
  Model(10).SetWidth(1);
  page_->windows.clear();
  EXPECT_EQ(Model(10).GetLeft(), 100);
  EXPECT_EQ(Model(10).GetWidth(), 60);
}

TEST_F(WndObjectTest, MouseButtonsFireTheirTriggers) {
  Load({{.id = 10, .content = At(100, 80, 60, 40)}, {.id = 30, .kind = kObjectButton, .content = At(300, 80, 60, 40)}},
       {{12, 10, kTriggerClick}, {13, 10, kTriggerDoubleClick}, {14, 10, kTriggerRightClick}, {31, 30, kTriggerClick}});
  TestObjectWnd& image = Window(10);
  TestObjectWnd& button = Window(30);
  image.Show();
  button.Show();
  page_->requests.clear();
  const struct {
    const char* name;
    platform::Window* window;
    void (*inject)(platform::Window&);
    std::vector<std::int32_t> origins;
  } cases[] = {
      {"click",
       &image,
       [](platform::Window& w) {
         testsupport::InjectClick(w, {5, 5});
       },
       {12}},
      {"right click",
       &image,
       [](platform::Window& w) {
         testsupport::InjectClick(w, {5, 5}, testsupport::Button::Right);
       },
       {14}},
      {"double click",
       &image,
       [](platform::Window& w) {
         testsupport::InjectDoubleClick(w, {5, 5});
       },
       {12, 13}},
      {"a button's click is its own",
       &button,
       [](platform::Window& w) {
         testsupport::InjectClick(w, {5, 5});
       },
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    page_->requests.clear();
    c.inject(*c.window);
    Pump();
    EXPECT_EQ(page_->Origins(), c.origins);
  }
}

TEST_F(WndObjectTest, DelayedActionsWaitOnTheirOwnTimers) {
  // Action 1 has the number of the fixed hide timer: the two never meet.
  Load({{.id = 10, .content = At(100, 80, 60, 40, {.out_effect = 7, .out_delay = 10})}},
       {{1, 10, kTriggerClick, 300}, {12, 10, kTriggerClick}});
  TestObjectWnd& window = Window(10);
  window.Show();
  page_->requests.clear();
  testsupport::InjectClick(window, {5, 5});
  Pump();
  window.Hide();
  EXPECT_EQ(page_->Origins(), std::vector<std::int32_t>{12});
  Advance(299);
  EXPECT_EQ(page_->requests.size(), 1u);
  Advance(1);
  EXPECT_EQ(page_->Origins(), (std::vector<std::int32_t>{12, 1}));
  Advance(699);
  EXPECT_EQ(page_->requests.size(), 2u);
  Advance(1);
  ASSERT_EQ(page_->requests.size(), 3u);
  EXPECT_EQ(page_->Types().back(), kActionHideTransition);
  EXPECT_EQ(page_->requests.back().main_item->target, &Model(10));
}

TEST_F(WndObjectTest, DestroyedWindowsLeaveNoTimersBehind) {
  Load({{.id = 10, .content = At(100, 80, 60, 40, {.in_effect = 7, .in_delay = 5})}}, {{61, 10, kTriggerClick, 500}});
  TestObjectWnd& window = Window(10);
  window.Show();                             // the delayed show waits on timer 0
  testsupport::InjectClick(window, {5, 5});  // the window is hidden: nothing to click
  window.platform::Window::Show(true);
  testsupport::InjectClick(window, {5, 5});
  Pump();
  page_->windows.clear();
  Advance(3000);
  EXPECT_TRUE(page_->requests.empty());
}

// A show delay of 15 tenths: the show transition starts 1.5 s after Show, runs 50 steps of
// 10 ms at speed 10, and the show actions run once, at its end. A Hide during the delay leaves
// the object hidden with no transition and no hide actions, with or without a hide effect.
TEST_F(WndObjectTest, DelayedShowAndAHideDuringTheDelay) {
  for (const int out_effect : {0, 6}) {
    SCOPED_TRACE(out_effect);
    Load({{.id = 10, .content = At(100, 80, 60, 40, {.in_effect = 7, .in_delay = 15, .out_effect = out_effect})}},
         {{51, 10, kTriggerShow}, {52, 10, kTriggerHide}});
    TestObjectWnd& window = Window(10);
    window.Show();
    EXPECT_FALSE(window.IsVisible());  // a drawn effect shows the window at its end
    Advance(1499);
    EXPECT_TRUE(page_->requests.empty());
    Advance(1);
    EXPECT_EQ(page_->Types(), std::vector<std::int32_t>{kActionShowTransition});
    Advance(490);
    EXPECT_FALSE(window.IsVisible());
    EXPECT_TRUE(window.IsExcluded());
    Advance(10);
    EXPECT_TRUE(window.IsVisible());
    EXPECT_FALSE(window.IsExcluded());
    EXPECT_EQ(window.GetEffect(), 0);
    EXPECT_EQ(page_->Origins(), (std::vector<std::int32_t>{10, 51}));
    EXPECT_EQ(window.statuses, (std::vector<std::int64_t>{kShowStatusShown, kShowStatusShown}));
    Advance(1000);
    EXPECT_EQ(page_->requests.size(), 2u);

    Load({{.id = 10, .content = At(100, 80, 60, 40, {.in_effect = 7, .in_delay = 15, .out_effect = out_effect})}},
         {{51, 10, kTriggerShow}, {52, 10, kTriggerHide}});
    TestObjectWnd& again = Window(10);
    again.Show();
    Advance(700);
    again.Hide();
    Advance(3000);
    EXPECT_TRUE(page_->requests.empty());
    EXPECT_FALSE(again.IsVisible());
    EXPECT_FALSE(again.IsShownState());
  }
}

TEST_F(WndObjectTest, ShowingAgainDuringADelayedHideKeepsTheObject) {
  for (const int in_effect : {0, 30}) {
    SCOPED_TRACE(in_effect);
    Load({{.id = 10, .content = At(100, 80, 60, 40, {.in_effect = in_effect, .out_effect = 7, .out_delay = 10})}},
         {{52, 10, kTriggerHide}});
    TestObjectWnd& window = Window(10);
    window.Show();
    Advance(1000);  // any show transition ends
    page_->requests.clear();
    window.Hide();
    EXPECT_TRUE(window.IsVisible());
    Advance(500);
    window.Show();
    Advance(2000);
    EXPECT_TRUE(window.IsVisible());
    EXPECT_TRUE(window.IsShownState());
    EXPECT_EQ(window.WindowRect(), (Rect{100, 80, 160, 120}));
    for (std::int32_t origin : page_->Origins()) EXPECT_NE(origin, 52);
    for (std::int32_t type : page_->Types()) EXPECT_NE(type, kActionHideTransition);
  }
}

// Fly in from the left: the window starts with its right edge 20 pixels left of the page and
// moves 11 pixels every 10 ms. Then a drawn hide (wipe down) uncovers the page behind the
// object on the window itself and ends with the window hidden and the hide actions run.
TEST_F(WndObjectTest, FlyInThenDrawnHideEndWithTheirStatuses) {
  Load({{.id = 10, .content = At(100, 80, 60, 40, {.in_effect = 30, .out_effect = 6})}},
       {{51, 10, kTriggerShow}, {52, 10, kTriggerHide}});
  TestObjectWnd& window = Window(10);
  EXPECT_EQ(window.WindowRect().right, -20);
  window.Show();
  EXPECT_TRUE(window.IsVisible());
  EXPECT_EQ(page_->Types(), std::vector<std::int32_t>{kActionShowTransition});
  Advance(10);
  EXPECT_EQ(window.WindowRect().left, -80 + 11);
  EXPECT_EQ(window.WindowRect().top, 80);
  Advance(150);  // 16 steps: 96 of the 180 pixels... and one more reaches the place
  EXPECT_LT(window.WindowRect().left, 100);
  Advance(10);
  EXPECT_EQ(window.WindowRect(), (Rect{100, 80, 160, 120}));
  EXPECT_EQ(page_->Origins(), (std::vector<std::int32_t>{10, 51}));
  EXPECT_FALSE(Model(10).moved);  // a fly-in is no Move To

  page_->requests.clear();
  window.statuses.clear();
  window.Hide();
  EXPECT_EQ(window.statuses, std::vector<std::int64_t>{kShowStatusHideRequested});
  EXPECT_EQ(page_->Types(), std::vector<std::int32_t>{kActionHideTransition});
  Advance(250);
  const platform::RgbaImage half = testsupport::GrabWindow(window);
  EXPECT_EQ(half.At(5, 5), 0xFFFFFFFFu);   // the page behind, uncovered from the top
  EXPECT_EQ(half.At(5, 35), 0xFF0000FFu);  // still the object (RGBA red)
  EXPECT_TRUE(window.IsVisible());
  Advance(250);
  EXPECT_FALSE(window.IsVisible());
  EXPECT_EQ(window.statuses, (std::vector<std::int64_t>{kShowStatusHideRequested, kShowStatusHidden}));
  EXPECT_EQ(page_->Origins(), (std::vector<std::int32_t>{10, 52}));
}

TEST_F(WndObjectTest, DrawnShowRevealsTheObjectOnThePage) {
  Load({{.id = 10, .content = At(100, 80, 60, 40, {.in_effect = 7})}}, {});
  TestObjectWnd& window = Window(10);
  window.Show();
  Advance(250);  // 25 of 50 steps: 30 of 60 columns
  platform::Bitmap& page = *page_->GetPageBuffer().GetBitmap();
  EXPECT_EQ(page.Pixel(100, 80), kRed);
  EXPECT_EQ(page.Pixel(129, 119), kRed);
  EXPECT_EQ(page.Pixel(130, 80), kWhite);
  EXPECT_FALSE(window.IsVisible());
  Advance(250);
  EXPECT_TRUE(window.IsVisible());
}

// Windows lower in z-order cover the page, so the reveal is drawn into them too, and they
// paint themselves again when it ends.
TEST_F(WndObjectTest, DrawnShowRevealsOverLowerWindows) {
  Load({{.id = 10, .content = At(100, 80, 60, 40)}, {.id = 20, .content = At(130, 80, 60, 40, {.in_effect = 7})}}, {});
  TestObjectWnd& lower = Window(10);
  lower.colour = 0xFF0000;  // blue
  TestObjectWnd& upper = Window(20);
  lower.Show();
  upper.Show();
  Advance(250);  // 30 of 60 columns of the upper object: page columns 130 to 159
  platform::RgbaImage picture = testsupport::GrabWindow(lower);
  EXPECT_EQ(picture.At(5, 5), 0x0000FFFFu);   // its own blue (RGBA)
  EXPECT_EQ(picture.At(35, 5), 0xFF0000FFu);  // the revealed red
  EXPECT_EQ(picture.At(59, 39), 0xFF0000FFu);
  Advance(250);
  EXPECT_TRUE(upper.IsVisible());
  picture = testsupport::GrabWindow(lower);
  EXPECT_EQ(picture.At(35, 5), 0x0000FFFFu);
}

// The dissolve remembers which columns have started a diagonal; a lower window must reveal
// exactly the pixels the page does, step after step.
TEST_F(WndObjectTest, DissolveOverALowerWindowRevealsTheSamePixelsAsThePage) {
  Load({{.id = 10, .content = At(100, 80, 60, 40)}, {.id = 20, .content = At(100, 80, 60, 40, {.in_effect = 13})}}, {});
  TestObjectWnd& lower = Window(10);
  lower.colour = 0xFF0000;  // blue
  TestObjectWnd& upper = Window(20);
  lower.Show();
  upper.Show();
  for (int step : {5, 20, 35}) {
    Advance(step == 5 ? 50 : 150);
    const platform::RgbaImage seen = testsupport::GrabWindow(lower);
    const platform::Bitmap& page = *page_->GetPageBuffer().GetBitmap();
    int revealed = 0, differing = 0;
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 60; ++x) {
        const bool red_on_page = page.Pixel(100 + x, 80 + y) == kRed;
        revealed += red_on_page;
        differing += red_on_page != (seen.At(x, y) == 0xFF0000FFu);
      }
    }
    EXPECT_EQ(revealed, step * 48) << "step " << step;
    EXPECT_EQ(differing, 0) << "step " << step;
  }
}

// A show transition that is still running when the object is hidden never shows it.
TEST_F(WndObjectTest, HidingDuringAShowTransitionKeepsTheObjectHidden) {
  for (const int in_effect : {7, 30}) {
    for (const int out_effect : {0, 6}) {
      SCOPED_TRACE(testing::Message() << in_effect << " then " << out_effect);
      Load({{.id = 10, .content = At(100, 80, 60, 40, {.in_effect = in_effect, .out_effect = out_effect})}},
           {{51, 10, kTriggerShow}});
      TestObjectWnd& window = Window(10);
      window.Show();
      Advance(80);
      window.Hide();
      Advance(1000);
      EXPECT_FALSE(window.IsVisible());
      EXPECT_FALSE(window.IsExcluded());
      for (std::int32_t origin : page_->Origins()) EXPECT_NE(origin, 51);
    }
  }
}

TEST_F(WndObjectTest, MoveToStepsSpeedPlusOnePixels) {
  const struct { int speed, distance, steps, first; } cases[] = {{10, 1100, 100, 11}, {0, 10, 10, 1}, {5, 7, 2, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "speed " << c.speed << " over " << c.distance);
    Load({{.id = 10, .content = At(0, 10, 50, 50)}}, {});
    TestObjectWnd& window = Window(10);
    window.Show();
    page_->StartMove(window, c.distance, 10, c.speed);
    EXPECT_EQ(window.GetEffect(), CWndObject::kMoveEffect);
    Advance(10);
    EXPECT_EQ(window.WindowRect().left, c.first);
    EXPECT_TRUE(window.IsExcluded());
    Advance(10 * 1000);
    EXPECT_EQ(page_->move_steps, c.steps);
    EXPECT_EQ(window.WindowRect(), Rect::FromSize(c.distance, 10, 50, 50));
    EXPECT_TRUE(Model(10).moved);
    EXPECT_EQ(Model(10).runtime_position, (ObjectPoint{c.distance, 10}));
    EXPECT_EQ(window.GetEffect(), 0);
    EXPECT_FALSE(window.IsExcluded());
  }
}

TEST_F(WndObjectTest, MoveToCanFinishAtOnce) {
  Load({{.id = 10, .content = At(0, 10, 50, 50)}}, {});
  TestObjectWnd& window = Window(10);
  window.StartMoveTo(400, 300, 10);
  EXPECT_FALSE(window.StepMoveTo(true));
  EXPECT_EQ(window.WindowRect(), Rect::FromSize(400, 300, 50, 50));
  // A move to where the object is does nothing.
  window.StartMoveTo(400, 300, 10);
  EXPECT_EQ(window.GetEffect(), 0);
}

TEST_F(WndObjectTest, SizeToHalfTheSize) {
  Load({{.id = 10, .content = At(10, 10, 200, 100)}}, {});
  TestObjectWnd& window = Window(10);
  window.Show();
  page_->StartSize(window, 200 * 50 / 100, 100 * 50 / 100, 10);
  Advance(10);
  EXPECT_EQ(window.WindowRect(), Rect::FromSize(10, 10, 190, 95));
  Advance(1000);
  EXPECT_EQ(page_->move_steps, 10);
  EXPECT_EQ(window.WindowRect(), Rect::FromSize(10, 10, 100, 50));
  EXPECT_TRUE(Model(10).sized);
  EXPECT_EQ(Model(10).runtime_size, (ObjectPoint{100, 50}));
  EXPECT_FALSE(Model(10).moved);
}

TEST_F(WndObjectTest, EnterAndExitFireOnceAndNotForChildWindows) {
  Load({{.id = 10, .content = At(100, 100, 200, 100)}, {.id = 40, .content = At(150, 120, 40, 30), .parent = 10}},
       {{11, 10, kTriggerMouseEnter}, {12, 10, kTriggerMouseExit}});
  TestObjectWnd& outer = Window(10);
  TestObjectWnd& inner = Window(40);
  EXPECT_EQ(inner.GetContainerObjectWnd(), &outer);
  EXPECT_EQ(inner.WindowRect(), (Rect{50, 20, 90, 50}));  // in its container
  outer.Show();
  inner.Show();
  testsupport::InjectMouseMove(outer, {10, 10});
  Pump();
  EXPECT_EQ(page_->Origins(), std::vector<std::int32_t>{11});
  EXPECT_TRUE(outer.IsMouseInside());
  testsupport::InjectMouseMove(outer, {60, 30});  // over the child window
  testsupport::InjectMouseMove(outer, {20, 20});
  Pump();
  EXPECT_EQ(page_->Origins(), std::vector<std::int32_t>{11});
  testsupport::InjectMouseMove(outer, {400, 300});  // off the object, on the page
  Pump();
  EXPECT_EQ(page_->Origins(), (std::vector<std::int32_t>{11, 12}));
  EXPECT_FALSE(outer.IsMouseInside());
  EXPECT_EQ(platform::Window::Capture(), nullptr);
}

TEST_F(WndObjectTest, KeysGoToThePageExceptSystemKeys) {
  Load({{.id = 10, .content = At(100, 80, 60, 40)}}, {});
  TestObjectWnd& window = Window(10);
  window.Show();
  window.SetFocus();
  EXPECT_EQ(page_->focused, std::vector<platform::WPARAM>{window.Handle()});
  testsupport::InjectKeyDown(platform::VK_F1 + 3, platform::MOD_ALT, {}, &window);  // Alt+F4
  testsupport::InjectKeyDown(platform::VK_LEFT, platform::MOD_ALT, {}, &window);
  testsupport::InjectKeyDown('A', 0, u"a", &window);
  Pump();
  EXPECT_EQ(page_->keys, (std::vector<platform::WPARAM>{platform::VK_LEFT, 'A'}));
}

// The items of matching and drag-and-drop questions are the page's: it hears the window's
// presses, moves and releases, and a press it claims fires no click trigger of the object.
TEST_F(WndObjectTest, QuestionItemsTakeTheirMouseEventsToThePage) {
  using Event = testsupport::TestObjectPage::QuestionEvent;
  Load({{.id = 10, .content = At(100, 80, 60, 40)}, {.id = 11, .content = At(300, 80, 60, 40)}},
       {{51, 10, kTriggerClick}, {52, 11, kTriggerClick}});
  TestObjectWnd& item = Window(10);
  TestObjectWnd& plain = Window(11);
  item.Show();
  plain.Show();
  page_->question_items = {&item};
  for (TestObjectWnd* window : {&item, &plain}) {
    testsupport::InjectMouseDown(*window, {5, 6});
    testsupport::InjectMouseUp(*window, {7, 8});
  }
  Pump();
  std::vector<Event> events;
  for (const Event& e : page_->question_events)
    if (e.what == "click" || e.what == "drop") events.push_back(e);
  EXPECT_EQ(events,
            (std::vector<Event>{
                {"click", &item, 5, 6}, {"drop", &item, 7, 8}, {"click", &plain, 5, 6}, {"drop", &plain, 7, 8}}));
  EXPECT_EQ(page_->Origins(), std::vector<std::int32_t>{52}) << "only the object the page left alone fires";
}

// A window with nothing of its own to show shows the composed page behind it.
TEST_F(WndObjectTest, PlaceholderWindowShowsThePageBehindIt) {
  Load({{.id = 10, .content = At(100, 80, 60, 40)}}, {});
  page_->GetPageBuffer().GetDC()->FillRect(Rect{100, 80, 130, 120}, 0x0000FF);  // left half red
  CWndPlaceholder& window = page_->AddWindow<CWndPlaceholder>(Model(10));
  window.platform::Window::Show(true);
  Pump();
  const platform::RgbaImage shown = testsupport::GrabWindow(window);
  EXPECT_EQ(shown.At(5, 5) >> 8, 0xFF0000u);
  EXPECT_EQ(shown.At(29, 39) >> 8, 0xFF0000u);
  EXPECT_EQ(shown.At(30, 0) >> 8, 0xFFFFFFu);
  EXPECT_EQ(shown.At(59, 39) >> 8, 0xFFFFFFu);
}

TEST_F(WndObjectTest, PlaceholderIsAFramedWhiteBox) {
  Load({{.id = 10, .content = At(2, 3, 6, 4)}}, {});
  CBmp picture;
  ASSERT_TRUE(picture.Create(12, 10));
  CWndObject::RenderObject(page_.get(), *picture.GetDC(), Model(10), page_->GetCurrentPage(), 1, 1);
  const platform::Bitmap& b = *picture.GetBitmap();
  EXPECT_EQ(b.Pixel(3, 4), 0xFF000000u);                // frame corner at (2 + 1, 3 + 1)
  EXPECT_EQ(b.Pixel(8, 7), 0xFF000000u);                // opposite corner
  EXPECT_EQ(b.Pixel(5, 6), kWhite);                     // inside
  EXPECT_EQ(b.Pixel(9, 8), 0xFF000000u & 0xFF000000u);  // outside: the black of a new picture
  EXPECT_EQ(b.Pixel(2, 3), 0xFF000000u);
}

TEST_F(WndObjectTest, FitRectInPageShrinksOrMoves) {
  Load({{.id = 10, .content = At(0, 0, 10, 10)},
        {.id = 11, .content = ContentFields{.keep_aspect = 1}},
        {.id = 12, .kind = kObjectTestTimer}},
       {});
  const struct {
    std::int32_t id;
    int width, height;
    Rect expected;
  } cases[] = {
      {10, 300, 200, {0, 0, 300, 200}},
      {10, 1570, 200, {0, 0, 785, 200}},  // shrunk across, height kept
      {11, 1570, 200, {0, 0, 785, 100}},  // proportions kept
      {11, 200, 1200, {0, 0, 100, 600}},
      {12, 1000, 700, {-215, -100, 785, 600}},  // not resizable: moved to end at the edges
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << ": " << c.width << "x" << c.height);
    EXPECT_EQ(Window(c.id).FitRectInPage(c.width, c.height), c.expected);
  }
}

}  // namespace

}  // namespace wnd_object_test
