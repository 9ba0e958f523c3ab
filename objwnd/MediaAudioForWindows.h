#pragma once
// Plays a sound file for an audio window or a page's background sound. The player behind it
// is made by the first Open and re-opened by later ones; its mode changes are posted to the
// parent (kMsgMediaNotifyMode), which passes them to OnNotifyMode so that a looping sound
// starts again when it stops. With the controls shown the parent draws the play bar
// (DrawControls) and hands clicks on it to Click.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/media/MediaPlayer.h"
#include "platform/win/Geometry.h"
#include "platform/win/Messages.h"

namespace platform {
class DeviceContext;
class Window;
}  // namespace platform

class CAudioForWindows {
 public:
  CAudioForWindows();
  virtual ~CAudioForWindows();
  CAudioForWindows(const CAudioForWindows&) = delete;
  CAudioForWindows& operator=(const CAudioForWindows&) = delete;

  virtual int SetParent(platform::Window* parent, bool show_controls);
  // True when a player exists afterwards (a file that cannot be played stays silent).
  virtual bool Open(const std::string& path);
  virtual int Close();
  virtual bool Play(bool loop);
  // Stops and rewinds; the loop flag stays.
  virtual bool Stop();
  virtual bool Pause();
  virtual int OnNotifyMode(platform::WPARAM source, std::int32_t mode);
  // Playing, seeking, opening and not ready count as active; a sound that cannot be opened
  // or decoded never does.
  virtual bool IsActive();
  // The file could not be opened, or the back-end found it cannot decode it.
  bool CannotPlay() const;
  virtual int ShowControls(bool show);

  std::int64_t GetPosition() const;
  // Positions are always in milliseconds.
  void SetTimeFormat(const std::u16string& /*format*/) {}
  bool AtEnd() const;

  bool HasPlayer() const { return player_ != nullptr; }
  bool ControlsShown() const { return controls_shown_; }
  bool Looping() const { return loop_; }
  platform::WPARAM NotifySource() const { return reinterpret_cast<platform::WPARAM>(this); }
  platform::MediaMode Mode() const;
  // The play bar at the bottom of `client`.
  void DrawControls(platform::DeviceContext& dc, const platform::Rect& client) const;
  bool Click(const platform::Rect& client, platform::Point point);

 private:
  platform::Window* parent_ = nullptr;
  platform::WindowHandle parent_handle_ = 0;
  std::unique_ptr<platform::MediaPlayer> player_;
  bool controls_shown_ = false;
  bool loop_ = false;
  bool open_failed_ = false;
};
