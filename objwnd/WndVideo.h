#pragma once
// The window of a video object. One window serves four back-ends (MediaBackEnd.h), one at a
// time, chosen by the source: the streaming-media control for RealMedia, the movie back-end for
// ".mov" and ".mp4" files, the Flash video player for ".flv" files and YouTube and web
// addresses, and the video back-end for every other file. Polls fire the object's media events
// (video files) and trigger 6 (done playing) at the natural end, the Flash video player's
// reports do the same by name and state; an explicit Stop or Pause is not an end.
// Without a controller a click plays or stops the clip. The module also holds the once-per-
// run media check (MediaSupport.h) that the window runs when it first needs a player.

#include <cstdint>
#include <memory>

#include "player/WndObject.h"

class CMediaBackEnd;
class CObjVideo;
class CPlate;
class CQuickTime;
class CRealAudio;
class CShockwaveFlash;
class CVideoForWindows;
class CWndPage;

class CWndVideo : public CWndObject {
 public:
  static constexpr int kQuickTimePollTimer = 101;
  static constexpr int kMciPollTimer = 102;
  static constexpr int kRealSubclassTimer = 103;
  static constexpr int kRealReshowTimer = 104;
  static constexpr int kFlashRetryTimer = 105;
  static constexpr std::uint32_t kPollMs = 500;
  static constexpr std::uint32_t kModeChangePollMs = 200;
  static constexpr int kDefaultWidth = 320;
  static constexpr int kDefaultHeight = 240;

  CWndVideo();
  ~CWndVideo() override;

  static std::unique_ptr<CWndObject> Make(CCWObject& model);
  static void RenderObject(CWndPage* page, platform::DeviceContext& dc, CCWObject& model, const CPlate& node, int x,
                           int y);

  bool Play() override;
  bool Stop() override;
  bool Pause() override;
  bool IsPlaying() override;
  void Show() override;
  void Draw(platform::DeviceContext& dc, int x, int y, bool force) override;
  void ChangeContents(CRes* resource) override;
  void AdjustToSize() override;
  virtual void ShowControls(bool shown);

  // Width and height below 1 ask for the clip's natural size. False when no back-end could be
  // made.
  bool OpenVideo(CRes* resource, bool controller_shown, int width, int height);

  // The back-end of each kind, when it is the window's.
  CVideoForWindows* Mci() const;
  CQuickTime* QuickTime() const;
  CRealAudio* Real() const;
  CShockwaveFlash* Flash() const;
  std::int32_t PlayerKind() const { return player_kind_; }

 protected:
  void OnCreate() override;
  void OnDestroy() override;
  void PaintContent(platform::DeviceContext& dc) override;
  void OnLButtonDown(const platform::MouseEvent& event) override;
  bool OnSetCursor() override;
  void OnTimer(platform::TimerSpace space, int id) override;
  platform::LRESULT OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) override;

 private:
  // The adapters of the back-ends (WndVideo.cpp).
  class MciBackEnd;
  class MovieBackEnd;
  class RealBackEnd;
  class FlashBackEnd;

  CObjVideo& Video() const;
  // The runtime size once a Size To marked the object, else the object's own size.
  platform::Size ShownSize() const;
  bool ControllerHidden() const;
  bool HasBackEnd() const;
  void RemoveBackEnds();
  bool OpenRealMedia(const std::u16string& source, bool autostart);
  // The Flash video player for a file (UTF-8) or, when empty, the object's address; false when
  // it must not be made (a YouTube source below Flash 9).
  bool SetUpFlash(const std::string& path, bool controller_shown);
  bool AutostartsFlash() const;
  void OnFlashCall(const std::u16string& request);
  void OnRealEvent(std::int32_t event, std::int32_t value);
  void ResizeToClip(bool controls);
  void OnSized(platform::Size size);
  void PollMci();
  void PollQuickTime();
  void DonePlaying();
  void SetPlayCursor(bool playing);

  std::unique_ptr<CMediaBackEnd> back_end_;
  std::string flash_path_;  // the file the Flash player plays, empty for an address
  std::int32_t previous_state_ = 0;
  std::int32_t player_kind_ = 0;
  bool pending_resize_ = false;
  bool pending_play_ = false;
  // The object had no size of its own: the clip's natural size is taken.
  bool size_unset_ = false;
  bool adjusting_ = false;  // laying out at a Size To's size
};
