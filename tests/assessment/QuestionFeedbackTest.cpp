// Which feedback a question gives, by type, flags and answer: when its page is left (or it is
// processed) and at once after the learner changed the answer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "assessment/ObjQuestion.h"
#include "assessment/QuestionFeedback.h"
#include "model/TitleData.h"

namespace question_feedback_test {
namespace {

// One choice to build, with its value, its bits from kOwn, kRight and kAtOnce, and its own
// feedback text.
struct ChoiceSpec {
  std::u16string value;
  std::uint32_t flags = 0;
  std::u16string feedback = {};
};

struct FeedbackCase {
  const char* why;
  std::int32_t type;
  std::uint32_t flags;
  std::vector<ChoiceSpec> choices;
  std::u16string answer;
  std::u16string on_leaving;
  std::u16string at_once;
  friend void PrintTo(const FeedbackCase& c, std::ostream* out) { *out << c.why; }
};

class FeedbackTable : public ::testing::TestWithParam<FeedbackCase> {};

// Choice flag bits, combined per spec in the table rows.
constexpr std::uint32_t kOwn = 0x1, kRight = 0x2, kAtOnce = 0x4;

TEST_P(FeedbackTable, ChoosesTheFeedback) {
  const FeedbackCase& c = GetParam();
  CTitleData title;
  // Every case shares this setup: "correct" and "incorrect" as the question's texts, and "Paris"
  // as the only accepted answer.
  auto variable = std::make_shared<CVariable>(title, u"Answer", u"", 0x8000000, 0);
  title.AddVariable(variable);
  CObjQuestion question(title, nullptr);
  question.answer_variable = CVariableRef(variable);
  question.type = c.type;
  question.flags = c.flags;
  question.correct_feedback = u"correct";
  question.incorrect_feedback = u"incorrect";
  question.accepted_answers = {u"Paris"};
  // Owning the items through unique_ptr keeps each item_text_object pointer valid while the vector
  // grows.
  std::vector<std::unique_ptr<CBaseObject>> items;
  for (const ChoiceSpec& spec : c.choices) {
    CQuestionChoice& choice = question.AddChoice();
    // Every choice shows a left-hand item.
    items.push_back(std::make_unique<CBaseObject>(title, nullptr, tags::OGRP));
    choice.item_text_object = items.back().get();
    choice.value_text = spec.value;
    choice.flags = spec.flags;
    choice.feedback_text = spec.feedback;
  }
  variable->SetValue(c.answer);
  // Matching and drag-and-drop answers must be parsed into partner links before any feedback is
  // chosen. The choices are new, so no links need clearing first.
  if (c.type == kQuestionMatching || c.type == kQuestionDragDrop) question.ParseMatchingAnswer();
  // Both choosers are checked on the same answer state: the text on leaving the page first, then
  // the immediate text.
  EXPECT_EQ(ChooseProcessFeedback(question).text, c.on_leaving);
  EXPECT_EQ(ChooseImmediateFeedback(question).text, c.at_once);
}

// Worked rows: with flags 0x8003 and correct choices A and C, "A,C" gives "correct" at once and
// nothing on leaving, while "A" alone gives nothing yet. With 0x3, "A,B" gives "incorrect" on
// leaving. Fill-in "paris" matches "Paris" ignoring case. The matching pairs "1-2,2-1" cross, so
// they give "incorrect".
INSTANTIATE_TEST_SUITE_P(
    TypesAndFlags, FeedbackTable,
    ::testing::Values(
        FeedbackCase{"true/false: the chosen side's text",
                     1,
                     0x2,
                     {{u"True", kRight, u"yes"}, {u"False", 0, u"no"}},
                     u"TRUE",
                     u"yes",
                     u""},
        FeedbackCase{"true/false without the feedback flag",
                     1,
                     0,
                     {{u"True", kRight, u"yes"}, {u"False", 0, u"no"}},
                     u"False",
                     u"",
                     u""},
        FeedbackCase{"true/false given at once",
                     1,
                     0x8002,
                     {{u"True", kRight, u"yes"}, {u"False", 0, u"no"}},
                     u"False",
                     u"",
                     u"no"},
        FeedbackCase{"one answer: the choice's own text, whatever the flags",
                     2,
                     0,
                     {{u"A", kOwn, u"about A"}, {u"B", kRight | kOwn, u"about B"}},
                     u"B",
                     u"about B",
                     u""},
        FeedbackCase{"one answer: a choice that speaks at once does so only then",
                     2,
                     0,
                     {{u"A", kOwn | kAtOnce, u"about A"}, {u"B", kRight}},
                     u"A",
                     u"",
                     u""},
        FeedbackCase{"several answers: right once all are chosen",
                     2,
                     0x8003,
                     {{u"A", kRight}, {u"B"}, {u"C", kRight}},
                     u"A,C",
                     u"",
                     u"correct"},
        FeedbackCase{
            "several answers: too few chosen yet", 2, 0x8003, {{u"A", kRight}, {u"B"}, {u"C", kRight}}, u"A", u"", u""},
        FeedbackCase{
            "several answers on leaving", 2, 0x3, {{u"A", kRight}, {u"B"}, {u"C", kRight}}, u"A,B", u"incorrect", u""},
        FeedbackCase{"fill in", 5, 0x2, {}, u"paris", u"correct", u""},
        FeedbackCase{"fill in at once", 5, 0x8002, {}, u"Lyon", u"", u"incorrect"},
        FeedbackCase{"essay: the correct feedback", 4, 0x2, {}, u"some text", u"correct", u""},
        FeedbackCase{"an empty answer gives none", 4, 0x2, {}, u"", u"", u""},
        FeedbackCase{"matching: wrong pairs", 6, 0x2, {{u"1"}, {u"2"}}, u"1-2,2-1", u"incorrect", u""},
        FeedbackCase{"matching at once waits for every pair", 6, 0x8002, {{u"1"}, {u"2"}}, u"1-1", u"", u""},
        FeedbackCase{"a question not graded gives none", 5, 0x12, {}, u"Paris", u"", u""},
        FeedbackCase{"instructions give none", 8, 0x2, {}, u"x", u"", u""}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
}  // namespace question_feedback_test
