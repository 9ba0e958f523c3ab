/*
 * Stands in for a streaming-media control on top of a platform media player. Create makes the
 * player and the child window. The player's notifications become posted messages, which OnMessage
 * turns into events for the owner, so the owner hears of a change after the call that caused it.
 * SetSource resolves a ".ram" list to one local file, opens it and may start it. Painting and
 * clicks depend on the controls string, and the per-run probes keep their results in two
 * file-level records.
 */
#include "objwnd/MediaRealAudio.h"

#include <cctype>
#include <fstream>
#include <string_view>

#include "model/MediaSource.h"
#include "model/StringResource.h"
#include "platform/media/MediaControlBar.h"
#include "platform/system/Utf.h"
#include "platform/win/DeviceContext.h"
#include "platform/win/UiServices.h"

using platform::Rect;

namespace {

constexpr std::uint32_t kNoSupportMessage = 32423;
// Posted to itself so that owners hear of a state change after the call that caused it.
constexpr std::uint32_t kMsgPlayStateEvent = platform::WM_USER + 1013;
constexpr std::uint32_t kMsgSizeEvent = platform::WM_USER + 1005;
constexpr char16_t kVersion[] = u"6.0.12 (Marivel media)";

// A non-empty version means the probe passed and failed means it failed for good; both empty means
// no probe has run yet.
struct ProbeResult {
  std::u16string version;
  bool failed = false;
};
ProbeResult g_audio_probe;
ProbeResult g_video_probe;

// Seeking counts as playing; every mode other than playing, seeking and paused reads as stopped.
std::int32_t StateOf(platform::MediaMode mode) {
  switch (mode) {
    case platform::kMediaPlaying:
    case platform::kMediaSeeking: return CRealAudio::kStatePlaying;
    case platform::kMediaPaused: return CRealAudio::kStatePaused;
    default: return CRealAudio::kStateStopped;
  }
}

bool HasScheme(std::string_view text) {
  const auto colon = text.find(':');
  if (colon == std::string_view::npos || colon < 2) return false;
  for (std::size_t i = 0; i < colon; ++i)
    if (!std::isalpha(static_cast<unsigned char>(text[i]))) return false;
  return true;
}

}  // namespace

