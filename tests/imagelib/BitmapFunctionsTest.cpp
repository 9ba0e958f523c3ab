// The bitmap functions against a recording host: caller DIBs through the load pipeline, the
// image and mask of an animation frame, and every failure path freeing what it made. The same
// functions on the platform's real bitmaps are tested in tests/platform.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "ImageLeakCheck.h"
#include "ImageTestSupport.h"
#include "imagelib/ColourReduction.h"

namespace bitmap_functions_test {

using namespace imagetest;

namespace {

// A caller's DIB: the 1064-byte header with colours, and its bits.
struct CallerDib {
  BITMAPINFO info{};
  Bytes bits;
};

size_t Stride(int width, int bits) { return ((size_t(width) * size_t(bits) + 31) / 32) * 4; }

CallerDib MakeDib(int width, int height, int bits, const std::vector<uint32_t>& colours = {}) {
  CallerDib dib;
  BITMAPINFOHEADER& h = dib.info.bmiHeader;
  h.biSize = 40;
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = static_cast<uint16_t>(bits);
  h.biClrUsed = static_cast<uint32_t>(colours.size());
  for (size_t i = 0; i < colours.size(); ++i)
    dib.info.bmiColors[i] = RGBQUAD{uint8_t(colours[i]), uint8_t(colours[i] >> 8), uint8_t(colours[i] >> 16), 0};
  dib.bits.assign(Stride(width, bits) * size_t(height < 0 ? -height : height), 0);
  return dib;
}

// Pixel values as stored: indices at palette depths, 0xRRGGBB at 24 bits.
void SetPixel(CallerDib& dib, int x, int row, uint32_t value) {
  const int bits = dib.info.bmiHeader.biBitCount;
  uint8_t* r = dib.bits.data() + Stride(dib.info.bmiHeader.biWidth, bits) * size_t(row);
  switch (bits) {
    case 1: r[x / 8] = uint8_t((r[x / 8] & ~(0x80 >> (x % 8))) | ((value & 1) << (7 - x % 8))); break;
    case 4: r[x / 2] = uint8_t(x % 2 ? (r[x / 2] & 0xF0) | (value & 0xF) : (r[x / 2] & 0x0F) | (value << 4)); break;
    case 8: r[x] = uint8_t(value); break;
    default: r[3 * x] = uint8_t(value), r[3 * x + 1] = uint8_t(value >> 8), r[3 * x + 2] = uint8_t(value >> 16);
  }
}

uint32_t GetPixel(const uint8_t* bits, int width, int depth, int x, int row) {
  const uint8_t* r = bits + Stride(width, depth) * size_t(row);
  switch (depth) {
    case 1: return (r[x / 8] >> (7 - x % 8)) & 1;
    case 4: return x % 2 ? r[x / 2] & 0xF : r[x / 2] >> 4;
    case 8: return r[x];
    default: return r[3 * x] | (r[3 * x + 1] << 8) | (uint32_t(r[3 * x + 2]) << 16);
  }
}

// The host: records the DIBs and mask bits it is given, and fails on request.
struct Made {
  BITMAPINFO info{};
  Bytes bits;  // a colour bitmap's DIB bits, or a mask's top-down rows
  int width = 0, height = 0, depth = 0;
};

struct Host {
  std::map<HBITMAP, std::unique_ptr<Made>> live;
  bool failFromDib = false, failCreate = false;
  int32_t maskRowBytes = 4;  // wider than 10 pixels need, to show the padding
  int created = 0;
};
Host* gHost = nullptr;

HBITMAP Keep(std::unique_ptr<Made> made) {
  auto handle = reinterpret_cast<HBITMAP>(made.get());
  gHost->live[handle] = std::move(made);
  ++gHost->created;
  return handle;
}

int32_t QuerySize(HBITMAP handle, int32_t* width, int32_t* height, int32_t* bits, int32_t* rowBytes) {
  auto it = gHost->live.find(handle);
  if (it == gHost->live.end()) return 0;
  *width = it->second->width, *height = it->second->height, *bits = it->second->depth;
  *rowBytes = it->second->depth == 1 ? gHost->maskRowBytes : it->second->width * 4;
  return 1;
}

int32_t ReadBits(HDC, HBITMAP, HPALETTE, uint32_t, uint32_t, void*, const BITMAPINFO*) { return 0; }

HBITMAP FromDib(HDC, const BITMAPINFO* info, const void* bits) {
  if (gHost->failFromDib) return nullptr;
  auto made = std::make_unique<Made>();
  made->info = *info;
  made->width = info->bmiHeader.biWidth, made->height = info->bmiHeader.biHeight, made->depth = 32;
  const auto* b = static_cast<const uint8_t*>(bits);
  made->bits.assign(b, b + Stride(made->width, info->bmiHeader.biBitCount) * size_t(made->height));
  return Keep(std::move(made));
}

HBITMAP Create(int32_t width, int32_t height, int32_t bits) {
  if (gHost->failCreate) return nullptr;
  auto made = std::make_unique<Made>();
  made->width = width, made->height = height, made->depth = bits;
  return Keep(std::move(made));
}

int32_t SetBits(HBITMAP handle, size_t bytes, const void* bits) {
  auto it = gHost->live.find(handle);
  if (it == gHost->live.end()) return 0;
  const auto* b = static_cast<const uint8_t*>(bits);
  it->second->bits.assign(b, b + bytes);
  return int32_t(bytes);
}

void Delete(HBITMAP handle) { gHost->live.erase(handle); }

class BitmapFunctions : public ImageLeakCheck {
 protected:
  void SetUp() override {
    ImageLeakCheck::SetUp();
    gHost = &host_;
    const ImageBitmapCallbacks callbacks{
        sizeof(ImageBitmapCallbacks), QuerySize, ReadBits, FromDib, Create, SetBits, Delete};
    ImageSetBitmapCallbacks(&callbacks);
  }
  void TearDown() override {
    ImageSetBitmapCallbacks(nullptr);
    gHost = nullptr;
    ImageLeakCheck::TearDown();
  }
  Made& Of(HBITMAP handle) { return *host_.live.at(handle); }

