// Hides and shows again the window of a page with a playing colour-coded movie (one colour a
// frame) that another program shows on the X server's screen (DISPLAY, Xvfb in the tests), and
// says how soon the movie went on once the window showed again.
//   flash_restore_watch SECONDS HIDE SHOW PAGE_RGB FRAME_RGB...
// It waits until the page (PAGE_RGB) shows the movie playing (three frames one after another),
// runs the shell command HIDE, waits until the page has gone from the screen, runs SHOW 1 s
// later, and grabs the screen until the movie's frame has changed twice since the window
// showed again (the first grab showing the page). The frame shown is the frame colour most
// seen on the screen, on a thousand pixels at least. It prints
//   shown=MS frames=F@MS,F@MS,F@MS
// the time from SHOW's start to the first grab of the page, and the frames (numbered from 1)
// seen from that grab on, each with the time it first showed since that grab. Exit code 0 when
// the frame changed twice, 1 when SECONDS passed first (saying what it waited for), 2 on bad
// arguments.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// Every kStep-th pixel of every kStep-th row is looked at; a colour shows where kShows of those
// have it (a thousand pixels and more).
constexpr int kStep = 4;
constexpr int kShows = 1000 / (kStep * kStep);

struct Grab {
  bool page = false;
  int frame = -1;  // the index of the frame colour shown, -1 for none
};

Grab Look(QRgb page, const std::vector<QRgb>& frames) {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return {};
  const QImage image = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
  int page_pixels = 0;
  std::vector<int> counts(frames.size(), 0);
  for (int y = 0; y < image.height(); y += kStep) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); x += kStep) {
      const QRgb colour = line[x] & 0xFFFFFF;
      if (colour == page) {
        ++page_pixels;
        continue;
      }
      for (std::size_t i = 0; i < frames.size(); ++i)
        if (colour == frames[i]) ++counts[i];
    }
  }
  Grab grab{.page = page_pixels >= kShows};
  int most = kShows - 1;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    if (counts[i] > most) {
      most = counts[i];
      grab.frame = int(i);
    }
  }
  return grab;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 7) {
    std::fprintf(stderr, "usage: flash_restore_watch SECONDS HIDE SHOW PAGE_RGB FRAME_RGB...\n");
    return 2;
  }
  ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  const int seconds = std::atoi(argv[1]);
  const std::string hide = argv[2], show = argv[3];
  const QRgb page = QRgb(std::stoul(argv[4], nullptr, 16));
  std::vector<QRgb> frames;
  for (int i = 5; i < argc; ++i) frames.push_back(QRgb(std::stoul(argv[i], nullptr, 16)));
  QGuiApplication application(argc, argv);
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::seconds(seconds);
  const auto ms = [](Clock::duration span) {
    return long(std::chrono::duration_cast<std::chrono::milliseconds>(span).count());
  };
  const auto give_up = [&](const char* waiting) {
    std::printf("gave up after %d s waiting %s\n", seconds, waiting);
    return 1;
  };

  // Playing: three frames one after another on the page.
  int changes = 0, last = -1;
  while (changes < 2) {
    if (Clock::now() >= deadline) return give_up("for the movie to play");
    const Grab grab = Look(page, frames);
    if (grab.page && grab.frame >= 0 && grab.frame != last) {
      changes += last >= 0;
      last = grab.frame;
    }
    QThread::msleep(10);
  }
  // A command is run again where it had no effect after kAgain (once in a while the window
  // manager missed one).
  const auto run = [](const std::string& command) {
    if (std::system(command.c_str()) != 0) std::printf("failed: %s\n", command.c_str());
    return Clock::now();
  };
  constexpr auto kAgain = std::chrono::seconds(5);
  for (auto hidden_at = run(hide); Look(page, frames).page;) {
    if (Clock::now() >= deadline) return give_up("for the window to hide");
    if (Clock::now() - hidden_at >= kAgain) hidden_at = run(hide);
    QThread::msleep(10);
  }
  QThread::msleep(1000);

  const auto shown_at = Clock::now();
  auto asked_at = run(show);
  std::optional<Clock::time_point> back;
  std::string seen;  // the frames seen since, numbered from 1, each with its time since `back`
  int previous = -1;
  changes = 0;
  while (changes < 2) {
    if (Clock::now() >= deadline) {
      std::printf("frames=%s\n", seen.c_str());
      return give_up(back ? "for the frame to change twice" : "for the window to show");
    }
    const Grab grab = Look(page, frames);
    const auto now = Clock::now();
    if (grab.page && !back) back = now;
    if (!back && now - asked_at >= kAgain) asked_at = run(show);
    if (back && grab.frame >= 0 && grab.frame != previous) {
      changes += previous >= 0;
      previous = grab.frame;
      seen += (seen.empty() ? "" : ",") + std::to_string(grab.frame + 1) + "@" + std::to_string(ms(now - *back));
    }
    QThread::msleep(5);
  }
  std::printf("shown=%ld frames=%s\n", ms(*back - shown_at), seen.c_str());
  return 0;
}
