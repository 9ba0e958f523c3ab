/*
 * Records every window handler call as a "name:entry" string in a log, so tests can check which
 * events arrived and in what order. Several windows can share one caller-owned vector, which
 * interleaves their entries. Otherwise a window writes to its own vector. CreateChild builds the
 * creation parameters, making a child when given a parent and a frame when not. OnMessage also
 * records the paint count and runs an optional hook. It answers user messages with wparam plus
 * lparam, so callers can check the result of a send.
 */
#pragma once
// A window that writes every handler call into a log, for the platform tests.

#include "platform/win/Window.h"

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

class RecordingWindow : public platform::Window {
 public:
  // A null log makes the window log into its own own_log_ vector instead.
  explicit RecordingWindow(std::vector<std::string>* log = nullptr, std::string name = "w")
      : log_(log ? log : &own_log_), name_(std::move(name)) {}
  // Destroying here, while the object is still a RecordingWindow, lets the OnDestroy override run
  // and log "destroy".
  ~RecordingWindow() override { Destroy(); }

  // Creates a child of `parent` (a shown popup-free frame when null) with that rectangle.
  bool CreateChild(platform::Window* parent, platform::Rect rect, bool visible = true) {
    platform::WindowParams params;
    params.kind = parent ? platform::WindowKind::Child : platform::WindowKind::Frame;
    params.parent = parent;
    params.rect = rect;
    params.visible = visible;
    params.class_name = u"Recording";
    const bool created = Create(params);
    // Only a visible frame is shown explicitly; a child's visibility comes from params.visible.
    if (created && !parent && visible) Show(true);
    return created;
  }

  std::vector<std::string>& Log() { return *log_; }
  const std::string& Name() const { return name_; }
  // Runs inside OnMessage for the message number, after the log entry.
  std::function<void(std::uint32_t)> on_message;
  std::function<void(platform::TimerSpace, int)> on_timer;
  // Set from PaintCount() on each logged message, so a test can tell how many paints had happened
  // by then.
  std::uint64_t paints_seen_at_last_message = 0;

 protected:
  void Add(const std::string& entry) { log_->push_back(name_ + ":" + entry); }
  void OnDestroy() override { Add("destroy"); }
  void OnSize(platform::Size size) override { Add("size " + std::to_string(size.cx) + "x" + std::to_string(size.cy)); }
  void OnMove(platform::Point p) override { Add("move " + std::to_string(p.x) + "," + std::to_string(p.y)); }
  void OnMouseMove(const platform::MouseEvent& e) override { Add("move@" + Pos(e)); }
  void OnLButtonDown(const platform::MouseEvent& e) override { Add("ldown@" + Pos(e) + Mods(e.modifiers)); }
  void OnLButtonUp(const platform::MouseEvent& e) override { Add("lup@" + Pos(e)); }
  void OnLButtonDblClk(const platform::MouseEvent& e) override { Add("ldbl@" + Pos(e)); }
  void OnRButtonDown(const platform::MouseEvent& e) override { Add("rdown@" + Pos(e)); }
  void OnRButtonUp(const platform::MouseEvent& e) override { Add("rup@" + Pos(e)); }
  void OnMouseWheel(const platform::MouseEvent& e) override { Add("wheel " + std::to_string(e.wheel_delta)); }
  void OnKeyDown(const platform::KeyEvent& e) override {
    Add("keydown " + std::to_string(e.key) + Mods(e.modifiers) + (e.system ? " sys" : ""));
  }
  void OnKeyUp(const platform::KeyEvent& e) override { Add("keyup " + std::to_string(e.key)); }
  void OnChar(const platform::KeyEvent& e) override { Add("char " + std::to_string(e.ch)); }
  void OnSetFocus(platform::Window* previous) override { Add(std::string("setfocus") + (previous ? " from" : "")); }
  void OnKillFocus(platform::Window* next) override { Add(std::string("killfocus") + (next ? " to" : "")); }
  void OnCaptureLost(platform::Window* next) override { Add(std::string("capturelost") + (next ? " to" : "")); }
  void OnTimer(platform::TimerSpace space, int id) override {
    Add(std::string(space == platform::TimerSpace::Action ? "action" : "fixed") + "timer " + std::to_string(id));
    if (on_timer) on_timer(space, id);
  }
  platform::LRESULT OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) override {
    // WM_SHOWWINDOW is logged as shown or hidden, and WM_ENABLE is not logged at all. Every other
    // message is logged with its number and wparam.
    if (message == platform::WM_SHOWWINDOW) {
      Add(wparam ? "shown" : "hidden");
    } else if (message != platform::WM_ENABLE) {
      Add("msg " + std::to_string(message) + " " + std::to_string(wparam));
      paints_seen_at_last_message = PaintCount();
      if (on_message) on_message(message);
      // Messages at or above WM_USER skip the base handler and return wparam plus lparam. For
      // example, wparam 2 and lparam 3 return 5.
      if (message >= platform::WM_USER) return static_cast<platform::LRESULT>(wparam) + lparam;
    }
    return Window::OnMessage(message, wparam, lparam);
  }

 private:
  static std::string Pos(const platform::MouseEvent& e) {
    return std::to_string(e.pos.x) + "," + std::to_string(e.pos.y);
  }
  // Modifiers are always listed in the order alt, ctrl, shift, each with a leading space, for
  // example " ctrl shift".
  static std::string Mods(unsigned m) {
    std::string s;
    if (m & platform::MOD_ALT) s += " alt";
    if (m & platform::MOD_CONTROL) s += " ctrl";
    if (m & platform::MOD_SHIFT) s += " shift";
    return s;
  }

  std::vector<std::string> own_log_;
  std::vector<std::string>* log_;
  std::string name_;
};

}  // namespace testsupport
