#pragma once
// The message dispatcher behind windows, messages and timers (internal to the platform layer).
//
// Windows' retrieval order is kept by dispatching everything from one queue of our own rather
// than from Qt's event order: Qt events for input are turned into queued input, paint requests
// are queued, and a single "turn" takes one item at a time by priority -- posted messages,
// then input, then paints, then the earliest due timer -- until nothing is ready; a timer fires
// at most once a turn, and only when it was due as the turn began. A turn runs
// from one high-priority Qt event posted whenever work arrives (and from the one Qt timer armed
// for the earliest due timer under the real clock), so it runs in the main loop and in every
// nested loop alike. Sent messages never queue: they call the handler at once.

#include "platform/win/Input.h"
#include "platform/win/Messages.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <unordered_map>
#include <vector>

class QKeyEvent;
class QRegion;
class QWidget;

namespace platform {
class Window;
}

namespace platform::detail {

enum class InputKind {
  MouseMove,
  LButtonDown,
  LButtonUp,
  LButtonDblClk,
  RButtonDown,
  RButtonUp,
  RButtonDblClk,
  MButtonDown,
  MButtonUp,
  MouseWheel,
  KeyDown,
  KeyUp,
  Char,
};

struct InputItem {
  WindowHandle target = 0;
  InputKind kind = InputKind::MouseMove;
  MouseEvent mouse;
  KeyEvent key;
  // A key press that the windows were given to pre-translate before it reached the target.
  bool pretranslated = false;
};

// The window's side of dispatching, implemented in Window.cpp.
struct WindowAccess {
  static LRESULT DeliverMessage(Window& window, std::uint32_t message, WPARAM wparam, LPARAM lparam);
  static void DeliverTimer(Window& window, TimerSpace space, int id);
  static void DeliverInput(Window& window, const InputItem& item);
  static void PaintNow(Window& window);
  static void GeometryChanged(Window& window);
  // A paint of `region` (widget coordinates) from the widget's paint event.
  static void PaintFromEvent(Window& window, const QRegion& region);
  // The native widget of a created window, else null (for dialogs and pictures).
  static QWidget* Widget(const Window& window);
  // Qt gave the window's widget the focus: by a click or the program, the window takes the
  // focus; by its top-level window's activation, the focus stays where the program put it.
  static void NativeFocusIn(Window& window, bool activation);
  // Gives `focus` and the windows around it a key press to pre-translate
  // (Window::PreTranslateKeyDown); true when one consumed it. The walk ends where a window has
  // gone meanwhile.
  static bool PreTranslateKeyDown(Window& focus, int virtual_key, unsigned modifiers);
  // The key press that a native control is handling after its pre-translation: what the
  // control leaves goes up to the windows around it, which must not pre-translate it again.
  static const QKeyEvent*& PretranslatedKey();
};

class Dispatcher {
 public:
  static Dispatcher& Get();

  WindowHandle Register(Window* window);
  // Forgets the window: its timers, paints and queued input go; posted messages stay queued
  // and are dropped when their turn comes.
  void Unregister(WindowHandle handle);
  Window* Find(WindowHandle handle) const;
  // Every registered window, oldest first.
  std::vector<Window*> Windows() const;

  // May be called from any thread (a worker telling its window it is done); from another
  // thread the message joins the queue at the next turn and the handle is checked then.
  bool Post(WindowHandle handle, std::uint32_t message, WPARAM wparam, LPARAM lparam);
  void QueueInput(const InputItem& item);
  void QueuePaint(WindowHandle handle);

  void SetTimer(WindowHandle handle, TimerSpace space, int id, std::uint32_t period_ms);
  bool KillTimer(WindowHandle handle, TimerSpace space, int id);
  // The time the earliest timer falls due, or -1 without timers.
  std::int64_t NextTimerDue() const;

  // Something can be dispatched now (a message, input, a paint or a due timer).
  bool HasReadyWork() const;
  bool HasMessagesOrInput() const { return !posted_.empty() || !input_.empty() || has_incoming_; }
  // Dispatches one item at a time by priority until nothing is ready.
  void RunTurn();
  // Lets Qt deliver its pending events and runs turns until nothing is ready.
  void DrainReady();
  // Asks for a turn from the event loop.
  void ScheduleTurn();

  unsigned Modifiers() const { return modifiers_; }
  void SetModifiers(unsigned modifiers) { modifiers_ = modifiers; }

 private:
  struct Posted {
    WindowHandle handle;
    std::uint32_t message;
    WPARAM wparam;
    LPARAM lparam;
  };
  struct Timer {
    std::uint32_t period = 0;
    std::int64_t due = 0;
    std::uint64_t sequence = 0;
  };
  using TimerKey = std::tuple<WindowHandle, TimerSpace, int>;

  Dispatcher() = default;
  void TakeIncoming();
  bool DispatchOne();
  bool FireDueTimer();
  void ArmRealTimer();

  std::map<WindowHandle, Window*> windows_;
  WindowHandle next_handle_ = 1;
  std::deque<Posted> posted_;
  std::deque<InputItem> input_;
  std::deque<WindowHandle> paints_;
  std::map<TimerKey, Timer> timers_;
  std::uint64_t timer_sequence_ = 0;
  unsigned modifiers_ = 0;
  bool turn_scheduled_ = false;
  std::int64_t turn_began_ms_ = 0;
  // Messages posted from other threads, waiting for the user-interface thread.
  std::mutex incoming_mutex_;
  std::deque<Posted> incoming_;
  std::atomic<bool> has_incoming_ = false;
};

}  // namespace platform::detail
