/*
 * Implements the button object's window, which shows normal, down and over images. Each image is a
 * still picture or an animation, or all of them come from one strip that holds the states as
 * frames stacked top to bottom. OnCreate loads the images through LoadImages, places the window,
 * grabs the page background for transparency and records file stamps. RecheckMedia later compares
 * those stamps, reloads changed files and rebuilds the window at a new size when needed. The mouse
 * handlers keep press_state_, hovering_ and button_down_ and redraw on each change. ChooseState
 * turns that state into the image to show, and DrawState switches the running animation to match.
 */
#include "objwnd/WndButton.h"

#include <algorithm>
#include <utility>

#include "model/Action.h"
#include "model/CWObject.h"
#include "model/CodePage.h"
#include "model/ObjButton.h"
#include "model/Plate.h"
#include "model/Res.h"
#include "model/ResPath.h"
#include "objwnd/InsideText.h"
#include "objwnd/ObjectPicture.h"
#include "platform/win/Messages.h"
#include "player/ActionRecord.h"
#include "player/PageBackground.h"
#include "player/PageMessages.h"
#include "player/WndObjectPage.h"
#include "player/WndPage.h"

using platform::DeviceContext;
using platform::MouseEvent;
using platform::Rect;

namespace {

// Strip frames use the same 1-based numbers: frame 1 is normal, 2 is down and 3 is over.
enum StateNumber { kNormalState = 1, kDownState = 2, kOverState = 3 };

// A down or over image is its own only when set and not the normal image.
CRes* OwnImage(const CResRef& ref, const CRes* normal) {
  // An inherited reference counts as no image of its own.
  CRes* resource = ref.IsInherit() ? nullptr : ref.Get();
  return resource && resource != normal ? resource : nullptr;
}

bool IsAnimation(const CRes& resource) {
  // The local file: the frame counter opens it.
  return GetMediaKindFromExtension(platform::Utf8ToWide(ResourceFilePath(resource))) == kMediaAnimation;
}

bool LoadAnimation(CRes& resource, CGifAnim& animation, int width, int height) {
  const std::string name = ResourceFilePath(resource);
  // A nonzero offset means the image is packaged with the title, so its bytes are read and passed
  // in. Otherwise the loader opens the file by name.
  if (resource.GetOffset() != 0) {
    const std::vector<std::uint8_t> bytes = ReadPackagedResource(resource);
    return animation.Load(name, bytes.data(), bytes.size(), width, height);
  }
  return animation.Load(name, nullptr, 0, width, height);
}

// Loaded the same way as an animation; count receives the number of frames stacked in the strip.
bool LoadStrip(CRes& resource, CBmp& strip, int* count) {
  const std::string name = ResourceFilePath(resource);
  if (resource.GetOffset() != 0) {
    const std::vector<std::uint8_t> bytes = ReadPackagedResource(resource);
    return CGifAnim::LoadGifStrip(name, strip, count, bytes.data(), bytes.size());
  }
  return CGifAnim::LoadGifStrip(name, strip, count, nullptr, 0);
}

// An empty picture needs no background, even when flagged transparent.
bool NeedsBackground(const CBmp& picture) { return picture.Width() > 0 && picture.IsTransparent(); }

}  // namespace

CWndButton::CWndButton() = default;

CWndButton::~CWndButton() {
  // Running animations are stopped before the states holding them are destroyed.
  for (ButtonState* state : {&normal_, &down_, &over_}) {
    if (state->animation) state->animation->Stop();
  }
}

std::unique_ptr<CWndObject> CWndButton::Make(CCWObject& model) {
  if (!dynamic_cast<CObjButton*>(&model)) return nullptr;
  return std::make_unique<CWndButton>();
}

CObjButton& CWndButton::Button() const { return static_cast<CObjButton&>(*GetModelObject()); }

bool CWndButton::IsInvisible() const { return Button().invisible_flag != 0; }

bool CWndButton::LoadState(CRes& resource, ButtonState& state, bool show_errors) {
  const CObjButton& button = Button();
  if (IsAnimation(resource)) {
    state.animation = std::make_unique<CGifAnim>();
    // The animation is loaded at the button's stored size, with a nonpositive side passed as 0.
    if (LoadAnimation(resource, *state.animation, button.GetWidth() > 0 ? button.GetWidth() : 0,
                      button.GetHeight() > 0 ? button.GetHeight() : 0))
      return true;
    // A failed animation is dropped, so a state's animation is set only when it loaded.
    state.animation.reset();
    return false;
  }
  return LoadObjectPicture(resource, state.picture, PageZoom(*this), show_errors);
}

