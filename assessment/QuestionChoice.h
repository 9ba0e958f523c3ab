#pragma once
// One choice of a question: its text and picture, the control that picks it, its drop point
// in drag and drop, the right-hand item in matching, and the pairing of the current answer.

#include <cstdint>
#include <string>

#include "model/BaseObject.h"
#include "model/RecordStream.h"

class CTitleData;

enum QuestionChoiceFlags : std::uint32_t {
  kChoiceHasFeedback = 0x1,
  kChoiceCorrect = 0x2,
  kChoiceImmediateFeedback = 0x4,
};

class CQuestionChoice {
 public:
  // The record; its first word is its own length, counting itself.
  ReadCount Load(CTitleData& title, CRecordStream& stream);
  void ResolveObjectIds(CTitleData& title, std::int32_t question_type);
  // Partners cleared; the value from the item text, or the stored value without one.
  void Reset();
  // The rectangle of the right-hand side (or of the item side), inflated by 2.
  ObjectRect GetBounds(bool right_side, const CPlate* page) const;
  // The value used in answers: the value text, else the name of a content item object.
  std::u16string Value() const;

  std::uint32_t flags = 0;
  std::u16string feedback_text;
  CBaseObject* feedback_page = nullptr;
  CBaseObject* item_text_object = nullptr;
  CBaseObject* item_object = nullptr;
  CBaseObject* control_object = nullptr;
  std::int32_t drop_x = 0;
  std::int32_t drop_y = 0;
  std::int32_t stored_words[2] = {0, 0};
  std::int32_t pairing_role = 1;
  CBaseObject* right_text_object = nullptr;
  CBaseObject* right_object = nullptr;
  std::u16string value_text;
  std::u16string stored_value;
  CQuestionChoice* pending_partner = nullptr;
  CQuestionChoice* partner = nullptr;
  CQuestionChoice* reverse_partner = nullptr;

 private:
  std::int32_t feedback_page_id_ = 0;
  std::int32_t item_text_id_ = 0;
  std::int32_t item_id_ = 0;
  std::int32_t control_id_ = 0;
  std::int32_t right_text_id_ = 0;
  std::int32_t right_id_ = 0;
};
