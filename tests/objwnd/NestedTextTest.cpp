// Text blocks placed inside text blocks, each inside the one before: showing the outer one
// shows them all with one recomposition of the page, which takes in every level.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/CWObject.h"
#include "model/Plate.h"
#include "model/TitleData.h"
#include "objwnd/WndText.h"
#include "tests/player/TestObjectPage.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/TitleWriter.h"

namespace nested_text_test {
namespace {

using namespace titlewriter;

constexpr std::int32_t kPage = 11, kOuter = 1000;
constexpr int kDepth = 6;

class NestedTextTest : public testsupport::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    TitleWriter w;
    w.Plate("TITL", TitleNode(100));
    w.Plate("PAGE", Node(kPage, 100));
    std::int32_t parent = kPage;
    for (int i = 0; i < kDepth; ++i) {
      w.Content(kObjectText, w.ContentBody(Base(kOuter + i, parent), {.x = 100, .y = 100, .width = 150, .height = 80},
                                           w.TextOwn({.text = "", .fill = 0xC0E0F0, .margin = 2})));
      parent = kOuter + i;
    }
    const Bytes bytes = w.Build();
    ASSERT_TRUE(title_.ReadTitleData(u"", &bytes));
    page_ = std::make_unique<testsupport::TestObjectPage>(dynamic_cast<CPlate*>(title_.FindObjectById(kPage)));
    for (int i = 0; i < kDepth; ++i) {
      windows_.push_back(&page_->AddWindow<CWndText>(*dynamic_cast<CCWObject*>(title_.FindObjectById(kOuter + i))));
      windows_.back()->SetVisibleFlag(true);
    }
  }
  void TearDown() override {
    page_.reset();
    HeadlessTest::TearDown();
  }

  CTitleData title_;
  std::unique_ptr<testsupport::TestObjectPage> page_;
  std::vector<CWndText*> windows_;
};

TEST_F(NestedTextTest, ShowingTheOuterBlockRecomposesThePageOnceForEveryLevel) {
  for (int i = 1; i < kDepth; ++i) ASSERT_EQ(windows_[i]->GetContainerObjectWnd(), windows_[i - 1]);
  page_->composed.clear();
  windows_.front()->Show();
  for (const CWndText* window : windows_) EXPECT_TRUE(window->IsShownState());
  // One per level drew the levels inside it again each time: the cost of the depth's square.
  ASSERT_EQ(page_->composed.size(), 1u);
  const platform::Rect area = page_->composed.front();
  for (const CWndText* window : windows_) {
    const platform::Rect place = window->PageRectOnPage();
    EXPECT_EQ(area.Union(place), area) << "level " << window->GetObjectId() - kOuter << " left out";
  }
}

// A block shown on its own, not by the one it lies in, recomposes the page itself: nothing is
// left waiting for a recomposition that does not come.
TEST_F(NestedTextTest, AnInnerBlockShownAloneRecomposesThePage) {
  CWndText& inner = *windows_.back();
  page_->composed.clear();
  inner.Show();
  ASSERT_EQ(page_->composed.size(), 1u);
  EXPECT_FALSE(page_->composed.front().IsEmpty());
}

}  // namespace
}  // namespace nested_text_test
