/*
 * Lays out, draws and hit-tests the text's scroll bar and turns a dragged thumb position back into
 * a scroll offset. The constructor computes every rectangle once from the area and the content,
 * view and scroll values; Draw, HitTest and ScrollForThumbTop only read them.
 */
#include "objwnd/WndTextScrollBar.h"

#include <algorithm>
#include <cstdint>

#include "platform/win/DeviceContext.h"

using platform::COLORREF;
using platform::Rect;

namespace {

constexpr COLORREF kTrack = platform::RGB(240, 240, 240);
constexpr COLORREF kFace = platform::RGB(205, 205, 205);
constexpr COLORREF kEdge = platform::RGB(160, 160, 160);
constexpr COLORREF kArrow = platform::RGB(96, 96, 96);
constexpr COLORREF kArrowDisabled = platform::RGB(190, 190, 190);
constexpr int kMinThumb = 8;

// A triangle pointing up or down, centred in the box, one row at a time.
void DrawArrow(platform::DeviceContext& dc, const Rect& box, bool up, COLORREF colour) {
  const int cx = (box.left + box.right) / 2;
  const int cy = (box.top + box.bottom) / 2;
  // Rows one, three, five and seven pixels wide, widest at the base, so the tip points up or down.
  for (int k = 0; k < 4; ++k) {
    const int y = up ? cy - 2 + k : cy + 1 - k;
    dc.FillRect(Rect{cx - k, y, cx + k + 1, y + 1}, colour);
  }
}

}  // namespace

CTextScrollBar::CTextScrollBar(const Rect& area, int content, int view, int scroll)
    : area_(area), content_(content), view_(view) {
  // Arrow boxes are as high as the bar is wide, but at most half its height so both fit; area
  // 17×30 gives boxes 15 high and an empty track.
  const int box = std::min(area.Width(), area.Height() / 2);
  up_ = Rect{area.left, area.top, area.right, area.top + box};
  down_ = Rect{area.left, area.bottom - box, area.right, area.bottom};
  track_ = Rect{area.left, up_.bottom, area.right, down_.top};
  // With nothing to scroll or no track the thumb stays empty, and HitTest then reports the track
  // as None.
  if (!CanScroll() || track_.Height() <= 0) return;
  const int track = track_.Height();
  // Thumb height is the track times view/content, worked in 64 bits, at least kMinThumb unless the
  // track is shorter; track 200, view 100, content 400 gives 50.
  const int size = std::clamp(int(std::int64_t(track) * view / content), std::min(kMinThumb, track), track);
  const int range = content - view;
  // The clamped scroll is mapped onto the free track: track 200, thumb 50, range 300, scroll 150
  // gives a thumb top 75.
  const int top = int(std::int64_t(track - size) * std::clamp(scroll, 0, range) / range);
  thumb_ = Rect{area.left, track_.top + top, area.right, track_.top + top + size};
}

void CTextScrollBar::Draw(platform::DeviceContext& dc) const {
  dc.FillRect(area_, kTrack);
  const COLORREF arrow = CanScroll() ? kArrow : kArrowDisabled;
  for (const Rect* box : {&up_, &down_}) {
    dc.FillRect(*box, kFace);
    dc.SetPen(kEdge);
    dc.FrameRectangle(*box);
  }
  DrawArrow(dc, up_, true, arrow);
  DrawArrow(dc, down_, false, arrow);
  if (!thumb_.IsEmpty()) {
    dc.FillRect(thumb_, kFace);
    dc.SetPen(kEdge);
    dc.FrameRectangle(thumb_);
  }
}

CTextScrollBar::Part CTextScrollBar::HitTest(platform::Point point) const {
  if (!area_.Contains(point)) return Part::None;
  if (up_.Contains(point)) return Part::Up;
  if (down_.Contains(point)) return Part::Down;
  if (thumb_.IsEmpty()) return Part::None;
  if (thumb_.Contains(point)) return Part::Thumb;
  return point.y < thumb_.top ? Part::PageUp : Part::PageDown;
}

// Inverse of the constructor's mapping: offset 75 on a free track of 150 with range 300 gives
// scroll 150; offsets outside the track are clamped first.
int CTextScrollBar::ScrollForThumbTop(int thumb_top) const {
  const int free = track_.Height() - thumb_.Height();
  if (!CanScroll() || free <= 0) return 0;
  const int offset = std::clamp(thumb_top - track_.top, 0, free);
  return int(std::int64_t(offset) * (content_ - view_) / free);
}
