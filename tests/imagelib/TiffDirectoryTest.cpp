/*
 * Tests ReadTiffDirectory against files built by MakeTiff: values of each field type in both byte
 * orders, the tripled colour-map count, and each error answer. Every test goes through Read, which
 * wraps the bytes in a memory stream, reads the numbered directory, closes the stream and returns
 * the answer. The filled TiffDirectory is then queried with FindTiffTag, GetTiffValue and
 * GetTiffTagValue after the stream is gone.
 */
#include "ImageLeakCheck.h"
#include "TiffTestFiles.h"
#include "imagelib/Streams.h"
#include "imagelib/TiffDirectory.h"

namespace tiff_directory_test {

using namespace imagetest;
using namespace imagelib;

namespace {

class TiffDirectoryTest : public ImageLeakCheck {
 protected:
  // `number` picks the directory in the file's chain, so 0 is the first. The stream is closed
  // before the caller looks at `directory`, so every check below works only on what the read
  // copied into it.
  int32_t Read(const Bytes& file, TiffDirectory& directory, uint32_t number = 0) {
    ImageMemStream* stream = OpenImageStream(nullptr, file.data(), file.size());
    const int32_t answer = ReadTiffDirectory(stream, number, directory);
    CloseImageStream(stream);
    return answer;
  }
};

TEST_F(TiffDirectoryTest, ValuesOfEveryTypeInBothByteOrders) {
  // Types 1, 3, 4, 8, 6, 5, 2 and 12 are all present, some with several values, plus tag 0x8000,
  // which the reader is expected to drop.
  const std::vector<TiffTag> tags = {
      {400, 1, {200, 7}},     {401, 3, {65535}},      {402, 3, {1, 2, 3}}, {403, 4, {0xFFFFFFFF}},
      {404, 8, {0xFFFE}},     {405, 6, {0xF0}},       {406, 5, {1, 2}},    {407, 2, {'a', 'b', 0}},
      {408, 4, {10, 20, 30}}, {0x8000, 4, {1, 2, 3}}, {409, 12, {0, 0}},   {410, 3, {9}},
  };
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "MM" : "II");
    TiffDirectory d;
    ASSERT_EQ(Read(MakeTiff({.bigEndian = big, .tags = tags, .strips = {}, .stripOffsets = false}), d), 0);
    EXPECT_EQ(d.big_endian, big);
    EXPECT_EQ(d.version, 42);
    EXPECT_EQ(d.entries.size(), tags.size() - 1);  // the private tag is passed over
    EXPECT_EQ(FindTiffTag(d, 0x8000), nullptr);
    EXPECT_EQ(GetTiffValue(*FindTiffTag(d, 400), 1), 7);
    EXPECT_EQ(GetTiffValue(*FindTiffTag(d, 401), 0), 65535);
    EXPECT_EQ(GetTiffValue(*FindTiffTag(d, 402), 2), 3);
    EXPECT_EQ(GetTiffValue(*FindTiffTag(d, 402), 3), 0);  // past the values
    EXPECT_EQ(GetTiffValue(*FindTiffTag(d, 403), 0), 0xFFFFFFFF);
    // Tag 404 is type 8, so its 16-bit value 0xFFFE is expected back as -2.
    EXPECT_EQ(GetTiffValue(*FindTiffTag(d, 404), 0), -2);
    EXPECT_EQ(GetTiffValue(*FindTiffTag(d, 405), 0), 0xF0);
    EXPECT_EQ(GetTiffValue(*FindTiffTag(d, 406), 0), 0);  // rationals are not integers
    EXPECT_EQ(FindTiffTag(d, 406)->longs, (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(GetTiffValue(*FindTiffTag(d, 408), 2), 30);
    // GetTiffTagValue returns the tag's value when the tag is present, and the given default (5)
    // when it is absent, as tag 411 shows.
    EXPECT_EQ(GetTiffTagValue(d, 410, 5), 9);
    EXPECT_EQ(GetTiffTagValue(d, 411, 5), 5);
  }
}

TEST_F(TiffDirectoryTest, ColourMapCountPerColourIsTripled) {
  std::vector<uint32_t> map(6);
  for (uint32_t i = 0; i < 6; ++i) map[i] = i + 1;
  // The fourth member is the count written into the entry (2), while `map` supplies the six values
  // the reader should actually fetch.
  TiffTag tag{320, 3, map, 2};  // claims 2 values: read as 6
  Bytes file = MakeTiff({.tags = {tag}, .strips = {}, .stripOffsets = false});
  // Put the values where the field points.
  const uint32_t at = static_cast<uint32_t>(file.size());
  for (uint32_t v : map) Put16(file, v);
  // 8 header bytes plus the 2-byte entry count reach the first entry; its offset field starts 8
  // bytes in. The low byte goes first, as in MakeTiff's default little-endian order.
  file[8 + 2 + 8] = uint8_t(at);
  file[8 + 2 + 9] = uint8_t(at >> 8);
  TiffDirectory d;
  ASSERT_EQ(Read(file, d), 0);
  EXPECT_EQ(FindTiffTag(d, 320)->count, 6u);
  EXPECT_EQ(GetTiffValue(*FindTiffTag(d, 320), 5), 6);
}

TEST_F(TiffDirectoryTest, Answers) {
  TiffDirectory d;
  const Bytes good = MakeTiff({.tags = {{256, 3, {1}}}, .strips = {}, .stripOffsets = false});
  // The file holds only directory 0, so asking for directory 1 gives TiffDirectoryMissing.
  EXPECT_EQ(Read(good, d, 1), TiffDirectoryMissing);
  // A version word of 0x2B instead of 42 is refused.
  EXPECT_EQ(Read(MakeTiff({.version = 0x2B, .tags = {}, .strips = {}}), d), TiffDirectoryBadVersion);
  // 201 entries must be over the reader's limit.
  std::vector<TiffTag> many(201, TiffTag{300, 3, {1}});
  EXPECT_EQ(Read(MakeTiff({.tags = many, .strips = {}, .stripOffsets = false}), d), TiffDirectoryTooManyEntries);
  // A directory offset, or an entry table, past the end of the file.
  Bytes far = good;
  // Bytes 4 and 5 are the low half of the first directory's offset, so setting them to 0xFF points
  // it past the end.
  far[4] = 0xFF;
  far[5] = 0xFF;
  EXPECT_EQ(Read(far, d), TiffDirectoryOutsideFile);
  // Dropping the last 6 bytes leaves the directory offset valid but cuts off the entry table.
  Bytes cut(good.begin(), good.end() - 6);
  EXPECT_EQ(Read(cut, d), TiffDirectoryOutsideFile);
  // A huge count is refused before anything is allocated.
  EXPECT_EQ(Read(MakeTiff({.tags = {{300, 4, {8}, 0xFFFFFFFF}}, .strips = {}, .stripOffsets = false}), d),
            TiffDirectoryOutsideFile);
  // After the refused huge count the directory has no entries, so a failed read leaves nothing
  // behind.
  EXPECT_TRUE(d.entries.empty());
}

}  // namespace

}  // namespace tiff_directory_test
