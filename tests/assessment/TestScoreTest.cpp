/*
 * Checks how a test is graded from its questions. A table of single-test cases runs each answer
 * set through ComputeTestScore and expects a percentage, or -1 when the test cannot be graded.
 * Further tests check whether a test can be graded automatically, each question's point value, and
 * how a test record loads. Choice, TrueFalse, MultipleChoiceBD, Typed and Pairs build the question
 * fields that QuizTitle turns into a single graded test. Each answer goes into a variable matched
 * by its question index, and the question must parse it before the score is taken.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assessment/TestSection.h"
#include "model/ConditionList.h"
#include "tests/assessment/QuizFixture.h"

namespace test_score_test {
namespace {

using namespace quiz;

// Choice flag 2 marks a correct choice; every other choice gets 0.
QuestionChoiceFields Choice(std::u16string value, bool correct = false) {
  return {.flags = correct ? 2u : 0u, .value = std::move(value)};
}

// Type 1 with two choices, where "True" is correct. Callers pass flag 0x10 for "not graded" and
// 0x4 for per-choice scoring, as the cases below use them.
QuestionFields TrueFalse(std::int32_t weight = 1, std::uint32_t flags = 0) {
  return {.type = 1, .flags = flags, .choices = {Choice(u"True", true), Choice(u"False")}, .weight = weight};
}

// Type 2 with B and D correct. The default flag 0x1 scores the question as a whole, so "B,D" is
// right and "D,B" is wrong.
QuestionFields MultipleChoiceBD(std::uint32_t flags = 0x1, std::int32_t weight = 1) {
  return {.type = 2,
          .flags = flags,
          .choices = {Choice(u"A"), Choice(u"B", true), Choice(u"C"), Choice(u"D", true)},
          .weight = weight};
}

QuestionFields Typed(std::int32_t type, std::int32_t weight, std::vector<std::u16string> accepted = {}) {
  return {.type = type, .answers = std::move(accepted), .weight = weight};
}

// Builds count choices, all named "item" and none marked correct. It is used for the matching and
// drag-and-drop types 6 and 7.
QuestionFields Pairs(std::int32_t type, std::uint32_t flags, std::size_t count) {
  QuestionFields question{.type = type, .flags = flags};
  for (std::size_t i = 0; i < count; ++i) question.choices.push_back(Choice(u"item"));
  return question;
}

struct ScoreCase {
  const char* why;
  std::vector<QuestionFields> questions;
  std::vector<std::u16string> answers;
  std::int32_t expected;
  // 0x20 is the ordinary test flag; cases that pass 0x120 are surveys, which are never scored.
  std::uint32_t test_flags = 0x20;
  // Lets gtest print the case's reason instead of raw bytes when a parameter fails.
  friend void PrintTo(const ScoreCase& c, std::ostream* out) { *out << c.why; }
};

class ScoreTable : public ::testing::TestWithParam<ScoreCase> {
 protected:
  ScopedAssessment assessment_;
};

TEST_P(ScoreTable, ComputeTestScore) {
  const ScoreCase& c = GetParam();
  auto title = LoadQuiz(QuizTitle({.graded = 1, .flags = c.test_flags}, c.questions));
  ASSERT_NE(title, nullptr);
  CTest* test = TestOf(*title);
  ASSERT_NE(test, nullptr);
  ASSERT_EQ(test->Questions().size(), c.questions.size());
  // Each answer is written to its question's variable and then parsed. Parsing must come after the
  // value is set, or the score reads a stale answer.
  for (std::size_t i = 0; i < c.answers.size(); ++i) {
    title->FindVariableById(VariableId(i))->SetValue(c.answers[i]);
    QuestionOf(*title, i)->ParseMatchingAnswer();
  }
  // -1 is the ungradable result; a test with nothing to score yields 100, not -1.
  EXPECT_EQ(test->ComputeTestScore(nullptr), c.expected);
}

// Worked examples. Two of three right gives 2/3, which rounds to 67; the lower-case "true" still
// counts as right. Weights 1 and 7 with only the first right give 1/8 = 12.5, which rounds to 13.
// A weight-2 typed answer matched case-blind plus a wrong true/false gives 2/3, so 67. Per-choice
// scoring with answer "B" on B/D gets B chosen and A and C correctly left, but D missed, so 3/4 =
// 75.
INSTANTIATE_TEST_SUITE_P(
    Questions, ScoreTable,
    ::testing::Values(
        ScoreCase{"true/false answered right", {TrueFalse()}, {u"True"}, 100},
        ScoreCase{"true/false answered wrong", {TrueFalse()}, {u"False"}, 0},
        ScoreCase{"a survey is never scored", {TrueFalse()}, {u"True"}, -1, 0x120},
        ScoreCase{"a test without questions", {}, {}, 100},
        ScoreCase{"a weighted essay makes the test ungradable", {Typed(4, 2)}, {u"text"}, -1},
        ScoreCase{"a weighted short answer too", {TrueFalse(), Typed(3, 1)}, {u"True", u"x"}, -1},
        ScoreCase{"an essay of weight 0 is left out", {Typed(4, 0), MultipleChoiceBD()}, {u"text", u"B,D"}, 100},
        ScoreCase{"a weighted likert question makes it ungradable", {{.type = 10}}, {u"x"}, -1},
        ScoreCase{"so does a type this player does not know", {TrueFalse(), {.type = 12}}, {u"True", u"x"}, -1},
        ScoreCase{"two of three gives 67", {TrueFalse(), TrueFalse(), TrueFalse()}, {u"True", u"False", u"true"}, 67},
        ScoreCase{"one of eight gives 13", {TrueFalse(1), TrueFalse(7)}, {u"True", u"False"}, 13},
        ScoreCase{"weights count", {Typed(5, 2, {u"Paris"}), TrueFalse(1)}, {u"paris", u"False"}, 67},
        ScoreCase{"a question not graded is left out", {TrueFalse(1, 0x10), TrueFalse()}, {u"False", u"True"}, 100},
        ScoreCase{"instructions count for nothing", {Typed(8, 5), TrueFalse()}, {u"", u"False"}, 0},
        ScoreCase{"only instructions: no possible points", {Typed(8, 5)}, {u""}, 100},
        ScoreCase{"per choice: three of four choices right", {MultipleChoiceBD(0x5)}, {u"B"}, 75},
        ScoreCase{"multiple choice in the wrong order", {MultipleChoiceBD()}, {u"D,B"}, 0},
        ScoreCase{"matching per pair: one of three", {Pairs(6, 0x4, 3)}, {u"1-1,2-3,3-2"}, 33},
        ScoreCase{"matching as a whole", {Pairs(6, 0, 3)}, {u"1-1,2-2,3-3"}, 100},
        ScoreCase{"drag and drop unanswered", {Pairs(7, 0, 2)}, {u""}, 0}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// A test is gradable only with at least one weighted question of a scorable type and without the
// survey flag 0x120. The unit share is 100 only when it is also marked graded.
TEST(TestGrading, AutoGradableAndUnitShare) {
  ScopedAssessment assessment;
  struct Case {
    const char* why;
    std::vector<QuestionFields> questions;
    std::int32_t graded;
    std::uint32_t flags;
    bool gradable;
    std::int32_t share;
  };
  const Case cases[] = {
      {"weighted true/false, graded", {TrueFalse()}, 1, 0x20, true, 100},
      {"the same, not graded", {TrueFalse()}, 0, 0x20, true, 0},
      {"a weighted essay", {TrueFalse(), Typed(4, 1)}, 1, 0x20, false, 0},
      {"nothing weighted", {TrueFalse(0)}, 1, 0x20, false, 0},
      {"no questions", {}, 1, 0x20, false, 0},
      {"a survey", {TrueFalse()}, 1, 0x120, false, 0},
  };
  for (const Case& c : cases) {
    auto title = LoadQuiz(QuizTitle({.graded = c.graded, .flags = c.flags}, c.questions));
    ASSERT_NE(title, nullptr);
    const CTest* test = TestOf(*title);
    EXPECT_EQ(test->IsAutoGradable(), c.gradable) << c.why;
    EXPECT_EQ(test->GetUnitScoreShare(), c.share) << c.why;
  }
}

TEST(TestGrading, PointsOfQuestions) {
  ScopedAssessment assessment;
  QuestionFields extra = Pairs(6, 0x4, 3);
  extra.choices[2].role = 2;
  extra.weight = 2;
  // With the per-choice flag 0x4 the points are weight times scoring choices, so weight 3 and four
  // choices gives 12. The matching question has weight 2 and two scoring pairs, giving 4.
  auto title = LoadQuiz(QuizTitle({}, {MultipleChoiceBD(0x4, 3), extra, TrueFalse(4, 0x14), TrueFalse(4, 0x4)}));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(QuestionOf(*title, 0)->GetPoints(), 12);  // weight x four choices
  EXPECT_EQ(QuestionOf(*title, 1)->GetPoints(), 4);   // the extra item does not score
  EXPECT_EQ(QuestionOf(*title, 2)->GetPoints(), 0);   // not graded
  EXPECT_EQ(QuestionOf(*title, 3)->GetPoints(), 4);   // true/false has no per-choice points
}

// Loading keeps every field of the test record, and a stored 1 for the results display
// becomes 20 with a results page and 10 without.
TEST(TestRecord, LoadsItsSettingsAndFixesTheResultsDisplay) {
  ScopedAssessment assessment;
  // Runs once with a TRST results page under the test and once without, since the loaded results
  // display depends on that page.
  for (const bool with_results : {true, false}) {
    TitleWriter w("QZT", 10);
    w.Glbl({.next_id = 100});
    w.Variables({{.id = 60, .name = u"Reply"}});
    w.Plate("TITL", TitleNode(1));
    w.Test({.plate = Node(10, 1, u"Quiz"),
            .address = u"mailto:teacher@example.com",
            .method = 1,
            .graded = 1,
            .feedback = 1,
            .results_display = 1,
            .fail = {.type = -1},
            .xml_by_mail = 1,
            .summary_only = 1,
            .answer_all = 0,
            .time_limit = 5,
            .pages_to_draw = 2,
            .passing = 80,
            .ask_name = 0,
            .flags = 0x4C,
            .result_variable = 60,
            .subject = u"Quiz results"});
    w.Plate("PAGE", Node(11, 10));
    if (with_results) w.Plate("TRST", Node(12, 10, u"Results"));
    auto title = LoadQuiz(w.Build());
    ASSERT_NE(title, nullptr);
    const CTest* test = TestOf(*title);
    ASSERT_NE(test, nullptr);
    EXPECT_EQ(test->results_display, with_results ? 20 : 10);
    // FindResultsPage returns the TRST child 12 when present and null otherwise.
    EXPECT_EQ(test->FindResultsPage(), with_results ? title->FindObjectById(12) : nullptr);
    EXPECT_EQ(test->submit_address, u"mailto:teacher@example.com");
    EXPECT_EQ(test->subject, u"Quiz results");
    EXPECT_EQ(test->submit_method, 1);
    EXPECT_EQ(test->feedback_in_test, 1);
    EXPECT_EQ(test->xml_by_mail, 1);
    EXPECT_EQ(test->summary_only, 1);
    EXPECT_EQ(test->must_answer_all, 0);
    EXPECT_EQ(test->time_limit, 5);
    EXPECT_EQ(test->pages_to_draw, 2);
    EXPECT_EQ(test->passing_grade, 80);
    EXPECT_EQ(test->ask_name, 0);
    // The flags 0x4C are kept as stored, and the result variable is resolved by id to the title's
    // variable 60.
    EXPECT_EQ(test->test_flags, 0x4Cu);
    EXPECT_EQ(test->result_variable.Get(), title->FindVariableById(60).get());
    // A stored "no action" becomes a go to the next page.
    EXPECT_EQ(test->fail_action.action_type, kActionGoTo);
    EXPECT_EQ(test->fail_action.target_kind, 0);
    // The stored node part decides whether the test stops inheritance; a new test does.
    EXPECT_EQ(test->frame_flag, 0);
    // A CTest built directly with no parent starts with frame_flag 1, in contrast to the 0 read
    // from the record.
    EXPECT_EQ(CTest(*title, nullptr).frame_flag, 1);
  }
}

// A record cut short keeps the defaults of the fields it does not hold.
TEST(TestRecord, ShortRecordKeepsDefaults) {
  ScopedAssessment assessment;
  TitleWriter w("QZU", 10);
  w.Plate("TITL", TitleNode(1));
  // The record holds only the plate part, a submit address and a method. Every later field, such
  // as passing grade, must-answer-all, flags and subject, keeps its default.
  w.Object("TEST", w.NewRecord().Part(w.PlateBody(Node(2, 1, u"Test"))).String(u"http://x").Int(3));
  w.Plate("PAGE", Node(3, 2));
  auto title = LoadQuiz(w.Build());
  ASSERT_NE(title, nullptr);
  const auto* test = dynamic_cast<const CTest*>(title->FindObjectById(2));
  ASSERT_NE(test, nullptr);
  EXPECT_EQ(test->submit_address, u"http://x");
  EXPECT_EQ(test->submit_method, 3);
  EXPECT_EQ(test->passing_grade, 75);
  EXPECT_EQ(test->must_answer_all, 1);
  EXPECT_EQ(test->test_flags, 0x20u);
  EXPECT_EQ(test->subject, u"Test Results");
  ASSERT_NE(title->FindObjectById(3), nullptr);
  // Page 3 still loads as a child of the test, so a short record does not stop the rest of the
  // title from loading.
  EXPECT_EQ(title->FindObjectById(3)->GetParent(), test);
}

}  // namespace
}  // namespace test_score_test
