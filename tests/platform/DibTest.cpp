/*
 * Round-trips Bitmap pictures through packed DIBs at depths 1 to 32, and reads hand-built DIBs to
 * pin down the layout FromDib accepts: a 40-byte header, a colour table, then rows padded to four
 * bytes, stored bottom-up when the height is positive. Fixture makes a 5 x 3 picture that each
 * depth stores exactly. ToDib packs it, and FromDib must give back every pixel unchanged. MakeDib
 * writes header, table and rows directly, so that row order, bit order, 5-5-5 pixels, alpha and
 * bad headers can each be checked. The last tests cover SetDibBits, the LOGPALETTE bytes, and
 * Create and Resize.
 */
#include "platform/win/Bitmap.h"
#include "platform/win/Dib.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace platform::dib_test {
namespace {

std::uint32_t Opaque(std::uint32_t rgb) { return 0xFF000000u | rgb; }

// A 5 x 3 picture (odd width, so rows need padding) whose colours all survive the depth.
Bitmap Fixture(int bits) {
  static const std::uint32_t mono[] = {0x000000, 0xFFFFFF};
  static const std::uint32_t vga[] = {0x000000, 0x800000, 0x008000, 0xFFFF00, 0x0000FF, 0xFFFFFF, 0xC0C0C0, 0x808080};
  static const std::uint32_t rich[] = {0x102030, 0xF8F8F8, 0x000000, 0x08F010, 0x80C8F8, 0x400008, 0xFFFFFF};
  // Five-bit channels widen by repeating their top bits, so these survive 16 bits exactly.
  static const std::uint32_t rich16[] = {0x2163E7, 0xFF0084, 0x42C600, 0x000000, 0xFFFFFF, 0x84E721, 0xC64263};
  Bitmap b(5, 3);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) {
      // Mixes column and row so that neighbouring pixels differ; e.g. x = 4, y = 2 gives i = 26,
      // which picks vga[2] at 4 bits and rich[5] at 8 bits.
      const int i = x * 3 + y * 7;
      std::uint32_t c;
      if (bits == 1)
        c = mono[(x + y) % 2];
      else if (bits == 4)
        c = vga[i % 8];
      else if (bits == 8)
        c = rich[i % 7];
      else if (bits == 16)
        c = rich16[i % 7];
      else
        c = static_cast<std::uint32_t>(i * 0x0A1B2C + 0x010203) & 0xFFFFFF;
      b.SetPixel(x, y, Opaque(c));
    }
  }
  return b;
}

// Reads four bytes low byte first, the order of DIB header fields; the last byte is widened first
// because the int-promoted byte shifted left by 24 can overflow int.
std::uint32_t Le32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

class DibRoundTrip : public ::testing::TestWithParam<int> {};

TEST_P(DibRoundTrip, KeepsPixelsLayoutAndPadding) {
  const int bits = GetParam();
  const Bitmap picture = Fixture(bits);
  const PackedDib packed = picture.ToDib(bits);
  const std::size_t stride = DibStride(5, bits);
  ASSERT_EQ(stride % 4, 0u);
  // At every depth the DIB is 1064 bytes (the 40-byte header plus room for 256 four-byte table
  // entries, as MakeDib lays out) followed by three rows.
  ASSERT_EQ(packed.dib.size(), 1064 + stride * 3);
  const std::uint8_t* h = packed.dib.data();
  // BITMAPINFOHEADER fields by offset: size at 0, width at 4, height at 8, bit count at 14,
  // compression at 16, image size at 20.
  EXPECT_EQ(Le32(h), 40u);
  EXPECT_EQ(Le32(h + 4), 5u);
  EXPECT_EQ(Le32(h + 8), 3u);  // positive: bottom-up
  EXPECT_EQ(h[14], bits);
  EXPECT_EQ(Le32(h + 16), BI_RGB);
  EXPECT_EQ(Le32(h + 20), stride * 3);
  // A separate palette comes back only at the palette depths 1, 4 and 8.
  EXPECT_EQ(packed.palette.empty(), bits > 8);

  // The first stored row is the picture's bottom row.
  if (bits == 24) {
    const std::uint8_t* first = h + 1064;
    const std::uint32_t bottom_left = picture.Pixel(0, 2);
    EXPECT_EQ(first[0], bottom_left & 0xFF);
    EXPECT_EQ(first[2], (bottom_left >> 16) & 0xFF);
    // The five 24-bit pixels take 15 bytes; any further bytes up to the stride are padding and
    // must be zero.
    for (std::size_t pad = 15; pad < stride; ++pad) EXPECT_EQ(first[pad], 0) << pad;
  }

  // The read-back equals the original only because Fixture uses colours that the depth stores
  // exactly.
  const auto back = Bitmap::FromDib(packed.dib);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->Width(), 5);
  ASSERT_EQ(back->Height(), 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(back->Pixel(x, y), picture.Pixel(x, y)) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Depths, DibRoundTrip, ::testing::Values(1, 4, 8, 16, 24, 32),
                         ::testing::PrintToStringParamName());

