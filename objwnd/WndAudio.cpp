/*
 * Implements the audio object's window. OnCreate loads the controller picture, sizes the window
 * and picks one back-end through MakeRealControl or OpenAudio, which may hand off to
 * OpenFlashVideo. Play, Stop, Pause, IsPlaying, drawing and clicks all go through back_end_, and
 * its adapters call back into the window to start timers and reset previous_state_. The audio
 * back-end is watched by Poll on a timer, the streaming control reports through OnRealEvent and
 * the Flash player through OnFlashCall. Every end reaches DonePlaying, which replays a looping
 * sound or fires the done-playing trigger.
 */
#include "objwnd/WndAudio.h"

#include "model/Action.h"
#include "model/MediaSource.h"
#include "model/ObjMedia.h"
#include "model/Plate.h"
#include "model/Res.h"
#include "model/ResPath.h"
#include "model/TitleData.h"
#include "objwnd/InsideText.h"
#include "objwnd/MediaAudioForWindows.h"
#include "objwnd/MediaBackEnd.h"
#include "objwnd/MediaControlBackEnds.h"
#include "objwnd/MediaFile.h"
#include "objwnd/MediaRealAudio.h"
#include "objwnd/MediaSupport.h"
#include "objwnd/ObjectPicture.h"
#include "objwnd/ShockwaveFlash.h"
#include "platform/system/Utf.h"
#include "player/ActionRecord.h"
#include "player/AppCommon.h"
#include "player/PageRender.h"
#include "player/WndObjectPage.h"
#include "player/WndPage.h"

using platform::DeviceContext;
using platform::Rect;
using platform::TimerSpace;

namespace {

// A newly placed window with no picture gets the default size, and a play bar always gets the
// default width; an icon controller is forced to a kIconSide square.
constexpr int kDefaultWidth = 300;
constexpr int kDefaultHeight = 26;
constexpr int kIconSide = 40;

// Returns false for no controller, or for a custom image that is unset or fails to load. The zoom
// applies only to the custom image. A play bar is composed by drawing the knob at (35, 5) onto the
// bar bitmap, and a knob that fails to load still leaves the bar loaded and returns true.
bool LoadControllerPicture(const CObjAudio& audio, CBmp& picture, int zoom, bool show_errors) {
  switch (audio.controller_type) {
    case kAudioControllerIcon: return picture.LoadBitmapResource(CWndAudio::kIconBitmap);
    case kAudioControllerPlayBar: {
      if (!picture.LoadBitmapResource(CWndAudio::kPlayBarBitmap)) return false;
      CBmp knob;
      if (knob.LoadBitmapResource(CWndAudio::kPlayBarKnobBitmap) && picture.GetDC()) knob.Draw(*picture.GetDC(), 35, 5);
      return true;
    }
    case kAudioControllerCustomImage:
      return audio.custom_image.Get() && LoadObjectPicture(*audio.custom_image.Get(), picture, zoom, show_errors);
    default: return false;
  }
}

}  // namespace

// The audio back-end: polled for the object's media events and its end.
class CWndAudio::MciBackEnd : public CMediaBackEnd {
 public:
  // The adapter lives in the window's back_end_, so the window reference stays valid for as long
  // as the adapter does.
  MciBackEnd(CWndAudio& window, std::unique_ptr<CAudioForWindows> mci) : window_(window), mci_(std::move(mci)) {}
  CAudioForWindows& Mci() const { return *mci_; }

