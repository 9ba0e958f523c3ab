// Layout and rendering of the rich-text kit: properties that hold whatever the rasteriser
// (line breaks, links' rectangles, flowing around frames, nothing painted outside the text),
// and one small golden picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/richtext/RichTextView.h"
#include "platform/richtext/RtfReader.h"

namespace rich_text_layout_test {

using namespace platform::richtext;

namespace {

// Reads the whole fixture as raw bytes; a missing file gives an empty string rather than an error.
std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(MARIVEL_TEST_FIXTURES) + "/richtext/" + name, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

// Courier New at 10 points maps to Liberation Mono, 13 pixels high as on Windows at 96 dpi:
// 7.8 pixels a character.
CharFormat Mono() {
  CharFormat f;
  f.face = u"Courier New";
  // Half-points: 20 is the 10 points named above.
  f.half_points = 20;
  return f;
}

// Start offsets of the laid lines in order, so a whole layout compares against one expected
// vector.
std::vector<int> LineStarts(const RichTextView& view) {
  std::vector<int> starts;
  for (const LineInfo& line : view.Lines()) starts.push_back(line.start);
  return starts;
}

// The top byte of a pixel is its alpha; any nonzero alpha counts as something drawn there.
bool Painted(const Image& image, int x, int y) { return (image.At(x, y) >> 24) != 0; }

// Cycles through the seven words with single blanks between them, so Words(3) is "alpha be gamma";
// tests use its size as the expected character count.
std::u16string Words(int count) {
  static const char16_t* const kWords[] = {u"alpha", u"be", u"gamma", u"delta", u"epsilon", u"phi", u"kappa"};
  std::u16string text;
  for (int i = 0; i < count; ++i) {
    if (i) text += u' ';
    text += kWords[i % 7];
  }
  return text;
}

}  // namespace

// The text "aaaa bbbb cccc dddd" is 19 characters at 7.8 pixels each. At 24 pixels three columns
// (23.4) fit, so the lines start at 0, 3, 5 ("a " with its blank hanging), 8, 10 and so on. At 71
// pixels nine columns (70.2) fit, so "aaaa bbbb" stays on one line. At 70 pixels they no longer
// fit, so each word takes its own line.
TEST(RichTextLayout, LineBreaksAtGivenWidths) {
  struct Case {
    int width;
    std::vector<int> starts;
  } cases[] = {
      {400, {0}},           {80, {0, 10}},                       // "aaaa bbbb " fills ten columns, its blank hangs
      {71, {0, 10}},        {70, {0, 5, 10, 15}},                // under nine columns: one word a line
      {40, {0, 5, 10, 15}}, {24, {0, 3, 5, 8, 10, 13, 15, 18}},  // words longer than the line break anywhere
  };
  // Each width gets a fresh view, so no layout state carries over from the previous case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    RichTextView view;
    view.SetDefaultFont(Mono());
    view.SetDocument(PlainDocument(u"aaaa bbbb cccc dddd", Mono()));
    view.SetSize(c.width, 300);
    EXPECT_EQ(LineStarts(view), c.starts);
    // At 71 pixels, "aaaa bbbb " with its blank would be 78 pixels wide, so the hanging blank must
    // not widen the line's rectangle.
    for (const LineInfo& line : view.Lines()) EXPECT_LE(line.rect.right, c.width);
  }
}

TEST(RichTextLayout, ParagraphsAndLineBreaksStartNewLines) {
  RichTextView view;
  // \line and \par each take one position: "ab" is 0–1 and its break is 2, "cd" starts at 3, and
  // its paragraph mark at 5 puts "ef" at 6.
  view.SetBuffer(R"({\rtf1{\fonttbl{\f0 Courier New;}}\f0\fs20 ab\line cd\par ef})");
  view.SetSize(400, 100);
  EXPECT_EQ(LineStarts(view), (std::vector<int>{0, 3, 6}));
  const auto lines = view.Lines();
  EXPECT_LT(lines[0].rect.top, lines[1].rect.top);
  EXPECT_LT(lines[1].rect.top, lines[2].rect.top);
}

