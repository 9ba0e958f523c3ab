// The page window on the virtual clock, with fixture titles: building pages from the levels
// above them, composition in z-order, the page's triggers and timers, leaving a page, page
// transitions, the tab order and the back history.
#include "player/WndPage.h"

#include <gtest/gtest.h>

#include <map>

#include "model/Action.h"
#include "model/CWObject.h"
#include "player/Bmp.h"
#include "player/ObjectFactory.h"
#include "player/WndObject.h"
#include "tests/player/PageTestHost.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/InputInjector.h"

namespace wnd_page_test {

using namespace titlewriter;
using pagetest::PageById;
using pagetest::RecordingView;

namespace {

constexpr platform::COLORREF kRed = platform::RGB(255, 0, 0), kGreen = platform::RGB(0, 255, 0),
                             kBlue = platform::RGB(0, 0, 255), kYellow = platform::RGB(255, 255, 0);

// Image windows in these tests draw a solid colour chosen by their object's id, so the
// composition's z-order shows in the page picture.
std::map<std::int32_t, platform::COLORREF>& Colours() {
  // The table is a function-local static so that the window maker and the renderer, free functions
  // with no fixture pointer, can reach it. TearDown clears it so that colours set in one test
  // don't carry over into the next.
  static std::map<std::int32_t, platform::COLORREF> colours;
  return colours;
}

// How often each object's window drew into a picture.
std::map<std::int32_t, int>& Draws() {
  // Draw counts are keyed by object id and bumped only when a window actually draws. Tests clear
  // them after Open, so only the composition under test is counted.
  static std::map<std::int32_t, int> draws;
  return draws;
}

// Image objects get this window type once SetUp registers MakeColourWindow for kObjectImage, so
// every image on a test page becomes one of these.
class ColourWindow : public CWndObject {
 public:
  // This is the composition path: the window fills its page-rect size at the given offset in the
  // page picture. Returning before the count when CanDrawInto refuses means a skipped window
  // leaves no entry in Draws(), which the partial-recompose test relies on.
  void Draw(platform::DeviceContext& dc, int x, int y, bool force) override {
    if (!CanDrawInto(force)) return;
    ++Draws()[GetObjectId()];
    const platform::Rect place = GetPageRect();
    dc.FillRect(platform::Rect::FromSize(x, y, place.Width(), place.Height()), Colour());
  }

 protected:
  // The window's own paint uses the same colour as its composed draw, so both paths agree on what
  // the object looks like.
  void PaintContent(platform::DeviceContext& dc) override { dc.FillRect(ClientRect(), Colour()); }

 private:
  // operator[] inserts a default-constructed COLORREF, which is 0, for an id that Image never
  // coloured.
  platform::COLORREF Colour() const { return Colours()[GetObjectId()]; }
};

// The model is ignored here because the colour is looked up by object id at draw time.
std::unique_ptr<CWndObject> MakeColourWindow(CCWObject&) { return std::make_unique<ColourWindow>(); }

// This renderer draws objects that have no window, for instance the yellow image during a page
// transition. The fill sits at the model's left and top relative to the given node, shifted by x
// and y.
void RenderColour(CWndPage*, platform::DeviceContext& dc, CCWObject& model, const CPlate& node, int x, int y) {
  dc.FillRect(
      platform::Rect::FromSize(x + model.GetLeft(&node), y + model.GetTop(&node), model.GetWidth(), model.GetHeight()),
      Colours()[model.GetId()]);
}

// The main item defaults to type 18, which is the type the tests count through RequestTimes(18)
// and OfType(18) to see that an action ran.
ActionFields Act(std::int32_t id, std::int32_t parent, std::int32_t trigger, ActionItemFields item = {.type = 18}) {
  return ActionFields{.base = {.id = id, .parent = parent}, .trigger = trigger, .main = item};
}

// The fixture swaps in the colour window and renderer for image objects, and measures request
// times from the clock at setup.
class WndPageTest : public testsupport::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    RegisterObjectWindowMaker(kObjectImage, 0, MakeColourWindow);
    RegisterObjectRenderer(kObjectImage, RenderColour);
    // start_ is taken after the base SetUp so that RequestTimes gives milliseconds since the test
    // began; for example, a 500 ms delay reads as 500.
    start_ = clock_.NowMs();
  }
  void TearDown() override {
    // The view and its page are released before the makers are unregistered and the tables
    // cleared, and before the headless app tears down.
    view_.reset();
    RegisterObjectWindowMaker(kObjectImage, 0, nullptr);
    RegisterObjectRenderer(kObjectImage, nullptr);
    Colours().clear();
    Draws().clear();
    HeadlessTest::TearDown();
  }

