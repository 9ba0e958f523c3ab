// TIFF decoding from memory: the library's one-call load against libtiff on the same files as
// ImageMagick's `convert` writes them (its own strip layout: about 1 MB a strip), made at start
// in a temporary folder: a photograph-like picture uncompressed, in PackBits and in LZW with
// and without the predictor, a smooth gradient in LZW with the predictor, and small pictures.
//
// Both sides do the same work and say so in their label: from the file in memory to a
// bottom-up, blue-first DIB with padded rows in a fresh result per load. libtiff reads through
// a memory client that maps the file (so it decodes from the file's bytes without copying
// strips), strip by strip (TIFFReadEncodedStrip) into one strip buffer, whose rows go to the
// DIB through the same row conversion the library uses. The sides run in interleaved rounds
// (bench/Interleaved.h), timed by CPU time. Freed memory is kept in the process (mallopt), so
// both decode on warm pages; before it is timed, each case checks that the library's pixels
// are libtiff's RGBA reading of the file.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <tiffio.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Interleaved.h"
#include "imagelib.h"
#include "imagelib/RedBlueSwap.h"

namespace {

using Bytes = std::vector<uint8_t>;

const bool kWarmHeap = [] {
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
  return true;
}();

struct Case {
  const char* name;
  const char* source;  // "photo", "photo-small" or an ImageMagick picture
  const char* options;
};

const Case kCases[] = {
    {"photo_none", "photo", "-compress None"},
    {"photo_packbits", "photo", "-compress RLE"},
    {"photo_lzw", "photo", "-compress LZW"},
    {"photo_lzw_predictor", "photo", "-compress LZW -define tiff:predictor=2"},
    {"gradient_lzw_predictor", "gradient:#1040c0-#f0a020", "-compress LZW -define tiff:predictor=2"},
    {"small_none", "photo-small", "-compress None"},
    {"small_packbits", "photo-small", "-compress RLE"},
    {"small_lzw_predictor", "photo-small", "-compress LZW -define tiff:predictor=2"},
};
constexpr int kCaseCount = static_cast<int>(std::size(kCases));

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A photograph-like picture as a binary PPM: smooth gradients with a little noise.
void WritePhoto(const std::string& path, int width, int height) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << width << ' ' << height << "\n255\n";
  uint32_t seed = 1;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      seed = seed * 1103515245 + 12345;
      const int noise = (seed >> 16) % 5;
      const char rgb[3] = {char(x / 4 + noise), char(y / 3 + noise), char((x + y) / 8)};
      out.write(rgb, 3);
    }
}

// The files, written once by ImageMagick into a temporary folder that is removed again.
const std::vector<Bytes>& Files() {
  static const std::vector<Bytes> files = [] {
    std::vector<Bytes> all(kCaseCount);
    char folder[] = "/tmp/tiff_bench_XXXXXX";
    if (!mkdtemp(folder)) return all;
    const std::string dir = folder;
    WritePhoto(dir + "/photo.ppm", 1024, 768);
    WritePhoto(dir + "/photo-small.ppm", 160, 120);
    for (int i = 0; i < kCaseCount; ++i) {
      const Case& c = kCases[i];
      const std::string source = std::strncmp(c.source, "photo", 5) == 0
                                     ? dir + "/" + c.source + ".ppm"
                                     : std::string("-size 1024x768 '") + c.source + "'";
      const std::string out = dir + "/" + c.name + ".tif";
      const std::string command =
          "convert " + source + " -depth 8 -type TrueColor " + c.options + " '" + out + "' 2>/dev/null";
      if (std::system(command.c_str()) == 0) all[i] = ReadFile(out);
      std::remove(out.c_str());
    }
    std::remove((dir + "/photo.ppm").c_str());
    std::remove((dir + "/photo-small.ppm").c_str());
    rmdir(folder);
    return all;
  }();
  return files;
}

struct Memory {
  const Bytes* data;
  toff_t position;
};

tsize_t ReadProc(thandle_t h, tdata_t buffer, tsize_t size) {
  auto* m = static_cast<Memory*>(h);
  const toff_t left = m->position < m->data->size() ? m->data->size() - m->position : 0;
  const tsize_t n = static_cast<tsize_t>(std::min<toff_t>(left, static_cast<toff_t>(size)));
  std::memcpy(buffer, m->data->data() + m->position, static_cast<size_t>(n));
  m->position += static_cast<toff_t>(n);
  return n;
}
tsize_t WriteProc(thandle_t, tdata_t, tsize_t) { return 0; }
toff_t SeekProc(thandle_t h, toff_t offset, int whence) {
  auto* m = static_cast<Memory*>(h);
  if (whence == SEEK_SET) m->position = offset;
  if (whence == SEEK_CUR) m->position += offset;
  if (whence == SEEK_END) m->position = m->data->size() + offset;
  return m->position;
}
int CloseProc(thandle_t) { return 0; }
toff_t SizeProc(thandle_t h) { return static_cast<Memory*>(h)->data->size(); }
// The file is already in memory: libtiff reads strips where they lie.
int MapProc(thandle_t h, tdata_t* base, toff_t* size) {
  auto* m = static_cast<Memory*>(h);
  *base = const_cast<uint8_t*>(m->data->data());
  *size = m->data->size();
  return 1;
}
void UnmapProc(thandle_t, tdata_t, toff_t) {}

