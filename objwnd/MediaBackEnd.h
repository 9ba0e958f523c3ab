#pragma once
// What a media window asks of the back-end that plays its clip, whichever it is: the video or
// audio back-end, the movie back-end, the streaming-media control or the Flash video player. A
// window has one back-end at a time; each window joins every kind to itself with a small
// adapter of its own (WndVideo.cpp, WndAudio.cpp), which also keeps the window's part of the
// work (its polls, its cursor), so the window calls these and never asks which kind it has.

#include "platform/win/Geometry.h"

namespace platform {
class DeviceContext;
}  // namespace platform

class CMediaBackEnd {
 public:
  CMediaBackEnd() = default;
  virtual ~CMediaBackEnd() = default;
  CMediaBackEnd(const CMediaBackEnd&) = delete;
  CMediaBackEnd& operator=(const CMediaBackEnd&) = delete;

  virtual bool Play() = 0;
  // Stops and rewinds.
  virtual bool Stop() = 0;
  virtual bool Pause() = 0;
  virtual bool IsPlaying() = 0;
  // Draws the clip and its controls into `area`; false when the window draws its own picture
  // there instead.
  virtual bool Draw(platform::DeviceContext& dc, const platform::Rect& area) = 0;
  // A click at `point` of the window: true when the back-end's controls took it.
  virtual bool Click(platform::Point /*point*/) { return false; }
  // Shows or hides the controls under the picture.
  virtual void ShowControls(bool /*shown*/) {}
  // The window was laid out at `size`.
  virtual void AdjustToSize(platform::Size /*size*/) {}
};