TEST(RichTextLayout, AlignmentAndIndents) {
  RichTextView view;
  view.SetBuffer(
      R"({\rtf1{\fonttbl{\f0 Courier New;}}\f0\fs20\qc mid\par\pard\qr\ri300 right\par\pard\li600 left\par})");
  view.SetSize(200, 200);
  const auto lines = view.Lines();
  ASSERT_GE(lines.size(), 3u);
  // With \qc on a 200 pixel view the line's midpoint sits at 100.
  EXPECT_NEAR((lines[0].rect.left + lines[0].rect.right) / 2.0, 100, 1.5);
  EXPECT_NEAR(lines[1].rect.right, 200 - 20, 1.5);  // 300 twips are 20 pixels
  // \pard clears the right alignment and right indent, and \li600 is 40 pixels at 15 twips a
  // pixel.
  EXPECT_NEAR(lines[2].rect.left, 40, 1);
}

TEST(RichTextLayout, TextFlowsAroundFrames) {
  RichTextView view;
  view.SetDefaultFont(Mono());
  view.SetDocument(PlainDocument(Words(60), Mono()));
  view.SetSize(240, 600);
  // Measured before any frame exists, so lines shortened by the frame must make the content
  // taller.
  const int unwrapped_height = view.ContentHeight();
  const Rect frame{80, 10, 160, 90};
  view.PlaceObjFrame(7, frame);
  int laid = 0;
  for (const LineInfo& line : view.Lines()) {
    // The summed lengths equal the text length, so no character is lost or repeated when a line
    // splits around the frame.
    laid += line.length;
    // Lines without characters are not checked against the frame.
    if (line.length > 0) {
      EXPECT_FALSE(line.rect.Intersects(frame)) << line.start;
    }
  }
  EXPECT_EQ(laid, static_cast<int>(Words(60).size()));
  EXPECT_GT(view.ContentHeight(), unwrapped_height);
  const Image image = view.RenderToImage(240, 600);
  // The rendered frame area must stay fully unpainted; it is left for the embedded object.
  for (int y = frame.top; y < frame.bottom; ++y) {
    for (int x = frame.left; x < frame.right; ++x) ASSERT_FALSE(Painted(image, x, y)) << x << "," << y;
  }
  // Lines continue on both sides of the frame.
  bool left = false, right = false;
  for (const LineInfo& line : view.Lines()) {
    // Only lines lying wholly within the frame's vertical span count; each side must hold at least
    // one of them.
    if (line.rect.top >= frame.top && line.rect.bottom <= frame.bottom) {
      left |= line.rect.right <= frame.left;
      right |= line.rect.left >= frame.right;
    }
  }
  EXPECT_TRUE(left);
  EXPECT_TRUE(right);
}

TEST(RichTextLayout, FrameAcrossTheWidthPushesTextBelow) {
  RichTextView view;
  view.SetDocument(PlainDocument(u"first words", Mono()));
  view.SetSize(200, 200);
  view.PlaceObjFrame(1, Rect{0, 0, 200, 50});
  ASSERT_FALSE(view.Lines().empty());
  // The first line starts no higher than the frame's lower edge at 50.
  EXPECT_GE(view.Lines()[0].rect.top, 50);
  // Frames not placed again after an invalidation go.
  view.InvalidateObjFrames();
  view.RemoveUnusedObjFrames();
  EXPECT_TRUE(view.ObjFrames().empty());
  // The frame was not placed again before RemoveUnusedObjFrames, so layout runs without it and the
  // text returns to the top.
  EXPECT_EQ(view.Lines()[0].rect.top, 0);
}

