#pragma once
// The arithmetic of fitting a frame to its page, and the desktop measures it uses.

#include <optional>

#include "platform/win/Geometry.h"

namespace platform {
class Window;
}

// Measures of the desktop's frames, in pixels.
struct FrameMetrics {
  int edge_x = 2;             // SM_CXEDGE
  int edge_y = 2;             // SM_CYEDGE
  int vscroll_width = 17;     // SM_CXVSCROLL
  int hscroll_height = 17;    // SM_CYHSCROLL
  int min_track_width = 112;  // SM_CXMIN
};
const FrameMetrics& GetFrameMetrics();

// The screen's work area (tests set one; none returns to the desktop's).
platform::Rect FrameWorkArea();
void SetFrameWorkArea(std::optional<platform::Rect> area);

// The frame's client rectangle (on the screen) for a page of w x h: cut to the work area less
// 50, a scroll bar's room added where one dimension was cut, the border allowance added;
// kept at `current`'s position, or centred in the work area: the whole window, with what the
// desktop draws around the client (`margins`, left, above, right and below).
platform::Rect ComputeFrameForPage(int page_width, int page_height, bool framed, bool centre,
                                   const platform::Rect& work_area, const platform::Rect& current,
                                   const platform::Rect& margins = {});

// The client rectangle (on the screen) of that size whose whole window, with what the desktop
// draws around the client (`margins`), is centred in the work area.
platform::Rect CentreInWorkArea(platform::Size client, const platform::Rect& work_area, const platform::Rect& margins);

// The largest client area the learner may give a frame by dragging its border or maximizing
// it: the page's with the border allowance and room for a scroll bar across a dimension that
// the view (`view_client`, inside its scroll bars) shows only in part, the whole window within
// the work area (`non_client` is what the desktop adds around the client).
platform::Size MaxTrackClientSize(int page_width, int page_height, bool framed, platform::Size view_client,
                                  const platform::Rect& work_area, platform::Size non_client);

// A frame's client rectangle `client` (on the screen) held within the work area, whatever the
// page asks or the window manager granted: the whole window (`margins`: what the desktop draws
// left, above, right and below the client) no larger than the work area, and, where a dimension
// had to be cut, moved in so that it lies within it.
platform::Rect HoldFrameInWorkArea(const platform::Rect& client, const platform::Rect& work_area,
                                   const platform::Rect& margins);

// Tells the desktop the sizes the learner may give `frame` showing a page of w x h in a view of
// client size `view_client`: the largest of MaxTrackClientSize, and the desktop's smallest
// width (which wins where the two meet). Without a page of non-zero size, no limits.
void UpdateFrameTrackSizes(platform::Window& frame, int page_width, int page_height, bool framed,
                           platform::Size view_client);

// A frame's page area (width x height) grown to its view where the view is larger, in the
// dimensions that may grow; a vertical scroll bar that appeared widens it instead. The
// allowances are what the frame's client area adds around the view. False when nothing changed.
bool GrowPageAreaToView(const platform::Rect& view, const platform::Rect& client, bool grow_width, bool grow_height,
                        int allowance_x, int allowance_y, int& width, int& height);
