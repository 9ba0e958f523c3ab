/*
 * Hosts the title's pages in either one page window or, in the main view of a framed title, a
 * frame container. These are created lazily the first time a page is shown. Navigation, object
 * lookup and page messages go to whichever host exists, and the active pane is chosen by the
 * page's nearest FRAM or ASSU ancestor. Scrolling moves the host window by the change in position
 * instead of redrawing its contents; scroll bars are made on demand from the total size given to
 * SetScrollSizes. Painting fills only the margin around the host. Timer and action-request
 * messages go to shared executor handlers through a CViewActionHost made per call.
 */
#include "player/VeltryView.h"

#include <algorithm>

#include "model/Plate.h"
#include "model/TitleData.h"
#include "platform/win/Controls.h"
#include "platform/win/DeviceContext.h"
#include "player/ActionExecutor.h"
#include "player/ActionExecutorViewHost.h"
#include "player/ActionRecord.h"
#include "player/App.h"
#include "player/ExecutorQueue.h"
#include "player/MainFrame.h"
#include "player/NewWndFrame.h"
#include "player/PlayerMessages.h"
#include "player/TitleStateHooks.h"
#include "player/VeltryDoc.h"
#include "player/ViewTimers.h"
#include "player/WndPage.h"
#include "player/WndTitle.h"

namespace {

// Shared by every view: a nested ShowCurrentPage returns at once.
bool g_showing_current_page = false;

// Used unless the app is full screen and the title's full-screen option is set.
constexpr platform::COLORREF kSurroundGrey = 0x808080;
// The box between two scroll bars, in the platform's face colour.
constexpr platform::COLORREF kScrollCorner = 0xF0F0F0;
// Control ids given to the vertical and horizontal bar at Create.
constexpr int kVerticalBarId = 0xE901, kHorizontalBarId = 0xE900;

// Null when the node is not a CPlate, including a FRAM or ASSU tag on a non-plate node.
CPlate* AsPlate(CBaseObject* object) { return dynamic_cast<CPlate*>(object); }

// The nearest "FRAM" or "ASSU" node at or above the page.
CPlate* FindFrameAncestor(CPlate* page) {
  // The walk starts at the page itself, so a FRAM or ASSU node passed in is its own frame.
  for (CBaseObject* node = page; node; node = node->GetParent()) {
    if (node->GetTag() == tags::FRAM || node->GetTag() == tags::ASSU) return AsPlate(node);
  }
  return nullptr;
}

}  // namespace

// Delegates with true. The view still becomes the main view only if none is registered yet.
CVeltryView::CVeltryView() : CVeltryView(true) {}

CVeltryView::CVeltryView(bool main_view) {
  // Only the first view that asks becomes the main view, and only while the application object
  // exists. Later views stay non-main even when they pass true.
  if (main_view && HasAppCommon() && !AppCommon().MainView()) {
    AppCommon().SetMainView(this);
    main_view_ = true;
  }
}

// Order matters: the window is destroyed first, then queued executor work for its handle is
// dropped, then the page windows are freed. The main-view slot is cleared only if it still points
// at this view.
CVeltryView::~CVeltryView() {
  Destroy();
  ExecutorQueue::Shared().DropView(Handle());
  DeletePageWindows();
  if (main_view_ && HasAppCommon() && AppCommon().MainView() == this) AppCommon().SetMainView(nullptr);
}

bool CVeltryView::IsMainView() const { return main_view_; }

int CVeltryView::ShowCurrentPage() {
  // A nested call, such as CreatePageWindows calling back into this method, returns 1 without
  // work. The Reset guard clears the flag on every exit, including exceptions.
  if (g_showing_current_page) return 1;
  g_showing_current_page = true;
  struct Reset {
    ~Reset() { g_showing_current_page = false; }
  } reset;
  // With no host yet, windows are built for the root. If that makes frames, the inner
  // ShowCurrentPage returns at once because of the flag, and the loop below shows the panes.
  if (!page_wnd_ && !frames_) CreatePageWindows(AppCommon().TitleData().GetRoot());
  if (frames_) {
    for (int pane = 0; pane < frames_->PaneCount(); ++pane) {
      CPlate* frame = frames_->PaneFrame(pane);
      CWndPage* page_wnd = frames_->PanePage(pane);
      if (!frame || !page_wnd) continue;
      CPlate* first = frame->GetFirstPage();
      // A pane whose frame has no first page shows the frame node itself.
      page_wnd->SetPage(first ? first : frame, true, false);
    }
    return 1;
  }
  CPlate* node = page_wnd_ ? page_wnd_->GetCurrentPage() : nullptr;
  // With no current page, GoToPage(nullptr) removes the page windows and clears the scroll sizes,
  // and the method returns 0.
  if (!node) {
    GoToPage(nullptr, false, false, false);
    return 0;
  }
  // Re-shows the first page of the current node, with force set and a history push.
  GoToPage(node->GetFirstPage(), true, false, true);
  return 1;
}

