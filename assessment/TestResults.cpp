/*
 * Loads a results page and computes its size from its content. Load reads the display flags and
 * ten object ids, and ResolveObjectIds turns five of them into the name, score and outcome
 * objects. GetPageSize calls GetContentExtent, which measures the children, fills summary groups
 * through FillFromTest and stacks the question rows through LayOutRows. The measured size is
 * cached in content_width_ and content_height_ until SetLayoutDirty marks it stale, and measuring_
 * makes the page report 0 x 0 while its own children are being measured.
 */
#include "assessment/TestResults.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "assessment/ObjQuestion.h"
#include "assessment/ResultsObjects.h"
#include "assessment/StudentName.h"
#include "assessment/Test.h"
#include "assessment/TestResultsQuestionGroup.h"
#include "model/ObjGroup.h"
#include "model/Saturate.h"
#include "model/TextFormat.h"
#include "model/TitleData.h"

namespace {

// Stored order of the ten references, as indexes of the memory order.
constexpr std::array<std::size_t, 10> kStoredOrder = {3, 0, 5, 6, 8, 9, 4, 1, 2, 7};
// Indexes into object_ids_, which is in memory order; for example kStoredOrder's first entry, 3,
// sends the first stored id to spare 3, and its third entry, 5, sends the third stored id to
// passed.
enum : std::size_t { kName = 2, kScore = 4, kPassed = 5, kFailed = 6, kNotGraded = 7 };

// Summary groups are filled from the test before they are measured; groups marked apart are
// measured last, below the rows.
constexpr std::uint32_t kGroupMeasuredApart = 0x2;

// Ids of zero or below give null without any lookup, so unset references stay null.
CBaseObject* Resolve(CTitleData& title, std::int32_t id) { return id > 0 ? title.FindObjectById(id) : nullptr; }

void SetVisible(CBaseObject* object, bool visible) {
  if (auto* content = dynamic_cast<CCWObject*>(object)) content->SetInitiallyVisible(visible);
}

// A question gets one row per choice only when it has the per-choice flag, is graded and its
// answer form can be scored per choice; otherwise it keeps a single row.
bool IsPerChoiceRowQuestion(const CObjQuestion& question) {
  return (question.flags & kQuestionPerChoice) && question.IsGraded() && CanScorePerChoice(question.Form());
}

}  // namespace

// Clears bit 0 of list_flag, turns the frame on and starts with a 412 x 430 page.
CTestResults::CTestResults(CTitleData& title, CBaseObject* parent) : CPlate(title, parent, tags::TRST) {
  list_flag &= ~1;
  frame_flag = 1;
  page_width = 412;
  page_height = 430;
}

// The part length comes first: a limit of 4 or less stops right after it, and the base page loads
// with that part as its own limit.
ReadCount CTestResults::Load(CTitleData& title, CRecordStream& stream, ReadCount limit) {
  std::int32_t part = 0;
  ReadStreamInt(stream, part);
  if (limit <= 4) return 4;
  ReadCount count = 4 + CPlate::Load(title, stream, std::uint32_t(part));
  if (count >= limit) return count;
  std::int32_t flags = 0;
  count += ReadStreamInt(stream, flags);
  display_flags = std::uint32_t(flags);
  // Each id is read only while count is under the limit, so a shorter record leaves the rest at 0,
  // which Resolve turns into null.
  for (std::size_t index : kStoredOrder) {
    if (count >= limit) break;
    count += ReadStreamInt(stream, object_ids_[index]);
  }
  return count;
}

void CTestResults::ResolveObjectIds(CTitleData& title) {
  CPlate::ResolveObjectIds(title);
  name_object = Resolve(title, object_ids_[kName]);
  score_object = Resolve(title, object_ids_[kScore]);
  passed_object = Resolve(title, object_ids_[kPassed]);
  failed_object = Resolve(title, object_ids_[kFailed]);
  not_graded_object = Resolve(title, object_ids_[kNotGraded]);
}

void CTestResults::GetPageSize(std::int32_t& width, std::int32_t& height) const {
  // While measuring, objects placed from the right or bottom edge must not feed the page's own
  // size back into the measurement.
  if (measuring_) {
    width = height = 0;
    return;
  }
  CPlate::GetPageSize(width, height);
  // The layout of the rows is runtime state of the page, computed when the size is asked for.
  const_cast<CTestResults*>(this)->GetContentExtent(width, height);
}

void CTestResults::FillFromTest(const CTest& test) {
  // Exactly one of the three outcome objects ends up visible: -1 shows not graded; otherwise, with
  // passing_grade 75, a score of 60 shows failed and 75 shows passed.
  const std::int32_t score = test.ComputeTestScore(nullptr);
  if (passed_object || failed_object || not_graded_object) {
    const bool not_graded = score == -1;
    const bool failed = !not_graded && score < test.passing_grade;
    SetVisible(not_graded_object, not_graded);
    SetVisible(failed_object, failed);
    SetVisible(passed_object, !not_graded && !failed);
  }
  // The score text is written only when the test could be scored; a score of 82 becomes "82%".
  if (score_object && score >= 0) FillResultsText(score_object, score_template_, FormatText(u"%d%%", {score}), false);
  if (name_object) FillResultsText(name_object, name_template_, GetStudentName(), false);
}

