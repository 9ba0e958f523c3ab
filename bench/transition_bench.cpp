// One step of every drawn transition effect on a 785 x 600 page (the default page), averaged
// over a whole 50-step transition (speed 10): the page window draws one step every 10 ms.
#include "player/TransitionDraw.h"

#include <benchmark/benchmark.h>

#include "model/TitleRandom.h"
#include "model/Transition.h"
#include "player/Bmp.h"

namespace {

constexpr int kWidth = 785;
constexpr int kHeight = 600;
constexpr int kSteps = 50;

void BM_TransitionStep(benchmark::State& state) {
  const int effect = static_cast<int>(state.range(0));
  CBmp picture, page;
  picture.Create(kWidth, kHeight);
  page.Create(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      picture.GetBitmap()->SetPixel(x, y, 0xFF000000u | (std::uint32_t(x) * 2654435761u ^ std::uint32_t(y) * 40503u));
  SeedTitleRandom(1);
  CTransition transition;
  int step = 0;
  for (auto _ : state) {
    step = step % kSteps + 1;
    DrawTransitionStep(transition, *page.GetDC(), 0, 0, picture, effect, step, kSteps);
    benchmark::DoNotOptimize(page.GetBitmap()->Pixel(kWidth / 2, kHeight / 2));
  }
}
BENCHMARK(BM_TransitionStep)->DenseRange(1, 23)->Unit(benchmark::kMicrosecond);

}  // namespace
