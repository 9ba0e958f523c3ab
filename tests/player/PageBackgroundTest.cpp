// A page's background picture stored as the authoring machine wrote it (backslashes, other
// letter case) is found in the title's folder, on screen and in page renderings alike; a
// half-transparent picture lets the page colour through at every zoom.
#include <gtest/gtest.h>

#include "player/Bmp.h"
#include "player/PageRender.h"
#include "player/PlayerMessages.h"
#include "player/WndPage.h"
#include "tests/player/PageTestHost.h"
#include "tests/player/ShellTestSupport.h"
#include "tests/support/PictureBytes.h"

namespace shelltest::page_background_test {
namespace {

using namespace titlewriter;

// Resource id of the background picture.
constexpr std::int32_t kTileRes = 300;
// Written as 0xRRGGBB. screen.At packs a pixel as RGBA, so shifting it right by 8 leaves this RGB
// value.
constexpr std::uint32_t kTileRgb = 0x20C040;

// By default the stored path has a backslash and a different letter case from the file the tests
// write, images/tile.bmp.
Bytes TiledTitle(const std::u16string& picture = u"Images\\TILE.bmp") {
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 400});
  w.Resources({{.id = kTileRes, .kind = 2, .name = u"tile", .path = picture}});
  PlateFields root = TitleNode(1, u"Tiles");
  // The title's background colour, which the half-transparent test expects to see as red.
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

  // The shot must be wider than 100 pixels so that the point (50, 40) lies inside the tile.
  const platform::RgbaImage screen = testsupport::GrabWindow(*View().GetActivePageWnd());
  ASSERT_GT(screen.width, 100);
  EXPECT_EQ(screen.At(50, 40) >> 8, kTileRgb);

  CBmp target;
  ASSERT_TRUE(target.Create(120, 80));
  RenderPageToBitmap(*target.GetDC(), nullptr, *pagetest::PageById(app_->TitleData(), 11), -1, -1, 0, 0, true);
  // The bitmap pixel is masked to its low 24 bits and compared with platform::RGB of the same
  // components.
  const std::uint32_t bgr = target.GetBitmap()->PixelColor(50, 40) & 0xFFFFFF;
  EXPECT_EQ(bgr, platform::RGB(0x20, 0xC0, 0x40));
}

TEST_F(PageBackgroundTest, AHalfTransparentPictureShowsThePageColourThroughAtEveryZoom) {
  // Green at alpha 0x80 over the page's red.
  std::filesystem::create_directories(folder_ + "/images");
  // Every pixel is 0x00FF0080, that is RGBA with green at alpha 0x80.
  WriteFile(folder_ + "/images/tile.png",
            picturebytes::WritePngRgba(16, 16, std::vector<std::uint32_t>(16 * 16, 0x00FF0080)));
  ASSERT_TRUE(Start(AddTitle("tiles.qzt", TiledTitle(u"Images\\TILE.png"))));
  for (const int zoom : {100, 150}) {
    // For each zoom the page is left and shown again, then the event loop is pumped, so the grab
    // sees the page rendered at that zoom.
    View().GoToPage(nullptr, false, false, false);
    View().SetZoom(zoom);
    View().Send(kMsgShowCurrentPage);
    Pump();
    const platform::RgbaImage screen = testsupport::GrabWindow(*View().GetActivePageWnd());
    // The window must be at least the page width scaled by the zoom, for example 180 pixels at
    // 150%.
    ASSERT_GE(screen.width, 120 * zoom / 100) << zoom;
    const std::uint32_t pixel = screen.At(50, 40);
    // Half-transparent green over red gives about 0x7F red and 0x80 green, with no blue.
    const int red = int(pixel >> 24), green = int(pixel >> 16 & 0xFF), blue = int(pixel >> 8 & 0xFF);
    EXPECT_NEAR(red, 0x7F, 2) << zoom;
    EXPECT_NEAR(green, 0x80, 2) << zoom;
    EXPECT_EQ(blue, 0) << zoom;
  }
}

}  // namespace
}  // namespace shelltest::page_background_test
