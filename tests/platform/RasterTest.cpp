/*
 * Tests a software raster device context that draws onto in-memory bitmaps. It covers raster
 * operations, stretching, alpha and transparent blits, clip regions with save and restore, pen
 * mixing, line ends, isotropic mapping, and the lock a context holds on its bitmap. Each test
 * builds Bitmaps, wraps them in DeviceContexts, draws, then reads pixels back as 0xAARRGGBB words
 * or as RGB colours. The fixture makes sure a Qt application exists before any drawing.
 */
#include "platform/win/Bitmap.h"
#include "platform/win/DeviceContext.h"
#include "tests/platform/QtApp.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace platform::raster_test {
namespace {

class Raster : public ::testing::Test {
 protected:
  // Every test passes through here, so the first one creates the application and later ones find
  // it already there.
  void SetUp() override { platform_test::EnsureQtApplication(); }
};

// A new Bitmap starts black, so the caller's colour is written into each pixel, row by row.
Bitmap Filled(int w, int h, std::uint32_t argb) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, argb);
  return b;
}

// Sizes are compared first, so pixel reads never leave either bitmap; the comparison stops at the
// first differing pixel.
bool Same(const Bitmap& a, const Bitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
  return true;
}

// Shift 24 gives alpha, 16 red and 0 blue. For example, Channel(0xFF1D3B59, 16) is 0x1D, which is
// 29.
int Channel(std::uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xFF); }

TEST_F(Raster, EachOperationCombinesBitsPerPixel) {
  struct Case {
    const char* name;
    std::uint32_t rop;
    std::uint32_t src;
    std::uint32_t dst;
    std::uint32_t expected;
  };
  // Expected values are traced byte by byte. For "and", 0x12&0x0F=0x02, 0x34&0x0F=0x04 and
  // 0x56&0x0F=0x06. For "xor", 0x12^0x0F=0x1D. The and and or cases expect alpha 0xFF whatever the
  // source alpha is, while "copy takes alpha" keeps 0x80.
  const Case cases[] = {
      {"copy", SRCCOPY, 0xFF123456, 0xFF0F0F0F, 0xFF123456},
      {"and", SRCAND, 0xFF123456, 0xFF0F0F0F, 0xFF020406},
      {"or", SRCPAINT, 0xFF123456, 0xFF0F0F0F, 0xFF1F3F5F},
      {"xor", SRCINVERT, 0xFF123456, 0xFF0F0F0F, 0xFF1D3B59},
      {"blackness", BLACKNESS, 0xFF123456, 0xFF0F0F0F, 0xFF000000},
      {"whiteness", WHITENESS, 0xFF123456, 0xFF0F0F0F, 0xFFFFFFFF},
      {"and keeps opaque", SRCAND, 0x80402010, 0xFFFFFFFF, 0xFF402010},
      {"or keeps opaque", SRCPAINT, 0x00000000, 0xFF0F0F0F, 0xFF0F0F0F},
      {"copy takes alpha", SRCCOPY, 0x80402010, 0xFFFFFFFF, 0x80402010},
  };
  for (const Case& c : cases) {
    Bitmap src = Filled(3, 2, c.src);
    Bitmap dst = Filled(3, 2, c.dst);
    DeviceContext sdc(src), ddc(dst);
    ASSERT_TRUE(ddc.BitBlt(0, 0, 3, 2, sdc, 0, 0, c.rop)) << c.name;
    // Only the last pixel of the 3 by 2 area is checked, so a blit that stopped short of the far
    // corner fails.
    EXPECT_EQ(dst.Pixel(2, 1), c.expected) << c.name;
  }
}

TEST_F(Raster, UnknownOperationFails) {
  Bitmap src(2, 2), dst(2, 2);
  DeviceContext sdc(src), ddc(dst);
  // BitBlt must report an operation code it does not handle as a failure.
  EXPECT_FALSE(ddc.BitBlt(0, 0, 2, 2, sdc, 0, 0, 0x00BB0226));
}

