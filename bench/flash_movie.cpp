// A page with a Flash movie, played by the Flash runtime (Ruffle in Qt WebEngine), on the X
// server of DISPLAY (run it under xvfb-run):
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" bench_flash_movie [-n ROUNDS]
//
// Each round is a fresh process that shows a window, then 20 pages with a movie one after
// another, as a title's pages would: for each, a Flash control with the runtime test movie
// (tests/support/FlashTestMovie.h), shown until the first picture of the control that shows the
// movie (its background and its red square), then destroyed as leaving the page does. It times
// from setting the movie to that picture: cold, the first movie of the process (the plug-in
// loaded and Qt WebEngine started), and warm, the second page. The memory is the proportional
// set size (PSS, so that pages shared between processes count once) of the process and of every
// process it started (Qt WebEngine's renderer and helpers): before the first movie, with the
// 1st, 5th and 20th movie shown, and back on a page without a movie (once the view kept for
// the next movie is freed and its renderer has gone, or after kFreeWaitMs). The report gives
// min-median-max over ROUNDS (5 by default).
#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Spread.h"
#include "platform/media/FlashPlayer.h"
#include "platform/system/Utf.h"
#include "platform/win/Application.h"
#include "platform/win/Bitmap.h"
#include "platform/win/DeviceContext.h"
#include "platform/win/Window.h"
#include "tests/support/FlashTestMovie.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 200, kHeight = 150;
constexpr int kPollMs = 5;
constexpr int kGiveUpMs = 60000;
constexpr int kPages = 20;
constexpr int kMarks[] = {1, 5, 20};  // the pages whose memory is recorded
// The plug-in frees the view it keeps for the next movie a few seconds after the last one.
constexpr int kFreeWaitMs = 15000;
constexpr int kSettleMs = 500;

// A process and its descendants.
std::vector<pid_t> Tree(pid_t pid) {
  std::vector<pid_t> tree{pid};
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  if (DIR* dir = opendir(tasks.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      if (entry->d_name[0] == '.') continue;
      std::ifstream children(tasks + "/" + entry->d_name + "/children");
      pid_t child = 0;
      while (children >> child)
        for (pid_t descendant : Tree(child)) tree.push_back(descendant);
    }
    closedir(dir);
  }
  return tree;
}

// The PSS in kB of a process and its descendants.
long TreePssKb(pid_t pid) {
  long total = 0;
  for (pid_t member : Tree(pid)) {
    std::ifstream rollup("/proc/" + std::to_string(member) + "/smaps_rollup");
    std::string key, unit;
    long value = 0;
    while (rollup >> key) {
      if (key == "Pss:") {
        rollup >> value >> unit;
        total += value;
        break;
      }
      std::getline(rollup, unit);
    }
  }
  return total;
}

struct Sample {
  double cold_ms = 0, warm_ms = 0;
  long before_kb = 0, without_kb = 0;
  long page_kb[std::size(kMarks)] = {};
  double freed_ms = 0;  // from the last page left until its renderer went (or kFreeWaitMs)
};

class BenchFrame : public platform::Window {
 public:
  Sample sample;
  std::string movie;
  bool ok = false;

  void Begin() {
    sample.before_kb = TreePssKb(::getpid());
    ShowMovie();
  }

 protected:
  void OnTimer(platform::TimerSpace, int) override {
    const auto since = [](Clock::time_point t) {
      return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
    };
    if (!control_) return WaitWithoutMovie(since(started_));
    if (since(started_) > kGiveUpMs) return Finish(false);
    if (!Drawn()) return;
    if (page_ == 1) sample.cold_ms = since(started_);
    if (page_ == 2) sample.warm_ms = since(started_);
    for (size_t i = 0; i < std::size(kMarks); ++i)
      if (page_ == kMarks[i]) sample.page_kb[i] = TreePssKb(::getpid());
    processes_ = Tree(::getpid()).size();
    control_.reset();
    if (page_ < kPages) {
      ++page_;
      ShowMovie();
    } else {
      started_ = Clock::now();
    }
  }

 private:
  void ShowMovie() {
    control_ = std::make_unique<platform::FlashPlayer>();
    control_->CreateControl(*this, 99, platform::Rect::FromSize(20, 20, kWidth, kHeight), true);
    started_ = Clock::now();
    control_->SetMovie(platform::Utf8ToWide(movie));
  }