bool CWndButton::LoadImages(int& w, int& h) {
  CObjButton& button = Button();
  CRes* image = button.GetResource();
  const int zoom = PageZoom(*this);
  w = h = 0;
  // An invisible button loads nothing and reports a fixed size of 100x50.
  if (IsInvisible()) {
    w = 100;
    h = 50;
    return true;
  }
  // Only a file that does not load refuses the button; a packaged image that does not load
  // leaves its picture empty.
  const auto from_file = [](const CRes& resource) { return resource.GetOffset() == 0; };
  bool loaded = true;
  if (button.strip_flag) {
    // With no image, a blank strip of the button's size serves as one frame.
    if (!image) {
      strip_.Create(button.GetWidth(), button.GetHeight());
      frame_count_ = 1;
    } else if (LoadStrip(*image, strip_, &frame_count_)) {
      ZoomPicture(strip_, zoom);
    } else {
      strip_.Reset();
      loaded = !from_file(*image);
    }
    w = strip_.Width();
    // The size is one frame. For example, a 60x90 strip with 3 frames gives 60x30.
    h = frame_count_ > 0 ? strip_.Height() / frame_count_ : strip_.Height();
    return loaded;
  }
  if (image) {
    // A normal image from a file that fails refuses the button. A packaged one that fails leaves
    // the state empty.
    if (!LoadState(*image, normal_, true) && from_file(*image)) return false;
  } else {
    normal_.picture.Create(button.GetWidth(), button.GetHeight());
  }
  // A down or over still picture that does not load only leaves that state empty.
  for (auto [ref, state] : {std::pair{&button.down_image, &down_}, std::pair{&button.over_image, &over_}}) {
    CRes* own = OwnImage(*ref, image);
    // Only a down or over animation from a file that fails refuses the button.
    if (own && !LoadState(*own, *state, false) && IsAnimation(*own) && from_file(*own)) return false;
  }
  if (normal_.animation) {
    w = normal_.animation->Width();
    h = normal_.animation->Height();
  } else {
    DisplaySize(normal_.picture, zoom, w, h);
  }
  return true;
}

void CWndButton::DropImages() {
  // Animations are stopped before release. current_anim_ is cleared because it points into one of
  // these states.
  for (ButtonState* state : {&normal_, &down_, &over_}) {
    if (state->animation) state->animation->Stop();
    state->animation.reset();
    state->picture.Reset();
  }
  current_anim_ = nullptr;
  strip_.Reset();
  frame_count_ = 1;
}

void CWndButton::RecordFileStamps() {
  CObjButton& button = Button();
  CRes* image = button.GetResource();
  // Each stamp is zeroed so that HasFileChanged records the file's current stamp. Down and over
  // stamps are kept only for images of their own.
  FileStamp() = 0;
  if (image) HasFileChanged(ResourceFilePath(*image), &FileStamp());
  down_stamp_ = over_stamp_ = 0;
  if (CRes* down = OwnImage(button.down_image, image)) HasFileChanged(ResourceFilePath(*down), &down_stamp_);
  if (CRes* over = OwnImage(button.over_image, image)) HasFileChanged(ResourceFilePath(*over), &over_stamp_);
}

void CWndButton::OnCreate() {
  CObjButton& button = Button();
  int w = 0, h = 0;
  // A button that cannot load is torn down and its creation failed.
  if (!LoadImages(w, h)) {
    DropImages();
    FailCreation();
    return;
  }
  // Only a button with no stored position and a known size is placed in the page.
  if (button.GetStoredX() == -1 && w > 0 && h > 0) {
    const Rect placed = FitRectInPage(w, h);
    button.SetRect(ObjectRect{placed.left, placed.top, placed.right, placed.bottom});
    Move(placed);
  }
  // current_anim_ is set before GrabBackground, which passes the background to it.
  current_anim_ = normal_.animation.get();
  GrabBackground();
  RecordFileStamps();
  // The size is natural when the stored size equals the loaded image's size; RecheckMedia resizes
  // only such buttons.
  SetNaturalSize(button.GetWidth() == w && button.GetHeight() == h);
  if (current_anim_) current_anim_->Play(*this);
}

