#pragma once
// What every media window does with its player's pictures and its end: the picture stretched
// over the window's picture area, and the test whether the clip has played to its end.

#include "platform/media/MediaPlayer.h"
#include "platform/win/Geometry.h"

namespace platform {

class DeviceContext;

// The player's latest picture stretched (halftone) over `area`; black before the first one.
void DrawMediaFrame(DeviceContext& dc, const Rect& area, MediaPlayer& player);

// Stopped at its end after playing through, or standing at its length.
bool PlayedToEnd(const MediaPlayer& player);

}  // namespace platform
