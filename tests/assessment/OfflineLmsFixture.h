/*
 * Builds one offline-LMS title in memory with TitleWriter, and gives tests a fixture that loads it
 * and reaches into it by id. OfflineTitle writes the global record, the variables, the title
 * plate, the unit, the test and five question pages in that order. Each page's parent is the test
 * and each question's parent is its page. OfflineTitleTest loads the bytes in SetUp and stops the
 * test there if loading gives nothing. TearDown resets the shared offline-LMS state, so no flag or
 * value set by one test reaches the next.
 */
#pragma once
// An offline LMS title for the tests of the launch file, the learner-data file and the
// offline submission: LMS mode 2, a title name with a colon, one assignable unit holding a
// test of five questions, and a kept variable.

#include <memory>
#include <string>

#include "assessment/OfflineLms.h"
#include "model/AssignableUnit.h"
#include "tests/assessment/QuizFixture.h"

namespace offlinetest {

using namespace quiz;

constexpr std::int32_t kUnitId = 100, kOfflineTestId = 10;
constexpr std::int32_t kChoiceQuestion = 12, kMatching = 121, kTrueFalse = 131, kEssay = 141, kPerChoice = 151;
constexpr std::int32_t kKeptVariable = 600;
// Ids of the AICC variables that reading the launch file fills; all are negative, unlike the
// title's own variable ids.
constexpr std::int32_t kStudentId = -269, kStudentName = -270, kLessonLocation = -271, kCredit = -272,
                       kLessonStatus = -273, kAiccScore = -274, kAiccTime = -275, kEntry = -282, kCourseId = -284;

inline Bytes OfflineTitle() {
  TitleWriter w("QZU", 10);
  w.Glbl({.next_id = 5000, .lms_mode = 2});
  const struct {
    std::int32_t question;
    std::int32_t variable;
  } answers[] = {{kChoiceQuestion, 500}, {kMatching, 501}, {kTrueFalse, 502}, {kEssay, 503}, {kPerChoice, 504}};
  std::vector<VarFields> variables;
  for (const auto& a : answers) {
    // Each answer variable is bound to its question and named from the last digit of its id: 500
    // gives Answer0, 504 gives Answer4.
    variables.push_back({.id = a.variable,
                         .name = u"Answer" + std::u16string(1, char16_t(u'0' + a.variable % 10)),
                         .flags = kAnswerFlags,
                         .bound = a.question});
  }
  variables.push_back({.id = kKeptVariable, .name = u"Colour", .initial = u"Blue", .flags = 0x2000000});
  w.Variables(variables);
  // The learner-data test expects the colon in this name to become an underscore in the file name,
  // "Course_ One.qzu".
  w.Plate("TITL", TitleNode(1, u"Course: One"));
  w.Unit({.plate = Node(kUnitId, 1, u"Unit")});
  w.Test({.plate = Node(kOfflineTestId, kUnitId, u"Quiz"), .graded = 1});
  auto page = [&w](std::int32_t id) { w.Plate("PAGE", Node(id, kOfflineTestId, u"Question page")); };
  // The first and third choices carry flag 2, the ones the tests expect back as the correct
  // response {A,C}.
  const QuestionChoiceFields letters[] = {{.flags = 2, .value = u"v1"}, {.value = u"v2"}, {.flags = 2, .value = u"v3"}};
  page(110);
  w.Question({.base = Base(kChoiceQuestion, 110, u"Q 1's"),
              .type = 2,
              .flags = 0x1,
              .variable = 500,
              .choices = {letters[0], letters[1], letters[2]}});
  page(120);
  w.Question({.base = Base(kMatching, 120, u"Match"),
              .type = 6,
              .variable = 501,
              .choices = {{.value = u"a"}, {.value = u"b"}, {.value = u"c"}}});
  page(130);
  w.Question({.base = Base(kTrueFalse, 130, u"TF"),
              .type = 1,
              .variable = 502,
              .choices = {{.flags = 2, .value = u"True"}, {.value = u"False"}}});
  page(140);
  w.Question({.base = Base(kEssay, 140, u"Essay"), .type = 4, .variable = 503});
  page(150);
  // Choice b, with role 2, gets no interaction record of its own in the per-choice test; only
  // choices 1 and 3 do.
  w.Question({.base = Base(kPerChoice, 150, u"Pairs"),
              .type = 7,
              .flags = 0x4,
              .variable = 504,
              .choices = {{.value = u"a"}, {.value = u"b", .role = 2}, {.value = u"c"}}});
  return w.Build();
}

class OfflineTitleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    title_ = LoadQuiz(OfflineTitle());
    ASSERT_NE(title_, nullptr);
  }
  void TearDown() override { OfflineLms() = {}; }

  CAssignableUnit& Unit() { return *dynamic_cast<CAssignableUnit*>(title_->FindObjectById(kUnitId)); }
  CObjQuestion& Question(std::int32_t id) { return *dynamic_cast<CObjQuestion*>(title_->FindObjectById(id)); }
  std::u16string Value(std::int32_t id) { return title_->FindVariableById(id)->GetValue(); }
  void Set(std::int32_t id, std::u16string value) { title_->FindVariableById(id)->SetValue(std::move(value)); }

  ScopedAssessment assessment_;
  std::unique_ptr<CTitleData> title_;
};

}  // namespace offlinetest
