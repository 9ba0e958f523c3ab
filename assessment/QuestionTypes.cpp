#include "assessment/QuestionTypes.h"

#include <array>

#include "assessment/ObjQuestion.h"

namespace {

// Indexed by the stored question type.
constexpr std::array<AnswerForm, 12> kAnswerForms = {
    AnswerForm::kNone,            // invalid
    AnswerForm::kTrueFalse,       // true/false
    AnswerForm::kMarkedChoices,   // multiple choice
    AnswerForm::kFreeText,        // short answer
    AnswerForm::kFreeText,        // essay
    AnswerForm::kBlank,           // fill in the blank
    AnswerForm::kPairs,           // matching
    AnswerForm::kPairs,           // drag and drop
    AnswerForm::kNone,            // instructions
    AnswerForm::kMarkedChoices,   // hot spot
    AnswerForm::kOpinionChoices,  // Likert
    AnswerForm::kOpinionChoices,  // ordinal
};
static_assert(kAnswerForms.size() == kQuestionOrdinal + 1);
static_assert(kAnswerForms[kQuestionHotspot] == AnswerForm::kMarkedChoices);
static_assert(kAnswerForms[kQuestionDragDrop] == AnswerForm::kPairs);

}  // namespace

AnswerForm AnswerFormOf(std::int32_t type) {
  if (type < 0 || std::size_t(type) >= kAnswerForms.size()) return AnswerForm::kNone;
  return kAnswerForms[std::size_t(type)];
}

bool IsJudged(AnswerForm form) {
  return form == AnswerForm::kTrueFalse || form == AnswerForm::kMarkedChoices || form == AnswerForm::kBlank ||
         form == AnswerForm::kPairs;
}

bool CanScorePerChoice(AnswerForm form) { return form == AnswerForm::kMarkedChoices || form == AnswerForm::kPairs; }