  bool Play() override {
    // Positions read by Poll are then in milliseconds.
    mci_->SetTimeFormat(u"ms");
    // The poll starts before playback so that the first inactive poll after it can be taken as the
    // end.
    window_.SetTimer(TimerSpace::Fixed, kPollTimer, kPollMs);
    const bool playing = mci_->Play(false);
    // Playing from here on: the poll that finds the sound silent is its end. A sound that
    // cannot be opened ends at once.
    if (mci_->IsActive() || mci_->CannotPlay()) window_.previous_state_ = 1;
    // OnMessage handles the posted message after this call returns. It finds CannotPlay true and
    // ends the sound through EndUnplayable, which acts only because previous_state_ was set to 1
    // just above.
    if (mci_->CannotPlay()) window_.Post(kMsgMediaNotifyMode, 0, 0);
    return playing;
  }
  bool Stop() override { return mci_->Stop(); }
  bool Pause() override {
    // With the state cleared, the poll that finds the paused sound inactive is not taken as its
    // end.
    window_.previous_state_ = 0;
    return mci_->Pause();
  }
  bool IsPlaying() override { return mci_->IsActive(); }
  // The play bar when it is shown, else the window's picture.
  bool Draw(DeviceContext& dc, const Rect& area) override {
    if (!mci_->ControlsShown()) return false;
    mci_->DrawControls(dc, area);
    return true;
  }
  // True means the device's own controls took the click, and OnLButtonDown then does not toggle
  // playback.
  bool Click(platform::Point point) override { return mci_->Click(window_.ClientRect(), point); }

 private:
  CWndAudio& window_;
  std::unique_ptr<CAudioForWindows> mci_;
};

// The streaming-media control: its own panel shows where the window has no picture to draw.
class CWndAudio::RealBackEnd : public CRealControlBackEnd {
 public:
  RealBackEnd(CWndAudio& window, std::unique_ptr<CRealAudio> control)
      : CRealControlBackEnd(std::move(control)), window_(window) {}

  bool Play() override {
    // The result of the play request is not reported, so this always returns true.
    control_->DoPlay();
    return true;
  }
  // Over a clip of the title's resources the control's own panel shows; over an address, the
  // window's play bar.
  bool Draw(DeviceContext& /*dc*/, const Rect& /*area*/) override {
    return window_.Audio().source_kind == kSourceResource;
  }

 private:
  CWndAudio& window_;
};

// The Flash video player, with its own bar.
class CWndAudio::FlashBackEnd : public CFlashPlayerBackEnd {
 public:
  FlashBackEnd(CWndAudio& window, std::unique_ptr<CShockwaveFlash> flash)
      : CFlashPlayerBackEnd(std::move(flash)), window_(window) {}

  bool Play() override {
    // A player already in the playing state is not sent another play request.
    if (flash_->PlayerState() == u"PLAYING") return false;
    if (!CShockwaveFlash::IsFlash9Mode() || flash_->IsPlayerReady()) {
      flash_->SetPlayerState(u"PLAYING");
    } else {
      // In Flash 9 mode before the player is ready, the retry timer makes OnTimer call Play again
      // once it is ready. The request is still sent now.
      window_.SetTimer(TimerSpace::Fixed, kFlashRetryTimer, kPollMs);
    }
    return flash_->SendPlay() != 0;
  }
  bool Pause() override {
    // As with the audio back-end, a pause clears the playing flag, so it is not an end.
    window_.previous_state_ = 0;
    return CFlashPlayerBackEnd::Pause();
  }

 private:
  CWndAudio& window_;
};

CWndAudio::CWndAudio() = default;

// Destroy runs while the object is still a CWndAudio, so OnDestroy kills its timers and drops the
// back-end.
CWndAudio::~CWndAudio() { Destroy(); }

std::unique_ptr<CWndObject> CWndAudio::Make(CCWObject& model) {
  // Only CObjAudio models get this window, which is what lets Audio() use static_cast.
  if (!dynamic_cast<CObjAudio*>(&model)) return nullptr;
  return std::make_unique<CWndAudio>();
}

CObjAudio& CWndAudio::Audio() const { return static_cast<CObjAudio&>(*GetModelObject()); }

CAudioForWindows* CWndAudio::Mci() const {
  // Null when there is no back-end or it is of another kind. Real and Flash look up their kinds
  // the same way.
  const auto* back_end = dynamic_cast<const MciBackEnd*>(back_end_.get());
  return back_end ? &back_end->Mci() : nullptr;
}