TIFF* OpenMemory(Memory& memory) {
  return TIFFClientOpen("memory", "rM", &memory, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc, MapProc,
                        UnmapProc);
}

// Whether the library's result holds libtiff's RGBA reading of the file.
bool SamePixels(const Bytes& file) {
  TIFFSetWarningHandler(nullptr);
  Memory memory{&file, 0};
  TIFF* tiff = OpenMemory(memory);
  if (!tiff) return false;
  uint32_t width = 0, height = 0;
  TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
  std::vector<uint32_t> raster(size_t{width} * height);
  const bool read = TIFFReadRGBAImageOriented(tiff, width, height, raster.data(), ORIENTATION_TOPLEFT, 0) != 0;
  TIFFClose(tiff);
  HGLOBAL dib = nullptr, palette = nullptr;
  if (!read || ImageLoadFile(nullptr, file.data(), static_cast<uint32_t>(file.size()), &dib, &palette, nullptr) !=
                   IMAGE_FINISHED)
    return false;
  const auto* bits = static_cast<const uint8_t*>(ImageGlobalLock(dib)) + IMAGELIB_DIB_BITS_OFFSET;
  const size_t stride = (size_t{width} * 3 + 3) & ~size_t{3};
  bool same = true;
  for (uint32_t y = 0; same && y < height; ++y)
    for (uint32_t x = 0; same && x < width; ++x) {
      const uint32_t rgba = raster[size_t{y} * width + x];
      const uint8_t* bgr = bits + (height - 1 - y) * stride + 3 * x;
      same = bgr[0] == TIFFGetB(rgba) && bgr[1] == TIFFGetG(rgba) && bgr[2] == TIFFGetR(rgba);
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

// libtiff's strips into a DIB as the library makes it: rows bottom-up, blue first, padded to
// four bytes (RGB files of 8-bit samples, as ImageMagick writes these).
bool LoadLibtiff(const Bytes& file) {
  Memory memory{&file, 0};
  TIFF* tiff = OpenMemory(memory);
  if (!tiff) return false;
  uint32_t width = 0, height = 0, rows_per_strip = 0;
  TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rows_per_strip);
  rows_per_strip = std::min(rows_per_strip, height);
  const size_t row_bytes = size_t{width} * 3, stride = (row_bytes + 3) & ~size_t{3};
  const tmsize_t strip_size = TIFFStripSize(tiff);
  std::unique_ptr<uint8_t[]> strip(new uint8_t[size_t(strip_size)]);
  // A fresh result per load, as the library allocates one (not zeroed: every byte is written).
  std::unique_ptr<uint8_t[]> dib(new uint8_t[IMAGELIB_DIB_BITS_OFFSET + stride * height]);
  bool ok = true;
  for (tstrip_t s = 0; ok && s < TIFFNumberOfStrips(tiff); ++s) {
    ok = TIFFReadEncodedStrip(tiff, s, strip.get(), strip_size) >= 0;
    const uint32_t first = s * rows_per_strip, rows = std::min(rows_per_strip, height - first);
    for (uint32_t r = 0; ok && r < rows; ++r) {
      uint8_t* to = dib.get() + IMAGELIB_DIB_BITS_OFFSET + (height - 1 - first - r) * stride;
      imagelib::RgbToBgr(strip.get() + r * row_bytes, to, width);
      std::memset(to + row_bytes, 0, stride - row_bytes);
    }
  }
  benchmark::DoNotOptimize(dib.get());
  TIFFClose(tiff);
  return ok;
}

void BM_Tiff(benchmark::State& state) {
  const Case& c = kCases[state.range(0)];
  const Bytes& file = Files()[static_cast<size_t>(state.range(0))];
  if (file.empty()) return state.SkipWithError("ImageMagick's convert could not write the file");
  if (!SamePixels(file)) return state.SkipWithError("the library's pixels differ from libtiff's");
  TIFFSetWarningHandler(nullptr);
  interleaved::Run(
      state, std::string(c.name) + ": same work: file in memory to a fresh bottom-up BGR DIB",
      [&] { return LoadOurs(file); }, [&] { return LoadLibtiff(file); });
}

}  // namespace

BENCHMARK(BM_Tiff)->DenseRange(0, kCaseCount - 1)->UseManualTime()->Unit(benchmark::kMicrosecond);
