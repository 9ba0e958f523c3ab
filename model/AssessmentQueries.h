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
  // What a test's timers count: the seconds left of its current attempt (below zero, the time
  // spent in a test without a time limit), whether it has a time limit, and whether the
  // attempt has been submitted. None when the object is not a test.
  struct TestClock {
    std::int32_t* seconds_left = nullptr;
    bool limited = false;
    bool submitted = false;
  };
  virtual std::optional<TestClock> TestClockOf(CBaseObject& /*test*/) { return std::nullopt; }
};

IAssessmentQueries& AssessmentQueries();
// Installs the queries (nullptr restores the stand-in) and returns the previous ones.
IAssessmentQueries* SetAssessmentQueries(IAssessmentQueries* queries);
