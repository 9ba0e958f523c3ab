// Feeds arbitrary bytes as one results page or results row record, in an 8-bit or a UTF-16
// title of any version, beside a test with a per-choice question, a results page and a row,
// then lays out, fills and moves what was loaded.
#include <cstddef>
#include <cstdint>

#include "assessment/AssessmentRegistration.h"
#include "assessment/Test.h"
#include "assessment/TestResults.h"
#include "assessment/TestResultsQuestionGroup.h"
#include "model/TitleData.h"
#include "tests/support/RecordFuzzTitle.h"

namespace {

constexpr const char* kTags[] = {"TRST", "TRQG"};
constexpr const char16_t* kAnswers[] = {u"", u"A", u"A,B", u"1-1,2-", u"-,,"};

void Exercise(CTitleData& title, CBaseObject& object) {
  if (auto* page = dynamic_cast<CTestResults*>(&object)) {
    for (const char16_t* answer : kAnswers) {
      title.FindVariableById(6)->SetValue(answer);
      std::int32_t width = 0, height = 0;
      page->SetLayoutDirty();
      page->GetPageSize(width, height);
      if (const auto* test = dynamic_cast<const CTest*>(FindEnclosingTest(page))) page->FillFromTest(*test);
    }
  } else if (auto* row = dynamic_cast<CTestResultsQuestionGroup*>(&object)) {
    const auto* page = dynamic_cast<const CTestResults*>(row->GetParent());
    for (const char16_t* answer : kAnswers) {
      title.FindVariableById(6)->SetValue(answer);
      if (page && row->question) row->AnswerText(*page);
      if (page) row->FillRow(*page, 3);
      row->MoveRowTo(-1);
      row->MoveRowTo(40);
    }
  }
}

}  // namespace

// Input: a flags byte (bit 0 UTF-16 texts), a version byte, a tag byte, then the record's body.
// The record is meant to have id 4; test 10 follows with page 11 (question 12 answered in
// variable 6), results page 13 (text 14 its score) and row 15 (answer 16, number 17).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  static const bool registered = [] {
    RegisterAssessment();
    return true;
  }();
  (void)registered;
  const bool unicode = data[0] & 1;
  const std::int32_t version = 1 + data[1] % 10;
  const char* tag = kTags[data[2] % std::size(kTags)];
  const auto write = [&](titlewriter::TitleWriter& writer) {
    titlewriter::Record body = writer.NewRecord();
    body.Raw(titlewriter::Bytes(data + 3, data + size));
    writer.Object(tag, body);
    writer.Test({.plate = {.base = {.id = 10, .parent = 1}}, .graded = 1});
    writer.Plate("PAGE", {.base = {.id = 11, .parent = 10}});
    writer.Question({.base = {.id = 12, .parent = 11},
                     .type = 2,
                     .flags = 0x4,
                     .variable = 6,
                     .choices = {{.value = u"A"}, {.flags = 2, .value = u"B"}}});
    writer.ResultsPage({.plate = {.base = {.id = 13, .parent = 10}}, .objects = {0, 0, 14, 14, 0, 0, 14, 0, 14, 14}});
    writer.Content(0, writer.ContentBody({.id = 14, .parent = 13}));
    writer.ResultsRow({.base = {.id = 15, .parent = 13}, .question = 12, .choice = 2, .answer = 16, .number = 17});
    writer.Content(0, writer.ContentBody({.id = 16, .parent = 15}));
    writer.Content(0, writer.ContentBody({.id = 17, .parent = 15}));
  };
  testsupport::LoadAroundRecord(version, write, Exercise, unicode ? "QZU" : "QZT");
  return 0;
}
