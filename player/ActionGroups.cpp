#include "player/ActionGroups.h"

#include "model/Action.h"
#include "platform/win/Window.h"
#include "player/ActionExecutor.h"
#include "player/ActionExecutorView.h"

void RunActionGroup(IActionView& view, CBaseObject* object) {
  if (!object) return;
  if (object->GetTag() == tags::OGRP) {
    for (const auto& member : object->Children()) RunActionGroup(view, member.get());
    return;
  }
  auto* action = dynamic_cast<CAction*>(object);
  if (!action) return;
  if (action->delay != 0) {
    // Starting it again replaces a running one: the delay counts from now.
    view.ViewWindow().SetTimer(platform::TimerSpace::Action, action->GetId(), std::uint32_t(action->delay));
    return;
  }
  // The executor is running this group's step, so the request waits and runs after it.
  ExecuteActionRequest(view, MakeActionRecord(*action, true), view.SinglePageWindow());
}
