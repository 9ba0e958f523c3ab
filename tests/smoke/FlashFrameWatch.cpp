// Watches a movie's rectangle on a page that another program shows on the X server's screen
// (DISPLAY, Xvfb in the tests), grab after grab, and says what it held. The page is found as
// the smallest rectangle holding every pixel of its colour or of the page it comes from (the
// two are mixed while a transition brings it in); the movie lies at X,Y in it, W x H.
//   flash_frame_watch SECONDS UNTIL PAGE_RGB FROM_RGB X Y W H
// Each grab counts as "from" (the page is not there yet), "transition" (both pages show, a
// thousand pixels each at least) or "page" (the page alone). UNTIL: "frame" watches until a
// grab of the page alone shows the movie's square (RGB FF0000, half of it at least), "settled"
// until the page shows alone after a transition; then one second more. It prints, for each kind
// of grab, how many there were and the most pixels of the movie's rectangle seen in one of them
// in the stage colour (RGB 2266AA), the placeholder's glyph (505050) and frame (808080), the
// square, and the page's colour, with the fewest of the page's colour in a grab showing the
// square, the fewest of the square's in one, and the most of the stage colour in one without
// the square:
//   transition grabs=N stage=N glyph=N frame=N square=N page=N page_by_square=N least_square=N
//   stage_alone=N
// Exit code 0 when the watch ended as asked, 1 when SECONDS passed first.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>

namespace {

constexpr QRgb kStage = 0x2266AA, kGlyph = 0x505050, kFrame = 0x808080, kSquare = 0xFF0000;
constexpr int kSquarePixels = 100 * 100;
constexpr int kShows = 1000;

struct Seen {
  int grabs = 0;
  int stage = 0, glyph = 0, frame = 0, square = 0, page = 0;
  int page_by_square = INT_MAX;
  int least_square = INT_MAX;
  int stage_alone = 0;  // the most of the stage colour in a grab without the square
};

struct Grab {
  int page = 0, from = 0;                                           // in the whole page
  int stage = 0, glyph = 0, frame = 0, square = 0, movie_page = 0;  // in the movie's rectangle
};

Grab Look(const QImage& image, QRgb page, QRgb from, const QRect& movie) {
  Grab grab;
  int left = image.width(), top = image.height();
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb colour = line[x] & 0xFFFFFF;
      if (colour != page && colour != from) continue;
      colour == page ? ++grab.page : ++grab.from;
      left = std::min(left, x);
      top = std::min(top, y);
    }
  }
  if (grab.page + grab.from == 0) return grab;
  const QRect place = movie.translated(left, top).intersected(image.rect());
  for (int y = place.top(); y <= place.bottom(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = place.left(); x <= place.right(); ++x) {
      const QRgb colour = line[x] & 0xFFFFFF;
      grab.stage += colour == kStage;
      grab.glyph += colour == kGlyph;
      grab.frame += colour == kFrame;
      grab.square += colour == kSquare;
      grab.movie_page += colour == page;
    }
  }
  return grab;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 9 || (std::strcmp(argv[2], "frame") != 0 && std::strcmp(argv[2], "settled") != 0)) {
    std::fprintf(stderr, "usage: flash_frame_watch SECONDS frame|settled PAGE_RGB FROM_RGB X Y W H\n");
    return 2;
  }
  ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  const int seconds = std::atoi(argv[1]);
  const bool until_frame = std::strcmp(argv[2], "frame") == 0;
  const QRgb page = QRgb(std::stoul(argv[3], nullptr, 16)), from = QRgb(std::stoul(argv[4], nullptr, 16));
  const QRect movie(std::atoi(argv[5]), std::atoi(argv[6]), std::atoi(argv[7]), std::atoi(argv[8]));
  QGuiApplication application(argc, argv);
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::seconds(seconds);
  std::optional<Clock::time_point> end;
  bool transition_seen = false;
  std::map<std::string, Seen> seen;
  while (Clock::now() < (end ? *end : deadline)) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return 1;
    const Grab grab = Look(screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32), page, from, movie);
    const char* kind = grab.page < kShows ? "from" : grab.from >= kShows ? "transition" : grab.from == 0 ? "page" : "";
    if (*kind) {
      Seen& s = seen[kind];
      ++s.grabs;
      s.stage = std::max(s.stage, grab.stage);
      s.glyph = std::max(s.glyph, grab.glyph);
      s.frame = std::max(s.frame, grab.frame);
      s.square = std::max(s.square, grab.square);
      s.least_square = std::min(s.least_square, grab.square);
      if (grab.square == 0) s.stage_alone = std::max(s.stage_alone, grab.stage);
      s.page = std::max(s.page, grab.movie_page);
      if (grab.square > 0) s.page_by_square = std::min(s.page_by_square, grab.movie_page);
    }
    transition_seen = transition_seen || std::strcmp(kind, "transition") == 0;
    const bool arrived =
        std::strcmp(kind, "page") == 0 && (until_frame ? grab.square >= kSquarePixels / 2 : transition_seen);
    if (arrived && !end) end = Clock::now() + std::chrono::seconds(1);
    QThread::msleep(10);
  }
  for (const auto& [kind, s] : seen) {
    std::printf(
        "%s grabs=%d stage=%d glyph=%d frame=%d square=%d page=%d page_by_square=%d least_square=%d stage_alone=%d\n",
        kind.c_str(), s.grabs, s.stage, s.glyph, s.frame, s.square, s.page,
        s.page_by_square == INT_MAX ? -1 : s.page_by_square, s.least_square, s.stage_alone);
  }
  if (!end) std::printf("gave up after %d s\n", seconds);
  return end ? 0 : 1;
}
