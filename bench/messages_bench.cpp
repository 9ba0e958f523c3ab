// Posting and dispatching window messages: the budget of the action queue and page requests.
#include "platform/win/ModalLoop.h"
#include "platform/win/Window.h"
#include "tests/support/HeadlessApp.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// Adds each message's wparam to count before passing it on to the base handler; both benchmarks
// send wparam 1, so count grows by one per handled message.
class CountingWindow : public platform::Window {
 public:
  ~CountingWindow() override { Destroy(); }
  std::uint64_t count = 0;

 protected:
  platform::LRESULT OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) override {
    count += wparam;
    return Window::OnMessage(message, wparam, lparam);
  }
};

constexpr int kMessages = 100000;

// Made once, on first use, and never deleted: the headless application has to exist before the
// window is created, and setenv with overwrite 0 keeps any platform already chosen.
CountingWindow& Target() {
  static CountingWindow* window = [] {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    testsupport::EnsureHeadlessApplication();
    auto* created = new CountingWindow;
    platform::WindowParams params;
    params.kind = platform::WindowKind::Frame;
    params.rect = platform::Rect::FromSize(0, 0, 100, 100);
    created->Create(params);
    return created;
  }();
  return *window;
}

void BM_PostAndDispatch100k(benchmark::State& state) {
  CountingWindow& window = Target();
  for (auto _ : state) {
    // All 100000 posts are queued before one DispatchPending drains them, so each iteration times
    // both queueing and dispatch.
    for (int i = 0; i < kMessages; ++i) window.Post(9789, 1, i);
    platform::DispatchPending();
  }
  benchmark::DoNotOptimize(window.count);
  // Items are messages, so 3 iterations report 300000 items.
  state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_PostAndDispatch100k)->Unit(benchmark::kMillisecond);

void BM_Send100k(benchmark::State& state) {
  CountingWindow& window = Target();
  for (auto _ : state) {
    // No DispatchPending follows, unlike the posting benchmark.
    for (int i = 0; i < kMessages; ++i) window.Send(9789, 1, i);
  }
  benchmark::DoNotOptimize(window.count);
  state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_Send100k)->Unit(benchmark::kMillisecond);

}  // namespace
