// The image library's bitmap functions on real bitmaps, through the platform's bitmap services:
// rotations compared pixel by pixel with a model written in screen coordinates, animation masks
// drawn the way hosts draw them, and DIBs converted into device bitmaps.
#include "platform/win/Bitmap.h"
#include "platform/win/DeviceContext.h"
#include "platform/win/ImageBitmapBridge.h"
#include "tests/platform/QtApp.h"

#include "imagelib.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <vector>

namespace platform::bitmap_functions_test {
namespace {

class BitmapFunctions : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallImageBitmapCallbacks();
    ImageSetDisplayDepth(16);
  }
  void TearDown() override { ImageSetBitmapCallbacks(nullptr); }
};

// A bitmap the library made, now the test's.
std::unique_ptr<Bitmap> Take(HBITMAP handle) { return TakeImageBitmap(handle); }

// A picture whose every pixel has its own colour.
Bitmap Distinct(int width, int height) {
  Bitmap b(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      b.SetPixel(x, y, 0xFF000000u | uint32_t(0x10000 * (x + 1) + 0x100 * (y + 1) + 0x11));
  return b;
}

int RoundUp4(int n) { return (n + 3) / 4 * 4; }

// Where a destination pixel (x, y from the top) comes from after `quarters` clockwise quarter
// turns about the middle of both pictures; false when it is outside the source. Coordinates run
// upwards here, as the rows of a DIB do, so that a centre falling between two pixels takes the
// lower one.
bool QuarterSource(int quarters, int x, int y, int W, int H, int w, int h, int& sx, int& sy) {
  double u = x + 0.5 - W / 2.0, v = (H - 1 - y) + 0.5 - H / 2.0;
  for (int i = 0; i < ((quarters % 4) + 4) % 4; ++i) {
    const double nu = -v, nv = u;  // one turn back: counterclockwise
    u = nu, v = nv;
  }
  sx = int(std::floor(u + w / 2.0));
  sy = h - 1 - int(std::floor(v + h / 2.0));
  return sx >= 0 && sx < w && sy >= 0 && sy < h;
}

TEST_F(BitmapFunctions, QuarterTurnsPixelByPixel) {
  struct Case {
    int degrees;
    bool grow;
  };
  const Case cases[] = {{0, false},  {0, true},     {90, true},  {180, true},  {270, true}, {-90, true},
                        {450, true}, {-180, false}, {90, false}, {270, false}, {360, true}, {720, false}};
  for (const auto& size : {std::pair{8, 4}, std::pair{5, 3}, std::pair{1, 1}, std::pair{7, 10}}) {
    const auto [w, h] = size;
    Bitmap source = Distinct(w, h);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << w << "x" << h << " by " << c.degrees << (c.grow ? " growing" : ""));
      const int quarters = c.degrees / 90;
      const bool sideways = quarters % 2 != 0;
      const int W = RoundUp4(c.grow && sideways ? h : w), H = RoundUp4(c.grow && sideways ? w : h);
      const auto made = Take(CreateRotatedImage(nullptr, ToImageBitmap(&source), c.degrees, c.grow));
      ASSERT_NE(made, nullptr);
      ASSERT_EQ(made->Width(), W);
      ASSERT_EQ(made->Height(), H);
      std::map<uint32_t, int> seen;
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
          int sx = 0, sy = 0;
          const uint32_t expected =
              QuarterSource(quarters, x, y, W, H, w, h, sx, sy) ? source.Pixel(sx, sy) : source.Pixel(0, h - 1);
          ASSERT_EQ(made->Pixel(x, y), expected) << x << "," << y;
          ++seen[made->Pixel(x, y)];
        }
      // Growing keeps the whole picture: every source pixel appears exactly once (the corner's
      // colour also fills the rest).
      if (c.grow) {
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x)
            if (x != 0 || y != h - 1) {
              EXPECT_EQ(seen[source.Pixel(x, y)], 1) << x << "," << y;
            }
      }
    }
  }
}

