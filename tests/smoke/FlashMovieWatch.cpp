// Watches a page with a colour-coded movie (tests/support/FlashTestMovie.h) come in on the X
// server's screen (DISPLAY, Xvfb in the tests), grab after grab, from the moment the page shows
// until its movie has gone past its first frame and played on for a while:
//   flash_movie_watch SECONDS PAGE_RGB FROM_RGB X Y W H MOVIE WMODE
// The page is found by its colour and that of the page before it (the same window holds both:
// the smallest rectangle holding every pixel of either is the page); the movie lies at X,Y in it,
// W x H, and is kColourCodings[MOVIE]. Before the page shows (a thousand of its pixels), grabs
// are passed over. The watcher says "watching" on its first grab, and at the end a line for each
// picture the movie's rectangle went through, with when it first and last showed (seconds since
// the page showed), and where one was wrong, what each grab showed:
//   f1 0.000-0.130
//   other:f6 0.000-0.150 WRONG
// What is wrong: a frame or the stage of another movie; the movie's stage under WMode
// transparent; a frame of the movie earlier than one shown before it ("f1!": the movie plays on
// from its first frame, so the later one was of another showing). A grab may miss a frame on a
// busy machine: frames may be passed over, never go back. Exit 0 when the movie played without
// a wrong picture, 1 with one, 2 when SECONDS passed first.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/FlashTestMovie.h"

namespace {

using swfbytes::kColourCodings;
using swfbytes::kColourFrames;
constexpr int kPageShows = 1000;
// Pixels of a colour in the movie's rectangle that show it (the rectangle has 30,000).
constexpr int kColourShows = 300;
// How long the movie is watched once it has gone past its first frame: two frames and more.
constexpr std::chrono::milliseconds kPlayed{600};

struct Shown {
  double first = 0, last = 0;
  bool wrong = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 10) {
    std::fprintf(stderr, "usage: flash_movie_watch SECONDS PAGE_RGB FROM_RGB X Y W H MOVIE WMODE\n");
    return 2;
  }
  ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  const int seconds = std::atoi(argv[1]);
  const QRgb page = QRgb(std::stoul(argv[2], nullptr, 16)), from = QRgb(std::stoul(argv[3], nullptr, 16));
  const QRect movie(std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]), std::atoi(argv[7]));
  const int ours = std::atoi(argv[8]);
  const bool transparent = std::strcmp(argv[9], "transparent") == 0;
  if (ours < 0 || ours > 1) return 2;
  // The colours watched for: each names what it shows.
  struct Colour {
    QRgb rgb;
    std::string name;
    int frame;  // of our movie, from 0; -1 for what is wrong wherever it shows
  };
  std::vector<Colour> colours;
  for (int set = 0; set < 2; ++set) {
    const swfbytes::ColourCoding& coding = kColourCodings[set];
    const bool own = set == ours;
    if (!own || transparent) colours.push_back({coding.stage, own ? "stage" : "other:stage", -1});
    for (int frame = 0; frame < kColourFrames; ++frame)
      colours.push_back({coding.frames[frame], (own ? "f" : "other:f") + std::to_string(frame + 1), own ? frame : -1});
  }
  QGuiApplication application(argc, argv);
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::seconds(seconds);
  std::optional<Clock::time_point> shown_at;
  std::map<std::string, Shown> seen;
  std::vector<std::string> order;
  std::vector<std::string> grabs;  // what each grab showed, told when one was wrong
  // The latest frame of our movie seen so far (from 0), and when its second frame or a later one
  // first showed.
  int latest = -1;
  std::optional<Clock::time_point> moved_at;
  bool played = false, told = false;
  // The part of the screen looked at: all of it until the page (or the one before) is found,
  // then from the page's corner to the movie's far corner.
  std::optional<QRect> part;
  while (!played && Clock::now() < deadline) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return 2;
    const QRect grabbed = part ? *part : QRect(QPoint(0, 0), screen->size());
    const QImage image = screen->grabWindow(0, grabbed.x(), grabbed.y(), grabbed.width(), grabbed.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    const auto now = Clock::now();
    if (!std::exchange(told, true)) {
      std::printf("watching\n");
      std::fflush(stdout);
    }
    int left = image.width(), top = image.height(), page_pixels = 0;
    for (int y = 0; y < image.height(); ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      for (int x = 0; x < image.width(); ++x) {
        const QRgb colour = line[x] & 0xFFFFFF;
        if (colour != page && colour != from) continue;
        page_pixels += colour == page;
        left = std::min(left, x);
        top = std::min(top, y);
      }
    }
    if (!part && left < image.width()) {
      part = QRect(left, top, movie.right() + 1, movie.bottom() + 1);
      continue;
    }
    if (page_pixels < kPageShows) {
      QThread::msleep(5);
      continue;
    }
    if (!shown_at) shown_at = now;
    const double at = std::chrono::duration<double>(now - *shown_at).count();
    std::vector<int> counts(colours.size());
    const QRect place = movie.translated(left, top).intersected(image.rect());
    for (int y = place.top(); y <= place.bottom(); ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      for (int x = place.left(); x <= place.right(); ++x) {
        const QRgb colour = line[x] & 0xFFFFFF;
        for (std::size_t i = 0; i < colours.size(); ++i) counts[i] += colours[i].rgb == colour;
      }
    }
    // Our frames in their order, so that a grab catching two at once counts the earlier first.
    char line[32];
    std::snprintf(line, sizeof line, "%.3f", at);
    std::string grab_line = line;
    for (std::size_t i = 0; i < colours.size(); ++i) {
      if (counts[i] < kColourShows) continue;
      grab_line += " " + colours[i].name + ":" + std::to_string(counts[i]);
      const Colour& colour = colours[i];
      // A frame before the latest seen: that one was not of this showing of the movie, which
      // plays on from its first frame.
      const bool wrong = colour.frame < 0 || colour.frame < latest;
      // (From here on it plays from the frame now seen.)
      if (colour.frame >= 0) latest = wrong ? colour.frame : std::max(latest, colour.frame);
      if (colour.frame > 0 && !moved_at) moved_at = now;
      const std::string name = colour.name + (wrong ? "!" : "");
      auto [it, added] = seen.try_emplace(name, Shown{at, at, wrong});
      it->second.last = at;
      if (added) order.push_back(name);
    }
    grabs.push_back(grab_line);
    played = moved_at && now - *moved_at >= kPlayed;
    QThread::msleep(5);
  }
  bool wrong = false;
  for (const std::string& name : order) {
    const Shown& shown = seen[name];
    wrong = wrong || shown.wrong;
    std::printf("%s %.3f-%.3f%s\n", name.c_str(), shown.first, shown.last, shown.wrong ? " WRONG" : "");
  }
  if (wrong) {
    std::printf("grabs (seconds, then the pixels of each colour):\n");
    for (const std::string& grab : grabs) std::printf("  %s\n", grab.c_str());
  }
  if (!played) {
    std::printf(shown_at ? "the movie did not play its first frames in %d s\n" : "the page did not show in %d s\n",
                seconds);
    return 2;
  }
  return wrong ? 1 : 0;
}
