#pragma once
// The play bar that media windows show under their picture: a play or pause button, a stop
// button and the position on a track, one fixed height for every media kind.

#include <cstdint>

#include "platform/media/MediaPlayer.h"
#include "platform/win/Geometry.h"

namespace platform {

class DeviceContext;

inline constexpr int kMediaControlBarHeight = 26;

enum class MediaBarPart { None, PlayPause, Stop, Track };

void DrawMediaControlBar(DeviceContext& dc, const Rect& bar, MediaMode mode, std::int64_t position_ms,
                         std::int64_t length_ms);
MediaBarPart HitMediaControlBar(const Rect& bar, Point point);
// Clicks on the bar act on the player: play or pause, stop. True when the bar took it.
bool ClickMediaControlBar(MediaPlayer& player, const Rect& bar, Point point);

}  // namespace platform
