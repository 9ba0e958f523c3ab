// Loading generated titles of growing size: the time per object should stay flat.
//
// BM_LoadTitle gives warm loads: one untimed load comes first, so that every timed load finds
// the memory the one before it freed (faults_per_load counts the pages it still touches
// afresh). The first load in a process finds no freed memory to reuse, so each page it touches
// is a page fault: BM_LoadTitleFreshProcess shows that cold case apart, loading a 100,000-object
// title six times in a fresh process, with glibc's settings and with the player's
// (app/HeapSettings), in interleaved rounds: the first load and the warm ones (median of the
// last four) in CPU time and page faults.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "FreshProcess.h"
#include "app/HeapSettings.h"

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
  {
    CTitleData warm_up;
    warm_up.ReadTitleData(u"", &bytes);
  }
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

BENCHMARK(BM_LoadTitle)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The fresh-process case: six loads of one title file, with glibc's settings or the player's.
void LoadSix(const char* path, bool player_heap) {
  if (player_heap) TunePlayerHeap();
  std::FILE* in = path ? std::fopen(path, "rb") : nullptr;
  if (!in) return;
  Bytes bytes;
  for (int c; (c = std::fgetc(in)) != EOF;) bytes.push_back(uint8_t(c));
  std::fclose(in);
  QuietUi ui;
  platform::SetUi(&ui);
  std::vector<freshprocess::Sample> samples;
  for (int i = 0; i < 6; ++i) {
    auto title = std::make_unique<CTitleData>();
    samples.push_back(freshprocess::Measure([&] { title->ReadTitleData(u"", &bytes); }));
    if (!title->GetRoot()) return;
  }
  platform::SetUi(nullptr);
  freshprocess::Print(samples);
}
const freshprocess::FreshProcessCase kGlibcChild("title-glibc", [](const char* path) { LoadSix(path, false); });
const freshprocess::FreshProcessCase kPlayerChild("title-player", [](const char* path) { LoadSix(path, true); });

void BM_LoadTitleFreshProcess(benchmark::State& state) {
  char path[] = "/tmp/title_load_bench_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return state.SkipWithError("no temporary file");
  const Bytes bytes = GenerateTitle(state.range(0));
  const bool written = write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
  close(fd);
  if (!written) return state.SkipWithError("no temporary file");
  const char* const modes[] = {"glibc", "player"};
  std::vector<double> cold[2], warm[2], ratio[2], cold_faults[2], warm_faults[2];
  int round = 0;
  for (auto _ : state) {
    for (int turn = 0; turn < 2; ++turn) {
      const int mode = (turn + round) % 2;
      const auto samples = freshprocess::RunChild(std::string("title-") + modes[mode], path);
      if (samples.size() != 6) {
        state.SkipWithError("the child process failed");
        break;
      }
      std::vector<double> rest, rest_faults;
      for (size_t i = 2; i < samples.size(); ++i) {
        rest.push_back(samples[i].seconds);
        rest_faults.push_back(double(samples[i].faults));
      }
      const double warm_time = freshprocess::Median(rest);
      cold[mode].push_back(samples[0].seconds * 1e3);
      warm[mode].push_back(warm_time * 1e3);
      ratio[mode].push_back(samples[0].seconds / warm_time);
      cold_faults[mode].push_back(double(samples[0].faults));
      warm_faults[mode].push_back(freshprocess::Median(rest_faults));
    }
    ++round;
  }
  std::remove(path);
  for (int mode = 0; mode < 2; ++mode) {
    const std::string m = modes[mode];
    state.counters[m + "_cold_ms"] = freshprocess::Median(cold[mode]);
    state.counters[m + "_warm_ms"] = freshprocess::Median(warm[mode]);
    state.counters[m + "_cold_faults"] = freshprocess::Median(cold_faults[mode]);
    state.counters[m + "_warm_faults"] = freshprocess::Median(warm_faults[mode]);
    freshprocess::MinMedMax(state, m + "_cold_per_warm", ratio[mode]);
  }
  state.SetLabel("fresh process per round: first (cold) load against warm loads");
}

}  // namespace

BENCHMARK(BM_LoadTitleFreshProcess)->Arg(100000)->Iterations(5)->Unit(benchmark::kMillisecond);