CRealAudio* CWndAudio::Real() const {
  const auto* back_end = dynamic_cast<const RealBackEnd*>(back_end_.get());
  return back_end ? &back_end->Control() : nullptr;
}

CShockwaveFlash* CWndAudio::Flash() const {
  const auto* back_end = dynamic_cast<const FlashBackEnd*>(back_end_.get());
  return back_end ? &back_end->Flash() : nullptr;
}

// The icon and custom-image controllers toggle playback on a click and show the play or pause
// cursor. The play bar and no controller do not.
bool CWndAudio::UsesPictureCursor() const {
  const std::int32_t type = Audio().controller_type;
  return type == kAudioControllerIcon || type == kAudioControllerCustomImage;
}

void CWndAudio::OnCreate() {
  CObjAudio& audio = Audio();
  // ChangeContents may have turned media events off; a new window fires them again.
  events_off_ = false;
  const int zoom = PageZoom(*this);
  LoadControllerPicture(audio, picture_, zoom, true);
  // A stored x of -1 means no position is stored. The window is placed in the page at the
  // picture's display size, or at 300x26 when there is no picture.
  if (audio.GetStoredX() == -1) {
    int w = kDefaultWidth, h = kDefaultHeight;
    if (!picture_.IsEmpty()) DisplaySize(picture_, zoom, w, h);
    const Rect placed = FitRectInPage(w, h);
    audio.SetRect(ObjectRect{placed.left, placed.top, placed.right, placed.bottom});
    Move(placed);
  }
  // These sizes override any stored size. An icon becomes 40x40. A play bar becomes 300 wide and
  // kFlashBarHeight tall for an .flv sound, else 26 tall. A custom image keeps its size.
  if (audio.controller_type == kAudioControllerPlayBar || audio.controller_type == kAudioControllerIcon) {
    // A Flash video sound shows the video player's bar (no skin's bar height is known here).
    const bool flv = audio.GetResource() && IsFlvFile(audio.GetResource()->GetFullPath());
    const int side_w = audio.controller_type == kAudioControllerIcon ? kIconSide : kDefaultWidth;
    const int side_h = audio.controller_type == kAudioControllerIcon ? kIconSide
                       : flv                                         ? kFlashBarHeight
                                                                     : kDefaultHeight;
    audio.SetWidth(side_w);
    audio.SetHeight(side_h);
    SetSize({side_w, side_h});
  }
  // The background is grabbed only after the size is final, so that it covers the whole window.
  GrabBackground();
  if (audio.controller_type == kAudioControllerCustomImage && audio.custom_image.Get()) {
    // The stamp is zeroed so that HasFileChanged records the file's current stamp. The size counts
    // as natural when the stored size equals the picture's display size.
    FileStamp() = 0;
    HasFileChanged(ResourceFilePath(*audio.custom_image.Get()), &FileStamp());
    int w = 0, h = 0;
    DisplaySize(picture_, zoom, w, h);
    SetNaturalSize(audio.GetWidth() == w && audio.GetHeight() == h);
  }

  // A RealMedia address goes straight to the streaming control. Otherwise OpenAudio picks the
  // back-end from the file, after the control is made when the object asks for the RealMedia
  // player.
  if (audio.source_kind == kSourceRealMedia && !audio.address.empty()) {
    if (MakeRealControl()) Real()->SetSource(audio.address);
  } else {
    if (audio.UsesRealPlayer()) MakeRealControl();
    OpenAudio(audio.GetResource());
  }
  // Each media event is re-armed so it fires once in this playing.
  for (auto& event : audio.media_events) event->fired = 0;
  if (audio.controller_type == kAudioControllerNone) {
    // A window with no controller is hidden, but its sound is still opened and may autostart.
    SetVisibleFlag(false);
    platform::Window::Show(false);
  }
  // A sound without a back-end (its file is missing, or nothing can play it) is played all the
  // same, so that it ends.
  if (!Flash() && audio.autostart) Play();
}

