/*
 * A scripted media player for tests. AddFakeMedia registers the file paths that can be opened,
 * with their length, picture size and colour, whether they decode, and how late the end is
 * reported. Position and end follow the platform clock, as the clocked player's do. The first
 * picture, the failure of an undecodable file and the end each arrive later through zero- or
 * length-delay timers, so the owner hears of them from the event loop and not inside the call that
 * caused them. Global counters let a test check how many players live or play, and whether one was
 * destroyed inside its own notification.
 */
#include "platform/media/FakeMediaPlayer.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/media/MediaTimerWindow.h"
#include "platform/win/Clock.h"
#include "platform/win/DeviceContext.h"

namespace platform {
namespace {

std::map<std::string, FakeMedia>& Library() {
  static std::map<std::string, FakeMedia> library;
  return library;
}
// Read by IsAvailable on every fake, so a test can make media unplayable for all players at once.
bool g_available = true;
int g_live = 0;
int g_destroyed_while_notifying = 0;
class FakeMediaPlayer;
std::vector<const FakeMediaPlayer*>& Players() {
  static std::vector<const FakeMediaPlayer*> players;
  return players;
}

// The fake's timers: the end of the media, the failure report and the first picture.
constexpr int kEndTimer = 1;
constexpr int kFailTimer = 2;
constexpr int kFrameTimer = 3;

class FakeMediaPlayer : public MediaPlayer {
 public:
  FakeMediaPlayer() : timers_(u"FakeMediaTimers", [this](int id) { OnTimer(id); }) {
    ++g_live;
    Players().push_back(this);
  }
  ~FakeMediaPlayer() override {
    // A real back-end must not be destroyed from inside its own signal: its caller still runs.
    if (notifying_ > 0) ++g_destroyed_while_notifying;
    *alive_ = false;
    --g_live;
    std::erase(Players(), this);
  }

  bool IsAvailable() const override { return g_available; }

  bool Open(const std::string& path) override {
    Close();
    const auto found = Library().find(path);
    if (found == Library().end()) return false;
    media_ = found->second;
    mode_ = kMediaStopped;
    if (!media_->decodable) {
      // An undecodable file still opens; the failure is reported by a timer, as a real framework
      // does.
      timers_.SetTimer(TimerSpace::Fixed, kFailTimer, 0);
    } else if (media_->video_width > 0 && media_->video_height > 0) {
      frame_.emplace(media_->video_width, media_->video_height);
      DeviceContext dc(*frame_);
      dc.FillRect(Rect::FromSize(0, 0, media_->video_width, media_->video_height), media_->frame_colour);
      timers_.SetTimer(TimerSpace::Fixed, kFrameTimer, 0);
    }
    return true;
  }

  void Close() override {
    timers_.KillTimer(TimerSpace::Fixed, kEndTimer);
    timers_.KillTimer(TimerSpace::Fixed, kFailTimer);
    timers_.KillTimer(TimerSpace::Fixed, kFrameTimer);
    media_.reset();
    frame_.reset();
    failed_ = false;
    at_end_ = false;
    base_ms_ = 0;
    mode_ = kMediaNotReady;
  }

  bool Play() override {
    if (!Ready()) return false;
    Settle();
    if (mode_ == kMediaPlaying) return true;
    // A clip at or past its end plays again from the start.
    if (at_end_ || base_ms_ >= media_->length_ms) base_ms_ = 0;
    at_end_ = false;
    since_ms_ = GetClock().NowMs();
    ArmEnd();
    SetMode(kMediaPlaying);
    return true;
  }

  bool Pause() override {
    if (!Ready()) return false;
    Settle();
    if (mode_ != kMediaPlaying) return true;
    // Pausing keeps the clock's position, so the next Play or PositionMs continues from there.
    base_ms_ = Elapsed();
    timers_.KillTimer(TimerSpace::Fixed, kEndTimer);
    SetMode(kMediaPaused);
    return true;
  }

  bool Stop() override {
    if (!Ready()) return false;
    timers_.KillTimer(TimerSpace::Fixed, kEndTimer);
    base_ms_ = 0;
    at_end_ = false;
    SetMode(kMediaStopped);
    return true;
  }

