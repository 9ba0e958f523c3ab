// Building, composing and painting a page: a 785 x 600 page with 50 objects, half of them
// pictures and half placeholder windows, built from the title model, composed into the page
// picture and painted.
#include "model/CWObject.h"
#include "model/TitleData.h"
#include "platform/win/ModalLoop.h"
#include "platform/win/VirtualClock.h"
#include "platform/win/Window.h"
#include "player/Bmp.h"
#include "player/ObjectFactory.h"
#include "player/PageHost.h"
#include "player/WndObject.h"
#include "player/WndPage.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/TitleWriter.h"
#include "tests/support/UiRecorder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

using namespace titlewriter;

constexpr int kObjects = 50;

// Stands in for an image window: draws a picture of its own size.
class PictureWindow : public CWndObject {
 public:
  void Draw(platform::DeviceContext& dc, int x, int y, bool force) override {
    if (!CanDrawInto(force)) return;
    if (picture_.IsEmpty()) {
      const platform::Rect place = GetPageRect();
      picture_.Create(place.Width(), place.Height());
      picture_.GetDC()->FillRect(platform::Rect::FromSize(0, 0, place.Width(), place.Height()),
                                 platform::RGB(30, 120, 200));
    }
    picture_.Draw(dc, x, y);
  }

 private:
  CBmp picture_;
};

std::unique_ptr<CWndObject> MakePictureWindow(CCWObject&) { return std::make_unique<PictureWindow>(); }

class BenchView : public platform::Window, public IPageHost {
 public:
  BenchView() {
    platform::WindowParams params;
    params.kind = platform::WindowKind::Frame;
    params.rect = platform::Rect::FromSize(0, 0, 785, 600);
    Create(params);
    Show(true);
  }
  ~BenchView() override { Destroy(); }
  platform::Window& HostWindow() override { return *this; }
  platform::Window& ActionWindow() override { return *this; }
  platform::Window* ParentFrame() override { return nullptr; }
  platform::Window* MainFrame() override { return nullptr; }
  int Zoom() const override { return 100; }
  platform::Size ClientSize() const override { return {785, 600}; }
  platform::Point ScrollPosition() const override { return {}; }
  void SetScrollSizes(platform::Size) override {}
  void ScrollTo(platform::Point) override {}
};

struct Fixture {
  Fixture() {
    platform::SetClock(&clock);
    RegisterObjectWindowMaker(kObjectImage, 0, MakePictureWindow);
    TitleWriter writer;
    writer.Plate("TITL", TitleNode(1));
    writer.Plate("PAGE", Node(2, 1));
    for (int i = 0; i < kObjects; ++i) {
      // Pictures (images) and placeholders (buttons) alternate, overlapping in a grid.
      const ContentFields place{.x = (i % 10) * 75, .y = (i / 10) * 110, .width = 120, .height = 90};
      const BaseFields base{.id = 100 + i, .parent = 2};
      if (i % 2 == 0) {
        writer.Content(kObjectImage, writer.ContentBody(base, place, writer.ImageOwn({})));
      } else {
        writer.Content(kObjectButton, writer.ContentBody(base, place, writer.ButtonOwn({})));
      }
    }
    const Bytes bytes = writer.Build();
    testsupport::ScopedUiRecorder ui;
    title.ReadTitleData(u"", &bytes);
    page_node = dynamic_cast<CPlate*>(title.FindObjectById(2));
    page.Create(view, page_node);
    page.SetPage(page_node, true, false);
    platform::DispatchPending();
  }

  // The application comes first: the view is a window.
  bool application = [] {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    testsupport::EnsureHeadlessApplication();
    return true;
  }();
  platform::VirtualClock clock;
  CTitleData title;
  CPlate* page_node = nullptr;
  BenchView view;
  CWndPage page;
};

Fixture& TheFixture() {
  static Fixture* fixture = new Fixture;
  return *fixture;
}

void BM_BuildAndComposePage50Objects(benchmark::State& state) {
  Fixture& fixture = TheFixture();
  for (auto _ : state) {
    fixture.page.SetPage(fixture.page_node, true, false);
    // Painted now, as the learner's screen is: the page and every object window on it (the
    // build composes the page picture and asks for the paint, which would otherwise wait).
    fixture.page.Update();
    for (const auto& window : fixture.page.ObjectWindows()) window->Update();
    benchmark::DoNotOptimize(fixture.page.ObjectWindows().size());
  }
  state.counters["windows"] = double(fixture.page.ObjectWindows().size());
  // Actions posted by the builds are not wanted; they go with the queue.
  platform::DispatchPending();
}
BENCHMARK(BM_BuildAndComposePage50Objects)->Unit(benchmark::kMillisecond);

void BM_ComposePage50Objects(benchmark::State& state) {
  Fixture& fixture = TheFixture();
  for (auto _ : state) fixture.page.ComposePage();
  platform::DispatchPending();
}
BENCHMARK(BM_ComposePage50Objects)->Unit(benchmark::kMillisecond);

}  // namespace
