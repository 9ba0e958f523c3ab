/*
 * Window for a video object that plays its clip through one back-end held in back_end_:
 * MciBackEnd, MovieBackEnd, RealBackEnd or FlashBackEnd, chosen by the clip's source and file
 * kind. Play, stop, pause, drawing, clicks, controls and sizing are passed to that back-end.
 * OnCreate opens the clip from the object's resource or address; OpenVideo and SetUpFlash keep a
 * back-end of the right kind and replace any other. Fixed timers poll the MCI and movie back-ends
 * for media events and the clip's end, retry Flash plays and reshow or hook the streaming control;
 * an end reaches DonePlaying, which loops or fires the done-playing trigger.
 */
#include "objwnd/WndVideo.h"

#include "model/Action.h"
#include "model/MediaSource.h"
#include "model/ObjMedia.h"
#include "model/Plate.h"
#include "model/Res.h"
#include "model/ResPath.h"
#include "model/StringResource.h"
#include "model/TitleData.h"
#include "objwnd/MediaBackEnd.h"
#include "objwnd/MediaControlBackEnds.h"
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

// Returns the extension with its dot, or empty when there is no dot or the last dot lies before
// the last separator: "clip.avi" gives ".avi", "a.b/clip" gives empty.
std::u16string ExtensionOf(const std::u16string& path) {
  const auto dot = path.rfind(u'.');
  const auto slash = path.find_last_of(u"/\\");
  if (dot == std::u16string::npos || (slash != std::u16string::npos && dot < slash)) return {};
  return path.substr(dot);
}

}  // namespace

// The video back-end: polled for the object's media events and its end.
class CWndVideo::MciBackEnd : public CMediaBackEnd {
 public:
  MciBackEnd(CWndVideo& window, std::unique_ptr<CVideoForWindows> mci) : window_(window), mci_(std::move(mci)) {}
  CVideoForWindows& Mci() const { return *mci_; }

  // The time format is set so the positions PollMci compares with the events' times are in
  // milliseconds; the poll timer starts before playing.
  bool Play() override {
    mci_->SetTimeFormat(u"ms");
    window_.SetTimer(TimerSpace::Fixed, kMciPollTimer, kPollMs);
    return mci_->Play();
  }
  bool Stop() override { return mci_->Stop(); }
  bool Pause() override { return mci_->Pause(); }
  bool IsPlaying() override { return mci_->IsPlaying(); }
  bool Draw(DeviceContext& dc, const Rect& area) override {
    mci_->Draw(dc, area.left, area.top);
    return true;
  }
  // The shown play bar keeps the clicks over the whole clip.
  bool Click(platform::Point point) override {
    // With the play bar hidden the click is not taken, so OnLButtonDown treats it as a play or
    // stop toggle.
    if (!mci_->ControlsShown()) return false;
    mci_->Click(point);
    window_.Invalidate();
    return true;
  }
  void ShowControls(bool shown) override { mci_->ShowControls(shown); }
  void AdjustToSize(platform::Size size) override {
    mci_->Resize(size.cx, size.cy);
    window_.Invalidate();
  }

 private:
  CWndVideo& window_;
  std::unique_ptr<CVideoForWindows> mci_;
};

// The movie back-end: polled until it stops.
class CWndVideo::MovieBackEnd : public CMediaBackEnd {
 public:
  MovieBackEnd(CWndVideo& window, std::unique_ptr<CQuickTime> movie) : window_(window), movie_(std::move(movie)) {}
  // The movie is detached from the window before the movie object goes with the back-end.
  ~MovieBackEnd() override { movie_->DetachWindow(); }
  CQuickTime& Movie() const { return *movie_; }

