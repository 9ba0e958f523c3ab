// A version-10 title with a test of two sections, a page for every question type and a
// results page: it loads completely, scores per test and per section, and answers the
// conditions on answers and scores.
#include <gtest/gtest.h>

#include <string>

#include "assessment/OldQuestion.h"
#include "assessment/TestSection.h"
#include "model/CWObject.h"
#include "model/ConditionList.h"
#include "model/ObjText.h"
#include "tests/assessment/QuizFixture.h"

namespace whole_quiz_title_test {
namespace {

using namespace quiz;

QuestionChoiceFields Choice(std::u16string value, bool correct = false) {
  return {.flags = correct ? 2u : 0u, .value = std::move(value)};
}

// Question of type t sits on page 100 + 10 t as object 101 + 10 t, answered in variable
// 500 + t; Part1 (20) holds types 1 to 5, Part2 (30) types 6 to 11.
constexpr std::int32_t Page(std::int32_t type) { return 100 + 10 * type; }
constexpr std::int32_t Question(std::int32_t type) { return Page(type) + 1; }
constexpr std::int32_t Answer(std::int32_t type) { return 500 + type; }

Bytes WholeQuizTitle() {
  TitleWriter w("QZU", 10);
  w.Glbl({.next_id = 1000});
  std::vector<VarFields> variables;
  for (std::int32_t type = 1; type <= 11; ++type) {
    variables.push_back({.id = Answer(type),
                         .name = u"Answer" + std::u16string(1, char16_t(u'A' + type)),
                         .flags = kAnswerFlags,
                         .bound = Question(type)});
  }
  w.Variables(variables);
  w.Plate("TITL", TitleNode(1, u"Quiz title"));
  w.Plate("PAGE", Node(2, 1, u"Welcome"));
  w.Test({.plate = Node(10, 1, u"Quiz"), .graded = 1, .results_display = 1, .passing = 60});
  const auto question = [&](std::int32_t type, QuestionFields fields) {
    w.Plate("PAGE", Node(Page(type), type <= 5 ? 20 : 30, u"Page"));
    fields.base = Base(Question(type), Page(type), u"Q");
    fields.type = type;
    fields.variable = Answer(type);
    w.Question(fields);
  };
  w.TestSection({.plate = Node(20, 10, u"Part1")});
  question(1, {.text = 1001, .choices = {Choice(u"True", true), Choice(u"False")}});
  w.Content(kObjectText, w.ContentBody(Base(1001, Question(1), u"Question text"), {},
                                       w.TextOwn({.text = "{\\rtf1 Is the sky blue?}"})));
  question(2, {.flags = 0x1, .choices = {Choice(u"A"), Choice(u"B", true), Choice(u"C"), Choice(u"D", true)}});
  question(3, {.weight = 0});
  question(4, {.weight = 0});
  question(5, {.answers = {u"Paris", u"Paris, France"}});
  w.TestSection({.plate = Node(30, 10, u"Part2")});
  question(6, {.choices = {Choice(u"1"), Choice(u"2"), Choice(u"3")}});
  question(7, {.choices = {Choice(u"1"), Choice(u"2")}});
  question(8, {});
  question(9, {.choices = {Choice(u"", true), Choice(u""), Choice(u"", true)}});
  question(10, {.choices = {Choice(u"Agree"), Choice(u"Disagree")}, .weight = 0});
  question(11, {.choices = {Choice(u"Low"), Choice(u"High")}, .weight = 0});
  w.Plate("TRST", Node(40, 10, u"Results"));
  w.Plate("PAGE", Node(3, 1, u"After the test"));
  return w.Build();
}

class WholeQuiz : public ::testing::Test {
 protected:
  void SetUp() override {
    title_ = LoadQuiz(WholeQuizTitle());
    ASSERT_NE(title_, nullptr);
    test_ = TestOf(*title_);
    ASSERT_NE(test_, nullptr);
  }
  void Set(std::int32_t type, std::u16string answer) {
    title_->FindVariableById(Answer(type))->SetValue(std::move(answer));
    // As showing its page does: pairs come back from the answer.
    auto* question = dynamic_cast<CObjQuestion*>(title_->FindObjectById(Question(type)));
    question->ResetInteraction();
    question->ParseMatchingAnswer();
  }
  const CTestSection* Section(std::int32_t id) { return dynamic_cast<const CTestSection*>(title_->FindObjectById(id)); }
  std::shared_ptr<CVariable> Named(std::u16string_view name) {
    for (const auto& variable : title_->Variables()) {
      if (variable->GetName() == name) return variable;
    }
    return nullptr;
  }
  bool Holds(std::int32_t variable, std::int32_t op) {
    CConditionItem item;
    item.variable = CVariableRef::FromStored(*title_, variable, false);
    item.op = op;
    return item.Evaluate(*title_);
  }