  Host host_;
};

// Every depth the reader keeps comes back with its pixels and colours, bottom-up; a top-down DIB
// (negative height) comes back turned over.
TEST_F(BitmapFunctions, ConvertBitmapBitsKeepsEveryDepth) {
  const std::vector<uint32_t> colours = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x102030,
                                         0x808080, 0xFFFFFF, 0x400040, 0x004040, 0xC0C0C0, 0x123456};
  for (const int bits : {1, 4, 8, 24}) {
    for (const int sign : {1, -1}) {
      SCOPED_TRACE(testing::Message() << bits << " bits, height sign " << sign);
      const int width = 7, height = 3;
      CallerDib dib = MakeDib(width, sign * height, bits, bits <= 8 ? colours : std::vector<uint32_t>{});
      const uint32_t values = bits == 1 ? 2 : 12;
      auto value = [&](int x, int row) {
        const uint32_t i = uint32_t(x * 5 + row * 3) % values;
        return bits == 24 ? colours[i] : i;
      };
      for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x) SetPixel(dib, x, row, value(x, row));

      Result result;
      ASSERT_EQ(ConvertBitmapBits(nullptr, &dib.info, dib.bits.data(), nullptr, &result.dib, &result.palette), 1);
      ASSERT_NE(result.dib, nullptr);
      const BITMAPINFOHEADER h = HeaderOf(result.dib);
      EXPECT_EQ(h.biBitCount, bits);
      EXPECT_EQ(h.biHeight, height);
      const auto* packed = static_cast<const uint8_t*>(ImageGlobalLock(result.dib));
      for (int row = 0; row < height; ++row) {
        const int stored = sign > 0 ? row : height - 1 - row;
        for (int x = 0; x < width; ++x)
          EXPECT_EQ(GetPixel(packed + IMAGELIB_DIB_BITS_OFFSET, width, bits, x, row), value(x, stored))
              << x << "," << row;
      }
      if (bits <= 8) {
        EXPECT_EQ(std::memcmp(packed + 40, &dib.info.bmiColors[0], 4 * size_t(1 << bits)), 0);
      }
      ImageGlobalUnlock(result.dib);
    }
  }
}

