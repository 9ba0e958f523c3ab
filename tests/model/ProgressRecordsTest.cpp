/*
 * Tests the three content objects CObjTOC, CObjTestTimer and CObjProgressBar, loaded from QZT and
 * QZU titles written with TitleWriter. Stored fields, per-field defaults for records cut short and
 * text style taken from the enclosing nodes are checked first. FindScopeRoot (used by
 * GetScopeRoot) is then checked over fixed trees, both framed and unframed, to see which node a
 * TOC or bar scope resolves to. Last comes ComputeProgress, which turns a bar's style, scope and
 * current page into a step, a maximum and a position. ProgressTitle gives 8 counted pages, so each
 * expected position can be traced.
 */
#include <gtest/gtest.h>

#include "model/ObjProgressBar.h"
#include "model/ObjTOC.h"
#include "model/ObjTestTimer.h"
#include "tests/model/TitleReaderTestSupport.h"

namespace progress_records_test {

using namespace readertest;

namespace {

// Returns nullptr when the id is unknown or the object has another type.
template <typename T>
T* Find(CTitleData& title, std::int32_t id) {
  return dynamic_cast<T*>(title.FindObjectById(id));
}

// Maps a missing object to 0 so expected ids can be written as plain numbers, with 0 meaning none.
std::int32_t IdOf(const CBaseObject* object) { return object ? object->GetId() : 0; }

}  // namespace

TEST(ProgressRecords, StoredFields) {
  // Runs the same title in both formats so the string fields (font faces, scope words) are read
  // correctly from each.
  for (const bool unicode : {false, true}) {
    SCOPED_TRACE(unicode);
    CTitleData title;
    TitleWriter writer(unicode ? "QZU" : "QZT", 10);
    PlateFields root = TitleNode(1);
    // The same layout setting that ScopeTitle uses for a framed title; frame node 2 is a child of
    // the title.
    root.layout[0] = 1;
    writer.Plate("TITL", root);
    writer.Plate("FRAM", Node(2, 1));
    writer.Plate("PAGE", Node(3, 2));
    // Every TOC field is given a non-default value so each can be told apart from its default
    // below.
    writer.Content(kObjectToc,
                   writer.ContentBody(Base(10, 3), {},
                                      writer.TocOwn({.display = 2,
                                                     .include_pages = 0,
                                                     .show_icons = 0,
                                                     .no_border = 1,
                                                     .background = -1,
                                                     .text_color = 0x00FF00,
                                                     .font = {.height = -20, .weight = 700, .face = u"Verdana"},
                                                     .frame = 2,
                                                     .scope = "SECT"})));
    writer.Content(kObjectTestTimer,
                   writer.ContentBody(Base(11, 3), {},
                                      writer.TestTimerOwn({.background = 0x101010,
                                                           .text_color = 0x202020,
                                                           .font = {.height = -9, .face = u"Courier New"}})));
    writer.Content(kObjectProgressBar, writer.ContentBody(Base(12, 3), {},
                                                          writer.ProgressBarOwn({.style = 0x8C,
                                                                                 .background = 1,
                                                                                 .bar = 2,
                                                                                 .step = 3,
                                                                                 .maximum = 4,
                                                                                 .frame = 2,
                                                                                 .scope = "TSEC",
                                                                                 .interval = 250,
                                                                                 .duration = 5000})));
    writer.Plate("PAGE", Node(4, 2));
    // A clean load with no reader messages shows every record was consumed in full.
    ASSERT_TRUE(Load(title, writer.Build()).messages.empty());

    const CObjTOC* toc = Find<CObjTOC>(title, 10);
    ASSERT_NE(toc, nullptr);
    EXPECT_EQ(toc->GetObjectKind(), kObjectToc);
    // The stored display value 2 comes back as kTocDropDown.
    EXPECT_EQ(toc->display_kind, kTocDropDown);
    EXPECT_EQ(toc->include_pages, 0);
    EXPECT_EQ(toc->show_icons, 0);
    EXPECT_EQ(toc->no_border, 1);
    EXPECT_EQ(toc->background_color, -1);
    EXPECT_EQ(toc->text_color, 0x00FF00);
    EXPECT_EQ(toc->font.height, -20);
    EXPECT_EQ(toc->font.weight, 700);
    EXPECT_EQ(toc->font.FaceName(), u"Verdana");
    // The stored frame id 2 is resolved to the FRAM node itself.
    EXPECT_EQ(IdOf(toc->frame), 2);
    EXPECT_EQ(toc->scope, tags::SECT);

    const CObjTestTimer* timer = Find<CObjTestTimer>(title, 11);
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->background_color, 0x101010);
    EXPECT_EQ(timer->text_color, 0x202020);
    EXPECT_EQ(timer->font.FaceName(), u"Courier New");
    // The timer is not resizable while the progress bar is.
    EXPECT_FALSE(timer->IsResizable());

    const CObjProgressBar* bar = Find<CObjProgressBar>(title, 12);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->style, 0x8Cu);
    EXPECT_EQ(bar->background_color, 1);
    EXPECT_EQ(bar->bar_color, 2);
    EXPECT_EQ(bar->step, 3);
    EXPECT_EQ(bar->maximum, 4);
    EXPECT_EQ(IdOf(bar->frame), 2);
    EXPECT_EQ(bar->scope, tags::TSEC);
    EXPECT_EQ(bar->timer_interval, 250);
    EXPECT_EQ(bar->timer_duration, 5000);
    EXPECT_TRUE(bar->IsResizable());
    // Page 4 comes after all three objects, so finding it shows the reader stayed aligned past
    // their records.
    EXPECT_NE(title.FindObjectById(4), nullptr);
  }
}