// A 40 x 20 bitmap turned by 90 degrees with growing is 20 x 40, its former top edge on the right.
TEST_F(BitmapFunctions, QuarterTurnPutsTheTopEdgeOnTheRight) {
  Bitmap source(40, 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) source.SetPixel(x, y, y == 0 ? 0xFFFF0000u : 0xFF0000FFu);
  const auto made = Take(CreateRotatedImage(nullptr, ToImageBitmap(&source), 90, 1));
  ASSERT_NE(made, nullptr);
  ASSERT_EQ(made->Width(), 20);
  ASSERT_EQ(made->Height(), 40);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 20; ++x) EXPECT_EQ(made->Pixel(x, y), x == 19 ? 0xFFFF0000u : 0xFF0000FFu) << x << "," << y;
}

// Any angle: the grown size, and every pixel well inside a quadrant of the turned picture takes
// that quadrant's colour (a positive angle turns clockwise on screen).
TEST_F(BitmapFunctions, AnyAngleTurnsClockwise) {
  const int w = 40, h = 24;
  const uint32_t colours[4] = {0xFF0000FFu, 0xFFFF0000u, 0xFF00FF00u, 0xFFFFFF00u};  // by quadrant
  auto quadrant = [](double u, double v) { return (u >= 0 ? 1 : 0) + (v >= 0 ? 2 : 0); };
  Bitmap source(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) source.SetPixel(x, y, colours[quadrant(x + 0.5 - w / 2.0, y + 0.5 - h / 2.0)]);
  for (const int degrees : {30, 45, 137, -60, 1000}) {
    SCOPED_TRACE(degrees);
    const double a = degrees * std::numbers::pi / 180, s = std::sin(a), c = std::cos(a);
    const int W = RoundUp4(int(std::fabs(h * s) + std::fabs(w * c) + 0.5));
    const int H = RoundUp4(int(std::fabs(h * c) + std::fabs(w * s) + 0.5));
    const auto made = Take(CreateRotatedImage(nullptr, ToImageBitmap(&source), degrees, 1));
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->Width(), W);
    ASSERT_EQ(made->Height(), H);
    int checked = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const double u = x + 0.5 - W / 2.0, v = y + 0.5 - H / 2.0;
        // Turned back counterclockwise on screen.
        const double su = c * u + s * v, sv = -s * u + c * v;
        const bool inside = std::fabs(su) < w / 2.0 - 1.5 && std::fabs(sv) < h / 2.0 - 1.5;
        if (!inside || std::fabs(su) < 1.5 || std::fabs(sv) < 1.5) continue;
        ASSERT_EQ(made->Pixel(x, y), colours[quadrant(su, sv)]) << x << "," << y;
        ++checked;
      }
    EXPECT_GT(checked, w * h / 3);
    EXPECT_EQ(made->Pixel(0, 0), source.Pixel(0, h - 1));  // corners take the bottom-left colour
  }
}

TEST_F(BitmapFunctions, RotationRefusesWhatItCannotTurn) {
  Bitmap empty;
  Bitmap one = Distinct(1, 1);
  EXPECT_EQ(CreateRotatedImage(nullptr, nullptr, 90, 1), nullptr);
  EXPECT_EQ(CreateRotatedImage(nullptr, ToImageBitmap(&empty), 90, 1), nullptr);
  const auto extreme = Take(CreateRotatedImage(nullptr, ToImageBitmap(&one), INT_MIN, 1));
  ASSERT_NE(extreme, nullptr);  // INT_MIN degrees is a turn of 232
  EXPECT_EQ(extreme->Width(), 4);
  ImageSetBitmapCallbacks(nullptr);
  EXPECT_EQ(CreateRotatedImage(nullptr, ToImageBitmap(&one), 90, 1), nullptr);
}

