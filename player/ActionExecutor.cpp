/*
 * Runs each action request and carries out its step by action type. Requests come in through
 * ExecuteActionRequest or, when posted, through OnActionRequestMessage by ticket; both hand the
 * record to the shared ExecutorQueue with RunRequest as the callback. RunRequest finds the view
 * behind the window, RunInView picks the main or else item by its conditions and builds an
 * ActionContext, and DispatchAction finds the type's row in kActionTypes and calls its step. Form,
 * test, question and print types go to the installed IActionFlows, which start out doing nothing.
 */
#include "player/ActionExecutor.h"

#include <algorithm>
#include <iterator>

#include "model/TitleData.h"
#include "platform/ServiceSlot.h"
#include "platform/win/Window.h"
#include "player/ActionExecutorSteps.h"
#include "player/ActionExecutorView.h"
#include "player/ActionExecutorViewHost.h"
#include "player/ActionGroups.h"
#include "player/ExecutorQueue.h"
#include "player/ObjectCommands.h"
#include "player/VeltryView.h"
#include "player/WndPage.h"

namespace {

// One row of the dispatch table: the action type number and the step function that carries it out.
struct ActionTypeRow {
  std::int32_t type;
  ActionStep step;
  // The step leaves the page or closes a frame, which a closing view must not do.
  bool leaves = false;
};

// The submission, form, test and question types all share this step, so the installed flows tell
// them apart by the item's own action type.
void RunFlow(ActionContext& c) { ActionFlows().RunFlow(c.view, c.page_window, c.item, c.record); }
void RunPrint(ActionContext& c) { ActionFlows().PrintCurrentPage(c.view, c.page_window); }
void RunGroup(ActionContext& c) { RunActionGroup(c.view, c.item.target); }

// Types with no row here are ignored by DispatchAction. Only Go To and Exit are marked as leaving.
constexpr ActionTypeRow kActionTypes[] = {
    {kActionGoTo, RunGoTo, true},
    {kActionPlay, RunPlay},
    {kActionStop, RunStop},
    {kActionShow, RunShow},
    {kActionHide, RunHide},
    {kActionMailTo, RunMailTo},
    {kActionLaunch, RunLaunch},
    {kActionExit, RunExit, true},
    {kActionChangeContents, RunChangeContents},
    {kActionTogglePlay, RunTogglePlay},
    {kActionToggleShow, RunToggleShow},
    {kActionModifyVariable, RunModifyVariable},
    {kActionSubmitVariables, RunFlow},
    {kActionSubmitForm, RunFlow},
    {kActionResetForm, RunFlow},
    {kActionSubmitTest, RunFlow},
    {kActionCancelTest, RunFlow},
    {kActionPrintPage, RunPrint},
    {kActionDisplayMessage, RunDisplayMessage},
    {kActionResetTest, RunFlow},
    {kActionResetAllVariables, RunResetAllVariables},
    {kActionRunGroup, RunGroup},
    {kActionMoveTo, RunMoveTo},
    {kActionSizeTo, RunSizeTo},
    {kActionProcessQuestion, RunFlow},
    {kActionResetQuestion, RunFlow},
    {kActionFlashCommand, RunFlashCommand},
    {kActionStepProgress, RunStepProgress},
    {kActionSetProgress, RunSetProgress},
    {kActionPause, RunPause},
    {kActionShowTransition, RunShowTransition},
    {kActionHideTransition, RunHideTransition},
};

// A linear search that returns the first row with this type, or nullptr when the type has no row.
const ActionTypeRow* FindActionType(std::int32_t type) {
  const auto it = std::find_if(std::begin(kActionTypes), std::end(kActionTypes),
                               [type](const ActionTypeRow& row) { return row.type == type; });
  return it == std::end(kActionTypes) ? nullptr : &*it;
}

void RunInView(IActionView& view, platform::Window* page_window_window, ActionRecord& record) {
  // The window may not be a page window; the cast then gives null, and the view's active page
  // window is used instead.
  auto* page_window = dynamic_cast<CWndPage*>(page_window_window);
  // A record with no main item carries no step to run.
  if (!record.main_item) {
    // The page window's resume request: the page change it put off goes on now.
    if (page_window) page_window->SetPage(page_window->GetPendingPage(), true, true);
    return;
  }
  CTitleData& title = view.Title();
  CActionItem* step = &*record.main_item;
  // When the conditions fail and there is no else item, nothing runs.
  if (!step->conditions.Evaluate(title)) {
    if (!record.else_item) return;
    step = &*record.else_item;
  }
  ActionContext context{view, title, page_window ? page_window : view.GetActivePageWnd(), record, *step};
  DispatchAction(context);
}

void RunRequest(platform::Window& window, platform::Window* page_window, ActionRecord& record) {
  // A window that is neither an action view nor a program view drops the request with no step run.
  if (auto* view = dynamic_cast<IActionView*>(&window)) {
    RunInView(*view, page_window, record);
  } else if (auto* program_view = dynamic_cast<CVeltryView*>(&window)) {
    // Lets a program view act as an IActionView for the length of this one request.
    CViewActionHost host(*program_view);
    RunInView(host, page_window, record);
  }
}

// The flows in use until SetActionFlows installs others: every call does nothing, OpensInNewWindow
// answers false and MatchingChoiceArea gives none.
class StandInFlows : public IActionFlows {
 public:
  void RunFlow(IActionView&, CWndPage*, const CActionItem&, const ActionRecord&) override {}
  void ScoreUnitWithoutTests(IActionView&) override {}
  void PrintCurrentPage(IActionView&, CWndPage*) override {}
  bool OpensInNewWindow(const CPlate&) override { return false; }
  std::optional<platform::Rect> MatchingChoiceArea(const CBaseObject&) override { return std::nullopt; }
};

StandInFlows stand_in_flows;
platform::ServiceSlot<IActionFlows> installed_flows{stand_in_flows};

}  // namespace

void DispatchAction(ActionContext& context) {
  std::int32_t type = context.item.action_type;
  // A message that shows a page is a go-to into a message window.
  if (type == kActionDisplayMessage && context.item.target_kind == kGoToMessageWindow) type = kActionGoTo;
  const ActionTypeRow* row = FindActionType(type);
  if (!row) return;
  // The hide actions a closing view runs may not navigate away or close again.
  if (row->leaves && context.view.IsClosing()) return;
  row->step(context);
}

void ExecuteActionRequest(IActionView& view, ActionRecord record, CWndPage* page_window) {
  // The record keeps the page window's handle, or 0 when there is none.
  record.page_window = page_window ? page_window->Handle() : 0;
  ExecutorQueue::Shared().Run(view.ViewWindow(), std::move(record), RunRequest);
}

void OnActionRequestMessage(IActionView& view, platform::WPARAM ticket) {
  // An unknown ticket, or one already taken, gives no record, and the message is ignored.
  std::optional<ActionRecord> record = ExecutorQueue::Shared().TakeHeld(ticket);
  if (!record) return;
  ExecutorQueue::Shared().Run(view.ViewWindow(), std::move(*record), RunRequest);
}

IActionFlows& ActionFlows() { return *installed_flows.Get(); }

IActionFlows* SetActionFlows(IActionFlows* flows) { return installed_flows.Install(flows); }