// The picture on the left half is black where transparent; the mask on the right is white there
// and black elsewhere. Mask with SRCAND, then picture with SRCPAINT: the background shows through.
TEST_F(Raster, MaskAndPaintGiveTransparency) {
  const std::uint32_t background = 0xFF3060C0, sprite = 0xFFE02010;
  Bitmap page = Filled(8, 8, background);
  // The left half (x 0 to 7) holds the picture and the right half (x 8 to 15) holds the mask, so
  // one bitmap serves both blits through its source x offset.
  Bitmap masked(16, 8);  // black
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool opaque = x >= 2 && x < 6 && y >= 2 && y < 6;
      masked.SetPixel(x, y, opaque ? sprite : 0xFF000000);
      masked.SetPixel(8 + x, y, opaque ? 0xFF000000 : 0xFFFFFFFF);
    }
  }
  DeviceContext pdc(page), mdc(masked);
  // Where the mask is white, background AND white keeps the background. Where it is black, the 4
  // by 4 square is cleared to black, ready for the OR.
  ASSERT_TRUE(pdc.BitBlt(0, 0, 8, 8, mdc, 8, 0, SRCAND));
  ASSERT_TRUE(pdc.BitBlt(0, 0, 8, 8, mdc, 0, 0, SRCPAINT));
  EXPECT_EQ(page.Pixel(0, 0), background);
  EXPECT_EQ(page.Pixel(7, 7), background);
  EXPECT_EQ(page.Pixel(2, 2), sprite);
  EXPECT_EQ(page.Pixel(5, 5), sprite);
  // Column 6 is just past the opaque square, which spans x from 2 up to but not including 6.
  EXPECT_EQ(page.Pixel(6, 5), background);
}

TEST_F(Raster, StretchModesNearestAndHalftone) {
  Bitmap src(2, 1);
  src.SetPixel(0, 0, 0xFF000000);
  src.SetPixel(1, 0, 0xFFFFFFFF);
  DeviceContext sdc(src);
  // The 2 by 1 source is stretched to 16 by 4, so each source pixel covers 8 columns. Row 2 is
  // scanned for blue values that are neither 0 nor 255.
  for (int mode : {COLORONCOLOR, HALFTONE}) {
    Bitmap dst(16, 4);
    DeviceContext ddc(dst);
    ddc.SetStretchMode(mode);
    ASSERT_TRUE(ddc.StretchBlt(0, 0, 16, 4, sdc, 0, 0, 2, 1, SRCCOPY));
    int intermediate = 0;
    for (int x = 0; x < 16; ++x) {
      const int v = Channel(dst.Pixel(x, 2), 0);
      if (v != 0 && v != 255) ++intermediate;
    }
    if (mode == COLORONCOLOR) {
      EXPECT_EQ(intermediate, 0);
      // With nearest-pixel stretching, column 7 is the last one taken from the black pixel and
      // column 8 the first one taken from the white pixel.
      EXPECT_EQ(dst.Pixel(7, 0), 0xFF000000u);
      EXPECT_EQ(dst.Pixel(8, 3), 0xFFFFFFFFu);
    } else {
      EXPECT_GT(intermediate, 0);
    }
  }
}

TEST_F(Raster, StretchedMaskKeepsTransparency) {
  Bitmap page = Filled(8, 8, 0xFF00FF00);
  Bitmap mask(2, 2);  // white everywhere except one black quarter
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) mask.SetPixel(x, y, x == 0 && y == 0 ? 0xFF000000 : 0xFFFFFFFF);
  DeviceContext pdc(page), mdc(mask);
  pdc.SetStretchMode(COLORONCOLOR);
  // Each mask pixel becomes a 4 by 4 block. The black quarter clears x and y 0 to 3, and the white
  // blocks AND with green, leaving it unchanged. Pixel (3,3) is inside the block and (4,3) is just
  // outside it.
  ASSERT_TRUE(pdc.StretchBlt(0, 0, 8, 8, mdc, 0, 0, 2, 2, SRCAND));
  EXPECT_EQ(page.Pixel(3, 3), 0xFF000000u);
  EXPECT_EQ(page.Pixel(4, 3), 0xFF00FF00u);
  EXPECT_EQ(page.Pixel(7, 7), 0xFF00FF00u);
}

TEST_F(Raster, CopyOntoItselfOverlapping) {
  Bitmap b(4, 1);
  for (int x = 0; x < 4; ++x) b.SetPixel(x, 0, 0xFF000000u | static_cast<std::uint32_t>(x * 10));
  DeviceContext dc(b);
  // Source and destination overlap on one bitmap. The expected pixels 0, 10 and 20 (0x0A, 0x14)
  // show that each source pixel is read before the blit overwrites it.
  ASSERT_TRUE(dc.BitBlt(1, 0, 3, 1, dc, 0, 0, SRCCOPY));
  EXPECT_EQ(b.Pixel(1, 0), 0xFF000000u);
  EXPECT_EQ(b.Pixel(2, 0), 0xFF00000Au);
  EXPECT_EQ(b.Pixel(3, 0), 0xFF000014u);
}

