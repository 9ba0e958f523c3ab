#include "imagelib/GifLzwDecoder.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "GifTestSupport.h"

namespace imagelib::gif_lzw_decoder_test {
namespace {

using giftest::Bytes;
using giftest::EncodeLzw;
using giftest::EncodeOptions;
using giftest::PackCodes;
using Stop = GifLzwDecoder::Stop;

Bytes RandomPixels(size_t n, int minCodeSize, uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes b(n);
  const int roots = std::min(1 << minCodeSize, 256);
  for (auto& v : b) v = static_cast<uint8_t>(rng() % static_cast<uint32_t>(roots));
  return b;
}

// Long runs and short repeats, so strings grow long and the string being defined is used.
Bytes Runs(size_t n, int minCodeSize) {
  Bytes b;
  const int roots = std::min(1 << minCodeSize, 256);
  for (int k = 0; b.size() < n; ++k) b.insert(b.end(), static_cast<size_t>(1 + (k * 37) % 300), uint8_t(k % roots));
  b.resize(n);
  return b;
}

Bytes DecodeAll(GifLzwDecoder& decoder, size_t expected, size_t piece) {
  Bytes out;
  Bytes buffer(piece);
  while (out.size() < expected + 16) {
    const size_t n = decoder.Decode(buffer.data(), piece);
    out.insert(out.end(), buffer.begin(), buffer.begin() + static_cast<long>(n));
    if (n < piece) break;
  }
  return out;
}

struct RoundTrip {
  const char* name;
  int minCodeSize;
  bool runs;
  size_t count;
  bool deferClear;
  size_t piece;
};
// Cases print as their names, so listed test names stay the same from run to run.
void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.name; }

class GifLzwRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(GifLzwRoundTrip, DecodesWhatWasEncoded) {
  const RoundTrip& c = GetParam();
  const Bytes pixels = c.runs ? Runs(c.count, c.minCodeSize) : RandomPixels(c.count, c.minCodeSize, 11);
  const Bytes data = EncodeLzw(pixels, c.minCodeSize, EncodeOptions{c.deferClear, true});
  auto decoder = std::make_unique<GifLzwDecoder>();
  ASSERT_TRUE(decoder->Start(c.minCodeSize, data.data(), data.size()));
  const Bytes out = DecodeAll(*decoder, pixels.size(), c.piece);
  EXPECT_EQ(out, pixels);
  EXPECT_EQ(decoder->Stopped(), Stop::EndCode);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GifLzwRoundTrip,
    ::testing::Values(RoundTrip{"random2", 2, false, 5000, false, 4096}, RoundTrip{"random3", 3, false, 5000, false, 1},
                      RoundTrip{"random4", 4, false, 7000, false, 13}, RoundTrip{"random5", 5, false, 9000, false, 64},
                      RoundTrip{"random6", 6, false, 9000, false, 100}, RoundTrip{"random7", 7, false, 9000, false, 7},
                      RoundTrip{"random8", 8, false, 30000, false, 333},
                      // 12-bit codes with a full table until the end: a deferred clear.
                      RoundTrip{"deferred8", 8, false, 30000, true, 4096},
                      RoundTrip{"deferred2", 2, false, 40000, true, 9}, RoundTrip{"runs2", 2, true, 20000, false, 5},
                      RoundTrip{"runs8", 8, true, 60000, false, 1000},
                      RoundTrip{"runsDeferred", 4, true, 60000, true, 3}, RoundTrip{"nine", 9, false, 5000, false, 50},
                      RoundTrip{"single", 8, false, 1, false, 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GifLzwDecoder, RefusesMinimumCodeSizesOutsideTwoToNine) {
  GifLzwDecoder decoder;
  const uint8_t data[1] = {0};
  EXPECT_FALSE(decoder.Start(1, data, 1));
  EXPECT_FALSE(decoder.Start(10, data, 1));
  EXPECT_TRUE(decoder.Start(2, data, 1));
}

struct Corrupt {
  const char* name;
  std::vector<std::pair<int, int>> codes;  // minimum code size 2: clear 4, end 5, first free 6
  Bytes expected;
  Stop stop;
};
void PrintTo(const Corrupt& c, std::ostream* os) { *os << c.name; }

class GifLzwCorrupt : public ::testing::TestWithParam<Corrupt> {};

TEST_P(GifLzwCorrupt, StopsSafely) {
  const Corrupt& c = GetParam();
  const Bytes data = PackCodes(c.codes);
  GifLzwDecoder decoder;
  ASSERT_TRUE(decoder.Start(2, data.data(), data.size()));
  Bytes out(64);
  const size_t n = decoder.Decode(out.data(), out.size());
  out.resize(n);
  EXPECT_EQ(out, c.expected);
  EXPECT_EQ(decoder.Stopped(), c.stop);
  // Once stopped it stays stopped.
  uint8_t more[4];
  EXPECT_EQ(decoder.Decode(more, 4), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GifLzwCorrupt,
    ::testing::Values(
        // 7 is beyond the next free code 6.
        Corrupt{"codeBeyondTable", {{4, 3}, {1, 3}, {7, 3}}, {1}, Stop::BadCode},
        // The string being defined (6) is fine; one further (7) is not.
        Corrupt{"stringBeingDefined", {{4, 3}, {2, 3}, {6, 3}, {5, 3}}, {2, 2, 2}, Stop::EndCode},
        // After a clear the first code must be a root.
        Corrupt{"firstCodeNotRoot", {{4, 3}, {6, 3}}, {}, Stop::BadCode},
        Corrupt{"firstAfterSecondClear", {{4, 3}, {3, 3}, {0, 3}, {4, 3}, {7, 3}}, {3, 0}, Stop::BadCode},
        // Codes need not start with a clear.
        Corrupt{"noLeadingClear", {{1, 3}, {2, 3}, {6, 3}, {5, 3}}, {1, 2, 1, 2}, Stop::EndCode},
        // The data end without an end code; the padding of the last byte reads as two codes 0.
        Corrupt{"noEndCode", {{4, 3}, {3, 3}, {3, 3}}, {3, 3, 0, 0}, Stop::EndOfData},
        Corrupt{"empty", {}, {}, Stop::EndOfData}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GifLzwDecoder, TableThatFillsIsClearedAndRebuilt) {
  // 256 random values fill the 4096 codes several times over; the encoder clears each time.
  const Bytes pixels = RandomPixels(50000, 8, 5);
  const Bytes data = EncodeLzw(pixels, 8);
  auto decoder = std::make_unique<GifLzwDecoder>();
  ASSERT_TRUE(decoder->Start(8, data.data(), data.size()));
  EXPECT_EQ(DecodeAll(*decoder, pixels.size(), 777), pixels);
}

TEST(GifLzwDecoder, StringLongerThanTheBufferIsDeliveredAcrossCalls) {
  const Bytes pixels(4000, 3);
  const Bytes data = EncodeLzw(pixels, 2);
  GifLzwDecoder decoder;
  ASSERT_TRUE(decoder.Start(2, data.data(), data.size()));
  EXPECT_EQ(DecodeAll(decoder, pixels.size(), 2), pixels);
}

}  // namespace
}  // namespace imagelib::gif_lzw_decoder_test
