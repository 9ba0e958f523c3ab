/*
 * Serves both as the IWndObjectPage that object windows under test call into and as the parent
 * window they sit in. Windows made through AddWindow are owned by `windows`, and each call they
 * make on the page is appended to a public vector that tests read and clear. Transitions started
 * by RequestAction or StartObjectTransition, and moves and sizes started by StartMove and
 * StartSize, wait in private lists. OnTimer advances them, dropping each window whose step returns
 * false and killing its timer once its lists are empty.
 */
#pragma once
// A small page window of the tests' own for object windows: a white 785 x 600 page picture, a
// zoom of the test's choosing, show and hide transitions and Move To and Size To stepped every
// 10 ms as the page window steps them, and a record of what the windows asked of their page
// (recompositions, action requests, keys, focus, Tab, question events).
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/Action.h"
#include "model/ActionItem.h"
#include "model/CWObject.h"
#include "platform/win/Window.h"
#include "player/Bmp.h"
#include "player/WndObject.h"
#include "player/WndObjectPage.h"

namespace testsupport {

class TestObjectPage : public platform::Window, public IWndObjectPage {
 public:
  static constexpr int kWidth = 785;
  static constexpr int kHeight = 600;

  // The page window is created and shown before the buffer exists, and the buffer starts all
  // white, so anything an object draws into it stands out against 0xFFFFFF.
  explicit TestObjectPage(CPlate* page, int zoom = 100) : zoom(zoom), page_(page) {
    platform::WindowParams params;
    params.kind = platform::WindowKind::Frame;
    params.class_name = u"TestPage";
    params.rect = {0, 0, kWidth, kHeight};
    Create(params);
    platform::Window::Show(true);
    buffer_.Create(kWidth, kHeight);
    buffer_.GetDC()->FillRect({0, 0, kWidth, kHeight}, 0xFFFFFF);
  }
  // The object windows are destroyed first, while the page window that parents them still exists.
  ~TestObjectPage() override {
    windows.clear();
    Destroy();
  }

  // Creates a window of kind W for the model on this page.
  template <class W>
  W& AddWindow(CCWObject& model) {
    auto window = std::make_unique<W>();
    // A failed Create only marks the test as failed; the window is still kept and returned.
    EXPECT_TRUE(window->Create(*this, model));
    windows.push_back(std::move(window));
    // `windows` holds CWndObject pointers, so the new entry is cast back to the kind that was
    // made.
    return static_cast<W&>(*windows.back());
  }

  platform::Window& PageWindow() override { return *this; }
  CPlate* GetCurrentPage() const override { return page_; }
  bool WindowsShown() const override { return true; }
  void ComposePage(const platform::Rect* rect) override {
    // A null rect means the whole page, so it is recorded as {0, 0, 785, 600}.
    composed.push_back(rect ? *rect : platform::Rect{0, 0, kWidth, kHeight});
  }
  CBmp& GetPageBuffer() override { return buffer_; }
  // The send flag is ignored, and every request is recorded and accepted. Only a show or hide
  // transition item whose target has a window on this page starts a transition; any other type is
  // just recorded.
  bool RequestAction(ActionRecord record, bool /*send*/) override {
    requests.push_back(record);
    const std::int32_t type = record.main_item ? record.main_item->action_type : kActionNone;
    if (type == kActionShowTransition || type == kActionHideTransition) {
      if (CWndObject* window = FindObjectWnd(record.main_item->target))
        StartObjectTransition(type == kActionShowTransition, *window);
    }
    return true;
  }
  const std::vector<std::unique_ptr<CWndObject>>& ObjectWindows() const override { return windows; }
  // A linear search by model pointer that returns the first window on that model, or null when
  // none has it.
  CWndObject* FindObjectWnd(const CBaseObject* model) const override {
    for (const auto& window : windows)
      if (window->GetModelObject() == model) return window.get();
    return nullptr;
  }
  int GetZoom() const override { return zoom; }
  platform::Rect PageRectOf(const CWndObject& window) const override { return window.PageRectOnPage(); }
  void FocusNextFormField(CWndObject* current, bool backwards) override { tabs.push_back({current, backwards}); }

  // Question events are recorded; the page claims them for the windows of `question_items`.
  bool OnQuestionObjectClick(CWndObject& window, int x, int y) override { return Question("click", window, x, y); }
  bool DragQuestionObject(CWndObject& window, int x, int y) override { return Question("drag", window, x, y); }
  bool DropQuestionObject(CWndObject& window, int x, int y) override { return Question("drop", window, x, y); }
  bool SetQuestionCursor(CWndObject& window) override { return Question("cursor", window, 0, 0); }
  // Looks the item's id up in drop_points; when it is absent, false is returned and centre is left
  // as it was.
  bool PairedDropPoint(const CBaseObject& item, platform::Point& centre) override {
    const auto found = drop_points.find(item.GetId());
    if (found == drop_points.end()) return false;
    centre = found->second;
    return true;
  }
  void ShowQuestionFeedback(IQuestion& question) override { feedback.push_back(&question); }

