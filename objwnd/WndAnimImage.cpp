/*
 * Holds the animation window's GIF path and the parts shared with Flash movies. Make picks the
 * mode from the resource's file kind and loads a GIF up front, giving no window when that load
 * fails. OnCreate then places an object that has no place yet, grabs the page background,
 * autostarts, and records the file's stamp. Play, Stop, Pause, drawing and resizing branch on
 * flash_mode_ and hand movies to the methods in the Flash file. RecheckMedia and ChangeAnimation
 * swap in a new file and recompose the page over the union of the old and new rectangles.
 */
#include "objwnd/WndAnimImage.h"

#include <vector>

#include "model/Action.h"
#include "model/CWObject.h"
#include "model/MediaSource.h"
#include "model/ObjMedia.h"
#include "model/Plate.h"
#include "model/Res.h"
#include "model/ResPath.h"
#include "model/TitleData.h"
#include "objwnd/InsideText.h"
#include "objwnd/MediaFile.h"
#include "objwnd/ObjectPicture.h"
#include "platform/system/Utf.h"
#include "player/PageMessages.h"
#include "player/PageRender.h"
#include "player/WndObjectPage.h"
#include "player/WndPage.h"

using platform::DeviceContext;
using platform::Rect;

namespace {

bool IsFlashResource(const CRes* resource) {
  // A null resource gives false, so a window without a resource runs in GIF mode with no GIF.
  return resource && GetAnimationFileKind(resource->GetFullPath()) == kAnimationFlash;
}

// Loads the resource's GIF at width x height (0 keeps the GIF's own size).
std::unique_ptr<CGifAnim> LoadAnimation(CRes& resource, int width, int height) {
  auto gif = std::make_unique<CGifAnim>();
  const std::string name = ResourceFilePath(resource);
  bool loaded = false;
  // With a nonzero offset the bytes are read out of the package and an empty read fails the load;
  // otherwise the GIF loads by its file name.
  if (resource.GetOffset() != 0) {
    const std::vector<std::uint8_t> bytes = ReadPackagedResource(resource);
    loaded = !bytes.empty() && gif->Load(name, bytes.data(), bytes.size(), width, height);
  } else {
    loaded = gif->Load(name, nullptr, 0, width, height);
  }
  if (!loaded) return nullptr;
  return gif;
}

}  // namespace

CWndAnimImage::CWndAnimImage() = default;

CWndAnimImage::~CWndAnimImage() { Destroy(); }

std::unique_ptr<CWndObject> CWndAnimImage::Make(CCWObject& model) {
  auto* anim = dynamic_cast<CObjAnimImage*>(&model);
  if (!anim) return nullptr;
  auto window = std::make_unique<CWndAnimImage>();
  CRes* resource = anim->GetResource();
  window->flash_mode_ = IsFlashResource(resource);
  if (resource && !window->flash_mode_) {
    // Widths and heights of zero or less become 0, so the GIF keeps its own size.
    window->gif_ = LoadAnimation(*resource, anim->GetWidth() > 0 ? anim->GetWidth() : 0,
                                 anim->GetHeight() > 0 ? anim->GetHeight() : 0);
    // Only a failed GIF load refuses the window; a missing resource still yields one.
    if (!window->gif_) return nullptr;
  }
  return window;
}

// Relies on the model being the CObjAnimImage that Make checked before building the window.
CObjAnimImage& CWndAnimImage::Anim() const { return static_cast<CObjAnimImage&>(*GetModelObject()); }

bool CWndAnimImage::IsFlash() const { return flash_mode_; }

void CWndAnimImage::PlaceUnplaced(int width, int height) {
  CObjAnimImage& anim = Anim();
  // A stored X of -1 marks an object with no place yet; placed objects and sizes of zero or less
  // are left as they are.
  if (anim.GetStoredX() != -1 || width <= 0 || height <= 0) return;
  const Rect placed = FitRectInPage(width, height);
  anim.SetRect(ObjectRect{placed.left, placed.top, placed.right, placed.bottom});
  Move(placed);
}

