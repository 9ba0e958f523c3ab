/*
 * Draws the media play bar and turns clicks on it into player commands. The bar is laid out from
 * its left edge: square buttons as wide as the bar is high (play or pause at index 0, stop at 1),
 * then the track. Drawing and hit testing share ButtonRect, so they agree.
 */
#include "platform/media/MediaControlBar.h"

#include <algorithm>

#include "platform/win/DeviceContext.h"

namespace platform {
namespace {

constexpr COLORREF kFace = 0xC0C0C0;
constexpr COLORREF kInk = 0x000000;
constexpr COLORREF kTrack = 0x808080;
// COLORREF keeps red in its low byte, so here only the high colour byte is set.
constexpr COLORREF kDone = 0xFF0000;  // blue
constexpr int kButton = kMediaControlBarHeight;

Rect ButtonRect(const Rect& bar, int index) {
  return Rect::FromSize(bar.left + index * kButton, bar.top, kButton, bar.Height());
}

void DrawPlayGlyph(DeviceContext& dc, const Rect& button) {
  const int size = std::min(button.Width(), button.Height()) / 2;
  const int left = button.left + (button.Width() - size / 2) / 2 - 2;
  const int top = button.top + (button.Height() - size) / 2;
  for (int row = 0; row < size; ++row) {
    // Rows widen by one pixel to the middle and narrow again; for a 26-pixel button size is 13 and
    // the rows reach 1 up to 7, then back to 1.
    const int reach = std::min(row, size - 1 - row) + 1;
    dc.FillRect(Rect::FromSize(left, top + row, reach, 1), kInk);
  }
}

void DrawPauseGlyph(DeviceContext& dc, const Rect& button) {
  const int size = std::min(button.Width(), button.Height()) / 2;
  const int left = button.left + (button.Width() - size) / 2;
  const int top = button.top + (button.Height() - size) / 2;
  dc.FillRect(Rect::FromSize(left, top, size / 3, size), kInk);
  dc.FillRect(Rect::FromSize(left + size - size / 3, top, size / 3, size), kInk);
}

void DrawStopGlyph(DeviceContext& dc, const Rect& button) {
  const int size = std::min(button.Width(), button.Height()) / 2 - 2;
  dc.FillRect(
      Rect::FromSize(button.left + (button.Width() - size) / 2, button.top + (button.Height() - size) / 2, size, size),
      kInk);
}

Rect TrackRect(const Rect& bar) {
  const int left = bar.left + 2 * kButton + 4;
  // Starts 4 pixels after the two buttons, is 4 pixels high about the middle, and ends 6 pixels
  // before the right edge but never left of its start, so a narrow bar gets an empty track.
  return Rect{left, bar.top + bar.Height() / 2 - 2, std::max(left, bar.right - 6), bar.top + bar.Height() / 2 + 2};
}

}  // namespace

void DrawMediaControlBar(DeviceContext& dc, const Rect& bar, MediaMode mode, std::int64_t position_ms,
                         std::int64_t length_ms) {
  if (bar.Width() <= 0 || bar.Height() <= 0) return;
  dc.FillRect(bar, kFace);
  dc.FillRect(Rect{bar.left, bar.top, bar.right, bar.top + 1}, 0xFFFFFF);
  if (mode == kMediaPlaying) {
    DrawPauseGlyph(dc, ButtonRect(bar, 0));
  } else {
    DrawPlayGlyph(dc, ButtonRect(bar, 0));
  }
  DrawStopGlyph(dc, ButtonRect(bar, 1));
  const Rect track = TrackRect(bar);
  dc.FillRect(track, kTrack);
  if (length_ms > 0 && track.Width() > 0) {
    // Position 30000 of 60000 ms on a 200-pixel track fills 100 pixels; the clamp keeps any
    // position inside the track.
    const std::int64_t done = std::clamp<std::int64_t>(position_ms, 0, length_ms) * track.Width() / length_ms;
    dc.FillRect(Rect{track.left, track.top, track.left + int(done), track.bottom}, kDone);
  }
}

MediaBarPart HitMediaControlBar(const Rect& bar, Point point) {
  if (!bar.Contains(point)) return MediaBarPart::None;
  if (ButtonRect(bar, 0).Contains(point)) return MediaBarPart::PlayPause;
  if (ButtonRect(bar, 1).Contains(point)) return MediaBarPart::Stop;
  return MediaBarPart::Track;
}

bool ClickMediaControlBar(MediaPlayer& player, const Rect& bar, Point point) {
  switch (HitMediaControlBar(bar, point)) {
    case MediaBarPart::None: return false;
    case MediaBarPart::PlayPause:
      if (player.Mode() == kMediaPlaying) {
        player.Pause();
      } else {
        player.Play();
      }
      return true;
    case MediaBarPart::Stop: player.Stop(); return true;
    // A click on the track is taken without moving the player.
    case MediaBarPart::Track: return true;
  }
  return false;
}

}  // namespace platform
