/*
 * Tests CObjReferenceList, which gathers the references of a title's objects into one text of
 * entries. Each entry is written as its non-empty texts followed by ".\r\n\r\n". ReadReference
 * loads a single reference record so that AppendReference's formatting is checked on a loaded
 * entry. The fixture builds a tree of chapters, sections, pages and a group and numbers the pages.
 * Build then runs BuildReferenceText for a given scope and page and cuts the result down to the
 * first texts of the entries. The cases cover which objects each scope gathers and in what order,
 * the latest stamp among the objects that contribute, the defaults and exclusions.
 */
#include <gtest/gtest.h>

#include "model/ObjRefList.h"
#include "model/Plate.h"
#include "model/ResReference.h"
#include "tests/model/TitleReaderTestSupport.h"

namespace obj_ref_list_test {
namespace {

using namespace readertest;

std::string Field(const std::string& code) {
  // A MERGEFIELD whose result is the single letter "r". Only the field's code matters to the
  // reference list.
  return "{\\field{\\*\\fldinst MERGEFIELD \"" + code + "\"}{\\fldrslt r}}";
}

// One reference record read back, so the formatting is tested on the loaded entry.
CReference ReadReference(CTitleData& title, const ReferenceFields& fields) {
  const Record record = TitleWriter("QZU", 10).ReferenceBody(fields);
  CRecordStream stream(record.Data().data(), record.Size(), true);
  CReference reference(title);
  reference.Load(stream);
  return reference;
}

TEST(ObjRefList, ReferenceFormatting) {
  struct Case {
    std::array<std::u16string, 4> texts;
    std::u16string expected;
  };
  // Non-empty texts are joined with ", ", the title is put in double quotes, and the entry ends
  // with a period and two CRLFs. For example, Author and 2001 give "Author, 2001.", and all four
  // texts empty give just ".".
  const Case cases[] = {
      {{u"Author", u"Title", u"Publisher", u"2001"}, u"Author, \"Title\", Publisher, 2001.\r\n\r\n"},
      {{u"", u"Title", u"", u""}, u"\"Title\".\r\n\r\n"},
      {{u"", u"", u"", u""}, u".\r\n\r\n"},
      {{u"Author", u"", u"", u""}, u"Author.\r\n\r\n"},
      {{u"", u"", u"Publisher", u"2001"}, u"Publisher, 2001.\r\n\r\n"},
      {{u"Author", u"", u"", u"2001"}, u"Author, 2001.\r\n\r\n"},
      {{u"", u"Title", u"", u"2001"}, u"\"Title\", 2001.\r\n\r\n"},
      // The texts are written as typed, quotes and commas included.
      {{u"A, B", u"\"Q\"", u"", u""}, u"A, B, \"\"Q\"\".\r\n\r\n"},
  };
  CTitleData title;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.expected.begin(), c.expected.end()));
    const CReference reference = ReadReference(title, {.id = 5, .kind = 1, .texts = c.texts});
    // The "before|" prefix checks that AppendReference adds to the text rather than replacing it.
    std::u16string text = u"before|";
    CObjReferenceList::AppendReference(reference, text);
    EXPECT_EQ(text, u"before|" + c.expected);
  }
}

// Kind defaults to 1. Image 25 uses kind 0, and its "zero" entry never shows up in any scope's
// output.
ReferenceFields Ref(std::u16string first, std::int32_t kind = 1) {
  return {.id = 900, .kind = kind, .texts = {std::move(first), u"", u"", u""}};
}