TEST_F(Raster, AlphaBlendOfPremultipliedPixels) {
  struct Case {
    std::uint8_t constant;
    bool source_alpha;
    int red;
    int blue;
  };
  // Source: red 128 at alpha 128 (premultiplied 64); destination: opaque blue 255.
  const Case cases[] = {
      {255, true, 64, 127},   // dst * (1 - 128/255)
      {128, true, 32, 191},   // src * 0.5 + dst * (1 - 0.5 * 128/255)
      {0, true, 0, 255},      // nothing
      {128, false, 32, 127},  // source taken as opaque
  };
  for (const Case& c : cases) {
    // 0x80400000 has alpha 128 and red 64, a premultiplied red of 128 at half coverage.
    Bitmap src = Filled(2, 2, 0x80400000);
    Bitmap dst = Filled(2, 2, 0xFF0000FF);
    DeviceContext sdc(src), ddc(dst);
    ASSERT_TRUE(ddc.AlphaBlend(0, 0, 2, 2, sdc, 0, 0, 2, 2, c.constant, c.source_alpha));
    const std::uint32_t p = dst.Pixel(1, 1);
    // A tolerance of 2 allows for rounding in the per-channel arithmetic. Alpha must stay 255 in
    // every case, because the destination is opaque.
    EXPECT_NEAR(Channel(p, 16), c.red, 2) << int(c.constant) << c.source_alpha;
    EXPECT_NEAR(Channel(p, 0), c.blue, 2) << int(c.constant) << c.source_alpha;
    EXPECT_EQ(Channel(p, 24), 255);
  }
}

TEST_F(Raster, TransparentColourIsLeftOut) {
  Bitmap src = Filled(4, 4, 0xFFFF00FF);  // magenta
  src.SetPixel(1, 1, 0xFF123456);
  Bitmap dst = Filled(8, 8, 0xFF00FF00);
  DeviceContext sdc(src), ddc(dst);
  // The 4 by 4 source is stretched to 8 by 8, so source pixel (1,1) covers destination pixels 2
  // and 3 on both axes. Magenta pixels are skipped, so green shows everywhere else.
  ASSERT_TRUE(ddc.TransparentBlt(0, 0, 8, 8, sdc, 0, 0, 4, 4, RGB(255, 0, 255)));
  EXPECT_EQ(dst.Pixel(0, 0), 0xFF00FF00u);
  EXPECT_EQ(dst.Pixel(2, 2), 0xFF123456u);  // stretched twice
  EXPECT_EQ(dst.Pixel(3, 3), 0xFF123456u);
  EXPECT_EQ(dst.Pixel(4, 4), 0xFF00FF00u);
}

TEST_F(Raster, EllipseClipAndDifference) {
  struct Case {
    const char* name;
    int mode;
    bool centre_filled;
    bool corner_filled;
  };
  const Case cases[] = {{"replace", RGN_COPY, true, false}, {"difference", RGN_DIFF, false, true}};
  for (const Case& c : cases) {
    Bitmap b(21, 21);
    DeviceContext dc(b);
    // RGN_COPY clips to the 21 by 21 ellipse itself. RGN_DIFF clips to the previous clip minus the
    // ellipse, so the centre is cut out and the corners stay.
    EXPECT_EQ(dc.SelectClipEllipse({0, 0, 21, 21}, c.mode), COMPLEXREGION) << c.name;
    dc.FillRect({0, 0, 21, 21}, RGB(255, 255, 255));
    EXPECT_EQ(b.Pixel(10, 10) == 0xFFFFFFFF, c.centre_filled) << c.name;
    EXPECT_EQ(b.Pixel(0, 0) == 0xFFFFFFFF, c.corner_filled) << c.name;
    EXPECT_EQ(b.Pixel(20, 20) == 0xFFFFFFFF, c.corner_filled) << c.name;
    // The edge midpoints lie inside the ellipse.
    EXPECT_EQ(b.Pixel(10, 1) == 0xFFFFFFFF, c.centre_filled) << c.name;
  }
}

