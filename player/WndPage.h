#pragma once
// The page window: shows one page of the title inside a view. This form paints the page's
// background colour and tiled background picture at the page size; building the page's
// objects, transitions and triggers comes with the page engine.

#include <cstdint>
#include <deque>
#include <optional>

#include "platform/win/Bitmap.h"
#include "platform/win/Window.h"

class CBaseObject;
class CPlate;
class CVeltryView;
class CWndObject;

class CWndPage : public platform::Window {
 public:
  CWndPage();
  ~CWndPage() override;

  // Creates the window in the view for the node; false (message 32324 shown) on failure.
  bool Create(CVeltryView& view, CPlate* node);
  void SetPage(CPlate* page, bool force, bool skip_leave_checks);
  void GoToObject(CPlate* page, bool force, CBaseObject* object, bool flag = false);
  void PushHistory();
  CPlate* PopHistory();
  CPlate* GetCurrentPage() const { return current_page_; }
  CWndObject* FindObjectWnd(CBaseObject* object) const;
  bool HasLeaveActions() const;
  bool FireActions(int trigger, int key, unsigned modifiers);
  void ComputePageSize();
  int GetPageWidth() const { return page_size_.cx; }
  int GetPageHeight() const { return page_size_.cy; }
  // The focus window of the page, or none.
  platform::Window* GetFocusWindow() const { return nullptr; }
  // The view resized: the page is centred again.
  void OnViewSized();

 protected:
  void OnPaint(platform::DeviceContext& dc) override;
  platform::LRESULT OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) override;

 private:
  void LoadBackgroundPicture();
  void PlaceInView();

  CVeltryView* view_ = nullptr;
  CPlate* current_page_ = nullptr;
  std::deque<CPlate*> history_;
  platform::Size page_size_;
  std::optional<platform::Bitmap> background_;
};
