/*
 * Chooses which feedback a question gives and shows it: a message box for text, otherwise the
 * feedback page. ChooseProcessFeedback serves processing a question and ChooseImmediateFeedback
 * serves changes to the answer. Both return empty when the enclosing test gives no feedback or the
 * question is not graded. Both also treat single-answer marked-choice questions apart: their
 * feedback comes from the matching choice's flags, while every other form uses the question's
 * flags and its correct or incorrect feedback. ChooseImmediateFeedback records the typed answer it
 * responded to, so an unchanged answer gives no second feedback.
 */
#include "assessment/QuestionFeedback.h"

#include "assessment/ObjQuestion.h"
#include "assessment/Test.h"
#include "model/StringResource.h"
#include "platform/win/UiServices.h"
#include "player/PageServices.h"

namespace {

// A null choice gives empty feedback; the page is kept only when the text is empty, so text always
// wins over a page.
QuestionFeedback ChoiceFeedback(const CQuestionChoice* choice) {
  if (!choice) return {};
  return {choice->feedback_text, choice->feedback_text.empty() ? choice->feedback_page : nullptr};
}

// Picks the correct or incorrect pair, again keeping the page only when that text is empty.
QuestionFeedback QuestionResult(const CObjQuestion& question, bool correct) {
  if (correct) {
    return {question.correct_feedback, question.correct_feedback.empty() ? question.correct_feedback_page : nullptr};
  }
  return {question.incorrect_feedback,
          question.incorrect_feedback.empty() ? question.incorrect_feedback_page : nullptr};
}

bool SingleChoiceType(const CObjQuestion& question) {
  return question.Form() == AnswerForm::kMarkedChoices && !(question.flags & kQuestionSeveralAnswers);
}

// Feedback is off for the questions of a test that gives none, and for questions not graded.
bool FeedbackAllowed(const CObjQuestion& question) {
  const CTest* test = EnclosingTest(&question);
  if (test && test->feedback_in_test == 0) return false;
  return question.IsGraded();
}

// Counts comma-separated parts, empty ones included: "a,b,c" gives 3, "a," gives 2, "" gives 0.
std::size_t AnswerParts(const std::u16string& answer) {
  if (answer.empty()) return 0;
  std::size_t parts = 1;
  for (char16_t c : answer) parts += c == u',' ? 1 : 0;
  return parts;
}

}  // namespace

QuestionFeedback ChooseProcessFeedback(const CObjQuestion& question) {
  if (!FeedbackAllowed(question)) return {};
  const std::u16string answer = question.GetAnswer();
  if (SingleChoiceType(question)) {
    if (answer.empty()) return {};
    const CQuestionChoice* found = nullptr;
    // The loop does not stop at a match, so when several choices qualify the last one in order
    // supplies the feedback; choices flagged for immediate feedback are left to the immediate
    // path.
    for (const auto& choice : question.Choices()) {
      if ((choice->flags & kChoiceHasFeedback) && !(choice->flags & kChoiceImmediateFeedback) &&
          choice->Value() == answer) {
        found = choice.get();
      }
    }
    return ChoiceFeedback(found);
  }
  // Other forms need the feedback flag, no immediate flag, and a non-empty answer.
  if (!(question.flags & kQuestionFeedback) || (question.flags & kQuestionImmediateFeedback) || answer.empty())
    return {};
  switch (question.Form()) {
    case AnswerForm::kTrueFalse: {
      const auto& choices = question.Choices();
      // An answer equal to the "true" string, ignoring case, takes the first choice's feedback and
      // any other answer takes the second; a missing choice gives empty feedback.
      const bool first = EqualsIgnoringCase(answer, LoadStringResource(CObjQuestion::kTrueString));
      const std::size_t index = first ? 0 : 1;
      return ChoiceFeedback(index < choices.size() ? choices[index].get() : nullptr);
    }
    case AnswerForm::kMarkedChoices:
    case AnswerForm::kBlank:
    // Only a result of exactly 1 from IsAnswerCorrect counts as correct; any other value picks the
    // incorrect feedback.
    case AnswerForm::kPairs: return QuestionResult(question, question.IsAnswerCorrect(-1) == 1);
    case AnswerForm::kFreeText: return QuestionResult(question, true);
    default: return {};
  }
}

