// The Flash control over the real Flash runtime (Ruffle in Qt WebEngine) on the X server given by
// DISPLAY (Xvfb in the tests): a window with a control playing the runtime test movie
// (tests/support/FlashTestMovie.h). Checks, in order: the movie loads and its pictures (the
// control's DrawControl) show its background and its red square and change over time; its
// fscommand and its ExternalInterface call arrive as FlashCall reports; CallFunction reaches
// its callback and brings back the answer; a function it lacks is a dispatch error; GetVariable
// is a call the runtime lacks, and GotoFrame does nothing; Stop freezes the pictures and Play
// moves them again; Rewind takes the movie back to its first frame and stops it there, its
// picture never going blank meanwhile, and Play moves it again. Beside it, the same movie with
// Loop off comes to rest at its last frame, and with WMode transparent shows its square over
// the page behind it, on the screen and in its DrawControl picture. In a second row, two
// controls play a movie (ROOT/movies/loader.swf, ROOT's name holding a space, '#', '%' and a
// letter beyond ASCII) that loads "child.swf" into level 1, with Base "..\Parts" (a '\' and
// another case than the folder ROOT/parts, where child.swf is): one that may read ROOT, whose
// picture shows the child's colour, and one that may read only its movie's folder, whose
// picture never shows it, neither meanwhile nor seconds after the first has. A third, without
// Base, loads the child beside its movie (ROOT/beside). In a third row, the test movie stored
// LZMA-compressed ("ZWS") plays. Then Play on the movie with Loop off, resting at its end, plays
// it again from its first frame; and the LZMA movie's control, given the plain movie, plays it
// in the view the LZMA movie leaves; then pages with a movie follow, each a new control in place
// of the one before, playing the two movies in turn, the screen watched meanwhile every 10 ms.
// Throughout, no white pixel shows on the screen in the rectangle of a movie (none of these
// movies holds white), neither while it loads nor after. Exit code 0 on success; 1 with what
// failed.
#include <unistd.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/FlashPlayer.h"
#include "platform/system/Utf.h"
#include "platform/win/Application.h"
#include "platform/win/Bitmap.h"
#include "platform/win/DeviceContext.h"
#include "platform/win/Window.h"
#include "tests/support/FlashTestMovie.h"
#include "tests/support/SwfBytes.h"

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\nleak:libdbus\nleak:libxcb\nleak:libX11\nleak:libglib\nleak:libQt6WebEngine\n";
}

namespace {

constexpr int kWidth = 200, kHeight = 150;
// The page behind the transparent movie.
constexpr std::uint32_t kPage = 0x33CC33;
// The square's left edge in the control's pictures (the 400 x 300 stage shown at half size):
// 20 px on the stage in the first frame, 30 px further in each.
constexpr int SquareLeftAt(int frame) { return (20 + 30 * frame) / 2; }
constexpr int kTickMs = 100;
// While a movie loads in the view another left: a look at the screen every kWatchMs, for the
// view's blank page, shown a moment too long, shows for a frame or so.
constexpr int kTickTimer = 1, kWatchTimer = 2;
constexpr int kWatchMs = 10;
constexpr int kReloads = 12;
// How long the checks may take in all before the test says what it waited for (below the time
// limit of its ctest, tests/CMakeLists.txt). The runtime's start takes most of the time: the
// checks take about 70 s of CPU time, which two cores otherwise idle give in 40 to 80 s, and
// two cores shared with other work much later.
constexpr std::chrono::seconds kGiveUp{480};
using Clock = std::chrono::steady_clock;

struct Picture {
  std::vector<std::uint32_t> pixels;  // 0xAARRGGBB
  bool operator==(const Picture&) const = default;
  int Count(std::uint32_t rgb) const {
    int count = 0;
    for (std::uint32_t pixel : pixels) count += (pixel & 0xFFFFFF) == rgb ? 1 : 0;
    return count;
  }
  // The left edge of the red square in the row through its middle, or -1.
  int SquareLeft() const {
    const int y = 75;
    for (int x = 0; x < kWidth && std::size_t(y * kWidth + x) < pixels.size(); ++x)
      if ((pixels[std::size_t(y * kWidth + x)] & 0xFFFFFF) == swfbytes::kMovieSquare) return x;
    return -1;
  }
};

class LiveFrame : public platform::Window {
 public:
  int result = 1;
  std::string movie;
  std::string loader;       // ROOT/movies/loader.swf
  std::string loader_root;  // ROOT
  std::string beside;       // ROOT/beside/loader.swf
  std::string lzma;         // the test movie as a "ZWS" file

