// The program's side of the media plug-in (MediaPlugin.h): opens the plug-in on first use and
// turns the pictures of its players into bitmaps.
#include <QImage>

#include <cstdio>
#include <set>

#include "platform/PluginLibrary.h"
#include "platform/media/MediaPlugin.h"
#include "platform/win/BitmapQt.h"

namespace platform {
namespace {

// Forwards calls to the plug-in's engine. The one thing it keeps itself is the picture, a Bitmap
// refreshed from the engine's image each time the engine reports a new frame.
class PluginMediaPlayer : public MediaPlayer {
 public:
  explicit PluginMediaPlayer(std::unique_ptr<MediaEngine> engine) : engine_(std::move(engine)) {
    // The engine's notifications are passed on as this player's own. On a new frame, the image is
    // stored into frame_ before listeners are told, so a listener that calls CurrentFrame sees the
    // new picture.
    engine_->SetNotifications({.mode_changed = [this] { NotifyModeChanged(); },
                               .frame_changed =
                                   [this] {
                                     ImageOf(frame_) = engine_->CurrentImage();
                                     NotifyFrameChanged();
                                   },
                               .failed = [this] { NotifyFailed(); }});
  }

  bool IsAvailable() const override { return engine_->IsAvailable(); }
  // The old picture is dropped whether the open succeeds or not, so a failed open shows nothing of
  // the file before.
  bool Open(const std::string& path) override { return Forget(engine_->Open(path)); }
  void Close() override {
    engine_->Close();
    // Forget is used here only to clear the picture; its result is ignored.
    Forget(true);
  }
  bool Play() override { return engine_->Play(); }
  bool Pause() override { return engine_->Pause(); }
  bool Stop() override { return engine_->Stop(); }
  MediaMode Mode() const override { return engine_->Mode(); }
  std::int64_t PositionMs() const override { return engine_->PositionMs(); }
  std::int64_t LengthMs() const override { return engine_->LengthMs(); }
  bool AtEnd() const override { return engine_->AtEnd(); }
  void SetLooping(bool loop) override { engine_->SetLooping(loop); }
  Size VideoSize() const override { return engine_->VideoSize(); }
  // Once Open or Close has reset frame_ to an empty bitmap, this gives null rather than a pointer
  // to an empty picture.
  Bitmap* CurrentFrame() override { return frame_.IsEmpty() ? nullptr : &frame_; }
  bool HasFailed() const override { return engine_->HasFailed(); }
  bool Seek(std::int64_t position_ms) override { return engine_->Seek(position_ms); }
  bool IsLoaded() const override { return engine_->IsLoaded(); }

 private:
  // Opening or closing drops the picture of the file before.
  bool Forget(bool result) {
    frame_ = Bitmap();
    return result;
  }

  std::unique_ptr<MediaEngine> engine_;
  Bitmap frame_;
};

// Stands in for the players of a plug-in that cannot be opened.
class NoMediaPlayer : public MediaPlayer {
 public:
  bool IsAvailable() const override { return false; }
  bool Open(const std::string&) override { return false; }
  void Close() override {}
  bool Play() override { return false; }
  bool Pause() override { return false; }
  bool Stop() override { return false; }
  MediaMode Mode() const override { return kMediaNotReady; }
  std::int64_t PositionMs() const override { return 0; }
  std::int64_t LengthMs() const override { return 0; }
  bool AtEnd() const override { return false; }
  void SetLooping(bool) override {}
  Size VideoSize() const override { return {}; }
  Bitmap* CurrentFrame() override { return nullptr; }
  bool HasFailed() const override { return false; }
};

}  // namespace

// FindPluginEntry is called on every call. On failure the reason is printed only for a file name
// not seen before, because the static set remembers which files were already reported. A
// NoMediaPlayer is returned, so the caller still gets a player.
std::unique_ptr<MediaPlayer> CreatePluginMediaPlayer(const std::string& file) {
  std::string error;
  const auto create = reinterpret_cast<CreateMediaEngineFunction>(FindPluginEntry(file, kMediaPluginEntry, error));
  if (!create) {
    static std::set<std::string> told;
    if (told.insert(file).second) std::fprintf(stderr, "Sound and video cannot play: %s\n", error.c_str());
    return std::make_unique<NoMediaPlayer>();
  }
  // The entry's contract makes the caller the owner of the new engine, so it goes straight into a
  // unique_ptr.
  return std::make_unique<PluginMediaPlayer>(std::unique_ptr<MediaEngine>(create()));
}

// Uses the plug-in's default file name; each call looks the entry up again through
// CreatePluginMediaPlayer.
std::unique_ptr<MediaPlayer> CreateQtMediaPlayer() { return CreatePluginMediaPlayer(kMediaPluginFile); }

}  // namespace platform
