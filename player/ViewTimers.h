#pragma once
// The view's timers for the delayed members of action groups: each fires once and posts its
// action's request to the view.

#include "platform/win/Messages.h"

class IActionView;

// The view's timer handler for action timers; false when the id names no action (the timer
// is not the executor's).
bool OnViewActionTimer(IActionView& view, platform::TimerSpace space, int id);