  bool Play() override {
    window_.SetTimer(TimerSpace::Fixed, kQuickTimePollTimer, kPollMs);
    return movie_->Play() != 0;
  }
  bool Stop() override { return movie_->Stop() != 0; }
  bool Pause() override { return movie_->Pause() != 0; }
  bool IsPlaying() override { return movie_->IsPlaying() != 0; }
  // Until the movie is open the window shows its black area.
  bool Draw(DeviceContext& dc, const Rect& area) override {
    if (!movie_->IsOpen()) return false;
    movie_->Draw(dc, area.left, area.top);
    return true;
  }
  bool Click(platform::Point point) override {
    // Clicks are taken only inside the controller bar, and only when the object's controller is
    // shown.
    if (window_.ControllerHidden()) return false;
    Rect bar;
    movie_->GetControllerBarRect(&bar);
    if (!bar.Contains(point)) return false;
    movie_->HandleEvent(point);
    return true;
  }
  void ShowControls(bool shown) override { movie_->ShowController(shown); }
  // The movie reports the size it takes; that is the run's size, not the object's own.
  void AdjustToSize(platform::Size size) override {
    // The movie's sized handler calls OnSized; adjusting_ makes OnSized skip writing this run size
    // into the object.
    window_.adjusting_ = true;
    movie_->SetSize(size.cx, size.cy);
    window_.adjusting_ = false;
  }

 private:
  CWndVideo& window_;
  std::unique_ptr<CQuickTime> movie_;
};

// The streaming-media control: a child window that draws itself and reports its events.
class CWndVideo::RealBackEnd : public CRealControlBackEnd {
 public:
  RealBackEnd(CWndVideo& window, std::unique_ptr<CRealAudio> control)
      : CRealControlBackEnd(std::move(control)), window_(window) {}

  // A play asked for while the control still loads is asked again once it is paused there.
  bool Play() override {
    // pending_play_ is consumed in OnRealEvent, which plays again when the control reports it is
    // paused.
    window_.pending_play_ = true;
    control_->Show(true);
    control_->DoPlay();
    return true;
  }
  // Reports drawn without drawing, so CWndVideo::Draw never fills black over the control's own
  // window.
  bool Draw(DeviceContext& /*dc*/, const Rect& /*area*/) override { return true; }
  void ShowControls(bool shown) override {
    control_->SetControls(shown ? u"ImageWindow,ControlPanel" : u"ImageWindow");
  }
  // The control is hidden after resizing and shown again by kRealReshowTimer 50 ms later.
  void AdjustToSize(platform::Size size) override {
    control_->SetSize(size);
    control_->Show(false);
    window_.SetTimer(TimerSpace::Fixed, kRealReshowTimer, 50);
  }

 private:
  CWndVideo& window_;
};

// The Flash video player. Its controls and size are set up anew with a new player
// (SetUpFlash), which the window does itself.
class CWndVideo::FlashBackEnd : public CFlashPlayerBackEnd {
 public:
  FlashBackEnd(CWndVideo& window, std::unique_ptr<CShockwaveFlash> flash)
      : CFlashPlayerBackEnd(std::move(flash)), window_(window) {}

  bool Play() override {
    // Already playing returns false. In Flash 9 mode an unready player arms the retry timer;
    // otherwise the state is marked playing only after the play was sent and accepted, and a
    // refused send arms the retry timer.
    if (flash_->PlayerState() == u"PLAYING") return false;
    flash_->Show(true);
    if (CShockwaveFlash::IsFlash9Mode()) {
      if (!flash_->IsPlayerReady()) {
        window_.SetTimer(TimerSpace::Fixed, kFlashRetryTimer, kPollMs);
        return false;
      }
      flash_->SetPlayerState(u"PLAYING");
      return flash_->SendPlay() != 0;
    }
    if (flash_->SendPlay()) {
      flash_->SetPlayerState(u"PLAYING");
      return true;
    }
    window_.SetTimer(TimerSpace::Fixed, kFlashRetryTimer, kPollMs);
    return false;
  }

 private:
  CWndVideo& window_;
};

CWndVideo::CWndVideo() = default;

CWndVideo::~CWndVideo() { Destroy(); }

std::unique_ptr<CWndObject> CWndVideo::Make(CCWObject& model) {
  // Only video models get this window; Video() relies on that with its static_cast.
  if (!dynamic_cast<CObjVideo*>(&model)) return nullptr;
  return std::make_unique<CWndVideo>();
}

CObjVideo& CWndVideo::Video() const { return static_cast<CObjVideo&>(*GetModelObject()); }

bool CWndVideo::ControllerHidden() const { return Video().controller_shown == 0; }

// The Flash video player is not counted: without a controller the movie takes its own clicks.
bool CWndVideo::HasBackEnd() const { return back_end_ && !Flash(); }

