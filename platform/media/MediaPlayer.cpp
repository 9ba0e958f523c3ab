#include "platform/media/MediaPlayer.h"

namespace platform {

namespace {
MediaPlayerFactory g_factory = nullptr;
}

std::unique_ptr<MediaPlayer> CreateMediaPlayer() { return g_factory ? g_factory() : CreateQtMediaPlayer(); }

MediaPlayerFactory SetMediaPlayerFactory(MediaPlayerFactory factory) {
  MediaPlayerFactory previous = g_factory;
  g_factory = factory;
  return previous;
}

}  // namespace platform
