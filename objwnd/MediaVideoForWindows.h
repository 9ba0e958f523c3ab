#pragma once
// Plays a video file inside a video object's window. The picture fills the window's area above
// the play bar, which the window shows or hides; the window draws both through Draw and hands
// clicks to Click. With a width below 1 the window takes the video's natural size (plus the bar)
// as soon as the size is known. Mode changes are posted to the window (kMsgMediaNotifyMode).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/media/MediaPlayer.h"
#include "platform/win/Geometry.h"
#include "platform/win/Messages.h"

namespace platform {
class DeviceContext;
class Window;
}  // namespace platform

class CVideoForWindows {
 public:
  CVideoForWindows();
  virtual ~CVideoForWindows();
  CVideoForWindows(const CVideoForWindows&) = delete;
  CVideoForWindows& operator=(const CVideoForWindows&) = delete;

  virtual int SetParent(platform::Window* parent);
  // Drops the player.
  virtual void Destroy();
  // 1 when a player exists afterwards.
  virtual int Open(const std::string& path, bool show_controls, int width, int height);
  virtual int Close();
  virtual bool Play();
  // Stops and rewinds.
  virtual bool Stop();
  virtual bool Pause();
  virtual bool IsPlaying();
  // Shows or hides the play bar; the window grows or shrinks by its height.
  virtual int ShowControls(bool show);

  std::int64_t GetPosition() const;
  void SetTimeFormat(const std::u16string& /*format*/) {}
  bool AtEnd() const;
  // Sizes the picture area with its bar (the window itself keeps its size).
  void Resize(int width, int height);

  bool HasPlayer() const { return player_ != nullptr; }
  bool ControlsShown() const { return controls_shown_; }
  platform::Size GetSize() const { return size_; }
  platform::WPARAM NotifySource() const { return reinterpret_cast<platform::WPARAM>(this); }
  platform::MediaPlayer* Player() const { return player_.get(); }
  // Called after the back-end sized the window.
  void SetSizedHandler(std::function<void(platform::Size)> handler) { on_sized_ = std::move(handler); }

  void Draw(platform::DeviceContext& dc, int x, int y);
  bool Click(platform::Point point);

 private:
  void SizeToNatural();
  void SizeParent();
  platform::Rect BarRect() const;

  platform::Window* parent_ = nullptr;
  platform::WindowHandle parent_handle_ = 0;
  std::unique_ptr<platform::MediaPlayer> player_;
  bool controls_shown_ = false;
  bool natural_pending_ = false;
  platform::Size size_;
  std::function<void(platform::Size)> on_sized_;
};
