// The Flash movie path of the animation window.
#include <algorithm>

#include "model/Action.h"
#include "model/FlashParams.h"
#include "model/ObjMedia.h"
#include "model/Res.h"
#include "model/StringResource.h"
#include "model/TitleData.h"
#include "model/Variable.h"
#include "objwnd/MediaFile.h"
#include "objwnd/WndAnimImage.h"
#include "platform/system/Utf.h"
#include "platform/win/UiServices.h"

using platform::DeviceContext;
using platform::Rect;
using platform::TimerSpace;

namespace {

// Only ASCII capitals are folded; other characters stay as they are.
std::u16string Lower(std::u16string text) {
  for (char16_t& c : text)
    if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
  return text;
}

// "true" and "1" count in any case; "t" counts only when t_counts is set, as for seamlesstabbing
// and menu but not loop.
bool IsTrue(const std::u16string& value, bool t_counts) {
  const std::u16string v = Lower(value);
  return v == u"true" || v == u"1" || (t_counts && v == u"t");
}

}  // namespace

void CWndAnimImage::ApplyFlashParams(platform::FlashPlayer& control,
                                     const std::vector<std::unique_ptr<CFlashParam>>& params) {
  std::u16string vars;
  for (const auto& param : params) {
    const std::u16string value =
        param->GetResource() ? platform::Utf8ToWide(MediaFilePath(*param->GetResource())) : param->GetValue();
    const std::u16string name = Lower(param->GetName());
    // Names match in any case. flashvars values are joined with "&", and an unknown name becomes a
    // name=value pair with its original spelling: flashvars "a=1" then color "red" gives
    // "a=1&color=red&".
    if (name == u"flashvars") {
      vars += value + u"&";
    } else if (name == u"wmode") {
      control.SetWMode(value);
    } else if (name == u"loop") {
      control.SetLoop(IsTrue(value, false));
    } else if (name == u"quality") {
      control.SetQuality2(value);
    } else if (name == u"scale") {
      control.SetScale(value);
    } else if (name == u"bgcolor") {
      control.SetBGColor(value);
    } else if (name == u"salign") {
      control.SetSAlign(value);
    } else if (name == u"base") {
      control.SetBase(value);
    } else if (name == u"allowfullscreen") {
      control.SetAllowFullScreen(value);
    } else if (name == u"seamlesstabbing") {
      control.SetSeamlessTabbing(IsTrue(value, true));
    } else if (name == u"menu") {
      control.SetMenu(IsTrue(value, true));
    } else {
      vars += param->GetName() + u"=" + value + u"&";
    }
  }
  const auto trimmed = [](char16_t c) { return c == u' ' || c == u'&'; };
  // Leading and trailing spaces and ampersands are trimmed: "a=1&color=red&" becomes
  // "a=1&color=red"; when the text is empty or all trimmed, first is not before last and an empty
  // string is set.
  const auto first = std::find_if_not(vars.begin(), vars.end(), trimmed);
  const auto last = std::find_if_not(vars.rbegin(), vars.rend(), trimmed).base();
  control.SetFlashVars(first < last ? std::u16string(first, last) : std::u16string());
}

void CWndAnimImage::CreateFlashOnCreate() {
  CObjAnimImage& anim = Anim();
  CRes* resource = anim.GetResource();
  if (!resource) return;
  movie_path_ = MediaFilePath(*resource);
  // A movie with no place yet is sized from its SWF frame, or 200 by 150 when the frame cannot be
  // read.
  if (anim.GetStoredX() == -1) {
    int width = 0, height = 0;
    if (!ReadSwfFrameSize(movie_path_, width, height)) {
      width = kDefaultFlashWidth;
      height = kDefaultFlashHeight;
    }
    PlaceUnplaced(width, height);
  }
  CTitleData& title = anim.GetTitle();
  title.AddRequiredPlayers(kPlayerFlash);
  // Without Flash support neither a control nor a snapshot exists, and the window shows only the
  // page behind it.
  if (!CShockwaveFlash::CheckFlashSupport(title)) return;
  LoadMovie(ClientRect());
}

