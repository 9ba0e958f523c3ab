#include "player/PageRender.h"

#include <gtest/gtest.h>

#include "model/CWObject.h"
#include "player/Bmp.h"
#include "player/ObjectFactory.h"
#include "tests/player/PageTestHost.h"

namespace page_render_test {

using namespace titlewriter;

namespace {

constexpr platform::COLORREF kBackground = platform::RGB(10, 20, 30);

void RenderRed(CWndPage*, platform::DeviceContext& dc, CCWObject& model, const CPlate& node, int x, int y) {
  dc.FillRect(
      platform::Rect::FromSize(x + model.GetLeft(&node), y + model.GetTop(&node), model.GetWidth(), model.GetHeight()),
      platform::RGB(255, 0, 0));
}

class PageRenderTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterObjectRenderer(kObjectImage, RenderRed); }
  void TearDown() override { RegisterObjectRenderer(kObjectImage, nullptr); }
};

// Off screen, a page shows what it shows when it first appears: objects that start hidden or
// appear with an effect are left out, test timers are never drawn, and objects of kinds
// without a drawing of their own are boxes.
TEST_F(PageRenderTest, OffscreenPageAsItFirstAppears) {
  TitleWriter writer;
  writer.Plate("TITL", TitleNode(1));
  PlateFields page = Node(2, 1);
  page.background = kBackground;
  page.width = 200;
  page.height = 100;
  writer.Plate("PAGE", page);
  writer.Content(kObjectImage, writer.ContentBody({.id = 20, .parent = 2}, {.x = 0, .y = 0, .width = 20, .height = 20},
                                                  writer.ImageOwn({})));
  writer.Content(kObjectImage,
                 writer.ContentBody({.id = 21, .parent = 2}, {.x = 30, .y = 0, .width = 20, .height = 20, .visible = 0},
                                    writer.ImageOwn({})));
  writer.Content(kObjectImage,
                 writer.ContentBody({.id = 22, .parent = 2},
                                    {.x = 60, .y = 0, .width = 20, .height = 20, .transition = {.in_effect = 5}},
                                    writer.ImageOwn({})));
  writer.Content(kObjectTestTimer,
                 writer.ContentBody({.id = 23, .parent = 2}, {.x = 90, .y = 0, .width = 20, .height = 20},
                                    writer.TestTimerOwn({})));
  writer.Content(
      kObjectButton,
      writer.ContentBody({.id = 24, .parent = 2}, {.x = 120, .y = 0, .width = 20, .height = 20}, writer.ButtonOwn({})));
  CTitleData title;
  ASSERT_TRUE(pagetest::LoadTitle(title, writer));
  CBmp target;
  ASSERT_TRUE(target.Create(210, 110));
  RenderPageToBitmap(*target.GetDC(), nullptr, *pagetest::PageById(title, 2), -1, -1, 5, 5, true);
  auto pixel = [&](int x, int y) { return target.GetBitmap()->PixelColor(x + 5, y + 5) & 0xFFFFFF; };
  EXPECT_EQ(pixel(10, 10), platform::RGB(255, 0, 0));
  EXPECT_EQ(pixel(40, 10), kBackground);                    // starts hidden
  EXPECT_EQ(pixel(70, 10), kBackground);                    // appears with an effect
  EXPECT_EQ(pixel(100, 10), kBackground);                   // a test timer
  EXPECT_EQ(pixel(130, 10), platform::RGB(255, 255, 255));  // the placeholder box's inside
  EXPECT_EQ(pixel(120, 0), 0u);                             // and its frame
  EXPECT_EQ(pixel(199, 99), kBackground);
  EXPECT_EQ(target.GetBitmap()->PixelColor(207, 107) & 0xFFFFFF, 0u);  // outside the page: untouched
}

}  // namespace

}  // namespace page_render_test