  // Settle runs inside const queries, with mutable fields, so a clip that ran out since the last
  // call reads as stopped.
  MediaMode Mode() const override {
    Settle();
    return mode_;
  }
  std::int64_t PositionMs() const override {
    Settle();
    if (!media_) return 0;
    if (mode_ != kMediaPlaying) return base_ms_;
    const std::int64_t elapsed = Elapsed();
    return looping_ && media_->length_ms > 0 ? elapsed % media_->length_ms : elapsed;
  }
  std::int64_t LengthMs() const override { return media_ && !failed_ ? media_->length_ms : 0; }
  bool AtEnd() const override {
    Settle();
    return at_end_;
  }
  void SetLooping(bool loop) override { looping_ = loop; }
  Size VideoSize() const override { return frame_ ? Size{media_->video_width, media_->video_height} : Size{}; }
  Bitmap* CurrentFrame() override { return frame_ ? &*frame_ : nullptr; }
  bool HasFailed() const override { return failed_; }
  bool Seek(std::int64_t position_ms) override {
    if (!Ready()) return false;
    Settle();
    // The move is clamped to 0 through length, so a move past the end settles at the end.
    base_ms_ = std::clamp<std::int64_t>(position_ms, 0, media_->length_ms);
    since_ms_ = GetClock().NowMs();
    at_end_ = false;
    if (mode_ == kMediaPlaying) {
      timers_.KillTimer(TimerSpace::Fixed, kEndTimer);
      ArmEnd();
    }
    return true;
  }

 private:
  bool Ready() const { return media_ && !failed_; }
  std::int64_t Elapsed() const { return base_ms_ + (GetClock().NowMs() - since_ms_); }

  // A player that has reached its end while nobody asked stops there, as a real one would.
  void Settle() const {
    if (mode_ != kMediaPlaying || looping_ || !media_) return;
    if (Elapsed() < media_->length_ms) return;
    base_ms_ = media_->length_ms;
    at_end_ = true;
    mode_ = kMediaStopped;
  }

  void ArmEnd() {
    if (looping_) return;
    // The end is reported after the remaining time plus the scripted delay. For example, length
    // 1000, position 400 and delay 50 arm the timer for 650 ms. Play and Seek reset since_ms_ just
    // before, so base_ms_ is the position.
    const std::int64_t remaining = media_->length_ms - base_ms_ + media_->end_report_delay_ms;
    timers_.SetTimer(TimerSpace::Fixed, kEndTimer, std::uint32_t(remaining > 0 ? remaining : 0));
  }

  void SetMode(MediaMode mode) {
    if (mode_ == mode) return;
    mode_ = mode;
    NotifyModeChanged();
  }

  void OnTimer(int id) {
    // The notifications run the owner's handlers, which may destroy this player: it is
    // touched no more once that has happened.
    const std::shared_ptr<bool> alive = alive_;
    ++notifying_;
    if (id == kFrameTimer) {
      NotifyFrameChanged();
    } else if (id == kFailTimer) {
      // A failed player has no picture, no length (LengthMs gives 0) and no mode.
      failed_ = true;
      frame_.reset();
      mode_ = kMediaNotReady;
      NotifyFailed();
      if (*alive) NotifyModeChanged();
    } else {
      Settle();
      // The end is announced only if the clip has really ended. A timer left armed when looping
      // was switched on finds Settle doing nothing and stays silent.
      if (at_end_) NotifyModeChanged();
    }
    if (*alive) --notifying_;
  }

  MediaTimerWindow timers_;
  std::optional<FakeMedia> media_;
  std::optional<Bitmap> frame_;
  mutable MediaMode mode_ = kMediaNotReady;
  mutable std::int64_t base_ms_ = 0;
  mutable bool at_end_ = false;
  std::int64_t since_ms_ = 0;
  bool looping_ = false;
  bool failed_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  int notifying_ = 0;
};

}  // namespace

void AddFakeMedia(const std::string& path, const FakeMedia& media) { Library()[path] = media; }
void ClearFakeMedia() {
  Library().clear();
  // Resets the count of destructions inside a notification as well, so each test starts from zero.
  g_destroyed_while_notifying = 0;
}
void SetFakeMediaAvailable(bool available) { g_available = available; }
int LiveFakeMediaPlayers() { return g_live; }
int FakeMediaPlayersDestroyedWhileNotifying() { return g_destroyed_while_notifying; }

int PlayingFakeMediaPlayers() {
  int playing = 0;
  // Mode settles each player first, so a clip that has run out on the clock is not counted as
  // playing.
  for (const MediaPlayer* player : Players()) playing += player->Mode() == kMediaPlaying;
  return playing;
}

std::unique_ptr<MediaPlayer> CreateFakeMediaPlayer() { return std::make_unique<FakeMediaPlayer>(); }

}  // namespace platform