  // Image writes one image object under the given parent. Its position and size come from rect and
  // override those fields of content; visible, on_top and transition pass through unchanged.
  void Image(TitleWriter& writer, std::int32_t id, std::int32_t parent, platform::Rect rect, platform::COLORREF colour,
             ContentFields content = {}) {
    content.x = rect.left;
    content.y = rect.top;
    content.width = rect.Width();
    content.height = rect.Height();
    writer.Content(kObjectImage, writer.ContentBody({.id = id, .parent = parent}, content, writer.ImageOwn({})));
    // Colours are keyed by id, so a second Image with the same id would replace the first one's
    // colour.
    Colours()[id] = colour;
  }

  // Loads the title and shows the page, painted once.
  CWndPage& Open(TitleWriter& writer, std::int32_t page) {
    // This is EXPECT rather than ASSERT because the function returns a reference; if the load
    // fails, the test still shows the page.
    EXPECT_TRUE(pagetest::LoadTitle(title_, writer));
    // Each call makes a fresh view, and assigning it releases the view from any earlier Open.
    view_ = std::make_unique<RecordingView>();
    CWndPage& window = view_->ShowPage(PageById(title_, page));
    // A single Pump runs the first paint, so pixels can be read straight after Open returns.
    Pump();
    return window;
  }

  // Ids are returned in ObjectWindows() order, which the tests treat as the z-order from bottom to
  // top.
  std::vector<std::int32_t> WindowIds() const {
    std::vector<std::int32_t> ids;
    for (const auto& window : view_->page->ObjectWindows()) ids.push_back(window->GetObjectId());
    return ids;
  }

  // Only the low 24 bits are kept, so that any extra byte in the bitmap's pixel can't spoil
  // comparisons with the COLORREF constants.
  platform::COLORREF PagePixel(int x, int y) const {
    return view_->page->GetPageBuffer().GetBitmap()->PixelColor(x, y) & 0xFFFFFF;
  }

  // Returns the times of the recorded requests of one type, in recording order, relative to
  // start_.
  std::vector<std::int64_t> RequestTimes(std::int32_t type) const {
    std::vector<std::int64_t> times;
    for (const auto& request : view_->OfType(type)) times.push_back(request.time - start_);
    return times;
  }

  CTitleData title_;
  std::unique_ptr<RecordingView> view_;
  std::int64_t start_ = 0;
};

TEST_F(WndPageTest, InheritedObjectsWithExclusionsComposeInZOrder) {
  TitleWriter writer;
  writer.Plate("TITL", TitleNode(1));
  writer.Plate("CHAP", Node(2, 1));
  Image(writer, 20, 2, platform::Rect::FromSize(0, 0, 100, 100), kRed);
  Image(writer, 21, 2, platform::Rect::FromSize(300, 0, 50, 50), kRed);
  writer.Plate("SECT", Node(3, 2));
  Image(writer, 30, 3, platform::Rect::FromSize(50, 50, 100, 100), kGreen);
  Image(writer, 31, 3, platform::Rect::FromSize(90, 90, 100, 100), kYellow, {.on_top = 1});
  PlateFields page = Node(4, 3);
  // Page 4 leaves out image 21, which it inherits from the chapter; page 5 has no exclusion.
  page.excluded = {21};
  page.background = platform::RGB(1, 2, 3);
  writer.Plate("PAGE", page);
  Image(writer, 40, 4, platform::Rect::FromSize(80, 80, 100, 100), kBlue);
  writer.Plate("PAGE", Node(5, 3));
  CWndPage& window = Open(writer, 4);

  // Inherited levels come first (chapter, then section), then the page's own objects, and on_top
  // objects come last. That puts section image 31 above page image 40.
  EXPECT_EQ(WindowIds(), (std::vector<std::int32_t>{20, 30, 40, 31}));
  EXPECT_EQ(PagePixel(10, 10), kRed);
  EXPECT_EQ(PagePixel(60, 60), kGreen);
  EXPECT_EQ(PagePixel(85, 85), kBlue);
  EXPECT_EQ(PagePixel(95, 95), kYellow);                  // on top, though made before image 40's window
  EXPECT_EQ(PagePixel(310, 10), platform::RGB(1, 2, 3));  // excluded: the page's background

  // Page 5 is a sibling under the same section. Image 21 comes back, and image 40, which belongs
  // only to page 4, goes.
  window.SetPage(PageById(title_, 5), false, false);
  Pump();
  EXPECT_EQ(WindowIds(), (std::vector<std::int32_t>{20, 21, 30, 31}));
  EXPECT_EQ(PagePixel(310, 10), kRed);
}

