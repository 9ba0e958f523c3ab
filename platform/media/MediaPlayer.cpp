#include "platform/media/MediaPlayer.h"

#include "platform/media/DeferredMediaPlayer.h"
#include "platform/win/FirstPaint.h"

namespace platform {

namespace {
MediaPlayerFactory g_factory = nullptr;
}

std::unique_ptr<MediaPlayer> CreateMediaPlayer() {
  if (g_factory) return g_factory();
  // Qt Multimedia loads the media framework when its first player is made.
  if (IsHoldingUntilFirstPaint()) return MakePlayerAfterFirstPaint(&CreateQtMediaPlayer);
  return CreateQtMediaPlayer();
}

MediaPlayerFactory SetMediaPlayerFactory(MediaPlayerFactory factory) {
  MediaPlayerFactory previous = g_factory;
  g_factory = factory;
  return previous;
}

}  // namespace platform
