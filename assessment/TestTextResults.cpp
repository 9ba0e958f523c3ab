// The plain-text results of an attempt: mailed as text and shown in the results dialog.
#include <algorithm>

#include "assessment/ObjQuestion.h"
#include "assessment/ResultsFormat.h"
#include "assessment/StudentName.h"
#include "assessment/Test.h"
#include "model/TextFormat.h"
#include "model/TitleData.h"
#include "model/Utilities.h"

namespace {

class TextResults {
 public:
  // The object writes straight into the caller's string through a reference, so `test` and `out`
  // must outlive it; every question written by one object shares the running number in `number_`.
  TextResults(const CTest& test, std::u16string& out) : test_(test), out_(out) {}

  // Every write passes through ConvertLfToCrLf, so the writers below end lines with a bare "\n"
  // only.
  void Put(std::u16string_view text) { ConvertLfToCrLf(text, out_); }
  void Line(std::uint32_t label, std::u16string_view text) { Put(Label(label) + std::u16string(text) + u"\n"); }
  std::u16string Label(std::uint32_t id) const { return ResultsLabel(test_, id); }
  std::u16string OrNotAnswered(const std::u16string& text) const {
    return text.empty() ? Label(kLabelNotAnswered) : text;
  }

  void Header(const CObjQuestion& question) {
    // The number is post-incremented, so every header takes the next number, repeated headers of
    // per-choice entries included: a per-choice question with three leading choices that follows
    // question 2 is numbered 3, 4 and 5.
    Put(FormatText(u"%s%d\n", {Label(kLabelQuestion), number_++}));
    Put(question.question_text + u"\n");
  }

  void Question(CObjQuestion& question) {
    Header(question);
    // Correct answers and right/wrong labels need both the test and the question to be graded.
    const bool graded = test_.IsGraded() && question.IsGraded();
    const bool per_choice = (question.flags & kQuestionPerChoice) != 0;
    switch (question.Form()) {
      case AnswerForm::kTrueFalse:
      case AnswerForm::kBlank: FillInOrTrueFalse(question, graded); break;
      case AnswerForm::kFreeText: {
        if (question.type != kQuestionEssay) {
          Line(kLabelYourAnswer, OrNotAnswered(question.GetAnswer()));
          break;
        }
        // Essays put the label on its own line and the answer below it; carriage returns are
        // removed first, so the answer's line breaks reach Put as bare LF.
        std::u16string answer = question.GetAnswer();
        answer.erase(std::remove(answer.begin(), answer.end(), u'\r'), answer.end());
        Put(Label(kLabelYourAnswer) + u"\n" + OrNotAnswered(answer) + u"\n");
        break;
      }
      case AnswerForm::kMarkedChoices:
      case AnswerForm::kOpinionChoices:
        if (per_choice) {
          ChoicesPerChoice(question, graded);
        } else {
          Choices(question, graded);
        }
        break;
      case AnswerForm::kPairs:
        if (graded && per_choice) {
          PairsPerChoice(question);
        } else if (graded) {
          Pairs(question);
        } else if (per_choice) {
          UngradedPairsPerChoice(question);
        } else {
          // The ungraded, whole-question list takes every choice, not only the leading ones.
          Line(kLabelYourAnswer, PairList(question, false));
        }
        break;
      default: break;
    }
    Put(u"\n");
  }

 private:
  void FillInOrTrueFalse(const CObjQuestion& question, bool graded) {
    const std::u16string answer = question.GetAnswer();
    // The correct answer is written only when the question is graded and the answer is wrong.
    if (graded && question.IsAnswerCorrect(-1)) {
      Line(kLabelYourAnswerCorrect, answer);
      return;
    }
    Line(kLabelYourAnswer, OrNotAnswered(answer));
    if (!graded) return;
    if (question.type == kQuestionTrueFalse) {
      const auto& choices = question.Choices();
      // For true/false, the correct answer comes from the position of the first choice flagged
      // correct: the first choice gives "True" and any later one "False". With no flagged choice,
      // no line is written.
      const auto first_correct = std::find_if(choices.begin(), choices.end(),
                                              [](const auto& choice) { return choice->flags & kChoiceCorrect; });
      if (first_correct != choices.end())
        Line(kLabelCorrectAnswer, first_correct == choices.begin() ? u"True" : u"False");
    } else if (!question.accepted_answers.empty()) {
      // A fill-in shows only the first accepted answer, and nothing when the list is empty.
      Line(kLabelCorrectAnswer, question.accepted_answers.front());
    }
  }

  void Choices(CObjQuestion& question, bool graded) {
    const bool correct = graded && question.IsAnswerCorrect(-1);
    Line(correct ? kLabelYourAnswerCorrect : kLabelYourAnswer, OrNotAnswered(question.GetAnswer()));
    if (graded && !correct) {
      std::u16string expected;
      question.GetCorrectAnswerText(expected);
      Line(kLabelCorrectAnswer, expected);
    }
  }

  void ChoicesPerChoice(const CObjQuestion& question, bool graded) {
    const std::u16string answer = question.GetAnswer();
    bool first = true;
    // Each leading choice (pairing_role 1) becomes an entry of its own; from the second on, a
    // blank line and a repeated header with a new number come before it.
    for (std::size_t i = 0; i < question.Choices().size(); ++i) {
      const CQuestionChoice& choice = *question.Choices()[i];
      if (choice.pairing_role != 1) continue;
      if (!first) {
        Put(u"\n");
        Header(question);
      }
      first = false;
      const std::u16string value = choice.Value();
      const bool selected = IsChoiceSelected(answer, value);
      if (graded) {
        // Per-choice correctness takes the 0-based index of the choice, while -1 asks about the
        // whole question.
        const bool correct = question.IsAnswerCorrect(std::int32_t(i)) != 0;
        const std::uint32_t label =
            correct ? (selected ? kLabelYourAnswerCorrectSelected : kLabelYourAnswerCorrectNotSelected)
                    : (selected ? kLabelYourAnswerIncorrectSelected : kLabelYourAnswerIncorrectNotSelected);
        Line(label, value);
      } else if (selected) {
        Line(kLabelYourAnswer, value);
      } else {
        // An unselected choice of an ungraded question reads as the NotAnswered label followed by
        // ", " and the choice's value.
        Put(FormatText(u"%s%s, %s\n", {Label(kLabelYourAnswer), Label(kLabelNotAnswered), value}));
      }
    }
  }