void CVeltryView::CreatePageWindows(CPlate* node) {
  CTitleData& title = AppCommon().TitleData();
  // Only the main view makes frames; any other view gets one page window even for a framed title.
  if (title.UsesFrames() && main_view_) {
    auto frames = std::make_unique<CWndTitle>();
    // A frame container that makes no panes leaves the title to one page window.
    if (frames->CreateFrames(*this, *title.GetRoot())) {
      frames_ = std::move(frames);
      ShowCurrentPage();
      return;
    }
  }
  auto page_wnd = std::make_unique<CWndPage>();
  // If Create fails, the new window is freed and page_wnd_ stays null.
  if (page_wnd->Create(*this, node)) page_wnd_ = std::move(page_wnd);
}

CWndPage* CVeltryView::GoToPage(CPlate* page, bool force, bool skip_leave_checks, bool push_history) {
  // Only the main view saves title state here, unlike GoToPageObject, which saves in every view.
  if (main_view_) TitleStateHooks().SaveTitleState(page);
  // History is pushed before the switch, so it records the page being left. With frames and no
  // single page window, nothing is pushed.
  if (push_history && page_wnd_) page_wnd_->PushHistory();
  // A null page, or the title root of a framed title while frames exist, removes every page
  // window, zeroes the scroll sizes and returns null.
  if (!page || (page->GetTag() == tags::TITL && AppCommon().TitleData().UsesFrames() && frames_)) {
    DeletePageWindows();
    SetScrollSizes({});
    Invalidate();
    return nullptr;
  }
  // Windows are built for the requested page. If they turn out to be frames, ShowCurrentPage shows
  // each pane's first page, and the matching pane then gets the requested page below.
  if (!page_wnd_ && !frames_) CreatePageWindows(page);
  Invalidate();
  if (page_wnd_) {
    page_wnd_->SetPage(page, force, skip_leave_checks);
    return page_wnd_.get();
  }
  if (!frames_) return nullptr;
  // The pane whose frame is the page's nearest FRAM or ASSU ancestor shows the page and becomes
  // active. A page under no pane's frame is not shown, and null is returned.
  CPlate* frame = FindFrameAncestor(page);
  if (!frame) return nullptr;
  for (int pane = 0; pane < frames_->PaneCount(); ++pane) {
    if (frames_->PaneFrame(pane) != frame) continue;
    CWndPage* page_wnd = frames_->PanePage(pane);
    if (!page_wnd) return nullptr;
    page_wnd->SetPage(page, force, skip_leave_checks);
    frames_->SetActivePaneIndex(pane);
    return page_wnd;
  }
  return nullptr;
}

// Works like GoToPage, with three differences: state is saved in every view, missing windows are
// built from the root rather than the page, and the page window moves to the object through
// GoToObject.
CWndPage* CVeltryView::GoToPageObject(CPlate* page, bool force, CBaseObject* object, bool push_history) {
  TitleStateHooks().SaveTitleState(page);
  if (push_history && page_wnd_) page_wnd_->PushHistory();
  if (!page || (page->GetTag() == tags::TITL && AppCommon().TitleData().UsesFrames() && frames_)) {
    DeletePageWindows();
    SetScrollSizes({});
    Invalidate();
    return nullptr;
  }
  if (!page_wnd_ && !frames_) CreatePageWindows(AppCommon().TitleData().GetRoot());
  Invalidate();
  if (page_wnd_) {
    page_wnd_->GoToObject(page, force, object, false);
    return page_wnd_.get();
  }
  if (!frames_) return nullptr;
  CPlate* frame = FindFrameAncestor(page);
  // A null frame ends the loop through its condition, so null is returned.
  for (int pane = 0; frame && pane < frames_->PaneCount(); ++pane) {
    if (frames_->PaneFrame(pane) != frame) continue;
    CWndPage* page_wnd = frames_->PanePage(pane);
    if (!page_wnd) return nullptr;
    page_wnd->GoToObject(page, force, object, false);
    frames_->SetActivePaneIndex(pane);
    return page_wnd;
  }
  return nullptr;
}

