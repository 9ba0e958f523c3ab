// The rich-text kit on RTF as other programs write it (LibreOffice, AbiWord, Word, rich-edit
// controls): the plain text that questions and results read, and what the learner sees drawn.
// Pictures are compared tolerantly: by the colours found in an area, not pixel for pixel.
// With MARIVEL_RICHTEXT_SHOTS set to a folder, every rendered picture is also written there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "platform/richtext/RichTextView.h"
#include "platform/richtext/RtfReader.h"

namespace rich_text_fidelity_test {

using namespace platform::richtext;

namespace {

std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(MARIVEL_TEST_FIXTURES) + "/richtext/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

// The fixture's bytes for a name ending ".rtf", else the name itself as RTF.
std::string Source(const std::string& name_or_rtf) {
  const bool file = name_or_rtf.size() > 4 && name_or_rtf.compare(name_or_rtf.size() - 4, 4, ".rtf") == 0;
  return file ? Fixture(name_or_rtf) : name_or_rtf;
}

Image Render(const std::string& rtf, int width, int height, const char* shot) {
  RichTextView view;
  view.SetBuffer(rtf);
  view.SetSize(width, height);
  Image image = view.RenderToImage(width, height);
  if (const char* folder = std::getenv("MARIVEL_RICHTEXT_SHOTS")) {
    std::ofstream out(std::string(folder) + "/" + shot + ".pam", std::ios::binary);
    out << "P7\nWIDTH " << width << "\nHEIGHT " << height << "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    for (const std::uint32_t p : image.pixels) {
      const char rgba[4] = {char(p >> 16), char(p >> 8), char(p), char(p >> 24)};
      out.write(rgba, 4);
    }
  }
  return image;
}

struct Rgb {
  int r, g, b;
};

// Opaque pixels within `tolerance` of a colour.
bool Near(std::uint32_t p, Rgb c, int tolerance = 40) {
  return (p >> 24) > 200 && std::abs(int((p >> 16) & 0xFF) - c.r) <= tolerance &&
         std::abs(int((p >> 8) & 0xFF) - c.g) <= tolerance && std::abs(int(p & 0xFF) - c.b) <= tolerance;
}

int Count(const Image& image, const Rect& area, const std::function<bool(std::uint32_t)>& wanted) {
  int n = 0;
  for (int y = std::max(0, area.top); y < std::min(image.height, area.bottom); ++y) {
    for (int x = std::max(0, area.left); x < std::min(image.width, area.right); ++x) n += wanted(image.At(x, y));
  }
  return n;
}

bool Inked(std::uint32_t p) { return (p >> 24) > 100; }

// The box around every inked pixel of an area.
Rect InkBox(const Image& image, const Rect& area) {
  Rect box{area.right, area.bottom, area.left, area.top};
  for (int y = std::max(0, area.top); y < std::min(image.height, area.bottom); ++y) {
    for (int x = std::max(0, area.left); x < std::min(image.width, area.right); ++x) {
      if (!Inked(image.At(x, y))) continue;
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      box.right = std::max(box.right, x + 1);
      box.bottom = std::max(box.bottom, y + 1);
    }
  }
  return box;
}

constexpr Rgb kRed{255, 0, 0};

// The 8 by 4 red PNG the picture fixtures hold.
const std::string& RedPng() {
  static const std::string png = [] {
    const char* hex =
        "89504e470d0a1a0a0000000d49484452000000080000000408020000003cafe9a7000000114944415478da63f8cfc0801531504f0200"
        "5a5e1fe10d76d8e30000000049454e44ae426082";
    std::string bytes;
    for (const char* p = hex; p[0] && p[1]; p += 2)
      bytes += static_cast<char>(std::stoi(std::string(p, 2), nullptr, 16));
    return bytes;
  }();
  return png;
}

}  // namespace

