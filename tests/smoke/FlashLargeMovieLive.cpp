// A large movie with Loop off over the real Flash runtime (Ruffle in Qt WebEngine) on the X
// server given by DISPLAY (Xvfb in the tests): the runtime test movie (tests/support/
// FlashTestMovie.h) padded to 20 MB, shown at its own size, its rectangle on the screen looked
// at every 5 ms (counted from the end of each look) from the start. Checks: no white ever shows
// there (the movie holds none), from before its first frame to its end and again after Play;
// the movie comes to rest at its last frame, and the control tells its end (the movie end
// sink, which the title's done playing follows) and Playing answers false within kEndSlackS of
// when the screen shows that frame; Play then shows the first frame before any other, and the
// movie plays to its last frame again, ending as before. Prints which frame showed first, and
// how far apart the end and the last frame were (with MARIVEL_TRACE set, every change on the
// screen). Exit code 0 on success; 1 with what failed.
#include <unistd.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/media/FlashPlayer.h"
#include "platform/system/Utf.h"
#include "platform/win/Application.h"
#include "platform/win/Window.h"
#include "tests/support/FlashTestMovie.h"
#include "tests/support/SwfBytes.h"

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\nleak:libdbus\nleak:libxcb\nleak:libX11\nleak:libglib\nleak:libQt6WebEngine\n";
}

namespace {

constexpr int kWidth = 400, kHeight = 300;
constexpr std::size_t kPadding = 20u * 1024 * 1024;
// The square's left edge on the screen, the stage shown at its own size.
constexpr int SquareLeftAt(int frame) { return 20 + 30 * frame; }
constexpr int kLastFrame = swfbytes::kMovieFrames - 1;
constexpr int kWatchTimer = 1;
// A look every kWatchMs counted from the end of the one before: the program's thread, which the
// view's frames and the runtime's reports pass through, stays free between looks, which on a
// busy machine take longer than that.
constexpr int kWatchMs = 5;
// How far apart the end (told, and Playing false) and the screen first showing the last frame
// may be, either way: the screen is looked at every 5 ms and lags the view a little.
constexpr double kEndSlackS = 0.2;
constexpr std::chrono::seconds kGiveUp{400};
using Clock = std::chrono::steady_clock;

class LargeMovieFrame : public platform::Window {
 public:
  std::string movie;

  void Start() {
    control_.CreateControl(*this, 99, platform::Rect::FromSize(20, 20, kWidth, kHeight), true);
    control_.SetLoop(false);
    control_.SetMovieEndSink([this] {
      if (told_ < 0) told_ = Seconds();
    });
    control_.SetMovie(platform::Utf8ToWide(movie));
    SetTimer(platform::TimerSpace::Fixed, kWatchTimer, kWatchMs);
  }

 protected:
  void OnTimer(platform::TimerSpace space, int id) override {
    Watch();
    if (!done_) SetTimer(space, id, kWatchMs);
  }

 private:
  void Watch() {
    if (done_) return;
    const double now = Seconds();
    if (Clock::now() - start_ > kGiveUp) return Fail("gave up waiting: " + waiting_);
    const int square = Look(now);
    if (done_) return;
    const bool playing = control_.GetPlaying();
    switch (phase_) {
      case Phase::First:
        waiting_ = "the movie's first frame";
        if (square < 0) return;
        // A machine so busy that the page gets its first frames far apart may pass over the
        // movie's first frame as the movie starts cold, as any frame later: only said here.
        std::printf("large movie: first frame on the screen at %.1f s: frame %d\n", now, FrameOf(square));
        phase_ = Phase::ToEnd;
        break;
      case Phase::ToEnd:
      case Phase::AgainToEnd: {
        waiting_ = "the movie to end";
        if (square == SquareLeftAt(kLastFrame) && last_shown_ < 0) last_shown_ = now;
        if (!playing && ended_ < 0) ended_ = now;
        const double first_end = ended_ < 0 ? told_ : told_ < 0 ? ended_ : std::min(ended_, told_);
        if (first_end >= 0 && last_shown_ < 0 && now - first_end > kEndSlackS)
          return Fail("the movie ended, and its last frame did not show within " + SecondsText(kEndSlackS));
        if (last_shown_ >= 0 && (ended_ < 0 || told_ < 0) && now - last_shown_ > kEndSlackS)
          return Fail(std::string(told_ < 0 ? "the end was not told" : "Playing did not turn false") + " within " +
                      SecondsText(kEndSlackS) + " of the last frame showing");
        if (ended_ < 0 || told_ < 0 || last_shown_ < 0) return;
        std::printf("large movie: the end told %.3f s and Playing false %.3f s after the last frame showed\n",
                    told_ - last_shown_, ended_ - last_shown_);
        if (std::abs(ended_ - last_shown_) > kEndSlackS || std::abs(told_ - last_shown_) > kEndSlackS)
          return Fail("the end came more than " + SecondsText(kEndSlackS) + " from the last frame showing");
        if (phase_ == Phase::AgainToEnd) return Pass();
        phase_ = Phase::Rest;
        rest_until_ = now + 0.5;
        break;
      }
      case Phase::Rest:
        if (square != SquareLeftAt(kLastFrame)) return Fail("the movie left its last frame after it ended");
        if (now < rest_until_) return;
        control_.Play();
        if (!control_.GetPlaying()) return Fail("not Playing after Play at the end");
        play_at_ = now;
        last_shown_ = ended_ = told_ = -1;
        phase_ = Phase::Again;
        break;
      case Phase::Again:
        waiting_ = "the movie to show again after Play";
        if (square == SquareLeftAt(kLastFrame)) return;
        if (square != SquareLeftAt(0))
          return Fail("after Play the screen showed frame " + std::to_string(FrameOf(square)) + " first, not frame 0");
        std::printf("large movie: frame %d on the screen %.3f s after Play\n", FrameOf(square), now - play_at_);
        phase_ = Phase::AgainToEnd;
        break;
    }
  }