// Each of these four accessors returns the player only when the current back-end is of its kind,
// else null; the rest of the window uses them to tell which kind is active.
CVideoForWindows* CWndVideo::Mci() const {
  const auto* back_end = dynamic_cast<const MciBackEnd*>(back_end_.get());
  return back_end ? &back_end->Mci() : nullptr;
}

CQuickTime* CWndVideo::QuickTime() const {
  const auto* back_end = dynamic_cast<const MovieBackEnd*>(back_end_.get());
  return back_end ? &back_end->Movie() : nullptr;
}

CRealAudio* CWndVideo::Real() const {
  const auto* back_end = dynamic_cast<const RealBackEnd*>(back_end_.get());
  return back_end ? &back_end->Control() : nullptr;
}

CShockwaveFlash* CWndVideo::Flash() const {
  const auto* back_end = dynamic_cast<const FlashBackEnd*>(back_end_.get());
  return back_end ? &back_end->Flash() : nullptr;
}

void CWndVideo::OnCreate() {
  CObjVideo& video = Video();
  size_unset_ = false;
  // A stored x of -1 marks an object never placed: it gets the default size fitted into the page,
  // and size_unset_ lets the clip's own size be used.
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
    // Natural size (-1 × -1) is asked only for an unplaced clip that is not FLV; an FLV clip opens
    // at the object's size.
    const bool flv = resource && IsFlvFile(resource->GetFullPath());
    const bool natural = size_unset_ && !flv;
    OpenVideo(resource, video.controller_shown != 0, natural ? -1 : video.GetWidth(), natural ? -1 : video.GetHeight());
  }
  // Media events are re-armed before an autostart plays.
  for (auto& event : video.media_events) event->fired = 0;
  if (HasBackEnd() && video.autostart) Play();
  if (CRes* resource = video.GetResource()) {
    // The stamp is reset and recorded so kMsgRecheckMedia reopens the clip only after the file
    // changes.
    FileStamp() = 0;
    HasFileChanged(ResourceFilePath(*resource), &FileStamp());
  }
}

void CWndVideo::OnDestroy() {
  // Every poll and retry timer is stopped before the back-end is released.
  KillTimer(TimerSpace::Fixed, kQuickTimePollTimer);
  KillTimer(TimerSpace::Fixed, kMciPollTimer);
  KillTimer(TimerSpace::Fixed, kFlashRetryTimer);
  RemoveBackEnds();
  CWndObject::OnDestroy();
}

void CWndVideo::RemoveBackEnds() {
  back_end_.reset();
  player_kind_ = kVideoPlayerNone;
}

void CWndVideo::OnSized(platform::Size size) {
  // Sizes reported during MovieBackEnd::AdjustToSize are not stored in the object.
  if (adjusting_) return;
  CObjVideo& video = Video();
  video.SetWidth(size.cx);
  video.SetHeight(size.cy);
}

bool CWndVideo::OpenVideo(CRes* resource, bool controller_shown, int width, int height) {
  // Without a resource the back-end goes; a web or YouTube source gets a Flash player with an
  // empty path, which makes SetUpFlash use the object's address. True is returned either way.
  if (!resource) {
    RemoveBackEnds();
    const CObjVideo& video = Video();
    if (video.IsYouTubeSource() || video.IsWebVideoSource()) SetUpFlash({}, controller_shown);
    return true;
  }
  const std::string path = MediaFilePath(*resource);
  const std::u16string wide = platform::Utf8ToWide(path);
  // An empty path, or an extension not known by GetVideoPlayerKind, leaves the kind as
  // GetVideoPlayerKind reports it.
  player_kind_ = wide.empty() ? kVideoPlayerNone : GetVideoPlayerKind(ExtensionOf(wide));
  CTitleData& title = Video().GetTitle();
  // A back-end of the same kind opens the new clip; one of another kind goes.
  if (IsRealMediaFile(wide)) {
    if (!Real()) back_end_.reset();
    return OpenRealMedia(wide, true);
  }
  if (player_kind_ == kVideoPlayerQuickTime) {
    if (!QuickTime()) back_end_.reset();
    title.AddRequiredPlayers(kPlayerQuickTime);
    CheckMediaSupport(title);
    // When the movie player is unavailable, true is returned without making a movie; a movie
    // back-end already there is kept but not reopened.
    if (CQuickTime::HasFailed() || !CQuickTime::IsStarted()) return true;
    if (!QuickTime()) {
      auto movie = std::make_unique<CQuickTime>();
      movie->SetSizedHandler([this](platform::Size size) { OnSized(size); });
      back_end_ = std::make_unique<MovieBackEnd>(*this, std::move(movie));
    }
    // A kept or new movie is bound to this window and opens the clip with the object's loop flag.
    QuickTime()->SetWindow(this);
    QuickTime()->Open(path, controller_shown, Video().loop != 0, width, height);
    return true;
  }
  if (IsFlvFile(wide)) {
    // An FLV clip always rebuilds the Flash player, whatever back-end was there.
    back_end_.reset();
    SetUpFlash(path, controller_shown);
    return true;
  }
  // Every other clip goes to the MCI back-end, reusing one already there.
  if (!Mci()) back_end_.reset();
  title.AddRequiredPlayers(kPlayerMci);
  CheckMediaSupport(title);
  if (!Mci()) {
    auto mci = std::make_unique<CVideoForWindows>();
    mci->SetSizedHandler([this](platform::Size size) { OnSized(size); });
    back_end_ = std::make_unique<MciBackEnd>(*this, std::move(mci));
  }
  Mci()->SetParent(this);
  Mci()->Open(path, controller_shown, width, height);
  // Clearing previous_state_ keeps PollMci from taking the new clip's first idle poll for an end.
  previous_state_ = 0;
  Invalidate();
  return true;
}

