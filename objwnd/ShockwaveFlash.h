#pragma once
// The Flash control as object windows host it: the control's properties and methods (the
// platform's Flash control), the ExternalInterface requests the windows send, the state the
// audio and video windows keep about the video player movie ("player.swf"), the once-per-run
// Flash probes and the movie frame size.
//
// Animation windows show movies through it (WndAnimImage.h); audio and video windows play
// ".flv" clips through "player.swf": SetUpFlvPlayer makes and configures the control, and
// HandlePlayerCall turns the movie's reports into the player state, done playing (trigger 6,
// once per completion) and named media events.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/media/FlashPlayer.h"
#include "platform/win/Geometry.h"

class CTitleData;
class CRes;

class CShockwaveFlash : public platform::FlashPlayer {
 public:
  // The control ids of the windows' controls.
  static constexpr int kAnimationControlId = 99;
  static constexpr int kAudioControlId = 99;
  static constexpr int kVideoControlId = 201;
  // Flash 8, and the versions above which the video player is configured the Flash 9 way and
  // full screen is allowed.
  static constexpr std::int32_t kFlash8 = 0x7FFFF;
  static constexpr std::int32_t kFlash9Above = 0x80000;
  static constexpr std::int32_t kFullScreenAbove = 0x8FFFF;
  static constexpr std::uint32_t kNoFlashMessage = 32355;
  static constexpr std::uint32_t kFlash9RequiredMessage = 34614;
  static constexpr std::uint32_t kInvalidVariableMessage = 34543;

  CShockwaveFlash();
  ~CShockwaveFlash() override;

  bool Create(platform::Window& parent, int id, const platform::Rect& rect, bool visible);

  // ExternalInterface calls; 1, or 0 when the control raised a dispatch error.
  int CallFlashFunction(const std::u16string& name, const std::u16string& first = {},
                        const std::u16string& second = {});
  void CallFlashFunctionObject(const std::u16string& name, const std::u16string& object);
  // The answer's text between its first '>' and the "</" after it into `result`.
  int CallFlashFunctionResult(const std::u16string& name, const std::u16string& argument, std::u16string& result);

  // The video player movie's state as the host knows it.
  const std::u16string& PlayerState() const { return player_state_; }
  void SetPlayerState(std::u16string state) { player_state_ = std::move(state); }
  bool IsPlayerReady() const { return player_ready_ != 0; }
  bool CompletionReported() const { return completion_reported_ != 0; }

  // Commands of the video player movie.
  int SendPlay() { return CallFlashFunction(u"sendEvent", u"PLAY"); }
  int SendStop() { return CallFlashFunction(u"sendEvent", u"STOP"); }
  // Pauses a playing clip: "PLAY" toggles in Flash 9 mode, "PLAYPAUSE" below. 0 when the clip
  // does not play.
  int SendPause();

  // A report of the video player movie. `wants_done`: the window has done-playing actions;
  // `has_skin`: the object names a skin. `fire_done` runs at a completion not yet reported;
  // `fire_named` runs for a named event while the clip plays.
  struct PlayerCallHandlers {
    bool has_skin = false;
    bool wants_done = false;
    std::function<void()> fire_done;
    std::function<void(const std::u16string& name)> fire_named;
  };
  void HandlePlayerCall(const std::u16string& request, const PlayerCallHandlers& handlers);

  // Probes, each once per run. The animation probe (bit 32); 0 after message 32355.
  static int CheckFlashSupport(CTitleData& title);
  // The audio (control id 99) or video (201) window's probe of Flash video (bit 128), which
  // needs Flash 8 or later; 0 after message 32355.
  static int CheckFlashVideoSupport(CTitleData& title, int control_id);
  static bool HasFlashVideoFailed(int control_id);
  static void ResetProbes();
  // Set whenever a video player control is made: its version is above Flash 9's first.
  static bool IsFlash9Mode();
  static void SetFlash9Mode(bool on);

 private:
  std::u16string player_state_;
  std::int32_t completion_reported_ = 0;
  std::int32_t player_ready_ = 0;
};

// The movie's frame in pixels; 0 with both 0 when the file is no readable movie.
int ReadSwfFrameSize(const std::string& path, int& width, int& height);
bool IsKnownPlayerState(const std::u16string& text);

struct FlvPlayerParams {
  std::u16string file;
  bool flash9 = false;
  platform::Rect rect;  // the player's rectangle
  bool autostart = false;
  bool repeat = false;
  bool report_completion = false;
  bool named_events = false;
  bool control_bar = true;
  bool youtube = false;
  int display_height = 0;
  bool full_screen = false;
};
// Sets the control's FlashVars; the property list for "loadPlayerVars" (empty below Flash 9).
std::u16string BuildFlvPlayerParams(CShockwaveFlash& control, const FlvPlayerParams& params);

// The common set-up of the video player: the control over `rect` in `window`, its movie
// "player.swf" from the temporary folder (embedded titles) or the title's "media" folder, and
// its variables (with the skin's path in Flash 9 mode). Null when the control cannot be made.
std::unique_ptr<CShockwaveFlash> SetUpFlvPlayer(platform::Window& window, CTitleData& title, int control_id,
                                                const platform::Rect& rect, bool visible, const FlvPlayerParams& params,
                                                CRes* skin);