// Checks the defaults for records that stop after the content part, and the text style objects
// take when made on a page.
TEST(ProgressRecords, DefaultsAndInheritedTextStyle) {
  CTitleData title;
  TitleWriter writer("QZT", 10);
  writer.Plate("TITL", TitleNode(1));
  PlateFields chapter = Node(2, 1);
  chapter.text_color = 0x123456;
  chapter.font = {.height = -16, .face = u"Georgia"};
  writer.Plate("CHAP", chapter);
  writer.Plate("PAGE", Node(3, 2));
  // Records that end with the content part, and a frame id naming nothing.
  writer.Content(kObjectToc, writer.ContentBody(Base(10, 3)));
  writer.Content(kObjectTestTimer, writer.ContentBody(Base(11, 3)));
  writer.Content(kObjectProgressBar, writer.ContentBody(Base(12, 3)));
  // Frame id 999 names no object, so frame stays null instead of failing the load.
  writer.Content(kObjectToc, writer.ContentBody(Base(13, 3), {}, writer.TocOwn({.frame = 999})));
  ASSERT_TRUE(Load(title, writer.Build()).messages.empty());

  const CObjTOC* toc = Find<CObjTOC>(title, 10);
  ASSERT_NE(toc, nullptr);
  EXPECT_EQ(toc->display_kind, kTocTree);
  EXPECT_EQ(toc->include_pages, 1);
  EXPECT_EQ(toc->show_icons, 1);
  EXPECT_EQ(toc->no_border, 0);
  EXPECT_EQ(toc->background_color, 0xFFFFFF);
  EXPECT_EQ(toc->scope, tags::TITL);
  EXPECT_EQ(toc->frame, nullptr);
  // Made while loading, before its parent is known: the title's style.
  EXPECT_EQ(toc->font.FaceName(), u"Arial");
  EXPECT_EQ(toc->font.height, -13);
  // The unknown frame id also resolves to null.
  EXPECT_EQ(Find<CObjTOC>(title, 13)->frame, nullptr);

  const CObjTestTimer* timer = Find<CObjTestTimer>(title, 11);
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->background_color, -1);

  const CObjProgressBar* bar = Find<CObjProgressBar>(title, 12);
  ASSERT_NE(bar, nullptr);
  // Defaults of a bar with no own part: style 0x50, step 1, maximum 10, timer 1000 and 10000,
  // title scope.
  EXPECT_EQ(bar->style, 0x50u);
  EXPECT_EQ(bar->background_color, 0xEEEEEE);
  EXPECT_EQ(bar->bar_color, 0xFF0000);
  EXPECT_EQ(bar->step, 1);
  EXPECT_EQ(bar->maximum, 10);
  EXPECT_EQ(bar->scope, tags::TITL);
  EXPECT_EQ(bar->timer_interval, 1000);
  EXPECT_EQ(bar->timer_duration, 10000);

  // Made on a page, they take the style of the nearest node that sets one.
  CBaseObject* page = title.FindObjectById(3);
  // Made with page 3 as parent, the objects take chapter 2's font and text color, which the page
  // does not override.
  const CObjTOC made_toc(title, page);
  EXPECT_EQ(made_toc.font.FaceName(), u"Georgia");
  EXPECT_EQ(made_toc.text_color, 0x123456);
  const CObjTestTimer made_timer(title, page);
  EXPECT_EQ(made_timer.font.height, -16);
  EXPECT_EQ(made_timer.text_color, 0x123456);
}

