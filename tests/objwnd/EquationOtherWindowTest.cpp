// Equations and other objects in the headless player: equation pictures over the page,
// stretched to the object; an equation without picture or size; framed placeholders for
// embedded web content, shrunk to small objects and scaled by the zoom; style sheets that take
// no room; unplaced objects; page renderings without windows.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "model/CWObject.h"
#include "objwnd/ObjectWindows.h"
#include "objwnd/WndEquation.h"
#include "objwnd/WndOther.h"
#include "player/Bmp.h"
#include "player/PageMessages.h"
#include "player/PageRender.h"
#include "player/WndPage.h"
#include "tests/objwnd/ObjwndTestSupport.h"
#include "tests/player/ShellTestSupport.h"
#include "tests/support/ObjectWindowsTitle.h"
#include "tests/support/PictureBytes.h"

namespace shelltest::equation_other_window_test {
namespace {

using namespace objectstitle;
using platform::Rect;

// Colours are written as 0xRRGGBB. Grabbed RgbaImage pixels carry alpha in the low byte, so tests
// shift them right by 8 (0x3A6EA5FF becomes 0x3A6EA5). CBmp pixels are masked with 0xFFFFFF
// instead.
constexpr std::uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kWhite = 0xFFFFFF, kBlack = 0x000000;
// The title bar colour of the placeholder picture.
constexpr std::uint32_t kPlaceholderBlue = 0x3A6EA5;

// A pixel is dark only when every channel is below 0x50, so grey smoothing around strokes mostly
// drops out: 0x4F4F4F counts, 0x505050 does not.
bool IsDark(std::uint32_t rgb) {
  return ((rgb >> 16) & 0xFF) < 0x50 && ((rgb >> 8) & 0xFF) < 0x50 && (rgb & 0xFF) < 0x50;
}

// Scans the half-open rectangle, columns left to right-1 and rows top to bottom-1, dropping the
// alpha byte before the dark test.
int DarkPixels(const platform::RgbaImage& image, Rect r) {
  int count = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) count += IsDark(image.At(x, y) >> 8);
  return count;
}

// Same count over a bitmap from the page renderer, keeping only the low 24 bits of each pixel.
int DarkPixels(const CBmp& picture, Rect r) {
  int count = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) count += IsDark(picture.GetBitmap()->Pixel(x, y) & 0xFFFFFF);
  return count;
}

// Builds the opaque RGBA value for the support counter; 0x0000FF becomes 0x0000FFFF.
int CountRgb(const platform::RgbaImage& image, Rect r, std::uint32_t rgb) {
  return objwndtest::CountPixels(image, r, (rgb << 8) | 0xFF);
}

// Counts exact 24-bit matches, so a blended pixel never counts as either colour.
int CountRgb(const CBmp& picture, Rect r, std::uint32_t rgb) {
  int count = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) count += (picture.GetBitmap()->Pixel(x, y) & 0xFFFFFF) == rgb;
  return count;
}

// Every test starts the title that WriteObjectWindowsTitle writes into the fixture folder. The
// object window classes are registered before Start so the first page gets its windows.
class EquationOtherWindowTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    RegisterObjectWindows();
    ASSERT_TRUE(Start(WriteObjectWindowsTitle(folder_)));
  }

  CWndPage& Page() { return *View().GetActivePageWnd(); }
  CBaseObject* Object(std::int32_t id) { return app_->TitleData().FindObjectById(id); }
  // Gives null when the active page has no window for the object, so tests assert before
  // dereferencing a window of uncertain kind.
  CWndObject* Window(std::int32_t id) { return Page().FindObjectWnd(Object(id)); }
  void GoTo(std::int32_t id) {
    // The dynamic_cast gives null for an id that is not a plate; Pump then lets queued messages
    // run so the new page's windows exist before the test reads them.
    View().GoToPage(dynamic_cast<CPlate*>(Object(id)), false, false, true);
    Pump();
  }

  // Expected rectangles and corners of the title's objects, read by every test.
  const Layout at{};
};

TEST_F(EquationOtherWindowTest, EquationsDrawTheirPicturesOverThePageStretchedToTheObject) {
  ASSERT_NE(dynamic_cast<CWndEquation*>(Window(kClearEquation)), nullptr);
  const platform::RgbaImage page = testsupport::GrabWindow(Page());
  // Twice the picture's size: the strokes black, the ground the page.
  const Rect clear = at.clear_equation;
  EXPECT_GT(DarkPixels(page, clear), 100);
  // The strokes cover little of the picture, so more than half of the rectangle must still show
  // the page colour.
  EXPECT_GT(CountRgb(page, clear, kPageRgb), clear.Width() * clear.Height() / 2);
  EXPECT_EQ(CountRgb(page, clear, kWhite), 0) << "the picture's transparent white is not drawn";
  const Rect stretched = at.stretched_equation;
  // Each half of the picture covers half of the object; the smoothing blends the seam.
  EXPECT_EQ(CountRgb(page, Rect{stretched.left, stretched.top, stretched.left + 39, stretched.bottom}, kRed), 39 * 40);
  EXPECT_EQ(CountRgb(page, Rect{stretched.left + 41, stretched.top, stretched.right, stretched.bottom}, kBlue),
            39 * 40);
}

