#include "platform/win/Dispatcher.h"

#include "platform/win/Clock.h"
#include "platform/win/Window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace platform::detail {

namespace {

const QEvent::Type kTurnEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// Receives the turn events and owns the Qt timer of the real clock.
class TurnPump : public QObject {
 public:
  TurnPump() {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [] { Dispatcher::Get().RunTurn(); });
  }
  bool event(QEvent* event) override {
    if (event->type() == kTurnEvent) {
      Dispatcher::Get().RunTurn();
      return true;
    }
    return QObject::event(event);
  }
  QTimer timer_;
};

// The pump lives as long as the application object; a new application gets a new pump.
QPointer<TurnPump> g_pump;
// The same pump for other threads, which may only post events to it.
std::atomic<TurnPump*> g_pump_for_threads = nullptr;

TurnPump* Pump() {
  if (!g_pump && QCoreApplication::instance()) {
    g_pump = new TurnPump;
    g_pump->setParent(QCoreApplication::instance());
    QObject::connect(g_pump.data(), &QObject::destroyed, [] { g_pump_for_threads = nullptr; });
    g_pump_for_threads = g_pump.data();
  }
  return g_pump.data();
}

// Repeats of very short periods are spaced as the platform spaces them.
constexpr std::uint32_t kMinimumRepeatMs = 10;

}  // namespace

Dispatcher& Dispatcher::Get() {
  static Dispatcher dispatcher;
  return dispatcher;
}

WindowHandle Dispatcher::Register(Window* window) {
  const WindowHandle handle = next_handle_++;
  windows_[handle] = window;
  return handle;
}

void Dispatcher::Unregister(WindowHandle handle) {
  windows_.erase(handle);
  std::erase_if(timers_, [handle](const auto& entry) { return std::get<0>(entry.first) == handle; });
  std::erase(paints_, handle);
  std::erase_if(input_, [handle](const InputItem& item) { return item.target == handle; });
}

Window* Dispatcher::Find(WindowHandle handle) const {
  const auto found = windows_.find(handle);
  return found == windows_.end() ? nullptr : found->second;
}

std::vector<Window*> Dispatcher::Windows() const {
  std::vector<Window*> result;
  result.reserve(windows_.size());
  for (const auto& [handle, window] : windows_) result.push_back(window);
  return result;
}

bool Dispatcher::Post(WindowHandle handle, std::uint32_t message, WPARAM wparam, LPARAM lparam) {
  QCoreApplication* application = QCoreApplication::instance();
  if (application && QThread::currentThread() != application->thread()) {
    if (handle == 0) return false;
    {
      std::lock_guard lock(incoming_mutex_);
      incoming_.push_back({handle, message, wparam, lparam});
      has_incoming_ = true;
    }
    if (TurnPump* pump = g_pump_for_threads) QCoreApplication::postEvent(pump, new QEvent(kTurnEvent));
    return true;
  }
  if (!Find(handle)) return false;
  posted_.push_back({handle, message, wparam, lparam});
  ScheduleTurn();
  return true;
}

void Dispatcher::QueueInput(const InputItem& item) {
  input_.push_back(item);
  ScheduleTurn();
}

void Dispatcher::QueuePaint(WindowHandle handle) {
  if (std::find(paints_.begin(), paints_.end(), handle) == paints_.end()) paints_.push_back(handle);
  ScheduleTurn();
}

void Dispatcher::SetTimer(WindowHandle handle, TimerSpace space, int id, std::uint32_t period_ms) {
  if (!Find(handle)) return;
  Timer& timer = timers_[{handle, space, id}];
  timer.period = period_ms;
  timer.due = GetClock().NowMs() + period_ms;
  timer.sequence = ++timer_sequence_;
  if (period_ms == 0) ScheduleTurn();
  ArmRealTimer();
}

bool Dispatcher::KillTimer(WindowHandle handle, TimerSpace space, int id) {
  return timers_.erase({handle, space, id}) > 0;
}

std::int64_t Dispatcher::NextTimerDue() const {
  std::int64_t next = -1;
  for (const auto& [key, timer] : timers_) {
    if (next < 0 || timer.due < next) next = timer.due;
  }
  return next;
}

bool Dispatcher::HasReadyWork() const {
  if (!posted_.empty() || !input_.empty() || !paints_.empty() || has_incoming_) return true;
  const std::int64_t due = NextTimerDue();
  return due >= 0 && due <= GetClock().NowMs();
}

