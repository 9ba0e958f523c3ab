// JPEG decoding through the image library's one-call loader against plain libjpeg-turbo on the
// same files from memory, each into a fresh result per load. Both decode to 24 bits (the
// library on a true-colour display); the library's figure includes its whole load: the result
// DIB and its palette. Before it is timed, each case checks that both sides give the same
// pixels. Throughput is counted in decoded pixel bytes.
//
// A progressive load holds libjpeg's coefficients (about as large as the result) besides the
// result; freed together they pass glibc's trimming threshold (twice the largest block it has
// mapped), so glibc hands the pages back and the next load faults them in afresh, whichever
// side decodes. Where page faults are expensive (virtual machines) that dominates the figures,
// depending on which benchmark ran before; run with MARIVEL_BENCH_KEEP_HEAP=1 to keep freed
// memory in the process and compare the decoding alone. faults_per_load counts the page
// faults of each load.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include <jpeglib.h>

#include "imagelib.h"

namespace {

using Bytes = std::vector<uint8_t>;

[[maybe_unused]] const bool kHeapKept = [] {
  const char* keep = std::getenv("MARIVEL_BENCH_KEEP_HEAP");
  if (!keep || *keep != '1') return false;
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  return true;
}();

enum Kind { Baseline420, Baseline444, Progressive, Grey };
constexpr int kWidth = 1200, kHeight = 900;

// A photo-like picture: smooth shading, a checker texture and some noise.
Bytes Picture() {
  std::mt19937 rng(42);
  Bytes rgb(size_t(kWidth) * kHeight * 3);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      for (int c = 0; c < 3; ++c)
        rgb[(size_t(y) * kWidth + x) * 3 + c] =
            uint8_t((x * (c + 1) / 7 + y / 3 + ((x / 40 + y / 40) % 2) * 30 + int(rng() % 12)) & 0xff);
  return rgb;
}

Bytes Encode(Kind kind) {
  static const Bytes rgb = Picture();
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &out, &size);
  cinfo.image_width = kWidth;
  cinfo.image_height = kHeight;
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 85, TRUE);
  if (kind == Baseline444)
    for (int i = 0; i < 3; ++i) cinfo.comp_info[i].h_samp_factor = cinfo.comp_info[i].v_samp_factor = 1;
  if (kind == Progressive) jpeg_simple_progression(&cinfo);
  if (kind == Grey) jpeg_set_colorspace(&cinfo, JCS_GRAYSCALE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPLE*>(rgb.data()) + size_t{cinfo.next_scanline} * kWidth * 3;
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  Bytes file(out, out + size);
  std::free(out);
  return file;
}

const Bytes& File(Kind kind) {
  static const Bytes files[] = {Encode(Baseline420), Encode(Baseline444), Encode(Progressive), Encode(Grey)};
  return files[kind];
}

long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

void CountFaults(benchmark::State& state, long before) {
  state.counters["faults_per_load"] =
      benchmark::Counter(double(MinorFaults() - before), benchmark::Counter::kAvgIterations);
}

int64_t PixelBytes(Kind kind) { return int64_t{kWidth} * kHeight * (kind == Grey ? 1 : 3); }

// Whether the library's result holds plain libjpeg-turbo's decoding of the file (RGB for
// colour, the grey levels for grey).
bool SamePixels(Kind kind) {
  const Bytes& file = File(kind);
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr errors{};
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
  jpeg_read_header(&cinfo, TRUE);
  cinfo.out_color_space = kind == Grey ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_start_decompress(&cinfo);
  const size_t channels = size_t(cinfo.output_components), width = cinfo.output_width, height = cinfo.output_height;
  Bytes reference(width * height * channels);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = reference.data() + width * channels * cinfo.output_scanline;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);

  ImageSetDisplayDepth(16);
  HGLOBAL dib = nullptr, palette = nullptr;
  if (ImageLoadFile(nullptr, file.data(), static_cast<uint32_t>(file.size()), &dib, &palette, nullptr) !=
      IMAGE_FINISHED)
    return false;
  const auto* data = static_cast<const uint8_t*>(ImageGlobalLock(dib));
  BITMAPINFOHEADER header;
  std::memcpy(&header, data, sizeof header);
  const size_t stride = (width * channels + 3) & ~size_t{3};
  bool same =
      header.biWidth == int32_t(width) && header.biHeight == int32_t(height) && header.biBitCount == channels * 8;
  for (size_t y = 0; same && y < height; ++y) {
    const uint8_t* ours = data + IMAGELIB_DIB_BITS_OFFSET + stride * (height - 1 - y);
    const uint8_t* theirs = reference.data() + width * channels * y;
    for (size_t x = 0; same && x < width; ++x)
      same = channels == 1 ? ours[x] == theirs[x]
                           : ours[3 * x] == theirs[3 * x + 2] && ours[3 * x + 1] == theirs[3 * x + 1] &&
                                 ours[3 * x + 2] == theirs[3 * x];
  }
  ImageGlobalUnlock(dib);
  ImageLoadCleanup(&dib, &palette);
  return same;
}

void BM_ImageLib(benchmark::State& state) {
  const auto kind = static_cast<Kind>(state.range(0));
  const Bytes& file = File(kind);
  if (!SamePixels(kind)) return state.SkipWithError("the library's pixels differ from libjpeg-turbo's");
  ImageSetDisplayDepth(16);
  const long faults = MinorFaults();
  for (auto _ : state) {
    HGLOBAL dib = nullptr, palette = nullptr;
    if (ImageLoadFile(nullptr, file.data(), static_cast<uint32_t>(file.size()), &dib, &palette, nullptr) !=
        IMAGE_FINISHED)
      state.SkipWithError("load failed");
    benchmark::DoNotOptimize(dib);
    ImageLoadCleanup(&dib, &palette);
  }
  CountFaults(state, faults);
  state.SetBytesProcessed(state.iterations() * PixelBytes(kind));
}

// Plain libjpeg-turbo with its own memory source: RGB for colour, grey for grey, as the library
// asks of it, into a fresh result per load (not zeroed), as the library allocates one.
void BM_Libjpeg(benchmark::State& state) {
  const auto kind = static_cast<Kind>(state.range(0));
  const Bytes& file = File(kind);
  if (!SamePixels(kind)) return state.SkipWithError("the library's pixels differ from libjpeg-turbo's");
  const long faults = MinorFaults();
  for (auto _ : state) {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = kind == Grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_start_decompress(&cinfo);
    const size_t stride = size_t{cinfo.output_width} * cinfo.output_components;
    std::unique_ptr<uint8_t[]> pixels(new uint8_t[stride * cinfo.output_height]);
    while (cinfo.output_scanline < cinfo.output_height) {
      JSAMPROW row = pixels.get() + stride * cinfo.output_scanline;
      jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    benchmark::DoNotOptimize(pixels.get());
  }
  CountFaults(state, faults);
  state.SetBytesProcessed(state.iterations() * PixelBytes(kind));
}

void Kinds(benchmark::internal::Benchmark* b) {
  for (int kind : {Baseline420, Baseline444, Progressive, Grey}) b->Arg(kind);
}

BENCHMARK(BM_ImageLib)->Apply(Kinds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Libjpeg)->Apply(Kinds)->Unit(benchmark::kMillisecond);

}  // namespace
