#pragma once
// The streaming-media control that plays RealMedia clips (".ra", ".ram", ".rm", ".rmm" and
// streamed addresses) for audio and video windows: a child window with an image area and a
// control panel 36 pixels high, driven by the calls and reporting the events of the control
// it stands in for. Play states: 0 stopped, 3 playing, 4 paused. Events reach the owner
// after the call that caused them returns: 1013 (new play state) and 1005 (the clip's size
// is known).
//
// The once-per-run probes (audio and video keep separate results) succeed when this machine
// has a media back-end; otherwise message 32423 appears once per probe.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/media/MediaPlayer.h"
#include "platform/win/Window.h"

class CRealAudio : public platform::Window {
 public:
  static constexpr int kControlPanelHeight = 36;
  static constexpr std::int32_t kStateStopped = 0;
  static constexpr std::int32_t kStatePlaying = 3;
  static constexpr std::int32_t kStatePaused = 4;
  static constexpr std::int32_t kEventSizeKnown = 1005;
  static constexpr std::int32_t kEventPlayState = 1013;
  static constexpr int kAudioControlId = 199;
  static constexpr int kVideoControlId = 200;

  using EventSink = std::function<void(std::int32_t event, std::int32_t value)>;
  using MouseSink = std::function<void(const platform::MouseEvent& event)>;

  CRealAudio();
  ~CRealAudio() override;

  // A child control of `parent`; false when no media back-end exists.
  bool Create(platform::Window& parent, int id, const platform::Rect& rect, bool visible);

  // The file or address of the clip; for a ".ram" list the first local entry.
  void SetSource(const std::u16string& source);
  // "ControlPanel", "ImageWindow" or "ImageWindow,ControlPanel".
  void SetControls(const std::u16string& controls);
  void DoPlay();
  void DoStop();
  void DoPause();
  std::int32_t GetPlayState() const;
  std::int32_t GetClipWidth() const;
  std::int32_t GetClipHeight() const;
  std::u16string GetVersionInfo() const;
  void SetAutoStart(bool autostart) { autostart_ = autostart; }

  void SetEventSink(EventSink sink) { events_ = std::move(sink); }
  // While set, mouse input over the clip goes there instead (the window's own triggers).
  void SetMouseSink(MouseSink sink) { mouse_ = std::move(sink); }
  bool HasMouseSink() const { return static_cast<bool>(mouse_); }
  const std::u16string& Controls() const { return controls_; }
  const std::string& SourceFile() const { return file_; }

  // The probe for the audio (child id 199) or the video window (200): once per run each.
  static bool Probe(int control_id);
  static void ResetProbes();

 protected:
  void OnPaint(platform::DeviceContext& dc) override;
  void OnLButtonDown(const platform::MouseEvent& event) override;
  void OnLButtonUp(const platform::MouseEvent& event) override;
  void OnMouseMove(const platform::MouseEvent& event) override;
  platform::LRESULT OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) override;

 private:
  bool ShowsPanel() const;
  bool ShowsImage() const;
  platform::Rect PanelRect() const;

  std::unique_ptr<platform::MediaPlayer> player_;
  std::u16string controls_ = u"ControlPanel";
  std::string file_;
  bool autostart_ = false;
  bool size_reported_ = false;
  EventSink events_;
  MouseSink mouse_;
};

// The first local entry of a ".ram" list (a path or a "file:" address, relative to the list's
// folder), or empty.
std::string FirstLocalRamEntry(const std::string& ram_path);
