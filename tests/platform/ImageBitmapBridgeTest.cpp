// The image library's bitmap services on Bitmap. The library's exported functions that take
// bitmaps still answer failure until its bitmap writers and bitmap functions are built, so these
// tests call the services the way those functions do: reads at a depth into a caller's
// BITMAPINFO, device bitmaps from the library's DIBs, and 1-bit masks filled with SetBitmapBits.
#include "platform/win/ImageBitmapBridge.h"

#include "platform/win/Bitmap.h"
#include "platform/win/DeviceContext.h"
#include "platform/win/Dib.h"
#include "tests/platform/QtApp.h"

#include "imagelib.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace platform::image_bitmap_bridge_test {
namespace {

const ImageBitmapCallbacks& Services() { return ImageBitmapCallbackTable(); }

// Frees what the library would have made, whatever the test's outcome.
struct Made {
  HBITMAP handle = nullptr;
  explicit Made(HBITMAP h) : handle(h) {}
  ~Made() {
    if (handle) Services().DeleteBitmap(handle);
  }
  Made(const Made&) = delete;
  Made& operator=(const Made&) = delete;
  const Bitmap& Picture() const { return *FromImageBitmap(handle); }
};

BITMAPINFO Info(int width, int height, int bits, const std::vector<std::uint32_t>& colours = {}) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = static_cast<uint16_t>(bits);
  info.bmiHeader.biClrUsed = static_cast<uint32_t>(colours.size());
  for (std::size_t i = 0; i < colours.size(); ++i) {
    info.bmiColors[i] = {static_cast<uint8_t>(colours[i]), static_cast<uint8_t>(colours[i] >> 8),
                         static_cast<uint8_t>(colours[i] >> 16), 0};
  }
  return info;
}

// The colours each depth carries exactly (0xRRGGBB); 16 bits widen five-bit channels by
// repeating their top bits.
std::vector<std::uint32_t> ColoursFor(int bits) {
  switch (bits) {
    case 1: return {0x000000, 0xFFFFFF};
    case 4: return {0x000000, 0x800000, 0x008000, 0xFFFF00, 0x0000FF, 0xFFFFFF, 0xC0C0C0, 0x808080};
    case 8: return {0x102030, 0xF8F8F8, 0x000000, 0x08F010, 0x80C8F8, 0x400008, 0xFFFFFF};
    case 16: return {0x2163E7, 0xFF0084, 0x42C600, 0x000000, 0xFFFFFF, 0x84E721, 0xC64263};
    default: return {0x123456, 0xFEDCBA, 0x0A0B0C, 0xFF00FF, 0x00FF01, 0x808182, 0x010000};
  }
}

// A 5 x 3 picture (odd width, so DIB rows need padding) in the depth's colours.
Bitmap Fixture(int bits) {
  const auto colours = ColoursFor(bits);
  Bitmap b(5, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) b.SetPixel(x, y, 0xFF000000u | colours[(x * 3 + y * 7) % colours.size()]);
  return b;
}

class ReadAndCreate : public ::testing::TestWithParam<int> {};