void CWndButton::OnSize(platform::Size size) {
  CWndObject::OnSize(size);
  const Rect now = WindowRect();
  const Rect stored = ModelRect();
  // A size that already matches the model's rectangle needs no work.
  if (now == stored) return;
  // Only a button with an image resizes its running animation and grabs a background of the new
  // size.
  if (current_anim_ && Button().GetResource()) {
    current_anim_->SetSize(size.cx, size.cy);
    GrabBackground();
  }
  // The union repaints both the old and the new area of the page.
  RecomposeUnder(now.Union(stored));
  Invalidate();
}

// Returns 1 when any image was reloaded or rebuilt, else 0.
platform::LRESULT CWndButton::RecheckMedia() {
  CObjButton& button = Button();
  CRes* image = button.GetResource();
  bool changed = false;
  if (image && HasFileChanged(ResourceFilePath(*image), &FileStamp())) {
    changed = true;
    const int zoom = PageZoom(*this);
    int w = 0, h = 0;
    if (button.strip_flag) {
      strip_.Reset();
      if (LoadStrip(*image, strip_, &frame_count_)) ZoomPicture(strip_, zoom);
      w = strip_.Width();
      h = frame_count_ > 0 ? strip_.Height() / frame_count_ : strip_.Height();
    } else {
      normal_.picture.Reset();
      // A normal animation is kept, and only a still picture is reloaded.
      if (!normal_.animation) LoadState(*image, normal_, true);
      DisplaySize(normal_.picture, zoom, w, h);
      if (normal_.animation) {
        w = normal_.animation->Width();
        h = normal_.animation->Height();
      }
    }
    // For example, a naturally sized 80x40 button whose file is now 100x50 is rebuilt at 100x50.
    if (HasNaturalSize() && w > 0 && h > 0 && (button.GetWidth() != w || button.GetHeight() != h)) return Rebuild(w, h);
  }
  CRes* own[] = {OwnImage(button.down_image, image), OwnImage(button.over_image, image)};
  ButtonState* states[] = {&down_, &over_};
  std::int64_t* stamps[] = {&down_stamp_, &over_stamp_};
  for (int i = 0; i < 2; ++i) {
    if (!own[i] || !HasFileChanged(ResourceFilePath(*own[i]), stamps[i])) continue;
    changed = true;
    states[i]->picture.Reset();
    if (!states[i]->animation) LoadState(*own[i], *states[i], false);
  }
  if (!changed) return 0;
  // The window is left out while the page is recomposed under it, so the new background does not
  // hold the old image.
  SetExcluded(true);
  RecomposeUnder(GetPageRect());
  SetExcluded(false);
  background_.Reset();
  GrabBackground();
  Invalidate();
  return 1;
}

platform::LRESULT CWndButton::Rebuild(int width, int height) {
  CObjButton& button = Button();
  const Rect old_rect = WindowRect();
  ObjectRect r = button.GetRect(GetPage() ? GetPage()->GetCurrentPage() : nullptr);
  // The new size keeps the stored top-left corner.
  r.right = r.left + width;
  r.bottom = r.top + height;
  button.SetRect(r);
  DropImages();
  int w = 0, h = 0;
  LoadImages(w, h);
  Rect rect = ModelRect();
  std::int32_t page_width = CPlate::kDefaultPageWidth, page_height = CPlate::kDefaultPageHeight;
  if (GetPage() && GetPage()->GetCurrentPage()) GetPage()->GetCurrentPage()->GetPageSize(page_width, page_height);
  // A rectangle that leaves the page is pulled back inside it.
  rect = rect.Offset(std::min(0, page_width - rect.right), std::min(0, page_height - rect.bottom));
  rect = rect.Offset(std::max(0, -rect.left), std::max(0, -rect.top));
  current_anim_ = normal_.animation.get();
  background_.Reset();
  Move(rect);
  GrabBackground();
  // The union repaints both where the button was and where it is now.
  RecomposeUnder(old_rect.Union(WindowRect()));
  if (current_anim_) current_anim_->Play(*this);
  Invalidate();
  return 1;
}

