/*
 * Draws a menu bar object and runs its pointer interaction. Creation lays the items out at the
 * page zoom, sizes the window to them, loads the bar and popup background pictures and copies the
 * page under the menu. Moving over an item makes it hot and opens a CPopMenu for its sub-items;
 * leaving that popup starts a close timer, which the popup can query or cancel through private
 * messages. Releasing over a hot leaf item posts its action to the page. The menu holds mouse
 * capture while it tracks, and losing capture or the popup's closed message resets the hot,
 * pressed and tracking state.
 */
#include "objwnd/WndMenu.h"

#include "model/MenuItem.h"
#include "model/ObjMenu.h"
#include "model/Plate.h"
#include "objwnd/ObjectFont.h"
#include "objwnd/ObjectPicture.h"
#include "objwnd/ObjectWindows.h"
#include "objwnd/WndMenuPanel.h"
#include "objwnd/WndMenuPopup.h"
#include "platform/win/DeviceContext.h"
#include "player/ActionRecord.h"
#include "player/ObjectFactory.h"
#include "player/WndObjectPage.h"
#include "player/WndPage.h"

using platform::DeviceContext;
using platform::MouseEvent;
using platform::Point;
using platform::Rect;
using platform::TimerSpace;

CWndMenu::CWndMenu() = default;

CWndMenu::~CWndMenu() {
  // The popup, opened against this window, is dropped before the window is destroyed.
  popup_.reset();
  Destroy();
}

std::unique_ptr<CWndObject> CWndMenu::Make(CCWObject& model) {
  if (!dynamic_cast<CObjMenu*>(&model)) return nullptr;
  return std::make_unique<CWndMenu>();
}

CObjMenu& CWndMenu::Menu() const { return static_cast<CObjMenu&>(*GetModelObject()); }

void CWndMenu::OnCreate() {
  CObjMenu& menu = Menu();
  zoom_ = PageZoom(*this);
  bar_font_ = ZoomedLogFont(menu.bar_style.font, zoom_);
  popup_font_ = ZoomedLogFont(menu.popup_style.font, zoom_);
  platform::Size size;
  LayoutMenuItems(menu.bar_style, bar_font_, menu.items, rects_, size);
  // An unplaced menu is fitted on the page; a placed one keeps its position but its stored size is
  // overwritten by the size its items need.
  if (menu.GetStoredX() == -1) {
    const Rect placed = FitRectInPage(size.cx, size.cy);
    menu.SetRect(ObjectRect{placed.left, placed.top, placed.right, placed.bottom});
    Move(placed);
  } else if (menu.GetWidth() != size.cx || menu.GetHeight() != size.cy) {
    menu.SetWidth(size.cx);
    menu.SetHeight(size.cy);
    SetSize(size);
  }
  // A picture that does not load stays empty and nothing is tiled.
  if (CRes* image = menu.GetResource()) LoadObjectPicture(*image, bar_background_, zoom_, true);
  if (CRes* image = menu.popup_image.Get()) LoadObjectPicture(*image, popup_background_, zoom_, true);
  // The copy of the page under the menu is what hot items and a transparent bar are drawn over.
  if (GetPage()) CopyPageUnder(GetPage()->GetPageBuffer());
}

void CWndMenu::OnDestroy() {
  popup_.reset();
  CWndObject::OnDestroy();
}

bool CWndMenu::IsTransparent() { return Menu().bar_style.background_color == -1; }

void CWndMenu::CopyPageUnder(const CBmp& page) {
  const Rect place = PageRectOnPage();
  const int w = place.Width(), h = place.Height();
  // On an empty place or page the old copy is kept; the buffer is remade only when the size
  // changes, and stays reset if Create fails.
  if (w <= 0 || h <= 0 || page.IsEmpty()) return;
  if (page_copy_.Width() != w || page_copy_.Height() != h) {
    page_copy_.Reset();
    if (!page_copy_.Create(w, h)) return;
  }
  if (page_copy_.GetDC()) page.DrawRect(*page_copy_.GetDC(), 0, 0, w, h, place.left, place.top);
}

