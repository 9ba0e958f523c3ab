/*
 * Runs one movie on a platform media player inside a window. Open makes the player on its first
 * call and registers its notifications once. Mode changes repaint the window, frames can supply a
 * picture size learned late, and failures close the movie and report it. movie_box_ is the picture
 * and bounds_ is the picture plus the bar. SetSize and ShowController size the window from
 * whichever of the two applies, and Draw and HandleEvent use the strip between them as the bar.
 * The per-run start state lives in two file-level flags shared by all instances.
 */
#include "objwnd/MediaQuickTime.h"

#include "model/StringResource.h"
#include "objwnd/MediaFile.h"
#include "platform/media/MediaControlBar.h"
#include "platform/media/MediaFrame.h"
#include "platform/win/DeviceContext.h"
#include "platform/win/UiServices.h"
#include "platform/win/Window.h"

using platform::Rect;

namespace {

constexpr std::uint32_t kNoSupportMessage = 32037;
constexpr std::uint32_t kCannotOpenMessage = 32326;

bool g_started = false;
bool g_failed = false;

}  // namespace

void CQuickTime::ShowCannotOpen() {
  platform::ShowMessage(LoadStringResource(kCannotOpenMessage),
                        platform::MB_OK | platform::MB_ICONERROR | platform::MB_TOPMOST, kCannotOpenMessage);
}

void CQuickTime::ReportCannotOpen() {
  // With no window, or when posting fails, the message is shown at once instead of after the
  // current call.
  if (!window_ || !platform::PostMessage(window_, kMsgMovieCannotOpen)) ShowCannotOpen();
}

CQuickTime::CQuickTime() = default;

// The player goes first, while every member its callbacks touch still exists; by declaration order
// it would be destroyed after most of them.
CQuickTime::~CQuickTime() { player_.reset(); }

bool CQuickTime::StartQuickTime() {
  if (g_started) return true;
  if (g_failed) return false;
  // A throwaway player probes for a back-end. The failure sticks, so the message appears only once
  // per run.
  if (!platform::CreateMediaPlayer()->IsAvailable()) {
    g_failed = true;
    platform::ShowMessage(LoadStringResource(kNoSupportMessage), platform::MB_OK, kNoSupportMessage);
    return false;
  }
  g_started = true;
  return true;
}

// Only the started flag is cleared, so a later StartQuickTime probes again unless a failure was
// recorded.
void CQuickTime::ShutdownQuickTime() { g_started = false; }
bool CQuickTime::IsStarted() { return g_started; }
bool CQuickTime::HasFailed() { return g_failed; }

void CQuickTime::ResetStart() {
  g_started = false;
  g_failed = false;
}

int CQuickTime::SetWindow(platform::Window* window) {
  window_ = window;
  return 0;
}

void CQuickTime::DetachWindow() {
  Close();
  window_ = nullptr;
}

int CQuickTime::Open(const std::string& path, bool show_controller, bool loop, int width, int height) {
  // An empty path returns 0 without closing the current movie and without a message.
  if (path.empty()) return 0;
  Close();
  if (!player_) {
    player_ = platform::CreateMediaPlayer();
    player_->SetNotifications({.mode_changed =
                                   [this] {
                                     if (window_) window_->Invalidate();
                                   },
                               .frame_changed = [this] { OnFrame(); },
                               .failed = [this] { OnFailed(); }});
  }
  file_name_ = path;
  // Close has already cleared open_, so a failed open leaves the object closed with no file name.
  if (!player_->Open(path)) {
    file_name_.clear();
    ReportCannotOpen();
    return 0;
  }
  CreateController(show_controller, width, height);
  open_ = true;
  loop_ = loop;
  player_->SetLooping(loop);
  return 1;
}

void CQuickTime::Close() {
  if (open_) {
    open_ = false;
    if (player_) player_->Close();
  }
  file_name_.clear();
}

void CQuickTime::OnFailed() {
  // Failures reported after Close are ignored, so the message is not shown twice.
  if (!open_) return;
  Close();
  if (window_) window_->Invalidate();
  ReportCannotOpen();
}

