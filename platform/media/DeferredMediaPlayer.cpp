#include "platform/media/DeferredMediaPlayer.h"

#include <unistd.h>

#include <filesystem>

#include "platform/win/FirstPaint.h"

namespace platform {
namespace {

// An empty file holds no media: it cannot be opened, as a missing one.
bool IsReadableFile(const std::string& path) {
  // With the error_code overloads the filesystem calls report into `error` instead of throwing.
  // `error` is checked after file_size, so a size that could not be read counts as unreadable.
  std::error_code error;
  return std::filesystem::is_regular_file(path, error) && std::filesystem::file_size(path, error) > 0 && !error &&
         ::access(path.c_str(), R_OK) == 0;
}

class DeferredMediaPlayer : public MediaPlayer {
 public:
  explicit DeferredMediaPlayer(MediaPlayerFactory factory) : factory_(factory) {
    // The weak pointer lets the queued set-up see whether this player was destroyed before the
    // first paint; only while it has not expired is `this` touched.
    RunAfterFirstPaint([alive = std::weak_ptr<char>(alive_), this] {
      if (!alive.expired()) SetUp();
    });
  }

  bool IsAvailable() const override { return Real().IsAvailable(); }

  bool Open(const std::string& path) override {
    // Once set up, the real player opens the file itself, and none of the path, mode or position
    // kept here is used.
    if (real_) return real_->Open(path);
    Close();
    // A non-empty path_ marks an open file. Ask, Seek and Mode test it, so a failed Open leaves
    // the player not ready.
    if (!IsReadableFile(path)) return false;
    path_ = path;
    return true;
  }
  void Close() override {
    if (real_) return real_->Close();
    path_.clear();
    asked_ = kMediaStopped;
    seek_ms_ = 0;
  }
  bool Play() override { return real_ ? real_->Play() : Ask(kMediaPlaying); }
  bool Pause() override { return real_ ? real_->Pause() : Ask(kMediaPaused); }
  bool Stop() override {
    if (real_) return real_->Stop();
    // A stop also forgets a kept move, so the real player later starts from 0.
    seek_ms_ = 0;
    return Ask(kMediaStopped);
  }
  MediaMode Mode() const override {
    if (real_) return real_->Mode();
    // Before set-up an open file answers with the mode last asked, as if the real player had
    // obeyed.
    return path_.empty() ? kMediaNotReady : asked_;
  }
  std::int64_t PositionMs() const override { return real_ ? real_->PositionMs() : seek_ms_; }
  std::int64_t LengthMs() const override { return real_ ? real_->LengthMs() : 0; }
  bool AtEnd() const override { return real_ && real_->AtEnd(); }
  void SetLooping(bool loop) override {
    looping_ = loop;
    if (real_) real_->SetLooping(loop);
  }
  Size VideoSize() const override { return real_ ? real_->VideoSize() : Size{}; }
  Bitmap* CurrentFrame() override { return real_ ? real_->CurrentFrame() : nullptr; }
  bool HasFailed() const override { return real_ && real_->HasFailed(); }
  bool Seek(std::int64_t position_ms) override {
    if (real_) return real_->Seek(position_ms);
    if (path_.empty()) return false;
    seek_ms_ = position_ms;
    return true;
  }
  // Nothing is loaded before the set-up: a file waits for it.
  bool IsLoaded() const override { return real_ ? real_->IsLoaded() : path_.empty(); }

 private:
  // The mode is only kept while a file is open, so play, pause or stop on a closed player fails as
  // it would on a real one.
  bool Ask(MediaMode mode) {
    if (path_.empty()) return false;
    asked_ = mode;
    return true;
  }

  // Asking whether media can play at all cannot wait for the first paint, so it builds the real
  // player now; SetUp is non-const, hence the cast.
  MediaPlayer& Real() const {
    const_cast<DeferredMediaPlayer*>(this)->SetUp();
    return *real_;
  }

  void SetUp() {
    if (real_) return;
    real_ = factory_();
    real_->SetNotifications({.mode_changed = [this] { NotifyModeChanged(); },
                             .frame_changed = [this] { NotifyFrameChanged(); },
                             .failed = [this] { NotifyFailed(); }});
    real_->SetLooping(looping_);
    // When the real Open fails, the kept move and mode are dropped and the real player stays
    // unopened.
    if (path_.empty() || !real_->Open(path_)) return;
    // The move is made before play or pause, so playback starts from the kept position.
    if (seek_ms_ != 0) real_->Seek(seek_ms_);
    if (asked_ == kMediaPlaying) real_->Play();
    if (asked_ == kMediaPaused) real_->Pause();
  }

  MediaPlayerFactory factory_;
  std::unique_ptr<MediaPlayer> real_;
  std::string path_;
  MediaMode asked_ = kMediaStopped;
  std::int64_t seek_ms_ = 0;
  bool looping_ = false;
  // Tells the set-up that runs later whether this player still exists.
  std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace

std::unique_ptr<MediaPlayer> MakePlayerAfterFirstPaint(MediaPlayerFactory factory) {
  return std::make_unique<DeferredMediaPlayer>(factory);
}

}  // namespace platform
