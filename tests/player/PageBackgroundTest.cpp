// A page's background picture stored as the authoring machine wrote it (backslashes, other
// letter case) is found in the title's folder, on screen and in page renderings alike.
#include <gtest/gtest.h>

#include "player/Bmp.h"
#include "player/PageRender.h"
#include "player/WndPage.h"
#include "tests/player/PageTestHost.h"
#include "tests/player/ShellTestSupport.h"

namespace shelltest {
namespace {

using namespace titlewriter;

constexpr std::int32_t kTileRes = 300;
constexpr std::uint32_t kTileRgb = 0x20C040;

Bytes TiledTitle() {
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 400});
  w.Resources({{.id = kTileRes, .kind = 2, .name = u"tile", .path = u"Images\\TILE.bmp"}});
  PlateFields root = TitleNode(1, u"Tiles");
  root.background = 0x0000FF;
  w.Plate("TITL", root);
  w.Plate("CHAP", Node(10, 1));
  PlateFields page = Node(11, 10);
  page.picture = kTileRes;
  page.width = 120;
  page.height = 80;
  w.Plate("PAGE", page);
  return w.Build();
}

class PageBackgroundTest : public ShellTest {};

TEST_F(PageBackgroundTest, StoredWindowsPathFindsThePictureOnScreenAndOffScreen) {
  std::filesystem::create_directories(folder_ + "/images");
  WriteFile(folder_ + "/images/tile.bmp", SolidBmp(16, 16, kTileRgb));
  ASSERT_TRUE(Start(AddTitle("tiles.qzt", TiledTitle())));

  const platform::RgbaImage screen = testsupport::GrabWindow(*View().GetActivePageWnd());
  ASSERT_GT(screen.width, 100);
  EXPECT_EQ(screen.At(50, 40) >> 8, kTileRgb);

  CBmp target;
  ASSERT_TRUE(target.Create(120, 80));
  RenderPageToBitmap(*target.GetDC(), nullptr, *pagetest::PageById(app_->TitleData(), 11), -1, -1, 0, 0, true);
  const std::uint32_t bgr = target.GetBitmap()->PixelColor(50, 40) & 0xFFFFFF;
  EXPECT_EQ(bgr, platform::RGB(0x20, 0xC0, 0x40));
}

}  // namespace
}  // namespace shelltest
