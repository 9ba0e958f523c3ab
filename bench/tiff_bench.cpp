// TIFF decoding from memory: the library's one-call load against libtiff reading the same
// file's strips (TIFFReadEncodedStrip) through a memory client, each into a fresh result per
// load. Pictures are written once by libtiff in each compression the reader supports, large
// and small; before it is timed, each case checks that both sides give the same pixels.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <tiffio.h>

#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "imagelib.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Setting {
  uint16_t compression;
  uint16_t predictor;
  uint16_t planar;
  uint32_t rowsPerStrip;
  uint32_t width = 1024, height = 768;
};

// A photograph-like picture: smooth gradients with a little noise.
Bytes MakeFile(const Setting& s) {
  const uint32_t kWidth = s.width, kHeight = s.height;
  char path[64];
  std::snprintf(path, sizeof path, "/tmp/tiff_bench_%d.tif", static_cast<int>(getpid()));
  TIFF* tiff = TIFFOpen(path, "w");
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kWidth);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kHeight);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, s.planar);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, s.compression);
  if (s.compression == COMPRESSION_LZW) TIFFSetField(tiff, TIFFTAG_PREDICTOR, s.predictor);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, s.rowsPerStrip);
  uint32_t seed = 1;
  std::vector<uint8_t> row(kWidth * 3);
  const int planes = s.planar == PLANARCONFIG_SEPARATE ? 3 : 1;
  for (int plane = 0; plane < planes; ++plane) {
    for (uint32_t y = 0; y < kHeight; ++y) {
      for (uint32_t x = 0; x < kWidth; ++x) {
        seed = seed * 1103515245 + 12345;
        const int noise = (seed >> 16) % 5;
        const uint8_t rgb[3] = {uint8_t(x / 4 + noise), uint8_t(y / 3 + noise), uint8_t((x + y) / 8)};
        if (planes == 1)
          std::memcpy(&row[x * 3], rgb, 3);
        else
          row[x] = rgb[plane];
      }
      TIFFWriteScanline(tiff, row.data(), y, static_cast<uint16_t>(plane));
    }
  }
  TIFFClose(tiff);
  std::ifstream in(path, std::ios::binary);
  Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(path);
  return bytes;
}

// Both sides allocate their result afresh for every load. Keeping freed memory in the process
// times both on warm pages, so that the figures compare decoding rather than the system's page
// faults.
const bool kWarmHeap = [] {
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
  return true;
}();

const Setting kSettings[] = {
    {COMPRESSION_NONE, 1, PLANARCONFIG_CONTIG, 8},
    {COMPRESSION_PACKBITS, 1, PLANARCONFIG_CONTIG, 8},
    {COMPRESSION_LZW, 1, PLANARCONFIG_CONTIG, 8},
    {COMPRESSION_LZW, 2, PLANARCONFIG_CONTIG, 8},
    {COMPRESSION_LZW, 2, PLANARCONFIG_SEPARATE, 8},
    {COMPRESSION_LZW, 1, PLANARCONFIG_CONTIG, 1},
    {COMPRESSION_NONE, 1, PLANARCONFIG_CONTIG, 8, 160, 120},
    {COMPRESSION_PACKBITS, 1, PLANARCONFIG_CONTIG, 8, 160, 120},
    {COMPRESSION_LZW, 2, PLANARCONFIG_CONTIG, 8, 160, 120},
};
const char* const kNames[] = {"none",          "packbits",         "lzw",
                              "lzw_predictor", "lzw_planar",       "lzw_rows1",
                              "none_160x120",  "packbits_160x120", "lzw_predictor_160x120"};
constexpr int kSettingCount = static_cast<int>(std::size(kSettings));

const Bytes& File(size_t index) {
  static std::vector<Bytes> files = [] {
    std::vector<Bytes> all;
    for (const Setting& s : kSettings) all.push_back(MakeFile(s));
    return all;
  }();
  return files[index];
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
int MapProc(thandle_t, tdata_t*, toff_t*) { return 0; }
void UnmapProc(thandle_t, tdata_t, toff_t) {}

TIFF* OpenMemory(Memory& memory) {
  return TIFFClientOpen("memory", "rm", &memory, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc, MapProc,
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

int64_t PixelBytes(const Setting& s) { return int64_t{s.width} * s.height * 3; }

void BM_ImageLib(benchmark::State& state) {
  const Setting& setting = kSettings[state.range(0)];
  const Bytes& file = File(static_cast<size_t>(state.range(0)));
  state.SetLabel(kNames[state.range(0)]);
  if (!SamePixels(file)) return state.SkipWithError("the library's pixels differ from libtiff's");
  for (auto _ : state) {
    HGLOBAL dib = nullptr, palette = nullptr;
    const int32_t answer =
        ImageLoadFile(nullptr, file.data(), static_cast<uint32_t>(file.size()), &dib, &palette, nullptr);
    if (answer != IMAGE_FINISHED) state.SkipWithError("load failed");
    ImageLoadCleanup(&dib, &palette);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * PixelBytes(setting));
}

void BM_Libtiff(benchmark::State& state) {
  const Setting& setting = kSettings[state.range(0)];
  const Bytes& file = File(static_cast<size_t>(state.range(0)));
  state.SetLabel(kNames[state.range(0)]);
  if (!SamePixels(file)) return state.SkipWithError("the library's pixels differ from libtiff's");
  TIFFSetWarningHandler(nullptr);
  for (auto _ : state) {
    Memory memory{&file, 0};
    TIFF* tiff = OpenMemory(memory);
    const tstrip_t strips = TIFFNumberOfStrips(tiff);
    const tmsize_t stripSize = TIFFStripSize(tiff);
    // A fresh result per load, as the library allocates one (not zeroed: both write every row).
    std::unique_ptr<uint8_t[]> pixels(new uint8_t[size_t(strips) * size_t(stripSize)]);
    uint8_t* out = pixels.get();
    for (tstrip_t s = 0; s < strips; ++s) {
      const tmsize_t n = TIFFReadEncodedStrip(tiff, s, out, stripSize);
      if (n < 0) state.SkipWithError("libtiff failed");
      out += n;
    }
    benchmark::DoNotOptimize(pixels.get());
    TIFFClose(tiff);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * PixelBytes(setting));
}

}  // namespace

BENCHMARK(BM_ImageLib)->DenseRange(0, kSettingCount - 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Libtiff)->DenseRange(0, kSettingCount - 1)->Unit(benchmark::kMicrosecond);
