/*
 * Tests that check pixels for the bitmap copies of DeviceContext by rebuilding every expected
 * result another way: CopyRects against one BitBlt per rectangle, and BitBlt or StretchBlt against
 * QPainter drawing the same premultiplied pixels into a snapshot under the same clip, raster op
 * and scale. Source, Translucent and Paint fill the bitmaps with values that differ at every
 * place. Snapshot turns a bitmap into a QImage so Qt can draw the reference image, and the results
 * are then compared one 32-bit pixel at a time. The last test counts the process's threads before
 * and after large copies.
 */
#include "platform/win/Bitmap.h"
#include "platform/win/DeviceContext.h"
#include "tests/platform/QtApp.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRegion>

#include <filesystem>
#include <vector>

namespace platform::copy_rects_test {
namespace {

// The x value sits in the low byte and y in the next byte, with full alpha, so every pixel of the
// 9 by 7 source differs and a misplaced copy shows up as a wrong value.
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
    // x runs from -1 to 9 and y from -1 to 7, so some pixels lie just outside the 9 by 7 source;
    // for example n = 0 gives (-1,-1).
    const int x = (n * 7) % 11 - 1, y = (n * 5) % 9 - 1;
    pixels.push_back({x, y, x + 1, y + 1});
  }
  // {8,6,12,9} and {-2,4,2,5} stick out of the source, and {5,5,5,9} has zero width.
  const std::vector<Rect> few = {{0, 0, 1, 1}, {3, 2, 7, 3}, {8, 6, 12, 9}, {-2, 4, 2, 5}, {5, 5, 5, 9}};
  for (const auto& rects : {few, pixels}) {
    for (const bool clipped : {false, true}) {
      for (const int dx : {0, 3, -1}) {
        SCOPED_TRACE(testing::Message() << rects.size() << " rectangles, " << (clipped ? "clipped" : "plain") << " dx "
                                        << dx);
        // The destination is one column and one row larger than the source, so with the offset
        // (dx, 1) results land partly outside the source's area.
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

// A premultiplied pixel with partial alpha, different at every place and for every seed.
std::uint32_t Translucent(int x, int y, int seed) {
  // Alpha is in 0..255, and each channel is taken modulo alpha+1 so it never exceeds alpha, which
  // keeps the pixel a valid premultiplied value. For example, (1,0) with seed 1 gives alpha 138
  // and a first channel of 14.
  const auto alpha = static_cast<std::uint32_t>((x * 37 + y * 59 + seed * 101) % 256);
  const auto channel = [&](int k) { return static_cast<std::uint32_t>(x * 13 + y * 7 + k * 29 + seed) % (alpha + 1); };
  return alpha << 24 | channel(0) << 16 | channel(1) << 8 | channel(2);
}

void Paint(Bitmap& bitmap, int seed) {
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x) bitmap.SetPixel(x, y, Translucent(x, y, seed));
}

QImage Snapshot(const Bitmap& bitmap) {
  // Each raw 32-bit value is copied into the premultiplied ARGB32 format, which holds one 32-bit
  // value per pixel, so the later comparison can read the values back unchanged.
  QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x)
      reinterpret_cast<std::uint32_t*>(image.scanLine(y))[x] = bitmap.Pixel(x, y);
  return image;
}

enum class Clip { kNone, kRectangle, kEllipse, kTwoRectangles, kEmpty };

struct PlainCopy {
  const char* name;
  std::uint32_t rop;
  bool one_picture;  // the source is the destination's own picture
  Clip clip;
  int x, y, w, h, sx, sy;
  int sw = 0, sh = 0;  // a stretch when set
  int scale = 1;       // device pixels per logical unit
};

// Maps each raster operation tested here to the Qt composition mode that gives the same per-pixel
// result; SRCCOPY and any other value become a plain source copy.
QPainter::CompositionMode ModeOf(std::uint32_t rop) {
  switch (rop) {
    case SRCAND: return QPainter::RasterOp_SourceAndDestination;
    case SRCPAINT: return QPainter::RasterOp_SourceOrDestination;
    case SRCINVERT: return QPainter::RasterOp_SourceXorDestination;
    default: return QPainter::CompositionMode_Source;
  }
}

// Every copy and raster operation lands the pixels Qt's own drawing of the same pictures
// lands, whether it is done straight or drawn by Qt: partial alpha kept by copies, the clip and
// both pictures' edges obeyed, and within one picture as if the source had been read before
// anything was written.
TEST(PlainCopy, LandsWhatQtsDrawingLands) {
  platform_test::EnsureQtApplication();
  const PlainCopy cases[] = {
      {"no clip", SRCCOPY, false, Clip::kNone, 2, 1, 7, 6, 3, 2},
      {"a rectangle clip cutting the copy", SRCCOPY, false, Clip::kRectangle, 2, 1, 7, 6, 3, 2},
      {"an ellipse clip", SRCCOPY, false, Clip::kEllipse, 2, 1, 7, 6, 3, 2},
      {"a clip of two rectangles", SRCCOPY, false, Clip::kTwoRectangles, 2, 1, 9, 8, 0, 0},
      {"a clip that lets nothing through", SRCCOPY, false, Clip::kEmpty, 2, 1, 7, 6, 3, 2},
      {"source partly outside its picture", SRCCOPY, false, Clip::kNone, 4, 3, 8, 6, -3, 6},
      {"source partly outside, under a rectangle clip", SRCCOPY, false, Clip::kRectangle, 4, 3, 8, 6, 7, -2},
      {"destination partly outside, top left", SRCCOPY, false, Clip::kNone, -2, -3, 9, 6, 1, 1},
      {"destination partly outside, bottom right", SRCCOPY, false, Clip::kRectangle, 10, 7, 9, 6, 1, 1},
      {"two pictures, a block apart", SRCCOPY, false, Clip::kNone, 0, 0, 5, 4, 5, 0},
      {"one picture, apart", SRCCOPY, true, Clip::kNone, 0, 0, 5, 4, 5, 0},
      {"one picture, moving down and right", SRCCOPY, true, Clip::kNone, 3, 2, 8, 6, 1, 1},
      {"one picture, moving up and left", SRCCOPY, true, Clip::kNone, 1, 1, 8, 6, 3, 2},
      {"one picture, moving right along rows", SRCCOPY, true, Clip::kNone, 4, 3, 8, 4, 2, 3},
      {"one picture, moving left along rows", SRCCOPY, true, Clip::kNone, 2, 3, 8, 4, 4, 3},
      {"one picture, overlapping under a rectangle clip", SRCCOPY, true, Clip::kRectangle, 3, 2, 8, 6, 1, 1},
      {"one picture, overlapping under an ellipse clip", SRCCOPY, true, Clip::kEllipse, 3, 2, 8, 6, 1, 1},
      {"one picture, source partly outside", SRCCOPY, true, Clip::kNone, 2, 2, 6, 6, 10, -2},
      {"one picture, source partly outside, ellipse clip", SRCCOPY, true, Clip::kEllipse, 2, 2, 6, 6, 10, -2},
      {"a mapping to twice the size", SRCCOPY, false, Clip::kRectangle, 1, 1, 4, 3, 3, 2, 0, 0, 2},
      {"a stretch", SRCCOPY, false, Clip::kNone, 1, 1, 8, 6, 2, 2, 4, 3},
      {"and, no clip", SRCAND, false, Clip::kNone, 2, 1, 7, 6, 3, 2},
      {"or, a rectangle clip", SRCPAINT, false, Clip::kRectangle, 2, 1, 7, 6, 3, 2},
      {"xor, source and destination partly outside", SRCINVERT, false, Clip::kNone, -2, 7, 8, 6, 7, -2},
      {"and, an ellipse clip", SRCAND, false, Clip::kEllipse, 2, 1, 7, 6, 3, 2},
      {"or, one picture, moving right along rows", SRCPAINT, true, Clip::kNone, 4, 3, 8, 4, 2, 3},
      {"and, one picture, moving down and right", SRCAND, true, Clip::kRectangle, 3, 2, 8, 6, 1, 1},
      {"xor, one picture, moving up and left", SRCINVERT, true, Clip::kNone, 1, 1, 8, 6, 3, 2},
      {"or, a mapping to twice the size", SRCPAINT, false, Clip::kNone, 1, 1, 4, 3, 3, 2, 0, 0, 2},
  };
  for (const PlainCopy& c : cases) {
    SCOPED_TRACE(c.name);
    Bitmap source(12, 10), got(14, 11);
    Paint(source, 1);
    Paint(got, 2);
    // In one picture, the snapshot of `got` is taken before anything is drawn, so the reference
    // reads the source as it was before the copy.
    const QImage from = Snapshot(c.one_picture ? got : source);
    QImage expected = Snapshot(got);
    // A zero sw or sh means no stretch, and the source then has the destination's size.
    const int sw = c.sw ? c.sw : c.w, sh = c.sh ? c.sh : c.h;
    {
      QPainter painter(&expected);
      painter.setCompositionMode(ModeOf(c.rop));
      // The clips below are set after scaling, so they are in logical units, just like the
      // DeviceContext clips.
      painter.scale(c.scale, c.scale);
      switch (c.clip) {
        case Clip::kNone: break;
        // Qt takes x, y, width and height, while the DeviceContext takes left, top, right and
        // bottom: QRect(3,2,6,5) is the same area as {3,2,9,7}. The ellipse and the two rectangles
        // are converted the same way.
        case Clip::kRectangle: painter.setClipRect(QRect(3, 2, 6, 5)); break;
        case Clip::kEllipse: painter.setClipRegion(QRegion(QRect(1, 1, 9, 8), QRegion::Ellipse)); break;
        case Clip::kTwoRectangles:
          painter.setClipRegion(QRegion(QRect(2, 1, 4, 4)) | QRegion(QRect(7, 4, 4, 5)));
          break;
        case Clip::kEmpty: painter.setClipRect(QRect(5, 5, 0, 0)); break;
      }
      painter.drawImage(QRect(c.x, c.y, c.w, c.h), from, QRect(c.sx, c.sy, sw, sh));
    }

    DeviceContext dc(got);
    DeviceContext other(source);
    DeviceContext& src = c.one_picture ? dc : other;
    // The logical and device extents differ by a factor of c.scale, which pairs with painter.scale
    // above.
    if (c.scale != 1) dc.SetIsotropicMapping(7, 5, 7 * c.scale, 5 * c.scale);
    switch (c.clip) {
      case Clip::kNone: break;
      case Clip::kRectangle: dc.SelectClipRect({3, 2, 9, 7}); break;
      case Clip::kEllipse: dc.SelectClipEllipse({1, 1, 10, 9}); break;
      case Clip::kTwoRectangles:
        dc.SelectClipRect({2, 1, 6, 5});
        // RGN_OR adds the second rectangle to the first instead of replacing it, which gives the
        // same two-rectangle region as the union of QRegions.
        dc.SelectClipRect({7, 4, 11, 9}, RGN_OR);
        break;
      case Clip::kEmpty: dc.SelectClipRect({5, 5, 5, 5}); break;
    }
    if (c.sw)
      ASSERT_TRUE(dc.StretchBlt(c.x, c.y, c.w, c.h, src, c.sx, c.sy, sw, sh, c.rop));
    else
      ASSERT_TRUE(dc.BitBlt(c.x, c.y, c.w, c.h, src, c.sx, c.sy, c.rop));
    for (int y = 0; y < got.Height(); ++y)
      for (int x = 0; x < got.Width(); ++x)
        ASSERT_EQ(got.Pixel(x, y), reinterpret_cast<const std::uint32_t*>(expected.constScanLine(y))[x])
            << x << "," << y;
  }
}

int ThreadCount() {
  // Each entry in /proc/self/task is one thread of this process on Linux.
  return static_cast<int>(
      std::distance(std::filesystem::directory_iterator("/proc/self/task"), std::filesystem::directory_iterator()));
}

// Blocks the size of a page, copied plain, under a rectangle clip and within one picture, and
// a masked picture's two raster operations start no helper threads: each is one pass over the
// rows, not a job shared out and waited for.
TEST(PlainCopy, StartsNoThreads) {
  platform_test::EnsureQtApplication();
  Bitmap page(1024, 768), picture(1024, 768), masked(2048, 768), work(2048, 768);
  // Counted after the bitmaps exist, so only threads started by the copies can raise the count;
  // ending with fewer is allowed.
  const int before = ThreadCount();
  {
    DeviceContext dc(page), source(picture), mask(masked), scratch(work);
    for (int round = 0; round < 3; ++round) {
      // A copy within one picture, from the right half of scratch to its left half.
      ASSERT_TRUE(scratch.BitBlt(0, 0, 1024, 768, scratch, 1024, 0, SRCCOPY));
      // The mask's right half is ANDed in, then its left half ORed: the two raster operations of a
      // masked picture.
      ASSERT_TRUE(scratch.BitBlt(0, 0, 1024, 768, mask, 1024, 0, SRCAND));
      ASSERT_TRUE(scratch.BitBlt(0, 0, 1024, 768, mask, 0, 0, SRCPAINT));
      ASSERT_TRUE(dc.BitBlt(0, 0, 1024, 768, source, 0, 0, SRCCOPY));
      dc.SelectClipRect({16, 16, 1000, 700});
      // Drawn with the clip in place, so the clipped path is covered as well; the clip is removed
      // afterwards so the next round starts plain.
      ASSERT_TRUE(dc.BitBlt(0, 0, 1024, 768, scratch, 0, 0, SRCCOPY));
      dc.RemoveClip();
    }
  }
  EXPECT_LE(ThreadCount(), before) << "threads before: " << before;
}

}  // namespace
}  // namespace platform::copy_rects_test