void CWndAudio::OnDestroy() {
  // Both timers are killed before the back-end goes, so no tick arrives for a back-end that no
  // longer exists.
  KillTimer(TimerSpace::Fixed, kPollTimer);
  KillTimer(TimerSpace::Fixed, kFlashRetryTimer);
  RemoveBackEnds();
  CWndObject::OnDestroy();
}

void CWndAudio::RemoveBackEnds() { back_end_.reset(); }

bool CWndAudio::MakeRealControl() {
  CTitleData& title = Audio().GetTitle();
  // The need for the RealMedia player is recorded on the title even when the control cannot be
  // made.
  title.AddRequiredPlayers(kPlayerRealMedia);
  if (!CheckMediaPluginSupport(title)) return false;
  // An existing streaming control is kept, and the caller only gives it a new source.
  if (Real()) return true;
  const CObjAudio& audio = Audio();
  const bool empty =
      audio.controller_type == kAudioControllerIcon || audio.controller_type == kAudioControllerCustomImage;
  // Over an icon or a custom image the control gets an empty rectangle, so its panel covers no
  // part of the picture.
  const Rect rect = empty ? Rect{} : Rect::FromSize(0, 0, audio.GetWidth(), audio.GetHeight());
  auto control = std::make_unique<CRealAudio>();
  if (!control->Create(*this, CRealAudio::kAudioControlId, rect, audio.controller_type == kAudioControllerPlayBar))
    return false;
  control->SetControls(u"ControlPanel");
  // The sink captures this. That holds because the control is owned through back_end_, which the
  // window resets in OnDestroy.
  control->SetEventSink([this](std::int32_t event, std::int32_t value) { OnRealEvent(event, value); });
  // Assigning back_end_ destroys any back-end of another kind.
  back_end_ = std::make_unique<RealBackEnd>(*this, std::move(control));
  return true;
}

bool CWndAudio::OpenAudio(CRes* resource) {
  // With no resource the window is left with no back-end, so a later Play ends at once.
  if (!resource) {
    RemoveBackEnds();
    return true;
  }
  const std::string path = MediaFilePath(*resource);
  const std::u16string wide = platform::Utf8ToWide(path);
  // A back-end of the same kind opens the new clip; one of another kind goes.
  if (IsRealMediaFile(wide)) {
    if (!Real()) back_end_.reset();
    if (MakeRealControl()) Real()->SetSource(wide);
    return true;
  }
  if (IsFlvFile(wide)) {
    RemoveBackEnds();
    OpenFlashVideo(path);
    return true;
  }
  // An existing audio back-end is reused and opens the new path.
  if (!Mci()) back_end_ = std::make_unique<MciBackEnd>(*this, std::make_unique<CAudioForWindows>());
  CAudioForWindows& mci = *Mci();
  // The second argument is whether the device shows its own play bar.
  mci.SetParent(this, Audio().controller_type == kAudioControllerPlayBar);
  mci.Open(path);
  mci.SetTimeFormat(u"ms");
  // The cleared state keeps the new clip's first inactive poll from being taken as an end. The
  // timer lets Poll fire media events.
  previous_state_ = 0;
  SetTimer(TimerSpace::Fixed, kPollTimer, kPollMs);
  Invalidate();
  return true;
}

