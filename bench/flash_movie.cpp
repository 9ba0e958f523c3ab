// Pages with a Flash movie, played by the Flash runtime (Ruffle in Qt WebEngine), on the X
// server of DISPLAY (run it under xvfb-run):
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" bench_flash_movie [-n ROUNDS]
//
// Each round runs two fresh processes, each showing a window and pages with a movie one after
// another, as a title's pages would: for each page a Flash control, shown until the first
// picture of the control that shows the movie (its background and its red square), then
// destroyed as leaving the page does.
//
// The first plays the runtime test movie (tests/support/FlashTestMovie.h) on 20 pages, then
// stays kPauseMs on a page without a movie, then shows it once more. It times from setting the
// movie to that picture: cold, the first movie of the process (the plug-in loaded and Qt
// WebEngine started), warm, the second page, and after the pause. The memory is the
// proportional set size (PSS, so that pages shared between processes count once) of the
// process and of every process it started (Qt WebEngine's renderer and helpers): before the
// first movie, with the 1st, 5th and 20th movie shown, and at the end of the pause.
//
// The second plays the same movie grown by kLargeBytes with Loop off (handed to the runtime
// rewritten, with a stop at its end) on 20 pages, and gives the process's own private memory
// (and the PSS as above) before the first movie, with the 1st, 5th and 20th shown, and
// kPauseMs after leaving the last.
//
// The report gives min-median-max over ROUNDS (5 by default). Meanwhile a line on the standard
// error tells each page's first frame as it comes, and each round's figures.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Spread.h"
#include "platform/media/FlashPlayer.h"
#include "platform/system/Utf.h"
#include "platform/win/Application.h"
#include "platform/win/Window.h"
#include "tests/support/FlashTestMovie.h"
#include "tests/support/ProcessTree.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 200, kHeight = 150;
constexpr int kPollMs = 5;
constexpr int kGiveUpMs = 60000;
constexpr int kPages = 20;
constexpr int kMarks[] = {1, 5, 20};  // the pages whose memory is recorded
// A learner reading a page without a movie between two with one.
constexpr int kPauseMs = 10000;
constexpr std::size_t kLargeBytes = 20u << 20;

// The sum in kB of the given lines ("Pss:", ...) of a process's memory summary.
long RollupKb(pid_t pid, std::initializer_list<const char*> keys) {
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string key, unit;
  long total = 0;
  while (rollup >> key) {
    long value = 0;
    if (std::find_if(keys.begin(), keys.end(), [&](const char* k) { return key == k; }) != keys.end()) {
      rollup >> value;
      total += value;
    }
    std::getline(rollup, unit);
  }
  return total;
}

// The PSS in kB of a process and its descendants.
long TreePssKb(pid_t pid) {
  long total = 0;
  for (pid_t member : testsupport::ProcessTree(pid)) total += RollupKb(member, {"Pss:"});
  return total;
}

// The memory in kB that this process alone holds.
long PrivateKb() { return RollupKb(::getpid(), {"Private_Clean:", "Private_Dirty:"}); }

enum class RoundKind { kPages, kLarge };

struct Memory {
  long private_kb = 0, pss_kb = 0;
  static Memory Now() { return {PrivateKb(), TreePssKb(::getpid())}; }
};

struct Sample {
  double cold_ms = 0, warm_ms = 0, paused_ms = 0;
  Memory before, after;  // after: kPauseMs on a page without a movie
  Memory page[std::size(kMarks)] = {};
};

class BenchFrame : public platform::Window {
 public:
  Sample sample;
  RoundKind round = RoundKind::kPages;
  std::string movie;
  bool ok = false;

  void Begin() {
    sample.before = Memory::Now();
    ShowMovie();
  }