void CQuickTime::CreateController(bool show_controller, int width, int height) {
  const platform::Size video = player_->VideoSize();
  movie_box_ = Rect::FromSize(0, 0, video.cx, video.cy);
  visible_ = show_controller;
  bar_height_ = platform::kMediaControlBarHeight;
  // A 320×240 movie with bar height h gives bounds 0,0,320,240+h.
  bounds_ = Rect{0, 0, movie_box_.right, movie_box_.bottom + bar_height_};
  movie_height_ = movie_box_.bottom;
  requested_width_ = width;
  requested_height_ = height;
  SetSize(width, height);
}

void CQuickTime::OnFrame() {
  // The back-end may learn the picture's size only once the first frame is decoded.
  if (open_ && movie_box_.IsEmpty()) {
    const platform::Size video = player_->VideoSize();
    if (video.cx > 0 && video.cy > 0) {
      movie_box_ = Rect::FromSize(0, 0, video.cx, video.cy);
      bounds_ = Rect{0, 0, video.cx, video.cy + bar_height_};
      movie_height_ = video.cy;
      SetSize(requested_width_, requested_height_);
    }
  }
  if (window_) window_->Invalidate();
}

int CQuickTime::SetSize(int width, int height) {
  // A width of 0 or less keeps the movie's own size. With the bar shown, the height includes the
  // bar: width 400 and height 300 give a picture 300−h high. With it hidden the bar is added
  // below, so the picture stays 300.
  if (width > 0) {
    bounds_.right = width;
    movie_box_.right = width;
    bounds_.bottom = visible_ ? height : height + bar_height_;
    movie_box_.bottom = bounds_.bottom - bar_height_;
  }
  if (visible_) {
    SizeWindow(bounds_.right, bounds_.bottom);
  } else {
    SizeWindow(movie_box_.right, movie_box_.bottom);
  }
  return 1;
}

void CQuickTime::SizeWindow(int width, int height) {
  // Sizes of 0 or less are ignored, for example while the picture size is still unknown.
  if (!window_ || width <= 0 || height <= 0) return;
  window_->SetSize({width, height});
  if (on_sized_) on_sized_({width, height});
  window_->Invalidate();
}

int CQuickTime::Play() {
  if (!open_ || !player_) return 0;
  // Play returns 0 when the movie is already playing; the loop flag is applied again before each
  // start.
  if (player_->Mode() == platform::kMediaPlaying) return 0;
  player_->SetLooping(loop_);
  return player_->Play() ? 1 : 0;
}

int CQuickTime::Stop() {
  if (!open_ || !player_) return 0;
  player_->Stop();
  return 1;
}

int CQuickTime::Pause() {
  if (!open_ || !player_) return 0;
  // Pausing only acts while playing, but it still reports success.
  if (player_->Mode() == platform::kMediaPlaying) player_->Pause();
  return 1;
}

int CQuickTime::IsPlaying() { return open_ && player_ && player_->Mode() == platform::kMediaPlaying ? 1 : 0; }

int CQuickTime::ShowController(bool show) {
  visible_ = show;
  if (show) {
    SizeWindow(bounds_.right, bounds_.bottom);
  } else {
    SizeWindow(movie_box_.right, movie_box_.bottom);
  }
  return 1;
}

int CQuickTime::GetControllerBarRect(Rect* rect) const {
  if (!rect) return 0;
  *rect = Rect{bounds_.left, movie_box_.bottom, bounds_.right, bounds_.bottom};
  return 1;
}

bool CQuickTime::HandleEvent(platform::Point point) {
  if (!open_ || !player_ || !visible_) return false;
  Rect bar;
  GetControllerBarRect(&bar);
  if (!bar.Contains(point)) return false;
  // Play/pause while not playing goes through Play so that looping is applied; other parts are
  // handled by the shared bar code.
  if (platform::HitMediaControlBar(bar, point) == platform::MediaBarPart::PlayPause &&
      player_->Mode() != platform::kMediaPlaying) {
    Play();
  } else {
    platform::ClickMediaControlBar(*player_, bar, point);
  }
  if (window_) window_->Invalidate();
  // Any click inside the bar is consumed, even one that hits no part of it.
  return true;
}

void CQuickTime::Draw(platform::DeviceContext& dc, int x, int y) {
  if (!open_ || !player_) return;
  platform::DrawMediaFrame(dc, movie_box_.Offset(x, y), *player_);
  if (visible_) {
    Rect bar;
    GetControllerBarRect(&bar);
    platform::DrawMediaControlBar(dc, bar.Offset(x, y), player_->Mode(), player_->PositionMs(), player_->LengthMs());
  }
}