  void Start() {
    control_.CreateControl(*this, 99, platform::Rect::FromSize(20, 20, kWidth, kHeight), true);
    control_.SetFlashCallSink([this](const std::u16string& request) { calls_.push_back(request); });
    control_.SetMovie(platform::Utf8ToWide(movie));
    once_.CreateControl(*this, 100, platform::Rect::FromSize(240, 20, kWidth, kHeight), true);
    once_.SetLoop(false);
    once_.SetMovie(platform::Utf8ToWide(movie));
    transparent_.CreateControl(*this, 101, platform::Rect::FromSize(460, 20, kWidth, kHeight), true);
    transparent_.SetWMode(u"Transparent");
    transparent_.SetBackdrop([](platform::DeviceContext& dc, const platform::Rect& rect) {
      dc.FillRect(rect, platform::RGB(0x33, 0xCC, 0x33));
    });
    transparent_.SetMovie(platform::Utf8ToWide(movie));
    // Base names the child's folder as a movie made on Windows may: only where the movie may
    // read files does the child load.
    based_.CreateControl(*this, 102, platform::Rect::FromSize(20, 190, kWidth, kHeight), true);
    based_.SetFileAccess({.folders = {loader_root}});
    based_.SetBase(u"..\\Parts");
    based_.SetMovie(platform::Utf8ToWide(loader));
    walled_.CreateControl(*this, 103, platform::Rect::FromSize(240, 190, kWidth, kHeight), true);
    walled_.SetBase(u"..\\Parts");
    walled_.SetMovie(platform::Utf8ToWide(loader));
    beside_.CreateControl(*this, 104, platform::Rect::FromSize(460, 190, kWidth, kHeight), true);
    beside_.SetMovie(platform::Utf8ToWide(beside));
    lzma_.CreateControl(*this, 105, platform::Rect::FromSize(20, 360, kWidth, kHeight), true);
    lzma_.SetMovie(platform::Utf8ToWide(lzma));
  }

 protected:
  void OnTimer(platform::TimerSpace, int id) override {
    if (id == kWatchTimer) {
      if (!done_) CheckNoWhiteOnScreen({&lzma_, page_.get()});
      return;
    }
    ++ticks_;
    // CallFunction waits for the movie's answer in an event loop of its own, where this timer
    // goes on: the next look waits until the step that called it has returned.
    if (stepping_) return;
    if (Clock::now() - start_ > kGiveUp) Fail("gave up waiting at step " + std::to_string(step_) + ": " + waiting_);
    if (result == 0 || done_) return;
    // The movie that may read only its own folder never shows the child, from its start on.
    if (walled_.HasRuntime() && Grab(walled_).Count(swfbytes::kChildColour) > 0)
      return Fail("a movie read a file outside its folder and the folders it may read");
    if (!CheckNoWhiteOnScreen({&control_, &once_, &based_, &walled_, &beside_, &lzma_, page_.get()})) return;
    const int step = step_;
    stepping_ = true;
    Step();
    stepping_ = false;
    // Where the time goes, for a run that came close to its limit.
    if (step_ != step) {
      std::printf("flash runtime: step %d done at %.1f s\n", step,
                  std::chrono::duration<double>(Clock::now() - start_).count());
      std::fflush(stdout);  // kept when ctest ends the test at its time limit
    }
  }

 private:
  Picture Grab() { return Grab(control_); }
  // The control's DrawControl picture, drawn over the page's colour.
  static Picture Grab(platform::FlashPlayer& control) {
    platform::Bitmap bitmap(kWidth, kHeight);
    {
      platform::DeviceContext dc(bitmap);
      dc.FillRect(platform::Rect::FromSize(0, 0, kWidth, kHeight), platform::RGB(0x33, 0xCC, 0x33));
      control.DrawControl(dc, platform::Rect::FromSize(0, 0, kWidth, kHeight));
    }
    Picture picture;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) picture.pixels.push_back(bitmap.Pixel(x, y));
    return picture;
  }

