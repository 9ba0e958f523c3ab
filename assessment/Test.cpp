/*
 * A test page that holds its settings loaded from a record stream, its pass and fail actions, and,
 * at run time, the drawn pages and their questions. DrawQuestionSet fills drawn_pages_ and
 * questions_, which FindFirstPage, ComputeTestScore, IsAutoGradable and ResetAttempt all read, so
 * it has to run before them. ResetTest redraws and puts the new pages into the title's page list
 * where the old first page stood, then starts a new attempt.
 */
#include "assessment/Test.h"

#include <algorithm>
#include <array>

#include "assessment/ObjQuestion.h"
#include "assessment/PageDraw.h"
#include "assessment/TestResults.h"
#include "assessment/TestSection.h"
#include "model/LimitedReader.h"
#include "model/Saturate.h"
#include "model/StringResource.h"
#include "model/TitleData.h"

namespace {

// Makes an action a go-to with target kind 0, the form both outcome actions take by default.
void SetNextPageAction(CActionItem& item) {
  item.action_type = kActionGoTo;
  item.target_kind = 0;
}

}  // namespace

// Defaults that stay in force for any field that Load does not reach.
CTest::CTest(CTitleData& title, CBaseObject* parent) : CPlate(title, parent, tags::TEST) {
  subject = LoadStringResource(kDefaultSubjectString);
  frame_flag = 1;
  SetNextPageAction(pass_action);
  SetNextPageAction(fail_action);
}

// The first int is the length of the plate part. With a limit of 4 or less only that int is
// counted. Otherwise the reader starts counting at 4 plus what CPlate::Load took.
ReadCount CTest::Load(CTitleData& title, CRecordStream& stream, ReadCount limit) {
  std::int32_t part = 0;
  ReadStreamInt(stream, part);
  if (limit <= 4) return 4;
  LimitedReader in(stream, limit, 4 + CPlate::Load(title, stream, std::uint32_t(part)));
  const auto read_item = [&](CActionItem& item) { return in.Nested([&] { return item.Load(title, stream); }); };
  // The lambda stops at the first field that fails to read, so later fields keep their defaults.
  // The returned count covers only what was read.
  [&] {
    if (!in.String(submit_address) || !in.Int(submit_method) || !in.Int(graded) || !in.Int(feedback_in_test) ||
        !in.Int(results_display) || !read_item(pass_action) || !read_item(fail_action) || !in.Int(xml_by_mail) ||
        !in.Int(reserved) || !in.Int(summary_only) || !in.Int(must_answer_all) || !in.Int(time_limit) ||
        !in.Int(pages_to_draw) || !in.Int(passing_grade) || !in.Int(ask_name) || !in.UInt(test_flags)) {
      return;
    }
    std::int32_t variable = 0;
    if (!in.Int(variable)) return;
    // Turns the stored variable number into a reference into the title.
    result_variable = CVariableRef::FromStored(title, variable, false);
    in.String(subject);
  }();
  return in.Count();
}

// Touches the test only when one of its actions refers to the object and the new time is later
// than the current stamp.
void CTest::StampIfReferring(std::int32_t time, const CBaseObject* object) {
  if ((pass_action.RefersTo(object) || fail_action.RefersTo(object)) && GetTimeStamp() < time) Touch(time);
}

void CTest::ResetOwnRuntimeFlag() {
  CPlate::ResetOwnRuntimeFlag();
  pass_action.runtime_marks = 0;
  fail_action.runtime_marks = 0;
}

void CTest::ResolveObjectIds(CTitleData& title) {
  CPlate::ResolveObjectIds(title);
  pass_action.ResolveReferences(title);
  fail_action.ResolveReferences(title);
  // A results display of 1 becomes 20 when the test has a results page, otherwise 10.
  if (results_display == 1) results_display = HasResultsPage() ? 20 : 10;
  // An action that loaded as none becomes a go-to, as in the constructor.
  if (pass_action.action_type == kActionNone) SetNextPageAction(pass_action);
  if (fail_action.action_type == kActionNone) SetNextPageAction(fail_action);
}

