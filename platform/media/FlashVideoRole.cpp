#include "platform/media/FlashVideoRole.h"

#include <algorithm>

#include "platform/media/FlashInvoke.h"
#include "platform/media/FlashPlayer.h"
#include "platform/media/MediaControlBar.h"
#include "platform/system/Utf.h"
#include "platform/win/DeviceContext.h"

namespace platform {
namespace {

// The answer to each call the role serves; a call it does not know gets nullopt instead.
constexpr char16_t kUndefined[] = u"<undefined/>";
// The variables "loadPlayerVars" may carry.
constexpr const char16_t* kPlayerVars[] = {u"file",      u"streamer", u"type",         u"stretching",
                                           u"width",     u"height",   u"displayclick", u"fullscreen",
                                           u"autostart", u"repeat",   u"controlbar",   u"skin"};

// Folds only ASCII a to z, so event names, flags and schemes compare without regard to case.
std::u16string Upper(std::u16string text) {
  for (char16_t& c : text)
    if (c >= u'a' && c <= u'z') c = char16_t(c - u'a' + u'A');
  return text;
}

bool IsRemote(const std::u16string& file) {
  const auto scheme = file.find(u"://");
  return scheme != std::u16string::npos && Upper(file.substr(0, scheme)) != u"FILE";
}

}  // namespace

FlashVideoRole::FlashVideoRole(FlashPlayer& control) : control_(control) {}

FlashVideoRole::~FlashVideoRole() {
  // Replaces the callbacks, which capture this, with empty ones before the role goes away.
  if (player_) player_->SetNotifications({});
}

void FlashVideoRole::AddVars(const std::map<std::u16string, std::u16string>& vars) {
  // A later value replaces an earlier one of the same name; other names stay.
  for (const auto& [name, value] : vars) vars_[name] = value;
}

bool FlashVideoRole::Flag(const std::u16string& name) const {
  const auto it = vars_.find(name);
  if (it == vars_.end()) return false;
  const std::u16string value = Upper(it->second);
  // A missing variable is false, and so is any value but "true", "1" or "always" in any case.
  return value == u"TRUE" || value == u"1" || value == u"ALWAYS";
}

void FlashVideoRole::Start() {
  std::u16string file = vars_.count(u"file") ? vars_.at(u"file") : std::u16string();
  if (file.starts_with(u"file://")) file = file.substr(7);
  const bool streamed = vars_.count(u"streamer") && !vars_.at(u"streamer").empty();
  // Only a local file that is not streamed gets a media player; playerReady is reported whether or
  // not one opened.
  if (!file.empty() && !streamed && !IsRemote(file)) {
    player_ = CreateMediaPlayer();
    if (player_->IsAvailable() && player_->Open(WideToUtf8(file))) {
      player_->SetNotifications({.mode_changed = [this] { OnModeChanged(); },
                                 .frame_changed = [this] { control_.Invalidate(); },
                                 .failed = [this] { OnModeChanged(); }});
    } else {
      // Without a player, every later call does nothing, and no cue points are read.
      player_.reset();
    }
    if (player_) cues_ = ReadFlvCuePointsFile(WideToUtf8(file));
  }
  control_.ReportFlashCall(BuildInvokeWithObject(u"playerReady", {{u"id", u"player"}, {u"client", u"FLASH LNX"}}));
}

void FlashVideoRole::Autostart() {
  if (Flag(u"autostart")) PlayOrToggle(false);
}

std::optional<std::u16string> FlashVideoRole::Call(const std::u16string& name, const std::u16string& request) {
  const std::vector<std::u16string> args = InvokeStringArguments(request);
  if (name == u"sendEvent") {
    if (!args.empty()) SendEvent(Upper(args[0]));
    return kUndefined;
  }
  if (name == u"addModelListener") {
    // Only STATE and META listeners are kept; a later call replaces the earlier name.
    if (args.size() >= 2 && Upper(args[0]) == u"STATE") state_listener_ = args[1];
    if (args.size() >= 2 && Upper(args[0]) == u"META") meta_listener_ = args[1];
    return kUndefined;
  }
  if (name == u"loadPlayerVars") {
    for (const char16_t* id : kPlayerVars) {
      const std::u16string value = InvokeProperty(request, id);
      // An empty property leaves the earlier value in place.
      if (!value.empty()) vars_[id] = value;
    }
    return kUndefined;
  }
  return std::nullopt;
}

void FlashVideoRole::SendEvent(const std::u16string& event) {
  // PLAY toggles as PLAYPAUSE does, so PLAY on a playing clip pauses it.
  if (event == u"PLAY" || event == u"PLAYPAUSE") {
    PlayOrToggle(true);
  } else if (event == u"STOP" && player_) {
    play_requested_ = false;
    player_->Stop();
    SetState(u"IDLE");
  }
}

void FlashVideoRole::PlayOrToggle(bool toggle) {
  if (!player_) return;
  // Autostart passes false and always plays; the toggle goes by the last reported state, not the
  // player's mode.
  if (toggle && state_ == u"PLAYING") {
    player_->Pause();
    OnModeChanged();
    return;
  }
  play_requested_ = true;
  player_->Play();
  OnModeChanged();
}

void FlashVideoRole::OnModeChanged() {
  if (!player_) return;
  // Starting from the current state means a not-ready player without a play request keeps it; a
  // failure wins over any mode.
  std::u16string state = state_;
  if (player_->HasFailed()) {
    state = u"IDLE";
  } else {
    switch (player_->Mode()) {
      case kMediaPlaying:
      case kMediaSeeking: state = u"PLAYING"; break;
      case kMediaPaused: state = u"PAUSED"; break;
      case kMediaStopped: state = player_->AtEnd() ? u"COMPLETED" : u"IDLE"; break;
      case kMediaNotReady:
        if (play_requested_) state = u"BUFFERING";
        break;
    }
  }
  // A repeating clip plays on from its start without an end to report.
  if (state == u"COMPLETED" && Flag(u"repeat")) {
    player_->Play();
    state = u"PLAYING";
  }
  SetState(state);
  // With the request cleared, a later not-ready mode keeps COMPLETED instead of showing BUFFERING.
  if (state == u"COMPLETED") play_requested_ = false;
  control_.Invalidate();
}

void FlashVideoRole::SetState(const std::u16string& state) {
  // The same state twice is reported once; funcOnDone hears COMPLETED besides the state listener.
  if (state == state_) return;
  const std::u16string old = state_;
  state_ = state;
  if (!state_listener_.empty())
    control_.ReportFlashCall(
        BuildInvokeWithObject(state_listener_, {{u"id", u"player"}, {u"oldstate", old}, {u"newstate", state}}));
  const auto on_done = vars_.find(u"funcOnDone");
  if (state == u"COMPLETED" && on_done != vars_.end() && !on_done->second.empty())
    control_.ReportFlashCall(BuildInvokeWithObject(on_done->second, {{u"id", u"player"}, {u"newstate", state}}));
}

void FlashVideoRole::PollCuePoints() {
  if (!player_ || cues_.empty()) return;
  const std::int64_t position = player_->PositionMs();
  // Back at an earlier place (stopped, replayed, moved on the bar): the points after it are due again.
  if (position < last_position_) {
    // With cues at 1000 and 5000 ms and the position back at 3000, next_cue_ becomes 1, so the
    // 5000 cue fires again.
    next_cue_ = std::size_t(std::lower_bound(cues_.begin(), cues_.end(), position,
                                             [](const FlvCuePoint& cue, std::int64_t ms) { return cue.time_ms < ms; }) -
                            cues_.begin());
  }
  last_position_ = position;
  // The position is followed while paused too, so a move back then still resets the cursor.
  if (state_ != u"PLAYING") return;
  std::u16string listener = meta_listener_;
  if (listener.empty() && vars_.count(u"funcOnEvent")) listener = vars_.at(u"funcOnEvent");
  for (; next_cue_ < cues_.size() && cues_[next_cue_].time_ms <= position; ++next_cue_) {
    // Without a listener, due cues are still passed, so they are not reported once one registers.
    if (listener.empty()) continue;
    const FlvCuePoint& cue = cues_[next_cue_];
    // The time is seconds with three decimals: 65042 ms gives "65" and "1042" cut to "042", so
    // "65.042".
    control_.ReportFlashCall(
        BuildInvokeWithObject(listener, {{u"id", u"player"},
                                         {u"type", u"cuepoint"},
                                         {u"name", cue.name},
                                         {u"time", Utf8ToWide(std::to_string(cue.time_ms / 1000) + "." +
                                                              std::to_string(1000 + cue.time_ms % 1000).substr(1))}}));
  }
}

bool FlashVideoRole::ShowsControlBar() const {
  const auto it = vars_.find(u"controlbar");
  return it == vars_.end() || Upper(it->second) != u"NONE";
}

Rect FlashVideoRole::BarRect(const Rect& rect) const {
  // A rectangle no taller than the bar is all bar, leaving no room for the picture.
  if (rect.Height() <= kMediaControlBarHeight) return rect;
  return Rect{rect.left, rect.bottom - kMediaControlBarHeight, rect.right, rect.bottom};
}

void FlashVideoRole::Draw(DeviceContext& dc, const Rect& rect) {
  // Black shows wherever no frame is drawn.
  dc.FillRect(rect, 0x000000);
  Rect display = rect;
  const bool bar = ShowsControlBar();
  if (bar) display.bottom = BarRect(rect).top;
  if (player_ && !display.IsEmpty()) {
    if (Bitmap* frame = player_->CurrentFrame(); frame && !frame->IsEmpty()) {
      DeviceContext source(*frame);
      // The frame is stretched to the display area whatever its proportions.
      dc.StretchBlt(display.left, display.top, display.Width(), display.Height(), source, 0, 0, frame->Width(),
                    frame->Height(), SRCCOPY);
    }
  }
  if (bar)
    DrawMediaControlBar(dc, BarRect(rect), player_ ? player_->Mode() : kMediaNotReady,
                        player_ ? player_->PositionMs() : 0, player_ ? player_->LengthMs() : 0);
}

void FlashVideoRole::Click(const Rect& client, Point point) {
  if (!player_ || !ShowsControlBar()) return;
  // The state is read again only when the bar answers that the click acted.
  if (ClickMediaControlBar(*player_, BarRect(client), point)) OnModeChanged();
}

}  // namespace platform
