#pragma once
// Plays one ".mov" or ".mp4" movie inside a video object's window, with a controller bar of
// its own under the picture. The movie box is the picture's rectangle from 0,0; the controller
// bounds add the bar below it. A movie that cannot be opened shows message 32326: the message
// is posted to the movie's window (kMsgMovieCannotOpen), whose handler shows it with
// ShowCannotOpen once the call or back-end signal that found the fault has returned, so that
// nothing the box's loop runs can pull the player from under it.
//
// The movie support is started once per run (StartQuickTime): it succeeds when this machine
// has a media back-end, else message 32037 appears once and no movie plays for the rest of
// the run.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/media/MediaPlayer.h"
#include "platform/win/Geometry.h"

namespace platform {
class DeviceContext;
class Window;
}  // namespace platform

class CQuickTime {
 public:
  CQuickTime();
  virtual ~CQuickTime();
  CQuickTime(const CQuickTime&) = delete;
  CQuickTime& operator=(const CQuickTime&) = delete;

  // 1 on success; 0 with message 32326 when the movie cannot be opened (also later, when
  // the back-end finds it cannot decode it).
  virtual int Open(const std::string& path, bool show_controller, bool loop, int width, int height);
  virtual void Close();
  // A click in the window: the controller bar takes it (true) or not.
  virtual bool HandleEvent(platform::Point point);
  virtual int SetWindow(platform::Window* window);
  virtual void DetachWindow();
  virtual int Play();
  virtual int Stop();
  virtual int Pause();
  virtual int IsPlaying();
  virtual int ShowController(bool show);
  virtual int GetControllerBarRect(platform::Rect* rect) const;
  int SetSize(int width, int height);

  bool IsOpen() const { return open_; }
  const platform::Rect& MovieBox() const { return movie_box_; }
  const platform::Rect& ControllerBounds() const { return bounds_; }
  int BarHeight() const { return bar_height_; }
  void SetSizedHandler(std::function<void(platform::Size)> handler) { on_sized_ = std::move(handler); }
  void Draw(platform::DeviceContext& dc, int x, int y);

  // Message 32326.
  static void ShowCannotOpen();

  // Once per run; true when movies can play.
  static bool StartQuickTime();
  static void ShutdownQuickTime();
  static bool IsStarted();
  static bool HasFailed();
  // Forgets the run's start (tests).
  static void ResetStart();

 private:
  void CreateController(bool show_controller, int width, int height);
  void SizeWindow(int width, int height);
  void OnFrame();
  void OnFailed();
  void ReportCannotOpen();

  bool open_ = false;
  std::unique_ptr<platform::MediaPlayer> player_;
  platform::Rect movie_box_;
  platform::Rect bounds_;
  std::string file_name_;
  int movie_height_ = 0;
  int bar_height_ = 0;
  platform::Window* window_ = nullptr;
  bool loop_ = false;
  bool visible_ = false;
  int requested_width_ = 0;
  int requested_height_ = 0;
  std::function<void(platform::Size)> on_sized_;
};
