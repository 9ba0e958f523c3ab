// Building and painting a page whose table of contents lists a large title: chapters of
// sections of pages, the table on the title (so on every page) as a tree or a list. Entries find their parent
// entry by node, so the build grows with the title's size, not with its square.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>

#include "model/CWObject.h"
#include "model/ObjTOC.h"
#include "model/TitleData.h"
#include "objwnd/ObjectWindows.h"
#include "objwnd/WndTOC.h"
#include "platform/win/ModalLoop.h"
#include "platform/win/VirtualClock.h"
#include "platform/win/Window.h"
#include "player/PageHost.h"
#include "player/WndPage.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/TitleWriter.h"
#include "tests/support/UiRecorder.h"

namespace {

using namespace titlewriter;

// With ten sections of ten pages, each chapter holds 100 pages: 500 pages make 5 chapters and 50
// sections, 5000 make 50 chapters.
constexpr int kPagesPerSection = 10;
constexpr int kSectionsPerChapter = 10;

// The page host: one 785 x 600 frame at zoom 100 that never scrolls; scroll requests are ignored.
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
  Fixture(int pages, std::int32_t display) {
    platform::SetClock(&clock);
    RegisterObjectWindows();
    TitleWriter writer;
    writer.Plate("TITL", TitleNode(1));
    std::int32_t id = 10;
    // Integer division drops any pages beyond a whole multiple of 100.
    const int chapters = pages / (kPagesPerSection * kSectionsPerChapter);
    for (int c = 0; c < chapters; ++c) {
      const std::int32_t chapter = id++;
      writer.Plate("CHAP", Node(chapter, 1, u"Chapter"));
      for (int s = 0; s < kSectionsPerChapter; ++s) {
        const std::int32_t section = id++;
        writer.Plate("SECT", Node(section, chapter, u"Section"));
        for (int p = 0; p < kPagesPerSection; ++p) {
          // Ids run from 10 in writing order, chapters and sections interleaved with pages, so the
          // first page's id is recorded as it is met.
          if (first_page == 0) first_page = id;
          writer.Plate("PAGE", Node(id++, section, u"Page"));
        }
      }
    }
    // The table of contents has the title (id 1) as parent, is placed at 10,10 with a size of 300
    // x 500, and shows as a tree or a list according to `display`.
    writer.Content(kObjectToc, writer.ContentBody(BaseFields{.id = id++, .parent = 1},
                                                  {.x = 10, .y = 10, .width = 300, .height = 500},
                                                  writer.TocOwn({.display = display})));
    const Bytes bytes = writer.Build();
    testsupport::ScopedUiRecorder ui;
    title.ReadTitleData(u"", &bytes);
    page_node = dynamic_cast<CPlate*>(title.FindObjectById(first_page));
    page.Create(view, page_node);
    page.SetPage(page_node, true, false);
    // Handles the events queued while the page was created, before any timing starts.
    platform::DispatchPending();
  }

  // Declared first, so it runs before every other member: the headless application exists before
  // the view's window is created. The 0 keeps any platform already set in the environment.
  bool application = [] {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    testsupport::EnsureHeadlessApplication();
    return true;
  }();
  platform::VirtualClock clock;
  CTitleData title;
  std::int32_t first_page = 0;
  CPlate* page_node = nullptr;
  BenchView view;
  CWndPage page;
};

// One fixture per page count and display, made on first use and never freed, so building the title
// stays outside the timed loop and later runs of the same arguments reuse it.
Fixture& TheFixture(int pages, std::int32_t display) {
  static std::map<std::pair<int, std::int32_t>, Fixture*> fixtures;
  Fixture*& fixture = fixtures[{pages, display}];
  if (!fixture) fixture = new Fixture(pages, display);
  return *fixture;
}

void BuildPageWithToc(benchmark::State& state, std::int32_t display) {
  Fixture& fixture = TheFixture(int(state.range(0)), display);
  for (auto _ : state) {
    // Each iteration rebuilds the page from its node, which rebuilds the table of contents.
    fixture.page.SetPage(fixture.page_node, true, false);
    // Painted now, as the learner's screen is: the page and every object window on it (the
    // build composes the page picture and asks for the paint, which would otherwise wait).
    fixture.page.Update();
    for (const auto& window : fixture.page.ObjectWindows()) window->Update();
    benchmark::DoNotOptimize(fixture.page.ObjectWindows().size());
  }
  // Reports the entry count only when the first object window is a table of contents with a
  // control.
  if (!fixture.page.ObjectWindows().empty()) {
    if (auto* toc = dynamic_cast<CWndTOC*>(fixture.page.ObjectWindows().front().get()); toc && toc->Control())
      state.counters["entries"] = double(toc->Control()->Entries().size());
  }
  // Leaves no queued events behind for the next benchmark.
  platform::DispatchPending();
}

void BM_BuildPageWithTocTree(benchmark::State& state) { BuildPageWithToc(state, kTocTree); }
void BM_BuildPageWithTocList(benchmark::State& state) { BuildPageWithToc(state, kTocList); }

BENCHMARK(BM_BuildPageWithTocTree)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildPageWithTocList)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