void Dispatcher::RunTurn() {
  turn_scheduled_ = false;
  // Only the timers due as the turn begins fire in it, each once: a handler that takes longer
  // than its timer's period would find it due again at once and hold the turn, and with it
  // Qt's input, painting and the pages of the Flash runtime, for as long as it goes on.
  turn_began_ms_ = GetClock().NowMs();
  // Bounded so that a message that keeps posting itself cannot hold the loop forever; the
  // rest waits for the next turn, which is already scheduled by that posting.
  for (int count = 0; count < 100000 && DispatchOne(); ++count) {
  }
  ArmRealTimer();
}

void Dispatcher::TakeIncoming() {
  std::lock_guard lock(incoming_mutex_);
  posted_.insert(posted_.end(), incoming_.begin(), incoming_.end());
  incoming_.clear();
  has_incoming_ = false;
}

bool Dispatcher::DispatchOne() {
  if (has_incoming_) TakeIncoming();
  if (!posted_.empty()) {
    const Posted posted = posted_.front();
    posted_.pop_front();
    if (Window* window = Find(posted.handle)) {
      WindowAccess::DeliverMessage(*window, posted.message, posted.wparam, posted.lparam);
    }
    return true;
  }
  if (!input_.empty()) {
    const InputItem item = input_.front();
    input_.pop_front();
    modifiers_ = item.kind >= InputKind::KeyDown ? item.key.modifiers : item.mouse.modifiers;
    if (Window* window = Find(item.target)) WindowAccess::DeliverInput(*window, item);
    return true;
  }
  if (!paints_.empty()) {
    const WindowHandle handle = paints_.front();
    paints_.pop_front();
    if (Window* window = Find(handle)) WindowAccess::PaintNow(*window);
    return true;
  }
  return FireDueTimer();
}

bool Dispatcher::FireDueTimer() {
  const std::int64_t now = GetClock().NowMs();
  auto chosen = timers_.end();
  for (auto it = timers_.begin(); it != timers_.end(); ++it) {
    if (it->second.due > turn_began_ms_) continue;
    if (chosen == timers_.end() || it->second.due < chosen->second.due ||
        (it->second.due == chosen->second.due && it->second.sequence < chosen->second.sequence)) {
      chosen = it;
    }
  }
  if (chosen == timers_.end()) return false;
  const auto [handle, space, id] = chosen->first;
  // A timer repeats until killed; the next turn is measured from now, so a late timer does
  // not fire twice to catch up.
  chosen->second.due = now + std::max(chosen->second.period, kMinimumRepeatMs);
  if (Window* window = Find(handle)) WindowAccess::DeliverTimer(*window, space, id);
  return true;
}

void Dispatcher::ScheduleTurn() {
  if (turn_scheduled_) return;
  TurnPump* pump = Pump();
  if (!pump) return;
  turn_scheduled_ = true;
  QCoreApplication::postEvent(pump, new QEvent(kTurnEvent), Qt::HighEventPriority);
}

void Dispatcher::ArmRealTimer() {
  TurnPump* pump = Pump();
  if (!pump) return;
  const std::int64_t due = NextTimerDue();
  if (due < 0 || GetClock().IsVirtual()) {
    pump->timer_.stop();
    return;
  }
  const std::int64_t wait = std::clamp<std::int64_t>(due - GetClock().NowMs(), 0, std::numeric_limits<int>::max());
  pump->timer_.start(static_cast<int>(wait));
}

void Dispatcher::DrainReady() {
  for (int round = 0; round < 1000; ++round) {
    if (QCoreApplication::instance()) {
      QCoreApplication::sendPostedEvents();
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    if (!HasReadyWork()) return;
    RunTurn();
  }
}

}  // namespace platform::detail

namespace platform {

unsigned CurrentModifiers() { return detail::Dispatcher::Get().Modifiers(); }

bool PostMessage(WindowHandle window, std::uint32_t message, WPARAM wparam, LPARAM lparam) {
  return detail::Dispatcher::Get().Post(window, message, wparam, lparam);
}

bool PostMessage(Window* window, std::uint32_t message, WPARAM wparam, LPARAM lparam) {
  return window && window->IsCreated() && PostMessage(window->Handle(), message, wparam, lparam);
}

LRESULT SendMessage(Window* window, std::uint32_t message, WPARAM wparam, LPARAM lparam) {
  if (!window || !window->IsCreated()) return 0;
  return detail::WindowAccess::DeliverMessage(*window, message, wparam, lparam);
}

}  // namespace platform