// What CreateGIFButtonFromBitmaps, CreateJPEGFromBitmap and CreateRotatedImage do with a bitmap:
// read it at a depth, then make a device bitmap from such a DIB.
TEST_P(ReadAndCreate, RoundTripKeepsEveryPixel) {
  const int bits = GetParam();
  Bitmap picture = Fixture(bits);
  const HBITMAP source = ToImageBitmap(&picture);
  const BITMAPINFO info = Info(5, 3, bits, bits <= 8 ? ColoursFor(bits) : std::vector<std::uint32_t>{});
  const std::size_t stride = DibStride(5, bits);
  std::vector<std::uint8_t> bits_out(stride * 3, 0xAA);
  ASSERT_EQ(Services().ReadBitmapBits(nullptr, source, nullptr, 0, 3, bits_out.data(), &info), 3);

  // Padding is zero, and the first row is the picture's bottom row.
  const std::size_t used = (5 * static_cast<std::size_t>(bits) + 7) / 8;
  for (int row = 0; row < 3; ++row)
    for (std::size_t pad = used; pad < stride; ++pad) EXPECT_EQ(bits_out[row * stride + pad], 0) << row << "," << pad;
  if (bits == 24) {
    const std::uint32_t bottom_left = picture.Pixel(0, 2);
    EXPECT_EQ(bits_out[0], bottom_left & 0xFF);
    EXPECT_EQ(bits_out[2], (bottom_left >> 16) & 0xFF);
  }

  const Made made(Services().CreateBitmapFromDib(nullptr, &info, bits_out.data()));
  ASSERT_NE(made.handle, nullptr);
  ASSERT_EQ(made.Picture().Width(), 5);
  ASSERT_EQ(made.Picture().Height(), 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(made.Picture().Pixel(x, y), picture.Pixel(x, y)) << x << "," << y;

  // Read again, row by row, as the library does when a row of the buffer is padded.
  std::vector<std::uint8_t> by_rows(stride * 3, 0x55);
  for (uint32_t row = 0; row < 3; ++row)
    ASSERT_EQ(Services().ReadBitmapBits(nullptr, made.handle, nullptr, row, 1, by_rows.data() + row * stride, &info),
              1);
  EXPECT_EQ(by_rows, bits_out);
}

INSTANTIATE_TEST_SUITE_P(Depths, ReadAndCreate, ::testing::Values(1, 4, 8, 16, 24, 32),
                         ::testing::PrintToStringParamName());

TEST(ImageBitmapBridge, ReadsFromAStartRowAndStopsAtTheTop) {
  Bitmap picture = Fixture(24);
  const BITMAPINFO info = Info(5, 3, 24);
  const std::size_t stride = DibStride(5, 24);
  std::vector<std::uint8_t> all(stride * 3);
  ASSERT_EQ(Services().ReadBitmapBits(nullptr, ToImageBitmap(&picture), nullptr, 0, 3, all.data(), &info), 3);
  std::vector<std::uint8_t> upper(stride * 2);
  EXPECT_EQ(Services().ReadBitmapBits(nullptr, ToImageBitmap(&picture), nullptr, 1, 10, upper.data(), &info), 2);
  EXPECT_TRUE(std::equal(upper.begin(), upper.end(), all.begin() + static_cast<std::ptrdiff_t>(stride)));
  EXPECT_EQ(Services().ReadBitmapBits(nullptr, ToImageBitmap(&picture), nullptr, 3, 1, upper.data(), &info), 0);
}

TEST(ImageBitmapBridge, PaletteDepthReadsMapToTheNearestTableColour) {
  Bitmap picture(2, 1);
  picture.SetPixel(0, 0, 0xFFF0F0F0);  // nearest white
  picture.SetPixel(1, 0, 0xFF101810);  // nearest black
  const BITMAPINFO info = Info(2, 1, 8, {0xFFFFFF, 0xFF0000, 0x000000});
  std::uint8_t row[4] = {};
  ASSERT_EQ(Services().ReadBitmapBits(nullptr, ToImageBitmap(&picture), nullptr, 0, 1, row, &info), 1);
  EXPECT_EQ(row[0], 0);
  EXPECT_EQ(row[1], 2);
}

// A state bitmap read at another bitmap's size: the DIB's top row is the picture's top row, and
// what lies outside the picture reads as zero.
TEST(ImageBitmapBridge, ReadAtALargerSizeZeroFillsOutsideThePicture) {
  Bitmap picture(1, 1);
  picture.SetPixel(0, 0, 0xFF112233);
  const BITMAPINFO info = Info(2, 2, 24);
  std::vector<std::uint8_t> out(16, 0xAA);
  ASSERT_EQ(Services().ReadBitmapBits(nullptr, ToImageBitmap(&picture), nullptr, 0, 2, out.data(), &info), 2);
  const std::vector<std::uint8_t> expected = {0, 0, 0, 0, 0, 0, 0, 0, 0x33, 0x22, 0x11, 0, 0, 0, 0, 0};
  EXPECT_EQ(out, expected);
}

TEST(ImageBitmapBridge, RejectsWhatItCannotServe) {
  Bitmap picture = Fixture(24);
  std::vector<std::uint8_t> out(64);
  struct Case {
    const char* name;
    BITMAPINFO info;
    bool creatable;  // top-down DIBs make bitmaps, but reads are bottom-up only
  };
  BITMAPINFO compressed = Info(5, 3, 8);
  compressed.bmiHeader.biCompression = 1;
  const Case cases[] = {
      {"depth 7", Info(5, 3, 7), false}, {"zero width", Info(0, 3, 24), false}, {"top-down", Info(5, -3, 24), true},
      {"compressed", compressed, false}, {"huge", Info(70000, 1, 24), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Services().ReadBitmapBits(nullptr, ToImageBitmap(&picture), nullptr, 0, 1, out.data(), &c.info), 0)
        << c.name;
    if (!c.creatable) {
      EXPECT_EQ(Services().CreateBitmapFromDib(nullptr, &c.info, out.data()), nullptr) << c.name;
    }
  }
  const BITMAPINFO good = Info(5, 3, 24);
  EXPECT_EQ(Services().ReadBitmapBits(nullptr, nullptr, nullptr, 0, 1, out.data(), &good), 0);
  EXPECT_EQ(Services().CreateBitmapFromDib(nullptr, &good, nullptr), nullptr);
  EXPECT_EQ(Services().CreateBitmap(0, 4, 32), nullptr);
  EXPECT_EQ(Services().CreateBitmap(4, 4, 2), nullptr);
  EXPECT_EQ(Services().QueryBitmapSize(nullptr, nullptr, nullptr, nullptr, nullptr), 0);
}

TEST(ImageBitmapBridge, TopDownDibsMakeUprightBitmaps) {
  const std::uint8_t rows[] = {0xFF, 0, 0, 0, 0, 0, 0xFF, 0};  // first row blue, second red
  const BITMAPINFO info = Info(1, -2, 24);
  const Made made(Services().CreateBitmapFromDib(nullptr, &info, rows));
  ASSERT_NE(made.handle, nullptr);
  EXPECT_EQ(made.Picture().Pixel(0, 0), 0xFF0000FFu);
  EXPECT_EQ(made.Picture().Pixel(0, 1), 0xFFFF0000u);
}

TEST(ImageBitmapBridge, ColourBitmapsAre32BitsTopDownAndOpaque) {
  const Made made(Services().CreateBitmap(3, 2, 24));
  ASSERT_NE(made.handle, nullptr);
  int32_t width = 0, height = 0, depth = 0, row_bytes = 0;
  ASSERT_NE(Services().QueryBitmapSize(made.handle, &width, &height, &depth, &row_bytes), 0);
  EXPECT_EQ(width, 3);
  EXPECT_EQ(height, 2);
  EXPECT_EQ(depth, 32);
  EXPECT_EQ(row_bytes, 12);
  EXPECT_FALSE(IsMonochromeImageBitmap(made.handle));
  EXPECT_EQ(made.Picture().Pixel(2, 1), 0xFF000000u);  // zero bits: black

  // BGRx pixels, top row first; the unused byte does not make pixels transparent. A short buffer
  // sets only the whole pixels it holds.
  std::vector<std::uint8_t> bits(24, 0);
  bits[0] = 0x30, bits[1] = 0x20, bits[2] = 0x10, bits[3] = 0x00;
  bits[20] = 0x01, bits[21] = 0x02, bits[22] = 0x03;
  EXPECT_EQ(Services().SetBitmapBits(made.handle, 22, bits.data()), 20);
  EXPECT_EQ(made.Picture().Pixel(0, 0), 0xFF102030u);
  EXPECT_EQ(made.Picture().Pixel(2, 1), 0xFF000000u);
  EXPECT_EQ(Services().SetBitmapBits(made.handle, 100, bits.data()), 24);
  EXPECT_EQ(made.Picture().Pixel(2, 1), 0xFF030201u);
}

// A mask as CreateAnimationMaskImage makes it: 1 bit a pixel, rows of its own row size (padded
// to 16 bits), top row first, set bits for the transparent pixels.
TEST(ImageBitmapBridge, MasksTakeAndGiveMonochromeBits) {
  const Made mask(Services().CreateBitmap(10, 3, 1));
  ASSERT_NE(mask.handle, nullptr);
  int32_t width = 0, height = 0, depth = 0, row_bytes = 0;
  ASSERT_NE(Services().QueryBitmapSize(mask.handle, &width, &height, &depth, &row_bytes), 0);
  EXPECT_EQ(depth, 1);
  EXPECT_EQ(row_bytes, 2);
  EXPECT_TRUE(IsMonochromeImageBitmap(mask.handle));
  EXPECT_EQ(mask.Picture().Pixel(9, 2), 0xFF000000u);

  // Rows: 1000000001, 0110000000, 0000000011; padding bits set on purpose.
  const std::uint8_t top_down[] = {0x80, 0x7F, 0x60, 0x3F, 0x00, 0xC0};
  EXPECT_EQ(Services().SetBitmapBits(mask.handle, sizeof top_down, top_down), 6);
  EXPECT_EQ(mask.Picture().Pixel(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(mask.Picture().Pixel(1, 0), 0xFF000000u);
  EXPECT_EQ(mask.Picture().Pixel(9, 0), 0xFFFFFFFFu);
  EXPECT_EQ(mask.Picture().Pixel(1, 1), 0xFFFFFFFFu);
  EXPECT_EQ(mask.Picture().Pixel(8, 2), 0xFFFFFFFFu);
  EXPECT_EQ(mask.Picture().Pixel(7, 2), 0xFF000000u);

  // Read back as a 1-bit DIB with a black-and-white table: the bits, rows bottom-up.
  const BITMAPINFO info = Info(10, 3, 1, {0x000000, 0xFFFFFF});
  std::vector<std::uint8_t> dib(12, 0xAA);
  ASSERT_EQ(Services().ReadBitmapBits(nullptr, mask.handle, nullptr, 0, 3, dib.data(), &info), 3);
  const std::vector<std::uint8_t> expected = {0x00, 0xC0, 0, 0, 0x60, 0x00, 0, 0, 0x80, 0x40, 0, 0};
  EXPECT_EQ(dib, expected);

  // A short buffer sets only the bytes it holds.
  const std::uint8_t first_byte = 0x00;
  EXPECT_EQ(Services().SetBitmapBits(mask.handle, 1, &first_byte), 1);
  EXPECT_EQ(mask.Picture().Pixel(0, 0), 0xFF000000u);
  EXPECT_EQ(mask.Picture().Pixel(9, 0), 0xFFFFFFFFu);
}

// The library's masks are drawn mask first with SRCAND, image second with SRCPAINT.
TEST(ImageBitmapBridge, MaskDrawsTransparencyAsItStands) {
  platform_test::EnsureQtApplication();
  const std::uint32_t background = 0xFF3060C0, sprite = 0xFFE02010;
  Bitmap page(4, 1);
  for (int x = 0; x < 4; ++x) page.SetPixel(x, 0, background);
  const Made mask(Services().CreateBitmap(4, 1, 1));
  const std::uint8_t bits[] = {0x90, 0x00};  // pixels 0 and 3 transparent
  ASSERT_EQ(Services().SetBitmapBits(mask.handle, sizeof bits, bits), 2);
  const std::uint8_t image_row[] = {0, 0, 0, 0x10, 0x20, 0xE0, 0x10, 0x20, 0xE0, 0, 0, 0};
  const BITMAPINFO info = Info(4, 1, 24);
  const Made image(Services().CreateBitmapFromDib(nullptr, &info, image_row));
  ASSERT_NE(image.handle, nullptr);
  {
    DeviceContext pdc(page), mdc(*FromImageBitmap(mask.handle)), idc(*FromImageBitmap(image.handle));
    ASSERT_TRUE(pdc.BitBlt(0, 0, 4, 1, mdc, 0, 0, SRCAND));
    ASSERT_TRUE(pdc.BitBlt(0, 0, 4, 1, idc, 0, 0, SRCPAINT));
  }
  EXPECT_EQ(page.Pixel(0, 0), background);
  EXPECT_EQ(page.Pixel(1, 0), sprite);
  EXPECT_EQ(page.Pixel(2, 0), sprite);
  EXPECT_EQ(page.Pixel(3, 0), background);
}

TEST(ImageBitmapBridge, DeletesOnlyWhatTheLibraryMade) {
  Bitmap host = Fixture(24);
  const HBITMAP handle = ToImageBitmap(&host);
  EXPECT_EQ(FromImageBitmap(handle), &host);
  Services().DeleteBitmap(handle);  // the host's own: left alone
  EXPECT_EQ(host.Width(), 5);
  EXPECT_EQ(TakeImageBitmap(handle), nullptr);

  // A bitmap taken from the library is the caller's; the services no longer own it.
  const HBITMAP made = Services().CreateBitmap(2, 2, 1);
  ASSERT_NE(made, nullptr);
  std::unique_ptr<Bitmap> taken = TakeImageBitmap(made);
  ASSERT_EQ(taken.get(), FromImageBitmap(made));
  EXPECT_FALSE(IsMonochromeImageBitmap(made));
  Services().DeleteBitmap(made);  // no longer owned: nothing happens
  EXPECT_EQ(taken->Width(), 2);
}

}  // namespace
}  // namespace platform::image_bitmap_bridge_test
