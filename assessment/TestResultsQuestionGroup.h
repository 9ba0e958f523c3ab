#pragma once
// A row of a results page ("TRQG"): a group of objects that reports one question, or one
// choice of a per-choice question, with the row's number and the learner's answer.

#include <cstdint>

#include "model/GroupObject.h"
#include "model/UString.h"

class CObjQuestion;
class CTestResults;

class CTestResultsQuestionGroup : public CGroupObject {
 public:
  CTestResultsQuestionGroup(CTitleData& title, CBaseObject* parent);

  ReadCount Load(CTitleData& title, CRecordStream& stream, ReadCount limit) override;
  void ResolveObjectIds(CTitleData& title) override;
  bool IsRowHidden() const override { return row_top_ == -1; }

  // The number and the answer (narrowed to the row's choice for per-choice questions).
  void FillRow(const CTestResults& page, std::int32_t number);
  // Moves the row's objects so that the row stands at `top`; -1 hides the row.
  void MoveRowTo(std::int32_t top);
  std::int32_t RowTop() const { return row_top_; }
  // The text the answer object shows for the row.
  std::u16string AnswerText(const CTestResults& page) const;

  std::int32_t row_word = 0;
  CObjQuestion* question = nullptr;
  // 1-based choice of a per-choice question; -1 for the whole question.
  std::int32_t choice_number = -1;
  CBaseObject* number_object = nullptr;
  CBaseObject* answer_object = nullptr;

 private:
  std::int32_t question_id_ = 0;
  // Stored ids: first, second, third and fourth further object, then number and answer.
  std::int32_t further_ids_[4] = {0, 0, 0, 0};
  std::int32_t number_id_ = 0;
  std::int32_t answer_id_ = 0;
  CBaseObject* further_objects_[4] = {nullptr, nullptr, nullptr, nullptr};
  std::int32_t row_top_ = 0;
  std::int32_t answer_base_height_ = 0;
  CUString number_template_;
  CUString answer_template_;
};
