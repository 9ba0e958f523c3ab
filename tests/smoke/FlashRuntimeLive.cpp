// The Flash control over the real Flash runtime (Ruffle in Qt WebEngine) on the X server given by
// DISPLAY (Xvfb in the tests): a window with a control playing the runtime test movie
// (tests/support/FlashTestMovie.h). Checks, in order: the movie loads and its pictures (the
// control's DrawControl) show its background and its red square and change over time; its
// fscommand and its ExternalInterface call arrive as FlashCall reports; CallFunction reaches
// its callback and brings back the answer; a function it lacks is a dispatch error; GetVariable
// is a call the runtime lacks, and GotoFrame does nothing; Stop freezes the pictures and Play
// moves them again; Rewind stops them. Exit code 0 on success; 1 with what failed.
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/media/FlashPlayer.h"
#include "platform/system/Utf.h"
#include "platform/win/Application.h"
#include "platform/win/Bitmap.h"
#include "platform/win/DeviceContext.h"
#include "platform/win/Window.h"
#include "tests/support/FlashTestMovie.h"

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\nleak:libdbus\nleak:libxcb\nleak:libX11\nleak:libglib\nleak:libQt6WebEngine\n";
}

namespace {

constexpr int kWidth = 200, kHeight = 150;
constexpr int kTickMs = 100;
constexpr int kGiveUpTicks = 600;  // 60 s in all

struct Picture {
  std::vector<std::uint32_t> pixels;  // 0xAARRGGBB
  bool operator==(const Picture&) const = default;
  int Count(std::uint32_t rgb) const {
    int count = 0;
    for (std::uint32_t pixel : pixels) count += (pixel & 0xFFFFFF) == rgb ? 1 : 0;
    return count;
  }
};

class LiveFrame : public platform::Window {
 public:
  int result = 1;
  std::string movie;

  void Start() {
    control_.CreateControl(*this, 99, platform::Rect::FromSize(20, 20, kWidth, kHeight), true);
    control_.SetFlashCallSink([this](const std::u16string& request) { calls_.push_back(request); });
    control_.SetMovie(platform::Utf8ToWide(movie));
  }

 protected:
  void OnTimer(platform::TimerSpace, int) override {
    if (++ticks_ > kGiveUpTicks) Fail("gave up waiting at step " + std::to_string(step_) + ": " + waiting_);
    if (result == 0 || done_) return;
    Step();
  }

 private:
  Picture Grab() {
    platform::Bitmap bitmap(kWidth, kHeight);
    {
      platform::DeviceContext dc(bitmap);
      control_.DrawControl(dc, platform::Rect::FromSize(0, 0, kWidth, kHeight));
    }
    Picture picture;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) picture.pixels.push_back(bitmap.Pixel(x, y));
    return picture;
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
  // Waits `ticks` timer ticks before the next step.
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
        Wait(4);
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
        Wait(10);
        break;
      }
      case 4:
        first_ = Grab();
        Wait(6);
        break;
      case 5:
        if (!(Grab() == first_)) return Fail("the pictures moved after Stop");
        control_.Play();
        if (!control_.GetPlaying()) return Fail("not Playing after Play");
        first_ = Grab();
        Wait(2);
        break;
      case 6:
        waiting_ = "the pictures to move again after Play";
        if (Grab() == first_) return;
        // Ruffle cannot go back to a frame: Rewind stops the movie where it is.
        control_.Rewind();
        if (control_.GetPlaying()) return Fail("Playing after Rewind");
        Wait(10);
        break;
      case 7:
        first_ = Grab();
        Wait(6);
        break;
      case 8:
        if (!(Grab() == first_)) return Fail("the pictures moved after Rewind");
        return Pass();
    }
    ++step_;
  }

  platform::FlashPlayer control_;
  std::vector<std::u16string> calls_;
  Picture first_;
  int ticks_ = 0;
  int wait_until_ = 0;
  int step_ = 0;
  int call_tries_ = 0;
  bool done_ = false;
  std::string waiting_;
};

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "no DISPLAY\n");
    return 1;
  }
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("flash-runtime-live-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string movie = (folder / "movie.swf").string();
  const swfbytes::Bytes bytes = swfbytes::RuntimeTestMovie();
  std::ofstream(movie, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));

  int code = 1;
  {
    platform::Application application(argc, argv, {"Marivel", "marivel-flash-live", u"Flash"});
    LiveFrame frame;
    frame.movie = movie;
    platform::WindowParams params;
    params.kind = platform::WindowKind::Frame;
    params.class_name = u"MarivelFlashLive";
    params.caption = u"Flash";
    params.style = platform::WS_FRAME_DEFAULT;
    params.rect = platform::Rect::FromSize(40, 40, 320, 240);
    if (frame.Create(params)) {
      frame.Show(true);
      frame.Start();
      frame.SetTimer(platform::TimerSpace::Fixed, 1, kTickMs);
      code = application.Run();
      frame.Destroy();
    }
  }
  std::filesystem::remove_all(folder);
  std::printf("flash runtime: %s\n", code == 0 ? "the movie played, reported and answered" : "failed");
  return code;
}
