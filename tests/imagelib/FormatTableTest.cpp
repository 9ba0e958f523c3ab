/*
 * Tests the image library's format and stream helpers. They check naming a file as an image by its
 * extension, and finding a format from the first bytes of a memory stream without moving its read
 * position. They check that seeks and reads on a memory stream are held inside its ends, that the
 * byte reader refills its buffer across one full buffer, and that tracked allocation, freeing and
 * bounded copies ignore what they do not own.
 */
#include "ImageLeakCheck.h"
#include "ImageTestSupport.h"
#include "imagelib/FormatTable.h"
#include "imagelib/Streams.h"

namespace format_table_test {

using namespace imagetest;
using namespace imagelib;

namespace {

class FormatTable : public ImageLeakCheck {};

TEST_F(FormatTable, ValidImageFileGoesByExtension) {
  // Extensions match regardless of case, and only the text after the last dot counts. That dot
  // must also follow the last slash or backslash, so "dir.gif\\file" and "dir.d/file" give 0.
  // "tiff" and an empty extension after a trailing dot are refused.
  const std::pair<const char16_t*, int32_t> cases[] = {
      {u"photo.JPEG", 1},    {u"scan.tif", 1},    {u"run.rl8", 1},      {u"C:\\pictures\\anim.gif", 1},
      {u"x.Bmp", 1},         {u"noextension", 0}, {u"anim.gif.txt", 0}, {u"scan.tiff", 0},
      {u"dir.gif\\file", 0}, {u"dir.d/file", 0},  {u"trailing.", 0},    {u"", 0},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(ValidImageFile(name), expected);
  EXPECT_EQ(ValidImageFile(nullptr), 0);
  // The extension comes after the last separator, and backslash counts as one: the dots in "b.c"
  // are skipped and "png" is returned.
  EXPECT_EQ(GetFileExtension(u"a\\b.c\\d.png"), u"png");
  EXPECT_EQ(GetFileExtension(u"a.b/c"), u"");
}

TEST_F(FormatTable, DataAreIdentifiedByTheirFirstBytes) {
  // The stream is opened on each byte string and named "misleading.gif", so a right answer must
  // come from the bytes and not the name. A changed last byte or a two-byte prefix gives
  // IMAGE_CANNOT_OPEN and no index check.
  const std::pair<Bytes, int32_t> cases[] = {
      {{0x42, 0x4D, 1, 2}, FormatBmp},
      {{'B', 'A', 0, 0}, FormatBmp},
      {{0xFF, 0xD8, 0xFF}, FormatJpeg},
      {{0, 0, 1}, FormatJpeg},  // JPEG's second signature word is 0
      {{'G', 'I', 'F', '8'}, FormatGif},
      {{'I', 'I', 42, 0}, FormatTiff},
      {{'M', 'M', 0, 42}, FormatTiff},
      {{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, FormatPng},
      {{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0B}, -1},
      {{0x89, 'P'}, -1},
      {{'x', 'y', 'z'}, -1},
  };
  for (const auto& [data, expected] : cases) {
    ImageMemStream* stream = OpenImageStream(nullptr, data.data(), data.size());
    ASSERT_NE(stream, nullptr);
    StreamSeek(stream, 1, 0);
    int32_t index = -1;
    const int32_t answer = IdentifyImageFormat(u"misleading.gif", index, stream);
    EXPECT_EQ(answer, expected < 0 ? IMAGE_CANNOT_OPEN : 0);
    if (expected >= 0) {
      EXPECT_EQ(index, expected);
    }
    EXPECT_EQ(StreamTell(stream), 1);  // identification leaves the position alone
    CloseImageStream(stream);
  }
}

TEST_F(FormatTable, StreamsNeverPassTheirEnds) {
  const Bytes data = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  ImageMemStream* stream = OpenImageStream(nullptr, data.data(), data.size());
  ASSERT_NE(stream, nullptr);
  uint8_t buffer[40] = {};
  StreamSeek(stream, 4, 0);
  // From position 4 only 6 of the 10 bytes remain. Those 6 are copied, but only one whole item of
  // size 4 fits, so the answer is 1, and buffer[5] still holds the last byte, 10.
  EXPECT_EQ(StreamRead(buffer, 4, 10, stream), 1);  // 6 bytes copied, one whole item
  EXPECT_EQ(buffer[5], 10);
  EXPECT_EQ(StreamTell(stream), 10);
  EXPECT_EQ(StreamRead(buffer, 1, 1, stream), 0);
  EXPECT_EQ(StreamReadU32(stream), 0u);
  // Origin 1 is relative to the current position; 10 - 50 is clamped to 0, just as 1000 from the
  // start is clamped to the size, 10.
  StreamSeek(stream, -50, 1);
  EXPECT_EQ(StreamTell(stream), 0);
  StreamSeek(stream, 1000, 0);
  EXPECT_EQ(StreamTell(stream), 10);
  // Origin 2 counts back from the end: 10 - 3 = 7, while 10 - (-3) = 13 is clamped to 10.
  StreamSeek(stream, 3, 2);
  EXPECT_EQ(StreamTell(stream), 7);
  // Bytes 8 and 9 at position 7 read low byte first, giving 0x0908.
  EXPECT_EQ(StreamReadU16(stream), 0x0908);
  StreamSeek(stream, -3, 2);
  EXPECT_EQ(StreamTell(stream), 10);
  StreamSeek(stream, 2, 7);  // unknown origin: nothing happens
  EXPECT_EQ(StreamTell(stream), 10);
  EXPECT_EQ(StreamSeek(nullptr, 0, 0), -1);
  EXPECT_EQ(StreamRead(buffer, 1, 1, nullptr), -1);
  EXPECT_EQ(CloseImageStream(stream), 0);
  EXPECT_EQ(CloseImageStream(nullptr), -1);
  EXPECT_EQ(OpenImageStream(u"/nonexistent/file.bmp", nullptr, 0), nullptr);
}

TEST_F(FormatTable, ByteReaderRefillsAndReportsTheEnd) {
  // Five bytes past one full buffer force exactly one refill. Each byte is its index times 7,
  // wrapped to 8 bits, so a misplaced byte shows as a wrong value.
  Bytes data(kByteReaderBufferSize + 5);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
  ImageMemStream* stream = OpenImageStream(nullptr, data.data(), data.size());
  ImageByteReader* reader = CreateByteReader(stream);
  ASSERT_NE(reader, nullptr);
  for (size_t i = 0; i < data.size(); ++i) ASSERT_EQ(NextByte(reader), data[i]) << i;
  // Past the end each call keeps answering -1, which no byte value can equal.
  EXPECT_EQ(NextByte(reader), -1);
  EXPECT_EQ(NextByte(reader), -1);
  FreeByteReader(reader);
  CloseImageStream(stream);
}

TEST_F(FormatTable, TrackedBlocksIgnoreStrangersAndLimits) {
  // A size of 0 and a size one above MaxImageBytes() are both refused without a block.
  EXPECT_EQ(ImageAlloc(0), nullptr);
  EXPECT_EQ(ImageAlloc(MaxImageBytes() + 1), nullptr);
  void* block = ImageAlloc(10);
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(IsImageBlock(block));
  EXPECT_EQ(ImageBlockCount(), 1u);
  int local = 0;
  ImageFree(&local);
  ImageFree(nullptr);
  EXPECT_EQ(ImageBlockCount(), 1u);
  ImageFree(block);
  EXPECT_FALSE(IsImageBlock(block));
  ImageFree(block);
  EXPECT_EQ(ImageBlockCount(), 0u);

  uint8_t source[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  uint8_t destination[4] = {};
  // The copy takes the smallest of destination size, source size and count: 4 here, 2 on the next
  // line, and 0 without a destination.
  EXPECT_EQ(ImageCopy(destination, sizeof destination, source, sizeof source, 100), 4u);
  EXPECT_EQ(destination[3], 4);
  EXPECT_EQ(ImageCopy(destination, sizeof destination, source, 2, 100), 2u);
  EXPECT_EQ(ImageCopy(nullptr, 4, source, 8, 4), 0u);
}

}  // namespace

}  // namespace format_table_test
