#pragma once
// A question on a page: a group of its text, choices, controls and pictures, with the
// question's settings, its accepted answers, its answer variable and the time spent on it.
// It knows how each question type is answered and scored.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "assessment/QuestionChoice.h"
#include "assessment/QuestionTypes.h"
#include "model/GroupObject.h"
#include "model/Variable.h"
#include "player/Question.h"

enum QuestionFlags : std::uint32_t {
  kQuestionSeveralAnswers = 0x1,
  kQuestionFeedback = 0x2,
  kQuestionPerChoice = 0x4,
  kQuestionRetain = 0x8,
  kQuestionNotGraded = 0x10,
  kQuestionImmediateFeedback = 0x8000,
};

class CObjQuestion : public CGroupObject, public IQuestion {
 public:
  static constexpr std::uint32_t kTrueString = 32167;
  static constexpr std::uint32_t kFalseString = 32168;

  CObjQuestion(CTitleData& title, CBaseObject* parent);

  ReadCount Load(CTitleData& title, CRecordStream& stream, ReadCount limit) override;
  void ResolveObjectIds(CTitleData& title) override;

  std::int32_t GetPoints() const;
  std::int32_t CountCorrectChoices() const;
  CQuestionChoice* FindChoiceByObject(const CBaseObject* object) const;
  // 1-based position of the choice, 0 when it is not one of this question's.
  std::int32_t ChoiceNumber(const CQuestionChoice* choice) const;
  // 1 correct, 0 wrong; `choice` -1 for the whole question.
  std::int32_t IsAnswerCorrect(std::int32_t choice) const;
  void GetCorrectAnswerText(std::u16string& out);
  bool IsControlSelected(const CBaseObject& control) const override;
  void GetControlValue(const CBaseObject& control, std::u16string& out) const;
  std::int32_t GetOrdinalRank(const CBaseObject& control) const override;
  bool GetChoiceResultLabel(std::int32_t choice, std::u16string& out) const;
  void SetAnswerFromControl(const CBaseObject& control, const std::vector<const CBaseObject*>* selected);
  // `selected_text` is the list's selected text; `selected` its selected item controls.
  void SetAnswerFromList(const std::u16string& selected_text, const std::vector<const CBaseObject*>& selected);
  void StoreMatchingAnswer();
  void ParseMatchingAnswer();
  void StartTiming() override;
  void AccumulateTime() override;
  void ResetInteraction();

  // What the page window and its form elements ask of the question.
  std::int32_t GetQuestionType() const override { return type; }
  CVariable* AnswerVariable() const override { return answer_variable.Get(); }
  bool HasEmptyAnswer() const override;
  std::int32_t ChoiceCount() const override { return std::int32_t(choices_.size()); }
  std::u16string ControlValue(const CBaseObject& control) const override;
  void SetAnswerFromControls(const std::vector<const CBaseObject*>& chosen) override;
  void SetAnswerFromOrder(const std::vector<const CBaseObject*>& order) override;
  void ClearProcessed() override { processed = false; }

  // The learner's answer; empty without an answer variable.
  std::u16string GetAnswer() const;
  // Writes the answer; does nothing without an answer variable.
  void SetAnswer(std::u16string answer);
  bool IsGraded() const { return (flags & kQuestionNotGraded) == 0; }
  AnswerForm Form() const { return AnswerFormOf(type); }
  const std::vector<std::unique_ptr<CQuestionChoice>>& Choices() const { return choices_; }
  CQuestionChoice& AddChoice();

  std::int32_t type = kQuestionTrueFalse;
  std::uint32_t flags = 0;
  CBaseObject* text_object = nullptr;
  CBaseObject* drop_area_object = nullptr;
  CBaseObject* answer_entry_object = nullptr;
  CBaseObject* list_object = nullptr;
  CBaseObject* correct_feedback_page = nullptr;
  CBaseObject* incorrect_feedback_page = nullptr;
  std::int32_t stored_word = 0;
  std::u16string correct_feedback;
  std::u16string incorrect_feedback;
  CVariableRef answer_variable;
  std::vector<std::u16string> accepted_answers;
  std::u16string question_text;
  std::int32_t weight = 1;
  std::int32_t unscored_choices = 0;
  std::int64_t interaction_time = 0;
  std::int64_t last_interaction = 0;
  std::int64_t start_time = 0;
  bool timing = false;
  CQuestionChoice* selected_choice = nullptr;
  std::int32_t selected_side = 0;
  bool processed = false;
  std::u16string feedback_answer;

 private:
  std::vector<std::unique_ptr<CQuestionChoice>> choices_;
  std::int32_t text_id_ = 0;
  std::int32_t drop_area_id_ = 0;
  std::int32_t entry_id_ = 0;
  std::int32_t correct_page_id_ = 0;
  std::int32_t incorrect_page_id_ = 0;
  std::int32_t list_id_ = 0;
};

// Case-insensitive equality of two texts (Latin letters and Latin-1 accented ones).
bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b);
