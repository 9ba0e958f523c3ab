/*
 * Implements IActionView for one CVeltryView. Page steps and object lookups forward to the view.
 * Title data, full screen, the files folder and temporary copies come from the application's
 * common object and its main frame. Closing walks up from the view to find the frame around it.
 */
#include "player/ActionExecutorViewHost.h"

#include "model/Res.h"
#include "model/ResPath.h"
#include "platform/win/Messages.h"
#include "player/App.h"
#include "player/ExecutorQueue.h"
#include "player/MainFrame.h"
#include "player/NewWndFrame.h"
#include "player/PlayerMessages.h"
#include "player/VeltryDoc.h"
#include "player/VeltryView.h"
#include "player/WndPage.h"

platform::Window& CViewActionHost::ViewWindow() { return view_; }

CTitleData& CViewActionHost::Title() { return AppCommon().TitleData(); }

bool CViewActionHost::IsMainView() const { return view_.IsMainView(); }

bool CViewActionHost::IsClosing() const {
  const CMainFrame* frame = HasAppCommon() ? AppCommon().MainFrame() : nullptr;
  // A view counts as closing when the shared executor queue has marked its handle, or when the
  // main frame is closing; HasAppCommon keeps the frame lookup from running when no application
  // object exists.
  return ExecutorQueue::Shared().IsClosing(view_.Handle()) || (frame && frame->IsClosing());
}

CWndPage* CViewActionHost::SinglePageWindow() { return dynamic_cast<CWndPage*>(view_.GetPageHost()); }

CWndPage* CViewActionHost::GetActivePageWnd() { return view_.GetActivePageWnd(); }

CWndPage* CViewActionHost::GoToPage(CPlate* page, bool force, bool skip_leave_checks, bool push_history) {
  return view_.GoToPage(page, force, skip_leave_checks, push_history);
}

CWndPage* CViewActionHost::GoToPageObject(CPlate* page, bool force, CBaseObject* object, bool push_history) {
  return view_.GoToPageObject(page, force, object, push_history);
}

CWndObject* CViewActionHost::FindObjectWindow(const CBaseObject* object, CWndPage** page_window) {
  // The view's lookup takes a non-const object, so the const is dropped here.
  return view_.FindObjectWindow(const_cast<CBaseObject*>(object), page_window);
}

bool CViewActionHost::ShowInNewWindow(const NewWindowRequest& request, CPlate* page, CBaseObject* object) {
  // A null page gives false without making any window.
  return page && ShowPageInNewWindow(request, *page, object);
}

std::u16string CViewActionHost::FilesFolder() {
  std::u16string folder = Title().GetTitleFolder();
  // Without a main frame the title folder stands; with one, the frame may replace it with the
  // folder holding an appended title's packaged copies.
  if (CMainFrame* frame = AppCommon().MainFrame()) frame->PackagedFolder(folder);
  return folder;
}

bool CViewActionHost::WriteTemporaryCopy(CRes& resource) {
  CMainFrame* frame = AppCommon().MainFrame();
  // An offset of 0 marks a resource that is not packaged, so it has no copy to write, as does any
  // resource when there is no main frame.
  if (!frame || resource.GetOffset() == 0) return false;
  return frame->WritePackagedResource(ReadPackagedResource(resource), resource);
}

bool CViewActionHost::OpenTitleDocument(const std::u16string& path) {
  const std::string local = LocalResourcePath(path);
  if (local.empty() || !App().OpenDocumentFile(local)) return false;
  if (Title().GetRoot()) return true;
  // The file opened but left no root, so the title is closed and a fresh empty document is made;
  // false tells the caller no title is open.
  AppCommon().CloseTitle();
  if (CVeltryDoc* document = App().Document()) document->OnNewDocument();
  return false;
}

void CViewActionHost::CloseFrame() {
  platform::Window* frame = nullptr;
  if (view_.IsMainView()) {
    frame = AppCommon().MainFrame();
  } else {
    // The view's own frame: the first window around it that is not a child. A top-level
    // window names its owner as its parent (the feedback window its main frame), and that
    // frame is not the one to close.
    for (platform::Window* window = view_.Parent(); window && !frame; window = window->Parent()) {
      if (window->Kind() != platform::WindowKind::Child) frame = window;
    }
  }
  // The close is posted, so the frame handles it from the message loop after the current step
  // returns.
  if (frame) frame->Post(platform::WM_CLOSE);
}

bool CViewActionHost::IsFullScreen() const { return AppCommon().IsFullScreen(); }
