/*
 * Tests CPlate, the node type of the title tree, on titles written with TitleWriter and loaded
 * through the readertest helpers. Getters such as GetPageSize, GetFont and GetBackgroundImage are
 * checked for how they inherit from ancestor nodes or fall back to defaults. CollectPageObjects
 * and RemoveExcludedInherited gather a page's objects from its enclosing nodes according to flags,
 * then remove the page's exclusions. Also covered are id numbering outside loading, first-page
 * lookup, table-of-contents listing, the FindEnclosing helpers and records cut short after their
 * base part.
 */
#include "model/Plate.h"

#include <gtest/gtest.h>

#include "model/GroupObject.h"
#include "tests/model/TitleReaderTestSupport.h"

namespace plate_test {

using namespace readertest;

namespace {

// Turns a collected list into ids, in the same order, so whole lists can be compared.
std::vector<std::int32_t> Ids(const std::vector<CBaseObject*>& objects) {
  std::vector<std::int32_t> ids;
  for (const CBaseObject* object : objects) ids.push_back(object->GetId());
  return ids;
}

// Returns nullptr when the id is unknown or names something that is not a plate.
CPlate* PlateById(CTitleData& title, std::int32_t id) { return dynamic_cast<CPlate*>(title.FindObjectById(id)); }

// Root sets picture 70 and sound 71; chapter 2 sets size, colors, font, no picture and a
// transition; chapter 5 sets only a text color.
TEST(Plate, PagePropertiesInherit) {
  TitleWriter writer;
  writer.Resources({{.id = 70, .path = u"bg.png", .offset = 9}, {.id = 71, .path = u"s.wav", .offset = 9}});
  PlateFields root = TitleNode(1);
  root.picture = 70;
  root.sound = 71;
  writer.Plate("TITL", root);
  PlateFields chapter = Node(2, 1);
  chapter.width = 640;  // height left at -1
  chapter.background = 0x123456;
  chapter.text_color = 0x00FF00;
  chapter.font = FontFields{.height = -20, .face = u"Verdana"};
  // An explicit 0 on the chapter stops the root's picture from reaching pages below it.
  chapter.picture = 0;
  chapter.transition = TransitionFields{.in_effect = 13, .in_speed = 4};
  writer.Plate("CHAP", chapter);
  writer.Plate("PAGE", Node(3, 2));
  PlateFields own_font = Node(4, 2);
  own_font.text_color = 0x0000FF;  // font height stays -1
  writer.Plate("PAGE", own_font);
  PlateFields half_set = Node(5, 1);
  half_set.text_color = 0x00FFFF;
  writer.Plate("CHAP", half_set);
  writer.Plate("PAGE", Node(6, 5));
  CTitleData title;
  // Loading must succeed without any reader messages before the inheritance checks mean anything.
  ASSERT_TRUE(Load(title, writer.Build()).messages.empty());

  std::int32_t width = 0, height = 0;
  // Page 3 takes the size from chapter 2, which set only the width, so the height comes along as
  // -1 rather than from a default.
  PlateById(title, 3)->GetPageSize(width, height);
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, -1);
  PlateById(title, 6)->GetPageSize(width, height);
  // Neither page 6 nor chapter 5 sets a size, so the defaults 785 by 600 apply.
  EXPECT_EQ(width, 785);
  EXPECT_EQ(height, 600);
  EXPECT_EQ(PlateById(title, 3)->GetBackgroundColor(), 0x123456);
  EXPECT_EQ(PlateById(title, 6)->GetBackgroundColor(), 0xFFFFFF);
  // No node sets a link color, so 0xFF0000 is the default.
  EXPECT_EQ(PlateById(title, 3)->GetLinkColor(), 0xFF0000);
  EXPECT_EQ(PlateById(title, 3)->GetBackgroundImage(), nullptr);  // the chapter sets none
  // Page 6's chain (chapter 5, root) never sets picture 0, so the root's resource 70 is found.
  EXPECT_EQ(PlateById(title, 6)->GetBackgroundImage(), title.FindResourceById(70).get());
  EXPECT_EQ(PlateById(title, 3)->GetBackgroundSound(), title.FindResourceById(71).get());
  EXPECT_EQ(PlateById(title, 3)->GetTransitionType(), 13);
  EXPECT_EQ(PlateById(title, 3)->GetTransitionDuration(), 4);
  // With no transition set above page 6, the type is 0 and the duration 10.
  EXPECT_EQ(PlateById(title, 6)->GetTransitionType(), 0);
  EXPECT_EQ(PlateById(title, 6)->GetTransitionDuration(), 10);

