// PNG decoding from memory: the image library's reader (the whole one-call load, DIB included)
// side by side with libpng (rows in libpng's own layout) on the same files. The files are:
// - a photograph and a screenshot as ImageMagick writes them (made at build time by
//   png_inputs.sh), the same pixels written by libpng with its default adaptive filters, and
//   the photograph once per filter type, every row with that one filter;
// - synthetic pictures of every colour type written by libpng with its default filters.
// Both sides do the same work, and say so in their label: from the file in memory to a fresh
// bottom-up DIB as the library gives it (BGR, 16-bit samples cut to 8, alpha dropped; palette
// indices; grey levels), without checking CRCs or the zlib checksum (the library checks
// neither; libpng is told not to). They run in interleaved rounds (bench/Interleaved.h), timed
// by CPU time. Before it is timed, each case checks that both decoders give the same pixels.
// Throughput is counted in image pixels; the fault counters count the pages each load first
// touches.
#include <benchmark/benchmark.h>
#include <png.h>
#include <sys/resource.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Interleaved.h"
#include "imagelib.h"
#include "tests/imagelib/PngReference.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Picture {
  uint32_t width = 0, height = 0;
  int colourType = 2, depth = 8;
  Bytes pixels;  // top-down rows in PNG sample order
};

void WriteToMemory(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}