// Hand-made DIBs: header, colour table and bits as the image library lays them out.
std::vector<std::uint8_t> MakeDib(int width, int height, int bits, std::vector<std::uint8_t> rows,
                                  std::vector<std::uint32_t> colours = {}, std::uint32_t compression = BI_RGB) {
  std::vector<std::uint8_t> dib(1064, 0);
  BitmapInfoHeader h{40,
                     width,
                     height,
                     1,
                     static_cast<std::uint16_t>(bits),
                     compression,
                     0,
                     0,
                     0,
                     static_cast<std::uint32_t>(colours.size()),
                     0};
  std::memcpy(dib.data(), &h, 40);
  for (std::size_t i = 0; i < colours.size(); ++i) std::memcpy(dib.data() + 40 + 4 * i, &colours[i], 4);
  dib.insert(dib.end(), rows.begin(), rows.end());
  return dib;
}

TEST(Dib, ReadsBottomUpAndTopDownRows) {
  // Two rows of one 24-bit pixel each, padded to 4 bytes: stored row 0 is blue, row 1 red.
  const std::vector<std::uint8_t> rows = {0xFF, 0, 0, 0, 0, 0, 0xFF, 0};
  // Positive height: stored row 0 (FF 00 00, blue) is the bottom, so y = 1 is blue and y = 0 red;
  // height -2 reads the same bytes top-down.
  const auto bottom_up = Bitmap::FromDib(MakeDib(1, 2, 24, rows));
  ASSERT_TRUE(bottom_up);
  EXPECT_EQ(bottom_up->Pixel(0, 0), 0xFFFF0000u);  // top: the last stored row, red
  EXPECT_EQ(bottom_up->Pixel(0, 1), 0xFF0000FFu);
  const auto top_down = Bitmap::FromDib(MakeDib(1, -2, 24, rows));
  ASSERT_TRUE(top_down);
  EXPECT_EQ(top_down->Pixel(0, 0), 0xFF0000FFu);
}

TEST(Dib, PaletteDepthsUseTheColourTable) {
  // 4 bits: two pixels per byte, high nibble first; biClrUsed 3.
  const auto b = Bitmap::FromDib(MakeDib(3, 1, 4, {0x12, 0x00, 0, 0}, {0x000000, 0x00FF00, 0x0000FF}));
  // 0x12 gives pixel 0 index 1 (green) from the high nibble and pixel 1 index 2 (blue) from the
  // low one; the next byte's high nibble 0 gives black.
  ASSERT_TRUE(b);
  EXPECT_EQ(b->Pixel(0, 0), 0xFF00FF00u);
  EXPECT_EQ(b->Pixel(1, 0), 0xFF0000FFu);
  EXPECT_EQ(b->Pixel(2, 0), 0xFF000000u);
  // 1 bit: most significant bit first.
  const auto m = Bitmap::FromDib(MakeDib(2, 1, 1, {0x40, 0, 0, 0}, {0x000000, 0xFFFFFF}));
  // 0x40 is 0100 0000: pixel 0 reads bit 7 (0, black) and pixel 1 reads bit 6 (1, white).
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Pixel(0, 0), 0xFF000000u);
  EXPECT_EQ(m->Pixel(1, 0), 0xFFFFFFFFu);
}