bool CWndVideo::SetUpFlash(const std::string& path, bool controller_shown) {
  CObjVideo& video = Video();
  CTitleData& title = video.GetTitle();
  // Setting up always replaces the back-end; flash_path_ is kept so ShowControls and AdjustToSize
  // can rebuild the player on the same file.
  back_end_.reset();
  flash_path_ = path;
  title.AddRequiredPlayers(kPlayerFlashVideo);
  CheckMediaSupport(title);
  // If Flash video has failed, true is returned with no back-end.
  if (CShockwaveFlash::HasFlashVideoFailed(CShockwaveFlash::kVideoControlId)) return true;
  int width = video.GetWidth(), height = video.GetHeight();
  // A run-time size, when set and positive, replaces the object's size once: the window takes it
  // and sized is cleared.
  if (video.sized && video.runtime_size.x > 0 && video.runtime_size.y > 0) {
    width = video.runtime_size.x;
    height = video.runtime_size.y;
    SetSize({width, height});
    video.sized = false;
  }
  const bool youtube = video.IsYouTubeSource();
  FlvPlayerParams params;
  // An empty path means a web source, played from the object's address.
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
  std::unique_ptr<CShockwaveFlash> made =
      SetUpFlvPlayer(*this, title, CShockwaveFlash::kVideoControlId, params.rect, true, params, video.skin.Get());
  if (!made) return true;
  back_end_ = std::make_unique<FlashBackEnd>(*this, std::move(made));
  CShockwaveFlash& flash = *Flash();
  flash.SetAllowScriptAccess(u"always");
  if (flash.GetFlashVersion() > CShockwaveFlash::kFullScreenAbove) flash.SetAllowFullScreen(u"true");
  // A YouTube source needs Flash 9 mode: otherwise the player is dropped, a message box shown and
  // false returned.
  if (youtube && !CShockwaveFlash::IsFlash9Mode()) {
    back_end_.reset();
    platform::ShowMessage(LoadStringResource(CShockwaveFlash::kFlash9RequiredMessage), platform::MB_OK,
                          CShockwaveFlash::kFlash9RequiredMessage);
    return false;
  }
  flash.SetFlashCallSink([this](const std::u16string& request) { OnFlashCall(request); });
  return true;
}

// Autostart: the object's flag, or a show action of the initially visible object that plays it
// at once.
bool CWndVideo::AutostartsFlash() const {
  const CObjVideo& video = Video();
  if (video.autostart) return true;
  if (!video.IsInitiallyVisible()) return false;
  // Looks among the object's children for a show action that plays this very object with no delay.
  for (const auto& child : video.Children()) {
    const auto* action = dynamic_cast<const CAction*>(child.get());
    if (action && action->trigger == kTriggerShow && action->main_item.action_type == kActionPlay &&
        action->main_item.target == &video && action->delay == 0)
      return true;
  }
  return false;
}

