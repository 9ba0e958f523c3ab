// Feeds arbitrary bytes as one test, test section or question record (of either kind) in an
// 8-bit or a UTF-16 title of any version, with a page holding a question and a text object
// below it, then draws, scores and answers what was loaded.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "assessment/AssessmentRegistration.h"
#include "assessment/ObjQuestion.h"
#include "assessment/Test.h"
#include "assessment/TestSection.h"
#include "model/TitleData.h"
#include "tests/support/RecordFuzzTitle.h"

namespace {

constexpr const char* kTags[] = {"TEST", "TSEC", "QUST", "OQST"};
constexpr const char16_t* kAnswers[] = {u"", u"True", u"false", u"B,D", u"1-1,2-3,3-2,0-2,9-1,x", u"0,2"};

void Exercise(CTitleData& title, CBaseObject& object) {
  if (auto* question = dynamic_cast<CObjQuestion*>(&object)) {
    for (const char16_t* answer : kAnswers) {
      if (CVariable* variable = question->answer_variable.Get()) variable->SetValue(answer);
      question->ResetInteraction();
      question->ParseMatchingAnswer();
      for (std::int32_t i = -1; i <= std::int32_t(question->Choices().size()); ++i) question->IsAnswerCorrect(i);
      std::u16string text;
      question->GetCorrectAnswerText(text);
      question->StoreMatchingAnswer();
      question->GetPoints();
    }
  } else if (auto* test = dynamic_cast<CTest*>(&object)) {
    test->DrawQuestionSet();
    test->GetFirstPage();
    test->ComputeTestScore(nullptr);
    test->IsAutoGradable();
    test->ResetTest(title);
  } else if (auto* section = dynamic_cast<CTestSection*>(&object)) {
    std::vector<CPlate*> pages;
    section->DrawPages(pages, false);
    section->GetFirstPage();
    section->DrawPages(pages, true);
  }
}

}  // namespace

// Input: a flags byte (bit 0 UTF-16 texts), a version byte, a tag byte, then the record's body.
// The record is meant to have id 4 under page 2; a page 7 with a question 9 (answered in
// variable 6) and a text object 8 follow below it.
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
    writer.Plate("PAGE", {.base = {.id = 7, .parent = 4}});
    writer.Question({.base = {.id = 9, .parent = 7},
                     .type = 6,
                     .text = 8,
                     .variable = 6,
                     .choices = {{.item_text = 8}, {.value = u"B"}, {.role = 2}}});
    writer.Content(0, writer.ContentBody({.id = 8, .parent = 9}));
  };
  testsupport::LoadAroundRecord(
      version, write,
      [](CTitleData& title, CBaseObject& object) {
        if (object.GetTag() == tags::TITL) {
          title.PageList().clear();
          title.NumberPages(nullptr, nullptr, 1, true);
        }
        Exercise(title, object);
      },
      unicode ? "QZU" : "QZT");
  return 0;
}