TEST_F(WndPageTest, RecomposingAnAreaDrawsOnlyTheWindowsOverIt) {
  TitleWriter writer;
  writer.Plate("TITL", TitleNode(1));
  writer.Plate("PAGE", Node(2, 1));
  Image(writer, 20, 2, platform::Rect::FromSize(0, 0, 100, 100), kRed);
  Image(writer, 21, 2, platform::Rect::FromSize(90, 90, 50, 50), kGreen);
  Image(writer, 22, 2, platform::Rect::FromSize(300, 300, 50, 50), kBlue);
  CWndPage& window = Open(writer, 2);
  // The counts from the initial full paint are dropped here.
  Draws().clear();

  // The area runs from (10,10) to (95,95). It meets image 20 (0 to 100) and image 21 (from 90),
  // but not image 22 at 300.
  const platform::Rect area = platform::Rect::FromSize(10, 10, 85, 85);
  window.ComposePage(&area);
  EXPECT_EQ(Draws(), (std::map<std::int32_t, int>{{20, 1}, {21, 1}}));
  EXPECT_EQ(PagePixel(50, 50), kRed);
  EXPECT_EQ(PagePixel(92, 92), kGreen);
  // Image 22 wasn't redrawn, yet its blue from the earlier full composition is still in the
  // picture.
  EXPECT_EQ(PagePixel(310, 310), kBlue);

  // The whole page draws every window.
  Draws().clear();
  window.ComposePage();
  EXPECT_EQ(Draws(), (std::map<std::int32_t, int>{{20, 1}, {21, 1}, {22, 1}}));
}

TEST_F(WndPageTest, DelayedShowActionShowsTheObjectLater) {
  TitleWriter writer;
  writer.Plate("TITL", TitleNode(1));
  writer.Plate("PAGE", Node(2, 1));
  // The image starts hidden, so at first the page background shows where it sits.
  Image(writer, 20, 2, platform::Rect::FromSize(10, 10, 50, 50), kRed, {.visible = 0});
  // The page's show trigger runs a show action aimed at object 20, delayed by 500 ms.
  ActionFields show = Act(30, 2, kTriggerShow, {.type = kActionShow, .target_kind = 0, .target = 20});
  show.delay = 500;
  writer.Action(show);
  CWndPage& window = Open(writer, 2);
  CWndObject* image = window.FindObjectWnd(20);
  ASSERT_NE(image, nullptr);
  EXPECT_FALSE(image->IsVisible());
  EXPECT_EQ(PagePixel(20, 20), 0xFFFFFFu);
  // At 499 ms the object is still hidden; it is shown only once the full 500 ms has passed.
  Advance(499);
  EXPECT_FALSE(image->IsVisible());
  Advance(1);
  // The pump lets the repaint that follows the show run before the pixel is read.
  Pump();
  EXPECT_EQ(RequestTimes(kActionShow), (std::vector<std::int64_t>{500}));
  EXPECT_TRUE(image->IsVisible());
  EXPECT_EQ(PagePixel(20, 20), kRed);
}

TEST_F(WndPageTest, DelayedHideActionHoldsThePageChange) {
  TitleWriter writer;
  writer.Plate("TITL", TitleNode(1));
  writer.Plate("PAGE", Node(2, 1));
  Image(writer, 20, 2, platform::Rect::FromSize(10, 10, 50, 50), kRed);
  // This hide-trigger action belongs to image 20, uses the default type 18 and waits 2000 ms.
  ActionFields hide = Act(21, 20, kTriggerHide);
  hide.delay = 2000;
  writer.Action(hide);
  writer.Plate("PAGE", Node(3, 1));
  writer.Plate("PAGE", Node(4, 1));
  CWndPage& window = Open(writer, 2);

  // Leaving page 2 fires image 20's hide action, and the page change waits for that action's
  // delay.
  window.SetPage(PageById(title_, 3), false, false);
  Pump();
  EXPECT_EQ(window.GetCurrentPage(), PageById(title_, 2));
  EXPECT_TRUE(window.IsLeavePending());
  // The object's window is disabled while the leave is pending.
  EXPECT_FALSE(window.FindObjectWnd(20)->IsEnabled());
  Advance(1000);
  // Another GoTo meanwhile only changes where the waiting change goes.
  window.SetPage(PageById(title_, 4), false, false);
  // 1000 + 999 = 1999 ms, one short of the delay.
  Advance(999);
  EXPECT_EQ(window.GetCurrentPage(), PageById(title_, 2));
  Advance(1);
  Pump();
  EXPECT_EQ(window.GetCurrentPage(), PageById(title_, 4));
  ASSERT_EQ(view_->requests.size(), 2u);
  EXPECT_EQ(view_->requests[0].record.main_item->action_type, 18);  // the hide action first,
  EXPECT_FALSE(view_->requests[1].record.main_item.has_value());    // then the resume
  // The delay counts from the first page change; the second GoTo at 1000 ms didn't restart it.
  EXPECT_EQ(view_->requests[1].time - start_, 2000);
}

