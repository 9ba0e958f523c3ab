#pragma once
// One media player: a sound or a video file played in real time, asked for its mode, position
// and length, with the latest video picture kept for whoever draws it. The program plays
// through Qt Multimedia (GStreamer); tests install the fake of FakeMediaPlayer.h, which plays
// on the platform clock. Every call and every notification happens on the user-interface
// thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/win/Bitmap.h"
#include "platform/win/Geometry.h"

namespace platform {

// Modes, with the numbers the desktop platform's media windows report.
enum MediaMode : std::int32_t {
  kMediaNotReady = 524,  // loading, or a file that cannot be decoded
  kMediaStopped = 525,
  kMediaPlaying = 526,
  kMediaSeeking = 528,
  kMediaPaused = 529,
};

struct MediaNotifications {
  std::function<void()> mode_changed;   // also at the end of the media
  std::function<void()> frame_changed;  // a new video picture (the first one tells the size)
  std::function<void()> failed;         // the file turned out unplayable
};

class MediaPlayer {
 public:
  virtual ~MediaPlayer() = default;

  // Whether this machine can play media at all.
  virtual bool IsAvailable() const = 0;
  // Starts loading a file (UTF-8 path); false when it cannot be read or is empty. A file that
  // cannot be decoded reports `failed` once it is known (at once or later) and stays not ready.
  virtual bool Open(const std::string& path) = 0;
  virtual void Close() = 0;
  // Plays from the current position; at the end, from the start.
  virtual bool Play() = 0;
  virtual bool Pause() = 0;
  // Stops and goes back to the start.
  virtual bool Stop() = 0;
  virtual MediaMode Mode() const = 0;
  virtual std::int64_t PositionMs() const = 0;
  // 0 while unknown.
  virtual std::int64_t LengthMs() const = 0;
  // Stopped at the end after playing through.
  virtual bool AtEnd() const = 0;
  // Plays again from the start at every end, without stopping.
  virtual void SetLooping(bool loop) = 0;
  // The size of the video's pictures; 0 x 0 for a sound and while unknown.
  virtual Size VideoSize() const = 0;
  // The latest video picture, or null.
  virtual Bitmap* CurrentFrame() = 0;
  virtual bool HasFailed() const = 0;
  // Moves to `position_ms` without changing the mode; a paused player then shows the picture
  // there. False when the player cannot move.
  virtual bool Seek(std::int64_t /*position_ms*/) { return false; }
  // Whether what the file tells on loading is known: its length and, for a video, the picture
  // at the position last moved to. Also true for a file that failed, and with no file.
  virtual bool IsLoaded() const { return true; }

  void SetNotifications(MediaNotifications notifications) { notifications_ = std::move(notifications); }

 protected:
  void NotifyModeChanged() const {
    if (notifications_.mode_changed) notifications_.mode_changed();
  }
  void NotifyFrameChanged() const {
    if (notifications_.frame_changed) notifications_.frame_changed();
  }
  void NotifyFailed() const {
    if (notifications_.failed) notifications_.failed();
  }

 private:
  MediaNotifications notifications_;
};

using MediaPlayerFactory = std::unique_ptr<MediaPlayer> (*)();

// A player from the installed factory (Qt Multimedia when none is installed, playing on the
// platform clock when that is virtual: ClockedMediaPlayer.h).
std::unique_ptr<MediaPlayer> CreateMediaPlayer();
// Installs a factory (nullptr restores Qt Multimedia) and returns the previous one.
MediaPlayerFactory SetMediaPlayerFactory(MediaPlayerFactory factory);
// The player of the media plug-in (MediaPlugin.h): Qt Multimedia on GStreamer.
std::unique_ptr<MediaPlayer> CreateQtMediaPlayer();

}  // namespace platform
