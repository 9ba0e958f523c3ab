#include "player/ActionGroups.h"

#include "model/Action.h"
#include "platform/win/Window.h"
#include "player/ActionExecutor.h"
#include "player/ActionExecutorView.h"
#include "player/ExecutorQueue.h"

void RunActionGroup(IActionView& view, CBaseObject* object) {
  if (!object) return;
  auto* action = dynamic_cast<CAction*>(object);
  if (action && action->delay != 0) {
    // Starting it again replaces a running one: the delay counts from now.
    view.ViewWindow().SetTimer(platform::TimerSpace::Action, action->GetId(), std::uint32_t(action->delay));
    return;
  }
  if (object->GetTag() != tags::OGRP && !action) return;
  if (!ExecutorQueue::Shared().NoteGroupRun(object)) {
    // The group runs itself again without a delay: the next round waits for the event loop, so
    // the page paints, the learner's input and a request to close are taken between rounds.
    view.ViewWindow().SetTimer(platform::TimerSpace::Action, GroupRoundTimerId(*object), kGroupRoundMs);
    return;
  }
  if (object->GetTag() == tags::OGRP) {
    for (const auto& member : object->Children()) RunActionGroup(view, member.get());
    return;
  }
  // The executor is running this group's step, so the request waits and runs after it.
  ExecuteActionRequest(view, MakeActionRecord(*action, true), view.SinglePageWindow());
}