// A GoTo among the page's own actions starts the hide effects at once; the change it asks
// for must still wait for a delayed one, and the delay must not hide the object again on the
// next page, where the chapter shows it too.
TEST_F(WndPageTest, PageGoToWaitsForADelayedHideEffectOfAnInheritedObject) {
  TitleWriter writer;
  writer.Plate("TITL", TitleNode(1));
  writer.Plate("CHAP", Node(2, 1));
  // The out_delay and out_speed fields give the hide effect's wait and pace; the advances below
  // treat them as 1000 ms of waiting and then 50 steps.
  Image(writer, 20, 2, platform::Rect::FromSize(10, 10, 50, 50), kRed,
        {.transition = {.out_effect = 7, .out_delay = 10, .out_speed = 10}});
  writer.Plate("PAGE", Node(3, 2));
  // The page's own click action is a GoTo with target_kind 6 and target 4, which leads to page 4.
  writer.Action(Act(30, 3, kTriggerClick, {.type = kActionGoTo, .target_kind = 6, .target = 4}));
  writer.Plate("PAGE", Node(4, 2));
  CWndPage& window = Open(writer, 3);
  // The click at (300,300) misses the image at 10 to 60, so it lands on the page and fires the
  // page's action.
  testsupport::InjectClick(window, {300, 300});
  Pump();
  // The click only starts the leave; the page stays until the delayed effect ends.
  EXPECT_EQ(window.GetCurrentPage(), PageById(title_, 3));
  EXPECT_TRUE(window.IsLeavePending());
  Advance(1000);  // the delay; then 50 steps of the wipe
  EXPECT_EQ(window.GetCurrentPage(), PageById(title_, 3));
  // 1600 ms in total covers the 1000 ms wait plus the 50 steps of the wipe.
  Advance(600);
  Pump();
  ASSERT_EQ(window.GetCurrentPage(), PageById(title_, 4));
  // Well after the change, the image inherited from the chapter is still visible on page 4.
  Advance(3000);
  CWndObject* image = window.FindObjectWnd(20);
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(image->IsVisible());
  EXPECT_EQ(PagePixel(20, 20), kRed);
}

// However the page is left, an object that its hide effect hides on leaving runs its hide
// actions: the page's own GoTo starts that effect before the hide actions are collected.
TEST_F(WndPageTest, HideActionsOfObjectsHiddenByLeavingRunWhateverStartsTheChange) {
  // The loop covers both ways of starting the change: the page's own GoTo by click, and a SetPage
  // from outside.
  for (const bool page_goto : {false, true}) {
    SCOPED_TRACE(page_goto ? "GoTo of the page" : "GoTo from elsewhere");
    TitleWriter writer;
    writer.Plate("TITL", TitleNode(1));
    writer.Plate("PAGE", Node(3, 1));
    // Hide effect 7 has no delay here, and image 20 owns a hide action of type 18.
    Image(writer, 20, 3, platform::Rect::FromSize(10, 10, 50, 50), kRed, {.transition = {.out_effect = 7}});
    writer.Action(Act(21, 20, kTriggerHide));
    writer.Action(Act(30, 3, kTriggerClick, {.type = kActionGoTo, .target_kind = 6, .target = 4}));
    writer.Plate("PAGE", Node(4, 1));
    // The previous iteration's page is released before title_ is loaded again.
    view_.reset();
    CWndPage& window = Open(writer, 3);
    if (page_goto) {
      testsupport::InjectClick(window, {300, 300});
    } else {
      window.SetPage(PageById(title_, 4), false, false);
    }
    // 600 ms is enough for the hide effect to finish and the change to happen.
    Advance(600);
    Pump();
    EXPECT_EQ(window.GetCurrentPage(), PageById(title_, 4));
    // Whichever way the change starts, the hide action runs exactly once.
    EXPECT_EQ(view_->OfType(18).size(), 1u);
  }
}

TEST_F(WndPageTest, HideActionOfAHiddenObjectDoesNotRunOnLeaving) {
  TitleWriter writer;
  writer.Plate("TITL", TitleNode(1));
  writer.Plate("PAGE", Node(2, 1));
  // The object is hidden from the start, so leaving can't hide it again.
  Image(writer, 20, 2, platform::Rect::FromSize(10, 10, 50, 50), kRed, {.visible = 0});
  writer.Action(Act(21, 20, kTriggerHide));
  writer.Plate("PAGE", Node(3, 1));
  CWndPage& window = Open(writer, 2);
  window.SetPage(PageById(title_, 3), false, false);
  Pump();
  EXPECT_TRUE(view_->OfType(18).empty());
  // Nothing held the change, so after one pump the window is already on page 3.
  EXPECT_EQ(window.GetCurrentPage(), PageById(title_, 3));
}

TEST_F(WndPageTest, TimerActionsRunAfterTheirDelayThenEveryPeriod) {
  TitleWriter writer;
  writer.Plate("TITL", TitleNode(1));
  writer.Plate("PAGE", Node(2, 1));
  // With a delay of 500 and a period of 1000, the first run comes at 500 + 1000 = 1500, then every
  // 1000 ms after that. The run at 4500 falls outside the 3600 ms advanced.
  ActionFields delayed = Act(30, 2, kTriggerTimer, {.type = 18, .text = u"delayed"});
  delayed.delay = 500;
  delayed.period = 1000;
  writer.Action(delayed);
  // With no delay and a period of 700, runs come at 700, 1400 and so on up to 3500, which makes
  // five; 4200 falls outside the window.
  ActionFields plain = Act(31, 2, kTriggerTimer, {.type = 17});
  plain.period = 700;
  writer.Action(plain);
  Open(writer, 2);
  Advance(3600);
  EXPECT_EQ(RequestTimes(18), (std::vector<std::int64_t>{1500, 2500, 3500}));
  EXPECT_EQ(RequestTimes(17), (std::vector<std::int64_t>{700, 1400, 2100, 2800, 3500}));
}

