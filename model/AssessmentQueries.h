#pragma once
// What conditions and test timers ask of the question and test logic, which lives in a higher
// layer and registers itself at start-up. Until it does, every object answers as one of the
// wrong kind, and the conditions that ask hold.

#include <cstdint>
#include <optional>

class CBaseObject;

class IAssessmentQueries {
 public:
  virtual ~IAssessmentQueries() = default;
  // Whether the question is answered correctly (no choice index); none when the object is
  // not a question.
  virtual std::optional<bool> IsAnswerCorrect(CBaseObject& question) = 0;
  // Whether the whole test's score is at or above its passing grade; none when the object
  // is not a test.
  virtual std::optional<bool> IsTestPassed(CBaseObject& test) = 0;
  // The seconds left of the test's current attempt, which its timers count down; null when
  // the object is not a test.
  virtual std::int32_t* TestSecondsLeft(CBaseObject& /*test*/) { return nullptr; }
};

IAssessmentQueries& AssessmentQueries();
// Installs the queries (nullptr restores the stand-in) and returns the previous ones.
IAssessmentQueries* SetAssessmentQueries(IAssessmentQueries* queries);
