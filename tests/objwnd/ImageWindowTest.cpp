// Images in the headless player: GIF and PNG transparency composed over the page's colour,
// page renderings without windows, Change Contents keeping the image's centre.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "model/Action.h"
#include "model/ActionItem.h"
#include "model/CWObject.h"
#include "objwnd/ObjectWindows.h"
#include "objwnd/WndImage.h"
#include "platform/system/Utf.h"
#include "player/Bmp.h"
#include "player/PageMessages.h"
#include "player/PageRender.h"
#include "player/WndPage.h"
#include "tests/objwnd/ObjwndTestSupport.h"
#include "tests/player/ShellTestSupport.h"
#include "tests/support/InputInjector.h"

namespace shelltest::image_window_test {
namespace {

using namespace titlewriter;

// Checks that image windows compose GIF and PNG transparency over the page colour, both in a grab
// of the live page window and in an off-screen rendering of the page, and that an image keeps its
// centre when its picture changes. The helpers build the pictures and a title that places them.
// SetUp writes the picture files beside the title before starting the player. Each test then
// compares pixels against Expected, the picture the page should show, through Mismatches.
constexpr std::int32_t kGif = 60, kPng = 61, kSwapped = 62;
constexpr std::int32_t kGifRes = 300, kPngRes = 301, kSmallRes = 302, kWideRes = 303;
// The page colour as 0xRRGGBB, the form in which Expected and Mismatches compare.
constexpr std::uint32_t kPageRgb = 0x336699;

// 20 x 20: the left half transparent, the right half red.
Bytes HalfTransparentGif() {
  // The GIF is built in memory and encoded by WriteGif, and SetUp writes the bytes to half.gif.
  picturebytes::GifFile gif;
  gif.width = gif.height = 20;
  gif.palette = {0x000000, 0xFF0000};
  picturebytes::GifFrame frame;
  frame.width = frame.height = 20;
  // Palette index 0 goes to x below 10 and index 1 (red) elsewhere, so marking index 0 transparent
  // below leaves only the right half drawn.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) frame.pixels.push_back(x < 10 ? 0 : 1);
  frame.transparent = 0;
  gif.frames.push_back(frame);
  return picturebytes::WriteGif(gif);
}

// 30 x 10: clear, opaque blue, half-covering green, ten columns each.
Bytes AlphaPng() {
  std::vector<std::uint32_t> pixels;
  // Pixels are 0xRRGGBBAA: white at alpha 0, blue at full alpha, then green at alpha 0x80, which
  // Expected blends with the page colour.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 30; ++x) pixels.push_back(x < 10 ? 0xFFFFFF00u : x < 20 ? 0x0000FFFFu : 0x00FF0080u);
  return picturebytes::WritePngRgba(30, 10, pixels);
}

Bytes ImageTitle() {
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 400});
  // Each resource id ties an object below to a file that SetUp writes into the title's folder.
  w.Resources({{.id = kGifRes, .kind = 2, .name = u"gif", .path = u"half.gif"},
               {.id = kPngRes, .kind = 2, .name = u"png", .path = u"alpha.png"},
               {.id = kSmallRes, .kind = 2, .name = u"small", .path = u"small.bmp"},
               {.id = kWideRes, .kind = 2, .name = u"wide", .path = u"wide.bmp"}});
  PlateFields root = TitleNode(1, u"Images");
  // COLORREF keeps blue in the high byte, so the bytes of kPageRgb appear reversed here.
  root.background = 0x996633;  // COLORREF of kPageRgb
  w.Plate("TITL", root);
  w.Plate("CHAP", Node(10, 1));
  w.Plate("PAGE", Node(11, 10));
  // The GIF at (10, 10) and the PNG at (50, 10) sit where Expected assumes, each at its picture's
  // own size.
  w.Content(kObjectImage,
            w.ContentBody(Base(kGif, 11), {.x = 10, .y = 10, .width = 20, .height = 20, .resource = kGifRes},
                          w.ImageOwn({})));
  w.Content(kObjectImage,
            w.ContentBody(Base(kPng, 11), {.x = 50, .y = 10, .width = 30, .height = 10, .resource = kPngRes},
                          w.ImageOwn({})));
  // Placed at 40 x 20, the size of wide.bmp; the click action below swaps in the 10 x 6 small.bmp.
  w.Content(kObjectImage,
            w.ContentBody(Base(kSwapped, 11), {.x = 100, .y = 100, .width = 40, .height = 20, .resource = kWideRes},
                          w.ImageOwn({})));
  // A click on the swapped image runs Change Contents on that same image, with the small picture
  // as the new resource.
  w.Action({.base = Base(63, kSwapped),
            .trigger = kTriggerClick,
            .main = {.type = kActionChangeContents, .target = kSwapped, .resource = kSmallRes}});
  return w.Build();
}

