#include "assessment/PageQuestions.h"

#include "assessment/ObjQuestion.h"
#include "assessment/QuestionFeedback.h"
#include "assessment/Test.h"

namespace {

CObjQuestion* AsQuestion(CBaseObject& object) { return dynamic_cast<CObjQuestion*>(&object); }

}  // namespace

void CPageQuestions::ResetInteraction(CBaseObject& object) {
  CObjQuestion* question = AsQuestion(object);
  if (!question) return;
  items_.Forget(*question);
  question->ResetInteraction();
  if (question->type == kQuestionMatching || question->type == kQuestionDragDrop) question->ParseMatchingAnswer();
}

void CPageQuestions::StartTiming(CBaseObject& object) {
  if (CObjQuestion* question = AsQuestion(object)) question->StartTiming();
}

void CPageQuestions::ClearProcessed(CBaseObject& object) {
  if (CObjQuestion* question = AsQuestion(object)) question->processed = false;
}

// Asking the learner's name belongs to the results side; until it is built, every test
// goes ahead.
bool CPageQuestions::ConfirmStudentName(CWndPage&, CPlate&) { return true; }

void CPageQuestions::ProcessFeedbackOnLeave(CWndPage& page, CBaseObject& object) { ProcessQuestion(page, object); }

void CPageQuestions::ProcessQuestion(CWndPage& page, CBaseObject& object) {
  if (CObjQuestion* question = AsQuestion(object)) {
    ProcessQuestionFeedback(page, *question);
    question->processed = true;
  }
}

void CPageQuestions::ShowQuestionFeedback(CWndPage& page, CBaseObject& object) {
  if (CObjQuestion* question = AsQuestion(object)) ::ShowQuestionFeedback(page, *question);
}

bool CPageQuestions::MustAnswerAll(const CPlate& test) {
  const auto* own = dynamic_cast<const CTest*>(&test);
  return own && own->must_answer_all != 0;
}

bool CPageQuestions::HasEmptyAnswer(const CBaseObject& object) {
  const auto* question = dynamic_cast<const CObjQuestion*>(&object);
  return question && question->GetAnswer().empty();
}

void CPageQuestions::ResetQuestionLayout(CWndPage& page, CBaseObject& object) {
  if (CObjQuestion* question = AsQuestion(object)) items_.ResetLayout(page, *question);
}

bool CPageQuestions::OnQuestionObjectClick(CWndPage& page, CWndObject& window, int x, int y) {
  return items_.OnClick(page, window, x, y);
}

bool CPageQuestions::DragQuestionObject(CWndPage& page, CWndObject& window, int x, int y) {
  return items_.OnDrag(page, window, x, y);
}

bool CPageQuestions::DropQuestionObject(CWndPage& page, CWndObject& window, int x, int y) {
  return items_.OnDrop(page, window, x, y);
}

bool CPageQuestions::SetQuestionCursor(CWndPage& page, CWndObject& window) { return items_.OnSetCursor(page, window); }

bool CPageQuestions::OnQuestionTimer(CWndPage& page, int id) { return items_.OnTimer(page, id); }

void CPageQuestions::DrawQuestionLines(CWndPage& page) { items_.DrawLines(page); }
