#pragma once
// Small quiz titles for the assessment tests: a test whose pages each hold one question,
// with answer variables bound to the questions; and the registration of the test logic for
// the length of a test.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "assessment/AssessmentRegistration.h"
#include "assessment/ObjQuestion.h"
#include "assessment/Test.h"
#include "model/TitleData.h"
#include "tests/support/TitleWriter.h"
#include "tests/support/UiRecorder.h"

namespace quiz {

using namespace titlewriter;

constexpr std::int32_t kTestId = 10;
constexpr std::int32_t kAnswerFlags = 0x10000000 | 0x1000000 | 0x8000000;  // system, bound, answer

// Page i has id 100 + 10 i, its question 101 + 10 i and the question's answer variable 500 + i.
inline std::int32_t PageId(std::size_t i) { return std::int32_t(100 + 10 * i); }
inline std::int32_t QuestionId(std::size_t i) { return PageId(i) + 1; }
inline std::int32_t VariableId(std::size_t i) { return std::int32_t(500 + i); }

class ScopedAssessment {
 public:
  ScopedAssessment() { RegisterAssessment(); }
  ~ScopedAssessment() { UnregisterAssessment(); }
};

// A title with a welcome page, the test (its question pages in order) and a page after it.
inline Bytes QuizTitle(TestFields test, const std::vector<QuestionFields>& questions, std::int32_t version = 10) {
  TitleWriter w("QZU", version);
  w.Glbl({.next_id = 1000});
  std::vector<VarFields> variables;
  for (std::size_t i = 0; i < questions.size(); ++i) {
    variables.push_back({.id = VariableId(i),
                         .name = std::u16string(u"Q").append(1, char16_t(u'A' + i)).append(u"_Answer"),
                         .flags = kAnswerFlags,
                         .bound = QuestionId(i)});
  }
  w.Variables(variables);
  w.Plate("TITL", TitleNode(1, u"Quiz title"));
  w.Plate("PAGE", Node(2, 1, u"Welcome"));
  test.plate = Node(kTestId, 1, u"Quiz");
  w.Test(test);
  for (std::size_t i = 0; i < questions.size(); ++i) {
    w.Plate("PAGE", Node(PageId(i), kTestId, u"Question page"));
    QuestionFields question = questions[i];
    question.base = Base(QuestionId(i), PageId(i), u"Question");
    question.variable = VariableId(i);
    w.Question(question);
  }
  w.Plate("PAGE", Node(3, 1, u"After the test"));
  return w.Build();
}

// Loads the title and numbers its pages as opening a document does (tests draw their pages).
inline std::unique_ptr<CTitleData> LoadQuiz(const Bytes& bytes) {
  testsupport::ScopedUiRecorder ui;
  auto title = std::make_unique<CTitleData>();
  if (!title->ReadTitleData(u"", &bytes)) return nullptr;
  title->NumberPages(nullptr, nullptr, 1, true);
  return title;
}

inline CTest* TestOf(CTitleData& title) { return dynamic_cast<CTest*>(title.FindObjectById(kTestId)); }
inline CObjQuestion* QuestionOf(CTitleData& title, std::size_t i) {
  return dynamic_cast<CObjQuestion*>(title.FindObjectById(QuestionId(i)));
}

}  // namespace quiz