  // Back on a page without a movie: waits for the kept view's renderer to go, then settles.
  void WaitWithoutMovie(double ms) {
    if (sample.freed_ms == 0 && (Tree(::getpid()).size() < processes_ || ms > kFreeWaitMs)) sample.freed_ms = ms;
    if (sample.freed_ms == 0 || ms < sample.freed_ms + kSettleMs) return;
    sample.without_kb = TreePssKb(::getpid());
    Finish(true);
  }

  bool Drawn() {
    if (!control_->HasRuntime() || control_->PercentLoaded() != 100) return false;
    platform::Bitmap bitmap(kWidth, kHeight);
    {
      platform::DeviceContext dc(bitmap);
      control_->DrawControl(dc, platform::Rect::FromSize(0, 0, kWidth, kHeight));
    }
    int background = 0, square = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const std::uint32_t rgb = bitmap.Pixel(x, y) & 0xFFFFFF;
        background += rgb == swfbytes::kMovieBackground ? 1 : 0;
        square += rgb == swfbytes::kMovieSquare ? 1 : 0;
      }
    return background > 1000 && square > 100;
  }

  void Finish(bool drawn) {
    if (done_) return;
    done_ = true;
    ok = drawn;
    control_.reset();
    platform::Application::Quit(drawn ? 0 : 1);
  }

  std::unique_ptr<platform::FlashPlayer> control_;
  Clock::time_point started_ = Clock::now();
  int page_ = 1;
  size_t processes_ = 0;
  bool done_ = false;
};

// One round in this process: prints the sample on one line.
int Round(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  std::string movie;
  const std::filesystem::path folder = swfbytes::WriteRuntimeTestMovie("flash-movie-bench-", movie);
  int code = 1;
  {
    platform::Application application(argc, argv, {"Marivel", "marivel-flash-bench", u"Flash"});
    BenchFrame frame;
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
    if (code == 0)
      std::printf("sample %.1f %.1f %ld %ld %ld %ld %ld %.0f\n", s.cold_ms, s.warm_ms, s.before_kb, s.page_kb[0],
                  s.page_kb[1], s.page_kb[2], s.without_kb, s.freed_ms);
  }
  std::filesystem::remove_all(folder);
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--round") return Round(argc, argv);
  int rounds = 5;
  if (argc > 2 && std::string(argv[1]) == "-n") rounds = std::max(1, std::atoi(argv[2]));
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "bench_flash_movie: no DISPLAY; run it under xvfb-run -a -s \"-screen 0 1280x1024x24\"\n");
    return 2;
  }
  enum { kCold, kWarm, kBefore, kPage1, kPage5, kPage20, kWithout, kFreed, kColumns };
  std::vector<double> columns[kColumns];
  for (int round = 0; round < rounds; ++round) {
    const std::string command = "\"" + std::string(argv[0]) + "\" --round 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return 2;
    char line[256] = {};
    std::string said;
    while (std::fgets(line, sizeof line, pipe)) said += line;
    const int status = ::pclose(pipe);
    std::istringstream in(said.substr(std::min(said.size(), said.find("sample "))));
    std::string word;
    double figures[kColumns] = {};
    in >> word;
    for (double& figure : figures) in >> figure;
    if (status != 0 || !in) {
      std::fprintf(stderr, "bench_flash_movie: round %d did not draw the movies\n", round + 1);
      return 1;
    }
    for (int column = 0; column < kColumns; ++column) {
      const double unit = column == kFreed ? 1000.0 : column >= kBefore ? 1024.0 : 1.0;  // s, MB, ms
      columns[column].push_back(figures[column] / unit);
    }
  }
  const auto spread = [&](int column) {
    return Spread(columns[column], column == kFreed ? "%.1f-%.1f-%.1f" : "%.0f-%.0f-%.0f");
  };
  std::printf("%d rounds, min-median-max\n", rounds);
  std::printf("  first drawn frame, cold (plug-in and Qt WebEngine started): %s ms\n", spread(kCold).c_str());
  std::printf("  first drawn frame, warm (a second page with a movie):       %s ms\n", spread(kWarm).c_str());
  std::printf("  memory (PSS of the process and its helpers), MB:\n");
  std::printf("    before the first movie:            %s\n", spread(kBefore).c_str());
  std::printf("    with the 1st movie page shown:     %s\n", spread(kPage1).c_str());
  std::printf("    with the 5th:                      %s\n", spread(kPage5).c_str());
  std::printf("    with the 20th:                     %s\n", spread(kPage20).c_str());
  std::printf("    back on a page without a movie:    %s (the kept view's renderer gone %s s after the last page)\n",
              spread(kWithout).c_str(), spread(kFreed).c_str());
  return 0;
}
