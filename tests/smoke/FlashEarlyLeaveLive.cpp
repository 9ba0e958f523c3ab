// A page with a Flash movie left before its movie shows, over the real Flash runtime (Ruffle in
// Qt WebEngine) on the X server given by DISPLAY (Xvfb in the tests). A fresh process shows the
// runtime test movie (tests/support/FlashTestMovie.h) and leaves its page 0.5 s later, the
// runtime still starting; then it stays on a page without a movie until the process and its
// helpers (Qt WebEngine's) have been quiet for a while, as a learner reading that page; then a
// second page shows the movie. Checks that the second movie's first frame (its background and
// its red square in the control's picture) comes within kWarmMs, and within kWarmCpuMs of the
// processes' CPU time, as a movie in a runtime already started does, not after a start of its
// own. Then a third page, the warm yardstick,
// whose time it prints beside. Last, a 20 MB movie, the runtime warm, shown and left, and then
// left again before it shows: once the processes are quiet after each, Qt WebEngine's processes
// hold less than that movie more after the early leave than after the movie showed (the view kept
// for the next movie keeps Ruffle, not a movie nobody will see). Exit code 0 on success; 1 with
// what failed; 77 when a movie showed too soon to be left before it (nothing to check).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/media/FlashPlayer.h"
#include "platform/system/Utf.h"
#include "platform/win/Application.h"
#include "platform/win/Window.h"
#include "tests/support/FlashTestMovie.h"
#include "tests/support/ProcessTree.h"

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\nleak:libdbus\nleak:libxcb\nleak:libX11\nleak:libglib\nleak:libQt6WebEngine\n";
}

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 200, kHeight = 150;
constexpr int kPollMs = 10;
// The learner leaves the first movie page this long after it shows.
constexpr double kLeaveMs = 500;
// The page without a movie lasts until the processes have used less than kQuietShare of a core
// over kQuietMs (at least that long, at most kMostReadMs).
constexpr double kQuietMs = 1500, kQuietShare = 0.25, kMostReadMs = 240000;
// A movie in a runtime already started shows within this (0.2-1.6 s on two loaded cores, under
// the sanitizers too); a runtime's start of its own takes 5 s and more there.
constexpr double kWarmMs = 4000;
// And it takes this much CPU time at most, however busy the machine (0.3-1.1 s), where a start of
// its own (a renderer, Ruffle's WebAssembly compiled) takes several seconds.
constexpr double kWarmCpuMs = 2500;
constexpr double kGiveUpMs = 120000;
// The large movie: the runtime test movie grown by this much.
constexpr std::size_t kLargePadding = 20u << 20;
// It is left this long after its runtime is made (its page fetching it), before it shows.
constexpr double kLargeLeaveMs = 150;

// The CPU time in ms that this process and its descendants have used.
double TreeCpuMs() {
  double ticks = 0;
  for (pid_t pid : testsupport::ProcessTree(::getpid())) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // After the command's name in parentheses: state (3) ... utime (14), stime (15).
    std::istringstream fields(line.substr(std::min(line.size(), line.rfind(')') + 1)));
    std::string field;
    for (int i = 3; i <= 15 && fields >> field; ++i)
      if (i >= 14) ticks += std::stod(field);
  }
  return ticks * 1000.0 / double(::sysconf(_SC_CLK_TCK));
}

// The memory that the processes this one started have written and hold alone (Private_Dirty),
// in kB: Qt WebEngine's, where the movies play.
long HelpersKb() {
  long kb = 0;
  for (pid_t pid : testsupport::ProcessTree(::getpid())) {
    if (pid == ::getpid()) continue;
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string name;
    long value = 0;
    while (rollup >> name) {
      if (name == "Private_Dirty:" && rollup >> value) kb += value;
      rollup.ignore(1 << 10, '\n');
    }
  }
  return kb;
}

class EarlyLeaveFrame : public platform::Window {
 public:
  std::string movie;
  std::string large_movie;
  int result = 1;

  void Start() { ShowMovie(); }