// With frames, panes are searched in order and the first match wins; *page_wnd receives that pane.
// The caller's *page_wnd must hold null or a valid window, because it is read below.
CWndObject* CVeltryView::FindObjectWindow(const CBaseObject* object, CWndPage** page_wnd) {
  if (frames_) {
    for (int pane = 0; pane < frames_->PaneCount(); ++pane) {
      CWndPage* pane_page = frames_->PanePage(pane);
      if (!pane_page) continue;
      if (CWndObject* found = pane_page->FindObjectWnd(object)) {
        if (page_wnd) *page_wnd = pane_page;
        return found;
      }
    }
  } else if (page_wnd_) {
    if (CWndObject* found = page_wnd_->FindObjectWnd(object)) {
      if (page_wnd) *page_wnd = page_wnd_.get();
      return found;
    }
  }
  // If nothing was found, a page window the caller passed in is searched last. Its result is
  // returned without changing *page_wnd.
  if (page_wnd && *page_wnd) return (*page_wnd)->FindObjectWnd(object);
  return nullptr;
}

// Returns the active pane's page window if there is one, otherwise the single page window; null
// when neither exists.
CWndPage* CVeltryView::GetActivePageWnd() const {
  if (frames_ && frames_->ActivePageWnd()) return frames_->ActivePageWnd();
  return page_wnd_.get();
}

CPlate* CVeltryView::GetCurrentPage() const {
  const CWndPage* page_wnd = GetActivePageWnd();
  return page_wnd ? page_wnd->GetCurrentPage() : nullptr;
}

// Prefers the single page window over the frame container.
platform::Window* CVeltryView::GetPageHost() const {
  if (page_wnd_) return page_wnd_.get();
  return frames_.get();
}

int CVeltryView::GetPageWidth() const {
  if (page_wnd_) return page_wnd_->GetPageWidth();
  return frames_ ? frames_->GetPageWidth() : 0;
}

int CVeltryView::GetPageHeight() const {
  if (page_wnd_) return page_wnd_->GetPageHeight();
  return frames_ ? frames_->GetPageHeight() : 0;
}

// Order: the bars are fitted to the new total, then the position is re-clamped, since the bars may
// have changed the visible size. Then the main frame (for the main view) or a CNewWndFrame parent
// updates its track sizes.
void CVeltryView::SetScrollSizes(platform::Size total) {
  total_size_ = total;
  UpdateScrollBars();
  ScrollToPosition(scroll_position_);
  if (main_view_ && HasAppCommon()) {
    if (CMainFrame* frame = AppCommon().MainFrame()) frame->UpdateTrackSizes();
  } else if (auto* frame = dynamic_cast<CNewWndFrame*>(Parent())) {
    frame->UpdateTrackSizes();
  }
}

bool CVeltryView::HasVerticalScrollBar() const { return vertical_bar_ && vertical_bar_->IsVisible(); }

bool CVeltryView::HasHorizontalScrollBar() const { return horizontal_bar_ && horizontal_bar_->IsVisible(); }

// Each side shrinks by the bar breadth only when the other side's bar is visible, and never goes
// below zero.
platform::Size CVeltryView::ViewClientSize() const {
  const platform::Rect client = ClientRect();
  const int bar = platform::ScrollBarControl::kBreadth;
  return {std::max(0, client.Width() - (HasVerticalScrollBar() ? bar : 0)),
          std::max(0, client.Height() - (HasHorizontalScrollBar() ? bar : 0))};
}

