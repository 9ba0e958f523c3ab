#include "player/FrameFit.h"

#include <algorithm>
#include <cstdint>

#include "platform/win/Window.h"

namespace {

std::optional<platform::Rect> g_work_area;

}  // namespace

const FrameMetrics& GetFrameMetrics() {
  static const FrameMetrics metrics;
  return metrics;
}

platform::Rect FrameWorkArea() { return g_work_area ? *g_work_area : platform::ScreenWorkArea(); }

void SetFrameWorkArea(std::optional<platform::Rect> area) { g_work_area = area; }

platform::Rect ComputeFrameForPage(int page_width, int page_height, bool framed, bool centre,
                                   const platform::Rect& work_area, const platform::Rect& current) {
  const FrameMetrics& metrics = GetFrameMetrics();
  const int allowance_x = framed ? 0 : 2 * metrics.edge_x;
  const int allowance_y = framed ? 0 : 2 * metrics.edge_y;
  // Frames here are measured by their client area; the desktop draws the caption and border.
  int width = page_width;
  int height = page_height;
  if (width > work_area.Width() - 50) width = work_area.Width() - 50;
  if (height > work_area.Height() - 50) height = work_area.Height() - 50;
  // A dimension cut short scrolls, and its scroll bar takes room across the other one.
  const bool cut_height = height < page_height;
  const bool cut_width = width < page_width;
  if (cut_height && width <= work_area.Width()) width += metrics.vscroll_width;
  if (cut_width && height <= work_area.Height()) height += metrics.hscroll_height;
  width += allowance_x;
  height += allowance_y;
  if (!centre) return platform::Rect::FromSize(current.left, current.top, width, height);
  const int x = work_area.left + (work_area.Width() - width) / 2;
  const int y = work_area.top + (work_area.Height() - height) / 2;
  return platform::Rect::FromSize(x, y, width, height);
}

platform::Size MaxTrackClientSize(int page_width, int page_height, bool framed, platform::Size view_client,
                                  const platform::Rect& work_area, platform::Size non_client) {
  const FrameMetrics& metrics = GetFrameMetrics();
  const int allowance_x = framed ? 0 : 2 * metrics.edge_x;
  const int allowance_y = framed ? 0 : 2 * metrics.edge_y;
  // In 64 bits: a damaged title's page may be as large as an int holds.
  const auto capped = [](int page, int allowance, int room) {
    return int(std::clamp<std::int64_t>(std::int64_t(page) + allowance, 0, std::max(0, room)));
  };
  int width = capped(page_width, allowance_x, work_area.Width() - non_client.cx);
  int height = capped(page_height, allowance_y, work_area.Height() - non_client.cy);
  if (view_client.cy < page_height) width += metrics.vscroll_width;
  if (view_client.cx < page_width) height += metrics.hscroll_height;
  return {width, height};
}

void UpdateFrameTrackSizes(platform::Window& frame, int page_width, int page_height, bool framed,
                           platform::Size view_client) {
  if (page_width <= 0 || page_height <= 0) {
    frame.SetMaxTrackSize(std::nullopt);
    frame.SetMinTrackWidth(std::nullopt);
    return;
  }
  frame.SetMaxTrackSize(
      MaxTrackClientSize(page_width, page_height, framed, view_client, FrameWorkArea(), frame.NonClientSize()));
  // Held by the client's width: the desktop's border around it is not known before the window
  // manager has framed the window, after the limits are told.
  frame.SetMinTrackWidth(GetFrameMetrics().min_track_width);
}

bool GrowPageAreaToView(const platform::Rect& view, const platform::Rect& client, bool grow_width, bool grow_height,
                        int allowance_x, int allowance_y, int& width, int& height) {
  bool changed = false;
  if (grow_width && view.Width() > width) {
    width = view.Width();
    changed = true;
  }
  if (grow_height && view.Height() > height) {
    height = view.Height();
    changed = true;
  }
  if (height > view.Height() && client.Width() == width + allowance_x) {
    width += GetFrameMetrics().vscroll_width;
    height = client.Height() - allowance_y;
    changed = true;
  }
  return changed;
}