// Option 0x10000 reduces a true-colour DIB to 8 bits with the colour cube, to the nearest entry
// when dithering is off.
TEST_F(BitmapFunctions, ConvertBitmapBitsReducesToTheCube) {
  CallerDib dib = MakeDib(4, 2, 24);
  const uint32_t pixels[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x7F3F1F, 0x20A0E0, 0xC08040};
  for (int i = 0; i < 8; ++i) SetPixel(dib, i % 4, i / 4, pixels[i]);
  uint32_t options = IMAGE_OPT_FORCE_8_BITS | IMAGE_OPT_NEAREST_ONLY;
  Result result;
  ASSERT_EQ(ConvertBitmapBits(nullptr, &dib.info, dib.bits.data(), &options, &result.dib, &result.palette), 1);
  ASSERT_NE(result.dib, nullptr);
  EXPECT_EQ(HeaderOf(result.dib).biBitCount, 8);
  const auto* packed = static_cast<const uint8_t*>(ImageGlobalLock(result.dib));
  const auto* colours = reinterpret_cast<const RGBQUAD*>(packed + 40);
  for (int i = 0; i < 224; ++i) {
    EXPECT_EQ(colours[i].rgbRed, imagelib::CubePalette()[i].red) << i;
    EXPECT_EQ(colours[i].rgbGreen, imagelib::CubePalette()[i].green) << i;
    EXPECT_EQ(colours[i].rgbBlue, imagelib::CubePalette()[i].blue) << i;
  }
  for (int i = 0; i < 8; ++i) {
    const uint32_t p = pixels[i];
    EXPECT_EQ(packed[IMAGELIB_DIB_BITS_OFFSET + (i / 4) * 4 + i % 4],
              imagelib::NearestCubeIndex(int(p >> 16), int((p >> 8) & 0xFF), int(p & 0xFF)))
        << i;
  }
  ImageGlobalUnlock(result.dib);
  EXPECT_NE(options & IMAGE_OPT_REDUCE, 0u);  // the caller's word follows the load
}

// Run-length bits have no size but the header's: with it they decode, without it the end of the
// caller's bits is unknown and nothing starts.
TEST_F(BitmapFunctions, RunLengthDibsNeedTheirSize) {
  CallerDib dib = MakeDib(4, 2, 8, {0x000000, 0xFF0000, 0x00FF00});
  dib.info.bmiHeader.biCompression = 1;
  dib.bits = {4, 1, 0, 0, 2, 2, 0, 1};  // row 0 all 1; row 1: 2 2 then 0 0; end
  Result result;
  EXPECT_EQ(ConvertBitmapBits(nullptr, &dib.info, dib.bits.data(), nullptr, &result.dib, &result.palette), 0);
  EXPECT_EQ(result.dib, nullptr);

  dib.info.bmiHeader.biSizeImage = uint32_t(dib.bits.size());
  ASSERT_EQ(ConvertBitmapBits(nullptr, &dib.info, dib.bits.data(), nullptr, &result.dib, &result.palette), 1);
  ASSERT_NE(result.dib, nullptr);
  const auto* packed = static_cast<const uint8_t*>(ImageGlobalLock(result.dib));
  const Bytes expected = {1, 1, 1, 1, 2, 2, 0, 0};
  EXPECT_EQ(Bytes(packed + IMAGELIB_DIB_BITS_OFFSET, packed + IMAGELIB_DIB_BITS_OFFSET + 8), expected);
  ImageGlobalUnlock(result.dib);
}