namespace {

// A test that draws random questions, which makes a section scope cover the whole test.
class DrawingTest : public CPlate {
 public:
  // A TEST plate with no parent whose only change is to report a random question list.
  explicit DrawingTest(CTitleData& title) : CPlate(title, nullptr, tags::TEST) {}
  // Makes FindScopeRoot treat a section scope below this test as covering the whole test.
  bool HasRandomQuestionList() const override { return true; }
};

// Loads one fixed tree for the scope cases: chapters with and without sections, a page under the
// title, a unit, a test with a TSEC, and two frames (70 has no pages).
class ScopeTitle {
 public:
  explicit ScopeTitle(bool framed) {
    TitleWriter writer("QZT", 10);
    PlateFields root = TitleNode(1);
    // The framed and unframed trees differ only in this setting, so the two case tables compare
    // the same nodes.
    root.layout[0] = framed ? 1 : 0;
    writer.Plate("TITL", root);
    writer.Plate("CHAP", Node(10, 1));
    writer.Plate("SECT", Node(11, 10));
    writer.Plate("PAGE", Node(12, 11));
    writer.Content(kObjectToc, writer.ContentBody(Base(13, 12), {}, writer.TocOwn({.scope = "CHAP"})));
    writer.Plate("CHAP", Node(20, 1));
    writer.Plate("PAGE", Node(21, 20));
    writer.Content(kObjectProgressBar, writer.ContentBody(Base(22, 21), {}, writer.ProgressBarOwn({.scope = "SECT"})));
    writer.Plate("PAGE", Node(30, 1));
    writer.Group("OGRP", Base(31, 30));
    // Unit 40 is a node under the title with page 41 below it.
    writer.Unit({.plate = Node(40, 1)});
    writer.Plate("PAGE", Node(41, 40));
    writer.Plate("TEST", Node(50, 1));
    writer.Plate("TSEC", Node(51, 50));
    writer.Plate("PAGE", Node(52, 51));
    writer.Plate("FRAM", Node(60, 1));
    writer.Plate("PAGE", Node(61, 60));
    writer.Plate("FRAM", Node(70, 1));
    EXPECT_TRUE(Load(title, writer.Build()).messages.empty());
  }
  CTitleData title;
};

}  // namespace

// Looks up scope roots in the unframed tree, where a frame argument has no effect.
TEST(ScopeRoot, ClimbAndFallBack) {
  struct Case {
    std::int32_t parent;
    const char* scope;
    std::int32_t frame;
    std::int32_t expected;
  };
  // Each row: the node the object sits on, the scope word, an optional frame id (0 for none) and
  // the expected root id. An unknown scope word falls back to the title.
  const Case cases[] = {
      {12, "CHAP", 0, 10},  // a page in a section of a chapter lists the chapter
      {12, "SECT", 0, 11}, {12, "TITL", 0, 1},  {12, "TEST", 0, 10},  // the first node that is neither page nor section
      {21, "SECT", 0, 20},                                            // a chapter without sections
      {21, "TSEC", 0, 20}, {30, "CHAP", 0, 1},                        // directly under the title
      {31, "CHAP", 0, 1},                        // a group between the object and its page is passed
      {41, "CHAP", 0, 40},                       // directly under a unit
      {41, "TITL", 0, 40}, {40, "TITL", 0, 40},  // an object on the unit itself
      {52, "TSEC", 0, 51}, {52, "TEST", 0, 50}, {52, "CHAP", 0, 50},
      {52, "SECT", 0, 51}, {61, "CHAP", 0, 60}, {61, "TITL", 70, 1},  // frames are only followed in a framed title
      {61, "XXXX", 0, 1},
  };
  ScopeTitle tree(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.parent << " " << c.scope);
    // A frame id of 0 is passed as nullptr rather than looked up.
    const CPlate* root = FindScopeRoot(tree.title, tree.title.FindObjectById(c.parent), KindWord(c.scope),
                                       c.frame ? tree.title.FindObjectById(c.frame) : nullptr);
    EXPECT_EQ(IdOf(root), c.expected);
  }
  // GetScopeRoot on the loaded objects matches the table: the CHAP-scoped TOC on page 12 gives
  // chapter 10, and the SECT-scoped bar on page 21 gives chapter 20.
  EXPECT_EQ(IdOf(Find<CObjTOC>(tree.title, 13)->GetScopeRoot(tree.title)), 10);
  EXPECT_EQ(IdOf(Find<CObjProgressBar>(tree.title, 22)->GetScopeRoot(tree.title)), 20);
}

