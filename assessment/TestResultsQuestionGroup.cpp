/*
 * A results row tied to one question, and optionally to one of its choices. Load reads nine stored
 * ids, and ResolveObjectIds resolves the question, the number and answer objects, and four further
 * objects. LayOutRows on the results page calls FillRow, which writes the row number and the
 * answer text and moves the objects below the answer by however much the answer grew. It then
 * calls MoveRowTo, which shifts the whole row so that its topmost object sits at the given height.
 */
#include "assessment/TestResultsQuestionGroup.h"

#include <algorithm>
#include <limits>

#include "assessment/ObjQuestion.h"
#include "assessment/ResultsFormat.h"
#include "assessment/ResultsObjects.h"
#include "assessment/TestResults.h"
#include "model/Saturate.h"
#include "model/TextFormat.h"
#include "model/TitleData.h"

namespace {

CBaseObject* Resolve(CTitleData& title, std::int32_t id) { return id > 0 ? title.FindObjectById(id) : nullptr; }

bool IsBottomAnchored(const CCWObject& object) { return (object.GetContentFlags() & kContentBottomAnchored) != 0; }

// The pair of the answer whose first number is the label's: from ",n-" to the next ",".
std::u16string PairOf(std::u16string_view answer, std::u16string_view label) {
  // With answer "1-3,2-1" and label "2-x", the text ",1-3,2-1," is searched for ",2-", which gives
  // "2-1"; a label without a dash, or a first number not present in the answer, gives an empty
  // result.
  const std::size_t dash = label.find(u'-');
  if (dash == std::u16string_view::npos) return {};
  std::u16string text = u",";
  text.append(answer).append(u",");
  std::u16string start = u",";
  start.append(label.substr(0, dash + 1));
  const std::size_t at = text.find(start);
  if (at == std::u16string::npos) return {};
  const std::size_t end = text.find(u',', at + 1);
  return text.substr(at + 1, end - at - 1);
}

}  // namespace

CTestResultsQuestionGroup::CTestResultsQuestionGroup(CTitleData& title, CBaseObject* parent)
    : CGroupObject(title, parent, tags::TRQG) {}

ReadCount CTestResultsQuestionGroup::Load(CTitleData& title, CRecordStream& stream, ReadCount limit) {
  std::int32_t part = 0;
  ReadStreamInt(stream, part);
  if (limit <= 4) return 4;
  ReadCount count = 4 + CGroupObject::Load(title, stream, std::uint32_t(part));
  // The fields are read in stored order, each only while count is under the limit, so a short
  // record leaves the rest at 0.
  std::int32_t* const fields[] = {&row_word,   &question_id_,    &choice_number,   &further_ids_[0], &further_ids_[1],
                                  &answer_id_, &further_ids_[2], &further_ids_[3], &number_id_};
  for (std::int32_t* field : fields) {
    if (count >= limit) break;
    count += ReadStreamInt(stream, *field);
  }
  return count;
}

void CTestResultsQuestionGroup::ResolveObjectIds(CTitleData& title) {
  CGroupObject::ResolveObjectIds(title);
  question = dynamic_cast<CObjQuestion*>(Resolve(title, question_id_));
  number_object = Resolve(title, number_id_);
  answer_object = Resolve(title, answer_id_);
  for (std::size_t i = 0; i < 4; ++i) further_objects_[i] = Resolve(title, further_ids_[i]);
}

std::u16string CTestResultsQuestionGroup::AnswerText(const CTestResults& page) const {
  // A per-choice row shows the label for marked choices (with the not-answered text in front when
  // that choice is unselected) and the matching pair for pair answers; other forms and
  // whole-question rows show the raw answer or the not-answered text.
  const std::u16string not_answered = ResultsLabel(page, kLabelNotAnswered);
  const std::u16string answer = question->GetAnswer();
  std::u16string label;
  if (choice_number > 0 && question->GetChoiceResultLabel(choice_number - 1, label)) {
    switch (question->Form()) {
      case AnswerForm::kMarkedChoices: return IsChoiceSelected(answer, label) ? label : not_answered + u" " + label;
      case AnswerForm::kPairs: {
        std::u16string pair = PairOf(answer, label);
        return pair.empty() ? not_answered : pair;
      }
      default: break;
    }
  }
  return answer.empty() ? not_answered : answer;
}

void CTestResultsQuestionGroup::FillRow(const CTestResults& page, std::int32_t number) {
  FillResultsText(number_object, number_template_, FormatText(u"%d", {number}), false);
  auto* answer = dynamic_cast<CCWObject*>(answer_object);
  // The number is always written; the answer is filled only when there is an answer object, a
  // question and an answer variable.
  if (!answer || !question || !question->answer_variable.Get()) return;
  // The answer object starts from its own height at every fill, so a shorter answer shrinks
  // the row again.
  if (answer_base_height_ == 0) answer_base_height_ = std::max(1, answer->GetHeight());
  // The old bottom is taken before the reset, so the growth compares the new answer height with
  // the previous fill's height.
  const std::int64_t top = answer->GetStoredY();
  const std::int64_t old_bottom = top + answer->GetHeight();
  answer->SetHeight(answer_base_height_);
  FillResultsText(answer_object, answer_template_, AnswerText(page), true);
  // The growth is negative when the new answer is shorter than the previous one; a top of 40 with
  // an old bottom of 60 and a new height of 50 gives 30.
  const std::int64_t growth = top + answer->GetHeight() - old_bottom;
  if (growth == 0) return;
  ForEachContentObject(*this, [&](CCWObject& object) {
    // Only objects at or below the answer's old bottom move; the answer itself and bottom-anchored
    // objects stay in place.
    if (&object == answer || IsBottomAnchored(object) || object.GetStoredY() < old_bottom) return;
    object.SetTop(SaturateToInt32(object.GetStoredY() + growth));
  });
}

void CTestResultsQuestionGroup::MoveRowTo(std::int32_t top) {
  // -1 only marks the row as not placed; its objects keep their positions.
  if (top == -1) {
    row_top_ = -1;
    return;
  }
  // The row's top is its topmost object that is not bottom-anchored; with that top at 40 and a
  // target of 300, everything moves down by 260.
  std::int32_t current = std::numeric_limits<std::int32_t>::max();
  ForEachContentObject(*this, [&](CCWObject& object) {
    if (!IsBottomAnchored(object)) current = std::min(current, object.GetStoredY());
  });
  // A row with no movable objects, or one already at the target, is not moved, but row_top_ is
  // still recorded.
  if (current != std::numeric_limits<std::int32_t>::max() && current != top) {
    const std::int64_t dy = std::int64_t(top) - current;
    ForEachContentObject(*this, [&](CCWObject& object) {
      if (!IsBottomAnchored(object)) object.SetTop(SaturateToInt32(object.GetStoredY() + dy));
    });
  }
  row_top_ = top;
}
