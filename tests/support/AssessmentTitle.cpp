/*
 * Writes a quiz title for a given signature and version and lists the nodes and variable names
 * that tests should find in it. The tree holds a title and a welcome page, then a test with two
 * sections, new-style questions with their text objects, an old-style question, a results page
 * with two rows, and a last page. For versions below 8, every plate and content gets an empty
 * packed transition record. AssessmentNodes lists, as id, parent, kind and name, the same nodes
 * that AssessmentTitle writes, in the same order.
 */
#include "tests/support/AssessmentTitle.h"

#include "model/CWObject.h"

namespace testsupport {

using namespace titlewriter;

namespace {

// Given to both answer variables, 50 and 51, each bound to its question (13 and 17).
constexpr std::int32_t kAnswerFlags = 0x10000000 | 0x1000000 | 0x8000000;  // system, bound, answer

}  // namespace

const std::vector<AssessmentNode>& AssessmentNodes() {
  // Built once on first call. Parent 0 marks the title node.
  static const std::vector<AssessmentNode> nodes = {
      {1, 0, "TITL", u"Quiz title"}, {2, 1, "PAGE", u"Welcome"},         {10, 1, "TEST", u"Quiz"},
      {11, 10, "TSEC", u"Part1"},    {12, 11, "PAGE", u"Question 1"},    {13, 12, "OQST", u"Q1"},
      {14, 13, "CWOB", u"Q1 text"},  {15, 10, "TSEC", u"Part2"},         {16, 15, "PAGE", u"Question 2"},
      {17, 16, "OQST", u"Q2"},       {18, 17, "CWOB", u"Q2 text"},       {19, 15, "QUST", u"Old question"},
      {20, 10, "TRST", u"Results"},  {21, 20, "TRQG", u"Row 1"},         {22, 21, "CWOB", u"Row 1 answer"},
      {23, 20, "TRQG", u"Row 2"},    {30, 1, "PAGE", u"After the test"},
  };
  return nodes;
}

std::vector<std::u16string> AssessmentVariableNames() {
  // Only the first three are declared by AssessmentTitle. The others use the test's name "Quiz"
  // and its section names "Part1" and "Part2".
  return {u"Q1_Answer", u"Q2_Answer", u"Reply", u"Quiz_Score", u"Quiz_Part1_Score", u"Quiz_Part2_Score"};
}

Bytes AssessmentTitle(const std::string& signature, std::int32_t version) {
  TitleWriter w(signature, version);
  const bool old = version < 8;
  const auto node = [&](std::int32_t id, std::int32_t parent, std::u16string name) {
    // A parent of 0 picks TitleNode; every other node gets an ordinary plate under its parent.
    PlateFields plate = parent ? Node(id, parent, std::move(name)) : TitleNode(id, std::move(name));
    if (old) plate.packed = PackedTransitionFields{};
    return plate;
  };
  const auto content = [&](std::uint32_t kind, std::int32_t id, std::int32_t parent, std::u16string name) {
    ContentFields fields;
    if (old) fields.packed = PackedTransitionFields{};
    // Every content carries the same minimal RTF text, so only its id, parent and name tell
    // contents apart.
    w.Content(kind, w.ContentBody(Base(id, parent, std::move(name)), fields, w.TextOwn({.text = "{\\rtf1 x}"})));
  };

  w.Glbl({.next_id = 100});
  w.Variables({{.id = 50, .name = u"Q1_Answer", .flags = kAnswerFlags, .bound = 13},
               {.id = 51, .name = u"Q2_Answer", .flags = kAnswerFlags, .bound = 17},
               {.id = 52, .name = u"Reply"}});
  w.Plate("TITL", node(1, 0, u"Quiz title"));
  w.Plate("PAGE", node(2, 1, u"Welcome"));
  // The result variable 52 is the plain "Reply" variable declared above.
  w.Test({.plate = node(10, 1, u"Quiz"),
          .address = u"https://example.com/results",
          .method = 3,
          .graded = 1,
          .results_display = 1,
          .pages_to_draw = 0,
          .passing = 60,
          .flags = 0x24,
          .result_variable = 52});
  w.TestSection({.plate = node(11, 10, u"Part1")});
  w.Plate("PAGE", node(12, 11, u"Question 1"));
  // `text` names content 14, which is written just after as a child of this question.
  w.Question({.base = Base(13, 12, u"Q1"),
              .type = 1,
              .text = 14,
              .variable = 50,
              .correct_feedback = u"Right",
              .incorrect_feedback = u"Wrong",
              .choices = {{.flags = 2, .value = u"True"}, {.value = u"False"}}});
  content(kObjectText, 14, 13, u"Q1 text");
  w.TestSection({.plate = node(15, 10, u"Part2"), .pages_to_draw = 1, .second = 7});
  w.Plate("PAGE", node(16, 15, u"Question 2"));
  w.Question({.base = Base(17, 16, u"Q2"),
              .type = 5,
              .text = 18,
              .variable = 51,
              .answers = {u"Paris", u"paris"},
              .weight = 2});
  content(kObjectText, 18, 17, u"Q2 text");
  // The three vectors run in parallel, one entry per answer; correct {1, 0, 0} marks "One".
  OldQuestionFields old_question{.plate = node(19, 15, u"Old question"), .type = 2, .text = u"Pick one"};
  old_question.correct = {1, 0, 0};
  old_question.answer_texts = {u"One", u"Two", u"Three"};
  old_question.points = {{1, 2}, {3, 4}, {5, 6}};
  w.OldQuestion(old_question);
  // Of the ten object slots, only the seventh (index 6) names a content, the row answer 22.
  w.ResultsPage({.plate = node(20, 10, u"Results"), .display = 0x71, .objects = {0, 0, 0, 0, 0, 0, 22, 0, 0, 0}});
  w.ResultsRow({.base = Base(21, 20, u"Row 1"), .question = 13, .answer = 22});
  content(kObjectText, 22, 21, u"Row 1 answer");
  // Unlike row 1, this row points at a choice rather than an answer content.
  w.ResultsRow({.base = Base(23, 20, u"Row 2"), .question = 17, .choice = 1});
  w.Plate("PAGE", node(30, 1, u"After the test"));
  return w.Build();
}

}  // namespace testsupport
