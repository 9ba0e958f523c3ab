/*
 * Wraps a platform media player for sound, with an optional control bar drawn and clicked in the
 * parent's client area. The player is made on the first Open and reused by later ones. Its
 * mode-change notification posts kMsgMediaNotifyMode to the parent handle, with NotifySource as
 * wParam and the new mode as lParam. OnNotifyMode, given that source and mode, replays a stopped
 * sound when looping is on.
 */
#include "objwnd/MediaAudioForWindows.h"

#include "objwnd/MediaFile.h"
#include "platform/media/MediaControlBar.h"
#include "platform/media/MediaFrame.h"
#include "platform/win/Window.h"

using platform::kMediaControlBarHeight;

CAudioForWindows::CAudioForWindows() = default;

CAudioForWindows::~CAudioForWindows() { player_.reset(); }

int CAudioForWindows::SetParent(platform::Window* parent, bool show_controls) {
  parent_ = parent;
  // The handle is kept separately, because the notification posts to it rather than to parent_.
  parent_handle_ = parent ? parent->Handle() : 0;
  controls_shown_ = show_controls;
  return 0;
}

bool CAudioForWindows::Open(const std::string& path) {
  if (player_) {
    Close();
  } else {
    player_ = platform::CreateMediaPlayer();
    // The callback captures this and reads player_, so the player is reset first in the
    // destructor.
    player_->SetNotifications({.mode_changed =
                                   [this] {
                                     platform::PostMessage(parent_handle_, kMsgMediaNotifyMode, NotifySource(),
                                                           platform::LPARAM(player_->Mode()));
                                     // The control bar shows the mode, so it is repainted on each
                                     // change.
                                     if (controls_shown_ && parent_) parent_->Invalidate();
                                   },
                               .frame_changed = {},
                               .failed = {}});
  }
  // An open failure is recorded, not returned: the result only says a player exists, and
  // CannotPlay reports the failure.
  open_failed_ = !player_->Open(path);
  return player_ != nullptr;
}

int CAudioForWindows::Close() {
  if (!player_) return 0;
  // Close clears a recorded failure, so the next Open starts clean.
  open_failed_ = false;
  player_->Close();
  return 0;
}

bool CAudioForWindows::Play(bool loop) {
  // The loop flag is stored even when there is no player yet.
  loop_ = loop;
  return player_ && player_->Play();
}

bool CAudioForWindows::Stop() { return player_ && player_->Stop(); }

bool CAudioForWindows::Pause() { return player_ && player_->Pause(); }

int CAudioForWindows::OnNotifyMode(platform::WPARAM source, std::int32_t mode) {
  // Only a stop reported for this instance's source, while looping, plays the sound again.
  if (player_ && source == NotifySource() && mode == platform::kMediaStopped && loop_) player_->Play();
  return 0;
}

platform::MediaMode CAudioForWindows::Mode() const { return player_ ? player_->Mode() : platform::kMediaNotReady; }

bool CAudioForWindows::CannotPlay() const { return !player_ || open_failed_ || player_->HasFailed(); }

bool CAudioForWindows::IsActive() {
  // A sound that cannot be opened never starts, so it is not waited for.
  if (CannotPlay()) return false;
  const platform::MediaMode mode = player_->Mode();
  // Any mode other than paused or stopped counts as active.
  return mode != platform::kMediaPaused && mode != platform::kMediaStopped;
}

int CAudioForWindows::ShowControls(bool show) {
  if (player_) {
    controls_shown_ = show;
    if (parent_) parent_->Invalidate();
  }
  // Always returns 1, with or without a player.
  return 1;
}

std::int64_t CAudioForWindows::GetPosition() const { return player_ ? player_->PositionMs() : 0; }

bool CAudioForWindows::AtEnd() const { return player_ && platform::PlayedToEnd(*player_); }

void CAudioForWindows::DrawControls(platform::DeviceContext& dc, const platform::Rect& client) const {
  if (!player_ || !controls_shown_) return;
  // The bar covers the bottom kMediaControlBarHeight pixels of client; Click uses the same rect,
  // so clicks match what is drawn.
  const platform::Rect bar{client.left, client.bottom - kMediaControlBarHeight, client.right, client.bottom};
  platform::DrawMediaControlBar(dc, bar, player_->Mode(), player_->PositionMs(), player_->LengthMs());
}

bool CAudioForWindows::Click(const platform::Rect& client, platform::Point point) {
  if (!player_ || !controls_shown_) return false;
  const platform::Rect bar{client.left, client.bottom - kMediaControlBarHeight, client.right, client.bottom};
  return platform::ClickMediaControlBar(*player_, bar, point);
}
