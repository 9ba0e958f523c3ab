/*
 * Hosts the Flash control for object windows: builds ExternalInterface request XML, turns the
 * video player movie's reports into per-control state, and runs the Flash probes. The probes keep
 * their results in three file-level records (animation, audio, video) and one Flash 9 mode flag,
 * shared by every control until ResetProbes. SetUpFlvPlayer must create the control before it
 * reads the version and sets the mode, and BuildFlvPlayerParams follows that mode through
 * params.flash9. HandlePlayerCall then updates each control's player_state_ and completion flag
 * from the movie's requests.
 */
#include "objwnd/ShockwaveFlash.h"

#include "model/MediaSource.h"
#include "model/ResPath.h"
#include "model/StringResource.h"
#include "model/TitleData.h"
#include "objwnd/MediaFile.h"
#include "platform/media/SwfHeader.h"
#include "platform/system/Folders.h"
#include "platform/system/Utf.h"
#include "platform/win/UiServices.h"
#include "player/App.h"

namespace {

// One probe's outcome: version is nonzero after a success and failed is set after the message;
// both clear means not probed yet.
struct ProbeResult {
  std::int32_t version = 0;
  bool failed = false;
};
ProbeResult g_animation_probe;
ProbeResult g_audio_probe;
ProbeResult g_video_probe;
// Shared by every control: set by each SetUpFlvPlayer and read by SendPause and HandlePlayerCall.
bool g_flash9_mode = false;

std::u16string Number(int value) { return platform::Utf8ToWide(std::to_string(value)); }

std::u16string Request(const std::u16string& name, const std::u16string& arguments) {
  // The name and arguments are inserted unchanged, so callers pass ready XML fragments.
  return u"<invoke name=\"" + name + u"\" returntype=\"xml\"><arguments>" + arguments + u"</arguments></invoke>";
}

std::u16string StringProperty(const std::u16string& id, const std::u16string& value) {
  return u"<property id=\"" + id + u"\"><string>" + value + u"</string></property>";
}

// The probe is marked failed, so later checks return 0 without showing the message again.
void NoFlash(ProbeResult& probe) {
  probe.failed = true;
  platform::ShowMessage(LoadStringResource(CShockwaveFlash::kNoFlashMessage), platform::MB_OK,
                        CShockwaveFlash::kNoFlashMessage);
}

bool IsEmbeddedTitle() {
  if (!HasAppCommon()) return false;
  // Only a CApp can be embedded; any other app type counts as not embedded.
  const auto* app = dynamic_cast<const CApp*>(&AppCommon());
  return app && app->IsEmbedded();
}

}  // namespace

CShockwaveFlash::CShockwaveFlash() = default;
CShockwaveFlash::~CShockwaveFlash() = default;

bool CShockwaveFlash::Create(platform::Window& parent, int id, const platform::Rect& rect, bool visible) {
  return CreateControl(parent, id, rect, visible);
}

int CShockwaveFlash::CallFlashFunction(const std::u16string& name, const std::u16string& first,
                                       const std::u16string& second) {
  std::u16string arguments;
  if (!first.empty()) arguments += u"<string>" + first + u"</string>";
  // The second argument is sent only together with a first; e.g. ("f", "", "x") sends no arguments
  // at all.
  if (!first.empty() && !second.empty()) arguments += u"<string>" + second + u"</string>";
  try {
    CallFunction(Request(name, arguments));
  } catch (const platform::FlashDispatchError&) {
    // A dispatch error becomes 0 and does not propagate to the window.
    return 0;
  }
  return 1;
}

void CShockwaveFlash::CallFlashFunctionObject(const std::u16string& name, const std::u16string& object) {
  try {
    CallFunction(Request(name, u"<object>" + object + u"</object>"));
  } catch (const platform::FlashDispatchError&) {
    // The answer is not used; a movie without the function leaves nothing to do.
  }
}

int CShockwaveFlash::CallFlashFunctionResult(const std::u16string& name, const std::u16string& argument,
                                             std::u16string& result) {
  std::u16string answer;
  try {
    answer = CallFunction(Request(name, argument.empty() ? std::u16string() : u"<string>" + argument + u"</string>"));
  } catch (const platform::FlashDispatchError&) {
    result.clear();
    return 0;
  }
  // Takes the text after the first '>' up to the next "</": "<string>abc</string>" gives open 7
  // and close 11, so substr(8, 3) is "abc". An answer without '>' gives an empty result but still
  // returns 1.
  const auto open = answer.find(u'>');
  if (open == std::u16string::npos) {
    result.clear();
    return 1;
  }
  const auto close = answer.find(u"</", open + 1);
  result = answer.substr(open + 1, close == std::u16string::npos ? std::u16string::npos : close - open - 1);
  return 1;
}

