// The media plug-in: the media player on Qt Multimedia (its GStreamer back-end). Qt reports
// state changes on the user-interface thread; video frames may arrive on a streaming thread
// and are taken over on the user-interface thread through a queued connection. Its pictures
// stay Qt images; the program's side of the plug-in (PluginMediaPlayer.cpp) makes them bitmaps.
#include <QAudioOutput>
#include <QFileInfo>
#include <QImage>
#include <QMediaPlayer>
#include <QObject>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

#include "platform/media/MediaPlugin.h"
#include "platform/media/plugin/AudioOutputChoice.h"
#include "platform/media/plugin/VideoFrameImage.h"

namespace platform {

class QtMediaEngine : public MediaEngine {
 public:
  QtMediaEngine() {
    player_.setAudioOutput(&audio_);
    player_.setVideoSink(&sink_);
    QObject::connect(&player_, &QMediaPlayer::playbackStateChanged, &context_, [this] {
      if (!repausing_) NotifyModeChanged();
    });
    QObject::connect(&player_, &QMediaPlayer::mediaStatusChanged, &context_, [this](QMediaPlayer::MediaStatus status) {
      if (status == QMediaPlayer::InvalidMedia) Fail();
      if (status == QMediaPlayer::EndOfMedia) NotifyModeChanged();
      if (status == QMediaPlayer::LoadedMedia) ShowPausedPicture();
    });
    QObject::connect(&player_, &QMediaPlayer::errorOccurred, &context_,
                     [this](QMediaPlayer::Error error, const QString&) {
                       if (error != QMediaPlayer::NoError) Fail();
                     });
    QObject::connect(
        &sink_, &QVideoSink::videoFrameChanged, &context_, [this](const QVideoFrame& frame) { TakeFrame(frame); },
        Qt::QueuedConnection);
  }
  ~QtMediaEngine() override {
    // No notification reaches a half-destroyed owner.
    QObject::disconnect(&player_, nullptr, &context_, nullptr);
    QObject::disconnect(&sink_, nullptr, &context_, nullptr);
    player_.stop();
    player_.setVideoSink(nullptr);
    player_.setAudioOutput(nullptr);
  }

  bool IsAvailable() const override { return player_.isAvailable(); }

  bool Open(const std::string& path) override {
    Close();
    const QString file = QString::fromStdString(path);
    // An empty file holds no media: the media framework would only say so later.
    const QFileInfo info(file);
    if (!info.isFile() || !info.isReadable() || info.size() == 0) return false;
    player_.setSource(QUrl::fromLocalFile(file));
    return true;
  }

  void Close() override {
    failed_ = false;
    picture_due_ = false;
    moved_to_ms_ = 0;
    frame_ = QImage();
    player_.setSource(QUrl());
  }

  bool Play() override {
    if (failed_ || player_.source().isEmpty()) return false;
    if (player_.mediaStatus() == QMediaPlayer::EndOfMedia) player_.setPosition(0);
    picture_due_ = frame_.isNull();
    player_.play();
    return true;
  }
  bool Pause() override {
    if (failed_ || player_.source().isEmpty()) return false;
    // A paused player shows its picture (the first one, when it was stopped).
    picture_due_ = frame_.isNull();
    player_.pause();
    return true;
  }
  bool Stop() override {
    if (failed_ || player_.source().isEmpty()) return false;
    picture_due_ = false;
    moved_to_ms_ = 0;
    player_.stop();
    player_.setPosition(0);
    return true;
  }
  bool Seek(std::int64_t position_ms) override {
    if (failed_ || player_.source().isEmpty()) return false;
    moved_to_ms_ = position_ms;
    if (position_ms == player_.position()) return true;
    // Outside the stopped state the picture at the new position follows.
    if (player_.playbackState() != QMediaPlayer::StoppedState) picture_due_ = true;
    player_.setPosition(position_ms);
    return true;
  }
  bool IsLoaded() const override {
    if (failed_ || player_.source().isEmpty()) return true;
    switch (player_.mediaStatus()) {
      case QMediaPlayer::NoMedia:
      case QMediaPlayer::LoadingMedia:
      case QMediaPlayer::StalledMedia: return false;
      default: break;
    }
    return !player_.hasVideo() || !picture_due_;
  }

  MediaMode Mode() const override {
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
  void SetLooping(bool loop) override { player_.setLoops(loop ? QMediaPlayer::Infinite : 1); }
  Size VideoSize() const override { return {frame_.width(), frame_.height()}; }
  Bitmap* CurrentFrame() override { return nullptr; }
  QImage CurrentImage() const override { return frame_; }
  bool HasFailed() const override { return failed_; }

 private:
  void Fail() {
    if (failed_) return;
    failed_ = true;
    NotifyFailed();
    NotifyModeChanged();
  }

  // A player paused while its file was loading may have missed the picture the media framework
  // decoded before the video was linked up: pausing it afresh brings the picture at its place.
  // The mode stays paused throughout, so nothing is reported.
  void ShowPausedPicture() {
    if (!picture_due_ || player_.playbackState() != QMediaPlayer::PausedState) return;
    repausing_ = true;
    player_.stop();
    player_.pause();
    repausing_ = false;
    if (moved_to_ms_ > 0) player_.setPosition(moved_to_ms_);
  }

  void TakeFrame(const QVideoFrame& frame) {
    if (!frame.isValid() || player_.source().isEmpty()) return;
    QImage image = VideoFrameToImage(frame);
    if (image.isNull()) return;
    frame_ = std::move(image);
    picture_due_ = false;
    NotifyFrameChanged();
  }

  // The player goes first, before the outputs it plays into.
  QObject context_;
  QAudioOutput audio_;
  QVideoSink sink_;
  QMediaPlayer player_;
  bool failed_ = false;
  // A picture was asked for (by pausing, playing or moving) and has not come yet.
  bool picture_due_ = false;
  bool repausing_ = false;
  std::int64_t moved_to_ms_ = 0;  // where Seek last moved a player not stopped since
  QImage frame_;
};

}  // namespace platform

extern "C" MARIVEL_PLUGIN_ENTRY platform::MediaEngine* marivel_create_media_engine() {
  platform::ChooseAudioOutput();
  return new platform::QtMediaEngine();
}