TEST(RichTextFidelity, PicturesKeepOnlyTheirOwnData) {
  struct Case {
    std::string source;
    ObjectKind kind;
    int width, height;  // twips
  } cases[] = {
      // Property groups inside \pict (\picprop, \blipuid) hold words and hex-looking letters.
      {"lo_picture.rtf", ObjectKind::Png, 600, 300},
      {"word_picture.rtf", ObjectKind::Png, 600, 300},
      // Of the two forms of one picture the drawable one stays, whichever comes first.
      {R"({\rtf1{\*\shppict{\pict\emfblip\picw10\pich10 0100}}{\nonshppict{\pict\pngblip\picwgoal120\pichgoal60 )" +
           std::string("89504e470d0a1a0a0000000d49484452000000080000000408020000003cafe9a7000000114944415478da63f8cf"
                       "c0801531504f02005a5e1fe10d76d8e30000000049454e44ae426082}}}"),
       ObjectKind::Png, 120, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source.substr(0, 40));
    const RichDocument doc = ReadRtf(Source(c.source));
    ASSERT_EQ(doc.objects.size(), 1u);
    EXPECT_EQ(doc.objects[0].kind, c.kind);
    EXPECT_EQ(doc.objects[0].data, RedPng());
    EXPECT_EQ(doc.objects[0].width, c.width);
    EXPECT_EQ(doc.objects[0].height, c.height);
    EXPECT_TRUE(ReadRtf(WriteRtf(doc)) == doc);
  }
}

TEST(RichTextFidelity, PicturesAreDrawn) {
  for (const char* file : {"lo_picture.rtf", "word_picture.rtf"}) {
    SCOPED_TRACE(file);
    const Image image = Render(Fixture(file), 200, 60, file);
    // 600 by 300 twips: a 40 by 20 pixel red bar after "Pic ".
    EXPECT_GE(Count(image, Rect{0, 0, 200, 60}, [](std::uint32_t p) { return Near(p, kRed); }), 40 * 20 * 9 / 10);
  }
}

// The plain text that questions and results read from RTF of other writers.
TEST(RichTextFidelity, PlainTextOfOtherWriters) {
  struct Case {
    std::string source;
    std::u16string text;
  } cases[] = {
      // Labels the writer gives are text before the item, in their own format.
      {"lo_list.rtf", u"\u2022\tFirst\r\n\u2022\tSecond\r\n1.\tOne\r\n2.\tTwo\r\nAfter"},
      // AbiWord writes bullets, but its numbers only as blanks: those come from the list table.
      {"abiword_list.rtf", u"\u2022\tFirst\r\n\u2022\tSecond\r\n1.\tOne\r\n2.\tTwo\r\nAfter"},
      // Items that name a list without a label are numbered by level, each level restarting
      // below a higher one.
      {"word_list_numbers.rtf",
       u"1.\tAlpha\r\na)\tsub one\r\nb)\tsub two\r\n1.iii deep\r\n2.\tBeta\r\na)\tsub again\r\n\u2022\tDot\r\nPlain"},
      // Rich-edit controls label items in Symbol, whose bytes are not Windows-1252's.
      {"richedit_list.rtf",
       u"\u2022\tApples\r\n\u2022\tPears\r\n1.\tFirst\r\n2.\tSecond\r\nIf \u03B1\u2265\u03B2 then \u221Ax"},
      // A text block scrolls: page and section breaks end paragraphs.
      {R"({\rtf1\pard one\page two\sect three\par\pard\pagebb four})", u"one\r\ntwo\r\nthree\r\nfour"},
      // After \uN a control word is one character of the fallback.
      {R"({\rtf1\uc1\u8364\emdash x\u8364\'80y\u8364\bin1 )"
       "\x01"
       R"(z\uc2\u8364\lquote\rquote w})",
       u"\u20ACx\u20ACy\u20ACz\u20ACw"},
      // Footnote marks are numbered; the notes themselves are not part of the text.
      {"word_footnote.rtf", u"Water1 is H2O, xn and xi."},
      {"lo_table_raised.rtf", u"Yellow\r\nPlain\r\nE=mc2 H2O"},
      // Inner cells of a nested table keep their text apart.
      {"word_nested.rtf", u"inner A\r\ninner B\r\nouter rest\r\nsecond\r\nafter"},
      // A soft hyphen is no text.
      {R"({\rtf1 hy\-phen})", u"hyphen"},
      {R"({\rtf1{\*\listtable{\list{\listlevel\levelnfc3\levelstartat26{\leveltext\'02\'00.;}}\listid7}})"
       R"({\*\listoverridetable{\listoverride\listid7\ls3}}\pard\ls3 z\par y\par\pard\ls9 none})",
       u"Z.\tz\r\nAA.\ty\r\nnone"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source.substr(0, 60));
    const std::string rtf = Source(c.source);
    EXPECT_EQ(ConvertRtfToText(rtf), c.text);
    const RichDocument doc = ReadRtf(rtf);
    EXPECT_TRUE(ReadRtf(WriteRtf(doc)) == doc) << WriteRtf(doc) << "\n----\n" << WriteRtf(ReadRtf(WriteRtf(doc)));
  }
}