void CWndVideo::OnFlashCall(const std::u16string& request) {
  CShockwaveFlash* flash = Flash();
  if (!flash) return;
  CShockwaveFlash::PlayerCallHandlers handlers;
  // The done trigger is handled only when the object has it; each named call fires the action of
  // every media event with that name, and nothing while there is no page.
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
  flash->HandlePlayerCall(request, handlers);
}

bool CWndVideo::OpenRealMedia(const std::u16string& source, bool autostart) {
  CTitleData& title = Video().GetTitle();
  title.AddRequiredPlayers(kPlayerRealMedia);
  // If the player support check fails, no control is made and false is returned.
  if (!CheckMediaSupport(title)) return false;
  if (!Real()) {
    auto control = std::make_unique<CRealAudio>();
    const CObjVideo& video = Video();
    // The control is made once, at the object's size; failing to create it returns false.
    if (!control->Create(*this, CRealAudio::kVideoControlId, Rect::FromSize(0, 0, video.GetWidth(), video.GetHeight()),
                         true))
      return false;
    control->SetEventSink([this](std::int32_t event, std::int32_t value) { OnRealEvent(event, value); });
    back_end_ = std::make_unique<RealBackEnd>(*this, std::move(control));
    ShowControls(Video().controller_shown != 0);
  }
  // An empty source only makes the control.
  if (source.empty()) return true;
  // pending_resize_ lets the first size-known event fit the window to the clip; the subclass timer
  // later hooks the control's mouse.
  pending_resize_ = true;
  Real()->SetAutoStart(autostart);
  Real()->SetSource(source);
  SetTimer(TimerSpace::Fixed, kRealSubclassTimer, kPollMs);
  return true;
}

void CWndVideo::OnRealEvent(std::int32_t event, std::int32_t value) {
  // The size-known event resizes once per source; a paused state with a play pending plays again,
  // completing RealBackEnd::Play.
  if (event == CRealAudio::kEventSizeKnown) {
    if (pending_resize_) {
      pending_resize_ = false;
      ResizeToClip(Video().controller_shown != 0);
    }
  } else if (event == CRealAudio::kEventPlayState) {
    if (value == CRealAudio::kStatePaused && pending_play_ && Real()) {
      pending_play_ = false;
      Real()->DoPlay();
    }
  }
}

void CWndVideo::ResizeToClip(bool controls) {
  CRealAudio* real = Real();
  if (!real) return;
  CObjVideo& video = Video();
  int w = video.GetWidth(), h = video.GetHeight();
  const int panel = CRealAudio::kControlPanelHeight;
  // With no size of its own the window takes the clip's size, adding the panel height when
  // controls show and the height is known; clip 320×240 with controls gives 320 by 240 plus the
  // panel. A width of 0 waits for a later event.
  if (size_unset_ || w == -1 || h == -1) {
    w = real->GetClipWidth();
    h = real->GetClipHeight();
    if (w == 0) return;
    if (h != 0 && controls) h += panel;
    size_unset_ = false;
  } else if (controls != (video.controller_shown != 0)) {
    h += controls ? panel : -panel;
  }
  // Non-positive or unchanged sizes are ignored; otherwise window, control and object all take the
  // new size.
  if (w <= 0 || h <= 0 || (w == video.GetWidth() && h == video.GetHeight())) return;
  SetSize({w, h});
  real->SetSize({w, h});
  OnSized({w, h});
}

void CWndVideo::ChangeContents(CRes* resource) {
  // Only video resources are taken; others leave the window as it is.
  if (!resource || resource->GetMediaKind() != kMediaVideo) return;
  CObjVideo& video = Video();
  const bool natural = !IsFlvFile(resource->GetFullPath());
  if (!OpenVideo(resource, video.controller_shown != 0, natural ? -1 : video.GetWidth(),
                 natural ? -1 : video.GetHeight()))
    return;
  // The Flash player was just set up with the object's flag.
  if (!Flash()) ShowControls(video.controller_shown != 0);
}

void CWndVideo::ShowControls(bool shown) {
  // A Flash player's controls change only by rebuilding it; other back-ends switch them in place.
  if (Flash()) {
    SetUpFlash(flash_path_, shown);
  } else if (back_end_) {
    back_end_->ShowControls(shown);
  }
}