  ScopedAssessment assessment_;
  std::unique_ptr<CTitleData> title_;
  CTest* test_ = nullptr;
};

TEST_F(WholeQuiz, LoadsEveryQuestionTypeInTheirSections) {
  ASSERT_EQ(test_->Questions().size(), 11u);
  for (std::int32_t type = 1; type <= 11; ++type) {
    const CObjQuestion* question = test_->Questions()[std::size_t(type - 1)];
    EXPECT_EQ(question->GetId(), Question(type));
    EXPECT_EQ(question->type, type);
    EXPECT_EQ(question->answer_variable.Get(), title_->FindVariableById(Answer(type)).get());
    EXPECT_EQ(FindEnclosingTestSection(question), title_->FindObjectById(type <= 5 ? 20 : 30));
  }
  EXPECT_NE(dynamic_cast<const CTestSection*>(title_->FindObjectById(20)), nullptr);
  EXPECT_EQ(test_->results_display, 20);
  EXPECT_EQ(test_->FindResultsPage(), title_->FindObjectById(40));
  EXPECT_EQ(test_->GetFirstPage(), title_->FindObjectById(Page(1)));
  // The question text comes from its text object; hotspot values are the area indexes.
  EXPECT_NE(test_->Questions()[0]->question_text.find(u"Is the sky blue?"), std::u16string::npos);
  EXPECT_EQ(test_->Questions()[8]->Choices()[2]->value_text, u"2");
  // The score variables exist for the test and both sections, and after the test the title
  // goes on.
  EXPECT_NE(Named(u"Quiz_Score"), nullptr);
  EXPECT_NE(Named(u"Quiz_Part1_Score"), nullptr);
  EXPECT_NE(Named(u"Quiz_Part2_Score"), nullptr);
  EXPECT_NE(title_->FindObjectById(3), nullptr);
}

TEST_F(WholeQuiz, ScoresTheTestAndEachSection) {
  Set(1, u"true");         // right
  Set(2, u"B,D");          // right
  Set(3, u"anything");     // not weighted
  Set(4, u"an essay");     // not weighted
  Set(5, u"Lyon");         // wrong
  Set(6, u"1-1,2-2,3-3");  // right
  Set(7, u"1-2,2-1");      // wrong
  Set(9, u"0,2");          // right
  Set(10, u"Agree");       // not weighted
  Set(11, u"High,Low");    // not weighted
  EXPECT_EQ(test_->ComputeTestScore(Section(20)), 67);
  EXPECT_EQ(test_->ComputeTestScore(Section(30)), 67);
  EXPECT_EQ(test_->ComputeTestScore(nullptr), 67);
  EXPECT_TRUE(test_->IsAutoGradable());

  const std::int32_t score = Named(u"Quiz_Score")->GetId();
  EXPECT_TRUE(Holds(score, kConditionIsPassed));
  EXPECT_FALSE(Holds(score, kConditionIsNotPassed));
  EXPECT_TRUE(Holds(Answer(1), kConditionIsCorrect));
  EXPECT_FALSE(Holds(Answer(1), kConditionIsNotCorrect));
  EXPECT_FALSE(Holds(Answer(5), kConditionIsCorrect));
  EXPECT_TRUE(Holds(Answer(5), kConditionIsNotCorrect));

  Set(5, u"PARIS");
  Set(7, u"1-1,2-2");
  EXPECT_EQ(test_->ComputeTestScore(Section(20)), 100);
  EXPECT_EQ(test_->ComputeTestScore(nullptr), 100);
  Set(1, u"False");
  Set(2, u"D,B");
  Set(5, u"");
  Set(6, u"");
  EXPECT_EQ(test_->ComputeTestScore(nullptr), 33);
  EXPECT_FALSE(Holds(score, kConditionIsPassed));
  EXPECT_TRUE(Holds(score, kConditionIsNotPassed));
}

// Questions stored as pages of their own load with their lists and are completed as the
// stored type needs.
TEST(OldQuestionRecord, LoadsAndCompletesTrueFalseTexts) {
  ScopedAssessment assessment;
  TitleWriter w("QZT", 7);
  w.Glbl({.next_id = 100});
  w.Variables({{.id = 60, .name = u"Old"}});
  PlateFields title_node = TitleNode(1);
  title_node.packed = PackedTransitionFields{};
  w.Plate("TITL", title_node);
  const auto old_question = [&](std::int32_t id, std::int32_t type, std::vector<std::u16string> texts) {
    OldQuestionFields fields{.plate = Node(id, 1, u"Old"), .type = type, .text = u"Question", .variable = 60};
    fields.plate.packed = PackedTransitionFields{};
    fields.answer_texts = std::move(texts);
    fields.points = {{3, 4}, {5, 6}};
    fields.items = 2;
    w.OldQuestion(fields);
  };
  old_question(10, 1, {u"Yes"});
  old_question(11, 1, {u"true", u"true"});
  old_question(12, 6, {u"One", u"Two"});
  auto title = LoadQuiz(w.Build());
  ASSERT_NE(title, nullptr);
  const auto* one = dynamic_cast<const COldQuestion*>(title->FindObjectById(10));
  const auto* both = dynamic_cast<const COldQuestion*>(title->FindObjectById(11));
  auto* matching = dynamic_cast<COldQuestion*>(title->FindObjectById(12));
  ASSERT_TRUE(one && both && matching);
  EXPECT_EQ(one->answer_texts, (std::vector<std::u16string>{u"Yes", u"False"}));
  EXPECT_EQ(both->answer_texts, (std::vector<std::u16string>{u"True", u"False"}));
  EXPECT_EQ(matching->answer_texts, (std::vector<std::u16string>{u"One", u"Two"}));
  EXPECT_EQ(matching->points, (std::vector<std::uint32_t>{(4u << 16) | 3u, (6u << 16) | 5u}));
  EXPECT_EQ(matching->pairs, (std::vector<std::int32_t>{-1, -1}));
  EXPECT_EQ(matching->variable.Get(), title->FindVariableById(60).get());
  EXPECT_EQ(matching->GetFirstPage(), matching);
}

// Drag-and-drop points of files before version 8 were stored at the item's top-left corner.
TEST(QuestionRecord, OldDropPointsMoveToTheItemsCentre) {
  ScopedAssessment assessment;
  for (const std::int32_t version : {7, 8, 10}) {
    TitleWriter w("QZU", version);
    PlateFields root = TitleNode(1);
    PlateFields page = Node(2, 1);
    ContentFields image{.width = 40, .height = 20};
    if (version < 8) root.packed = page.packed = image.packed = PackedTransitionFields{};
    w.Plate("TITL", root).Plate("PAGE", page);
    w.Question({.base = Base(3, 2), .type = 7, .choices = {{.item = 4, .drop_x = 10, .drop_y = 10}}});
    w.Content(kObjectImage, w.ContentBody(Base(4, 3), image, w.ImageOwn({})));
    auto title = LoadQuiz(w.Build());
    ASSERT_NE(title, nullptr);
    const auto* question = dynamic_cast<const CObjQuestion*>(title->FindObjectById(3));
    ASSERT_NE(question, nullptr) << version;
    ASSERT_EQ(question->Choices().size(), 1u);
    const CQuestionChoice& choice = *question->Choices()[0];
    EXPECT_EQ(choice.item_object, title->FindObjectById(4)) << version;
    EXPECT_EQ(choice.drop_x, version < 8 ? 30 : 10) << version;
    EXPECT_EQ(choice.drop_y, version < 8 ? 20 : 10) << version;
  }
}

}  // namespace
}  // namespace whole_quiz_title_test
