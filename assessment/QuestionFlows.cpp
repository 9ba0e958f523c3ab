// Process Question and Reset Question.
#include "assessment/FlowSteps.h"
#include "assessment/ObjQuestion.h"
#include "model/ActionItem.h"
#include "model/Plate.h"
#include "model/Variable.h"
#include "player/PageServices.h"
#include "player/WndPage.h"

namespace {

CObjQuestion* AsQuestion(CBaseObject* object) { return dynamic_cast<CObjQuestion*>(object); }

// The object is turned into its IQuestion by the page-question service before that service
// processes it on the window.
void Process(FlowContext& c, CBaseObject& question) {
  IPageQuestions& questions = PageQuestions();
  questions.ProcessQuestion(*c.page_window, questions.Question(question));
}

}  // namespace

// Non-questions are ignored. The answer variable is reset first; a pairs question then resets its
// layout only when there is a page window, and other forms reset their form elements.
void ResetQuestion(FlowContext& c, CBaseObject& object) {
  CObjQuestion* question = AsQuestion(&object);
  if (!question) return;
  if (CVariable* answer = question->answer_variable.Get()) answer->Reset();
  if (question->Form() == AnswerForm::kPairs) {
    if (c.page_window) PageQuestions().ResetQuestionLayout(*c.page_window, *question);
  } else {
    ResetFormElements(c, *question);
  }
}

void RunResetQuestion(FlowContext& c) {
  if (c.item.target) {
    ResetQuestion(c, *c.item.target);
    return;
  }
  // Without a target, every direct child question of the current page is reset.
  if (!c.page_window || !c.page_window->GetCurrentPage()) return;
  for (const auto& child : c.page_window->GetCurrentPage()->Children()) {
    if (AsQuestion(child.get())) ResetQuestion(c, *child);
  }
}

// Nothing is processed without a page window.
void RunProcessQuestion(FlowContext& c) {
  if (!c.page_window) return;
  if (c.item.target) {
    if (AsQuestion(c.item.target)) Process(c, *c.item.target);
    return;
  }
  CPlate* page = c.page_window->GetCurrentPage();
  if (!page) return;
  // Questions are searched one level deep: direct children, plus the direct members of OGRP
  // children.
  for (const auto& child : page->Children()) {
    if (AsQuestion(child.get())) {
      Process(c, *child);
    } else if (child->GetTag() == tags::OGRP) {
      for (const auto& member : child->Children()) {
        if (AsQuestion(member.get())) Process(c, *member);
      }
    }
  }
}
