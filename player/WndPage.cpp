/*
 * The page window's own side: it creates itself as a child of its host, sizes the page by the zoom
 * and centres it in the host's client area, and paints the composed page picture. The first paint
 * after a build shows the object windows, so they appear only once the page itself is on screen.
 * It looks up object windows in `windows_`, whose order is their z-order, finds overlaps and
 * neighbours there, and turns rectangles inside containers into page rectangles. Messages for the
 * page are spread to every object window or answered here, and action requests go to the host's
 * action window.
 */
#include "player/WndPage.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "model/CWObject.h"
#include "model/Plate.h"
#include "model/StringResource.h"
#include "platform/win/Bitmap.h"
#include "platform/win/DeviceContext.h"
#include "platform/win/FirstPaint.h"
#include "platform/win/UiServices.h"
#include "player/Bmp.h"
#include "player/PageHost.h"
#include "player/PageServices.h"
#include "player/PlayerMessages.h"
#include "player/ViewPageHost.h"
#include "player/WndObject.h"

CWndPage::CWndPage() : page_picture_(std::make_unique<CBmp>()) {}

CWndPage::~CWndPage() { Destroy(); }

// The window is shown at once only for a page whose zoomed size can have a picture; otherwise the
// host gets no scrolling room and the window stays hidden. Centring example: client 800 wide, page
// 600 gives (800 - 600) / 2 = 100, and with the view scrolled by 30 the window's left is 70; a
// page wider than the client centres at 0.
bool CWndPage::Create(IPageHost& host, CPlate* page) {
  host_ = &host;
  current_page_ = page;
  ComputePageSize();
  platform::WindowParams params;
  params.kind = platform::WindowKind::Child;
  params.parent = &host.HostWindow();
  params.class_name = u"MarivelPage";
  // The page picture covers the window.
  params.style = platform::WS_TAKES_FOCUS | platform::WS_PAINTS_ALL;
  if (page && page_width_ > 0 && page_height_ > 0 && PageFitsPicture()) {
    host.SetScrollSizes({page_width_, page_height_});
    const platform::Size client = host.ClientSize();
    centring_ = {std::max(0, (client.cx - page_width_) / 2), std::max(0, (client.cy - page_height_) / 2)};
    const platform::Point scroll = host.ScrollPosition();
    params.rect = platform::Rect::FromSize(centring_.x - scroll.x, centring_.y - scroll.y, page_width_, page_height_);
    params.visible = true;
  } else {
    host.SetScrollSizes(host.ClientSize());
  }
  if (!platform::Window::Create(params)) {
    platform::ShowMessage(LoadStringResource(32324), platform::MB_OK | platform::MB_ICONERROR, 32324);
    return false;
  }
  return true;
}

// `own_host_` keeps the view's host alive for as long as the page window, since `host_` points
// into it.
bool CWndPage::Create(CVeltryView& view, CPlate* page) {
  own_host_ = std::make_unique<CViewPageHost>(view);
  return Create(*own_host_, page);
}

void CWndPage::OnCreate() {}

// Object windows go first, then the sound is stopped before it is released, and the pictures are
// dropped last.
void CWndPage::OnDestroy() {
  DestroyObjectWindows();
  if (sound_) sound_->Stop();
  sound_.reset();
  sound_resource_ = nullptr;
  background_picture_.reset();
  page_transition_picture_.reset();
  page_picture_->Reset();
}

platform::Window* CWndPage::ActionView() const { return host_ ? &host_->ActionWindow() : nullptr; }

int CWndPage::GetZoom() const { return host_ ? host_->Zoom() : 100; }

bool CWndPage::RequestAction(ActionRecord record, bool send) {
  platform::Window* view = ActionView();
  if (!view) return false;
  // Without a host there is no action window, and the request is dropped with false.
  return send ? SendActionRequest(*view, std::move(record), this) : PostActionRequest(*view, std::move(record), this);
}

void CWndPage::PushHistory() {
  // Only a page the learner has seen can be gone back to: before the first page is shown the
  // window holds the node it was made for (the title, a frame), which is no page of its own.
  if (current_page_ && (current_page_->GetTag() == tags::PAGE || current_page_->GetTag() == tags::TRST))
    history_.Push(current_page_);
}

CPlate* CWndPage::PopHistory() { return history_.Pop(); }

