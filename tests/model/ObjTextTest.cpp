/*
 * Tests CObjText. The tests cover trimming stored RTF after its outermost group and loading text
 * records across versions. They check that link keywords in version 1 and 2 titles become link
 * items with "##Action" fields, and that validation brings fields, link items and references into
 * agreement. Renumbering, plain-text extraction, rewriting of embedded markers, and clipping of
 * inner objects drawn to a bitmap are covered too. LoadText builds page 2 holding text 10 and
 * image 12, and sets the global next id to 500 so that newly made link ids can be predicted.
 */
#include <gtest/gtest.h>

#include "model/ObjSimpleRecords.h"
#include "model/ObjText.h"
#include "platform/win/Bitmap.h"
#include "platform/win/DeviceContext.h"
#include "tests/model/TitleReaderTestSupport.h"

namespace obj_text_test {

using namespace readertest;

namespace {

// A title of the version with page 2 holding the text 10 and an image 12.
CObjText* LoadText(CTitleData& title, std::int32_t version, const TextFields& fields) {
  TitleWriter writer("QZT", version);
  writer.Plate("TITL", TitleNode(1));
  writer.Plate("PAGE", Node(2, 1));
  writer.Content(0, writer.ContentBody(Base(10, 2, u"Text"), {}, writer.TextOwn(fields)));
  writer.Content(1, writer.ContentBody(Base(12, 2, u"Image")));
  // With the next id set to 500, the first link item made while loading gets id 500, as the tests
  // below expect.
  writer.Glbl({.next_id = 500});
  EXPECT_TRUE(Load(title, writer.Build()).messages.empty());
  return dynamic_cast<CObjText*>(title.FindObjectById(10));
}

std::string Field(const std::string& code, const std::string& result = "{\\fldrslt link}") {
  return "{\\field{\\*\\fldinst MERGEFIELD \"" + code + "\"}" + result + "}";
}

std::string Rtf(const std::string& body) { return "{\\rtf1\\ansi " + body + "}"; }

}  // namespace

TEST(ObjText, RtfIsTrimmedAfterItsOutermostGroup) {
  struct Case {
    std::string stored;
    std::string kept;
  };
  // Trimming keeps text up to the brace that closes the first group, plus one line ending. So
  // "\r\n" is kept whole, but of "\n\r" or "\r\r" only the first character stays. Text that never
  // closes, or that does not start with "{", is kept whole.
  const Case cases[] = {
      {"{\\rtf1 a}\r\ntrailing", "{\\rtf1 a}\r\n"},
      {"{\\rtf1 a}\n\r", "{\\rtf1 a}\n"},
      {"{\\rtf1 a}\r\r", "{\\rtf1 a}\r"},
      {"{\\rtf1 {\\b x}}junk", "{\\rtf1 {\\b x}}"},
      {"{\\rtf1 \\} still}x", "{\\rtf1 \\} still}"},
      {"{\\rtf1 \\{ open}x", "{\\rtf1 \\{ open}"},
      // A backslash before the brace that is itself escaped: the brace is real.
      {"{\\rtf1 a\\\\}x", "{\\rtf1 a\\\\}"},
      {"{\\rtf1 a\\\\\\}b}x", "{\\rtf1 a\\\\\\}b}"},
      {"{\\rtf1 never closed", "{\\rtf1 never closed"},
      {"plain {text}} more", "plain {text}} more"},
      {"{\\rtf", "{\\rtf"},
  };
  for (const Case& c : cases) EXPECT_EQ(CObjText::TrimRtf(c.stored), c.kept) << c.stored;
}

TEST(ObjText, RecordRoundTrip) {
  for (std::int32_t version : {2, 7, 8, 9, 10}) {
    SCOPED_TRACE(version);
    CTitleData title;
    const std::string rtf = Rtf("see " + Field("##Action 7") + " and " + Field("##Reference 3"));
    // The "\r\nrest" after the RTF must be cut off on load; only the line ending is kept.
    const CObjText* text = LoadText(title, version,
                                    {.text = rtf + "\r\nrest",
                                     .fill = 0xFF00,
                                     .references = {{.id = 3, .kind = 2, .texts = {u"a", u"b", u"c", u"d"}}},
                                     .links = {{.type = 0, .target_kind = 6, .target = 12, .link_id = 7}},
                                     .draw_as_image = 1,
                                     .border_color = 0x11,
                                     .text_flags = 0x1001,
                                     .border_width = 2,
                                     .outline_color = 0x22,
                                     .outline = 1,
                                     .margin = 3,
                                     .linked = 12});
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text->text.View()), rtf + "\r\n");
    EXPECT_EQ(text->fill_color, 0xFF00);
    ASSERT_EQ(text->references.size(), 1u);
    EXPECT_EQ(text->references[0].GetKind(), 2);
    EXPECT_EQ(text->references[0].GetText(3), u"d");
    ASSERT_EQ(text->link_items.size(), 1u);
    EXPECT_EQ(text->link_items[0]->target, title.FindObjectById(12));
    EXPECT_EQ(text->draw_as_image, 1);
    EXPECT_EQ(text->border_color, 0x11);
    EXPECT_EQ(text->text_flags, 0x1001u);
    EXPECT_EQ(text->outline_color, 0x22);
    // The inset adds up the outline (1), the border width (2) and the margin (3), giving 6.
    EXPECT_EQ(text->GetInset(), 1 + 2 + 3);
    EXPECT_EQ(text->GetTextRect(), (ObjectRect{6, 6, 94, 44}));
    // The linked object is resolved only in files of version 9 and later.
    EXPECT_EQ(text->linked_object, version > 8 ? title.FindObjectById(12) : nullptr);
  }
}