bool CWndAnimImage::CreateFlashControl(const Rect& rect) {
  auto control = std::make_unique<CShockwaveFlash>();
  if (!control->Create(*this, CShockwaveFlash::kAnimationControlId, rect, true)) return false;
  if (control->GetFlashVersion() > CShockwaveFlash::kFlash8) control->DisableLocalSecurity();
  ApplyFlashParams(*control, Anim().flash_params);
  control->SetFileAccess(FlashMovieFileAccess(Anim().GetTitle()));
  control->SetMovie(platform::Utf8ToWide(movie_path_));
  // The control paints the page under itself through DrawPageBehind, and its end report reaches
  // EndFlashPlay, the same path the poll takes.
  control->SetBackdrop([this](DeviceContext& dc, const Rect& r) { DrawPageBehind(dc, r); });
  control->SetMovieEndSink([this] { EndFlashPlay(); });
  flash_ = std::move(control);
  // The page picture behind the control holds no picture of the movie, which the control draws.
  RecomposeUnder(GetPageRect());
  return true;
}

void CWndAnimImage::DestroyFlashControl() {
  if (!flash_) return;
  flash_.reset();
  // The page picture is rebuilt once the control is gone, and the window repainted.
  RecomposeUnder(GetPageRect());
  Invalidate();
}

void CWndAnimImage::LoadMovie(const Rect& rect) {
  if (!CreateFlashControl(rect)) return;
  // The live control is parked stopped at frame 0 before the snapshot is made.
  flash_->SetPlaying(false);
  flash_->Rewind();
  flash_->GotoFrame(0);
  flash_->Stop();
  // The snapshot is never created as a window; it only draws the first frame through DrawControl.
  snapshot_ = std::make_unique<CShockwaveFlash>();
  ApplyFlashParams(*snapshot_, Anim().flash_params);
  snapshot_->SetMovie(platform::Utf8ToWide(movie_path_));
  snapshot_->SetPlaying(false);
  snapshot_->GotoFrame(0);
  // The runtime draws no picture without a control: one that plays the movie stays, stopped at
  // its first frame, which it shows.
  if (!Anim().autostart && !flash_->UsesRuntime()) DestroyFlashControl();
}

bool CWndAnimImage::EnsureFlashControl() {
  if (flash_) return true;
  // No snapshot means LoadMovie never ran, so every command that needs a control does nothing.
  if (!snapshot_) return false;
  return CreateFlashControl(ClientRect());
}

bool CWndAnimImage::PlayFlash() {
  // Gives true even when nothing could play.
  if (!EnsureFlashControl()) return true;
  flash_->Play();
  flash_->SetPlaying(true);
  // Starts the poll whose end EndFlashPlay detects by killing it.
  SetTimer(TimerSpace::Fixed, kFlashPollTimer, kFlashPollMs);
  return true;
}

void CWndAnimImage::OnTimer(TimerSpace space, int id) {
  if (space == TimerSpace::Fixed && id == kFlashPollTimer) {
    // Still playing: the poll waits for its next tick.
    if (flash_ && flash_->GetPlaying()) return;
    EndFlashPlay();
    return;
  }
  CWndObject::OnTimer(space, id);
}

void CWndAnimImage::EndFlashPlay() {
  // Once a play: the poll goes with the first end it finds, or the control reports.
  if (!KillTimer(TimerSpace::Fixed, kFlashPollTimer)) return;
  if (GetTriggerMask() & (1u << kTriggerDonePlaying)) FireTrigger(kTriggerDonePlaying, 0);
}

void CWndAnimImage::GotoFrame(int frame) {
  if (EnsureFlashControl()) flash_->GotoFrame(frame);
}

void CWndAnimImage::Forward() {
  if (EnsureFlashControl()) flash_->Forward();
}

