/*
 * TestView is an IActionView over a real 800x600 frame window. Requests reach the executor in one
 * of two ways: directly through Run, which calls ExecuteActionRequest, or as kMsgActionRequest
 * messages passed to OnActionRequestMessage. Action timers go to OnViewActionTimer. Navigation,
 * new-window, open and close calls only append a line to log and return page_window or the flag
 * the test set, so tests compare log against expected strings. The public fields are the test's
 * controls and must be set before the executor asks for them. The destructor drops the view from
 * the shared queue before the window is destroyed.
 */
#pragma once
// A view for executor tests: a real window that hands its requests and action timers to the
// executor as the program's view does, with the title and the page windows the test gives it,
// and a log of what the executor asked of the view and the shell around it.

#include <map>
#include <string>
#include <vector>

#include "model/BaseObject.h"
#include "model/Plate.h"
#include "model/TitleData.h"
#include "platform/system/Utf.h"
#include "platform/win/Window.h"
#include "player/ActionExecutor.h"
#include "player/ActionExecutorView.h"
#include "player/ExecutorQueue.h"
#include "player/ViewTimers.h"
#include "tests/support/HeadlessApp.h"

namespace executortest {

class TestView : public platform::Window, public IActionView {
 public:
  explicit TestView(CTitleData& title) : title_(title) {
    // This runs before Create so the headless application exists when the window is made.
    testsupport::EnsureHeadlessApplication();
    platform::WindowParams params;
    params.kind = platform::WindowKind::Frame;
    params.rect = platform::Rect::FromSize(0, 0, 800, 600);
    Create(params);
  }
  ~TestView() override {
    ExecutorQueue::Shared().DropView(Handle());
    Destroy();
  }

  // Sends a request for the item, as a page window's trigger does.
  void Run(const CActionItem& item, CBaseObject* origin = nullptr) {
    // The request is tied to whatever page_window holds at this moment, which may be null.
    ExecuteActionRequest(*this, ActionRecord(item, origin), page_window);
  }

  platform::Window& ViewWindow() override { return *this; }
  CTitleData& Title() override { return title_; }
  bool IsMainView() const override { return main_view; }
  bool IsClosing() const override { return closing; }
  CWndPage* SinglePageWindow() override { return page_window; }
  CWndPage* GetActivePageWnd() override { return page_window; }
  CWndPage* GoToPage(CPlate* page, bool force, bool skip, bool push) override {
    // Only the flags that are true are logged, in a fixed order: GoToPage(page 12, true, false,
    // true) logs "page 12 force push". The call returns page_window whatever page is asked for.
    log.push_back("page " + Id(page) + Flags(force, skip, push));
    return page_window;
  }
  CWndPage* GoToPageObject(CPlate* page, bool force, CBaseObject* object, bool push) override {
    // This variant has no skip argument, so Flags gets false and the line never contains " skip".
    log.push_back("page " + Id(page) + " object " + Id(object) + Flags(force, false, push));
    return page_window;
  }
  CWndObject* FindObjectWindow(const CBaseObject* object, CWndPage** holder) override {
    const auto it = windows.find(object);
    // Only objects the test put in windows are found; holder is written, with page_window, only
    // when a window is found.
    if (it == windows.end()) return nullptr;
    if (holder) *holder = page_window;
    return it->second;
  }
  bool ShowInNewWindow(const NewWindowRequest& request, CPlate* page, CBaseObject* object) override {
    // A request named "help", 300x200, with message_window set, page 21 and no object logs "new
    // window 'help' 300x200 message page 21".
    log.push_back("new window '" + platform::WideToUtf8(request.name) + "' " + std::to_string(request.width) + "x" +
                  std::to_string(request.height) + (request.message_window ? " message" : "") + " page " + Id(page) +
                  (object ? " object " + Id(object) : ""));
    return true;
  }
  // An empty files_folder falls back to the title's own folder.
  std::u16string FilesFolder() override { return files_folder.empty() ? title_.GetTitleFolder() : files_folder; }
  bool WriteTemporaryCopy(CRes&) override {
    log.push_back("write temporary copy");
    // The call is logged and always reports failure.
    return false;
  }
  bool OpenTitleDocument(const std::u16string& path) override {
    log.push_back("open " + platform::WideToUtf8(path));
    // The path is logged first; open_succeeds then decides what the executor sees.
    return open_succeeds;
  }
  void CloseFrame() override { log.push_back("close frame"); }
  bool IsFullScreen() const override { return full_screen; }

  std::vector<std::string> log;
  CWndPage* page_window = nullptr;
  std::map<const CBaseObject*, CWndObject*> windows;
  std::u16string files_folder;
  bool main_view = true;
  bool closing = false;
  bool full_screen = false;
  bool open_succeeds = true;

 protected:
  platform::LRESULT OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) override {
    if (message == kMsgActionRequest) {
      OnActionRequestMessage(*this, wparam);
      return 0;
    }
    return Window::OnMessage(message, wparam, lparam);
  }
  void OnTimer(platform::TimerSpace space, int id) override { OnViewActionTimer(*this, space, id); }

 private:
  // A null object is logged as "none".
  static std::string Id(const CBaseObject* object) { return object ? std::to_string(object->GetId()) : "none"; }
  static std::string Flags(bool force, bool skip, bool push) {
    return std::string(force ? " force" : "") + (skip ? " skip" : "") + (push ? " push" : "");
  }

  CTitleData& title_;
};

}  // namespace executortest
