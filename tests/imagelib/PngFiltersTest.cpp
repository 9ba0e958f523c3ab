#include "imagelib/PngFilters.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "imagelib/PngUnfilter.h"

namespace imagelib::png_filters_test {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr PngFilterPath kPaths[] = {PngFilterPath::Portable, PngFilterPath::Sse2, PngFilterPath::Ssse3};
// Bytes per pixel: sub-byte and 8-bit grey or palette, grey with alpha or 16-bit grey, RGB,
// RGBA, 16-bit RGB, 16-bit RGBA.
constexpr uint32_t kUnits[] = {1, 2, 3, 4, 6, 8};

// The predictor as PNG section 9.4 defines it, with its tie rules.
int ReferencePaeth(int left, int up, int upperLeft) {
  const int p = left + up - upperLeft;
  const int pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - upperLeft);
  if (pa <= pb && pa <= pc) return left;
  return pb <= pc ? up : upperLeft;
}

// Filters `raw` as an encoder would, with `prior` the row above.
Bytes Filter(uint8_t type, const Bytes& raw, const Bytes& prior, uint32_t unit) {
  Bytes out(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    const int left = i >= unit ? raw[i - unit] : 0, up = prior[i], upperLeft = i >= unit ? prior[i - unit] : 0;
    int predicted = 0;
    switch (type) {
      case 1: predicted = left; break;
      case 2: predicted = up; break;
      case 3: predicted = (left + up) / 2; break;
      case 4: predicted = ReferencePaeth(left, up, upperLeft); break;
      default: break;
    }
    out[i] = static_cast<uint8_t>(raw[i] - predicted);
  }
  return out;
}

// Unfilters on `path` into a row with the slack the paths may write and a guard after it that
// no path may touch. `in` and `up` are exactly `bytes` long, so reading past them is caught
// by the sanitizers.
Bytes Unfilter(PngFilterPath path, uint8_t type, const Bytes& in, const Bytes& up, uint32_t unit) {
  const auto bytes = static_cast<uint32_t>(in.size());
  Bytes out(bytes + kPngFilterSlack + 16, 0xA5);
  UnfilterPngRow(path, type, in.data(), out.data(), up.data(), bytes, unit);
  for (size_t i = bytes + kPngFilterSlack; i < out.size(); ++i) EXPECT_EQ(out[i], 0xA5) << "guard byte " << i;
  out.resize(bytes);
  return out;
}

// Samples drawn from a few values make the ties of Paeth and the rounding of Average common.
Bytes Row(std::mt19937& rng, size_t size, bool fewValues) {
  static constexpr uint8_t kValues[] = {0, 1, 2, 127, 128, 129, 253, 254, 255};
  Bytes row(size);
  for (auto& v : row) v = fewValues ? kValues[rng() % std::size(kValues)] : static_cast<uint8_t>(rng());
  return row;
}

TEST(PngFilters, EveryPathUndoesEveryFilterAtEveryPixelSizeAndWidth) {
  std::mt19937 rng(27);
  for (PngFilterPath path : kPaths) {
    if (!PngFilterPathRuns(path)) continue;
    for (uint32_t unit : kUnits)
      for (uint32_t pixels : {1u, 2u, 3u, 5u, 7u, 15u, 16u, 17u, 31u, 33u, 100u, 257u})
        for (uint8_t type = 0; type <= 4; ++type)
          for (bool fewValues : {false, true}) {
            SCOPED_TRACE(testing::Message() << "path " << int(path) << " unit " << unit << " pixels " << pixels
                                            << " filter " << int(type) << (fewValues ? " ties" : ""));
            const size_t bytes = size_t{pixels} * unit;
            const Bytes prior = Row(rng, bytes, fewValues), raw = Row(rng, bytes, fewValues);
            EXPECT_EQ(Unfilter(path, type, Filter(type, raw, prior, unit), prior, unit), raw);
            // The first row of an image or pass has zeros above it.
            const Bytes zeros(bytes, 0);
            EXPECT_EQ(Unfilter(path, type, Filter(type, raw, zeros, unit), zeros, unit), raw);
          }
  }
}