 protected:
  void OnTimer(platform::TimerSpace, int) override {
    if (done_) return;
    const double now = Since(started_);
    switch (stage_) {
      case Stage::kFirst:
        if (control_->PercentLoaded() == 100 && Drawn())
          return Finish(77,
                        "the first movie showed within " + std::to_string(int(now)) + " ms, before it could be left");
        if (now < kLeaveMs) return;
        if (!control_->HasRuntime()) return Finish(1, "the Flash runtime did not start");
        control_.reset();  // leaving the page, its movie not shown yet
        Rest(Stage::kReading);
        return;
      case Stage::kReading:
      case Stage::kAfterShown:
      case Stage::kAfterLarge: {
        if (!Quiet(now)) return;
        std::printf("flash early leave: %.1f s on a page without a movie\n", now / 1000);
        switch (stage_) {
          case Stage::kReading: stage_ = Stage::kSecond; return ShowMovie();
          case Stage::kAfterShown:
            shown_kb_ = HelpersKb();
            stage_ = Stage::kLarge;
            return ShowMovie(large_movie);
          default: break;
        }
        const long left_kb = HelpersKb();
        std::printf(
            "flash early leave: Qt WebEngine's processes held %ld kB after the 20 MB movie showed, %ld kB after it was "
            "left before it showed\n",
            shown_kb_, left_kb);
        if (left_kb - shown_kb_ >= long(kLargePadding / 1024))
          return Finish(1, "the 20 MB movie left before it showed stayed in Qt WebEngine's processes");
        return Finish(0, "");
      }
      case Stage::kLargeShown:
        if (now > kGiveUpMs) return Finish(1, "the 20 MB movie did not show");
        if (control_->PercentLoaded() != 100 || !Drawn()) return;
        control_.reset();
        Rest(Stage::kAfterShown);
        return;
      case Stage::kLarge:
        if (now > kGiveUpMs) return Finish(1, "the Flash runtime did not start for the 20 MB movie");
        if (!control_->HasRuntime()) return;
        if (control_->PercentLoaded() == 100)
          return Finish(77,
                        "the 20 MB movie showed within " + std::to_string(int(now)) + " ms, before it could be left");
        if (!runtime_at_) runtime_at_ = Clock::now();
        if (Since(*runtime_at_) < kLargeLeaveMs) return;
        control_.reset();
        Rest(Stage::kAfterLarge);
        return;
      case Stage::kSecond:
      case Stage::kThird: {
        if (now > kGiveUpMs) return Finish(1, "the movie did not show");
        if (control_->PercentLoaded() != 100 || !Drawn()) return;
        if (stage_ == Stage::kSecond) {
          second_ms_ = now;
          second_cpu_ms_ = TreeCpuMs() - cpu_at_show_;
          stage_ = Stage::kThird;
          control_.reset();
          return ShowMovie();
        }
        std::printf(
            "flash early leave: first frame after %.0f ms (%.0f ms of CPU time), the next movie's after %.0f ms\n",
            second_ms_, second_cpu_ms_, now);
        if (second_ms_ > kWarmMs)
          return Finish(1, "the movie after the page left early showed after " + std::to_string(int(second_ms_)) +
                               " ms, not within " + std::to_string(int(kWarmMs)) + " ms: the runtime started anew");
        if (second_cpu_ms_ > kWarmCpuMs)
          return Finish(1, "the movie after the page left early took " + std::to_string(int(second_cpu_ms_)) +
                               " ms of CPU time to show, not within " + std::to_string(int(kWarmCpuMs)) +
                               " ms: the runtime started anew");
        control_.reset();
        stage_ = Stage::kLargeShown;
        return ShowMovie(large_movie);
      }
    }
  }

 private:
  enum class Stage { kFirst, kReading, kSecond, kThird, kLargeShown, kAfterShown, kLarge, kAfterLarge };

  // A page without a movie, until the processes are quiet.
  void Rest(Stage stage) {
    stage_ = stage;
    started_ = Clock::now();
    quiet_from_ = started_;
    quiet_cpu_ = TreeCpuMs();
  }
  // Whether the processes have used less than kQuietShare of a core over the last kQuietMs (or
  // kMostReadMs have passed on this page).
  bool Quiet(double now) {
    if (Since(quiet_from_) < kQuietMs && now < kMostReadMs) return false;
    const double cpu = TreeCpuMs();
    const bool quiet = cpu - quiet_cpu_ < kQuietShare * Since(quiet_from_);
    quiet_from_ = Clock::now();
    quiet_cpu_ = cpu;
    return quiet || now >= kMostReadMs;
  }

  static double Since(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
  }

  void ShowMovie() { ShowMovie(movie); }
  void ShowMovie(const std::string& file) {
    control_ = std::make_unique<platform::FlashPlayer>();
    control_->CreateControl(*this, 99, platform::Rect::FromSize(20, 20, kWidth, kHeight), true);
    started_ = Clock::now();
    cpu_at_show_ = TreeCpuMs();
    control_->SetMovie(platform::Utf8ToWide(file));
  }

  bool Drawn() { return swfbytes::ShowsRuntimeTestMovie(*control_, kWidth, kHeight); }

  void Finish(int code, const std::string& why) {
    done_ = true;
    result = code;
    if (!why.empty()) std::fprintf(code == 1 ? stderr : stdout, "flash early leave: %s\n", why.c_str());
    control_.reset();
    platform::Application::Quit(code);
  }

  std::unique_ptr<platform::FlashPlayer> control_;
  Stage stage_ = Stage::kFirst;
  Clock::time_point started_ = Clock::now();
  Clock::time_point quiet_from_;
  double quiet_cpu_ = 0;
  double second_ms_ = 0;
  double cpu_at_show_ = 0, second_cpu_ms_ = 0;
  std::optional<Clock::time_point> runtime_at_;  // the large movie's runtime was made
  long shown_kb_ = 0;                            // the helpers' memory after the large movie showed and went
  bool done_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "no DISPLAY\n");
    return 1;
  }
  std::string movie;
  const std::filesystem::path folder = swfbytes::WriteRuntimeTestMovie("flash-early-leave-", movie);
  const std::string large_movie = (folder / "large.swf").string();
  swfbytes::WriteMovie(large_movie, swfbytes::RuntimeTestMovie(false, kLargePadding));
  int code = 1;
  {
    platform::Application application(argc, argv, {"Marivel", "marivel-flash-early-leave", u"Flash"});
    EarlyLeaveFrame frame;
    frame.movie = movie;
    frame.large_movie = large_movie;
    platform::WindowParams params;
    params.kind = platform::WindowKind::Frame;
    params.class_name = u"MarivelFlashEarlyLeave";
    params.caption = u"Flash";
    params.style = platform::WS_FRAME_DEFAULT;
    params.rect = platform::Rect::FromSize(40, 40, 320, 240);
    if (frame.Create(params)) {
      frame.Show(true);
      frame.Start();
      frame.SetTimer(platform::TimerSpace::Fixed, 1, kPollMs);
      application.Run();
      code = frame.result;
      frame.Destroy();
    }
  }
  std::filesystem::remove_all(folder);
  return code;
}