// The size is zeroed first, so a window without a page reports 0 x 0.
void CWndPage::ComputePageSize() {
  page_width_ = page_height_ = 0;
  if (!current_page_) return;
  std::int32_t width = 0, height = 0;
  current_page_->SetLayoutDirty();
  current_page_->GetPageSize(width, height);
  // A damaged title's size may not fit the zoomed size: it stays as far out as an int goes,
  // and no picture can be made for it.
  const std::int64_t zoom = GetZoom();
  // The product is taken in 64 bits: a side of 30,000,000 at zoom 200 would overflow an int. A
  // side of 1000 at zoom 150 gives 1500.
  const auto zoomed = [zoom](std::int32_t side) {
    return int(
        std::clamp<std::int64_t>(side * zoom / 100, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  };
  page_width_ = zoomed(width);
  page_height_ = zoomed(height);
}

// Clamped or negative sizes fail here, which keeps Create and the build from asking for a picture
// too large to make.
bool CWndPage::PageFitsPicture() const {
  return page_width_ >= 0 && page_height_ >= 0 && page_width_ <= platform::kMaxBitmapSide &&
         page_height_ <= platform::kMaxBitmapSide;
}

// A frame pane's window keeps its place and stays shown; only a page in its own view gives up the
// scrolling room, goes back to the origin and hides.
void CWndPage::ClearPage() {
  page_picture_->Reset();
  centring_ = {};
  if (host_ && !frame_) {
    host_->SetScrollSizes(host_->ClientSize());
    host_->ScrollTo({});
    Move({});
    Show(false);
  }
}

// Linear search in z-order; the lowest window showing the model wins.
CWndObject* CWndPage::FindObjectWnd(const CBaseObject* model) const {
  if (!model) return nullptr;
  for (const auto& window : windows_) {
    if (window->GetModelObject() == model) return window.get();
  }
  return nullptr;
}

CWndObject* CWndPage::FindObjectWnd(std::int32_t id) const {
  for (const auto& window : windows_) {
    if (window->GetObjectId() == id) return window.get();
  }
  return nullptr;
}

namespace {

bool OnTopOrInsideOnTop(const CWndObject& window) { return window.GetModelObject()->IsOnTop(); }

// True when the object lies inside another windowed object rather than directly on the page.
bool InsideAnotherObject(const CBaseObject& model) {
  return dynamic_cast<const CCWObject*>(model.GetParent()) != nullptr;
}

}  // namespace

// Returns the lowest window above `after` (from the bottom when `after` is null) whose page
// rectangle meets `rect`. If `after` is not in the list, the search starts at the end and finds
// nothing. When `self` is on top, windows not on top are passed over.
CWndObject* CWndPage::FindOverlappingWindow(const CWndObject* after, const CWndObject* self,
                                            const platform::Rect& rect) const {
  auto it = windows_.begin();
  if (after) {
    it = std::find_if(windows_.begin(), windows_.end(), [&](const auto& w) { return w.get() == after; });
    if (it != windows_.end()) ++it;
  }
  const bool only_on_top = self && OnTopOrInsideOnTop(*self);
  for (; it != windows_.end(); ++it) {
    CWndObject* window = it->get();
    if (window == self) continue;
    if (only_on_top && !OnTopOrInsideOnTop(*window)) continue;
    if (!window->GetPageRect().Intersect(rect).IsEmpty()) return window;
  }
  return nullptr;
}

// Windows inside other objects are skipped, so the answer is the next window placed directly on
// the page.
CWndObject* CWndPage::GetZOrderAfter(const CWndObject* window) const {
  auto it = std::find_if(windows_.begin(), windows_.end(), [&](const auto& w) { return w.get() == window; });
  if (it == windows_.end()) return nullptr;
  for (++it; it != windows_.end(); ++it) {
    if (!InsideAnotherObject(*(*it)->GetModelObject())) return it->get();
  }
  return nullptr;
}

// Each container's rectangle is added in turn: an object at (10, 5) in a container at (100, 50)
// lies at (110, 55) on the page.
platform::Rect CWndPage::PageRectOf(const CWndObject& window) const {
  platform::Rect rect = window.GetPageRect();
  for (const CWndObject* container = window.GetContainerObjectWnd(); container;
       container = container->GetContainerObjectWnd()) {
    const platform::Rect outer = container->GetPageRect();
    rect = rect.Offset(outer.left, outer.top);
  }
  return rect;
}

bool CWndPage::ScrollToObject(const CBaseObject* model) {
  CWndObject* window = FindObjectWnd(model);
  if (!window || !host_ || !current_page_) return false;
  const platform::Size client = host_->ClientSize();
  // Nothing to scroll when the whole page fits the client area.
  if (page_width_ <= client.cx && page_height_ <= client.cy) return false;
  const auto& content = *window->GetModelObject();
  const int x = std::max(0, content.GetLeft(current_page_)), y = std::max(0, content.GetTop(current_page_));
  // The position is clamped so the view never scrolls past the page's end: page 2000 wide, client
  // 800 and object at 1500 scroll to 1200.
  host_->ScrollTo(
      {std::max(0, std::min(x, page_width_ - client.cx)), std::max(0, std::min(y, page_height_ - client.cy))});
  return true;
}

// With a page waiting, navigation resumes towards it; otherwise a direct exit is requested.
void CWndPage::ResumeNavigation() {
  if (pending_page_) {
    RequestAction(MakeResumeRecord());
    return;
  }
  CActionItem exit;
  exit.action_type = kActionExit;
  exit.flags = kActionFlagExitDirect;
  RequestAction(ActionRecord(exit));
}

bool CWndPage::HasPendingLeave() const { return transition_timer_ || delayed_hides_ > 0; }

bool CWndPage::HasLeaveActions() const { return (actions_.trigger_mask & kPageMaskLeave) != 0; }

// The page window itself and windows outside it count as no focus inside the page.
platform::Window* CWndPage::GetFocusWindow() const {
  platform::Window* focus = platform::Window::Focus();
  return focus && focus != this && focus->IsDescendantOf(this) ? focus : nullptr;
}

void CWndPage::OnViewSized() {
  if (!host_ || frame_) return;
  if (!current_page_) {
    host_->SetScrollSizes(host_->ClientSize());
    return;
  }
  const platform::Size client = host_->ClientSize();
  // The same centring as in Create, which places the window again from the new client size and the
  // current scroll position.
  centring_ = {client.cx > page_width_ ? (client.cx - page_width_) / 2 : 0,
               client.cy > page_height_ ? (client.cy - page_height_) / 2 : 0};
  const platform::Point scroll = host_->ScrollPosition();
  SetPosition({centring_.x - scroll.x, centring_.y - scroll.y});
}

void CWndPage::OnPaint(platform::DeviceContext& dc) {
  if (!page_picture_->IsEmpty()) {
    page_picture_->Draw(dc, 0, 0);
    platform::NoteFirstPaint(*this);
  } else {
    // No page to show (its build stopped short, or the learner gave no name): the window shows
    // what the view shows around a page, as it paints all of itself.
    dc.FillRect(ClientRect(), host_ ? host_->SurroundColor() & 0xFFFFFF : 0x808080);
  }
  // Object windows are shown once per build, and only while composition is enabled and a page is
  // set.
  if (windows_shown_ || !composition_enabled_ || !current_page_) return;
  windows_shown_ = true;
  // Show may recompose and post; the list itself does not change meanwhile.
  for (std::size_t i = 0; i < windows_.size(); ++i) {
    if (windows_[i]->IsVisibleFlag()) windows_[i]->Show();
  }
}

platform::LRESULT CWndPage::OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) {
  switch (message) {
    case kMsgPageChanged:
    case kMsgRecheckMedia: {
      platform::LRESULT result = 0;
      // Every object window gets the message; the answers are combined by OR, and only a media
      // recheck passes the result on.
      for (std::size_t i = 0; i < windows_.size(); ++i) result |= windows_[i]->Send(message, wparam, lparam);
      return message == kMsgRecheckMedia ? result : 0;
    }
    case kMsgDropFiles: return 1;  // dropped files are ignored
    case kMsgAskStudentName: OnAskStudentName(std::uint64_t(wparam)); return 0;
    case kMsgWhatAreYou: return kPageWindowTag;
    case kMsgPageFocus:
      // A frame pane's page becomes the layout's active pane.
      if (frame_ && Parent()) Parent()->Send(kMsgPageFocus, platform::WPARAM(Handle()), 0);
      return 0;
    default: return platform::Window::OnMessage(message, wparam, lparam);
  }
}

void CWndPage::OnSetFocus(platform::Window*) {
  // Sending kMsgPageFocus to itself runs the frame pane handling in OnMessage before the main
  // frame is told by a posted notice.
  Send(kMsgPageFocus, 0, 0);
  if (host_) {
    if (platform::Window* frame = host_->MainFrame()) frame->Post(kMsgFocusNotice, 0, 0);
  }
}
