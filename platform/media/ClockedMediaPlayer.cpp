#include "platform/media/ClockedMediaPlayer.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/media/MediaTimerWindow.h"
#include "platform/win/Clock.h"
#include "platform/win/ModalLoop.h"
#include "platform/win/VirtualClock.h"

namespace platform {
namespace {

class ClockedMediaPlayer;

std::vector<ClockedMediaPlayer*>& Players() {
  static std::vector<ClockedMediaPlayer*> players;
  return players;
}

// The timer of the media's end.
constexpr int kEndTimer = 1;

// How long, in real time, the clock waits for one file to open: a file the media framework
// never makes sense of is then taken as it stands.
constexpr auto kOpeningLimit = std::chrono::seconds(20);

void AwaitOpeningFiles();

class ClockedMediaPlayer : public MediaPlayer {
 public:
  explicit ClockedMediaPlayer(std::unique_ptr<MediaPlayer> real) : real_(std::move(real)) {
    real_->SetNotifications({.mode_changed = [this] { OnRealNews(); },
                             .frame_changed =
                                 [this] {
                                   OnRealNews();
                                   NotifyFrameChanged();
                                 },
                             .failed =
                                 [this] {
                                   NotifyFailed();
                                   NotifyModeChanged();
                                 }});
    Players().push_back(this);
    // Opening a file takes no time on the program's clock: what the file holds, or that it
    // cannot be played, is known before the page's timers run on.
    static const bool gated = (SetTimeGate(&AwaitOpeningFiles), true);
    (void)gated;
  }
  ~ClockedMediaPlayer() override {
    std::erase(Players(), this);
    real_->SetNotifications({});
  }

  bool IsAvailable() const override { return real_->IsAvailable(); }

  bool Open(const std::string& path) override {
    Close();
    if (!real_->Open(path)) return false;
    open_ = true;
    opened_at_ = std::chrono::steady_clock::now();
    mode_ = kMediaStopped;
    // Paused, the real player decodes its first picture and plays nothing.
    real_->Pause();
    return true;
  }

  void Close() override {
    if (end_timer_) end_timer_->KillTimer(TimerSpace::Fixed, kEndTimer);
    real_->Close();
    open_ = false;
    at_end_ = false;
    base_ms_ = 0;
    shown_ms_ = 0;
    mode_ = kMediaNotReady;
  }

  bool Play() override {
    if (!Ready()) return false;
    Settle();
    if (mode_ == kMediaPlaying) return true;
    const std::int64_t length = real_->LengthMs();
    if (at_end_ || (length > 0 && base_ms_ >= length)) base_ms_ = 0;
    at_end_ = false;
    since_ms_ = GetClock().NowMs();
    mode_ = kMediaPlaying;
    ArmEnd();
    NotifyModeChanged();
    return true;
  }

  bool Pause() override {
    if (!Ready()) return false;
    Settle();
    if (mode_ != kMediaPlaying) return true;
    base_ms_ = PositionMs();
    DisarmEnd();
    SetMode(kMediaPaused);
    return true;
  }

  bool Stop() override {
    if (!Ready()) return false;
    DisarmEnd();
    base_ms_ = 0;
    at_end_ = false;
    SetMode(kMediaStopped);
    return true;
  }

  bool Seek(std::int64_t position_ms) override {
    if (!Ready()) return false;
    Settle();
    base_ms_ = std::max<std::int64_t>(position_ms, 0);
    since_ms_ = GetClock().NowMs();
    at_end_ = false;
    if (mode_ == kMediaPlaying) ArmEnd();
    return true;
  }

  MediaMode Mode() const override {
    if (!open_ || real_->HasFailed()) return kMediaNotReady;
    Settle();
    return mode_;
  }
  std::int64_t PositionMs() const override {
    if (!open_) return 0;
    Settle();
    if (mode_ != kMediaPlaying) return base_ms_;
    const std::int64_t elapsed = Elapsed();
    const std::int64_t length = real_->LengthMs();
    return looping_ && length > 0 ? elapsed % length : elapsed;
  }
  std::int64_t LengthMs() const override { return real_->LengthMs(); }
  bool AtEnd() const override {
    Settle();
    return at_end_;
  }
  void SetLooping(bool loop) override {
    looping_ = loop;
    if (mode_ == kMediaPlaying) ArmEnd();
  }
  Size VideoSize() const override { return real_->VideoSize(); }
  Bitmap* CurrentFrame() override {
    ShowPosition();
    return real_->CurrentFrame();
  }
  bool HasFailed() const override { return real_->HasFailed(); }
  bool IsLoaded() const override { return real_->IsLoaded(); }

