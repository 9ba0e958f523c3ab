// Loading generated titles of growing size: the time per object should stay flat. The first
// load in a process finds no freed memory to reuse, so each page it touches is a page fault;
// faults_per_load counts them.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>

#include "model/TitleData.h"
#include "platform/win/UiServices.h"
#include "tests/support/TitleWriter.h"

namespace {

using namespace titlewriter;

class QuietUi : public platform::UiServices {
 public:
  int MessageBox(const platform::MessageBoxRequest&) override { return platform::IDOK; }
  void Beep(std::uint32_t) override {}
  bool PromptText(const platform::TextPromptRequest&, std::u16string&) override { return false; }
};

// A title of `objects` objects: chapters of 50 pages, each page holding content objects,
// groups with members and actions.
Bytes GenerateTitle(std::int64_t objects) {
  TitleWriter writer("QZU", 10);
  writer.Resources({{.id = 1, .path = u"bg.png", .offset = 100}});
  writer.Variables({{.id = 2, .name = u"Score", .initial = u"0"}});
  PlateFields root;
  root.base = BaseFields{.id = 10, .name = u"Benchmark title"};
  writer.Plate("TITL", root);
  std::int32_t next = 11;
  std::int64_t made = 1;
  std::int32_t chapter = 0;
  std::int32_t pages_in_chapter = 50;
  while (made < objects) {
    if (pages_in_chapter == 50) {
      chapter = next++;
      PlateFields node;
      node.base = BaseFields{.id = chapter, .parent = 10, .name = u"Chapter"};
      writer.Plate("CHAP", node);
      ++made;
      pages_in_chapter = 0;
    }
    const std::int32_t page = next++;
    PlateFields node;
    node.base = BaseFields{.id = page, .parent = chapter, .name = u"Page"};
    node.picture = 1;
    writer.Plate("PAGE", node);
    ++made;
    ++pages_in_chapter;
    for (int i = 0; i < 6 && made < objects; ++i) {
      const std::int32_t object = next++;
      writer.Content(i % 3 == 0 ? 5 : 0,
                     writer.ContentBody(BaseFields{.id = object, .parent = page, .name = u"Object"}));
      ++made;
      if (made < objects) {
        writer.Action(BaseFields{.id = next++, .parent = object, .name = u"Action"});
        ++made;
      }
    }
    if (made < objects) {
      const std::int32_t group = next++;
      writer.Group("OGRP", BaseFields{.id = group, .parent = page, .name = u"Group"});
      ++made;
      for (int i = 0; i < 3 && made < objects; ++i, ++made) {
        writer.Content(1, writer.ContentBody(BaseFields{.id = next++, .parent = group, .name = u"Member"}));
      }
    }
  }
  return writer.Build();
}

void BM_LoadTitle(benchmark::State& state) {
  QuietUi ui;
  platform::SetUi(&ui);
  const Bytes bytes = GenerateTitle(state.range(0));
  rusage before{}, after{};
  getrusage(RUSAGE_SELF, &before);
  // Only reading is timed; taking the tree apart again is not part of loading.
  for (auto _ : state) {
    auto title = std::make_unique<CTitleData>();
    benchmark::DoNotOptimize(title->ReadTitleData(u"", &bytes));
    benchmark::DoNotOptimize(title->GetRoot());
    state.PauseTiming();
    title.reset();
    state.ResumeTiming();
  }
  getrusage(RUSAGE_SELF, &after);
  state.counters["faults_per_load"] =
      benchmark::Counter(double(after.ru_minflt - before.ru_minflt), benchmark::Counter::kAvgIterations);
  // Reported as time per object.
  state.counters["per_object"] = benchmark::Counter(
      double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["bytes"] = double(bytes.size());
  platform::SetUi(nullptr);
}

}  // namespace

BENCHMARK(BM_LoadTitle)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
