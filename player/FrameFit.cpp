/*
 * Turns page sizes into frame rectangles and resize limits. ComputeFrameForPage() and
 * GrowPageAreaToView() size a client area. CentreInWorkArea() places it, and HoldFrameInWorkArea()
 * keeps the whole window within the work area. MaxTrackClientSize() and UpdateFrameTrackSizes()
 * bound dragging and maximizing. The work area comes from the desktop unless SetFrameWorkArea()
 * installed one, and every function reads the same FrameMetrics instance.
 */
#include "player/FrameFit.h"

#include <algorithm>
#include <cstdint>

#include "platform/win/Window.h"

namespace {

std::optional<platform::Rect> g_work_area;

}  // namespace

const FrameMetrics& GetFrameMetrics() {
  // The metrics are the struct's defaults and are never read from the desktop here.
  static const FrameMetrics metrics;
  return metrics;
}

platform::Rect FrameWorkArea() { return g_work_area ? *g_work_area : platform::ScreenWorkArea(); }

void SetFrameWorkArea(std::optional<platform::Rect> area) { g_work_area = area; }

platform::Rect ComputeFrameForPage(int page_width, int page_height, bool framed, bool centre,
                                   const platform::Rect& work_area, const platform::Rect& current,
                                   const platform::Rect& margins) {
  const FrameMetrics& metrics = GetFrameMetrics();
  // An unframed title gets a sunken edge on each side: 2 × 2 = 4 pixels in each dimension with the
  // default metrics.
  const int allowance_x = framed ? 0 : 2 * metrics.edge_x;
  const int allowance_y = framed ? 0 : 2 * metrics.edge_y;
  // Frames here are measured by their client area; the desktop draws the caption and border.
  int width = page_width;
  int height = page_height;
  // For example, in a 1024 × 768 work area a 1200 × 600 page is cut to 974 wide. The cut width
  // adds 17 to the height, giving 617, and the allowance makes it 978 × 621.
  if (width > work_area.Width() - 50) width = work_area.Width() - 50;
  if (height > work_area.Height() - 50) height = work_area.Height() - 50;
  // A dimension cut short scrolls, and its scroll bar takes room across the other one.
  const bool cut_height = height < page_height;
  const bool cut_width = width < page_width;
  if (cut_height && width <= work_area.Width()) width += metrics.vscroll_width;
  if (cut_width && height <= work_area.Height()) height += metrics.hscroll_height;
  width += allowance_x;
  height += allowance_y;
  // Without centring, `current`'s top-left corner stays where it is and only the size changes.
  if (!centre) return platform::Rect::FromSize(current.left, current.top, width, height);
  return CentreInWorkArea({width, height}, work_area, margins);
}

platform::Rect CentreInWorkArea(platform::Size client, const platform::Rect& work_area, const platform::Rect& margins) {
  // The margins are centred along with the client. With a work area from 0 to 1024, a client 978
  // wide and 4-pixel side margins, x = (1024 − 986) / 2 + 4 = 23.
  const int x = work_area.left + (work_area.Width() - (margins.left + client.cx + margins.right)) / 2 + margins.left;
  const int y = work_area.top + (work_area.Height() - (margins.top + client.cy + margins.bottom)) / 2 + margins.top;
  return platform::Rect::FromSize(x, y, client.cx, client.cy);
}

platform::Size MaxTrackClientSize(int page_width, int page_height, bool framed, platform::Size view_client,
                                  const platform::Rect& work_area, platform::Size non_client) {
  const FrameMetrics& metrics = GetFrameMetrics();
  const int allowance_x = framed ? 0 : 2 * metrics.edge_x;
  const int allowance_y = framed ? 0 : 2 * metrics.edge_y;
  // In 64 bits: a damaged title's page may be as large as an int holds.
  const auto capped = [](int page, int allowance, int room) {
    // The room is held at 0 or more, so clamp's lower bound never exceeds its upper one. A page of
    // INT_MAX plus the allowance is capped at the room instead of overflowing.
    return int(std::clamp<std::int64_t>(std::int64_t(page) + allowance, 0, std::max(0, room)));
  };
  const int room_x = std::max(0, work_area.Width() - non_client.cx);
  const int room_y = std::max(0, work_area.Height() - non_client.cy);
  int width = capped(page_width, allowance_x, room_x);
  int height = capped(page_height, allowance_y, room_y);
  // Scroll-bar room is added only where the view shows less than the page in the other dimension,
  // and it is capped by the room again.
  if (view_client.cy < page_height) width = std::min(width + metrics.vscroll_width, room_x);
  if (view_client.cx < page_width) height = std::min(height + metrics.hscroll_height, room_y);
  return {width, height};
}

platform::Rect HoldFrameInWorkArea(const platform::Rect& client, const platform::Rect& work_area,
                                   const platform::Rect& margins) {
  const int room_x = std::max(0, work_area.Width() - margins.left - margins.right);
  const int room_y = std::max(0, work_area.Height() - margins.top - margins.bottom);
  // A desktop that tells no work area holds nothing.
  if (work_area.IsEmpty() || (client.Width() <= room_x && client.Height() <= room_y)) return client;
  const int width = std::min(client.Width(), room_x);
  const int height = std::min(client.Height(), room_y);
  // Nearer the far edge first: a window that cannot fit keeps its near edge in the work area.
  const auto within = [](int at, int least, int most) { return std::max(least, std::min(at, most)); };
  // For example, with a work area from 0 to 1000, no margins and a client 1200 wide at left 900,
  // the width becomes 1000 and left becomes max(0, min(900, 0)) = 0.
  const int left = within(client.left, work_area.left + margins.left, work_area.right - margins.right - width);
  const int top = within(client.top, work_area.top + margins.top, work_area.bottom - margins.bottom - height);
  return platform::Rect::FromSize(left, top, width, height);
}

void UpdateFrameTrackSizes(platform::Window& frame, int page_width, int page_height, bool framed,
                           platform::Size view_client) {
  // A page with no positive size removes both limits, just as CMainFrame::FitTarget() keeps the
  // frame's size for such a page.
  if (page_width <= 0 || page_height <= 0) {
    frame.SetMaxTrackSize(std::nullopt);
    frame.SetMinTrackWidth(std::nullopt);
    return;
  }
  // The frame's non-client size at this moment decides how much of the work area the client may
  // fill.
  frame.SetMaxTrackSize(
      MaxTrackClientSize(page_width, page_height, framed, view_client, FrameWorkArea(), frame.NonClientSize()));
  // Held by the client's width: the desktop's border around it is not known before the window
  // manager has framed the window, after the limits are told.
  frame.SetMinTrackWidth(GetFrameMetrics().min_track_width);
}

bool GrowPageAreaToView(const platform::Rect& view, const platform::Rect& client, bool grow_width, bool grow_height,
                        int allowance_x, int allowance_y, int& width, int& height) {
  bool changed = false;
  // The page area only grows here; it never shrinks to a smaller view.
  if (grow_width && view.Width() > width) {
    width = view.Width();
    changed = true;
  }
  if (grow_height && view.Height() > height) {
    height = view.Height();
    changed = true;
  }
  // This widening happens only when the page is taller than the view and the client is exactly
  // page plus allowance. For example, with a client 604 wide, a width of 600, an allowance of 4
  // and a view 500 high against a page 700 high, the width becomes 617 and the height becomes the
  // client height less 4.
  if (height > view.Height() && client.Width() == width + allowance_x) {
    width += GetFrameMetrics().vscroll_width;
    height = client.Height() - allowance_y;
    changed = true;
  }
  return changed;
}