CPlate::FirstPageSearch CTest::FindFirstPage() {
  return {.kind = FirstPageSearch::Kind::kAmong, .nodes = drawn_pages_, .accept_drawing_sections = true};
}

bool CTest::HasResultsPage() const { return FindResultsPage() != nullptr; }

// Scans every child, so the last results-page child wins.
CPlate* CTest::FindResultsPage() const {
  CPlate* found = nullptr;
  for (const auto& child : Children()) {
    if (child->GetTag() == tags::TRST) found = static_cast<CPlate*>(child.get());
  }
  return found;
}

void CTest::CollectQuestions(std::vector<CObjQuestion*>& list) const {
  list.insert(list.end(), questions_.begin(), questions_.end());
}

// Depth-first in child order. Each open entry holds a section and the index of its next child.
// Drawable pages are collected, SECT children are entered, and any other child is skipped.
void CTest::CollectSectionPages(const CPlate& section, std::vector<CPlate*>& list) const {
  // Sections nest as deep as the title does: the open ones are kept here, not on the stack.
  struct Open {
    const CPlate* section;
    std::size_t next;
  };
  std::vector<Open> open{{&section, 0}};
  while (!open.empty()) {
    Open& top = open.back();
    const auto& children = top.section->Children();
    // A finished section is popped, and its parent resumes at its saved index.
    if (top.next == children.size()) {
      open.pop_back();
      continue;
    }
    // The index is advanced before any push, because the push may move the vector's elements and
    // `top` is not used after it.
    CBaseObject* child = children[top.next++].get();
    if (IsDrawablePage(*child)) {
      list.push_back(AsNode(child));
    } else if (child->GetTag() == tags::SECT) {
      open.push_back({static_cast<const CPlate*>(child), 0});
    }
  }
}

// With pages_to_draw above 0, direct pages and the pages offered by CTestSection children become
// candidates, and DrawPagesAtRandom picks from them with this test's seed. Otherwise every page is
// taken in order, and plain SECT children are walked only in that case.
void CTest::DrawQuestionSet() {
  questions_.clear();
  drawn_pages_.clear();
  if (pages_to_draw > 0) {
    std::vector<CPlate*> candidates;
    for (const auto& child : Children()) {
      if (IsDrawablePage(*child)) {
        candidates.push_back(AsNode(child.get()));
      } else if (auto* section = dynamic_cast<CTestSection*>(child.get())) {
        section->DrawPages(candidates, true);
      }
    }
    drawn_pages_ = DrawPagesAtRandom(candidates, pages_to_draw, DrawSeed(*this));
  } else {
    for (const auto& child : Children()) {
      if (IsDrawablePage(*child)) {
        drawn_pages_.push_back(AsNode(child.get()));
      } else if (auto* section = dynamic_cast<CTestSection*>(child.get())) {
        section->DrawPages(drawn_pages_, false);
      } else if (child->GetTag() == tags::SECT) {
        CollectSectionPages(static_cast<const CPlate&>(*child), drawn_pages_);
      }
    }
  }
  // Questions come from each drawn page's children and from the members of its OGRP groups, one
  // level deep.
  for (CPlate* page : drawn_pages_) {
    for (const auto& child : page->Children()) {
      if (auto* question = dynamic_cast<CObjQuestion*>(child.get())) {
        questions_.push_back(question);
      } else if (child->GetTag() == tags::OGRP) {
        for (const auto& member : child->Children()) {
          if (auto* inner = dynamic_cast<CObjQuestion*>(member.get())) questions_.push_back(inner);
        }
      }
    }
  }
}

CTest* EnclosingTest(const CBaseObject* object) { return dynamic_cast<CTest*>(FindEnclosingTest(object)); }

