#pragma once
// A media player for a program that runs on a virtual clock (pageshot, and the player run with
// still time): its mode, position and end follow the platform clock, as a learner's playback
// follows real time, so that a page held at a moment shows its media as they are at that
// moment. The real player under it plays nothing: it stays paused at the clock's position and
// decodes the picture there, which the media framework delivers a little later in real time.
// No sound is heard.

#include <memory>

#include "platform/media/MediaPlayer.h"

namespace platform {

std::unique_ptr<MediaPlayer> MakeClockedPlayer(std::unique_ptr<MediaPlayer> real);

// Whether a clocked player is still loading its file, or the picture at its position: a picture
// of the page taken now would not show it yet.
bool ClockedMediaLoading();

}  // namespace platform
