// Progress bars in the headless player: stepped bars driven by the executor, page bars placed
// among the counted pages, a timer bar advancing on the clock and firing done playing once,
// tick marks, and page renderings without windows.
#include <gtest/gtest.h>

#include <cstdlib>

#include "model/Action.h"
#include "model/ActionItem.h"
#include "model/CWObject.h"
#include "model/ObjProgressBar.h"
#include "objwnd/ObjectWindows.h"
#include "objwnd/WndProgressBar.h"
#include "player/ActionRecord.h"
#include "player/Bmp.h"
#include "player/PageRender.h"
#include "player/WndPage.h"
#include "tests/player/ShellTestSupport.h"

namespace shelltest::progress_bar_window_test {
namespace {

using namespace titlewriter;

constexpr std::int32_t kTitle = 1, kChapter = 10, kFirstPage = 11;
constexpr std::int32_t kStepped = 60, kPages = 61, kPagesReversed = 62, kTimer = 63, kTicks = 64, kDoneStep = 65,
                       kBuiltIn = 66;
// COLORREF red, and the same colour as the window picture reads it (RRGGBBAA).
constexpr std::int32_t kRed = 0x0000FF;
constexpr std::uint32_t kRedPixel = 0xFF0000FF;
constexpr std::uint32_t kBlackPixel = 0x000000FF;
// Each plain bar is 202 x 22: a 200 x 20 inner area inside the frame.
constexpr int kBarX = 10, kInner = 200;
constexpr int BarY(int row) { return 10 + 40 * row; }

Bytes ProgressTitle() {
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 400});
  w.Plate("TITL", TitleNode(kTitle, u"Progress"));
  w.Plate("CHAP", Node(kChapter, kTitle, u"Chapter"));
  for (std::int32_t page = kFirstPage; page < kFirstPage + 4; ++page) w.Plate("PAGE", Node(page, kChapter));
  const auto bar = [&](std::int32_t id, int row, ProgressBarFields fields, int height = 22) {
    fields.bar = kRed;
    w.Content(kObjectProgressBar,
              w.ContentBody(Base(id, kTitle), {.x = kBarX, .y = BarY(row), .width = 202, .height = height},
                            w.ProgressBarOwn(fields)));
  };
  bar(kStepped, 0, {.style = 0x10});
  bar(kPages, 1, {.style = 0x4});
  bar(kPagesReversed, 2, {.style = 0x84});
  bar(kTimer, 3, {.style = 0x28, .interval = 1000, .duration = 10000});
  bar(kTicks, 4, {.style = 0x12}, 28);
  // The timer bar's done playing steps this bar, which counts how often it fired.
  bar(kDoneStep, 5, {.style = 0x10});
  // The default look: the built-in bar image over the bar colour.
  bar(kBuiltIn, 6, {.style = 0x50});
  w.Action({.base = Base(70, kTimer),
            .trigger = kTriggerDonePlaying,
            .main = {.type = kActionStepProgress, .target_kind = 0, .target = kDoneStep}});
  return w.Build();
}

// Red pixels along the middle row of the bar's inner area.
int FilledPixels(const platform::RgbaImage& image, int row, int left = kBarX) {
  int count = 0;
  for (int x = left + 1; x <= left + kInner; ++x) count += image.At(x, BarY(row) + 11) == kRedPixel;
  return count;
}

int FilledPixels(const CBmp& picture, int row) {
  int count = 0;
  for (int x = kBarX + 1; x <= kBarX + kInner; ++x)
    count += (picture.GetBitmap()->Pixel(x, BarY(row) + 11) & 0xFFFFFF) == 0xFF0000;
  return count;
}

class ProgressBarWindowTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    RegisterObjectWindows();
    ASSERT_TRUE(Start(AddTitle("progress.qzt", ProgressTitle())));
  }

  CWndPage& Page() { return *View().GetActivePageWnd(); }
  CBaseObject* Object(std::int32_t id) { return app_->TitleData().FindObjectById(id); }
  CWndProgressBar& Bar(std::int32_t id) {
    auto* window = dynamic_cast<CWndProgressBar*>(Page().FindObjectWnd(Object(id)));
    EXPECT_NE(window, nullptr);
    return *window;
  }
  void GoTo(std::int32_t id) {
    View().GoToPage(dynamic_cast<CPlate*>(Object(id)), false, false, true);
    Pump();
  }
  // Runs a progress action through the view's executor.
  void Run(std::int32_t type, std::int32_t target, std::int32_t value = 0) {
    CActionItem item;
    item.action_type = type;
    item.target = Object(target);
    item.x_number = value;
    ASSERT_TRUE(PostActionRequest(View(), ActionRecord(item), &Page()));
    Pump();
  }
  platform::RgbaImage Picture() { return testsupport::GrabWindow(Page()); }
};

