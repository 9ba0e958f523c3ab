#pragma once
// Running the actions of an action group: members without a delay run after the current
// request, in order; members with a delay start a view timer whose id is the action's id.

class CBaseObject;
class IActionView;

// An object group runs each member in order; an action runs now or after its delay; any
// other object does nothing.
void RunActionGroup(IActionView& view, CBaseObject* object);