  // No movie here holds white: a white pixel in an opaque movie's rectangle on the screen is the
  // view showing before the movie has drawn (or after it has gone).
  bool CheckNoWhiteOnScreen(std::initializer_list<platform::FlashPlayer*> controls) {
    for (platform::FlashPlayer* control : controls) {
      if (!control) continue;
      const platform::Point at = control->ClientToScreen({0, 0});
      const QImage screen = QGuiApplication::primaryScreen()
                                ->grabWindow(0, at.x, at.y, kWidth, kHeight)
                                .toImage()
                                .convertToFormat(QImage::Format_RGB32);
      for (int y = 0; y < screen.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
        for (int x = 0; x < screen.width(); ++x)
          if ((line[x] & 0xFFFFFF) == 0xFFFFFF) {
            Fail("white on the screen at " + std::to_string(at.x + x) + "," + std::to_string(at.y + y) +
                 " in a movie's rectangle, " +
                 (control->PercentLoaded() == 100 ? "after it loaded" : "while it loads"));
            return false;
          }
      }
    }
    return true;
  }

  bool Called(const std::u16string& text) const {
    for (const auto& call : calls_)
      if (call == text) return true;
    return false;
  }

  void Fail(const std::string& why) {
    if (done_) return;
    done_ = true;
    std::fprintf(stderr, "flash runtime: %s\n", why.c_str());
    platform::Application::Quit(1);
  }
  void Pass() {
    done_ = true;
    result = 0;
    platform::Application::Quit(0);
  }
  // Waits `ticks` timer ticks before the next step: only where the step looks for something
  // that must not happen meanwhile; every other step waits for what it looks for.
  void Wait(int ticks) { wait_until_ = ticks_ + ticks; }

