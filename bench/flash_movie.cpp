// A page with a Flash movie, played by the Flash runtime (Ruffle in Qt WebEngine), on the X
// server of DISPLAY (run it under xvfb-run):
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" bench_flash_movie [-n ROUNDS]
//
// Each round is a fresh process that shows a window, then a Flash control with the runtime test
// movie (tests/support/FlashTestMovie.h) as a page would, and times from setting the movie to
// the first picture of the control that shows the movie (its background and its red square):
// cold, the first movie of the process (the plug-in loaded and Qt WebEngine started), then,
// after that control is gone, warm (a second page with a movie). The memory is the proportional
// set size (PSS, so that pages shared between processes count once) of the process and of every
// process it started (Qt WebEngine's renderer and helpers): before the first movie, with it,
// after it is gone, and with the second. The report gives min-median-max over ROUNDS (5 by
// default).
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

// The PSS in kB of a process and its descendants.
long TreePssKb(pid_t pid) {
  long total = 0;
  {
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string key;
    long value = 0;
    std::string unit;
    while (rollup >> key) {
      if (key == "Pss:") {
        rollup >> value >> unit;
        total += value;
        break;
      }
      std::getline(rollup, unit);
    }
  }
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  if (DIR* dir = opendir(tasks.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      if (entry->d_name[0] == '.') continue;
      std::ifstream children(tasks + "/" + entry->d_name + "/children");
      pid_t child = 0;
      while (children >> child) total += TreePssKb(child);
    }
    closedir(dir);
  }
  return total;
}

struct Sample {
  double cold_ms = 0, warm_ms = 0;
  long before_kb = 0, cold_kb = 0, after_kb = 0, warm_kb = 0;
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
    if (Clock::now() - started_ > std::chrono::milliseconds(kGiveUpMs)) return Finish(false);
    if (!control_) return;
    if (!Drawn()) return;
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started_).count();
    if (step_ == 0) {
      sample.cold_ms = ms;
      sample.cold_kb = TreePssKb(::getpid());
      control_.reset();
      sample.after_kb = TreePssKb(::getpid());
      step_ = 1;
      ShowMovie();
    } else {
      sample.warm_ms = ms;
      sample.warm_kb = TreePssKb(::getpid());
      Finish(true);
    }
  }

 private:
  void ShowMovie() {
    control_ = std::make_unique<platform::FlashPlayer>();
    control_->CreateControl(*this, 99, platform::Rect::FromSize(20, 20, kWidth, kHeight), true);
    started_ = Clock::now();
    control_->SetMovie(platform::Utf8ToWide(movie));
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
  int step_ = 0;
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
      std::printf("sample %.1f %.1f %ld %ld %ld %ld\n", s.cold_ms, s.warm_ms, s.before_kb, s.cold_kb, s.after_kb,
                  s.warm_kb);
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
  std::vector<double> cold, warm, cold_kb, warm_kb;
  for (int round = 0; round < rounds; ++round) {
    const std::string command = "\"" + std::string(argv[0]) + "\" --round 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return 2;
    char line[256] = {};
    std::string said;
    while (std::fgets(line, sizeof line, pipe)) said += line;
    const int status = ::pclose(pipe);
    Sample s;
    std::istringstream in(said.substr(std::min(said.size(), said.find("sample "))));
    std::string word;
    if (status != 0 || !(in >> word >> s.cold_ms >> s.warm_ms >> s.before_kb >> s.cold_kb >> s.after_kb >> s.warm_kb)) {
      std::fprintf(stderr, "bench_flash_movie: round %d did not draw the movie\n", round + 1);
      return 1;
    }
    cold.push_back(s.cold_ms);
    warm.push_back(s.warm_ms);
    cold_kb.push_back(double(s.cold_kb - s.before_kb) / 1024.0);
    warm_kb.push_back(double(s.warm_kb - s.after_kb) / 1024.0);
  }
  std::printf("%d rounds, min-median-max\n", rounds);
  std::printf("  first drawn frame, cold (plug-in and Qt WebEngine started): %s ms\n",
              Spread(cold, "%.0f-%.0f-%.0f").c_str());
  std::printf("  first drawn frame, warm (a second page with a movie):       %s ms\n",
              Spread(warm, "%.0f-%.0f-%.0f").c_str());
  std::printf("  memory (PSS of the process and its helpers) the first movie adds: %s MB\n",
              Spread(cold_kb, "%.0f-%.0f-%.0f").c_str());
  std::printf("  memory a second page with a movie adds:                           %s MB\n",
              Spread(warm_kb, "%.0f-%.0f-%.0f").c_str());
  return 0;
}