// A clip that replaces another one holds exactly, whatever came before it: growing circles, as
// a transition draws them step after step on the same context.
TEST_F(Raster, EachNewClipHoldsAfterEarlierOnes) {
  Bitmap b(200, 150), source(200, 150);
  DeviceContext dc(b), from(source);
  from.FillRect({0, 0, 200, 150}, RGB(0, 255, 0));
  dc.FillRect({0, 0, 200, 150}, RGB(0, 0, 255));
  // The small radii 1 to 3 check that even a tiny circle still covers its centre. SaveDC and
  // RestoreDC around each step leave the context unclipped between steps.
  for (const int r : {1, 2, 3, 20}) {
    SCOPED_TRACE(r);
    const int saved = dc.SaveDC();
    dc.SelectClipEllipse({100 - r, 75 - r, 100 + r, 75 + r}, RGN_COPY);
    ASSERT_TRUE(dc.BitBlt(0, 0, 200, 150, from, 0, 0, SRCCOPY));
    dc.RestoreDC(saved);
    EXPECT_EQ(b.PixelColor(100, 75), RGB(0, 255, 0));
    EXPECT_EQ(b.PixelColor(0, 0), RGB(0, 0, 255));
    // Two pixels past the radius, to the right, lies outside the circle and must keep the blue
    // fill.
    EXPECT_EQ(b.PixelColor(100 + r + 2, 75), RGB(0, 0, 255));
  }
}

TEST_F(Raster, ClipCombinesAndRestores) {
  Bitmap b(10, 10);
  DeviceContext dc(b);
  EXPECT_EQ(dc.SaveDC(), 1);
  EXPECT_EQ(dc.SelectClipRect({0, 0, 6, 10}), SIMPLEREGION);
  // The intersection of x 0 to 5 and x 4 to 9 leaves columns 4 and 5, so x 3 is hidden and x 4 is
  // visible.
  EXPECT_EQ(dc.SelectClipRect({4, 0, 10, 10}, RGN_AND), SIMPLEREGION);
  EXPECT_FALSE(dc.PtVisible(3, 5));
  EXPECT_TRUE(dc.PtVisible(4, 5));
  dc.FillRect({0, 0, 10, 10}, RGB(255, 0, 0));
  EXPECT_EQ(b.PixelColor(3, 5), RGB(0, 0, 0));
  EXPECT_EQ(b.PixelColor(5, 5), RGB(255, 0, 0));
  // A rectangle disjoint from the current clip leaves nothing, and the call reports NULLREGION.
  EXPECT_EQ(dc.SelectClipRect({20, 20, 30, 30}, RGN_AND), NULLREGION);
  ASSERT_TRUE(dc.RestoreDC(-1));
  // Only one state was saved, so the first pop succeeds and the second finds an empty stack.
  EXPECT_FALSE(dc.RestoreDC(-1));
  dc.FillRect({0, 0, 10, 10}, RGB(0, 0, 255));
  // The blue fill reaching (0,0) shows that the restore dropped every clip set after the save.
  EXPECT_EQ(b.PixelColor(0, 0), RGB(0, 0, 255));
}

TEST_F(Raster, AnEmptyClipDrawsNothing) {
  Bitmap b(10, 10), source(10, 10);
  DeviceContext dc(b), from(source);
  from.FillRect({0, 0, 10, 10}, RGB(0, 255, 0));
  dc.FillRect({0, 0, 10, 10}, RGB(0, 0, 0));
  EXPECT_EQ(dc.SelectClipRect({0, 0, 5, 5}), SIMPLEREGION);
  dc.FillRect({0, 0, 5, 5}, RGB(0, 0, 0));  // the clip is in use before it becomes empty
  const int saved = dc.SaveDC();
  EXPECT_EQ(dc.SelectClipRect({6, 6, 10, 10}, RGN_AND), NULLREGION);
  // Neither the blit nor the fill may touch any pixel while the clip is empty, so every pixel must
  // still be black afterwards.
  dc.BitBlt(0, 0, 10, 10, from, 0, 0, SRCCOPY);
  dc.FillRect({0, 0, 10, 10}, RGB(255, 0, 0));
  dc.RestoreDC(saved);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) ASSERT_EQ(b.PixelColor(x, y), RGB(0, 0, 0)) << x << "," << y;
}

