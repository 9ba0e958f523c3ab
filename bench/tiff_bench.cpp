// TIFF decoding from memory: the library's one-call load against libtiff reading the same
// file's strips (TIFFReadEncodedStrip) through a memory client. Pictures are written once by
// libtiff in each compression the reader supports.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <tiffio.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <vector>

#include "imagelib.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr uint32_t kWidth = 1024;
constexpr uint32_t kHeight = 768;

struct Setting {
  uint16_t compression;
  uint16_t predictor;
  uint16_t planar;
  uint32_t rowsPerStrip;
};

// A photograph-like picture: smooth gradients with a little noise.
Bytes MakeFile(const Setting& s) {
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

// The library allocates its stream copy and result afresh for every load, libtiff here reuses
// one output buffer. Keeping freed memory in the process times both on warm pages, so that
// the figures compare decoding rather than the system's page faults.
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
};
const char* const kNames[] = {"none", "packbits", "lzw", "lzw_predictor", "lzw_planar", "lzw_rows1"};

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

void BM_ImageLib(benchmark::State& state) {
  const Bytes& file = File(static_cast<size_t>(state.range(0)));
  state.SetLabel(kNames[state.range(0)]);
  for (auto _ : state) {
    HGLOBAL dib = nullptr, palette = nullptr;
    const int32_t answer = ImageLoadFile(nullptr, file.data(), static_cast<uint32_t>(file.size()), &dib, &palette, nullptr);
    if (answer != IMAGE_FINISHED) state.SkipWithError("load failed");
    ImageLoadCleanup(&dib, &palette);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 3);
}

void BM_Libtiff(benchmark::State& state) {
  const Bytes& file = File(static_cast<size_t>(state.range(0)));
  state.SetLabel(kNames[state.range(0)]);
  TIFFSetWarningHandler(nullptr);
  std::vector<uint8_t> pixels(kWidth * kHeight * 3);
  for (auto _ : state) {
    Memory memory{&file, 0};
    TIFF* tiff = TIFFClientOpen("memory", "rm", &memory, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc, MapProc,
                                UnmapProc);
    const tstrip_t strips = TIFFNumberOfStrips(tiff);
    const tmsize_t stripSize = TIFFStripSize(tiff);
    uint8_t* out = pixels.data();
    for (tstrip_t s = 0; s < strips; ++s) {
      const tmsize_t n = TIFFReadEncodedStrip(tiff, s, out, stripSize);
      if (n < 0) state.SkipWithError("libtiff failed");
      out += n;
    }
    benchmark::DoNotOptimize(pixels.data());
    TIFFClose(tiff);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 3);
}

}  // namespace

BENCHMARK(BM_ImageLib)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Libtiff)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);
