/*
 * Runs a popup that shows the sub-entries of one entry and can open a further popup from any of
 * them. The result is a cascade in which each popup owns its child through child_. Open lays out
 * the entries, builds the normal and highlighted pictures and creates the window. Mouse moves pick
 * entries, open children and start the close timers, and releasing the button over a leaf entry
 * posts that entry's step through the menu window. Closing travels upward: a popup posts
 * WM_MENU_POPUP_CLOSED to its opener, which drops its child and sends the same message on to its
 * own opener.
 */
#include "objwnd/WndMenuPopup.h"

#include "model/MenuItem.h"
#include "model/ObjMenu.h"
#include "model/StringResource.h"
#include "objwnd/WndMenu.h"
#include "objwnd/WndMenuPanel.h"
#include "platform/win/DeviceContext.h"
#include "platform/win/UiServices.h"
#include "player/WndObjectPage.h"

using platform::DeviceContext;
using platform::MouseEvent;
using platform::Point;
using platform::Rect;
using platform::TimerSpace;

namespace {

constexpr std::uint32_t kCreateWindowMessage = 32324;

}  // namespace

CPopMenu::CPopMenu() = default;

CPopMenu::~CPopMenu() {
  // Each child's destructor does the same in turn, so the whole chain below this popup is torn
  // down from the deepest level up.
  child_.reset();
  // Going away is no loss of the mouse to report to the opener.
  tracking_ = false;
  Destroy();
}

// The picture is first filled white, then the part of the page buffer under the popup's screen
// rectangle is copied in. For example, a popup at page x = -10 that is 50 wide copies buffer
// columns 0..40 into picture columns 10..50; the first 10 columns stay white.
void CPopMenu::CopyUnder(CBmp& picture, Point screen, int w, int h) {
  if (!picture.GetDC()) return;
  // Off the page there is nothing of the title to show; white stands for it.
  picture.GetDC()->FillRect(Rect::FromSize(0, 0, w, h), 0xFFFFFF);
  IWndObjectPage* page = menu_->GetPage();
  if (!page) return;
  const CBmp& buffer = page->GetPageBuffer();
  const Point at = page->PageWindow().ScreenToClient(screen);
  const Rect over = Rect::FromSize(at.x, at.y, w, h).Intersect(Rect::FromSize(0, 0, buffer.Width(), buffer.Height()));
  if (over.IsEmpty()) return;
  buffer.DrawRect(*picture.GetDC(), over.left - at.x, over.top - at.y, over.Width(), over.Height(), over.left,
                  over.top);
}

bool CPopMenu::Open(CWndMenu& menu, platform::Window& opener, Point screen, const CMenuItem& item) {
  menu_ = &menu;
  opener_ = &opener;
  item_ = &item;
  style_ = &menu.Menu().popup_style;
  platform::Size size;
  LayoutMenuItems(*style_, menu.PopupFont(), item.sub_items, rects_, size);
  const int w = size.cx, h = size.cy;
  // Two pictures the size of the popup are built, normal_ and hot_picture_. Each is filled with
  // its style colour or, when that colour is -1, with what lies under the popup. A picture that
  // cannot be created is left reset and skipped.
  for (auto [picture, colour] :
       {std::pair{&normal_, style_->background_color}, std::pair{&hot_picture_, style_->hot_background_color}}) {
    picture->Reset();
    if (!picture->Create(w, h) || !picture->GetDC()) continue;
    if (colour != -1)
      picture->GetDC()->FillRect(Rect::FromSize(0, 0, w, h), platform::COLORREF(colour));
    else
      CopyUnder(*picture, screen, w, h);
  }
  // The menu's popup background is tiled over the normal picture only; the hot picture keeps its
  // plain fill or its copy of the page.
  if (normal_.GetDC()) TileMenuPicture(*normal_.GetDC(), menu.PopupBackground(), Rect::FromSize(0, 0, w, h));

  platform::WindowParams params;
  params.kind = platform::WindowKind::Popup;
  params.parent = &menu;
  params.class_name = u"MarivelMenuPopup";
  params.rect = Rect::FromSize(screen.x, screen.y, w, h);
  // When the window cannot be created, the loaded message string is shown and false is returned.
  // OnMouseMove keeps a child only when Open succeeds.
  if (!Create(params)) {
    platform::ShowMessage(LoadStringResource(kCreateWindowMessage), platform::MB_OK, kCreateWindowMessage);
    return false;
  }
  Show(true);
  return true;
}

void CPopMenu::OnPaint(DeviceContext& dc) {
  MenuPanel panel;
  panel.items = &item_->sub_items;
  panel.rects = &rects_;
  panel.style = style_;
  panel.font = &menu_->PopupFont();
  panel.size = {ClientRect().Width(), ClientRect().Height()};
  panel.hot = hot_;
  panel.zoom = menu_->Zoom();
  panel.background = &normal_;
  // The highlighted entry without a hot colour shows what lies under the popup.
  panel.hot_background = &hot_picture_;
  DrawMenuPanel(dc, panel, 0, 0);
}

void CPopMenu::Redraw() {
  Invalidate();
  Update();
}

// The timer is killed only while its flag says it is running, and the flag is then cleared, so
// calling this again does nothing.
void CPopMenu::StopTimer(int id, bool& running) {
  if (!running) return;
  KillTimer(TimerSpace::Fixed, id);
  running = false;
}

void CPopMenu::CloseChild() {
  StopTimer(kChildCloseTimer, child_timer_);
  child_.reset();
}

