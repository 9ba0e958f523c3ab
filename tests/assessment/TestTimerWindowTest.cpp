// Test timers in the headless player: the time left is shown as hours, minutes and seconds,
// counts down once a second on the clock, and at zero asks once for the test to be submitted.
#include <gtest/gtest.h>

#include "assessment/Test.h"
#include "model/ActionItem.h"
#include "model/CWObject.h"
#include "objwnd/ObjectWindows.h"
#include "objwnd/WndTestTimer.h"
#include "player/ActionExecutor.h"
#include "player/WndPage.h"
#include "tests/assessment/QuizFixture.h"
#include "tests/player/ShellTestSupport.h"

namespace shelltest::test_timer_window_test {
namespace {

using namespace titlewriter;

// Object ids in the timer title. The welcome page lies outside the test, the two test pages inside
// it, and the timer is placed by timer_parent.
constexpr std::int32_t kTitle = 1, kWelcome = 2, kTest = 10, kTestPage = 11, kSecondTestPage = 12, kTimer = 20;
// Left 50, top 50, right 250, bottom 90, so the timer is 200 by 40 pixels. DarkPixels scans
// exactly this area.
constexpr platform::Rect kTimerRect{50, 50, 250, 90};
// COLORREF 0x996633 reads as 0x336699 in a picture.
constexpr std::uint32_t kPagePixel = 0x336699FF;

// timer_parent decides where the timer sits: the test, one of its pages, the title or the welcome
// page. time_limit 0 gives a test with no limit.
Bytes TimerTitle(std::int32_t timer_parent = kTest, std::int32_t time_limit = 1) {
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 1000});
  PlateFields root = TitleNode(kTitle, u"Timed");
  // The title background that a transparent timer must let show through; see kPagePixel.
  root.background = 0x996633;
  w.Plate("TITL", root);
  w.Plate("PAGE", Node(kWelcome, kTitle, u"Welcome"));
  w.Test({.plate = Node(kTest, kTitle, u"Quiz"), .time_limit = time_limit});
  w.Plate("PAGE", Node(kTestPage, kTest, u"One"));
  w.Plate("PAGE", Node(kSecondTestPage, kTest, u"Two"));
  // On the test by default, so every page of the test shows it.
  w.Content(kObjectTestTimer,
            w.ContentBody(
                Base(kTimer, timer_parent),
                {.x = kTimerRect.left, .y = kTimerRect.top, .width = kTimerRect.Width(), .height = kTimerRect.Height()},
                w.TestTimerOwn({.background = -1, .text_color = 0, .font = {.height = -20}})));
  return w.Build();
}

// Records the flows the executor hands on.
class FlowRecorder : public IActionFlows {
 public:
  // Installs itself as the action flow handler and puts the previous one back on destruction.
  // Recorders must therefore be destroyed in reverse order of creation.
  FlowRecorder() { previous_ = SetActionFlows(this); }
  ~FlowRecorder() override { SetActionFlows(previous_); }
  // Records only the action type, which is enough to count submissions.
  void RunFlow(IActionView&, CWndPage*, const CActionItem& item, const ActionRecord&) override {
    types.push_back(item.action_type);
  }
  void ScoreUnitWithoutTests(IActionView&) override {}
  void PrintCurrentPage(IActionView&, CWndPage*) override {}
  bool OpensInNewWindow(const CPlate&) override { return false; }
  std::optional<platform::Rect> MatchingChoiceArea(const CBaseObject&) override { return std::nullopt; }
  std::vector<std::int32_t> types;

 private:
  IActionFlows* previous_ = nullptr;
};

class TestTimerWindowTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // Registers the object windows so that the page can create a window for the timer object at
    // all.
    RegisterObjectWindows();
  }
  void StartOnTestPage(std::int32_t timer_parent = kTest) {
    ASSERT_TRUE(Start(AddTitle("timed.qzt", TimerTitle(timer_parent))));
    GoTo(kTestPage);
    // Setting 60 after arriving on the page gives each test a known starting count.
    Test().seconds_left = 60;
  }

  CWndPage& Page() { return *View().GetActivePageWnd(); }
  CTest& Test() { return *dynamic_cast<CTest*>(app_->TitleData().FindObjectById(kTest)); }
  CWndTestTimer* Timer() {
    // Returns null when the active page has no window for the timer, for example on a page outside
    // the test.
    return dynamic_cast<CWndTestTimer*>(Page().FindObjectWnd(app_->TitleData().FindObjectById(kTimer)));
  }
  void GoTo(std::int32_t id) {
    View().GoToPage(dynamic_cast<CPlate*>(app_->TitleData().FindObjectById(id)), false, false, true);
    Pump();
  }
  // Advances the virtual clock first, then pumps messages so that the timer callbacks due by then
  // can run.
  void Tick(std::int64_t ms) {
    Advance(ms);
    Pump();
  }
  // Counts pixels in the timer area whose top byte is below 0x20. With the packing that turns
  // 0x996633 into 0x336699FF, that byte is the red channel. Black digits give 0 there, while the
  // page's 0x33 does not count as dark.
  int DarkPixels() {
    const platform::RgbaImage image = testsupport::GrabWindow(Page());
    int count = 0;
    for (int y = kTimerRect.top; y < kTimerRect.bottom; ++y)
      for (int x = kTimerRect.left; x < kTimerRect.right; ++x) count += (image.At(x, y) >> 24) < 0x20;
    return count;
  }

  quiz::ScopedAssessment assessment_;
  FlowRecorder flows_;
};

TEST(TestTimerText, ShowsHoursMinutesAndSeconds) {
  const std::pair<std::int32_t, std::u16string> cases[] = {
      {3725, u"1:02 05"}, {60, u"0:01 00"}, {59, u"0:00 59"}, {0, u"0:00 00"}, {36000, u"10:00 00"}};
  // 3725 seconds is 1 hour, 2 minutes and 5 seconds, hence "1:02 05". 36000 seconds is 10 hours,
  // so the hours take two digits.
  for (const auto& [seconds, text] : cases) EXPECT_EQ(CWndTestTimer::FormatTimeLeft(seconds), text) << seconds;
}

TEST_F(TestTimerWindowTest, CountsDownOnceASecondAndSubmitsOnceAtZero) {
  StartOnTestPage();
  ASSERT_NE(Timer(), nullptr);
  const int shown = DarkPixels();
  EXPECT_GT(shown, 20) << "the digits are drawn";
  // 999 ms is one millisecond short of a second, so nothing changes; the next 1 ms completes the
  // second and takes off one.
  Tick(999);
  EXPECT_EQ(Test().seconds_left, 60);
  Tick(1);
  EXPECT_EQ(Test().seconds_left, 59);
  EXPECT_NE(DarkPixels(), shown) << "0:00 59 replaces 0:01 00";
  // 58 more seconds bring the count from 59 to 1 without any submission.
  Tick(58000);
  EXPECT_EQ(Test().seconds_left, 1);
  EXPECT_TRUE(flows_.types.empty());
  // Reaching zero hands on exactly one SubmitTest action.
  Tick(1000);
  EXPECT_EQ(Test().seconds_left, 0);
  EXPECT_EQ(flows_.types, std::vector<std::int32_t>{kActionSubmitTest});
  // Five more seconds past zero neither go below 0 nor submit again.
  Tick(5000);
  EXPECT_EQ(Test().seconds_left, 0);
  EXPECT_EQ(flows_.types.size(), 1u) << "no further ticks";
}

TEST_F(TestTimerWindowTest, WithoutATimeLimitTheTimerCountsTheTimeSpentAndNeverSubmits) {
  ASSERT_TRUE(Start(AddTitle("untimed.qzt", TimerTitle(kTest, 0))));
  GoTo(kTestPage);
  ASSERT_NE(Timer(), nullptr);
  // With no limit the seconds left stay 0. The timer counts up through ElapsedSeconds instead, and
  // 65 s show as "0:01 05".
  EXPECT_EQ(Test().seconds_left, 0);
  const int at_start = DarkPixels();
  Tick(65000);
  EXPECT_EQ(Test().ElapsedSeconds(), 65);
  EXPECT_NE(DarkPixels(), at_start) << "0:01 05 replaces 0:00 00";
  EXPECT_TRUE(flows_.types.empty());
}

