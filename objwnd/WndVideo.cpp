#include "objwnd/WndVideo.h"

#include "model/Action.h"
#include "model/MediaSource.h"
#include "model/ObjMedia.h"
#include "model/Plate.h"
#include "model/Res.h"
#include "model/ResPath.h"
#include "model/StringResource.h"
#include "model/TitleData.h"
#include "objwnd/MediaFile.h"
#include "objwnd/MediaQuickTime.h"
#include "objwnd/MediaRealAudio.h"
#include "objwnd/MediaSupport.h"
#include "objwnd/MediaVideoForWindows.h"
#include "objwnd/ShockwaveFlash.h"
#include "platform/system/Utf.h"
#include "platform/win/UiServices.h"
#include "player/ActionRecord.h"
#include "player/AppCommon.h"
#include "player/PageMessages.h"
#include "player/PageRender.h"
#include "player/WndObjectPage.h"
#include "player/WndPage.h"

using platform::DeviceContext;
using platform::Rect;
using platform::TimerSpace;

namespace {

std::u16string ExtensionOf(const std::u16string& path) {
  const auto dot = path.rfind(u'.');
  const auto slash = path.find_last_of(u"/\\");
  if (dot == std::u16string::npos || (slash != std::u16string::npos && dot < slash)) return {};
  return path.substr(dot);
}

}  // namespace

CWndVideo::CWndVideo() = default;

CWndVideo::~CWndVideo() { Destroy(); }

std::unique_ptr<CWndObject> CWndVideo::Make(CCWObject& model) {
  if (!dynamic_cast<CObjVideo*>(&model)) return nullptr;
  return std::make_unique<CWndVideo>();
}

CObjVideo& CWndVideo::Video() const { return static_cast<CObjVideo&>(*GetModelObject()); }

bool CWndVideo::ControllerHidden() const { return Video().controller_shown == 0; }

bool CWndVideo::HasBackEnd() const { return real_ || quick_time_ || mci_; }

void CWndVideo::OnCreate() {
  CObjVideo& video = Video();
  size_unset_ = false;
  if (video.GetStoredX() == -1) {
    const Rect placed = FitRectInPage(kDefaultWidth, kDefaultHeight);
    video.SetRect(ObjectRect{placed.left, placed.top, placed.right, placed.bottom});
    Move(placed);
    size_unset_ = true;
  }
  if (video.source_kind == kSourceRealMedia && !video.address.empty()) {
    OpenRealMedia(video.address, false);
  } else if (video.IsYouTubeSource() || video.IsWebVideoSource()) {
    OpenVideo(nullptr, video.controller_shown != 0, video.GetWidth(), video.GetHeight());
  } else {
    CRes* resource = video.GetResource();
    const bool flv = resource && IsFlvFile(resource->GetFullPath());
    const bool natural = size_unset_ && !flv;
    OpenVideo(resource, video.controller_shown != 0, natural ? -1 : video.GetWidth(), natural ? -1 : video.GetHeight());
  }
  for (auto& event : video.media_events) event->fired = 0;
  if (HasBackEnd() && video.autostart) Play();
  if (CRes* resource = video.GetResource()) {
    FileStamp() = 0;
    HasFileChanged(ResourceFilePath(*resource), &FileStamp());
  }
}

void CWndVideo::OnDestroy() {
  KillTimer(TimerSpace::Fixed, kQuickTimePollTimer);
  KillTimer(TimerSpace::Fixed, kMciPollTimer);
  KillTimer(TimerSpace::Fixed, kFlashRetryTimer);
  RemoveBackEnds();
  CWndObject::OnDestroy();
}

void CWndVideo::RemoveBackEnds() {
  if (quick_time_) quick_time_->DetachWindow();
  quick_time_.reset();
  mci_.reset();
  real_.reset();
  flash_.reset();
  player_kind_ = kVideoPlayerNone;
}

void CWndVideo::OnSized(platform::Size size) {
  if (adjusting_) return;
  CObjVideo& video = Video();
  video.SetWidth(size.cx);
  video.SetHeight(size.cy);
}

