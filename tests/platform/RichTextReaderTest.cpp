// The RTF reader and writer of the rich-text kit: the model read from hand-written fixtures,
// the round trip through the writer, plain-text conversion and malformed input.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/richtext/RtfReader.h"

namespace rich_text_reader_test {

using namespace platform::richtext;

namespace {

// Reads the whole fixture as raw bytes; a missing file gives an empty string.
std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(MARIVEL_TEST_FIXTURES) + "/richtext/" + name, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

// Each paragraph's text is followed by "|", so the bars count the paragraphs, and a final "||" is
// the empty paragraph after the last mark.
std::u16string Texts(const RichDocument& doc) {
  std::u16string all;
  for (const Paragraph& p : doc.paragraphs) all += p.Text() + u"|";
  return all;
}

// Runs split wherever the format changes, so the text must match one run exactly. On a miss the
// test is marked failed, and a static default run is returned so the caller's field reads still
// work.
const Run& RunWith(const RichDocument& doc, std::u16string_view text) {
  for (const Paragraph& p : doc.paragraphs) {
    for (const Run& r : p.runs) {
      if (r.text == text) return r;
    }
  }
  static const Run none;
  ADD_FAILURE() << "no run with the text";
  return none;
}

// The low byte is red and the third byte blue, as in a Windows COLORREF.
constexpr ColorRef kRed = 0x0000FF;
constexpr ColorRef kBlue = 0xFF0000;

}  // namespace

// A \line reads as U+2028, each picture or window as U+FFFC, and each table cell paragraph as its
// own paragraph.
TEST(RichTextReader, ParagraphTextsOfFixtures) {
  struct Case {
    const char* file;
    std::u16string texts;
  } cases[] = {
      {"basic.rtf", u"Plain bold italic under gone|Centred red|Right mono|a\tb\u2028c||"},
      {"links.rtf", u"Go next page or the list.|web||"},
      {"codepage.rtf", u"\u041F\u0440\u0438\u0432\u0435\u0442|\u0160\u010D|\u20AC \u20AC \u20AC!\u2014end||"},
      {"table.rtf", u"A1|B1|B1b|A2|B2|after||"},
      {"picture.rtf", u"x\uFFFCy\uFFFCz\uFFFCw||"},
      {"escapes.rtf", u"Braces { and } and \\ back\u00A0space\u2014\u00ADhy\u2011phen||"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(Texts(ReadRtf(Fixture(c.file))), c.texts);
  }
}

TEST(RichTextReader, CharacterFormats) {
  const RichDocument doc = ReadRtf(Fixture("basic.rtf"));
  struct Case {
    std::u16string text;
    std::u16string face;
    int half_points;
    bool bold, italic, underline, strike;
    ColorRef color, background;
  } cases[] = {
      {u"Plain ", u"Arial", 20, false, false, false, false, kAutoColor, kAutoColor},
      {u"bold", u"Arial", 20, true, false, false, false, kAutoColor, kAutoColor},
      {u"italic", u"Arial", 20, false, true, false, false, kAutoColor, kAutoColor},
      {u"under", u"Arial", 20, false, false, true, false, kAutoColor, kAutoColor},
      {u"gone", u"Arial", 20, false, false, false, true, kAutoColor, kAutoColor},
      {u"Centred red", u"Times New Roman", 28, false, false, false, false, kRed, kAutoColor},
      {u"Right mono", u"Courier New", 24, false, false, false, false, kBlue, kRed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    const CharFormat& f = RunWith(doc, c.text).format;
    EXPECT_EQ(f.face, c.face);
    EXPECT_EQ(f.half_points, c.half_points);
    EXPECT_EQ(f.bold, c.bold);
    EXPECT_EQ(f.italic, c.italic);
    EXPECT_EQ(f.underline, c.underline);
    EXPECT_EQ(f.strike, c.strike);
    EXPECT_EQ(f.color, c.color);
    EXPECT_EQ(f.background, c.background);
  }
}

TEST(RichTextReader, ParagraphFormats) {
  const RichDocument doc = ReadRtf(Fixture("basic.rtf"));
  ASSERT_GE(doc.paragraphs.size(), 4u);
  // The first paragraph carries only defaults.
  EXPECT_EQ(doc.paragraphs[0].format, ParaFormat{});
  const ParaFormat& centred = doc.paragraphs[1].format;
  EXPECT_EQ(centred.align, Align::Center);
  // Indents and spacing stay in twips as written in the RTF.
  EXPECT_EQ(centred.left_indent, 720);
  EXPECT_EQ(centred.right_indent, 360);
  EXPECT_EQ(centred.first_indent, -360);
  EXPECT_EQ(centred.space_before, 120);
  EXPECT_EQ(centred.space_after, 240);
  EXPECT_EQ(doc.paragraphs[2].format.align, Align::Right);
  // A negative spacing with line_multiple false is kept as read, not turned into a positive
  // height.
  EXPECT_EQ(doc.paragraphs[2].format.line_spacing, -300);
  EXPECT_FALSE(doc.paragraphs[2].format.line_multiple);
  const ParaFormat& justified = doc.paragraphs[3].format;
  EXPECT_EQ(justified.align, Align::Justify);
  // With line_multiple, 360 is 1.5 times the 240 of a single line.
  EXPECT_EQ(justified.line_spacing, 360);
  EXPECT_TRUE(justified.line_multiple);
  EXPECT_EQ(justified.tabs, (std::vector<int>{1440, 2880}));
}

TEST(RichTextReader, FieldsKeepInstructionAndCode) {
  const RichDocument doc = ReadRtf(Fixture("links.rtf"));
  ASSERT_EQ(doc.fields.size(), 3u);
  EXPECT_EQ(doc.fields[0].instruction, u"HYPERLINK \"##Action 3\"");
  EXPECT_EQ(doc.fields[0].Code(), u"##Action 3");
  EXPECT_EQ(doc.fields[1].Code(), u"##Reference 2");
  EXPECT_EQ(doc.fields[2].Code(), u"http://example.org/");
  const platform::richtext::Run& link_run = RunWith(doc, u"next page");
  // field indexes doc.fields, and -1 marks a run outside any field.
  EXPECT_EQ(link_run.field, 0);
  EXPECT_TRUE(link_run.format.underline);
  EXPECT_EQ(link_run.format.color, kBlue);
  EXPECT_EQ(RunWith(doc, u"the list").field, 1);
  EXPECT_EQ(RunWith(doc, u" or ").field, -1);
}

TEST(RichTextReader, FieldCodeForms) {
  struct Case {
    std::u16string instruction, code;
  } cases[] = {
      {u"HYPERLINK \"##Action 12\"", u"##Action 12"},
      {u"HYPERLINK  \"a \"quoted\" b\"", u"a \"quoted\" b"},
      {u"HYPERLINK plain ", u"plain"},
      {u"HYPERLINK", u""},
      {u"HYPERLINK \"unclosed", u"unclosed"},
      // Switches after the target are options, not part of it.
      {u"HYPERLINK \"http://a.example/\" \\o \"Tip\"", u"http://a.example/"},
      {u"HYPERLINK \"http://a.example/\" \\t \"_blank\" ", u"http://a.example/"},
      {u"HYPERLINK \\o \"Tip \\\"x\\\"\" \"##Action 4\"", u"##Action 4"},
      {u"HYPERLINK \\l \"_Toc1\"", u"#_Toc1"},
      {u"HYPERLINK \"doc.htm\" \\l \"part\" \\h", u"doc.htm#part"},
      {u"HYPERLINK \"C:\\\\dir\\\\a b.doc\"", u"C:\\dir\\a b.doc"},
      {u"MERGEFIELD \"##Reference 2\" \\* MERGEFORMAT", u"##Reference 2"},
  };
  for (const Case& c : cases) EXPECT_EQ(Field{c.instruction}.Code(), c.code);
}

TEST(RichTextReader, TablesPicturesAndWindows) {
  const RichDocument table = ReadRtf(Fixture("table.rtf"));
  ASSERT_EQ(table.rows.size(), 2u);
  EXPECT_EQ(table.rows[0].cell_right, (std::vector<int>{1800, 3600}));
  EXPECT_EQ(table.rows[0].gap, 108);
  // The row's left edge is the negative of its cell gap here, both read in twips.
  EXPECT_EQ(table.rows[0].left, -108);
  struct Cell {
    int row, cell;
  } cells[] = {{0, 0}, {0, 1}, {0, 1}, {1, 0}, {1, 1}, {-1, -1}};
  for (std::size_t i = 0; i < std::size(cells); ++i) {
    EXPECT_EQ(table.paragraphs[i].table_row, cells[i].row) << i;
    EXPECT_EQ(table.paragraphs[i].cell, cells[i].cell) << i;
  }

  const RichDocument pict = ReadRtf(Fixture("picture.rtf"));
  ASSERT_EQ(pict.objects.size(), 3u);
  EXPECT_EQ(pict.objects[0].kind, ObjectKind::Png);
  EXPECT_EQ(pict.objects[0].width, 600);
  // A PNG stream starts with one byte followed by "PNG".
  EXPECT_EQ(pict.objects[0].data.substr(1, 3), "PNG");
  EXPECT_EQ(pict.objects[1].kind, ObjectKind::Metafile);  // the shppict picture, not its fallback
  EXPECT_EQ(pict.objects[1].data, std::string("\x01\x00", 2));
  // The metafile size in hundredths of a millimetre becomes twips: 144000 / 2540 truncates to 56.
  EXPECT_EQ(pict.objects[1].width, 100 * 1440 / 2540);
  EXPECT_EQ(pict.objects[2].kind, ObjectKind::Window);
  EXPECT_EQ(pict.objects[2].window_id, 12);
  EXPECT_EQ(pict.objects[2].width, 1500);
  EXPECT_EQ(pict.objects[2].height, 750);
}

TEST(RichTextReader, DestinationsThatAreSkipped) {
  const RichDocument doc = ReadRtf(Fixture("escapes.rtf"));
  const std::u16string text = doc.PlainText();
  // None of the text inside these skipped destinations may reach the plain text.
  for (const std::u16string_view hidden : {u"Secret", u"Normal", u"dropped", u"mark", u"ignored"}) {
    EXPECT_EQ(text.find(hidden), std::u16string::npos);
  }
}

TEST(RichTextReader, WriteThenReadGivesTheSameModel) {
  for (const char* file : {"basic.rtf", "links.rtf", "codepage.rtf", "table.rtf", "picture.rtf", "escapes.rtf"}) {
    SCOPED_TRACE(file);
    const RichDocument first = ReadRtf(Fixture(file));
    const std::string written = WriteRtf(first);
    EXPECT_TRUE(IsRtf(written));
    const RichDocument second = ReadRtf(written);
    EXPECT_EQ(Texts(second), Texts(first));
    EXPECT_TRUE(second == first) << written;
    // Writing the re-read model gives the same bytes, so a second round trip changes nothing.
    EXPECT_EQ(WriteRtf(second), written);
  }
}

// Inputs the fuzzer found where writing and reading back changed the document.
TEST(RichTextReader, FuzzFindingsRoundTrip) {
  for (const char* file : {"fuzz_field_unicode.rtf", "fuzz_font_name.rtf", "fuzz_picture_size.rtf",
                           "fuzz_split_field.rtf", "fuzz_font_tab.rtf", "fuzz_after_table.rtf"}) {
    SCOPED_TRACE(file);
    const std::string input = Fixture(file);
    // A missing fixture would read as empty and make the round trip pass trivially.
    ASSERT_FALSE(input.empty());
    const RichDocument doc = ReadRtf(input);
    EXPECT_TRUE(ReadRtf(WriteRtf(doc)) == doc);
  }
  // A table row followed by text without \pard, and a field interrupted by plain text.
  for (const char* rtf :
       {R"({\rtf1\trowd\cellx100\intbl x\cell\row y})",
        R"({\rtf1{\field{\*\fldinst HYPERLINK "a"}{\fldrslt p{\field{\*\fldinst X}{\fldrslt q}}r}}})"}) {
    const RichDocument doc = ReadRtf(rtf);
    EXPECT_TRUE(ReadRtf(WriteRtf(doc)) == doc) << rtf;
  }
}

TEST(RichTextReader, PlainDocumentRoundTrips) {
  CharFormat format;
  format.face = u"Courier New";
  format.half_points = 30;
  format.bold = true;
  // \r\n, \r and \n each end one paragraph, giving four. Braces, the backslash and the non-BMP
  // character must survive the writer's escaping.
  const RichDocument doc = PlainDocument(u"one\r\ntwo\rthree\nfour {x} \\ \u00e9\U0001F600", format);
  ASSERT_EQ(doc.paragraphs.size(), 4u);
  EXPECT_EQ(doc.paragraphs[3].Text(), u"four {x} \\ \u00e9\U0001F600");
  EXPECT_TRUE(ReadRtf(WriteRtf(doc)) == doc);
}

TEST(RichTextReader, ConvertRtfToTextDropsOnlyTrailingBreaks) {
  struct Case {
    std::string rtf;
    std::u16string text;
  } cases[] = {
      {R"({\rtf1 Hello\par })", u"Hello"},
      {R"({\rtf1 Hello\par\par })", u"Hello\r\n"},
      {R"({\rtf1 Hello\par\par\par })", u"Hello\r\n\r\n"},
      {R"({\rtf1 Hello})", u"Hello"},
      {R"({\rtf1 A\par B})", u"A\r\nB"},  // a break before the last character stays
      {R"({\rtf1 A\line B\par })", u"A\r\nB"},
      {R"({\rtf1 Go {\field{\*\fldinst HYPERLINK "##Action 3"}{\fldrslt there}}.\par })", u"Go there."},
      {"", u""},
      {"plain text\r\n", u"plain text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rtf);
    EXPECT_EQ(ConvertRtfToText(c.rtf), c.text);
  }
}

TEST(RichTextReader, UnicodeEscapesSkipTheirFallback) {
  struct Case {
    std::string rtf;
    std::u16string text;
  } cases[] = {
      {R"({\rtf1\uc1\u233?x})", u"\u00e9x"},
      {R"({\rtf1\uc1\u233\'e9x})", u"\u00e9x"},
      {R"({\rtf1\uc2\u233??x})", u"\u00e9x"},
      {R"({\rtf1\uc0\u233 x})", u"\u00e9x"},
      {R"({\rtf1\u-4064?})", u"\uF020"},
      {R"({\rtf1{\uc3\u233?}abc})", u"\u00e9abc"},  // the skip ends with the group
      {R"({\rtf1\u99999999?a})", u"a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rtf);
    EXPECT_EQ(ReadRtf(c.rtf).PlainText(), c.text);
  }
}

TEST(RichTextReader, MalformedInputIsSurvived) {
  // Beyond the nesting limit groups are skipped; up to it they read as usual.
  std::string deep = "{\\rtf1 ";
  // 100000 open groups go past the nesting limit, so "deep" is skipped. The 200 below stay within
  // it and read as usual.
  for (int i = 0; i < 100000; ++i) deep += "{\\b ";
  deep += "deep";
  std::string nested = "{\\rtf1 ";
  for (int i = 0; i < 200; ++i) nested += "{\\b ";
  nested += "nested";
  struct Case {
    std::string rtf;
    std::u16string text;
  } cases[] = {
      {"{\\rtf1 open {\\b never closed", u"open never closed"},
      {"{\\rtf1 a}} b}", u"a"},
      {"{\\rtf1\\fs999999999999999999 big}", u"big"},
      {"{\\rtf1\\li-99999999999\\fi99999999 x}", u"x"},
      {"{\\rtf1 \\'", u""},
      {"{\\rtf1 \\'4", u""},
      {"{\\rtf1 \\'zz ok}", u"zz ok"},
      {"{\\rtf1 \\bin999999999 x}", u""},
      {"{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"x\"}", u""},
      {"{\\rtf1{\\pict\\pngblip 89504e", u""},
      {"{\\rtf1{\\colortbl;\\red999;}{\\fonttbl{\\f99999999999 ;}}\\f99999999999\\cf99999 t}", u"t"},
      {"{\\rtf1 \\averyveryveryveryveryveryverylongcontrolwordthatgoeson x}", u"x"},
      {deep, u""},
      {nested, u"nested"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rtf.substr(0, 60));
    const RichDocument doc = ReadRtf(c.rtf);
    EXPECT_EQ(doc.PlainText(), c.text);
    // Every survived document must also round trip through the writer.
    EXPECT_TRUE(ReadRtf(WriteRtf(doc)) == doc);
  }
  // An oversized font size is capped, and the test expects 3276 half-points.
  EXPECT_EQ(ReadRtf("{\\rtf1\\fs99999 x}").paragraphs[0].runs[0].format.half_points, 3276);
}

}  // namespace rich_text_reader_test
