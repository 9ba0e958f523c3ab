#include "imagelib/TiffPredictor.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace imagelib::tiff_predictor_test {
namespace {

using Bytes = std::vector<uint8_t>;

// The summing shuffles against the plain code and against the in-place sums followed by the
// swap, at every width around their block of 5 pixels, into rows that end exactly at the last
// pixel, so a store past it is caught by the sanitizers and a byte left unwritten by the
// comparison.
TEST(TiffPredictor, SummedRgbRowsAreTheSameByEveryPath) {
  std::mt19937 rng(5);
  for (uint32_t width = 0; width <= 60; ++width) {
    SCOPED_TRACE(testing::Message() << "width " << width);
    Bytes in(size_t{width} * 3);
    for (auto& b : in) b = static_cast<uint8_t>(rng());
    Bytes fast(in.size(), 0x5A), plain(in.size(), 0xA5);
    UndoTiffPredictorRgbToBgr(in.data(), fast.data(), width, true);
    UndoTiffPredictorRgbToBgr(in.data(), plain.data(), width, false);
    EXPECT_EQ(fast, plain);
    Bytes summed = in;
    UndoTiffPredictor(summed.data(), summed.size(), 3);
    for (uint32_t x = 0; x < width; ++x) {
      ASSERT_EQ(fast[3 * x], summed[3 * x + 2]);
      ASSERT_EQ(fast[3 * x + 1], summed[3 * x + 1]);
      ASSERT_EQ(fast[3 * x + 2], summed[3 * x]);
    }
  }
}

}  // namespace
}  // namespace imagelib::tiff_predictor_test
