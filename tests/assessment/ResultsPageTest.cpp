// Results pages in the headless player: the score, the outcome shown, the name, and one row per
// question stacked under the summary, filtered by the page's display flags.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assessment/StudentName.h"
#include "assessment/TestResults.h"
#include "assessment/TestResultsQuestionGroup.h"
#include "model/ObjText.h"
#include "objwnd/ObjectWindows.h"
#include "player/WndObject.h"
#include "player/WndPage.h"
#include "tests/assessment/QuizFixture.h"
#include "tests/player/ShellTestSupport.h"
#include "tests/support/ResultsTitle.h"

namespace shelltest::results_page_test {
namespace {

using namespace testsupport::results_title;

class ResultsPageTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    RegisterObjectWindows();
  }
  void TearDown() override {
    SetStudentName({});
    ShellTest::TearDown();
  }
  void StartTitle(const testsupport::ResultsTitleOptions& options = {}) {
    ASSERT_TRUE(Start(AddTitle("results.qzt", testsupport::ResultsTitle(options))));
  }
  CTitleData& Title() { return app_->TitleData(); }
  void Answer(std::int32_t variable, std::u16string value) {
    Title().FindVariableById(variable)->SetValue(std::move(value));
  }
  void ShowResults() {
    View().GoToPage(dynamic_cast<CPlate*>(Title().FindObjectById(kResultsPage)), false, false, true);
    Pump();
    ASSERT_EQ(View().GetCurrentPage(), Title().FindObjectById(kResultsPage));
  }
  CWndPage& Page() { return *View().GetActivePageWnd(); }
  std::u16string TextOf(std::int32_t id) {
    const auto* text = dynamic_cast<const CObjText*>(Title().FindObjectById(id));
    return text ? text->GetPlainText() : u"?";
  }
  // Shown to the learner: the object has a window and it is visible.
  bool Shown(std::int32_t id) {
    const CWndObject* window = Page().FindObjectWnd(Title().FindObjectById(id));
    return window && window->IsVisible();
  }
  CTestResultsQuestionGroup& Row(std::size_t index) {
    return *dynamic_cast<CTestResultsQuestionGroup*>(Title().FindObjectById(kRows[index]));
  }
  ObjectRect RectOf(std::int32_t id) { return dynamic_cast<CCWObject*>(Title().FindObjectById(id))->GetRect(); }

  quiz::ScopedAssessment assessment_;
};

TEST_F(ResultsPageTest, FillsScoreOutcomeNameAndEveryRow) {
  StartTitle();
  SetStudentName(u"Ann Lee");
  Answer(kTrueFalseAnswer, u"True");
  Answer(kChoiceAnswer, u"B,C");
  Answer(kFillInAnswer, u"Lyon");
  ShowResults();
  // True/false right, two of three choices right, fill-in wrong: 3 of 5.
  EXPECT_EQ(TextOf(kScore), u"60%");
  EXPECT_EQ(TextOf(kName), u"Ann Lee");
  EXPECT_TRUE(Shown(kFailed));
  EXPECT_FALSE(Shown(kPassed));
  EXPECT_FALSE(Shown(kNotGraded));

  const std::vector<std::u16string> numbers = {u"1", u"2", u"3", u"4", u"5"};
  const std::vector<std::u16string> answers = {
      u"Is the sky blue?\r\nTrue",
      u"Which letters are vowels? (A)\r\n(not answered) A",
      u"Which letters are vowels? (B)\r\nB",
      u"Which letters are vowels? (C)\r\nC",
      u"What is the capital of France?\r\nLyon",
  };
  std::int32_t expected_top = RectOf(kFailed).bottom;  // the summary ends with the outcome texts
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(TextOf(NumberOf(kRows[i])), numbers[i]);
    EXPECT_EQ(TextOf(AnswerOf(kRows[i])), answers[i]);
    EXPECT_TRUE(Shown(AnswerOf(kRows[i])));
    // Rows stand one under the other, each as tall as its two lines.
    const ObjectRect answer = RectOf(AnswerOf(kRows[i]));
    EXPECT_EQ(RectOf(NumberOf(kRows[i])).top, expected_top);
    EXPECT_EQ(answer.top, expected_top);
    EXPECT_GT(answer.bottom - answer.top, 20);
    expected_top = answer.bottom;
  }
  // The row of a question outside the test is not shown.
  EXPECT_TRUE(Row(5).IsRowHidden());
  EXPECT_EQ(Page().FindObjectWnd(Title().FindObjectById(AnswerOf(kRows[5]))), nullptr);
}