void CVeltryView::UpdateScrollBars() {
  if (!IsCreated()) return;
  const platform::Rect client = ClientRect();
  const int bar = platform::ScrollBarControl::kBreadth;
  // A bar across one side takes room from the other: that may make the other one needed.
  bool vertical = total_size_.cy > client.Height();
  bool horizontal = total_size_.cx > client.Width();
  if (vertical && !horizontal) horizontal = total_size_.cx > client.Width() - bar;
  if (horizontal && !vertical) vertical = total_size_.cy > client.Height() - bar;
  const int width = std::max(0, client.Width() - (vertical ? bar : 0));
  const int height = std::max(0, client.Height() - (horizontal ? bar : 0));
  // A bar that is no longer needed keeps its control, only hidden. If Create fails, no control is
  // kept, so that bar counts as absent until a later update.
  const auto place = [this](std::unique_ptr<platform::ScrollBarControl>& control, bool shown, bool is_vertical,
                            const platform::Rect& rect, int total, int page) {
    if (!shown) {
      if (control) control->Show(false);
      return;
    }
    if (!control) {
      control = std::make_unique<platform::ScrollBarControl>();
      if (!control->Create(*this, rect, is_vertical ? kVerticalBarId : kHorizontalBarId, is_vertical)) {
        control.reset();
        return;
      }
    }
    control->Move(rect);
    // An arrow moves one line, a hundredth of the total, as the wheel does.
    control->SetRange(total - page, page, std::max(1, total / 100));
    control->Show(true);
    control->BringToTop();
  };
  // The vertical bar sits at the right of the area left by the horizontal bar, and the other way
  // round. The corner square between them is filled by OnPaint.
  place(vertical_bar_, vertical, true, {width, 0, width + bar, height}, total_size_.cy, height);
  place(horizontal_bar_, horizontal, false, {0, height, width, height + bar}, total_size_.cx, width);
}

// Clamps the position to 0 through total minus visible size, which is 0 when the content fits. The
// bars are updated even when the position does not change.
void CVeltryView::ScrollToPosition(platform::Point position) {
  const platform::Size client = ViewClientSize();
  const int max_x = std::max(0, total_size_.cx - client.cx);
  const int max_y = std::max(0, total_size_.cy - client.cy);
  const platform::Point clamped{std::clamp(position.x, 0, max_x), std::clamp(position.y, 0, max_y)};
  if (vertical_bar_) vertical_bar_->SetPos(clamped.y);
  if (horizontal_bar_) horizontal_bar_->SetPos(clamped.x);
  if (clamped == scroll_position_) return;
  // The delta is old minus new. Scrolling down by 30 gives dy = -30, so the host moves up 30
  // pixels.
  const int dx = scroll_position_.x - clamped.x;
  const int dy = scroll_position_.y - clamped.y;
  scroll_position_ = clamped;
  if (platform::Window* host = GetPageHost(); host && host->IsCreated()) {
    const platform::Rect rect = host->WindowRect();
    // The host is moved relative to its current rectangle. This relies on it sitting where the
    // previous scroll position put it.
    host->SetPosition({rect.left + dx, rect.top + dy});
  }
  Invalidate();
}

std::uint32_t CVeltryView::SurroundColor() const {
  CTitleData& title = AppCommon().TitleData();
  // Full-screen colour applies only when both conditions hold. A colour of -1 or a missing root
  // gives white; otherwise the low 24 bits of the colour are used.
  if (AppCommon().IsFullScreen() && (title.GetOptions() & kGlobalsFullScreen)) {
    const std::int32_t colour = title.GetRoot() ? title.GetRoot()->GetBackgroundColor() : -1;
    return colour == -1 ? 0xFFFFFF : std::uint32_t(colour) & 0xFFFFFF;
  }
  return kSurroundGrey;
}

void CVeltryView::OnPaint(platform::DeviceContext& dc) {
  // The page host paints itself; only the area around it is filled here.
  const platform::Rect client = ClientRect();
  const platform::COLORREF colour = SurroundColor();
  platform::Window* host = GetPageHost();
  if (!host || !host->IsCreated() || !host->IsVisible()) {
    dc.FillRect(client, colour);
    return;
  }
  // The square between two visible bars is covered by neither bar, so it is filled here.
  if (HasVerticalScrollBar() && HasHorizontalScrollBar()) {
    const platform::Size inside = ViewClientSize();
    dc.FillRect({inside.cx, inside.cy, client.right, client.bottom}, kScrollCorner);
  }
  const platform::Rect page = host->WindowRect();
  // Four bands: above and below span the full width, and left and right span only between the
  // host's top and bottom, so no two overlap.
  dc.FillRect({client.left, client.top, client.right, page.top}, colour);
  dc.FillRect({client.left, page.bottom, client.right, client.bottom}, colour);
  dc.FillRect({client.left, page.top, page.left, page.bottom}, colour);
  dc.FillRect({page.right, page.top, client.right, page.bottom}, colour);
}

