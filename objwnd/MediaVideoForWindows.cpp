/*
 * Wraps a platform media player for a video object's window. SetParent comes before Open so that
 * size changes and notifications reach the window. Open makes the player once and reuses it, and
 * the player's callbacks post mode changes and redraw the window. size_ holds the picture height
 * plus the bar height when the bar shows; with natural sizing pending it is filled in from the
 * video once the player knows its size. Draw and Click both place the bar with BarRect, so drawing
 * and hit testing agree.
 */
#include "objwnd/MediaVideoForWindows.h"

#include "objwnd/MediaFile.h"
#include "platform/media/MediaControlBar.h"
#include "platform/media/MediaFrame.h"
#include "platform/win/DeviceContext.h"
#include "platform/win/Window.h"

using platform::kMediaControlBarHeight;
using platform::Rect;

CVideoForWindows::CVideoForWindows() = default;

// Resetting here removes the player, whose callbacks use this object's members, before any member
// is destroyed.
CVideoForWindows::~CVideoForWindows() { Destroy(); }

int CVideoForWindows::SetParent(platform::Window* parent) {
  parent_ = parent;
  // The handle is kept apart from the pointer for PostMessage in the mode callback; it is 0
  // without a parent.
  parent_handle_ = parent ? parent->Handle() : 0;
  return 0;
}

void CVideoForWindows::Destroy() { player_.reset(); }

int CVideoForWindows::Open(const std::string& path, bool show_controls, int width, int height) {
  controls_shown_ = show_controls;
  // A second Open keeps the player and its callbacks and only closes the previous clip.
  if (player_) {
    Close();
  } else {
    player_ = platform::CreateMediaPlayer();
    // The callbacks capture this, so they are set once, with the player this object owns.
    player_->SetNotifications({.mode_changed =
                                   [this] {
                                     platform::PostMessage(parent_handle_, kMsgMediaNotifyMode, NotifySource(),
                                                           platform::LPARAM(player_->Mode()));
                                     if (parent_) parent_->Invalidate();
                                   },
                               .frame_changed =
                                   [this] {
                                     // A natural size that Open could not read yet is picked up
                                     // here at the first frame that brings it.
                                     if (natural_pending_) SizeToNatural();
                                     if (parent_) parent_->Invalidate();
                                   },
                               .failed = {}});
  }
  player_->Open(path);
  // A width below 1 asks for the video's natural size and the height is ignored; e.g. a 320 by 240
  // video opened with the bar shown gets 320 by 240 plus kMediaControlBarHeight.
  natural_pending_ = width < 1;
  if (natural_pending_) {
    SizeToNatural();
  } else {
    size_ = {width, height};
    SizeParent();
  }
  return 1;
}

void CVideoForWindows::SizeToNatural() {
  const platform::Size video = player_ ? player_->VideoSize() : platform::Size{};
  // Until the player knows the video size, natural_pending_ stays set and the next frame_changed
  // tries again.
  if (video.cx <= 0 || video.cy <= 0) return;
  natural_pending_ = false;
  size_ = {video.cx, video.cy + (controls_shown_ ? kMediaControlBarHeight : 0)};
  SizeParent();
}

void CVideoForWindows::SizeParent() {
  if (!parent_) return;
  parent_->SetSize(size_);
  // The handler sees the new size after SetSize and before the redraw.
  if (on_sized_) on_sized_(size_);
  parent_->Invalidate();
}

int CVideoForWindows::Close() {
  if (player_) player_->Close();
  return 0;
}

bool CVideoForWindows::Play() { return player_ && player_->Play(); }

bool CVideoForWindows::Stop() { return player_ && player_->Stop(); }

bool CVideoForWindows::Pause() { return player_ && player_->Pause(); }

bool CVideoForWindows::IsPlaying() {
  if (!player_) return false;
  const platform::MediaMode mode = player_->Mode();
  return mode == platform::kMediaPlaying || mode == platform::kMediaSeeking;
}

int CVideoForWindows::ShowControls(bool show) {
  if (!player_) return 1;
  // While natural sizing is pending only the flag changes, and SizeToNatural adds the bar from it
  // later.
  if (show != controls_shown_ && !natural_pending_) {
    size_.cy += show ? kMediaControlBarHeight : -kMediaControlBarHeight;
    // Hiding the bar on a window shorter than the bar leaves height 0.
    if (size_.cy < 0) size_.cy = 0;
    controls_shown_ = show;
    SizeParent();
  }
  controls_shown_ = show;
  if (parent_) parent_->Invalidate();
  return 1;
}

std::int64_t CVideoForWindows::GetPosition() const { return player_ ? player_->PositionMs() : 0; }

bool CVideoForWindows::AtEnd() const { return player_ && platform::PlayedToEnd(*player_); }

void CVideoForWindows::Resize(int width, int height) {
  if (player_) size_ = {width, height};
}

Rect CVideoForWindows::BarRect() const {
  // The bar spans the full width at the bottom of size_; it is an empty rectangle when hidden.
  return controls_shown_ ? Rect{0, size_.cy - kMediaControlBarHeight, size_.cx, size_.cy} : Rect{};
}

void CVideoForWindows::Draw(platform::DeviceContext& dc, int x, int y) {
  if (!player_) return;
  // Clamped at 0 so that a size shorter than the bar draws no picture.
  const int picture_height = size_.cy - (controls_shown_ ? kMediaControlBarHeight : 0);
  platform::DrawMediaFrame(dc, Rect::FromSize(x, y, size_.cx, picture_height > 0 ? picture_height : 0), *player_);
  if (controls_shown_) {
    const Rect bar = BarRect().Offset(x, y);
    platform::DrawMediaControlBar(dc, bar, player_->Mode(), player_->PositionMs(), player_->LengthMs());
  }
}

bool CVideoForWindows::Click(platform::Point point) {
  if (!player_ || !controls_shown_) return false;
  // BarRect is in the object's own coordinates, with no x, y offset as in Draw, so point must be
  // in them too.
  return platform::ClickMediaControlBar(*player_, BarRect(), point);
}
