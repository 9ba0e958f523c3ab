// Text blocks far larger than the page: what lies on the page shows, on screen and in page
// renderings, and drawing them costs the pixels on the page, however large the block.
#include <gtest/gtest.h>

#include <algorithm>

#include "model/ObjText.h"
#include "objwnd/ObjectWindows.h"
#include "objwnd/WndText.h"
#include "platform/win/Bitmap.h"
#include "player/Bmp.h"
#include "player/PageRender.h"
#include "player/WndPage.h"
#include "tests/player/ShellTestSupport.h"

namespace shelltest::text_off_the_page_test {
namespace {

using namespace titlewriter;

constexpr std::int32_t kPage = 11, kBlock = 20;
constexpr std::int32_t kFill = 0xC0E0F0;          // COLORREF
constexpr std::uint32_t kFillRgba = 0xF0E0C0FFu;  // the same as RRGGBBAA

// A 785 x 600 page (green) with one filled text block.
Bytes BlockTitle(const ContentFields& place) {
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 200});
  PlateFields root = TitleNode(1, u"Large blocks");
  root.background = 0x00FF00;
  w.Plate("TITL", root);
  w.Plate("PAGE", Node(kPage, 1));
  w.Content(kObjectText,
            w.ContentBody(Base(kBlock, kPage), place, w.TextOwn({.text = "Top line", .fill = kFill, .margin = 2})));
  return w.Build();
}

class TextOffThePageTest : public ShellTest {
 protected:
  void Open(const ContentFields& place) {
    RegisterObjectWindows();
    ASSERT_TRUE(Start(AddTitle("blocks.qzt", BlockTitle(place))));
  }
  CWndPage& Page() { return *View().GetActivePageWnd(); }
  CWndText& Block() {
    auto* window = dynamic_cast<CWndText*>(Page().FindObjectWnd(app_->TitleData().FindObjectById(kBlock)));
    EXPECT_NE(window, nullptr);
    return *window;
  }
  // Flies the block in for `steps` steps of 10 ms; answers the largest text picture (in
  // pixels) the block drew through on the way.
  std::int64_t FlyIn(int height, int steps) {
    Open({.x = 5, .y = 300, .width = 780, .height = height, .transition = {.in_effect = 31, .in_speed = 9}});
    std::int64_t largest = 0;
    for (int i = 0; i < steps; ++i) {
      Advance(10);
      Pump();
      const CBmp& picture = Block().TextPicture();
      largest = std::max(largest, std::int64_t(picture.Width()) * picture.Height());
    }
    return largest;
  }
};

// One step of a fly-in costs the pixels the block shows on the page: a block 20,000 high draws
// through pictures no larger than one of 600 does (they were 62 MB, made at every step).
TEST_F(TextOffThePageTest, AFlyInOfATallBlockDrawsOnlyWhatIsOnThePage) {
  const std::int64_t page_high = FlyIn(600, 100);
  TearDown();
  SetUp();
  const std::int64_t tall = FlyIn(20000, 100);
  ASSERT_GT(page_high, 0);
  EXPECT_GT(tall, 0);
  EXPECT_LE(tall, 2 * page_high);
  EXPECT_LE(tall, 785 * 600);
}

// A block higher (or wider) than any picture shows the part on the page, on screen and in a
// page rendering (printing and page transitions).
TEST_F(TextOffThePageTest, ABlockLargerThanAnyPictureShowsItsPartOnThePage) {
  const struct {
    ContentFields place;
    platform::Point inside, outside;
  } cases[] = {
      {{.x = 100, .y = 100, .width = 150, .height = 40000}, {175, 400}, {50, 400}},
      {{.x = 100, .y = 100, .width = 40000, .height = 150}, {600, 175}, {600, 300}},
      {{.x = -40000, .y = 100, .width = 40300, .height = 150}, {200, 175}, {400, 175}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.place.x << ", " << c.place.y << ", " << c.place.width << " x "
                                    << c.place.height);
    Open(c.place);
    const platform::RgbaImage page = testsupport::GrabWindow(Page());
    EXPECT_EQ(page.At(c.inside.x, c.inside.y), kFillRgba);
    EXPECT_EQ(page.At(c.outside.x, c.outside.y), 0x00FF00FFu);

    CBmp picture;
    ASSERT_TRUE(picture.Create(785, 600));
    RenderPageToBitmap(*picture.GetDC(), nullptr, *View().GetCurrentPage(), -1, -1, 0, 0, true);
    const platform::Bitmap& bits = *picture.GetBitmap();
    EXPECT_EQ(bits.Pixel(c.inside.x, c.inside.y) & 0xFFFFFF, 0xF0E0C0u);
    EXPECT_EQ(bits.Pixel(c.outside.x, c.outside.y) & 0xFFFFFF, 0x00FF00u);
    TearDown();
    SetUp();
  }
}

}  // namespace
}  // namespace shelltest::text_off_the_page_test
