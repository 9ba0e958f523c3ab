/*
 * Adapts a CVeltryView to the IActionView interface used by the action executor. The host keeps
 * only a reference to the view, so the view must outlive it. Every override is defined in the
 * matching source file.
 */
#pragma once
// The program's view as the action executor sees it.

#include "player/ActionExecutorView.h"

class CVeltryView;

class CViewActionHost : public IActionView {
 public:
  explicit CViewActionHost(CVeltryView& view) : view_(view) {}

  platform::Window& ViewWindow() override;
  CTitleData& Title() override;
  bool IsMainView() const override;
  bool IsClosing() const override;
  CWndPage* SinglePageWindow() override;
  CWndPage* GetActivePageWnd() override;
  CWndPage* GoToPage(CPlate* page, bool force, bool skip_leave_checks, bool push_history) override;
  CWndPage* GoToPageObject(CPlate* page, bool force, CBaseObject* object, bool push_history) override;
  CWndObject* FindObjectWindow(const CBaseObject* object, CWndPage** page_window) override;
  bool ShowInNewWindow(const NewWindowRequest& request, CPlate* page, CBaseObject* object) override;
  std::u16string FilesFolder() override;
  bool WriteTemporaryCopy(CRes& resource) override;
  bool OpenTitleDocument(const std::u16string& path) override;
  void CloseFrame() override;
  bool IsFullScreen() const override;

 private:
  // Not owned; every page and window call forwards to or starts from this view.
  CVeltryView& view_;
};
