#include "assessment/PageQuestions.h"

#include "assessment/NameDialog.h"
#include "assessment/ObjQuestion.h"
#include "assessment/QuestionFeedback.h"
#include "assessment/StudentName.h"
#include "assessment/Test.h"
#include "player/ActionRecord.h"
#include "player/WndPage.h"

namespace {

CObjQuestion* AsQuestion(CBaseObject& object) { return dynamic_cast<CObjQuestion*>(&object); }

// The question an object of a page belongs to.
const CObjQuestion* EnclosingQuestion(const CBaseObject& object) {
  for (const CBaseObject* up = object.GetParent(); up; up = up->GetParent()) {
    if (const auto* question = dynamic_cast<const CObjQuestion*>(up)) return question;
  }
  return nullptr;
}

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

// A test whose results are submitted asks for the learner's name once; without one the test
// is given up as Cancel Test/Survey does, skipping the checks of leaving.
bool CPageQuestions::NeedsStudentName(const CPlate& plate) {
  const auto* test = dynamic_cast<const CTest*>(&plate);
  return test && test->submit_method != 0 && test->ask_name && GetStudentName().empty();
}

bool CPageQuestions::AskStudentName(platform::Window& owner) {
  CNameDialog dialog(&owner);
  return dialog.DoModal() == platform::IDOK;
}

void CPageQuestions::StudentNameRefused(CWndPage& page, CPlate& plate) {
  auto* test = dynamic_cast<CTest*>(&plate);
  if (!test) return;
  CActionItem fail = test->fail_action;
  fail.runtime_marks = 1;
  page.RequestAction(ActionRecord(fail, test));
}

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

// A question without an answer variable has nothing the learner could fill, so it never
// holds the page.
bool CPageQuestions::HasEmptyAnswer(const CBaseObject& object) {
  const auto* question = dynamic_cast<const CObjQuestion*>(&object);
  const CVariable* answer = question ? question->answer_variable.Get() : nullptr;
  return answer && answer->GetValue().empty();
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

std::int32_t CPageQuestions::QuestionType(const CBaseObject& object) {
  const auto* question = dynamic_cast<const CObjQuestion*>(&object);
  return question ? question->type : 0;
}

CVariable* CPageQuestions::AnswerVariable(CBaseObject& object) {
  CObjQuestion* question = AsQuestion(object);
  return question ? question->answer_variable.Get() : nullptr;
}

std::int32_t CPageQuestions::ChoiceCount(const CBaseObject& object) {
  const auto* question = dynamic_cast<const CObjQuestion*>(&object);
  return question ? std::int32_t(question->Choices().size()) : 0;
}

std::u16string CPageQuestions::GetControlValue(CBaseObject& object, const CBaseObject& element) {
  std::u16string value;
  if (const CObjQuestion* question = AsQuestion(object)) question->GetControlValue(element, value);
  return value;
}

bool CPageQuestions::IsControlSelected(CBaseObject& object, const CBaseObject& element) {
  const CObjQuestion* question = AsQuestion(object);
  return question && question->IsControlSelected(element);
}

// A radio button reports itself, check boxes the set that is checked: the control that
// decides a single answer is the last one reported.
void CPageQuestions::SetAnswerFromControl(CBaseObject& object, const std::vector<const CBaseObject*>& chosen) {
  CObjQuestion* question = AsQuestion(object);
  if (!question) return;
  if (chosen.empty()) {
    question->SetAnswer({});
    return;
  }
  question->SetAnswerFromControl(*chosen.back(), &chosen);
}

void CPageQuestions::SetAnswerFromList(CBaseObject& object, const std::vector<const CBaseObject*>& order) {
  CObjQuestion* question = AsQuestion(object);
  if (!question) return;
  std::vector<const CBaseObject*> ranked;
  for (const CBaseObject* element : order) {
    if (element) ranked.push_back(element);
  }
  question->SetAnswerFromList(question->GetAnswer(), ranked);
}

std::int32_t CPageQuestions::GetOrdinalRank(CBaseObject& object, const CBaseObject& element) {
  const CObjQuestion* question = AsQuestion(object);
  return question ? question->GetOrdinalRank(element) : -1;
}

void CPageQuestions::AccumulateTime(CBaseObject& object) {
  if (CObjQuestion* question = AsQuestion(object)) question->AccumulateTime();
}

bool CPageQuestions::IsQuestionChoiceObject(const CBaseObject& object) {
  const CObjQuestion* question = EnclosingQuestion(object);
  return question && question->FindChoiceByObject(&object) != nullptr;
}

bool CPageQuestions::PairedDropPoint(CWndPage& page, const CBaseObject& item, platform::Point& centre) {
  const CObjQuestion* question = EnclosingQuestion(item);
  if (!question || question->type != kQuestionDragDrop) return false;
  const CQuestionChoice* choice = question->FindChoiceByObject(&item);
  if (!choice || choice->item_object != &item || !choice->partner) return false;
  centre = CQuestionItems::TargetPoint(page, *question, *choice->partner);
  return true;
}
