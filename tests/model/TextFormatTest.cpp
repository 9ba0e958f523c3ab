/*
 * Tests FormatText, which fills printf-style conversions in UTF-16 text from a list of typed
 * arguments. A conversion with no argument left, or with an argument of the wrong kind, stays in
 * the output as written, and so does a trailing lone percent. Number formatting must not follow
 * the process's LC_NUMERIC setting.
 */
#include "model/TextFormat.h"

#include <gtest/gtest.h>

#include <clocale>

#include "model/CodePage.h"

namespace text_format_test {

namespace {

// Each result is formatted when the table is built. For example, %05d with -42 pads after the sign
// to "-0042", and %u and %x read -1 as 32 bits, giving 4294967295 and ffffffff.
TEST(FormatText, Conversions) {
  const struct {
    const char* name;
    std::u16string result;
    std::u16string expected;
  } cases[] = {
      {"text", FormatText(u"%s-%s", {u"a", u"\u03B1"}), u"a-\u03B1"},
      {"percent", FormatText(u"100%%", {}), u"100%"},
      {"int_widths", FormatText(u"[%5d|%-5d|%05d]", {42, 42, -42}), u"[   42|42   |-0042]"},
      {"long_and_unsigned", FormatText(u"%ld %u %lu", {-7L, 4000000000u, 5ul}), u"-7 4000000000 5"},
      {"unsigned_of_negative_is_32_bit", FormatText(u"%u %x", {-1, -1}), u"4294967295 ffffffff"},
      {"hex", FormatText(u"%04X %#x %08x", {0x3B1, 255, 0xABCDu}), u"03B1 0xff 0000abcd"},
      {"plus_space", FormatText(u"%+d % d", {5, 5}), u"+5  5"},
      {"char", FormatText(u"%c%c", {65, 0x3A9}), u"A\u03A9"},
      {"fixed", FormatText(u"%.2f %f", {3.14159, 2.5}), u"3.14 2.500000"},
      {"exponent", FormatText(u"%e %E", {12345.678, 0.00012}), u"1.234568e+04 1.200000E-04"},
      {"general", FormatText(u"%g %g %g", {0.0001, 1e20, 100.0}), u"0.0001 1e+20 100"},
      {"precision_on_text", FormatText(u"%.3s|%5s", {u"abcdef", u"ab"}), u"abc|   ab"},
      {"star_width", FormatText(u"%*d", {4, 7}), u"   7"},
      {"missing_argument_kept", FormatText(u"%d and %s", {1}), u"1 and %s"},
      {"wrong_kind_kept", FormatText(u"%d", {u"x"}), u"%d"},
      {"trailing_percent", FormatText(u"50%", {}), u"50%"},
      {"negative_zero_padded_real", FormatText(u"%07.2f", {-1.5}), u"-001.50"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Comparing the UTF-8 forms keeps failure messages printable.
    EXPECT_EQ(WideToUtf8(c.result), WideToUtf8(c.expected));
  }
}

TEST(FormatText, IgnoresTheProcessLocale) {
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = old ? old : "C";
  // The German locale uses a comma as the decimal separator, so a formatter that followed the
  // locale would print "2,5". Machines without that locale skip the test.
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale on this machine";
  EXPECT_EQ(FormatText(u"%.1f", {2.5}), u"2.5");
  std::setlocale(LC_NUMERIC, saved.c_str());
}

}  // namespace

}  // namespace text_format_test