// The picture a learner should see on the page: (x, y) -> 0xRRGGBB.
std::uint32_t Expected(int x, int y) {
  // Mixes each 8-bit channel as (top * alpha + under * (255 - alpha)) / 255, truncating. For green
  // 0x00FF00 over 0x336699 at alpha 0x80 this gives red 25, green 178 and blue 76, that is
  // 0x19B24C.
  auto blend = [](std::uint32_t top, std::uint32_t under, int alpha) {
    std::uint32_t out = 0;
    for (int s = 0; s <= 16; s += 8) {
      const int a = int((top >> s) & 0xFF), b = int((under >> s) & 0xFF);
      out |= std::uint32_t((a * alpha + b * (255 - alpha)) / 255) << s;
    }
    return out;
  };
  // The GIF's rectangle: its transparent left ten columns show the page and its right ten are red.
  if (x >= 10 && x < 30 && y >= 10 && y < 30) return x < 20 ? kPageRgb : 0xFF0000;
  // The PNG's rectangle from x = 50: a clear third, a blue third and a half-covering green third.
  if (x >= 50 && x < 80 && y >= 10 && y < 20) {
    if (x < 60) return kPageRgb;
    if (x < 70) return 0x0000FF;
    return blend(0x00FF00, kPageRgb, 0x80);
  }
  // Everything else in the checked area is bare page.
  return kPageRgb;
}

// Pixels of the area further than `tolerance` from the expected picture, in any channel.
int Mismatches(const platform::RgbaImage& image, platform::Rect area, int tolerance) {
  int count = 0;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      // At returns 0xRRGGBBAA, so shifting by 8 drops alpha and leaves the same 0xRRGGBB form that
      // Expected returns.
      const std::uint32_t got = image.At(x, y) >> 8, want = Expected(x, y);
      for (int s = 0; s <= 16; s += 8) {
        if (std::abs(int((got >> s) & 0xFF) - int((want >> s) & 0xFF)) > tolerance) {
          ++count;
          // One channel out of tolerance is enough, and the break makes each pixel count once.
          break;
        }
      }
    }
  }
  return count;
}

class ImageWindowTest : public ShellTest {
 protected:
  // The files are written before Start loads the title, because the title's resources name them by
  // path.
  void SetUp() override {
    ShellTest::SetUp();
    RegisterObjectWindows();
    WriteFile(folder_ + "/half.gif", HalfTransparentGif());
    WriteFile(folder_ + "/alpha.png", AlphaPng());
    WriteFile(folder_ + "/small.bmp", SolidBmp(10, 6, 0xFFFF00));
    WriteFile(folder_ + "/wide.bmp", SolidBmp(40, 20, 0x00FFFF));
    ASSERT_TRUE(Start(AddTitle("images.qzt", ImageTitle())));
  }

  CWndPage& Page() { return *View().GetActivePageWnd(); }
  CWndImage& Image(std::int32_t id) {
    // Looks the window up from its model object; the cast yields null if the object has no image
    // window.
    auto* window = dynamic_cast<CWndImage*>(Page().FindObjectWnd(app_->TitleData().FindObjectById(id)));
    EXPECT_NE(window, nullptr);
    return *window;
  }
};

TEST_F(ImageWindowTest, TransparentGifAndPngShowThePageThroughThem) {
  EXPECT_TRUE(Image(kGif).IsTransparent());
  EXPECT_TRUE(Image(kPng).IsTransparent());
  const platform::RgbaImage page = testsupport::GrabWindow(Page());
  // The area covers both pictures and the page around them, and a tolerance of 3 allows for
  // rounding in the blend.
  EXPECT_EQ(Mismatches(page, {0, 0, 90, 40}, 3), 0);
}