TEST_F(ResultsPageTest, TheOutcomeFollowsThePassingGrade) {
  struct Case {
    const char* why;
    testsupport::ResultsTitleOptions options;
    std::u16string fill_in;
    std::int32_t shown;
    std::u16string score;
  };
  const Case cases[] = {
      {"4 of 5 is 80, at least 75", {}, u"paris", kPassed, u"80%"},
      {"3 of 5 is 60", {}, u"Rome", kFailed, u"60%"},
      {"a survey is not graded; the score text keeps its own", {.test_flags = 0x120}, u"paris", kNotGraded, u"Score"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    StartTitle(c.options);
    Answer(kTrueFalseAnswer, u"True");
    Answer(kChoiceAnswer, u"B,C");
    Answer(kFillInAnswer, c.fill_in);
    ShowResults();
    for (std::int32_t outcome : {kPassed, kFailed, kNotGraded})
      EXPECT_EQ(Shown(outcome), outcome == c.shown) << outcome;
    EXPECT_EQ(TextOf(kScore), c.score);
  }
}

// With only wrong answers listed, the rows keep the numbers of their places in the test.
TEST_F(ResultsPageTest, ListsOnlyWrongAnswersWithTheirOwnNumbers) {
  StartTitle({.display_flags = 0x20});
  Answer(kTrueFalseAnswer, u"True");
  Answer(kChoiceAnswer, u"B,C");
  Answer(kFillInAnswer, u"");
  ShowResults();
  std::vector<std::int32_t> listed;
  for (std::size_t i = 0; i < 6; ++i) {
    if (!Row(i).IsRowHidden()) listed.push_back(std::stoi(std::string(1, char(TextOf(NumberOf(kRows[i]))[0]))));
  }
  EXPECT_EQ(listed, (std::vector<std::int32_t>{4, 5}));
  EXPECT_EQ(TextOf(AnswerOf(kRows[4])), u"What is the capital of France?\r\n(not answered)");
  EXPECT_FALSE(Shown(AnswerOf(kRows[0])));
  // The first listed row stands right under the summary.
  EXPECT_EQ(RectOf(AnswerOf(kRows[3])).top, RectOf(kFailed).bottom);
}

TEST_F(ResultsPageTest, UnansweredOnlyListsEmptyAnswers) {
  StartTitle({.display_flags = 0x40});
  Answer(kTrueFalseAnswer, u"False");
  Answer(kFillInAnswer, u"");
  ShowResults();
  std::vector<bool> hidden;
  for (std::size_t i = 0; i < 6; ++i) hidden.push_back(Row(i).IsRowHidden());
  // Choice A is right unanswered (not chosen, not correct); B is wrong and the answer empty; C right.
  EXPECT_EQ(hidden, (std::vector<bool>{true, true, false, true, false, true}));
}

// A long answer takes more lines: its row grows and the rows after it move down, also when the
// page is shown again after a shorter answer.
TEST_F(ResultsPageTest, ALongAnswerPushesTheFollowingRowsDown) {
  StartTitle();
  Answer(kTrueFalseAnswer, u"True");
  Answer(kChoiceAnswer, u"B");
  Answer(kFillInAnswer,
         u"A very long answer that takes several lines in the row, because the learner wrote a "
         u"whole paragraph about the capital of France and its history");
  ShowResults();
  const ObjectRect short_row = RectOf(AnswerOf(kRows[0]));
  const ObjectRect long_row = RectOf(AnswerOf(kRows[4]));
  EXPECT_GE(long_row.bottom - long_row.top, 2 * (short_row.bottom - short_row.top));
  std::int32_t width = 0, height = 0;
  dynamic_cast<CPlate*>(Title().FindObjectById(kResultsPage))->GetPageSize(width, height);
  EXPECT_EQ(width, 412);
  EXPECT_GE(height, long_row.bottom);

  // Shown again with a short answer, the row shrinks back and the layout is the same as new.
  Answer(kFillInAnswer, u"Lyon");
  View().GoToPage(dynamic_cast<CPlate*>(Title().FindObjectById(2)), false, false, true);
  Pump();
  ShowResults();
  const ObjectRect again = RectOf(AnswerOf(kRows[4]));
  EXPECT_EQ(again.top, long_row.top);
  EXPECT_EQ(again.bottom - again.top, short_row.bottom - short_row.top);
  EXPECT_EQ(RectOf(NumberOf(kRows[4])).top, again.top);
}

// A new attempt refills the page from the reset test.
TEST_F(ResultsPageTest, ANewAttemptRefillsTheSummary) {
  StartTitle();
  Answer(kTrueFalseAnswer, u"True");
  Answer(kChoiceAnswer, u"B");
  Answer(kFillInAnswer, u"Paris");
  ShowResults();
  EXPECT_EQ(TextOf(kScore), u"100%");
  auto* test = dynamic_cast<CTest*>(Title().FindObjectById(kTest));
  test->ResetTest(Title());
  EXPECT_EQ(TextOf(kScore), u"40%");
  EXPECT_FALSE(dynamic_cast<CCWObject*>(Title().FindObjectById(kPassed))->IsInitiallyVisible());
}

}  // namespace
}  // namespace shelltest::results_page_test