int CShockwaveFlash::SendPause() {
  // The state must be exactly "PLAYING"; otherwise nothing is sent and 0 is returned.
  if (player_state_ != u"PLAYING") return 0;
  return CallFlashFunction(u"sendEvent", g_flash9_mode ? u"PLAY" : u"PLAYPAUSE");
}

void CShockwaveFlash::HandlePlayerCall(const std::u16string& request, const PlayerCallHandlers& handlers) {
  // Listeners are added at the first playerReady, or at every one when a skin is named; completion
  // is re-armed for the new clip.
  if (request.find(u"playerReady") != std::u16string::npos && (handlers.has_skin || !player_ready_)) {
    CallFlashFunction(u"addModelListener", u"STATE", u"OnStateChange");
    CallFlashFunction(u"addModelListener", u"META", u"onEvent");
    completion_reported_ = 0;
    player_ready_ = 1;
  }
  // With done actions every request is scanned for a new state, not only the OnStateChange
  // callbacks.
  if (handlers.wants_done || request.find(u"OnStateChange") != std::u16string::npos) {
    static constexpr std::u16string_view kOpen = u"<property id=\"newstate\"><string>";
    std::u16string state;
    if (const auto start = request.find(kOpen); start != std::u16string::npos) {
      const auto body = start + kOpen.size();
      const auto end = request.find(u"</string>", body);
      if (end != std::u16string::npos) state = request.substr(body, end - body);
    }
    // A missing or unknown state leaves player_state_ as it was; a change of state re-arms
    // completion, so each COMPLETED reached from another state fires done once.
    if (IsKnownPlayerState(state)) {
      if (!EqualsNoCaseAscii(state, player_state_)) completion_reported_ = 0;
      player_state_ = state;
    }
    // Outside Flash 9 mode done fires only on the movie's onDone call, which the FlashVars ask for
    // through funcOnDone.
    if (EqualsNoCaseAscii(player_state_, u"COMPLETED") && !completion_reported_ &&
        (g_flash9_mode || request.find(u"onDone") != std::u16string::npos)) {
      completion_reported_ = 1;
      // Done playing may change the page and take this control with it: nothing follows.
      if (handlers.fire_done) handlers.fire_done();
      return;
    }
  }
  // Named events are passed on only while the clip plays and a handler exists; the name is the
  // request's "name" property.
  if (request.find(u"onEvent") != std::u16string::npos && player_state_ == u"PLAYING" && handlers.fire_named) {
    static constexpr std::u16string_view kOpen = u"<property id=\"name\"><string>";
    const auto start = request.find(kOpen);
    if (start == std::u16string::npos) return;
    const auto body = start + kOpen.size();
    const auto end = request.find(u"</string>", body);
    if (end != std::u16string::npos) handlers.fire_named(request.substr(body, end - body));
  }
}

int CShockwaveFlash::CheckFlashSupport(CTitleData& title) {
  ProbeResult& probe = g_animation_probe;
  // Also 1 when the title needs no Flash or the probe already succeeded; only a recorded failure
  // returns 0.
  if (!(title.GetRequiredPlayers() & kPlayerFlash) || probe.failed || probe.version != 0) return probe.failed ? 0 : 1;
  CShockwaveFlash control;
  // A platform version of 0 fails the probe before the control is asked for its own version.
  if (platform::FlashControlVersion() == 0) {
    NoFlash(probe);
    return 0;
  }
  probe.version = control.GetFlashVersion();
  return 1;
}

int CShockwaveFlash::CheckFlashVideoSupport(CTitleData& title, int control_id) {
  // Any id other than kVideoControlId uses the audio probe, and kAnimationControlId has the same
  // value as kAudioControlId.
  ProbeResult& probe = control_id == kVideoControlId ? g_video_probe : g_audio_probe;
  if (!(title.GetRequiredPlayers() & kPlayerFlashVideo) || probe.failed || probe.version != 0)
    return probe.failed ? 0 : 1;
  CShockwaveFlash control;
  // The probe fails when the control's version is kFlash8 or lower; on success the version is read
  // again and stored.
  if (platform::FlashControlVersion() == 0 || control.GetFlashVersion() <= kFlash8) {
    NoFlash(probe);
    return 0;
  }
  probe.version = control.GetFlashVersion();
  return 1;
}

bool CShockwaveFlash::HasFlashVideoFailed(int control_id) {
  return (control_id == kVideoControlId ? g_video_probe : g_audio_probe).failed;
}

void CShockwaveFlash::ResetProbes() {
  g_animation_probe = {};
  g_audio_probe = {};
  g_video_probe = {};
  // The mode is cleared too, so the next SetUpFlvPlayer sets it anew.
  g_flash9_mode = false;
}

bool CShockwaveFlash::IsFlash9Mode() { return g_flash9_mode; }
void CShockwaveFlash::SetFlash9Mode(bool on) { g_flash9_mode = on; }