TEST_F(ProgressBarWindowTest, SetProgressDrawsTheValueCappedAtTheMaximum) {
  struct Case {
    std::int32_t value;
    int filled;
  };
  const Case cases[] = {{0, 0}, {3, 60}, {7, 140}, {10, 200}, {25, 200}, {-5, 0}};
  for (const Case& c : cases) {
    Run(kActionSetProgress, kStepped, c.value);
    EXPECT_EQ(Bar(kStepped).Position(), std::min(c.value, 10)) << c.value;
    EXPECT_EQ(FilledPixels(Picture(), 0), c.filled) << c.value;
  }
}

TEST_F(ProgressBarWindowTest, StepProgressAdvancesSteppedBarsOnly) {
  for (int i = 0; i < 3; ++i) Run(kActionStepProgress, kStepped);
  EXPECT_EQ(Bar(kStepped).Position(), 3);
  EXPECT_EQ(FilledPixels(Picture(), 0), 60);

  EXPECT_EQ(Bar(kPages).StepProgress(), -1);
  EXPECT_EQ(Bar(kTimer).SetProgressValue(5), -1);
  Run(kActionStepProgress, kPages);
  EXPECT_EQ(Bar(kPages).Position(), 0);
  EXPECT_EQ(FilledPixels(Picture(), 1), 50) << "the first of four pages";

  // The position lives in the window: a new visit starts again from nothing.
  GoTo(kFirstPage + 1);
  EXPECT_EQ(Bar(kStepped).Position(), 0);
  EXPECT_EQ(FilledPixels(Picture(), 0), 0);
}

TEST_F(ProgressBarWindowTest, PageBarsShowThePlaceAmongTheCountedPages) {
  GoTo(kFirstPage + 1);
  const platform::RgbaImage second = Picture();
  EXPECT_EQ(FilledPixels(second, 1), 100);
  EXPECT_EQ(FilledPixels(second, 2), 150) << "reversed: three quarters";
  GoTo(kFirstPage + 3);
  const platform::RgbaImage last = Picture();
  EXPECT_EQ(FilledPixels(last, 1), 200);
  EXPECT_EQ(FilledPixels(last, 2), 50);
}

TEST_F(ProgressBarWindowTest, ATimerBarAdvancesInWholeSecondsAndFiresDoneOnce) {
  CWndProgressBar& timer = Bar(kTimer);
  EXPECT_TRUE(timer.IsPlaying()) << "it starts by itself";
  Advance(2500);
  Pump();
  EXPECT_EQ(timer.Position(), 2000);
  EXPECT_EQ(FilledPixels(Picture(), 3), 40);
  Advance(7000);
  Pump();
  EXPECT_EQ(timer.Position(), 9000);
  EXPECT_EQ(Bar(kDoneStep).Position(), 0);
  Advance(1000);
  Pump();
  EXPECT_EQ(timer.Position(), 10000);
  EXPECT_FALSE(timer.IsPlaying());
  EXPECT_EQ(FilledPixels(Picture(), 3), 200);
  Advance(5000);
  Pump();
  EXPECT_EQ(Bar(kDoneStep).Position(), 1) << "done playing fires once";

  // Played again, it starts from nothing.
  EXPECT_TRUE(timer.Play());
  EXPECT_EQ(timer.Position(), 0);
  Advance(1000);
  Pump();
  EXPECT_EQ(timer.Position(), 1000);
  EXPECT_TRUE(timer.Stop());
  EXPECT_FALSE(timer.Stop());
}

TEST_F(ProgressBarWindowTest, TheBuiltInImageFillsTheBarInPlaceOfItsColour) {
  Run(kActionSetProgress, kBuiltIn, 5);
  const platform::RgbaImage image = Picture();
  int green = 0, background = 0;
  for (int x = kBarX + 1; x <= kBarX + kInner; ++x) {
    const std::uint32_t pixel = image.At(x, BarY(6) + 11);
    const int r = int(pixel >> 24), g = int((pixel >> 16) & 0xFF), b = int((pixel >> 8) & 0xFF);
    if (x <= kBarX + kInner / 2) {
      EXPECT_NE(pixel, kRedPixel) << x;
      green += g > r && g > b;
    } else {
      background += pixel == 0xEEEEEEFF;
    }
  }
  EXPECT_GT(green, kInner / 4) << "the image, not the plain colour, fills the first half";
  EXPECT_EQ(background, kInner / 2);

  for (int id : {328, 329}) {
    CBmp picture;
    EXPECT_TRUE(picture.LoadImageResource(id, false)) << id;
    EXPECT_FALSE(picture.IsEmpty()) << id;
  }
}