// The same lookups in the framed tree, where a frame given as a child of the title becomes the
// root for a title scope.
TEST(ScopeRoot, FramedTitle) {
  struct Case {
    std::int32_t parent;
    const char* scope;
    std::int32_t frame;
    std::int32_t expected;
  };
  // Frame 61 is a page, not a child of the title, so the title stays the root; a chapter scope is
  // resolved by climbing before the frame is considered.
  const Case cases[] = {
      {61, "TITL", 70, 70},                       // the title's child that is the object's frame
      {61, "TITL", 0, 1},   {61, "TITL", 61, 1},  // a frame reference to something not a child of the title
      {41, "TITL", 0, 1},                         // units are not scopes of their own in a framed title
      {61, "CHAP", 70, 60},                       // the climb still comes first
      {30, "CHAP", 70, 1},                        // the title is found by the climb
  };
  ScopeTitle tree(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.parent << " " << c.scope << " " << c.frame);
    const CPlate* root = FindScopeRoot(tree.title, tree.title.FindObjectById(c.parent), KindWord(c.scope),
                                       c.frame ? tree.title.FindObjectById(c.frame) : nullptr);
    EXPECT_EQ(IdOf(root), c.expected);
  }
}

TEST(ScopeRoot, SectionScopeOfATestThatDrawsQuestions) {
  CTitleData title;
  title.SetRoot(std::make_unique<CPlate>(title, nullptr, tags::TITL));
  // Sets the parent and then appends, returning the appended child as a CPlate so the chain can
  // continue.
  auto add = [](CBaseObject* parent, std::unique_ptr<CPlate> child) {
    child->SetParent(parent);
    return static_cast<CPlate*>(parent->AppendChild(std::move(child)));
  };
  CPlate* drawing = add(title.GetRoot(), std::make_unique<DrawingTest>(title));
  CPlate* section = add(drawing, std::make_unique<CPlate>(title, nullptr, tags::TSEC));
  CPlate* page = add(section, std::make_unique<CPlate>(title, nullptr, tags::PAGE));
  CPlate* plain = add(title.GetRoot(), std::make_unique<CPlate>(title, nullptr, tags::TEST));
  CPlate* plain_section = add(plain, std::make_unique<CPlate>(title, nullptr, tags::TSEC));
  CPlate* plain_page = add(plain_section, std::make_unique<CPlate>(title, nullptr, tags::PAGE));
  // Under the drawing test the TSEC scope resolves to the test itself; under a plain test it
  // resolves to the section.
  EXPECT_EQ(FindScopeRoot(title, page, tags::TSEC, nullptr), drawing);
  EXPECT_EQ(FindScopeRoot(title, plain_page, tags::TSEC, nullptr), plain_section);
}

