// Opens a real top-level window on the X server given by DISPLAY (Xvfb in the tests), waits
// until it has painted, grabs it and checks the picture. Exit code 0 on success.
#include "platform/win/Application.h"
#include "platform/win/Window.h"
#include "platform/win/WindowPicture.h"

#include <cstdio>
#include <cstdlib>

// LeakSanitizer calls this hook for its suppression list; each newline-separated entry stops leaks
// from allocations under that library from being reported.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\nleak:libdbus\nleak:libxcb\nleak:libX11\nleak:libglib\n";
}

namespace {

class SmokeFrame : public platform::Window {
 public:
  int result = 1;

 protected:
  // Runs every 50 ms from the timer set in main. It waits up to 100 ticks (about 5 s) for a first
  // paint, then stops the timer, grabs the window once, checks the picture and quits with 0 or 1.
  void OnTimer(platform::TimerSpace, int) override {
    ++ticks_;
    // Returning here keeps the timer running; once 100 ticks pass, the grab goes ahead and the
    // PaintCount check below reports the missing paint.
    if (PaintCount() == 0 && ticks_ < 100) return;
    KillTimer(platform::TimerSpace::Fixed, 1);
    const platform::RgbaImage picture = platform::GrabWindowPicture(*this);
    if (PaintCount() == 0) {
      std::fprintf(stderr, "the window never painted\n");
    } else if (picture.width != 240 || picture.height != 160) {
      std::fprintf(stderr, "grabbed %dx%d, expected 240x160\n", picture.width, picture.height);
    } else if ((picture.At(10, 10) & 0xFF) != 0xFF) {
      std::fprintf(stderr, "the picture is not opaque\n");
    } else {
      result = 0;
    }
    platform::Application::Quit(result);
  }

 private:
  int ticks_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "no DISPLAY\n");
    return 1;
  }
  platform::Application application(argc, argv, {"Marivel", "marivel-smoke", u"Smoke"});
  SmokeFrame frame;
  platform::WindowParams params;
  params.kind = platform::WindowKind::Frame;
  params.class_name = u"MarivelSmoke";
  params.caption = u"Smoke";
  params.style = platform::WS_FRAME_DEFAULT;
  params.rect = platform::Rect::FromSize(40, 40, 240, 160);
  if (!frame.Create(params)) return 1;
  frame.Show(true);
  frame.Activate();
  frame.SetTimer(platform::TimerSpace::Fixed, 1, 50);
  const int code = application.Run();
  // The window must still be found by its class name and caption after the loop ends, or the run
  // fails whatever Run returned.
  if (platform::FindTopLevelWindow(u"MarivelSmoke", u"Smoke") != &frame) return 1;
  frame.Destroy();
  std::printf("smoke: %s\n", code == 0 ? "window shown, painted and grabbed" : "failed");
  return code;
}
