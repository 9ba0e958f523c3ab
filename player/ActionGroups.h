#pragma once
// Running the actions of an action group: members without a delay run after the current
// request, in order; members with a delay start a view timer whose id is the action's id.
// A group that comes round again while the requests it queued are still being run (a member
// runs the group itself) starts its next round from a view timer, kGroupRoundMs later, whose
// id is the group's id negated.

#include <cstdint>

#include "model/BaseObject.h"

class IActionView;

inline constexpr std::uint32_t kGroupRoundMs = 10;

inline int GroupRoundTimerId(const CBaseObject& group) { return -group.GetId(); }

// An object group runs each member in order; an action runs now or after its delay; any
// other object does nothing.
void RunActionGroup(IActionView& view, CBaseObject* object);