  void Step() {
    if (ticks_ < wait_until_) return;
    switch (step_) {
      case 0: {
        if (!control_.HasRuntime()) return Fail("the Flash runtime did not start");
        waiting_ = "the movie to load and show its square";
        const Picture picture = Grab();
        if (control_.PercentLoaded() != 100 || picture.Count(swfbytes::kMovieSquare) < 100 ||
            picture.Count(swfbytes::kMovieBackground) < 1000)
          return;
        first_ = picture;
        break;
      }
      case 1:
        waiting_ = "the movie's pictures to change";
        if (Grab() == first_) return;
        break;
      case 2:
        waiting_ = "the fscommand and the ExternalInterface call";
        if (!Called(
                u"<invoke name=\"hello\" returntype=\"xml\"><arguments><string>world</string></arguments></invoke>") ||
            !Called(u"<invoke name=\"pageFunction\" returntype=\"xml\"><arguments><string>from "
                    u"movie</string></arguments></invoke>"))
          return;
        break;
      case 3: {
        const std::u16string answer = control_.CallFunction(
            u"<invoke name=\"echo\" returntype=\"xml\"><arguments><string>x &amp; y</string></arguments></invoke>");
        if (answer != u"<string>got:x &amp; y</string>")  // a busy machine may need a second try
          if (++call_tries_ < 3) return;
        if (answer != u"<string>got:x &amp; y</string>")
          return Fail("CallFunction answered " + platform::WideToUtf8(answer));
        try {
          control_.CallFunction(u"<invoke name=\"remove\" returntype=\"xml\"><arguments></arguments></invoke>");
          return Fail("a function the movie lacks was called");
        } catch (const platform::FlashDispatchError&) {
        }
        try {
          control_.GetVariable(u"score");
          return Fail("GetVariable answered");
        } catch (const platform::FlashUnsupportedCall&) {
        }
        control_.GotoFrame(3);
        control_.Stop();
        if (control_.GetPlaying()) return Fail("Playing after Stop");
        break;
      }
      case 4:
        first_ = Grab();
        Wait(6);
        break;
      case 5:
        // The page takes the pause in its own time: on a busy machine a few looks later.
        if (!(Grab() == first_)) {
          if (++stop_looks_ >= 10) return Fail("the pictures moved after Stop");
          first_ = Grab();
          return Wait(6);
        }
        control_.Play();
        if (!control_.GetPlaying()) return Fail("not Playing after Play");
        first_ = Grab();
        break;
      case 6:
        waiting_ = "the pictures to move again after Play, the square past its third frame";
        if (Grab() == first_ || Grab().SquareLeft() < SquareLeftAt(3)) return;
        control_.Rewind();
        if (control_.GetPlaying()) return Fail("Playing after Rewind");
        break;
      case 7: {
        const Picture picture = Grab();
        waiting_ = "the first frame after Rewind (the square's left edge at " + std::to_string(picture.SquareLeft()) +
                   ", not " + std::to_string(SquareLeftAt(0)) + ")";
        if (picture.Count(swfbytes::kMovieBackground) < 1000) return Fail("the picture went blank during Rewind");
        if (picture.SquareLeft() != SquareLeftAt(0)) return;
        first_ = picture;
        Wait(6);
        break;
      }
      case 8:
        // The page takes the pause in its own time: on a busy machine the movie may go on (and
        // round to its first frame) until it does, before the movie loaded anew shows. Looked at
        // again, the first frame must then stay.
        if (!(Grab() == first_)) {
          if (++rewind_looks_ >= 10) return Fail("the pictures moved after Rewind");
          --step_;
          return;
        }
        control_.Play();
        break;
      case 9:
        waiting_ = "the pictures to move after Play from the first frame";
        if (Grab() == first_) return;
        break;
      case 10: {
        // Loop off: the movie rests at its last frame (the whole movie takes one second).
        waiting_ = "the movie with Loop off at its last frame";
        const Picture picture = Grab(once_);
        if (!once_.HasRuntime() || once_.PercentLoaded() != 100 || picture.SquareLeft() != SquareLeftAt(7)) return;
        first_ = picture;
        Wait(15);
        break;
      }
      case 11:
        if (!(Grab(once_) == first_)) return Fail("the movie with Loop off went on after its last frame");
        break;
      case 12: {
        waiting_ = "the transparent movie's square over the page, on the screen and in its picture";
        const Picture picture = Grab(transparent_);
        if (!transparent_.HasRuntime() || transparent_.PercentLoaded() != 100 || picture.SquareLeft() < 0) return;
        if (picture.Count(swfbytes::kMovieBackground) > 0 || picture.Count(kPage) < 20000)
          return Fail("the transparent movie's picture hides the page");
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        int page = 0, square = 0;
        for (int y = 0; y < screen.height(); ++y)
          for (int x = 0; x < screen.width(); ++x) {
            const QRgb rgb = screen.pixel(x, y) & 0xFFFFFF;
            page += rgb == kPage ? 1 : 0;
            square += rgb == swfbytes::kMovieSquare ? 1 : 0;
          }
        // Three squares (one movie each) and the page around one of them.
        if (page < 20000 || square < 3 * 2000) return;
        break;
      }
      case 13: {
        waiting_ =
            "the child movie, loaded from the folder that Base names, in the picture of the movie that may read it";
        const Picture picture = Grab(based_);
        if (!based_.HasRuntime() || based_.PercentLoaded() != 100 || picture.Count(swfbytes::kChildColour) < 10000)
          return;
        waiting_ = "the child movie beside its loader, without Base";
        if (!beside_.HasRuntime() || Grab(beside_).Count(swfbytes::kChildColour) < 10000) return;
        waiting_ = "the movie that may read only its own folder to load";
        if (!walled_.HasRuntime() || walled_.PercentLoaded() != 100 ||
            Grab(walled_).Count(swfbytes::kMovieBackground) < 10000)
          return;
        // Time enough for the other movie to load its child too, were it let.
        Wait(30);
        break;
      }
      case 14: {
        waiting_ = "the LZMA-compressed movie to play";
        const Picture picture = Grab(lzma_);
        if (!lzma_.HasRuntime() || lzma_.PercentLoaded() != 100 || picture.Count(swfbytes::kMovieSquare) < 100) return;
        if (first_ == picture || picture.SquareLeft() == first_.SquareLeft()) {
          first_ = picture;
          return Wait(2);
        }
        break;
      }
      case 15:
        // The movie with Loop off rests at its end (step 10): Play starts it from its first frame.
        if (once_.GetPlaying()) return Fail("Playing after the movie with Loop off ended");
        once_.Play();
        if (!once_.GetPlaying()) return Fail("not Playing after Play at the end");
        first_ = Grab(once_);
        break;
      case 16:
        waiting_ = "the movie with Loop off to play again after Play at its end";
        if (Grab(once_).SquareLeft() == SquareLeftAt(7) || Grab(once_).SquareLeft() < 0) return;
        break;
      case 17:
        // The view of a movie that goes serves the next one: in the same control, then on the
        // pages that follow (the first takes a view of its own, the LZMA control's movie still
        // playing).
        first_ = Picture();
        if (reloads_ == 0) {
          SetTimer(platform::TimerSpace::Fixed, kWatchTimer, kWatchMs);
          lzma_.SetMovie(platform::Utf8ToWide(movie));
          break;
        }
        page_.reset();  // leaving the page before
        page_ = std::make_unique<platform::FlashPlayer>();
        page_->CreateControl(*this, 106, platform::Rect::FromSize(240, 360, kWidth, kHeight), true);
        page_->SetMovie(platform::Utf8ToWide(reloads_ % 2 == 0 ? movie : lzma));
        break;
      case 18: {
        waiting_ = "the next movie in the view of the one before to play";
        platform::FlashPlayer& next = page_ ? *page_ : lzma_;
        const Picture picture = Grab(next);
        if (!next.HasRuntime() || next.PercentLoaded() != 100 || picture.Count(swfbytes::kMovieSquare) < 100) return;
        if (first_.pixels.empty() || picture.SquareLeft() == first_.SquareLeft()) {
          first_ = picture;
          return Wait(2);
        }
        if (++reloads_ < kReloads) {
          step_ = 17;
          return;
        }
        KillTimer(platform::TimerSpace::Fixed, kWatchTimer);
        break;
      }
      case 19: return Pass();
    }
    ++step_;
  }

