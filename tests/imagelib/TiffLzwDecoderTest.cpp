#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

#include "imagelib/TiffLzwDecoder.h"

namespace tiff_lzw_decoder_test {

namespace {

using Bytes = std::vector<uint8_t>;

// A plain TIFF LZW encoder: codes most significant bit first, the width growing when the next
// free code passes the width's largest code. With `clearWhenFull` it starts a new table as
// libtiff does; without, it keeps the full table and 12-bit codes to the end.
Bytes Encode(const Bytes& data, bool clearWhenFull, bool endCode = true) {
  Bytes out;
  uint64_t window = 0;
  int bits = 0;
  int width = 9;
  auto put = [&](uint32_t code) {
    window = (window << width) | code;
    bits += width;
    while (bits >= 8) {
      out.push_back(uint8_t(window >> (bits - 8)));
      bits -= 8;
    }
  };
  std::map<std::pair<uint32_t, uint8_t>, uint32_t> table;
  uint32_t nextFree = 258;
  put(256);
  uint32_t current = 0x10000;
  for (uint8_t byte : data) {
    if (current == 0x10000) {
      current = byte;
      continue;
    }
    auto it = table.find({current, byte});
    if (it != table.end()) {
      current = it->second;
      continue;
    }
    put(current);
    if (nextFree < 4095) {
      table[{current, byte}] = nextFree++;
      if (nextFree == 512 || nextFree == 1024 || nextFree == 2048) ++width;
      if (nextFree == 4095 && clearWhenFull) {
        put(256);
        table.clear();
        nextFree = 258;
        width = 9;
      }
    }
    current = byte;
  }
  if (current != 0x10000) put(current);
  if (endCode) put(257);
  if (bits > 0) out.push_back(uint8_t(window << (8 - bits)));
  return out;
}

Bytes Random(size_t size, uint32_t seed, int range) {
  std::mt19937 random(seed);
  Bytes data(size);
  for (uint8_t& b : data) b = uint8_t(random() % static_cast<uint32_t>(range));
  return data;
}

TEST(TiffLzwDecoder, RoundTripsThroughAnEncoder) {
  Bytes pattern;
  for (int i = 0; i < 30000; ++i) pattern.push_back(uint8_t((i / 7) % 5));
  const struct {
    const char* what;
    Bytes data;
    bool clear;
  } cases[] = {
      {"one byte", Bytes{42}, true},
      {"a run, so codes arrive before their entries", Bytes(5000, 'a'), true},
      {"long run of zeros", Bytes(200000, 0), true},
      {"noise with clear codes", Random(40000, 1, 256), true},
      {"noise filling the table without a clear code", Random(40000, 2, 256), false},
      {"few symbols filling the table without a clear code", Random(60000, 3, 3), false},
      {"repeating pattern", pattern, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes encoded = Encode(c.data, c.clear);
    Bytes decoded(c.data.size());
    EXPECT_EQ(imagelib::DecodeTiffLzw(encoded.data(), encoded.size(), decoded.data(), decoded.size()), 0);
    EXPECT_EQ(decoded, c.data);
  }
}

TEST(TiffLzwDecoder, StopsAtTheEndOfItsOutput) {
  const Bytes data = Random(10000, 4, 4);
  const Bytes encoded = Encode(data, true);
  for (size_t size : {size_t{1}, size_t{333}, size_t{9999}}) {
    SCOPED_TRACE(size);
    Bytes decoded(size + 16, 0xEE);
    EXPECT_EQ(imagelib::DecodeTiffLzw(encoded.data(), encoded.size(), decoded.data(), size), 0);
    EXPECT_TRUE(std::equal(decoded.begin(), decoded.begin() + long(size), data.begin()));
    EXPECT_EQ(Bytes(decoded.begin() + long(size), decoded.end()), Bytes(16, 0xEE));
  }
}

TEST(TiffLzwDecoder, ShortAndCorruptData) {
  const Bytes data = Random(3000, 5, 16);
  // Without an end code, or cut in half, the data end before the output is full.
  const Bytes noEnd = Encode(data, true, false);
  Bytes decoded(data.size() + 10);
  EXPECT_EQ(imagelib::DecodeTiffLzw(noEnd.data(), noEnd.size(), decoded.data(), decoded.size()), 7);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), decoded.begin()));
  const Bytes encoded = Encode(data, true);
  EXPECT_EQ(imagelib::DecodeTiffLzw(encoded.data(), encoded.size() / 2, decoded.data(), data.size()), 7);
  EXPECT_EQ(imagelib::DecodeTiffLzw(encoded.data(), 0, decoded.data(), data.size()), 7);
  // An end code before the output is full is a normal end; the rest of the output is zero.
  const Bytes shortEncoded = Encode(Bytes{1, 2, 3}, true);
  std::fill(decoded.begin(), decoded.end(), uint8_t{0xEE});
  EXPECT_EQ(imagelib::DecodeTiffLzw(shortEncoded.data(), shortEncoded.size(), decoded.data(), 100), 0);
  EXPECT_EQ(Bytes(decoded.begin(), decoded.begin() + 3), (Bytes{1, 2, 3}));
  EXPECT_EQ(Bytes(decoded.begin() + 3, decoded.begin() + 100), Bytes(97, 0));
  EXPECT_EQ(decoded[100], 0xEE);
  // A first code that is not in the table (code 300 without a clear code before it).
  const Bytes unknown = {uint8_t(300 >> 1), uint8_t((300 & 1) << 7), 0};
  EXPECT_EQ(imagelib::DecodeTiffLzw(unknown.data(), unknown.size(), decoded.data(), 10), 818);
}

TEST(TiffLzwDecoder, NoiseNeverWritesOutsideItsOutput) {
  std::mt19937 random(6);
  for (int round = 0; round < 300; ++round) {
    const Bytes input = Random(1 + random() % 600, uint32_t(round), 256);
    const size_t size = random() % 3000;
    Bytes decoded(size + 8, 0xAB);
    const int32_t answer = imagelib::DecodeTiffLzw(input.data(), input.size(), decoded.data(), size);
    EXPECT_TRUE(answer == 0 || answer == 7 || answer == 818);
    EXPECT_EQ(Bytes(decoded.end() - 8, decoded.end()), Bytes(8, 0xAB));
  }
}

}  // namespace

}  // namespace tiff_lzw_decoder_test