void CWndAudio::OpenFlashVideo(const std::string& path) {
  CObjAudio& audio = Audio();
  CTitleData& title = audio.GetTitle();
  title.AddRequiredPlayers(kPlayerFlashVideo);
  CheckMediaPluginSupport(title);
  // Once Flash video has failed for this control id, no player is made and the window stays
  // without a back-end.
  if (CShockwaveFlash::HasFlashVideoFailed(CShockwaveFlash::kAudioControlId)) return;
  FlvPlayerParams params;
  params.file = platform::Utf8ToWide(path);
  // The bar is the object's full width and kFlashBarHeight tall.
  params.rect = Rect::FromSize(0, 0, audio.GetWidth(), kFlashBarHeight);
  params.autostart = audio.autostart != 0;
  params.repeat = audio.loop != 0;
  // Named events and completion reports are asked of the player only when the object has media
  // events or wants the done-playing trigger.
  params.named_events = !audio.media_events.empty();
  params.report_completion = (GetTriggerMask() & (1u << kTriggerDonePlaying)) != 0;
  params.control_bar = true;
  std::unique_ptr<CShockwaveFlash> made = SetUpFlvPlayer(
      *this, title, CShockwaveFlash::kAudioControlId, Rect::FromSize(0, 0, audio.GetWidth(), audio.GetHeight()),
      audio.controller_type == kAudioControllerPlayBar, params, audio.skin.Get());
  if (!made) return;
  back_end_ = std::make_unique<FlashBackEnd>(*this, std::move(made));
  // The sink is set only after back_end_ holds the player, because OnFlashCall finds the player
  // through Flash().
  Flash()->SetFlashCallSink([this](const std::u16string& request) { OnFlashCall(request); });
}

void CWndAudio::OnFlashCall(const std::u16string& request) {
  CShockwaveFlash* flash = Flash();
  if (!flash) return;
  CObjAudio& audio = Audio();
  CShockwaveFlash::PlayerCallHandlers handlers;
  handlers.has_skin = audio.skin.Get() != nullptr;
  handlers.wants_done = (GetTriggerMask() & (1u << kTriggerDonePlaying)) != 0;
  handlers.fire_done = [this] { FireTrigger(kTriggerDonePlaying, 0); };
  // Every media event whose name matches fires, so duplicate names each request their action. They
  // do not fire while events are off or when there is no page.
  handlers.fire_named = [this](const std::u16string& name) {
    if (events_off_ || !GetPage()) return;
    CObjAudio& model = Audio();
    for (auto& event : model.media_events) {
      if (event->name != name) continue;
      event->fired = 1;
      GetPage()->RequestAction(ActionRecord(event->item, &model));
    }
  };
  flash->HandlePlayerCall(request, handlers);
}

void CWndAudio::ChangeContents(CRes* resource) {
  // A null resource or a non-audio resource is ignored.
  if (!resource || resource->GetMediaKind() != kMediaAudio) return;
  // Media events stay off for the new clip until OnCreate runs again.
  events_off_ = true;
  OpenAudio(resource);
}

bool CWndAudio::Play() {
  // All playback goes through the back-end when there is one.
  if (back_end_) return back_end_->Play();
  // Nothing can play the sound: it ends at once.
  previous_state_ = 1;
  Post(kMsgMediaNotifyMode, 0, 0);
  return false;
}

bool CWndAudio::CannotPlay() const {
  if (!back_end_) return true;
  const CAudioForWindows* mci = Mci();
  return mci && mci->CannotPlay();
}

void CWndAudio::EndUnplayable() {
  // This acts only while the sound counts as playing. A stop or pause between the post and its
  // handling cancels the end, and a second notification after the first is ignored.
  if (!previous_state_) return;
  previous_state_ = 0;
  KillTimer(TimerSpace::Fixed, kPollTimer);
  DonePlaying();
}

// An explicit stop or pause is not the end of the sound: the next poll or play-state report
// must not replay a looping sound or fire trigger 6, so the playing state is forgotten here.
bool CWndAudio::Stop() {
  previous_state_ = 0;
  return back_end_ && back_end_->Stop();
}

bool CWndAudio::Pause() {
  // With no back-end, only the playing flag is cleared.
  if (!back_end_) {
    previous_state_ = 0;
    return false;
  }
  return back_end_->Pause();
}

bool CWndAudio::IsPlaying() { return back_end_ && back_end_->IsPlaying(); }