namespace {

// Chapters of 4 pages, of 2 pages that are not listed, of a section of 2 pages, a page that
// is not listed and one more page, of 1 page, and of none: 8 pages count. A page bar lies on
// the title, and chapter bars in the last three chapters.
class ProgressTitle {
 public:
  ProgressTitle() {
    TitleWriter writer("QZT", 10);
    writer.Plate("TITL", TitleNode(1));
    // The page bar lies on the title, with no page above it; each Progress case overwrites its
    // style.
    writer.Content(kObjectProgressBar, writer.ContentBody(Base(2, 1), {}, writer.ProgressBarOwn({.style = 0x54})));
    writer.Plate("CHAP", Node(10, 1));
    for (std::int32_t id : {11, 12, 13, 14}) writer.Plate("PAGE", Node(id, 10));
    PlateFields hidden = Node(20, 1);
    hidden.list_flag = 0;
    writer.Plate("CHAP", hidden);
    writer.Plate("PAGE", Node(21, 20));
    writer.Plate("PAGE", Node(22, 20));
    writer.Plate("CHAP", Node(30, 1));
    writer.Plate("SECT", Node(31, 30));
    writer.Plate("PAGE", Node(32, 31));
    writer.Plate("PAGE", Node(33, 31));
    PlateFields unlisted = Node(34, 30);
    unlisted.list_flag = 0;
    writer.Plate("PAGE", unlisted);
    writer.Plate("PAGE", Node(36, 30));
    writer.Content(kObjectProgressBar,
                   writer.ContentBody(Base(37, 36), {}, writer.ProgressBarOwn({.style = 0x4, .scope = "CHAP"})));
    writer.Plate("CHAP", Node(40, 1));
    writer.Plate("PAGE", Node(41, 40));
    writer.Content(kObjectProgressBar,
                   writer.ContentBody(Base(42, 41), {}, writer.ProgressBarOwn({.style = 0x4, .scope = "CHAP"})));
    writer.Plate("CHAP", Node(50, 1));
    writer.Content(kObjectProgressBar,
                   writer.ContentBody(Base(51, 50), {}, writer.ProgressBarOwn({.style = 0x4, .scope = "CHAP"})));
    EXPECT_TRUE(Load(title, writer.Build()).messages.empty());
    // The title's bar, id 2; the Progress tests assert it was found before using it.
    bar = Find<CObjProgressBar>(title, 2);
  }

  // Id 0 stands for no current page and yields nullptr.
  const CPlate* Page(std::int32_t id) { return id ? Find<CPlate>(title, id) : nullptr; }

  CTitleData title;
  CObjProgressBar* bar = nullptr;
};

}  // namespace

// Checks page-bar positions over all 8 counted pages for both styles, and the fallback when there
// is no page.
TEST(Progress, PageBar) {
  struct Case {
    std::uint32_t style;
    std::int32_t page;
    std::int32_t position_in;
    std::int32_t position_out;
  };
  // Counted pages in order: 11 to 14 are 1 to 4, 32, 33 and 36 are 5 to 7, and 41 is 8. With 0x84
  // the count runs from the other end, so 11 gives 8 and 41 gives 1. With no page, -1 becomes 5,
  // two thirds of 8 rounded down, and any other value becomes 0.
  const Case cases[] = {
      {0x04, 11, 0, 1},
      {0x04, 14, 0, 4},
      {0x04, 32, 0, 5},
      {0x04, 41, 0, 8},
      {0x84, 11, 0, 8},
      {0x84, 14, 0, 5},
      {0x84, 32, 0, 4},
      {0x84, 41, 0, 1},
      // Pages that do not count keep the position they had, turned or not.
      {0x04, 21, 3, 3},
      {0x84, 21, 6, 6},
      {0x84, 34, 2, 2},
      {0x04, 34, -1, -1},
      // Without a page: the first position shows two thirds, any later one nothing.
      {0x04, 0, -1, 5},
      {0x84, 0, -1, 5},
      {0x04, 0, 4, 0},
      {0x84, 0, 7, 0},
  };
  ProgressTitle tree;
  ASSERT_NE(tree.bar, nullptr);
  // Pages are numbered before the cases, and the numbers of page 32 are kept to check that
  // ComputeProgress does not renumber them.
  tree.title.NumberPages();
  const std::array<std::int32_t, 3> numbers = tree.Page(32)->page_numbers;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.style << std::dec << " page " << c.page);
    tree.bar->style = c.style;
    std::int32_t step = 0, maximum = 0, position = c.position_in;
    // The position is both input and output: the caller's earlier position goes in, and it is kept
    // when the page does not count.
    tree.bar->ComputeProgress(step, maximum, &position, tree.Page(c.page));
    EXPECT_EQ(step, 1);
    EXPECT_EQ(maximum, 8);
    EXPECT_EQ(position, c.position_out);
  }
  // Working out the range leaves the page numbers of the title alone.
  EXPECT_EQ(tree.Page(32)->page_numbers, numbers);
  std::int32_t step = 0, maximum = 0;
  // A null position pointer is allowed; only step and maximum are filled.
  tree.bar->ComputeProgress(step, maximum, nullptr, tree.Page(11));
  EXPECT_EQ(maximum, 8);
}

