/*
 * Loads a question object and keeps its runtime state. Load reads the part common to all objects,
 * as a group or, in older files, as a plain object, and then reads the question's own fields
 * through a LimitedReader. Reading stops at the first field that does not fit within the record's
 * limit. The referenced objects are held as ids until ResolveObjectIds turns them into pointers,
 * counts the unscored choices and resets the interaction. The learner's answer lives in the answer
 * variable, and StartTiming and AccumulateTime add up the seconds spent on a graded question.
 */
#include "assessment/ObjQuestion.h"

#include "model/LimitedReader.h"
#include "model/ObjText.h"
#include "model/TitleData.h"
#include "platform/win/Clock.h"

namespace {

// Both 0 and -1 mean no object.
CBaseObject* Resolve(CTitleData& title, std::int32_t id) {
  return id == 0 || id == -1 ? nullptr : title.FindObjectById(id);
}

std::int64_t Now() { return platform::GetClock().WallSeconds(); }

}  // namespace

CObjQuestion::CObjQuestion(CTitleData& title, CBaseObject* parent) : CGroupObject(title, parent, tags::OQST) {}

CQuestionChoice& CObjQuestion::AddChoice() {
  choices_.push_back(std::make_unique<CQuestionChoice>());
  return *choices_.back();
}

ReadCount CObjQuestion::Load(CTitleData& title, CRecordStream& stream, ReadCount limit) {
  // Cleared first so a reload does not append to the choices and answers of an earlier one.
  choices_.clear();
  accepted_answers.clear();
  std::int32_t part = 0;
  ReadStreamInt(stream, part);
  // With a limit of 4 or less only the part length was read, so 4 is reported and nothing else is
  // touched.
  if (limit <= 4) return 4;
  // Questions of files before version 8 were not groups.
  const ReadCount count = 4 + (title.GetFileVersion() < 8 ? CBaseObject::Load(title, stream, std::uint32_t(part))
                                                          : CGroupObject::Load(title, stream, std::uint32_t(part)));
  LimitedReader in(stream, limit, count);
  // The lambda lets each failed read return early; fields not reached keep their defaults, and
  // in.Count() still reports what was consumed.
  [&] {
    std::int32_t variable = 0;
    if (!in.Int(type) || !in.UInt(flags) || !in.Int(text_id_) || !in.Int(drop_area_id_) || !in.Int(stored_word) ||
        !in.Int(variable)) {
      return;
    }
    answer_variable = CVariableRef::FromStored(title, variable, false);
    if (!in.String(correct_feedback) || !in.String(incorrect_feedback)) return;
    std::int32_t choices = 0;
    if (!in.Int(choices)) return;
    // The choices are read whole once their count was read within the limit.
    for (std::uint32_t i = 0; i < std::uint32_t(choices); ++i) in.Add(AddChoice().Load(title, stream));
    std::unique_ptr<std::vector<std::u16string>> answers;
    // The nested list is read through the reader so its size counts against the limit;
    // accepted_answers is replaced only when a list came back.
    if (!in.Nested([&] { return ReadStreamStringList(stream, &answers); })) return;
    if (answers) accepted_answers = std::move(*answers);
    if (!in.Int(entry_id_) || !in.Int(weight) || !in.Int(correct_page_id_) || !in.Int(incorrect_page_id_)) return;
    // The list id is the last, optional field, so its result needs no check.
    in.Int(list_id_);
  }();
  return in.Count();
}

void CObjQuestion::ResolveObjectIds(CTitleData& title) {
  CGroupObject::ResolveObjectIds(title);
  text_object = Resolve(title, text_id_);
  drop_area_object = Resolve(title, drop_area_id_);
  answer_entry_object = Resolve(title, entry_id_);
  // Files before version 9 link the text object of a free-text or blank question to its answer
  // entry object here.
  if (title.GetFileVersion() < 9 && (Form() == AnswerForm::kFreeText || Form() == AnswerForm::kBlank)) {
    if (auto* text = dynamic_cast<CObjText*>(text_object)) {
      text->linked_object = answer_entry_object;
      text->linked_object_id = answer_entry_object ? answer_entry_object->GetId() : 0;
    }
  }
  correct_feedback_page = Resolve(title, correct_page_id_);
  incorrect_feedback_page = Resolve(title, incorrect_page_id_);
  list_object = Resolve(title, list_id_);
  // Recounted on each resolve: choices with pairing role 2 or 3 are left out of per-choice points
  // in GetPoints.
  unscored_choices = 0;
  for (const auto& choice : choices_) {
    choice->ResolveObjectIds(title, type);
    if (choice->pairing_role == 2 || choice->pairing_role == 3) ++unscored_choices;
  }
  // Runs last, as it reads the question text from the now resolved text object.
  ResetInteraction();
}

std::u16string CObjQuestion::GetAnswer() const {
  const CVariable* variable = answer_variable.Get();
  return variable ? variable->GetValue() : std::u16string();
}

void CObjQuestion::SetAnswer(std::u16string answer) {
  if (CVariable* variable = answer_variable.Get()) variable->SetValue(std::move(answer));
}

// A question without an answer variable has nothing the learner could fill, so it never
// holds the page.
bool CObjQuestion::HasEmptyAnswer() const {
  const CVariable* answer = answer_variable.Get();
  // True only when an answer variable exists and its value is empty.
  return answer && answer->GetValue().empty();
}

void CObjQuestion::StartTiming() {
  start_time = Now();
  timing = true;
}

void CObjQuestion::AccumulateTime() {
  // Adds the seconds since the last start and moves the start to now, so repeated calls never
  // count a span twice. A start of 100, a call at 130 (+30) and another at 150 (+20) give 50 in
  // all. Ungraded or untimed questions are left alone.
  if (!IsGraded() || !timing) return;
  const std::int64_t now = Now();
  last_interaction = now;
  interaction_time += now - start_time;
  start_time = now;
}

void CObjQuestion::ResetInteraction() {
  for (std::size_t i = 0; i < choices_.size(); ++i) {
    CQuestionChoice& choice = *choices_[i];
    choice.Reset();
    // Hotspot choices get their 0-based index as decimal text ("0", "1", ...) as their value.
    if (type == kQuestionHotspot) {
      std::u16string index;
      for (char c : std::to_string(i)) index += char16_t(c);
      choice.value_text = index;
    }
  }
  last_interaction = Now();
  timing = false;
  selected_choice = nullptr;
  selected_side = 0;
  // The question text is refreshed only when the text object is a CObjText; otherwise the previous
  // text stays.
  if (const auto* text = dynamic_cast<const CObjText*>(text_object)) question_text = text->GetPlainText();
}