bool CWndVideo::OpenVideo(CRes* resource, bool controller_shown, int width, int height) {
  if (!resource) {
    RemoveBackEnds();
    const CObjVideo& video = Video();
    if (video.IsYouTubeSource() || video.IsWebVideoSource()) SetUpFlash({}, controller_shown);
    return true;
  }
  const std::string path = MediaFilePath(*resource);
  const std::u16string wide = platform::Utf8ToWide(path);
  player_kind_ = wide.empty() ? kVideoPlayerNone : GetVideoPlayerKind(ExtensionOf(wide));
  CTitleData& title = Video().GetTitle();
  if (IsRealMediaFile(wide)) {
    mci_.reset();
    flash_.reset();
    if (quick_time_) quick_time_->DetachWindow();
    quick_time_.reset();
    return OpenRealMedia(wide, true);
  }
  if (player_kind_ == kVideoPlayerQuickTime) {
    mci_.reset();
    real_.reset();
    flash_.reset();
    title.AddRequiredPlayers(kPlayerQuickTime);
    CheckMediaSupport(title);
    if (CQuickTime::HasFailed() || !CQuickTime::IsStarted()) return true;
    if (!quick_time_) {
      quick_time_ = std::make_unique<CQuickTime>();
      quick_time_->SetSizedHandler([this](platform::Size size) { OnSized(size); });
    }
    quick_time_->SetWindow(this);
    quick_time_->Open(path, controller_shown, Video().loop != 0, width, height);
    return true;
  }
  if (IsFlvFile(wide)) {
    mci_.reset();
    if (quick_time_) quick_time_->DetachWindow();
    quick_time_.reset();
    SetUpFlash(path, controller_shown);
    return true;
  }
  if (quick_time_) quick_time_->DetachWindow();
  quick_time_.reset();
  real_.reset();
  flash_.reset();
  title.AddRequiredPlayers(kPlayerMci);
  CheckMediaSupport(title);
  if (!mci_) {
    mci_ = std::make_unique<CVideoForWindows>();
    mci_->SetSizedHandler([this](platform::Size size) { OnSized(size); });
  }
  mci_->SetParent(this);
  mci_->Open(path, controller_shown, width, height);
  previous_state_ = 0;
  Invalidate();
  return true;
}

bool CWndVideo::SetUpFlash(const std::string& path, bool controller_shown) {
  CObjVideo& video = Video();
  CTitleData& title = video.GetTitle();
  flash_.reset();
  flash_path_ = path;
  title.AddRequiredPlayers(kPlayerFlashVideo);
  CheckMediaSupport(title);
  if (CShockwaveFlash::HasFlashVideoFailed(CShockwaveFlash::kVideoControlId)) return true;
  int width = video.GetWidth(), height = video.GetHeight();
  if (video.sized && video.runtime_size.x > 0 && video.runtime_size.y > 0) {
    width = video.runtime_size.x;
    height = video.runtime_size.y;
    SetSize({width, height});
    video.sized = false;
  }
  const bool youtube = video.IsYouTubeSource();
  FlvPlayerParams params;
  params.file = path.empty() ? video.address : platform::Utf8ToWide(path);
  params.rect = Rect::FromSize(0, 0, width, height);
  params.autostart = AutostartsFlash();
  params.repeat = video.loop != 0;
  params.report_completion = (GetTriggerMask() & (1u << kTriggerDonePlaying)) != 0;
  params.named_events = !video.media_events.empty();
  params.control_bar = controller_shown;
  params.youtube = youtube;
  params.display_height = height;
  params.full_screen = platform::FlashControlVersion() > CShockwaveFlash::kFlash9Above;
  flash_ = SetUpFlvPlayer(*this, title, CShockwaveFlash::kVideoControlId, params.rect, true, params, video.skin.Get());
  if (!flash_) return true;
  flash_->SetAllowScriptAccess(u"always");
  if (flash_->GetFlashVersion() > CShockwaveFlash::kFullScreenAbove) flash_->SetAllowFullScreen(u"true");
  if (youtube && !CShockwaveFlash::IsFlash9Mode()) {
    flash_.reset();
    platform::ShowMessage(LoadStringResource(CShockwaveFlash::kFlash9RequiredMessage), platform::MB_OK,
                          CShockwaveFlash::kFlash9RequiredMessage);
    return false;
  }
  flash_->SetFlashCallSink([this](const std::u16string& request) { OnFlashCall(request); });
  return true;
}

// Autostart: the object's flag, or a show action of the initially visible object that plays it
// at once.
bool CWndVideo::AutostartsFlash() const {
  const CObjVideo& video = Video();
  if (video.autostart) return true;
  if (!video.IsInitiallyVisible()) return false;
  for (const auto& child : video.Children()) {
    const auto* action = dynamic_cast<const CAction*>(child.get());
    if (action && action->trigger == kTriggerShow && action->main_item.action_type == kActionPlay &&
        action->main_item.target == &video && action->delay == 0)
      return true;
  }
  return false;
}

