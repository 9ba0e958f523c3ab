#include "player/ViewTimers.h"

#include "model/Action.h"
#include "model/ActionItem.h"
#include "model/TitleData.h"
#include "platform/win/Window.h"
#include "player/ActionExecutorView.h"
#include "player/ActionGroups.h"
#include "player/ActionRecord.h"
#include "player/WndPage.h"

bool OnViewActionTimer(IActionView& view, platform::TimerSpace space, int id) {
  if (space != platform::TimerSpace::Action) return false;
  // Each fires once; one whose object has gone with its title fires no more either.
  view.ViewWindow().KillTimer(space, id);
  if (id < 0) {
    // The next round of a group that runs itself.
    CBaseObject* group = view.Title().FindObjectById(-id);
    if (!group) return false;
    CActionItem run;
    run.action_type = kActionRunGroup;
    run.target = group;
    run.target_id = group->GetId();
    PostActionRequest(view.ViewWindow(), ActionRecord(run, group), view.SinglePageWindow());
    return true;
  }
  auto* action = dynamic_cast<CAction*>(view.Title().FindObjectById(id));
  if (!action) return false;
  PostActionRequest(view.ViewWindow(), MakeActionRecord(*action, false), view.SinglePageWindow());
  return true;
}