void CWndMenu::Draw(DeviceContext& dc, int x, int y, bool force) {
  if (!(GetFlags() & kFlagMayDraw) || !CanDrawInto(force)) return;
  CObjMenu& menu = Menu();
  // While the page composes, its picture holds what lies under the menu now.
  if (GetPage() && GetPage()->GetPageBuffer().GetDC() == &dc) CopyPageUnder(GetPage()->GetPageBuffer());
  MenuPanel panel;
  panel.items = &menu.items;
  panel.rects = &rects_;
  panel.style = &menu.bar_style;
  panel.font = &bar_font_;
  panel.size = {ClientRect().Width(), ClientRect().Height()};
  panel.hot = hot_;
  panel.zoom = zoom_;
  panel.hot_background = &page_copy_;
  // An opaque bar uses its picture directly as the background.
  if (menu.bar_style.background_color != -1) {
    panel.background = &bar_background_;
    DrawMenuPanel(dc, panel, x, y);
    return;
  }
  // A transparent bar composes a fresh picture on each draw: the page copy first, then the tiled
  // bar picture over it.
  CBmp picture;
  if (!picture.Create(panel.size.cx, panel.size.cy) || !picture.GetDC()) return;
  page_copy_.DrawRect(*picture.GetDC(), 0, 0, panel.size.cx, panel.size.cy, 0, 0);
  TileMenuPicture(*picture.GetDC(), bar_background_, Rect::FromSize(0, 0, panel.size.cx, panel.size.cy));
  panel.background = &picture;
  DrawMenuPanel(dc, panel, x, y);
}

void CWndMenu::PaintContent(DeviceContext& dc) { Draw(dc, 0, 0, false); }

void CWndMenu::Redraw() {
  Invalidate();
  Update();
}

void CWndMenu::StopCloseTimer() {
  if (!close_timer_) return;
  KillTimer(TimerSpace::Fixed, kCloseTimer);
  close_timer_ = false;
}

void CWndMenu::ClosePopup() {
  StopCloseTimer();
  popup_.reset();
}

void CWndMenu::PostItemAction(const CMenuItem& item) {
  if (GetPage()) GetPage()->RequestAction(ActionRecord(item.item, &Menu()));
}

bool CWndMenu::PickItemAt(Point pos) {
  CObjMenu& menu = Menu();
  const int index = MenuItemAt(rects_, pos);
  // An index off the items counts as off the bar, so the move handler goes on to the popup checks.
  if (index < 0 || std::size_t(index) >= menu.items.size()) return false;
  StopCloseTimer();
  // Capture is taken on the first item reached, so moves keep arriving when the pointer leaves the
  // bar.
  if (!tracking_) {
    tracking_ = true;
    SetCapture();
  }
  const CMenuItem& item = *menu.items[std::size_t(index)];
  // Separators and the already-hot item change nothing, yet still count as on the bar.
  if (item.IsSeparator() || index == hot_) return true;
  hot_ = index;
  Redraw();
  popup_.reset();
  if (!item.sub_items.empty()) {
    const Rect r = rects_[std::size_t(index)];
    const bool side_by_side = (menu.bar_style.style_flags & kMenuSideBySide) != 0;
    // For an item at (10,0)-(60,20), a side-by-side bar opens the popup at (10,20) below it, any
    // other bar at (60,0) to its right.
    const Point corner = side_by_side ? Point{r.left, r.bottom} : Point{r.right, r.top};
    auto popup = std::make_unique<CPopMenu>();
    // The popup is kept only when it opens.
    if (popup->Open(*this, *this, ClientToScreen(corner), item)) popup_ = std::move(popup);
  }
  return true;
}

// The base's pointer handling is left out on purpose: a menu fires no click trigger.
void CWndMenu::OnMouseMove(const MouseEvent& event) {
  if (PickItemAt(event.pos)) return;
  if (popup_) {
    // Over the popup, capture is given up so the popup receives the mouse.
    if (popup_->ClientRect().Contains(popup_->ScreenToClient(event.screen_pos))) {
      // The popup takes the mouse from here.
      tracking_ = false;
      if (Capture() == this) ReleaseCapture();
    } else if (!close_timer_) {
      // Off both bar and popup the close timer starts once; returning over an item stops it in
      // PickItemAt.
      SetTimer(TimerSpace::Fixed, kCloseTimer, kCloseDelayMs);
      close_timer_ = true;
    }
    return;
  }
  // With no popup and the pointer off the bar, the menu stops holding the mouse.
  if (Capture() == this) ReleaseCapture();
}

void CWndMenu::OnLButtonDown(const MouseEvent& event) {
  // The press picks the entry under it: the move that brought the pointer here may have gone
  // to another window holding the mouse (a button showing its hover picture), and a touch
  // screen or a remote desktop may send no move at all.
  PickItemAt(event.pos);
  if (!tracking_) SetCapture();
  tracking_ = true;
  pressed_ = true;
}

