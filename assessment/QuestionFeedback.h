#pragma once
// Feedback of a question: chosen by its type and answer, shown as a message box of the page
// window or, for a feedback page, in the modal feedback window.

#include <string>

class CBaseObject;
class CObjQuestion;
class CWndPage;

struct QuestionFeedback {
  std::u16string text;
  // Shown when the text is empty.
  CBaseObject* page = nullptr;
  bool IsEmpty() const { return text.empty() && !page; }
};

// The feedback of processing the question (its page is left, or a Process Question action);
// empty when there is none.
QuestionFeedback ChooseProcessFeedback(const CObjQuestion& question);
// The immediate feedback after the learner changed the answer; it remembers the typed
// answer that gave it.
QuestionFeedback ChooseImmediateFeedback(CObjQuestion& question);

void ShowFeedback(CWndPage& page, const QuestionFeedback& feedback);
// Nothing for a processed question; the caller marks it processed.
void ProcessQuestionFeedback(CWndPage& page, CObjQuestion& question);
void ShowQuestionFeedback(CWndPage& page, CObjQuestion& question);
