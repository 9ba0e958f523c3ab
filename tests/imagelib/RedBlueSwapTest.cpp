#include "imagelib/RedBlueSwap.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace imagelib::red_blue_swap_test {
namespace {

using Bytes = std::vector<uint8_t>;

// The shuffles against the plain code at every width around their block sizes (5, 4 and 21
// pixels), into rows that end exactly at the last pixel, so a store past it is caught by the
// sanitizers and a byte left unwritten by the comparison.
TEST(RedBlueSwap, VectorsAndPlainCodeGiveTheSameRows) {
  using Convert = void (*)(const uint8_t*, uint8_t*, uint64_t, bool);
  const struct {
    const char* name;
    Convert convert;
    uint32_t bytesIn;
  } kinds[] = {{"RGB", RgbToBgr, 3}, {"RGBA", RgbaToBgr, 4}};
  std::mt19937 rng(3);
  for (const auto& kind : kinds)
    for (uint32_t width = 0; width <= 90; ++width) {
      SCOPED_TRACE(testing::Message() << kind.name << " width " << width);
      Bytes in(size_t{width} * kind.bytesIn);
      for (auto& b : in) b = static_cast<uint8_t>(rng());
      Bytes fast(size_t{width} * 3, 0x5A), plain(size_t{width} * 3, 0xA5);
      kind.convert(in.data(), fast.data(), width, true);
      kind.convert(in.data(), plain.data(), width, false);
      EXPECT_EQ(fast, plain);
      for (uint32_t x = 0; x < width; ++x) {
        const uint8_t* p = &in[size_t{x} * kind.bytesIn];
        ASSERT_EQ(plain[3 * x], p[2]);
        ASSERT_EQ(plain[3 * x + 1], p[1]);
        ASSERT_EQ(plain[3 * x + 2], p[0]);
      }
    }
}

}  // namespace
}  // namespace imagelib::red_blue_swap_test
