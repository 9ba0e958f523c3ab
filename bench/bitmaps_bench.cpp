// Copying a page-sized picture (785 x 600, the default page) with each raster operation, a
// stretch and an alpha blend: the budget that composing a page works within.
#include "platform/win/Bitmap.h"
#include "platform/win/DeviceContext.h"

#include <benchmark/benchmark.h>

namespace {

using namespace platform;

// The page's size: each copy below moves 785 x 600 = 471,000 pixels, the count that BM_BitBlt
// reports per iteration.
constexpr int kWidth = 785;
constexpr int kHeight = 600;

// Each pixel comes from x and y times fixed multipliers, xored with `seed`, so the pictures of
// seeds 1 and 2 differ. With `with_alpha`, the top byte is the alpha and each colour byte is
// scaled by alpha/255 (alpha 128 and red 255 give red 128). Otherwise alpha is 0xFF, an opaque
// picture.
Bitmap Picture(std::uint32_t seed, bool with_alpha) {
  Bitmap b(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const std::uint32_t v =
          (static_cast<std::uint32_t>(x) * 2654435761u) ^ (static_cast<std::uint32_t>(y) * 40503u) ^ seed;
      if (with_alpha) {
        const std::uint32_t a = v >> 24;
        b.SetPixel(x, y,
                   (a << 24) | ((((v >> 16) & 0xFF) * a / 255) << 16) | ((((v >> 8) & 0xFF) * a / 255) << 8) |
                       ((v & 0xFF) * a / 255));
      } else {
        b.SetPixel(x, y, 0xFF000000u | (v & 0xFFFFFF));
      }
    }
  }
  return b;
}

// `rop` comes from each BENCHMARK_CAPTURE below. Reading a target pixel after each copy keeps the
// copy from being optimised away, and the items processed let the report give pixels per second.
void BM_BitBlt(benchmark::State& state, std::uint32_t rop) {
  Bitmap source = Picture(1, false), target = Picture(2, false);
  DeviceContext from(source), to(target);
  for (auto _ : state) {
    to.BitBlt(0, 0, kWidth, kHeight, from, 0, 0, rop);
    benchmark::DoNotOptimize(target.Pixel(0, 0));
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK_CAPTURE(BM_BitBlt, SRCCOPY, SRCCOPY);
BENCHMARK_CAPTURE(BM_BitBlt, SRCAND, SRCAND);
BENCHMARK_CAPTURE(BM_BitBlt, SRCPAINT, SRCPAINT);
BENCHMARK_CAPTURE(BM_BitBlt, SRCINVERT, SRCINVERT);
BENCHMARK_CAPTURE(BM_BitBlt, BLACKNESS, BLACKNESS);
BENCHMARK_CAPTURE(BM_BitBlt, WHITENESS, WHITENESS);

// A masked picture drawn as the player draws one: mask with SRCAND, then picture with SRCPAINT.
void BM_MaskedDraw(benchmark::State& state) {
  // The source is twice as wide: the mask is read from its right half (x = kWidth) and the picture
  // from its left half, both onto the same 785 x 600 of the target.
  Bitmap source(2 * kWidth, kHeight), target = Picture(2, false);
  DeviceContext from(source), to(target);
  for (auto _ : state) {
    to.BitBlt(0, 0, kWidth, kHeight, from, kWidth, 0, SRCAND);
    to.BitBlt(0, 0, kWidth, kHeight, from, 0, 0, SRCPAINT);
    benchmark::DoNotOptimize(target.Pixel(0, 0));
  }
}
BENCHMARK(BM_MaskedDraw);

// The whole page stretched to 1.25 times its size, smoothed (HALFTONE) or by nearest pixel.
void BM_StretchBlt(benchmark::State& state, int mode) {
  // Integer arithmetic makes the target 981 x 750 (785 * 5 / 4 = 981).
  Bitmap source = Picture(1, false), target(kWidth * 5 / 4, kHeight * 5 / 4);
  DeviceContext from(source), to(target);
  to.SetStretchMode(mode);
  for (auto _ : state) {
    to.StretchBlt(0, 0, target.Width(), target.Height(), from, 0, 0, kWidth, kHeight, SRCCOPY);
    benchmark::DoNotOptimize(target.Pixel(0, 0));
  }
}
BENCHMARK_CAPTURE(BM_StretchBlt, nearest, COLORONCOLOR);
BENCHMARK_CAPTURE(BM_StretchBlt, halftone, HALFTONE);

void BM_AlphaBlend(benchmark::State& state) {
  // The constant alpha is 255 or 128, as registered below. The source is the picture with
  // per-pixel alpha.
  const auto constant = static_cast<std::uint8_t>(state.range(0));
  Bitmap source = Picture(1, true), target = Picture(2, false);
  DeviceContext from(source), to(target);
  for (auto _ : state) {
    to.AlphaBlend(0, 0, kWidth, kHeight, from, 0, 0, kWidth, kHeight, constant);
    benchmark::DoNotOptimize(target.Pixel(0, 0));
  }
}
BENCHMARK(BM_AlphaBlend)->ArgName("alpha")->Arg(255)->Arg(128);

void BM_TransparentBlt(benchmark::State& state) {
  Bitmap source = Picture(1, false), target = Picture(2, false);
  DeviceContext from(source), to(target);
  for (auto _ : state) {
    // RGB(255, 0, 255) is the colour the call is told to treat as transparent in the opaque
    // source.
    to.TransparentBlt(0, 0, kWidth, kHeight, from, 0, 0, kWidth, kHeight, RGB(255, 0, 255));
    benchmark::DoNotOptimize(target.Pixel(0, 0));
  }
}
BENCHMARK(BM_TransparentBlt);

}  // namespace