void CWndVideo::OnFlashCall(const std::u16string& request) {
  if (!flash_) return;
  CShockwaveFlash::PlayerCallHandlers handlers;
  handlers.has_skin = Video().skin.Get() != nullptr;
  handlers.wants_done = (GetTriggerMask() & (1u << kTriggerDonePlaying)) != 0;
  handlers.fire_done = [this] { FireTrigger(kTriggerDonePlaying, 0); };
  handlers.fire_named = [this](const std::u16string& name) {
    if (!GetPage()) return;
    CObjVideo& video = Video();
    for (auto& event : video.media_events) {
      if (event->name != name) continue;
      event->fired = 1;
      GetPage()->RequestAction(ActionRecord(event->item, &video));
    }
  };
  flash_->HandlePlayerCall(request, handlers);
}

bool CWndVideo::PlayFlash() {
  if (flash_->PlayerState() == u"PLAYING") return false;
  flash_->Show(true);
  if (CShockwaveFlash::IsFlash9Mode()) {
    if (!flash_->IsPlayerReady()) {
      SetTimer(TimerSpace::Fixed, kFlashRetryTimer, kPollMs);
      return false;
    }
    flash_->SetPlayerState(u"PLAYING");
    return flash_->SendPlay() != 0;
  }
  if (flash_->SendPlay()) {
    flash_->SetPlayerState(u"PLAYING");
    return true;
  }
  SetTimer(TimerSpace::Fixed, kFlashRetryTimer, kPollMs);
  return false;
}

bool CWndVideo::OpenRealMedia(const std::u16string& source, bool autostart) {
  CTitleData& title = Video().GetTitle();
  title.AddRequiredPlayers(kPlayerRealMedia);
  if (!CheckMediaSupport(title)) return false;
  if (!real_) {
    auto control = std::make_unique<CRealAudio>();
    const CObjVideo& video = Video();
    if (!control->Create(*this, CRealAudio::kVideoControlId, Rect::FromSize(0, 0, video.GetWidth(), video.GetHeight()),
                         true))
      return false;
    control->SetEventSink([this](std::int32_t event, std::int32_t value) { OnRealEvent(event, value); });
    real_ = std::move(control);
    ShowControls(Video().controller_shown != 0);
  }
  if (source.empty()) return true;
  pending_resize_ = true;
  real_->SetAutoStart(autostart);
  real_->SetSource(source);
  SetTimer(TimerSpace::Fixed, kRealSubclassTimer, kPollMs);
  return true;
}

void CWndVideo::OnRealEvent(std::int32_t event, std::int32_t value) {
  if (event == CRealAudio::kEventSizeKnown) {
    if (pending_resize_) {
      pending_resize_ = false;
      ResizeToClip(Video().controller_shown != 0);
    }
  } else if (event == CRealAudio::kEventPlayState) {
    if (value == CRealAudio::kStatePaused && pending_play_ && real_) {
      pending_play_ = false;
      real_->DoPlay();
    }
  }
}

void CWndVideo::ResizeToClip(bool controls) {
  if (!real_) return;
  CObjVideo& video = Video();
  int w = video.GetWidth(), h = video.GetHeight();
  const int panel = CRealAudio::kControlPanelHeight;
  if (size_unset_ || w == -1 || h == -1) {
    w = real_->GetClipWidth();
    h = real_->GetClipHeight();
    if (w == 0) return;
    if (h != 0 && controls) h += panel;
    size_unset_ = false;
  } else if (controls != (video.controller_shown != 0)) {
    h += controls ? panel : -panel;
  }
  if (w <= 0 || h <= 0 || (w == video.GetWidth() && h == video.GetHeight())) return;
  SetSize({w, h});
  real_->SetSize({w, h});
  OnSized({w, h});
}

void CWndVideo::ChangeContents(CRes* resource) {
  if (!resource || resource->GetMediaKind() != kMediaVideo) return;
  CObjVideo& video = Video();
  const bool natural = !IsFlvFile(resource->GetFullPath());
  if (!OpenVideo(resource, video.controller_shown != 0, natural ? -1 : video.GetWidth(),
                 natural ? -1 : video.GetHeight()))
    return;
  // The Flash player was just set up with the object's flag.
  if (!flash_) ShowControls(video.controller_shown != 0);
}

void CWndVideo::ShowControls(bool shown) {
  if (real_) real_->SetControls(shown ? u"ImageWindow,ControlPanel" : u"ImageWindow");
  if (mci_) mci_->ShowControls(shown);
  if (quick_time_) quick_time_->ShowController(shown);
  if (flash_) SetUpFlash(flash_path_, shown);
}

