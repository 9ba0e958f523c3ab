#include "player/ActionGroups.h"

#include "model/Action.h"
#include "model/TreeWalk.h"
#include "platform/win/Window.h"
#include "player/ActionExecutor.h"
#include "player/ActionExecutorView.h"
#include "player/ExecutorQueue.h"

void RunActionGroup(IActionView& view, CBaseObject* group) {
  if (!group) return;
  WalkTree(*group, [&view](CBaseObject& object) {
    auto* action = dynamic_cast<CAction*>(&object);
    if (action && action->delay != 0) {
      // Starting it again replaces a running one: the delay counts from now.
      view.ViewWindow().SetTimer(platform::TimerSpace::Action, action->GetId(), std::uint32_t(action->delay));
      return false;
    }
    if (object.GetTag() != tags::OGRP && !action) return false;
    if (!ExecutorQueue::Shared().NoteGroupRun(&object)) {
      // The group runs itself again without a delay: the next round waits for the event loop, so
      // the page paints, the learner's input and a request to close are taken between rounds.
      view.ViewWindow().SetTimer(platform::TimerSpace::Action, GroupRoundTimerId(object), kGroupRoundMs);
      return false;
    }
    if (object.GetTag() == tags::OGRP) return true;
    // The executor is running this group's step, so the request waits and runs after it.
    ExecuteActionRequest(view, MakeActionRecord(*action, true), view.SinglePageWindow());
    return false;
  });
}