QuestionFeedback ChooseImmediateFeedback(CObjQuestion& question) {
  if (!FeedbackAllowed(question)) return {};
  const std::u16string answer = question.GetAnswer();
  if (SingleChoiceType(question)) {
    const CQuestionChoice* picked = nullptr;
    for (const auto& choice : question.Choices()) {
      // With a list object the choice whose value equals the answer is picked; otherwise it is the
      // first choice whose control is selected.
      const bool chosen = question.list_object
                              ? !answer.empty() && choice->Value() == answer
                              : choice->control_object && question.IsControlSelected(*choice->control_object);
      if (chosen) {
        picked = choice.get();
        break;
      }
    }
    const std::uint32_t wanted = kChoiceHasFeedback | kChoiceImmediateFeedback;
    // The picked choice must carry both the feedback and the immediate flag, or nothing is shown.
    if (!picked || (picked->flags & wanted) != wanted) return {};
    return ChoiceFeedback(picked);
  }
  const std::uint32_t wanted = kQuestionFeedback | kQuestionImmediateFeedback;
  if ((question.flags & wanted) != wanted || answer.empty()) return {};
  switch (question.Form()) {
    case AnswerForm::kTrueFalse: {
      const auto& choices = question.Choices();
      const bool first = EqualsIgnoringCase(answer, LoadStringResource(CObjQuestion::kTrueString));
      const std::size_t index = first ? 0 : 1;
      return ChoiceFeedback(index < choices.size() ? choices[index].get() : nullptr);
    }
    case AnswerForm::kMarkedChoices:
      // Feedback waits until the answer has at least as many parts as there are correct choices;
      // e.g. with 3 correct choices the answer "a,b" gives nothing yet.
      if (AnswerParts(answer) < std::size_t(question.CountCorrectChoices())) return {};
      return QuestionResult(question, question.IsAnswerCorrect(-1) == 1);
    case AnswerForm::kPairs: {
      // Pairs give feedback only once every choice with an item side has a partner, e.g. 2 paired
      // of 3 gives nothing.
      std::size_t paired = 0, left = 0;
      for (const auto& choice : question.Choices()) {
        paired += choice->partner ? 1 : 0;
        left += choice->item_text_object || choice->item_object ? 1 : 0;
      }
      if (paired < left) return {};
      return QuestionResult(question, question.IsAnswerCorrect(-1) == 1);
    }
    case AnswerForm::kFreeText:
    case AnswerForm::kBlank: {
      // An unchanged answer returns nothing, so repeated calls give one feedback per distinct
      // answer; a blank is judged, while free text always counts as correct.
      if (answer == question.feedback_answer) return {};
      question.feedback_answer = answer;
      const bool judged = question.Form() == AnswerForm::kBlank;
      return QuestionResult(question, judged ? question.IsAnswerCorrect(-1) == 1 : true);
    }
    default: return {};
  }
}

void ShowFeedback(CWndPage& page, const QuestionFeedback& feedback) {
  if (!feedback.text.empty()) {
    platform::ShowMessage(feedback.text, platform::MB_OK);
  } else if (feedback.page) {
    ShowFeedbackPage(page, *feedback.page);
  }
}

void ProcessQuestionFeedback(CWndPage& page, CObjQuestion& question) {
  // A processed question gives no feedback, so leaving a page twice does not repeat it.
  if (question.processed) return;
  ShowFeedback(page, ChooseProcessFeedback(question));
}

void ShowQuestionFeedback(CWndPage& page, CObjQuestion& question) {
  ShowFeedback(page, ChooseImmediateFeedback(question));
}