TEST(Dib, SixteenBitsAreFiveFiveFive) {
  // The little-endian words 0x7C00 and 0x001F set all five red bits (10 to 14) and all five blue
  // bits, and a full channel widens to 0xFF.
  const auto b = Bitmap::FromDib(MakeDib(2, 1, 16, {0x00, 0x7C, 0x1F, 0x00}));
  ASSERT_TRUE(b);
  EXPECT_EQ(b->Pixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(b->Pixel(1, 0), 0xFF0000FFu);
}

TEST(Dib, ThirtyTwoBitsKeepPremultipliedAlphaOnlyWhenAsked) {
  const std::vector<std::uint8_t> row = {0x20, 0x10, 0x90, 0x80};  // B G R A; red exceeds alpha
  const auto opaque = Bitmap::FromDib(MakeDib(1, 1, 32, row));
  ASSERT_TRUE(opaque);
  EXPECT_EQ(opaque->Pixel(0, 0), 0xFF901020u);
  // Without the flag, the fourth byte is dropped and the pixel is made opaque; with it, red 0x90
  // is lowered to the alpha 0x80.
  const auto alpha = Bitmap::FromDib(MakeDib(1, 1, 32, row), true);
  ASSERT_TRUE(alpha);
  EXPECT_EQ(alpha->Pixel(0, 0), 0x80801020u);  // clamped to stay premultiplied
  EXPECT_EQ(alpha->ToDib(32).dib[1064 + 3], 0x80);
}

TEST(Dib, RejectsWhatItCannotRead) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> dib;
  };
  // 4 x 4 at 24 bits needs four 12-byte rows, 48 bytes; 47 leaves the last row one byte short.
  std::vector<std::uint8_t> short_bits = MakeDib(4, 4, 24, std::vector<std::uint8_t>(47));
  std::vector<std::uint8_t> bad_size = MakeDib(1, 1, 24, {0, 0, 0, 0});
  bad_size[0] = 12;
  // 'huge width' supplies all 8752 bytes (8750 rounded up to four) that one row of 70000 one-bit
  // pixels needs, so it fails on its width, not on short data.
  const Case cases[] = {
      {"empty", {}},
      {"header only", std::vector<std::uint8_t>(40)},
      {"bits missing", short_bits},
      {"depth 7", MakeDib(1, 1, 7, {0, 0, 0, 0})},
      {"zero width", MakeDib(0, 1, 24, {0, 0, 0, 0})},
      {"zero height", MakeDib(1, 0, 24, {})},
      {"huge width", MakeDib(70000, 1, 1, std::vector<std::uint8_t>(8752))},
      {"compressed 8 bits", MakeDib(1, 1, 8, {0, 0, 0, 0}, {}, 1)},
      {"core header", bad_size},
  };
  for (const Case& c : cases) EXPECT_FALSE(Bitmap::FromDib(c.dib)) << c.name;
}

TEST(Dib, ManyColoursAtPaletteDepthMapToTheNearest) {
  Bitmap b(20, 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) b.SetPixel(x, y, 0xFF000000u | (x * 12 << 16) | (y * 12 << 8));
  b.SetPixel(0, 0, 0xFFFFFFFFu);
  const PackedDib packed = b.ToDib(1);
  const auto back = Bitmap::FromDib(packed.dib);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Pixel(0, 0), 0xFFFFFFFFu);
  // (1,1) is red 12, green 12, nearest to black, while the white corner stays white.
  EXPECT_EQ(back->Pixel(1, 1), 0xFF000000u);
}

TEST(Dib, SetDibBitsNeedsTheSameSize) {
  Bitmap b(5, 3);
  const Bitmap other = Fixture(24);
  EXPECT_TRUE(b.SetDibBits(other.ToDib(24).dib));
  EXPECT_EQ(b.Pixel(4, 2), other.Pixel(4, 2));
  EXPECT_FALSE(b.SetDibBits(Bitmap(4, 3).ToDib(24).dib));
}

TEST(LogPalette, LayoutIsVersionCountThenEntries) {
  const PaletteEntry colours[] = {{1, 2, 3, 0}, {4, 5, 6, 0}};
  const auto bytes = MakeLogPalette(colours);
  // Version 0x300 stored low byte first, then the entry count 2, then each entry as red, green,
  // blue, flags.
  const std::vector<std::uint8_t> expected = {0x00, 0x03, 2, 0, 1, 2, 3, 0, 4, 5, 6, 0};
  EXPECT_EQ(bytes, expected);
  const auto back = ReadLogPalette(bytes);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[1].peBlue, 6);
  // One byte short of the counted entries reads as no palette at all.
  EXPECT_TRUE(ReadLogPalette(std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 1)).empty());
}

TEST(Bitmap, CreateTreatsNegativeSizesAsZeroAndResizeKeepsContent) {
  Bitmap b;
  EXPECT_TRUE(b.Create(-5, 10));
  EXPECT_EQ(b.Width(), 0);
  ASSERT_TRUE(b.Create(2, 2, RGB(10, 20, 30)));
  // RGB(10, 20, 30) shows in Pixel as opaque 0xAARRGGBB; PixelColor returns the COLORREF.
  EXPECT_EQ(b.Pixel(1, 1), 0xFF0A141Eu);
  EXPECT_EQ(b.PixelColor(1, 1), RGB(10, 20, 30));
  ASSERT_TRUE(b.Resize(3, 1));
  EXPECT_EQ(b.Pixel(0, 0), 0xFF0A141Eu);
  EXPECT_EQ(b.Pixel(2, 0), 0xFF000000u);
}

}  // namespace
}  // namespace platform::dib_test