void CWndButton::Show() {
  CWndObject::Show();
  // A visible button with no image is repainted after being shown.
  if (!Button().GetResource() && !IsInvisible()) Invalidate();
}

bool CWndButton::IsTransparent() {
  // Any animation, or any transparent picture, makes the button transparent; an invisible button
  // always is.
  if (IsInvisible()) return true;
  if (NeedsBackground(strip_) || NeedsBackground(normal_.picture) || NeedsBackground(down_.picture) ||
      NeedsBackground(over_.picture))
    return true;
  return normal_.animation || down_.animation || over_.animation;
}

void CWndButton::GrabBackground() {
  CWndObject::GrabBackground();
  // Nothing more happens unless the button is transparent, it is on a page and the double grab
  // succeeds.
  if (!IsTransparent() || !GetPage() || !GrabBackgroundTwice(*this, background_)) return;
  // The running animation gets the background, else the normal one.
  CGifAnim* animation = current_anim_ ? current_anim_ : normal_.animation.get();
  // Its clean half, where the window's corner would lie in it.
  const Rect part = VisiblePart();
  if (animation) animation->SetBackground(background_, part.Width() - part.left, -part.top);
}

CWndButton::Choice CWndButton::ChooseState() const {
  Choice choice;
  // The strip is used only when the flag is set and the strip loaded.
  const bool strip = Button().strip_flag != 0 && !strip_.IsEmpty();
  // The down and over states show their own animation or picture, else the normal one.
  auto own_or_normal = [&](const ButtonState& own, int state) {
    if (own.animation) {
      choice.animation = own.animation.get();
      choice.state = state;
    } else if (own.picture.Width() > 0) {
      choice.picture = &own.picture;
      choice.state = state;
    } else if (normal_.animation) {
      choice.animation = normal_.animation.get();
      choice.state = kNormalState;
    } else {
      choice.picture = &normal_.picture;
      choice.state = kNormalState;
    }
  };
  // A press inside shows down. A press dragged outside, or no hover, shows normal. A hover shows
  // over.
  if (press_state_ == kPressedInside) {
    // A strip with too few frames falls back to frame 1. For example, with 2 frames the down state
    // uses frame 2 but the over state uses frame 1.
    if (strip)
      choice.frame = frame_count_ >= 2 ? 2 : 1;
    else
      own_or_normal(down_, kDownState);
  } else if (!hovering_ || press_state_ == kPressedOutside) {
    choice.state = kNormalState;
    if (strip) {
      choice.frame = 1;
    } else if (normal_.animation) {
      choice.animation = normal_.animation.get();
    } else if (normal_.picture.Width() > 0) {
      choice.picture = &normal_.picture;
    } else {
      // State 0 means no normal image to show, so DrawState draws only the background.
      choice.state = 0;
    }
  } else {
    if (strip)
      choice.frame = frame_count_ >= 3 ? 3 : 1;
    else
      own_or_normal(over_, kOverState);
  }
  // For a strip, the state number reported is the frame number.
  if (strip) choice.state = choice.frame;
  return choice;
}

void CWndButton::DrawPicture(DeviceContext& dc, int x, int y, const CBmp& picture, int frame) {
  const int fw = picture.Width();
  // For example, frame 2 of a 90-tall strip with 3 frames gives fh 30, and the source starts at sy
  // 30.
  const int fh = frame > 0 && frame_count_ > 0 ? picture.Height() / frame_count_ : picture.Height();
  const int sy = frame > 0 ? (frame - 1) * fh : 0;
  const Rect client = ClientRect();
  const int w = client.Width(), h = client.Height();
  auto draw = [&](DeviceContext& target, int tx, int ty) {
    // The frame is copied directly when it matches the client size, else stretched to fill it.
    if (w == fw && h == fh)
      picture.DrawRect(target, tx, ty, fw, fh, 0, sy);
    else
      picture.StretchDraw(target, tx, ty, w, h, 0, sy, fw, fh);
  };
  if (picture.IsTransparent() && background_.GetDC()) {
    DrawOverBackground(*this, background_, dc, x, y, draw);
  } else {
    draw(dc, x, y);
  }
}