  static int FrameOf(int square) { return square < 0 ? -1 : (square - SquareLeftAt(0)) / 30; }
  static std::string SecondsText(double s) { return std::to_string(s).substr(0, 4) + " s"; }
  double Seconds() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }

  // The square's left edge in the control's rectangle on the screen, or -1; fails on white.
  int Look(double now) {
    const platform::Point at = control_.ClientToScreen({0, 0});
    const QImage screen = QGuiApplication::primaryScreen()
                              ->grabWindow(0, at.x, at.y, kWidth, kHeight)
                              .toImage()
                              .convertToFormat(QImage::Format_RGB32);
    int white = 0, stage = 0;
    for (int y = 0; y < screen.height(); ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
      for (int x = 0; x < screen.width(); ++x) {
        white += (line[x] & 0xFFFFFF) == 0xFFFFFF ? 1 : 0;
        stage += (line[x] & 0xFFFFFF) == swfbytes::kMovieBackground ? 1 : 0;
      }
    }
    int square = -1;
    if (screen.height() > 150) {
      const auto* line = reinterpret_cast<const QRgb*>(screen.constScanLine(150));
      for (int x = 0; x < screen.width() && square < 0; ++x)
        if ((line[x] & 0xFFFFFF) == swfbytes::kMovieSquare) square = x;
    }
    const std::string state = "white " + std::to_string(white) + " stage " + std::to_string(stage) + " square " +
                              std::to_string(square) + (control_.PercentLoaded() == 100 ? " loaded" : "");
    if (state != state_) {
      if (std::getenv("MARIVEL_TRACE")) std::printf("  %.3f s: %s\n", now, state.c_str());
      state_ = state;
    }
    if (white > 0)
      Fail("white on the screen in the movie's rectangle (" + std::to_string(white) + " pixels) at " +
           std::to_string(now) + " s, " + (control_.PercentLoaded() == 100 ? "after it loaded" : "while it loads"));
    return square;
  }

  void Fail(const std::string& why) {
    if (done_) return;
    done_ = true;
    std::fprintf(stderr, "large movie: %s\n", why.c_str());
    platform::Application::Quit(1);
  }
  void Pass() {
    done_ = true;
    result = 0;
    platform::Application::Quit(0);
  }

 public:
  int result = 1;

 private:
  enum class Phase { First, ToEnd, Rest, Again, AgainToEnd };
  platform::FlashPlayer control_;
  Phase phase_ = Phase::First;
  Clock::time_point start_ = Clock::now();
  double last_shown_ = -1, ended_ = -1, told_ = -1, rest_until_ = 0, play_at_ = 0;
  std::string state_;
  std::string waiting_;
  bool done_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "no DISPLAY\n");
    return 1;
  }
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("flash-large-movie-" + std::to_string(::getpid()));
  const std::filesystem::path movie = folder / "large.swf";
  swfbytes::WriteMovie(movie, swfbytes::RuntimeTestMovie(false, kPadding));

  int code = 1;
  {
    platform::Application application(argc, argv, {"Marivel", "marivel-flash-large", u"Flash"});
    LargeMovieFrame frame;
    frame.movie = movie.string();
    platform::WindowParams params;
    params.kind = platform::WindowKind::Frame;
    params.class_name = u"MarivelFlashLarge";
    params.caption = u"Flash";
    params.style = platform::WS_FRAME_DEFAULT;
    params.rect = platform::Rect::FromSize(40, 40, 480, 380);
    if (frame.Create(params)) {
      frame.Show(true);
      frame.Start();
      code = application.Run();
      frame.Destroy();
    }
  }
  std::filesystem::remove_all(folder);
  std::printf("large movie: %s\n",
              code == 0 ? "no white, the first frame first after Play, the end on time" : "failed");
  return code;
}