  // Timer 1 drives transitions and timer -1 drives moves and sizes, each ticking every 10 ms, so
  // one tick is one step of every window in the matching lists.
  void StartObjectTransition(bool show, CWndObject& window) {
    window.PrepareTransition(show);
    (show ? showing_ : hiding_).push_back(&window);
    SetTimer(platform::TimerSpace::Fixed, 1, 10);
  }
  void StartMove(CWndObject& window, int x, int y, int speed) {
    window.StartMoveTo(x, y, speed);
    moving_.push_back(&window);
    SetTimer(platform::TimerSpace::Fixed, -1, 10);
  }
  void StartSize(CWndObject& window, int width, int height, int speed) {
    window.StartSizeTo(width, height, speed);
    sizing_.push_back(&window);
    SetTimer(platform::TimerSpace::Fixed, -1, 10);
  }

  // The main item types of the requests, and the ids of what posted them.
  std::vector<std::int32_t> Types() const {
    std::vector<std::int32_t> out;
    // A request with no main item counts as kActionNone.
    for (const auto& r : requests) out.push_back(r.main_item ? r.main_item->action_type : kActionNone);
    return out;
  }
  std::vector<std::int32_t> Origins() const {
    std::vector<std::int32_t> out;
    // A request with no origin is given id 0.
    for (const auto& r : requests) out.push_back(r.origin ? r.origin->GetId() : 0);
    return out;
  }

  struct QuestionEvent {
    std::string what;
    const CWndObject* window;
    int x, y;
    bool operator==(const QuestionEvent&) const = default;
  };
  struct Tab {
    const CWndObject* from;
    bool backwards;
    bool operator==(const Tab&) const = default;
  };

  int zoom;
  std::vector<std::unique_ptr<CWndObject>> windows;
  std::vector<ActionRecord> requests;
  std::vector<platform::Rect> composed;
  std::vector<platform::WPARAM> keys;
  std::vector<platform::WPARAM> focused;
  std::vector<Tab> tabs;
  std::vector<QuestionEvent> question_events;
  std::vector<const CWndObject*> question_items;
  std::map<std::int32_t, platform::Point> drop_points;
  std::vector<IQuestion*> feedback;
  // Counts ticks of timer -1, not windows: two windows moving at once add one per tick.
  int move_steps = 0;

 protected:
  void OnTimer(platform::TimerSpace space, int id) override {
    // Timers in other spaces are left to the base class's behaviour by simply returning.
    if (space != platform::TimerSpace::Fixed) return;
    if (id == 1) {
      Step(showing_, [](CWndObject& w) { return w.StepTransition(true, false); });
      Step(hiding_, [](CWndObject& w) { return w.StepTransition(false, false); });
      // A window whose last step ran on this tick has already left its list, so the timer stops on
      // the same tick the last transition ends.
      if (showing_.empty() && hiding_.empty()) KillTimer(space, id);
    } else if (id == -1) {
      ++move_steps;
      Step(moving_, [](CWndObject& w) { return w.StepMoveTo(false); });
      Step(sizing_, [](CWndObject& w) { return w.StepSizeTo(false); });
      if (moving_.empty() && sizing_.empty()) KillTimer(space, id);
    }
  }
  platform::LRESULT OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) override {
    if (message == kMsgObjectKeyDown) keys.push_back(wparam);
    if (message == 9804) focused.push_back(wparam);
    // Both records are taken before the default handling, which still runs for every message.
    return platform::Window::OnMessage(message, wparam, lparam);
  }

 private:
  // Every event is recorded, whether or not it is claimed; only windows listed in question_items
  // get true back.
  bool Question(const char* what, CWndObject& window, int x, int y) {
    question_events.push_back({what, &window, x, y});
    for (const CWndObject* item : question_items)
      if (item == &window) return true;
    return false;
  }
  template <typename F>
  static void Step(std::vector<CWndObject*>& list, F step) {
    // Steps each window once and keeps only those whose step returned true, then replaces the list
    // with the survivors.
    std::vector<CWndObject*> going;
    for (CWndObject* w : list)
      if (step(*w)) going.push_back(w);
    list = going;
  }

  CPlate* page_;
  CBmp buffer_;
  std::vector<CWndObject*> showing_, hiding_, moving_, sizing_;
};

}  // namespace testsupport