 protected:
  void OnTimer(platform::TimerSpace, int) override {
    if (!control_) return Pause();
    if (Since(started_) > kGiveUpMs) return Finish(false);
    if (!Drawn()) return;
    // Progress, for the parent to pass on: a slow run is not a hung one.
    std::printf("page %d of the %s round: first frame after %.0f ms\n", page_,
                round == RoundKind::kLarge ? "large" : "pages", Since(started_));
    std::fflush(stdout);
    if (page_ == 1) sample.cold_ms = Since(started_);
    if (page_ == 2) sample.warm_ms = Since(started_);
    if (page_ > kPages) sample.paused_ms = Since(started_);
    for (size_t i = 0; i < std::size(kMarks); ++i)
      if (page_ == kMarks[i]) sample.page[i] = Memory::Now();
    control_.reset();
    if (page_ > kPages) return Finish(true);
    if (page_ < kPages) {
      ++page_;
      ShowMovie();
    } else {
      started_ = Clock::now();
    }
  }

 private:
  static double Since(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
  }

  void ShowMovie() {
    control_ = std::make_unique<platform::FlashPlayer>();
    control_->CreateControl(*this, 99, platform::Rect::FromSize(20, 20, kWidth, kHeight), true);
    control_->SetLoop(round != RoundKind::kLarge);
    started_ = Clock::now();
    control_->SetMovie(platform::Utf8ToWide(movie));
  }

  // On a page without a movie for a while; then, for the pages, one more movie.
  void Pause() {
    if (Since(started_) < kPauseMs) return;
    sample.after = Memory::Now();
    if (round == RoundKind::kLarge) return Finish(true);
    ++page_;
    ShowMovie();
  }

  bool Drawn() {
    return control_->HasRuntime() && control_->PercentLoaded() == 100 &&
           swfbytes::ShowsRuntimeTestMovie(*control_, kWidth, kHeight);
  }

  void Finish(bool drawn) {
    if (done_) return;
    done_ = true;
    // The memory of a process tree is slow to read: a poll that went on reading it would keep
    // the loop from ever ending.
    KillTimer(platform::TimerSpace::Fixed, 1);
    ok = drawn;
    control_.reset();
    platform::Application::Quit(drawn ? 0 : 1);
  }

  std::unique_ptr<platform::FlashPlayer> control_;
  Clock::time_point started_ = Clock::now();
  int page_ = 1;
  bool done_ = false;
};

// One round of `kind` in this process: prints the sample on one line.
int Round(RoundKind kind, int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  std::string movie;
  const std::filesystem::path folder = swfbytes::WriteRuntimeTestMovie("flash-movie-bench-", movie);
  if (kind == RoundKind::kLarge) swfbytes::WriteMovie(movie, swfbytes::RuntimeTestMovie(false, kLargeBytes));
  int code = 1;
  {
    platform::Application application(argc, argv, {"Marivel", "marivel-flash-bench", u"Flash"});
    BenchFrame frame;
    frame.round = kind;
    frame.movie = movie;
    platform::WindowParams params;
    params.kind = platform::WindowKind::Frame;
    params.class_name = u"MarivelFlashBench";
    params.caption = u"Flash";
    params.style = platform::WS_FRAME_DEFAULT;
    params.rect = platform::Rect::FromSize(40, 40, 320, 240);
    if (frame.Create(params)) {
      frame.Show(true);
      frame.Begin();
      frame.SetTimer(platform::TimerSpace::Fixed, 1, kPollMs);
      code = application.Run();
      frame.Destroy();
    }
    const Sample& s = frame.sample;
    if (code == 0) {
      std::printf("sample %.1f %.1f %.1f", s.cold_ms, s.warm_ms, s.paused_ms);
      for (const Memory& m : {s.before, s.page[0], s.page[1], s.page[2], s.after})
        std::printf(" %ld %ld", m.private_kb, m.pss_kb);
      std::printf("\n");
    }
  }
  std::filesystem::remove_all(folder);
  return code;
}

enum { kCold, kWarm, kPaused, kMemory, kColumns = kMemory + 10 };
using Columns = std::vector<double>[kColumns];

