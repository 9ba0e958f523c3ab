#pragma once
// A host for page windows in tests: a frame that stands in for the view. It records every
// action request the page sends it, with the time it arrived, and carries out the few that
// the page engine itself relies on (resuming a waiting page change, GoTo a page, showing and
// hiding objects and their transitions), as the executor does.

#include <cstdint>
#include <memory>
#include <vector>

#include "model/TitleData.h"
#include "platform/win/Clock.h"
#include "platform/win/Window.h"
#include "player/ExecutorQueue.h"
#include "player/PageHost.h"
#include "player/WndObject.h"
#include "player/WndPage.h"
#include "tests/support/TitleWriter.h"
#include "tests/support/UiRecorder.h"

namespace pagetest {

struct Request {
  ActionRecord record;
  std::int64_t time = 0;
};

class RecordingView : public platform::Window, public IPageHost {
 public:
  RecordingView() {
    platform::WindowParams params;
    params.kind = platform::WindowKind::Frame;
    params.class_name = u"PageTestView";
    params.rect = platform::Rect::FromSize(0, 0, 785, 600);
    Create(params);
    Show(true);
  }
  ~RecordingView() override {
    page.reset();
    Destroy();
  }

  platform::Window& HostWindow() override { return *this; }
  platform::Window& ActionWindow() override { return *this; }
  platform::Window* ParentFrame() override { return nullptr; }
  platform::Window* MainFrame() override { return nullptr; }
  int Zoom() const override { return 100; }
  platform::Size ClientSize() const override { return {ClientRect().Width(), ClientRect().Height()}; }
  platform::Point ScrollPosition() const override { return scroll; }
  void SetScrollSizes(platform::Size total) override { scroll_sizes = total; }
  void ScrollTo(platform::Point position) override { scroll = position; }

  // The page window, made for the page and showing it.
  CWndPage& ShowPage(CPlate* first) {
    page = std::make_unique<CWndPage>();
    page->Create(*this, first);
    page->SetPage(first, true, false);
    return *page;
  }

  // The requests whose main item has that type.
  std::vector<Request> OfType(std::int32_t type) const {
    std::vector<Request> out;
    for (const Request& r : requests) {
      if (r.record.main_item && r.record.main_item->action_type == type) out.push_back(r);
    }
    return out;
  }

  std::unique_ptr<CWndPage> page;
  std::vector<Request> requests;
  platform::Point scroll;
  platform::Size scroll_sizes;

 protected:
  platform::LRESULT OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) override {
    if (message != kMsgActionRequest) return platform::Window::OnMessage(message, wparam, lparam);
    std::optional<ActionRecord> record = ExecutorQueue::Shared().TakeHeld(wparam);
    if (!record) return 0;
    requests.push_back({*record, platform::GetClock().NowMs()});
    Carry(*record);
    return 0;
  }

 private:
  void Carry(const ActionRecord& record) {
    if (!page) return;
    if (!record.main_item) {
      page->SetPage(page->GetPendingPage(), true, true);
      return;
    }
    const CActionItem& item = *record.main_item;
    CWndObject* window = page->FindObjectWnd(item.target);
    switch (item.action_type) {
      case kActionGoTo:
        if (auto* target = dynamic_cast<CPlate*>(item.target)) {
          page->PushHistory();
          page->SetPage(target, false, false);
        }
        break;
      case kActionShow:
        if (window) window->Show();
        break;
      case kActionHide:
        if (window) window->Hide();
        break;
      case kActionShowTransition:
      case kActionHideTransition:
        if (window) page->StartObjectTransition(item.action_type == kActionShowTransition, *window);
        break;
      default: break;
    }
  }
};

// Loads a title written by the fixture writer; the messages shown on the way go to `ui`.
inline bool LoadTitle(CTitleData& title, titlewriter::TitleWriter& writer) {
  const titlewriter::Bytes bytes = writer.Build();
  testsupport::ScopedUiRecorder ui;
  return title.ReadTitleData(u"", &bytes) && ui.MessageIds().empty();
}

inline CPlate* PageById(CTitleData& title, std::int32_t id) { return dynamic_cast<CPlate*>(title.FindObjectById(id)); }

}  // namespace pagetest