void CWndButton::Draw(DeviceContext& dc, int x, int y, bool force) {
  CObjButton& button = Button();
  if (!button.GetResource() && !IsInvisible()) return;
  // A stale background is grabbed again before the early returns below.
  if (IsBackgroundStale()) GrabBackground();
  // A button inside text, or one not allowed to draw, draws nothing here.
  if ((button.GetContentFlags() & kContentInsideText) || !(GetFlags() & kFlagMayDraw)) return;
  if (!CanDrawInto(force)) return;
  if (!force && !ContainingTextShows(*this)) return;
  // Drawing is clipped to the containing text, and that clip is undone afterwards.
  const int clipped = ClipInsideText(*this, dc, x, y);
  DrawState(dc, x, y);
  if (clipped) dc.RestoreDC(clipped);
}

void CWndButton::DrawState(DeviceContext& dc, int x, int y) {
  Choice choice = ChooseState();
  // An invisible button draws an empty choice, so only its background shows.
  if (IsInvisible()) choice = Choice{};
  // A running animation that is no longer chosen is stopped.
  if (current_anim_ && current_anim_ != choice.animation) {
    current_anim_->Stop();
    current_anim_ = nullptr;
  }
  drawn_state_ = choice.state;
  if (choice.animation) {
    if (choice.animation == current_anim_) {
      choice.animation->Draw(dc, x, y);
      return;
    }
    current_anim_ = choice.animation;
    // A newly chosen animation gets the page recomposed without the button and a fresh background,
    // and only then starts playing.
    SetExcluded(true);
    RecomposeUnder(GetPageRect());
    SetExcluded(false);
    GrabBackground();
    current_anim_->Play(*this);
    current_anim_->Draw(dc, x, y);
    return;
  }
  if (choice.frame > 0) {
    DrawPicture(dc, x, y, strip_, choice.frame);
  } else if (choice.picture) {
    DrawPicture(dc, x, y, *choice.picture, 0);
  } else if (background_.GetDC()) {
    const Rect part = VisiblePart();
    // The background's clean right half is drawn where no image exists.
    background_.DrawRect(dc, x + part.left, y + part.top, part.Width(), part.Height(), part.Width(), 0);
  }
}

void CWndButton::PaintContent(DeviceContext& dc) { Draw(dc, 0, 0, false); }

void CWndButton::Redraw() {
  Invalidate();
  // Update paints at once, so a press or hover shows before the handler returns.
  Update();
}

void CWndButton::OnLButtonDown(const MouseEvent& event) {
  platform::Window* focus = platform::Window::Focus();
  // Focus is taken unless it is on a window of the Button class. The previous holder is kept so
  // OnLButtonUp can give focus back.
  restore_focus_ = !(focus && focus->ClassName() == u"Button");
  if (restore_focus_) {
    focus_to_restore_ = focus ? focus->Handle() : 0;
    SetFocus();
  }
  // Any other capture is released, and this window captures the mouse so that moves and the
  // release outside still arrive here.
  if (platform::Window::Capture()) platform::Window::ReleaseCapture();
  press_state_ = kPressedInside;
  SetCapture();
  hovering_ = true;
  button_down_ = true;
  Redraw();
  CWndObject::OnLButtonDown(event);
}

void CWndButton::OnMouseMove(const MouseEvent& event) {
  const bool inside = ClientRect().Contains(event.pos);
  const std::uint32_t mask = GetTriggerMask();
  // A press dragged out fires the exit trigger and shows the normal image.
  if (press_state_ == kPressedInside && !inside) {
    if (mask & (1u << kTriggerMouseExit)) FireTrigger(kTriggerMouseExit, 0);
    press_state_ = kPressedOutside;
    Redraw();
  } else if (press_state_ != kPressedOutside && inside) {
    if (hovering_) {
      // While hovering, another window covering the pointer ends the hover even inside the client
      // area.
      platform::Window* under = platform::WindowFromPoint(event.screen_pos);
      if (under != this && !(under && under->IsDescendantOf(this))) ReleaseHover();
    } else {
      if (mask & (1u << kTriggerMouseEnter)) FireTrigger(kTriggerMouseEnter, 0);
      // The capture on entering lets the window see the mouse leave.
      SetCapture();
      hovering_ = true;
      Redraw();
    }
  } else if (press_state_ == kPressedOutside && inside) {
    // A press dragged back in shows down again.
    if (mask & (1u << kTriggerMouseEnter)) FireTrigger(kTriggerMouseEnter, 0);
    press_state_ = kPressedInside;
    Redraw();
  } else if (!inside && hovering_ && !button_down_) {
    if (mask & (1u << kTriggerMouseExit)) FireTrigger(kTriggerMouseExit, 0);
    ReleaseHover();
  }
  CWndObject::OnMouseMove(event);
}

