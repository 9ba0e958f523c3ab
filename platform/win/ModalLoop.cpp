#include "platform/win/ModalLoop.h"

#include "platform/system/Utf.h"
#include "platform/win/Application.h"
#include "platform/win/Clock.h"
#include "platform/win/Cursor.h"
#include "platform/win/Dispatcher.h"
#include "platform/win/ModalDialog.h"
#include "platform/win/VirtualClock.h"
#include "platform/win/Window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QMetaObject>
#include <QObject>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace platform {

namespace {
ModalIdleHandler g_idle_handler;
int g_depth = 0;
bool g_input_from_desktop = false;

// Under a virtual clock, or without an application, nothing from outside can end a loop that
// has nothing left to dispatch. Going on would leave its caller to act on a dialog nobody
// answered, and often to open the next one, for ever: the run stops here instead, naming the
// dialog that waits.
[[noreturn]] void FailStuckLoop() {
  std::string waiting;
  for (Window* window : detail::Dispatcher::Get().Windows()) {
    if (window->Kind() == WindowKind::Frame && window->IsVisible() &&
        window->ClassName() == ModalDialog::kDialogClassName) {
      waiting = " (the dialog \"" + WideToUtf8(window->Caption()) + "\" waits)";
    }
  }
  std::fprintf(stderr,
               "modal loop: nothing can end it%s: no input comes, no timer is left and no script answers it; "
               "stopping\n",
               waiting.c_str());
  std::fflush(stderr);
  std::abort();
}

}  // namespace

struct ModalLoop::Impl {
  QEventLoop* loop = nullptr;
};

ModalLoop::ModalLoop() : impl_(std::make_unique<Impl>()) {}

ModalLoop::~ModalLoop() = default;

int ModalLoop::Run() {
  if (ended_) {
    ended_ = false;
    return result_;
  }
  // The program is ending (a termination signal came): nobody is left to answer.
  if (Application::Ending()) return -1;
  running_ = true;
  ++g_depth;
  detail::Dispatcher& dispatcher = detail::Dispatcher::Get();
  if (!QCoreApplication::instance() || (GetClock().IsVirtual() && !g_input_from_desktop)) {
    while (!ended_) {
      dispatcher.DrainReady();
      if (ended_) break;
      if (g_idle_handler && g_idle_handler()) continue;
      auto* clock = dynamic_cast<VirtualClock*>(&GetClock());
      if (clock && clock->AdvanceToNextTimer()) continue;
      FailStuckLoop();
    }
  } else {
    QEventLoop loop;
    impl_->loop = &loop;
    // A turn may be waiting for the loop that was left to enter this one.
    dispatcher.ScheduleTurn();
    result_ = loop.exec();
    impl_->loop = nullptr;
  }
  --g_depth;
  running_ = false;
  ended_ = false;
  return result_;
}

void ModalLoop::End(int result) {
  result_ = result;
  ended_ = true;
  if (impl_->loop) impl_->loop->exit(result);
}

ModalIdleHandler SetModalIdleHandler(ModalIdleHandler handler) {
  ModalIdleHandler previous = std::move(g_idle_handler);
  g_idle_handler = std::move(handler);
  return previous;
}

void SetInputFromDesktop(bool from_desktop) { g_input_from_desktop = from_desktop; }

int ModalDepth() { return g_depth; }

void DispatchPending() { detail::Dispatcher::Get().DrainReady(); }

namespace {

// Swallows input and close requests for the whole program while it is installed.
class InputHold : public QObject {
 protected:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::InputMethod:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
      case QEvent::Close: event->ignore(); return true;
      default: return false;
    }
  }
};

}  // namespace

void RunAwayFromUi(const std::function<void()>& work) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || GetClock().IsVirtual()) {
    work();
    return;
  }
  // The loop is reached only on this thread; the worker's note of its end is queued to it and
  // finds no loop when the wait ended some other way.
  struct Waiter {
    ModalLoop* loop = nullptr;
  };
  auto waiter = std::make_shared<Waiter>();
  ModalLoop loop;
  waiter->loop = &loop;
  InputHold hold;
  app->installEventFilter(&hold);
  WaitCursor wait_cursor;
  std::thread worker([&work, waiter, app] {
    work();
    QMetaObject::invokeMethod(
        app,
        [waiter] {
          if (waiter->loop) waiter->loop->End(0);
        },
        Qt::QueuedConnection);
  });
  loop.Run();
  worker.join();
  waiter->loop = nullptr;
  app->removeEventFilter(&hold);
}

}  // namespace platform