void CWndAnimImage::Back() {
  // Unlike Forward, Back creates no control and does nothing without one.
  if (flash_) flash_->Back();
}

void CWndAnimImage::TGotoLabel(const std::u16string& target, const std::u16string& label) {
  if (EnsureFlashControl()) flash_->TGotoLabel(target, label);
}

void CWndAnimImage::SetVariable(const std::u16string& name, const std::u16string& value) {
  if (EnsureFlashControl()) flash_->SetVariable(name, value);
}

void CWndAnimImage::GetVariable(const std::u16string& name, CVariable* variable) {
  if (!EnsureFlashControl()) return;
  try {
    const std::u16string value = flash_->GetVariable(name);
    // An empty value leaves the variable unchanged.
    if (!value.empty() && variable) variable->SetValue(value);
  } catch (const platform::FlashUnsupportedCall&) {
    // The Flash runtime playing the movie has no variables to give: the step does nothing.
  } catch (const platform::FlashDispatchError& error) {
    // An error with no description shows the string resource's message instead.
    if (error.Description().empty()) {
      platform::ShowMessage(LoadStringResource(CShockwaveFlash::kInvalidVariableMessage), platform::MB_OK,
                            CShockwaveFlash::kInvalidVariableMessage);
    } else {
      platform::ShowMessage(error.Description(), platform::MB_OK);
    }
  }
}

void CWndAnimImage::CallFunction(const std::u16string& name, const std::u16string& argument, CVariable* result) {
  if (!EnsureFlashControl()) return;
  // Script access is set before every call.
  flash_->SetAllowScriptAccess(u"always");
  std::u16string text;
  flash_->CallFlashFunctionResult(name, argument, text);
  // The result is set even when the returned text is empty.
  if (result) result->SetValue(text);
}

bool CWndAnimImage::ChangeMovie(CRes& resource, const Rect& old_rect) {
  CObjAnimImage& anim = Anim();
  const Rect model_rect = ModelRect();
  movie_path_ = MediaFilePath(resource);
  int width = 0, height = 0;
  if (!ReadSwfFrameSize(movie_path_, width, height)) {
    // An unreadable frame falls back to the model's size when positive, else to 200 by 150.
    width = model_rect.Width() > 0 ? model_rect.Width() : kDefaultFlashWidth;
    height = model_rect.Height() > 0 ? model_rect.Height() : kDefaultFlashHeight;
  }
  const Rect rect = anim.GetStoredX() == -1 ? Rect::FromSize(0, 0, width, height)
                                            : Rect::FromSize(model_rect.left, model_rect.top, width, height);
  CTitleData& title = anim.GetTitle();
  title.AddRequiredPlayers(kPlayerFlash);
  // Without support the window neither moves nor loads, and the change still counts as done.
  if (!CShockwaveFlash::CheckFlashSupport(title)) {
    Invalidate();
    return true;
  }
  if (rect != old_rect) Move(rect);
  // Loaded at the window's new client size, after the move.
  LoadMovie(ClientRect());
  RecomposeAround(old_rect);
  if (anim.autostart) Play();
  return true;
}

void CWndAnimImage::RecheckMovie() {
  // Nothing was ever loaded, as with no Flash support, so there is nothing to reload.
  if (!flash_ && !snapshot_) return;
  KillTimer(TimerSpace::Fixed, kFlashPollTimer);
  DestroyFlashControl();
  snapshot_.reset();
  LoadMovie(ClientRect());
  Invalidate();
  if (Anim().autostart) Play();
}

void CWndAnimImage::DrawFlash(DeviceContext& dc, int x, int y) {
  const Rect client = ClientRect();
  const Rect rect = Rect::FromSize(x, y, client.Width(), client.Height());
  // The live control is drawn when it exists, else the snapshot; with neither, nothing is drawn.
  if (flash_) {
    flash_->DrawControl(dc, rect);
  } else if (snapshot_) {
    snapshot_->DrawControl(dc, rect);
  }
}