TEST(Progress, PageBarOverAChapter) {
  struct Case {
    std::int32_t bar;
    std::int32_t page;
    std::int32_t position_in;
    std::int32_t maximum;
    std::int32_t position_out;
  };
  // Chapter 30 counts pages 32, 33 and 36, so the maximum is 3 and 36 is position 3. With no page,
  // two thirds of 3 gives 2; chapter 40 has a single page, so the maximum and the first position
  // are both 1.
  const Case cases[] = {
      {37, 36, 0, 3, 3}, {37, 0, -1, 3, 2},
      {42, 41, 0, 1, 1}, {42, 0, -1, 1, 1},  // below three pages the first position is 1
      {51, 0, -1, 1, 1},                     // a chapter without pages still has a range of 1
      {51, 11, 5, 1, 5},                     // a page outside the scope does not count
  };
  ProgressTitle tree;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bar << " page " << c.page);
    std::int32_t step = 0, maximum = 0, position = c.position_in;
    Find<CObjProgressBar>(tree.title, c.bar)->ComputeProgress(step, maximum, &position, tree.Page(c.page));
    EXPECT_EQ(maximum, c.maximum);
    EXPECT_EQ(position, c.position_out);
  }
}

TEST(Progress, TimerAndPlainBars) {
  struct Case {
    std::uint32_t style;
    std::int32_t step, maximum, interval, duration, position_in;
    std::int32_t step_out, maximum_out, position_out;
  };
  // Timer rows: step becomes the interval and the maximum the duration. A start at -1 gives 4000 *
  // 2 / 3 = 2666. With 0x88, 1000 becomes 4000 - 1000 = 3000. Plain rows keep the step and
  // maximum: 4 stays 4, with 0xD0 it becomes 9 - 4 = 5, and -1 gives 9 * 2 / 3 = 6. A maximum or
  // duration of 0 gives a maximum of 1 and position 0.
  const Case cases[] = {
      {0x08, 1, 10, 500, 4000, 1000, 500, 4000, 1000},
      {0x08, 1, 10, 500, 4000, -1, 500, 4000, 2666},
      {0x88, 1, 10, 500, 4000, 1000, 500, 4000, 3000},
      {0x88, 1, 10, 500, 4000, -1, 500, 4000, 2666},
      {0x50, 3, 9, 500, 4000, 4, 3, 9, 4},
      {0xD0, 3, 9, 500, 4000, 4, 3, 9, 5},
      {0x50, 3, 9, 500, 4000, -1, 3, 9, 6},
      {0x50, 2, 0, 500, 4000, 5, 2, 1, 0},  // maximum 0 gives 1 and position 0
      {0x50, 2, 0, 500, 4000, -1, 2, 1, 0},
      {0x88, 1, 10, 100, 0, 7, 100, 1, 0},
  };
  ProgressTitle tree;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.style << std::dec << " " << c.position_in);
    tree.bar->style = c.style;
    tree.bar->step = c.step;
    tree.bar->maximum = c.maximum;
    tree.bar->timer_interval = c.interval;
    tree.bar->timer_duration = c.duration;
    std::int32_t step = 0, maximum = 0, position = c.position_in;
    tree.bar->ComputeProgress(step, maximum, &position, tree.Page(11));
    EXPECT_EQ(step, c.step_out);
    EXPECT_EQ(maximum, c.maximum_out);
    EXPECT_EQ(position, c.position_out);
  }
}

// Builds 200000 nested chapters with one page and a bar at the bottom; a walk that recursed once
// per level would likely exhaust the stack.
TEST(Progress, DeeplyNestedChaptersAreWalkedWithoutRecursion) {
  CTitleData title;
  auto root = std::make_unique<CPlate>(title, nullptr, tags::TITL);
  CBaseObject* tip = root.get();
  // Each new chapter is appended to the previous one, so the tip moves one level down each time.
  for (int i = 0; i < 200000; ++i) tip = tip->AppendChild(std::make_unique<CPlate>(title, nullptr, tags::CHAP));
  CBaseObject* page = tip->AppendChild(std::make_unique<CPlate>(title, nullptr, tags::PAGE));
  auto* bar = static_cast<CObjProgressBar*>(page->AppendChild(std::make_unique<CObjProgressBar>(title, nullptr)));
  title.SetRoot(std::move(root));
  bar->style = 0x04;
  std::int32_t step = 0, maximum = 0, position = 0;
  // With a single page in the whole title, the maximum is 1 and that page is position 1.
  bar->ComputeProgress(step, maximum, &position, static_cast<const CPlate*>(page));
  EXPECT_EQ(maximum, 1);
  EXPECT_EQ(position, 1);
}

}  // namespace progress_records_test