void CWndAnimImage::OnCreate() {
  CObjAnimImage& anim = Anim();
  CRes* resource = anim.GetResource();
  if (IsFlash()) {
    CreateFlashOnCreate();
  } else if (gif_) {
    // Placed before the grab, so the background is taken at the window's final rectangle.
    PlaceUnplaced(gif_->Width(), gif_->Height());
    GrabBackground();
  }
  if (anim.autostart) Play();
  if (resource) {
    // The stamp starts at 0 and HasFileChanged is handed its address; RecheckMedia later compares
    // the file against this stamp.
    FileStamp() = 0;
    HasFileChanged(ResourceFilePath(*resource), &FileStamp());
  }
}

void CWndAnimImage::OnDestroy() {
  if (gif_) gif_->Free();
  // The poll and the live control go before the base teardown, so no poll tick or movie-end
  // callback arrives for a window being destroyed.
  KillTimer(platform::TimerSpace::Fixed, kFlashPollTimer);
  flash_.reset();
  CWndObject::OnDestroy();
}

bool CWndAnimImage::Play() {
  if (IsFlash()) return PlayFlash();
  // Gives true even when there is no GIF to play.
  if (gif_) gif_->Play(*this);
  return true;
}

bool CWndAnimImage::Stop() {
  if (IsFlash()) {
    KillTimer(platform::TimerSpace::Fixed, kFlashPollTimer);
    if (flash_ && flash_->UsesRuntime()) {
      // Back to the movie's first frame, which the runtime shows (its picture, not a stand-in's):
      // stopped now, loaded anew at the next turn. A Stop among the actions of leaving the page
      // or closing the view goes with the window before then, and loads nothing for it.
      flash_->Stop();
      Post(kMsgRewindMovie);
      return true;
    }
    // Without the runtime the live control is dropped, and the snapshot shows the first frame.
    if (flash_) flash_->Stop();
    DestroyFlashControl();
    return true;
  }
  if (gif_) {
    gif_->Stop();
    Invalidate();
    Update();
  }
  return true;
}

bool CWndAnimImage::Pause() {
  if (IsFlash()) {
    // Not the end of the movie: the poll that would take the stop for one goes with it.
    KillTimer(platform::TimerSpace::Fixed, kFlashPollTimer);
    if (EnsureFlashControl()) flash_->StopPlay();
    return true;
  }
  if (!gif_) return false;
  if (gif_->IsPlaying()) gif_->Pause();
  return false;
}

bool CWndAnimImage::IsPlaying() {
  if (IsFlash()) return flash_ && flash_->GetPlaying();
  // A paused GIF counts as not playing.
  return gif_ && gif_->IsPlaying() && !gif_->IsPaused();
}

// A movie never reports transparency here.
bool CWndAnimImage::IsTransparent() { return gif_ && gif_->HasTransparency(); }

// True only while a live control exists.
bool CWndAnimImage::ShowsLivePicture() const { return IsFlash() && flash_; }

void CWndAnimImage::GrabBackground() {
  CWndObject::GrabBackground();
  if (!gif_ || !GetPage()) return;
  // An animation far larger than the page composes only what can show of it; one entirely
  // off the page keeps what it had.
  if (const Rect part = VisiblePart(); !part.IsEmpty()) gif_->SetShownPart(part);
  int sx = 0, sy = 0;
  // BackgroundUnder sets sx and sy to the window's offset inside the returned page bitmap.
  const CBmp* source = BackgroundUnder(*this, sx, sy);
  if (!source) {
    // Inside a text not drawn yet: taken when it has been.
    if (ContainingText(*this)) SetBackgroundStale(true);
    return;
  }
  gif_->SetBackground(*source, sx, sy);
}

