// The media player on Qt Multimedia (its GStreamer back-end). Qt reports state changes on the
// user-interface thread; video frames may arrive on a streaming thread and are taken over on
// the user-interface thread through a queued connection.
#include <QAudioOutput>
#include <QFileInfo>
#include <QImage>
#include <QMediaPlayer>
#include <QObject>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

#include "platform/media/AudioOutputChoice.h"
#include "platform/media/MediaPlayer.h"
#include "platform/media/VideoFrameImage.h"
#include "platform/win/BitmapQt.h"

namespace platform {
namespace {

// Wraps a QMediaPlayer together with its own audio output and video sink. Every Qt signal is
// connected with context_ as receiver, so disconnecting from context_ in the destructor cuts off
// all callbacks at once.
class QtMediaPlayer : public MediaPlayer {
 public:
  QtMediaPlayer() {
    player_.setAudioOutput(&audio_);
    player_.setVideoSink(&sink_);
    // Each playback state change (playing, paused, stopped) is reported as a mode change.
    QObject::connect(&player_, &QMediaPlayer::playbackStateChanged, &context_, [this] { NotifyModeChanged(); });
    // InvalidMedia counts as failure. EndOfMedia is reported as a mode change because AtEnd and
    // Play both read the media status.
    QObject::connect(&player_, &QMediaPlayer::mediaStatusChanged, &context_, [this](QMediaPlayer::MediaStatus status) {
      if (status == QMediaPlayer::InvalidMedia) Fail();
      if (status == QMediaPlayer::EndOfMedia) NotifyModeChanged();
    });
    QObject::connect(&player_, &QMediaPlayer::errorOccurred, &context_,
                     [this](QMediaPlayer::Error error, const QString&) {
                       // A signal carrying NoError is ignored. Any real error marks the player
                       // failed, and Fail reports only the first such error.
                       if (error != QMediaPlayer::NoError) Fail();
                     });
    // The connection is queued, so a frame emitted on a streaming thread is converted and stored
    // in the thread context_ belongs to.
    QObject::connect(
        &sink_, &QVideoSink::videoFrameChanged, &context_, [this](const QVideoFrame& frame) { TakeFrame(frame); },
        Qt::QueuedConnection);
  }
  ~QtMediaPlayer() override {
    // No notification reaches a half-destroyed owner.
    QObject::disconnect(&player_, nullptr, &context_, nullptr);
    QObject::disconnect(&sink_, nullptr, &context_, nullptr);
    // The player is stopped and unhooked from the sink and the audio output explicitly, not left
    // to the order of destruction.
    player_.stop();
    player_.setVideoSink(nullptr);
    player_.setAudioOutput(nullptr);
  }

  bool IsAvailable() const override { return player_.isAvailable(); }

  bool Open(const std::string& path) override {
    // Close first resets the failure flag, the picture and the size, so even a refused path leaves
    // the player empty. Only a missing or unreadable file is refused here; other problems arrive
    // later through InvalidMedia or errorOccurred.
    Close();
    const QString file = QString::fromStdString(path);
    if (!QFileInfo(file).isFile() || !QFileInfo(file).isReadable()) return false;
    player_.setSource(QUrl::fromLocalFile(file));
    return true;
  }

  void Close() override {
    failed_ = false;
    frame_.reset();
    video_size_ = {};
    // An empty source is what Play, Pause, Stop, Mode and TakeFrame test to tell that nothing is
    // open.
    player_.setSource(QUrl());
  }

  bool Play() override {
    if (failed_ || player_.source().isEmpty()) return false;
    // A finished movie restarts from the beginning: a clip that ended at 10 s is set back to
    // position 0 before play().
    if (player_.mediaStatus() == QMediaPlayer::EndOfMedia) player_.setPosition(0);
    player_.play();
    return true;
  }
  bool Pause() override {
    if (failed_ || player_.source().isEmpty()) return false;
    player_.pause();
    return true;
  }
  bool Stop() override {
    if (failed_ || player_.source().isEmpty()) return false;
    player_.stop();
    player_.setPosition(0);
    return true;
  }

  MediaMode Mode() const override {
    // A failed player, or one with nothing open, reports not ready whatever Qt's playback state
    // is.
    if (failed_ || player_.source().isEmpty()) return kMediaNotReady;
    switch (player_.playbackState()) {
      case QMediaPlayer::PlayingState: return kMediaPlaying;
      case QMediaPlayer::PausedState: return kMediaPaused;
      case QMediaPlayer::StoppedState: break;
    }
    return kMediaStopped;
  }
  std::int64_t PositionMs() const override { return player_.position(); }
  std::int64_t LengthMs() const override { return player_.duration(); }
  bool AtEnd() const override { return player_.mediaStatus() == QMediaPlayer::EndOfMedia; }
  // With loop off the movie plays once; with loop on it repeats without end.
  void SetLooping(bool loop) override { player_.setLoops(loop ? QMediaPlayer::Infinite : 1); }
  Size VideoSize() const override { return video_size_; }
  Bitmap* CurrentFrame() override { return frame_ ? &*frame_ : nullptr; }
  bool HasFailed() const override { return failed_; }

 private:
  void Fail() {
    if (failed_) return;
    failed_ = true;
    NotifyFailed();
    NotifyModeChanged();
  }

  void TakeFrame(const QVideoFrame& frame) {
    // A frame queued before Close can arrive after the source was cleared; it is dropped, so no
    // picture comes back.
    if (!frame.isValid() || player_.source().isEmpty()) return;
    QImage image = VideoFrameToImage(frame);
    if (image.isNull()) return;
    Bitmap picture;
    ImageOf(picture) = std::move(image);
    // The video size comes from the last converted picture, not from the media's metadata, so it
    // stays empty until the first frame arrives.
    video_size_ = {picture.Width(), picture.Height()};
    frame_ = std::move(picture);
    NotifyFrameChanged();
  }

  // The player goes first, before the outputs it plays into.
  QObject context_;
  QAudioOutput audio_;
  QVideoSink sink_;
  QMediaPlayer player_;
  bool failed_ = false;
  std::optional<Bitmap> frame_;
  Size video_size_;
};

}  // namespace

std::unique_ptr<MediaPlayer> CreateQtMediaPlayer() {
  // ChooseAudioOutput is called again for each player that is made.
  ChooseAudioOutput();
  return std::make_unique<QtMediaPlayer>();
}

}  // namespace platform
