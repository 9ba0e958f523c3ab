// A movie made to stop at its last frame: the stop action lands in the last frame of plain and
// compressed movies, whatever their tags, and movies that cannot be stopped so are refused.
#include <gtest/gtest.h>

#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/media/SwfStopAtEnd.h"
#include "tests/support/SwfBytes.h"

namespace swf_stop_at_end_test {
namespace {

using swfbytes::Bytes;
using swfbytes::Movie;

struct Tag {
  int code;
  Bytes body;
};

// The tags of a plain movie, End included; empty when it is not one.
std::vector<Tag> TagsOf(const Bytes& movie) {
  if (movie.size() < 9 || movie[0] != 'F') return {};
  std::size_t pos = 8 + (5 + 4 * std::size_t(movie[8] >> 3) + 7) / 8 + 4;
  std::vector<Tag> tags;
  while (pos + 2 <= movie.size()) {
    const int word = movie[pos] | movie[pos + 1] << 8;
    std::size_t length = word & 0x3F, header = 2;
    if (length == 0x3F) {
      length = movie[pos + 2] | movie[pos + 3] << 8 | movie[pos + 4] << 16 | std::size_t(movie[pos + 5]) << 24;
      header = 6;
    }
    tags.push_back({word >> 6, Bytes(movie.begin() + std::ptrdiff_t(pos + header),
                                     movie.begin() + std::ptrdiff_t(pos + header + length))});
    pos += header + length;
  }
  return tags;
}

int Count(const std::vector<Tag>& tags, int code) {
  int count = 0;
  for (const Tag& tag : tags) count += tag.code == code ? 1 : 0;
  return count;
}

// fscommand of the end, then stop.
const Bytes kStop = swfbytes::Actions().FsCommand(platform::kMovieEndCommand, "").Stop().Take();

Movie Moving(bool compressed) {
  std::vector<Bytes> frames;
  frames.push_back(swfbytes::Join({swfbytes::FileAttributesTag(), swfbytes::DefineRectTag(1, 2000, 2000, 0xFF0000),
                                   swfbytes::PlaceTag(1, 1, 0, 0)}));
  frames.push_back(swfbytes::PlaceTag(1, std::nullopt, 600, 0));
  // The last frame has actions of its own (a long tag) before the stop.
  frames.push_back(swfbytes::Join(
      {swfbytes::PlaceTag(1, std::nullopt, 1200, 0),
       swfbytes::DoActionTag(swfbytes::Actions().ExternalCall("pageFunction", std::string(80, 'x')).Take())}));
  return {.compressed = compressed, .frame_count = 3, .background = 0x2266AA, .frames = frames};
}

TEST(SwfStopAtEndTest, PlainAndCompressedMoviesStopInTheirLastFrame) {
  for (const bool compressed : {false, true}) {
    SCOPED_TRACE(compressed ? "compressed" : "plain");
    const Bytes original = swfbytes::WriteSwf(Moving(compressed));
    const auto stopping = platform::SwfStoppingAtEnd(original);
    ASSERT_TRUE(stopping);
    const Bytes out(stopping->begin(), stopping->end());
    EXPECT_EQ(std::string(out.begin(), out.begin() + 3), "FWS");
    EXPECT_EQ(out[3], original[3]);  // the version
    const std::uint32_t declared = out[4] | out[5] << 8 | out[6] << 16 | std::uint32_t(out[7]) << 24;
    EXPECT_EQ(declared, out.size());
    const std::vector<Tag> tags = TagsOf(out);
    const std::vector<Tag> before = TagsOf(swfbytes::WriteSwf(Moving(false)));
    ASSERT_EQ(tags.size(), before.size() + 1);
    EXPECT_EQ(Count(tags, 1), 3);  // no frame more or less
    ASSERT_GE(tags.size(), 3u);
    EXPECT_EQ(tags.back().code, 0);
    const Tag& last_show = tags[tags.size() - 2];
    const Tag& stop = tags[tags.size() - 3];
    EXPECT_EQ(last_show.code, 1);
    EXPECT_EQ(stop.code, 12);
    EXPECT_EQ(stop.body, kStop);
    // Everything before it as it was: the frame's own actions run first.
    for (std::size_t i = 0; i + 3 < tags.size(); ++i) {
      EXPECT_EQ(tags[i].code, before[i].code) << i;
      EXPECT_EQ(tags[i].body, before[i].body) << i;
    }
  }
}

TEST(SwfStopAtEndTest, ACompressedMovieDeclaringMoreThanItHoldsIsTakenAsItHolds) {
  const Bytes original = swfbytes::WriteSwf(Moving(true));
  Bytes overstated = original;
  overstated[4] = overstated[5] = overstated[6] = 0xFF;  // about 256 MB declared
  overstated[7] = 0x0F;
  const auto stopping = platform::SwfStoppingAtEnd(overstated);
  ASSERT_TRUE(stopping);
  EXPECT_EQ(*stopping, *platform::SwfStoppingAtEnd(original));
}

TEST(SwfStopAtEndTest, RefusesMoviesItCannotStop) {
  const Bytes plain = swfbytes::WriteSwf(Moving(false));
  Bytes lzma = plain;
  lzma[0] = 'Z';
  Bytes cut = plain;
  cut.resize(plain.size() - 10);
  Bytes no_end = plain;
  no_end.resize(plain.size() - 2);
  // ActionScript 3: frame action tags do not run.
  Movie as3 = Moving(false);
  as3.frames[0] = swfbytes::Join({Bytes{0x44, 0x11, 0x08, 0, 0, 0}, swfbytes::PlaceTag(1, 1, 0, 0)});
  Bytes no_frame = swfbytes::WriteSwf({.frame_count = 0});
  Bytes bad_zlib = swfbytes::WriteSwf(Moving(true));
  for (std::size_t i = 8; i < bad_zlib.size(); ++i) bad_zlib[i] = 0xFF;
  const std::pair<const char*, Bytes> cases[] = {
      {"LZMA-compressed", lzma},
      {"cut inside a tag", cut},
      {"no End tag", no_end},
      {"ActionScript 3", swfbytes::WriteSwf(as3)},
      {"no frame", no_frame},
      {"a damaged compressed body", bad_zlib},
      {"not a movie", Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}},
      {"only a header", Bytes(plain.begin(), plain.begin() + 8)},
      {"empty", Bytes{}},
  };
  for (const auto& [why, bytes] : cases) EXPECT_FALSE(platform::SwfStoppingAtEnd(bytes)) << why;
}

TEST(SwfStopAtEndTest, AnotherThreadBreaksTheWorkOff) {
  const Bytes original = swfbytes::WriteSwf(Moving(true));
  const std::atomic<bool> cancelled{true};
  EXPECT_FALSE(platform::SwfStoppingAtEnd(original, &cancelled));
  const std::atomic<bool> going_on{false};
  EXPECT_EQ(platform::SwfStoppingAtEnd(original, &going_on), platform::SwfStoppingAtEnd(original));
}

// A movie file is read whole up to the limit; a larger one, or one that cannot be read, is not
// read at all (the runtime then plays the file as it is).
TEST(SwfStopAtEndTest, ReadsMovieFilesUpToTheLimit) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("swf-read-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const Bytes movie = swfbytes::WriteSwf(Moving(true));
  const std::string path = (folder / "movie.swf").string();
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(movie.data()), std::streamsize(movie.size()));
  const auto bytes = [](const std::optional<platform::MovieBytes>& read) {
    return read ? Bytes(read->begin(), read->end()) : Bytes();
  };
  EXPECT_EQ(bytes(platform::ReadSwfMovieFile(path, movie.size())), movie);
  EXPECT_EQ(bytes(platform::ReadSwfMovieFile(path)), movie);
  EXPECT_FALSE(platform::ReadSwfMovieFile(path, movie.size() - 1));
  EXPECT_FALSE(platform::ReadSwfMovieFile((folder / "missing.swf").string()));
  EXPECT_FALSE(platform::ReadSwfMovieFile(folder.string()));  // a folder
  std::filesystem::remove_all(folder);
  // The limit holds any movie small enough to be rewritten, compressed however badly.
  EXPECT_GE(platform::kMaxSwfMovieFileBytes, compressBound(platform::kMaxSwfMovieBytes) + 8);
}

}  // namespace
}  // namespace swf_stop_at_end_test