TEST(ObjText, OldLinkKeywordsBecomeLinkItems) {
  struct Case {
    std::string code;
    std::int32_t type;
    std::int32_t kind;
    std::u16string text;
    std::uint32_t new_window;
  };
  // Each old keyword maps to an action type and a target kind. "##ChapSectPage 12" targets object
  // 12, the extra spaces before "other.qzt" are trimmed off, and "##NewWindow:" also sets
  // new_window.
  const Case cases[] = {
      {"##Next Page", 0, 0, u"", 0},
      {"##Next Chapter", 0, 2, u"", 0},
      {"##Previous Section", 0, 5, u"", 0},
      {"##ChapSectPage 12", 0, 6, u"", 0},
      {"##Title  other.qzt", 0, 8, u"other.qzt", 0},
      {"MailTo: a@b.c", 5, -1, u"a@b.c", 0},
      {"##NewWindow:http://x.y/", 0, 7, u"http://x.y/", 1},
      {"##First Page", 0, 10, u"", 0},
      {"##Back", 0, 12, u"", 0},
      {"##Custom Message", -1, -1, u"", 0},
      {"##Current Page", 0, 15, u"", 0},
      {"http://example.com/", 0, 7, u"http://example.com/", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    CTitleData title;
    // The link keywords are converted only in version 1 and 2 titles; version 3 leaves them as
    // they are (see the next test).
    const CObjText* text = LoadText(title, 2, {.text = Rtf(Field(c.code, "{\\fldrslt\\ul link}"))});
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->link_items.size(), 1u);
    const CActionItem& item = *text->link_items[0];
    EXPECT_EQ(item.action_type, c.type);
    EXPECT_EQ(item.target_kind, c.kind);
    EXPECT_EQ(item.text, c.text);
    EXPECT_EQ(item.new_window, c.new_window);
    EXPECT_EQ(item.link_id, 500u);
    if (c.kind == 6) {
      EXPECT_EQ(item.target, title.FindObjectById(12));
    }
    EXPECT_EQ(std::string(text->text.View()), Rtf(Field("##Action 500", "{\\fldrslt\\ul\\sshlink link}")));
    // The link took the next id; the built-in variables made after loading take more.
    EXPECT_GT(title.GetNextId(), 500);
  }
}

TEST(ObjText, OldLinksInVersion3AndLaterAreLeftAlone) {
  CTitleData title;
  const CObjText* text = LoadText(title, 3, {.text = Rtf(Field("##Next Page"))});
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->link_items.empty());
  EXPECT_EQ(std::string(text->text.View()), Rtf(Field("##Next Page")));
}

