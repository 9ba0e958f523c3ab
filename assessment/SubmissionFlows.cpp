/*
 * Dispatches an executor action to its submission step. The action type is looked up in a fixed
 * table, a FlowContext is built from the view, its title, the page window and the item, and the
 * step runs on it; an unknown type does nothing. The file also supplies message texts, follow-up
 * posting, results-page and matching-choice queries for the executor.
 */
#include "assessment/SubmissionFlows.h"

#include <algorithm>

#include "assessment/FlowSteps.h"
#include "assessment/ObjQuestion.h"
#include "assessment/TestResults.h"
#include "assessment/UnitScores.h"
#include "model/MessageTexts.h"
#include "model/StringResource.h"
#include "model/TitleData.h"
#include "player/ActionExecutorView.h"
#include "player/AppCommon.h"
#include "player/PagePrint.h"
#include "player/WndPage.h"

namespace {

constexpr std::uint32_t kAppTitleString = 57344;

using FlowStep = void (*)(FlowContext&);

// One table row: an action type and the step that handles it.
struct FlowRow {
  std::int32_t type;
  FlowStep step;
};

// find_if takes the first row whose type matches, so each type needs only one row.
constexpr FlowRow kFlows[] = {
    {kActionSubmitVariables, RunSubmitVariables},
    {kActionSubmitForm, RunSubmitForm},
    {kActionResetForm, RunResetForm},
    {kActionSubmitTest, RunSubmitTest},
    {kActionCancelTest, RunCancelTest},
    {kActionResetTest, RunResetTest},
    {kActionProcessQuestion, RunProcessQuestion},
    {kActionResetQuestion, RunResetQuestion},
};

}  // namespace

// The title's keyed message text is used when it has one; otherwise the string-table text with the
// same id.
std::u16string KeyedText(CTitleData& title, std::uint32_t string_id) {
  std::u16string text;
  if (!title.MessageTexts().GetMessageText(string_id, text)) text = LoadStringResource(string_id);
  return text;
}

std::u16string ApplicationTitle() {
  return HasAppCommon() ? AppCommon().AppTitle() : LoadStringResource(kAppTitleString);
}

// Works on a copy, so the caller's item keeps its marks. The copy's marks are replaced wholly by
// the test-machinery mark before it is posted with its origin.
void PostFollowUp(IActionView& view, CWndPage* page_window, const CActionItem& item, CBaseObject* origin) {
  CActionItem copy = item;
  copy.runtime_marks = kActionMarkTestMachinery;
  PostActionRequest(view.ViewWindow(), ActionRecord(copy, origin), page_window);
}

void CSubmissionFlows::RunFlow(IActionView& view, CWndPage* page_window, const CActionItem& item, const ActionRecord&) {
  const auto row = std::find_if(std::begin(kFlows), std::end(kFlows),
                                [&](const FlowRow& flow) { return flow.type == item.action_type; });
  if (row == std::end(kFlows)) return;
  FlowContext context{view, view.Title(), page_window, item};
  row->step(context);
}

void CSubmissionFlows::ScoreUnitWithoutTests(IActionView& view) { ::ScoreUnitWithoutTests(view.Title()); }

void CSubmissionFlows::PrintCurrentPage(IActionView&, CWndPage* page_window) { PrintTitlePages(page_window); }

// Only a CTestResults page can open in a new window; any other page gives false.
bool CSubmissionFlows::OpensInNewWindow(const CPlate& results_page) {
  const auto* results = dynamic_cast<const CTestResults*>(&results_page);
  return results && results->OpensInNewWindow();
}

// The union of the left-side and right-side bounds of every choice, relative to the enclosing
// page: two choices give four rectangles in one area. A non-matching question or one without
// choices gives none.
std::optional<platform::Rect> CSubmissionFlows::MatchingChoiceArea(const CBaseObject& object) {
  const auto* question = dynamic_cast<const CObjQuestion*>(&object);
  if (!question || question->type != kQuestionMatching || question->Choices().empty()) return std::nullopt;
  const CPlate* page = FindEnclosingPlate(question);
  std::optional<platform::Rect> area;
  for (const auto& choice : question->Choices()) {
    for (const bool right_side : {false, true}) {
      const ObjectRect bounds = choice->GetBounds(right_side, page);
      const platform::Rect rect{bounds.left, bounds.top, bounds.right, bounds.bottom};
      // The first rectangle seeds the area.
      area = area ? area->Union(rect) : rect;
    }
  }
  return area;
}