TEST(RichTextLayout, NothingIsPaintedOutsideTheText) {
  RichTextView view;
  view.SetBuffer(Fixture("basic.rtf"));
  view.SetSize(220, 120);
  // The image is larger than the 220 by 120 view, so a stray pixel outside the view is caught as
  // well.
  const Image image = view.RenderToImage(300, 200);
  std::vector<Rect> lines;
  for (const LineInfo& line : view.Lines()) lines.push_back(line.rect);
  int painted = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (!Painted(image, x, y)) continue;
      ++painted;
      ASSERT_LT(x, 220);
      ASSERT_LT(y, 120);
      bool inside = false;
      for (const Rect& r : lines) {
        // Three pixels of slack on either side allow glyphs that overhang their line's rectangle.
        inside |= x >= r.left - 3 && x < r.right + 3 && y >= r.top && y < r.bottom;
      }
      ASSERT_TRUE(inside) << x << "," << y;
    }
  }
  // Guards against a blank image passing every check above.
  EXPECT_GT(painted, 100);
}

TEST(RichTextLayout, LinkRectanglesAndClicks) {
  RichTextView view;
  view.SetBuffer(Fixture("links.rtf"));
  view.SetSize(400, 100);
  std::vector<LinkHit> clicked;
  Callbacks callbacks;
  callbacks.link_clicked = [&](const LinkHit& hit) { clicked.push_back(hit); };
  view.SetCallbacks(callbacks);

  const auto links = view.Links();
  ASSERT_EQ(links.size(), 3u);
  EXPECT_EQ(links[0].link.code, u"##Action 3");
  EXPECT_EQ(links[0].link.text, u"next page");
  // The end is exclusive: "next page" is 9 characters, 3 to 12.
  EXPECT_EQ(links[0].link.start, 3);
  EXPECT_EQ(links[0].link.end, 12);
  EXPECT_EQ(links[1].link.code, u"##Reference 2");
  // "Go next page or the list." is 25 characters, so its paragraph mark is 25 and "web" begins at
  // 26.
  EXPECT_EQ(links[2].link.start, 26);  // the next paragraph, after one position for the mark
  ASSERT_EQ(links[0].rects.size(), 1u);
  const Rect r = links[0].rects[0];
  EXPECT_LT(links[0].rects[0].right, links[1].rects[0].left);

  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  EXPECT_EQ(view.CursorAt(cx, cy), Cursor::Hand);
  EXPECT_EQ(view.CursorAt(r.left - 4, cy), Cursor::Arrow);
  // A click is a down followed by an up at the same point. Of the three clicks, only the two
  // inside the link reach link_clicked, and both report the first link.
  view.MouseDown(cx, cy);
  view.MouseUp(cx, cy);
  view.MouseDown(r.left - 4, cy);
  view.MouseUp(r.left - 4, cy);
  view.MouseDown(cx, cy);
  view.MouseUp(cx, cy);
  ASSERT_EQ(clicked.size(), 2u);
  EXPECT_EQ(clicked[0].code, u"##Action 3");
  EXPECT_EQ(clicked[1].text, u"next page");

  // A link that wraps has a rectangle on each line, all inside the width.
  view.SetSize(60, 200);
  const auto wrapped = view.Links();
  EXPECT_GE(wrapped[0].rects.size(), 2u);
  for (const Rect& part : wrapped[0].rects) EXPECT_LE(part.right, 60);
}

TEST(RichTextLayout, OptimalSizeForAWidth) {
  RichTextView view;
  view.SetDocument(PlainDocument(u"Hello", Mono()));
  const Point small = view.OptimalSize(500);
  // "Hello" is 5 × 7.8 = 39 pixels at the mono font.
  EXPECT_NEAR(small.x, 40, 1);
  EXPECT_GT(small.y, 10);
  view.SetDocument(PlainDocument(Words(40), Mono()));
  const Point narrow = view.OptimalSize(100);
  EXPECT_LE(narrow.x, 100);
  // The view is only 10 pixels high, but ContentHeight depends on the width alone, so it matches
  // the height OptimalSize gave for 100.
  view.SetSize(100, 10);
  EXPECT_EQ(narrow.y, view.ContentHeight());
}

