/*
 * Brings the shown pages to rest on a virtual clock by advancing it in 10 ms steps. ShownPages
 * gathers the pages on screen: each pane's page of a frame layout, or else the view's active page.
 * SettlePages first finds the longest show delay over all those pages and always waits at least
 * that long. After that it keeps stepping while any page has a running transition, or has a window
 * that is in its shown state but not yet visible. It gives up after 60 s of virtual time.
 */
#include "player/PageSettle.h"

#include <algorithm>

#include "model/Action.h"
#include "model/CWObject.h"
#include "platform/win/VirtualClock.h"
#include "player/VeltryView.h"
#include "player/WndObject.h"
#include "player/WndPage.h"
#include "player/WndTitle.h"

namespace {

// Settling is checked only between steps, so the wait always ends on a multiple of 10 ms.
constexpr std::int64_t kStepMs = 10;
// This cap allows at most 6000 steps, so a page that never settles still returns.
constexpr std::int64_t kSettleLimitMs = 60000;

// The longest delay before something of the page appears: delayed show actions of the page
// and show delays of its objects.
std::int64_t LongestShowDelay(const CWndPage& page) {
  std::int64_t longest = 0;
  for (const CAction* action : page.PageActions()) {
    // Only show-triggered actions count here; actions with other triggers never delay the
    // appearance.
    if (action->trigger == kTriggerShow) longest = std::max<std::int64_t>(longest, action->delay);
  }
  for (const auto& window : page.ObjectWindows()) {
    const CCWObject* model = window->GetModelObject();
    if (model && model->GetTransitionType(TransitionDirection::In) != kTransitionNone) {
      // The transition's first parameter is scaled by 100 into the unit of the waited
      // milliseconds, so 25 gives 2500.
      longest =
          std::max<std::int64_t>(longest, std::int64_t(model->GetTransitionParam1(TransitionDirection::In)) * 100);
    }
  }
  return longest;
}

bool Settled(const CWndPage& page) {
  if (page.HasRunningTransitions()) return false;
  for (const auto& window : page.ObjectWindows()) {
    // Shown by its page but not yet on screen: a delayed or drawn show is still to come.
    if (window->IsShownState() && !window->IsVisible()) return false;
  }
  return true;
}

}  // namespace

std::vector<CWndPage*> ShownPages(CVeltryView& view) {
  std::vector<CWndPage*> pages;
  if (auto* layout = dynamic_cast<CWndTitle*>(view.GetPageHost())) {
    for (int pane = 0; pane < layout->PaneCount(); ++pane) pages.push_back(layout->PanePage(pane));
  } else if (CWndPage* page = view.GetActivePageWnd()) {
    pages.push_back(page);
  }
  return pages;
}

void SettlePages(const std::vector<CWndPage*>& pages, platform::VirtualClock& clock) {
  std::int64_t wait_at_least = 0;
  for (const CWndPage* page : pages) wait_at_least = std::max(wait_at_least, LongestShowDelay(*page));
  const auto settled = [&] {
    return std::all_of(pages.begin(), pages.end(), [](const CWndPage* page) { return Settled(*page); });
  };
  std::int64_t waited = 0;
  // The minimum wait covers delayed shows that have not yet entered their shown state, since
  // Settled cannot see those. For example, a longest delay of 1505 takes 151 steps, ending at
  // 1510.
  while (waited < kSettleLimitMs && (waited < wait_at_least || !settled())) {
    clock.Advance(kStepMs);
    waited += kStepMs;
  }
}
