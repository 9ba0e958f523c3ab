#include "platform/win/Bitmap.h"
#include "platform/win/DeviceContext.h"
#include "tests/platform/QtApp.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

std::uint32_t Source(int x, int y) { return 0xFF000000u | std::uint32_t(y << 8 | x); }

// CopyRects lands the same pixels as one BitBlt per rectangle, also where its direct path
// cannot be taken (a clip, a mapping) and where rectangles stick out of either picture.
TEST(CopyRects, LandsWhatBitBltWould) {
  platform_test::EnsureQtApplication();
  Bitmap source(9, 7);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 9; ++x) source.SetPixel(x, y, Source(x, y));
  // A few rectangles, and a dissolve's many single pixels in a scattered order, some of them
  // outside the source.
  std::vector<Rect> pixels;
  for (int n = 0; n < 90; ++n) {
    const int x = (n * 7) % 11 - 1, y = (n * 5) % 9 - 1;
    pixels.push_back({x, y, x + 1, y + 1});
  }
  const std::vector<Rect> few = {{0, 0, 1, 1}, {3, 2, 7, 3}, {8, 6, 12, 9}, {-2, 4, 2, 5}, {5, 5, 5, 9}};
  for (const auto& rects : {few, pixels}) {
    for (const bool clipped : {false, true}) {
      for (const int dx : {0, 3, -1}) {
        SCOPED_TRACE(testing::Message() << rects.size() << " rectangles, " << (clipped ? "clipped" : "plain") << " dx "
                                        << dx);
        Bitmap expected(10, 8), got(10, 8);
        DeviceContext src(source), want(expected), dc(got);
        if (clipped) {
          want.SelectClipRect({0, 0, 6, 8});
          dc.SelectClipRect({0, 0, 6, 8});
        }
        for (const Rect& r : rects)
          if (!r.IsEmpty()) want.BitBlt(r.left + dx, r.top + 1, r.Width(), r.Height(), src, r.left, r.top, SRCCOPY);
        ASSERT_TRUE(dc.CopyRects(src, rects, dx, 1));
        for (int y = 0; y < 8; ++y)
          for (int x = 0; x < 10; ++x) ASSERT_EQ(got.Pixel(x, y), expected.Pixel(x, y)) << x << "," << y;
      }
    }
  }
}

}  // namespace
}  // namespace platform