TEST_F(WndPageTest, TimerActionIdsDoNotMeetTheFixedTimers) {
  // Actions with the ids of the page's own timers (1 and -1 among them) still run on time.
  TitleWriter writer;
  writer.Glbl({.next_id = 10});
  writer.Plate("TITL", TitleNode(2));
  writer.Plate("PAGE", Node(3, 2));
  // Action id 1 shares an id with one of the page's own timers. With a period of 300 it still runs
  // at 300, 600 and 900 within 1000 ms.
  ActionFields first = Act(1, 3, kTriggerTimer);
  first.period = 300;
  writer.Action(first);
  Open(writer, 3);
  Advance(1000);
  EXPECT_EQ(RequestTimes(18), (std::vector<std::int64_t>{300, 600, 900}));
}

TEST_F(WndPageTest, KeyTriggerNeedsItsModifiers) {
  TitleWriter writer;
  writer.Plate("TITL", TitleNode(1));
  writer.Plate("PAGE", Node(2, 1));
  ActionFields key = Act(30, 2, kTriggerKey);
  key.key = 'A';
  // The trigger asks for Ctrl and Shift together.
  key.modifiers = kModifierCtrl | kModifierShift;
  writer.Action(key);
  ActionFields f1 = Act(31, 2, kTriggerKey, {.type = 17});
  f1.key = 160;  // F1
  writer.Action(f1);
  CWndPage& window = Open(writer, 2);
  // Ctrl alone lacks Shift, and Ctrl+Shift+Alt adds Alt. Neither fires, so the modifiers must
  // match exactly.
  testsupport::InjectKeyPress('A', platform::MOD_CONTROL, &window);
  testsupport::InjectKeyPress('A', platform::MOD_CONTROL | platform::MOD_SHIFT | platform::MOD_ALT, &window);
  Pump();
  EXPECT_TRUE(view_->OfType(18).empty());
  testsupport::InjectKeyPress('A', platform::MOD_CONTROL | platform::MOD_SHIFT, &window);
  // F1 with no modifiers matches the second action, which asks for none.
  testsupport::InjectKeyPress(platform::VK_F1, 0, &window);
  Pump();
  EXPECT_EQ(view_->OfType(18).size(), 1u);
  EXPECT_EQ(view_->OfType(17).size(), 1u);
}

TEST_F(WndPageTest, TabAndShiftTabWrapThroughTheFormFields) {
  TitleWriter writer;
  writer.Plate("TITL", TitleNode(1));
  writer.Plate("PAGE", Node(2, 1));
  // Form group 10 holds three entry fields, 11 to 13, at y = 330, 360 and 390.
  writer.Group("FORM", {.id = 10, .parent = 2});
  for (std::int32_t id : {11, 12, 13}) {
    writer.FormElement(
        "ENTY", writer.FormElementBody({.id = id, .parent = 10}, {.x = 10, .y = 30 * id, .width = 100, .height = 20},
                                       {}, writer.FormEntryOwn({})));
  }
  // The image isn't a form field, so tabbing passes over it.
  Image(writer, 20, 2, platform::Rect::FromSize(300, 10, 50, 50), kRed);
  // Key 224 with Shift is the key action the final check counts as Shift+Tab's.
  ActionFields back_tab = Act(30, 2, kTriggerKey);
  back_tab.key = 224;
  back_tab.modifiers = kModifierShift;
  writer.Action(back_tab);
  CWndPage& window = Open(writer, 2);
  CWndObject* first = window.FindObjectWnd(11);
  CWndObject* last = window.FindObjectWnd(13);
  ASSERT_TRUE(first && last);
  window.FocusNextFormField(nullptr, false);  // as after building: the first field
  EXPECT_EQ(platform::Window::Focus(), first);
  // Moving forward from the last field wraps round to the first.
  window.FocusNextFormField(last, false);
  EXPECT_EQ(platform::Window::Focus(), first);
  // Tabbing forward runs no key action, because the page's key action asks for Shift.
  EXPECT_TRUE(view_->OfType(18).empty());
  // Moving backward from the first field wraps round to the last.
  window.FocusNextFormField(first, true);
  EXPECT_EQ(platform::Window::Focus(), last);
  window.FocusNextFormField(last, true);
  EXPECT_EQ(platform::Window::Focus(), window.FindObjectWnd(12));
  Pump();
  EXPECT_EQ(view_->OfType(18).size(), 2u);  // Shift+Tab's key action, once for each
}

