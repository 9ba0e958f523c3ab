#pragma once
// Internal to the platform layer: what the media plug-in offers the program. Qt Multimedia,
// and with it the media framework and the sound server's client, live in a plug-in of their
// own (platform/media/plugin/), which the program opens when its first media player is made,
// so that starting the program does not load them. The plug-in's player keeps its video
// pictures as Qt images; CreateQtMediaPlayer wraps it in a player that hands out bitmaps.

#include "platform/media/MediaPlayer.h"

class QImage;

#if defined(__GNUC__) && !defined(MARIVEL_PLUGIN_ENTRY)
#define MARIVEL_PLUGIN_ENTRY __attribute__((visibility("default")))
#elif !defined(MARIVEL_PLUGIN_ENTRY)
#define MARIVEL_PLUGIN_ENTRY
#endif

namespace platform {

class MediaEngine : public MediaPlayer {
 public:
  // The latest video picture (QImage::Format_ARGB32_Premultiplied), or a null image.
  virtual QImage CurrentImage() const = 0;
};

inline constexpr char kMediaPluginFile[] = "libmarivel-media.so";
// extern "C" MediaEngine* marivel_create_media_engine(): a new player, owned by the caller.
inline constexpr char kMediaPluginEntry[] = "marivel_create_media_engine";
using CreateMediaEngineFunction = MediaEngine* (*)();

// A player of the plug-in `file`. When the plug-in cannot be opened, a player that cannot play
// anything (IsAvailable false, Open fails), after the reason has been written to the standard
// error once.
std::unique_ptr<MediaPlayer> CreatePluginMediaPlayer(const std::string& file);

}  // namespace platform