  platform::FlashPlayer control_;
  platform::FlashPlayer once_;
  platform::FlashPlayer transparent_;
  platform::FlashPlayer based_;   // may read ROOT
  platform::FlashPlayer walled_;  // may read only ROOT/movies
  platform::FlashPlayer beside_;  // ROOT/beside/loader.swf, no Base
  platform::FlashPlayer lzma_;    // the test movie as "ZWS"

  // The control of the movie page shown last, once pages with a movie follow one another.
  std::unique_ptr<platform::FlashPlayer> page_;
  std::vector<std::u16string> calls_;
  Picture first_;
  Clock::time_point start_ = Clock::now();
  int ticks_ = 0;
  int wait_until_ = 0;
  int step_ = 0;
  int call_tries_ = 0;
  int stop_looks_ = 0;
  int rewind_looks_ = 0;
  int reloads_ = 0;
  bool done_ = false;
  bool stepping_ = false;
  std::string waiting_;
};

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "no DISPLAY\n");
    return 1;
  }
  std::string movie;
  const std::filesystem::path folder = swfbytes::WriteRuntimeTestMovie("flash-runtime-live-", movie);
  // ROOT's name holds what an address must escape.
  const std::filesystem::path root = folder / "Title #1 %41 \u00e9";
  const std::filesystem::path loader = root / "movies" / "loader.swf";
  swfbytes::WriteMovie(loader, swfbytes::LevelLoaderMovie("child.swf"));
  swfbytes::WriteMovie(root / "parts" / "child.swf", swfbytes::LevelChildMovie());
  swfbytes::WriteMovie(root / "beside" / "loader.swf", swfbytes::LevelLoaderMovie("child.swf"));
  swfbytes::WriteMovie(root / "beside" / "child.swf", swfbytes::LevelChildMovie());
  const std::filesystem::path lzma = folder / "lzma.swf";
  swfbytes::WriteMovie(lzma, swfbytes::RuntimeTestMovie(true));

  int code = 1;
  {
    platform::Application application(argc, argv, {"Marivel", "marivel-flash-live", u"Flash"});
    LiveFrame frame;
    frame.movie = movie;
    frame.loader = loader.string();
    frame.loader_root = root.string();
    frame.beside = (root / "beside" / "loader.swf").string();
    frame.lzma = lzma.string();
    platform::WindowParams params;
    params.kind = platform::WindowKind::Frame;
    params.class_name = u"MarivelFlashLive";
    params.caption = u"Flash";
    params.style = platform::WS_FRAME_DEFAULT;
    params.rect = platform::Rect::FromSize(40, 40, 700, 560);
    if (frame.Create(params)) {
      frame.Show(true);
      frame.Start();
      frame.SetTimer(platform::TimerSpace::Fixed, kTickTimer, kTickMs);
      code = application.Run();
      frame.Destroy();
    }
  }
  std::filesystem::remove_all(folder);
  std::printf("flash runtime: %s\n",
              code == 0 ? "the movies played, reported, answered and read their files" : "failed");
  return code;
}
