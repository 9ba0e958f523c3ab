// Watches the X server's screen (DISPLAY, Xvfb in the tests) until a block of the expected
// colour appears: the page of a title that another program shows. Exit code 0 when found
// within the time limit; it then says where the block's top-left corner lies on the screen
// ("... at X,Y"), so that a test can click relative to it. Blocks named after the time limit
// must be on the screen at the same time as the first.
//   screen_grab RRGGBB MIN_WIDTH MIN_HEIGHT [SECONDS [RRGGBB MIN_WIDTH MIN_HEIGHT]...]
// SECONDS: 30 by default; 0 looks once.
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
#include <vector>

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
  // The blocks: the first three arguments, and any after the time limit, three by three.
  struct Block {
    QRgb colour;
    int min_width;
    int min_height;
  };
  std::vector<Block> blocks;
  for (int i = 1; i + 2 < argc; i += i == 1 ? 4 : 3) {
    blocks.push_back({QRgb(std::stoul(argv[i], nullptr, 16)), std::atoi(argv[i + 1]), std::atoi(argv[i + 2])});
  }
  if (blocks.empty() || (argc > 5 && (argc - 5) % 3 != 0)) {
    std::fprintf(stderr, "usage: screen_grab RRGGBB MIN_WIDTH MIN_HEIGHT [SECONDS [RRGGBB MIN_WIDTH MIN_HEIGHT]...]\n");
    return 2;
  }
  ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  const int seconds = argc > 4 ? std::atoi(argv[4]) : 30;
  QGuiApplication application(argc, argv);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  // The screen is looked at once at least (0 seconds: only now).
  std::vector<const Block*> missing;
  for (bool first = true; first || std::chrono::steady_clock::now() < deadline; first = false) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen) {
      const QImage image = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
      QPoint first_at;
      missing.clear();
      for (const Block& block : blocks) {
        QPoint at;
        if (!HasBlock(image, block.colour, block.min_width, block.min_height, at))
          missing.push_back(&block);
        else if (&block == &blocks.front())
          first_at = at;
      }
      if (missing.empty()) {
        std::printf("screen_grab: found a %dx%d block of %06X at %d,%d\n", blocks[0].min_width, blocks[0].min_height,
                    unsigned(blocks[0].colour & 0xFFFFFF), first_at.x(), first_at.y());
        return 0;
      }
    }
    QThread::msleep(200);
  }
  for (const Block* block : missing) {
    std::fprintf(stderr, "screen_grab: no %dx%d block of %06X on the screen\n", block->min_width, block->min_height,
                 unsigned(block->colour & 0xFFFFFF));
  }
  return 1;
}