// A stated size beyond the rows of an uncompressed DIB is not read (the sanitizer build sees any
// read past the caller's bits); a smaller one leaves the missing rows 0.
TEST_F(BitmapFunctions, UncompressedBitsAreReadNoFurtherThanTheirRows) {
  CallerDib dib = MakeDib(2, 2, 8, {0x000000, 0xFFFFFF});
  dib.bits = {1, 1, 0, 0, 1, 1, 0, 0};
  for (const uint32_t stated : {1u << 20, 4u}) {
    dib.info.bmiHeader.biSizeImage = stated;
    Result result;
    ASSERT_EQ(ConvertBitmapBits(nullptr, &dib.info, dib.bits.data(), nullptr, &result.dib, &result.palette), 1);
    ASSERT_NE(result.dib, nullptr) << stated;
    const auto* packed = static_cast<const uint8_t*>(ImageGlobalLock(result.dib));
    EXPECT_EQ(packed[IMAGELIB_DIB_BITS_OFFSET + 4], stated == 4 ? 0 : 1) << stated;
    ImageGlobalUnlock(result.dib);
  }
}

TEST_F(BitmapFunctions, BadInputsAnswerFailure) {
  struct Case {
    const char* name;
    int width, height, bits;
    int32_t answer;  // of ConvertBitmapBits: 1 when the load ran (and failed), 0 when it could not start
  };
  const Case cases[] = {
      {"zero width", 0, 4, 8, 1},
      {"zero height", 4, 0, 8, 1},
      {"negative width", -4, 4, 8, 1},
      {"depth 7", 4, 4, 7, 1},
      {"depth 32", 4, 4, 32, 1},
      {"depth 0", 4, 4, 0, 1},
      {"huge", 0x7FFFFFFF, 0x7FFFFFFF, 24, 0},
      {"huge depth", 0x10000, 0x10000, 0xFFFF, 0},
      {"most negative height", 4, INT32_MIN, 8, 0},
  };
  const Bytes bits(64, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CallerDib dib = MakeDib(1, 1, 8);
    dib.info.bmiHeader.biWidth = c.width;
    dib.info.bmiHeader.biHeight = c.height;
    dib.info.bmiHeader.biBitCount = uint16_t(c.bits);
    Result result;
    EXPECT_EQ(ConvertBitmapBits(nullptr, &dib.info, bits.data(), nullptr, &result.dib, &result.palette), c.answer);
    EXPECT_EQ(result.dib, nullptr);
    EXPECT_EQ(result.palette, nullptr);
    EXPECT_EQ(ConvertBitmapImage(nullptr, &dib.info, bits.data(), nullptr), nullptr);
    HBITMAP image = reinterpret_cast<HBITMAP>(1), mask = reinterpret_cast<HBITMAP>(1);
    EXPECT_EQ(CreateAnimationMaskImage(&image, &mask, -1, nullptr, &dib.info, bits.data(), nullptr), 0);
    EXPECT_EQ(image, nullptr);
    EXPECT_EQ(mask, nullptr);
  }
  CallerDib good = MakeDib(2, 2, 8);
  HGLOBAL dib = reinterpret_cast<HGLOBAL>(1), palette = reinterpret_cast<HGLOBAL>(1);
  EXPECT_EQ(ConvertBitmapBits(nullptr, nullptr, good.bits.data(), nullptr, &dib, &palette), 0);
  EXPECT_EQ(dib, nullptr);
  EXPECT_EQ(ConvertBitmapBits(nullptr, &good.info, nullptr, nullptr, &dib, &palette), 0);
  EXPECT_EQ(ConvertBitmapBits(nullptr, &good.info, good.bits.data(), nullptr, nullptr, &palette), 0);
  EXPECT_EQ(ConvertBitmapBits(nullptr, &good.info, good.bits.data(), nullptr, &dib, nullptr), 0);
  EXPECT_EQ(ConvertBitmapImage(nullptr, nullptr, good.bits.data(), nullptr), nullptr);
  EXPECT_EQ(ConvertBitmapImage(nullptr, &good.info, nullptr, nullptr), nullptr);
  HBITMAP image = nullptr;
  EXPECT_EQ(CreateAnimationMaskImage(&image, nullptr, -1, nullptr, &good.info, good.bits.data(), nullptr), 0);
  EXPECT_EQ(CreateAnimationMaskImage(nullptr, &image, -1, nullptr, &good.info, good.bits.data(), nullptr), 0);
  EXPECT_EQ(CreateRotatedImage(nullptr, nullptr, 90, 1), nullptr);
  EXPECT_EQ(CreateRotatedImage(nullptr, reinterpret_cast<HBITMAP>(&host_), 90, 1), nullptr);  // not a bitmap
  EXPECT_EQ(host_.created, 0);
}

