/*
 * Exercises text on the drawing layer's device context: face names map to Liberation families,
 * LogFont heights follow the rule that a negative height is character height and a positive one is
 * cell height, and DrawText measures, breaks, aligns, clips and fills as checked pixel by pixel.
 * The fixture makes sure a Qt application exists before any font is used and offers a 200 x 100
 * bitmap.
 */
#include "platform/win/Bitmap.h"
#include "platform/win/DeviceContext.h"
#include "tests/platform/QtApp.h"

#include <gtest/gtest.h>

namespace platform::text_test {
namespace {

class Text : public ::testing::Test {
 protected:
  void SetUp() override { platform_test::EnsureQtApplication(); }
  Bitmap bitmap_{200, 100};
};

// Builds a LogFont with only face, height and weight set; every other field keeps its default.
LogFont Font(const char16_t* face, int height, int weight = FW_NORMAL) {
  LogFont f;
  f.face_name = face;
  f.height = height;
  f.weight = weight;
  return f;
}

TEST_F(Text, FacesResolveToMetricCompatibleFonts) {
  struct Case {
    const char16_t* face;
    std::uint8_t pitch_and_family;
    const char16_t* family;
  };
  // Matching ignores case, and an unknown face falls back by its family bits: roman to Serif,
  // modern to Mono, none to Sans.
  const Case cases[] = {
      {u"Arial", 0, u"Liberation Sans"},
      {u"ARIAL", 0, u"Liberation Sans"},
      {u"Times New Roman", 0, u"Liberation Serif"},
      {u"Times Roman", 0, u"Liberation Serif"},
      {u"Courier New", 0, u"Liberation Mono"},
      {u"Liberation Mono", 0, u"Liberation Mono"},
      {u"No Such Face", FF_ROMAN | VARIABLE_PITCH, u"Liberation Serif"},
      {u"No Such Face", FF_MODERN | FIXED_PITCH, u"Liberation Mono"},
      {u"No Such Face", 0, u"Liberation Sans"},
  };
  for (const Case& c : cases) {
    LogFont f = Font(c.face, -16);
    f.pitch_and_family = c.pitch_and_family;
    EXPECT_EQ(ResolveFontFamily(f), c.family);
  }
}

TEST_F(Text, NegativeHeightIsCharacterHeightPositiveIsCell) {
  DeviceContext dc(bitmap_);
  for (int h : {10, 16, 24, 37}) {
    dc.SelectFont(Font(u"Arial", h));
    const TextMetrics cell = dc.GetTextMetrics();
    // A positive height is the whole cell, which may differ from h by one after rounding.
    EXPECT_NEAR(cell.height, h, 1) << h;
    dc.SelectFont(Font(u"Arial", -h));
    const TextMetrics character = dc.GetTextMetrics();
    EXPECT_EQ(character.height - character.internal_leading, h) << h;
    // Arial's cell is 2288/2048 em.
    EXPECT_NEAR(character.height, h * 2288.0 / 2048.0, 1.0) << h;
    EXPECT_EQ(character.ascent + character.descent, character.height);
  }
}

TEST_F(Text, ArialAtSixteenPixels) {
  DeviceContext dc(bitmap_);
  dc.SelectFont(Font(u"Arial", -16));
  const TextMetrics tm = dc.GetTextMetrics();
  // At -16 the character height is 16 plus 2 of internal leading, so the cell is 18 = 15 ascent +
  // 3 descent, and a line's extent is the cell height.
  EXPECT_EQ(tm.height, 18);
  EXPECT_EQ(tm.ascent, 15);
  EXPECT_EQ(tm.descent, 3);
  EXPECT_EQ(tm.internal_leading, 2);
  EXPECT_EQ(dc.GetTextExtent(u"Hello").cy, 18);
}

TEST_F(Text, MonospacedWidthsAndBoldness) {
  DeviceContext dc(bitmap_);
  dc.SelectFont(Font(u"Courier New", -20));
  // Equal widths for narrow and wide letters show that the monospaced substitute is in use.
  EXPECT_EQ(dc.GetTextExtent(u"iiiii").cx, dc.GetTextExtent(u"WWWWW").cx);
  EXPECT_EQ(dc.GetTextMetrics().ave_char_width, 12);  // 0.6 em
  dc.SelectFont(Font(u"Arial", -20));
  const int normal = dc.GetTextExtent(u"Marivel").cx;
  dc.SelectFont(Font(u"Arial", -20, FW_BOLD));
  EXPECT_GT(dc.GetTextExtent(u"Marivel").cx, normal);
  EXPECT_EQ(dc.GetTextExtent(u"").cx, 0);
}

// Liberation Mono at a 10-unit character height: every character is 6 units wide.
TEST_F(Text, CalcRectBreaksWordsAtTheWidth) {
  struct Case {
    const char16_t* text;
    int width;
    std::uint32_t format;
    int lines;
    int right;
  };
  // Each character is 6 units: "aaa bbb" is 42 and fits a width of 42, but at 41 each word takes a
  // line, the widest being 18; "&File" hides the prefix and measures 24, "a&&b" shows one
  // ampersand and measures 18, and -1 skips the right-edge check.
  const Case cases[] = {
      {u"aaa bbb ccc", 42, DT_WORDBREAK, 2, 42},  {u"aaa bbb ccc", 41, DT_WORDBREAK, 3, 18},
      {u"aaa bbb ccc", 200, DT_WORDBREAK, 1, 66}, {u"abcdefghij", 30, DT_WORDBREAK, 1, 60},  // a long word overflows
      {u"aaa\r\nbb\ncccc", 200, 0, 3, 24},        {u"aaa\r\nbb", 200, DT_SINGLELINE, 1, -1},
      {u"&File", 200, DT_SINGLELINE, 1, 24},      {u"&File", 200, DT_SINGLELINE | DT_NOPREFIX, 1, 30},
      {u"a&&b", 200, DT_SINGLELINE, 1, 18},
  };
  DeviceContext dc(bitmap_);
  dc.SelectFont(Font(u"Courier New", -10));
  const int line = dc.GetTextMetrics().height;
  for (const Case& c : cases) {
    // The starting bottom of 8 is overwritten: DT_CALCRECT sets bottom to top plus the lines'
    // height and right to the widest line.
    Rect rect{5, 7, 5 + c.width, 8};
    const int height = dc.DrawText(c.text, rect, c.format | DT_CALCRECT);
    EXPECT_EQ(height, c.lines * line) << c.width;
    EXPECT_EQ(rect.bottom, 7 + c.lines * line);
    if (c.right >= 0) {
      EXPECT_EQ(rect.right, 5 + c.right) << c.width;
    }
    EXPECT_EQ(rect.left, 5);
  }
}

// The leftmost and rightmost columns with ink, or -1 when none.
std::pair<int, int> InkColumns(const Bitmap& b) {
  // Scanning column by column makes left the first column holding any non-white pixel and right
  // the last such column.
  int left = -1, right = -1;
  for (int x = 0; x < b.Width(); ++x)
    for (int y = 0; y < b.Height(); ++y)
      if (b.PixelColor(x, y) != RGB(255, 255, 255)) {
        if (left < 0) left = x;
        right = x;
      }
  return {left, right};
}

TEST_F(Text, DrawTextAlignsInTheRectangle) {
  // "MM" is 24 units wide; the rectangle runs from 20 to 180.
  const std::pair<std::uint32_t, int> cases[] = {{DT_LEFT, 20}, {DT_CENTER, 88}, {DT_RIGHT, 156}};
  for (const auto& [format, start] : cases) {
    Bitmap b;
    b.Create(200, 40, RGB(255, 255, 255));
    DeviceContext dc(b);
    dc.SelectFont(Font(u"Courier New", -20));
    dc.SetBkMode(TRANSPARENT);
    ASSERT_EQ(dc.GetTextExtent(u"MM").cx, 24);
    Rect rect{20, 0, 180, 40};
    const int height = dc.GetTextMetrics().height;
    // With DT_VCENTER the returned value is the bottom of the centred line, (40 - height) / 2 +
    // height.
    EXPECT_EQ(dc.DrawText(u"MM", rect, format | DT_SINGLELINE | DT_VCENTER), (40 - height) / 2 + height);
    const auto [left, right] = InkColumns(b);
    // Ink may start up to 3 units into the cell because of the glyph's side bearing.
    EXPECT_GE(left, start) << format;
    EXPECT_LE(left, start + 3) << format;
    EXPECT_LE(right, start + 24) << format;
  }
}

TEST_F(Text, DrawTextClipsToTheRectangle) {
  Bitmap b(200, 40);
  b.Create(200, 40, RGB(255, 255, 255));
  DeviceContext dc(b);
  dc.SelectFont(Font(u"Arial", -20));
  Rect rect{0, 0, 30, 40};
  dc.DrawText(u"WWWWWWWW", rect, DT_SINGLELINE);
  EXPECT_LT(InkColumns(b).second, 30);
  Rect free{0, 0, 30, 40};
  // The second draw lands on the same bitmap, so ink beyond 60 can only come from this unclipped
  // text.
  dc.DrawText(u"WWWWWWWW", free, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_GT(InkColumns(b).second, 60);
}

TEST_F(Text, OpaqueBackgroundFillsTheCell) {
  for (int mode : {OPAQUE, TRANSPARENT}) {
    Bitmap b(100, 40);
    b.Create(100, 40, RGB(255, 255, 255));
    DeviceContext dc(b);
    dc.SelectFont(Font(u"Arial", -16));
    dc.SetBkMode(mode);
    dc.SetBkColor(RGB(0, 0, 200));
    dc.SetTextColor(RGB(200, 0, 0));
    // Spaces draw no glyphs, so the bottom-right pixel of their extent shows only the background:
    // blue when opaque, white when transparent, and the pixel just past the extent stays white in
    // both modes.
    dc.TextOut(10, 5, u"   ");
    const Size extent = dc.GetTextExtent(u"   ");
    const COLORREF inside = b.PixelColor(10 + extent.cx - 1, 5 + extent.cy - 1);
    EXPECT_EQ(inside, mode == OPAQUE ? RGB(0, 0, 200) : RGB(255, 255, 255));
    EXPECT_EQ(b.PixelColor(10 + extent.cx, 5), RGB(255, 255, 255));
    dc.TextOut(10, 5, u"H");
    bool red = false;
    // The "H" is searched for in its first ten columns, across the cell's height, to confirm the
    // text colour is used.
    for (int y = 5; y < 5 + extent.cy; ++y)
      for (int x = 10; x < 20; ++x) red = red || b.PixelColor(x, y) == RGB(200, 0, 0);
    EXPECT_TRUE(red);
  }
}

}  // namespace
}  // namespace platform::text_test