void CWndButton::ReleaseHover() {
  // The flag goes first: releasing the capture reports the loss back here.
  hovering_ = false;
  // Only a capture this window holds is released.
  if (platform::Window::Capture() == this) platform::Window::ReleaseCapture();
  Redraw();
}

void CWndButton::OnLButtonUp(const MouseEvent& /*event*/) {
  button_down_ = false;
  // A click counts only when the button is released inside: the click action is requested, then
  // the click trigger fires.
  if (press_state_ == kPressedInside) {
    press_state_ = kIdle;
    CObjButton& button = Button();
    if (GetPage()) GetPage()->RequestAction(ActionRecord(button.click_item, &button));
    FireTrigger(kTriggerClick, 0);
    Redraw();
  } else if (press_state_ == kPressedOutside) {
    press_state_ = kIdle;
    ReleaseHover();
  }
  if (restore_focus_) {
    // Focus goes back to the saved window when it still exists.
    if (platform::Window* previous = platform::Window::FromHandle(focus_to_restore_)) previous->SetFocus();
    focus_to_restore_ = 0;
  }
  restore_focus_ = false;
}

void CWndButton::OnCaptureLost(platform::Window* next) {
  CWndObject::OnCaptureLost(next);
  // Nothing is redrawn when ReleaseHover has already cleared the flag.
  if (!hovering_) return;
  hovering_ = false;
  Redraw();
}

platform::LRESULT CWndButton::OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) {
  if (message == kMsgRecheckMedia) return RecheckMedia();
  // Hiding the window while hovering clears the mouse state and the capture, so a hidden button
  // does not keep the mouse.
  if (message == platform::WM_SHOWWINDOW && wparam == 0 && hovering_) {
    hovering_ = false;
    button_down_ = false;
    if (platform::Window::Capture() == this) platform::Window::ReleaseCapture();
  }
  return CWndObject::OnMessage(message, wparam, lparam);
}

void CWndButton::RenderObject(CWndPage* /*page*/, DeviceContext& dc, CCWObject& model, const CPlate& node, int x,
                              int y) {
  auto* button = dynamic_cast<CObjButton*>(&model);
  // An invisible button renders nothing.
  if (!button || button->invisible_flag) return;
  const ObjectRect r = model.GetRect(&node);
  const int w = r.right - r.left, h = r.bottom - r.top;
  CBmp picture;
  int frames = 1;
  CRes* image = model.GetResource();
  if (!image) {
    // With no image, a white rectangle of the object's size is drawn.
    if (!picture.Create(w, h) || !picture.GetDC()) return;
    picture.GetDC()->FillRect(Rect{0, 0, w, h}, 0xFFFFFF);
  } else if (button->strip_flag) {
    if (!LoadStrip(*image, picture, &frames)) return;
  } else if (IsAnimation(*image)) {
    CGifAnim animation;
    if (!LoadAnimation(*image, animation, w, h)) return;
    const int clipped = ClipModelInsideText(model, &node, dc, x + r.left, y + r.top);
    animation.Draw(dc, x + r.left, y + r.top);
    if (clipped) dc.RestoreDC(clipped);
    return;
  } else if (!LoadObjectPicture(*image, picture, 100, false)) {
    return;
  }
  // Only the top frame of a strip is drawn, stretched when its size differs from the object's
  // rectangle.
  const int fh = frames > 0 ? picture.Height() / frames : picture.Height();
  const int clipped = ClipModelInsideText(model, &node, dc, x + r.left, y + r.top);
  if (picture.Width() == w && fh == h)
    picture.DrawRect(dc, x + r.left, y + r.top, w, h, 0, 0);
  else
    picture.StretchDrawToDC(dc, x + r.left, y + r.top, w, h, 0, 0, picture.Width(), fh);
  if (clipped) dc.RestoreDC(clipped);
}
