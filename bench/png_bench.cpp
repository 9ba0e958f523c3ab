// PNG decoding from memory: the image library's reader (the whole one-call load, DIB included)
// side by side with libpng (rows in libpng's own layout) on the same files, written by libpng
// with its default adaptive filters. Throughput is counted in image pixels.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstring>
#include <random>
#include <vector>

#include "imagelib.h"
#include "tests/imagelib/PngReference.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Kind {
  int colourType;
  int depth;
  bool interlaced;
};

constexpr int kWidth = 1024, kHeight = 768;

void WriteToMemory(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}

// A photo-like picture (smooth shading, texture, noise) in the given kind.
Bytes Encode(const Kind& kind) {
  const int channels = kind.colourType == 2 ? 3 : kind.colourType == 6 ? 4 : kind.colourType == 4 ? 2 : 1;
  const int bytesPerSample = kind.depth / 8;
  std::mt19937 rng(42);
  const size_t stride = size_t(kWidth) * channels * bytesPerSample;
  Bytes pixels(stride * kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      for (int c = 0; c < channels; ++c) {
        int v = (x * (c + 1) / 7 + y / 3 + ((x / 40 + y / 40) % 2) * 30 + int(rng() % 6)) & 0xff;
        if (kind.colourType == 3) v = v % 200;
        for (int b = 0; b < bytesPerSample; ++b)
          pixels[y * stride + (size_t(x) * channels + c) * bytesPerSample + b] = uint8_t(b == 0 ? v : rng());
      }
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, WriteToMemory, nullptr);
  png_set_IHDR(png, info, kWidth, kHeight, kind.depth, kind.colourType,
               kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette(200);
  if (kind.colourType == 3) {
    for (int i = 0; i < 200; ++i) palette[i] = png_color{uint8_t(i), uint8_t(255 - i), uint8_t(i * 7)};
    png_set_PLTE(png, info, palette.data(), 200);
  }
  png_write_info(png, info);
  std::vector<png_bytep> rows(kHeight);
  for (int y = 0; y < kHeight; ++y) rows[y] = pixels.data() + y * stride;
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

const Bytes& File(int index) {
  static const Kind kinds[] = {{2, 8, false}, {6, 8, false}, {3, 8, false}, {0, 8, false},
                               {2, 16, false}, {2, 8, true},  {6, 8, true}};
  static std::vector<Bytes> files = [] {
    std::vector<Bytes> all;
    for (const Kind& k : kinds) all.push_back(Encode(k));
    return all;
  }();
  return files[index];
}

void Ours(benchmark::State& state, int index, uint32_t options) {
  const Bytes& file = File(index);
  for (auto _ : state) {
    HGLOBAL dib = nullptr, palette = nullptr;
    uint32_t o = options;
    if (ImageLoadFile(nullptr, file.data(), uint32_t(file.size()), &dib, &palette, &o) != IMAGE_FINISHED)
      state.SkipWithError("load failed");
    benchmark::DoNotOptimize(dib);
    ImageLoadCleanup(&dib, &palette);
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void Libpng(benchmark::State& state, int index) {
  const Bytes& file = File(index);
  Bytes rows;
  for (auto _ : state) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    pngref::Reader reader{file.data(), file.size(), 0};
    png_set_read_fn(png, &reader, pngref::ReadFromMemory);
    png_read_info(png, info);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    rows.resize(rowBytes * kHeight);
    std::vector<png_bytep> pointers(kHeight);
    for (int y = 0; y < kHeight; ++y) pointers[y] = rows.data() + rowBytes * y;
    png_read_image(png, pointers.data());
    png_destroy_read_struct(&png, &info, nullptr);
    benchmark::DoNotOptimize(rows.data());
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

BENCHMARK_CAPTURE(Ours, rgb8, 0, 0u)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Libpng, rgb8, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, rgba8, 1, 0u)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, rgba8_premultiplied, 1, uint32_t{IMAGE_OPT_PNG_ALPHA})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Libpng, rgba8, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, palette8, 2, 0u)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Libpng, palette8, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, grey8, 3, 0u)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Libpng, grey8, 3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, rgb16, 4, 0u)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Libpng, rgb16, 4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, rgb8_adam7, 5, 0u)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Libpng, rgb8_adam7, 5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, rgba8_adam7, 6, 0u)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Libpng, rgba8_adam7, 6)->Unit(benchmark::kMillisecond);

}  // namespace
