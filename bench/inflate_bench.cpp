// The library's inflate against zlib's on the same streams: PNG-like filtered image rows and
// text, compressed by zlib at levels 1, 6 and 9. Throughput is counted in output bytes.
//
// Both sides do the same work, and say so in their label: the deflate data of a zlib stream
// into a buffer of the known size, without checking the Adler-32 checksum (the library does not
// check it; zlib reads the data raw, past the two header bytes), with the decompressor set up
// once and reset for each stream. They run in interleaved rounds (bench/Interleaved.h), timed
// by CPU time. BM_OwnSink shows the library's form for the PNG reader, pieces handed to a
// consumer, alone.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Interleaved.h"
#include "imagelib/Inflate.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A 1200 x 900 RGB photo-like image (smooth shading, texture and noise), each row filtered
// with the PNG filter an encoder would likely choose (Sub, Up or Paeth) behind its type byte.
Bytes FilteredImage() {
  const int width = 1200, height = 900, bpp = 3;
  std::mt19937 rng(42);
  std::vector<uint8_t> pixels(size_t(width) * height * bpp);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < bpp; ++c) {
        int v = (x * (c + 1) / 7 + y / 3 + ((x / 40 + y / 40) % 2) * 30 + int(rng() % 6)) & 0xff;
        pixels[(size_t(y) * width + x) * bpp + c] = uint8_t(v);
      }
  Bytes out;
  const size_t stride = size_t(width) * bpp;
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = &pixels[y * stride];
    const uint8_t* up = y > 0 ? row - stride : nullptr;
    int filter = y == 0 ? 1 : (y % 3 == 0 ? 2 : 4);
    out.push_back(uint8_t(filter));
    for (size_t i = 0; i < stride; ++i) {
      int a = i >= bpp ? row[i - bpp] : 0, b = up ? up[i] : 0, c = (up && i >= bpp) ? up[i - bpp] : 0;
      int pred = 0;
      if (filter == 1) {
        pred = a;
      } else if (filter == 2) {
        pred = b;
      } else {
        int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
        pred = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
      }
      out.push_back(uint8_t(row[i] - pred));
    }
  }
  return out;
}

// About 3 MB of prose-like text from a vocabulary of a few thousand made-up words.
Bytes Text() {
  std::mt19937 rng(7);
  const char* syllables[] = {"ka", "lo", "mi", "ren", "sto", "vu", "tha", "ne", "qui", "bel", "or", "an", "es", "ti"};
  std::vector<Bytes> words(3000);
  for (Bytes& w : words)
    for (int s = 0, n = 1 + int(rng() % 4); s < n; ++s) {
      const char* syllable = syllables[rng() % std::size(syllables)];
      w.insert(w.end(), syllable, syllable + std::strlen(syllable));
    }
  std::geometric_distribution<int> pick(0.004);
  Bytes out;
  while (out.size() < 3'000'000) {
    const Bytes& w = words[size_t(pick(rng)) % words.size()];
    out.insert(out.end(), w.begin(), w.end());
    if (rng() % 12 == 0) out.push_back('.');
    out.push_back(rng() % 12 == 0 ? '\n' : ' ');
  }
  return out;
}

struct Corpus {
  Bytes data;
  Bytes stream;
};

const Corpus& Get(int kind, int level) {
  static std::vector<Corpus> cache(2 * 10);
  Corpus& c = cache[size_t(kind * 10 + level)];
  if (c.data.empty()) {
    c.data = kind == 0 ? FilteredImage() : Text();
    uLongf size = compressBound(uLong(c.data.size()));
    c.stream.resize(size);
    compress2(c.stream.data(), &size, c.data.data(), uLong(c.data.size()), level);
    c.stream.resize(size);
  }
  return c;
}

void Label(benchmark::State& state, const Corpus& c, int kind, int level, const std::string& more = "") {
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(c.data.size()));
  state.SetLabel(std::string(kind == 0 ? "image" : "text") + " level " + std::to_string(level) + " ratio " +
                 std::to_string(double(c.data.size()) / double(c.stream.size())).substr(0, 4) + more);
}

void BM_Inflate(benchmark::State& state) {
  int kind = int(state.range(0)), level = int(state.range(1));
  const Corpus& c = Get(kind, level);
  Bytes ours, theirs(c.data.size());
  if (!imagelib::InflateZlib(c.stream, ours, c.data.size()).Ok() || ours != c.data)
    return state.SkipWithError("inflate gives other bytes than zlib");
  z_stream zlib{};
  if (inflateInit2(&zlib, -15) != Z_OK) return state.SkipWithError("zlib failed");
  interleaved::Run(
      state, "", [&] { return imagelib::InflateZlib(c.stream, ours, c.data.size()).Ok(); },
      [&] {
        inflateReset(&zlib);
        zlib.next_in = const_cast<Bytef*>(c.stream.data() + 2);
        zlib.avail_in = uInt(c.stream.size() - 2);
        zlib.next_out = theirs.data();
        zlib.avail_out = uInt(theirs.size());
        return inflate(&zlib, Z_FINISH) == Z_STREAM_END && zlib.avail_out == 0;
      });
  inflateEnd(&zlib);
  Label(state, c, kind, level, ": same work: deflate data to a buffer of known size, no Adler-32 check, set up once");
}

// The form the PNG reader uses: pieces handed to a consumer, here copied into a buffer.
class CopySink : public imagelib::InflateSink {
 public:
  explicit CopySink(Bytes& out) : out_(out) {}
  void Write(std::span<const uint8_t> bytes) override {
    std::memcpy(out_.data() + at_, bytes.data(), std::min(bytes.size(), out_.size() - at_));
    at_ += bytes.size();
  }

 private:
  Bytes& out_;
  size_t at_ = 0;
};

void BM_OwnSink(benchmark::State& state) {
  int kind = int(state.range(0)), level = int(state.range(1));
  const Corpus& c = Get(kind, level);
  Bytes out(c.data.size());
  for (auto _ : state) {
    CopySink sink(out);
    if (!imagelib::InflateZlib(c.stream, sink, c.data.size()).Ok()) state.SkipWithError("inflate failed");
    benchmark::DoNotOptimize(out.data());
  }
  Label(state, c, kind, level);
}

void Args(benchmark::internal::Benchmark* b) {
  for (int kind : {0, 1})
    for (int level : {1, 6, 9}) b->Args({kind, level});
}

}  // namespace

BENCHMARK(BM_Inflate)->Apply(Args)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OwnSink)->Apply(Args)->Unit(benchmark::kMillisecond);
