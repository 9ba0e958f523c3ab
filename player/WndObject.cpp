// Creation, placement and the base operations of object windows.
#include "player/WndObject.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "model/Action.h"
#include "model/CWObject.h"
#include "model/Plate.h"
#include "model/StringResource.h"
#include "platform/win/UiServices.h"
#include "player/WndObjectPage.h"

using platform::Rect;

namespace {

// String resource id for the error text shown when window creation fails; it is also used as the
// message box's id.
constexpr std::uint32_t kCreateWindowMessage = 32324;

}  // namespace

// Clamps to plus or minus kEdgeReach in 64 bits before narrowing, so an offset edge beyond the
// range of int still ends at the limit.
int EdgeWithinReach(std::int64_t edge) { return int(std::clamp<std::int64_t>(edge, -kEdgeReach, kEdgeReach)); }

Rect WithinReach(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
  return Rect{EdgeWithinReach(left), EdgeWithinReach(top), EdgeWithinReach(right), EdgeWithinReach(bottom)};
}

// The offsets are added in 64 bits, so x + r.right cannot overflow before the clamp.
Rect PlacedWithinReach(const ObjectRect& r, int x, int y) {
  return WithinReach(std::int64_t(x) + r.left, std::int64_t(y) + r.top, std::int64_t(x) + r.right,
                     std::int64_t(y) + r.bottom);
}

CWndObject::CWndObject() = default;

CWndObject::~CWndObject() { Destroy(); }

// The model's geometry is saved first, and WriteBackGeometry restores it on destroy. The container
// is the page window, unless the model's parent is a CCWObject whose window already exists on the
// page; the new window then nests in it.
bool CWndObject::Create(IWndObjectPage& page, CCWObject& model) {
  model_ = &model;
  saved_left_ = model.GetLeft();
  saved_top_ = model.GetTop();
  saved_width_ = model.GetWidth();
  saved_height_ = model.GetHeight();

  page_ = &page;
  container_ = &page.PageWindow();
  if (const auto* parent = dynamic_cast<const CCWObject*>(model.GetParent())) {
    if (CWndObject* window = page.FindObjectWnd(parent)) {
      container_object_ = window;
      container_ = window;
    }
  }

  // Runs before params.rect is taken from current_rect_.
  PrepareTransition(true);

  trigger_mask_ = 0;
  // Sets one bit per trigger value from mouse-enter to right-click, taken only from direct CAction
  // children. The show-effect and hide-effect bits are added after.
  for (const auto& child : model.Children()) {
    const auto* action = dynamic_cast<const CAction*>(child.get());
    if (action && action->trigger >= kTriggerMouseEnter && action->trigger <= kTriggerRightClick)
      trigger_mask_ |= 1u << action->trigger;
  }
  if (HasEffect(true)) trigger_mask_ |= kMaskShowEffect;
  if (HasEffect(false)) trigger_mask_ |= kMaskHideEffect;

  visible_ = model.IsInitiallyVisible();

  platform::WindowParams params;
  params.kind = platform::WindowKind::Child;
  params.parent = container_;
  params.class_name = u"ObjectWindow";
  params.rect = current_rect_;
  // Inside a container object, the rectangle is made relative to the container's page rectangle.
  if (container_object_) {
    const Rect outer = container_object_->PageRectOnPage();
    params.rect = current_rect_.Offset(-outer.left, -outer.top);
  }
  // Cleared before Create, so a FailCreation call made during creation sets it. That failure then
  // returns false without the generic error box.
  creation_failed_ = false;
  if (!platform::Window::Create(params)) {
    if (creation_failed_) return false;
    platform::ShowMessage(LoadStringResource(kCreateWindowMessage), platform::MB_OK | platform::MB_ICONERROR,
                          kCreateWindowMessage);
    return false;
  }
  // Raised above its siblings. Registration with the container happens only after creation
  // succeeds.
  BringToTop();
  if (container_object_) {
    container_object_->AddChildWindow(this);
    container_object_->InsertInlineWindow(this, &model);
  }
  return true;
}

// Marks the failure as already handled, so Create skips its error box, then destroys the window.
void CWndObject::FailCreation() {
  creation_failed_ = true;
  Destroy();
}

bool CWndObject::HasEffect(bool show) const {
  return model_ && model_->GetTransitionType(show ? TransitionDirection::In : TransitionDirection::Out) != 0;
}