  // One row per node: the expected font height, face and text color from GetFont.
  struct FontCase {
    std::int32_t node;
    std::int32_t height;
    std::u16string face;
    std::int32_t color;
  };
  const FontCase fonts[] = {
      {3, -20, u"Verdana", 0x00FF00},  // from the chapter
      {4, -1, u"Arial", 0x0000FF},     // its own record, height -1 included
      {6, -13, u"Arial", 0},           // the half-set chapter is passed over
      {1, -13, u"Arial", 0},
  };
  for (const FontCase& c : fonts) {
    LogFont font;
    // Starts at -2, a value no case expects, so a GetFont that leaves the color untouched fails
    // the check.
    std::int32_t color = -2;
    PlateById(title, c.node)->GetFont(font, color);
    EXPECT_EQ(font.height, c.height) << c.node;
    EXPECT_EQ(font.FaceName(), c.face) << c.node;
    EXPECT_EQ(color, c.color) << c.node;
  }
}

// A plate made with no parent in an empty title falls back to the same defaults that loaded pages
// get.
TEST(Plate, DefaultsWithoutATitleNode) {
  CTitleData title;
  CPlate page(title, nullptr, tags::PAGE);
  std::int32_t width = 0, height = 0;
  page.GetPageSize(width, height);
  EXPECT_EQ(width, 785);
  EXPECT_EQ(height, 600);
  EXPECT_EQ(page.GetBackgroundColor(), 0xFFFFFF);
  LogFont font;
  std::int32_t color = -2;
  page.GetFont(font, color);
  EXPECT_EQ(font.height, -13);
  EXPECT_EQ(font.weight, 0);
  EXPECT_EQ(font.FaceName(), u"Arial");
  EXPECT_EQ(color, 0);
  EXPECT_EQ(page.GetBackgroundImage(), nullptr);
  EXPECT_EQ(page.GetId(), 1);  // taken from the counter outside loading
  EXPECT_EQ(title.GetNextId(), 2);
  CPlate frame(title, nullptr, tags::FRAM);
  // Made with the FRAM tag, the plate has frame_flag set to 1 by construction.
  EXPECT_EQ(frame.frame_flag, 1);
}

// At INT32_MAX the counter hands out that id and stays there instead of wrapping to a negative
// value.
TEST(Plate, IdCounterAtTheLargestIdDoesNotOverflow) {
  CTitleData title;
  title.SetNextId(INT32_MAX);
  CPlate page(title, nullptr, tags::PAGE);
  EXPECT_EQ(page.GetId(), INT32_MAX);
  EXPECT_EQ(title.GetNextId(), INT32_MAX);
}

TEST(Plate, FirstPage) {
  TitleWriter writer;
  writer.Plate("TITL", TitleNode(1));
  writer.Plate("CHAP", Node(2, 1, u"Empty chapter"));
  writer.Plate("CHAP", Node(3, 1, u"Chapter with empty section"));
  writer.Plate("SECT", Node(4, 3, u"Empty section"));
  writer.Plate("CHAP", Node(5, 1, u"Chapter with a page"));
  writer.Plate("SECT", Node(6, 5, u"Empty section"));
  writer.Plate("SECT", Node(7, 5, u"Section with a page"));
  writer.Plate("PAGE", Node(8, 7, u"Deep page"));
  writer.Plate("PAGE", Node(9, 5, u"Direct page"));
  CTitleData title;
  ASSERT_TRUE(Load(title, writer.Build()).messages.empty());
  struct Case {
    std::int32_t node;
    std::int32_t first;
  };
  // Traces: chapter 2 has no children and returns itself. Chapter 3 has only an empty section, and
  // the section is returned. Chapter 5 skips its empty section 6 and reaches deep page 8 before
  // direct page 9. The root also finds 8.
  const Case cases[] = {{2, 2}, {3, 4}, {5, 8}, {1, 8}, {9, 9}, {7, 8}};
  for (const Case& c : cases) EXPECT_EQ(PlateById(title, c.node)->GetFirstPage()->GetId(), c.first) << c.node;
}

// TITL 1: text 10, question 11 (object 12)
//   CHAP 2: text 20 (nested 23), group 21 (member 22), radio group 24 (buttons 25, 26)
//     PAGE 3: text 30, radio group 31 (button 32), action 34, question 35 (object 36)
//   FRAM 4: text 40
//     PAGE 5: text 50
Bytes CollectionTitle(std::vector<std::int32_t> page_exclusions) {
  // The given ids become page 3's exclusion list; the tree drawn above holds for every call.
  TitleWriter writer;
  writer.Plate("TITL", TitleNode(1));
  writer.Content(0, writer.ContentBody(Base(10, 1)));
  writer.Group("OQST", Base(11, 1));
  writer.Content(0, writer.ContentBody(Base(12, 11)));
  writer.Plate("CHAP", Node(2, 1));
  writer.Content(0, writer.ContentBody(Base(20, 2)));
  writer.Content(1, writer.ContentBody(Base(23, 20)));
  writer.Group("OGRP", Base(21, 2));
  writer.Content(1, writer.ContentBody(Base(22, 21)));
  writer.Group("RGRP", Base(24, 2));
  writer.FormElement("RADO", writer.FormElementBody(Base(25, 24)));
  writer.FormElement("RADO", writer.FormElementBody(Base(26, 24)));
  PlateFields page = Node(3, 2);
  // Exclusions are resolved while loading, so ids that do not qualify are already gone when a test
  // reads page.excluded.
  page.excluded = std::move(page_exclusions);
  writer.Plate("PAGE", page);
  writer.Content(0, writer.ContentBody(Base(30, 3)));
  writer.Group("RGRP", Base(31, 3));
  writer.FormElement("CHKB", writer.FormElementBody(Base(32, 31)));
  writer.Action(Base(34, 3));
  writer.Group("OQST", Base(35, 3));
  writer.Content(0, writer.ContentBody(Base(36, 35)));
  PlateFields frame = Node(4, 1);
  frame.frame = 1;
  writer.Plate("FRAM", frame);
  writer.Content(0, writer.ContentBody(Base(40, 4)));
  writer.Plate("PAGE", Node(5, 4));
  writer.Content(0, writer.ContentBody(Base(50, 5)));
  return writer.Build();
}

TEST(Plate, CollectPageObjectsByFlags) {
  CTitleData title;
  ASSERT_TRUE(Load(title, CollectionTitle({})).messages.empty());
  struct Case {
    std::uint32_t flags;
    std::vector<std::int32_t> ids;
  };
  // Flags 0 give top-level objects, title first, then chapter, then page; action 34 never appears.
  // kCollectMembers puts each member right after its owner (23 after 20, 25 and 26 after 24).
  // kCollectNoUpperQuestions drops only the title's question 11 and keeps the page's 35.
  const Case cases[] = {
      {0, {10, 11, 20, 21, 24, 30, 31, 35}},
      {kCollectMembers, {10, 11, 20, 23, 21, 22, 24, 25, 26, 30, 31, 32, 35}},
      {kCollectQuestionObjects, {10, 11, 12, 20, 21, 24, 30, 31, 35, 36}},
      {kCollectNoQuestions, {10, 20, 21, 24, 30, 31}},
      {kCollectNoUpperQuestions, {10, 20, 21, 24, 30, 31, 35}},
      {kCollectNoUpperQuestions | kCollectQuestionObjects, {10, 20, 21, 24, 30, 31, 35, 36}},
  };
  for (const Case& c : cases) {
    std::vector<CBaseObject*> list;
    CollectPageObjects(*PlateById(title, 3), list, c.flags);
    EXPECT_EQ(Ids(list), c.ids) << c.flags;
  }
  // A frame's page collects the frame's objects and its own, never the title's.
  std::vector<CBaseObject*> framed;
  // For page 5 inside frame 4, only text 40 and the page's own text 50 are collected.
  CollectPageObjects(*PlateById(title, 5), framed, kCollectMembers);
  EXPECT_EQ(Ids(framed), (std::vector<std::int32_t>{40, 50}));
}

TEST(Plate, ExclusionsOfInheritedObjects) {
  struct Case {
    const char* name;
    std::vector<std::int32_t> excluded;
    std::vector<std::int32_t> ids;
    std::size_t exclusions_left;
  };
  // Excluding group 24 also removes buttons 25 and 26, and excluding 20 also removes nested 23.
  // Excluding button 25 alone removes nothing. The page's own object 30 never enters the exclusion
  // list, and unknown id 999 stays in it.
  const Case cases[] = {
      {"radio group with its buttons", {24}, {10, 11, 20, 23, 21, 22, 30, 31, 32, 35}, 1},
      {"single button of a listed group", {25}, {10, 11, 20, 23, 21, 22, 24, 25, 26, 30, 31, 32, 35}, 1},
      {"object with its nested object", {20}, {10, 11, 21, 22, 24, 25, 26, 30, 31, 32, 35}, 1},
      {"the page's own object", {30}, {10, 11, 20, 23, 21, 22, 24, 25, 26, 30, 31, 32, 35}, 0},
      {"unknown id", {999}, {10, 11, 20, 23, 21, 22, 24, 25, 26, 30, 31, 32, 35}, 1},
  };
  for (const Case& c : cases) {
    CTitleData title;
    ASSERT_TRUE(Load(title, CollectionTitle(c.excluded)).messages.empty());
    CPlate& page = *PlateById(title, 3);
    std::vector<CBaseObject*> list;
    CollectPageObjects(page, list, kCollectMembers);
    // Runs on a list collected with kCollectMembers, so members of an excluded object are in the
    // list to be removed.
    RemoveExcludedInherited(page, list);
    EXPECT_EQ(Ids(list), c.ids) << c.name;
    EXPECT_EQ(page.excluded.size(), c.exclusions_left) << c.name;
  }
}

TEST(Plate, ExcludedIdsSkipNoneInheritAndSelf) {
  CTitleData title;
  // Of 0, -1, the page's own id 3 and object 20, only 20 survives loading as an exclusion.
  ASSERT_TRUE(Load(title, CollectionTitle({0, -1, 3, 20})).messages.empty());
  ASSERT_EQ(PlateById(title, 3)->excluded.size(), 1u);
  EXPECT_EQ(PlateById(title, 3)->excluded[0].object, title.FindObjectById(20));
}

TEST(Plate, CollectQuestions) {
  TitleWriter writer;
  writer.Plate("TITL", TitleNode(1));
  writer.Plate("PAGE", Node(2, 1));
  writer.Group("OQST", Base(3, 2));
  writer.Group("OGRP", Base(4, 2));
  writer.Group("OQST", Base(5, 4));
  writer.Group("OGRP", Base(6, 4));
  writer.Group("OQST", Base(7, 6));
  writer.Group("OQST", Base(8, 2));
  CTitleData title;
  ASSERT_TRUE(Load(title, writer.Build()).messages.empty());
  std::vector<CBaseObject*> questions;
  PlateById(title, 2)->CollectQuestions(questions);
  // Questions directly on the page (3, 8) and inside a group on it (5) are found; 7, in a group
  // within a group, is not.
  EXPECT_EQ(Ids(questions), (std::vector<std::int32_t>{3, 5, 8}));
}

TEST(Plate, ListedInTableOfContents) {
  TitleWriter writer;
  writer.Plate("TITL", TitleNode(1));
  writer.Plate("PAGE", Node(2, 1));
  PlateFields hidden = Node(3, 1);
  hidden.list_flag = 0;
  writer.Plate("CHAP", hidden);
  writer.Plate("PAGE", Node(4, 3));
  writer.Plate("TRST", Node(5, 1));
  writer.Plate("TEST", Node(6, 1));
  writer.Plate("PAGE", Node(7, 6));
  CTitleData title;
  ASSERT_TRUE(Load(title, writer.Build()).messages.empty());
  // A page under the title is listed; chapter 3 has list_flag 0, and its page 4 is unlisted with
  // it, as is TRST node 5.
  EXPECT_TRUE(PlateById(title, 2)->IsListedInTOC());
  EXPECT_FALSE(PlateById(title, 3)->IsListedInTOC());
  EXPECT_FALSE(PlateById(title, 4)->IsListedInTOC());
  EXPECT_FALSE(PlateById(title, 5)->IsListedInTOC());
  // A page under a TEST node is still listed.
  EXPECT_TRUE(PlateById(title, 7)->IsListedInTOC());  // the stand-in test draws no subset
}

TEST(Plate, EnclosingNodes) {
  TitleWriter writer;
  writer.Plate("TITL", TitleNode(1));
  writer.Plate("TEST", Node(2, 1));
  writer.Plate("SECT", Node(3, 2));
  writer.Plate("PAGE", Node(4, 3));
  writer.Content(0, writer.ContentBody(Base(5, 4)));
  writer.Plate("CHAP", Node(6, 1));
  writer.Plate("SECT", Node(7, 6));
  writer.Plate("PAGE", Node(8, 7));
  writer.Plate("TSEC", Node(9, 2));
  writer.Plate("PAGE", Node(10, 9));
  CTitleData title;
  ASSERT_TRUE(Load(title, writer.Build()).messages.empty());
  const CBaseObject* object = title.FindObjectById(5);
  EXPECT_EQ(FindEnclosingPlate(object)->GetId(), 4);
  // Object 5 sits in page 4, section 3, test 2. The SECT node counts as the test part but not as a
  // test section, which only a TSEC node is.
  EXPECT_EQ(FindEnclosingTest(object)->GetId(), 2);
  EXPECT_EQ(FindEnclosingTestPart(object)->GetId(), 3);
  EXPECT_EQ(FindEnclosingTestSection(object), nullptr);
  // Page 8 lies under a chapter, so it has no enclosing test or test part.
  EXPECT_EQ(FindEnclosingTestPart(title.FindObjectById(8)), nullptr);
  EXPECT_EQ(FindEnclosingTest(title.FindObjectById(8)), nullptr);
  EXPECT_EQ(FindEnclosingTestSection(title.FindObjectById(10))->GetId(), 9);
  // TSEC node 9 serves as both the test section and the test part of page 10.
  EXPECT_EQ(FindEnclosingTestPart(title.FindObjectById(10))->GetId(), 9);
  EXPECT_EQ(FindRandomizingTestNode(object), nullptr);
}

TEST(Plate, PartialRecordsKeepTheirDefaults) {
  // A node record ending right after its base part has every own field at its default.
  TitleWriter writer;
  writer.Plate("TITL", TitleNode(1));
  // The record holds only the base part (id 2, parent 1, name "Bare") and no node fields.
  Record base(false);
  Base(2, 1, u"Bare").WriteTo(base);
  writer.Object("PAGE", Record(false).Part(base));
  Record named_only(false);
  // The second record holds just two integers, id 3 and parent 1, and stops before the name.
  named_only.Int(3).Int(1);
  writer.Object("PAGE", Record(false).Part(named_only));
  CTitleData title;
  ASSERT_TRUE(Load(title, writer.Build()).messages.empty());
  CPlate& bare = *PlateById(title, 2);
  EXPECT_EQ(bare.page_width, -1);
  EXPECT_EQ(bare.font.height, -1);
  EXPECT_EQ(bare.list_flag, 1);
  EXPECT_EQ(bare.transition.GetEffect(TransitionDirection::In), kTransitionInherit);
  // Even without a name the parent id resolves, attaching the node under the root.
  EXPECT_EQ(PlateById(title, 3)->GetParent(), title.GetRoot());
  EXPECT_TRUE(PlateById(title, 3)->GetName().empty());
}

}  // namespace

}  // namespace plate_test
