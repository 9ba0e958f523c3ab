#pragma once
// Plays an animated GIF in a window: each image drawn over the background at its place, with
// the graphic-control delays, transparency and restore-to-background, repeated as the loop
// extension says (a loop count of N plays N + 1 times, 0 forever). When the animation has run
// out the window gets message 3489.
//
// Frames advance on a timer of the user-interface thread, never on a thread of their own, so
// windows are only painted from their thread: a frame is composed into the display picture and
// the window is invalidated; the window's paint draws it with Draw.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/Bitmap.h"
#include "platform/win/DeviceContext.h"
#include "player/Bmp.h"

namespace platform {
class Window;
}

inline constexpr std::uint32_t kMsgAnimDone = 3489;

class CGifAnim {
 public:
  CGifAnim();
  virtual ~CGifAnim();
  CGifAnim(const CGifAnim&) = delete;
  CGifAnim& operator=(const CGifAnim&) = delete;

  // Loads the GIF from the file or, when `data` is given, from that memory block, and shows it
  // at width x height (0 keeps the logical screen's size). A picture of another format plays as
  // one image without delay. False when it does not load.
  bool Load(const std::string& name, const void* data, std::size_t size, int width, int height);
  // A negative value keeps the current one. The animation then shows all of its area.
  void SetSize(int width, int height);
  // The part of its area (display coordinates) that the animation composes and draws, for one
  // far larger than what can show of it; it takes a new background (SetBackground).
  void SetShownPart(const platform::Rect& part);
  const platform::Rect& ShownPart() const { return part_; }
  // The background under the animation: the display-sized area of the picture at (x, y).
  void SetBackground(const CBmp& source, int x, int y);
  void Play(platform::Window& window);
  void Pause();
  // False when nothing ran. Takes effect at once: no frame is drawn after it.
  bool Stop();
  void Draw(platform::DeviceContext& dc, int x, int y);
  bool HasTransparency() const;
  void Free();

  bool IsPlaying() const { return playing_; }
  bool IsPaused() const { return paused_; }
  int Width() const { return display_width_; }
  int Height() const { return display_height_; }
  // Images drawn since the last Play (tests and callers that count passes).
  int FramesDrawn() const { return frames_drawn_; }

  // A GIF's frames stacked top to bottom in one picture, each band the logical screen's size,
  // in mask mode when a frame is transparent. False when it does not load or holds no frames.
  static bool LoadGifStrip(const std::string& name, CBmp& strip, int* frame_count, const void* data, std::size_t size);

  // Advances the animation by one step: draws the next image and answers the delay before the
  // step after it (negative when the animation has ended or was stopped). Driven by the timer.
  int Step();

 private:
  struct Frame;
  class TimerWindow;

  bool DrawFrame(const Frame& frame);
  void RestoreBackground();
  void Finish();
  void Schedule(int delay_ms);

  std::vector<Frame> records_;
  int screen_width_ = 0;
  int screen_height_ = 0;
  bool any_transparent_ = false;
  // Left: where frames are composed; right (when transparent): the clean background. Both
  // pictures hold only part_ of the display area.
  CBmp composition_;
  CBmp display_;
  int display_width_ = 0;
  int display_height_ = 0;
  platform::Rect part_;
  platform::Window* window_ = nullptr;
  std::unique_ptr<TimerWindow> timer_;
  bool playing_ = false;
  bool paused_ = false;
  // The delay before the next step ran out while paused.
  bool step_due_ = false;
  bool drawn_ = false;
  // Walk state.
  std::size_t current_ = 0;
  std::size_t restart_ = 0;
  bool loop_seen_ = false;
  int loop_count_ = 0;
  int passes_ = 0;
  int pending_delay_ = 0;
  bool frame_transparent_ = false;
  bool frame_restores_ = false;
  bool restore_pending_ = false;
  int frames_drawn_ = 0;
  int frames_at_pass_start_ = 0;  // frames_drawn_ when the pass began
};
