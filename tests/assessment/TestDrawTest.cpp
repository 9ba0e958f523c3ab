/*
 * Checks how tests and test sections pick a random subset of their pages. The draw never exceeds
 * the number of candidates, never repeats a page, and gives the same pages for the same clock
 * tick. A section either draws for itself inside a test that takes every page, or offers all its
 * pages to a test that draws. The file also checks the fallback first page of a section with
 * nothing to draw, and that the question list follows the drawn pages. Finally, redrawing or
 * resetting a test reuses the old page slots and restarts its answers and time. Each title is
 * built with TitleWriter and loaded with LoadQuiz while a virtual clock stands in for the platform
 * clock.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "assessment/PageDraw.h"
#include "assessment/TestSection.h"
#include "model/CWObject.h"
#include "platform/win/VirtualClock.h"
#include "player/TitleStateHooks.h"
#include "tests/assessment/QuizFixture.h"

namespace test_draw_test {
namespace {

using namespace quiz;

// SetClock returns the clock it replaces, so SetUp keeps it and TearDown puts it back. The virtual
// clock is therefore only in force for the duration of one test.
class DrawTest : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = platform::SetClock(&clock_); }
  void TearDown() override { platform::SetClock(previous_); }

  // The ids of the nodes.
  static std::vector<std::int32_t> Ids(const std::vector<CPlate*>& nodes) {
    std::vector<std::int32_t> ids;
    for (const CPlate* node : nodes) ids.push_back(node->GetId());
    return ids;
  }
  // A set drops repeated ids, so the sizes match only when no id appears twice; {11, 12, 11} gives
  // a set of 2 against a vector of 3.
  static bool Distinct(const std::vector<std::int32_t>& ids) {
    return std::set<std::int32_t>(ids.begin(), ids.end()).size() == ids.size();
  }

  // Held for the whole test so that the assessment setup made by ScopedAssessment outlives every
  // title loaded in the test body.
  ScopedAssessment assessment_;
  platform::VirtualClock clock_;
  platform::Clock* previous_ = nullptr;
};

// A test of five pages (11 to 15), drawing `count` of them.
Bytes FivePageTest(std::int32_t count) {
  TitleWriter w("QZU", 10);
  w.Plate("TITL", TitleNode(1));
  w.Test({.plate = Node(10, 1, u"Quiz"), .pages_to_draw = count});
  for (std::int32_t id = 11; id <= 15; ++id) w.Plate("PAGE", Node(id, 10));
  // Page 20 hangs from the title, not the test, so it is never a candidate; the range check 11..15
  // in the test depends on this.
  w.Plate("PAGE", Node(20, 1, u"After"));
  return w.Build();
}

TEST_F(DrawTest, DrawsDistinctPagesUpToTheCandidates) {
  // Each pair is a requested count and the expected draw size. Asking for 3 gives 3, asking for 10
  // is capped at the 5 candidates, and asking for exactly 5 takes them all.
  for (const auto& [count, expected] : {std::pair{3, 3u}, std::pair{10, 5u}, std::pair{5, 5u}}) {
    auto title = LoadQuiz(FivePageTest(count));
    ASSERT_NE(title, nullptr);
    const std::vector<std::int32_t> ids = Ids(TestOf(*title)->DrawnPages());
    EXPECT_EQ(ids.size(), expected) << count;
    EXPECT_TRUE(Distinct(ids)) << count;
    for (std::int32_t id : ids) EXPECT_TRUE(id >= 11 && id <= 15) << id;
  }
}

TEST_F(DrawTest, TheSameTickGivesTheSameDraw) {
  // Both titles load at the same virtual time, so their draws must match page for page.
  clock_.SetNowMs(123456);
  auto first = LoadQuiz(FivePageTest(3));
  auto second = LoadQuiz(FivePageTest(3));
  ASSERT_TRUE(first && second);
  EXPECT_EQ(Ids(TestOf(*first)->DrawnPages()), Ids(TestOf(*second)->DrawnPages()));
  // Drawing again at the unchanged tick must reproduce the same pages, not merely the same number
  // of them.
  TestOf(*second)->DrawQuestionSet();
  EXPECT_EQ(Ids(TestOf(*first)->DrawnPages()), Ids(TestOf(*second)->DrawnPages()));
}

// Every seed and count: the walk past taken candidates never takes one twice and always
// finds as many as asked, up to the number of candidates.
TEST_F(DrawTest, TheWalkNeverRepeatsACandidate) {
  // Pages are built directly without ids, so duplicates are detected by pointer rather than with
  // Ids and Distinct.
  CTitleData title;
  std::vector<std::unique_ptr<CPlate>> pages;
  std::vector<CPlate*> candidates;
  for (int i = 0; i < 5; ++i) {
    pages.push_back(std::make_unique<CPlate>(title, nullptr, tags::PAGE));
    candidates.push_back(pages.back().get());
  }
  // Covers 300 seeds against counts 0 to 7; counts 6 and 7 ask for more than the 5 candidates.
  for (std::uint32_t seed = 0; seed < 300; ++seed) {
    for (std::int32_t count = 0; count <= 7; ++count) {
      const std::vector<CPlate*> drawn = DrawPagesAtRandom(candidates, count, seed);
      // The expected size is min(count, 5): count 0 gives 0, count 3 gives 3, count 7 gives 5.
      ASSERT_EQ(drawn.size(), std::size_t(std::min(count, 5))) << seed << " " << count;
      ASSERT_EQ(std::set<CPlate*>(drawn.begin(), drawn.end()).size(), drawn.size()) << seed << " " << count;
    }
  }
}

// A section drawing 2 of its 4 pages (31 to 34).
Bytes SectionTest(std::int32_t test_draws) {
  TitleWriter w("QZU", 10);
  w.Plate("TITL", TitleNode(1));
  // test_draws sets the test's own pages_to_draw, which decides whether the section draws for
  // itself or hands its pages to the test.
  w.Test({.plate = Node(10, 1, u"Quiz"), .pages_to_draw = test_draws});
  w.TestSection({.plate = Node(30, 10, u"Part"), .pages_to_draw = 2});
  for (std::int32_t id = 31; id <= 34; ++id) w.Plate("PAGE", Node(id, 30));
  // Section 40 has no children, so it adds no page to any draw and is used below to check a
  // section's first page when it is empty.
  w.TestSection({.plate = Node(40, 10, u"Empty"), .pages_to_draw = 1});
  return w.Build();
}

// With pages_to_draw 0 the test takes everything its sections give it, so the section's own draw
// of 2 is all the test shows.
TEST_F(DrawTest, SectionDrawsItsOwnPagesInATestThatTakesAll) {
  auto title = LoadQuiz(SectionTest(0));
  ASSERT_NE(title, nullptr);
  CTest* test = TestOf(*title);
  auto* section = dynamic_cast<CTestSection*>(title->FindObjectById(30));
  ASSERT_NE(section, nullptr);
  const std::vector<std::int32_t> ids = Ids(test->DrawnPages());
  // Exactly 2, because section 30 draws 2 of pages 31..34 and the empty section 40 contributes
  // nothing.
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_TRUE(Distinct(ids));
  // The test's list equals the section's list in the same order, so the test only collects the
  // section's draw.
  EXPECT_EQ(Ids(section->DrawnPages()), ids);
  EXPECT_EQ(section->GetFirstPage(), section->DrawnPages().front());
  // The test's first page is the section's first drawn page, not the section node itself.
  EXPECT_EQ(test->GetFirstPage(), section->DrawnPages().front());
  // A section without children shows itself.
  CPlate* empty = dynamic_cast<CPlate*>(title->FindObjectById(40));
  EXPECT_EQ(empty->GetFirstPage(), empty);
}

// Here the test draws 3, so the section holds no draw of its own and all four of its pages become
// the test's candidates.
TEST_F(DrawTest, SectionOffersAllItsPagesToATestThatDraws) {
  auto title = LoadQuiz(SectionTest(3));
  ASSERT_NE(title, nullptr);
  CTest* test = TestOf(*title);
  auto* section = dynamic_cast<CTestSection*>(title->FindObjectById(30));
  const std::vector<std::int32_t> ids = Ids(test->DrawnPages());
  ASSERT_EQ(ids.size(), 3u);
  EXPECT_TRUE(Distinct(ids));
  for (std::int32_t id : ids) EXPECT_TRUE(id >= 31 && id <= 34) << id;
  // An empty section list shows that the section did not draw when the test was the one drawing.
  EXPECT_TRUE(section->DrawnPages().empty());
  // The section's first page still resolves to a page the test drew, even though the section drew
  // none itself.
  EXPECT_EQ(section->GetFirstPage(), test->DrawnPages().front());
}

// The outer section has no count of its own, so it takes one page from A, one from B and its
// direct page 50, giving 3 in all.
TEST_F(DrawTest, NestedSectionsContributeTheirOwnDraws) {
  TitleWriter w("QZU", 10);
  w.Plate("TITL", TitleNode(1));
  w.Test({.plate = Node(10, 1, u"Quiz")});
  w.TestSection({.plate = Node(20, 10, u"Outer")});
  w.TestSection({.plate = Node(30, 20, u"A"), .pages_to_draw = 1});
  w.Plate("PAGE", Node(31, 30)).Plate("PAGE", Node(32, 30));
  w.TestSection({.plate = Node(40, 20, u"B"), .pages_to_draw = 1});
  w.Plate("PAGE", Node(41, 40)).Plate("PAGE", Node(42, 40));
  w.Plate("PAGE", Node(50, 20));
  auto title = LoadQuiz(w.Build());
  ASSERT_NE(title, nullptr);
  const std::vector<std::int32_t> ids = Ids(TestOf(*title)->DrawnPages());
  ASSERT_EQ(ids.size(), 3u);
  // The drawn list keeps tree order: A's pick first, then B's pick, then page 50.
  EXPECT_TRUE(ids[0] == 31 || ids[0] == 32);
  EXPECT_TRUE(ids[1] == 41 || ids[1] == 42);
  EXPECT_EQ(ids[2], 50);
}

// A section that has nothing to draw leaves its first page to the section around it, which
// looks through its own nodes, this section among them: the page after it, not a search
// without end.
TEST_F(DrawTest, ASectionWithNothingToDrawShowsThePageAfterIt) {
  TitleWriter w("QZU", 10);
  w.Plate("TITL", TitleNode(1));
  w.Test({.plate = Node(10, 1, u"Quiz")});
  w.TestSection({.plate = Node(20, 10, u"Outer")});
  w.TestSection({.plate = Node(30, 20, u"No pages"), .pages_to_draw = 1});
  // Object 31 is content, not a page, so section 30 has a count of 1 but no candidate to draw.
  w.Content(kObjectText, w.ContentBody(Base(31, 30)));
  w.Plate("PAGE", Node(40, 20));
  auto title = LoadQuiz(w.Build());
  ASSERT_NE(title, nullptr);
  // The test, the outer section and the empty section all resolve to page 40. Resolving 30 must
  // not loop back into itself when the outer section looks through its own children.
  for (const std::int32_t id : {10, 20, 30}) {
    auto* node = dynamic_cast<CPlate*>(title->FindObjectById(id));
    ASSERT_NE(node, nullptr) << id;
    ASSERT_NE(node->GetFirstPage(), nullptr) << id;
    EXPECT_EQ(node->GetFirstPage()->GetId(), 40) << id;
  }
}

// The question list follows the drawn pages: questions on a page and directly inside a group
// of it, not deeper.
TEST_F(DrawTest, QuestionListFollowsTheDrawnPages) {
  TitleWriter w("QZU", 10);
  w.Plate("TITL", TitleNode(1));
  w.Test({.plate = Node(10, 1, u"Quiz")});
  w.Plate("PAGE", Node(11, 10));
  // Question 12 sits directly on page 11, so it is listed.
  w.Question({.base = Base(12, 11)});
  w.Object("OGRP", w.ObjGroupBody(Base(13, 11), {}));
  // Question 14 sits directly inside group 13 on page 11, so it is listed.
  w.Question({.base = Base(14, 13)});
  // Group 15 is nested inside group 13, which puts question 16 one level too deep to be listed.
  w.Object("OGRP", w.ObjGroupBody(Base(15, 13), {}));
  w.Question({.base = Base(16, 15)});
  w.Plate("PAGE", Node(20, 1));
  // Question 21 is on page 20 outside the test, so it is never listed.
  w.Question({.base = Base(21, 20)});
  auto title = LoadQuiz(w.Build());
  ASSERT_NE(title, nullptr);
  std::vector<std::int32_t> ids;
  for (const CObjQuestion* question : TestOf(*title)->Questions()) ids.push_back(question->GetId());
  EXPECT_EQ(ids, (std::vector<std::int32_t>{12, 14}));
}

// A new draw takes the places and page numbers of the old pages; the test's answers and
// scores start again, other variables keep their values.
TEST_F(DrawTest, ResetTestDrawsAgainInTheOldPlaces) {
  TitleWriter w("QZU", 10);
  // Variable 60 is bound to question 12 inside the test and variable 61 to question 22 outside it.
  // The reset is expected to restore only the first.
  w.Variables({{.id = 60, .name = u"Answer", .initial = u"none", .flags = kAnswerFlags, .bound = 12},
               {.id = 61, .name = u"Other", .initial = u"kept", .flags = kAnswerFlags, .bound = 22}});
  w.Plate("TITL", TitleNode(1));
  // Page 2 comes before the test in the page list, so the drawn pages do not start at slot 0 and
  // the kept position is meaningful.
  w.Plate("PAGE", Node(2, 1));
  w.Test({.plate = Node(10, 1, u"Quiz"), .pages_to_draw = 2});
  w.Plate("PAGE", Node(11, 10));
  w.Question({.base = Base(12, 11), .variable = 60});
  w.Plate("PAGE", Node(13, 10)).Plate("PAGE", Node(14, 10)).Plate("PAGE", Node(15, 10));
  w.Plate("PAGE", Node(21, 1));
  w.Question({.base = Base(22, 21), .variable = 61});
  auto title = LoadQuiz(w.Build());
  ASSERT_NE(title, nullptr);
  CTest* test = TestOf(*title);
  std::vector<CPlate*>& list = title->PageList();
  // Records the slot in the page list taken by the first drawn page, and its page numbers, so
  // later draws can be compared against them.
  const auto position = std::find(list.begin(), list.end(), test->DrawnPages().front()) - list.begin();
  const auto numbers = test->DrawnPages().front()->page_numbers;
  const auto list_size = list.size();
  // Dirties the answers, the remaining time and the recorded-results flag so the reset has
  // something to undo.
  title->FindVariableById(60)->SetValue(u"answered");
  title->FindVariableById(61)->SetValue(u"answered");
  test->seconds_left = 7;
  test->test_flags |= kTestResultsRecorded;

  // Each round moves the clock a second before redrawing, so successive draws happen at different
  // ticks.
  for (int round = 0; round < 5; ++round) {
    clock_.Advance(1000);
    test->ResetTest(*title);
    ASSERT_EQ(test->DrawnPages().size(), 2u);
    EXPECT_EQ(list.size(), list_size);
    for (std::size_t j = 0; j < 2; ++j) {
      CPlate* page = test->DrawnPages()[j];
      // Whatever pages are drawn, they land in the same two slots, and the page list size stays
      // the same.
      EXPECT_EQ(list[std::size_t(position) + j], page);
      // Each of the three page-number entries of the j-th drawn page equals the first page's
      // original value plus j. For example, 5 and 6 for the two pages.
      for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(page->page_numbers[k], numbers[k] + std::int32_t(j));
    }
  }
  // Variable 60 returns to its initial value "none" because it belongs to a question in the test.
  // Variable 61, outside the test, keeps "answered".
  EXPECT_EQ(title->FindVariableById(60)->GetValue(), u"none");
  EXPECT_EQ(title->FindVariableById(61)->GetValue(), u"answered");
  // The test has no time limit, so after the reset no seconds remain.
  EXPECT_EQ(test->seconds_left, 0);
  EXPECT_EQ(test->test_flags & kTestResultsRecorded, 0u);
}

// Resetting the runtime state starts each test's attempt afresh on the same pages.
TEST_F(DrawTest, ResettingTheRuntimeStateStartsANewAttempt) {
  TitleWriter w("QZU", 10);
  w.Plate("TITL", TitleNode(1));
  // A time limit of 2 becomes 120 seconds_left after ResetTestAttempt, so the limit is counted in
  // minutes.
  w.Test({.plate = Node(10, 1, u"Quiz"), .time_limit = 2, .pages_to_draw = 1});
  w.Plate("PAGE", Node(11, 10)).Plate("PAGE", Node(12, 10));
  auto title = LoadQuiz(w.Build());
  ASSERT_NE(title, nullptr);
  CTest* test = TestOf(*title);
  const std::vector<std::int32_t> drawn = Ids(test->DrawnPages());
  test->seconds_left = 5;
  test->test_flags |= kTestResultsRecorded;
  // ResetTestAttempt restarts the time and clears the recorded flag but keeps the pages already
  // drawn, unlike ResetTest above.
  TitleStateHooks().ResetTestAttempt(*test);
  EXPECT_EQ(test->seconds_left, 120);
  EXPECT_EQ(test->ElapsedSeconds(), 0);
  EXPECT_EQ(test->test_flags & kTestResultsRecorded, 0u);
  EXPECT_EQ(Ids(test->DrawnPages()), drawn);
}

}  // namespace
}  // namespace test_draw_test
