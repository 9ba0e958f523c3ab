#pragma once
// Bringing the shown page to rest on a virtual clock: time moves on in small steps until every
// transition and delayed show of the page has finished. pageshot takes its picture at that
// moment, and the player started with still time (app/StillTime.h) stops its clock there.

#include <cstdint>
#include <vector>

class CVeltryView;
class CWndPage;

namespace platform {
class VirtualClock;
}

// The page windows on screen: every pane of a frame layout, else the view's page.
std::vector<CWndPage*> ShownPages(CVeltryView& view);

// Advances `clock` until `pages` have settled, by at most a minute.
void SettlePages(const std::vector<CWndPage*>& pages, platform::VirtualClock& clock);
