#pragma once
// A popup of a menu: a top-level tool window, taking no focus, that shows the sub-entries of
// one entry and may open a popup of its own. It tells the window that opened it when it
// closes (WM_MENU_POPUP_CLOSED), so a click or a timeout closes the whole cascade.

#include <memory>
#include <vector>

#include "platform/win/Window.h"
#include "player/Bmp.h"

class CMenuItem;
class CWndMenu;
struct MenuStyle;

class CPopMenu : public platform::Window {
 public:
  // Timer 99 closes the child popup, timer 100 this popup, a second after the pointer left.
  static constexpr int kChildCloseTimer = 99;
  static constexpr int kSelfCloseTimer = 100;

  CPopMenu();
  // Deletes the child popup first.
  ~CPopMenu() override;

  // Opens at the screen position; message 32324 and false when the window cannot be made.
  bool Open(CWndMenu& menu, platform::Window& opener, platform::Point screen, const CMenuItem& item);

  int HotItem() const { return hot_; }
  CPopMenu* ChildPopup() const { return child_.get(); }
  platform::Window* Opener() const { return opener_; }
  const CMenuItem* Item() const { return item_; }
  const std::vector<platform::Rect>& ItemRects() const { return rects_; }
  bool IsChildCloseTimerRunning() const { return child_timer_; }
  bool IsSelfCloseTimerRunning() const { return self_timer_; }

 protected:
  void OnPaint(platform::DeviceContext& dc) override;
  void OnMouseMove(const platform::MouseEvent& event) override;
  void OnLButtonDown(const platform::MouseEvent& event) override;
  void OnLButtonUp(const platform::MouseEvent& event) override;
  void OnCaptureLost(platform::Window* next) override;
  void OnTimer(platform::TimerSpace space, int id) override;
  platform::LRESULT OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) override;

 private:
  void Redraw();
  void CloseChild();
  void TellOpener();
  void StopTimer(int id, bool& running);
  // The picture of what lies under the popup: the page where it lies over the page.
  void CopyUnder(CBmp& picture, platform::Point screen, int w, int h);

  std::vector<platform::Rect> rects_;
  bool tracking_ = false;
  bool pressed_ = false;
  int hot_ = -1;
  CWndMenu* menu_ = nullptr;
  platform::Window* opener_ = nullptr;
  const MenuStyle* style_ = nullptr;
  CBmp normal_;
  CBmp hot_picture_;
  const CMenuItem* item_ = nullptr;
  std::unique_ptr<CPopMenu> child_;
  bool child_timer_ = false;
  bool self_timer_ = false;
};
