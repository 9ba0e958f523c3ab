// A bookmark made on a page of a test that draws some of its pages keeps the test, by its
// name and first page, as the drawn pages change from one attempt to the next.
#include <gtest/gtest.h>

#include "objwnd/ObjectWindows.h"
#include "platform/system/Profile.h"
#include "platform/system/Utf.h"
#include "player/Bookmarks.h"
#include "player/PlayerMessages.h"
#include "tests/assessment/QuizFixture.h"
#include "tests/player/ShellTestSupport.h"

namespace shelltest::bookmark_test_pages_test {
namespace {

using namespace titlewriter;

// Test 10 holds three question pages (11 to 13) and draws pages_to_draw of them; page 2 lies
// outside the test.
Bytes DrawingTestTitle(std::int32_t pages_to_draw) {
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 1000});
  w.Plate("TITL", TitleNode(1, u"Drawn"));
  w.Plate("PAGE", Node(2, 1, u"Welcome"));
  w.Test({.plate = Node(10, 1, u"Quiz"), .method = 0, .answer_all = 0, .pages_to_draw = pages_to_draw});
  w.Plate("PAGE", Node(11, 10, u"First question"));
  w.Plate("PAGE", Node(12, 10, u"Second question"));
  w.Plate("PAGE", Node(13, 10, u"Third question"));
  return w.Build();
}

class BookmarkTestPagesTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    RegisterObjectWindows();
  }
  void StartTitle(std::int32_t pages_to_draw) {
    const std::string path = AddTitle("drawn.qzt", DrawingTestTitle(pages_to_draw));
    // The title's bookmark section is cleared before the start, so bookmarks left by an earlier
    // run cannot appear in List().
    platform::DeleteProfileSection(CBookmarks::SectionName(platform::Utf8ToWide(path), u"Drawn"));
    ASSERT_TRUE(Start(path));
  }
  void Go(std::int32_t page) {
    // Jumps straight to the page by id, then pumps messages so the page change has finished before
    // the checks.
    View().GoToPage(dynamic_cast<CPlate*>(app_->TitleData().FindObjectById(page)), false, false, true);
    Pump();
  }
  CBookmarks& Marks() { return *Frame().GetBookmarks(); }

  quiz::ScopedAssessment assessment_;
};

TEST_F(BookmarkTestPagesTest, PageOfADrawingTestIsKeptAsTheTest) {
  StartTitle(2);
  Go(12);
  CPlate* page = View().GetCurrentPage();
  ASSERT_NE(page, nullptr);
  // This guards that page 12 was reached inside test 10; on failure it prints the page actually
  // shown.
  ASSERT_EQ(page->GetParent()->GetId(), 10) << page->GetId();
  Frame().Send(platform::WM_SYSCOMMAND, kCmdAddBookmark);
  ASSERT_EQ(Marks().List().size(), 1u);
  // The bookmark takes the test's name, not the page's.
  EXPECT_EQ(Marks().List()[0]->GetName(), u"Quiz");
  CPlate* test = dynamic_cast<CPlate*>(app_->TitleData().FindObjectById(10));
  ASSERT_NE(test, nullptr);
  ASSERT_NE(test->GetFirstPage(), nullptr);
  // The expected page is read from the test rather than fixed, since the drawn pages change from
  // one attempt to the next.
  EXPECT_EQ(Marks().List()[0]->GetPageIds(), std::vector<std::int32_t>{test->GetFirstPage()->GetId()});
}

TEST_F(BookmarkTestPagesTest, PageOfATestThatDrawsNothingIsKeptAsItself) {
  // With 0 pages to draw, the same page is bookmarked under its own name and id.
  StartTitle(0);
  Go(12);
  Frame().Send(platform::WM_SYSCOMMAND, kCmdAddBookmark);
  ASSERT_EQ(Marks().List().size(), 1u);
  EXPECT_EQ(Marks().List()[0]->GetName(), u"Second question");
  EXPECT_EQ(Marks().List()[0]->GetPageIds(), std::vector<std::int32_t>{12});
}

}  // namespace
}  // namespace shelltest::bookmark_test_pages_test