TEST(ObjText, OldReferenceCodesAndHyperlinksStay) {
  CTitleData title;
  // In version 1, the "##Reference 4" field stays as it was, while the HYPERLINK "##Back" becomes
  // a link item.
  const std::string rtf = Rtf(Field("##Reference 4") + "{\\field{\\*\\fldinst HYPERLINK \"##Back\"}{\\fldrslt b}}");
  const CObjText* text = LoadText(title, 1, {.text = rtf, .references = {{.id = 4}}});
  ASSERT_NE(text, nullptr);
  ASSERT_EQ(text->link_items.size(), 1u);
  EXPECT_EQ(text->link_items[0]->target_kind, kGoToBack);
  EXPECT_EQ(text->references.size(), 1u);
  EXPECT_NE(std::string(text->text.View()).find("##Reference 4"), std::string::npos);
}

TEST(ObjText, ValidationKeepsFieldsAndItemsInAgreement) {
  CTitleData title;
  // The last field has no result group. Validation removes it from the text together with its
  // reference.
  const std::string rtf = Rtf("a " + Field("##Action 7") + " b " + Field("##Action 8") + " c " +
                              "{\\field{\\*\\fldinst MERGEFIELD \"##Reference 3\"}");
  const CObjText* text = LoadText(title, 10,
                                  {.text = rtf,
                                   .references = {{.id = 3}, {.id = 9}},
                                   .links = {{.type = 3, .link_id = 7}, {.type = 4, .link_id = 99}}});
  ASSERT_NE(text, nullptr);
  // Item 99 has no field; field 8 had no item and gets a new empty one; the reference field
  // without a result group is cut with its reference; reference 9 has no field.
  ASSERT_EQ(text->link_items.size(), 2u);
  EXPECT_EQ(text->link_items[0]->link_id, 7u);
  EXPECT_EQ(text->link_items[0]->action_type, 3);
  EXPECT_EQ(text->link_items[1]->link_id, 500u);
  EXPECT_EQ(text->link_items[1]->action_type, kActionNone);
  EXPECT_TRUE(text->references.empty());
  EXPECT_EQ(std::string(text->text.View()), Rtf("a " + Field("##Action 7") + " b " + Field("##Action 500") + " c "));
}

TEST(ObjText, ValidationReportsChanges) {
  CTitleData title;
  CObjText* text = LoadText(title, 10, {.text = Rtf(Field("##Action 7")), .links = {{.link_id = 7}}});
  ASSERT_NE(text, nullptr);
  // False means nothing changed. Adding an item that has no field makes validation drop it and
  // return true, which brings the count back to 1.
  EXPECT_FALSE(text->ValidateTextLinks(title));
  text->link_items.push_back(std::make_unique<CActionItem>());
  EXPECT_TRUE(text->ValidateTextLinks(title));
  EXPECT_EQ(text->link_items.size(), 1u);
}

TEST(ObjText, RewriteLinkNumber) {
  CTitleData title;
  CObjText text(title, nullptr);
  text.text.SetBytes(Rtf(Field("##Action 12") + Field("##Action  5")));
  // Rewriting a number to itself still reports a match. The field with two spaces matches too, and
  // is written back with one space; a number that is not present returns false.
  EXPECT_TRUE(text.RewriteLinkNumber("##Action ", 5, 5));
  EXPECT_TRUE(text.RewriteLinkNumber("##Action ", 5, 60));
  EXPECT_FALSE(text.RewriteLinkNumber("##Action ", 1, 2));
  EXPECT_EQ(std::string(text.text.View()), Rtf(Field("##Action 12") + Field("##Action 60")));
}

// Plain text comes from the rich-text kit, so it holds what the learner sees (field results,
// Unicode characters, symbols) without link groups and marks.
TEST(ObjText, PlainTextLosesLinkGroupsAndMarks) {
  struct Case {
    std::string rtf;
    std::u16string plain;
  };
  const Case cases[] = {
      {Rtf("Go \\{##Action 5 here\\} now\\'18!"), u"Go  now!"},
      {Rtf("##Action 5\\} tail"), u" tail"},
      {Rtf("{\\fonttbl{\\f0 Arial;}}Hello \\b bold\\b0 \\{x\\}\\par " + Field("##Action 5") + " caf\\'e9"),
       u"Hello bold{x}\r\nlink caf\u00e9"},
      {Rtf("Price \\u8364? 5\\emdash ok"), u"Price \u20ac 5\u2014ok"},
      {"plain text", u"plain text"},
  };
  CTitleData title;
  CObjText text(title, nullptr);
  for (const Case& c : cases) {
    text.text.SetBytes(c.rtf);
    EXPECT_EQ(text.GetPlainText(), c.plain) << c.rtf;
  }
}

