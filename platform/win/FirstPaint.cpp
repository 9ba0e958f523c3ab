#include "platform/win/FirstPaint.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <utility>

#include "platform/win/Dispatcher.h"
#include "platform/win/Window.h"

namespace platform {

namespace {

// Long enough for a slow start on a busy machine; the held work runs then at the latest.
constexpr int kLatestMs = 3000;

struct Held {
  bool holding = false;
  bool painted = false;
  // Tells a hold's fallback timer from a later hold's.
  unsigned generation = 0;
  std::deque<std::function<void()>> work;
};

Held& State() {
  static Held held;
  return held;
}

void Release() {
  Held& held = State();
  if (!held.holding) return;
  held.holding = false;
  ++held.generation;
  std::deque<std::function<void()>> work = std::move(held.work);
  held.work.clear();
  // Each piece on a turn of its own, so that input arriving meanwhile is not kept behind all
  // of it. Queued calls run after the paint has reached the screen.
  for (std::function<void()>& piece : work) QTimer::singleShot(0, QCoreApplication::instance(), std::move(piece));
}

}  // namespace

void HoldUntilFirstPaint() {
  Held& held = State();
  held.holding = true;
  held.painted = false;
  const unsigned generation = ++held.generation;
  QTimer::singleShot(kLatestMs, QCoreApplication::instance(), [generation] {
    if (State().generation == generation) Release();
  });
}

bool IsHoldingUntilFirstPaint() { return State().holding; }

void RunAfterFirstPaint(std::function<void()> work) {
  if (!work) return;
  if (State().holding) {
    State().work.push_back(std::move(work));
    return;
  }
  work();
}

void NoteFirstPaint(const Window& painted) {
  Held& held = State();
  if (held.painted) return;
  // A paint before the desktop shows the window reaches only the back buffer; its exposure
  // paints again.
  const QWidget* widget = detail::WindowAccess::Widget(painted);
  const QWindow* shown = widget ? widget->window()->windowHandle() : nullptr;
  if (!shown || !shown->isExposed()) return;
  held.painted = true;
  if (std::getenv("MARIVEL_EXIT_AFTER_FIRST_PAINT")) {
    QTimer::singleShot(0, [] {
      std::fputs("first paint\n", stdout);
      std::fflush(stdout);
      std::_Exit(0);
    });
    return;
  }
  Release();
  // For the live test of a player that a page keeps busy for good: once the page shows, the
  // main thread never gets back to its loop.
  if (std::getenv("MARIVEL_BUSY_AFTER_FIRST_PAINT")) {
    QTimer::singleShot(0, [] {
      std::atomic<unsigned long> spins{0};
      for (;;) spins.fetch_add(1, std::memory_order_relaxed);
    });
  }
}

}  // namespace platform