void CWndAudio::OnTimer(TimerSpace space, int id) {
  if (space == TimerSpace::Fixed && id == kPollTimer) {
    Poll();
    return;
  }
  if (space == TimerSpace::Fixed && id == kFlashRetryTimer) {
    // The retry timer keeps ticking until the player is ready, then plays once and stops.
    if (CShockwaveFlash* flash = Flash(); flash && flash->IsPlayerReady()) {
      Play();
      KillTimer(space, id);
    }
    return;
  }
  CWndObject::OnTimer(space, id);
}

void CWndAudio::Poll() {
  CAudioForWindows* mci = Mci();
  // The timer stops itself once the back-end is no longer the audio device.
  if (!mci) {
    KillTimer(TimerSpace::Fixed, kPollTimer);
    return;
  }
  const bool active = mci->IsActive();
  const std::int64_t position = mci->GetPosition();
  // Events also fire while the sound is stopped partway, with a nonzero position.
  if (active || position != 0) FireDueEvents(position);
  // Shown controls are repainted on each poll so they follow the position.
  if (mci->ControlsShown()) Invalidate();
  // For example, previous 0 and active true gives 1. Previous 1 and active true stays 1. Previous
  // 0 and active false stays 0. Only previous 1 with active false reaches the end below.
  if (active || !previous_state_) {
    previous_state_ = active ? 1 : 0;
    return;
  }
  // The end: handled once, with the events re-armed for a replay before it starts.
  previous_state_ = 0;
  KillTimer(TimerSpace::Fixed, kPollTimer);
  // Events are re-armed only when the sound reached its end.
  if (mci->AtEnd()) {
    for (auto& event : Audio().media_events) event->fired = 0;
  }
  DonePlaying();
}

// Each event whose time is at or before the position fires once, in list order, until it is
// re-armed. The call does nothing while events are off, while the sound is not playing, or when
// there is no page.
void CWndAudio::FireDueEvents(std::int64_t position) {
  if (events_off_ || !IsPlaying() || !GetPage()) return;
  CObjAudio& audio = Audio();
  for (auto& event : audio.media_events) {
    if (event->fired || std::int64_t(event->time) > position) continue;
    event->fired = 1;
    GetPage()->RequestAction(ActionRecord(event->item, &audio));
  }
}

void CWndAudio::DonePlaying() {
  // A looping sound starts again, unless it cannot be played: then it has ended for good.
  if (Audio().loop && !CannotPlay()) {
    Play();
    return;
  }
  // When the mouse is over a picture controller, its cursor goes back to the pause cursor.
  if (IsMouseInside() && UsesPictureCursor()) SetPlayCursor(false);
  if (GetTriggerMask() & (1u << kTriggerDonePlaying)) FireTrigger(kTriggerDonePlaying, 0);
}

void CWndAudio::OnRealEvent(std::int32_t event, std::int32_t value) {
  // For the streaming control, previous_state_ holds its last reported play state rather than a
  // 0/1 flag.
  if (event != CRealAudio::kEventPlayState) return;
  // An end is only a change into the stopped state. For example, playing then stopped calls
  // DonePlaying, but stopped then stopped does not.
  if (value != CRealAudio::kStateStopped || previous_state_ == CRealAudio::kStateStopped) {
    previous_state_ = value;
    return;
  }
  previous_state_ = CRealAudio::kStateStopped;  // one end, one done-playing
  DonePlaying();
}

platform::LRESULT CWndAudio::OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) {
  if (message == kMsgMediaNotifyMode) {
    // A sound found unplayable (at once, or when the media framework gave up on it) ends now.
    if (CannotPlay()) {
      EndUnplayable();
    } else if (Mci()) {
      // A playable sound on the audio device is polled sooner, every kModeChangePollMs, to notice
      // the change.
      SetTimer(TimerSpace::Fixed, kPollTimer, kModeChangePollMs);
    }
    return 0;
  }
  return CWndObject::OnMessage(message, wparam, lparam);
}

void CWndAudio::SetPlayCursor(bool playing) {
  // Without the shared application data no cursor is set.
  if (!HasAppCommon()) return;
  SetCursor(AppCommon().GetAppCursor(playing ? AppCursor::Play : AppCursor::Pause));
}

