/*
 * Exercises CUString, a byte string that also carries a UTF-16 form. The tests cover construction
 * with explicit lengths, searching and comparison, left-to-right replacement, and how the wide
 * text follows byte edits or is kept as given by SetText. They also cover resource loading,
 * formatting and substring clamping. Most tests are tables run in a loop, with SCOPED_TRACE naming
 * the failing row.
 */
#include "model/UString.h"

#include <gtest/gtest.h>

namespace u_string_test {

namespace {

TEST(UString, ConstructionAndLength) {
  EXPECT_TRUE(CUString().IsEmpty());
  EXPECT_STREQ(CUString().GetBytes(), "");
  EXPECT_EQ(CUString("abc").GetLength(), 3);
  EXPECT_EQ(CUString("abcdef", 4).GetLength(), 4);
  // A negative length gives an empty string instead of reading any bytes.
  EXPECT_TRUE(CUString("abc", -2).IsEmpty());
  // A null pointer is accepted and yields an empty string.
  EXPECT_TRUE(CUString(nullptr).IsEmpty());
}

TEST(UString, FindAndCompare) {
  // In this 15-byte text "abc" starts at 7 and 11, so a search from 8 finds 11, one from 12 finds
  // nothing, and starts at 15, 16 or -1 give -1.
  const CUString s("{\\rtf1 abc abc}");
  const struct {
    const char* find;
    long start;
    long expected;
  } cases[] = {
      {"abc", 0, 7}, {"abc", 8, 11},  {"abc", 12, -1}, {"x", 0, -1},
      {"{", 0, 0},   {"abc", 15, -1}, {"abc", 16, -1}, {"abc", -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.find) + " from " + std::to_string(c.start));
    EXPECT_EQ(s.Find(c.find, c.start), c.expected);
  }
  // The search stops at a zero byte inside the string.
  const CUString with_zero("ab\0cd", 5);
  EXPECT_EQ(with_zero.Find("cd"), -1);

  EXPECT_EQ(CUString("abc").Compare("abc"), 0);
  EXPECT_EQ(CUString("abc").Compare("abd"), -1);
  EXPECT_EQ(CUString("abd").Compare("abc"), 1);
  EXPECT_EQ(CUString("\xE9").Compare("e"), 1);  // unsigned bytes
  // An empty string compares below an empty literal, giving -1 rather than 0.
  EXPECT_EQ(CUString().Compare(""), -1);
}

TEST(UString, ReplaceLeftToRightWithoutOverlap) {
  const struct {
    const char* text;
    const char* find;
    const char* with;
    const char* expected;
  } cases[] = {
      {"aaa", "aa", "b", "ba"},  {"a.b.c", ".", "::", "a::b::c"}, {"abc", "", "x", "abc"},
      {"abcabc", "abc", "", ""}, {"xyz", "q", "r", "xyz"},        {"\\par\\par", "\\par", "\\line", "\\line\\line"},
  };
  // Replacement does not rescan inserted text or overlapping matches: "aaa" with "aa" to "b" gives
  // "ba", and an empty find leaves the text unchanged.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    CUString s(c.text);
    s.Replace(c.find, c.with);
    EXPECT_STREQ(s.GetBytes(), c.expected);
  }
}

TEST(UString, WideTextFollowsTheBytes) {
  CUString s;
  // Each byte is decoded through a single-byte code page: 0xE9 becomes U+00E9, and 0x80 below
  // becomes U+20AC.
  s.SetBytes("caf\xE9");
  EXPECT_EQ(s.GetText(), u"caf\u00E9");
  s.AppendChar('!');
  EXPECT_EQ(s.GetText(), u"caf\u00E9!");
  s.AppendBytes(" \x80");
  EXPECT_EQ(s.GetText(), u"caf\u00E9! \u20AC");
  s.Empty();
  EXPECT_EQ(s.GetText(), u"");
}

TEST(UString, SetTextKeepsTheWideFormAndStoresTheCodePage) {
  CUString s;
  s.SetText(u"\u00E9\u03B1");
  // Greek alpha has no byte in that code page, so the stored bytes hold '?' in its place.
  EXPECT_STREQ(s.GetBytes(), "\xE9?");
  EXPECT_EQ(s.GetText(), u"\u00E9\u03B1");  // kept as given, not re-derived from the bytes
  // Copy construction and assignment both carry the wide form, not just the bytes.
  CUString copy(s);
  EXPECT_EQ(copy.GetText(), u"\u00E9\u03B1");
  CUString assigned;
  assigned = s;
  EXPECT_EQ(assigned.GetText(), u"\u00E9\u03B1");
  const auto& self = assigned;  // assigning a value to itself keeps it
  assigned = self;
  EXPECT_STREQ(assigned.GetBytes(), "\xE9?");
}

TEST(UString, LoadStringAndFormat) {
  CUString s;
  // Loads a string resource by number into the bytes.
  s.LoadString(57344);
  EXPECT_STREQ(s.GetBytes(), "Marivel");
  // The pattern is UTF-16 and the arguments a mixed list: %03d pads 7 to 007, %-4s left-aligns ab
  // in four places, and %x prints 255 as ff.
  s.Format(u"%s %03d|%-4s|%x", {u"Page", 7, u"ab", 255u});
  EXPECT_STREQ(s.GetBytes(), "Page 007|ab  |ff");
}

TEST(UString, Substrings) {
  // Mid, Left and Right clamp instead of failing: a negative start becomes 0 with the count kept,
  // and a negative count, a start at the end or a negative Right give empty.
  const CUString s("abcdef");
  const struct {
    const char* name;
    CUString result;
    const char* expected;
  } cases[] = {
      {"mid", s.Mid(2, 3), "cde"},
      {"mid_negative_start", s.Mid(-3, 2), "ab"},
      {"mid_negative_count", s.Mid(1, -1), ""},
      {"mid_past_end", s.Mid(6, 2), ""},
      {"mid_count_past_end", s.Mid(4, 10), "ef"},
      {"mid_to_end", s.Mid(3), "def"},
      {"left", s.Left(2), "ab"},
      {"left_too_long", s.Left(99), "abcdef"},
      {"right", s.Right(2), "ef"},
      {"right_too_long", s.Right(99), "abcdef"},
      {"right_negative", s.Right(-1), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_STREQ(c.result.GetBytes(), c.expected);
  }
}

}  // namespace

}  // namespace u_string_test