// `filters`: 0 for libpng's default adaptive choice, else one PNG_FILTER_* mask.
Bytes Encode(const Picture& p, bool interlaced, int filters = 0) {
  const int channels = p.colourType == 2 ? 3 : p.colourType == 6 ? 4 : p.colourType == 4 ? 2 : 1;
  const size_t stride = size_t{p.width} * channels * (p.depth / 8);
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, WriteToMemory, nullptr);
  png_set_IHDR(png, info, p.width, p.height, p.depth, p.colourType,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (filters) png_set_filter(png, PNG_FILTER_TYPE_BASE, filters);
  std::vector<png_color> palette(200);
  if (p.colourType == 3) {
    for (int i = 0; i < 200; ++i) palette[i] = png_color{uint8_t(i), uint8_t(255 - i), uint8_t(i * 7)};
    png_set_PLTE(png, info, palette.data(), 200);
  }
  png_write_info(png, info);
  std::vector<png_bytep> rows(p.height);
  for (uint32_t y = 0; y < p.height; ++y) rows[y] = const_cast<uint8_t*>(p.pixels.data()) + y * stride;
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

// A photo-like picture (smooth shading, texture, noise) of the given kind.
Picture Synthetic(int colourType, int depth) {
  Picture p{1024, 768, colourType, depth, {}};
  const int channels = colourType == 2 ? 3 : colourType == 6 ? 4 : colourType == 4 ? 2 : 1;
  const int bytesPerSample = depth / 8;
  std::mt19937 rng(42);
  const size_t stride = size_t{p.width} * channels * bytesPerSample;
  p.pixels.resize(stride * p.height);
  for (uint32_t y = 0; y < p.height; ++y)
    for (uint32_t x = 0; x < p.width; ++x)
      for (int c = 0; c < channels; ++c) {
        int v = (int(x) * (c + 1) / 7 + int(y) / 3 + int((x / 40 + y / 40) % 2) * 30 + int(rng() % 6)) & 0xff;
        if (colourType == 3) v = v % 200;
        for (int b = 0; b < bytesPerSample; ++b)
          p.pixels[y * stride + (size_t{x} * channels + c) * bytesPerSample + b] = uint8_t(b == 0 ? v : rng());
      }
  return p;
}

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The RGB pixels of an 8-bit RGB file, as libpng decodes them.
Picture Pixels(const Bytes& file) {
  Picture p;
  pngref::Image image;
  if (file.empty() || !pngref::Decode(file.data(), file.size(), false, image)) return p;
  p.width = image.width;
  p.height = image.height;
  p.pixels.reserve(image.rgba.size() / 4 * 3);
  for (size_t i = 0; i < image.rgba.size(); i += 4) p.pixels.insert(p.pixels.end(), &image.rgba[i], &image.rgba[i + 3]);
  return p;
}

enum Input {
  kPhotoImageMagick,
  kPhotoLibpng,
  kPhotoNone,
  kPhotoSub,
  kPhotoUp,
  kPhotoAverage,
  kPhotoPaeth,
  kScreenshotImageMagick,
  kScreenshotLibpng,
  kRgb8,
  kRgba8,
  kPalette8,
  kGrey8,
  kRgb16,
  kRgb8Adam7,
  kRgba8Adam7,
  kInputCount
};

const std::vector<Bytes>& Files() {
  static const std::vector<Bytes> files = [] {
    std::vector<Bytes> all(kInputCount);
    const std::string folder = PNG_BENCH_INPUTS;
    all[kPhotoImageMagick] = ReadFile(folder + "/photo-imagemagick.png");
    all[kScreenshotImageMagick] = ReadFile(folder + "/screenshot-imagemagick.png");
    const Picture photo = Pixels(all[kPhotoImageMagick]), screenshot = Pixels(all[kScreenshotImageMagick]);
    if (photo.width) {
      all[kPhotoLibpng] = Encode(photo, false);
      const int single[] = {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG, PNG_FILTER_PAETH};
      for (int f = 0; f < 5; ++f) all[kPhotoNone + f] = Encode(photo, false, single[f]);
    }
    if (screenshot.width) all[kScreenshotLibpng] = Encode(screenshot, false);
    all[kRgb8] = Encode(Synthetic(2, 8), false);
    all[kRgba8] = Encode(Synthetic(6, 8), false);
    all[kPalette8] = Encode(Synthetic(3, 8), false);
    all[kGrey8] = Encode(Synthetic(0, 8), false);
    all[kRgb16] = Encode(Synthetic(2, 16), false);
    all[kRgb8Adam7] = Encode(Synthetic(2, 8), true);
    all[kRgba8Adam7] = Encode(Synthetic(6, 8), true);
    return all;
  }();
  return files;
}

// Whether the library's result holds libpng's pixels: the colour (premultiplied with the
// alpha option) or the palette index or grey level.
bool SamePixels(const Bytes& file, uint32_t options) {
  pngref::Image ref;
  if (!pngref::Decode(file.data(), file.size(), false, ref)) return false;
  if (ref.colourType == 3 && !pngref::Decode(file.data(), file.size(), true, ref)) return false;
  HGLOBAL dib = nullptr, palette = nullptr;
  if (ImageLoadFile(nullptr, file.data(), uint32_t(file.size()), &dib, &palette, &options) != IMAGE_FINISHED)
    return false;
  const auto* data = static_cast<const uint8_t*>(ImageGlobalLock(dib));
  BITMAPINFOHEADER header;
  std::memcpy(&header, data, sizeof header);
  const int bits = header.biBitCount;
  const size_t stride = ((size_t(header.biWidth) * bits + 31) / 32) * 4;
  bool same = header.biWidth == int32_t(ref.width) && header.biHeight == int32_t(ref.height);
  for (uint32_t y = 0; same && y < ref.height; ++y) {
    const uint8_t* row = data + IMAGELIB_DIB_BITS_OFFSET + stride * (ref.height - 1 - y);
    for (uint32_t x = 0; same && x < ref.width; ++x) {
      const uint8_t* c = &ref.rgba[4 * (size_t{y} * ref.width + x)];
      if (bits == 24) {
        same = row[3 * x] == c[2] && row[3 * x + 1] == c[1] && row[3 * x + 2] == c[0];
      } else if (bits == 32) {
        const uint8_t* o = row + 4 * x;
        same = o[0] == c[2] * c[3] / 255 && o[1] == c[1] * c[3] / 255 && o[2] == c[0] * c[3] / 255 && o[3] == c[3];
      } else {
        same = row[x] == (ref.colourType == 3 ? ref.index[size_t{y} * ref.width + x] : c[0]);
      }
    }
  }
  ImageGlobalUnlock(dib);
  ImageLoadCleanup(&dib, &palette);
  return same;
}

bool Usable(benchmark::State& state, const Bytes& file) {
  if (file.empty()) {
    state.SkipWithError("input missing (ImageMagick's convert not found at build time)");
    return false;
  }
  return true;
}

uint64_t PixelCount(const Bytes& file) {
  uint32_t width, height;
  std::memcpy(&width, &file[16], 4);
  std::memcpy(&height, &file[20], 4);
  return uint64_t{__builtin_bswap32(width)} * __builtin_bswap32(height);
}

bool LoadOurs(const Bytes& file, uint32_t options) {
  HGLOBAL dib = nullptr, palette = nullptr;
  uint32_t o = options;
  const bool ok = ImageLoadFile(nullptr, file.data(), uint32_t(file.size()), &dib, &palette, &o) == IMAGE_FINISHED;
  benchmark::DoNotOptimize(dib);
  ImageLoadCleanup(&dib, &palette);
  return ok;
}

// libpng into the library's result: the same DIB rows (bottom-up, padded to four bytes), blue
// first, 16-bit samples cut to 8 and alpha dropped, palette indices and grey levels as they
// are; CRCs and the zlib checksum not checked, as the library checks neither.
bool LoadLibpng(const Bytes& file) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  pngref::Reader reader{file.data(), file.size(), 0};
  png_set_read_fn(png, &reader, pngref::ReadFromMemory);
  png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
#ifdef PNG_IGNORE_ADLER32
  png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
  png_read_info(png, info);
  png_set_strip_16(png);
  png_set_strip_alpha(png);
  png_set_bgr(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const size_t rowBytes = png_get_rowbytes(png, info), stride = (rowBytes + 3) & ~size_t{3};
  const uint32_t height = png_get_image_height(png, info);
  // A fresh result per load, as the library allocates one; libpng writes every row, so only
  // the padding is cleared.
  std::unique_ptr<uint8_t[]> dib(new uint8_t[IMAGELIB_DIB_BITS_OFFSET + stride * height]);
  std::vector<png_bytep> pointers(height);
  for (uint32_t y = 0; y < height; ++y) {
    pointers[y] = dib.get() + IMAGELIB_DIB_BITS_OFFSET + stride * (height - 1 - y);
    std::memset(pointers[y] + rowBytes, 0, stride - rowBytes);
  }
  png_read_image(png, pointers.data());
  png_destroy_read_struct(&png, &info, nullptr);
  benchmark::DoNotOptimize(dib.get());
  return true;
}

void Pair(benchmark::State& state, Input input) {
  const Bytes& file = Files()[input];
  if (!Usable(state, file)) return;
  if (!SamePixels(file, 0)) return state.SkipWithError("the library's pixels differ from libpng's");
  interleaved::Run(
      state,
      "same work: file in memory to a fresh bottom-up DIB (BGR 8-bit, alpha dropped; indices; grey), "
      "no CRC or Adler-32 checks",
      [&] { return LoadOurs(file, 0); }, [&] { return LoadLibpng(file); });
  state.SetItemsProcessed(int64_t(state.iterations() * PixelCount(file)));
}

// The library alone, with premultiplied 32-bit output (libpng has no such output of its own).
void Ours(benchmark::State& state, Input input, uint32_t options) {
  const Bytes& file = Files()[input];
  if (!Usable(state, file)) return;
  if (!SamePixels(file, options)) return state.SkipWithError("the library's pixels differ from libpng's");
  for (auto _ : state)
    if (!LoadOurs(file, options)) state.SkipWithError("load failed");
  state.SetItemsProcessed(int64_t(state.iterations() * PixelCount(file)));
}

#define PNG_PAIR(name, input) BENCHMARK_CAPTURE(Pair, name, input)->UseManualTime()->Unit(benchmark::kMillisecond)

PNG_PAIR(photo_imagemagick, kPhotoImageMagick);
PNG_PAIR(photo_libpng, kPhotoLibpng);
PNG_PAIR(photo_filter_none, kPhotoNone);
PNG_PAIR(photo_filter_sub, kPhotoSub);
PNG_PAIR(photo_filter_up, kPhotoUp);
PNG_PAIR(photo_filter_average, kPhotoAverage);
PNG_PAIR(photo_filter_paeth, kPhotoPaeth);
PNG_PAIR(screenshot_imagemagick, kScreenshotImageMagick);
PNG_PAIR(screenshot_libpng, kScreenshotLibpng);
PNG_PAIR(rgb8, kRgb8);
PNG_PAIR(rgba8, kRgba8);
BENCHMARK_CAPTURE(Ours, rgba8_premultiplied, kRgba8, uint32_t{IMAGE_OPT_PNG_ALPHA})->Unit(benchmark::kMillisecond);
PNG_PAIR(palette8, kPalette8);
PNG_PAIR(grey8, kGrey8);
PNG_PAIR(rgb16, kRgb16);
PNG_PAIR(rgb8_adam7, kRgb8Adam7);
PNG_PAIR(rgba8_adam7, kRgba8Adam7);

}  // namespace
