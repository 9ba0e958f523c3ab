// The SWF header reader: plain, zlib- and LZMA-compressed movies, the frame in pixels, rate, count and
// background, and the inputs it must refuse without reading past them.
#include <gtest/gtest.h>

#include <string>

#include "platform/media/SwfHeader.h"
#include "tests/support/SwfBytes.h"

namespace swf_header_test {

namespace {

using swfbytes::Bytes;
using swfbytes::Movie;

// Parses from the raw bytes and their length, as a caller holding a loaded movie would.
platform::SwfHeaderResult Parse(const Bytes& bytes) { return platform::ParseSwfHeader(bytes.data(), bytes.size()); }

struct SizeCase {
  const char* why;
  Movie movie;
  int width, height;
};

TEST(SwfHeaderTest, ReadsTheFrameInPixelsFromPlainAndCompressedMovies) {
  // Frame values are in twips, 20 to a pixel, and a side is (max - min) / 20 truncated: (2200 -
  // 200) / 20 = 100, (600 + 400) / 20 = 50, 219 / 20 = 10 and 39 / 20 = 1.
  const SizeCase cases[] = {
      {"550 x 400 in twips", {}, 550, 400},
      {"the same movie compressed", {.compressed = true}, 550, 400},
      {"the same movie LZMA-compressed", {.lzma = true}, 550, 400},
      {"an offset frame counts from its minimum", {.x_min = 200, .x_max = 2200, .y_min = -400, .y_max = 600}, 100, 50},
      {"twips truncate to whole pixels", {.x_max = 219, .y_max = 39}, 10, 1},
      {"wide fields beyond 24 bits are read too", {.x_max = 2000, .y_max = 2000, .field_bits = 31}, 100, 100},
      {"compressed with wide fields", {.compressed = true, .x_max = 2000, .y_max = 4000, .field_bits = 30}, 100, 200},
      {"LZMA with wide fields", {.lzma = true, .x_max = 2000, .y_max = 4000, .field_bits = 30}, 100, 200},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.why);
    const platform::SwfHeaderResult read = Parse(swfbytes::WriteSwf(c.movie));
    ASSERT_TRUE(read.header) << read.error;
    EXPECT_EQ(read.header->width, c.width);
    EXPECT_EQ(read.header->height, c.height);
    // The compression flags come back as the movie was written, so one set of expectations covers
    // all three kinds.
    EXPECT_EQ(read.header->compressed, c.movie.compressed);
    EXPECT_EQ(read.header->lzma, c.movie.lzma);
  }
}

TEST(SwfHeaderTest, ReadsRateCountAndBackground) {
  for (const char kind : {'F', 'C', 'Z'}) {
    SCOPED_TRACE(kind);
    // The rate is 8.8 fixed point: 0x18 is 24 and 0x80 / 256 is 0.5, giving 24.5 frames a second.
    const Movie movie{
        .compressed = kind == 'C', .lzma = kind == 'Z', .rate = 0x1880, .frame_count = 7, .background = 0x336699};
    const platform::SwfHeaderResult read = Parse(swfbytes::WriteSwf(movie));
    ASSERT_TRUE(read.header) << read.error;
    EXPECT_DOUBLE_EQ(read.header->frame_rate, 24.5);
    EXPECT_EQ(read.header->frame_count, 7);
    ASSERT_TRUE(read.header->background);
    EXPECT_EQ(*read.header->background, platform::RGB(0x33, 0x66, 0x99));
    EXPECT_EQ(read.header->version, 10);
  }
  // A default Movie yields a header without a background value.
  EXPECT_FALSE(Parse(swfbytes::WriteSwf({})).header->background);
}

TEST(SwfHeaderTest, RefusesWhatIsNotAReadableMovie) {
  Bytes plain = swfbytes::WriteSwf({});
  Bytes compressed = swfbytes::WriteSwf({.compressed = true});
  Bytes foreign = plain;
  foreign[0] = 'X';
  const Bytes lzma = swfbytes::WriteSwf({.lzma = true});
  // Cut inside the LZMA properties, and a body that is no LZMA stream (its properties invalid).
  Bytes cut_lzma(lzma.begin(), lzma.begin() + 15);
  // Zero padding to 21 bytes gets past the length check, which refuses 20, so the error comes from
  // reading the frame rectangle.
  cut_lzma.resize(21, 0);
  Bytes garbage_lzma = lzma;
  for (std::size_t i = 12; i < garbage_lzma.size(); ++i) garbage_lzma[i] = 0xFF;
  // A dictionary of 4 GiB declared: only what the front needs is ever allocated.
  Bytes huge_dictionary = lzma;
  for (int i = 13; i < 17; ++i) huge_dictionary[std::size_t(i)] = 0xFF;
  Bytes short_file(plain.begin(), plain.begin() + 20);
  // A compressed body cut inside its zlib header gives nothing to read.
  Bytes cut_compressed(compressed.begin(), compressed.begin() + 9);
  cut_compressed.resize(21, 0);
  // A body that is not zlib data at all.
  Bytes garbage_compressed = compressed;
  for (std::size_t i = 8; i < garbage_compressed.size(); ++i) garbage_compressed[i] = 0xFF;
  // Declares a length of 4 GiB: only the front is ever inflated.
  Bytes huge_declared = compressed;
  for (int i = 4; i < 8; ++i) huge_declared[std::size_t(i)] = 0xFF;
  // 31-bit fields whose values need more bytes than the file has.
  Bytes truncated_rect = swfbytes::WriteSwf({.x_max = 2000, .y_max = 2000, .field_bits = 31});
  // Cutting to 21 bytes leaves the 31-bit fields without the bytes their values need.
  truncated_rect.resize(21);

  const struct {
    const char* why;
    Bytes bytes;
    const char* error;
  } cases[] = {
      {"empty", {}, "SWF header too short"},
      {"20 bytes", short_file, "SWF header too short"},
      {"wrong signature", foreign, "not an SWF movie"},
      {"a GIF", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "not an SWF movie"},
      {"compressed, cut short", cut_compressed, "SWF frame rectangle truncated"},
      {"compressed, not zlib", garbage_compressed, "SWF frame rectangle truncated"},
      {"LZMA, cut short", cut_lzma, "SWF frame rectangle truncated"},
      {"LZMA, not LZMA data", garbage_lzma, "SWF frame rectangle truncated"},
      {"a frame rectangle past the end", truncated_rect, "SWF frame rectangle truncated"},
      {"an empty frame", swfbytes::WriteSwf({.x_max = 0}), "SWF frame empty"},
      {"a reversed frame", swfbytes::WriteSwf({.x_min = 2000, .x_max = 0}), "SWF frame empty"},
      {"a frame of a million pixels", swfbytes::WriteSwf({.x_max = 20 * 1000000}), "SWF frame too large"},
  };
  // Each refusal leaves the header empty and sets an error message compared as text; damaged zlib
  // or LZMA bodies report a truncated rectangle, not a separate decoding error.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const platform::SwfHeaderResult read = Parse(c.bytes);
    EXPECT_FALSE(read.header);
    ASSERT_NE(read.error, nullptr);
    EXPECT_EQ(std::string(read.error), c.error);
  }
  // A declared length of 0xFFFFFFFF is reported as written while the frame is still read from the
  // front of the body.
  const platform::SwfHeaderResult huge = Parse(huge_declared);
  ASSERT_TRUE(huge.header) << huge.error;
  EXPECT_EQ(huge.header->declared_length, 0xFFFFFFFFu);
  EXPECT_EQ(huge.header->width, 550);
  // Likewise the LZMA body declaring a huge dictionary still parses to the normal 550-pixel width.
  const platform::SwfHeaderResult dictionary = Parse(huge_dictionary);
  ASSERT_TRUE(dictionary.header) << dictionary.error;
  EXPECT_EQ(dictionary.header->width, 550);
}

TEST(SwfHeaderTest, AMissingFileIsNotAMovie) {
  // A path that cannot be opened gives a result without a header.
  EXPECT_FALSE(platform::ReadSwfHeaderFile("/nonexistent/movie.swf").header);
}

}  // namespace

}  // namespace swf_header_test