  // The learner's pair of choice i (1-based), or NotAnswered.
  std::u16string Pair(const CObjQuestion& question, std::size_t i) const {
    // A partner number of zero or below means the choice has no partner: choice index 2 paired
    // with choice 5 gives PairText(3, 5).
    const std::int32_t partner = question.ChoiceNumber(question.Choices()[i]->partner);
    return partner > 0 ? PairText(std::int64_t(i + 1), partner) : Label(kLabelNotAnswered);
  }

  // The learner's pairs joined by ",", or NotAnswered alone when no choice has a partner.
  std::u16string PairList(const CObjQuestion& question, bool leading_only) const {
    std::u16string list;
    bool any = false;
    for (std::size_t i = 0; i < question.Choices().size(); ++i) {
      if (leading_only && question.Choices()[i]->pairing_role != 1) continue;
      if (!list.empty()) list += u',';
      list += Pair(question, i);
      // One partnered choice is enough to print the whole list, in which unpaired choices show
      // NotAnswered.
      any = any || question.ChoiceNumber(question.Choices()[i]->partner) > 0;
    }
    return any ? list : Label(kLabelNotAnswered);
  }

  void Pairs(CObjQuestion& question) {
    if (question.IsAnswerCorrect(-1)) {
      Line(kLabelYourAnswerCorrect, PairList(question, true));
      return;
    }
    Line(kLabelYourAnswer, PairList(question, true));
    std::u16string expected;
    for (std::size_t i = 0; i < question.Choices().size(); ++i) {
      if (question.Choices()[i]->pairing_role != 1) continue;
      if (!expected.empty()) expected += u',';
      // The expected answer pairs each leading choice with its own number, so leading choices at
      // indices 0 and 1 give PairText(1, 1) and PairText(2, 2).
      expected += PairText(std::int64_t(i + 1), std::int64_t(i + 1));
    }
    Line(kLabelCorrectAnswer, expected);
  }

  void PairsPerChoice(const CObjQuestion& question) {
    bool first = true;
    for (std::size_t i = 0; i < question.Choices().size(); ++i) {
      if (question.Choices()[i]->pairing_role != 1) continue;
      if (!first) {
        Put(u"\n");
        Header(question);
      }
      first = false;
      const std::u16string expected = PairText(std::int64_t(i + 1), std::int64_t(i + 1));
      if (question.IsAnswerCorrect(std::int32_t(i))) {
        Line(kLabelYourAnswerCorrect, expected);
      } else {
        Line(kLabelYourAnswer, Pair(question, i));
        Line(kLabelCorrectAnswer, expected);
      }
    }
  }

  void UngradedPairsPerChoice(const CObjQuestion& question) {
    // Unlike the graded forms, this loop skips no choice by pairing_role, so every choice becomes
    // its own numbered entry.
    for (std::size_t i = 0; i < question.Choices().size(); ++i) {
      if (i > 0) {
        Put(u"\n");
        Header(question);
      }
      Line(kLabelYourAnswer, Pair(question, i));
    }
  }

  const CTest& test_;
  std::u16string& out_;
  std::int32_t number_ = 1;
};

}  // namespace

void CTest::WriteTextResults(std::u16string& out, std::int32_t elapsed_seconds, CTitleData* title,
                             bool for_dialog) const {
  TextResults text(*this, out);
  text.Put(GetName() + u"\n\n");
  if (!GetStudentName().empty()) text.Put(text.Label(kLabelTestStudent) + GetStudentName() + u"\n\n");
  // A score of -1 from ComputeTestScore leaves out both the score and the pass/fail lines.
  const std::int32_t score = ComputeTestScore(nullptr);
  if (IsGraded() && score != -1) {
    text.Put(FormatText(u"%s%d%%\n", {text.Label(kLabelTestScore), score}));
    // A score equal to passing_grade counts as passed.
    text.Put(text.Label(score < passing_grade ? kLabelTestFailed : kLabelTestPassed) + u"\n\n");
  }
  // With summary_only, only the name, student and score lines are written.
  if (!summary_only) {
    for (CObjQuestion* question : questions_) {
      // Instructions are skipped entirely and take no question number.
      if (question->type != kQuestionInstructions) text.Question(*question);
    }
  }
  if (!summary_only && !for_dialog && time_limit != 0) {
    // time_limit is in minutes. Elapsed time is clamped: with time_limit 10 the limit is 600
    // seconds, and an elapsed_seconds of 750 or -1 is reported as 600.
    const std::int64_t limit = std::int64_t(time_limit) * 60;
    const std::int64_t elapsed = elapsed_seconds < 0 || elapsed_seconds > limit ? limit : elapsed_seconds;
    text.Put(u"AllowedTime=" + ClockText(limit) + u"\n");
    text.Put(u"ElapsedTestTime=" + ClockText(elapsed) + u"\n");
  }
  // The variables are dumped straight into `out`, past Put's line-end conversion, and never into
  // the dialog text.
  if (title && (test_flags & kTestAppendVariables) && !for_dialog) title->DumpVariablesText(out);
  text.Put(u"\n\n");
}