  // Still finding out what its file holds, for at most the opening limit: neither its length
  // nor that it cannot be played is known yet.
  bool Opening() const {
    return open_ && !real_->HasFailed() && real_->LengthMs() <= 0 && !real_->IsLoaded() &&
           std::chrono::steady_clock::now() - opened_at_ < kOpeningLimit;
  }

  // Moves the real player's picture to the clock's position.
  void ShowPosition() {
    if (!Ready()) return;
    const std::int64_t position = PositionMs();
    if (position == shown_ms_) return;
    shown_ms_ = position;
    real_->Seek(position);
  }

 private:
  bool Ready() const { return open_ && !real_->HasFailed(); }
  std::int64_t Elapsed() const { return base_ms_ + (GetClock().NowMs() - since_ms_); }

  // A player that has reached its end while nobody asked stops there, as a real one would.
  void Settle() const {
    if (mode_ != kMediaPlaying || looping_ || !open_) return;
    const std::int64_t length = real_->LengthMs();
    if (length <= 0 || Elapsed() < length) return;
    base_ms_ = length;
    at_end_ = true;
    mode_ = kMediaStopped;
  }

  // The length is known once the file has loaded: the end is set when it is.
  void ArmEnd() {
    DisarmEnd();
    const std::int64_t length = real_->LengthMs();
    if (looping_ || mode_ != kMediaPlaying || length <= 0) return;
    if (!end_timer_) end_timer_ = std::make_unique<MediaTimerWindow>(u"ClockedMediaTimers", [this](int) { OnEnd(); });
    const std::int64_t remaining = std::max<std::int64_t>(length - Elapsed(), 0);
    end_timer_->SetTimer(TimerSpace::Fixed, kEndTimer, std::uint32_t(remaining));
    end_armed_ = true;
  }

  void DisarmEnd() {
    if (end_timer_) end_timer_->KillTimer(TimerSpace::Fixed, kEndTimer);
    end_armed_ = false;
  }

  void OnEnd() {
    end_armed_ = false;
    Settle();
    if (at_end_) NotifyModeChanged();
  }

  void OnRealNews() {
    if (mode_ == kMediaPlaying && !end_armed_) ArmEnd();
  }

  void SetMode(MediaMode mode) {
    if (mode_ == mode) return;
    mode_ = mode;
    NotifyModeChanged();
  }

  std::unique_ptr<MediaPlayer> real_;
  std::unique_ptr<MediaTimerWindow> end_timer_;
  bool open_ = false;
  bool looping_ = false;
  bool end_armed_ = false;
  mutable MediaMode mode_ = kMediaNotReady;
  mutable std::int64_t base_ms_ = 0;
  mutable bool at_end_ = false;
  std::int64_t since_ms_ = 0;
  std::chrono::steady_clock::time_point opened_at_;
  // The position the real player was last moved to.
  std::int64_t shown_ms_ = 0;
};

// The media framework's news of the files comes through the program's event loop.
void AwaitOpeningFiles() {
  const auto opening = [] {
    return std::any_of(Players().begin(), Players().end(), [](const ClockedMediaPlayer* p) { return p->Opening(); });
  };
  while (opening()) {
    DispatchPending();
    if (opening()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace

std::unique_ptr<MediaPlayer> MakeClockedPlayer(std::unique_ptr<MediaPlayer> real) {
  return std::make_unique<ClockedMediaPlayer>(std::move(real));
}

bool ClockedMediaLoading() {
  bool loading = false;
  for (ClockedMediaPlayer* player : Players()) {
    player->ShowPosition();
    loading = loading || !player->IsLoaded();
  }
  return loading;
}

}  // namespace platform
