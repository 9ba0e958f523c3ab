// Cue points of Flash video files: both places a file keeps them, in time order and once each,
// and damaged or hostile files that give what could be read and never more.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>

#include "platform/media/FlvCuePoints.h"
#include "tests/support/FlvBytes.h"

namespace flv_cue_points_test {

namespace {

using namespace flvbytes;

// Narrows each UTF-16 name to std::string one code unit at a time, which keeps ASCII names intact,
// and keeps the parser's order so each test checks the order ParseFlvCuePoints gives.
std::vector<std::pair<std::string, std::int64_t>> Cues(const Bytes& file) {
  std::vector<std::pair<std::string, std::int64_t>> out;
  for (const platform::FlvCuePoint& cue : platform::ParseFlvCuePoints(file.data(), file.size()))
    out.emplace_back(std::string(cue.name.begin(), cue.name.end()), cue.time_ms);
  return out;
}

using Expected = std::vector<std::pair<std::string, std::int64_t>>;

TEST(FlvCuePointsTest, ReadsBothPlacesInTimeOrderOnce) {
  const Tag video{.type = 9, .time_ms = 0, .body = Bytes(300, 0x17)};
  // Times here are in seconds and come back as milliseconds (0.5 becomes 500). The list puts
  // "middle" before "intro", so a result starting with "intro" shows the points were sorted by
  // time.
  const Tag metadata = Script(
      "onMetaData", EcmaArray({{"duration", Number(3.0)},
                               {"cuePoints", StrictArray({Object({{"name", String("middle")}, {"time", Number(1.5)}}),
                                                          Object({{"name", String("intro")}, {"time", Number(0.5)}})})},
                               {"width", Number(160)}}));
  const struct {
    const char* why;
    std::vector<Tag> tags;
    Expected expected;
  } cases[] = {
      {"cue point tags between pictures",
       {video, CuePoint("intro", 500), video, CuePoint("end", 2500)},
       {{"intro", 500}, {"end", 2500}}},
      {"the metadata list, sorted by time", {metadata, video}, {{"intro", 500}, {"middle", 1500}}},
      {"a point in both places counts once", {metadata, CuePoint("middle", 1500)}, {{"intro", 500}, {"middle", 1500}}},
      {"an ECMA array with no time takes the tag's time stamp",
       {Script("onCuePoint", EcmaArray({{"name", String("stamp")}}), 1234)},
       {{"stamp", 1234}}},
      {"nested parameters do not replace the point's own name",
       {Script("onCuePoint", Object({{"name", String("outer")},
                                     {"parameters", Object({{"name", String("inner")}, {"time", Number(9)}})},
                                     {"time", Number(2)}}))},
       {{"outer", 2000}}},
      {"a point without a name, or with a time that is no number of seconds, is left out",
       {Script("onCuePoint", Object({{"time", Number(1)}})),
        Script("onCuePoint", Object({{"name", String("nan")}, {"time", Number(std::nan(""))}})),
        Script("onCuePoint", Object({{"name", String("negative")}, {"time", Number(-1)}})), CuePoint("kept", 10)},
       {{"kept", 10}}},
      {"other script tags are passed over",
       {Script("onTextData", Object({{"name", String("x")}})), CuePoint("a", 1)},
       {{"a", 1}}},
  };
  // SCOPED_TRACE tags any failure with the case's description, because all cases share one
  // EXPECT_EQ.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(Cues(WriteFlv(c.tags)), c.expected);
  }
}

TEST(FlvCuePointsTest, DamagedFilesGiveWhatWasReadBeforeTheDamage) {
  // Cutting 20 bytes off the end leaves the first tag whole but damages the second, so only
  // "first" is expected.
  Bytes truncated = WriteFlv({CuePoint("first", 100), CuePoint("second", 200)});
  truncated.resize(truncated.size() - 20);
  Bytes huge_length = WriteFlv({CuePoint("first", 100), CuePoint("second", 200)});
  // Offset 13 skips the 9-byte FLV header and the first 4-byte previous-tag size. Half of the rest
  // lands at the second tag's start, and +1 steps past its type byte to the top byte of its 24-bit
  // data size.
  huge_length[13 + (huge_length.size() - 13) / 2 + 1] = 0x7F;  // the top byte of the second tag's size
  // An array that claims four billion elements holds two bytes.
  const Bytes claims = WriteFlv(
      {Script("onMetaData", Object({{"cuePoints", Bytes{10, 0xFF, 0xFF, 0xFF, 0xFF, 3, 0}}})), CuePoint("after", 5)});
  // Objects nested far beyond any real file.
  Bytes deep = String("x");
  // Each pass wraps the previous value in a one-property object, giving 200 levels. The parser
  // must drop that whole onCuePoint tag and still read the "after" tag behind it.
  for (int i = 0; i < 200; ++i) deep = Object({{"p", deep}});
  const Bytes nested =
      WriteFlv({Script("onCuePoint", Object({{"name", String("deep")}, {"p", deep}})), CuePoint("after", 5)});
  // The name's value is a single byte with a marker the parser does not know. That tag is dropped,
  // and reading goes on with the next tag.
  const Bytes bad_marker = WriteFlv({Script("onCuePoint", Object({{"name", Bytes{0x42}}})), CuePoint("after", 5)});
  // A header that claims 2 KB, with the bytes to back the claim.
  Bytes wide_header = WriteFlv({CuePoint("hidden", 5)});
  // This sets the third of the header's four big-endian data-offset bytes, so the offset goes from
  // 9 to 0x0809 (2057). The file is then padded to 4096 bytes so the offset lies inside it. The
  // expected empty result means the header is refused, not followed.
  wide_header[7] = 0x08;
  wide_header.resize(4096, 0);
  const struct {
    const char* why;
    Bytes file;
    Expected expected;
  } cases[] = {
      {"cut in the second tag", truncated, {{"first", 100}}},
      {"a header larger than any FLV version has", wide_header, {}},
      {"a tag size beyond the file", huge_length, {{"first", 100}}},
      {"an array count beyond its data", claims, {{"after", 5}}},
      {"nesting beyond the limit", nested, {{"after", 5}}},
      {"an unknown value marker", bad_marker, {{"after", 5}}},
      {"not an FLV file", Bytes{'F', 'W', 'S', 1, 0, 0, 0, 0, 9, 0, 0, 0, 0}, {}},
      {"a header size beyond the file", Bytes{'F', 'L', 'V', 1, 5, 0, 0, 1, 0}, {}},
      {"nothing", Bytes{}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(Cues(c.file), c.expected);
  }
}

// Fifty 2000-byte video tags, stamped 0 to 3234 ms in 66 ms steps, put about 100 KB before the cue
// point. The file reader therefore has to go past all of them to find it.
TEST(FlvCuePointsTest, AFileOnDiskIsReadPastItsPictures) {
  const std::string path = (std::filesystem::temp_directory_path() / "cue_points_test.flv").string();
  std::vector<Tag> tags;
  for (int i = 0; i < 50; ++i) tags.push_back({.type = 9, .time_ms = std::uint32_t(i * 66), .body = Bytes(2000, 0x27)});
  tags.push_back(CuePoint("late", 3000));
  const Bytes file = WriteFlv(tags);
  // The temporary ofstream is destroyed, and so flushed and closed, at the end of this statement,
  // before the file is read.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  const auto cues = platform::ReadFlvCuePointsFile(path);
  // The file is removed before the assertions, so a failing ASSERT does not leave it behind.
  std::filesystem::remove(path);
  ASSERT_EQ(cues.size(), 1u);
  EXPECT_EQ(cues[0].name, u"late");
  EXPECT_EQ(cues[0].time_ms, 3000);
  // A path that cannot be opened gives an empty list rather than an error.
  EXPECT_TRUE(platform::ReadFlvCuePointsFile("/no/such/file.flv").empty());
}

}  // namespace

}  // namespace flv_cue_points_test
