/*
 * Answers the page window's questions about question objects. Each call goes to the CObjQuestion
 * behind it, or to the items_ helper, which handles clicks, drags, drops, the cursor, timers and
 * drawn lines. Objects that are not a CObjQuestion go to the base IPageQuestions, and the calls
 * that act on questions do nothing for them. The test-level checks, whether a name is needed and
 * whether all questions must be answered, look at the CTest that the plate is.
 */
#include "assessment/PageQuestions.h"

#include "assessment/NameDialog.h"
#include "assessment/ObjQuestion.h"
#include "assessment/QuestionFeedback.h"
#include "assessment/StudentName.h"
#include "assessment/Test.h"
#include "player/ActionRecord.h"
#include "player/WndPage.h"

namespace {

// Question() hands out the title's questions and the stand-in, which has nothing to reset,
// process or show.
CObjQuestion* Own(IQuestion& question) { return dynamic_cast<CObjQuestion*>(&question); }

// The question an object of a page belongs to.
const CObjQuestion* EnclosingQuestion(const CBaseObject& object) {
  // The search starts at the parent, so an object that is itself a question is not its own
  // enclosing question; the nearest question up the chain is the one returned.
  for (const CBaseObject* up = object.GetParent(); up; up = up->GetParent()) {
    if (const auto* question = dynamic_cast<const CObjQuestion*>(up)) return question;
  }
  return nullptr;
}

}  // namespace

IQuestion& CPageQuestions::Question(CBaseObject& object) {
  // Any other object gets whatever the base class hands out.
  if (auto* question = dynamic_cast<CObjQuestion*>(&object)) return *question;
  return IPageQuestions::Question(object);
}

void CPageQuestions::ResetInteraction(IQuestion& object) {
  CObjQuestion* question = Own(object);
  if (!question) return;
  // items_ forgets the question before its interaction is reset. A pairs question then parses its
  // matching answer again.
  items_.Forget(*question);
  question->ResetInteraction();
  if (question->Form() == AnswerForm::kPairs) question->ParseMatchingAnswer();
}

// A test whose results are submitted asks for the learner's name once; without one the test
// is given up as Cancel Test/Survey does, skipping the checks of leaving.
bool CPageQuestions::NeedsStudentName(const CPlate& plate) {
  const auto* test = dynamic_cast<const CTest*>(&plate);
  // All four must hold: the plate is a CTest, the submit method is non-zero, ask_name is set and
  // no name is known yet. Once a name exists, it is not asked for again.
  return test && test->submit_method != 0 && test->ask_name && GetStudentName().empty();
}

bool CPageQuestions::AskStudentName(platform::Window& owner) {
  CNameDialog dialog(&owner);
  // Only OK counts as giving a name; closing the dialog any other way returns false.
  return dialog.DoModal() == platform::IDOK;
}

void CPageQuestions::StudentNameRefused(CWndPage& page, CPlate& plate) {
  auto* test = dynamic_cast<CTest*>(&plate);
  if (!test) return;
  // The copy gets runtime_marks set to 1, which leaves the test's stored fail action unchanged. It
  // is requested on the page with the test as its source.
  CActionItem fail = test->fail_action;
  fail.runtime_marks = 1;
  page.RequestAction(ActionRecord(fail, test));
}

// Leaving the page processes feedback exactly as a direct ProcessQuestion call does.
void CPageQuestions::ProcessFeedbackOnLeave(CWndPage& page, IQuestion& object) { ProcessQuestion(page, object); }

void CPageQuestions::ProcessQuestion(CWndPage& page, IQuestion& object) {
  if (CObjQuestion* question = Own(object)) {
    ProcessQuestionFeedback(page, *question);
    // processed is set only for a CObjQuestion, and only after its feedback has run.
    question->processed = true;
  }
}

void CPageQuestions::ShowQuestionFeedback(CWndPage& page, IQuestion& object) {
  if (CObjQuestion* question = Own(object)) ::ShowQuestionFeedback(page, *question);
}

bool CPageQuestions::MustAnswerAll(const CPlate& test) {
  const auto* own = dynamic_cast<const CTest*>(&test);
  return own && own->must_answer_all != 0;
}

void CPageQuestions::ResetQuestionLayout(CWndPage& page, IQuestion& object) {
  if (CObjQuestion* question = Own(object)) items_.ResetLayout(page, *question);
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

bool CPageQuestions::IsQuestionChoiceObject(const CBaseObject& object) {
  const CObjQuestion* question = EnclosingQuestion(object);
  // True only when the object lies inside a question and that question has a choice for it.
  return question && question->FindChoiceByObject(&object) != nullptr;
}

bool CPageQuestions::PairedDropPoint(CWndPage& page, const CBaseObject& item, platform::Point& centre) {
  const CObjQuestion* question = EnclosingQuestion(item);
  // Only drag-and-drop questions have drop points. The item must be its choice's own item object
  // and have a partner, whose target point becomes centre; on false, centre is left unchanged.
  if (!question || question->type != kQuestionDragDrop) return false;
  const CQuestionChoice* choice = question->FindChoiceByObject(&item);
  if (!choice || choice->item_object != &item || !choice->partner) return false;
  centre = CQuestionItems::TargetPoint(page, *question, *choice->partner);
  return true;
}
