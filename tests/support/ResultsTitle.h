#pragma once
// A graded quiz with a results page: three question pages (true/false; multiple choice A, B,
// C with B correct, scored per choice; fill in "Paris") and the results page. The page holds a
// summary group (heading, score, student's name and the passed, failed and not-graded texts)
// above one row per question, three for the per-choice question, and a row for a question
// outside the test. A page after the test holds that question.

#include <cstdint>

#include "tests/support/TitleWriter.h"

namespace testsupport {

namespace results_title {

constexpr std::int32_t kTest = 10;
constexpr std::int32_t kTrueFalsePage = 11, kChoicePage = 12, kFillInPage = 13, kAfterPage = 3;
constexpr std::int32_t kTrueFalse = 21, kChoice = 22, kFillIn = 23, kOutside = 24;
constexpr std::int32_t kTrueFalseAnswer = 500, kChoiceAnswer = 501, kFillInAnswer = 502, kOutsideAnswer = 503;
constexpr std::int32_t kResultsPage = 40;
constexpr std::int32_t kSummary = 41, kHeading = 42, kScore = 43, kName = 44, kPassed = 45, kFailed = 46,
                       kNotGraded = 47;
// Rows in stored order: true/false, the three choices A, B and C, fill in, the outside question.
constexpr std::int32_t kRows[] = {50, 53, 56, 59, 62, 65};
// A row's number text and answer text follow its id.
constexpr std::int32_t NumberOf(std::int32_t row) { return row + 1; }
constexpr std::int32_t AnswerOf(std::int32_t row) { return row + 2; }

}  // namespace results_title

struct ResultsTitleOptions {
  std::uint32_t display_flags = 0xF77;
  std::int32_t graded = 1;
  std::uint32_t test_flags = 0x20;
};

titlewriter::Bytes ResultsTitle(const ResultsTitleOptions& options = {});

}  // namespace testsupport
