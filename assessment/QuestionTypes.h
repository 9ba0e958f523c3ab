#pragma once
// What differs by question type, kept in one table: the form a type's answer takes, which
// decides how the answer is judged, fed back, scored and reported.

#include <cstdint>

enum class AnswerForm : std::uint8_t {
  kNone,            // instructions, and types this player does not know: nothing to answer
  kTrueFalse,       // the title's words for true and false
  kMarkedChoices,   // multiple choice, hot spot: the chosen values; the correct choices are marked
  kOpinionChoices,  // Likert, ordinal: the chosen values (ordinal: in rank order); none is correct
  kFreeText,        // short answer, essay: free text, never judged
  kBlank,           // fill in the blank: a text compared with the accepted answers
  kPairs,           // matching, drag and drop: pairs of choice numbers
};

AnswerForm AnswerFormOf(std::int32_t type);
// The answer is right or wrong, so a test can score it.
bool IsJudged(AnswerForm form);
// Each choice can earn the question's weight on its own (the per-choice setting).
bool CanScorePerChoice(AnswerForm form);