// Runs a round of `kind` in a process of its own and adds its sample to `columns`.
bool RunRound(const char* program, const char* kind, Columns& columns) {
  const std::string command = "\"" + std::string(program) + "\" --round " + kind + " 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return false;
  char line[512] = {};
  std::string said;
  while (std::fgets(line, sizeof line, pipe)) {
    if (std::strncmp(line, "page ", 5) == 0) {
      std::fputs(line, stderr);
    } else {
      said += line;
    }
  }
  const int status = ::pclose(pipe);
  std::istringstream in(said.substr(std::min(said.size(), said.find("sample "))));
  std::string word;
  double figures[kColumns] = {};
  in >> word;
  for (double& figure : figures) in >> figure;
  if (status != 0 || !in) return false;
  for (int column = 0; column < kColumns; ++column)
    columns[column].push_back(figures[column] / (column >= kMemory ? 1024.0 : 1.0));  // MB, ms
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && std::string(argv[1]) == "--round")
    return Round(std::strcmp(argv[2], "large") == 0 ? RoundKind::kLarge : RoundKind::kPages, argc, argv);
  int rounds = 5;
  if (argc > 2 && std::string(argv[1]) == "-n") rounds = std::max(1, std::atoi(argv[2]));
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "bench_flash_movie: no DISPLAY; run it under xvfb-run -a -s \"-screen 0 1280x1024x24\"\n");
    return 2;
  }
  Columns pages, large;
  for (int round = 0; round < rounds; ++round) {
    if (!RunRound(argv[0], "pages", pages) || !RunRound(argv[0], "large", large)) {
      std::fprintf(stderr, "bench_flash_movie: round %d did not draw the movies\n", round + 1);
      return 1;
    }
    // The round's figures as they come; the summary follows the last round.
    std::fprintf(stderr,
                 "round %d of %d: first frame cold %.0f, warm %.0f, after the pause %.0f ms; large movie private "
                 "memory %.0f, %.0f, %.0f MB with the 1st, 5th, 20th shown, %.0f MB after leaving\n",
                 round + 1, rounds, pages[kCold].back(), pages[kWarm].back(), pages[kPaused].back(),
                 large[kMemory + 2].back(), large[kMemory + 4].back(), large[kMemory + 6].back(),
                 large[kMemory + 8].back());
  }
  const auto ms = [](Columns& columns, int column) { return Spread(columns[column], "%.0f-%.0f-%.0f"); };
  // The memory columns: the process's private memory, then the PSS, at each moment.
  const auto mb = [](Columns& columns, int moment, bool pss) {
    return Spread(columns[kMemory + 2 * moment + (pss ? 1 : 0)], "%.0f-%.0f-%.0f");
  };
  const char* moments[] = {
      "before the first movie:         ", "with the 1st movie page shown:  ", "with the 5th:                   ",
      "with the 20th:                  ", "10 s on a page without a movie: "};
  std::printf("%d rounds, min-median-max\n", rounds);
  std::printf("20 pages with the test movie, then 10 s on a page without a movie, then one more:\n");
  std::printf("  first drawn frame, cold (plug-in and Qt WebEngine started): %s ms\n", ms(pages, kCold).c_str());
  std::printf("  first drawn frame, warm (a second page with a movie):       %s ms\n", ms(pages, kWarm).c_str());
  std::printf("  first drawn frame after the 10 s without a movie:           %s ms\n", ms(pages, kPaused).c_str());
  std::printf("  memory (PSS of the process and its helpers), MB:\n");
  for (int moment = 0; moment < 5; ++moment)
    std::printf("    %s %s\n", moments[moment], mb(pages, moment, true).c_str());
  std::printf("20 pages with the test movie grown by %zu MB, Loop off, then 10 s on a page without a movie:\n",
              kLargeBytes >> 20);
  std::printf("  memory, MB: the process's private | PSS of the process and its helpers\n");
  for (int moment = 0; moment < 5; ++moment)
    std::printf("    %s %s | %s\n", moments[moment], mb(large, moment, false).c_str(), mb(large, moment, true).c_str());
  return 0;
}