// TITL 1: image 20 "T"
//   CHAP 2: PAGE 3 (image 21 "P3", text 22 with "A" and "B")
//           SECT 4: image 23 "S"
//                   PAGE 5 (image 24 "P5", image 25 of reference kind 0, list 40)
//                   PAGE 6
//                   SECT 7: PAGE 8 (document 26 "Nested")
//           PAGE 9 (group 10 with the image 27 "G")
//   PAGE 11 (IPIX 28 "Top", list 41)
//   CHAP 12: PAGE 13 (image 29 "C2")
class ReferenceListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TitleWriter w("QZT", 10);
    w.Plate("TITL", TitleNode(1));
    Image(w, 20, 1, u"T");
    w.Plate("CHAP", Node(2, 1));
    w.Plate("PAGE", Node(3, 2));
    Image(w, 21, 3, u"P3");
    // Text 22 carries two reference fields. Its kind-0 reference "A" still appears in the outputs,
    // unlike the kind-0 reference of image 25.
    const TextFields text{.text = "{\\rtf1\\ansi " + Field("##Reference 31") + Field("##Reference 32") + "}",
                          .references = {{.id = 31, .kind = 0, .texts = {u"A"}}, {.id = 32, .texts = {u"B"}}}};
    w.Content(kObjectText, w.ContentBody(Stamped(22, 3, 7), {}, w.TextOwn(text)));
    w.Plate("SECT", Node(4, 2));
    Image(w, 23, 4, u"S");
    w.Plate("PAGE", Node(5, 4));
    // Stamp 9 on image 24 is the highest stamp of any contributing object on page 5.
    Image(w, 24, 5, u"P5", 9);
    w.Content(kObjectImage, w.ContentBody(Stamped(25, 5, 50), {}, w.ImageOwn({.reference = Ref(u"zero", 0)})));
    w.Plate("PAGE", Node(6, 4));
    w.Plate("SECT", Node(7, 4));
    w.Plate("PAGE", Node(8, 7));
    w.Content(kObjectDocument, w.ContentBody(Base(26, 8), {}, w.DocumentOwn(Ref(u"Nested"))));
    w.Plate("PAGE", Node(9, 2));
    w.Group("OGRP", Base(10, 9));
    Image(w, 27, 10, u"G");
    w.Plate("PAGE", Node(11, 1));
    w.Content(kObjectIpix, w.ContentBody(Base(28, 11), {}, w.IpixOwn({.reference = Ref(u"Top")})));
    w.Plate("CHAP", Node(12, 1));
    w.Plate("PAGE", Node(13, 12));
    Image(w, 29, 13, u"C2");
    // The two lists are written last but are parented to pages 5 and 11, with the scopes PAGE and
    // CHAP.
    w.Content(kObjectReferenceList, w.ContentBody(Base(40, 5), {}, w.ReferenceListOwn("PAGE")));
    w.Content(kObjectReferenceList, w.ContentBody(Base(41, 11), {}, w.ReferenceListOwn("CHAP")));
    ASSERT_TRUE(Load(title_, w.Build()).messages.empty());
    // Numbering builds the title's page list. BuildReferenceText falls back on this list when the
    // caller gives none.
    title_.NumberPages();
  }

  static BaseFields Stamped(std::int32_t id, std::int32_t parent, std::int32_t stamp) {
    BaseFields base = Base(id, parent);
    base.stamp = stamp;
    return base;
  }

  static void Image(TitleWriter& w, std::int32_t id, std::int32_t parent, std::u16string first,
                    std::int32_t stamp = 1) {
    w.Content(kObjectImage, w.ContentBody(Stamped(id, parent, stamp), {}, w.ImageOwn({.reference = Ref(first)})));
  }

  // The list's text from the node, as the first texts of the entries.
  std::u16string Build(ObjectTag scope, std::int32_t page_id, std::int32_t* stamp = nullptr) {
    CObjReferenceList list(title_, nullptr);
    list.scope = scope;
    std::u16string text = u"stale";
    EXPECT_TRUE(CObjReferenceList::BuildReferenceText(
        title_, list, text, dynamic_cast<CPlate*>(title_.FindObjectById(page_id)), nullptr, stamp));
    std::u16string names;
    for (std::size_t start = 0; start < text.size();) {
      const std::size_t end = text.find(u".\r\n\r\n", start);
      if (end == std::u16string::npos) return u"malformed: " + text;
      if (!names.empty()) names += u' ';
      names.append(text, start, end - start);
      // Five is the length of the ".\r\n\r\n" terminator.
      start = end + 5;
    }
    return names;
  }

  CTitleData title_;
};

TEST_F(ReferenceListTest, Scopes) {
  struct Case {
    const char* name;
    ObjectTag scope;
    std::int32_t page;
    std::u16string expected;
  };
  // The order rule shown by these cases: each page lists the objects it inherits before its own.
  // In a chapter or section, an object appears where it last occurs. For example, in chapter 2, T
  // is inherited again by page 9, so it comes after Nested and just before G.
  const Case cases[] = {
      {"whole title in tree order", tags::TITL, 5, u"T P3 A B S P5 Nested G Top C2"},
      {"page: inherited objects first", tags::PAGE, 5, u"T S P5"},
      {"page in a group-holding page", tags::PAGE, 9, u"T G"},
      // Every page of the chapter, each object at its last place; page 11 follows the chapter
      // in the page list but lies outside it.
      {"chapter", tags::CHAP, 5, u"P3 A B P5 S Nested T G"},
      {"chapter from a nested section", tags::CHAP, 8, u"P3 A B P5 S Nested T G"},
      {"second chapter", tags::CHAP, 13, u"T C2"},
      {"chapter above a page under the title", tags::CHAP, 11, u""},
      // The section's own image once; pages of the nested section left out.
      {"section", tags::SECT, 5, u"P5 T S"},
      {"nested section", tags::SECT, 8, u"T S Nested"},
      {"section from a page under a chapter", tags::SECT, 3, u""},
      {"section from a page under the title", tags::SECT, 11, u""},
      {"unknown scope", MakeTag("XXXX"), 5, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Build(c.scope, c.page), c.expected);
  }
}

