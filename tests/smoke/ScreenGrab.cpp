// Watches the X server's screen (DISPLAY, Xvfb in the tests) until a block of the expected
// colour appears: the page of a title that another program shows. Exit code 0 when found
// within the time limit; it then says where the block's top-left corner lies on the screen
// ("... at X,Y"), so that a test can click relative to it.
//   screen_grab RRGGBB MIN_WIDTH MIN_HEIGHT [SECONDS]   (30 by default; 0: look once)
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QScreen>
#include <QThread>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The widest run of the colour in any row, and the number of rows holding such a run; `at` is
// the start of the widest run in the first of those rows.
bool HasBlock(const QImage& image, QRgb colour, int min_width, int min_height, QPoint& at) {
  int rows = 0;
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    int run = 0;
    int best = 0;
    int best_start = 0;
    for (int x = 0; x < image.width(); ++x) {
      run = (line[x] & 0xFFFFFF) == (colour & 0xFFFFFF) ? run + 1 : 0;
      if (run > best) {
        best = run;
        best_start = x - run + 1;
      }
    }
    rows = best >= min_width ? rows + 1 : 0;
    if (rows == 1) at = QPoint(best_start, y);
    if (rows >= min_height) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: screen_grab RRGGBB MIN_WIDTH MIN_HEIGHT [SECONDS]\n");
    return 2;
  }
  ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  const QRgb colour = QRgb(std::stoul(argv[1], nullptr, 16));
  const int min_width = std::atoi(argv[2]);
  const int min_height = std::atoi(argv[3]);
  const int seconds = argc > 4 ? std::atoi(argv[4]) : 30;
  QGuiApplication application(argc, argv);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  // The screen is looked at once at least (0 seconds: only now).
  for (bool first = true; first || std::chrono::steady_clock::now() < deadline; first = false) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen) {
      const QImage image = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
      QPoint at;
      if (HasBlock(image, colour, min_width, min_height, at)) {
        std::printf("screen_grab: found a %dx%d block of %06X at %d,%d\n", min_width, min_height,
                    unsigned(colour & 0xFFFFFF), at.x(), at.y());
        return 0;
      }
    }
    QThread::msleep(200);
  }
  std::fprintf(stderr, "screen_grab: no %dx%d block of %06X on the screen\n", min_width, min_height,
               unsigned(colour & 0xFFFFFF));
  return 1;
}