TEST(RichTextFidelity, SymbolFontsShowTheirCharacters) {
  const std::string fonts = R"({\rtf1{\fonttbl{\f0 Arial;}{\f1\fcharset2 Symbol;}{\f2\fcharset2 Wingdings;}})";
  struct Case {
    std::string body;
    std::u16string text;
  } cases[] = {
      {R"(\f1\'b7\'61\'62 \'a5)", u"\u2022\u03B1\u03B2 \u221E"},
      {R"(\f1 ({\f0 x}\'2dp\'29)", u"(x\u2212\u03C0)"},
      {R"(\f1\u-3913?\u61505?\u945?)", u"\u2022\u0391\u03B1"},  // U+F0B7, U+F041 and a real alpha
      {R"(\f0\u-3913?)", u"\uF0B7"},                            // only symbol fonts map U+F0xx
      {R"(\f2\'a7)", u"\u00A7"},                                // dingbat fonts have no table here
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const std::string rtf = fonts + c.body + "}";
    EXPECT_EQ(ConvertRtfToText(rtf), c.text);
    const RichDocument doc = ReadRtf(rtf);
    EXPECT_TRUE(ReadRtf(WriteRtf(doc)) == doc) << WriteRtf(doc);
  }
  // The font's own name is not in its character set.
  EXPECT_EQ(ReadRtf(fonts + R"(\f1 x})").paragraphs[0].runs[0].format.face, u"Symbol");
  // Text that reaches a symbol font as Unicode (typed or replaced) keeps its letters.
  RichDocument doc = ReadRtf(fonts + R"(\f1\'61})");
  doc.paragraphs[0].runs[0].text = u"a\\b{}\u03B1";
  EXPECT_TRUE(ReadRtf(WriteRtf(doc)) == doc) << WriteRtf(doc);
}

// A field's instruction is a keyword and an address: a symbol font around it, or a symbol
// font as the document's default (which \plain returns to), leaves it as written.
TEST(RichTextFidelity, FieldInstructionsIgnoreSymbolFonts) {
  for (
      const char* rtf : {
          R"({\rtf1{\fonttbl{\f0\fcharset2 Symbol;}{\f1 Arial;}}\f1 Go {\field{\*\fldinst HYPERLINK "##Action 3"}{\fldrslt\f1 there}}})",
          R"({\rtf1{\fonttbl{\f0 Arial;}{\f1\fcharset2 Symbol;}}\f1 a{\field{\*\fldinst HYPERLINK "##Action 3"}{\fldrslt\f0 there}}})",
      }) {
    SCOPED_TRACE(rtf);
    const RichDocument doc = ReadRtf(rtf);
    ASSERT_EQ(doc.fields.size(), 1u);
    EXPECT_EQ(doc.fields[0].Code(), u"##Action 3");
    EXPECT_TRUE(ReadRtf(WriteRtf(doc)) == doc) << WriteRtf(doc);
  }
}