TEST_F(WndPageTest, GoToPagesAndBackThroughTheHistory) {
  TitleWriter writer;
  writer.Plate("TITL", TitleNode(1));
  for (std::int32_t id : {2, 3, 4}) writer.Plate("PAGE", Node(id, 1));
  writer.Action(Act(20, 2, kTriggerClick, {.type = kActionGoTo, .target_kind = 6, .target = 3}));
  writer.Action(Act(21, 3, kTriggerClick, {.type = kActionGoTo, .target_kind = 6, .target = 4}));
  CWndPage& window = Open(writer, 2);
  // The point (5,5) is on a page with no objects, so the page's own click action fires: first 2 to
  // 3, then 3 to 4.
  testsupport::InjectClick(window, {5, 5});
  Pump();
  testsupport::InjectClick(window, {5, 5});
  Pump();
  EXPECT_EQ(window.GetCurrentPage(), PageById(title_, 4));
  EXPECT_EQ(window.GetPreviousPage(), PageById(title_, 3));
  // PopHistory hands back the page before the current one and removes it from the history.
  CPlate* back = window.PopHistory();
  EXPECT_EQ(back, PageById(title_, 3));
  window.SetPage(back, false, false);
  EXPECT_EQ(window.GetCurrentPage(), PageById(title_, 3));
  // Going back to page 3 didn't add page 4 to the history; the next entry is page 2.
  EXPECT_EQ(window.PopHistory(), PageById(title_, 2));
  // An empty history gives nullptr.
  EXPECT_EQ(window.PopHistory(), nullptr);
}

TEST_F(WndPageTest, PageWithClickActionsShowsTheLinkCursorOnlyWhileShown) {
  TitleWriter writer;
  writer.Plate("TITL", TitleNode(1));
  writer.Plate("PAGE", Node(2, 1));
  writer.Action(Act(20, 2, kTriggerClick, {.type = kActionGoTo, .target_kind = 6, .target = 3}));
  writer.Plate("PAGE", Node(3, 1));
  CWndPage& window = Open(writer, 2);
  testsupport::InjectMouseMove(window, {5, 5});
  Pump();
  // Over a page that has click actions, the cursor isn't the arrow.
  EXPECT_NE(window.GetCursor().Shape(), platform::CursorShape::Arrow);
  testsupport::InjectClick(window, {5, 5});
  Pump();
  ASSERT_EQ(window.GetCurrentPage(), PageById(title_, 3));
  testsupport::InjectMouseMove(window, {6, 6});
  Pump();
  // Page 3 has no click actions, so once it is shown the arrow comes back.
  EXPECT_EQ(window.GetCursor().Shape(), platform::CursorShape::Arrow);
}

TEST_F(WndPageTest, TheSamePageAgainOnlyScrollsToTheTop) {
  TitleWriter writer;
  writer.Plate("TITL", TitleNode(1));
  writer.Plate("PAGE", Node(2, 1));
  Image(writer, 20, 2, platform::Rect::FromSize(10, 10, 50, 50), kRed);
  CWndPage& window = Open(writer, 2);
  CWndObject* image = window.FindObjectWnd(20);
  // This stands for a view scrolled 40 pixels down.
  view_->scroll = {0, 40};
  // Asking for the current page without forcing only resets the scroll; the same window object
  // stays in place.
  window.SetPage(PageById(title_, 2), false, false);
  EXPECT_EQ(view_->scroll, (platform::Point{0, 0}));
  EXPECT_EQ(window.FindObjectWnd(20), image);
  window.SetPage(PageById(title_, 2), true, false);  // forced: built again
  // The old pointer isn't compared here, since only a window for the object existing is checked.
  EXPECT_NE(window.FindObjectWnd(20), nullptr);
}

