/*
 * Checks the locale-independent number helpers: reading the leading number or integer of a text,
 * and formatting reals and integers. ParseLeadingNumber reports how many characters it used,
 * counting leading whitespace. Values past the range of the type are clamped instead of failing.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <limits>

#include "model/NumberText.h"

namespace number_text_test {

namespace {

TEST(NumberText, LeadingNumericPart) {
  struct Case {
    std::u16string text;
    double value;
    std::size_t consumed;
  };
  // Traced rules: D or d also marks an exponent; an exponent with no digits is not used ("1e+"
  // gives 1 after 1 character); inf, nan and a hex form are not read ("0x1p3" stops after the 0);
  // an overflow clamps to the largest double, and an underflow gives 0 but still uses every
  // character.
  const Case cases[] = {
      {u"12", 12, 2},
      {u"  -3.5xyz", -3.5, 6},
      {u"+.5", 0.5, 3},
      {u"1e3", 1000, 3},
      {u"1D3", 1000, 3},
      {u"2d-2 apples", 0.02, 4},
      {u"1e", 1, 1},
      {u"1e+", 1, 1},
      {u"7.", 7, 2},
      {u".", 0, 0},
      {u"abc", 0, 0},
      {u"", 0, 0},
      {u"inf", 0, 0},
      {u"nan", 0, 0},
      {u"0x1p3", 0, 1},
      {u"\t\n 42", 42, 5},
      {u"-", 0, 0},
      {u"1.5.5", 1.5, 3},
      {u"3,5", 3, 1},
      {u"1e999", std::numeric_limits<double>::max(), 5},
      {u"-1e999", -std::numeric_limits<double>::max(), 6},
      {u"1e-999", 0, 6},
  };
  for (const Case& c : cases) {
    // Starting at 99 shows the count is written even when nothing is read.
    std::size_t consumed = 99;
    EXPECT_EQ(ParseLeadingNumber(c.text, &consumed), c.value) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(consumed, c.consumed) << std::string(c.text.begin(), c.text.end());
  }
}

TEST(NumberText, LeadingInteger) {
  struct Case {
    std::u16string text;
    std::int64_t value;
  };
  // The integer parse stops at the decimal point ("3.9" gives 3) and clamps 20-digit values to the
  // int64 limits.
  const Case cases[] = {
      {u"12", 12},
      {u" -7x", -7},
      {u"3.9", 3},
      {u"+0", 0},
      {u"x1", 0},
      {u"99999999999999999999", std::numeric_limits<std::int64_t>::max()},
      {u"-99999999999999999999", std::numeric_limits<std::int64_t>::min()},
      {u"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParseLeadingInteger(c.text), c.value) << std::string(c.text.begin(), c.text.end());
}

// A whole number keeps its decimal point with no zeros ("3."); the optional second argument sets
// the number of digits, 1/3 with 2 giving "0.33"; the exponent form keeps six digits after the
// point.
TEST(NumberText, Formatting) {
  EXPECT_EQ(FormatRealTrimmed(2.5), u"2.5");
  EXPECT_EQ(FormatRealTrimmed(3.0), u"3.");
  EXPECT_EQ(FormatRealTrimmed(1.0 / 3.0, 2), u"0.33");
  EXPECT_EQ(FormatRealTrimmed(-0.125), u"-0.125");
  EXPECT_EQ(FormatRealExponent(12345678.9), u"1.234568e+07");
  EXPECT_EQ(FormatInteger(-42), u"-42");
}

TEST(NumberText, IgnoresTheProcessLocale) {
  // A locale with a decimal comma must change nothing; skipped where none is installed.
  const char* previous = std::setlocale(LC_ALL, nullptr);
  // The locale is saved as a copy, because a later setlocale call may overwrite the string that
  // was returned.
  const std::string saved = previous ? previous : "C";
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 not installed";
  EXPECT_EQ(ParseLeadingNumber(u"2.5"), 2.5);
  EXPECT_EQ(FormatRealTrimmed(2.5), u"2.5");
  // The locale is put back only when the test gets this far; the skip above returns before this
  // line.
  std::setlocale(LC_ALL, saved.c_str());
}

}  // namespace

}  // namespace number_text_test