platform::Size CWndVideo::ShownSize() const {
  const CObjVideo& video = Video();
  if (video.sized && video.runtime_size.x > 0 && video.runtime_size.y > 0)
    return {video.runtime_size.x, video.runtime_size.y};
  return {video.GetWidth(), video.GetHeight()};
}

void CWndVideo::AdjustToSize() {
  CObjVideo& video = Video();
  const platform::Size size = ShownSize();
  if (quick_time_) {
    // The movie reports the size it takes; that is the run's size, not the object's own.
    adjusting_ = true;
    quick_time_->SetSize(size.cx, size.cy);
    adjusting_ = false;
  }
  if (real_) {
    real_->SetSize(size);
    real_->Show(false);
    SetTimer(TimerSpace::Fixed, kRealReshowTimer, 50);
  }
  if (flash_) SetUpFlash(flash_path_, video.controller_shown != 0);
  if (mci_) {
    mci_->Resize(size.cx, size.cy);
    Invalidate();
  }
}

bool CWndVideo::Play() {
  if (real_) {
    pending_play_ = true;
    real_->Show(true);
    real_->DoPlay();
    return true;
  }
  if (quick_time_) {
    SetTimer(TimerSpace::Fixed, kQuickTimePollTimer, kPollMs);
    return quick_time_->Play() != 0;
  }
  if (mci_) {
    mci_->SetTimeFormat(u"ms");
    SetTimer(TimerSpace::Fixed, kMciPollTimer, kPollMs);
    return mci_->Play();
  }
  if (flash_) return PlayFlash();
  return false;
}

// An explicit stop or pause is not the end of the clip: the polls must not take it for one,
// so the playing state is forgotten and the movie poll (which ends at any stop) is stopped.
bool CWndVideo::Stop() {
  pending_play_ = false;
  previous_state_ = 0;
  KillTimer(TimerSpace::Fixed, kQuickTimePollTimer);
  if (real_) {
    real_->DoStop();
    return true;
  }
  if (quick_time_) return quick_time_->Stop() != 0;
  if (mci_) return mci_->Stop();
  if (flash_) return flash_->SendStop() != 0;
  return false;
}

bool CWndVideo::Pause() {
  pending_play_ = false;
  previous_state_ = 0;
  KillTimer(TimerSpace::Fixed, kQuickTimePollTimer);
  if (real_) {
    real_->DoPause();
    return true;
  }
  if (quick_time_) return quick_time_->Pause() != 0;
  if (mci_) return mci_->Pause();
  if (flash_) return flash_->SendPause() != 0;
  return false;
}

bool CWndVideo::IsPlaying() {
  if (real_) return real_->GetPlayState() == CRealAudio::kStatePlaying;
  if (quick_time_) return quick_time_->IsPlaying() != 0;
  if (mci_) return mci_->IsPlaying();
  if (flash_) return flash_->PlayerState() == u"PLAYING";
  return false;
}

void CWndVideo::Show() {
  CWndObject::Show();
  const CObjVideo& video = Video();
  if (!video.GetResource() && video.address.empty()) Invalidate();
}

void CWndVideo::OnTimer(TimerSpace space, int id) {
  if (space != TimerSpace::Fixed) {
    CWndObject::OnTimer(space, id);
    return;
  }
  switch (id) {
    case kQuickTimePollTimer: PollQuickTime(); return;
    case kMciPollTimer: PollMci(); return;
    case kRealSubclassTimer:
      KillTimer(space, id);
      if (real_ && ControllerHidden() && !real_->HasMouseSink())
        real_->SetMouseSink([this](const platform::MouseEvent& event) { OnLButtonDown(event); });
      return;
    case kRealReshowTimer:
      KillTimer(space, id);
      if (real_) real_->Show(true);
      return;
    case kFlashRetryTimer:
      if (flash_ && (flash_->IsPlayerReady() || flash_->PlayerState() != u"PLAYING")) {
        Play();
        KillTimer(space, id);
      }
      return;
    default: CWndObject::OnTimer(space, id);
  }
}

void CWndVideo::PollMci() {
  if (!mci_) {
    KillTimer(TimerSpace::Fixed, kMciPollTimer);
    return;
  }
  const bool playing = mci_->IsPlaying();
  const std::int64_t position = mci_->GetPosition();
  if ((playing || position != 0) && playing && GetPage()) {
    CObjVideo& video = Video();
    for (auto& event : video.media_events) {
      if (event->fired || std::int64_t(event->time) > position) continue;
      event->fired = 1;
      GetPage()->RequestAction(ActionRecord(event->item, &video));
    }
  }
  if (mci_->ControlsShown()) Invalidate();
  if (playing || !previous_state_) {
    previous_state_ = playing ? 1 : 0;
    return;
  }
  // The end: handled once, with the events re-armed for a replay before it starts.
  previous_state_ = 0;
  KillTimer(TimerSpace::Fixed, kMciPollTimer);
  if (mci_->AtEnd()) {
    for (auto& event : Video().media_events) event->fired = 0;
  }
  DonePlaying();
}