TEST_F(ProgressBarWindowTest, TenStepsHaveNineInnerTicksTheFifthLong) {
  const platform::RgbaImage image = Picture();
  // The bar is 202 x 28: the frame takes rows 0 to 21, ticks hang from row 23 (short ones
  // 2 pixels, long ones 5).
  const auto black_in_row = [&](int row) {
    int count = 0;
    for (int x = kBarX; x < kBarX + 202; ++x) count += image.At(x, BarY(4) + row) == kBlackPixel;
    return count;
  };
  EXPECT_EQ(black_in_row(23), 11) << "first, 9 inner and last";
  EXPECT_EQ(black_in_row(26), 3) << "first, middle and last are long";
  EXPECT_EQ(image.At(kBarX + 101, BarY(4) + 26), kBlackPixel) << "the middle tick";
}

TEST_F(ProgressBarWindowTest, PageRenderingsDrawTheBarsWithAndWithoutWindows) {
  Run(kActionSetProgress, kStepped, 4);
  CBmp live;
  ASSERT_TRUE(live.Create(785, 600));
  RenderPageToBitmap(*live.GetDC(), &Page(), *View().GetCurrentPage(), -1, -1, 0, 0, true);
  EXPECT_EQ(FilledPixels(live, 0), 80);
  EXPECT_EQ(FilledPixels(live, 1), 50);

  // Without windows the bars show a preview: two thirds, or the page two thirds along.
  CBmp preview;
  ASSERT_TRUE(preview.Create(785, 600));
  RenderPageToBitmap(*preview.GetDC(), nullptr, *View().GetCurrentPage(), -1, -1, 0, 0, true);
  EXPECT_EQ(FilledPixels(preview, 0), 120);
  EXPECT_EQ(FilledPixels(preview, 1), 100);
}

// A bar far larger than the page makes its fill only where it lies on the page: what shows is
// what the whole fill, made first, shows there, along and across the bar, from either end.
TEST_F(ProgressBarWindowTest, AFillMadeWhereItShowsMatchesTheWholeFill) {
  auto& model = dynamic_cast<CObjProgressBar&>(*Object(kBuiltIn));
  struct Case {
    const char* name;
    std::uint32_t style;
    int x, y, w, h;
    std::int32_t position;
    // Stretched across from a point inside the bar, the image's shades may round one step
    // apart from the whole stretched at once.
    int tolerance = 0;
  };
  const Case cases[] = {
      {"along, past the right", 0x50, -1000, 40, 3000, 30, 7},
      {"across, past the top and bottom", 0x50, 100, -1000, 150, 3000, 7},
      {"with ticks", 0x52, 100, -1001, 150, 3000, 4},
      {"vertical, its fill from above the page", 0x51, 100, -1500, 40, 3000, 7},
      {"vertical, its fill starting on the page", 0x51, 100, -1000, 40, 3000, 5},
      {"vertical, wider than the page", 0x51, -333, -777, 2000, 3000, 9, 1},
  };
  const std::uint32_t style = model.style;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    model.style = c.style;
    const bool ticks = (c.style & CWndProgressBar::kStyleTicks) != 0;
    const bool vertical = (c.style & CWndProgressBar::kStyleVertical) != 0;
    const int bw = c.w - (ticks && vertical ? 8 : 2), bh = c.h - (ticks && !vertical ? 8 : 2);
    CBmp whole, from_whole, made, empty;
    CWndProgressBar::BuildBarPicture(model, bw, bh, platform::Rect{0, 0, bw, bh}, whole);
    ASSERT_FALSE(whole.IsEmpty());
    for (CBmp* picture : {&from_whole, &made, &empty}) ASSERT_TRUE(picture->Create(785, 600));
    CWndProgressBar::DrawProgressBar(*from_whole.GetDC(), model, nullptr, c.x, c.y, c.w, c.h, c.position, &whole, 100);
    CWndProgressBar::DrawProgressBar(*made.GetDC(), model, nullptr, c.x, c.y, c.w, c.h, c.position, nullptr, 100);
    CWndProgressBar::DrawProgressBar(*empty.GetDC(), model, nullptr, c.x, c.y, c.w, c.h, 0, nullptr, 100);
    int differing = 0, filled = 0;
    for (int y = 0; y < 600; ++y) {
      for (int x = 0; x < 785; ++x) {
        const std::uint32_t pixel = made.GetBitmap()->Pixel(x, y);
        const std::uint32_t expected = from_whole.GetBitmap()->Pixel(x, y);
        for (int shift : {0, 8, 16, 24})
          differing += std::abs(int((pixel >> shift) & 0xFF) - int((expected >> shift) & 0xFF)) > c.tolerance;
        filled += pixel != empty.GetBitmap()->Pixel(x, y);
      }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(filled, 0) << "the fill shows";
  }
  model.style = style;
}

}  // namespace
}  // namespace shelltest::progress_bar_window_test