// The popup's own address travels as wParam to the opener.
void CPopMenu::TellOpener() { opener_->Post(WM_MENU_POPUP_CLOSED, reinterpret_cast<platform::WPARAM>(this), 0); }

// Over an entry, any close pending in the opener or in this popup is cancelled and the mouse is
// captured. A different, non-separator entry then becomes hot: the old child closes, and the
// entry's own popup opens at the entry's top-right corner when it has sub-entries.
void CPopMenu::OnMouseMove(const MouseEvent& event) {
  const int index = MenuItemAt(rects_, event.pos);
  if (index >= 0 && std::size_t(index) < item_->sub_items.size()) {
    // The opener is asked first, so the cancel is sent only while the opener's timer 99 is
    // running.
    if (opener_->Send(WM_MENU_CLOSE_PENDING) != 0) opener_->Send(WM_MENU_CANCEL_CLOSE);
    StopTimer(kChildCloseTimer, child_timer_);
    StopTimer(kSelfCloseTimer, self_timer_);
    if (!tracking_) {
      tracking_ = true;
      SetCapture();
    }
    const CMenuItem& entry = *item_->sub_items[std::size_t(index)];
    // Staying on the already hot entry, or moving onto a separator, changes nothing more.
    if (entry.IsSeparator() || index == hot_) return;
    hot_ = index;
    Redraw();
    child_.reset();
    if (!entry.sub_items.empty()) {
      const Rect r = rects_[std::size_t(index)];
      auto child = std::make_unique<CPopMenu>();
      if (child->Open(*menu_, *this, ClientToScreen(Point{r.right, r.top}), entry)) child_ = std::move(child);
    }
    return;
  }
  // Back over the opener, capture is released so the opener receives the moves, and no entry stays
  // highlighted here.
  if (opener_->ClientRect().Contains(opener_->ScreenToClient(event.screen_pos))) {
    // The opener takes the mouse from here.
    tracking_ = false;
    if (Capture() == this) ReleaseCapture();
    hot_ = -1;
    Redraw();
    return;
  }
  // Elsewhere with a child open: over the child, capture is given up so the child receives the
  // moves; anywhere else the child closes after kCloseDelayMs. With no child, this popup asks its
  // opener to close it after the same delay.
  if (child_) {
    if (child_->ClientRect().Contains(child_->ScreenToClient(event.screen_pos))) {
      tracking_ = false;
      if (Capture() == this) ReleaseCapture();
    } else if (!child_timer_) {
      SetTimer(TimerSpace::Fixed, kChildCloseTimer, CWndMenu::kCloseDelayMs);
      child_timer_ = true;
    }
  } else if (!self_timer_) {
    SetTimer(TimerSpace::Fixed, kSelfCloseTimer, CWndMenu::kCloseDelayMs);
    self_timer_ = true;
  }
}

// A press captures the mouse, so the release arrives here even when it happens outside the popup.
void CPopMenu::OnLButtonDown(const MouseEvent& /*event*/) {
  if (!tracking_) SetCapture();
  tracking_ = true;
  pressed_ = true;
}

void CPopMenu::OnLButtonUp(const MouseEvent& event) {
  // Only a release that follows a press on a hot leaf entry goes on. Releases over entries with
  // sub-entries, over separators, or without a press are ignored.
  if (hot_ < 0 || std::size_t(hot_) >= item_->sub_items.size() || !pressed_) return;
  const CMenuItem& entry = *item_->sub_items[std::size_t(hot_)];
  if (!entry.sub_items.empty() || entry.IsSeparator()) return;
  // The step is posted only when the release is still inside the hot entry, but the opener is told
  // to close in either case.
  if (rects_[std::size_t(hot_)].Contains(event.pos)) menu_->PostItemAction(entry);
  pressed_ = false;
  tracking_ = false;
  if (Capture() == this) ReleaseCapture();
  TellOpener();
}

// While tracking_ is false, a capture loss comes from this code's own release and is ignored.
// Otherwise the child closes, the highlight clears, and the opener is asked to close this popup.
void CPopMenu::OnCaptureLost(platform::Window* /*next*/) {
  if (!tracking_) return;
  CloseChild();
  pressed_ = false;
  tracking_ = false;
  hot_ = -1;
  Redraw();
  TellOpener();
}

// Timer 99 closes only the child and releases capture. Timer 100 hands this popup's closing to its
// opener, which deletes it.
void CPopMenu::OnTimer(TimerSpace space, int id) {
  if (space != TimerSpace::Fixed) return;
  if (id == kChildCloseTimer) {
    if (!child_) return;
    CloseChild();
    if (Capture() == this) ReleaseCapture();
  } else if (id == kSelfCloseTimer) {
    TellOpener();
  }
}

platform::LRESULT CPopMenu::OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) {
  switch (message) {
    // Answers a child asking whether this popup is about to close it, so the child can cancel that
    // close once the pointer reaches it.
    case WM_MENU_CLOSE_PENDING: return child_timer_ ? 1 : 0;
    case WM_MENU_CANCEL_CLOSE: StopTimer(kChildCloseTimer, child_timer_); return 1;
    // A child has closed: this popup clears its own state and passes the close on upward, so a
    // single leaf click or timeout folds the whole cascade.
    case WM_MENU_POPUP_CLOSED:
      child_.reset();
      tracking_ = false;
      pressed_ = false;
      hot_ = -1;
      Redraw();
      TellOpener();
      return 1;
    default: return platform::Window::OnMessage(message, wparam, lparam);
  }
}