TEST(RichTextLayout, ScrollingMovesTheText) {
  RichTextView view;
  view.SetDocument(PlainDocument(Words(80), Mono()));
  view.SetSize(120, 50);
  const int top = view.Lines()[3].rect.top;
  // Scrolling is clamped to the range 0 to ContentHeight minus the 50 pixel view height.
  view.SetScrollY(1000000);
  EXPECT_EQ(view.ScrollY(), view.ContentHeight() - 50);
  view.SetScrollY(-5);
  EXPECT_EQ(view.ScrollY(), 0);
  view.SetScrollY(20);
  // Line rectangles are in view coordinates, so they move up by exactly the scroll offset.
  EXPECT_EQ(view.Lines()[3].rect.top, top - 20);
  const Image image = view.RenderToImage(120, 80);
  // Rows from 50 down lie below the view, and text must be clipped there even though the image is
  // taller.
  for (int y = 50; y < 80; ++y) {
    for (int x = 0; x < 120; ++x) ASSERT_FALSE(Painted(image, x, y));
  }
}

TEST(RichTextLayout, ZoomScalesTheText) {
  RichTextView view;
  view.SetDocument(PlainDocument(Words(10), Mono()));
  view.SetSize(1000, 100);
  const int normal = view.ContentHeight();
  const int width = view.OptimalSize(1000).x;
  // The zoom is a percentage, so 200 doubles every size.
  view.SetZoom(200);
  EXPECT_NEAR(view.ContentHeight(), 2 * normal, 2);
  EXPECT_NEAR(view.OptimalSize(1000).x, 2 * width, width / 10);  // pixel sizes are whole
}

TEST(RichTextLayout, InlineWindowsReserveRoomAndReportTheirPlace) {
  RichTextView view;
  view.SetBuffer(Fixture("picture.rtf"));
  view.SetSize(400, 200);
  std::vector<std::pair<int, Point>> placed;
  Callbacks callbacks;
  // Registered after the first layout, so only placements made after this point are recorded.
  callbacks.inline_placed = [&](int id, Point p) { placed.emplace_back(id, p); };
  view.SetCallbacks(callbacks);
  const auto place = view.WindowPos(12);
  ASSERT_TRUE(place.has_value());
  // The window's 100 pixels lie between "z" and "w".
  const int z = static_cast<int>(view.Document().paragraphs[0].Text().find(u'z'));
  const auto lines = view.Lines();
  ASSERT_EQ(lines.size(), 2u);  // the text, and the empty paragraph after its last mark
  // "x", "y", "z", "w" and the three object positions make 7.
  EXPECT_EQ(lines[0].length, 7);
  // The window is 750 twips, which is 50 pixels.
  EXPECT_GE(lines[0].rect.Height(), 50);  // as tall as the window
  EXPECT_GE(place->x, 0);
  // The picture before it is 600 twips, which is 40 pixels.
  EXPECT_GT(place->x, 40);  // after the 40 pixel picture
  // 50 pixels in is the middle of the 100 pixel window, whose position follows "z". The hit may
  // resolve to either side of it.
  const int inside = view.PositionAt(place->x + 50, place->y + 5);
  EXPECT_TRUE(inside == z + 1 || inside == z + 2) << inside;

  // Inserting a window lays the text out again and reports the new window's place through
  // inline_placed.
  ASSERT_TRUE(view.InsertWindow(99, 30, 20));
  EXPECT_TRUE(view.WindowPos(99).has_value());
  EXPECT_FALSE(placed.empty());
  EXPECT_EQ(placed.back().first, 99);
  // No window has id 5, so resizing it fails.
  EXPECT_FALSE(view.SetWindowSize(5, 10, 10));
  ASSERT_TRUE(view.SetWindowSize(12, 10, 10));
  EXPECT_LT(view.WindowPos(99)->x, 400);
}