TEST_F(BitmapFunctions, ConvertBitmapImageHandsTheResultToTheHost) {
  CallerDib dib = MakeDib(3, 2, 24);
  SetPixel(dib, 0, 0, 0xFF0000);
  uint32_t options = IMAGE_OPT_FORCE_8_BITS;
  const HBITMAP bitmap = ConvertBitmapImage(nullptr, &dib.info, dib.bits.data(), &options);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(Of(bitmap).info.bmiHeader.biBitCount, 8);
  EXPECT_EQ(Of(bitmap).info.bmiColors[0].rgbRed, imagelib::CubePalette()[0].red);
  EXPECT_EQ(Of(bitmap).width, 3);

  host_.failFromDib = true;
  EXPECT_EQ(ConvertBitmapImage(nullptr, &dib.info, dib.bits.data(), nullptr), nullptr);
  ImageSetBitmapCallbacks(nullptr);
  EXPECT_EQ(ConvertBitmapImage(nullptr, &dib.info, dib.bits.data(), nullptr), nullptr);
  EXPECT_EQ(host_.live.size(), 1u);
}

// An 8-bit image 10 pixels wide with transparent index 5: every index-5 pixel becomes the black
// entry in the image and is set in the mask; mask rows run top-down, padded to the host's row size.
TEST_F(BitmapFunctions, MaskOfATransparentIndex) {
  CallerDib dib = MakeDib(10, 3, 8, {0xFFFFFF, 0x00FF00, 0x000000, 0x0000FF, 0xFF0000, 0x808080});
  const Bytes rows[3] = {
      {5, 1, 5, 5, 3, 4, 5, 0, 1, 5}, {0, 5, 1, 1, 1, 1, 1, 1, 5, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 5}};
  for (int row = 0; row < 3; ++row)
    for (int x = 0; x < 10; ++x) SetPixel(dib, x, row, rows[row][size_t(x)]);
  HBITMAP image = nullptr, mask = nullptr;
  ASSERT_EQ(CreateAnimationMaskImage(&image, &mask, 5, nullptr, &dib.info, dib.bits.data(), nullptr), 1);
  ASSERT_NE(image, nullptr);
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(Of(mask).depth, 1);
  const Bytes expectedMask = {0x00, 0x40, 0, 0, 0x40, 0x80, 0, 0, 0xB2, 0x40, 0, 0};  // top row first
  EXPECT_EQ(Of(mask).bits, expectedMask);
  for (int row = 0; row < 3; ++row)
    for (int x = 0; x < 10; ++x) {
      const uint32_t was = rows[row][size_t(x)];
      EXPECT_EQ(GetPixel(Of(image).bits.data(), 10, 8, x, row), was == 5 ? 2u : was) << x << "," << row;
    }
  Delete(image);
  Delete(mask);
}

struct MaskCase {
  const char* name;
  int bits;
  std::vector<uint32_t> colours;
  int32_t index;
  std::vector<uint32_t> pixels;  // 4 x 2, bottom row first
  std::vector<uint32_t> image;   // the image's pixels afterwards
  Bytes mask;                    // the mask, top row first, rows of 4 bytes
};

