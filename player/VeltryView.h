#pragma once
// The view: hosts the page of the title, either one page window or, for a title laid out in
// frames, the frame container. It is the entry point for going to a page, finds the window of
// a title object, takes the action requests of message 9789 and starts delayed actions.

#include <cstdint>
#include <memory>

#include "platform/win/Window.h"
#include "player/PageHost.h"

class CBaseObject;
class CPlate;
class CWndPage;
class CWndTitle;
class CWndObject;

namespace platform {
class ScrollBarControl;
}

class CVeltryView : public platform::Window, public IPageHost {
 public:
  // The view made by the document template: it becomes the main view.
  CVeltryView();
  // Views of new-window frames pass false: they never become the main view.
  explicit CVeltryView(bool main_view);
  ~CVeltryView() override;

  bool IsMainView() const;

  // 1 when a page is shown, 0 when the single page window has no current page.
  int ShowCurrentPage();
  void CreatePageWindows(CPlate* node);
  CWndPage* GoToPage(CPlate* page, bool force, bool skip_leave_checks, bool push_history);
  CWndPage* GoToPageObject(CPlate* page, bool force, CBaseObject* object, bool push_history);
  CWndObject* FindObjectWindow(const CBaseObject* object, CWndPage** page_wnd = nullptr);
  CWndPage* GetActivePageWnd() const;
  CPlate* GetCurrentPage() const;
  // The frame container when there is one, else the single page window.
  platform::Window* GetPageHost() const;
  int GetPageWidth() const;
  int GetPageHeight() const;
  int GetZoom() const { return zoom_; }
  void SetZoom(int zoom) { zoom_ = zoom; }

  // The executor's busy flag.
  bool IsExecuting() const { return executing_; }
  void SetExecuting(bool executing) { executing_ = executing; }

  // The scroll sizes of the page: the total size and the position (the view scrolls its page
  // host by moving it). A page larger than the view gets scroll bars, which take their room
  // from the view's client area.
  void SetScrollSizes(platform::Size total) override;
  // The client area less the scroll bars shown.
  platform::Size ViewClientSize() const;
  bool HasVerticalScrollBar() const;
  bool HasHorizontalScrollBar() const;
  platform::Size GetTotalSize() const { return total_size_; }
  platform::Point GetScrollPosition() const { return scroll_position_; }
  void ScrollToPosition(platform::Point position);

  // What the page windows ask of their view.
  platform::Window& HostWindow() override { return *this; }
  platform::Window& ActionWindow() override { return *this; }
  platform::Window* ParentFrame() override { return Parent(); }
  platform::Window* MainFrame() override;
  int Zoom() const override { return zoom_; }
  platform::Size ClientSize() const override { return ViewClientSize(); }
  platform::Point ScrollPosition() const override { return scroll_position_; }
  void ScrollTo(platform::Point position) override { ScrollToPosition(position); }

  // A wheel turn passed on from the full-screen window.
  void SendWheel(const platform::MouseEvent& event) { OnMouseWheel(event); }

  // The area around the page host: grey, or the title's background colour in full-screen mode.
  std::uint32_t SurroundColor() const override;

 protected:
  void OnPaint(platform::DeviceContext& dc) override;
  void OnSize(platform::Size size) override;
  void OnMouseWheel(const platform::MouseEvent& event) override;
  void OnSetFocus(platform::Window* previous) override;
  void OnDestroy() override;
  void OnTimer(platform::TimerSpace space, int id) override;
  platform::LRESULT OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) override;

  // The action request of message 9789; the executor takes it over.
  virtual platform::LRESULT OnExecuteAction(platform::WPARAM wparam, platform::LPARAM lparam);
  // View activation: the page window's focus window gets the focus back.
  void OnActivateView();

 private:
  void DeletePageWindows();
  // Shows the scroll bars the total size needs at the view's size, with their ranges.
  void UpdateScrollBars();

  std::unique_ptr<CWndPage> page_wnd_;
  std::unique_ptr<CWndTitle> frames_;
  int zoom_ = 100;
  bool executing_ = false;
  bool main_view_ = false;
  platform::Size total_size_;
  platform::Point scroll_position_;
  std::unique_ptr<platform::ScrollBarControl> vertical_bar_;
  std::unique_ptr<platform::ScrollBarControl> horizontal_bar_;
};