// A damaged title's page size that no picture can have: message 32325, and the window takes
// none of that size, so that nothing paints it or grabs a picture of it.
TEST_F(WndPageTest, APageTooLargeForAPictureSaysSoAndTakesNoRoom) {
  const struct {
    std::int32_t width, height;
    const char* why;
  } cases[] = {
      {5899025, 600, "too wide"}, {785, 40000, "too high"}, {-33553647, 600, "negative, and out of range once zoomed"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    TitleWriter writer;
    PlateFields root = TitleNode(1);
    root.width = c.width;
    root.height = c.height;
    writer.Plate("TITL", root);
    writer.Plate("PAGE", Node(2, 1));
    CTitleData title;
    ASSERT_TRUE(pagetest::LoadTitle(title, writer));
    // Message boxes from earlier cases are cleared, so the count below belongs to this page alone.
    ui_.message_boxes.clear();
    // A local title and view keep each case apart from the fixture's own title_ and view_.
    RecordingView view;
    CWndPage& window = view.ShowPage(PageById(title, 2));
    Pump();
    ASSERT_EQ(ui_.message_boxes.size(), 1u);
    EXPECT_EQ(ui_.message_boxes[0].string_id, 32325u);
    EXPECT_TRUE(window.ClientRect().IsEmpty());
    EXPECT_FALSE(window.IsVisible());
    // The scroll size doesn't take on the bad width; it stays within 785.
    EXPECT_LE(view.scroll_sizes.cx, 785);
    EXPECT_EQ(testsupport::GrabWindow(window).pixels.size(), 0u);
  }
}

// A page whose height is below 0 stops its build, and its window, made for the title's size,
// keeps its place without a picture: it shows the view's grey there, as around a page.
TEST_F(WndPageTest, APageWithANegativeHeightShowsTheViewsGrey) {
  for (const bool object : {false, true}) {
    SCOPED_TRACE(object ? "with an object" : "an empty page");
    TitleWriter writer;
    writer.Plate("TITL", TitleNode(1));
    PlateFields page = Node(2, 1);
    page.width = 785;
    // A negative height on the page itself, while the title keeps its own size.
    page.height = -5;
    writer.Plate("PAGE", page);
    if (object) Image(writer, 20, 2, platform::Rect::FromSize(10, 10, 50, 50), kRed);
    CTitleData title;
    ASSERT_TRUE(pagetest::LoadTitle(title, writer));
    RecordingView view;
    // The page window is made and created directly on the title's root, so it has the title's size
    // before SetPage.
    view.page = std::make_unique<CWndPage>();
    CWndPage& window = *view.page;
    window.Create(view, title.GetRoot());
    // A forced build of the bad page.
    window.SetPage(PageById(title, 2), true, false);
    Pump();
    ASSERT_TRUE(window.IsVisible());
    const platform::RgbaImage picture = testsupport::GrabWindow(window);
    // The grabbed picture has the title's 785 by 600 size, not the page's.
    ASSERT_EQ(picture.width, 785);
    ASSERT_EQ(picture.height, 600);
    std::size_t other = 0;
    for (int y = 0; y < picture.height; ++y) {
      // Each pixel is compared with opaque grey in RGBA order, and any pixel that differs is
      // counted.
      for (int x = 0; x < picture.width; ++x) other += picture.At(x, y) != 0x808080FFu;
    }
    EXPECT_EQ(other, 0u) << "pixels not grey, of " << picture.width * picture.height;
  }
}

// Page 3 appears with a wipe to the right at speed 10: 50 steps of 10 ms, then the build.
class PageTransitionTest : public WndPageTest {
 protected:
  // There are three pages: page 2 is blue with a red image at x 600, page 3 is green with the wipe
  // and a yellow image, and page 4 is red.
  CWndPage& OpenWithTransition() {
    TitleWriter writer;
    writer.Plate("TITL", TitleNode(1));
    PlateFields first = Node(2, 1);
    first.background = kBlue;
    writer.Plate("PAGE", first);
    Image(writer, 20, 2, platform::Rect::FromSize(600, 10, 50, 50), kRed);
    PlateFields wiped = Node(3, 1);
    wiped.background = kGreen;
    wiped.transition = TransitionFields{.in_effect = 7, .in_speed = 10};
    writer.Plate("PAGE", wiped);
    Image(writer, 30, 3, platform::Rect::FromSize(10, 10, 50, 50), kYellow);
    PlateFields other = Node(4, 1);
    other.background = kRed;
    writer.Plate("PAGE", other);
    return Open(writer, 2);
  }
};

TEST_F(PageTransitionTest, RevealsTheNewPageStepByStepThenBuildsIt) {
  CWndPage& window = OpenWithTransition();
  // The transition starts at once, and the old page's object windows are dropped.
  window.SetPage(PageById(title_, 3), false, false);
  EXPECT_TRUE(window.IsPageTransitionRunning());
  EXPECT_TRUE(window.ObjectWindows().empty());
  Advance(250);  // 25 of 50 steps: the left half shows the new page
  // On a 785-wide page, 25 of 50 steps reveal 785 * 25 / 50 = 392 columns, 0 to 391.
  EXPECT_EQ(PagePixel(391, 300), kGreen);
  EXPECT_EQ(PagePixel(392, 300), kBlue);
  EXPECT_EQ(PagePixel(20, 20), kYellow);  // drawn by its renderer, without a window
  Advance(250);
  // After 50 steps even the last column, 784, is green, but the current page changes only on the
  // next step.
  EXPECT_EQ(PagePixel(784, 300), kGreen);
  EXPECT_EQ(window.GetCurrentPage(), PageById(title_, 2));
  // One more 10 ms step ends the transition and builds page 3.
  Advance(10);
  EXPECT_FALSE(window.IsPageTransitionRunning());
  EXPECT_EQ(window.GetCurrentPage(), PageById(title_, 3));
  // Only page 3's image gets a window; page 2's image at x 600 is gone.
  EXPECT_EQ(WindowIds(), (std::vector<std::int32_t>{30}));
}

TEST_F(PageTransitionTest, AnotherPageInTheMiddleEndsItAtOnce) {
  CWndPage& window = OpenWithTransition();
  window.SetPage(PageById(title_, 3), false, false);
  // The advance is 100 ms, 10 of the 50 steps.
  Advance(100);
  window.SetPage(PageById(title_, 3), false, false);  // its own target: nothing changes
  EXPECT_TRUE(window.IsPageTransitionRunning());
  // A different page ends the running transition and goes straight to page 4, which has no
  // transition of its own.
  window.SetPage(PageById(title_, 4), false, false);
  EXPECT_FALSE(window.IsPageTransitionRunning());
  EXPECT_EQ(window.GetCurrentPage(), PageById(title_, 4));
  EXPECT_EQ(PagePixel(700, 500), kRed);
  // Later time doesn't resume the wipe towards page 3.
  Advance(1000);
  EXPECT_EQ(window.GetCurrentPage(), PageById(title_, 4));
}

// The circles at speed 10 (50 steps) on a 785 x 600 page: the diagonal is 988, so effect 4's
// radius at step c is (c * 988 / 50) / 2 and effect 3's is (988 - c * 988 / 50) / 2.
TEST_F(PageTransitionTest, CirclesRevealByTheirRadius) {
  // For example, effect 4 after 25 steps gives a radius of (25 * 988 / 50) / 2 = 494 / 2 = 247,
  // centred at (392, 300). A probe 240 away is inside the circle and one 255 away is outside.
  const struct {
    int effect, steps_taken;
    platform::Point probe;
    bool revealed;
  } cases[] = {
      {4, 1, {392, 300}, true},          // radius 9: the centre only
      {4, 1, {392, 312}, false},         //
      {4, 1, {0, 0}, false},             //
      {4, 25, {392 + 240, 300}, true},   // radius 247
      {4, 25, {392 + 255, 300}, false},  //
      {4, 25, {392, 300 + 240}, true},   //
      {4, 25, {0, 0}, false},            //
      {3, 1, {0, 0}, true},              // radius 484: the corners first
      {3, 1, {784, 599}, true},          //
      {3, 1, {392, 300}, false},         //
      {3, 1, {392 + 300, 300}, false},   //
      {3, 25, {392 + 255, 300}, true},   // radius 247
      {3, 25, {392 + 240, 300}, false},  //
      {3, 25, {392, 300}, false},        //
      {3, 49, {392 + 15, 300}, true},    // radius 9: the centre last
      {3, 49, {392, 300}, false},        //
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "effect " << c.effect << " after " << c.steps_taken << " steps at " << c.probe.x
                                    << "," << c.probe.y);
    TitleWriter writer;
    writer.Plate("TITL", TitleNode(1));
    PlateFields first = Node(2, 1);
    first.background = kBlue;
    writer.Plate("PAGE", first);
    PlateFields circled = Node(3, 1);
    circled.background = kGreen;
    circled.transition = TransitionFields{.in_effect = c.effect, .in_speed = 10};
    writer.Plate("PAGE", circled);
    CWndPage& window = Open(writer, 2);
    window.SetPage(PageById(title_, 3), false, false);
    // The advance is steps_taken steps of 10 ms.
    Advance(10 * c.steps_taken);
    // Every case stops short of 50 steps, so the transition is still running.
    EXPECT_TRUE(window.IsPageTransitionRunning());
    EXPECT_EQ(PagePixel(c.probe.x, c.probe.y), c.revealed ? kGreen : kBlue);
    // The view is released before the next case opens its own.
    view_.reset();
  }
}