BITMAPINFO Info(int width, int height, int bits, const std::vector<uint32_t>& colours) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = uint16_t(bits);
  info.bmiHeader.biClrUsed = uint32_t(colours.size());
  for (size_t i = 0; i < colours.size(); ++i)
    info.bmiColors[i] = {uint8_t(colours[i]), uint8_t(colours[i] >> 8), uint8_t(colours[i] >> 16), 0};
  return info;
}

// Drawn mask first (SRCAND) and image second (SRCPAINT), an index-5 frame shows the page through
// its index-5 pixels and its own colours elsewhere.
TEST_F(BitmapFunctions, AnimationMaskShowsWhatLiesBehind) {
  platform_test::EnsureQtApplication();
  const std::vector<uint32_t> colours = {0xFFFFFF, 0xE02010, 0x000000, 0x10C040, 0x2040F0, 0x808080};
  const BITMAPINFO info = Info(10, 3, 8, colours);
  // Bottom row first, rows padded to 12 bytes.
  const uint8_t rows[3][10] = {
      {5, 1, 5, 5, 3, 4, 5, 0, 1, 5}, {0, 5, 1, 1, 1, 1, 1, 1, 5, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 5}};
  std::vector<uint8_t> bits(36, 0);
  for (int r = 0; r < 3; ++r) std::copy(rows[r], rows[r] + 10, bits.begin() + 12 * r);
  HBITMAP image = nullptr, mask = nullptr;
  ASSERT_EQ(CreateAnimationMaskImage(&image, &mask, 5, nullptr, &info, bits.data(), nullptr), 1);
  const auto imageBitmap = Take(image), maskBitmap = Take(mask);
  ASSERT_NE(imageBitmap, nullptr);
  ASSERT_NE(maskBitmap, nullptr);

  const uint32_t page = 0xFF3060C0u;
  Bitmap target(10, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 10; ++x) target.SetPixel(x, y, page);
  {
    DeviceContext tdc(target), mdc(*maskBitmap), idc(*imageBitmap);
    ASSERT_TRUE(tdc.BitBlt(0, 0, 10, 3, mdc, 0, 0, SRCAND));
    ASSERT_TRUE(tdc.BitBlt(0, 0, 10, 3, idc, 0, 0, SRCPAINT));
  }
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 10; ++x) {
      const uint8_t index = rows[2 - y][x];
      EXPECT_EQ(target.Pixel(x, y), index == 5 ? page : 0xFF000000u | colours[index]) << x << "," << y;
    }
}

TEST_F(BitmapFunctions, ConvertBitmapImageMakesTheDeviceBitmap) {
  const BITMAPINFO info = Info(3, 2, 24, {});
  const std::vector<uint8_t> bits = {0x10, 0x20, 0x30, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0,
                                     0,    0,    0xFF, 1,    2, 3, 4, 5,    6, 0, 0, 0};
  const auto made = Take(ConvertBitmapImage(nullptr, &info, bits.data(), nullptr));
  ASSERT_NE(made, nullptr);
  ASSERT_EQ(made->Width(), 3);
  ASSERT_EQ(made->Height(), 2);
  EXPECT_EQ(made->Pixel(0, 1), 0xFF302010u);
  EXPECT_EQ(made->Pixel(1, 1), 0xFF0000FFu);
  EXPECT_EQ(made->Pixel(2, 1), 0xFF00FF00u);
  EXPECT_EQ(made->Pixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(made->Pixel(1, 0), 0xFF030201u);
  EXPECT_EQ(made->Pixel(2, 0), 0xFF060504u);

  // Reduced to 8 bits, the picture keeps its pure colours.
  uint32_t options = IMAGE_OPT_FORCE_8_BITS | IMAGE_OPT_NEAREST_ONLY;
  const auto reduced = Take(ConvertBitmapImage(nullptr, &info, bits.data(), &options));
  ASSERT_NE(reduced, nullptr);
  EXPECT_EQ(reduced->Pixel(1, 1), 0xFF0000FFu);
  EXPECT_EQ(reduced->Pixel(0, 0), 0xFFFF0000u);
}

}  // namespace
}  // namespace platform::bitmap_functions_test
