#pragma once
// The window of an audio object: its controller picture (a play bar, an icon, a custom image or
// nothing) and its sound, played by one back-end (MediaBackEnd.h): the streaming-media control
// for RealMedia sources, the Flash video player for ".flv" files and the audio back-end for
// every other file. A poll fires the object's media events as playback passes their times and
// trigger 6 (done playing) at the natural end; a looping sound plays again instead. An explicit
// Stop or Pause is not an end. A sound that cannot be played (its file is missing, empty or no
// sound) ends as soon as that is known, once for each time it is played.

#include <cstdint>
#include <memory>

#include "player/Bmp.h"
#include "player/WndObject.h"

class CAudioForWindows;
class CMediaBackEnd;
class CObjAudio;
class CPlate;
class CRealAudio;
class CShockwaveFlash;
class CWndPage;

class CWndAudio : public CWndObject {
 public:
  static constexpr int kPollTimer = 123;
  static constexpr int kFlashRetryTimer = 105;
  // The Flash video player's bar when the object names no skin.
  static constexpr int kFlashBarHeight = 20;
  static constexpr std::uint32_t kPollMs = 500;
  static constexpr std::uint32_t kModeChangePollMs = 200;
  static constexpr int kPlayBarBitmap = 165;
  static constexpr int kPlayBarKnobBitmap = 134;
  static constexpr int kRealPlayBarBitmap = 177;
  static constexpr int kIconBitmap = 163;

  CWndAudio();
  ~CWndAudio() override;

  static std::unique_ptr<CWndObject> Make(CCWObject& model);
  static void RenderObject(CWndPage* page, platform::DeviceContext& dc, CCWObject& model, const CPlate& node, int x,
                           int y);

  bool Play() override;
  bool Stop() override;
  bool Pause() override;
  bool IsPlaying() override;
  bool IsTransparent() override { return picture_.IsTransparent(); }
  void Draw(platform::DeviceContext& dc, int x, int y, bool force) override;
  void GrabBackground() override;
  void ChangeContents(CRes* resource) override;

  // False when no back-end could be made.
  bool OpenAudio(CRes* resource);

  // The back-end of each kind, when it is the window's.
  CAudioForWindows* Mci() const;
  CRealAudio* Real() const;
  CShockwaveFlash* Flash() const;
  bool MediaEventsOff() const { return events_off_; }
  const CBmp& Picture() const { return picture_; }

 protected:
  void OnCreate() override;
  void OnDestroy() override;
  void PaintContent(platform::DeviceContext& dc) override;
  void OnLButtonDown(const platform::MouseEvent& event) override;
  bool OnSetCursor() override;
  void OnTimer(platform::TimerSpace space, int id) override;
  platform::LRESULT OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) override;

 private:
  // The adapters of the back-ends (WndAudio.cpp).
  class MciBackEnd;
  class RealBackEnd;
  class FlashBackEnd;

  CObjAudio& Audio() const;
  bool MakeRealControl();
  void OpenFlashVideo(const std::string& path);
  void OnFlashCall(const std::u16string& request);
  void RemoveBackEnds();
  void Poll();
  void FireDueEvents(std::int64_t position);
  void DonePlaying();
  // Whether the sound cannot be played: no back-end could be made, or the audio back-end could
  // not open or decode its file.
  bool CannotPlay() const;
  // The end of a sound that cannot be played, once for each time it was played.
  void EndUnplayable();
  void OnRealEvent(std::int32_t event, std::int32_t value);
  void SetPlayCursor(bool playing);
  bool UsesPictureCursor() const;

  std::unique_ptr<CMediaBackEnd> back_end_;
  std::int32_t previous_state_ = 0;
  CBmp picture_;
  // Left half: where a frame is composed; right half: the page under the window.
  CBmp background_;
  bool events_off_ = false;
};