// Fits a width by height box at the origin into the current page, or the default page size without
// one. Too wide: a resizable box is cut to the page width, with height scaled if it keeps aspect;
// otherwise it shifts left. Example, on a 640x480 page: a resizable 800x600 box with aspect
// becomes 640x480, while a fixed one shifts to left -160.
Rect CWndObject::FitRectInPage(int width, int height) const {
  std::int32_t page_width = CPlate::kDefaultPageWidth;
  std::int32_t page_height = CPlate::kDefaultPageHeight;
  if (page_ && page_->GetCurrentPage()) page_->GetCurrentPage()->GetPageSize(page_width, page_height);
  const bool resizable = model_ && model_->IsResizable();
  const bool keep_aspect = model_ && model_->KeepsAspect();
  Rect rect = Rect::FromSize(0, 0, width, height);
  if (rect.right > page_width) {
    if (width > page_width && resizable) {
      rect.left = 0;
      rect.right = page_width;
      if (keep_aspect && width > 0)
        rect.bottom = rect.top + static_cast<int>(std::int64_t(height) * page_width / width);
    } else {
      rect = rect.Offset(page_width - rect.right, 0);
    }
  }
  // The vertical pass uses the size after the horizontal pass, so a scaled height is checked
  // against the page height.
  if (rect.bottom > page_height) {
    const int current_width = rect.Width();
    const int current_height = rect.Height();
    if (current_height > page_height && resizable) {
      rect.top = 0;
      rect.bottom = page_height;
      if (keep_aspect && current_height > 0)
        rect.right = rect.left + static_cast<int>(std::int64_t(current_width) * page_height / current_height);
    } else {
      rect = rect.Offset(0, page_height - rect.bottom);
    }
  }
  return rect;
}

std::int32_t CWndObject::GetObjectKind() const { return model_ ? model_->GetObjectKind() : -1; }
std::int32_t CWndObject::GetObjectId() const { return model_ ? model_->GetId() : 0; }

Rect CWndObject::ModelRect() const {
  if (!model_) return {};
  // Starts from the rectangle stored for the current page. A runtime position replaces the corner
  // when moved is set, and a runtime size replaces the extent when sized is set. The result is
  // clamped to reach.
  const ObjectRect stored = model_->GetRect(page_ ? page_->GetCurrentPage() : nullptr);
  std::int64_t left = stored.left, top = stored.top;
  std::int64_t width = std::int64_t(stored.right) - stored.left, height = std::int64_t(stored.bottom) - stored.top;
  if (model_->moved) {
    left = model_->runtime_position.x;
    top = model_->runtime_position.y;
  }
  if (model_->sized) {
    width = model_->runtime_size.x;
    height = model_->runtime_size.y;
  }
  return WithinReach(left, top, left + width, top + height);
}

Rect CWndObject::GetPageRect() const {
  // A created window reports its actual window rectangle, otherwise the model's rectangle.
  if (IsCreated()) return WindowRect();
  return ModelRect();
}

Rect CWndObject::PageRectOnPage() const {
  Rect rect = GetPageRect();
  // Adds each container's offset up the chain, turning a container-relative rectangle into page
  // coordinates. The walk stops at the first window that is not created.
  for (const CWndObject* window = this; window->IsCreated() && window->container_object_;
       window = window->container_object_) {
    const Rect outer = window->container_object_->GetPageRect();
    rect = rect.Offset(outer.left, outer.top);
  }
  return rect;
}

// Returns the part of the client area that lies on the page, as a box of fixed size: per axis, the
// smaller of the client and page extents, shifted to stay inside the client. Example: client width
// 300, page width 200 and seen.left 150 give w = 200 and left = min(150, 100) = 100.
Rect CWndObject::VisiblePart() const {
  const Rect client = ClientRect();
  if (!page_) return client;
  const CBmp& picture = page_->GetPageBuffer();
  const Rect page = page_->PageWindow().ClientRect().Union(Rect{0, 0, picture.Width(), picture.Height()});
  if (page.IsEmpty()) return client;
  const Rect place = PageRectOnPage();
  const Rect seen = page.Offset(-place.left, -place.top).Intersect(client);
  if (seen.IsEmpty()) return {};
  // As large as the page (or the window, when smaller), so that its size stays the same while
  // the window moves and pictures of it are made once.
  const int w = std::min(client.Width(), page.Width()), h = std::min(client.Height(), page.Height());
  return Rect::FromSize(std::min(seen.left, client.right - w), std::min(seen.top, client.bottom - h), w, h);
}

Rect CWndObject::OnPage(const Rect& rect) const {
  // A top-level object is already in page coordinates.
  if (!container_object_) return rect;
  const Rect outer = container_object_->PageRectOnPage();
  return rect.Offset(outer.left, outer.top);
}

void CWndObject::RecomposeUnder(const Rect& rect) {
  if (!page_) return;
  // Recomposes the page under the rectangle after converting it to page coordinates.
  const Rect on_page = OnPage(rect);
  page_->ComposePage(&on_page);
}

void CWndObject::DrawPageBehind(platform::DeviceContext& dc) const {
  if (!page_ || page_->GetPageBuffer().IsEmpty()) return;
  // Copies the page buffer region under this window to the context's origin, sized to the window.
  const Rect place = page_->PageRectOf(*this);
  page_->GetPageBuffer().DrawRect(dc, 0, 0, place.Width(), place.Height(), place.left, place.top);
}

