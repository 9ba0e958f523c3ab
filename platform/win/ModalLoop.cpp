#include "platform/win/ModalLoop.h"

#include "platform/win/Clock.h"
#include "platform/win/Dispatcher.h"
#include "platform/win/VirtualClock.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <cstdio>

namespace platform {

namespace {
ModalIdleHandler g_idle_handler;
int g_depth = 0;
}  // namespace

struct ModalLoop::Impl {
  QEventLoop* loop = nullptr;
};

ModalLoop::ModalLoop() : impl_(new Impl) {}

ModalLoop::~ModalLoop() { delete impl_; }

int ModalLoop::Run() {
  if (ended_) {
    ended_ = false;
    return result_;
  }
  running_ = true;
  ++g_depth;
  detail::Dispatcher& dispatcher = detail::Dispatcher::Get();
  if (GetClock().IsVirtual() || !QCoreApplication::instance()) {
    while (!ended_) {
      dispatcher.DrainReady();
      if (ended_) break;
      if (g_idle_handler && g_idle_handler()) continue;
      auto* clock = dynamic_cast<VirtualClock*>(&GetClock());
      if (clock && clock->AdvanceToNextTimer()) continue;
      std::fprintf(stderr, "modal loop: nothing left that could end it\n");
      result_ = -1;
      break;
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

int ModalDepth() { return g_depth; }

void DispatchPending() { detail::Dispatcher::Get().DrainReady(); }

}  // namespace platform
