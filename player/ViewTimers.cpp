#include "player/ViewTimers.h"

#include "model/Action.h"
#include "model/TitleData.h"
#include "platform/win/Window.h"
#include "player/ActionExecutorView.h"
#include "player/ActionRecord.h"
#include "player/WndPage.h"

bool OnViewActionTimer(IActionView& view, platform::TimerSpace space, int id) {
  if (space != platform::TimerSpace::Action) return false;
  CBaseObject* object = view.Title().FindObjectById(id);
  auto* action = dynamic_cast<CAction*>(object);
  // Each fires once; one whose action has gone with its title fires no more either.
  view.ViewWindow().KillTimer(space, id);
  if (!action) return false;
  PostActionRequest(view.ViewWindow(), MakeActionRecord(*action, false), view.SinglePageWindow());
  return true;
}
