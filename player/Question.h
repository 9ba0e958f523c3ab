#pragma once
// A question of a page as the page window and the form elements inside it see it: its type,
// its answer variable, the answer its radio buttons, check boxes and lists show and set, and
// the time spent on it. The question objects of the title implement it; this base gives the
// simplest answers, for objects that are no question the page engine knows.

#include <cstdint>
#include <string>
#include <vector>

class CBaseObject;
class CVariable;

// The stored question types.
enum QuestionType : std::int32_t {
  kQuestionInvalid = 0,
  kQuestionTrueFalse = 1,
  kQuestionMultipleChoice = 2,
  kQuestionShortAnswer = 3,
  kQuestionEssay = 4,
  kQuestionFillBlank = 5,
  kQuestionMatching = 6,
  kQuestionDragDrop = 7,
  kQuestionInstructions = 8,
  kQuestionHotspot = 9,
  kQuestionLikert = 10,
  kQuestionOrdinal = 11,
};

class IQuestion {
 public:
  virtual ~IQuestion() = default;

  virtual std::int32_t GetQuestionType() const { return kQuestionInvalid; }
  virtual CVariable* AnswerVariable() const { return nullptr; }
  // An answer variable that holds nothing; a question without one has nothing to fill.
  virtual bool HasEmptyAnswer() const { return false; }
  // The longest text an entry of the question takes; `element_length` is the entry's own.
  virtual std::int32_t MaxEntryLength(std::int32_t element_length) const { return element_length; }
  virtual std::int32_t ChoiceCount() const { return 0; }
  // The value a list element of the question shows.
  virtual std::u16string ControlValue(const CBaseObject& /*element*/) const { return {}; }
  virtual bool IsControlSelected(const CBaseObject& /*element*/) const { return false; }
  // The learner chose these radio buttons or check boxes of the question.
  virtual void SetAnswerFromControls(const std::vector<const CBaseObject*>& /*chosen*/) {}
  // An ordinal question's order: the element at each place (null where none is).
  virtual void SetAnswerFromOrder(const std::vector<const CBaseObject*>& /*order*/) {}
  // The rank the question gives the element (below 1 for none).
  virtual std::int32_t GetOrdinalRank(const CBaseObject& /*element*/) const { return 0; }

  virtual void StartTiming() {}
  virtual void AccumulateTime() {}
  // The answer changed or the page was shown: its feedback is due again.
  virtual void ClearProcessed() {}
};