TEST(ObjText, RenumberingRewritesOrDropsLinks) {
  CTitleData title;
  CObjText text(title, nullptr);
  text.text.SetBytes(Rtf(Field("##Action 7") + Field("##Reference 3")));
  text.link_items.push_back(std::make_unique<CActionItem>());
  text.link_items.back()->link_id = 7;
  text.link_items.push_back(std::make_unique<CActionItem>());
  text.link_items.back()->link_id = 8;  // no field
  CReference reference(title);
  reference.SetId(3);
  text.references.push_back(reference);
  std::int32_t next = 100;
  // Starting from 100, link 7 becomes 100, item 8 is dropped because it has no field, reference 3
  // becomes 102, and next ends at 103.
  text.RenumberIds(next);
  EXPECT_EQ(next, 103);
  ASSERT_EQ(text.link_items.size(), 1u);
  EXPECT_EQ(text.link_items[0]->link_id, 100u);
  EXPECT_EQ(text.references[0].GetId(), 102);
  EXPECT_EQ(std::string(text.text.View()), Rtf(Field("##Action 100") + Field("##Reference 102")));
}

TEST(ObjText, EmbeddedMarkerIsRewritten) {
  CTitleData title;
  CObjText text(title, nullptr);
  text.text.SetBytes("{\\rtf1 {\\*\\sscharaux12{\\pict\\sswindow x}}}");
  // The marker number 12 is rewritten to 40 and the call returns 0.
  EXPECT_EQ(text.ReplaceEmbeddedMarker(12, 40), 0);
  EXPECT_EQ(std::string(text.text.View()), "{\\rtf1 {\\*\\sscharaux40{\\pict\\sswindow x}}}");
}

TEST(ObjText, ObjectsInsideAreClippedToTheInnerArea) {
  CTitleData title;
  CObjText text(title, nullptr);
  text.SetRect({100, 100, 200, 160});
  text.border_width = 2;
  text.inner_margin = 3;  // inner area 105..195 x 105..155
  // The image is parented to the text, so ClipToTextArea treats it as an object inside the text.
  CObjImage inside(title, &text);
  struct Case {
    ObjectRect object;
    bool clipped;
    platform::Rect red;  // what a red fill of the object, drawn at (10, 10), leaves red
    const char* why;
  };
  // Each object is drawn at (10, 10). For example, 180..220 by 150..170 is cut at 195 and 155,
  // which leaves 15 by 5 pixels red, so x runs 10..25 and y 10..15. The third object starts 10
  // left of and 5 above the inner area, so its red begins at (20, 15).
  const Case cases[] = {
      {{110, 110, 130, 120}, false, {10, 10, 30, 20}, "wholly inside: nothing clipped"},
      {{180, 150, 220, 170}, true, {10, 10, 25, 15}, "over the right and bottom edges"},
      {{95, 100, 115, 110}, true, {20, 15, 30, 20}, "over the left and top edges, border included"},
  };
  for (const Case& c : cases) {
    inside.SetRect(c.object);
    platform::Bitmap bitmap(80, 40);
    platform::DeviceContext dc(bitmap);
    // The background is white, so only the clipped fill shows up as red.
    dc.FillRect(platform::Rect{0, 0, 80, 40}, 0xFFFFFF);
    EXPECT_EQ(text.ClipToTextArea(dc, 10, 10, inside), c.clipped) << c.why;
    dc.FillRect(platform::Rect{10, 10, 10 + c.object.right - c.object.left, 10 + c.object.bottom - c.object.top},
                0x0000FF);
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 80; ++x) {
        // The fill colour 0x0000FF reads back from the bitmap's pixels as 0xFF0000, so that is the
        // value the test compares against.
        const bool red = (bitmap.Pixel(x, y) & 0xFFFFFF) == 0xFF0000;
        const bool want = x >= c.red.left && x < c.red.right && y >= c.red.top && y < c.red.bottom;
        ASSERT_EQ(red, want) << c.why << " at " << x << "," << y;
      }
    }
  }
}

}  // namespace obj_text_test