void CWndVideo::PollQuickTime() {
  if (quick_time_ && quick_time_->IsPlaying()) {
    previous_state_ = 1;
    Invalidate();
    return;
  }
  KillTimer(TimerSpace::Fixed, kQuickTimePollTimer);
  previous_state_ = 0;
  DonePlaying();
}

void CWndVideo::DonePlaying() {
  if (Video().loop) {
    if (mci_ && mci_->AtEnd()) Play();
    return;
  }
  if (ControllerHidden() && IsMouseInside()) SetPlayCursor(false);
  if (GetTriggerMask() & (1u << kTriggerDonePlaying)) FireTrigger(kTriggerDonePlaying, 0);
}

platform::LRESULT CWndVideo::OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) {
  if (message == kMsgMediaNotifyMode) {
    if (mci_) SetTimer(TimerSpace::Fixed, kMciPollTimer, kModeChangePollMs);
    return 0;
  }
  if (message == kMsgMovieCannotOpen) {
    // The box's loop may change the page and destroy this window: nothing of it is used after.
    CQuickTime::ShowCannotOpen();
    return 0;
  }
  if (message == kMsgRecheckMedia) {
    CObjVideo& video = Video();
    if (CRes* resource = video.GetResource(); resource && HasFileChanged(ResourceFilePath(*resource), &FileStamp()))
      OpenVideo(resource, video.controller_shown != 0, video.GetWidth(), video.GetHeight());
    return 0;
  }
  return CWndObject::OnMessage(message, wparam, lparam);
}

void CWndVideo::SetPlayCursor(bool playing) {
  if (!HasAppCommon()) return;
  SetCursor(AppCommon().GetAppCursor(playing ? AppCursor::Play : AppCursor::Pause));
}

bool CWndVideo::OnSetCursor() {
  if (ControllerHidden() && HasBackEnd()) {
    SetPlayCursor(IsPlaying());
    return true;
  }
  return CWndObject::OnSetCursor();
}

void CWndVideo::OnLButtonDown(const platform::MouseEvent& event) {
  if (quick_time_ && !ControllerHidden()) {
    Rect bar;
    quick_time_->GetControllerBarRect(&bar);
    if (bar.Contains(event.pos)) {
      quick_time_->HandleEvent(event.pos);
      return;
    }
  }
  // The shown play bar keeps the clicks over the whole clip.
  if (mci_ && mci_->ControlsShown()) {
    mci_->Click(event.pos);
    Invalidate();
    return;
  }
  if (ControllerHidden() && !flash_) {
    if (IsPlaying()) {
      Stop();
      SetPlayCursor(false);
    } else if (HasBackEnd()) {
      Play();
      SetPlayCursor(true);
    }
  }
  CWndObject::OnLButtonDown(event);
}

void CWndVideo::Draw(DeviceContext& dc, int x, int y, bool force) {
  if (!CanDrawInto(force)) return;
  const CObjVideo& video = Video();
  if (mci_) {
    mci_->Draw(dc, x, y);
    return;
  }
  if (quick_time_ && quick_time_->IsOpen()) {
    quick_time_->Draw(dc, x, y);
    return;
  }
  if (real_) return;
  if (flash_) {
    const Rect client = ClientRect();
    flash_->DrawControl(dc, Rect::FromSize(x, y, client.Width(), client.Height()));
    return;
  }
  if (video.GetResource() || !video.address.empty()) {
    const Rect client = ClientRect();
    dc.FillRect(Rect::FromSize(x, y, client.Width(), client.Height()), 0x000000);
  }
}

void CWndVideo::PaintContent(DeviceContext& dc) { Draw(dc, 0, 0, false); }

void CWndVideo::RenderObject(CWndPage* page, DeviceContext& dc, CCWObject& model, const CPlate& node, int x, int y) {
  if (DrawLiveObjectWindow(page, dc, model, node, x, y)) return;
  CWndObject::DrawObjectPlaceholder(page, dc, model, &node, x, y);
  const ObjectRect r = model.GetRect(&node);
  if (CRes* resource = model.GetResource()) {
    Rect text{x + r.left + 2, y + r.top + 2, x + r.right - 2, y + r.bottom - 2};
    dc.DrawText(resource->GetName(), text, platform::DT_NOPREFIX);
  }
}