platform::Size CWndVideo::ShownSize() const {
  const CObjVideo& video = Video();
  // The run-time size wins when set and both sides are positive; otherwise the object's size.
  if (video.sized && video.runtime_size.x > 0 && video.runtime_size.y > 0)
    return {video.runtime_size.x, video.runtime_size.y};
  return {video.GetWidth(), video.GetHeight()};
}

void CWndVideo::AdjustToSize() {
  if (Flash()) {
    SetUpFlash(flash_path_, Video().controller_shown != 0);
  } else if (back_end_) {
    back_end_->AdjustToSize(ShownSize());
  }
}

bool CWndVideo::Play() { return back_end_ && back_end_->Play(); }

// An explicit stop or pause is not the end of the clip: the polls must not take it for one,
// so the playing state is forgotten and the movie poll (which ends at any stop) is stopped.
bool CWndVideo::Stop() {
  pending_play_ = false;
  previous_state_ = 0;
  KillTimer(TimerSpace::Fixed, kQuickTimePollTimer);
  return back_end_ && back_end_->Stop();
}

bool CWndVideo::Pause() {
  pending_play_ = false;
  previous_state_ = 0;
  KillTimer(TimerSpace::Fixed, kQuickTimePollTimer);
  return back_end_ && back_end_->Pause();
}

bool CWndVideo::IsPlaying() { return back_end_ && back_end_->IsPlaying(); }

// An object with neither resource nor address is repainted on showing.
void CWndVideo::Show() {
  CWndObject::Show();
  const CObjVideo& video = Video();
  if (!video.GetResource() && video.address.empty()) Invalidate();
}

void CWndVideo::OnTimer(TimerSpace space, int id) {
  // Timers outside the fixed space belong to the base window.
  if (space != TimerSpace::Fixed) {
    CWndObject::OnTimer(space, id);
    return;
  }
  switch (id) {
    case kQuickTimePollTimer: PollQuickTime(); return;
    case kMciPollTimer: PollMci(); return;
    // One-shot: with the controller hidden, the control's clicks are routed to OnLButtonDown once,
    // so a click toggles playing.
    case kRealSubclassTimer:
      KillTimer(space, id);
      if (CRealAudio* real = Real(); real && ControllerHidden() && !real->HasMouseSink())
        real->SetMouseSink([this](const platform::MouseEvent& event) { OnLButtonDown(event); });
      return;
    case kRealReshowTimer:
      KillTimer(space, id);
      if (CRealAudio* real = Real()) real->Show(true);
      return;
    case kFlashRetryTimer:
      // The retry fires every kPollMs until the player is ready or no longer marked playing; then
      // it plays and stops the timer.
      if (CShockwaveFlash* flash = Flash(); flash && (flash->IsPlayerReady() || flash->PlayerState() != u"PLAYING")) {
        Play();
        KillTimer(space, id);
      }
      return;
    default: CWndObject::OnTimer(space, id);
  }
}

void CWndVideo::PollMci() {
  CVideoForWindows* mci = Mci();
  // Without an MCI back-end the poll stops itself.
  if (!mci) {
    KillTimer(TimerSpace::Fixed, kMciPollTimer);
    return;
  }
  const bool playing = mci->IsPlaying();
  const std::int64_t position = mci->GetPosition();
  // Events are fired only while playing and on a page.
  if ((playing || position != 0) && playing && GetPage()) {
    CObjVideo& video = Video();
    for (auto& event : video.media_events) {
      // Each event fires once, at the first poll whose position reaches its time.
      if (event->fired || std::int64_t(event->time) > position) continue;
      event->fired = 1;
      GetPage()->RequestAction(ActionRecord(event->item, &video));
    }
  }
  // A shown play bar is repainted every poll so it follows the position.
  if (mci->ControlsShown()) Invalidate();
  // previous_state_ holds the last poll's state; an end is a poll that finds the clip stopped
  // after one that found it playing.
  if (playing || !previous_state_) {
    previous_state_ = playing ? 1 : 0;
    return;
  }
  // The end: handled once, with the events re-armed for a replay before it starts.
  previous_state_ = 0;
  KillTimer(TimerSpace::Fixed, kMciPollTimer);
  // Events are re-armed only when the clip reached its end, not after other stops.
  if (mci->AtEnd()) {
    for (auto& event : Video().media_events) event->fired = 0;
  }
  DonePlaying();
}

