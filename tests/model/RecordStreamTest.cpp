/*
 * Checks how CRecordStream and the ReadStream helpers decode titlewriter::Record bytes, and the
 * byte counts each helper returns. Strings come in the single-byte or UTF-16 form chosen by the
 * unicode flag; blobs, string lists and fonts are covered too. Each test builds a record, wraps
 * its bytes through the StreamTest fixture and reads them back, often with a trailing integer that
 * proves the reader stopped in the right place. Lengths that point past the data must throw
 * TitleReadError, and BoundScope limits reads and seeks until it goes out of scope.
 */
#include "model/RecordStream.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/support/TitleWriter.h"

namespace record_stream_test {

using titlewriter::Record;

namespace {

// Runs a reader over the bytes of a record with the title's string form set.
class StreamTest : public ::testing::Test {
 protected:
  CRecordStream Stream(const Record& record, bool unicode) {
    // The bytes are kept in the fixture because the stream gets only a pointer and a size, so the
    // memory must stay valid after Stream returns.
    bytes_ = record.Data();
    return CRecordStream(bytes_.data(), bytes_.size(), unicode);
  }
  std::vector<std::uint8_t> bytes_;
};

TEST_F(StreamTest, StringsInBothForms) {
  struct Case {
    bool unicode;
    std::u16string text;
  };
  const Case cases[] = {
      {false, u"Caf\u00e9 \u20ac"}, {true, u"\u0416\u0443\u043a \u6f22\u5b57"}, {false, u""}, {true, u""}};
  for (const Case& c : cases) {
    Record record(c.unicode);
    record.String(c.text).Int(77);
    CRecordStream stream = Stream(record, c.unicode);
    std::u16string text;
    // The trailing Int(77) takes 4 bytes, so the string's count is everything before it: its
    // length word plus its characters.
    EXPECT_EQ(ReadStreamString(stream, text), ReadCount(record.Size() - 4));
    EXPECT_EQ(text, c.text);
    std::int32_t after = 0;
    ReadStreamInt(stream, after);
    EXPECT_EQ(after, 77);
  }
}

TEST_F(StreamTest, StringEndsAtFirstZeroButConsumesAllItsBytes) {
  Record narrow(false);
  narrow.ByteString(std::string("ab\0cd", 5)).Int(5);
  CRecordStream stream = Stream(narrow, false);
  std::u16string text;
  // 9 is the 4-byte length word plus all 5 stored bytes, although the text stops at the zero after
  // "ab".
  EXPECT_EQ(ReadStreamString(stream, text), 9);
  EXPECT_EQ(text, u"ab");
  EXPECT_EQ(stream.ReadInt32(), 5);

  // An odd byte count in a UTF-16 title: the last byte forms a unit with a zero high byte.
  Record wide(true);
  wide.ByteString(std::string("A\0B", 3));
  CRecordStream wide_stream = Stream(wide, true);
  // 7 is the 4-byte length word plus 3 bytes; the units read are 'A' and then 'B' with a zero high
  // byte.
  EXPECT_EQ(ReadStreamString(wide_stream, text), 7);
  EXPECT_EQ(text, u"AB");
}

TEST_F(StreamTest, LengthsBeyondTheDataAreRefusedBeforeAllocation) {
  struct Case {
    const char* name;
    Record record;
    std::function<void(CRecordStream&)> read;
  };
  Record huge_string(false);
  // Each record claims far more than follows it: 0xFFFFFFF0 characters with 3 bytes left,
  // 0x40000000 strings, or 0xFFFFFFFF blob bytes. A reader that allocated first would run out of
  // memory instead of throwing.
  huge_string.UInt(0xFFFFFFF0u).Raw("abc");
  Record huge_list(false);
  huge_list.UInt(0x40000000u).UInt(0);
  Record huge_blob(false);
  huge_blob.UInt(0xFFFFFFFFu).Raw("abcd");
  Record short_font(false);
  // Only 8 bytes, fewer than a font record needs.
  short_font.Int(1).Int(2);
  const Case cases[] = {
      {"string", huge_string,
       [](CRecordStream& s) {
         std::u16string t;
         ReadStreamString(s, t);
       }},
      {"byte string", huge_string,
       [](CRecordStream& s) {
         CUString t;
         ReadStreamByteString(s, t);
       }},
      {"string list", huge_list, [](CRecordStream& s) { ReadStreamStringList(s, nullptr); }},
      {"blob", huge_blob,
       [](CRecordStream& s) {
         std::unique_ptr<Blob> b;
         ReadStreamBlob(s, b);
       }},
      {"font", short_font,
       [](CRecordStream& s) {
         LogFont f;
         ReadStreamLogFont(s, f);
       }},
  };
  for (const Case& c : cases) {
    CRecordStream stream = Stream(c.record, false);
    EXPECT_THROW(c.read(stream), TitleReadError) << c.name;
  }
}

TEST_F(StreamTest, BlobsKeepTheirLengthWord) {
  Record record(false);
  // Three length words in turn: 4, then 5 followed by a single byte, then 2.
  record.UInt(4).UInt(5).Byte(0xAB).UInt(2);
  CRecordStream stream = Stream(record, false);
  std::unique_ptr<Blob> blob;
  EXPECT_EQ(ReadStreamBlob(stream, blob), 4);
  EXPECT_EQ(blob, nullptr);
  // The blob holds its length word as well as the data, so a length of 5 covers the 4-byte word
  // and the byte 0xAB.
  EXPECT_EQ(ReadStreamBlob(stream, blob), 5);
  ASSERT_NE(blob, nullptr);
  EXPECT_EQ(*blob, (Blob{5, 0, 0, 0, 0xAB}));
  // Below 5 the stored value is reported as it is.
  EXPECT_EQ(ReadStreamBlob(stream, blob), 2);
}

TEST_F(StreamTest, StringListsCreateAListOnlyWhenNotEmpty) {
  Record record(false);
  record.StringList({}).StringList({u"one", u"two"});
  CRecordStream stream = Stream(record, false);
  std::unique_ptr<std::vector<std::u16string>> list;
  EXPECT_EQ(ReadStreamStringList(stream, &list), 4);
  EXPECT_EQ(list, nullptr);
  // The count word takes 4 bytes, and each narrow string takes a 4-byte length plus 3 characters.
  EXPECT_EQ(ReadStreamStringList(stream, &list), 4 + 7 + 7);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(*list, (std::vector<std::u16string>{u"one", u"two"}));
}

TEST_F(StreamTest, FontsInBothSizes) {
  titlewriter::FontFields fields{
      .height = -16, .weight = 700, .italic = 1, .char_set = 204, .face = u"Times New Roman"};
  for (bool unicode : {false, true}) {
    Record record(unicode);
    fields.WriteTo(record);
    record.Int(9);
    CRecordStream stream = Stream(record, unicode);
    LogFont font;
    // The face takes 32 places, one byte each in the narrow form and two in UTF-16, which is the
    // 32-byte gap between 60 and 92.
    EXPECT_EQ(ReadStreamLogFont(stream, font), unicode ? 92 : 60);
    EXPECT_EQ(font.height, -16);
    EXPECT_EQ(font.weight, 700);
    EXPECT_EQ(font.italic, 1);
    EXPECT_EQ(font.char_set, 204);
    EXPECT_EQ(font.FaceName(), u"Times New Roman");
    EXPECT_EQ(stream.ReadInt32(), 9);
  }
}

TEST_F(StreamTest, FaceNameFillingAllPlacesIsCutToThirtyOneCharacters) {
  // A 32-character face leaves no place for a terminating zero.
  titlewriter::FontFields fields{.face = std::u16string(32, u'x')};
  Record record(false);
  fields.WriteTo(record);
  CRecordStream stream = Stream(record, false);
  LogFont font;
  ReadStreamLogFont(stream, font);
  EXPECT_EQ(font.FaceName(), std::u16string(31, u'x'));
}

TEST_F(StreamTest, BoundsStopReadsAndSeeks) {
  Record record(false);
  record.Int(1).Int(2).Int(3);
  CRecordStream stream = Stream(record, false);
  {
    // Reads may go only 8 bytes past the current position, enough for two integers; once the scope
    // ends the limit is gone and reading resumes at the third.
    CRecordStream::BoundScope bound(stream, 8);
    EXPECT_EQ(stream.ReadInt32(), 1);
    EXPECT_EQ(stream.ReadInt32(), 2);
    EXPECT_THROW(stream.ReadInt32(), TitleReadError);
    EXPECT_THROW(stream.Seek(9), TitleReadError);
  }
  EXPECT_EQ(stream.ReadInt32(), 3);
}

}  // namespace

}  // namespace record_stream_test