TEST_F(EquationOtherWindowTest, AnEquationWithoutPictureOrSizeIs100By100AndShowsThePage) {
  CWndObject* empty = Window(kEmptyEquation);
  ASSERT_NE(empty, nullptr);
  // With no picture and no size, the window keeps the object's x and y and takes 100 x 100.
  EXPECT_EQ(empty->WindowRect(), Rect::FromSize(at.empty_equation.x, at.empty_equation.y, 100, 100));
  EXPECT_TRUE(empty->IsVisible());
  const platform::RgbaImage page = testsupport::GrabWindow(Page());
  // All 10000 pixels show the page colour, so nothing at all is drawn for it.
  EXPECT_EQ(CountRgb(page, empty->WindowRect(), kPageRgb), 100 * 100);
}

TEST_F(EquationOtherWindowTest, VisualOtherObjectsShowAFramedPlaceholder) {
  const platform::RgbaImage page = testsupport::GrabWindow(Page());
  const Rect java = at.java;
  ASSERT_NE(dynamic_cast<CWndOther*>(Window(kJava)), nullptr);
  EXPECT_EQ(page.At(java.left, java.top + 50) >> 8, kBlack) << "the frame";
  EXPECT_EQ(page.At(java.right - 1, java.bottom - 1) >> 8, kBlack);
  EXPECT_EQ(page.At(java.left + 5, java.top + 5) >> 8, kWhite);
  // The 40 x 32 picture at its own size in the middle: its title bar is 38 x 5 inside its frame.
  const Rect middle =
      Rect::FromSize(java.left + 1 + (java.Width() - 2 - 40) / 2, java.top + 1 + (java.Height() - 2 - 32) / 2, 40, 32);
  // Inside the 1-pixel frame the room is Width-2 by Height-2, and the picture is centred in it.
  // For a 300-wide object the picture starts at left + 1 + (298 - 40) / 2 = left + 130. Equal
  // counts mean no placeholder blue lies outside the centred picture.
  EXPECT_EQ(CountRgb(page, middle, kPlaceholderBlue), CountRgb(page, java, kPlaceholderBlue));
  // The 38 x 5 title bar alone gives 190 pixels; 150 leaves room for edge pixels.
  EXPECT_GT(CountRgb(page, middle, kPlaceholderBlue), 150);
  // A 30 x 20 object: the picture shrunk in proportion into the 28 x 18 inside the frame.
  const Rect small = at.small_flash;
  EXPECT_EQ(page.At(small.left, small.top + 10) >> 8, kBlack);
  const int shrunk = CountRgb(page, small, kPlaceholderBlue);
  EXPECT_GT(shrunk, 20);
  // At min(28/40, 18/32) = 0.5625 the bar shrinks to roughly 21 x 3, about 63 pixels: more than 20
  // and under half the full-size count.
  EXPECT_LT(shrunk, CountRgb(page, middle, kPlaceholderBlue) / 2);
}

TEST_F(EquationOtherWindowTest, AStyleSheetTakesNoRoomAndIsNeverShown) {
  CWndObject* css = Window(kCss);
  ASSERT_NE(css, nullptr);
  EXPECT_FALSE(css->IsVisible());
  EXPECT_TRUE(css->WindowRect().IsEmpty());
  css->Show();
  Pump();
  const platform::RgbaImage page = testsupport::GrabWindow(Page());
  // Even after Show, every pixel of the style sheet's place stays page colour.
  EXPECT_EQ(CountRgb(page, at.css, kPageRgb), at.css.Width() * at.css.Height());
}

TEST_F(EquationOtherWindowTest, ThePlaceholderFollowsTheZoom) {
  const int at_100 = CountRgb(testsupport::GrabWindow(Page()), at.java, kPlaceholderBlue);
  // Leaving the page and coming back makes it lay out again, now at 200 percent.
  View().SetZoom(200);
  GoTo(kSecondPage);
  GoTo(kFirstPage);
  const int at_200 = CountRgb(testsupport::GrabWindow(Page()), at.java, kPlaceholderBlue);
  // Double width and height give about four times the pixels inside the unzoomed rectangle; the
  // test asks only for more than double.
  EXPECT_GT(at_200, at_100 * 2) << "the picture is twice as wide and high";
}