TEST(RichTextLayout, GoldenPicture) {
  RichTextView view;
  view.SetBuffer(
      R"({\rtf1{\fonttbl{\f0 Arial;}{\f1 Times New Roman;}}{\colortbl;\red200\green0\blue0;\red0\green0\blue255;})"
      R"(\f0\fs20 Plain \b\cf1 bold\b0\cf0  {\field{\*\fldinst HYPERLINK "x"}{\fldrslt\ul\cf2 link}}\par\f1\i\fs24 Serif})");
  view.SetSize(96, 40);
  const Image image = view.RenderToImage(96, 40);
  const std::string path = std::string(MARIVEL_TEST_FIXTURES) + "/richtext/golden_basic.pam";
  // With the variable set, the reference is rewritten as a PAM file before being compared, so that
  // run compares against its own output.
  if (std::getenv("MARIVEL_UPDATE_GOLDEN")) {
    std::ofstream out(path, std::ios::binary);
    out << "P7\nWIDTH 96\nHEIGHT 40\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    for (const std::uint32_t p : image.pixels) {
      // Pixels hold alpha in the top byte and then red, green and blue, and PAM wants red, green,
      // blue, alpha.
      const char rgba[4] = {char(p >> 16), char(p >> 8), char(p), char(p >> 24)};
      out.write(rgba, 4);
    }
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << path;
  std::string line;
  // Skips the seven header lines exactly as they are written above.
  for (int i = 0; i < 7; ++i) std::getline(in, line);
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(data.size(), image.pixels.size() * 4);
  // Antialiasing may differ by a little from one rasteriser to the next.
  int different = 0;
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    const std::uint32_t p = image.pixels[i];
    const unsigned char expected[4] = {
        static_cast<unsigned char>(data[i * 4]), static_cast<unsigned char>(data[i * 4 + 1]),
        static_cast<unsigned char>(data[i * 4 + 2]), static_cast<unsigned char>(data[i * 4 + 3])};
    const unsigned actual[4] = {(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF, p >> 24};
    for (int c = 0; c < 4; ++c) {
      // A pixel counts once if any channel is off by more than 48.
      if (std::abs(int(actual[c]) - int(expected[c])) > 48) {
        ++different;
        break;
      }
    }
  }
  // For 96 × 40 = 3840 pixels, fewer than 38 may differ.
  EXPECT_LT(different, static_cast<int>(image.pixels.size() / 100));
}

// Rich text and plain text (buttons, menus, form fields) take a face through one table, so a
// face the desktop platform has under two names lays out as the metric font of that face.
TEST(RichTextLayout, FaceNamesMapAsInPlainText) {
  const struct {
    const char16_t* face;
    const char16_t* same_as;
  } cases[] = {
      {u"Microsoft Sans Serif", u"Arial"},
      {u"Times Roman", u"Times New Roman"},
      {u"helvetica", u"Arial"},
  };
  const auto width = [](const char16_t* face) {
    RichTextView view;
    CharFormat f;
    f.face = face;
    // 24 half-points is 12 points.
    f.half_points = 24;
    view.SetDocument(PlainDocument(u"The quick brown fox jumps over the lazy dog 0123456789", f));
    // A width of 5000 keeps the sentence on one line, so equal widths mean the two faces map to
    // the same metrics.
    return view.OptimalSize(5000).x;
  };
  for (const auto& c : cases) {
    // Narrowing each code unit is enough for these ASCII face names.
    SCOPED_TRACE(std::string(c.face, c.face + std::char_traits<char16_t>::length(c.face)));
    EXPECT_EQ(width(c.face), width(c.same_as));
  }
}

}  // namespace rich_text_layout_test
