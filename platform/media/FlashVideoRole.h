#pragma once
// The video player movie ("player.swf") as the Flash stand-in plays it: the file named in the
// movie's variables (FlashVars, or the "loadPlayerVars" properties) plays through the
// platform's media player, and the movie reports as the player movie does: "playerReady" once
// it has loaded, then the player states IDLE, BUFFERING, PLAYING, PAUSED and COMPLETED to the
// function its host registered with "addModelListener" for "STATE", and "onDone" at the end
// when the variables ask for it; a repeating clip plays on with no end. While the clip plays,
// each cue point of the FLV file that playback passes is reported by its name to the function
// registered for "META" (or named by "funcOnEvent"). Commands arrive as "sendEvent" calls: "PLAY"
// (which pauses a playing clip), "PLAYPAUSE" and "STOP". Streamed and web addresses are not played here: the player
// stays IDLE.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/media/FlvCuePoints.h"
#include "platform/media/MediaPlayer.h"
#include "platform/win/Geometry.h"

namespace platform {

class DeviceContext;
class FlashPlayer;
struct MouseEvent;

class FlashVideoRole {
 public:
  explicit FlashVideoRole(FlashPlayer& control);
  ~FlashVideoRole();

  void AddVars(const std::map<std::u16string, std::u16string>& vars);
  // Loads the file and reports "playerReady".
  void Start();
  // Plays when the variables ask for autostart; after the host has heard "playerReady", so it
  // hears every state.
  void Autostart();
  // The answer to an ExternalInterface call, or none for a function the movie does not have.
  std::optional<std::u16string> Call(const std::u16string& name, const std::u16string& request);
  // Reports the cue points that playback has passed since the last poll.
  void PollCuePoints();
  bool HasCuePoints() const { return !cues_.empty(); }
  void Draw(DeviceContext& dc, const Rect& rect);
  void Click(const Rect& client, Point point);

  const std::u16string& State() const { return state_; }
  const std::map<std::u16string, std::u16string>& Vars() const { return vars_; }
  MediaPlayer* Player() const { return player_.get(); }

 private:
  bool Flag(const std::u16string& name) const;
  bool ShowsControlBar() const;
  Rect BarRect(const Rect& rect) const;
  void SendEvent(const std::u16string& event);
  void PlayOrToggle(bool toggle);
  void OnModeChanged();
  void SetState(const std::u16string& state);

  FlashPlayer& control_;
  std::map<std::u16string, std::u16string> vars_;
  std::unique_ptr<MediaPlayer> player_;
  std::u16string state_ = u"IDLE";
  std::u16string state_listener_;
  std::u16string meta_listener_;
  std::vector<FlvCuePoint> cues_;
  std::size_t next_cue_ = 0;
  std::int64_t last_position_ = 0;
  bool play_requested_ = false;
};

}  // namespace platform