void CWndVideo::PollQuickTime() {
  // Any poll finding no movie or a stopped one counts as the end; Stop and Pause kill this timer
  // first so they are not taken for one.
  if (QuickTime() && QuickTime()->IsPlaying()) {
    previous_state_ = 1;
    Invalidate();
    return;
  }
  KillTimer(TimerSpace::Fixed, kQuickTimePollTimer);
  previous_state_ = 0;
  DonePlaying();
}

void CWndVideo::DonePlaying() {
  // A looping object never fires the done trigger; only an MCI clip at its end is restarted here.
  if (Video().loop) {
    if (Mci() && Mci()->AtEnd()) Play();
    return;
  }
  // With the controller hidden and the mouse over the window, the cursor goes back to the pause
  // cursor.
  if (ControllerHidden() && IsMouseInside()) SetPlayCursor(false);
  if (GetTriggerMask() & (1u << kTriggerDonePlaying)) FireTrigger(kTriggerDonePlaying, 0);
}

platform::LRESULT CWndVideo::OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) {
  if (message == kMsgMediaNotifyMode) {
    // A mode change restarts the MCI poll at kModeChangePollMs.
    if (Mci()) SetTimer(TimerSpace::Fixed, kMciPollTimer, kModeChangePollMs);
    return 0;
  }
  if (message == kMsgMovieCannotOpen) {
    // The box's loop may change the page and destroy this window: nothing of it is used after.
    CQuickTime::ShowCannotOpen();
    return 0;
  }
  if (message == kMsgRecheckMedia) {
    CObjVideo& video = Video();
    // The clip is reopened at the object's size only when its file changed since the last stamp.
    if (CRes* resource = video.GetResource(); resource && HasFileChanged(ResourceFilePath(*resource), &FileStamp()))
      OpenVideo(resource, video.controller_shown != 0, video.GetWidth(), video.GetHeight());
    return 0;
  }
  return CWndObject::OnMessage(message, wparam, lparam);
}

void CWndVideo::SetPlayCursor(bool playing) {
  // Without the application's common data the cursor is left unchanged.
  if (!HasAppCommon()) return;
  SetCursor(AppCommon().GetAppCursor(playing ? AppCursor::Play : AppCursor::Pause));
}

bool CWndVideo::OnSetCursor() {
  // With the controller hidden and a counted back-end, the cursor follows IsPlaying.
  if (ControllerHidden() && HasBackEnd()) {
    SetPlayCursor(IsPlaying());
    return true;
  }
  return CWndObject::OnSetCursor();
}

void CWndVideo::OnLButtonDown(const platform::MouseEvent& event) {
  // The back-end takes clicks on its own controls; otherwise a hidden controller makes the click
  // stop or play, and the base handler still runs after.
  if (back_end_ && back_end_->Click(event.pos)) return;
  if (ControllerHidden() && !Flash()) {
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
  // A back-end that draws wins; otherwise the area is filled black only when the object has a clip
  // source.
  if (!CanDrawInto(force)) return;
  const Rect client = ClientRect();
  const Rect area = Rect::FromSize(x, y, client.Width(), client.Height());
  if (back_end_ && back_end_->Draw(dc, area)) return;
  const CObjVideo& video = Video();
  if (video.GetResource() || !video.address.empty()) dc.FillRect(area, 0x000000);
}

void CWndVideo::PaintContent(DeviceContext& dc) { Draw(dc, 0, 0, false); }

void CWndVideo::RenderObject(CWndPage* page, DeviceContext& dc, CCWObject& model, const CPlate& node, int x, int y) {
  // With no live window to draw, a placeholder is drawn with the resource's name inset 2 pixels
  // inside the object's rectangle.
  if (DrawLiveObjectWindow(page, dc, model, node, x, y)) return;
  CWndObject::DrawObjectPlaceholder(page, dc, model, &node, x, y);
  const ObjectRect r = model.GetRect(&node);
  if (CRes* resource = model.GetResource()) {
    Rect text{x + r.left + 2, y + r.top + 2, x + r.right - 2, y + r.bottom - 2};
    dc.DrawText(resource->GetName(), text, platform::DT_NOPREFIX);
  }
}