TEST_F(Raster, XorPenTwiceRestoresThePicture) {
  Bitmap b(24, 24);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x) b.SetPixel(x, y, 0xFF000000u | static_cast<std::uint32_t>(x * 9 + y * 0x0A0300));
  const Bitmap original = b;
  DeviceContext dc(b);
  for (int rop : {R2_XORPEN, R2_NOT}) {
    dc.SetROP2(rop);
    dc.SetPen(RGB(0xF0, 0x0F, 0x55));
    auto draw = [&] {
      dc.MoveTo(1, 1);
      dc.LineTo(20, 17);
      dc.LineTo(3, 22);
      dc.FrameRectangle({2, 3, 19, 15});
    };
    draw();
    EXPECT_FALSE(Same(b, original));
    // Each corner of the outline is mixed exactly once.
    const std::uint32_t mix = rop == R2_XORPEN ? 0xF00F55 : 0xFFFFFF;  // the pen as 0xRRGGBB
    // The frame {2,3,19,15} excludes its right and bottom edges, so its corners lie at x 2 and 18
    // and y 3 and 14.
    EXPECT_EQ(b.Pixel(18, 3), original.Pixel(18, 3) ^ mix);
    EXPECT_EQ(b.Pixel(18, 14), original.Pixel(18, 14) ^ mix);
    EXPECT_EQ(b.Pixel(2, 14), original.Pixel(2, 14) ^ mix);
    EXPECT_EQ(b.Pixel(19, 9), original.Pixel(19, 9));  // right edge excluded
    draw();
    // XOR applied twice cancels out, so a second identical drawing must restore every pixel.
    EXPECT_TRUE(Same(b, original)) << rop;
  }
}

TEST_F(Raster, LineToLeavesOutTheEndPointInEveryDirection) {
  struct Case {
    int x0, y0, x1, y1;
    // The expected count equals the larger of |dx| and |dy|, because the end point is left out.
    // For example, (1,6) to (7,3) gives max(6,3) = 6.
    int lit;  // pixels drawn
  } const cases[] = {
      {1, 1, 6, 1, 5}, {6, 1, 1, 1, 5}, {3, 0, 3, 7, 7}, {3, 7, 3, 0, 7},
      {0, 0, 5, 5, 5}, {5, 5, 0, 0, 5}, {0, 7, 7, 0, 7}, {1, 6, 7, 3, 6},
  };
  for (const Case& c : cases) {
    Bitmap b(8, 8);
    DeviceContext dc(b);
    dc.SetPen(RGB(255, 255, 255));
    dc.MoveTo(c.x0, c.y0);
    dc.LineTo(c.x1, c.y1);
    int lit = 0;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) lit += b.PixelColor(x, y) == RGB(255, 255, 255);
    const auto where = testing::Message() << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1;
    EXPECT_EQ(b.PixelColor(c.x0, c.y0), RGB(255, 255, 255)) << where;
    EXPECT_EQ(b.PixelColor(c.x1, c.y1), RGB(0, 0, 0)) << where;
    EXPECT_EQ(lit, c.lit) << where;
  }
}

TEST_F(Raster, IsotropicMappingKeepsTheAspect) {
  Bitmap b(100, 200);
  DeviceContext dc(b);
  // The scales are 100/640 = 0.156 across and 200/830 = 0.241 down. The smaller one is used on
  // both axes, so the 830 logical units take about 130 device rows. Row 125 is filled and row 135
  // stays black.
  dc.SetIsotropicMapping(640, 830, 100, 200);  // 100 / 640 across decides
  dc.FillRect({0, 0, 640, 830}, RGB(255, 255, 255));
  EXPECT_EQ(b.PixelColor(99, 125), RGB(255, 255, 255));
  EXPECT_EQ(b.PixelColor(50, 135), RGB(0, 0, 0));
}

TEST_F(Raster, BitmapCannotBeReplacedWhileDrawnOn) {
  Bitmap b(4, 4);
  {
    DeviceContext dc(b);
    // While a context is attached, the bitmap refuses to be recreated or resized. After the
    // context's scope ends, Create succeeds.
    EXPECT_FALSE(b.Create(8, 8));
    EXPECT_FALSE(b.Resize(8, 8));
  }
  EXPECT_TRUE(b.Create(8, 8));
}

TEST_F(Raster, OnlyTheFirstContextOnABitmapDrawsOnIt) {
  Bitmap b(4, 4), other(4, 4);
  DeviceContext first(b);
  DeviceContext second(b);
  // The second context on a bitmap that already has one draws nothing onto it.
  second.FillRect({0, 0, 4, 4}, RGB(255, 255, 255));
  EXPECT_EQ(b.PixelColor(0, 0), RGB(0, 0, 0));
  first.FillRect({0, 0, 4, 4}, RGB(255, 255, 255));
  DeviceContext target(other);
  // The second context can still serve as a source: it reads the white that the first context
  // drew.
  EXPECT_TRUE(target.BitBlt(0, 0, 4, 4, second, 0, 0, SRCCOPY));
  EXPECT_EQ(other.PixelColor(3, 3), RGB(255, 255, 255));
}

}  // namespace
}  // namespace platform::raster_test
