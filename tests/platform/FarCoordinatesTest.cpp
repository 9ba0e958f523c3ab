// Drawing at coordinates far outside every picture, as a title's stored positions and sizes
// (any int32) may give them: each operation draws exactly the part that lands on the picture,
// and costs that part, whatever the numbers.
#include "platform/win/Bitmap.h"
#include "platform/win/DeviceContext.h"
#include "tests/platform/QtApp.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace platform::far_coordinates_test {
namespace {

// The int32 extremes and a billion, large enough that a position plus a width, or the difference
// of two positions, can leave int range.
constexpr int kMin = INT_MIN;
constexpr int kMax = INT_MAX;
constexpr int kFar = 1'000'000'000;

class FarCoordinates : public ::testing::Test {
 protected:
  void SetUp() override { platform_test::EnsureQtApplication(); }
};

// The picture's rows, '#' where the pixel has the colour, '.' elsewhere.
std::vector<std::string> Rows(const Bitmap& b, COLORREF colour) {
  // Renders the picture as text so that a failure prints the lit pattern; e.g. an 8-wide row with
  // only column 3 lit reads "...#....".
  std::vector<std::string> rows;
  for (int y = 0; y < b.Height(); ++y) {
    std::string row;
    for (int x = 0; x < b.Width(); ++x) row += b.PixelColor(x, y) == colour ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

// Each line goes from MoveTo's point to LineTo's in white on a fresh black 8 x 8 picture. The end
// point itself is not drawn. So the far-right case lights columns 3 to 7 but not 2, and the
// far-bottom case stops at row 5, above its end at row 4.
TEST_F(FarCoordinates, LinesAreCutToThePicture) {
  struct Case {
    const char* name;
    int x0, y0, x1, y1;
    std::vector<std::string> lit;
  } const cases[] = {
      {"down through it from the far top",
       3,
       kMin,
       3,
       kMax,
       {"...#....", "...#....", "...#....", "...#....", "...#....", "...#....", "...#....", "...#...."}},
      {"from inside to the far right",
       2,
       5,
       kMax,
       5,
       {"........", "........", "........", "........", "........", "..######", "........", "........"}},
      {"from the far right to inside, its end left out",
       kMax,
       5,
       2,
       5,
       {"........", "........", "........", "........", "........", "...#####", "........", "........"}},
      {"up from the far bottom",
       6,
       kMax,
       6,
       4,
       {"........", "........", "........", "........", "........", "......#.", "......#.", "......#."}},
      {"across above the picture", kMin, -1, kMax, -1, std::vector<std::string>(8, "........")},
      {"slanting from corner to far corner",
       kMin,
       kMin,
       kMax,
       kMax,
       {"#.......", ".#......", "..#.....", "...#....", "....#...", ".....#..", "......#.", ".......#"}},
      {"slanting far away", kMin, 0, kMin + 100, kFar, std::vector<std::string>(8, "........")},
  };
  for (const Case& c : cases) {
    Bitmap b(8, 8);
    DeviceContext dc(b);
    dc.SetPen(RGB(255, 255, 255));
    dc.MoveTo(c.x0, c.y0);
    dc.LineTo(c.x1, c.y1);
    EXPECT_EQ(Rows(b, RGB(255, 255, 255)), c.lit) << c.name;
  }
}

TEST_F(FarCoordinates, FillsFramesAndClipsTakeTheVisiblePart) {
  const COLORREF white = RGB(255, 255, 255);
  struct Case {
    const char* name;
    std::function<void(DeviceContext&)> draw;
    std::vector<std::string> lit;
  } const cases[] = {
      {"fill of every int",
       [&](DeviceContext& dc) {
         dc.FillRect({kMin, kMin, kMax, kMax}, white);
       },
       std::vector<std::string>(6, "######")},
      {"fill far left",
       [&](DeviceContext& dc) {
         dc.FillRect({kMin, 0, kMin + 10, 6}, white);
       },
       std::vector<std::string>(6, "......")},
      {"fill reaching in from the far left",
       [&](DeviceContext& dc) {
         // Right and bottom edges are exclusive: {kMin, 1, 2, 3} lights columns 0 and 1 of rows 1
         // and 2.
         dc.FillRect({kMin, 1, 2, 3}, white);
       },
       {"......", "##....", "##....", "......", "......", "......"}},
      {"frame whose sides are far away",
       [&](DeviceContext& dc) {
         dc.SetPen(white);
         // Only the top edge at row 1 and the bottom edge at row 4 (bottom minus one) fall on the
         // picture; both sides lie far off it.
         dc.FrameRectangle({kMin, 1, kMax, 5});
       },
       {"......", "######", "......", "......", "######", "......"}},
      {"clip to every int",
       [&](DeviceContext& dc) {
         dc.SelectClipRect({kMin, kMin, kMax, kMax});
         dc.FillRect({0, 0, 6, 6}, white);
       },
       std::vector<std::string>(6, "######")},
      {"clip from the far left",
       [&](DeviceContext& dc) {
         // A clip from the far left up to 2 lets the 6 x 6 fill through at columns 0 and 1 only.
         dc.SelectClipRect({kMin, kMin, 2, kMax});
         dc.FillRect({0, 0, 6, 6}, white);
       },
       std::vector<std::string>(6, "##....")},
  };
  // Each case draws on a fresh 6 x 6 picture, which is then compared row by row for white.
  for (const Case& c : cases) {
    Bitmap b(6, 6);
    DeviceContext dc(b);
    c.draw(dc);
    EXPECT_EQ(Rows(b, white), c.lit) << c.name;
  }
}

TEST_F(FarCoordinates, CopiesLandOnlyTheirVisiblePart) {
  // A 4 x 2 source of distinct colours onto an 8 x 4 black picture.
  Bitmap src(4, 2);
  // Source pixels are distinct greys, 0x101010 times 1 to 8, counted along x then y, so any
  // misplaced pixel shows.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) src.SetPixel(x, y, 0xFF000000u | std::uint32_t(0x101010 * (1 + x + 4 * y)));
  // In the landing cases the offsets cancel: a destination x of -kFar with a source x of -kFar
  // maps destination column 0 to source column 0, and a width of kFar + 4 ends at column 4.
  // SRCPAINT ORs onto black and AlphaBlend at 255 with opaque pixels, so both leave the source
  // colours.
  struct Case {
    const char* name;
    std::function<bool(DeviceContext& to, DeviceContext& from)> copy;
    int dx, dy;  // where the source's top-left lands, for the cases that copy it whole
    bool lands;
  } const cases[] = {
      {"far left", [](auto& to, auto& from) { return to.BitBlt(kMin, 0, 10, 2, from, 0, 0, SRCCOPY); }, 0, 0, false},
      {"far right", [](auto& to, auto& from) { return to.BitBlt(kMax - 3, 0, 10, 2, from, 0, 0, SRCCOPY); }, 0, 0,
       false},
      {"from far out of the source", [](auto& to, auto& from) { return to.BitBlt(0, 0, 4, 2, from, kMin, 0, SRCCOPY); },
       0, 0, false},
      {"a block from the far left reaching in",
       [](auto& to, auto& from) { return to.BitBlt(-kFar, 1, kFar + 4, 2, from, -kFar, 0, SRCCOPY); }, 0, 1, true},
      {"a block of every int's size",
       [](auto& to, auto& from) { return to.BitBlt(2, 1, kMax, kMax, from, 0, 0, SRCCOPY); }, 2, 1, true},
      {"painted from the far left reaching in",
       [](auto& to, auto& from) { return to.BitBlt(-kFar, 0, kFar + 4, 2, from, -kFar, 0, SRCPAINT); }, 0, 0, true},
      {"blended from the far left reaching in",
       [](auto& to, auto& from) { return to.AlphaBlend(-kFar, 2, kFar + 4, 2, from, -kFar, 0, kFar + 4, 2, 255); }, 0,
       2, true},
      {"blended far left", [](auto& to, auto& from) { return to.AlphaBlend(kMin, 0, 4, 2, from, 0, 0, 4, 2, 255); }, 0,
       0, false},
      {"stretched to the far left",
       [](auto& to, auto& from) { return to.StretchBlt(kMin, kMin, kMax, kMax, from, 0, 0, 4, 2, SRCCOPY); }, 0, 0,
       false},
      {"stretched from far away",
       [](auto& to, auto& from) { return to.StretchBlt(0, 0, 4, 2, from, kMin, kMin, kMax, kMax, SRCCOPY); }, 0, 0,
       false},
  };
  // Every copy must report success even when nothing lands, and only the 4 x 2 block at (dx, dy)
  // may change.
  for (const Case& c : cases) {
    Bitmap dst(8, 4);
    DeviceContext to(dst), from(src);
    EXPECT_TRUE(c.copy(to, from)) << c.name;
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 8; ++x) {
        // A landing case covers columns dx to dx + 3 and rows dy to dy + 1, which must hold the
        // source pixel offset by (dx, dy); every other pixel stays opaque black.
        const bool inside = c.lands && x >= c.dx && x < c.dx + 4 && y >= c.dy && y < c.dy + 2;
        const std::uint32_t expected = inside ? src.Pixel(x - c.dx, y - c.dy) : 0xFF000000u;
        ASSERT_EQ(dst.Pixel(x, y), expected) << c.name << " at " << x << "," << y;
      }
    }
  }
}

TEST_F(FarCoordinates, AStretchedBlockAcrossThePictureTakesItsMiddle) {
  // From about -2^30 to 2^30 across: the picture's columns lie in the middle of the source.
  Bitmap src(4, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) src.SetPixel(x, y, 0xFF000000u | std::uint32_t(0x101010 * (1 + x + 4 * y)));
  Bitmap dst(8, 8);
  DeviceContext to(dst), from(src);
  // The target starts at kMin / 2 = -2^30 and spans kMax columns, so each of the 4 source columns
  // covers about 2^29 columns, and each of the 2 source rows covers 4 of the 8 rows.
  ASSERT_TRUE(to.StretchBlt(kMin / 2, 0, kMax, 8, from, 0, 0, 4, 2, SRCCOPY));
  // Each source pixel covers 2^29 columns: the picture takes one source pixel across, the
  // middle one on either side of 0 (rounding decides which), each row half its source row.
  for (int y = 0; y < 8; ++y) {
    // Column 0 lies near the middle of the span, between source columns 1 and 2; the whole row
    // must repeat it, and row y draws from source row y / 4.
    const std::uint32_t taken = dst.Pixel(0, y);
    EXPECT_TRUE(taken == src.Pixel(1, y / 4) || taken == src.Pixel(2, y / 4)) << y;
    for (int x = 0; x < 8; ++x) ASSERT_EQ(dst.Pixel(x, y), taken) << x << "," << y;
  }
}

}  // namespace
}  // namespace platform::far_coordinates_test