int ReadSwfFrameSize(const std::string& path, int& width, int& height) {
  const platform::SwfHeaderResult read = platform::ReadSwfHeaderFile(path);
  if (!read.header) {
    // Both are zeroed, so callers can use them even on failure.
    width = height = 0;
    return 0;
  }
  width = read.header->width;
  height = read.header->height;
  return 1;
}

bool IsKnownPlayerState(const std::u16string& text) {
  // Matches one of the five states without regard to case.
  for (const char16_t* state : {u"PAUSED", u"BUFFERING", u"IDLE", u"PLAYING", u"COMPLETED"})
    if (EqualsNoCaseAscii(text, state)) return true;
  return false;
}

std::u16string BuildFlvPlayerParams(CShockwaveFlash& control, const FlvPlayerParams& p) {
  const int width = p.rect.right - p.rect.left;
  const int height = p.rect.bottom - p.rect.top;
  std::u16string list;
  if (p.flash9) {
    std::u16string file = p.file;
    std::u16string streamer;
    if (file.size() >= 4 && EqualsNoCaseAscii(std::u16string_view(file).substr(0, 4), u"rtmp")) {
      const auto slash = file.rfind(u'/');
      if (slash != std::u16string::npos) {
        streamer = file.substr(0, slash);
        file = file.substr(slash + 1);
      }
    }
    // In Flash 9 mode the player takes these settings from the list that loadPlayerVars loads.
    list += StringProperty(u"file", file);
    if (!streamer.empty()) list += StringProperty(u"streamer", streamer);
    list += StringProperty(u"type", p.youtube ? u"youtube" : u"flv");
    list += StringProperty(u"stretching", u"exactfit");
    list += u"<property id=\"width\"><number>" + Number(width) + u"</number></property>";
    list += u"<property id=\"height\"><number>" + Number(height) + u"</number></property>";
    list += StringProperty(u"displayclick", u"none");
    if (p.full_screen) list += u"<property id=\"fullscreen\"><true/></property>";
    if (p.autostart) list += u"<property id=\"autostart\"><true/></property>";
    if (p.repeat) list += StringProperty(u"repeat", u"always");
    if (!p.control_bar) list += StringProperty(u"controlbar", u"none");
  }
  // FlashVars are set in every mode and carry the unsplit file; without a control bar,
  // displayheight gives the picture's height.
  std::u16string vars = u"file=" + p.file + u"&enablejs=true&overstretch=fit" +
                        (p.full_screen ? u"&usefullscreen=true" : u"") + u"&width=" + Number(width) + u"&height=" +
                        Number(height) + u"&" + (p.autostart ? u"&autostart=true" : u"") +
                        (p.named_events ? u"&funcOnEvent=onEvent" : u"") + (p.repeat ? u"&repeat=true" : u"") +
                        (p.report_completion ? u"&funcOnDone=onDone" : u"") +
                        (p.control_bar ? std::u16string() : u"&displayheight=" + Number(p.display_height));
  control.SetFlashVars(vars);
  return list;
}

std::unique_ptr<CShockwaveFlash> SetUpFlvPlayer(platform::Window& window, CTitleData& title, int control_id,
                                                const platform::Rect& rect, bool visible, const FlvPlayerParams& params,
                                                CRes* skin) {
  // Embedded titles use the copy in the temporary folder, others the one in the title's media
  // folder.
  const std::u16string movie =
      platform::Utf8ToWide(IsEmbeddedTitle() ? platform::TemporaryFolder() + "/player.swf"
                                             : LocalResourcePath(title.GetTitleFolder() + u"\\media\\player.swf"));
  std::u16string skin_path;
  if (skin) skin_path = platform::Utf8ToWide(MediaFilePath(*skin));
  auto control = std::make_unique<CShockwaveFlash>();
  // The control is created first because the mode below depends on its version.
  if (!control->Create(window, control_id, rect, visible)) return nullptr;
  control->DisableLocalSecurity();
  // The mode is file-level, so the control set up last decides it for all of them.
  CShockwaveFlash::SetFlash9Mode(control->GetFlashVersion() > CShockwaveFlash::kFlash9Above);
  control->SetMovie(movie);
  FlvPlayerParams p = params;
  // The caller's flash9 is replaced by the mode just set.
  p.flash9 = CShockwaveFlash::IsFlash9Mode();
  std::u16string list = BuildFlvPlayerParams(*control, p);
  if (p.flash9) {
    if (!skin_path.empty()) list += StringProperty(u"skin", skin_path);
    // Only Flash 9 players get the property list and skin; below that mode the FlashVars alone
    // configure the movie.
    control->CallFlashFunctionObject(u"loadPlayerVars", list);
  }
  return control;
}