TEST_F(ReferenceListTest, LatestStampOfContributingObjects) {
  // The -1 must be overwritten. For page 5, the stamps of T (1), S (1) and P5 (9) give 9; page 3's
  // highest is text 22 at 7; and an empty result gives 0.
  std::int32_t stamp = -1;
  Build(tags::PAGE, 5, &stamp);
  EXPECT_EQ(stamp, 9);  // the kind-0 image with stamp 50 contributes nothing
  Build(tags::CHAP, 5, &stamp);
  EXPECT_EQ(stamp, 9);
  Build(tags::TITL, 5, &stamp);
  EXPECT_EQ(stamp, 9);
  Build(tags::PAGE, 3, &stamp);
  EXPECT_EQ(stamp, 7);
  Build(tags::CHAP, 11, &stamp);
  EXPECT_EQ(stamp, 0);
}

TEST_F(ReferenceListTest, LoadedListsAndDefaults) {
  auto* on_page = dynamic_cast<CObjReferenceList*>(title_.FindObjectById(40));
  auto* on_top_page = dynamic_cast<CObjReferenceList*>(title_.FindObjectById(41));
  ASSERT_TRUE(on_page && on_top_page);
  EXPECT_EQ(on_page->GetObjectKind(), kObjectReferenceList);
  EXPECT_EQ(on_page->scope, tags::PAGE);
  EXPECT_EQ(on_top_page->scope, tags::CHAP);
  // Defaults for a list made without a record: scope TITL and no resource.
  EXPECT_EQ(CObjReferenceList(title_, nullptr).scope, tags::TITL);
  EXPECT_EQ(CObjReferenceList(title_, nullptr).GetResource(), nullptr);
  // Without a page node the list's parent is used, without a page list the title's.
  std::u16string text;
  // List 40 sits on page 5 with page scope, so its text equals the "T S P5" case above.
  EXPECT_TRUE(CObjReferenceList::BuildReferenceText(title_, *on_page, text));
  EXPECT_EQ(text, u"T.\r\n\r\nS.\r\n\r\nP5.\r\n\r\n");
  // List 41 has chapter scope on page 11, which lies directly under the title, so its text is
  // empty.
  EXPECT_TRUE(CObjReferenceList::BuildReferenceText(title_, *on_top_page, text));
  EXPECT_EQ(text, u"");
  // A page list of the caller's own: the chapter's entry and its pages up to the next chapter.
  std::vector<CPlate*> pages{dynamic_cast<CPlate*>(title_.FindObjectById(2)),
                             dynamic_cast<CPlate*>(title_.FindObjectById(9))};
  on_page->scope = tags::CHAP;
  EXPECT_TRUE(CObjReferenceList::BuildReferenceText(title_, *on_page, text, nullptr, &pages));
  EXPECT_EQ(text, u"T.\r\n\r\nG.\r\n\r\n");
}

TEST_F(ReferenceListTest, ExcludedObjectsAreLeftOut) {
  auto* page = dynamic_cast<CPlate*>(title_.FindObjectById(5));
  ASSERT_NE(page, nullptr);
  // T is excluded on page 5 alone. Page scope loses it, but section scope still takes it from page
  // 6.
  page->excluded.push_back({.id = 20, .object = title_.FindObjectById(20)});
  EXPECT_EQ(Build(tags::PAGE, 5), u"S P5");
  EXPECT_EQ(Build(tags::SECT, 5), u"P5 T S");  // page 6 still shows it
}

TEST(ObjRefList, MediaObjectsGiveTheirReferences) {
  TitleWriter w("QZT", 10);
  w.Plate("TITL", TitleNode(1));
  w.Plate("PAGE", Node(2, 1));
  // Audio, video and animated-image objects each give their reference, in the order they were
  // written on the page.
  w.Content(kObjectAudio, w.ContentBody(Base(10, 2), {}, w.AudioOwn({.reference = Ref(u"Sound")})));
  w.Content(kObjectVideo, w.ContentBody(Base(11, 2), {}, w.VideoOwn({.reference = Ref(u"Film")})));
  w.Content(kObjectAnimImage, w.ContentBody(Base(12, 2), {}, w.AnimImageOwn({.reference = Ref(u"Motion")})));
  CTitleData title;
  ASSERT_TRUE(Load(title, w.Build()).messages.empty());

  CObjReferenceList list(title, nullptr);
  list.scope = tags::PAGE;
  std::u16string text;
  ASSERT_TRUE(CObjReferenceList::BuildReferenceText(title, list, text, dynamic_cast<CPlate*>(title.FindObjectById(2)),
                                                    nullptr, nullptr));
  EXPECT_EQ(text, u"Sound.\r\n\r\nFilm.\r\n\r\nMotion.\r\n\r\n");
}

}  // namespace
}  // namespace obj_ref_list_test
