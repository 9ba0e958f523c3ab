// The first rich-text layout of a process, cold and after the fonts were preloaded at start-up.
// Each iteration forks a child that has loaded nothing yet; the child times its first layout
// (and, for the preloading case, the preloading on its own) and reports to the parent. The
// times are the child's processor time, which a busy machine disturbs less than wall time.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <string>

#include "platform/richtext/FontPreload.h"
#include "platform/richtext/RichTextView.h"
#include "platform/richtext/TextLayout.h"

using namespace platform::richtext;

namespace {

// A page's text block: three faces, two sizes, bold and italic runs.
std::string Block() {
  std::string rtf =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\froman\\fcharset0 Times New "
      "Roman;}{\\f2\\fmodern\\fcharset0 Courier New;}}\r\n\\pard\\plain\\f0\\fs20 ";
  static const char* const kWords[] = {"learning", "module", "the", "answer", "of", "question", "page", "results"};
  for (int i = 0; i < 200; ++i) {
    if (i % 50 == 0) rtf += "\\plain\\f" + std::to_string(i / 50 % 3) + "\\fs" + std::to_string(20 + 4 * (i / 50 % 2));
    if (i % 50 == 20) rtf += "\\b ";
    if (i % 50 == 30) rtf += "\\b0\\i ";
    if (i % 50 == 40) rtf += "\\i0 ";
    rtf += " ";
    rtf += kWords[i % 8];
  }
  return rtf + "\\par\r\n}\r\n";
}

double CpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// What the child measures, in seconds.
enum class Measure { FirstLayoutCold, PreloadAlone, FirstLayoutAfterPreload, SecondLayout };

double RunInChild(Measure measure, const std::string& rtf) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    // The application object exists before the page in every case, as in the player.
    EnsureGuiApplication();
    const double preloadStart = CpuSeconds();
    if (measure != Measure::FirstLayoutCold) PreloadFonts();
    auto layout = [&] {
      RichTextView view;
      view.SetBuffer(rtf);
      view.SetSize(400, 600);
      benchmark::DoNotOptimize(view.ContentHeight());
    };
    if (measure == Measure::SecondLayout) layout();
    const double start = CpuSeconds();
    layout();
    const double end = CpuSeconds();
    const double seconds = measure == Measure::PreloadAlone ? start - preloadStart : end - start;
    const ssize_t written = write(fds[1], &seconds, sizeof seconds);
    _exit(written == sizeof seconds ? 0 : 1);
  }
  close(fds[1]);
  double seconds = -1;
  if (child < 0 || read(fds[0], &seconds, sizeof seconds) != sizeof seconds) seconds = -1;
  close(fds[0]);
  if (child > 0) waitpid(child, nullptr, 0);
  return seconds;
}

void BM_FirstLayoutInFreshProcess(benchmark::State& state) {
  const auto measure = static_cast<Measure>(state.range(0));
  static const char* const kLabels[] = {"cold", "preloading alone", "after preloading", "warm: a second layout"};
  state.SetLabel(kLabels[state.range(0)]);
  const std::string rtf = Block();
  for (auto _ : state) {
    const double seconds = RunInChild(measure, rtf);
    if (seconds < 0) return state.SkipWithError("the child failed");
    state.SetIterationTime(seconds);
  }
}
BENCHMARK(BM_FirstLayoutInFreshProcess)
    ->DenseRange(0, 3)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

}  // namespace