// One row in which every (left, up, upper-left) triple of byte values meets the Paeth filter:
// pixel pairs whose first pixel sets left and upper-left and whose second takes up. One byte
// per pixel runs the plain code on every path; four bytes run each path's own.
TEST(PngFilters, PaethFollowsTheDefinitionForEveryTriple) {
  for (uint32_t unit : {1u, 4u}) {
    const uint32_t pairs = (1u << 24) / unit;
    Bytes raw(size_t{pairs} * 2 * unit), prior(raw.size());
    for (uint32_t triple = 0; triple < (1u << 24); ++triple) {
      const size_t first = size_t{triple / unit} * 2 * unit + triple % unit;
      raw[first] = static_cast<uint8_t>(triple);                 // left
      prior[first] = static_cast<uint8_t>(triple >> 8);          // upper-left
      prior[first + unit] = static_cast<uint8_t>(triple >> 16);  // up
      raw[first + unit] = static_cast<uint8_t>(triple * 7);
    }
    const Bytes filtered = Filter(4, raw, prior, unit);
    for (PngFilterPath path : kPaths) {
      if (!PngFilterPathRuns(path) || (unit == 1 && path != PngFilterPath::Portable)) continue;
      SCOPED_TRACE(testing::Message() << "path " << int(path) << " unit " << unit);
      ASSERT_TRUE(Unfilter(path, 4, filtered, prior, unit) == raw);
    }
  }
}

struct RecordedRow {
  uint32_t y, x0, dx;
  Bytes bytes;
  bool operator==(const RecordedRow&) const = default;
};

class RowRecorder final : public PngRowSink {
 public:
  explicit RowRecorder(uint32_t bitsPerPixel) : bitsPerPixel_(bitsPerPixel) {}
  void Row(const uint8_t* raw, uint32_t pixels, const PngPass& pass, uint32_t y) override {
    rows.push_back({y, pass.x0, pass.dx, Bytes(raw, raw + (size_t{pixels} * bitsPerPixel_ + 7) / 8)});
  }
  std::vector<RecordedRow> rows;

 private:
  uint32_t bitsPerPixel_;
};

// A filtered stream handed over in pieces of any size (a row split anywhere, several rows in
// one piece) gives the same rows as the whole stream at once, plain and interlaced.
TEST(PngUnfilterStream, PiecesOfAnySizeGiveTheSameRows) {
  struct Case {
    uint32_t width, height, bitsPerPixel;
    bool interlaced;
  };
  const Case cases[] = {{13, 9, 24, false}, {13, 9, 32, true}, {10, 11, 8, true}, {37, 5, 2, false}, {9, 9, 64, true}};
  std::mt19937 rng(5);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " bits " << c.bitsPerPixel
                                    << (c.interlaced ? " interlaced" : ""));
    const uint64_t size = PngUnfilter::FilteredSize(c.width, c.height, c.bitsPerPixel, c.interlaced);
    Bytes stream(size);
    for (auto& b : stream) b = static_cast<uint8_t>(rng());
    // Every row's filter byte gets a valid type.
    std::vector<size_t> filterOffsets;
    {
      size_t offset = 0;
      const PngPass plain[1] = {{0, 0, 1, 1}};
      const PngPass adam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
      for (const PngPass& p :
           c.interlaced ? std::vector<PngPass>(adam7, adam7 + 7) : std::vector<PngPass>(plain, plain + 1)) {
        const uint32_t pixels = c.width > p.x0 ? (c.width - p.x0 + p.dx - 1) / p.dx : 0;
        const uint32_t rows = c.height > p.y0 ? (c.height - p.y0 + p.dy - 1) / p.dy : 0;
        if (!pixels || !rows) continue;
        for (uint32_t r = 0; r < rows; ++r) {
          filterOffsets.push_back(offset);
          offset += 1 + (size_t{pixels} * c.bitsPerPixel + 7) / 8;
        }
      }
      ASSERT_EQ(offset, size);
    }
    for (size_t offset : filterOffsets) stream[offset] %= 5;

    // The reference: plain code, a byte at a time.
    RowRecorder reference(c.bitsPerPixel);
    PngUnfilter portable(c.width, c.height, c.bitsPerPixel, c.interlaced, reference, PngFilterPath::Portable);
    for (uint8_t byte : stream) portable.Write(std::span<const uint8_t>(&byte, 1));
    ASSERT_TRUE(portable.Done());
    for (size_t piece : {size_t{2}, size_t{5}, size_t{17}, size_t{64}, stream.size()}) {
      SCOPED_TRACE(testing::Message() << "pieces of " << piece);
      RowRecorder split(c.bitsPerPixel);
      PngUnfilter unfilter(c.width, c.height, c.bitsPerPixel, c.interlaced, split, BestPngFilterPath());
      for (size_t i = 0; i < stream.size(); i += piece)
        unfilter.Write(std::span<const uint8_t>(stream).subspan(i, std::min(piece, stream.size() - i)));
      EXPECT_TRUE(unfilter.Done());
      EXPECT_EQ(split.rows, reference.rows);
    }
  }
}

}  // namespace
}  // namespace imagelib::png_filters_test