void CWndAnimImage::Draw(DeviceContext& dc, int x, int y, bool force) {
  if (IsFlash()) {
    if (!Anim().GetResource() || !CanDrawInto(force)) return;
    if (!force && !ContainingTextShows(*this)) return;
    // The live control draws the movie itself, over what lies behind it.
    if (!force && flash_) return;
    // A nonzero result is a saved device-context state, restored once drawing is done.
    const int clipped = ClipInsideText(*this, dc, x, y);
    DrawFlash(dc, x, y);
    if (clipped) dc.RestoreDC(clipped);
    return;
  }
  if (!gif_ || !CanDrawInto(force)) return;
  if (!force && !ContainingTextShows(*this)) return;
  // A playing animation paints its own frames.
  if (gif_->IsPlaying()) return;
  // A background marked stale by GrabBackground is taken again here, now that the containing text
  // has been drawn.
  if (IsBackgroundStale()) GrabBackground();
  const int clipped = ClipInsideText(*this, dc, x, y);
  gif_->Draw(dc, x, y);
  if (clipped) dc.RestoreDC(clipped);
}

void CWndAnimImage::PaintContent(DeviceContext& dc) {
  // A playing GIF draws its current frame directly, since Draw returns early for a playing
  // animation.
  if (gif_ && gif_->IsPlaying()) {
    gif_->Draw(dc, 0, 0);
    return;
  }
  if (gif_) {
    // Not forced, so the containment checks in Draw still apply.
    Draw(dc, 0, 0, false);
    return;
  }
  // A movie's placeholder lets the page behind it show where the movie has no background.
  DrawPageBehind(dc, ClientRect());
  // Draws the live control or, failing that, the snapshot over the page drawn above.
  if (IsFlash()) DrawFlash(dc, 0, 0);
}

// `rect`: where the window's client area lies in the device context.
void CWndAnimImage::DrawPageBehind(DeviceContext& dc, const Rect& rect) {
  int sx = 0, sy = 0;
  const CBmp* source = GetPage() ? BackgroundUnder(*this, sx, sy) : nullptr;
  // A missing or empty page picture leaves the area unpainted.
  if (!source || source->IsEmpty()) return;
  source->DrawRect(dc, rect.left, rect.top, rect.Width(), rect.Height(), sx, sy);
}

void CWndAnimImage::OnSize(platform::Size size) {
  CWndObject::OnSize(size);
  if (flash_ && size.cx > 0 && size.cy > 0) flash_->SetSize(size);
  // Zero sizes are ignored; the GIF is resized and its background taken again only when the size
  // actually differs.
  if (gif_ && size.cx > 0 && size.cy > 0 && (size.cx != gif_->Width() || size.cy != gif_->Height())) {
    gif_->SetSize(size.cx, size.cy);
    GrabBackground();
  }
  Invalidate();
}

platform::LRESULT CWndAnimImage::OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) {
  if (message == kMsgAnimDone) {
    // The trigger fires only when the object's mask holds the done-playing bit.
    if (GetTriggerMask() & (1u << kTriggerDonePlaying)) FireTrigger(kTriggerDonePlaying, 0);
    return 0;
  }
  if (message == kMsgRecheckMedia) return RecheckMedia();
  if (message == kMsgRewindMovie) {
    if (flash_ && flash_->UsesRuntime()) {
      // Played again since the Stop: from the first frame.
      const bool playing = flash_->GetPlaying();
      flash_->Rewind();
      if (playing) flash_->Play();
    }
    return 0;
  }
  return CWndObject::OnMessage(message, wparam, lparam);
}

void CWndAnimImage::RecomposeAround(const Rect& old_rect) {
  // While the window is excluded, the page is rebuilt beneath it over both the area it left and
  // the area it now covers; its background is then taken from that rebuilt picture.
  SetExcluded(true);
  RecomposeUnder(old_rect.Union(WindowRect()));
  SetExcluded(false);
  GrabBackground();
  Invalidate();
}

