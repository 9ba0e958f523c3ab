// JPEG decoding through the image library's one-call loader against plain libjpeg-turbo on the
// same files from memory. Both do the same work, and say so in their label: from the file in
// memory to 24-bit pixels (the library on a true-colour display; grey stays grey) in a fresh
// result per load; the library's figure includes its whole load (the result DIB and its
// palette), libjpeg's its decompressor's set-up. The sides run in interleaved rounds
// (bench/Interleaved.h), timed by CPU time. Before it is timed, each case checks that both
// sides give the same pixels.
//
// These warm figures keep freed memory in the process (mallopt), so both sides decode on warm
// pages. A progressive load holds libjpeg's coefficients (about as large as the result)
// besides the result; with glibc's own settings, freed together they pass its trimming
// threshold, so the pages go back to the system and the next load faults them in afresh.
// BM_FreshProcess shows that cold case apart: a 1920 x 1080 progressive picture loaded twelve
// times in a fresh process, with glibc's settings and with the player's (app/HeapSettings),
// the first, second and warm (median of the last eight) loads in CPU time and page faults.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "FreshProcess.h"
#include "Interleaved.h"
#include "app/HeapSettings.h"
#include "imagelib.h"

namespace {

using Bytes = std::vector<uint8_t>;

void KeepHeap() {
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
}

enum Kind { Baseline420, Baseline444, Progressive, Grey };
constexpr int kWidth = 1200, kHeight = 900;
const char* const kKindNames[] = {"baseline_420", "baseline_444", "progressive", "grey"};

// A photo-like picture: smooth shading, a checker texture and some noise.
Bytes Picture(int width, int height) {
  std::mt19937 rng(42);
  Bytes rgb(size_t(width) * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c)
        rgb[(size_t(y) * width + x) * 3 + c] =
            uint8_t((x * (c + 1) / 7 + y / 3 + ((x / 40 + y / 40) % 2) * 30 + int(rng() % 12)) & 0xff);
  return rgb;
}

Bytes Encode(Kind kind, int kWidth = 1200, int kHeight = 900) {
  const Bytes rgb = Picture(kWidth, kHeight);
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

bool LoadOurs(const Bytes& file) {
  HGLOBAL dib = nullptr, palette = nullptr;
  const bool ok = ImageLoadFile(nullptr, file.data(), static_cast<uint32_t>(file.size()), &dib, &palette, nullptr) ==
                  IMAGE_FINISHED;
  benchmark::DoNotOptimize(dib);
  ImageLoadCleanup(&dib, &palette);
  return ok;
}

// Plain libjpeg-turbo with its own memory source: RGB for colour, grey for grey, as the library
// asks of it, into a fresh result per load (not zeroed), as the library allocates one.
bool LoadLibjpeg(const Bytes& file, bool grey) {
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr errors{};
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
  jpeg_read_header(&cinfo, TRUE);
  cinfo.out_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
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
  return true;
}

void BM_Jpeg(benchmark::State& state) {
  KeepHeap();
  const auto kind = static_cast<Kind>(state.range(0));
  const Bytes& file = File(kind);
  if (!SamePixels(kind)) return state.SkipWithError("the library's pixels differ from libjpeg-turbo's");
  ImageSetDisplayDepth(16);
  interleaved::Run(
      state, std::string(kKindNames[kind]) + ": same work: file in memory to fresh 24-bit pixels (grey: 8)",
      [&] { return LoadOurs(file); }, [&] { return LoadLibjpeg(file, kind == Grey); });
  state.SetBytesProcessed(state.iterations() * PixelBytes(kind));
}

BENCHMARK(BM_Jpeg)->DenseRange(Baseline420, Grey)->UseManualTime()->Unit(benchmark::kMillisecond);

// The fresh-process case: twelve loads of one file by the library, with glibc's settings or
// the player's.
void LoadTwelve(const char* path, bool player_heap) {
  if (player_heap) TunePlayerHeap();
  std::FILE* in = path ? std::fopen(path, "rb") : nullptr;
  if (!in) return;
  Bytes file;
  for (int c; (c = std::fgetc(in)) != EOF;) file.push_back(uint8_t(c));
  std::fclose(in);
  ImageSetDisplayDepth(16);
  std::vector<freshprocess::Sample> samples;
  for (int i = 0; i < 12; ++i) samples.push_back(freshprocess::Measure([&] { LoadOurs(file); }));
  freshprocess::Print(samples);
}
const freshprocess::FreshProcessCase kGlibcChild("jpeg-glibc", [](const char* path) { LoadTwelve(path, false); });
const freshprocess::FreshProcessCase kPlayerChild("jpeg-player", [](const char* path) { LoadTwelve(path, true); });

void BM_FreshProcess(benchmark::State& state) {
  char path[] = "/tmp/jpeg_bench_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return state.SkipWithError("no temporary file");
  const Bytes file = Encode(Progressive, 1920, 1080);
  const bool written = write(fd, file.data(), file.size()) == ssize_t(file.size());
  close(fd);
  if (!written) return state.SkipWithError("no temporary file");
  const char* const modes[] = {"glibc", "player"};
  std::vector<double> first[2], second[2], warm[2], second_ratio[2], first_ratio[2], second_faults[2];
  int round = 0;
  for (auto _ : state) {
    for (int turn = 0; turn < 2; ++turn) {
      const int mode = (turn + round) % 2;
      const auto samples = freshprocess::RunChild(std::string("jpeg-") + modes[mode], path);
      if (samples.size() != 12) {
        state.SkipWithError("the child process failed");
        break;
      }
      std::vector<double> rest;
      for (size_t i = 4; i < samples.size(); ++i) rest.push_back(samples[i].seconds);
      const double warm_time = freshprocess::Median(rest);
      first[mode].push_back(samples[0].seconds * 1e3);
      second[mode].push_back(samples[1].seconds * 1e3);
      warm[mode].push_back(warm_time * 1e3);
      first_ratio[mode].push_back(samples[0].seconds / warm_time);
      second_ratio[mode].push_back(samples[1].seconds / warm_time);
      second_faults[mode].push_back(double(samples[1].faults));
    }
    ++round;
  }
  std::remove(path);
  for (int mode = 0; mode < 2; ++mode) {
    const std::string m = modes[mode];
    state.counters[m + "_first_ms"] = freshprocess::Median(first[mode]);
    state.counters[m + "_second_ms"] = freshprocess::Median(second[mode]);
    state.counters[m + "_warm_ms"] = freshprocess::Median(warm[mode]);
    state.counters[m + "_second_faults"] = freshprocess::Median(second_faults[mode]);
    freshprocess::MinMedMax(state, m + "_second_per_warm", second_ratio[mode]);
    freshprocess::MinMedMax(state, m + "_first_per_warm", first_ratio[mode]);
  }
  state.SetLabel("progressive 1920x1080, library only, fresh process per round: cold and warm loads");
}

BENCHMARK(BM_FreshProcess)->Iterations(7)->Unit(benchmark::kMillisecond);

}  // namespace
