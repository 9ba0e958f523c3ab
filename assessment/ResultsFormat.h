#pragma once
// Pieces that the results writers and results pages share: the keyed labels, whether a
// choice is among the learner's, the "i-j" pairs of matching answers and clock times.

#include <cstdint>
#include <string>
#include <string_view>

class CBaseObject;

// String ids of the labels; a title may replace each through its keyed message texts.
enum ResultsLabelId : std::uint32_t {
  kLabelNotAnswered = 32178,
  kLabelCorrectAnswer = 32179,
  kLabelQuestion = 32180,
  kLabelYourAnswer = 32181,
  kLabelYourAnswerCorrect = 32182,
  kLabelTestFailed = 32183,
  kLabelTestPassed = 32184,
  kLabelTestScore = 32185,
  kLabelTestStudent = 32186,
  kLabelYourAnswerCorrectSelected = 34554,
  kLabelYourAnswerIncorrectSelected = 34555,
  kLabelYourAnswerCorrectNotSelected = 34556,
  kLabelYourAnswerIncorrectNotSelected = 34557,
};

// The label as the object's title words it, or its default.
std::u16string ResultsLabel(const CBaseObject& object, std::uint32_t id);

// True when `value`, with "," before and after, occurs in "," + answer + ",".
bool IsChoiceSelected(std::u16string_view answer, std::u16string_view value);

// "i-j".
std::u16string PairText(std::int64_t first, std::int64_t second);

// "hh:mm:ss" of a number of seconds.
std::u16string ClockText(std::int64_t seconds);
