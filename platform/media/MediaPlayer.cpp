#include "platform/media/MediaPlayer.h"

#include "platform/media/ClockedMediaPlayer.h"
#include "platform/media/DeferredMediaPlayer.h"
#include "platform/win/Clock.h"
#include "platform/win/FirstPaint.h"

namespace platform {

namespace {
MediaPlayerFactory g_factory = nullptr;
}

std::unique_ptr<MediaPlayer> CreateMediaPlayer() {
  if (g_factory) return g_factory();
  // Qt Multimedia loads the media framework when its first player is made.
  std::unique_ptr<MediaPlayer> player =
      IsHoldingUntilFirstPaint() ? MakePlayerAfterFirstPaint(&CreateQtMediaPlayer) : CreateQtMediaPlayer();
  // A program on a virtual clock plays its media on that clock too.
  if (GetClock().IsVirtual()) return MakeClockedPlayer(std::move(player));
  return player;
}

MediaPlayerFactory SetMediaPlayerFactory(MediaPlayerFactory factory) {
  MediaPlayerFactory previous = g_factory;
  g_factory = factory;
  return previous;
}

}  // namespace platform
