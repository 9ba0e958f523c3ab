/*
 * Tests how a question object scores and handles answers. A fixture builds a question with its
 * choices and an answer variable held by its own title. It writes an answer string into that
 * variable and, for matching and drag-and-drop types, reparses the string into partner links on
 * the choices before any result is read. A parameter table checks IsAnswerCorrect across types,
 * flags, answers and choice indexes. The other tests cover parsing and storing pair answers,
 * correct-answer texts, controls that write and show the answer, ordinal ranks, hotspot values,
 * per-choice result labels and objects that are not questions.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "assessment/ObjQuestion.h"
#include "assessment/PageQuestions.h"
#include "model/TitleData.h"
#include "platform/system/Utf.h"

namespace question_answer_test {
namespace {

// One choice to build: its value text, whether it is marked correct, and its pairing role. Any
// role other than 1 makes the fixture count the choice as unscored.
struct ChoiceSpec {
  std::u16string value;
  bool correct = false;
  std::int32_t role = 1;
};

// A question built in memory, with an answer variable of its own.
class QuestionFixture {
 public:
  // The members are initialized in declaration order, so title_ is built before question_(title_,
  // nullptr) uses it. Moving question_ above title_ would hand it an unconstructed title.
  QuestionFixture(std::int32_t type, std::uint32_t flags, const std::vector<ChoiceSpec>& choices,
                  std::vector<std::u16string> accepted = {})
      : question_(title_, nullptr) {
    // The variable is registered with the title first, and only then does the question refer to it
    // through CVariableRef.
    variable_ = std::make_shared<CVariable>(title_, u"Answer", u"", 0x8000000, 0);
    title_.AddVariable(variable_);
    question_.answer_variable = CVariableRef(variable_);
    question_.type = type;
    question_.flags = flags;
    question_.accepted_answers = std::move(accepted);
    for (const ChoiceSpec& spec : choices) {
      CQuestionChoice& choice = question_.AddChoice();
      choice.value_text = spec.value;
      // Only kChoiceCorrect can be set here, so every other choice flag starts cleared.
      choice.flags = spec.correct ? std::uint32_t(kChoiceCorrect) : 0u;
      choice.pairing_role = spec.role;
      // unscored_choices counts one per choice whose role is not 1. kTwoPairsAndExtra therefore
      // gives 1, and kThreePairs gives 0.
      if (spec.role != 1) ++question_.unscored_choices;
    }
  }
  CObjQuestion& Question() { return question_; }
  // Writes the raw answer text into the variable. For matching and drag-and-drop it first clears
  // partner and reverse_partner on every choice, so the parse starts from an unpaired state
  // whatever an earlier answer left behind.
  void Answer(const std::u16string& answer) {
    variable_->SetValue(answer);
    if (question_.type == kQuestionMatching || question_.type == kQuestionDragDrop) {
      for (const auto& choice : question_.Choices()) choice->partner = choice->reverse_partner = nullptr;
      question_.ParseMatchingAnswer();
    }
  }

 private:
  CTitleData title_;
  std::shared_ptr<CVariable> variable_;
  CObjQuestion question_;
};

// Shared choice lists that the tables point at by address, so they live at namespace scope for the
// whole run. In kAbcdBD, B and D are correct, which makes "B,D" the whole correct answer. In
// kTwoPairsAndExtra the third choice has role 2 and so needs no partner.
const std::vector<ChoiceSpec> kAbcdBD = {{u"A"}, {u"B", true}, {u"C"}, {u"D", true}};
const std::vector<ChoiceSpec> kTrueFirst = {{u"True", true}, {u"False"}};
const std::vector<ChoiceSpec> kFalseSecond = {{u"True"}, {u"False", true}};
const std::vector<ChoiceSpec> kThreePairs = {{u"1"}, {u"2"}, {u"3"}};
const std::vector<ChoiceSpec> kTwoPairsAndExtra = {{u"1"}, {u"2"}, {u"3", false, 2}};

struct AnswerCase {
  const char* why;
  std::int32_t type;
  std::uint32_t flags;
  const std::vector<ChoiceSpec>* choices;
  std::vector<std::u16string> accepted;
  std::u16string answer;
  std::int32_t choice;  // -1 the whole question
  // Compared with the int that IsAnswerCorrect returns: 1 for correct, 0 otherwise.
  std::int32_t expected;
  // Lets gtest print a failing case by its description instead of dumping the struct's bytes.
  friend void PrintTo(const AnswerCase& c, std::ostream* out) { *out << c.why; }
};

class AnswerTable : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(AnswerTable, IsAnswerCorrect) {
  const AnswerCase& c = GetParam();
  // A null choices pointer stands for a question with no choices, as in the fill-in, short answer,
  // essay and instructions cases.
  QuestionFixture fixture(c.type, c.flags, c.choices ? *c.choices : std::vector<ChoiceSpec>{}, c.accepted);
  fixture.Answer(c.answer);
  EXPECT_EQ(fixture.Question().IsAnswerCorrect(c.choice), c.expected) << c.why;
}

// Worked rows with answer "B" on kAbcdBD and flags 0x5: index 1 is chosen and correct, so 1. Index
// 3 (D) is correct but not chosen, so 0. Index 4 lies past the four choices, so 0. For
// "1-1,2-3,3-2" on three pairs, only pair index 0 scores 1. The name generator uses "caseN"
// because the descriptions contain spaces and punctuation, which gtest names cannot hold.
INSTANTIATE_TEST_SUITE_P(
    TypesFlagsAnswers, AnswerTable,
    ::testing::Values(
        AnswerCase{"correct values joined in choice order", 2, 0x1, &kAbcdBD, {}, u"B,D", -1, 1},
        AnswerCase{"another order is wrong", 2, 0x1, &kAbcdBD, {}, u"D,B", -1, 0},
        AnswerCase{"the comparison keeps case", 2, 0x1, &kAbcdBD, {}, u"b,d", -1, 0},
        AnswerCase{"a part of the right answer is wrong", 2, 0x1, &kAbcdBD, {}, u"B", -1, 0},
        AnswerCase{"per choice: not chosen and not correct", 2, 0x5, &kAbcdBD, {}, u"B", 0, 1},
        AnswerCase{"per choice: chosen and correct", 2, 0x5, &kAbcdBD, {}, u"B", 1, 1},
        AnswerCase{"per choice: C not chosen, not correct", 2, 0x5, &kAbcdBD, {}, u"B", 2, 1},
        AnswerCase{"per choice: D correct but not chosen", 2, 0x5, &kAbcdBD, {}, u"B", 3, 0},
        AnswerCase{"per choice: an index outside the choices", 2, 0x5, &kAbcdBD, {}, u"B", 4, 0},
        AnswerCase{"per choice with the whole question asked", 2, 0x5, &kAbcdBD, {}, u"B,D", -1, 1},
        AnswerCase{"a question not graded is never correct", 2, 0x11, &kAbcdBD, {}, u"B,D", -1, 0},
        AnswerCase{"hotspot scores as multiple choice", 9, 0x1, &kAbcdBD, {}, u"B,D", -1, 1},
        AnswerCase{"true/false: True", 1, 0, &kTrueFirst, {}, u"True", -1, 1},
        AnswerCase{"true/false: TRUE ignoring case", 1, 0, &kTrueFirst, {}, u"TRUE", -1, 1},
        AnswerCase{"true/false: true ignoring case", 1, 0, &kTrueFirst, {}, u"true", -1, 1},
        AnswerCase{"true/false: False when True is correct", 1, 0, &kTrueFirst, {}, u"False", -1, 0},
        AnswerCase{"true/false: false when False is correct", 1, 0, &kFalseSecond, {}, u"false", -1, 1},
        AnswerCase{"true/false: True when False is correct", 1, 0, &kFalseSecond, {}, u"True", -1, 0},
        AnswerCase{"true/false not graded", 1, 0x10, &kTrueFirst, {}, u"True", -1, 0},
        AnswerCase{"fill in: ignoring case", 5, 0, nullptr, {u"Paris", u"Paris, France"}, u"PARIS", -1, 1},
        AnswerCase{
            "fill in: second accepted answer", 5, 0, nullptr, {u"Paris", u"Paris, France"}, u"paris, france", -1, 1},
        AnswerCase{"fill in: not accepted", 5, 0, nullptr, {u"Paris"}, u"Lyon", -1, 0},
        AnswerCase{"fill in: empty answer", 5, 0, nullptr, {u"Paris"}, u"", -1, 0},
        AnswerCase{"short answer is never scored", 3, 0, nullptr, {u"x"}, u"x", -1, 0},
        AnswerCase{"essay is never scored", 4, 0, nullptr, {}, u"text", -1, 0},
        AnswerCase{"instructions are always correct", 8, 0, nullptr, {}, u"", -1, 1},
        AnswerCase{"likert is not scored", 10, 0, &kAbcdBD, {}, u"B", -1, 0},
        AnswerCase{"ordinal is not scored", 11, 0, &kAbcdBD, {}, u"A,B,C,D", -1, 0},
        AnswerCase{"matching: every item with its own partner", 6, 0, &kThreePairs, {}, u"1-1,2-2,3-3", -1, 1},
        AnswerCase{"matching: two pairs crossed", 6, 0x4, &kThreePairs, {}, u"1-1,2-3,3-2", -1, 0},
        AnswerCase{"matching per pair: 1 right", 6, 0x4, &kThreePairs, {}, u"1-1,2-3,3-2", 0, 1},
        AnswerCase{"matching per pair: 2 wrong", 6, 0x4, &kThreePairs, {}, u"1-1,2-3,3-2", 1, 0},
        AnswerCase{"matching per pair: 3 wrong", 6, 0x4, &kThreePairs, {}, u"1-1,2-3,3-2", 2, 0},
        AnswerCase{"matching: an unpaired item is wrong", 6, 0, &kThreePairs, {}, u"1-1,2-2", -1, 0},
        AnswerCase{"matching: an extra item needs no partner", 6, 0, &kTwoPairsAndExtra, {}, u"1-1,2-2", -1, 1},
        AnswerCase{"drag and drop: each item on its own point", 7, 0, &kThreePairs, {}, u"3-3,1-1,2-2", -1, 1},
        AnswerCase{"drag and drop: nothing dropped", 7, 0, &kThreePairs, {}, u"", -1, 0}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// In "1-1,2-3,3-2,0-2,4-1,x,2", pair numbers are 1-based, so "2-3" links choices[1] to choices[2].
// A link sets partner on the left choice and reverse_partner on the right one. "0-2" and "4-1"
// fall outside 1..3, and "x" and "2" have no dash, so none of them adds a link.
TEST(QuestionAnswers, ParseMatchingAnswerLinksBothWaysAndIgnoresBadParts) {
  QuestionFixture fixture(6, 0, kThreePairs);
  fixture.Answer(u"1-1,2-3,3-2,0-2,4-1,x,2");
  const auto& choices = fixture.Question().Choices();
  EXPECT_EQ(choices[0]->partner, choices[0].get());
  EXPECT_EQ(choices[1]->partner, choices[2].get());
  EXPECT_EQ(choices[2]->partner, choices[1].get());
  EXPECT_EQ(choices[2]->reverse_partner, choices[1].get());
  EXPECT_EQ(choices[1]->reverse_partner, choices[2].get());

  // A second fixture whose answer holds only out-of-range pairs must leave every choice unpaired.
  QuestionFixture ignored(6, 0, kThreePairs);
  ignored.Answer(u"0-2,4-1");
  for (const auto& choice : ignored.Question().Choices()) EXPECT_EQ(choice->partner, nullptr);
}

// Partners are set directly and then written out. Choice 1 goes to 2 and choice 3 goes to 1,
// giving "1-2,3-1" in choice order. Choice 2 has no partner and is skipped. Once no choice has a
// partner, the stored answer is empty.
TEST(QuestionAnswers, StoreMatchingAnswerWritesPairsInChoiceOrder) {
  QuestionFixture fixture(7, 0, kThreePairs);
  const auto& choices = fixture.Question().Choices();
  choices[2]->partner = choices[0].get();
  choices[0]->partner = choices[1].get();
  fixture.Question().StoreMatchingAnswer();
  EXPECT_EQ(fixture.Question().GetAnswer(), u"1-2,3-1");
  choices[0]->partner = choices[2]->partner = nullptr;
  fixture.Question().StoreMatchingAnswer();
  EXPECT_EQ(fixture.Question().GetAnswer(), u"");
}

TEST(QuestionAnswers, CorrectAnswerTexts) {
  struct Case {
    std::int32_t type;
    const std::vector<ChoiceSpec>* choices;
    std::vector<std::u16string> accepted;
    std::u16string expected;
  };
  // For fill-in, the accepted answers come back lowercased and joined by "~;~". For matching, each
  // scored choice is paired with itself and the role-2 extra is left out. Short answer yields
  // empty text. Every case starts from "stale", so a match also shows that the output is replaced
  // rather than appended to.
  const Case cases[] = {
      {1, &kTrueFirst, {}, u"True"},
      {1, &kFalseSecond, {}, u"False"},
      {2, &kAbcdBD, {}, u"B,D"},
      {5, nullptr, {u"Paris", u"Paris, France"}, u"paris~;~paris, france"},
      {6, &kTwoPairsAndExtra, {}, u"1-1,2-2"},
      {3, nullptr, {u"Anything"}, u""},
  };
  for (const Case& c : cases) {
    QuestionFixture fixture(c.type, 0, c.choices ? *c.choices : std::vector<ChoiceSpec>{}, c.accepted);
    std::u16string text = u"stale";
    fixture.Question().GetCorrectAnswerText(text);
    EXPECT_EQ(text, c.expected) << "type " << c.type;
  }
}

TEST(QuestionAnswers, ControlsWriteAndShowTheAnswer) {
  CTitleData title;
  // These controls belong to a separate title from the fixture's. The question only compares their
  // addresses with its choices' control_object.
  CBaseObject a(title, nullptr, tags::RADO), b(title, nullptr, tags::RADO), c(title, nullptr, tags::RADO);
  QuestionFixture fixture(2, 0x1, {{u"Red"}, {u"Green"}, {u"Red wine"}});
  CObjQuestion& question = fixture.Question();
  const CBaseObject* controls[] = {&a, &b, &c};
  // The array holds const pointers, but control_object needs a mutable one, hence the const_cast.
  for (std::size_t i = 0; i < 3; ++i) question.Choices()[i]->control_object = const_cast<CBaseObject*>(controls[i]);

  const std::vector<const CBaseObject*> selected = {&a, &c};
  // The selected controls a and c map to their choices' values. These are joined in choice order
  // as "Red,Red wine".
  question.SetAnswerFromControl(c, &selected);
  EXPECT_EQ(question.GetAnswer(), u"Red,Red wine");
  EXPECT_TRUE(question.IsControlSelected(a));
  EXPECT_FALSE(question.IsControlSelected(b));
  EXPECT_TRUE(question.IsControlSelected(c));
  // Several answers without a selection list change nothing.
  question.SetAnswerFromControl(b, nullptr);
  EXPECT_EQ(question.GetAnswer(), u"Red,Red wine");

  // "Red" inside "Red wine" alone does not select the first control.
  fixture.Answer(u"Red wine");
  EXPECT_FALSE(question.IsControlSelected(a));
  EXPECT_TRUE(question.IsControlSelected(c));
}

TEST(QuestionAnswers, TrueFalseControlsAndOrdinalRanks) {
  CTitleData title;
  CBaseObject yes(title, nullptr, tags::RADO), no(title, nullptr, tags::RADO);
  QuestionFixture truefalse(1, 0, kTrueFirst);
  truefalse.Question().Choices()[0]->control_object = &yes;
  truefalse.Question().Choices()[1]->control_object = &no;
  // With no selection list, the true/false answer becomes the value of the clicked control's
  // choice, here "False".
  truefalse.Question().SetAnswerFromControl(no, nullptr);
  EXPECT_EQ(truefalse.Question().GetAnswer(), u"False");
  // "TRUE" still selects the True control, because true/false answers are matched ignoring case.
  truefalse.Answer(u"TRUE");
  EXPECT_TRUE(truefalse.Question().IsControlSelected(yes));
  EXPECT_FALSE(truefalse.Question().IsControlSelected(no));

  CBaseObject first(title, nullptr, tags::COMB), second(title, nullptr, tags::COMB), third(title, nullptr, tags::COMB);
  QuestionFixture ordinal(11, 0, {{u"Low"}, {u"Mid"}, {u"High"}});
  CObjQuestion& question = ordinal.Question();
  question.Choices()[0]->control_object = &first;
  question.Choices()[1]->control_object = &second;
  question.Choices()[2]->control_object = &third;
  // The list order gives the answer "High,Low". The expected ranks are the 1-based position in
  // that answer, or -1 when the control is absent. The control value is the rank as text, and
  // empty for an unranked control.
  question.SetAnswerFromList(u"", {&third, &first});
  EXPECT_EQ(question.GetAnswer(), u"High,Low");
  EXPECT_EQ(question.GetOrdinalRank(third), 1);
  EXPECT_EQ(question.GetOrdinalRank(first), 2);
  EXPECT_EQ(question.GetOrdinalRank(second), -1);
  std::u16string value;
  question.GetControlValue(first, value);
  EXPECT_EQ(value, u"2");
  question.GetControlValue(second, value);
  EXPECT_EQ(value, u"");
}

TEST(QuestionAnswers, HotspotValuesAreIndexesAfterReset) {
  CTitleData title;
  CBaseObject areas[3] = {{title, nullptr, tags::CHKB}, {title, nullptr, tags::CHKB}, {title, nullptr, tags::CHKB}};
  QuestionFixture fixture(9, 0x1, {{u"left"}, {u"middle"}, {u"right"}});
  CObjQuestion& question = fixture.Question();
  for (std::size_t i = 0; i < 3; ++i) question.Choices()[i]->control_object = &areas[i];
  // After reset, hotspot choices carry their zero-based index as value_text. The answer "0,2"
  // therefore selects the first and third areas.
  question.ResetInteraction();
  EXPECT_EQ(question.Choices()[2]->value_text, u"2");
  fixture.Answer(u"0,2");
  EXPECT_TRUE(question.IsControlSelected(areas[0]));
  EXPECT_FALSE(question.IsControlSelected(areas[1]));
  EXPECT_TRUE(question.IsControlSelected(areas[2]));
}

// Labels come only with flag 0x4: a choice's value for multiple choice, and its pair such as "3-3"
// for matching. Without 0x4, and with 0x14, GetChoiceResultLabel returns false.
TEST(QuestionAnswers, ResultLabelsOfPerChoiceQuestions) {
  QuestionFixture choices(2, 0x4, kAbcdBD);
  std::u16string label;
  EXPECT_TRUE(choices.Question().GetChoiceResultLabel(1, label));
  EXPECT_EQ(label, u"B");
  QuestionFixture pairs(6, 0x4, kThreePairs);
  EXPECT_TRUE(pairs.Question().GetChoiceResultLabel(2, label));
  EXPECT_EQ(label, u"3-3");
  QuestionFixture whole(2, 0, kAbcdBD);
  EXPECT_FALSE(whole.Question().GetChoiceResultLabel(1, label));
  QuestionFixture ungraded(2, 0x14, kAbcdBD);
  EXPECT_FALSE(ungraded.Question().GetChoiceResultLabel(1, label));
}

TEST(QuestionAnswers, NoAnswerVariableReadsUnansweredAndIgnoresWrites) {
  CTitleData title;
  // No answer_variable is set, so SetAnswer has nowhere to write and GetAnswer reads back empty.
  CObjQuestion question(title, nullptr);
  question.type = kQuestionFillBlank;
  question.accepted_answers = {u""};
  question.SetAnswer(u"Paris");
  EXPECT_EQ(question.GetAnswer(), u"");
}

// What the form elements of a page reach through the question interface: a radio button
// reports itself, an emptied set of check boxes clears the answer, and the ranks of an ordinal
// question's lists keep only the places that hold an element.
TEST(QuestionAnswers, FormElementsAnswerThroughTheQuestionInterface) {
  CTitleData title;
  CBaseObject a(title, nullptr, tags::RADO), b(title, nullptr, tags::RADO);
  QuestionFixture choices(2, 0, {{u"A"}, {u"B"}});
  choices.Question().Choices()[0]->control_object = &a;
  choices.Question().Choices()[1]->control_object = &b;
  IQuestion& question = choices.Question();
  EXPECT_TRUE(question.HasEmptyAnswer());
  // Selecting only b stores "B". An empty list then clears the answer again.
  question.SetAnswerFromControls({&b});
  EXPECT_EQ(question.AnswerVariable()->GetValue(), u"B");
  EXPECT_FALSE(question.HasEmptyAnswer());
  question.SetAnswerFromControls({});
  EXPECT_TRUE(question.HasEmptyAnswer());

  CBaseObject first(title, nullptr, tags::COMB), second(title, nullptr, tags::COMB), third(title, nullptr, tags::COMB);
  QuestionFixture ordinal(11, 0, {{u"Low"}, {u"Mid"}, {u"High"}});
  ordinal.Question().Choices()[0]->control_object = &first;
  ordinal.Question().Choices()[1]->control_object = &second;
  ordinal.Question().Choices()[2]->control_object = &third;
  IQuestion& ranked = ordinal.Question();
  EXPECT_EQ(ranked.ChoiceCount(), 3);
  // A null entry holds no element and is skipped, so third then first gives "High,Low" and first
  // ranks 2.
  ranked.SetAnswerFromOrder({&third, nullptr, &first});
  EXPECT_EQ(ranked.AnswerVariable()->GetValue(), u"High,Low");
  EXPECT_EQ(ranked.ControlValue(first), u"2");
  EXPECT_EQ(ranked.ControlValue(second), u"");
}

// An object that is no question of this player gets the simplest answers, never a crash.
TEST(QuestionAnswers, OtherObjectsAnswerAsNoQuestion) {
  CTitleData title;
  CBaseObject group(title, nullptr, tags::OQST);
  CPageQuestions questions;
  // For an object the player does not treat as a question, the interface reports kQuestionInvalid,
  // no variable and no empty answer. Writes and resets must simply return.
  IQuestion& question = questions.Question(group);
  EXPECT_EQ(question.GetQuestionType(), kQuestionInvalid);
  EXPECT_EQ(question.AnswerVariable(), nullptr);
  EXPECT_FALSE(question.HasEmptyAnswer());
  question.SetAnswerFromControls({&group});
  questions.ResetInteraction(question);
}

}  // namespace
}  // namespace question_answer_test