// A larger page revealed over a smaller one: the old page stays where it stood and the rest
// shows what the view shows around a page, until the wipe reaches it.
TEST_F(PageTransitionTest, ALargerPageIsRevealedOverTheOldPageAndTheSurround) {
  TitleWriter writer;
  writer.Plate("TITL", TitleNode(1));
  PlateFields small = Node(2, 1);
  small.background = kBlue;
  // The small page is 401 by 300, so in a 785 by 600 view it is centred at ((785 - 401) / 2, (600
  // - 300) / 2) = (192, 150).
  small.width = 401;
  small.height = 300;
  writer.Plate("PAGE", small);
  PlateFields large = Node(3, 1);
  large.background = kGreen;
  large.width = 785;
  large.height = 600;
  large.transition = TransitionFields{.in_effect = 7, .in_speed = 10};
  writer.Plate("PAGE", large);
  CWndPage& window = Open(writer, 2);
  EXPECT_EQ(window.WindowRect(), platform::Rect::FromSize(192, 150, 401, 300));
  window.SetPage(PageById(title_, 3), false, false);
  // After one step, the window spans the large page.
  Advance(10);
  EXPECT_EQ(window.WindowRect(), platform::Rect::FromSize(0, 0, 785, 600));
  EXPECT_EQ(PagePixel(10, 300), kGreen);  // the wipe's first 15 columns
  EXPECT_EQ(PagePixel(100, 50), 0x808080u);
  EXPECT_EQ(PagePixel(700, 550), 0x808080u);
  // The old page covers x 192 to 592 and y 150 to 449, so column 593 is already the surrounding
  // grey.
  EXPECT_EQ(PagePixel(192, 150), kBlue);
  EXPECT_EQ(PagePixel(592, 449), kBlue);
  EXPECT_EQ(PagePixel(593, 449), 0x808080u);
}

}  // namespace

}  // namespace wnd_page_test