std::string FirstLocalRamEntry(const std::string& ram_path) {
  std::ifstream list(ram_path);
  const auto slash = ram_path.rfind('/');
  // The folder keeps its trailing slash. Without any slash it is empty, so relative entries stay
  // as written.
  const std::string folder = slash == std::string::npos ? std::string() : ram_path.substr(0, slash + 1);
  std::string line;
  while (std::getline(list, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    std::string entry = line.substr(start);
    if (entry.rfind("file://", 0) == 0) {
      entry = entry.substr(7);
    } else if (entry.rfind("file:", 0) == 0) {
      entry = entry.substr(5);
    } else if (HasScheme(entry)) {
      continue;  // a streamed address
    }
    if (entry.empty()) continue;
    // A relative entry joins the list's folder: "/m/list.ram" with "clip.rm" gives "/m/clip.rm". A
    // list that cannot be read yields no lines and so an empty result.
    return entry.front() == '/' ? entry : folder + entry;
  }
  return {};
}

CRealAudio::CRealAudio() = default;

CRealAudio::~CRealAudio() {
  // The player is released before the window is destroyed, because its callbacks post to and
  // repaint that window.
  player_.reset();
  Destroy();
}

bool CRealAudio::Create(platform::Window& parent, int id, const Rect& rect, bool visible) {
  player_ = platform::CreateMediaPlayer();
  // With no back-end, the window is not created and player_ stays null, so the other calls do
  // nothing and report stopped and size 0.
  if (!player_->IsAvailable()) {
    player_.reset();
    return false;
  }
  player_->SetNotifications({.mode_changed =
                                 [this] {
                                   Post(kMsgPlayStateEvent, 0, platform::LPARAM(GetPlayState()));
                                   Invalidate();
                                 },
                             .frame_changed =
                                 [this] {
                                   // The size event is posted once per source, on the first frame
                                   // with a nonzero width; SetSource clears the flag.
                                   if (!size_reported_ && GetClipWidth() > 0) {
                                     size_reported_ = true;
                                     Post(kMsgSizeEvent);
                                   }
                                   Invalidate();
                                 },
                             .failed = {}});
  platform::WindowParams params;
  params.kind = platform::WindowKind::Child;
  params.parent = &parent;
  params.class_name = u"RealAudioControl";
  params.rect = rect;
  params.control_id = id;
  params.visible = visible;
  return platform::Window::Create(params);
}

void CRealAudio::SetSource(const std::u16string& source) {
  std::string path = platform::WideToUtf8(source);
  // The ".ram" test ignores case and needs at least one character before the suffix.
  if (source.size() > 4 && EqualsNoCaseAscii(std::u16string_view(source).substr(source.size() - 4), u".ram"))
    path = FirstLocalRamEntry(path);
  file_ = path;
  size_reported_ = false;
  if (!player_) return;
  // The result of Open is not checked; with autostart set, playing starts right after.
  player_->Open(file_);
  if (autostart_) player_->Play();
  Invalidate();
}

void CRealAudio::SetControls(const std::u16string& controls) {
  controls_ = controls;
  Invalidate();
}

void CRealAudio::DoPlay() {
  if (player_) player_->Play();
}
void CRealAudio::DoStop() {
  if (player_) player_->Stop();
}
void CRealAudio::DoPause() {
  if (player_) player_->Pause();
}

std::int32_t CRealAudio::GetPlayState() const { return player_ ? StateOf(player_->Mode()) : kStateStopped; }
std::int32_t CRealAudio::GetClipWidth() const { return player_ ? player_->VideoSize().cx : 0; }
std::int32_t CRealAudio::GetClipHeight() const { return player_ ? player_->VideoSize().cy : 0; }
std::u16string CRealAudio::GetVersionInfo() const { return kVersion; }

bool CRealAudio::ShowsPanel() const { return controls_.find(u"ControlPanel") != std::u16string::npos; }
bool CRealAudio::ShowsImage() const { return controls_.find(u"ImageWindow") != std::u16string::npos; }

Rect CRealAudio::PanelRect() const {
  const Rect client = ClientRect();
  // Without the image, the panel takes the whole client area; with it, the panel is the bottom 36
  // pixels.
  if (!ShowsImage()) return client;
  return Rect{0, client.bottom - kControlPanelHeight, client.right, client.bottom};
}

void CRealAudio::OnPaint(platform::DeviceContext& dc) {
  const Rect client = ClientRect();
  dc.FillRect(client, 0x000000);
  if (ShowsImage() && player_) {
    Rect area = client;
    // When both are shown, the image area stops 36 pixels above the bottom, and the frame is
    // stretched to fill it whatever its aspect.
    if (ShowsPanel()) area.bottom -= kControlPanelHeight;
    if (platform::Bitmap* frame = player_->CurrentFrame(); frame && !frame->IsEmpty() && !area.IsEmpty()) {
      platform::DeviceContext source(*frame);
      dc.StretchBlt(area.left, area.top, area.Width(), area.Height(), source, 0, 0, frame->Width(), frame->Height(),
                    platform::SRCCOPY);
    }
  }
  if (ShowsPanel() && player_) {
    const Rect panel = PanelRect();
    dc.FillRect(panel, 0x404040);
    // The bar is centred in the panel: for a bar of height h it starts (36−h)/2 below the panel's
    // top.
    const Rect bar{panel.left, panel.top + (panel.Height() - platform::kMediaControlBarHeight) / 2, panel.right,
                   panel.top + (panel.Height() + platform::kMediaControlBarHeight) / 2};
    platform::DrawMediaControlBar(dc, bar, player_->Mode(), player_->PositionMs(), player_->LengthMs());
  }
}

void CRealAudio::OnLButtonDown(const platform::MouseEvent& event) {
  // While a mouse sink is set, it takes every click and the control panel gets none.
  if (mouse_) {
    mouse_(event);
    return;
  }
  if (!player_ || !ShowsPanel()) return;
  const Rect panel = PanelRect();
  const Rect bar{panel.left, panel.top + (panel.Height() - platform::kMediaControlBarHeight) / 2, panel.right,
                 panel.top + (panel.Height() + platform::kMediaControlBarHeight) / 2};
  platform::ClickMediaControlBar(*player_, bar, event.pos);
}

void CRealAudio::OnLButtonUp(const platform::MouseEvent& event) {
  if (mouse_) mouse_(event);
}

void CRealAudio::OnMouseMove(const platform::MouseEvent& /*event*/) {}

platform::LRESULT CRealAudio::OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) {
  if (message == kMsgPlayStateEvent) {
    if (events_) events_(kEventPlayState, std::int32_t(lparam));
    return 0;
  }
  if (message == kMsgSizeEvent) {
    if (events_) events_(kEventSizeKnown, 0);
    return 0;
  }
  return platform::Window::OnMessage(message, wparam, lparam);
}

bool CRealAudio::Probe(int control_id) {
  // Any id other than 199 uses the video result.
  ProbeResult& probe = control_id == kAudioControlId ? g_audio_probe : g_video_probe;
  if (probe.failed) return false;
  if (!probe.version.empty()) return true;
  // A failure sticks, so each kind shows the message at most once per run until ResetProbes clears
  // both records.
  if (!platform::CreateMediaPlayer()->IsAvailable()) {
    probe.failed = true;
    platform::ShowMessage(LoadStringResource(kNoSupportMessage), platform::MB_OK, kNoSupportMessage);
    return false;
  }
  probe.version = kVersion;
  return true;
}

void CRealAudio::ResetProbes() {
  g_audio_probe = {};
  g_video_probe = {};
}
