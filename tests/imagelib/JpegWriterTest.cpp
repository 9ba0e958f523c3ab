// The JPEG writers: round trips through our reader and ImageMagick, the caller's bits left
// alone, and the answers for bad input and failing files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>

#include "ImageLeakCheck.h"
#include "ImageTestSupport.h"
#include "JpegReference.h"

namespace jpeg_writer_test {

using namespace imagetest;

namespace {

class JpegWriterTest : public ImageLeakCheck {
 protected:
  // The bitmap callbacks are cleared so the ones installed by a test cannot reach the next.
  void TearDown() override {
    ImageSetBitmapCallbacks(nullptr);
    ImageLeakCheck::TearDown();
  }
  static std::string TempPath(const std::string& name) { return std::string(std::getenv("HOME")) + "/" + name; }
};

// A bottom-up 24-bit DIB (blue, green, red) of a top-down RGB picture.
struct Dib {
  BITMAPINFOHEADER header{};
  Bytes bits;
};

// Row y of the top-down source goes to DIB row height - 1 - y, with red and blue swapped. For
// width 41 the stride is 123 rounded up to 124, so one byte of 0xEE padding per row.
Dib MakeDib(const Bytes& rgb, int width, int height) {
  Dib dib;
  dib.header.biSize = 40;
  dib.header.biWidth = width;
  dib.header.biHeight = height;
  dib.header.biPlanes = 1;
  dib.header.biBitCount = 24;
  const size_t stride = (size_t(width) * 3 + 3) & ~size_t{3};
  dib.bits.assign(stride * size_t(height), 0xEE);  // the padding is never read
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
      uint8_t* q = &dib.bits[stride * size_t(height - 1 - y) + size_t(x) * 3];
      q[0] = p[2];
      q[1] = p[1];
      q[2] = p[0];
    }
  return dib;
}

int MaxDifference(const Bytes& a, const Bytes& b) {
  // 256 is more than any byte difference, so a size mismatch always fails a bound such as 12.
  if (a.size() != b.size()) return 256;
  int most = 0;
  for (size_t i = 0; i < a.size(); ++i) most = std::max(most, std::abs(int(a[i]) - int(b[i])));
  return most;
}

std::string Identify(const std::string& path) {
  // Prints width, height and format; an empty string means identify could not be started or
  // printed nothing.
  const std::string command = "identify -format '%w %h %m' '" + path + "' 2>/dev/null";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return {};
  char line[128] = {};
  const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
  ::pclose(pipe);
  return read ? line : "";
}

TEST_F(JpegWriterTest, RoundTripThroughOurReaderAndImageMagick) {
  const int width = 41, height = 27;  // odd width: rows are padded
  const Bytes rgb = Gradient(width, height);
  Dib dib = MakeDib(rgb, width, height);
  const Bytes before = dib.bits;
  const std::string path = TempPath("round.jpg");
  ASSERT_EQ(ImageWriteJpegFile(ToU16(path).c_str(), 95, dib.bits.data(), &dib.header, 0), IMAGE_OK);
  // The writer must not swap the caller's blue and red in place or change the padding.
  EXPECT_EQ(dib.bits, before) << "the caller's bits stay blue, green, red";

  Result result;
  ASSERT_EQ(ImageLoadFile(ToU16(path).c_str(), nullptr, 0, &result.dib, &result.palette, nullptr), IMAGE_FINISHED);
  EXPECT_EQ(HeaderOf(result.dib).biWidth, width);
  EXPECT_EQ(HeaderOf(result.dib).biHeight, height);
  // JPEG is lossy, so the source is only matched within 12, while libjpeg's own decoding of the
  // same file must be matched exactly.
  EXPECT_LE(MaxDifference(DibToRgb(result.dib), rgb), 12);
  EXPECT_EQ(DibToRgb(result.dib), ReferenceDecode(ReadFileBytes(path)).rgb);

  const std::string identified = Identify(path);
  if (identified.empty()) {
    GTEST_SKIP() << "ImageMagick's identify is not installed";
  }
  EXPECT_EQ(identified, "41 27 JPEG");
}

TEST_F(JpegWriterTest, QualityChangesTheFile) {
  const Bytes rgb = Gradient(64, 64);
  Dib dib = MakeDib(rgb, 64, 64);
  std::map<int, size_t> sizes;
  for (int quality : {0, 10, 75, 100}) {
    const std::string path = TempPath("quality" + std::to_string(quality) + ".jpg");
    ASSERT_EQ(ImageWriteJpegFile(ToU16(path).c_str(), quality, dib.bits.data(), &dib.header, 1), IMAGE_OK);
    sizes[quality] = ReadFileBytes(path).size();
  }
  EXPECT_LT(sizes[10], sizes[75]);
  EXPECT_LT(sizes[75], sizes[100]);
  // Qualities 10, 75 and 100 must give growing sizes, while 0 must give the same size as 75.
  EXPECT_EQ(sizes[0], sizes[75]) << "0 keeps libjpeg's default quality";
}

TEST_F(JpegWriterTest, RefusesBadInputAndReportsFileErrors) {
  Dib dib = MakeDib(Gradient(8, 8), 8, 8);
  const std::u16string good = ToU16(TempPath("bad.jpg"));
  // Every bit count but 24 is refused, as are zero and negative heights.
  for (uint16_t bits : {1, 4, 8, 16, 32}) {
    BITMAPINFOHEADER header = dib.header;
    header.biBitCount = bits;
    EXPECT_EQ(ImageWriteJpegFile(good.c_str(), 75, dib.bits.data(), &header, 0), IMAGE_UNSUPPORTED) << bits;
  }
  for (int32_t height : {0, -8}) {
    BITMAPINFOHEADER header = dib.header;
    header.biHeight = height;
    EXPECT_EQ(ImageWriteJpegFile(good.c_str(), 75, dib.bits.data(), &header, 0), IMAGE_UNSUPPORTED) << height;
  }
  BITMAPINFOHEADER wide = dib.header;
  wide.biWidth = 70000;
  // 70000 exceeds the 65535 limit that the 16-bit JPEG size fields can hold.
  EXPECT_EQ(ImageWriteJpegFile(good.c_str(), 75, dib.bits.data(), &wide, 0), IMAGE_UNSUPPORTED);
  EXPECT_EQ(ImageWriteJpegFile(good.c_str(), 75, nullptr, &dib.header, 0), IMAGE_UNSUPPORTED);
  EXPECT_EQ(ImageWriteJpegFile(ToU16(TempPath("missing/x.jpg")).c_str(), 75, dib.bits.data(), &dib.header, 0),
            IMAGE_CANNOT_OPEN);
  // /dev/full opens but fails every write, so this reaches the write error rather than the open
  // error.
  EXPECT_EQ(ImageWriteJpegFile(u"/dev/full", 75, dib.bits.data(), &dib.header, 0), IMAGE_WRITE_ERROR);
}

// A fake host bitmap: a top-down RGB picture that the callbacks hand out as a bottom-up DIB.
struct FakeBitmap {
  int width = 0, height = 0;
  Bytes rgb;
  bool failRead = false;
};
// Global, because the callbacks are plain function pointers with no context argument to carry the
// picture.
FakeBitmap gBitmap;

// Reports 32 bits, but FakeReadBits serves only 24-bit requests, so the writer must ask for 24
// bits whatever the query says.
int32_t FakeQuerySize(HBITMAP, int32_t* width, int32_t* height, int32_t* bits, int32_t* rowBytes) {
  *width = gBitmap.width;
  *height = gBitmap.height;
  *bits = 32;
  *rowBytes = gBitmap.width * 4;
  return 1;
}
// Builds the whole bottom-up DIB on each call and copies lines rows from DIB row start, answering
// the row count, or 0 when asked to fail.
int32_t FakeReadBits(HDC, HBITMAP, HPALETTE, uint32_t start, uint32_t lines, void* bits, const BITMAPINFO* info) {
  if (gBitmap.failRead || info->bmiHeader.biBitCount != 24) return 0;
  const Dib dib = MakeDib(gBitmap.rgb, gBitmap.width, gBitmap.height);
  const size_t stride = dib.bits.size() / size_t(gBitmap.height);
  std::memcpy(bits, dib.bits.data() + stride * start, stride * lines);
  return static_cast<int32_t>(lines);
}
HBITMAP FakeFromDib(HDC, const BITMAPINFO*, const void*) { return nullptr; }
HBITMAP FakeCreate(int32_t, int32_t, int32_t) { return nullptr; }
int32_t FakeSetBits(HBITMAP, size_t, const void*) { return 0; }
void FakeDelete(HBITMAP) {}

TEST_F(JpegWriterTest, CreateJpegFromBitmapGoesThroughTheHostCallbacks) {
  const std::string path = TempPath("bitmap.jpg");
  HBITMAP bitmap = reinterpret_cast<HBITMAP>(uintptr_t{1});
  // With no callbacks installed, the conversion answers IMAGE_NO_MEMORY.
  EXPECT_EQ(CreateJPEGFromBitmap(bitmap, nullptr, ToU16(path).c_str(), 90), IMAGE_NO_MEMORY) << "no callbacks";

  const ImageBitmapCallbacks callbacks{
      sizeof(ImageBitmapCallbacks), FakeQuerySize, FakeReadBits, FakeFromDib, FakeCreate, FakeSetBits, FakeDelete};
  ImageSetBitmapCallbacks(&callbacks);
  gBitmap = FakeBitmap{30, 17, Gradient(30, 17), false};
  // A null bitmap is refused with the same answer, even with callbacks installed.
  EXPECT_EQ(CreateJPEGFromBitmap(nullptr, nullptr, ToU16(path).c_str(), 90), IMAGE_NO_MEMORY);
  ASSERT_EQ(CreateJPEGFromBitmap(bitmap, nullptr, ToU16(path).c_str(), 95), IMAGE_OK);
  Result result;
  ASSERT_EQ(ImageLoadFile(ToU16(path).c_str(), nullptr, 0, &result.dib, &result.palette, nullptr), IMAGE_FINISHED);
  EXPECT_LE(MaxDifference(DibToRgb(result.dib), gBitmap.rgb), 12);

  // A failed read of the bits also answers IMAGE_NO_MEMORY.
  gBitmap.failRead = true;
  EXPECT_EQ(CreateJPEGFromBitmap(bitmap, nullptr, ToU16(path).c_str(), 95), IMAGE_NO_MEMORY);
}

}  // namespace

}  // namespace jpeg_writer_test
