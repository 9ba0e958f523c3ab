// One live 10 ms tick of a page transition, as the player runs it: the timer fires, the page
// window draws the step into its page picture, and the window paints it (Qt's offscreen
// platform stands in for the screen). The old page and the new one are 785 x 600 (the default
// page) with a background colour and a few pictures; every effect 1 to 23 at speed 8 (150
// steps, the demo's pictures page). The time is averaged over whole transitions; starting
// each transition (rendering the new page) is left out. The goal: at most 1 ms of processor
// time per tick for every effect.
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

constexpr int kWidth = 785;
constexpr int kHeight = 600;
constexpr int kStartPage = 2;
constexpr int kFirstEffectPage = 100;  // the page shown with effect e is kFirstEffectPage + e

// Stands in for an image window: a picture of its own size in a colour of its id.
class PictureWindow : public CWndObject {
 public:
  void Draw(platform::DeviceContext& dc, int x, int y, bool force) override {
    if (!CanDrawInto(force)) return;
    if (picture_.IsEmpty()) {
      const platform::Rect place = GetPageRect();
      const int width = place.Width(), height = place.Height();
      if (picture_.Create(width, height) && picture_.GetDC())
        picture_.GetDC()->FillRect(platform::Rect::FromSize(0, 0, width, height), Colour(GetObjectId()));
    }
    picture_.Draw(dc, x, y);
  }
  static platform::COLORREF Colour(std::int32_t id) { return platform::RGB(30 * (id % 7), 120, 200 - 20 * (id % 9)); }

 protected:
  void PaintContent(platform::DeviceContext& dc) override { picture_.Draw(dc, 0, 0); }

 private:
  CBmp picture_;
};

std::unique_ptr<CWndObject> MakePictureWindow(CCWObject&) { return std::make_unique<PictureWindow>(); }

void RenderPicture(CWndPage*, platform::DeviceContext& dc, CCWObject& model, const CPlate& node, int x, int y) {
  dc.FillRect(
      platform::Rect::FromSize(x + model.GetLeft(&node), y + model.GetTop(&node), model.GetWidth(), model.GetHeight()),
      PictureWindow::Colour(model.GetId()));
}

// The view: a frame of the page's size that holds the page window.
class BenchView : public platform::Window, public IPageHost {
 public:
  BenchView() {
    platform::WindowParams params;
    params.kind = platform::WindowKind::Frame;
    params.rect = platform::Rect::FromSize(0, 0, kWidth, kHeight);
    Create(params);
    Show(true);
  }
  ~BenchView() override { Destroy(); }
  platform::Window& HostWindow() override { return *this; }
  platform::Window& ActionWindow() override { return *this; }
  platform::Window* ParentFrame() override { return nullptr; }
  platform::Window* MainFrame() override { return nullptr; }
  int Zoom() const override { return 100; }
  platform::Size ClientSize() const override { return {kWidth, kHeight}; }
  platform::Point ScrollPosition() const override { return {}; }
  void SetScrollSizes(platform::Size) override {}
  void ScrollTo(platform::Point) override {}
};

void Pictures(TitleWriter& writer, std::int32_t page, std::int32_t first_id) {
  for (int i = 0; i < 4; ++i) {
    const ContentFields place{.x = 40 + 180 * i, .y = 60 + 90 * (i % 2), .width = 160, .height = 120};
    writer.Content(kObjectImage, writer.ContentBody({.id = first_id + i, .parent = page}, place, writer.ImageOwn({})));
  }
}

struct Fixture {
  Fixture() {
    platform::SetClock(&clock);
    RegisterObjectWindowMaker(kObjectImage, 0, MakePictureWindow);
    RegisterObjectRenderer(kObjectImage, RenderPicture);
    TitleWriter writer;
    writer.Plate("TITL", TitleNode(1));
    PlateFields start = Node(kStartPage, 1);
    start.background = platform::RGB(230, 240, 245);
    writer.Plate("PAGE", start);
    Pictures(writer, kStartPage, 1000);
    for (int effect = 1; effect <= 23; ++effect) {
      PlateFields page = Node(kFirstEffectPage + effect, 1);
      page.background = platform::RGB(250, 245, 230);
      page.transition = TransitionFields{.in_effect = effect, .in_speed = 8};
      writer.Plate("PAGE", page);
      Pictures(writer, kFirstEffectPage + effect, 2000 + 10 * effect);
    }
    const Bytes bytes = writer.Build();
    testsupport::ScopedUiRecorder ui;
    title.ReadTitleData(u"", &bytes);
    page.Create(view, Page(kStartPage));
    page.SetPage(Page(kStartPage), true, false);
    platform::DispatchPending();
  }
  CPlate* Page(std::int32_t id) { return dynamic_cast<CPlate*>(title.FindObjectById(id)); }

  // The application comes first: the view is a window.
  bool application = [] {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    testsupport::EnsureHeadlessApplication();
    return true;
  }();
  platform::VirtualClock clock;
  CTitleData title;
  BenchView view;
  CWndPage page;
};

Fixture& TheFixture() {
  static Fixture* fixture = new Fixture;
  return *fixture;
}

void BM_LiveTransitionTick(benchmark::State& state) {
  Fixture& fixture = TheFixture();
  const int effect = static_cast<int>(state.range(0));
  auto start = [&] {
    fixture.page.SetPage(fixture.Page(kStartPage), true, false);
    platform::DispatchPending();
    fixture.page.SetPage(fixture.Page(kFirstEffectPage + effect), false, false);
    platform::DispatchPending();
  };
  start();
  for (auto _ : state) {
    fixture.clock.Advance(10);
    if (!fixture.page.IsPageTransitionRunning()) {
      state.PauseTiming();
      start();
      state.ResumeTiming();
    }
  }
  fixture.page.SetPage(fixture.Page(kStartPage), true, false);
  platform::DispatchPending();
}
// Processor time of the whole process: Qt may spread large fills and copies over its threads.
BENCHMARK(BM_LiveTransitionTick)->DenseRange(1, 23)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

}  // namespace