TEST_F(EquationOtherWindowTest, UnplacedObjectsTakeTheirOwnSizes) {
  GoTo(kSecondPage);
  // Objects without a place sit at 0,0 at their own size: 300 x 200 for the web content, the
  // picture's size for the equation.
  EXPECT_EQ(Window(kUnplacedJava)->WindowRect(), Rect::FromSize(0, 0, 300, 200));
  EXPECT_EQ(Window(kUnplacedEquation)->WindowRect(), Rect::FromSize(0, 0, kStretchedEquationWidth, kEquationHeight));
  EXPECT_TRUE(Window(kUnplacedEquation)->HasNaturalSize());
}

// A green picture of 50 x 30 in place of the halves picture, newer than the one read.
void ReplaceHalvesPicture(const std::string& folder) {
  // Every pixel uses palette index 0, green, so the picture is all green.
  picturebytes::GifFile gif;
  gif.width = 50;
  gif.height = 30;
  gif.palette = {0x00FF00, 0x000000};
  picturebytes::GifFrame frame;
  frame.width = gif.width;
  frame.height = gif.height;
  frame.pixels.assign(std::size_t(gif.width * gif.height), 0);
  gif.frames.push_back(frame);
  const std::string file = folder + "/halves.gif";
  WriteFile(file, picturebytes::WriteGif(gif));
  // The timestamp moves 10 seconds ahead, so the file reads as newer than the loaded picture even
  // within the file system's timestamp resolution.
  std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(10));
}

TEST_F(EquationOtherWindowTest, AChangedPictureFileIsShownAfterTheMediaRecheck) {
  const struct {
    std::int32_t page, equation;
    Rect before, after;
    const char* why;
  } cases[] = {
      {kFirstPage, kStretchedEquation, at.stretched_equation, at.stretched_equation,
       "an equation of its own size keeps it and stretches the new picture"},
      {kSecondPage, kUnplacedEquation, Rect::FromSize(0, 0, kStretchedEquationWidth, kEquationHeight),
       Rect::FromSize(0, 0, 50, 30), "an equation at the picture's size takes the new size at its corner"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    // Restarting for each case rewrites the title, so each case begins with the original halves
    // picture.
    ASSERT_TRUE(Start(WriteObjectWindowsTitle(folder_)));
    GoTo(c.page);
    ASSERT_EQ(Window(c.equation)->WindowRect(), c.before);
    // The recheck answers 0 when no media file is newer and 1 once the picture has changed.
    EXPECT_EQ(Page().Send(kMsgRecheckMedia), 0);  // nothing changed yet
    ReplaceHalvesPicture(folder_);
    EXPECT_EQ(Page().Send(kMsgRecheckMedia), 1);
    Pump();
    EXPECT_EQ(Window(c.equation)->WindowRect(), c.after);
    const Rect at_after = Window(c.equation)->WindowRect();
    const platform::RgbaImage page = testsupport::GrabWindow(Page());
    // The window's whole area is green, so the new picture covers the window, stretched or at its
    // new size.
    EXPECT_EQ(CountRgb(page, at_after, 0x00FF00), at_after.Width() * at_after.Height());
    // A second recheck finds nothing newer than what is now loaded.
    EXPECT_EQ(Page().Send(kMsgRecheckMedia), 0);
  }
}

TEST_F(EquationOtherWindowTest, PageRenderingsDrawEquationsAndPlaceholdersWithAndWithoutWindows) {
  // Renders once through the live page window and once with null, drawing from the model alone.
  for (CWndPage* window : {&Page(), static_cast<CWndPage*>(nullptr)}) {
    const char* how = window ? "live windows" : "from the model";
    CBmp picture;
    ASSERT_TRUE(picture.Create(785, 600));
    RenderPageToBitmap(*picture.GetDC(), window, *View().GetCurrentPage(), -1, -1, 0, 0, true);
    const Rect stretched = at.stretched_equation;
    EXPECT_EQ(CountRgb(picture, Rect{stretched.left, stretched.top, stretched.left + 39, stretched.bottom}, kRed),
              39 * 40)
        << how;
    EXPECT_GT(DarkPixels(picture, at.clear_equation), 100) << how;
    EXPECT_GT(CountRgb(picture, at.java, kPlaceholderBlue), 150) << how;
    EXPECT_EQ(picture.GetBitmap()->Pixel(at.java.left, at.java.top + 50) & 0xFFFFFF, kBlack) << how;
    // Any white here would mean the style sheet was drawn, since the page colour is not white.
    EXPECT_EQ(CountRgb(picture, at.css, kWhite), 0) << how << ": a style sheet is never drawn";
  }
}

}  // namespace
}  // namespace shelltest::equation_other_window_test