TEST_F(TestTimerWindowTest, TheTimersOfASubmittedTestStayStoppedUntilItStartsAnew) {
  StartOnTestPage();
  Tick(2000);
  Test().test_flags |= kTestResultsRecorded;  // as the submission leaves it
  Tick(1000);
  // Two seconds counted down to 58 before the flag was set; the next second, after it, takes
  // nothing off.
  EXPECT_EQ(Test().seconds_left, 58);
  GoTo(kSecondTestPage);
  Tick(120000);
  EXPECT_EQ(Test().seconds_left, 58) << "revisiting its pages starts no count";
  EXPECT_TRUE(flows_.types.empty()) << "nor a submission when it would have run out";
  // ResetAttempt clears the recorded state and sets 60 seconds from the one-minute limit, so one
  // tick on the test page shows 59.
  Test().ResetAttempt();
  GoTo(kTestPage);
  Tick(1000);
  EXPECT_EQ(Test().seconds_left, 59);
}

TEST_F(TestTimerWindowTest, TheCountGoesOnAcrossPagesAndStopsWhenTold) {
  StartOnTestPage();
  Tick(3000);
  EXPECT_EQ(Test().seconds_left, 57);
  GoTo(kWelcome);
  // The timer belongs to the test, so the welcome page has no timer window, and the count pauses
  // while the learner is there.
  EXPECT_EQ(Timer(), nullptr);
  Tick(5000);
  EXPECT_EQ(Test().seconds_left, 57) << "no count without the window";
  GoTo(kSecondTestPage);
  Tick(2000);
  // The count resumes from 57 on the other test page, and two seconds bring it to 55.
  EXPECT_EQ(Test().seconds_left, 55);
  ASSERT_NE(Timer(), nullptr);
  // StopTimer halts the count, so later ticks leave 55 unchanged.
  Timer()->StopTimer();
  Tick(5000);
  EXPECT_EQ(Test().seconds_left, 55);
}

TEST_F(TestTimerWindowTest, ATransparentTimerShowsThePageBehindTheDigits) {
  StartOnTestPage();
  const platform::RgbaImage image = testsupport::GrabWindow(Page());
  // The background -1 makes the timer transparent, so points just inside both corners show the
  // page colour rather than a box fill.
  EXPECT_EQ(image.At(kTimerRect.left + 1, kTimerRect.top + 1), kPagePixel);
  EXPECT_EQ(image.At(kTimerRect.right - 2, kTimerRect.bottom - 2), kPagePixel);
}

TEST_F(TestTimerWindowTest, ATimerOnAPageOfTheTestCountsTheTest) {
  // Placed on test page 11, the timer still counts and submits the test that the page belongs to.
  StartOnTestPage(kTestPage);
  ASSERT_NE(Timer(), nullptr);
  Tick(1000);
  EXPECT_EQ(Test().seconds_left, 59);
  Test().seconds_left = 1;
  Tick(1000);
  EXPECT_EQ(Test().seconds_left, 0);
  EXPECT_EQ(flows_.types, std::vector<std::int32_t>{kActionSubmitTest});
}

TEST_F(TestTimerWindowTest, ATimerInheritedFromTheTitleCountsTheTestOfItsPage) {
  // On the title the timer appears on every page. Only on a page of the test does it count; on the
  // welcome page it exists but leaves the test alone.
  StartOnTestPage(kTitle);
  ASSERT_NE(Timer(), nullptr);
  Tick(2000);
  EXPECT_EQ(Test().seconds_left, 58);
  GoTo(kWelcome);
  ASSERT_NE(Timer(), nullptr);
  Tick(2000);
  EXPECT_EQ(Test().seconds_left, 58) << "outside the test nothing counts";
  EXPECT_TRUE(flows_.types.empty());
}

TEST_F(TestTimerWindowTest, ATimerOutsideATestNeitherCountsNorSubmits) {
  // On the welcome page, which is outside any test, the timer shows but changes no test's seconds
  // and submits nothing.
  ASSERT_TRUE(Start(AddTitle("timed.qzt", TimerTitle(kWelcome))));
  GoTo(kWelcome);
  ASSERT_NE(Timer(), nullptr);
  Test().seconds_left = 60;
  Tick(5000);
  EXPECT_EQ(Test().seconds_left, 60);
  EXPECT_TRUE(flows_.types.empty());
}

}  // namespace
}  // namespace shelltest::test_timer_window_test
