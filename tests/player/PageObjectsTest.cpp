/*
 * Tests which objects a page shows, in which order their windows are created, which questions it
 * holds, and how Tab order wraps through form fields. The fixture reads a title whose chapter and
 * page nest images inside a text object, a group and questions, with one on-top image and one
 * excluded chapter image. CollectShownObjects gives the top-level list. The tests then feed that
 * list to CollectWindowObjects and CollectPageQuestions.
 */
#include "player/PageObjects.h"

#include <gtest/gtest.h>

#include "model/CWObject.h"
#include "model/TitleData.h"
#include "tests/support/TitleWriter.h"
#include "tests/support/UiRecorder.h"

namespace page_objects_test {

using namespace titlewriter;

namespace {

// Works for any object type with GetId, so shown objects and window objects can both be compared
// as id lists.
template <typename T>
std::vector<std::int32_t> Ids(const std::vector<T*>& objects) {
  std::vector<std::int32_t> ids;
  for (const T* object : objects) ids.push_back(object->GetId());
  return ids;
}

// Title 1 > chapter 2 > page 3. The chapter holds image 20 and image 21 (excluded by the page).
// The page holds text 30 (with image 31 inside it), an on-top image 32, a group 40 with
// image 41 and question 42 (holding image 43), and a question 50.
class PageObjectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TitleWriter writer;
    writer.Plate("TITL", TitleNode(1));
    writer.Plate("CHAP", Node(2, 1));
    writer.Content(1, writer.ContentBody({.id = 20, .parent = 2}, {}, writer.ImageOwn({})));
    writer.Content(1, writer.ContentBody({.id = 21, .parent = 2}, {}, writer.ImageOwn({})));
    PlateFields page = Node(3, 2);
    // Page 3 excludes chapter image 21, so only image 20 is inherited.
    page.excluded = {21};
    writer.Plate("PAGE", page);
    writer.Content(0, writer.ContentBody({.id = 30, .parent = 3}, {}, writer.TextOwn({})));
    writer.Content(1, writer.ContentBody({.id = 31, .parent = 30}, {}, writer.ImageOwn({})));
    // on_top puts this image into the second creation pass.
    writer.Content(1, writer.ContentBody({.id = 32, .parent = 3}, {.on_top = 1}, writer.ImageOwn({})));
    writer.Group("OGRP", {.id = 40, .parent = 3});
    writer.Content(1, writer.ContentBody({.id = 41, .parent = 40}, {}, writer.ImageOwn({})));
    writer.Group("OQST", {.id = 42, .parent = 40});
    writer.Content(1, writer.ContentBody({.id = 43, .parent = 42}, {}, writer.ImageOwn({})));
    writer.Group("OQST", {.id = 50, .parent = 3});
    const Bytes bytes = writer.Build();
    testsupport::ScopedUiRecorder ui;
    ASSERT_TRUE(title_.ReadTitleData(u"", &bytes));
    ASSERT_TRUE(ui.MessageIds().empty());
  }
  CPlate& Page() { return *dynamic_cast<CPlate*>(title_.FindObjectById(3)); }

  CTitleData title_;
};

TEST_F(PageObjectsTest, InheritedObjectsComeFirstAndExclusionsGo) {
  // Inherited chapter objects come first. Only the page's top-level children are listed; nested
  // objects 31, 41 and 43 are not.
  EXPECT_EQ(Ids(CollectShownObjects(Page())), (std::vector<std::int32_t>{20, 30, 32, 40, 50}));
}

TEST_F(PageObjectsTest, TwoPassesInCreationOrder) {
  std::vector<CCWObject*> first, second;
  for (CBaseObject* object : CollectShownObjects(Page())) {
    // Pass 0 walks into text objects, groups and questions to collect the nested windowed objects
    // and leaves out the containers and the on-top image. Pass 1 holds only the on-top image.
    CollectWindowObjects(*object, 0, first);
    CollectWindowObjects(*object, 1, second);
  }
  EXPECT_EQ(Ids(first), (std::vector<std::int32_t>{20, 30, 31, 41, 43}));
  EXPECT_EQ(Ids(second), (std::vector<std::int32_t>{32}));
}

TEST_F(PageObjectsTest, RuntimeGeometryIsForgotten) {
  auto* image = dynamic_cast<CCWObject*>(title_.FindObjectById(20));
  // Collecting clears moved and sized even when the object lands in neither list, as here in pass
  // 1.
  image->moved = image->sized = true;
  std::vector<CCWObject*> out;
  CollectWindowObjects(*image, 1, out);
  EXPECT_TRUE(out.empty());
  EXPECT_FALSE(image->moved);
  EXPECT_FALSE(image->sized);
}

TEST_F(PageObjectsTest, QuestionsOfTheListAndOfItsGroups) {
  // Question 42 is found inside group 40 and question 50 at the top level.
  EXPECT_EQ(Ids(CollectPageQuestions(CollectShownObjects(Page()))), (std::vector<std::int32_t>{42, 50}));
}

TEST(FormFieldOrder, WrapsAtBothEnds) {
  struct Case {
    int count, current;
    bool backwards;
    int next;
  } cases[] = {
      {3, -1, false, 0}, {3, -1, true, 0},  // no current field: the first, either way
      {3, 0, false, 1},  {3, 2, false, 0},  // Tab on the last goes to the first
      {3, 0, true, 2},   {3, 2, true, 1},   // Shift+Tab on the first goes to the last
      {1, 0, false, 0},  {1, 0, true, 0},  {0, -1, false, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NextFormFieldIndex(c.count, c.current, c.backwards), c.next)
        << c.count << " fields from " << c.current << (c.backwards ? " backwards" : "");
  }
}

}  // namespace

}  // namespace page_objects_test