TEST(RichTextFidelity, ListLabelsAreDrawnBeforeTheirItems) {
  for (const char* file : {"lo_list.rtf", "richedit_list.rtf", "word_list_numbers.rtf"}) {
    SCOPED_TRACE(file);
    RichTextView view;
    view.SetBuffer(Fixture(file));
    view.SetSize(300, 300);
    const Image image = Render(Fixture(file), 300, 300, file);
    const LineInfo first = view.Lines().front();
    // The label hangs in the first indent; the item's text starts at the left indent, about
    // 48 pixels in all three.
    const Rect label = InkBox(image, Rect{0, first.rect.top, 44, first.rect.bottom});
    EXPECT_GT(label.Width(), 2);
    EXPECT_GT(label.Height(), 2);
    EXPECT_NEAR(InkBox(image, Rect{44, first.rect.top, 300, first.rect.bottom}).left, 48, 2);
  }
}

TEST(RichTextFidelity, TableRowsEndWithTheirGroup) {
  // AbiWord writes each row as a group and ends the table with \par outside it: an empty
  // paragraph of the text's own.
  const RichDocument doc = ReadRtf(Fixture("abiword_table.rtf"));
  ASSERT_EQ(doc.paragraphs.size(), 6u);
  EXPECT_EQ(doc.paragraphs[1].table_row, 0);
  EXPECT_EQ(doc.paragraphs[2].cell, 1);
  EXPECT_EQ(doc.paragraphs[3].Text(), u"");
  EXPECT_EQ(doc.paragraphs[3].table_row, -1);
  EXPECT_EQ(doc.paragraphs[4].Text(), u"After");
  EXPECT_TRUE(ReadRtf(WriteRtf(doc)) == doc);
}

TEST(RichTextFidelity, LinkTargetsLeaveTheirSwitches) {
  RichTextView view;
  view.SetBuffer(Fixture("lo_links.rtf"));
  view.SetSize(400, 100);
  std::vector<std::u16string> codes;
  for (const LinkArea& area : view.Links()) codes.push_back(area.link.code);
  EXPECT_EQ(codes, (std::vector<std::u16string>{u"http://a.example/", u"#_Toc1", u"##Action 3"}));
}

TEST(RichTextFidelity, RaisedAndLoweredText) {
  struct Case {
    std::string source;
    std::u16string text;
    Script script;
    int raise;
  } cases[] = {
      {"word_footnote.rtf", u"1", Script::Super, 0},  // the footnote mark
      {"word_footnote.rtf", u"2", Script::Sub, 0},
      {"word_footnote.rtf", u"n", Script::Normal, 6},  // Word's raised position keeps the size
      {"word_footnote.rtf", u"i", Script::Normal, -6},
      {"lo_table_raised.rtf", u"2", Script::Super, 0},  // LibreOffice's raise with a smaller size
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source + " " + std::string(c.text.begin(), c.text.end()));
    const RichDocument doc = ReadRtf(Fixture(c.source));
    const platform::richtext::Run* found = nullptr;
    for (const Paragraph& p : doc.paragraphs) {
      for (const platform::richtext::Run& r : p.runs) {
        if (r.text == c.text && !found) found = &r;
      }
    }
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->format.script, c.script);
    EXPECT_EQ(found->format.raise, c.raise);
    EXPECT_TRUE(ReadRtf(WriteRtf(doc)) == doc);
  }

  // Drawn: a superscript's ink ends above the line's baseline and is smaller than the text's,
  // a subscript's goes below it.
  auto ink = [](const std::string& rtf) {
    const Image image = Render(rtf, 60, 60, "raised");
    return InkBox(image, Rect{0, 0, 60, 60});
  };
  const std::string head = R"({\rtf1{\fonttbl{\f0 Arial;}}\sb300\f0\fs40 )";
  const Rect normal = ink(head + "2}");
  const Rect super = ink(head + R"({\super 2}})");
  const Rect sub = ink(head + R"({\sub 2}})");
  const Rect up = ink(head + R"({\up12 2}})");
  EXPECT_LT(super.Height(), normal.Height() * 5 / 6);
  EXPECT_LT(super.top, normal.top);
  EXPECT_LT(super.bottom, normal.bottom - 3);
  EXPECT_GT(sub.bottom, normal.bottom + 1);
  EXPECT_LT(sub.Height(), normal.Height() * 5 / 6);
  EXPECT_NEAR(up.bottom, normal.bottom - 8, 2);  // 6 points at 96 dots per inch
  EXPECT_NEAR(up.Height(), normal.Height(), 1);
}