void CWndMenu::OnLButtonUp(const MouseEvent& event) {
  CObjMenu& menu = Menu();
  // A release with no hot item, or with no press on the menu, does nothing.
  if (hot_ < 0 || std::size_t(hot_) >= menu.items.size() || !pressed_) return;
  const CMenuItem& item = *menu.items[std::size_t(hot_)];
  // Items with sub-items and separators post nothing and leave the pressed state as it is.
  if (!item.sub_items.empty() || item.IsSeparator()) return;
  // The action is posted only when the release is still over the hot item.
  if (rects_[std::size_t(hot_)].Contains(event.pos)) PostItemAction(item);
  pressed_ = false;
  tracking_ = false;
  if (Capture() == this) ReleaseCapture();
  Redraw();
}

void CWndMenu::OnCaptureLost(platform::Window* /*next*/) {
  // Capture given up to the popup clears tracking_ first, so that loss does not close the popup.
  if (!tracking_) return;
  ClosePopup();
  pressed_ = false;
  tracking_ = false;
  hot_ = -1;
  Redraw();
}

void CWndMenu::OnTimer(TimerSpace space, int id) {
  // Timers other than the close timer go to the base window.
  if (space != TimerSpace::Fixed || id != kCloseTimer) {
    CWndObject::OnTimer(space, id);
    return;
  }
  if (!popup_) return;
  ClosePopup();
  if (Capture() == this) ReleaseCapture();
}

platform::LRESULT CWndMenu::OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) {
  switch (message) {
    // Tells the popup whether the close timer is running: 1 when it is.
    case WM_MENU_CLOSE_PENDING: return close_timer_ ? 1 : 0;
    case WM_MENU_CANCEL_CLOSE: StopCloseTimer(); return 1;
    case WM_MENU_POPUP_CLOSED:
      ClosePopup();
      tracking_ = false;
      pressed_ = false;
      hot_ = -1;
      Redraw();
      return 1;
    default: return CWndObject::OnMessage(message, wparam, lparam);
  }
}

void CWndMenu::RenderObject(CWndPage* page, DeviceContext& dc, CCWObject& model, const CPlate& node, int x, int y) {
  auto* menu = dynamic_cast<CObjMenu*>(&model);
  if (!menu) return;
  if (page) {
    if (auto* window = dynamic_cast<CWndMenu*>(page->FindObjectWnd(&model))) {
      const ObjectRect r = model.GetRect(&node);
      // Edges are summed in 64 bits before EdgeWithinReach so a large offset cannot overflow an
      // int.
      window->Draw(dc, EdgeWithinReach(std::int64_t(x) + r.left), EdgeWithinReach(std::int64_t(y) + r.top), true);
      return;
    }
  }
  // Without a live window the menu is laid out and drawn at zoom 100 with no hot item.
  const LogFont font = ZoomedLogFont(menu->bar_style.font, 100);
  std::vector<Rect> rects;
  platform::Size size;
  LayoutMenuItems(menu->bar_style, font, menu->items, rects, size);
  // As when its window is made, a placed menu takes the size its items need.
  if (menu->GetStoredX() != -1 && (menu->GetWidth() != size.cx || menu->GetHeight() != size.cy)) {
    menu->SetWidth(size.cx);
    menu->SetHeight(size.cy);
  }
  const ObjectRect r = model.GetRect(&node);
  CBmp background;
  if (CRes* image = menu->GetResource()) LoadObjectPicture(*image, background, 100, false);
  MenuPanel panel;
  panel.items = &menu->items;
  panel.rects = &rects;
  panel.style = &menu->bar_style;
  panel.font = &font;
  const Rect place = WithinReach(std::int64_t(x) + r.left, std::int64_t(y) + r.top, std::int64_t(x) + r.right,
                                 std::int64_t(y) + r.bottom);
  panel.size = {place.Width(), place.Height()};
  panel.background = &background;
  DrawMenuPanel(dc, panel, place.left, place.top);
}

void RegisterMenuWindow() {
  // The menu kind gets one maker and one renderer.
  RegisterObjectWindowMaker(kObjectMenu, 0, &CWndMenu::Make);
  RegisterObjectRenderer(kObjectMenu, &CWndMenu::RenderObject);
}
