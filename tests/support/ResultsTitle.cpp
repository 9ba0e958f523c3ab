/*
 * Writes the results-page quiz title with TitleWriter: answer variables bound to the questions,
 * the test with its three question pages, the results page with its summary group and rows, and a
 * page after the test. Row adds a results row, plus its number and answer texts at one and two ids
 * above the row. Text and Rtf build the one-paragraph RTF texts the page shows.
 */
#include "tests/support/ResultsTitle.h"

#include <string>

#include "model/CWObject.h"

namespace testsupport {

using namespace titlewriter;
using namespace results_title;

namespace {

// The three bits together give 0x19000000.
constexpr std::int32_t kAnswerFlags = 0x10000000 | 0x1000000 | 0x8000000;  // system, bound, answer

// \fs counts half points, so Rtf("Score", true, 28) gives a bold 14-point "Score" in one
// paragraph.
std::string Rtf(const std::string& text, bool bold = false, int half_points = 20) {
  return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs" + std::to_string(half_points) + (bold ? "\\b " : " ") +
         text + "\\par}";
}

void Text(TitleWriter& w, std::int32_t id, std::int32_t parent, ContentFields place, const std::string& rtf) {
  w.Content(kObjectText, w.ContentBody(Base(id, parent), place, w.TextOwn({.text = rtf})));
}

QuestionChoiceFields Choice(std::u16string value, bool correct = false) {
  // Flag 2 marks the correct choice; every other choice gets 0.
  return {.flags = correct ? 2u : 0u, .value = std::move(value)};
}

void Row(TitleWriter& w, std::int32_t id, std::int32_t question, std::int32_t choice,
         const std::string& question_text) {
  // choice is -1 for a row covering a whole question, and 1 to 3 for choices A to C of the
  // per-choice question. kRows keeps rows three ids apart, so a row's number and answer texts
  // never reach the next row's id.
  w.ResultsRow({.base = Base(id, kResultsPage, u"Row"),
                .question = question,
                .choice = choice,
                .answer = AnswerOf(id),
                .number = NumberOf(id)});
  // The number text starts as a bold "0".
  Text(w, NumberOf(id), id, {.x = 20, .y = 0, .width = 30, .height = 20}, Rtf("0", true));
  Text(w, AnswerOf(id), id, {.x = 60, .y = 0, .width = 330, .height = 20}, Rtf(question_text));
}

}  // namespace

Bytes ResultsTitle(const ResultsTitleOptions& options) {
  TitleWriter w("QZT", 10);
  // 1000 lies above every id used here, the highest being 503.
  w.Glbl({.next_id = 1000});
  w.Variables({{.id = kTrueFalseAnswer, .name = u"TrueFalseAnswer", .flags = kAnswerFlags, .bound = kTrueFalse},
               {.id = kChoiceAnswer, .name = u"ChoiceAnswer", .flags = kAnswerFlags, .bound = kChoice},
               {.id = kFillInAnswer, .name = u"FillInAnswer", .flags = kAnswerFlags, .bound = kFillIn},
               {.id = kOutsideAnswer, .name = u"OutsideAnswer", .flags = kAnswerFlags, .bound = kOutside}});
  w.Plate("TITL", TitleNode(1, u"Results title"));
  w.Plate("PAGE", Node(2, 1, u"Welcome"));
  // Graded and the test flags come from the options; a results display of 1 is fixed.
  w.Test(
      {.plate = Node(kTest, 1, u"Quiz"), .graded = options.graded, .results_display = 1, .flags = options.test_flags});
  w.Plate("PAGE", Node(kTrueFalsePage, kTest, u"True or false"));
  w.Question({.base = Base(kTrueFalse, kTrueFalsePage, u"Sky"),
              .type = 1,
              .variable = kTrueFalseAnswer,
              .choices = {Choice(u"True", true), Choice(u"False")}});
  w.Plate("PAGE", Node(kChoicePage, kTest, u"Letters"));
  // Type 2 with flags 0x5 over three choices, with only B marked correct.
  w.Question({.base = Base(kChoice, kChoicePage, u"Letters"),
              .type = 2,
              .flags = 0x5,
              .variable = kChoiceAnswer,
              .choices = {Choice(u"A"), Choice(u"B", true), Choice(u"C")}});
  w.Plate("PAGE", Node(kFillInPage, kTest, u"Capital"));
  w.Question(
      {.base = Base(kFillIn, kFillInPage, u"Capital"), .type = 5, .variable = kFillInAnswer, .answers = {u"Paris"}});

  // The display flags come from the options; the 412-pixel width leaves 20 pixels on each side of
  // the 372-wide summary texts.
  ResultsPageFields results{.plate = Node(kResultsPage, kTest, u"Results"), .display = options.display_flags};
  results.plate.width = 412;
  results.plate.height = 300;
  // Stored order: spare 3, spare 1, passed, failed, spare 4, spare 5, score, spare 2, name, not graded.
  results.objects = {0, 0, kPassed, kFailed, 0, 0, kScore, 0, kName, kNotGraded};
  w.ResultsPage(results);
  w.Object("OGRP", w.ObjGroupBody(Base(kSummary, kResultsPage, u"Summary"), {}, 0x1));
  Text(w, kHeading, kSummary, {.x = 20, .y = 10, .width = 372, .height = 30}, Rtf("Your results", true, 32));
  Text(w, kScore, kSummary, {.x = 20, .y = 50, .width = 100, .height = 24}, Rtf("Score", true, 28));
  Text(w, kName, kSummary, {.x = 130, .y = 50, .width = 262, .height = 24}, Rtf("Student", false, 24));
  // The passed, failed and not-graded texts share one place at y 80, below the score and the name.
  Text(w, kPassed, kSummary, {.x = 20, .y = 80, .width = 372, .height = 24}, Rtf("Passed. Well done!"));
  Text(w, kFailed, kSummary, {.x = 20, .y = 80, .width = 372, .height = 24}, Rtf("Not passed this time."));
  Text(w, kNotGraded, kSummary, {.x = 20, .y = 80, .width = 372, .height = 24}, Rtf("Not graded."));
  Row(w, kRows[0], kTrueFalse, -1, "Is the sky blue?");
  Row(w, kRows[1], kChoice, 1, "Which letters are vowels? (A)");
  Row(w, kRows[2], kChoice, 2, "Which letters are vowels? (B)");
  Row(w, kRows[3], kChoice, 3, "Which letters are vowels? (C)");
  Row(w, kRows[4], kFillIn, -1, "What is the capital of France?");
  // This row names kOutside before that question is written at the end of the title.
  Row(w, kRows[5], kOutside, -1, "A question outside the test");

  // This page is a child of the title, not of the test, so its question lies outside the test.
  w.Plate("PAGE", Node(kAfterPage, 1, u"After the test"));
  w.Question({.base = Base(kOutside, kAfterPage, u"Outside"), .type = 1, .variable = kOutsideAnswer});
  return w.Build();
}

}  // namespace testsupport