TEST_F(BitmapFunctions, MaskCases) {
  // Unused entries of a table are black; only a full table without black leaves none.
  std::vector<uint32_t> noBlack;
  for (uint32_t i = 0; i < 256; ++i) noBlack.push_back(0xFF0000 | i);
  const MaskCase cases[] = {
      // Without an index the bottom-left pixel's colour is transparent; true colour becomes 0.
      {"24 bits, bottom-left",
       24,
       {},
       -1,
       {0x102030, 0xFFFFFF, 0x102030, 1, 0x102030, 0, 0x102031, 0x102030},
       {0, 0xFFFFFF, 0, 1, 0, 0, 0x102031, 0},
       {0x90, 0, 0, 0, 0xA0, 0, 0, 0}},
      // At 24 bits an index is no colour: the bottom-left pixel still decides.
      {"24 bits ignore index",
       24,
       {},
       3,
       {7, 3, 3, 7, 3, 7, 7, 7},
       {0, 3, 3, 0, 3, 0, 0, 0},
       {0x70, 0, 0, 0, 0x90, 0, 0, 0}},
      {"8 bits, no black entry",
       8,
       noBlack,
       -1,
       {1, 2, 1, 0, 0, 0, 0, 1},
       {255, 2, 255, 0, 0, 0, 0, 255},
       {0x10, 0, 0, 0, 0xA0, 0, 0, 0}},
      {"4 bits, index",
       4,
       {0x0000FF, 0x000000, 0x00FF00, 0xFF0000},
       2,
       {2, 3, 2, 0, 1, 2, 2, 2},
       {1, 3, 1, 0, 1, 1, 1, 1},
       {0x70, 0, 0, 0, 0xA0, 0, 0, 0}},
      {"1 bit, index",
       1,
       {0xFFFFFF, 0x000000},
       0,
       {0, 1, 1, 0, 1, 1, 0, 1},
       {1, 1, 1, 1, 1, 1, 1, 1},
       {0x20, 0, 0, 0, 0x90, 0, 0, 0}},
      {"index outside the depth",
       4,
       {0x000000, 0xFFFFFF},
       300,
       {0, 1, 0, 1, 1, 1, 1, 1},
       {0, 1, 0, 1, 1, 1, 1, 1},
       {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const MaskCase& c : cases) {
    SCOPED_TRACE(c.name);
    CallerDib dib = MakeDib(4, 2, c.bits, c.colours);
    for (int i = 0; i < 8; ++i) SetPixel(dib, i % 4, i / 4, c.pixels[size_t(i)]);
    HBITMAP image = nullptr, mask = nullptr;
    ASSERT_EQ(CreateAnimationMaskImage(&image, &mask, c.index, nullptr, &dib.info, dib.bits.data(), nullptr), 1);
    EXPECT_EQ(Of(mask).bits, c.mask);
    for (int i = 0; i < 8; ++i)
      EXPECT_EQ(GetPixel(Of(image).bits.data(), 4, c.bits, i % 4, i / 4), c.image[size_t(i)]) << i;
    Delete(image);
    Delete(mask);
  }
}

// Host failures free the load, the buffers and the mask already made, and set nothing.
TEST_F(BitmapFunctions, MaskFailuresLeaveNothingBehind) {
  CallerDib dib = MakeDib(4, 2, 8, {0xFFFFFF, 0x000000});
  for (const int failure : {0, 1, 2, 3}) {
    SCOPED_TRACE(failure);
    host_.failCreate = failure == 0;
    host_.failFromDib = failure == 1;
    host_.maskRowBytes = failure == 2 ? 0 : 4;  // a row size that cannot hold a row
    if (failure == 3) ImageSetBitmapCallbacks(nullptr);
    HBITMAP image = reinterpret_cast<HBITMAP>(1), mask = reinterpret_cast<HBITMAP>(1);
    EXPECT_EQ(CreateAnimationMaskImage(&image, &mask, -1, nullptr, &dib.info, dib.bits.data(), nullptr), 0);
    EXPECT_EQ(image, nullptr);
    EXPECT_EQ(mask, nullptr);
    EXPECT_TRUE(host_.live.empty());
  }
}

}  // namespace

}  // namespace bitmap_functions_test