platform::LRESULT CWndAnimImage::RecheckMedia() {
  CObjAnimImage& anim = Anim();
  CRes* resource = anim.GetResource();
  // Gives 0 when there is no resource or the file is unchanged since the stamp was recorded.
  if (!resource || !HasFileChanged(ResourceFilePath(*resource), &FileStamp())) return 0;
  if (IsFlash()) {
    RecheckMovie();
    return 1;
  }
  // Reloaded at its own size, so a new frame size can be detected.
  std::unique_ptr<CGifAnim> reloaded = LoadAnimation(*resource, 0, 0);
  if (!reloaded) return 0;
  if (reloaded->Width() != anim.GetWidth() || reloaded->Height() != anim.GetHeight()) {
    // The model keeps its top-left and takes the new size: left 10 with a 40-pixel-wide GIF gives
    // right 50; ChangeAnimation then loads the file again and moves the window.
    ObjectRect r = anim.GetRect(GetPage() ? GetPage()->GetCurrentPage() : nullptr);
    r.right = r.left + reloaded->Width();
    r.bottom = r.top + reloaded->Height();
    anim.SetRect(r);
    ChangeAnimation(*resource);
    return 1;
  }
  // Same size: the old GIF is stopped and the new one swapped in, with no move.
  if (gif_) gif_->Stop();
  gif_ = std::move(reloaded);
  RecomposeAround(WindowRect());
  if (anim.autostart) Play();
  return 1;
}

void CWndAnimImage::ChangeContents(CRes* resource) {
  // Resources of any other media kind are ignored.
  if (resource && resource->GetMediaKind() == kMediaAnimation) ChangeAnimation(*resource);
}

bool CWndAnimImage::ChangeAnimation(CRes& resource) {
  CObjAnimImage& anim = Anim();
  const Rect old_rect = WindowRect();
  const Rect model_rect = ModelRect();
  // Every trace of the old content goes first, GIF, poll, live control and snapshot, before the
  // mode is chosen again from the new file.
  if (gif_) gif_->Stop();
  gif_.reset();
  KillTimer(platform::TimerSpace::Fixed, kFlashPollTimer);
  DestroyFlashControl();
  snapshot_.reset();
  Rect rect;
  flash_mode_ = IsFlashResource(&resource);
  if (flash_mode_) return ChangeMovie(resource, old_rect);
  gif_ = LoadAnimation(resource, 0, 0);
  // A failed load leaves the window in GIF mode with no GIF, repainted.
  if (!gif_) {
    Invalidate();
    return false;
  }
  // An object with no place yet goes to the origin and a placed one keeps its model top-left; the
  // size is always the GIF's own.
  rect = anim.GetStoredX() == -1 ? Rect::FromSize(0, 0, gif_->Width(), gif_->Height())
                                 : Rect::FromSize(model_rect.left, model_rect.top, gif_->Width(), gif_->Height());
  if (rect != old_rect) Move(rect);
  RecomposeAround(old_rect);
  if (anim.autostart) Play();
  return true;
}

void CWndAnimImage::RenderObject(CWndPage* page, DeviceContext& dc, CCWObject& model, const CPlate& node, int x,
                                 int y) {
  const ObjectRect r = model.GetRect(&node);
  // A page that has the object's live window draws it from there; only otherwise is the file
  // drawn.
  if (DrawLiveObjectWindow(page, dc, model, node, x, y)) return;
  CRes* resource = model.GetResource();
  if (!resource) {
    // With no resource the object's rectangle is filled white.
    dc.FillRect(PlacedWithinReach(r, x, y), 0xFFFFFF);
    return;
  }
  if (IsFlashResource(resource)) {
    // A window-less control draws the movie's first frame over what the page has there.
    CTitleData& title = model.GetTitle();
    title.AddRequiredPlayers(kPlayerFlash);
    if (!CShockwaveFlash::CheckFlashSupport(title)) return;
    CShockwaveFlash control;
    CWndAnimImage::ApplyFlashParams(control, static_cast<CObjAnimImage&>(model).flash_params);
    control.SetMovie(platform::Utf8ToWide(MediaFilePath(*resource)));
    // Never played: stopped at frame 0, so it draws the movie's first frame.
    control.SetPlaying(false);
    control.GotoFrame(0);
    // Clipped with the object's own page position, x plus r.left and y plus r.top.
    const int clipped = ClipModelInsideText(model, &node, dc, x + r.left, y + r.top);
    control.DrawControl(dc, PlacedWithinReach(r, x, y));
    if (clipped) dc.RestoreDC(clipped);
    return;
  }
  // A GIF object draws as a still picture of its file.
  DrawResourcePicture(*resource, model, &node, dc, PlacedWithinReach(r, x, y));
}