// Surveys give -1. A test without questions gives 100. Questions without points and instruction
// questions are skipped. Any unjudged question makes the result -1 after the loop.
std::int32_t CTest::ComputeTestScore(const CTestSection* section) const {
  if (IsSurvey()) return -1;
  if (questions_.empty()) return 100;
  double earned = 0;
  double possible = 0;
  bool gradable = true;
  for (const CObjQuestion* question : questions_) {
    // With a section given, only questions enclosed by that section count.
    if (section && FindEnclosingTestSection(question) != section) continue;
    if (question->GetPoints() <= 0) continue;
    if (question->type == kQuestionInstructions) continue;
    if (!IsJudged(question->Form())) {
      gradable = false;
      continue;
    }
    const double weight = question->weight;
    // A per-choice question counts its weight once for each choice whose pairing role is 1; other
    // questions count it once.
    if (question->flags & kQuestionPerChoice) {
      for (std::size_t i = 0; i < question->Choices().size(); ++i) {
        if (question->Choices()[i]->pairing_role != 1) continue;
        possible += weight;
        if (question->IsAnswerCorrect(std::int32_t(i))) earned += weight;
      }
    } else {
      possible += weight;
      if (question->IsAnswerCorrect(-1)) earned += weight;
    }
  }
  if (!gradable) return -1;
  // When nothing was counted, the score is 100.
  if (possible == 0) return 100;
  // Rounds half up: 2 earned of 3 possible gives 66.67 + 0.5, so 67.
  return std::int32_t(earned / possible * 100 + 0.5);
}

// Needs at least one question with positive weight, and none of those may take free text;
// questions with zero weight are ignored.
bool CTest::IsAutoGradable() const {
  if (IsSurvey() || questions_.empty()) return false;
  bool weighted = false;
  for (const CObjQuestion* question : questions_) {
    if (question->weight <= 0) continue;
    if (question->Form() == AnswerForm::kFreeText) return false;
    weighted = true;
  }
  return weighted;
}

// The time limit is in minutes: 10 minutes with 420 seconds left gives 180.
std::int32_t CTest::ElapsedSeconds() const {
  return SaturateToInt32(std::int64_t(time_limit) * 60 - std::int64_t(seconds_left));
}

std::int32_t CTest::GetUnitScoreShare() const { return IsAutoGradable() && IsGraded() ? 100 : 0; }

// Clears the results-recorded flag, refills the timer from the time limit, resets every drawn
// question and refills the results page, if any, from this test.
void CTest::ResetAttempt() {
  test_flags &= ~std::uint32_t(kTestResultsRecorded);
  seconds_left = SaturateToInt32(std::int64_t(time_limit) * 60);
  for (CObjQuestion* question : questions_) question->ResetInteraction();
  if (auto* results = dynamic_cast<CTestResults*>(FindResultsPage())) results->FillFromTest(*this);
}

// Resets the question-value and score variables bound to objects inside this test.
void CTest::ResetTest(CTitleData& title) {
  for (const auto& variable : title.Variables()) {
    if (!(variable->GetFlags() & (kVarQuestionValue | kVarTestScore))) continue;
    const CBaseObject* bound = title.FindObjectById(variable->GetBoundObjectId());
    if (bound && FindEnclosingTest(bound) == this) variable->Reset();
  }
  std::vector<CPlate*>& list = title.PageList();
  // The redraw happens only when the old first drawn page is in the title's page list; otherwise
  // only the attempt is reset.
  const auto found = drawn_pages_.empty() ? list.end() : std::find(list.begin(), list.end(), drawn_pages_.front());
  if (found != list.end()) {
    const std::size_t position = std::size_t(found - list.begin());
    // The new pages take page numbers counted on from the old first page's: {5, 5, 5} gives the
    // second page {6, 6, 6}. Positions beyond the list's end are not written.
    const std::array<std::int32_t, 3> numbers = drawn_pages_.front()->page_numbers;
    DrawQuestionSet();
    for (std::size_t j = 0; j < drawn_pages_.size(); ++j) {
      for (std::size_t k = 0; k < numbers.size(); ++k)
        drawn_pages_[j]->page_numbers[k] = SaturateToInt32(std::int64_t(numbers[k]) + std::int64_t(j));
      if (position + j < list.size()) list[position + j] = drawn_pages_[j];
    }
  }
  ResetAttempt();
}