void CWndAudio::OnLButtonDown(const platform::MouseEvent& event) {
  // The base handler always runs first.
  CWndObject::OnLButtonDown(event);
  // A click taken by the back-end's controls does not also toggle playback.
  if (back_end_ && back_end_->Click(event.pos)) return;
  if (!UsesPictureCursor()) return;
  if (IsPlaying()) {
    Pause();
    SetPlayCursor(false);
  } else {
    Play();
    SetPlayCursor(true);
  }
}

bool CWndAudio::OnSetCursor() {
  // Without a back-end the window shows the arrow, since clicking does nothing.
  if (!back_end_) {
    SetCursor(platform::CursorShape::Arrow);
    return true;
  }
  if (UsesPictureCursor()) {
    SetPlayCursor(IsPlaying());
    return true;
  }
  return CWndObject::OnSetCursor();
}

void CWndAudio::GrabBackground() {
  CWndObject::GrabBackground();
  // Only a transparent picture on a page needs the page under the window.
  if (!GetPage() || !picture_.IsTransparent()) return;
  GrabBackgroundTwice(*this, background_);
}

void CWndAudio::Draw(DeviceContext& dc, int x, int y, bool force) {
  CObjAudio& audio = Audio();
  // A resource sound with no resource draws nothing, whatever its controller.
  if (!audio.GetResource() && audio.source_kind == kSourceResource) return;
  if (!CanDrawInto(force)) return;
  const Rect client = ClientRect();
  const int w = client.Width(), h = client.Height();
  switch (audio.controller_type) {
    case kAudioControllerIcon: picture_.Draw(dc, x, y); break;
    case kAudioControllerPlayBar:
      // A play bar draws the back-end's panel when the back-end says it drew one, and otherwise
      // the window's picture.
      if (!back_end_ || !back_end_->Draw(dc, Rect::FromSize(x, y, w, h))) picture_.Draw(dc, x, y);
      break;
    case kAudioControllerCustomImage:
      // A custom image shown inside text is drawn by the text instead.
      if (audio.GetContentFlags() & kContentInsideText) break;
      if (picture_.IsTransparent()) {
        // A transparent image is composed over the grabbed background; an opaque one is stretched
        // to fill the client area.
        DrawOverBackground(*this, background_, picture_, dc, x, y, w, h);
      } else {
        DrawStretched(picture_, dc, x, y, w, h);
      }
      break;
    default: break;
  }
}

void CWndAudio::PaintContent(DeviceContext& dc) { Draw(dc, 0, 0, false); }

void CWndAudio::RenderObject(CWndPage* page, DeviceContext& dc, CCWObject& model, const CPlate& node, int x, int y) {
  // A live window draws itself. Otherwise a static picture is drawn, at 100% zoom and without
  // error messages.
  if (DrawLiveObjectWindow(page, dc, model, node, x, y)) return;
  auto* audio = dynamic_cast<CObjAudio*>(&model);
  if (!audio) return;
  const ObjectRect r = model.GetRect(&node);
  CBmp picture;
  switch (audio->controller_type) {
    case kAudioControllerIcon: picture.LoadBitmapResource(kIconBitmap); break;
    case kAudioControllerPlayBar:
      // A play bar that uses the RealMedia player shows its own bitmap.
      if (audio->UsesRealPlayer()) {
        picture.LoadBitmapResource(kRealPlayBarBitmap);
      } else {
        LoadControllerPicture(*audio, picture, 100, false);
      }
      break;
    case kAudioControllerCustomImage: LoadControllerPicture(*audio, picture, 100, false); break;
    default: return;
  }
  // A custom image is stretched to the object's rectangle. The others are drawn at their own size
  // at its top-left corner.
  if (audio->controller_type == kAudioControllerCustomImage) {
    DrawStretched(picture, dc, x + r.left, y + r.top, r.right - r.left, r.bottom - r.top);
  } else {
    picture.Draw(dc, x + r.left, y + r.top);
  }
}