bool CWndObject::ShowNow() {
  // visible_ is set before showing, then the page under the window is recomposed. Always returns
  // true.
  visible_ = true;
  platform::Window::Show(true);
  RecomposeUnder(GetPageRect());
  return true;
}

bool CWndObject::CanDrawInto(bool force) const {
  // Requires kFlagMayDraw, then either force or visibility. Otherwise it needs a page that has not
  // shown its windows and an object meant to be visible.
  if (!(flags_ & kFlagMayDraw)) return false;
  if (force || IsVisible()) return true;
  return page_ && !page_->WindowsShown() && visible_;
}

void CWndObject::PaintContent(platform::DeviceContext& dc) { dc.FillRect(ClientRect(), platform::RGB(0, 0, 0)); }

void CWndObject::OnPaint(platform::DeviceContext& dc) {
  // The hide picture takes precedence over the under-reveal picture; content is painted only when
  // neither is active.
  if (hiding_drawn_ && !hide_picture_.IsEmpty()) {
    hide_picture_.Draw(dc, transition_part_.left, transition_part_.top);
    return;
  }
  if (under_reveal_active_ && !under_reveal_.IsEmpty()) {
    under_reveal_.Draw(dc, under_reveal_part_.left, under_reveal_part_.top);
    return;
  }
  PaintContent(dc);
}

void CWndObject::OnDestroy() {
  // Geometry is written back first. Children are detached so they no longer point here, this
  // window leaves its container's list, and the transition pictures are released.
  WriteBackGeometry();
  for (CWndObject* child : children_) child->container_object_ = nullptr;
  children_.clear();
  if (container_object_) {
    auto& siblings = container_object_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    container_object_ = nullptr;
  }
  transition_picture_.Reset();
  hide_picture_.Reset();
  hiding_drawn_ = false;
  under_reveal_.Reset();
  under_reveal_active_ = false;
}

void CWndObject::WriteBackGeometry() {
  // saved_width_ == -1 marks geometry already written back, so the write happens at most once.
  if (!model_ || saved_width_ == -1) return;
  model_->SetLeft(saved_left_);
  model_->SetTop(saved_top_);
  model_->SetWidth(saved_width_);
  model_->SetHeight(saved_height_);
  saved_left_ = saved_top_ = saved_width_ = saved_height_ = -1;
}

// Compares the file's last write time, in clock ticks, with *stamp and stores the new value on
// change. A missing file, any other error, or a null stamp returns false and changes nothing.
bool CWndObject::HasFileChanged(const std::string& path, std::int64_t* stamp) {
  std::error_code error;
  const auto time = std::filesystem::last_write_time(path, error);
  if (error || !stamp) return false;
  const std::int64_t now = time.time_since_epoch().count();
  if (now == *stamp) return false;
  *stamp = now;
  return true;
}

void CWndObject::DrawObjectPlaceholder(IWndObjectPage* /*page*/, platform::DeviceContext& dc, const CCWObject& model,
                                       const CPlate* page_node, int x, int y) {
  // The page argument is unused. The box is the model's rectangle offset by (x, y) and clamped to
  // reach.
  DrawPlaceholderBox(dc, PlacedWithinReach(model.GetRect(page_node), x, y));
}

void CWndObject::DrawPlaceholderBox(platform::DeviceContext& dc, const Rect& box) {
  // An empty box draws nothing. The DC state is saved and restored around the white fill and the
  // black copy-pen frame.
  if (box.IsEmpty()) return;
  const int saved = dc.SaveDC();
  dc.FillRect(box, platform::RGB(255, 255, 255));
  dc.SetROP2(platform::R2_COPYPEN);
  dc.SetPen(platform::RGB(0, 0, 0));
  dc.FrameRectangle(box);
  dc.RestoreDC(saved);
}

void CWndObject::RenderObject(IWndObjectPage* page, platform::DeviceContext& dc, const CCWObject& model,
                              const CPlate* page_node, int x, int y) {
  DrawObjectPlaceholder(page, dc, model, page_node, x, y);
}

void CWndObject::MoveWindowTo(const Rect& rect) {
  // Only a created window moves. The page-coordinate corner becomes container-relative, and the
  // size is kept.
  if (!IsCreated()) return;
  platform::Point corner{rect.left, rect.top};
  if (container_object_) {
    const Rect outer = container_object_->PageRectOnPage();
    corner = {rect.left - outer.left, rect.top - outer.top};
  }
  SetPosition(corner);
}

void CWndObject::ShowChildren(bool show) {
  // Uses the base Show on direct children only, leaving their visible_ flags and the page
  // composition unchanged.
  for (CWndObject* child : children_) child->platform::Window::Show(show);
}