void CTestResults::GetContentExtent(std::int32_t& width, std::int32_t& height) {
  // The rows are laid out only when the layout is dirty; otherwise the cached extent is reused.
  if (layout_dirty_) {
    std::int32_t page_width_now = 0, page_height_now = 0;
    CPlate::GetPageSize(page_width_now, page_height_now);
    const ObjectPoint page_size{page_width_now, page_height_now};
    const CTest* test = EnclosingTest(this);
    std::int32_t content_width = 0, content_height = 0;
    const CBaseObject* apart = nullptr;
    measuring_ = true;
    for (const auto& child : Children()) {
      ObjectRect rect;
      // Question rows are skipped here because LayOutRows places them below the other content.
      if (child->GetTag() == tags::TRQG) continue;
      if (IsGroupTag(child->GetTag())) {
        const auto* group = dynamic_cast<const CObjGroup*>(child.get());
        const std::uint32_t flags = group ? group->group_flags : 0;
        // Only the last group marked apart is kept, and it is added after the rows.
        if (flags & kGroupMeasuredApart) {
          apart = child.get();
          continue;
        }
        // The summary group is filled before it is measured, so the size of its new text counts.
        if ((flags & CObjGroup::kSummaryGroup) && test) FillFromTest(*test);
        if (!ObjectExtent(*child, page_size, rect)) continue;
        content_width = std::max(content_width, rect.right);
        // Groups stack, so their bottoms add up: bottoms of 100 and 50 give 150. Other objects
        // only raise the height to their own bottom.
        content_height = SaturateToInt32(std::int64_t(content_height) + rect.bottom);
      } else if (ObjectExtent(*child, page_size, rect)) {
        content_width = std::max(content_width, rect.right);
        content_height = std::max(content_height, rect.bottom);
      }
    }
    LayOutRows(test, page_size, content_width, content_height);
    LogFont font;
    std::int32_t text_color = 0;
    GetFont(font, text_color);
    // Sizes come from the title: sums stop at the 32-bit limit.
    content_height = SaturateToInt32(content_height + std::abs(std::int64_t(font.height)) * 5 / 4);
    if (ObjectRect rect; apart && ObjectExtent(*apart, page_size, rect))
      content_height = SaturateToInt32(std::int64_t(content_height) + rect.bottom);
    measuring_ = false;
    // The content is never reported as smaller than the stored page size.
    content_width_ = std::max(content_width, page_width_now);
    content_height_ = std::max(content_height, page_height_now);
    layout_dirty_ = 0;
  }
  // The caller's size can only grow here, never shrink.
  width = std::max(width, content_width_);
  height = std::max(height, content_height_);
}

void CTestResults::LayOutRows(const CTest* test, ObjectPoint page_size, std::int32_t& content_width,
                              std::int32_t& content_height) {
  // Rows are first collected in the order of the page's children.
  std::vector<CTestResultsQuestionGroup*> remaining;
  for (const auto& child : Children()) {
    if (auto* row = dynamic_cast<CTestResultsQuestionGroup*>(child.get())) remaining.push_back(row);
  }
  std::vector<CTestResultsQuestionGroup*> taken;
  if (test) {
    // The listed order follows the attempt's questions: each question takes its first matching
    // row, and a per-choice question also takes its other rows in child order.
    for (const CObjQuestion* question : test->Questions()) {
      const auto first = std::find_if(remaining.begin(), remaining.end(),
                                      [&](const CTestResultsQuestionGroup* row) { return row->question == question; });
      if (first == remaining.end()) continue;
      taken.push_back(*first);
      auto rest = remaining.erase(first);
      if (!IsPerChoiceRowQuestion(*question)) continue;
      while (rest != remaining.end()) {
        if ((*rest)->question == question) {
          taken.push_back(*rest);
          rest = remaining.erase(rest);
        } else {
          ++rest;
        }
      }
    }
  }
  // Rows of questions not drawn in this attempt.
  for (CTestResultsQuestionGroup* row : remaining) row->MoveRowTo(-1);

  constexpr std::uint32_t kListAll = kResultsListCorrect | kResultsListWrong | kResultsListUnanswered;
  // Listing is unconditional only when all three list bits are set.
  const bool list_all = (display_flags & kListAll) == kListAll;
  std::int32_t number = 0;
  for (CTestResultsQuestionGroup* row : taken) {
    // The number counts every taken row, including unlisted ones, so the shown numbers follow the
    // attempt's order and can have gaps.
    ++number;
    bool listed = list_all;
    if (!listed && row->question) {
      // choice_number is 1-based, and 0 stands for the whole question: choice_number 2 checks
      // choice 1, while 0 checks -1.
      const std::int32_t choice = row->choice_number > 0 ? row->choice_number - 1 : -1;
      const bool correct = row->question->IsAnswerCorrect(choice) != 0;
      // An unanswered question is also not correct, so it is listed when either the wrong bit is
      // set or the unanswered bit is set and its answer is empty.
      listed = (correct && (display_flags & kResultsListCorrect)) ||
               (!correct && (display_flags & kResultsListWrong)) ||
               (!correct && row->question->GetAnswer().empty() && (display_flags & kResultsListUnanswered));
    }
    if (!listed) {
      row->MoveRowTo(-1);
      continue;
    }
    row->FillRow(*this, number);
    // Each listed row starts at the running content height, and only the row's own height (bottom
    // minus top) is added.
    row->MoveRowTo(content_height);
    ObjectRect rect;
    if (!ObjectExtent(*row, page_size, rect)) continue;
    content_height = SaturateToInt32(std::int64_t(content_height) + rect.bottom - rect.top);
    content_width = std::max(content_width, rect.right);
  }
}