// A title appended to the program shows the pictures that lie beside the program: the
// program's folder is the title's folder from the start.
TEST_F(ImageWindowTest, AnAppendedTitleShowsThePicturesBesideTheProgram) {
  // Package builds the program with this title appended, so Start needs no title path.
  Package(ImageTitle());
  ASSERT_TRUE(Start());
  ASSERT_TRUE(app_->IsEmbedded());
  EXPECT_EQ(app_->TitleData().GetTitleFolder(), platform::Utf8ToWide(folder_));
  const platform::RgbaImage page = testsupport::GrabWindow(Page());
  EXPECT_EQ(Mismatches(page, {0, 0, 90, 40}, 3), 0);
  // The wide image covers 100..140 by 100..120, so (120, 110) lies inside it.
  EXPECT_EQ(page.At(120, 110) >> 8, 0x00FFFFu) << "the wide picture";
}

TEST_F(ImageWindowTest, APageRenderingComposesTheSamePicture) {
  CBmp picture;
  ASSERT_TRUE(picture.Create(785, 600));
  // Renders the current page into the 785 x 600 off-screen bitmap, with no window involved.
  RenderPageToBitmap(*picture.GetDC(), nullptr, *View().GetCurrentPage(), -1, -1, 0, 0, true);
  const platform::Bitmap& bits = *picture.GetBitmap();
  platform::RgbaImage image;
  image.width = 90;
  image.height = 40;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 90; ++x) {
      const std::uint32_t p = bits.Pixel(x, y);
      // Pixel gives 0x..RRGGBB. The bytes go in as R, G, B and opaque alpha, so Mismatches reads
      // them through At just like a grabbed window.
      image.pixels.insert(image.pixels.end(), {std::uint8_t(p >> 16), std::uint8_t(p >> 8), std::uint8_t(p), 255});
    }
  }
  EXPECT_EQ(Mismatches(image, {0, 0, 90, 40}, 3), 0);
}

TEST_F(ImageWindowTest, ChangeContentsKeepsTheImageCentred) {
  CWndImage& image = Image(kSwapped);
  // Rects are left, top, right, bottom: 40 x 20 at (100, 100), centred on (120, 110).
  ASSERT_EQ(image.WindowRect(), (platform::Rect{100, 100, 140, 120}));
  testsupport::InjectClick(image, {5, 5});
  Pump();
  // The 10 x 6 picture centred on (120, 110): 120 - 5 = 115 to 125 across and 110 - 3 = 107 to 113
  // down.
  EXPECT_EQ(image.WindowRect(), (platform::Rect{115, 107, 125, 113}));
  const platform::RgbaImage page = testsupport::GrabWindow(Page());
  // Opaque yellow, the small picture's colour, at the centre.
  EXPECT_EQ(page.At(120, 110), 0xFFFF00FFu);
  // What the larger picture covered is page again.
  EXPECT_EQ(page.At(102, 102) >> 8, kPageRgb);
}

TEST_F(ImageWindowTest, AChangedPictureFileIsShownAfterTheMediaRecheck) {
  CWndImage& image = Image(kSwapped);
  // Nothing has changed since the files were loaded, so the recheck reports 0.
  EXPECT_EQ(Page().Send(kMsgRecheckMedia), 0);
  const std::string file = folder_ + "/wide.bmp";
  WriteFile(file, SolidBmp(60, 30, 0xFF00FF));
  // Moves the modification time ten seconds on, so the recheck sees the rewritten file as newer.
  std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(10));
  EXPECT_EQ(Page().Send(kMsgRecheckMedia), 1);
  Pump();
  // At natural size the image takes the new picture's size, centred where it was.
  EXPECT_EQ(image.WindowRect(), (platform::Rect{90, 95, 150, 125}));
  const platform::RgbaImage page = testsupport::GrabWindow(Page());
  EXPECT_EQ(page.At(92, 97), 0xFF00FFFFu);
  // A second recheck finds nothing newer and reports 0 again.
  EXPECT_EQ(Page().Send(kMsgRecheckMedia), 0);
}

}  // namespace
}  // namespace shelltest::image_window_test
