/*
 * Checks conversions between single-byte text, UTF-16 and UTF-8. Byte cases must round-trip both
 * ways, and all 256 byte values must survive a trip through UTF-16. UTF-16 characters without a
 * byte form must give one question mark each. Malformed UTF-8 and unpaired surrogates must become
 * U+FFFD.
 */
#include "model/CodePage.h"

#include <gtest/gtest.h>

namespace code_page_test {

namespace {

// One round-trip case: the name labels failures through SCOPED_TRACE, and bytes and wide hold the
// same text in the two encodings.
struct AnsiCase {
  const char* name;
  std::string bytes;
  std::u16string wide;
};

// Bytes that decode to the wide text and encode back to the same bytes.
const AnsiCase kRoundTrips[] = {
    {"ascii", "Hello, world", u"Hello, world"},
    {"latin1_e_acute", "\xE9t\xE9", u"\u00E9t\u00E9"},
    {"euro_and_quotes", "\x80 \x93x\x94", u"\u20AC \u201Cx\u201D"},
    {"oe_ligature_and_trademark", "\x9C\x99", u"\u0153\u2122"},
    {"undefined_bytes_as_c1_controls", "\x81\x8D\x8F\x90\x9D", u"\u0081\u008D\u008F\u0090\u009D"},
    {"y_diaeresis_capital", "\x9F", u"\u0178"},
    {"nbsp_and_yuml", "\xA0\xFF", u"\u00A0\u00FF"},
    {"zero_byte_kept", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
};

TEST(CodePage, RoundTripsEveryByteForm) {
  for (const AnsiCase& c : kRoundTrips) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AnsiToWide(c.bytes), c.wide);
    EXPECT_EQ(WideToAnsi(c.wide), c.bytes);
  }
}

TEST(CodePage, AllBytesRoundTrip) {
  std::string all;
  // Builds the byte values 0 to 255 in order, including the zero byte, which std::string keeps
  // because it stores a length.
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(WideToAnsi(AnsiToWide(all)), all);
}

TEST(CodePage, CharactersWithoutAFormBecomeQuestionMarks) {
  const struct {
    const char* name;
    std::u16string wide;
    std::string bytes;
  } cases[] = {
      {"greek_alpha", u"\u03B1", "?"},
      {"cyrillic_word", u"\u0414\u0430", "??"},
      {"c1_control_with_a_1252_glyph", u"\u0080", "?"},  // 0x80 is the euro sign's byte
      {"surrogate_pair_is_one_character", u"a\U0001F600b", "a?b"},
      {"lone_surrogate", u"\xD800", "?"},
      {"a_macron_no_best_fit", u"\u0101", "?"},
  };
  // A surrogate pair is one character and so gives one question mark, and no similar-looking
  // letter is substituted.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WideToAnsi(c.wide), c.bytes);
  }
}

TEST(CodePage, Utf8Conversions) {
  const struct {
    const char* name;
    std::string utf8;
    std::u16string wide;
  } valid[] = {
      {"ascii", "abc", u"abc"},
      {"two_byte", "\xC3\xA9", u"\u00E9"},
      {"three_byte", "\xE2\x82\xAC", u"\u20AC"},
      {"four_byte_pair", "\xF0\x9F\x98\x80", u"\U0001F600"},
  };
  for (const auto& c : valid) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf8ToWide(c.utf8), c.wide);
    EXPECT_EQ(WideToUtf8(c.wide), c.utf8);
  }
  const struct {
    const char* name;
    std::string utf8;
    std::u16string wide;
  } invalid[] = {
      {"truncated", "a\xC3", u"a\uFFFD"},
      {"overlong_slash", "\xC0\xAF", u"\uFFFD"},
      {"encoded_surrogate", "\xED\xA0\x80", u"\uFFFD"},
      {"stray_continuation", "\x80z", u"\uFFFDz"},
      {"beyond_unicode", "\xF4\x90\x80\x80", u"\uFFFD"},
  };
  // Each malformed sequence becomes a single U+FFFD, and decoding resumes at the next byte, as the
  // trailing z of the stray continuation shows.
  for (const auto& c : invalid) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf8ToWide(c.utf8), c.wide);
  }
  // A lone low surrogate is written as the three UTF-8 bytes of U+FFFD, not dropped.
  EXPECT_EQ(WideToUtf8(u"\xDC00x"), "\xEF\xBF\xBDx");
}

}  // namespace

}  // namespace code_page_test