void CVeltryView::OnSize(platform::Size) {
  // The bars are updated first, so ViewClientSize, which depends on which bars show, is current
  // when the host resizes. The position is re-clamped last.
  UpdateScrollBars();
  if (page_wnd_) {
    page_wnd_->OnViewSized();
  } else if (frames_) {
    frames_->OnViewSized();
  }
  ScrollToPosition(scroll_position_);
}

void CVeltryView::OnMouseWheel(const platform::MouseEvent& event) {
  // One line of the scroll sizes: a hundredth of the total height.
  const int line = std::max(1, total_size_.cy / 100);
  ScrollToPosition({scroll_position_.x, scroll_position_.y + (event.wheel_delta > 0 ? -line : line)});
}

void CVeltryView::OnSetFocus(platform::Window*) {
  // Focus is passed on to whichever host exists and is created.
  if (page_wnd_ && page_wnd_->IsCreated()) {
    page_wnd_->SetFocus();
  } else if (frames_ && frames_->IsCreated()) {
    frames_->SetFocus();
  }
}

void CVeltryView::OnActivateView() {
  // The page window's focus window gets the focus back once the page engine keeps one.
}

platform::Window* CVeltryView::MainFrame() { return HasAppCommon() ? AppCommon().MainFrame() : nullptr; }

void CVeltryView::OnDestroy() {
  // The page's leave actions still run, but may no longer navigate or close anything.
  ExecutorQueue::Shared().MarkClosing(Handle());
  if (page_wnd_ && page_wnd_->IsCreated() && page_wnd_->HasLeaveActions()) {
    page_wnd_->FireActions(8, -2, 0);
  }
}

void CVeltryView::OnTimer(platform::TimerSpace space, int id) {
  // A fresh adapter is made for each call, and the handler's result is ignored.
  CViewActionHost host(*this);
  OnViewActionTimer(host, space, id);
}

platform::LRESULT CVeltryView::OnExecuteAction(platform::WPARAM wparam, platform::LPARAM) {
  CViewActionHost host(*this);
  OnActionRequestMessage(host, wparam);
  return 0;
}

platform::LRESULT CVeltryView::OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) {
  switch (message) {
    case kMsgActionRequest: return OnExecuteAction(wparam, lparam);
    // The page-changed message goes to every pane. For media rechecks, the panes' results are
    // OR-ed together.
    case kMsgPageChanged:
      if (frames_) {
        for (int pane = 0; pane < frames_->PaneCount(); ++pane) {
          if (CWndPage* page_wnd = frames_->PanePage(pane)) page_wnd->Send(message, wparam, lparam);
        }
      } else if (page_wnd_) {
        page_wnd_->Send(message, wparam, lparam);
      }
      return 0;
    case kMsgRecheckMedia: {
      platform::LRESULT result = 0;
      if (frames_) {
        for (int pane = 0; pane < frames_->PaneCount(); ++pane) {
          if (CWndPage* page_wnd = frames_->PanePage(pane)) result |= page_wnd->Send(message, wparam, lparam);
        }
      } else if (page_wnd_) {
        result = page_wnd_->Send(message, wparam, lparam);
      }
      return result;
    }
    // Scroll bar messages take the bar's position through ScrollToPosition, which clamps it and
    // moves the host.
    case platform::WM_VSCROLL:
      if (vertical_bar_) ScrollToPosition({scroll_position_.x, vertical_bar_->GetPos()});
      return 0;
    case platform::WM_HSCROLL:
      if (horizontal_bar_) ScrollToPosition({horizontal_bar_->GetPos(), scroll_position_.y});
      return 0;
    case kMsgShowCurrentPage: return ShowCurrentPage();
    // wparam carries a CPlate pointer and a nonzero lparam means force. This path always pushes
    // history.
    case kMsgGoToPage: GoToPage(reinterpret_cast<CPlate*>(wparam), lparam != 0, false, true); return 0;
    case kMsgSetModified:
      if (HasAppCommon()) {
        // Sets the modified flag of the application's document from wparam.
        if (CVeltryDoc* document = App().Document()) document->SetModifiedFlag(wparam != 0);
      }
      return 0;
    default: return platform::Window::OnMessage(message, wparam, lparam);
  }
}

void CVeltryView::DeletePageWindows() {
  // The single page window is freed before the frame container.
  page_wnd_.reset();
  frames_.reset();
}
