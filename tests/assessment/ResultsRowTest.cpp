// What a results row reports for its question or its choice, read from the stored rows.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "assessment/TestResults.h"
#include "assessment/TestResultsQuestionGroup.h"
#include "tests/assessment/QuizFixture.h"

namespace results_row_test {
namespace {

using namespace quiz;

// The results page and the single question get fixed ids, and every row built below points back at
// the question through kQuestion.
constexpr std::int32_t kResults = 40;
constexpr std::int32_t kQuestion = 21;

// Each case describes one question, the answer stored in its variable, and the text expected on
// each row; the number of expected entries also decides how many rows the title gets and whether
// they are per choice.
struct RowCase {
  const char* why;
  QuestionFields question;
  std::u16string answer;
  std::vector<std::u16string> expected;  // one per choice, or the whole question's with one entry
  // GoogleTest calls this to print the parameter, so a failing case is reported by its description
  // instead of a byte dump.
  friend void PrintTo(const RowCase& c, std::ostream* out) { *out << c.why; }
};

// A test with one question page and a results page holding a row per expected text: rows for
// choices 1, 2 ... of a per-choice question, else one row for the whole question.
Bytes RowTitle(const RowCase& c) {
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 1000});
  w.Variables({{.id = 500, .name = u"Answer", .flags = kAnswerFlags, .bound = kQuestion}});
  w.Plate("TITL", TitleNode(1, u"Rows"));
  w.Test({.plate = Node(kTestId, 1, u"Quiz"), .graded = 1});
  w.Plate("PAGE", Node(11, kTestId, u"Question page"));
  QuestionFields question = c.question;
  question.base = Base(kQuestion, 11, u"Question");
  question.variable = 500;
  w.Question(question);
  w.ResultsPage({.plate = Node(kResults, kTestId, u"Results"), .objects = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}});
  // One expected entry gives a single whole-question row with choice -1; two or more give one row
  // per choice, numbered from 1, so a per-choice question with a single checked choice cannot be
  // expressed here.
  const bool per_choice = c.expected.size() > 1;
  for (std::size_t i = 0; i < c.expected.size(); ++i) {
    // Row i takes id 50 + 3i, its number text the next id and its answer text the one after, e.g.
    // i = 2 gives row 56, number 57 and answer 58, so the ids of neighbouring rows never overlap.
    const std::int32_t row = std::int32_t(50 + 3 * i);
    w.ResultsRow({.base = Base(row, kResults, u"Row"),
                  .question = kQuestion,
                  .choice = per_choice ? std::int32_t(i + 1) : -1,
                  .answer = row + 2,
                  .number = row + 1});
  }
  return w.Build();
}

// A choice is marked correct only through the flag value 2; the value is the text the row reports
// for that choice.
QuestionChoiceFields Choice(std::u16string value, bool correct = false) {
  return {.flags = correct ? 2u : 0u, .value = std::move(value)};
}

class RowTable : public ::testing::TestWithParam<RowCase> {
 protected:
  ScopedAssessment assessment_;
};

TEST_P(RowTable, AnswerText) {
  const RowCase& c = GetParam();
  auto title = LoadQuiz(RowTitle(c));
  ASSERT_NE(title, nullptr);
  // The answer goes straight into the variable bound to the question, so the row reads it without
  // any page being shown or laid out.
  title->FindVariableById(500)->SetValue(c.answer);
  auto* page = dynamic_cast<CTestResults*>(title->FindObjectById(kResults));
  ASSERT_NE(page, nullptr);
  for (std::size_t i = 0; i < c.expected.size(); ++i) {
    // This must use the same 50 + 3i formula as RowTitle, or the lookup finds no row or the wrong
    // one.
    auto* row = dynamic_cast<CTestResultsQuestionGroup*>(title->FindObjectById(std::int32_t(50 + 3 * i)));
    ASSERT_NE(row, nullptr);
    // Checks that loading linked the row to the question by its id before its text is compared.
    ASSERT_EQ(row->question, title->FindObjectById(kQuestion));
    EXPECT_EQ(row->AnswerText(*page), c.expected[i]) << i;
  }
}

// In the drag and drop case "10-1" is read as item 10, so it lands on the tenth row while "1-2"
// fills the first; the rows follow item numbers, not the order of the answer.
INSTANTIATE_TEST_SUITE_P(
    Questions, RowTable,
    ::testing::Values(
        RowCase{"a whole question shows the answer", {.type = 5, .answers = {u"Paris"}}, u"Lyon", {u"Lyon"}},
        RowCase{"an empty answer reads NotAnswered", {.type = 3}, u"", {u"(not answered)"}},
        RowCase{"per choice: chosen choices read their value, others NotAnswered and the value",
                {.type = 2, .flags = 0x5, .choices = {Choice(u"A"), Choice(u"B", true), Choice(u"C")}},
                u"B,C",
                {u"(not answered) A", u"B", u"C"}},
        RowCase{"per choice with nothing chosen",
                {.type = 2, .flags = 0x4, .choices = {Choice(u"A"), Choice(u"B", true)}},
                u"",
                {u"(not answered) A", u"(not answered) B"}},
        RowCase{"hotspot areas are numbered from 0",
                {.type = 9, .flags = 0x5, .choices = {Choice(u"", true), Choice(u""), Choice(u"", true)}},
                u"0,2",
                {u"0", u"(not answered) 1", u"2"}},
        RowCase{"matching per pair: the learner's pair of each item",
                {.type = 6, .flags = 0x4, .choices = {Choice(u"1"), Choice(u"2"), Choice(u"3")}},
                u"1-1,2-3",
                {u"1-1", u"2-3", u"(not answered)"}},
        RowCase{"drag and drop per item, the tenth item is not the first",
                {.type = 7,
                 .flags = 0x4,
                 .choices = {Choice(u""), Choice(u""), Choice(u""), Choice(u""), Choice(u""), Choice(u""), Choice(u""),
                             Choice(u""), Choice(u""), Choice(u"")}},
                u"10-1,1-2",
                {u"1-2", u"(not answered)", u"(not answered)", u"(not answered)", u"(not answered)", u"(not answered)",
                 u"(not answered)", u"(not answered)", u"(not answered)", u"10-1"}},
        RowCase{"a per-choice question not graded reports the whole answer on each row",
                {.type = 2, .flags = 0x14, .choices = {Choice(u"A"), Choice(u"B")}},
                u"B",
                {u"B", u"B"}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
}  // namespace results_row_test