TEST(RichTextFidelity, CellBordersAndShadingAreDrawn) {
  const RichDocument doc = ReadRtf(Fixture("lo_table_raised.rtf"));
  ASSERT_EQ(doc.rows.size(), 1u);
  ASSERT_EQ(doc.rows[0].cell_styles.size(), 2u);
  const CellStyle& yellow = doc.rows[0].cell_styles[0];
  EXPECT_EQ(yellow.shading, 0x00FFFFu);
  EXPECT_EQ(yellow.top, (Border{true, 15, 0xFF0000}));
  const CellStyle& plain = doc.rows[0].cell_styles[1];
  EXPECT_EQ(plain.shading, kAutoColor);
  EXPECT_EQ(plain.right, (Border{true, 30, 0x008000}));
  EXPECT_TRUE(ReadRtf(WriteRtf(doc)) == doc) << WriteRtf(doc);

  RichTextView view;
  view.SetBuffer(Fixture("lo_table_raised.rtf"));
  view.SetSize(300, 120);
  const Image image = Render(Fixture("lo_table_raised.rtf"), 300, 120, "lo_table_raised");
  const int row_bottom = view.Lines()[0].rect.bottom;
  // The first cell (0 to 100 pixels) is yellow inside a blue frame; the second (100 to 200)
  // has green sides two pixels wide and no fill.
  const Rgb kYellow{255, 255, 0}, kBlue{0, 0, 255}, kGreen{0, 128, 0};
  EXPECT_GT(Count(image, Rect{2, 2, 98, row_bottom - 2}, [&](std::uint32_t p) { return Near(p, kYellow); }),
            90 * (row_bottom - 4) / 2);
  EXPECT_GT(Count(image, Rect{0, 0, 100, 1}, [&](std::uint32_t p) { return Near(p, kBlue); }), 90);
  EXPECT_GT(Count(image, Rect{0, 0, 1, row_bottom}, [&](std::uint32_t p) { return Near(p, kBlue); }), row_bottom - 4);
  EXPECT_GT(Count(image, Rect{198, 0, 200, row_bottom}, [&](std::uint32_t p) { return Near(p, kGreen); }),
            2 * row_bottom - 8);
  EXPECT_EQ(Count(image, Rect{103, 3, 197, row_bottom - 3}, [&](std::uint32_t p) { return Near(p, kYellow); }), 0);
}

TEST(RichTextFidelity, NestedTablesKeepTheOuterRow) {
  const RichDocument doc = ReadRtf(Fixture("word_nested.rtf"));
  // The outer row, defined at its end, keeps its two columns; the inner table's cells are
  // paragraphs of the outer first cell.
  ASSERT_EQ(doc.rows.size(), 1u);
  EXPECT_EQ(doc.rows[0].cell_right, (std::vector<int>{2892, 5892}));
  struct Cell {
    std::u16string text;
    int row, cell;
  } cells[] = {{u"inner A", 0, 0}, {u"inner B", 0, 0}, {u"outer rest", 0, 0}, {u"second", 0, 1}, {u"after", -1, -1}};
  for (std::size_t i = 0; i < std::size(cells); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(doc.paragraphs[i].Text(), cells[i].text);
    EXPECT_EQ(doc.paragraphs[i].table_row, cells[i].row);
    EXPECT_EQ(doc.paragraphs[i].cell, cells[i].cell);
  }
  EXPECT_TRUE(ReadRtf(WriteRtf(doc)) == doc);

  // Drawn: the second column starts at 2892 twips, beside the first column's lines.
  RichTextView view;
  view.SetBuffer(Fixture("word_nested.rtf"));
  view.SetSize(500, 200);
  const auto lines = view.Lines();
  ASSERT_GE(lines.size(), 5u);
  EXPECT_NEAR(lines[3].rect.left, (2892 + 108) / 15, 2);
  EXPECT_EQ(lines[3].rect.top, lines[0].rect.top);
  EXPECT_LT(lines[0].rect.top, lines[1].rect.top);
  EXPECT_LT(lines[1].rect.top, lines[2].rect.top);
}

}  // namespace rich_text_fidelity_test
