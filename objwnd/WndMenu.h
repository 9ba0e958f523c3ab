#pragma once
// The window of a menu object: a bar of entries drawn by the player. Pointing at an entry
// highlights it and opens the popup of its sub-entries (CPopMenu); clicking an entry without
// sub-entries posts its step to the executor. A popup closes one second after the pointer has
// left the bar and the popups, at once after a click, or when the bar loses the mouse.

#include <cstdint>
#include <memory>
#include <vector>

#include "model/LogFont.h"
#include "player/Bmp.h"
#include "player/WndObject.h"

class CMenuItem;
class CObjMenu;
class CPlate;
class CPopMenu;
class CWndPage;

// Messages between a menu bar and its popups.
enum MenuMessage : std::uint32_t {
  WM_MENU_CLOSE_PENDING = 0x21E6,  // answers 1 while the receiver's timer 99 runs
  WM_MENU_CANCEL_CLOSE = 0x21E7,   // the receiver stops its timer 99
  WM_MENU_POPUP_CLOSED = 0x21E8,   // wParam the popup that closes
};

class CWndMenu : public CWndObject {
 public:
  // Closes the open popup after the pointer has been away for a second.
  static constexpr int kCloseTimer = 99;
  static constexpr std::uint32_t kCloseDelayMs = 1000;

  CWndMenu();
  ~CWndMenu() override;

  static std::unique_ptr<CWndObject> Make(CCWObject& model);
  static void RenderObject(CWndPage* page, platform::DeviceContext& dc, CCWObject& model, const CPlate& node, int x,
                           int y);

  void Draw(platform::DeviceContext& dc, int x, int y, bool force) override;
  bool IsTransparent() override;

  CObjMenu& Menu() const;
  int Zoom() const { return zoom_; }
  int HotItem() const { return hot_; }
  CPopMenu* OpenPopup() const { return popup_.get(); }
  const std::vector<platform::Rect>& ItemRects() const { return rects_; }
  const LogFont& PopupFont() const { return popup_font_; }
  const CBmp& PopupBackground() const { return popup_background_; }
  bool IsCloseTimerRunning() const { return close_timer_; }

  // Posts a copy of the entry's step to the page's view, the menu as its origin.
  void PostItemAction(const CMenuItem& item);

 protected:
  void OnCreate() override;
  void OnDestroy() override;
  void PaintContent(platform::DeviceContext& dc) override;
  void OnMouseMove(const platform::MouseEvent& event) override;
  void OnLButtonDown(const platform::MouseEvent& event) override;
  void OnLButtonUp(const platform::MouseEvent& event) override;
  void OnCaptureLost(platform::Window* next) override;
  void OnTimer(platform::TimerSpace space, int id) override;
  platform::LRESULT OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) override;

 private:
  void Redraw();
  // Highlights the entry at `pos` and opens its popup; false when no entry is there.
  bool PickItemAt(platform::Point pos);
  void ClosePopup();
  void StopCloseTimer();
  // The page picture under the menu, into the page copy.
  void CopyPageUnder(const CBmp& page);

  int zoom_ = 100;
  LogFont bar_font_;
  LogFont popup_font_;
  CBmp bar_background_;
  CBmp page_copy_;
  CBmp popup_background_;
  std::vector<platform::Rect> rects_;
  bool tracking_ = false;
  bool pressed_ = false;
  int hot_ = -1;
  std::unique_ptr<CPopMenu> popup_;
  bool close_timer_ = false;
};
